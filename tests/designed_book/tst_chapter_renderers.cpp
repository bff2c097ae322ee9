// Objective: the body of a designed book is typeset into left- and right-hand content PDFs by the
// real renderer, one chapter after another or in worker processes of the studio's own program;
// the right-hand side is the left one moved by inner less outer margin; a worker that dies costs
// only its own chapter, a cancel ends every worker, and the failures are summed up in ten lines.

#include "../publishing/pdf_text.h"
#include "designed_book/chapter_renderers.h"
#include "designed_book/content_pdf_names.h"
#include "designed_fixture.h"
#include "model/project.h"
#include "platform/json_text.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_raster.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sched.h>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

// The studio's own program, which the worker processes are.
QString torvel_program() { return QDir(staged_program_dir()).filePath(u"torvel"_s); }

std::shared_ptr<Book> three_chapter_book()
{
    return book_with({act_with(u"a1"_s, u"One"_s,
                               {chapter_with(u"c1"_s, u"First"_s, {scene_with(u"s1"_s, paragraphs(2, 30))}),
                                chapter_with(u"c2"_s, u"Second"_s, {scene_with(u"s2"_s, paragraphs(2, 30))}),
                                chapter_with(u"c3"_s, u"Third"_s, {scene_with(u"s3"_s, paragraphs(2, 30))})})});
}

// L: outer 10 mm, inner 20 mm; the R side moves 10 mm right. A banner opens every chapter.
ordered_json banner_master()
{
    return master_json(100, 150, 10, 10, 20, 10,
                       ordered_json::array({frame_json(u"Banner"_s, 70, 20, {u"Chapter Start"_s})}));
}

// The real worker behind a shell that passes each task line on, and kills the worker and itself
// once the task for `pdf_name` arrives: a worker that dies in the middle of that task.
WorkerProcessSettings killed_at_task(const QString& pdf_name, std::optional<int> workers = std::nullopt)
{
    const QString script = uR"(fifo=$(mktemp -u) && mkfifo "$fifo" || exit 1
"$0" render_chapter_worker < "$fifo" & worker=$!
exec 3> "$fifo"; rm -f "$fifo"
while IFS= read -r task; do
  case "$task" in *"$1"*) kill -KILL "$worker" $$;; esac
  printf '%s\n' "$task" >&3
done
exec 3>&-; wait "$worker")"_s;
    return {.program = u"/bin/sh"_s, .arguments = {u"-c"_s, script, torvel_program(), pdf_name}, .workers = workers};
}

WorkerProcessSettings second_chapter_killed() { return killed_at_task(u"Second - L.pdf"_s, 3); }

// A task whose document is `text` in `copies` paragraphs.
RenderTask text_task(const QString& name, const QString& text, int copies = 1)
{
    return {u"<!doctype html><style>@page { size: 100mm 80mm; }</style>"_s + u"<p>%1</p>"_s.arg(text).repeated(copies),
            {},
            name};
}

QString first_line_of(const QByteArray& pdf)
{
    const QList<std::vector<PdfTextLine>> pages = pdf_page_lines(pdf);
    return pages.isEmpty() || pages.first().empty() ? QString() : pages.first().front().text;
}

// The three-chapter book's body under banners, rendered into a fresh folder by `workers`.
StepThreeOutput rendered_three_chapters(const WorkerProcessSettings& workers)
{
    const auto book = three_chapter_book();
    const ordered_json master = banner_master();
    DesignedRun run;
    QTemporaryDir folder;
    StepThreeOutput output;
    ChapterRenderers renderers(master, run, *book, folder.path(), book->name, {}, output, workers);
    renderers.per_chapter(_designed_all_chapters(*book));
    return output;
}

void write_json(const QString& path, const ordered_json& value)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromStdString(value.dump()));
}

bool process_alive(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }

// Whether anything of a worker's process group (the worker and the renderer it started) still
// runs, given time for the reaping of what was killed: on a busy machine that can take seconds.
bool group_alive(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (::kill(-pid_t(pid), 0) == 0) {
        if (clock.elapsed() > 20'000)
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

class tst_ChapterRenderers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void worker_count_data();
    void worker_count();
    void busy_processor_is_not_free();
    void failure_summary_data();
    void failure_summary();
    void shift_moves_the_pages_by_inner_less_outer();
    void two_chapters_render_one_after_another();
    void killed_worker_fails_its_chapter_only();
    void unstartable_workers_fall_back_to_one_after_another();
    void worker_serves_a_stream_of_tasks_in_order();
    void one_worker_serves_every_task_largest_first();
    void killed_worker_is_replaced_for_the_next_tasks();
    void cancel_ends_every_worker_data();
    void cancel_ends_every_worker();
    void silent_worker_times_out();
    void held_pool_hands_out_no_new_task();
    void step_three_writes_every_other_file_and_frames_json();
    void workers_load_while_the_front_matter_is_typeset();
};

void tst_ChapterRenderers::initTestCase() { use_staged_program_folder(); }

void tst_ChapterRenderers::worker_count_data()
{
    QTest::addColumn<int>("chapters");
    QTest::addColumn<int>("setting");  // 0: none
    QTest::addColumn<double>("free");  // processors free
    QTest::addColumn<int>("expected");
    QTest::newRow("eight idle cores, many chapters") << 20 << 0 << 7.9 << 8;
    QTest::newRow("eight cores, half busy") << 20 << 0 << 4.2 << 4;
    QTest::newRow("capped by the chapters") << 3 << 0 << 8.0 << 3;
    QTest::newRow("one core and a little free: one") << 10 << 0 << 1.4 << 1;
    QTest::newRow("busy machine: still one") << 10 << 0 << 0.2 << 1;
    QTest::newRow("setting fixes the count") << 10 << 5 << 2.0 << 5;
    QTest::newRow("setting capped by the chapters") << 4 << 9 << 8.0 << 4;
    QTest::newRow("setting below one") << 4 << -3 << 8.0 << 1;
}

void tst_ChapterRenderers::worker_count()
{
    QFETCH(int, chapters);
    QFETCH(int, setting);
    QFETCH(double, free);
    QFETCH(int, expected);
    const std::optional<int> fixed = setting == 0 ? std::nullopt : std::optional<int>(setting);
    QCOMPARE(_resolve_worker_count(chapters, fixed, free), expected);
}

// Workers are sized by the processors this process may use that are idle: on one processor kept
// busy (by a thread of ours, so the machine's own load cannot make it idle) nothing is free.
void tst_ChapterRenderers::busy_processor_is_not_free()
{
    cpu_set_t allowed;
    QCOMPARE(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    QCOMPARE_LE(free_processors(), double(CPU_COUNT(&allowed)) + 0.01);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);  // this thread, and the threads it starts
    std::atomic<bool> spin = true;
    std::thread busy([&] {
        while (spin)
            ;
    });
    const double free = free_processors();
    spin = false;
    busy.join();
    QCOMPARE(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
    QCOMPARE_LE(free, 0.3);
}

void tst_ChapterRenderers::failure_summary_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << u"1 chapter/only-frames file(s) failed:\nChapter 1: boom"_s;
    QStringList twelve{u"12 chapter/only-frames file(s) failed:"_s};
    for (int i = 1; i <= 10; ++i)
        twelve.append(u"Chapter %1: boom"_s.arg(i));
    twelve.append(u"… and 2 more (see log)."_s);
    QTest::newRow("twelve") << 12 << twelve.join(u'\n');
}

void tst_ChapterRenderers::failure_summary()
{
    QFETCH(int, failures);
    QFETCH(QString, expected);
    QStringList errors;
    for (int i = 1; i <= failures; ++i)
        errors.append(u"Chapter %1: boom"_s.arg(i));
    QCOMPARE(_designed_failure_summary(errors), expected);
}

void tst_ChapterRenderers::shift_moves_the_pages_by_inner_less_outer()
{
    const QByteArray left =
        html_to_pdf_bytes(u"<!doctype html><style>@page { size: 100mm 80mm; margin: 10mm 20mm 10mm 10mm; }</style>"
                          u"<p>Moved words</p><p style=\"break-before: page\">Second page</p>"_s);
    const QByteArray right = _designed_shift_pdf_horizontally(left, 20 - 10);
    const QList<std::vector<PdfTextLine>> before = pdf_page_lines(left);
    const QList<std::vector<PdfTextLine>> after = pdf_page_lines(right);
    QCOMPARE(after.size(), 2);
    for (qsizetype page = 0; page < 2; ++page) {
        QCOMPARE(after[page].front().text, before[page].front().text);
        QVERIFY(std::abs(after[page].front().left - before[page].front().left - 10 * 72 / 25.4) < 0.1);
        QVERIFY(std::abs(after[page].front().top - before[page].front().top) < 0.1);
    }
    // The pages keep their size.
    const QImage left_page = rasterise_pdf_pages(left, 72).first();
    const QImage right_page = rasterise_pdf_pages(right, 72).first();
    QCOMPARE(right_page.size(), left_page.size());
}

void tst_ChapterRenderers::two_chapters_render_one_after_another()
{
    auto book = three_chapter_book();
    book->acts.first()->chapters.removeLast();
    const ordered_json master = banner_master();
    DesignedRun run;
    QTemporaryDir folder;
    StepThreeOutput output;
    output.total_sides = 4;
    QList<double> reported;
    ChapterRenderers renderers(master, run, *book, folder.path(), book->name,
                               {[&](double current, double, const QString&) { reported.append(current); }, {}}, output,
                               {.program = u"/nonexistent/no-worker"_s, .free_processors = 16});
    renderers.per_chapter(_designed_all_chapters(*book));

    QVERIFY2(output.errors.isEmpty(), qPrintable(output.errors.join(u'\n')));
    QCOMPARE(output.written_files, (QStringList{u"Novel - One - First - L.pdf"_s, u"Novel - One - First - R.pdf"_s,
                                                u"Novel - One - Second - L.pdf"_s, u"Novel - One - Second - R.pdf"_s}));
    for (const QString& name : output.written_files)
        QVERIFY(QFile::exists(QDir(folder.path()).filePath(name)));
    QCOMPARE(output.side_offset, 4.0);
    QCOMPARE(reported.last(), 2.5);
    // Each file's L row, then its R row moved 10 mm right.
    QCOMPARE(output.rows.size(), 4);
    QCOMPARE(output.rows[0].pdf, output.written_files[0]);
    QCOMPARE(output.rows[1].pdf, output.written_files[1]);
    QVERIFY(std::abs(output.rows[0].x_mm - 10) < 1.0);
    QVERIFY(std::abs(output.rows[1].x_mm - (output.rows[0].x_mm + 10)) < 1e-4);
    QCOMPARE(output.rows[1].y_mm, output.rows[0].y_mm);
    QCOMPARE(output.rows[2].id, u"c2"_s);
}

// The worker of the second chapter is killed once it has its task; the others are the real
// program and render.
void tst_ChapterRenderers::killed_worker_fails_its_chapter_only()
{
    const StepThreeOutput output = rendered_three_chapters(second_chapter_killed());

    QCOMPARE(output.errors.size(), 1);
    QVERIFY2(output.errors[0].startsWith(u"Novel - One - Second - L.pdf: worker crashed: "_s),
             qPrintable(output.errors[0]));
    QCOMPARE(output.written_files, (QStringList{u"Novel - One - First - L.pdf"_s, u"Novel - One - First - R.pdf"_s,
                                                u"Novel - One - Third - L.pdf"_s, u"Novel - One - Third - R.pdf"_s}));
    QCOMPARE(output.rows.size(), 4);
    QCOMPARE(output.rows[2].id, u"c3"_s);
    QCOMPARE(output.side_offset, 6.0);
    QCOMPARE(_designed_failure_summary(output.errors).section(u'\n', 0, 0), u"1 chapter/only-frames file(s) failed:"_s);
}

void tst_ChapterRenderers::unstartable_workers_fall_back_to_one_after_another()
{
    const StepThreeOutput output =
        rendered_three_chapters({.program = u"/nonexistent/no-worker"_s, .free_processors = 8});

    QVERIFY2(output.errors.isEmpty(), qPrintable(output.errors.join(u'\n')));
    QCOMPARE(output.written_files.size(), 6);
    QCOMPARE(output.written_files.last(), u"Novel - One - Third - R.pdf"_s);
    QCOMPARE(output.rows.size(), 6);
    QCOMPARE(output.side_offset, 6.0);
}

// The worker's loop over its input: every task line is answered by one line, in order, and a
// line that is no task by an error, after which the next task is still served.
void tst_ChapterRenderers::worker_serves_a_stream_of_tasks_in_order()
{
    QByteArray input;
    for (const QString& text : {u"First words"_s, u"Second words"_s})
        input += QByteArray::fromStdString(dumps(text_task(text + u".pdf"_s, text).to_dict(), COMPACT_JSON)) + '\n';
    input += "not a task\n\n";
    input +=
        QByteArray::fromStdString(dumps(text_task(u"Third.pdf"_s, u"Third words"_s).to_dict(), COMPACT_JSON)) + '\n';
    QBuffer requests(&input);
    QByteArray output;
    QBuffer answers(&output);
    QVERIFY(requests.open(QIODevice::ReadOnly));
    QVERIFY(answers.open(QIODevice::WriteOnly));
    serve_render_tasks(requests, answers);

    const QList<QByteArray> lines = output.split('\n');
    QCOMPARE(lines.size(), 5);  // four answers, each ending its line
    QVERIFY(lines.last().isEmpty());
    const QStringList texts{u"First words"_s, u"Second words"_s, QString(), u"Third words"_s};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const RenderResult result = RenderResult::from_dict(loads(lines[i].toStdString()));
        if (texts[i].isEmpty()) {
            QVERIFY2(result.error.startsWith(u"unreadable task: "_s), qPrintable(result.error));
            QVERIFY(result.pdf.isEmpty());
            continue;
        }
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(first_line_of(result.pdf), texts[i]);
    }
}

// One worker process, started once, takes the tasks one after another, the largest document
// first, and each answer belongs to its own task.
void tst_ChapterRenderers::one_worker_serves_every_task_largest_first()
{
    const QStringList texts{u"Small"_s, u"Large"_s, u"Middle"_s};
    const QList<RenderTask> tasks{text_task(u"small.pdf"_s, texts[0], 1), text_task(u"large.pdf"_s, texts[1], 40),
                                  text_task(u"middle.pdf"_s, texts[2], 10)};
    QList<qint64> started;
    QList<int> order;
    QList<PoolOutcome> outcomes;
    run_render_pool(tasks, {.program = torvel_program(), .started = [&](qint64 pid) { started.append(pid); }}, 1, {},
                    [&](int index, const PoolOutcome& outcome) {
                        order.append(index);
                        outcomes.append(outcome);
                    });

    QCOMPARE(started.size(), 1);
    QCOMPARE(order, (QList<int>{1, 2, 0}));
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        QVERIFY2(outcomes[i].result && outcomes[i].result->error.isEmpty(), qPrintable(outcomes[i].crash));
        QCOMPARE(outcomes[i].process_id, started.first());
        QCOMPARE(first_line_of(outcomes[i].result->pdf), texts[order[i]]);
    }
    QVERIFY(!group_alive(started.first()));
}

// The worker of the second task dies with it; a fresh worker serves the tasks after it.
void tst_ChapterRenderers::killed_worker_is_replaced_for_the_next_tasks()
{
    QList<RenderTask> tasks;
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
        tasks.append(text_task(name + u".pdf"_s, u"Words of "_s + name));
    WorkerProcessSettings settings = killed_at_task(u"b.pdf"_s);
    QList<qint64> started;
    settings.started = [&](qint64 pid) { started.append(pid); };
    QList<int> order;
    QList<PoolOutcome> outcomes;
    run_render_pool(tasks, settings, 1, {}, [&](int index, const PoolOutcome& outcome) {
        order.append(index);
        outcomes.append(outcome);
    });

    QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(started.size(), 2);
    QVERIFY(!outcomes[1].result);
    QVERIFY2(outcomes[1].crash.startsWith(u"the worker process ended abnormally"_s), qPrintable(outcomes[1].crash));
    QCOMPARE(outcomes[1].process_id, started[0]);
    const QList<qint64> served_by{started[0], 0, started[1], started[1]};
    for (int i : {0, 2, 3}) {
        QVERIFY2(outcomes[i].result && outcomes[i].result->error.isEmpty(), qPrintable(outcomes[i].crash));
        QCOMPARE(outcomes[i].process_id, served_by[i]);
        QCOMPARE(first_line_of(outcomes[i].result->pdf), u"Words of "_s + tasks[i].pdf_name.left(1));
    }
    QVERIFY(!group_alive(started[0]));
}

void tst_ChapterRenderers::cancel_ends_every_worker_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Workers that never answer; the cancel comes while both are busy.
    QTest::newRow("silent workers") << u"/bin/sh"_s << QStringList{u"-c"_s, u"exec sleep 60"_s};
    // Real workers, cancelled while they start their renderers: those end with them.
    QTest::newRow("rendering workers") << torvel_program() << QStringList{u"render_chapter_worker"_s};
}

void tst_ChapterRenderers::cancel_ends_every_worker()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QList<RenderTask> tasks(5, text_task(u"x.pdf"_s, u"x"_s, 200));
    QList<qint64> started;
    QElapsedTimer clock;
    clock.start();
    int completed = 0;
    const WorkerProcessSettings settings{
        .program = program, .arguments = arguments, .started = [&](qint64 pid) { started.append(pid); }};
    run_render_pool(
        tasks, settings, 2, [&] { return started.size() == 2 && clock.elapsed() > 300; },
        [&](int, const PoolOutcome&) { ++completed; });

    QCOMPARE(started.size(), 2);
    QCOMPARE(completed, 0);
    for (qint64 pid : started) {
        QVERIFY2(!process_alive(pid), qPrintable(u"worker %1 still runs"_s.arg(pid)));
        QVERIFY2(!group_alive(pid), qPrintable(u"a process of worker %1 still runs"_s.arg(pid)));
    }
}

void tst_ChapterRenderers::silent_worker_times_out()
{
    QList<PoolOutcome> outcomes;
    run_render_pool({RenderTask{u"<p>x</p>"_s, {}, u"x.pdf"_s}},
                    {.program = u"/bin/sh"_s, .arguments = {u"-c"_s, u"exec sleep 60"_s}, .timeout_ms = 300}, 2, {},
                    [&](int, const PoolOutcome& outcome) { outcomes.append(outcome); });
    QCOMPARE(outcomes.size(), 1);
    QVERIFY(!outcomes[0].result);
    QVERIFY2(outcomes[0].crash.startsWith(u"no answer within"_s), qPrintable(outcomes[0].crash));
}

// Held (the writer is asked whether to cancel), the pool lets its worker finish the task in hand
// and gives it no other until the hold is let go; then every task is served.
void tst_ChapterRenderers::held_pool_hands_out_no_new_task()
{
    const QList<RenderTask> tasks{text_task(u"a.pdf"_s, u"A"_s, 30), text_task(u"b.pdf"_s, u"B"_s, 20),
                                  text_task(u"c.pdf"_s, u"C"_s, 10)};
    bool held = false;
    int ended_while_held = 0;
    QList<int> order;
    run_render_pool(
        tasks, {.program = torvel_program()}, 1, {},
        [&](int index, const PoolOutcome& outcome) {
            QVERIFY2(outcome.result && outcome.result->error.isEmpty(), qPrintable(outcome.crash));
            ended_while_held += held ? 1 : 0;
            order.append(index);
            if (order.size() == 1) {
                held = true;
                QTimer::singleShot(1500, [&] { held = false; });
            }
        },
        [&] { return held; });

    QCOMPARE(order, (QList<int>{0, 1, 2}));
    QCOMPARE(ended_while_held, 0);
}

// A whole run over a compile directory: the failing chapter ends it with the summary, but only
// after the other chapters, the only-frames page and "frames.json" were written.
void tst_ChapterRenderers::step_three_writes_every_other_file_and_frames_json()
{
    QTemporaryDir folder;
    ordered_json master = banner_master();
    master["only_frames_items"] =
        ordered_json::array({{{"content_item", {{"id", "of-1"}, {"name", "Margins"}}},
                              {"page", master["page"]},
                              {"frames", ordered_json::array({frame_json(u"Leaf"_s, 20, 20, {u"Chapter Start"_s})})}}});
    write_json(QDir(folder.path()).filePath(u"master_settings.json"_s), master);
    write_json(QDir(folder.path()).filePath(u"user_settings.json"_s), ordered_json{{"Chapter Breaks", true}});
    Project project;
    project.books = {three_chapter_book()};
    QList<double> fractions;
    const StepThreeRequest request{
        .compile_dir = folder.path(),
        .project = &project,
        .callbacks = {[&](double current, double total, const QString&) { fractions.append(current / total); }, {}},
        .workers = second_chapter_killed()};

    QString failure;
    QStringList written_pdfs;
    try {
        _designed_run_pdf_publish(request, written_pdfs);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure.section(u'\n', 0, 0), u"1 chapter/only-frames file(s) failed:"_s);
    QVERIFY2(failure.section(u'\n', 1).startsWith(u"Novel - One - Second - L.pdf: worker crashed: "_s),
             qPrintable(failure));
    QCOMPARE(failure.count(u'\n'), 1);

    const QDir compile(folder.path());
    for (const QString& name : {u"Novel - One - First - R.pdf"_s, u"Novel - One - Third - L.pdf"_s,
                                u"Novel - Margins - L.pdf"_s, u"Novel - Margins - R.pdf"_s})
        QVERIFY2(compile.exists(name), qPrintable(name));
    QVERIFY(!compile.exists(u"Novel - One - Second - L.pdf"_s));
    // What the run wrote, also though it failed: every file but the failed chapter's.
    written_pdfs.sort();
    QCOMPARE(written_pdfs, (QStringList{u"Novel - Margins - L.pdf"_s, u"Novel - Margins - R.pdf"_s,
                                        u"Novel - One - First - L.pdf"_s, u"Novel - One - First - R.pdf"_s,
                                        u"Novel - One - Third - L.pdf"_s, u"Novel - One - Third - R.pdf"_s}));
    QFile frames(compile.filePath(u"frames.json"_s));
    QVERIFY(frames.open(QIODevice::ReadOnly));
    QStringList pdfs;
    const ordered_json written = loads(frames.readAll().toStdString());
    for (const ordered_json& row : written["frames"])
        pdfs.append(to_qstring(row["pdf"]));
    // A banner on each side of two chapters; the leaf at each of the three chapter starts, twice.
    QCOMPARE(pdfs.count(u"Novel - One - First - L.pdf"_s), 1);
    QCOMPARE(pdfs.count(u"Novel - One - Third - R.pdf"_s), 1);
    QCOMPARE(pdfs.count(u"Novel - Margins - R.pdf"_s), 3);
    QCOMPARE(pdfs.size(), 10);
    QVERIFY(std::ranges::is_sorted(fractions));
    QVERIFY(fractions.last() <= 1.0);
}

// The body's workers are started before the front matter is typeset, not after it, and render
// the chapters once it is done.
void tst_ChapterRenderers::workers_load_while_the_front_matter_is_typeset()
{
    QTemporaryDir folder;
    write_json(QDir(folder.path()).filePath(u"master_settings.json"_s), banner_master());
    write_json(QDir(folder.path()).filePath(u"user_settings.json"_s), ordered_json{{"Chapter Breaks", true}});
    Project project;
    project.books = {three_chapter_book()};
    project.books.first()->acts.append(act_with(
        u"pa"_s, u"Paratext"_s, {chapter_with(u"fm"_s, u"Front Matter"_s, {scene_with(u"t1"_s, u"<p>Title</p>"_s)})}));
    QStringList events;
    const StepThreeRequest request{.compile_dir = folder.path(),
                                   .project = &project,
                                   .callbacks = {[&](double, double, const QString& detail) {
                                                     if (!events.contains(detail))
                                                         events.append(detail);
                                                 },
                                                 {}},
                                   .workers = {.program = torvel_program(), .workers = 3, .started = [&](qint64 pid) {
                                                   events.append(u"worker %1"_s.arg(pid));
                                               }}};
    QStringList written;
    _designed_run_pdf_publish(request, written);

    QCOMPARE(events.size(), 3 + 5);  // the workers, then the front matter and the body's reports
    for (int i = 0; i < 3; ++i)
        QVERIFY2(events[i].startsWith(u"worker "_s), qPrintable(events.join(u", "_s)));
    QCOMPARE(events[3], u"Paratext Front"_s);
    QCOMPARE(events.mid(4),
             (QStringList{u"Rendered 1/3"_s, u"Rendered 2/3"_s, u"Rendered 3/3"_s, u"Chapter PDFs complete"_s}));
    const QDir compile(folder.path());
    for (const QString& name :
         {u"Novel - Paratext-Front - L.pdf"_s, u"Novel - One - First - L.pdf"_s, u"Novel - One - Third - R.pdf"_s})
        QVERIFY2(compile.exists(name), qPrintable(name));
}

TORVEL_TEST_GUILESS_MAIN(tst_ChapterRenderers)
#include "tst_chapter_renderers.moc"
