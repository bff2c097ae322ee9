// Work too long for one turn of the event loop, done as a queue of small steps: each turn runs
// steps until its budget is spent and leaves the rest to the next turn, so the window keeps
// answering while a long list of widgets is built. The queue belongs to its parent: steps left
// when the parent goes never run.
#pragma once

#include <QObject>

#include <deque>
#include <functional>

class SlicedSteps : public QObject {
    Q_OBJECT
public:
    static constexpr int TURN_BUDGET_MS = 8;

    explicit SlicedSteps(QObject* parent);

    void add(std::function<void()> step);
    // Runs each turn's steps inside `scope`, which calls the function it is given once: work the
    // steps of a turn share, such as holding a layout still until they are all in.
    void set_turn_scope(std::function<void(const std::function<void()>& run_steps)> scope)
    {
        turn_scope_ = std::move(scope);
    }
    // Runs a first turn's worth of steps now and the rest on later turns; `finished` follows the
    // last step, at once when the first turn runs them all or there are none.
    void start();
    // Runs every step left now.
    void finish();
    // Drops every step left, without `finished`.
    void drop() { steps_.clear(); }
    bool done() const { return steps_.empty(); }

signals:
    void finished();

private:
    void _run_turn();
    void _in_turn_scope(const std::function<void()>& run_steps);

    std::deque<std::function<void()>> steps_;
    std::function<void(const std::function<void()>&)> turn_scope_;
    bool turn_queued_ = false;
};
