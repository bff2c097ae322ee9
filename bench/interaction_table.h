// The rows of the one benchmark table tools/bench prints: each thing a writer does, the longest
// turn it held the GUI thread, the time until its result was in place, and the goal it is held to
// (50 ms; 16 ms for a keystroke); then the ratios of runs timed beside each other. A benchmark
// prints its rows as tagged lines among its own figures; tools/bench gathers them from every
// benchmark.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QMetaEnum>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

inline constexpr double INTERACTION_GOAL_MS = 50;
inline constexpr double KEYSTROKE_GOAL_MS = 16;

// Times every event the GUI thread's event loop delivers itself, not from inside another event's
// handling: each is one turn of the GUI thread. Key and input-method events count apart, so a
// keystroke's own turn can be told from the deferred work it starts. With TORVEL_BENCH_TURNS set
// in the environment, each new longest turn names its event and receiver on stderr; with
// TORVEL_BENCH_LONG_TURNS=<ms>, every turn at least that long does, with the receiver's owners and
// the processor time the thread spent in it (which a busy machine does not stretch as it does the
// wall-clock time).
class TurnTimingApplication : public QApplication {
public:
    TurnTimingApplication(int& argc, char** argv) : QApplication(argc, argv) { since_start_.start(); }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Workers' own event loops are no turns of the GUI thread.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (depth_ > 0)
            return nested_notify(receiver, event);
        // Read before the delivery, which may delete the receiver.
        const QEvent::Type type = event->type();
        const char* receiver_class = receiver->metaObject()->className();
        const QString owners = long_turn_ms_ > 0 ? owners_of(receiver) : QString();
        QElapsedTimer turn;
        turn.start();
        const double cpu_at_start_ms = thread_cpu_ms();
        const bool handled = nested_notify(receiver, event);
        const double turn_ms = double(turn.nsecsElapsed()) / 1e6;
        double& longest = is_typing(type) ? longest_key_turn_ms_ : longest_other_turn_ms_;
        if (turn_ms > longest && trace_turns_)
            std::fprintf(stderr, "longest turn so far %.1f ms, ending %.0f ms after the start: %s to a %s\n", turn_ms,
                         double(since_start_.nsecsElapsed()) / 1e6,
                         QMetaEnum::fromType<QEvent::Type>().valueToKey(type), receiver_class);
        longest = std::max(longest, turn_ms);
        if (long_turn_ms_ > 0 && turn_ms >= long_turn_ms_)
            // The monotonic clock's reading too, to find the turn in a profile recorded on that clock.
            std::fprintf(stderr, "long turn %.1f ms (processor %.1f ms), ending %.0f ms after the start (%.3f s): %s to a %s%s\n",
                         turn_ms, thread_cpu_ms() - cpu_at_start_ms, double(since_start_.nsecsElapsed()) / 1e6,
                         (double(since_start_.msecsSinceReference()) + double(since_start_.nsecsElapsed()) / 1e6) / 1e3,
                         QMetaEnum::fromType<QEvent::Type>().valueToKey(type), receiver_class, qPrintable(owners));
        return handled;
    }

    // The longest turn since the last take, then starts over.
    double take_longest_turn_ms()
    {
        return std::max(std::exchange(longest_key_turn_ms_, 0.0), std::exchange(longest_other_turn_ms_, 0.0));
    }

    // The longest turn of a key's own events, and of anything else, since the last take of either.
    std::pair<double, double> take_longest_key_and_other_turns_ms()
    {
        return {std::exchange(longest_key_turn_ms_, 0.0), std::exchange(longest_other_turn_ms_, 0.0)};
    }

    static TurnTimingApplication& instance() { return *static_cast<TurnTimingApplication*>(qApp); }

private:
    static double thread_cpu_ms()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    bool nested_notify(QObject* receiver, QEvent* event)
    {
        ++depth_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        return QApplication::notify(receiver, event);
    }

    // " in a B in a C": the classes of the objects that own `object`, nearest first.
    static QString owners_of(const QObject* object)
    {
        QString owners;
        for (const QObject* owner = object->parent(); owner; owner = owner->parent())
            owners += QStringLiteral(" in a ") + QLatin1String(owner->metaObject()->className());
        return owners;
    }

    static bool is_typing(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride
               || type == QEvent::InputMethod;
    }

    const bool trace_turns_ = qEnvironmentVariableIsSet("TORVEL_BENCH_TURNS");
    const int long_turn_ms_ = qEnvironmentVariableIntValue("TORVEL_BENCH_LONG_TURNS");
    QElapsedTimer since_start_;
    int depth_ = 0;
    double longest_key_turn_ms_ = 0;
    double longest_other_turn_ms_ = 0;
};

struct InteractionTiming {
    double longest_turn_ms = 0;
    double total_ms = 0;
};

// Runs `act` as the one turn a writer's click or key starts, then `settle` until its result is in
// place (which may turn the event loop many times): the longest of those turns, and the whole.
template <typename Act, typename Settle>
InteractionTiming time_interaction(Act act, Settle settle)
{
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    QElapsedTimer total;
    total.start();
    act();
    const double act_ms = double(total.nsecsElapsed()) / 1e6;
    settle();
    return {std::max(act_ms, app.take_longest_turn_ms()), double(total.nsecsElapsed()) / 1e6};
}

// The median of several runs' figures, each taken on its own: a benchmark's figure is a typical run's.
inline InteractionTiming median_timing(std::vector<InteractionTiming> runs)
{
    const auto median = [&](double InteractionTiming::*figure) {
        std::vector<double> values;
        for (const InteractionTiming& run : runs)
            values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(&InteractionTiming::longest_turn_ms), median(&InteractionTiming::total_ms)};
}

// The median of `runs` runs of time_interaction.
template <typename Act, typename Settle>
InteractionTiming median_interaction(int runs, Act act, Settle settle)
{
    std::vector<InteractionTiming> timings;
    for (int run = 0; run < runs; ++run)
        timings.push_back(time_interaction(act, settle));
    return median_timing(std::move(timings));
}

// Typing at a writer's pace: the longest turn of a key's own events, against the keystroke goal,
// and the longest turn of the work keys leave for later (highlighting, counts, autosave).
struct TypingTiming {
    InteractionTiming keys;
    InteractionTiming deferred_work;
};

// `type` types and returns each keystroke's time until its events were handled, sorted; the
// worst of those is the keystrokes' total.
template <typename Type>
TypingTiming time_typing(Type type)
{
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    const QList<double> keystrokes = type();
    const auto [key_turn_ms, other_turn_ms] = app.take_longest_key_and_other_turns_ms();
    return {{key_turn_ms, keystrokes.isEmpty() ? 0.0 : keystrokes.last()}, {other_turn_ms, other_turn_ms}};
}

// One row of the table, as a tagged line: tab-separated, so names may hold commas and spaces.
inline void report_interaction(const char* name, const InteractionTiming& timing, double goal_ms = INTERACTION_GOAL_MS)
{
    std::printf("@interaction\t%s\t%.1f\t%.1f\t%g\n", name, timing.longest_turn_ms, timing.total_ms, goal_ms);
    std::fflush(stdout);
}

// A row of the table's second part: how long a run takes beside another run of the same work
// (worker processes beside one process, a designed book beside a styled one), under the stated
// conditions, and the most it may be.
inline void report_ratio(const char* name, const QString& conditions, double ratio, double goal)
{
    std::printf("@ratio\t%s\t%s\t%.2f\t%g\n", name, qPrintable(conditions), ratio, goal);
    std::fflush(stdout);
}

// The two rows of a typing run: the keystrokes, and the work they deferred.
inline void report_typing(const char* name, const TypingTiming& timing)
{
    report_interaction(qPrintable(QStringLiteral("%1: a keystroke").arg(QLatin1String(name))), timing.keys,
                       KEYSTROKE_GOAL_MS);
    report_interaction(qPrintable(QStringLiteral("%1: work deferred by the keys").arg(QLatin1String(name))),
                       timing.deferred_work);
}
