#include "platform/latest_only_worker.h"

LatestOnlyWorker::LatestOnlyWorker(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

LatestOnlyWorker::~LatestOnlyWorker()
{
    cancel();
    pool_.waitForDone();
}

void LatestOnlyWorker::cancel()
{
    ++generation_;
    if (cancelled_)
        cancelled_->store(true);
    pool_.clear();  // jobs that have not started yet never will
}

void LatestOnlyWorker::start(Job job)
{
    cancel();
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    pool_.start([this, job = std::move(job), generation = generation_, cancelled = cancelled_] {
        Answer answer = job(*cancelled);
        // Queued to this object, whose destructor waits for this job first: the call cannot
        // outlive it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, answer = std::move(answer)] {
                if (generation == generation_ && answer)
                    answer();
            },
            Qt::QueuedConnection);
    });
}
