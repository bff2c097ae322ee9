// Times the start of the studio's window and the background build of its lazy tabs. In one run:
// an empty QMainWindow shown (the floor any window pays), then the main window from construction
// to interactive (a zero-delay timer firing once it is shown), and the time from the start of the
// process; then the trickle that builds the lazy tabs one at a time in slices, with each tab's
// slices, its longest slice and the longest event-loop stall in a turn that ran one of them. The trickle runs twice: on the new project of
// a fresh start and with the generated project (1,000 scenes, 500,000 words) open.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/project_file.h"
#include "session/project_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double INTERACTIVE_GOAL_MS = 400;

double ms_of(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Shows `make()`'s window and returns the time from the call until a zero-delay timer fires
// after the show: the window is up and the event loop free for the writer.
template <typename Make>
double ms_to_interactive(Make make)
{
    QElapsedTimer timer;
    timer.start();
    auto window = make();
    window->show();
    double interactive_ms = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        interactive_ms = ms_of(timer);
        loop.quit();
    });
    loop.exec();
    return interactive_ms;
}

// Each tab's slices: how many, the longest one, and the longest time the event loop was held in
// a turn that ran one of them (the slice and whatever else that turn did).
struct TabSlices {
    int count = 0;
    double longest_slice_ms = 0;
    double longest_stall_ms = 0;
};

// Runs the trickle over `window`'s lazy tabs, with the window's own gap between tabs, while a
// 5 ms heartbeat measures every turn of the event loop; prints each tab's figures.
void time_trickle(MainWindow& window, const char* title)
{
    constexpr int HEARTBEAT_MS = 5;
    LazyTabPrewarmScheduler trickle(window.lazy_tab_placeholders());
    QMap<QString, TabSlices> tabs;
    QStringList order;
    QString sliced_since_beat;
    const bool trace_slices = qEnvironmentVariableIsSet("TORVEL_BENCH_LONG_TURNS");
    QObject::connect(&trickle, &LazyTabPrewarmScheduler::slice_built, [&](const QString& label, double ms) {
        if (!tabs.contains(label))
            order.append(label);
        TabSlices& tab = tabs[label];
        ++tab.count;
        tab.longest_slice_ms = std::max(tab.longest_slice_ms, ms);
        sliced_since_beat = label;
        // Names the turn the next long-turn line (TORVEL_BENCH_LONG_TURNS) describes.
        if (trace_slices)
            std::fprintf(stderr, "slice of %s:\n", qPrintable(label));
    });
    double longest_stall_ms = 0;
    QElapsedTimer since_beat;
    QEventLoop loop;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
        const double stall_ms = std::max(0.0, ms_of(since_beat) - HEARTBEAT_MS);
        since_beat.restart();
        longest_stall_ms = std::max(longest_stall_ms, stall_ms);
        if (!sliced_since_beat.isEmpty())
            tabs[sliced_since_beat].longest_stall_ms = std::max(tabs[sliced_since_beat].longest_stall_ms, stall_ms);
        sliced_since_beat.clear();
        if (!trickle.is_running())
            loop.quit();
    });
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    QElapsedTimer whole;
    whole.start();
    since_beat.start();
    beat.start(HEARTBEAT_MS);
    trickle.start();
    loop.exec();
    const InteractionTiming timing{app.take_longest_turn_ms(), ms_of(whole)};

    std::printf("trickle, %s:\n", title);
    for (const QString& label : order) {
        const TabSlices& tab = tabs[label];
        std::printf("  %-10s %2d slices, longest slice %5.1f ms, longest stall %5.1f ms\n", qPrintable(label), tab.count,
                    tab.longest_slice_ms, tab.longest_stall_ms);
    }
    for (int i = 0; i < window.tabs()->count(); ++i)
        if (window.is_lazy_placeholder(window.tabs()->widget(i)))
            qFatal("the trickle left %s unbuilt", qPrintable(window.tabs()->tabText(i)));
    std::printf("  longest event-loop stall while it ran %.1f ms\n", longest_stall_ms);
    report_interaction(qPrintable(QStringLiteral("lazy tabs built in the background, %1").arg(QLatin1String(title))),
                       timing);
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer since_start;
    since_start.start();
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    configure_bench_core_keys();
    use_program_look(app);
    QDir::setCurrent(_resource_dir());
    QTemporaryDir scratch;
    const double look_ms = ms_of(since_start);

    const double empty_ms = ms_to_interactive([] { return std::make_unique<QMainWindow>(); });
    std::unique_ptr<MainWindow> window;
    const double window_ms = ms_to_interactive([&] {
        window = std::make_unique<MainWindow>();
        window->session().set_recent_projects_file(scratch.filePath(QStringLiteral("recent.json")));
        return window.get();
    });
    const double process_ms = ms_of(since_start) - empty_ms;
    std::printf("application, fonts and look:            %7.1f ms\n", look_ms);
    std::printf("empty QMainWindow to interactive:       %7.1f ms\n", empty_ms);
    std::printf("main window to interactive:             %7.1f ms  (%.1f empty windows)\n", window_ms,
                window_ms / empty_ms);
    std::printf("process start to interactive:           %7.1f ms  (the empty window left out)\n", process_ms);
    report_interaction("start of the studio, process to interactive window", {process_ms, process_ms},
                       INTERACTIVE_GOAL_MS);
    time_trickle(*window, "fresh start");
    // Gone before the next part, so its own start-up timers cannot fire in that part's figures.
    window.reset();

    const QString path = scratch.filePath(QStringLiteral("generated.tvl"));
    write_project_file(path, generated_project().to_dict());
    auto large = std::make_unique<MainWindow>();
    large->session().set_recent_projects_file(scratch.filePath(QStringLiteral("recent.json")));
    large->session().open_project_with_path(path);
    settle_window();
    time_trickle(*large, "generated project open");
    return 0;
}
