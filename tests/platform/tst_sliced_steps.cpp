// Objective: a queue of steps runs a turn's budget at a time: a first turn at once, the rest on
// later turns in order, `finished` once after the last; finish() runs what is left at once; drop()
// and the owner's end leave the steps left unrun; a turn scope wraps each turn's steps once.
#include "platform/sliced_steps.h"
#include "support/manual_clock.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A step that takes `ms` milliseconds of `clock` and notes its number.
std::function<void()> slow_step(ManualClock& clock, QList<int>& ran, int number, int ms)
{
    return [&clock, &ran, number, ms] {
        clock.advance(std::chrono::milliseconds(ms));
        ran << number;
    };
}

// A queue owned by `owner` of `count` such steps.
SlicedSteps* slow_steps(ManualClock& clock, QObject& owner, QList<int>& ran, int count, int ms)
{
    auto* steps = new SlicedSteps(&owner);
    for (int i = 0; i < count; ++i)
        steps->add(slow_step(clock, ran, i, ms));
    return steps;
}

}  // namespace

class tst_SlicedSteps : public QObject {
    Q_OBJECT
private slots:
    void init() { clock_ = &ManualClock::install(); }
    void cleanup() { install_clock(nullptr); }

    void steps_run_a_budget_a_turn();
    void finish_runs_the_rest_now();
    void no_steps_finish_at_once();
    void steps_end_with_their_owner();
    void dropped_steps_never_run();
    void each_turn_runs_inside_the_scope();

private:
    ManualClock* clock_ = nullptr;
};

void tst_SlicedSteps::steps_run_a_budget_a_turn()
{
    QObject owner;
    QList<int> ran;
    SlicedSteps* steps = slow_steps(*clock_, owner, ran, 6, SlicedSteps::TURN_BUDGET_MS / 2 + 1);
    QSignalSpy finished(steps, &SlicedSteps::finished);
    steps->start();
    // Two steps pass the budget: the first turn stops there.
    QCOMPARE(ran, (QList<int>{0, 1}));
    QVERIFY(!steps->done());
    QTRY_COMPARE(ran, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(finished.count(), 1);
}

void tst_SlicedSteps::finish_runs_the_rest_now()
{
    QObject owner;
    QList<int> ran;
    SlicedSteps* steps = slow_steps(*clock_, owner, ran, 4, SlicedSteps::TURN_BUDGET_MS);
    QSignalSpy finished(steps, &SlicedSteps::finished);
    steps->start();
    steps->finish();
    QCOMPARE(ran, (QList<int>{0, 1, 2, 3}));
    QVERIFY(steps->done());
    QCOMPARE(finished.count(), 1);
    QTest::qWait(20);  // the turn queued before finish() finds nothing left
    QCOMPARE(finished.count(), 1);
}

void tst_SlicedSteps::no_steps_finish_at_once()
{
    QObject owner;
    auto* steps = new SlicedSteps(&owner);
    QSignalSpy finished(steps, &SlicedSteps::finished);
    steps->start();
    QCOMPARE(finished.count(), 1);
}

void tst_SlicedSteps::steps_end_with_their_owner()
{
    QList<int> ran;
    {
        QObject owner;
        slow_steps(*clock_, owner, ran, 4, SlicedSteps::TURN_BUDGET_MS)->start();
    }
    QTest::qWait(50);
    QCOMPARE(ran, QList<int>{0});
}

void tst_SlicedSteps::dropped_steps_never_run()
{
    QObject owner;
    QList<int> ran;
    SlicedSteps* steps = slow_steps(*clock_, owner, ran, 4, SlicedSteps::TURN_BUDGET_MS);
    QSignalSpy finished(steps, &SlicedSteps::finished);
    steps->start();
    steps->drop();
    QVERIFY(steps->done());
    QTest::qWait(50);
    QCOMPARE(ran, QList<int>{0});
    QCOMPARE(finished.count(), 0);
}

void tst_SlicedSteps::each_turn_runs_inside_the_scope()
{
    QObject owner;
    QList<int> ran;
    SlicedSteps* steps = slow_steps(*clock_, owner, ran, 5, SlicedSteps::TURN_BUDGET_MS / 2 + 1);
    // Per turn, the steps that ran inside the scope, in the order the turns came.
    QList<QList<int>> turns;
    steps->set_turn_scope([&](const std::function<void()>& run_steps) {
        const qsizetype before = ran.size();
        run_steps();
        turns.append(ran.mid(before));
    });
    steps->start();
    QTRY_VERIFY(steps->done());
    QCOMPARE(turns, (QList<QList<int>>{{0, 1}, {2, 3}, {4}}));
}

TORVEL_TEST_MAIN(tst_SlicedSteps)
#include "tst_sliced_steps.moc"
