/*
 * Carries one layout job at a time from a request through a worker thread back to _land, where two
 * generation numbers are compared to decide whether its result is applied.
 */
#include "mindmap/layout_job_runner.h"

#include <QtConcurrent/QtConcurrentRun>

LayoutJobRunner::LayoutJobRunner(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<std::any>::finished, this, &LayoutJobRunner::_land);
}

void LayoutJobRunner::request(const std::function<void()>& start)
{
    if (busy_) {
        pending_ = start;
        return;
    }
    start();
}

void LayoutJobRunner::_run(std::function<std::any()> compute, std::function<void(const std::any&)> apply)
{
    busy_ = true;
    job_generation_ = generation_;
    apply_ = std::move(apply);
    watcher_.setFuture(QtConcurrent::run(std::move(compute)));
}

void LayoutJobRunner::_land()
{
    emit result_ready();
    const bool current = job_generation_ == generation_;
    const std::function<void(const std::any&)> apply = std::exchange(apply_, {});
    if (current)
        apply(watcher_.result());
    // Cleared only after apply, so a request made from inside it waits in pending_ instead of
    // starting a second job.
    busy_ = false;
    emit finished(current);
    if (pending_)
        request(std::exchange(pending_, {}));
}

#include "moc_layout_job_runner.cpp"
