// Objective: the worker answers only its newest job: a job started later cancels the one running
// (which sees its flag turn true) and that job's answer is dropped; cancel() drops the answer of
// the job that runs; the answers arrive on the thread of the worker object.
#include "platform/latest_only_worker.h"
#include "support/test_main.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

class tst_LatestOnlyWorker : public QObject {
    Q_OBJECT
private slots:
    void only_the_newest_job_is_answered();
    void cancel_drops_the_running_answer();
};

void tst_LatestOnlyWorker::only_the_newest_job_is_answered()
{
    LatestOnlyWorker worker;
    QSemaphore started;
    QSemaphore release;
    std::atomic_bool first_saw_cancel = false;
    QStringList answered;
    QList<QThread*> answering_threads;
    worker.start([&](const std::atomic_bool& cancelled) -> LatestOnlyWorker::Answer {
        started.release();
        release.acquire();
        first_saw_cancel = cancelled.load();
        return [&] { answered << QStringLiteral("first"); };
    });
    started.acquire();  // the first job runs
    worker.start([&](const std::atomic_bool&) -> LatestOnlyWorker::Answer {
        return [&] {
            answered << QStringLiteral("second");
            answering_threads << QThread::currentThread();
        };
    });
    release.release();
    worker.wait_for_done();
    QTRY_COMPARE(answered, QStringList{"second"});
    QVERIFY(first_saw_cancel);
    QCOMPARE(answering_threads, QList<QThread*>{worker.thread()});
}

void tst_LatestOnlyWorker::cancel_drops_the_running_answer()
{
    LatestOnlyWorker worker;
    bool answered = false;
    QSemaphore release;
    worker.start([&](const std::atomic_bool&) -> LatestOnlyWorker::Answer {
        release.acquire();
        return [&] { answered = true; };
    });
    worker.cancel();
    release.release();
    worker.wait_for_done();
    QTest::qWait(20);
    QVERIFY(!answered);
}

TORVEL_TEST_MAIN(tst_LatestOnlyWorker)
#include "tst_latest_only_worker.moc"
