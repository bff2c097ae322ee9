// Objective: the renderer runs as one warm child process: repeat renders are served by the same
// process, a killed process is replaced at the next render, a process that dies during every
// render is tried twice and then reported, and failures to start or to render come back as
// RendererError with their reason. Stand-in children (small Python programs) reach the error
// paths; the warm-process cases use the real render worker.
#include "platform/renderer_worker.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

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
    void files_served_only_from_the_studio_folders();
};

namespace {

const QString PYTHON = QStringLiteral("/usr/bin/python3");

const QString HTML = QStringLiteral("<p>Hello</p>");

// A child that says it is ready and then answers every request with `reply_header`, or exits
// when that is empty.
QStringList stand_in(const QString& reply_header)
{
    return {QStringLiteral("-c"), QStringLiteral(R"(import json, sys
sys.stdout.write('{"ready": true, "version": "stand-in"}\n'); sys.stdout.flush()
for line in sys.stdin.buffer:
    sys.stdin.buffer.read(json.loads(line)["html_bytes"])
    reply = %1
    if not reply: sys.exit(7)
    sys.stdout.write(reply + "\n"); sys.stdout.flush()
)")
                                      .arg(reply_header)};
}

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
    RendererWorker worker(PYTHON, stand_in("__import__('time').sleep(3600) or ''"), 1500);
    worker.start();
    const qint64 stuck = worker.process_id();
    QElapsedTimer timer;
    timer.start();
    const QString failure = failure_of([&] { worker.render({HTML, QString()}); });
    QVERIFY2(failure.startsWith("the renderer did not answer within 1.5 seconds and was stopped"), qPrintable(failure));
    QVERIFY(timer.elapsed() < 10'000);
    QTRY_VERIFY(!process_exists(stuck));
    failure_of([&] { worker.render({HTML, QString()}); });
    QCOMPARE(worker.launch_count(), 2);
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
