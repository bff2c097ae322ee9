// The Final Draft export as the writer runs it: the options dialog, the file dialog, the file
// written whole, and the messages that say how it went.
#include "interchange/fdx_export.h"
#include "interchange/fdx_export_options.h"
#include "interchange/parsed_fdx.h"
#include "model/project.h"
#include "screenplay_fixtures.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs export_fdx() from start to end with the dialogs answered by script. A test that exports
// queues its answers first, a click in the options dialog, a file name and where needed a message
// button, since export_fdx() asks for them before it returns. It then compares the prompts that
// were recorded, or reads the written file back with parse_fdx(). The helpers above the class
// build small books and projects and turn the recorded prompts into lines that can be compared.
std::shared_ptr<Book> book_named(const QString& name, const QString& action = QStringLiteral("Rain."))
{
    auto scene = std::make_shared<Scene>(QStringLiteral("Opening"));
    // Both versions get the same heading and a different action, by default "Rain. 1" and "Rain.
    // 2", so the exported text tells which version was read.
    for (int slot = 1; slot <= 2; ++slot)
        scene->screenplay_versions[slot] = stored_screenplay(
            {para("Scene Heading", "INT. HALL"), para("Action", QStringLiteral("%1 %2").arg(action).arg(slot))});
    // The comment is on version 1 alone and covers "INT", characters 0 to 3 of the heading.
    scene->comments.screenplay[1].push_back(
        ordered_json{{"start", 0}, {"end", 3}, {"anchor_text", "INT"}, {"text", "Where?"}, {"theme", 1}});
    auto book = std::make_shared<Book>(name);
    book->acts = {act_of(QStringLiteral("Act"), {chapter_of(QStringLiteral("Chapter"), {scene})})};
    return book;
}

Project project_of(const QList<std::shared_ptr<Book>>& books)
{
    Project project;
    project.books = books;
    return project;
}

// The text has to match in full, including the one-character ellipsis of "Export…". A missing
// button fails the test, but QFAIL returns from this helper only, so the caller runs on.
void click(QDialog& dialog, const QString& button_text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == button_text) {
            button->click();
            return;
        }
    QFAIL(qPrintable("no button " + button_text));
}

QStringList prompts_shown(const ScriptedPrompts& prompts)
{
    QStringList lines;
    for (const ShownPrompt& prompt : prompts.shown) {
        // The save dialog's path lies in a temporary folder that differs from run to run, so its
        // file name alone is kept. The other texts stay whole: the finished message is expected
        // with the bare file name, the replace question with the full path.
        const QString text =
            prompt.kind == QLatin1String("save file") ? QFileInfo(prompt.text).fileName() : prompt.text;
        lines.append(prompt.kind + QLatin1Char('|') + prompt.title + QLatin1Char('|') + text);
    }
    return lines;
}

}  // namespace

class tst_FdxExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dialog_offers_the_books_and_defaults_data();
    void dialog_offers_the_books_and_defaults();
    void export_flow_data();
    void export_flow();
    void failed_write_says_why();
    void proposed_file_data();
    void proposed_file();
    void chosen_options_reach_the_file_data();
    void chosen_options_reach_the_file();
    void long_exports_keep_the_window_answering_data();
    void long_exports_keep_the_window_answering();

private:
    // One folder for the whole run, so files of earlier rows are still there. A test that compares
    // a folder's full contents needs one of its own, as export_flow() has.
    QTemporaryDir folder_;
    ScriptedPrompts* prompts_ = nullptr;
};

// Qt Test calls this before every row of every test, so each row gets its prompts from a new
// install() call.
void tst_FdxExport::init() { prompts_ = &ScriptedPrompts::install(); }

// Objective: the book box lists every book offered ("Untitled" for a nameless one) and is only
// enabled with a choice to make; everything is included by default, each scene's current version.
void tst_FdxExport::dialog_offers_the_books_and_defaults_data()
{
    QTest::addColumn<QStringList>("book_names");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one book") << QStringList{"Night Train"} << QStringList{"Night Train"} << false;
    QTest::newRow("two books") << QStringList{"Night Train", ""} << QStringList{"Night Train", "Untitled"} << true;
}

void tst_FdxExport::dialog_offers_the_books_and_defaults()
{
    QFETCH(QStringList, book_names);
    QFETCH(QStringList, listed);
    QFETCH(bool, enabled);
    QList<std::shared_ptr<Book>> books;
    for (const QString& name : book_names)
        books.append(book_named(name));
    FdxExportOptions dialog(books);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Final Draft (.fdx)"));
    QVERIFY(dialog.minimumWidth() >= 460);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("bookCombo"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    QCOMPARE(items, listed);
    QCOMPARE(combo->isEnabled(), enabled);
    // Compares pointers, not names, so it has to be the very book from the list.
    QCOMPARE(dialog.chosen_book(), books.first());
    const FdxBuildOptions options = dialog.build_options();
    QVERIFY(!options.version_mode);
    QVERIFY(options.author.isEmpty());
    QVERIFY(options.include_title && options.include_smarttype && options.number_scenes && options.export_comments);
}

// Objective: the flow's steps and messages: nothing to export, a cancelled dialog, a cancelled file
// choice, the name typed with or without ".fdx" in any case, and a file the added extension would
// replace unasked.
void tst_FdxExport::export_flow_data()
{
    QTest::addColumn<QStringList>("book_names");
    QTest::addColumn<bool>("accept_options");
    QTest::addColumn<QString>("typed");     // empty: the file dialog is cancelled
    QTest::addColumn<QString>("existing");  // a file there before, or none
    QTest::addColumn<int>("replace");       // the answer to a question about replacing it
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("exported");  // the file that holds the export, or none

    const QString options = QStringLiteral("dialog|Export Final Draft (.fdx)|");
    const QString file_dialog = QStringLiteral("save file|Export Final Draft|Night Train.fdx");
    const QString done = QStringLiteral("information|Export complete|Exported to:\n");
    const QStringList one_book{"Night Train"};
    // The column holds an int and Qt Test checks the type of each value, so the enum is converted
    // here and in the row that answers Yes. Rows that expect no question carry the answer unused.
    const int no = QMessageBox::No;
    QTest::newRow("only the designer's templates")
        << QStringList{"DESIGNER_TEMPLATE"} << true << "script"
        << "" << no << QStringList{"warning|Export Final Draft|No book is open to export."} << "";
    QTest::newRow("no books") << QStringList{} << true << "script"
                              << "" << no << QStringList{"warning|Export Final Draft|No book is open to export."} << "";
    QTest::newRow("options cancelled") << one_book << false << "script"
                                       << "" << no << QStringList{options} << "";
    QTest::newRow("file dialog cancelled") << one_book << true << ""
                                           << "" << no << QStringList{options, file_dialog} << "";
    // The template book comes first in the project, yet the title read back must be "Night Train",
    // so the template must not be the one exported.
    QTest::newRow("name without extension")
        << QStringList{"DESIGNER_TEMPLATE", "Night Train"} << true << "script"
        << "" << no << QStringList{options, file_dialog, done + "script.fdx"} << "script.fdx";
    QTest::newRow("extension in capitals")
        << one_book << true << "script.FDX"
        << "" << no << QStringList{options, file_dialog, done + "script.FDX"} << "script.FDX";
    // The name ends in ".txt", so the ".fdx" in the middle does not count and the extension is
    // added again.
    QTest::newRow("another extension") << one_book << true << "draft.fdx.txt"
                                       << "" << no << QStringList{options, file_dialog, done + "draft.fdx.txt.fdx"}
                                       << "draft.fdx.txt.fdx";
    // %1 stays open because the folder is made in export_flow(), which fills it in.
    const QString replace_question =
        QStringLiteral("question|Replace File?|A file already exists at:\n\n%1\n\nReplace it?");
    QTest::newRow("existing file kept") << one_book << true << "script"
                                        << "script.fdx" << no << QStringList{options, file_dialog, replace_question}
                                        << "";
    QTest::newRow("existing file replaced")
        << one_book << true << "script"
        << "script.fdx" << int(QMessageBox::Yes)
        << QStringList{options, file_dialog, replace_question, done + "script.fdx"} << "script.fdx";
    // A save dialog normally asks about an existing name itself, so the export's own question is
    // left for a name that the added extension changed afterwards. Here the typed name is already
    // final: the file is replaced without a question, although a No is queued.
    QTest::newRow("file chosen with its extension")
        << one_book << true << "script.fdx"
        << "script.fdx" << no << QStringList{options, file_dialog, done + "script.fdx"} << "script.fdx";
}

void tst_FdxExport::export_flow()
{
    QFETCH(QStringList, book_names);
    QFETCH(bool, accept_options);
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(int, replace);
    QFETCH(QStringList, shown);
    QFETCH(QString, exported);
    QList<std::shared_ptr<Book>> books;
    for (const QString& name : book_names)
        books.append(book_named(name));
    const Project project = project_of(books);
    QTemporaryDir target;
    const QDir folder(target.path());
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier script");
    }
    prompts_->dialog_answers.enqueue(
        [accept_options](QDialog& dialog) { click(dialog, accept_options ? "Export…" : "Cancel"); });
    prompts_->file_names.enqueue(typed.isEmpty() ? QString() : folder.filePath(typed));
    // Queued for every row, though it is needed only when the export asks; a question that should
    // not come is caught by the comparison of prompts.
    prompts_->answers.enqueue(QMessageBox::StandardButton(replace));

    QWidget window;
    export_fdx(project, &window, target.path());

    // Only the replace question has a placeholder; calling arg() on a line without one would make
    // Qt print a warning.
    for (QString& line : shown)
        if (line.contains(QLatin1String("%1")))
            line = line.arg(folder.filePath(existing));
    QCOMPARE(prompts_shown(*prompts_), shown);
    QStringList expected_files;
    if (!existing.isEmpty())
        expected_files.append(existing);
    if (!exported.isEmpty() && !expected_files.contains(exported))
        expected_files.append(exported);
    QCOMPARE(folder.entryList(QDir::Files), expected_files);
    if (!exported.isEmpty())
        QCOMPARE(parse_fdx(folder.filePath(exported)).title, QStringLiteral("Night Train"));
    if (exported.isEmpty() && !existing.isEmpty()) {
        QFile kept(folder.filePath(existing));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier script"));
    }
}

// Objective: a file that cannot be written is reported with the system's reason on its own line.
void tst_FdxExport::failed_write_says_why()
{
    const Project project = project_of({book_named("Night Train")});
    prompts_->dialog_answers.enqueue([](QDialog& dialog) { click(dialog, "Export…"); });
    // The folder "missing" does not exist, so opening the file for writing fails.
    prompts_->file_names.enqueue(folder_.filePath(QStringLiteral("missing/script")));
    export_fdx(project, nullptr, folder_.path());

    const ShownPrompt& last = prompts_->shown.last();
    QCOMPARE(last.kind, QStringLiteral("critical"));
    QCOMPARE(last.title, QStringLiteral("Export failed"));
    const QStringList lines = last.text.split(QLatin1Char('\n'));
    // The first line is fixed. The second is the system's text, which varies with platform and
    // language, so it is only checked for not being empty.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Could not write the .fdx file:"));
    QVERIFY(!lines[1].isEmpty());
    QVERIFY(!QFileInfo::exists(folder_.filePath(QStringLiteral("missing"))));
}

// Objective: the file dialog proposes the book's name (or "screenplay") as a file name in the
// folder given, else beside the project.
void tst_FdxExport::proposed_file_data()
{
    QTest::addColumn<QString>("book_name");
    QTest::addColumn<bool>("start_folder");
    QTest::addColumn<QString>("proposed");  // relative to the test's folder
    QTest::newRow("named book") << "Night Train" << true << "Night Train.fdx";
    QTest::newRow("nameless book") << "" << true << "screenplay.fdx";
    // Both kinds of slash could make the name a path, so each is expected as a hyphen.
    QTest::newRow("separators in the name") << "Acts/Scenes\\Takes" << true << "Acts-Scenes-Takes.fdx";
    QTest::newRow("beside the project") << "Night Train" << false << "projects/Night Train.fdx";
}

void tst_FdxExport::proposed_file()
{
    QFETCH(QString, book_name);
    QFETCH(bool, start_folder);
    QFETCH(QString, proposed);
    Project project = project_of({book_named(book_name)});
    // Set in every row, so the rows with a start folder also show that it goes before the
    // project's own folder. Nothing is written, so "projects" need not exist.
    project.file_path = folder_.filePath(QStringLiteral("projects/novel.tvl"));
    prompts_->dialog_answers.enqueue([](QDialog& dialog) { click(dialog, "Export…"); });
    prompts_->file_names.enqueue(QString());  // cancelled: only the proposal matters here
    export_fdx(project, nullptr, start_folder ? folder_.path() : QString());
    QCOMPARE(prompts_->shown.last().kind, QStringLiteral("save file"));
    QCOMPARE(prompts_->shown.last().text, QDir(folder_.path()).filePath(proposed));
}

// Objective: what the writer chooses in the dialog is what the file holds: the book, the
// version, the author, and each part left out when unticked.
void tst_FdxExport::chosen_options_reach_the_file_data()
{
    QTest::addColumn<QString>("unticked");  // object name of a check box, or none
    QTest::newRow("everything") << "";
    QTest::newRow("no title page") << "titleCheck";
    QTest::newRow("no cast list") << "smartTypeCheck";
    QTest::newRow("no scene numbers") << "numberCheck";
    QTest::newRow("no script notes") << "commentsCheck";
}

void tst_FdxExport::chosen_options_reach_the_file()
{
    QFETCH(QString, unticked);
    QList<Para> speech{para("Scene Heading", "INT. HALL"), para("Character", "MAYA"), para("Dialogue", "Hello.")};
    auto pilot = book_named(QStringLiteral("Pilot"), QStringLiteral("Snow."));
    // Within this project, version 2 of "Pilot" alone has a character and dialogue. "Hello." as
    // the last paragraph and MAYA in the cast list therefore show that the chosen book and version
    // were read.
    pilot->acts[0]->chapters[0]->scenes[0]->screenplay_versions[2] = stored_screenplay(speech);
    pilot->acts[0]->chapters[0]->scenes[0]->comments.screenplay[2].push_back(
        ordered_json{{"start", 0}, {"end", 3}, {"anchor_text", "INT"}, {"text", "Version two"}, {"theme", 1}});
    const Project project = project_of({book_named(QStringLiteral("Night Train")), pilot});
    prompts_->dialog_answers.enqueue([unticked](QDialog& dialog) {
        // The book to export is the second one, so an export that ignores the choice would take
        // "Night Train". The author is typed with blanks around it, which the file must hold
        // trimmed. The click comes last because it ends the dialog.
        dialog.findChild<QComboBox*>(QStringLiteral("bookCombo"))->setCurrentIndex(1);
        dialog.findChild<QComboBox*>(QStringLiteral("versionCombo"))->setCurrentIndex(2);
        dialog.findChild<QLineEdit*>(QStringLiteral("authorEdit"))->setText(QStringLiteral("  Ann Writer "));
        if (!unticked.isEmpty())
            dialog.findChild<QCheckBox*>(unticked)->setChecked(false);
        click(dialog, "Export…");
    });
    const QString path = folder_.filePath(QStringLiteral("pilot.fdx"));
    // The name has its extension, so later rows replace the file of earlier ones without a
    // question and no message answer is queued.
    prompts_->file_names.enqueue(path);
    export_fdx(project, nullptr, folder_.path());

    const ParsedFdx parsed = parse_fdx(path);
    QCOMPARE(parsed.paragraphs().last().text(), QStringLiteral("Hello."));
    // Title and author go together: leaving out the title page takes both from the file.
    QCOMPARE(parsed.title, unticked == "titleCheck" ? QString() : QStringLiteral("Pilot"));
    QCOMPARE(parsed.author, unticked == "titleCheck" ? QString() : QStringLiteral("Ann Writer"));
    QCOMPARE(parsed.characters, unticked == "smartTypeCheck" ? QStringList() : QStringList{"MAYA"});
    // The exported scene has a comment on each of its two versions; a count of 1 shows that the
    // other version's is not exported.
    QCOMPARE(parsed.script_notes.size(), unticked == "commentsCheck" ? 0 : 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The attribute is looked for in the raw text, and has to be there in each row but the one
    // that unticks the numbers.
    QCOMPARE(file.readAll().contains("Number=\"1\""), unticked != "numberCheck");
}

// Objective: a long book is read under a progress bar, modal to the window, that lets the window
// paint and its timers run; a short one is written at once.
void tst_FdxExport::long_exports_keep_the_window_answering_data()
{
    QTest::addColumn<int>("scenes");
    QTest::addColumn<bool>("answering");
    QTest::newRow("short book") << 10 << false;
    QTest::newRow("long book") << 60 << true;
}

void tst_FdxExport::long_exports_keep_the_window_answering()
{
    QFETCH(int, scenes);
    QFETCH(bool, answering);
    auto book = book_named(QStringLiteral("Night Train"));
    // The book comes with one scene, so the count starts at 1: for 60 it adds 59. They are the
    // same shared scene over and over, so a change to one would change them all.
    for (int i = 1; i < scenes; ++i)
        book->acts[0]->chapters[0]->scenes.append(book->acts[0]->chapters[0]->scenes[0]);
    const Project project = project_of({book});
    prompts_->dialog_answers.enqueue([](QDialog& dialog) { click(dialog, "Export…"); });
    const QString path = folder_.filePath(QStringLiteral("long.fdx"));
    prompts_->file_names.enqueue(path);
    QWidget window;
    window.show();

    bool timer_ran = false;
    Qt::WindowModality progress_modality = Qt::NonModal;
    // A timer of zero length fires when events are processed, which this test does not do itself.
    // It runs only if the export lets events through, and at that moment it looks for the progress
    // dialog among the window's children.
    QTimer::singleShot(0, &window, [&] {
        timer_ran = true;
        if (const auto* progress = window.findChild<QProgressDialog*>())
            progress_modality = progress->windowModality();
    });
    export_fdx(project, &window, folder_.path());
    QCOMPARE(timer_ran, answering);
    QCOMPARE(progress_modality, answering ? Qt::WindowModal : Qt::NonModal);
    // Letting events through midway must not cost a scene: the file is complete in both rows.
    QCOMPARE(parse_fdx(path).scenes.size(), scenes);
}

TORVEL_TEST_MAIN(tst_FdxExport)
#include "tst_fdx_export.moc"
