// Times a large project opened as a writer opens it: the program started with the file. Writes the
// generated project (1,000 scenes, 500,000 words, 50 images of about 200 KB) as a project file,
// then starts itself again with that file, so the second process holds only what the window holds.
// The second process builds the main window, opens the file through the project session and
// prints: the window's own start, the open call, the time to an interactive window (a zero-delay
// timer firing after the open), the longest freeze in the two seconds after it, Ctrl+S after a
// one-character edit (the GUI thread's longest turn and until the session announces the save) and
// the synchronous save that closing makes after one more, reading and building the model alone,
// each beside a copy of the file in the same run, and the memory with the project open. Then it
// puts the window on screen and times the first show of the later views (Timeline, Sources, the
// mind map, the mind map again after an edit in another tab, the Finder with a first search), each
// with the longest turn of the event loop it took. With `--open <file.tvl>` it times that file
// instead; `--write <file.tvl>` only writes the generated project, to start the program itself
// with it.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "bench_window.h"
#include "finder/finder_dialog.h"
#include "generated_images.h"
#include "generated_project.h"
#include "model/app_settings.h"
#include "mindmap/mindmap_tab.h"
#include "model/project_container.h"
#include "model/project_file.h"
#include "planning/planner_host.h"
#include "platform/memory_reuse.h"
#include "session/project_session.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int COPY_RUNS = 5;
constexpr int WATCH_MS = 2000;  // how long after the open freezes are looked for
constexpr int SAVE_TIMEOUT_MS = 120000;
constexpr double INTERACTIVE_GOAL_MS = 1500;
constexpr double PROGRAM_OWN_MB = 60;
constexpr double JSON_MEMORY_FACTOR = 4;
constexpr int VIEW_REST_MS = 600;  // how long after a view is built its deferred work is watched
constexpr int VIEW_TIMEOUT_MS = 60000;
const QString OPEN_ARGUMENT = QStringLiteral("--open");
const QString WRITE_ARGUMENT = QStringLiteral("--write");

double ms_of(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// A field of /proc/self/status in MB: "VmHWM" is the peak resident memory, "VmRSS" the present.
double status_mb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double copy_ms(const QString& path)
{
    const QString copy = path + QStringLiteral(".copy");
    const double ms = median_ms(COPY_RUNS, [&] {
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            qFatal("cannot copy %s", qPrintable(path));
    });
    QFile::remove(copy);
    return ms;
}

struct SaveTiming {
    double blocked_ms = 0;       // the save call on the GUI thread
    double longest_turn_ms = 0;  // the save call or any later turn until the file was written
    double saved_ms = 0;         // until the session announced the written file
};

// Types one character into the Writer's book editor and saves through the session, with Ctrl+S's
// background save or the synchronous save that closing makes.
SaveTiming save_after_one_character(MainWindow& window, bool in_background)
{
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    QWidget* editor = window.components().writer.page()->book_editor->editor;
    if (!window.components().writer.current_scene())
        qFatal("no scene is in the Writer after the open");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, 'x');
    if (!window.session()._is_project_dirty())
        qFatal("the edit did not reach the project");

    QEventLoop loop;
    QElapsedTimer timer;
    SaveTiming timing{.saved_ms = -1};
    const QMetaObject::Connection saved =
        QObject::connect(&window.session(), &ProjectSession::project_saved, &loop, [&] {
            timing.saved_ms = ms_of(timer);
            loop.quit();
        });
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    timer.start();
    if (in_background)
        window.session().request_save();
    else if (!window.session().save_project())
        qFatal("the save failed");
    timing.blocked_ms = ms_of(timer);
    if (timing.saved_ms < 0) {
        QTimer::singleShot(SAVE_TIMEOUT_MS, &loop, [] { qFatal("the save never finished"); });
        loop.exec();
    }
    timing.longest_turn_ms = std::max(timing.blocked_ms, app.take_longest_turn_ms());
    QObject::disconnect(saved);
    return timing;
}

// Runs `show` as one turn of the event loop, as a click would, then the loop until `built` holds
// and for VIEW_REST_MS more: the longest turn from the switch to the view at rest, and the time
// until the view was built and on screen.
InteractionTiming time_first_show(const std::function<void()>& show, const std::function<bool()>& built)
{
    constexpr int POLL_MS = 5;
    TurnTimingApplication& app = TurnTimingApplication::instance();
    InteractionTiming timing{.total_ms = -1};
    QElapsedTimer since_switch;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (timing.total_ms < 0 && built())
            timing.total_ms = ms_of(since_switch);
        if ((timing.total_ms >= 0 && ms_of(since_switch) - timing.total_ms >= VIEW_REST_MS)
            || since_switch.elapsed() > VIEW_TIMEOUT_MS)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        app.take_longest_turn_ms();
        since_switch.start();
        show();
        poll.start(POLL_MS);
    });
    loop.exec();
    if (timing.total_ms < 0)
        qFatal("a view was not built within %d ms", VIEW_TIMEOUT_MS);
    timing.longest_turn_ms = app.take_longest_turn_ms();
    return timing;
}

// Whether the tab `key` holds its real page rather than the placeholder it starts with.
bool tab_is_built(const MainWindow& window, const QString& key)
{
    return !qobject_cast<LazyTabPlaceholder*>(window.tab_page(key));
}

// The later views on the opened project, each first shown as the writer would: the tab chosen,
// or the Finder opened and a common word searched for.
void time_later_views(MainWindow& window)
{
    window.resize(1366, 768);
    window.show();
    settle_window();
    for (const auto& [key, what] : {std::pair{"timeline", "first show of the Timeline tab"},
                                    std::pair{"sources", "first show of the Sources tab"},
                                    std::pair{"bubbles", "first show of the mind map (Bubbles) tab"}}) {
        const QString tab = QString::fromLatin1(key);
        if (!window.tab_page(tab))
            qFatal("the window has no %s tab", key);
        report_interaction(what, time_first_show([&] { window.tabs()->setCurrentWidget(window.tab_page(tab)); },
                                                 [&] { return tab_is_built(window, tab); }));
    }
    // Back to the map after the story changed in another tab: the map is rebuilt.
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();
    window.components().planner.window()._mark_bubbles_changed();
    MindmapTab* bubbles = window.mindmap_page();
    report_interaction("mind map shown again after an edit elsewhere",
                       time_first_show([&] { window.tabs()->setCurrentWidget(bubbles); },
                                       [&] { return !bubbles->rebuilding_in_stages(); }));
    report_interaction("Finder opened",
                       time_first_show([&] { window.show_finder(); },
                                       [&] { return window.finder() && window.finder()->isVisible(); }));
    FinderDialog& finder = *window.finder();
    report_interaction("Finder's first search for \"the\", rows listed",
                       time_first_show(
                           [&] {
                               finder.search_box->setText(QStringLiteral("the"));
                               finder._perform_search();
                           },
                           [&] { return finder.status_label->text().startsWith(QLatin1String("Found")); }));
}

// `since_start` runs from the start of main().
int time_window_open(QApplication& app, const QString& path, const QElapsedTimer& since_start)
{
    use_program_look(app);
    // Where the program works from: the tabs' icons are named relative to it.
    QDir::setCurrent(_resource_dir());
    QTemporaryDir scratch;
    MainWindow window;
    window.session().set_recent_projects_file(scratch.filePath(QStringLiteral("recent.json")));
    const double window_ms = ms_of(since_start);

    // As the program starts: the open runs from the event loop once the window is up.
    double open_call_ms = 0;
    double interactive_ms = 0;
    QTimer::singleShot(0, &window, [&] {
        QElapsedTimer open;
        open.start();
        window.session().open_project_with_path(path);
        open_call_ms = ms_of(open);
        QTimer::singleShot(0, &window, [&] {
            interactive_ms = ms_of(since_start);
            app.quit();
        });
    });
    app.exec();
    if (window.session().project().file_path != path)
        qFatal("the project did not open");
    const double freeze_ms = longest_event_loop_gap_ms(WATCH_MS);
    const double open_rss_mb = status_mb("VmRSS");
    const double open_peak_mb = status_mb("VmHWM");
    const double open_copy_ms = copy_ms(path);

    const SaveTiming ctrl_s = save_after_one_character(window, true);
    const SaveTiming closing = save_after_one_character(window, false);
    const double save_copy_ms = copy_ms(path);
    const double peak_mb = status_mb("VmHWM");

    // The model's part of the open once more, alone, and the size of the project as JSON text.
    ProjectRead read;
    const double read_ms = median_ms(1, [&] {
        read = read_project_file(path);
        (void)Project::from_dict(read.record);
    });
    const double json_mb = double(read.record.dump().size()) / (1024 * 1024);
    const double memory_goal_mb = JSON_MEMORY_FACTOR * json_mb + PROGRAM_OWN_MB;

    std::printf("file: %s, %.1f MB; project as JSON %.1f MB; %zu scenes\n", qPrintable(path),
                double(QFile(path).size()) / 1e6, json_mb, std::size_t(window.session().project().get_flat_scenes().size()));
    std::printf("copy of the file:                        %8.1f ms\n", open_copy_ms);
    std::printf("window built (program start to window):  %8.1f ms\n", window_ms);
    std::printf("read and build of the model, again:      %8.1f ms  (%.1f copies)\n", read_ms, read_ms / open_copy_ms);
    std::printf("open call in the window (read to views): %8.1f ms  (%.1f copies)\n", open_call_ms,
                open_call_ms / open_copy_ms);
    std::printf("interactive after start:                 %8.1f ms  (goal under %.0f ms: %s)\n", interactive_ms,
                INTERACTIVE_GOAL_MS, interactive_ms < INTERACTIVE_GOAL_MS ? "met" : "MISSED");
    std::printf("longest freeze in the %d ms after:     %8.1f ms\n", WATCH_MS, freeze_ms);
    std::printf("Ctrl+S after one typed character:        %8.1f ms  (%.1f copies; %.1f ms on the GUI thread; "
                "copy now %.1f ms)\n",
                ctrl_s.saved_ms, ctrl_s.saved_ms / save_copy_ms, ctrl_s.blocked_ms, save_copy_ms);
    std::printf("closing save after one more character:   %8.1f ms  (%.1f copies; all on the GUI thread)\n",
                closing.saved_ms, closing.saved_ms / save_copy_ms);
    std::printf("memory with the project open:            %8.1f MB resident, peak %.1f MB (goal under %.1f MB: %s)\n",
                open_rss_mb, open_peak_mb, memory_goal_mb, open_peak_mb < memory_goal_mb ? "met" : "MISSED");
    std::printf("peak memory after the save:              %8.1f MB\n", peak_mb);
    report_interaction("open of the 1,000-scene project, to interactive", {open_call_ms, interactive_ms},
                       INTERACTIVE_GOAL_MS);
    report_interaction("the window's work in the 2 s after the open", {freeze_ms, double(WATCH_MS)});
    report_interaction("Ctrl+S after one typed character, file written", {ctrl_s.longest_turn_ms, ctrl_s.saved_ms});
    time_later_views(window);
    return 0;
}

// Writes the generated project with its images as the program saves it, with the first scene
// chosen in the Writer.
void write_generated_project(const QString& path)
{
    Project project = generated_project();
    add_generated_images(project);
    ordered_json record = project.to_dict();
    record["ui_state"] = ordered_json{{"selected_id", project.get_flat_scenes().first()->id}, {"tabs_current", 0}};
    write_project_file(path, record);
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer since_start;
    since_start.start();
    keep_freed_memory_for_reuse();  // as the program starts
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // The program's own keys, so the seal of a file written here opens in the program too.
    use_program_resources();
    AppSettings settings = AppSettings::for_data_folder();
    settings.load();
    if (const QStringList problems = torvel_core::configure_from_settings(settings.string("integrity_seal_key"),
                                                                          settings.string("certificate_public_key"));
        !problems.isEmpty())
        qFatal("the program's key settings are wrong: %s", qPrintable(problems.join(QStringLiteral("; "))));

    const QStringList arguments = QCoreApplication::arguments();
    const auto argument_after = [&](const QString& name) -> std::optional<QString> {
        const qsizetype at = arguments.indexOf(name);
        return at > 0 && at + 1 < arguments.size() ? std::optional(arguments[at + 1]) : std::nullopt;
    };
    if (const auto path = argument_after(OPEN_ARGUMENT))
        return time_window_open(app, *path, since_start);
    if (const auto path = argument_after(WRITE_ARGUMENT)) {
        write_generated_project(*path);
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("generated.tvl"));
    write_generated_project(path);
    QProcess timed;
    timed.setProcessChannelMode(QProcess::ForwardedChannels);
    timed.start(QCoreApplication::applicationFilePath(), {OPEN_ARGUMENT, path});
    if (!timed.waitForFinished(-1) || timed.exitStatus() != QProcess::NormalExit)
        qFatal("the timed process failed");
    return timed.exitCode();
}
