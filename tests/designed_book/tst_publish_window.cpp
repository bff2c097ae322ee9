// Objective: in the studio's own window, "Publish Designed Book" and "Render Active Section" check
// the compile directory (read from the settings file on disk) and the saved project before
// anything starts; a real run publishes a saved two-chapter book through the real renderer and the
// live designer into a PDF of the planned page count, saved where the writer chose with ".pdf"
// appended, and cleans its compile directory without touching the project file; a section run
// shows its pages in the preview; a cancel in step 3 ends in "Publish cancelled."; and closing
// the window mid-run leaves no worker thread or worker process behind.
#include "designed_book/designed_book_panel.h"
#include "designed_book/publish_worker.h"
#include "model/project_container.h"
#include "platform/json_text.h"
#include "publish_project.h"
#include "publishing/paged_preview.h"
#include "publishing/pdf_pages.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_widget.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int RUN_TIMEOUT_MS = 120'000;

QString torvel_program() { return QDir(staged_program_dir()).filePath(u"torvel"_s); }

// The settings file on disk, as the press reads it, with `compile_directory` set (or removed).
void set_compile_directory(const MainWindow& window, const std::optional<QString>& folder)
{
    QFile file(window.settings().file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    ordered_json values = loads(file.readAll().toStdString());
    file.close();
    if (folder)
        values["compile_directory"] = *folder;
    else
        values.erase("compile_directory");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(dumps(values, {.indent = 4})));
}

struct DesignedPublisher {
    PublisherWidget* publisher = nullptr;
    DesignedBookPublishing* mode = nullptr;
    DesignedBookPanel* panel = nullptr;
    QPushButton* publish = nullptr;
    QPushButton* section = nullptr;
};

DesignedPublisher designed_publisher(MainWindow& window)
{
    DesignedPublisher shown;
    shown.publisher = qobject_cast<PublisherWidget*>(built_tab_page(window, u"publisher"_s));
    if (!shown.publisher)
        return shown;
    shown.publisher->choose_content_type(u"Designed Book"_s);
    shown.mode = shown.publisher->findChild<DesignedBookPublishing*>();
    shown.panel = qobject_cast<DesignedBookPanel*>(shown.publisher->mode_panel());
    shown.publish = shown.publisher->findChild<QPushButton*>(u"publish_button"_s);
    shown.section = shown.publisher->findChild<QPushButton*>(u"render_section_button"_s);
    if (shown.mode)
        shown.mode->run().set_worker_processes({.program = torvel_program()});
    return shown;
}

bool wait_until_idle(DesignedBookRun& run)
{
    return QTest::qWaitFor([&] { return !run.is_running(); }, RUN_TIMEOUT_MS);
}

int plan_rows(const QString& plan)
{
    QFile file(plan);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().trimmed().split('\n').size()) - 1;  // less the header
}

}  // namespace

class tst_PublishWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checks_stop_before_anything_starts_data();
    void checks_stop_before_anything_starts();
    void whole_book_is_published_and_saved();
    void section_is_shown_in_the_preview();
    void cancel_in_step_three_says_publish_cancelled();
    void closing_mid_run_leaves_no_worker_running();

private:
    // A window with the saved two-chapter book open and the fonts of the built program.
    std::unique_ptr<MainWindow> window_with_saved_book(int chapters = 2, int paragraph_count = 3);

    std::unique_ptr<WindowFixture> fixture_;
};

void tst_PublishWindow::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    // The renderer, its fonts, the styles and the drop caps where the program keeps them.
    for (const QString& name : {u"pdf_engine"_s, u"fonts"_s, u"styles"_s})
        QVERIFY(QFile::link(QDir(staged_program_dir()).filePath(name), fixture_->program.path(u"program/"_s + name)));
}

void tst_PublishWindow::cleanup() { fixture_.reset(); }

std::unique_ptr<MainWindow> tst_PublishWindow::window_with_saved_book(int chapters, int paragraph_count)
{
    const QString path = fixture_->program.path(u"books/novel.tvl"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    publish_project::write(path, chapters, paragraph_count);
    std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().open_project_with_path(path);
    return window;
}

void tst_PublishWindow::checks_stop_before_anything_starts_data()
{
    QTest::addColumn<bool>("section");
    QTest::addColumn<QString>("compile_dir");  // "-": no key at all
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty compile directory")
        << false << QString() << true << u"critical"_s
        << u"Couldn't read app_settings.json:\ncompile_directory not set in app_settings.json"_s;
    QTest::newRow("no compile directory key, section")
        << true << u"-"_s << true << u"critical"_s
        << u"Couldn't read app_settings.json:\ncompile_directory not set in app_settings.json"_s;
    QTest::newRow("project never saved")
        << false << u"compile"_s << false << u"warning"_s
        << u"Please save your project first (File → Save, or Ctrl+S).\n\nThe publisher reads the saved .tvl file, "
           "not the version currently in memory."_s;
    QTest::newRow("project never saved, section")
        << true << u"compile"_s << false << u"warning"_s
        << u"Please save your project first (File → Save, or Ctrl+S).\n\nThe renderer reads the saved .tvl file, "
           "not the version currently in memory."_s;
}

void tst_PublishWindow::checks_stop_before_anything_starts()
{
    QFETCH(bool, section);
    QFETCH(QString, compile_dir);
    QFETCH(bool, saved);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    std::unique_ptr<MainWindow> window = saved ? window_with_saved_book() : fixture_->make_window();
    set_compile_directory(*window,
                          compile_dir == u"-"_s
                              ? std::nullopt
                              : std::optional(compile_dir.isEmpty() ? QString() : fixture_->program.path(compile_dir)));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.publish && shown.section);
    QVERIFY(shown.publish->isEnabled() && shown.section->isEnabled());
    QVERIFY(shown.section->isVisibleTo(shown.publisher));
    (section ? shown.section : shown.publish)->click();

    QCOMPARE(fixture_->prompts.shown.size(), 1);
    const ShownPrompt prompt = fixture_->prompts.shown.first();
    QCOMPARE(prompt.kind, kind);
    QCOMPARE(prompt.title, section ? u"Render Active Section"_s : u"Publish Designed Book"_s);
    QCOMPARE(prompt.text, text);
    QVERIFY(!shown.mode->run().worker());
    QVERIFY(!QDir(fixture_->program.path(u"compile"_s)).exists());
}

void tst_PublishWindow::whole_book_is_published_and_saved()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book();
    const QString project = window->session().project().file_path.value();
    const QString books = QFileInfo(project).absolutePath();
    // The compile directory is the project's own folder.
    set_compile_directory(*window, books);
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    fixture_->prompts.file_names.enqueue(QDir(books).filePath(u"proof"_s));
    shown.publish->click();
    PublishWorker* worker = shown.mode->run().worker();
    QVERIFY(worker);
    QVERIFY(!shown.publish->isEnabled() && !shown.section->isEnabled());
    int planned = -1;
    connect(worker, &PublishWorker::ready_for_assembly, this,
            [&](const QString& folder) { planned = plan_rows(QDir(folder).filePath(u"book_plan.csv"_s)); });
    QVERIFY(wait_until_idle(shown.mode->run()));

    QCOMPARE(fixture_->prompts.titles(),
             (QStringList{u"Save before publishing?"_s, u"Save Designed Book PDF"_s, u"Publish Designed Book"_s}));
    const QString saved = QDir(books).filePath(u"proof.pdf"_s);
    QCOMPARE(fixture_->prompts.shown.last().text, u"Published successfully to:\n"_s + saved);
    QVERIFY(planned > 0);
    QFile book(saved);
    QVERIFY(book.open(QIODevice::ReadOnly));
    QCOMPARE(pdf_page_count(book.readAll()), planned);
    QCOMPARE(shown.panel->status_label()->text(), u"✓ Published to: "_s + saved);
    QCOMPARE(shown.panel->progress_bar()->value(), 100);
    QVERIFY(shown.panel->progress_bar()->styleSheet().contains(PUBLISH_SUCCESS_COLOUR));
    QVERIFY(shown.publish->isEnabled() && shown.section->isEnabled());
    // Only the project and the saved book are left in the folder.
    QStringList left = QDir(books).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, (QStringList{u"novel.tvl"_s, u"proof.pdf"_s}));
}

void tst_PublishWindow::section_is_shown_in_the_preview()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book();
    set_compile_directory(*window, fixture_->program.path(u"compile"_s));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    QSignalSpy rendered(shown.mode, &DesignedBookMode::section_rendered);
    // No selection and no scene in the Writer: the first chapter with publishable content.
    shown.section->click();
    QVERIFY(wait_until_idle(shown.mode->run()));
    QCOMPARE(fixture_->prompts.shown.size(), 0);
    QCOMPARE(rendered.size(), 1);
    const int pages = rendered.first().at(1).toInt();
    QVERIFY(pages >= 1);
    QCOMPARE(pdf_page_count(rendered.first().at(0).toByteArray()), pages);
    QCOMPARE(shown.panel->status_label()->text(),
             u"✓ Rendered “Chapter 1” — %1 page%2"_s.arg(pages).arg(pages == 1 ? QString() : u"s"_s));
    QCOMPARE(shown.publisher->paged_preview()->current_page(), 1);
    QCOMPARE(shown.publisher->paged_preview()->page_count(), pages);
    QVERIFY(QDir(fixture_->program.path(u"compile"_s)).isEmpty());
}

void tst_PublishWindow::cancel_in_step_three_says_publish_cancelled()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book(4, 12);
    set_compile_directory(*window, fixture_->program.path(u"compile"_s));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Cancel publish?
    shown.publish->click();
    QPushButton* cancel = shown.panel->cancel_button();
    QVERIFY(cancel->isVisibleTo(shown.panel));
    QVERIFY(QTest::qWaitFor([&] { return shown.panel->status_label()->text() == u"Publishing chapter PDFs…"_s; },
                            RUN_TIMEOUT_MS));
    cancel->click();
    QCOMPARE(cancel->text(), u"Cancelling…"_s);
    QVERIFY(!cancel->isEnabled());
    QVERIFY(wait_until_idle(shown.mode->run()));

    QCOMPARE(fixture_->prompts.titles(), (QStringList{u"Save before publishing?"_s, u"Cancel publish?"_s}));
    QCOMPARE(shown.panel->status_label()->text(), u"Publish cancelled."_s);
    QVERIFY(shown.panel->progress_bar()->styleSheet().contains(PUBLISH_FAILURE_COLOUR));
    QVERIFY(!cancel->isVisibleTo(shown.panel));
    QCOMPARE(cancel->text(), u"Cancel"_s);
    QVERIFY(shown.publish->isEnabled() && shown.section->isEnabled());
    const QDir compile(fixture_->program.path(u"compile"_s));
    // Left for inspection: what step 3 finished, and "frames.json"; no plan, no book.
    QVERIFY(compile.exists(u"frames.json"_s));
    QVERIFY(!compile.exists(u"book_plan.csv"_s));
    QVERIFY(!compile.exists(u"book.pdf"_s));
}

void tst_PublishWindow::closing_mid_run_leaves_no_worker_running()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book(6, 12);
    set_compile_directory(*window, fixture_->program.path(u"compile"_s));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode);
    QList<qint64> processes;
    QMutex processes_mutex;
    shown.mode->run().set_worker_processes({.program = torvel_program(), .workers = 3, .started = [&](qint64 pid) {
                                                const QMutexLocker lock(&processes_mutex);
                                                processes.append(pid);
                                            }});
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    shown.publish->click();
    QPointer<PublishWorker> worker = shown.mode->run().worker();
    QVERIFY(worker);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QMutexLocker lock(&processes_mutex);
            return !processes.isEmpty();
        },
        RUN_TIMEOUT_MS));

    QVERIFY(window->close());
    QVERIFY(worker && worker->isFinished());
    const QMutexLocker lock(&processes_mutex);
    for (const qint64 pid : std::as_const(processes))
        QVERIFY2(::kill(pid_t(pid), 0) != 0, qPrintable(QString::number(pid)));
    QVERIFY(!QDir(fixture_->program.path(u"compile"_s)).exists(u"book_plan.csv"_s));
}

TORVEL_TEST_MAIN(tst_PublishWindow)
#include "tst_publish_window.moc"
