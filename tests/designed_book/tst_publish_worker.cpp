// Objective: the Designed Book worker runs steps 1 to 4 on its own thread over the staged copy of
// a real saved project with the real renderer: it reports progress by the step weights up to 55,
// hands step 2b to the GUI thread and waits for it, stops at its next checkpoint when cancelled
// (in step 3 after the file in hand, "frames.json" still written, no assembly), never deadlocks
// with a GUI thread that waits for it, and reports a failing step as its error.
#include "designed_book/book_plan.h"
#include "designed_book/publish_worker.h"
#include "designer/frame_item.h"
#include "designer/shape_items.h"
#include "platform/file_limits.h"
#include "publish_project.h"
#include "support/core_keys.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QDir>
#include <QRegularExpression>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One chapter after another in this process: the order of files and checkpoints is fixed.
const WorkerProcessSettings IN_PROCESS{.workers = 1};

struct Recorded {
    QList<int> progress;
    QStringList status;
    QStringList ready;
    QStringList errors;
};

void record(PublishWorker& worker, Recorded& recorded)
{
    QObject::connect(&worker, &PublishWorker::progress, &worker, [&](int value) { recorded.progress.append(value); });
    QObject::connect(&worker, &PublishWorker::status, &worker,
                     [&](const QString& text) { recorded.status.append(text); });
    QObject::connect(&worker, &PublishWorker::ready_for_assembly, &worker,
                     [&](const QString& folder) { recorded.ready.append(folder); });
    QObject::connect(&worker, &PublishWorker::finished_err, &worker,
                     [&](const QString& message, const QString&) { recorded.errors.append(message); });
}

bool run_to_end(PublishWorker& worker)
{
    QSignalSpy finished(&worker, &QThread::finished);
    worker.start();
    return finished.wait(120'000);
}

}  // namespace

class tst_PublishWorker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void whole_book_reaches_the_assembly();
    void without_frames_skipping_blanks_the_designer_is_not_asked();
    void cancel_in_step_three_stops_after_the_file_in_hand();
    void held_run_waits_at_its_next_checkpoint();
    void gui_thread_waiting_for_a_cancelled_run_never_deadlocks();
    void failing_step_reports_its_error();
    void staged_copy_is_never_taken_for_a_damaged_project();
};

void tst_PublishWorker::initTestCase() { use_staged_program_folder(); }

void tst_PublishWorker::whole_book_reaches_the_assembly()
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    const QString project = root.filePath(u"novel.tvl"_s);
    publish_project::write(project, 2);
    const QString compile = root.filePath(u"compile/nested"_s);  // made with its parents
    // The live designer of step 2b: the frame "Map" with design linked to the second chapter inside.
    QGraphicsScene designer_scene;
    auto* map = new FrameItem(u"Map"_s);
    map->setRect(0, 0, 100, 100);
    designer_scene.addItem(map);
    auto* badge = new RectItem({10, 10, 20, 20});
    badge->link_id = u"ch-2"_s;
    designer_scene.addItem(badge);
    bool gui_thread = false;
    PublishWorker worker({.project_path = project,
                          .compile_dir = compile,
                          .user_settings = {{"Chapter Breaks", true}},
                          .workers = IN_PROCESS},
                         [&](BlankFrameDetection& detection) {
                             gui_thread = QThread::currentThread() == qApp->thread();
                             detection.detect(&designer_scene);
                         });
    Recorded recorded;
    record(worker, recorded);
    QVERIFY(run_to_end(worker));

    QCOMPARE(recorded.errors, QStringList());
    QCOMPARE(recorded.ready, QStringList{compile});
    QVERIFY(gui_thread);
    const QString staged = QDir(compile).filePath(u"novel.tvl"_s);
    // Step 2b read the staged book and wrote what the designer showed into the master settings.
    const ordered_json master =
        read_json_file(QDir(compile).filePath(u"master_settings.json"_s), 1'000'000, u"master settings"_s);
    QCOMPARE(master["master_layout_frames"][0]["name"], "Map");
    QCOMPARE(master["master_layout_frames"][0]["non_blank_context_ids"], ordered_json::array({"sc-2"}));
    QVERIFY(std::ranges::is_sorted(recorded.progress));
    QCOMPARE(recorded.progress.first(), 0);
    QCOMPARE(recorded.progress.last(), 55);
    QCOMPARE(recorded.status.first(), u"Writing user settings…"_s);
    for (const QString& milestone :
         {u"User settings written"_s, u"Master settings built"_s, u"Chapter PDFs complete"_s, u"Book plan built"_s})
        QVERIFY2(recorded.status.contains(milestone), qPrintable(milestone));

    const RunFiles files = worker.run_files();
    QCOMPARE(files.staged_project, staged);
    QStringList written = files.content_pdfs;
    written.sort();
    QCOMPARE(written, (QStringList{u"Novel - Content c-cover - L.pdf"_s, u"Novel - Content c-cover - R.pdf"_s,
                                   u"Novel - One - Chapter 1 - L.pdf"_s, u"Novel - One - Chapter 1 - R.pdf"_s,
                                   u"Novel - One - Chapter 2 - L.pdf"_s, u"Novel - One - Chapter 2 - R.pdf"_s}));
    for (const QString& name : {u"user_settings.json"_s, u"frames.json"_s, BOOK_PLAN_FILE_NAME})
        QVERIFY2(QFile::exists(QDir(compile).filePath(name)), qPrintable(name));
}

void tst_PublishWorker::without_frames_skipping_blanks_the_designer_is_not_asked()
{
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    ordered_json saved = publish_project::record(1);
    for (ordered_json& item : saved["designer"]["items"])
        if (item.contains("ignore_blanks"))
            item["ignore_blanks"] = false;
    write_tvl_dict(project, saved);
    int blank_detections = 0;
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS},
                         [&](BlankFrameDetection&) { ++blank_detections; });
    Recorded recorded;
    record(worker, recorded);
    QVERIFY(run_to_end(worker));
    QCOMPARE(recorded.errors, QStringList());
    QCOMPARE(recorded.ready, QStringList{folder.path()});
    QCOMPARE(blank_detections, 0);
}

void tst_PublishWorker::cancel_in_step_three_stops_after_the_file_in_hand()
{
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    publish_project::write(project, 5, 12);
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS}, {});
    Recorded recorded;
    record(worker, recorded);
    // Cancelled as the first chapter PDF is reported, as the panel's Cancel would.
    QObject::connect(&worker, &PublishWorker::status, &worker, [&](const QString& text) {
        if (text == u"Publishing chapter PDFs…"_s)
            worker.cancel();
    });
    QVERIFY(run_to_end(worker));

    QCOMPARE(recorded.ready, QStringList());
    QCOMPARE(recorded.errors, QStringList());
    QVERIFY(!recorded.status.contains(u"Building book plan…"_s));
    const QDir compile(folder.path());
    QVERIFY(compile.exists(u"frames.json"_s));
    QVERIFY(!compile.exists(BOOK_PLAN_FILE_NAME));
    const QStringList written = worker.run_files().content_pdfs;
    QVERIFY2(written.size() < 10, qPrintable(written.join(u", ")));
    QVERIFY(QFile::exists(project));
}

// Held as its first chapter starts (the cancel question opened), the run finishes that chapter and
// waits before the next; let go, it runs to the assembly.
void tst_PublishWorker::held_run_waits_at_its_next_checkpoint()
{
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    publish_project::write(project, 3, 30);
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS}, {});
    Recorded recorded;
    record(worker, recorded);
    QObject::connect(&worker, &PublishWorker::status, &worker, [&](const QString& text) {
        if (text == u"Chapter 1"_s)
            worker.hold();
    });
    QSignalSpy finished(&worker, &QThread::finished);
    worker.start();
    const QDir compile(folder.path());
    QVERIFY(QTest::qWaitFor([&] { return compile.exists(u"Novel - One - Chapter 1 - R.pdf"_s); }, 120'000));
    QTest::qWait(1500);
    QVERIFY(!recorded.status.contains(u"Chapter 2"_s));
    QVERIFY(!compile.exists(u"Novel - One - Chapter 2 - L.pdf"_s));
    QVERIFY(worker.isRunning());

    worker.release();
    QVERIFY(finished.wait(120'000));
    QCOMPARE(recorded.errors, QStringList());
    QCOMPARE(recorded.ready, QStringList{folder.path()});
    QVERIFY(recorded.status.contains(u"Chapter 3"_s));
}

void tst_PublishWorker::gui_thread_waiting_for_a_cancelled_run_never_deadlocks()
{
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    publish_project::write(project, 1);
    int blank_detections = 0;
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS},
                         [&](BlankFrameDetection&) { ++blank_detections; });
    bool ended = false;
    // The GUI thread cancels and blocks on the worker while the worker is about to hand step 2b
    // to it, as closing the window does.
    QObject::connect(&worker, &PublishWorker::status, &worker, [&](const QString& text) {
        if (text == u"Building master settings…"_s) {
            worker.cancel();
            ended = worker.wait(10'000);
        }
    });
    QVERIFY(run_to_end(worker));
    QVERIFY(ended);
    QCoreApplication::processEvents();
    QCOMPARE(blank_detections, 0);
    QVERIFY(!QDir(folder.path()).exists(BOOK_PLAN_FILE_NAME));
}

void tst_PublishWorker::failing_step_reports_its_error()
{
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    ordered_json saved = publish_project::record(1);
    saved.erase("designer");
    write_tvl_dict(project, saved);
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS}, {});
    Recorded recorded;
    record(worker, recorded);
    QVERIFY(run_to_end(worker));
    QCOMPARE(recorded.ready, QStringList());
    QCOMPARE(recorded.errors.size(), 1);
    QVERIFY2(!recorded.errors.first().isEmpty(), qPrintable(recorded.errors.first()));
    QVERIFY(recorded.status.contains(u"Building master settings…"_s));
    QVERIFY(!recorded.status.contains(u"Master settings built"_s));
}

// The staged copy leaves out the unpublished scenes, so its seal no longer matches its scenes:
// that is the run's doing, not damage, and the run never reports the copy as tarnished.
void tst_PublishWorker::staged_copy_is_never_taken_for_a_damaged_project()
{
    configure_test_core_keys();
    QTemporaryDir folder;
    const QString project = QDir(folder.path()).filePath(u"novel.tvl"_s);
    ordered_json saved = publish_project::record(2);
    QVERIFY(saved.contains("integrity_blob"));  // sealed as a save seals it
    saved["books"][0]["acts"][0]["chapters"][1]["scenes"][0]["publish"] = false;
    write_tvl_dict(project, saved);
    QTest::failOnWarning(QRegularExpression(u"tarnished"_s, QRegularExpression::CaseInsensitiveOption));
    PublishWorker worker({.project_path = project, .compile_dir = folder.path(), .workers = IN_PROCESS}, {});
    Recorded recorded;
    record(worker, recorded);
    QVERIFY(run_to_end(worker));
    QCOMPARE(recorded.errors, QStringList());
    QCOMPARE(recorded.ready, QStringList{folder.path()});
}

TORVEL_TEST_MAIN(tst_PublishWorker)
#include "tst_publish_worker.moc"
