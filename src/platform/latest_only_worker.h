// Runs one job at a time on a worker thread of its own and answers only the newest: starting a job
// cancels the one still running (its flag turns true, so it can stop early) and drops the answer
// of every job before it. Searches that follow the writer's typing or selection are its users.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class LatestOnlyWorker : public QObject {
    Q_OBJECT
public:
    // What a job hands back to run on this object's thread once it is done.
    using Answer = std::function<void()>;
    using Job = std::function<Answer(const std::atomic_bool& cancelled)>;

    explicit LatestOnlyWorker(QObject* parent = nullptr);
    // Cancels the running job and waits for it.
    ~LatestOnlyWorker() override;

    // Runs `job` on the worker; its answer runs here unless another job started or cancel() came
    // first.
    void start(Job job);
    // Whatever is running or waiting will not be answered.
    void cancel();
    // Blocks until the running job is done; its answer still arrives as a queued call.
    void wait_for_done() { pool_.waitForDone(); }

private:
    QThreadPool pool_;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic_bool> cancelled_;
};
