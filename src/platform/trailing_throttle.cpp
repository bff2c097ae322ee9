#include "platform/trailing_throttle.h"

TrailingThrottle::TrailingThrottle(std::chrono::milliseconds interval, std::function<void()> action, QObject* parent)
    : QObject(parent), interval_(interval), action_(std::move(action))
{
    trailing_.setSingleShot(true);
    connect(&trailing_, &QTimer::timeout, this, &TrailingThrottle::run_now);
}

void TrailingThrottle::request()
{
    if (trailing_.isActive())
        return;  // the waiting run will see this request's effect too
    const qint64 elapsed = since_last_run_.isValid() ? since_last_run_.elapsed() : interval_.count();
    if (elapsed >= interval_.count())
        run_now();
    else
        trailing_.start(int(interval_.count() - elapsed));
}

void TrailingThrottle::flush()
{
    if (trailing_.isActive())
        run_now();
}

void TrailingThrottle::run_now()
{
    trailing_.stop();
    since_last_run_.start();
    action_();
}
