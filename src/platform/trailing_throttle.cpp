/*
 * Spaces out runs of an action with one single-shot timer: request() runs it at once or starts the
 * timer, whose timeout, like flush(), ends in run_now().
 */
#include "platform/trailing_throttle.h"

#include <algorithm>

TrailingThrottle::TrailingThrottle(std::chrono::milliseconds interval, std::function<void()> action, QObject* parent)
    : QObject(parent), interval_(interval), action_(std::move(action))
{
    trailing_.set_single_shot(true);
    connect(&trailing_, &ClockTimer::timeout, this, &TrailingThrottle::run_now);
}

void TrailingThrottle::request()
{
    if (trailing_.is_active())
        return;  // the waiting run will see this request's effect too
    const qint64 interval = interval_.count();
    // With a 500 ms interval and a run 120 ms ago, 380 ms remain.
    const qint64 wait = last_run_ms_ ? interval - (current_clock().monotonic_ms() - *last_run_ms_) : 0;
    if (wait <= 0)
        run_now();
    else
        trailing_.start(int(std::min(wait, interval)));  // never longer than one interval, whatever the clock did
}

void TrailingThrottle::flush()
{
    if (trailing_.is_active())
        run_now();
}

void TrailingThrottle::run_now()
{
    trailing_.stop();
    // Noted before the action runs, so a request the action itself makes within the interval waits
    // instead of recursing.
    last_run_ms_ = current_clock().monotonic_ms();
    action_();
}

#include "moc_trailing_throttle.cpp"
