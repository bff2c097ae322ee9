// Objective: in the studio's own window, "Publish Designed Book" and "Render Active Section" check
// the compile directory (read from the settings file on disk; without one, a folder of the data
// folder) and the saved project before anything starts; a real run publishes a saved two-chapter
// book through the real renderer and the live designer into a PDF of the planned page count,
// saved where the writer chose with ".pdf" appended, and cleans its compile directory without
// touching the project file; a section run shows its pages in the preview; no run puts a page an
// earlier run left in the folder into its book; the "Cancel publish?" question holds the run and
// is the only dialog while it is open, and a run that ends meanwhile answers it; a cancel in step
// 3 ends in "Publish cancelled."; New or Open while the pages are drawn cancels the run cleanly and
// says so, while the book is written lets it finish and offers the book to be saved; and
// closing the window mid-run leaves no worker thread or worker process behind.
#include "../publishing/pdf_text.h"
#include "designed_book/book_assembly.h"
#include "designed_book/designed_book_panel.h"
#include "designed_book/publish_worker.h"
#include "model/app_settings.h"
#include "model/project_container.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/json_text.h"
#include "publish_project.h"
#include "publishing/paged_preview.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_pages.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_widget.h"
#include "support/outliner_rows.h"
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

// A one-page PDF saying `text` at `path`, as an earlier run's content PDF of that name would be.
void write_text_pdf(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(html_to_pdf_bytes(u"<!doctype html><style>@page { size: 148mm 210mm; }</style><p>%1</p>"_s.arg(text)));
}

// The answer to the run's own "Cancel publish?" box: `meanwhile` runs while it is open, then the
// writer clicks `button` (none: the box is left for the run to answer).
std::function<void(QDialog&)> answer_cancel_question(std::optional<QMessageBox::StandardButton> button,
                                                     std::function<void(QMessageBox&)> meanwhile = {})
{
    return [button, meanwhile](QDialog& dialog) {
        auto* question = qobject_cast<QMessageBox*>(&dialog);
        QVERIFY(question);
        if (meanwhile)
            meanwhile(*question);
        if (button)
            question->button(*button)->click();
    };
}

QString preview_text(const DesignedPublisher& shown) { return shown.publisher->preview_pane()->page_label()->text(); }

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
    void first_publish_needs_no_compile_directory_setting_data();
    void first_publish_needs_no_compile_directory_setting();
    void earlier_runs_pdfs_never_reach_the_book_data();
    void earlier_runs_pdfs_never_reach_the_book();
    void cancel_question_holds_the_run();
    void run_ending_during_the_cancel_question_answers_it();
    void cancel_in_step_three_says_publish_cancelled();
    void new_or_open_during_the_assembly_data();
    void new_or_open_during_the_assembly();
    void closing_mid_run_leaves_no_worker_running();

private:
    // A window with the saved two-chapter book open and the fonts of the built program.
    std::unique_ptr<MainWindow> window_with_saved_book(int chapters = 2, int paragraph_count = 3);
    // The same for a project record of our own.
    std::unique_ptr<MainWindow> window_with_saved_record(const ordered_json& record);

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
    return window_with_saved_record(publish_project::record(chapters, paragraph_count));
}

std::unique_ptr<MainWindow> tst_PublishWindow::window_with_saved_record(const ordered_json& record)
{
    const QString path = fixture_->program.path(u"books/novel.tvl"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    write_tvl_dict(path, record);
    std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().open_project_with_path(path);
    return window;
}

void tst_PublishWindow::checks_stop_before_anything_starts_data()
{
    QTest::addColumn<bool>("section");
    QTest::addColumn<QString>("compile_dir");  // inside the program folder, where "blocker" is a file
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");  // %1: the compile directory in full
    const QString unusable =
        u"The compile directory cannot be used:\n%1\n\n%2\n\nChoose another folder in the Settings tab, under "
        "Publisher Defaults: “Temporary directory needed for publishing”."_s;
    QTest::newRow("compile directory is a file")
        << false << u"blocker"_s << true << u"critical"_s << unusable.arg(u"%1"_s, u"It is a file, not a folder."_s);
    QTest::newRow("compile directory cannot be made, section")
        << true << u"blocker/compile"_s << true << u"critical"_s
        << unusable.arg(u"%1"_s, u"It does not exist and could not be created."_s);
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
    fixture_->program.write(u"blocker"_s, "in the way");
    const QString folder = fixture_->program.path(compile_dir);
    set_compile_directory(*window, folder);
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.publish && shown.section);
    QVERIFY(shown.publish->isEnabled() && shown.section->isEnabled());
    QVERIFY(shown.section->isVisibleTo(shown.publisher));
    (section ? shown.section : shown.publish)->click();

    QCOMPARE(fixture_->prompts.shown.size(), 1);
    const ShownPrompt prompt = fixture_->prompts.shown.first();
    QCOMPARE(prompt.kind, kind);
    QCOMPARE(prompt.title, section ? u"Render Active Section"_s : u"Publish Designed Book"_s);
    QCOMPARE(prompt.text, text.contains(u"%1"_s) ? text.arg(QDir::toNativeSeparators(folder)) : text);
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

void tst_PublishWindow::first_publish_needs_no_compile_directory_setting_data()
{
    QTest::addColumn<std::optional<QString>>("setting");
    QTest::newRow("no key") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
}

void tst_PublishWindow::first_publish_needs_no_compile_directory_setting()
{
    QFETCH(std::optional<QString>, setting);
    std::unique_ptr<MainWindow> window = window_with_saved_book(1);
    set_compile_directory(*window, setting);
    const QString folder = default_compile_directory(window->settings().file_path());
    QVERIFY(!QFileInfo::exists(folder));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    QSignalSpy rendered(shown.mode, &DesignedBookMode::section_rendered);
    QStringList used;
    shown.section->click();
    QVERIFY(shown.mode->run().worker());
    connect(shown.mode->run().worker(), &PublishWorker::ready_for_assembly, this,
            [&](const QString& compile_dir) { used.append(compile_dir); });
    QVERIFY(wait_until_idle(shown.mode->run()));

    QCOMPARE(fixture_->prompts.shown.size(), 0);
    QCOMPARE(rendered.size(), 1);
    QCOMPARE(used, QStringList{folder});
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty());
}

void tst_PublishWindow::earlier_runs_pdfs_never_reach_the_book_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("whole book") << u"book"_s;
    QTest::newRow("section of one chapter") << u"section"_s;
    QTest::newRow("book selected, no one-off pages") << u"one-off"_s;
}

// A folder holds the content PDFs an earlier run left (it ended in an error, a partial success or
// a cancel): its front matter and its second chapter under the names this run expects.
void tst_PublishWindow::earlier_runs_pdfs_never_reach_the_book()
{
    QFETCH(QString, run);
    ordered_json record = publish_project::record(2, 3);
    if (run == u"one-off"_s) {
        // Without its only-frames cover the design has no one-off page at all.
        ordered_json& contents = record["designer"]["content_manager"]["contents"];
        contents.erase(std::ranges::find_if(contents, [](const ordered_json& c) { return c["id"] == "c-cover"; }));
    }
    std::unique_ptr<MainWindow> window = window_with_saved_record(record);
    const QDir compile(fixture_->program.path(u"compile"_s));
    QVERIFY(compile.mkpath(u"."_s));
    for (const QString& side : {u"L"_s, u"R"_s}) {
        write_text_pdf(compile.filePath(u"Novel - Paratext-Front - %1.pdf"_s.arg(side)), u"Old dedication"_s);
        write_text_pdf(compile.filePath(u"Novel - One - Chapter 2 - %1.pdf"_s.arg(side)), u"Old chapter"_s);
    }
    set_compile_directory(*window, compile.path());
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    QSignalSpy rendered(shown.mode, &DesignedBookMode::section_rendered);
    const QString saved = fixture_->program.path(u"proof.pdf"_s);
    if (run == u"book"_s) {
        fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
        fixture_->prompts.file_names.enqueue(saved);
        shown.publish->click();
    } else {
        if (run == u"one-off"_s) {
            // The writer clicks the book in the outliner.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            OutlinerTreeView* outliner = window->outliner();
            const QModelIndex book = outliner_row(*outliner->model(), {u"Novel"_s});
            QVERIFY(book.isValid());
            QTest::mouseClick(outliner->viewport(), Qt::LeftButton, {}, outliner->visualRect(book).center());
        }
        shown.section->click();
    }
    QVERIFY(shown.mode->run().worker());
    QStringList planned_files;
    int planned = -1;
    connect(shown.mode->run().worker(), &PublishWorker::ready_for_assembly, this, [&](const QString& folder) {
        const QString plan = QDir(folder).filePath(u"book_plan.csv"_s);
        planned = plan_rows(plan);
        QFile file(plan);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        for (const QByteArray& line : lines.mid(1))  // the header first
            if (const QString name = QString::fromUtf8(line.split(',').value(3)).trimmed(); !name.isEmpty())
                planned_files.append(name);
    });
    QVERIFY(wait_until_idle(shown.mode->run()));

    for (const QString& file : std::as_const(planned_files))
        QVERIFY2(!file.contains(u"Paratext"_s) && (run == u"book"_s || !file.contains(u"Chapter 2"_s)),
                 qPrintable(file));
    QByteArray book;
    if (run == u"book"_s) {
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        book = file.readAll();
    } else if (run == u"section"_s) {
        QCOMPARE(rendered.size(), 1);
        book = rendered.first().at(0).toByteArray();
    } else {
        QCOMPARE(rendered.size(), 0);
        const QString nothing = u"This book has no one-off pages to preview."_s;
        QCOMPARE(fixture_->prompts.titles(), QStringList{u"Publish Designed Book — Error"_s});
        QVERIFY2(fixture_->prompts.shown.last().text.startsWith(u"Publishing failed:\n"_s + nothing),
                 qPrintable(fixture_->prompts.shown.last().text));
        QVERIFY2(preview_text(shown).startsWith(u"Rendering “Novel” failed:\n"_s + nothing),
                 qPrintable(preview_text(shown)));
        return;
    }
    QCOMPARE(pdf_page_count(book), planned);
    const QString text = pdf_page_texts(book).join(u'\n');
    QVERIFY2(text.contains(u"word"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"Old"_s), qPrintable(text));
}

// While "Cancel publish?" is open the run finishes the chapter in hand and waits; nothing else
// opens over the question, and the writer's No lets the run go on to its Save dialog.
void tst_PublishWindow::cancel_question_holds_the_run()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book(2, 40);
    const QDir compile(fixture_->program.path(u"compile"_s));
    set_compile_directory(*window, compile.path());
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    shown.mode->run().set_worker_processes({.workers = 1});  // one chapter after another in this process
    bool first_chapter_written = false;
    bool second_chapter_waited = false;
    QStringList shown_meanwhile;
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    fixture_->prompts.dialog_answers.enqueue(answer_cancel_question(QMessageBox::No, [&](QMessageBox&) {
        first_chapter_written =
            QTest::qWaitFor([&] { return compile.exists(u"Novel - One - Chapter 1 - R.pdf"_s); }, RUN_TIMEOUT_MS);
        QTest::qWait(1500);
        second_chapter_waited = !compile.exists(u"Novel - One - Chapter 2 - L.pdf"_s);
        shown_meanwhile = fixture_->prompts.titles();
    }));
    const QString saved = fixture_->program.path(u"proof.pdf"_s);
    fixture_->prompts.file_names.enqueue(saved);
    shown.publish->click();
    QVERIFY(QTest::qWaitFor([&] { return shown.panel->status_label()->text() == u"Chapter 1"_s; }, RUN_TIMEOUT_MS));
    shown.panel->cancel_button()->click();
    QVERIFY(wait_until_idle(shown.mode->run()));

    QVERIFY(first_chapter_written);
    QVERIFY(second_chapter_waited);
    QCOMPARE(shown_meanwhile, (QStringList{u"Save before publishing?"_s, u"Cancel publish?"_s}));
    QCOMPARE(fixture_->prompts.titles(), (QStringList{u"Save before publishing?"_s, u"Cancel publish?"_s,
                                                      u"Save Designed Book PDF"_s, u"Publish Designed Book"_s}));
    QCOMPARE(shown.panel->status_label()->text(), u"✓ Published to: "_s + saved);
    QVERIFY(QFile::exists(saved));
}

// A run that fails while "Cancel publish?" is open closes the question unanswered, then shows
// its error: one dialog at a time, and a status that says what happened.
void tst_PublishWindow::run_ending_during_the_cancel_question_answers_it()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book(1, 60);
    const QDir compile(fixture_->program.path(u"compile"_s));
    // "frames.json" cannot be written over a folder: step 3 fails as it ends.
    QVERIFY(compile.mkpath(u"frames.json"_s));
    set_compile_directory(*window, compile.path());
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    shown.mode->run().set_worker_processes({.workers = 1});
    bool closed_by_the_run = false;
    QStringList shown_meanwhile;
    fixture_->prompts.dialog_answers.enqueue(answer_cancel_question(std::nullopt, [&](QMessageBox& question) {
        question.show();
        closed_by_the_run = QTest::qWaitFor([&] { return !question.isVisible(); }, RUN_TIMEOUT_MS);
        shown_meanwhile = fixture_->prompts.titles();
    }));
    shown.section->click();
    QVERIFY(QTest::qWaitFor([&] { return shown.panel->status_label()->text() == u"Chapter 1"_s; }, RUN_TIMEOUT_MS));
    shown.panel->cancel_button()->click();
    QVERIFY(wait_until_idle(shown.mode->run()));

    QVERIFY(closed_by_the_run);
    QCOMPARE(shown_meanwhile, QStringList{u"Cancel publish?"_s});
    QCOMPARE(fixture_->prompts.titles(), (QStringList{u"Cancel publish?"_s, u"Publish Designed Book — Error"_s}));
    QVERIFY2(fixture_->prompts.shown.last().text.startsWith(u"Publishing failed:\nFailed to write frames.json: "_s),
             qPrintable(fixture_->prompts.shown.last().text));
    QVERIFY2(shown.panel->status_label()->text().startsWith(u"❌ Failed to write frames.json: "_s),
             qPrintable(shown.panel->status_label()->text()));
    QVERIFY2(preview_text(shown).startsWith(u"Rendering “Chapter 1” failed:\nFailed to write frames.json: "_s),
             qPrintable(preview_text(shown)));
    QVERIFY(!shown.panel->cancel_button()->isVisibleTo(shown.panel));
    QVERIFY(shown.publish->isEnabled() && shown.section->isEnabled());
}

void tst_PublishWindow::cancel_in_step_three_says_publish_cancelled()
{
    std::unique_ptr<MainWindow> window = window_with_saved_book(4, 12);
    set_compile_directory(*window, fixture_->program.path(u"compile"_s));
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    fixture_->prompts.dialog_answers.enqueue(answer_cancel_question(QMessageBox::Yes));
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

void tst_PublishWindow::new_or_open_during_the_assembly_data()
{
    QTest::addColumn<QString>("command");   // "new" (Ctrl+N) or "open" (Ctrl+O)
    QTest::addColumn<bool>("book_drawn");  // pressed once every page is drawn and the book is written
    QTest::newRow("New while the pages are drawn") << u"new"_s << false;
    QTest::newRow("Open while the pages are drawn") << u"open"_s << false;
    QTest::newRow("New while the book is written") << u"new"_s << true;
    QTest::newRow("Open while the book is written") << u"open"_s << true;
}

// New or Open in the assembly's last step. While pages are being drawn the run stops before the
// next page, gives the designer back before the next project comes, and tells the writer it was
// cancelled: no page of the next project's design is drawn and no book is left behind. Once the
// book is drawn whole and only being written, the run finishes and offers it to be saved.
void tst_PublishWindow::new_or_open_during_the_assembly()
{
    QFETCH(QString, command);
    QFETCH(bool, book_drawn);
    const bool open = command == u"open"_s;
    const QString other = fixture_->program.path(u"books/other.tvl"_s);
    std::unique_ptr<MainWindow> window = window_with_saved_book(6, 12);
    write_tvl_dict(other, publish_project::record(1, 3));
    const QDir compile(fixture_->program.path(u"compile"_s));
    set_compile_directory(*window, compile.path());
    const DesignedPublisher shown = designed_publisher(*window);
    QVERIFY(shown.mode && shown.panel);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);  // Save before publishing?
    QStringList expected_titles{u"Save before publishing?"_s};
    if (window->session()._is_project_dirty()) {
        fixture_->prompts.answers.enqueue(QMessageBox::Discard);  // the settings chosen in the Publisher
        expected_titles.append(u"Unsaved changes"_s);
    }
    if (open) {
        fixture_->prompts.file_names.enqueue(other);
        expected_titles.append(u"Open Project"_s);
    }
    const QString saved = fixture_->program.path(u"proof.pdf"_s);
    if (book_drawn) {
        fixture_->prompts.file_names.enqueue(saved);
        expected_titles.append(u"Save Designed Book PDF"_s);
    }
    expected_titles.append(u"Publish Designed Book"_s);
    shown.publish->click();
    QVERIFY(shown.mode->run().worker());
    int rows_drawn = 0;
    int planned = -1;
    bool pressed = false;
    const auto press = [&] {
        if (std::exchange(pressed, true))
            return;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        open ? Qt::Key_O : Qt::Key_N, Qt::ControlModifier);
    };
    // Queued: the key comes between two turns of the assembly, as the writer's does.
    connect(shown.mode->run().worker(), &PublishWorker::ready_for_assembly, this, [&](const QString& folder) {
        planned = plan_rows(QDir(folder).filePath(u"book_plan.csv"_s));
        BookAssembly* assembly = shown.mode->run().assembly();
        QVERIFY(assembly);
        connect(
            assembly, &BookAssembly::row_progress, this,
            [&](int row) {
                rows_drawn = row;
                if (row == 2 && !book_drawn)
                    press();
            },
            Qt::QueuedConnection);
        if (book_drawn)
            connect(assembly, &BookAssembly::finishing, this, press, Qt::QueuedConnection);
    });
    QVERIFY(wait_until_idle(shown.mode->run()));
    QCoreApplication::processEvents();

    QVERIFY(pressed);
    // The next project is in place.
    if (open)
        QCOMPARE(window->session().project().file_path, std::optional<QString>(other));
    else
        QVERIFY(!window->session().project().file_path);
    QCOMPARE(fixture_->prompts.titles(), expected_titles);
    QCOMPARE(fixture_->prompts.shown.last().kind, u"information"_s);
    QVERIFY(shown.publish->isEnabled());
    if (book_drawn) {
        QCOMPARE(fixture_->prompts.shown.last().text, u"Published successfully to:\n"_s + saved);
        QCOMPARE(shown.panel->status_label()->text(), u"✓ Published to: "_s + saved);
        QFile book(saved);
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(pdf_page_count(book.readAll()), planned);
        return;
    }
    QVERIFY2(fixture_->prompts.shown.last().text.startsWith(u"The Designed Book publish was cancelled: "_s),
             qPrintable(fixture_->prompts.shown.last().text));
    QCOMPARE(shown.panel->status_label()->text(), u"Publish cancelled — its project was closed."_s);
    QVERIFY(!QFile::exists(saved));
    QVERIFY(!compile.exists(u"book.pdf"_s));
    QCOMPARE(compile.entryList({u"publish_book_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(rows_drawn < planned);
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
