/*
 * Routes timers through whichever clock is installed, falling back to a built-in one that runs the
 * timer's own QTimer. A start arms the timer on the current clock and remembers that clock, so a
 * later stop or re-arm reaches the same one even if another has been installed since. Expiry ends
 * in one handler, which re-arms a repeating timer and then emits.
 */
#include "platform/clock.h"

#include <QElapsedTimer>
#include <utility>

namespace {

Clock& system_clock()
{
    static Clock clock;
    return clock;
}

std::unique_ptr<Clock>& installed_clock()
{
    static std::unique_ptr<Clock> clock;
    return clock;
}

}  // namespace

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

qint64 Clock::monotonic_ms() const
{
    // Counting begins at the first call, not at program start, so the first reading is about 0.
    static const QElapsedTimer since_start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since_start.elapsed();
}

void Clock::arm(ClockTimer& timer, int ms) { timer.system_timer_.start(ms); }

void Clock::disarm(ClockTimer& timer) { timer.system_timer_.stop(); }

void Clock::expire(ClockTimer& timer) { timer._expired(); }

Clock& current_clock() { return installed_clock() ? *installed_clock() : system_clock(); }

void install_clock(std::unique_ptr<Clock> replacement) { installed_clock() = std::move(replacement); }

ClockTimer::ClockTimer(QObject* parent) : QObject(parent)
{
    // Single shot even for a repeating timer: _expired arms it again, so each round goes through
    // the clock.
    system_timer_.setSingleShot(true);
    connect(&system_timer_, &QTimer::timeout, this, &ClockTimer::_expired);
}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start()
{
    stop();
    armed_on_ = &current_clock();
    armed_on_->arm(*this, interval_ms_);
}

void ClockTimer::start(int ms)
{
    interval_ms_ = ms;
    start();
}

void ClockTimer::stop()
{
    if (!armed_on_)
        return;
    Clock* armed = std::exchange(armed_on_, nullptr);
    armed->disarm(*this);
}

void ClockTimer::single_shot(int ms, QObject* context, std::function<void()> action)
{
    // Owned by `context`, whose destruction deletes the timer and with it the pending action.
    auto* timer = new ClockTimer(context);
    timer->set_single_shot(true);
    connect(timer, &ClockTimer::timeout, timer, [timer, action = std::move(action)] {
        // The timer is still emitting here, so it must not be deleted before control returns to
        // the event loop.
        timer->deleteLater();
        action();
    });
    timer->start(ms);
}

void ClockTimer::_expired()
{
    // A repeating timer is armed again before its slots run, so a slot that stops it stops it.
    Clock* armed = std::exchange(armed_on_, nullptr);
    if (!single_shot_ && armed) {
        armed_on_ = armed;
        armed->arm(*this, interval_ms_);
    }
    emit timeout();
}

#include "moc_clock.cpp"
