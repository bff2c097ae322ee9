// Objective: the renderer runs as one warm child process: repeat renders are served by the same
// process, a killed process is replaced at the next render, a process that dies during every
// render is tried twice and then reported, and failures to start or to render come back as
// RendererError with their reason. A render is stopped only after it has gone silent for its
// document's allowance, which grows with the HTML; the real worker reports its progress. Stand-in
// children (small Python programs) reach the error and timing paths; the warm-process cases use
// the real render worker.
#include "platform/renderer_worker.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <optional>

#include <csignal>

class tst_RendererWorker : public QObject {
    Q_OBJECT
private slots:
    void start_failures_data();
    void start_failures();
    void render_failure_keeps_the_worker();
    void worker_dying_in_every_render_is_tried_twice();
    void repeat_renders_reuse_the_warm_worker();
    void killed_worker_replaced_at_next_render();
    void stopped_worker_refuses_work();
    void stuck_render_times_out_and_worker_is_replaced();
    void allowance_grows_with_the_html_data();
    void allowance_grows_with_the_html();
    void progress_keeps_a_long_render_going_data();
    void progress_keeps_a_long_render_going();
    void real_worker_reports_progress();
    void files_served_only_from_the_studio_folders();
};

namespace {

const QString PYTHON = QStringLiteral("/usr/bin/python3");

const QString HTML = QStringLiteral("<p>Hello</p>");

// A child that says it is ready and then answers every request with `reply_header`, or exits
// when that is empty. Before each answer it runs `work`, Python statements that may call
// report(n, every) to report progress n times, `every` seconds apart.
QStringList stand_in(const QString& reply_header, const QString& work = QStringLiteral("pass"))
{
    return {QStringLiteral("-c"), QStringLiteral(R"(import json, sys, time
def report(n, every):
    for _ in range(n):
        sys.stdout.write('{"progress": "Step 5 - Creating layout"}\n'); sys.stdout.flush(); time.sleep(every)
sys.stdout.write('{"ready": true, "version": "stand-in"}\n'); sys.stdout.flush()
for line in sys.stdin.buffer:
    sys.stdin.buffer.read(json.loads(line)["html_bytes"])
    %2
    reply = %1
    if not reply: sys.exit(7)
    sys.stdout.write(reply + "\n"); sys.stdout.flush()
)")
                                      .arg(reply_header, work)};
}

const QString EMPTY_PDF = QStringLiteral(R"('{"ok": true, "pdf_bytes": 0, "refused": []}')");

QStringList real_worker()
{
    const QDir program_dir(qEnvironmentVariable("TORVEL_PROGRAM_DIR"));
    return {QStringLiteral("-I"), program_dir.filePath(QStringLiteral("pdf_engine/render_worker.py"))};
}

// The reason `call` fails with; empty when it does not fail.
QString failure_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RendererError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

bool process_exists(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }

}  // namespace

void tst_RendererWorker::start_failures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such program") << "/nonexistent/python3" << QStringList{}
                                     << "cannot start the renderer /nonexistent/python3: ";
    QTest::newRow("exits while loading") << PYTHON << QStringList{"-c", "import sys; sys.exit(3)"}
                                         << "the renderer exited while loading: the render worker exited with code 3";
    QTest::newRow("renderer missing")
        << PYTHON << QStringList{"-c", R"(print('{"ready": false, "error": "ImportError: no weasyprint"}'))"}
        << "the renderer could not be loaded: ImportError: no weasyprint";
    QTest::newRow("not our protocol")
        << PYTHON << QStringList{"-c", "print('hello')"}
        << "the renderer exited while loading: the render worker wrote something that is not a reply";
}

void tst_RendererWorker::start_failures()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    RendererWorker worker(program, arguments);
    const QString start_failure = failure_of([&] { worker.start(); });
    QVERIFY2(start_failure.startsWith(reason), qPrintable(start_failure));
    const QString render_failure = failure_of([&] { worker.render({HTML, QString()}); });
    QVERIFY2(render_failure.startsWith(reason), qPrintable(render_failure));
    QCOMPARE(worker.process_id(), 0);
}

void tst_RendererWorker::render_failure_keeps_the_worker()
{
    RendererWorker worker(PYTHON, stand_in(R"('{"ok": false, "error": "ValueError: bad markup"}')"));
    worker.start();
    const qint64 pid = worker.process_id();
    for (int render = 0; render < 2; ++render)
        QCOMPARE(failure_of([&] { worker.render({HTML, QString()}); }), "ValueError: bad markup");
    QCOMPARE(worker.process_id(), pid);
    QCOMPARE(worker.launch_count(), 1);
}

void tst_RendererWorker::worker_dying_in_every_render_is_tried_twice()
{
    RendererWorker worker(PYTHON, stand_in("''"));
    QCOMPARE(failure_of([&] { worker.render({HTML, QString()}); }), "the render worker exited with code 7");
    QCOMPARE(worker.launch_count(), 2);
}

void tst_RendererWorker::repeat_renders_reuse_the_warm_worker()
{
    RendererWorker worker(PYTHON, real_worker());
    const RenderReply first = worker.render({HTML, QString()});
    const qint64 pid = worker.process_id();
    const RenderReply second = worker.render({HTML, QStringLiteral("@page { size: A5 }")});
    QVERIFY(first.pdf.startsWith("%PDF-"));
    QVERIFY(second.pdf.startsWith("%PDF-"));
    QVERIFY(pid != 0);
    QCOMPARE(worker.process_id(), pid);
    QCOMPARE(worker.launch_count(), 1);
}

void tst_RendererWorker::killed_worker_replaced_at_next_render()
{
    RendererWorker worker(PYTHON, real_worker());
    worker.start();
    const qint64 killed = worker.process_id();
    QVERIFY(::kill(pid_t(killed), SIGKILL) == 0);
    const RenderReply reply = worker.render({HTML, QString()});
    QVERIFY(reply.pdf.startsWith("%PDF-"));
    QVERIFY(worker.process_id() != killed);
    QCOMPARE(worker.launch_count(), 2);
}

void tst_RendererWorker::stopped_worker_refuses_work()
{
    RendererWorker worker(PYTHON, stand_in(R"('{"ok": true, "pdf_bytes": 0, "refused": []}')"));
    worker.start();
    const qint64 pid = worker.process_id();
    QVERIFY(process_exists(pid));
    worker.stop();
    QVERIFY(!process_exists(pid));
    QCOMPARE(worker.process_id(), 0);
    QCOMPARE(failure_of([&] { worker.render({HTML, QString()}); }), "the PDF renderer has been shut down");
}

// Objective: a document that never finishes does not hang the program: after the time-out the
// caller gets a clear error, the stuck worker is ended, and the next document gets a fresh one.
void tst_RendererWorker::stuck_render_times_out_and_worker_is_replaced()
{
    RendererWorker worker(PYTHON, stand_in("__import__('time').sleep(3600) or ''"), RenderTimeout{.base_ms = 1500});
    worker.start();
    const qint64 stuck = worker.process_id();
    std::optional<double> silence;  // what the failure says the renderer was given
    const QString failure = failure_of([&] {
        try {
            worker.render({HTML, QString()});
        } catch (const RendererTimedOut& e) {
            silence = e.seconds();
            throw;
        }
    });
    QVERIFY2(failure.startsWith("the renderer did not answer within 1.5 seconds and was stopped"), qPrintable(failure));
    QCOMPARE(silence, std::optional<double>(1.5));
    QTRY_VERIFY(!process_exists(stuck));
    failure_of([&] { worker.render({HTML, QString()}); });
    QCOMPARE(worker.launch_count(), 2);
}

// Objective: a document's allowance is the base and its share per megabyte of HTML, so that a
// book of thousands of pages has the time it takes, and never more than a wait can be given.
void tst_RendererWorker::allowance_grows_with_the_html_data()
{
    QTest::addColumn<qint64>("html_bytes");
    QTest::addColumn<int>("allowance_ms");
    QTest::newRow("no HTML") << qint64(0) << 1'000;
    QTest::newRow("a letter") << qint64(2'000) << 1'004;
    QTest::newRow("half a megabyte") << qint64(500'000) << 2'000;
    QTest::newRow("a long book") << qint64(6'000'000) << 13'000;
    QTest::newRow("beyond any wait") << qint64(4'000'000'000'000) << std::numeric_limits<int>::max();
}

void tst_RendererWorker::allowance_grows_with_the_html()
{
    QFETCH(qint64, html_bytes);
    QFETCH(int, allowance_ms);
    QCOMPARE((RenderTimeout{.base_ms = 1'000, .ms_per_megabyte = 2'000}.for_html_bytes(html_bytes)), allowance_ms);
}

// Objective: a render that goes on longer than its allowance is not stopped while the renderer
// keeps reporting progress; once it falls silent for the allowance, it is.
void tst_RendererWorker::progress_keeps_a_long_render_going_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("failure");  // empty: the render succeeds
    QTest::newRow("silent but quick") << "time.sleep(0.3)" << QString();
    QTest::newRow("reporting throughout") << "report(15, 0.2)" << QString();
    QTest::newRow("silent after reporting") << "report(5, 0.2); time.sleep(3600)"
                                            << "the renderer did not answer within 1.5 seconds and was stopped";
}

void tst_RendererWorker::progress_keeps_a_long_render_going()
{
    QFETCH(QString, work);
    QFETCH(QString, failure);
    RendererWorker worker(PYTHON, stand_in(EMPTY_PDF, work), RenderTimeout{.base_ms = 1'500});
    worker.start();
    QElapsedTimer timer;
    timer.start();
    const QString reason = failure_of([&] { worker.render({HTML, QString()}); });
    QVERIFY2(failure.isEmpty() ? reason.isEmpty() : reason.startsWith(failure), qPrintable(reason));
    if (failure.isEmpty())
        QCOMPARE(worker.launch_count(), 1);
    else
        QVERIFY(timer.elapsed() >= 1'500);
}

// Objective: the real worker tells the studio it is getting on: progress lines come before its
// reply, and the reply that follows them is the document.
void tst_RendererWorker::real_worker_reports_progress()
{
    QProcess worker;
    worker.start(PYTHON, real_worker());
    QVERIFY(worker.waitForStarted());
    const auto next_line = [&] {
        while (!worker.canReadLine())
            if (!worker.waitForReadyRead(60'000))
                return QJsonObject();
        return QJsonDocument::fromJson(worker.readLine()).object();
    };
    QVERIFY(next_line()["ready"].toBool());
    const QByteArray html = QStringLiteral("<p style='break-after: page'>Page</p>").repeated(20).toUtf8();
    worker.write(QJsonDocument(QJsonObject{{"html_bytes", html.size()},
                                           {"stylesheet", ""},
                                           {"file_folders", QJsonArray()},
                                           {"max_file_bytes", 1000}})
                     .toJson(QJsonDocument::Compact)
                 + '\n' + html);
    QStringList progress;
    QJsonObject line = next_line();
    for (; line.contains("progress"); line = next_line())
        progress.append(line["progress"].toString());
    QVERIFY2(!progress.isEmpty(), "no progress before the reply");
    QVERIFY2(progress.first().startsWith("Step 1"), qPrintable(progress.first()));
    QVERIFY(line["ok"].toBool());
    QVERIFY(line["pdf_bytes"].toInt() > 0);
    worker.closeWriteChannel();
    QVERIFY(worker.waitForFinished(10'000));
}

// Objective: the renderer reads only regular files of bounded size inside the folders it is
// given, and never puts a file into the PDF as an attachment; other addresses are refused and
// reported, a never-ending device included.
void tst_RendererWorker::files_served_only_from_the_studio_folders()
{
    QTemporaryDir studio;
    QTemporaryDir elsewhere;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(studio.filePath("page.css"), "p { color: rgb(10, 20, 30) }");
    write(studio.filePath("big.css"), "p { color: red }" + QByteArray(2000, ' '));
    write(elsewhere.filePath("secret.txt"), "SECRET-WORDS-FROM-ELSEWHERE");
    const QString own = QUrl::fromLocalFile(studio.filePath("page.css")).toString();
    const QString big = QUrl::fromLocalFile(studio.filePath("big.css")).toString();
    const QString secret = QUrl::fromLocalFile(elsewhere.filePath("secret.txt")).toString();
    const QString inside_then_out = QUrl::fromLocalFile(studio.filePath("../") + QFileInfo(elsewhere.filePath("secret.txt")).absoluteFilePath().mid(1)).toString();
    const QString html = QStringLiteral("<link rel=stylesheet href='%1'><link rel=stylesheet href='%2'>"
                                        "<link rel=attachment href='%3'><a rel=attachment href='%4'>a</a>"
                                        "<img src='file:///dev/zero'><img src='%5'><p>Hello</p>")
                             .arg(own, big, own, secret, inside_then_out);
    RendererWorker worker(PYTHON, real_worker());
    const RenderReply reply = worker.render({html, QString(), {studio.path()}, 1000});
    QVERIFY(reply.pdf.startsWith("%PDF-"));
    QVERIFY(!reply.pdf.contains("SECRET-WORDS"));
    QVERIFY(!reply.pdf.contains("/EmbeddedFile"));
    QVERIFY(!reply.pdf.contains("/FileAttachment"));
    QVERIFY(reply.refused_addresses.contains("file:///dev/zero"));
    QVERIFY(reply.refused_addresses.contains(big));
    QVERIFY(reply.refused_addresses.contains(inside_then_out));
    QVERIFY(!reply.refused_addresses.contains(own));
}

TORVEL_TEST_GUILESS_MAIN(tst_RendererWorker)
#include "tst_renderer_worker.moc"
