// Times saving the large project (1,000 scenes, 500,000 words, 50 images) as the writer does it:
// a one-character edit, then Ctrl+S's background save, through the real project session and
// container. Prints how long the GUI thread was held, the time until the file was written and
// the synchronous save that closing the window makes, each beside a plain copy of the file; then
// types a character every 5 ms while an autosave (with both kinds of backup on) writes the
// project, and prints the longest wait a keystroke had.
#include "generated_images.h"
#include "generated_project.h"
#include "model/app_settings.h"
#include "platform/memory_reuse.h"
#include "session/backup_manager.h"
#include "session/project_session.h"
#include "support/manual_clock.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int KEYSTROKE_MS = 5;

// Runs the event loop until the session announces a written file.
void wait_until_saved(ProjectSession& session)
{
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(&session, &ProjectSession::project_saved, &loop, &QEventLoop::quit);
    if (session.save_running())
        loop.exec();
    QObject::disconnect(done);
}

struct Timing {
    double blocked_ms = 0;
    double total_ms = 0;
};

// Ctrl+S after a one-character edit: the time the request held the GUI thread, and until written.
Timing background_save(ProjectSession& session, QTextCursor& cursor)
{
    cursor.insertText(QStringLiteral("x"));
    QElapsedTimer timer;
    timer.start();
    session.request_save();
    Timing timing;
    timing.blocked_ms = double(timer.nsecsElapsed()) / 1e6;
    wait_until_saved(session);
    timing.total_ms = double(timer.nsecsElapsed()) / 1e6;
    return timing;
}

}  // namespace

int main(int argc, char* argv[])
{
    keep_freed_memory_for_reuse();  // as the program starts
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\nsession.*.info=false"));
    configure_bench_core_keys();
    QTemporaryDir dir;
    const QString path = dir.filePath("project.tvl");
    const QString copy_path = dir.filePath("copy.tvl");

    AppSettings settings(dir.filePath("app_settings.json"), dir.filePath("factory.json"));
    settings.load();
    ProjectSession session(settings, nullptr);
    session.set_recent_projects_file(dir.filePath("recent.json"));
    session.project() = generated_project();
    add_generated_images(session.project());
    session.project().file_path = path;

    // The Writer's editor: typing goes into its document, which every save stores first.
    QTextDocument document;
    session.register_document(document);
    const std::shared_ptr<Scene> scene = session.project().get_flat_scenes().first();
    document.setHtml(scene->current_version_text(SceneTextKind::Book));
    session.register_pending_edit_flush(
        [&] { scene->store_text(SceneTextKind::Book, scene->current_version, document.toHtml()); });
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    if (!session.save_project())
        qFatal("the first save failed");

    std::vector<Timing> timings;
    for (int run = 0; run < RUNS; ++run)
        timings.push_back(background_save(session, cursor));
    const auto median = [&](double Timing::*field) {
        std::vector<double> values;
        for (const Timing& timing : timings)
            values.push_back(timing.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double sync_ms = median_ms(RUNS, [&] {
        cursor.insertText(QStringLiteral("y"));
        session.save_project();
    });
    const double copy_ms = median_ms(RUNS, [&] {
        QFile::remove(copy_path);
        if (!QFile::copy(path, copy_path))
            qFatal("cannot copy %s", qPrintable(path));
    });

    // An autosave with the previous save and an incremental backup, while the writer types.
    settings.values["autosave_enabled"] = true;
    settings.values["autosave_interval_minutes"] = 1;
    settings.values["autosave_inactivity_seconds"] = 0;
    settings.values["keep_previous_save"] = true;
    settings.values["incremental_backup_enabled"] = true;
    ManualClock& clock = ManualClock::install();
    BackupManager backups(settings, session, [] { return QTime(); });
    backups.start();
    qint64 longest_wait_ns = 0;
    int keystrokes = 0;
    QElapsedTimer since_keystroke;
    QTimer typing;
    typing.setInterval(KEYSTROKE_MS);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        longest_wait_ns = std::max(longest_wait_ns, since_keystroke.nsecsElapsed() - KEYSTROKE_MS * 1'000'000LL);
        cursor.insertText(QStringLiteral("z"));
        ++keystrokes;
        since_keystroke.restart();
    });
    QElapsedTimer autosave_timer;
    since_keystroke.start();
    typing.start();
    autosave_timer.start();
    clock.advance(std::chrono::minutes(1));  // the tick that fires the autosave
    if (!session.save_running())
        qFatal("the autosave did not start");
    wait_until_saved(session);
    const double autosave_ms = double(autosave_timer.nsecsElapsed()) / 1e6;
    typing.stop();

    std::printf("project: %d scenes, %d words, %d images; file %.1f MB\n", GENERATED_SCENES, GENERATED_WORDS,
                GENERATED_IMAGES, double(QFileInfo(path).size()) / 1e6);
    std::printf("Ctrl+S, GUI thread held:           %8.1f ms (median of %d)\n", median(&Timing::blocked_ms), RUNS);
    std::printf("Ctrl+S, until the file is written: %8.1f ms\n", median(&Timing::total_ms));
    std::printf("synchronous save (closing):        %8.1f ms\n", sync_ms);
    std::printf("plain file copy, for comparison:   %8.1f ms\n", copy_ms);
    std::printf("Ctrl+S written / copy %.1f\n", median(&Timing::total_ms) / copy_ms);
    std::printf("autosave with backups, written:    %8.1f ms; %d keystrokes meanwhile, longest wait %.1f ms\n",
                autosave_ms, keystrokes, double(longest_wait_ns) / 1e6);
    return 0;
}
