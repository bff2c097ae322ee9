// Objective: each import window reads the chosen file once, on the thread pool. The window answers
// while the file is still being read (a pipe that nobody has written to yet), an Import pressed
// meanwhile waits for the read and then builds one book, and the import builds the book from what
// was read when the file was chosen, not from the file as it lies on disk by then.
#include "interchange/fdx_importer.h"
#include "interchange/fountain_importer.h"
#include "interchange/word_importer.h"
#include "support/docx_builder.h"
#include "support/fixture_file.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A script of one scene set at `place` ("HARBOUR"), in the format of the window named `kind`.
QByteArray script_at(const QString& kind, const QString& place)
{
    if (kind == "Fountain")
        return QStringLiteral("INT. %1 - NIGHT\n\nRain on the %1.\n").arg(place).toUtf8();
    if (kind == "Final Draft")
        return QStringLiteral("<FinalDraft><Content><Paragraph Type=\"Scene Heading\"><Text>INT. %1 - NIGHT</Text>"
                              "</Paragraph><Paragraph Type=\"Action\"><Text>Rain on the %1.</Text></Paragraph>"
                              "</Content></FinalDraft>")
            .arg(place)
            .toUtf8();
    DocxBuilder builder;
    builder.paragraph(QStringLiteral("Rain on the %1, ").arg(place) + docx::words(60));
    return builder.package();
}

ImporterWindow* window_of(const QString& kind)
{
    if (kind == "Fountain")
        return new FountainImporter;
    if (kind == "Final Draft")
        return new FinalDraftImporter;
    return new WordImporter;
}

// Every scene's name and both its texts.
QString text_of(const Book& book)
{
    QString text;
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                text += scene->name + scene->current_version_text(SceneTextKind::Book)
                        + scene->current_version_text(SceneTextKind::Screenplay);
    return text;
}

}  // namespace

class tst_ImporterReads : public QObject {
    Q_OBJECT
private slots:
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void cleanup();
    void import_builds_what_was_read_data();
    void import_builds_what_was_read();
    void window_answers_while_the_file_is_read_data();
    void window_answers_while_the_file_is_read();

private:
    QTemporaryDir dir_;
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_ImporterReads::cleanup()
{
    install_prompts(nullptr);
    QThreadPool::globalInstance()->waitForDone();
}

void tst_ImporterReads::import_builds_what_was_read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("Fountain") << "Fountain"
                              << "harbour.fountain";
    QTest::newRow("Final Draft") << "Final Draft"
                                 << "harbour.fdx";
    QTest::newRow("Word") << "Word"
                          << "harbour.docx";
}

// The file is replaced after it was read: the book is the script as it was read.
void tst_ImporterReads::import_builds_what_was_read()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    const QString path = dir_.filePath(file);
    write_fixture_file(path, script_at(kind, "HARBOUR"));
    const QPointer<ImporterWindow> window = window_of(kind);
    QSignalSpy books(window.data(), &ImporterWindow::book_imported);
    window->choose_file(path);
    QTRY_VERIFY(!window->is_working());
    write_fixture_file(path, script_at(kind, "LIGHTHOUSE"));
    window->import_script();
    QTRY_COMPARE(books.size(), 1);
    const QString text = text_of(*books[0][0].value<std::shared_ptr<Book>>());
    QVERIFY2(text.contains("HARBOUR", Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(!text.contains("LIGHTHOUSE", Qt::CaseInsensitive));
    QVERIFY(prompts_->shown.isEmpty());
    delete window;
}

void tst_ImporterReads::window_answers_while_the_file_is_read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("read_line");  // a line the read adds to the log
    QTest::newRow("Fountain") << "Fountain"
                              << "Parsed 2 elements";
    QTest::newRow("Final Draft") << "Final Draft"
                                 << "Parsed 1 scene(s), 0 character name(s)";
}

// The file is a pipe that is written only once the window has taken the file and Import: were
// the file read on the GUI thread, choosing it would wait for the writer, which gives up waiting
// for the window after ten seconds and writes anyway, so that the test ends either way.
void tst_ImporterReads::window_answers_while_the_file_is_read()
{
    QFETCH(QString, kind);
    QFETCH(QString, read_line);
    const QString path = dir_.filePath(QStringLiteral("pipe_%1").arg(QTest::currentDataTag()));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::atomic<bool> window_answered = false;
    bool writer_waited_out = false;
    std::thread writer([&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!window_answered && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        writer_waited_out = !window_answered;
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly))
            pipe.write(script_at(kind, "HARBOUR"));
    });

    const QPointer<ImporterWindow> window = window_of(kind);
    QSignalSpy books(window.data(), &ImporterWindow::book_imported);
    QString log;  // as the book is handed out; the window then closes
    connect(window, &ImporterWindow::book_imported, this, [&] { log = window->log_text(); });
    window->show();
    window->choose_file(path);
    window->import_script();
    const bool waiting = window->is_importing() && !window->log_text().contains(read_line);
    window_answered = true;
    writer.join();
    QVERIFY(!writer_waited_out);
    QVERIFY(waiting);
    QTRY_COMPARE(books.size(), 1);
    QVERIFY2(log.contains(read_line), qPrintable(log));
    QVERIFY(text_of(*books[0][0].value<std::shared_ptr<Book>>()).contains("HARBOUR"));
    QVERIFY(prompts_->shown.isEmpty());
    delete window;
}

TORVEL_TEST_MAIN(tst_ImporterReads)
#include "tst_importer_reads.moc"
