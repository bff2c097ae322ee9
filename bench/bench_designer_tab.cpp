// Times entering the Designer tab of the main window (1366 x 768) for the first time with a project
// whose design (50 pages, 2,000 items) waits for the tab: from the click until the design is in
// the tab, with the longest time the event loop was held meanwhile (the beats of a 5 ms timer).
// Each run uses a fresh window. With `--grab <folder>` it writes the window with the Designer tab
// shown in the light and dark themes as PNG files instead, to be looked at.
#include "app/designer_widget.h"
#include "app/main_window.h"
#include "app/themes.h"
#include "generated_design.h"
#include "session/project_session.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int HEARTBEAT_MS = 5;
// Time left after the design is in, for the steps it defers (connectors, frame labels).
constexpr int AFTERMATH_MS = 300;

struct Entry {
    double whole_ms = 0;
    double longest_turn_ms = 0;
};

std::unique_ptr<MainWindow> window_with_waiting_design(const ordered_json& state)
{
    auto window = std::make_unique<MainWindow>();
    show_with_project(*window, Project());
    window->session().project().designer_state_cached = state;
    window->session().hold_designer_state_for_designer();
    settle_window();
    return window;
}

Entry enter_designer(MainWindow& window)
{
    QElapsedTimer since_click;
    QElapsedTimer since_beat;
    Entry entry;
    QEventLoop loop;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
        entry.longest_turn_ms = std::max(entry.longest_turn_ms, double(since_beat.nsecsElapsed()) / 1e6 - HEARTBEAT_MS);
        since_beat.restart();
        const bool in = qobject_cast<DesignerWidget*>(window.tab_page(QStringLiteral("designer")))
                        && !window.session().designer_state_pending();
        if (in && entry.whole_ms == 0)
            entry.whole_ms = double(since_click.nsecsElapsed()) / 1e6;
        if (entry.whole_ms > 0 && since_click.elapsed() > entry.whole_ms + AFTERMATH_MS)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        since_click.start();
        since_beat.start();
        beat.start(HEARTBEAT_MS);
        window.tabs()->setCurrentWidget(window.tab_page(QStringLiteral("designer")));
    });
    loop.exec();
    return entry;
}

void grab_windows(const ordered_json& state, QApplication& app, const QString& folder)
{
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        const std::unique_ptr<MainWindow> window = window_with_waiting_design(state);
        enter_designer(*window);
        settle_window();
        const QString path = folder + QStringLiteral("/designer_tab_%1.png").arg(theme.toLower());
        window->grab().save(path);
        std::printf("wrote %s\n", qPrintable(path));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    const ordered_json state = generated_state();

    const QStringList args = app.arguments();
    if (const qsizetype grab = args.indexOf(QStringLiteral("--grab")); grab > 0 && grab + 1 < args.size()) {
        grab_windows(state, app, args.at(grab + 1));
        return 0;
    }

    std::vector<double> wholes;
    std::vector<double> turns;
    for (int run = 0; run < RUNS; ++run) {
        const std::unique_ptr<MainWindow> window = window_with_waiting_design(state);
        const Entry entry = enter_designer(*window);
        wholes.push_back(entry.whole_ms);
        turns.push_back(entry.longest_turn_ms);
        std::printf("run %d: design in after %7.1f ms, longest turn %6.1f ms\n", run + 1, entry.whole_ms,
                    entry.longest_turn_ms);
    }
    std::sort(wholes.begin(), wholes.end());
    std::sort(turns.begin(), turns.end());
    std::printf("entering the Designer tab (50 pages, 2000 items): median %.1f ms, worst %.1f ms; "
                "longest turn median %.1f ms, worst %.1f ms\n",
                wholes[RUNS / 2], wholes.back(), turns[RUNS / 2], turns.back());
    return 0;
}
