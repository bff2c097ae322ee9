// Runs an action at most once per interval without ever dropping the last request: a request
// that comes too soon after a run is run once when the interval has passed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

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
    bool pending() const { return trailing_.isActive(); }

private:
    std::chrono::milliseconds interval_;
    std::function<void()> action_;
    QElapsedTimer since_last_run_;
    QTimer trailing_;
};
