// Objective: the Word import window behaves as a writer expects: it opens with the documented
// choices, disables the manual rules while smart detection is on, proposes the title of a chosen
// document, imports real .docx files on the thread pool into one finished book handed out once,
// switches the Writer to Book mode through its host, reports unreadable files in an error box
// while staying open, and hands out nothing once it has been closed. The imported text and its
// imported-word counts survive a save and a reopen of the project. Every word of the body lands in
// the book, and notes land beside it as comments.
#include "interchange/word_importer.h"
#include "model/imported_book_command.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/project_file.h"
#include "support/command_test_host.h"
#include "support/core_keys.h"
#include "support/docx_builder.h"
#include "support/recording_importer_host.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// A novel as Word users write one: a title page, parts and chapters in heading styles, prose in
// the Normal style.
DocxBuilder novel()
{
    // The counts here are relied on below: 2 title lines, 2 parts, 4 chapter headings and 4 × 8
    // prose paragraphs make the 40 paragraphs expected in the log, and a chapter holds 8 × 90 =
    // 720 words. Changing a number here means changing those checks too.
    DocxBuilder builder;
    builder.paragraph("THE SALT ROAD", docx::bold(), docx::style("Title")).paragraph("by A. Writer", {}, docx::centred());
    for (int part = 1; part <= 2; ++part) {
        builder.paragraph(QStringLiteral("Part %1").arg(part), {}, docx::style("Heading1"));
        for (int chapter = 1; chapter <= 2; ++chapter) {
            builder.paragraph(QStringLiteral("Chapter %1").arg(chapter), {}, docx::style("Heading2"));
            // The loop index goes into words(), so a test can look for one particular paragraph:
            // words(90, 1) is the second of a chapter.
            for (int i = 0; i < 8; ++i)
                builder.paragraph(docx::words(90, i));
        }
    }
    return builder;
}

// Finds a widget by object name anywhere below the window. A missing name ends the whole run
// through qFatal instead of failing one test, so callers use the result without a null check.
template <typename T>
T* child(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Matches the visible text exactly, so the “…” in “Browse…” has to be the single character. The
// first match wins, and no match ends the run.
QPushButton* button(QWidget& window, const QString& text)
{
    for (QPushButton* candidate : window.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    qFatal("no button %s", qPrintable(text));
}

// The n-th spin box, combo box, line edit or check box of the group box with this title (not the
// line edit inside a spin box).
template <typename T>
T* in_group(QWidget& window, const QString& title, int n = 0)
{
    // The index n follows the order in which the children were added to the group, which is how
    // “Scene breaking” gives the minimum as 0 and the maximum as 1. A widget nested deeper than
    // the group's direct children is not found.
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->title() == title)
            return group->findChildren<T*>(Qt::FindDirectChildrenOnly).at(n);
    qFatal("no group %s", qPrintable(title));
}

QString log_text(QWidget& window) { return child<QPlainTextEdit>(window, "logBox")->toPlainText(); }

}  // namespace

// One object serves the whole run: init() gives each test, and each data row, a fresh window and
// fresh prompts, while dir_ lives on, so several tests write to the same novel.docx.
class tst_WordImporter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();

    void window_as_opened();
    void manual_rules_follow_the_chosen_method();
    void browse_chooses_through_the_open_dialog();
    void chosen_file_proposes_its_title_data();
    void chosen_file_proposes_its_title();
    void import_without_file_is_refused();
    void unreadable_file_reported_and_window_stays();
    void import_hands_out_one_finished_book();
    void writer_mode_data();
    void writer_mode();
    void manual_rules_used_when_smart_is_off();
    void emphasis_reaches_the_scene_text();
    void words_left_out_are_told();
    void a_scene_break_that_makes_nothing_is_told();
    void every_word_of_the_body_is_placed();
    void notes_become_comments_where_their_marks_stood();
    void closed_window_hands_out_nothing();
    void imported_book_survives_save_and_reopen();

private:
    // Writes the document into the shared temporary folder and returns its full path, ready for
    // choose_file() or a queued dialog answer.
    QString write(const DocxBuilder& builder, const QString& name = "novel.docx");
    // Imports and waits for the book; the log as it stood when the book was handed out.
    std::shared_ptr<Book> import_book(WordImporter& window, QString* log = nullptr);
    // Counts the books received during the latest import_book() call, which sets it back to 0
    // first; 1 is the right value after a good import.
    int handed_out_ = 0;

    QTemporaryDir dir_;
    // Not owned: install_prompts() takes the object over, and the pointer is usable until
    // cleanup() installs null in its place.
    ScriptedPrompts* prompts_ = nullptr;
    // A QPointer, because the window deletes itself on closing. It then turns null, which lets
    // tests wait for the deletion and keeps cleanup() from deleting twice.
    QPointer<WordImporter> window_;
};

void tst_WordImporter::init()
{
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty.
    prompts_ = prompts.get();
    install_prompts(std::move(prompts));
    // Made on the heap because WA_DeleteOnClose deletes the window when it closes; a window on the
    // stack would be destroyed twice.
    window_ = new WordImporter;
}

void tst_WordImporter::cleanup()
{
    // Does nothing when the window has already closed and deleted itself, since window_ is null by
    // then.
    delete window_;
    install_prompts(nullptr);
    // Work still running on the pool ends here, so that it cannot reach into the next test.
    QThreadPool::globalInstance()->waitForDone();
}

QString tst_WordImporter::write(const DocxBuilder& builder, const QString& name)
{
    const QString path = dir_.filePath(name);
    builder.write(path);
    return path;
}

std::shared_ptr<Book> tst_WordImporter::import_book(WordImporter& window, QString* log)
{
    // Stays null when no book arrives within 20 seconds, so callers check the result before using
    // it. The window closes itself after a good import and may be gone on return: what a test
    // needs from it afterwards must be fetched through the log argument, which is filled while the
    // signal is being delivered.
    std::shared_ptr<Book> book;
    handed_out_ = 0;
    QObject listening;  // ends the connection with this call
    connect(&window, &WordImporter::book_imported, &listening, [&](const std::shared_ptr<Book>& imported) {
        book = imported;
        ++handed_out_;
        if (log)
            *log = log_text(window);
    });
    button(window, "Import")->click();
    (void)QTest::qWaitFor([&] { return book != nullptr; }, 20000);
    // A second hand-out, had the work made one, would be delivered now.
    QThreadPool::globalInstance()->waitForDone();
    // Results cross from the worker through the event loop, so waiting for the pool alone would
    // not deliver them. A second book arriving here would raise handed_out_ to 2.
    QCoreApplication::processEvents();
    return book;
}

void tst_WordImporter::window_as_opened()
{
    // Checks the untouched window: no file has been chosen and no event loop has run yet, so what
    // is read here are the values set on construction.
    WordImporter& window = *window_;
    QCOMPARE(window.windowTitle(), QString("Import Word Document"));
    QCOMPARE(window.size(), QSize(640, 580));
    QCOMPARE(window.minimumSize(), QSize(520, 480));
    QVERIFY(!window.isModal());
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window.findChild<QWidget*>("importerRoot"));
    QCOMPARE(child<QLabel>(window, "fileNameLabel")->text(), QString("No file selected"));
    QCOMPARE(child<QLabel>(window, "fileHintLabel")->text(), QString("Choose a .docx file to import into Torvel"));
    QCOMPARE(child<QLineEdit>(window, "titleEdit")->placeholderText(), QString("Auto-detected if possible"));
    QVERIFY(child<QLabel>(window, "detectedLabel")->text().contains("<i>No suggestion yet</i>"));
    QVERIFY(in_group<QCheckBox>(window, "Book title")->isChecked());
    QCOMPARE(in_group<QCheckBox>(window, "Detection mode")->toolTip(),
             QString("Analyzes document formatting to detect structure automatically"));
    QVERIFY(in_group<QCheckBox>(window, "Detection mode")->isChecked());

    auto* act_method = in_group<QComboBox>(window, "Act / Part");
    QCOMPARE(act_method->count(), 4);
    QCOMPARE(act_method->currentText(), QString("None (Single Act)"));
    // The preset levels, 1 for acts and 2 for chapters, fit the heading styles that novel() uses
    // for its parts and chapters.
    QCOMPARE(in_group<QSpinBox>(window, "Act / Part")->value(), 1);
    QCOMPARE(in_group<QLineEdit>(window, "Act / Part")->text(), QString("###"));
    auto* chapter_method = in_group<QComboBox>(window, "Chapter");
    QCOMPARE(chapter_method->itemText(0), QString("Heading Level"));
    QCOMPARE(chapter_method->itemText(2), QString("Smart Auto-Detect"));
    QCOMPARE(in_group<QSpinBox>(window, "Chapter")->value(), 2);
    QCOMPARE(in_group<QSpinBox>(window, "Chapter")->maximum(), 9);
    // The chapter marker “#” is also what manual_rules_used_when_smart_is_off relies on without
    // setting it.
    QCOMPARE(in_group<QLineEdit>(window, "Chapter")->text(), QString("#"));
    // Smart detection starts out checked, so the manual choices have to be disabled from the start
    // and not just after the first toggle.
    for (QWidget* manual : {static_cast<QWidget*>(act_method), static_cast<QWidget*>(chapter_method)})
        QVERIFY(!manual->isEnabled());

    auto* min = in_group<QSpinBox>(window, "Scene breaking", 0);
    auto* max = in_group<QSpinBox>(window, "Scene breaking", 1);
    // Minimum, preset and maximum in one comparison. The two ranges meet at 1000, so the smallest
    // scene size can never be set above the largest.
    QCOMPARE(QList<int>({min->minimum(), min->value(), min->maximum()}), QList<int>({300, 800, 1000}));
    QCOMPARE(QList<int>({max->minimum(), max->value(), max->maximum()}), QList<int>({1000, 2000, 4000}));
    QCOMPARE(min->suffix(), QString(" words"));
    QVERIFY(child<QPlainTextEdit>(window, "logBox")->isReadOnly());
    QVERIFY(button(window, "Import")->isDefault());

    // Every choice shows at the window's own size, without scrolling.
    window.show();
    // The wait matters: isVisible() is false for any child of a hidden window, so the scroll bar
    // checks below would pass without proving anything if the window were not on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* choices = window.findChild<QScrollArea*>();
    QVERIFY(!choices->horizontalScrollBar()->isVisible());
    QVERIFY(!choices->verticalScrollBar()->isVisible());
}

void tst_WordImporter::manual_rules_follow_the_chosen_method()
{
    // Walks through the states in order, each step building on the one before: smart off, then
    // other methods chosen, then smart on again.
    WordImporter& window = *window_;
    auto* smart = in_group<QCheckBox>(window, "Detection mode");
    auto* act_method = in_group<QComboBox>(window, "Act / Part");
    auto* act_level = in_group<QSpinBox>(window, "Act / Part");
    auto* act_marker = in_group<QLineEdit>(window, "Act / Part");
    auto* chapter_method = in_group<QComboBox>(window, "Chapter");
    auto* chapter_level = in_group<QSpinBox>(window, "Chapter");
    auto* chapter_marker = in_group<QLineEdit>(window, "Chapter");

    // With smart off, the chosen method decides which of its two fields is open. Chapters still
    // stand at their preset “Heading Level”, so the level is open and the marker is not.
    smart->setChecked(false);
    QVERIFY(act_method->isEnabled() && chapter_method->isEnabled());
    QVERIFY(!act_level->isEnabled() && !act_marker->isEnabled());  // no act dividers
    QVERIFY(chapter_level->isEnabled() && !chapter_marker->isEnabled());
    // setCurrentText() on a list that is not editable picks the entry with exactly this text and
    // leaves the choice as it was if there is none, so these words must match the window's own.
    chapter_method->setCurrentText("Text Marker");
    act_method->setCurrentText("Heading Level");
    QVERIFY(!chapter_level->isEnabled() && chapter_marker->isEnabled());
    QVERIFY(act_level->isEnabled() && !act_marker->isEnabled());
    // This chapter method needs neither a level nor a marker, so both close although smart
    // detection for the whole document is still off.
    chapter_method->setCurrentText("Smart Auto-Detect");
    QVERIFY(!chapter_level->isEnabled() && !chapter_marker->isEnabled());
    // Acts stand at “Heading Level” at this point, with the level open, so this shows that the
    // check box overrules the chosen method and does not just leave closed fields closed.
    smart->setChecked(true);
    for (QWidget* control : std::initializer_list<QWidget*>{act_method, act_level, act_marker, chapter_method,
                                                             chapter_level, chapter_marker})
        QVERIFY(!control->isEnabled());
}

void tst_WordImporter::browse_chooses_through_the_open_dialog()
{
    WordImporter& window = *window_;
    // An empty name is the answer of a cancelled dialog. Answers are queued before the click
    // because the dialog is answered while click() is still running.
    prompts_->file_names.enqueue(QString());
    button(window, "Browse…")->click();  // cancelled
    QCOMPARE(child<QLabel>(window, "fileNameLabel")->text(), QString("No file selected"));
    prompts_->file_names.enqueue(write(novel(), "salt_road.docx"));
    button(window, "Browse…")->click();
    // The cancelled dialog was recorded as well, so the one that chose the file is at index 1.
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QString("open file"));
    QCOMPARE(prompts_->shown[1].title, QString("Select Word Document"));
    QCOMPARE(child<QLabel>(window, "fileNameLabel")->text(), QString("salt_road.docx"));
    // The proposed title arrives some time after the choice, hence the wait; the file name above
    // is there at once.
    QTRY_COMPARE(child<QLineEdit>(window, "titleEdit")->text(), QString("THE SALT ROAD"));
    // The next choice starts beside the file chosen before.
    prompts_->file_names.enqueue(QString());
    button(window, "Browse…")->click();
    // For an open dialog the recorded text is the folder it starts in.
    QCOMPARE(prompts_->shown[2].text, dir_.path());
}

void tst_WordImporter::chosen_file_proposes_its_title_data()
{
    // A row gives the document's first line and what the writer had typed, then the expected
    // suggestion label and the expected title field.
    QTest::addColumn<QString>("first_line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("detected");
    QTest::addColumn<QString>("title_field");
    QTest::newRow("strong") << "THE SALT ROAD" << "" << "<b>THE SALT ROAD</b>" << "THE SALT ROAD";
    // The suggestion is still shown in the label, but a title the writer has typed is not replaced
    // by it.
    QTest::newRow("typed title kept") << "THE SALT ROAD" << "Salt" << "<b>THE SALT ROAD</b>" << "Salt";
    // The label shows rich text, so &, < and > must be escaped there, or “<B>” would act as a tag
    // and vanish. The title field is plain text and gets the characters as they are.
    QTest::newRow("markup shown as text") << "<B> & <I>" << "" << "<b>&lt;B&gt; &amp; &lt;I&gt;</b>" << "<B> & <I>";
    // The same words as the “strong” row without the capitals: they are no longer strong enough,
    // and the title field stays empty.
    QTest::newRow("weak") << "The salt road" << "" << "<i>No strong title found</i>" << "";
}

void tst_WordImporter::chosen_file_proposes_its_title()
{
    QFETCH(QString, first_line);
    QFETCH(QString, typed);
    QFETCH(QString, detected);
    QFETCH(QString, title_field);
    WordImporter& window = *window_;
    DocxBuilder builder;
    // No style and no bold on the first line, so the capitals alone decide between the strong and
    // the weak rows.
    builder.paragraph(first_line).paragraph(docx::words(40));
    child<QLineEdit>(window, "titleEdit")->setText(typed);
    window.choose_file(write(builder, "salt_road.docx"));
    QCOMPARE(child<QLabel>(window, "fileNameLabel")->text(), QString("salt_road.docx"));
    // Waits on the label, not on the title field: in the “typed title kept” and “weak” rows the
    // field holds the expected value before the scan has finished, so waiting on it would end too
    // early.
    QTRY_COMPARE(child<QLabel>(window, "detectedLabel")->text(), detected);
    QCOMPARE(child<QLineEdit>(window, "titleEdit")->text(), title_field);
    QVERIFY(log_text(window).startsWith("Selected: salt_road.docx"));
}

void tst_WordImporter::import_without_file_is_refused()
{
    // The refusal comes during the click itself, with no work started, so nothing has to be waited
    // for.
    button(*window_, "Import")->click();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QString("critical"));
    QCOMPARE(prompts_->shown[0].title, QString("Error"));
    QCOMPARE(prompts_->shown[0].text, QString("No file selected"));
}

void tst_WordImporter::unreadable_file_reported_and_window_stays()
{
    WordImporter& window = *window_;
    window.show();
    QSignalSpy books(&window, &WordImporter::book_imported);
    const QString path = dir_.filePath("letter.docx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Plain text under a .docx name: the file exists and can be opened, so what fails is reading
    // it as a Word document.
    file.write("Dear editor, here is my novel.");
    file.close();
    window.choose_file(path);
    button(window, "Import")->click();
    // Checked before any event is processed, so the failure cannot have been delivered yet and the
    // button must still be disabled for the running import.
    QVERIFY(!button(window, "Import")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(prompts_->shown.size(), 1, 10000);
    QCOMPARE(prompts_->shown[0].title, QString("Error"));
    // Compares the beginning only, which leaves room for further detail after the fixed words.
    QVERIFY2(prompts_->shown[0].text.startsWith("Failed to read .docx:\nThis is not a Word document"),
             qPrintable(prompts_->shown[0].text));
    QVERIFY(window.isVisible());
    // The button must come back after a failure, so the writer can choose another file and try
    // again in the same window.
    QVERIFY(button(window, "Import")->isEnabled());
    QCOMPARE(books.size(), 0);
}

void tst_WordImporter::import_hands_out_one_finished_book()
{
    WordImporter& window = *window_;
    RecordingHost host;
    window.set_host(&host);
    window.show();
    window.choose_file(write(novel()));
    // Waits for the proposed title to stand in the field, so the import starts from a settled
    // window and the name checked below does not depend on timing.
    QTRY_COMPARE(child<QLineEdit>(window, "titleEdit")->text(), QString("THE SALT ROAD"));
    QString log;
    const std::shared_ptr<Book> book = import_book(window, &log);
    QVERIFY(book);
    QCOMPARE(handed_out_, 1);
    QCOMPARE(book->name, QString("THE SALT ROAD"));
    // Flattens the book into lines, with chapters indented by two spaces, so one comparison covers
    // names, order and counts, and a failure shows the line that differs.
    QStringList outline;
    for (const auto& act : book->acts) {
        outline.append(act->name);
        for (const auto& chapter : act->chapters)
            outline.append(QStringLiteral("  %1: %2 scene(s)").arg(chapter->name).arg(chapter->scenes.size()));
    }
    // The title page makes no act or chapter of its own. A chapter's 720 words stay below the
    // preset minimum of 800 for a scene, so each chapter is one scene.
    QCOMPARE(outline, QStringList({"Part 1", "  Chapter 1: 1 scene(s)", "  Chapter 2: 1 scene(s)", "Part 2",
                                   "  Chapter 1: 1 scene(s)", "  Chapter 2: 1 scene(s)"}));
    const Scene& scene = *book->acts[0]->chapters[0]->scenes[0];
    QVERIFY(scene.current_version_text(SceneTextKind::Book).contains(docx::words(90, 1)));
    // Counts the eight prose paragraphs, 720 words; the words of the chapter heading are not part
    // of it.
    QCOMPARE(scene.version_stats.book[1]["imported_words"], qint64(8 * 90));
    // One entry means the host was asked exactly once.
    QCOMPARE(host.modes, QStringList{"Book"});
    // The log is split into lines and each expected text must be a complete line, so a longer line
    // that merely contains it does not count.
    for (const char* line : {"Selected: novel.docx", "Loaded 40 non-empty paragraphs (from 40 total)",
                                "Book title: THE SALT ROAD", "=== SMART FORMATTING DETECTION ===", "ACT: Part 2",
                                "Set writer to Book mode."})
        QVERIFY2(log.split('\n').contains(line), qPrintable(QString(line) + " is not in\n" + log));
    QTRY_VERIFY(!window_);  // closed and deleted
}

void tst_WordImporter::writer_mode_data()
{
    QTest::addColumn<bool>("box_checked");
    QTest::addColumn<bool>("with_host");
    QTest::addColumn<bool>("host_refuses");
    QTest::addColumn<QString>("logged");
    // An empty expected text means that the last log line must not speak of the writer at all.
    QTest::newRow("box unchecked") << false << true << false << "";
    QTest::newRow("no host") << true << false << false << "Skipped writer-mode change: no host app reachable.";
    QTest::newRow("host refuses") << true << true << true
                                  << "Could not apply writer mode: the settings file is read-only";
}

// The book is handed out whatever becomes of the writer mode.
void tst_WordImporter::writer_mode()
{
    QFETCH(bool, box_checked);
    QFETCH(bool, with_host);
    QFETCH(bool, host_refuses);
    QFETCH(QString, logged);
    WordImporter& window = *window_;
    RecordingHost host;
    host.refuse = host_refuses;
    if (with_host)
        window.set_host(&host);
    // The check box in the “Book title” group is the one that asks for Book mode. It starts out
    // checked, so the other two rows leave it as it was.
    in_group<QCheckBox>(window, "Book title")->setChecked(box_checked);
    window.choose_file(write(novel()));
    QString log;
    QVERIFY(import_book(window, &log));
    QCOMPARE(handed_out_, 1);
    // Holds for the three rows alike: the mode was not asked for, there was no host to ask, or the
    // host refused.
    QVERIFY(host.modes.isEmpty());
    // The log was copied at the moment of the hand-out, so finding the writer-mode message as its
    // last line also shows that the mode is dealt with before the book is handed out.
    const QString last_line = log.split('\n').last();
    if (logged.isEmpty())
        QVERIFY2(!last_line.contains("writer"), qPrintable(last_line));
    else
        QCOMPARE(last_line, logged);
}

void tst_WordImporter::manual_rules_used_when_smart_is_off()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    // The line starts with the preset chapter marker “#”, which is removed from the name: the
    // chapter is called “Harbour”.
    builder.paragraph("# Harbour");
    for (int i = 0; i < 30; ++i)
        builder.paragraph(docx::words(100, i));
    builder.paragraph("# Lighthouse").paragraph(docx::words(50));
    in_group<QCheckBox>(window, "Detection mode")->setChecked(false);
    in_group<QComboBox>(window, "Chapter")->setCurrentText("Text Marker");
    in_group<QSpinBox>(window, "Scene breaking", 0)->setValue(500);
    // 1000 is the lowest value this box accepts; a smaller one would be raised to it.
    in_group<QSpinBox>(window, "Scene breaking", 1)->setValue(1000);
    // The spaces around the title are deliberate: the book's name must come out trimmed.
    child<QLineEdit>(window, "titleEdit")->setText("  Typed Title ");
    window.choose_file(write(builder, "harbour_book.docx"));
    QString log;
    const std::shared_ptr<Book> book = import_book(window, &log);
    QVERIFY(book);
    QCOMPARE(book->name, QString("Typed Title"));
    // The act method was left at “None (Single Act)”, so both chapters share one act.
    QCOMPARE(book->acts.size(), 1);
    const auto& chapters = book->acts[0]->chapters;
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters[0]->name, QString("Harbour"));
    QCOMPARE(chapters[0]->scenes.size(), 3);  // 3,000 words at most 1,000 a scene
    QCOMPARE(chapters[1]->name, QString("Lighthouse"));
    QVERIFY(log.contains("=== MANUAL DETECTION MODE ==="));
    QVERIFY(!log.contains("SMART"));
}

// Bold from a character style, italic and underline set on the runs: the editor shows them.
void tst_WordImporter::emphasis_reaches_the_scene_text()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    // The runs form a single paragraph with no heading anywhere, and the import still has to make
    // an act, a chapter and a scene to hold it.
    builder.runs({{"She said ", {}},
                  {"never", "<w:rStyle w:val=\"Strong\"/>"},
                  {", ", {}},
                  {"softly", docx::italic()},
                  {" and ", {}},
                  {"once", docx::underline()},
                  {" more than we knew, and the harbour lamps went out one by one.", {}}});
    window.choose_file(write(builder, "emphasis.docx"));
    const std::shared_ptr<Book> book = import_book(window);
    QVERIFY(book);
    const QString html = book->acts[0]->chapters[0]->scenes[0]->current_version_text(SceneTextKind::Book);
    QVERIFY2(html.contains("She said <b>never</b>, <i>softly</i> and <u>once</u> more than"), qPrintable(html));
    QTextDocument shown;
    // Loading the markup into a QTextDocument shows what a reader of the text sees, which the
    // comparison of tags above cannot prove.
    shown.setHtml(html);
    QStringList emphasised;
    // Goes through the fragments of the first block. A fragment ends where the format changes, so
    // an emphasised word comes out alone, without the plain text around it.
    for (auto it = shown.begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.fontWeight() == QFont::Bold || format.fontItalic() || format.fontUnderline())
            emphasised.append(it.fragment().text());
    }
    QCOMPARE(emphasised, QStringList({"never", "softly", "once"}));
}

// Text the structure has no place for is counted, and the writer told, while the book still comes.
void tst_WordImporter::words_left_out_are_told()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    // A part without chapters is no act of the book, and its 8 words of epigraph have no place.
    builder.paragraph("Part One", {}, docx::style("Heading1"))
        .paragraph("Written in the spring of that long year.")
        .paragraph("Part Two", {}, docx::style("Heading1"));
    // The chapters follow “Part Two”, so that part becomes an act and “Part One” is left with
    // nothing but its epigraph.
    for (int chapter = 1; chapter <= 3; ++chapter) {
        builder.paragraph(QStringLiteral("Chapter %1").arg(chapter), {}, docx::style("Heading2"));
        for (int i = 0; i < 10; ++i)
            builder.paragraph(docx::words(100, i));
    }
    window.choose_file(write(builder, "spring.docx"));
    QString log;
    const std::shared_ptr<Book> book = import_book(window, &log);
    QVERIFY(book);
    QCOMPARE(book->acts.size(), 1);
    QCOMPARE(book->acts[0]->name, QString("Part Two"));
    QCOMPARE(book->acts[0]->chapters.size(), 3);
    // The part's name goes with it, and is told with its epigraph.
    QVERIFY2(log.contains("⚠ 10 words could not be placed in the book and were left out: “Part One”, “Written in "
                          "the spring of that long year.”"),
             qPrintable(log));
    const QList<ShownPrompt> warnings = prompts_->shown;
    // A single box for the whole import, even though two separate paragraphs were left out. It
    // calls the import “spring”, the file's name without .docx.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].kind, QString("warning"));
    QCOMPARE(warnings[0].title, QString("Import Word Document"));
    QVERIFY2(warnings[0].text.contains("“spring” was imported, but 10 words"), qPrintable(warnings[0].text));
    QVERIFY2(warnings[0].text.contains("left out: “Part One”, “Written in the spring of that long year.”."),
             qPrintable(warnings[0].text));
}

// A line in capitals at the end of each chapter reads as a scene break, and one with nothing after
// it makes no scene: its words are told as left out, by name, never lost without a word.
void tst_WordImporter::a_scene_break_that_makes_nothing_is_told()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        builder.paragraph(QStringLiteral("Chapter %1").arg(chapter), {}, docx::style("Heading2"));
        // The chapter number shifts the index, giving 10 to 19, 20 to 29 and 30 to 39, so no index
        // is used twice in the document.
        for (int i = 0; i < 10; ++i)
            builder.paragraph(docx::words(100, chapter * 10 + i));
        // Three words in each of three chapters make 9, and “THE END” adds 2, which gives the 11
        // words told. A repeated line is named once, with its number of times.
        builder.paragraph("CUT TO BLACK.");
    }
    builder.paragraph("THE END");
    window.choose_file(write(builder, "ending.docx"));
    QString log;
    QVERIFY(import_book(window, &log));
    QVERIFY2(log.contains("⚠ 11 words could not be placed in the book and were left out: “CUT TO BLACK.” (3 times), "
                          "“THE END”"),
             qPrintable(log));
    QCOMPARE(prompts_->shown.size(), 1);
    QVERIFY2(prompts_->shown[0].text.contains("11 words of the document") &&
                 prompts_->shown[0].text.contains("“CUT TO BLACK.” (3 times), “THE END”"),
             qPrintable(prompts_->shown[0].text));
}

// Chapters of a single paragraph put their headings two paragraphs apart, as a title set on
// two lines would be; each stays a chapter of its own, and every word of the body, the short
// opening before the first heading too, lands in a scene, with nothing to tell.
void tst_WordImporter::every_word_of_the_body_is_placed()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    // Collects the expected prose in document order, without the headings, to be compared with
    // what the scenes hold.
    QStringList body{QStringLiteral("Written in the spring of that long year.")};
    builder.paragraph(body.first());
    for (int chapter = 1; chapter <= 6; ++chapter) {
        builder.paragraph(QStringLiteral("Chapter %1").arg(chapter), {}, docx::style("Heading2"));
        // Odd chapters get one paragraph of 40 words, even ones ten of 100. With the opening line
        // that makes 1 + 3 + 30 = 34 paragraphs, with headings close together and far apart in
        // turn.
        for (int i = 0; i < (chapter % 2 == 1 ? 1 : 10); ++i) {
            body.append(docx::words(chapter % 2 == 1 ? 40 : 100, chapter * 10 + i));
            builder.paragraph(body.last());
        }
    }
    window.choose_file(write(builder, "dense.docx"));
    QString log;
    const std::shared_ptr<Book> book = import_book(window, &log);
    QVERIFY(book);
    QStringList chapters;
    QStringList imported;
    for (const auto& act : book->acts)
        for (const auto& chapter : act->chapters) {
            chapters.append(chapter->name);
            for (const auto& scene : chapter->scenes) {
                QTextDocument text;
                text.setHtml(scene->current_version_text(SceneTextKind::Book));
                // One block is one paragraph of the scene. Empty blocks are passed over, so
                // spacing between paragraphs does not count as a difference.
                for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
                    if (!block.text().trimmed().isEmpty())
                        imported.append(block.text().trimmed());
            }
        }
    // The opening line before the first heading must not make a seventh chapter.
    QCOMPARE(chapters, QStringList({"Chapter 1", "Chapter 2", "Chapter 3", "Chapter 4", "Chapter 5", "Chapter 6"}));
    // Comparing the whole lists finds a paragraph that is lost, doubled or moved to another place.
    QCOMPARE(imported, body);
    QVERIFY2(!log.contains("left out"), qPrintable(log));
    QVERIFY(prompts_->shown.isEmpty());
}

// A footnote's and an endnote's text become comments of the scene on the word their mark
// follows, at the place that word holds in the scene's text.
void tst_WordImporter::notes_become_comments_where_their_marks_stood()
{
    WordImporter& window = *window_;
    DocxBuilder builder;
    builder.paragraph("Chapter 1", {}, docx::style("Heading2")).paragraph(docx::words(100, 1));
    // The mark stands between the two pieces of text, so the word before it, “low”, is the one the
    // comment belongs to.
    builder.noted_paragraph(QStringLiteral("The lamps burned low"), QStringLiteral("Oil lamps, then."),
                            QStringLiteral(" in every window of the house."));
    builder.paragraph(docx::words(100, 2));
    // Here the marked word opens its paragraph, so its place must be right at a paragraph's start
    // too.
    builder.noted_paragraph(QStringLiteral("Nobody"), QStringLiteral("Not even Mara."), QStringLiteral(" asked why."),
                            true);
    window.choose_file(write(builder, "noted.docx"));
    const std::shared_ptr<Book> book = import_book(window);
    QVERIFY(book);
    const Scene& scene = *book->acts[0]->chapters[0]->scenes[0];
    QTextDocument text;
    text.setHtml(scene.current_version_text(SceneTextKind::Book));
    // Comment positions count characters of the plain text, where a paragraph break takes one
    // character, and not of the HTML with its tags.
    const QString shown = text.toPlainText();
    QStringList comments;
    for (const ordered_json& comment : scene.comments.book.records(1)) {
        const qint64 start = json_int(comment, "start");
        const qint64 end = json_int(comment, "end");
        // The end lies one past the last character: for “low” end minus start is 3. An offset that
        // is wrong by one cuts out different letters and fails here.
        QCOMPARE(shown.mid(start, end - start), json_string(comment, "anchor_text"));
        comments.append(json_string(comment, "anchor_text") + QStringLiteral(": ") + json_string(comment, "text"));
    }
    QCOMPARE(comments, QStringList({"low: Oil lamps, then.", "Nobody: Not even Mara."}));
    // The two pieces must join again with no trace of the mark between them.
    QVERIFY(shown.contains(QStringLiteral("The lamps burned low in every window of the house.")));
    QVERIFY(!shown.contains(QStringLiteral("Oil lamps")));
}

// Closing while the import runs: the work ends unheard, and no book reaches the project.
void tst_WordImporter::closed_window_hands_out_nothing()
{
    WordImporter& window = *window_;
    window.show();
    QSignalSpy books(&window, &WordImporter::book_imported);
    window.choose_file(write(novel()));
    button(window, "Import")->click();
    // True straight after the click, which proves that the close below really falls into a running
    // import.
    QVERIFY(window.is_importing());
    window.close();
    // The order of the next steps matters: the window goes first, then the work ends, then its
    // messages are delivered. Counting the books earlier would prove nothing, as one could still
    // be on its way.
    QTRY_VERIFY(!window_);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();  // delivers whatever the finished work sent
    QCOMPARE(books.size(), 0);
}

// The book reaches the project as one undo step, as the main window adds it, and its text and
// imported-word counts survive a save and a reopen; undo takes it out again.
void tst_WordImporter::imported_book_survives_save_and_reopen()
{
    CommandTestHost host;
    // Declared after the host, so the stack and its commands are destroyed first, while the host
    // still exists.
    QUndoStack stack;
    // Connected before import_book() adds its own listener, so both receive the same book from one
    // signal. Having the stack as context ends the connection together with it.
    connect(window_, &WordImporter::book_imported, &stack,
            [&](const std::shared_ptr<Book>& book) {
                // push() takes ownership of the command and runs its redo() at once, which is what
                // adds the book; no further call is needed. The window is still alive here, so its
                // undo text can be asked for.
                stack.push(new AddImportedBookCommand(host, book, window_->undo_text()));
            });
    window_->choose_file(write(novel()));
    const std::shared_ptr<Book> book = import_book(*window_);
    QVERIFY(book);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), QString("Import Word Document"));
    // The test project begins with one book of its own, so the imported one is the second.
    QCOMPARE(host.project.books.size(), 2);
    // Compares the pointers: the project holds the very book that was handed out, not a copy.
    QCOMPARE(host.project.books.last(), book);
    const QString path = dir_.filePath("imported.tvl");
    write_project_file(path, host.project.to_dict());

    const Project reopened = Project::from_dict(read_project_file(path).record);
    QVERIFY(!reopened.tarnished);
    QCOMPARE(reopened.books.size(), 2);
    const Book& read = *reopened.books[1];
    QCOMPARE(read.id, book->id);
    QCOMPARE(read.acts.size(), book->acts.size());
    // The last scene of the book, so an act or chapter lost on the way to the file or back would
    // show.
    const Scene& before = *book->acts[1]->chapters[1]->scenes[0];
    const Scene& after = *read.acts[1]->chapters[1]->scenes[0];
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.current_version_text(SceneTextKind::Book), before.current_version_text(SceneTextKind::Book));
    QCOMPARE(after.book_versions[1], before.book_versions[1]);
    QCOMPARE(after.version_stats, before.version_stats);
    // The comparison above would also pass if the count were missing on both sides, so the number
    // itself, 720, is checked as well.
    QCOMPARE(after.version_stats.book[1]["imported_words"], qint64(8 * 90));

    stack.undo();
    QCOMPARE(host.project.books.size(), 1);
}

// Supplies the program's main(). The moc output is included below it because a class with Q_OBJECT
// that is declared in a .cpp file needs its generated code in the same translation unit.
TORVEL_TEST_MAIN(tst_WordImporter)
#include "tst_word_importer.moc"
