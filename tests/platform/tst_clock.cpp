// Objective: timers on the clock seam behave as the program's debounces and throttles need, both
// on a clock the test moves by hand and on the system clock: a restarted single shot runs once,
// after the last start; a repeating timer runs each interval until stopped; a delayed action dies
// with its context; timers due together run in the order they were started, each at its moment;
// a trailing throttle runs at once, then at most once an interval, never dropping the last request.
#include "platform/clock.h"
#include "platform/trailing_throttle.h"
#include "support/manual_clock.h"
#include "support/test_main.h"

#include <QtTest>

using std::chrono::milliseconds;

class tst_Clock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restarted_single_shot_runs_once_after_the_last_start();
    void repeating_timer_runs_each_interval_until_stopped();
    void delayed_action_dies_with_its_context();
    void timers_due_together_run_in_start_order_at_their_moment();
    void replaced_clock_stops_its_timers();
    void system_clock_runs_timers_on_the_event_loop();
    void trailing_throttle_data();
    void trailing_throttle();

private:
    ManualClock* clock_ = nullptr;
};

void tst_Clock::init() { clock_ = &ManualClock::install(); }

void tst_Clock::cleanup() { install_clock(nullptr); }

void tst_Clock::restarted_single_shot_runs_once_after_the_last_start()
{
    ClockTimer timer;
    timer.set_single_shot(true);
    timer.set_interval(300);
    QSignalSpy fired(&timer, &ClockTimer::timeout);
    timer.start();
    clock_->advance(milliseconds(200));
    timer.start();  // a second event within the pause starts it over
    clock_->advance(milliseconds(299));
    QCOMPARE(fired.count(), 0);
    QVERIFY(timer.is_active());
    clock_->advance(milliseconds(1));
    QCOMPARE(fired.count(), 1);
    QVERIFY(!timer.is_active());
    clock_->advance(milliseconds(5000));
    QCOMPARE(fired.count(), 1);
}

void tst_Clock::repeating_timer_runs_each_interval_until_stopped()
{
    ClockTimer timer;
    timer.set_interval(100);
    QList<qint64> moments;
    connect(&timer, &ClockTimer::timeout, this, [&] {
        moments.append(current_clock().monotonic_ms());
        if (moments.size() == 3)
            timer.stop();
    });
    timer.start();
    clock_->advance(milliseconds(1000));
    QCOMPARE(moments, (QList<qint64>{100, 200, 300}));
    QVERIFY(!timer.is_active());
}

void tst_Clock::delayed_action_dies_with_its_context()
{
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    QStringList ran;
    ClockTimer::single_shot(50, kept.get(), [&] { ran << "kept"; });
    ClockTimer::single_shot(50, dropped.get(), [&] { ran << "dropped"; });
    dropped.reset();
    QCOMPARE(clock_->armed_count(), 1);
    clock_->advance(milliseconds(49));
    QVERIFY(ran.isEmpty());
    clock_->advance(milliseconds(1));
    QCOMPARE(ran, QStringList{"kept"});
    clock_->advance(milliseconds(1000));
    QCOMPARE(ran, QStringList{"kept"});
}

void tst_Clock::timers_due_together_run_in_start_order_at_their_moment()
{
    const QDateTime start = current_clock().now();
    QStringList ran;
    QObject context;
    ClockTimer::single_shot(20, &context,
                            [&] { ran << QStringLiteral("late at %1").arg(current_clock().monotonic_ms()); });
    ClockTimer::single_shot(10, &context,
                            [&] { ran << QStringLiteral("first at %1").arg(current_clock().monotonic_ms()); });
    ClockTimer::single_shot(10, &context,
                            [&] { ran << QStringLiteral("second at %1").arg(current_clock().monotonic_ms()); });
    clock_->advance(milliseconds(30));
    QCOMPARE(ran, (QStringList{"first at 10", "second at 10", "late at 20"}));
    QCOMPARE(start.msecsTo(current_clock().now()), 30);
}

void tst_Clock::replaced_clock_stops_its_timers()
{
    ClockTimer timer;
    timer.start(100);
    QVERIFY(timer.is_active());
    install_clock(nullptr);
    QVERIFY(!timer.is_active());
    clock_ = &ManualClock::install();
    timer.start(100);
    QVERIFY(timer.is_active());
}

void tst_Clock::system_clock_runs_timers_on_the_event_loop()
{
    install_clock(nullptr);
    ClockTimer timer;
    timer.set_single_shot(true);
    QSignalSpy fired(&timer, &ClockTimer::timeout);
    timer.start(1);
    QVERIFY(timer.is_active());
    QVERIFY(fired.wait(5000));
    QVERIFY(!timer.is_active());
    QCOMPARE(fired.count(), 1);
}

void tst_Clock::trailing_throttle_data()
{
    QTest::addColumn<QString>("script");      // "r" request, "f" flush, "n" run now, a number: milliseconds pass
    QTest::addColumn<QList<qint64>>("runs");  // the moments the action ran
    QTest::newRow("first request runs at once") << "r" << QList<qint64>{0};
    QTest::newRow("a burst runs once more at the interval's end") << "r 100 r 100 r 500" << QList<qint64>{0, 400};
    QTest::newRow("a request after the interval runs at once") << "r 450 r" << QList<qint64>{0, 450};
    QTest::newRow("flush runs the waiting request now") << "r 100 r f 1000" << QList<qint64>{0, 100};
    QTest::newRow("flush with nothing waiting runs nothing") << "r 100 f 1000" << QList<qint64>{0};
    QTest::newRow("run now covers the waiting request") << "r 100 r 50 n 1000" << QList<qint64>{0, 150};
}

void tst_Clock::trailing_throttle()
{
    QFETCH(QString, script);
    QFETCH(QList<qint64>, runs);
    QList<qint64> ran;
    TrailingThrottle throttle(milliseconds(400), [&] { ran.append(current_clock().monotonic_ms()); });
    for (const QString& step : script.split(' ')) {
        if (step == QLatin1String("r"))
            throttle.request();
        else if (step == QLatin1String("f"))
            throttle.flush();
        else if (step == QLatin1String("n"))
            throttle.run_now();
        else
            clock_->advance(milliseconds(step.toInt()));
    }
    QCOMPARE(ran, runs);
    QVERIFY(!throttle.pending());
}

TORVEL_TEST_MAIN(tst_Clock)
#include "tst_clock.moc"
