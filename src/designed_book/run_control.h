// The writer's say over a running Designed Book run: a cancel, and a hold while the writer is
// asked whether to cancel. Set on the GUI thread; the run's own thread reads it at its safe
// points, between steps and between files, and waits there while the run is held, so that
// nothing the run does next (a finished step, the book handed over for assembly) overtakes the
// writer's answer.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

class RunControl {
public:
    void cancel()
    {
        const QMutexLocker lock(&mutex_);
        cancelled_ = true;
        changed_.wakeAll();
    }
    void hold()
    {
        const QMutexLocker lock(&mutex_);
        held_ = true;
    }
    void release()
    {
        const QMutexLocker lock(&mutex_);
        held_ = false;
        changed_.wakeAll();
    }

    bool is_cancelled() const
    {
        const QMutexLocker lock(&mutex_);
        return cancelled_;
    }
    bool is_held() const
    {
        const QMutexLocker lock(&mutex_);
        return held_ && !cancelled_;
    }

    // A safe point: waits while the run is held, then tells whether it is cancelled.
    bool checkpoint()
    {
        QMutexLocker lock(&mutex_);
        while (held_ && !cancelled_)
            changed_.wait(&mutex_);
        return cancelled_;
    }

private:
    mutable QMutex mutex_;
    QWaitCondition changed_;
    bool cancelled_ = false;
    bool held_ = false;
};
