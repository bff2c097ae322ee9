// A clock the test moves by hand: time stands still until advance(), which runs every timer whose
// moment has come, in order of their moments, with the clock reading that moment.
#pragma once

#include "platform/clock.h"

#include <QList>

#include <algorithm>
#include <chrono>

class ManualClock final : public Clock {
public:
    ~ManualClock() override
    {
        const QList<Armed> armed = armed_;
        for (const Armed& entry : armed)
            entry.timer->stop();
    }

    QDateTime now() const override { return START.addMSecs(elapsed_ms_); }
    qint64 monotonic_ms() const override { return elapsed_ms_; }

    // Moves the clock on by `step`, running each timer that expires on the way at its moment.
    void advance(std::chrono::milliseconds step)
    {
        const qint64 target = elapsed_ms_ + step.count();
        while (!armed_.isEmpty()) {
            const auto next = std::min_element(armed_.cbegin(), armed_.cend(), [](const Armed& a, const Armed& b) {
                return a.deadline_ms != b.deadline_ms ? a.deadline_ms < b.deadline_ms : a.order < b.order;
            });
            if (next->deadline_ms > target)
                break;
            ClockTimer* timer = next->timer;
            elapsed_ms_ = std::max(elapsed_ms_, next->deadline_ms);
            armed_.erase(next);
            expire(*timer);
        }
        elapsed_ms_ = target;
    }

    // How many timers wait on this clock.
    qsizetype armed_count() const { return armed_.size(); }

    // Installs a fresh instance as the process's clock and returns it (owned by the clock layer).
    static ManualClock& install()
    {
        auto clock = std::make_unique<ManualClock>();
        ManualClock& installed = *clock;
        install_clock(std::move(clock));
        return installed;
    }

protected:
    void arm(ClockTimer& timer, int ms) override
    {
        disarm(timer);
        armed_.append({&timer, elapsed_ms_ + std::max(ms, 0), next_order_++});
    }
    void disarm(ClockTimer& timer) override
    {
        armed_.removeIf([&timer](const Armed& entry) { return entry.timer == &timer; });
    }

private:
    struct Armed {
        ClockTimer* timer;
        qint64 deadline_ms;
        quint64 order;  // timers due at one moment run in the order they were started
    };

    inline static const QDateTime START = QDateTime(QDate(2024, 3, 1), QTime(9, 0));

    QList<Armed> armed_;
    qint64 elapsed_ms_ = 0;
    quint64 next_order_ = 0;
};
