// Runs the mind map's layout arithmetic on a worker thread and lands its result back on the GUI
// thread, so a tool on a large map never freezes the window. Each job computes from a copy of the
// map's plain geometry; its result is applied only when no edit or rebuild has touched the map
// since that copy was taken, so a late result is never laid over the writer's newer work. A tool
// asked for while a job runs waits and starts once after it, however often it was asked for.
#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <any>
#include <functional>

class LayoutJobRunner : public QObject {
    Q_OBJECT
public:
    // A job still computing when the runner goes finishes on its worker, its result unused.
    explicit LayoutJobRunner(QObject* parent = nullptr);

    // Calls `start` now, or after the running job has landed; a later request replaces an earlier
    // one still waiting.
    void request(const std::function<void()>& start);
    // Computes `compute` on a worker and hands its result to `apply` here, unless the map changed
    // meanwhile. Called from a `start` given to request().
    template <typename Result>
    void run(std::function<Result()> compute, std::function<void(const Result&)> apply)
    {
        _run([compute = std::move(compute)] { return std::any(compute()); },
             [apply = std::move(apply)](const std::any& result) { apply(std::any_cast<const Result&>(result)); });
    }
    // Any edit or rebuild of the map: a result computed before it is dropped.
    void map_changed() { ++generation_; }
    bool busy() const { return busy_; }

signals:
    // A result is back on the GUI thread and about to be applied or dropped.
    void result_ready();
    // The job is over: its result applied, or dropped because the map changed.
    void finished(bool applied);

private:
    void _run(std::function<std::any()> compute, std::function<void(const std::any&)> apply);
    void _land();

    QFutureWatcher<std::any> watcher_;
    std::function<void(const std::any&)> apply_;
    std::function<void()> pending_;
    quint64 generation_ = 0;
    quint64 job_generation_ = 0;
    bool busy_ = false;
};
