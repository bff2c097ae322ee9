/*
 * Takes steps off the front of one shared queue, either in batches timed by the monotonic clock or
 * all at once. Both ways run them inside the turn scope and emit finished once they have emptied
 * the queue. A zero timer brings the next batch.
 */
#include "platform/sliced_steps.h"

#include "platform/clock.h"

#include <QTimer>

SlicedSteps::SlicedSteps(QObject* parent) : QObject(parent) {}

void SlicedSteps::add(std::function<void()> step) { steps_.push_back(std::move(step)); }

void SlicedSteps::start()
{
    if (steps_.empty())
        emit finished();
    else
        _run_turn();
}

void SlicedSteps::finish()
{
    if (steps_.empty())
        return;
    _in_turn_scope([this] {
        while (!steps_.empty()) {
            // Taken off the queue before it runs, so a step may itself add steps or empty the
            // queue.
            const std::function<void()> step = std::move(steps_.front());
            steps_.pop_front();
            step();
        }
    });
    emit finished();
}

void SlicedSteps::_run_turn()
{
    turn_queued_ = false;
    // The queue may have been emptied while the timer was waiting; such a turn emits nothing.
    if (steps_.empty())
        return;
    const Clock& clock = current_clock();
    const qint64 turn_start = clock.monotonic_ms();
    // At least one step a turn, however long it takes, so the queue always moves on.
    _in_turn_scope([&] {
        do {
            const std::function<void()> step = std::move(steps_.front());
            steps_.pop_front();
            step();
        } while (!steps_.empty() && clock.monotonic_ms() - turn_start < TURN_BUDGET_MS);
    });
    if (steps_.empty()) {
        emit finished();
    } else if (!turn_queued_) {
        turn_queued_ = true;
        QTimer::singleShot(0, this, &SlicedSteps::_run_turn);
    }
}

void SlicedSteps::_in_turn_scope(const std::function<void()>& run_steps)
{
    if (turn_scope_)
        turn_scope_(run_steps);
    else
        run_steps();
}
