// The program's one source of time: the wall clock, a monotonic count for intervals, and the
// timers behind debounces, throttles and delayed steps. Tests install a clock they advance by
// hand, so behaviour that waits for time is tested without sleeping.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class ClockTimer;

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    // Milliseconds on a clock that never goes back; only differences mean anything.
    virtual qint64 monotonic_ms() const;

protected:
    friend class ClockTimer;
    // Makes `timer` expire once after `ms`; the system clock runs the timer's own Qt timer.
    virtual void arm(ClockTimer& timer, int ms);
    virtual void disarm(ClockTimer& timer);
    // Runs an armed timer's expiry as if its time had come (clocks driven by hand).
    static void expire(ClockTimer& timer);
};

Clock& current_clock();
// Replaces the process-wide clock (tests); an empty pointer restores the system clock. The system
// clock itself lives on, so its running timers keep running; a clock driven by hand stops its
// timers when it goes.
void install_clock(std::unique_ptr<Clock> replacement);

// A single-shot or repeating timer on the installed clock. A start while running starts over, so
// a single-shot timer restarted on every event is a debounce.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void set_single_shot(bool single_shot) { single_shot_ = single_shot; }
    bool is_single_shot() const { return single_shot_; }
    void set_interval(int ms) { interval_ms_ = ms; }
    int interval_ms() const { return interval_ms_; }
    bool is_active() const { return armed_on_ != nullptr; }

    // Starts over with the interval; start(ms) sets the interval first.
    void start();
    void start(int ms);
    void stop();

    // Runs `action` once after `ms` on the installed clock, unless `context` is gone by then.
    static void single_shot(int ms, QObject* context, std::function<void()> action);

signals:
    void timeout();

private:
    friend class Clock;
    void _expired();

    QTimer system_timer_;  // used only while armed on the system clock
    Clock* armed_on_ = nullptr;
    bool single_shot_ = false;
    int interval_ms_ = 0;
};
