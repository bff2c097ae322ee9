// Runs an action at most once per interval without ever dropping the last request: a request
// that comes too soon after a run is run once when the interval has passed.
#pragma once

#include "platform/clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class TrailingThrottle : public QObject {
    Q_OBJECT
public:
    TrailingThrottle(std::chrono::milliseconds interval, std::function<void()> action, QObject* parent = nullptr);

    // Runs the action now when the interval has passed since the last run, else once when it has.
    void request();
    // Runs a waiting request now; nothing when none waits.
    void flush();
    // Runs the action now, whenever it last ran, and drops any waiting request it covers.
    void run_now();
    bool pending() const { return trailing_.is_active(); }

private:
    std::chrono::milliseconds interval_;
    std::function<void()> action_;
    std::optional<qint64> last_run_ms_;  // on the clock's monotonic count
    ClockTimer trailing_;
};
