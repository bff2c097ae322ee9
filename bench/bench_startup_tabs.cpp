// Times the start of the studio's window and the background build of its lazy tabs. In one run:
// an empty QMainWindow shown (the floor any window pays), then the main window from construction
// to interactive (a zero-delay timer firing once it is shown), and the time from the start of the
// process; then the trickle that builds the lazy tabs one at a time, with each tab's build time
// and the event loop's longest stall while it runs. The trickle runs twice: on the new project of
// a fresh start and with the generated project (1,000 scenes, 500,000 words) open.
#include "app/main_window.h"
#include "app/settings_widget.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/project_file.h"
#include "session/project_session.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double INTERACTIVE_GOAL_MS = 400;
constexpr double STALL_GOAL_MS = 50;
// The trickle's seven builds 750 ms apart, and time to spare.
constexpr int TRICKLE_WATCH_MS = 7 * 750 + 1000;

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

// The lazy tabs' own report of each build, gathered while the trickle runs.
QStringList build_reports;
QtMessageHandler previous_handler = nullptr;

void gather_build_reports(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("factory built widget in")))
        build_reports.append(message);
    else if (previous_handler && type != QtInfoMsg && type != QtDebugMsg)
        previous_handler(type, context, message);
}

void time_trickle(MainWindow& window, const char* title)
{
    build_reports.clear();
    window._start_lazy_tab_prewarm();
    const double stall_ms = longest_event_loop_gap_ms(TRICKLE_WATCH_MS);
    std::printf("trickle, %s:\n", title);
    double longest_build_ms = 0;
    static const QRegularExpression build(QStringLiteral(R"(\((\w+)\): factory built widget in (\d+)ms)"));
    for (const QString& report : build_reports) {
        const QRegularExpressionMatch match = build.match(report);
        longest_build_ms = std::max(longest_build_ms, match.captured(2).toDouble());
        std::printf("  %-10s built in %5s ms\n", qPrintable(match.captured(1)), qPrintable(match.captured(2)));
    }
    for (int i = 0; i < window.tabs()->count(); ++i)
        if (window._is_lazy_placeholder(window.tabs()->widget(i)))
            qFatal("the trickle left %s unbuilt", qPrintable(window.tabs()->tabText(i)));
    std::printf("  longest build %.0f ms; longest event-loop stall while it ran %.1f ms (goal under %.0f ms: %s)\n",
                longest_build_ms, stall_ms, STALL_GOAL_MS, stall_ms < STALL_GOAL_MS ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer since_start;
    since_start.start();
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\napp.lazy_tabs.info=true"));
    previous_handler = qInstallMessageHandler(gather_build_reports);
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
    std::printf("process start to interactive:           %7.1f ms  (goal under %.0f ms: %s; the empty window left out)\n",
                process_ms, INTERACTIVE_GOAL_MS, process_ms < INTERACTIVE_GOAL_MS ? "met" : "MISSED");
    time_trickle(*window, "fresh start");

    const QString path = scratch.filePath(QStringLiteral("generated.tvl"));
    write_project_file(path, generated_project().to_dict());
    auto large = std::make_unique<MainWindow>();
    large->session().set_recent_projects_file(scratch.filePath(QStringLiteral("recent.json")));
    large->session().open_project_with_path(path);
    settle_window();
    time_trickle(*large, "generated project open");
    return 0;
}
