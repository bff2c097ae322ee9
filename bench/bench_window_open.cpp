// Times large projects opened as a writer opens them: the program started with the file. Writes
// the generated project (50 images of about 200 KB beside its scenes) at 200, 1,000 and 4,000
// scenes, or only at `--scenes N`, as project files, and starts itself again with each, so the
// timed process holds only what the window holds. That process shows the main window, opens the
// file through the project session once the window is up, as the program does, and prints: the
// first answer (a zero-delay timer firing after the open, from the start of the process and from
// the open), the longest turn of the event loop in the 12 s after, while the lazy tabs are built
// in the background and every view builds what it defers, the memory with the project open, Ctrl+S
// after a one-character edit (the GUI thread's longest turn and until the session announces the
// save), the memory after it, and the synchronous save that closing makes after one more, each
// beside a copy of the file in the same run; and reading and building the model alone. For the
// 1,000-scene project a third process times the first show of the later views on a window that
// opened the file before it was shown (Timeline, Sources, the mind map, the mind map again after
// an edit in another tab, the Finder with a first search), each with the longest turn it took.
// With `--open <file.tvl>` or `--views <file.tvl>` it times that file instead; `--write
// <file.tvl>` only writes the generated project, to start the program itself with it.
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
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int COPY_RUNS = 5;
constexpr int WATCH_MS = 12000;        // how long after the open long turns are looked for, at least
constexpr int TRICKLE_REST_MS = 1000;  // after the last lazy tab is built, for the work it defers
constexpr int SAVE_TIMEOUT_MS = 120000;
constexpr double PROGRAM_OWN_MB = 60;
constexpr double JSON_MEMORY_FACTOR = 4;
constexpr int VIEW_REST_MS = 600;  // how long after a view is built its deferred work is watched
constexpr int VIEW_TIMEOUT_MS = 60000;
const QString OPEN_ARGUMENT = QStringLiteral("--open");
const QString VIEWS_ARGUMENT = QStringLiteral("--views");
const QString WRITE_ARGUMENT = QStringLiteral("--write");
const QString SCENES_ARGUMENT = QStringLiteral("--scenes");
const QList<int> PROJECT_SIZES{200, GENERATED_SCENES, 4000};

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

// "1,000-scene", as the rows name the project.
QString sized(int scenes) { return QLocale(QLocale::English).toString(scenes) + QStringLiteral("-scene"); }

// The first answer: under a second up to the default project, twice that beyond.
double first_answer_goal_ms(int scenes) { return scenes <= GENERATED_SCENES ? 1000 : 2000; }

int scene_count(const MainWindow& window) { return int(window.session().project().get_flat_scenes().size()); }

// The window made as the program makes it, with its look and a recent-projects file of the run's own.
struct TimedWindow {
    explicit TimedWindow(QApplication& app)
    {
        use_program_look(app);
        // Where the program works from: the tabs' icons are named relative to it.
        QDir::setCurrent(_resource_dir());
        window.emplace();
        window->session().set_recent_projects_file(scratch.filePath(QStringLiteral("recent.json")));
    }
    QTemporaryDir scratch;
    std::optional<MainWindow> window;
};

struct OpenTiming {
    double open_call_ms = 0;                // the open call, one turn
    double first_answer_ms = 0;             // from the start of the process
    double first_answer_after_open_ms = 0;  // from the start of the open call
};

// Opens `path` from the event loop, as the program opens a file it was started with, and runs the
// loop until a zero-delay timer fires after the open: the window answers.
OpenTiming open_from_event_loop(QApplication& app, MainWindow& window, const QString& path,
                                const QElapsedTimer& since_start)
{
    OpenTiming timing;
    QTimer::singleShot(0, &window, [&] {
        QElapsedTimer open;
        open.start();
        window.session().open_project_with_path(path);
        timing.open_call_ms = ms_of(open);
        QTimer::singleShot(0, &window, [&, open] {
            timing.first_answer_ms = ms_of(since_start);
            timing.first_answer_after_open_ms = ms_of(open);
            app.quit();
        });
    });
    app.exec();
    if (window.session().project().file_path != path)
        qFatal("the project did not open");
    return timing;
}

bool lazy_tabs_remain(const MainWindow& window)
{
    const QList<QPointer<LazyTabPlaceholder>> placeholders = window.lazy_tab_placeholders();
    return std::any_of(placeholders.begin(), placeholders.end(),
                       [](const QPointer<LazyTabPlaceholder>& tab) { return tab && !tab->is_materialized(); });
}

// Runs the event loop for WATCH_MS and on until the background trickle has built every lazy tab,
// then TRICKLE_REST_MS more for the work the new pages defer: the longest turn, and how long it ran.
InteractionTiming watch_background_work(const MainWindow& window)
{
    constexpr int POLL_MS = 50;
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    QElapsedTimer watched;
    watched.start();
    QElapsedTimer since_tabs_built;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!since_tabs_built.isValid() && watched.elapsed() >= WATCH_MS && !lazy_tabs_remain(window))
            since_tabs_built.start();
        if ((since_tabs_built.isValid() && since_tabs_built.elapsed() >= TRICKLE_REST_MS)
            || watched.elapsed() > VIEW_TIMEOUT_MS)
            loop.quit();
    });
    poll.start(POLL_MS);
    loop.exec();
    if (lazy_tabs_remain(window))
        qFatal("the lazy tabs were not built within %d ms", VIEW_TIMEOUT_MS);
    return {app.take_longest_turn_ms(), ms_of(watched)};
}

// The program started with `path`: the window shown, then the open, the background work after it,
// the memory and the saves.
int time_open_as_the_program_does(QApplication& app, const QString& path, const QElapsedTimer& since_start)
{
    TimedWindow timed(app);
    MainWindow& window = *timed.window;
    window.resize(1366, 768);
    window.show();
    const double window_ms = ms_of(since_start);
    const OpenTiming open = open_from_event_loop(app, window, path, since_start);
    const int scenes = scene_count(window);
    const InteractionTiming after_open = watch_background_work(window);
    const double open_rss_mb = status_mb("VmRSS");
    const double open_peak_mb = status_mb("VmHWM");
    const double open_copy_ms = copy_ms(path);

    const SaveTiming ctrl_s = save_after_one_character(window, true);
    settle_window();
    const double saved_rss_mb = status_mb("VmRSS");
    const double save_copy_ms = copy_ms(path);
    const SaveTiming closing = save_after_one_character(window, false);
    const double peak_mb = status_mb("VmHWM");

    // The model's part of the open once more, alone, and the size of the project as JSON text.
    ProjectRead read;
    const double read_ms = median_ms(1, [&] {
        read = read_project_file(path);
        (void)Project::from_dict(read.record);
    });
    const double json_mb = double(read.record.dump().size()) / (1024 * 1024);
    const double memory_goal_mb = JSON_MEMORY_FACTOR * json_mb + PROGRAM_OWN_MB;
    const double answer_goal_ms = first_answer_goal_ms(scenes);

    std::printf("file: %s, %.1f MB; project as JSON %.1f MB; %d scenes\n", qPrintable(path),
                double(QFile(path).size()) / 1e6, json_mb, scenes);
    std::printf("copy of the file:                        %8.1f ms\n", open_copy_ms);
    std::printf("window shown (program start to window):  %8.1f ms\n", window_ms);
    std::printf("read and build of the model, again:      %8.1f ms  (%.1f copies)\n", read_ms, read_ms / open_copy_ms);
    std::printf("open call in the window (read to views): %8.1f ms  (%.1f copies)\n", open.open_call_ms,
                open.open_call_ms / open_copy_ms);
    std::printf("first answer after start:                %8.1f ms  (%.1f ms after the open; goal under %.0f ms: %s)\n",
                open.first_answer_ms, open.first_answer_after_open_ms, answer_goal_ms,
                open.first_answer_ms < answer_goal_ms ? "met" : "MISSED");
    std::printf("longest turn in the %.0f ms after:       %8.1f ms  (every lazy tab built)\n", after_open.total_ms,
                after_open.longest_turn_ms);
    std::printf("Ctrl+S after one typed character:        %8.1f ms  (%.1f copies; longest turn %.1f ms, %.1f ms in "
                "the call; copy now %.1f ms)\n",
                ctrl_s.saved_ms, ctrl_s.saved_ms / save_copy_ms, ctrl_s.longest_turn_ms, ctrl_s.blocked_ms,
                save_copy_ms);
    std::printf("closing save after one more character:   %8.1f ms  (%.1f copies; all on the GUI thread)\n",
                closing.saved_ms, closing.saved_ms / save_copy_ms);
    std::printf("memory with the project open:            %8.1f MB resident, peak %.1f MB (goal under %.1f MB: %s)\n",
                open_rss_mb, open_peak_mb, memory_goal_mb, open_peak_mb < memory_goal_mb ? "met" : "MISSED");
    std::printf("memory after the first Ctrl+S:           %8.1f MB resident (%.2f times open)\n", saved_rss_mb,
                saved_rss_mb / open_rss_mb);
    std::printf("peak memory after the saves:             %8.1f MB\n", peak_mb);
    const QString project = sized(scenes) + QStringLiteral(" project");
    report_interaction(qPrintable(QStringLiteral("open of the %1, to the first answer").arg(project)),
                       {open.open_call_ms, open.first_answer_ms}, answer_goal_ms);
    report_interaction(qPrintable(QStringLiteral("%1 open: background work until every tab is built").arg(project)),
                       after_open);
    report_interaction(
        qPrintable(QStringLiteral("%1 open: Ctrl+S after one typed character, file written").arg(project)),
        {ctrl_s.longest_turn_ms, ctrl_s.saved_ms});
    return 0;
}

// The later views' first show, on a window that opened `path` before it was shown and is shown only
// for them, so that no background build has made them yet.
int time_views(QApplication& app, const QString& path, const QElapsedTimer& since_start)
{
    TimedWindow timed(app);
    open_from_event_loop(app, *timed.window, path, since_start);
    time_later_views(*timed.window);
    return 0;
}

// Writes the generated project with its images as the program saves it, with the first scene
// chosen in the Writer.
void write_generated_project(const QString& path, int scenes)
{
    Project project = generated_project(scenes);
    add_generated_images(project);
    ordered_json record = project.to_dict();
    record["ui_state"] = ordered_json{{"selected_id", project.get_flat_scenes().first()->id}, {"tabs_current", 0}};
    write_project_file(path, record);
}

// Runs this program again with `arguments`; fails the run when it fails.
int run_timed_process(const QStringList& arguments)
{
    QProcess timed;
    timed.setProcessChannelMode(QProcess::ForwardedChannels);
    timed.start(QCoreApplication::applicationFilePath(), arguments);
    if (!timed.waitForFinished(-1) || timed.exitStatus() != QProcess::NormalExit)
        qFatal("the timed process failed");
    return timed.exitCode();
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
        return time_open_as_the_program_does(app, *path, since_start);
    if (const auto path = argument_after(VIEWS_ARGUMENT))
        return time_views(app, *path, since_start);
    QList<int> sizes = PROJECT_SIZES;
    if (const auto scenes = argument_after(SCENES_ARGUMENT)) {
        bool number = false;
        sizes = {scenes->toInt(&number)};
        if (!number || sizes.first() < 1)
            qFatal("--scenes takes a number of scenes");
    }
    if (const auto path = argument_after(WRITE_ARGUMENT)) {
        write_generated_project(*path, sizes.size() == 1 ? sizes.first() : GENERATED_SCENES);
        return 0;
    }
    QTemporaryDir dir;
    for (const int scenes : sizes) {
        const QString path = dir.filePath(QStringLiteral("generated-%1.tvl").arg(scenes));
        write_generated_project(path, scenes);
        if (const int failed = run_timed_process({OPEN_ARGUMENT, path}))
            return failed;
        if (scenes == GENERATED_SCENES)
            if (const int failed = run_timed_process({VIEWS_ARGUMENT, path}))
                return failed;
        QFile::remove(path);
    }
    return 0;
}
