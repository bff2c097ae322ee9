// Objective: the Styles Editor's file work keeps the writer's styles and edits. New names are
// cleaned to safe file names, "default" is reserved and taken names refused; Duplicate carries the
// edits not yet saved into the copy and leaves the original alone; choosing another style with
// edits waiting asks first, and No keeps them; a Rename whose write fails keeps them unsaved
// rather than dropping them; every message reads as the writer should see it; shipped styles are
// saved as the writer's own copy and cannot be renamed or deleted.
#include "model/style_files.h"
#include "platform/file_faults.h"
#include "platform/json_text.h"
#include "publishing/style_settings_panel.h"
#include "publishing/styles_editor.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "user_styles.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// Drives a real StylesEditor against style files in a temporary program folder, with scripted
// prompts and a hand-moved clock in place of dialogs and real time. init() lays down the styles
// Alpha and Beta for each test or data row; the test then queues its answers, builds the editor
// with make_editor(), acts through its methods or widgets, and compares the prompts shown, the
// files on disk and the editor's state. Answers must be queued before the action that asks for
// them. cleanup() takes everything down in reverse order.
class tst_StylesEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void new_style_names_data();
    void new_style_names();
    void duplicate_carries_unsaved_edits();
    void declining_discard_keeps_edits();
    void accepting_discard_shows_the_other_style();
    void failed_rename_keeps_the_edits_unsaved();
    void rename_moves_the_file_with_the_edits();
    void rename_to_the_same_name_does_nothing();
    void save_writes_the_file_form();
    void failed_save_keeps_the_edits();
    void delete_asks_first_data();
    void delete_asks_first();
    void unreadable_style_stays_unshown();
    void empty_folder_data();
    void empty_folder();
    void shipped_styles_are_the_users_to_copy_only();
    void render_failure_is_told();

private:
    // Call it once the style files are in place, since the editor lists and opens them as it is
    // built. The reference is valid until cleanup() or the next call.
    StylesEditor& make_editor();
    QSpinBox* h1_size() const;
    // Types `value` into the heading's size field as a writer would, the field keeping the focus.
    void type_h1_size(int value);

    // Declared before editor_, so that even without cleanup() the editor is destroyed first, while
    // its folder still exists.
    std::unique_ptr<TempProgram> program_;
    // Points to the prompts installed by init() and is not to be used after cleanup() has removed
    // them. It holds both the queued answers and the record of what was shown.
    ScriptedPrompts* prompts_ = nullptr;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<StylesEditor> editor_;
};

namespace {

int h1_size_in(const QString& path)
{
    // Reads the file rather than the editor, to tell saved sizes from edited ones. An unreadable
    // file or a missing size gives -1, which no test expects as a size.
    const std::optional<Style> style = read_style_file(path);
    return style ? int(json_int(json_object(*style, "h1"), "font_size", -1)) : -1;
}

QString current_row_text(const StylesEditor& editor)
{
    // Empty when no row is current, so a lost selection fails a comparison instead of
    // dereferencing null.
    return editor.style_list()->currentItem() ? editor.style_list()->currentItem()->text() : QString();
}

}  // namespace

void tst_StylesEditor::init()
{
    // The folder must exist before the styles are written into it, and the prompts and clock must
    // be in place before a test builds its editor.
    program_ = std::make_unique<TempProgram>();
    prompts_ = &ScriptedPrompts::install();
    clock_ = &ManualClock::install();
    // Alpha comes first in the list and is the style shown when an editor opens. Its size of 30
    // and Beta's 22 differ, so a test can tell which one is loaded.
    write_user_style("Alpha", R"({"name": "Alpha", "h1": {"font_size": 30}})");
    // Has no "name" key: the list still shows "Beta", taken from the file name.
    write_user_style("Beta", R"({"h1": {"font_size": 22}})");
}

void tst_StylesEditor::cleanup()
{
    // The editor goes first, while the prompts, clock and folder it works with are still there.
    // Resetting an empty pointer does nothing, so tests that built no editor pass through here
    // too.
    editor_.reset();
    install_prompts(nullptr);
    install_clock(nullptr);
    program_.reset();
}

StylesEditor& tst_StylesEditor::make_editor()
{
    editor_ = std::make_unique<StylesEditor>();
    // Nothing here is about the picture: a render that is never needed fails loudly.
    editor_->set_preview_render([](const QString&) -> QByteArray { throw std::runtime_error("no render here"); });
    return *editor_;
}

QSpinBox* tst_StylesEditor::h1_size() const
{
    // Found by object name, section and key joined with a dot. The result is null if the panel has
    // no such field, which type_h1_size() checks.
    return editor_->settings()->findChild<QSpinBox*>(QStringLiteral("h1.font_size"));
}

void tst_StylesEditor::type_h1_size(int value)
{
    QSpinBox* field = h1_size();
    QVERIFY(field);
    // Without the selection the typed digits would be added to the number already there instead of
    // replacing it.
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    // The value has to follow the keys at once, with the focus still in the field, because the
    // tests act straight after typing.
    QCOMPARE(field->value(), value);
}

void tst_StylesEditor::new_style_names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");  // empty: none is written
    // Titles of the prompts in the order shown, the question for the name included.
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("warning");
    const QStringList asked{"New style"};
    QTest::newRow("colon dropped, blank kept") << "Foo: Bar"
                                               << "Foo Bar" << asked << "";
    // The accented letter, the slash and both quotes go, while blank, dot, underscore and hyphen
    // stay: "CafNoir 2.0_x-y".
    QTest::newRow("letters outside ASCII, slashes and quotes dropped") << "Café/\"Noir\" 2.0_x-y"
                                                                       << "CafNoir 2.0_x-y" << asked << "";
    // Outer blanks are trimmed and case is ignored before the comparison with the reserved name.
    QTest::newRow("reserved in any case and blanks")
        << " Default "
        << "" << QStringList{"New style", "Reserved name"} << "'default' is reserved. Please choose another name.";
    QTest::newRow("taken") << "Beta"
                           << "" << QStringList{"New style", "Exists"} << "A style named 'Beta' already exists.";
    // Cleaning leaves an empty name, which is reported. The "blank" row below is treated like a
    // cancelled question instead and gets no message.
    QTest::newRow("nothing left") << "???"
                                  << "" << QStringList{"New style", "Invalid name"}
                                  << "Please choose a name of letters, digits, blanks, dots, hyphens or underscores.";
    // Each character is allowed on its own; two dots in a row are what is refused.
    QTest::newRow("climbs out") << "a..b"
                                << "" << QStringList{"New style", "Invalid name"}
                                << "Please choose a name of letters, digits, blanks, dots, hyphens or underscores.";
    QTest::newRow("blank") << "   "
                           << "" << asked << "";
}

void tst_StylesEditor::new_style_names()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QStringList, prompts);
    QFETCH(QString, warning);
    StylesEditor& editor = make_editor();
    // Taken after the editor is built, so that a file written during construction would not be
    // counted as the new style.
    const QStringList before = QDir(_styles_dir()).entryList(QDir::Files);
    prompts_->file_names.enqueue(typed);

    editor._new_style();

    QCOMPARE(prompts_->titles(), prompts);
    // The record joins the label and the suggested text with a line break; nothing after it means
    // that the name field starts empty.
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Style name:\n"));
    if (!warning.isEmpty())
        QCOMPARE(prompts_->shown.last().text, warning);
    // A refused name leaves both the folder and the selection as they were.
    if (file.isEmpty()) {
        QCOMPARE(QDir(_styles_dir()).entryList(QDir::Files), before);
        QCOMPARE(current_row_text(editor), QStringLiteral("Alpha"));
        return;
    }
    const QString path = QDir(_styles_dir()).filePath(file + ".json");
    // Checked before the file is read below, where the optional result is dereferenced without a
    // test.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(json_string(*read_style_file(path), "name"), file);
    QCOMPARE(h1_size_in(path), 30);  // the template's
    QCOMPARE(editor.current_path(), path);
    QCOMPARE(current_row_text(editor), file);
    QVERIFY(!editor.has_unsaved_changes());
}

void tst_StylesEditor::duplicate_carries_unsaved_edits()
{
    StylesEditor& editor = make_editor();
    // Kept as bytes, so that even a rewrite with the same values in another layout would be
    // noticed.
    const QByteArray alpha_before = file_bytes(editor.current_path());
    type_h1_size(41);
    QVERIFY(editor.has_unsaved_changes());
    // The bullet after the name marks edits not yet saved.
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Alpha</b> •"));
    prompts_->file_names.enqueue(QStringLiteral("Gamma"));

    editor._duplicate_style();

    // No question: the edits go into the copy, and the original keeps what it had.
    QCOMPARE(prompts_->titles(), QStringList{"Duplicate"});
    // The suggestion is the current name with " copy" added.
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("New name:\nAlpha copy"));
    const QString gamma = QDir(_styles_dir()).filePath("Gamma.json");
    // 41 is the typed size, where Alpha's file says 30: the copy is made from the editor's state,
    // not from the file.
    QCOMPARE(h1_size_in(gamma), 41);
    QCOMPARE(json_string(*read_style_file(gamma), "name"), QStringLiteral("Gamma"));
    QCOMPARE(file_bytes(QDir(_styles_dir()).filePath("Alpha.json")), alpha_before);
    QCOMPARE(editor.current_path(), gamma);
    QCOMPARE(current_row_text(editor), QStringLiteral("Gamma"));
    QVERIFY(!editor.has_unsaved_changes());
    QCOMPARE(h1_size()->value(), 41);
}

void tst_StylesEditor::declining_discard_keeps_edits()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    prompts_->answers.enqueue(QMessageBox::No);

    // The list moves to Beta at once and the question comes after, so a "No" obliges the editor to
    // move the selection back.
    editor.style_list()->setCurrentRow(1);  // Beta

    // A single title also shows that moving the selection back does not ask a second time.
    QCOMPARE(prompts_->titles(), QStringList{"Unsaved changes"});
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("You have unsaved changes. Discard them?"));
    QCOMPARE(current_row_text(editor), QStringLiteral("Alpha"));
    QVERIFY(editor.current_path().endsWith("Alpha.json"));
    QVERIFY(editor.has_unsaved_changes());
    QCOMPARE(h1_size()->value(), 41);
    // The field and the style held by the panel are checked apart, since the style is what a later
    // save would write.
    QCOMPARE(json_int(json_object(editor.settings()->style(), "h1"), "font_size"), 41);
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Alpha</b> •"));
}

void tst_StylesEditor::accepting_discard_shows_the_other_style()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    prompts_->answers.enqueue(QMessageBox::Yes);

    editor.style_list()->setCurrentRow(1);

    QVERIFY(editor.current_path().endsWith("Beta.json"));
    // Filling the fields with Beta's values must not count as an edit.
    QVERIFY(!editor.has_unsaved_changes());
    QCOMPARE(h1_size()->value(), 22);
    // Discarding drops the 41 without writing it: Alpha's file keeps 30.
    QCOMPARE(h1_size_in(QDir(_styles_dir()).filePath("Alpha.json")), 30);
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Beta</b>"));
}

void tst_StylesEditor::failed_rename_keeps_the_edits_unsaved()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    const QString gamma = QDir(_styles_dir()).filePath("Gamma.json");
    prompts_->file_names.enqueue(QStringLiteral("Gamma"));
    {
        // Opening the new path fails while this object lives. Moving the file does not need to
        // open it, so the rename succeeds and only the write that follows it fails. The block ends
        // the fault before the file is read.
        const FileFault refused = fail_opens_under(gamma);
        editor._rename_style();
    }

    QCOMPARE(prompts_->titles(), (QStringList{"Rename", "Save failed"}));
    // The file moved, but the edits did not reach it: they wait in the editor, marked unsaved.
    QVERIFY(QFileInfo::exists(gamma));
    QVERIFY(!QFileInfo::exists(QDir(_styles_dir()).filePath("Alpha.json")));
    // The moved file still has its old content, while the field below shows 41.
    QCOMPARE(h1_size_in(gamma), 30);
    QCOMPARE(editor.current_path(), gamma);
    QVERIFY(editor.has_unsaved_changes());
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Gamma</b> •"));
    QCOMPARE(h1_size()->value(), 41);
    QCOMPARE(current_row_text(editor), QStringLiteral("Gamma"));

    // With the fault gone, saving again must write to the new path and clear the mark.
    editor._save_current();
    QCOMPARE(h1_size_in(gamma), 41);
    QVERIFY(!editor.has_unsaved_changes());
}

void tst_StylesEditor::rename_moves_the_file_with_the_edits()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    // Goes through the same cleaning as a new name: the colon is dropped and "Gamma Two" remains.
    prompts_->file_names.enqueue(QStringLiteral("Gamma: Two"));

    editor._rename_style();

    QCOMPARE(prompts_->titles(), QStringList{"Rename"});
    // The current name is suggested, without the " copy" that Duplicate adds.
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("New name:\nAlpha"));
    const QString renamed = QDir(_styles_dir()).filePath("Gamma Two.json");
    QCOMPARE(h1_size_in(renamed), 41);
    QCOMPARE(json_string(*read_style_file(renamed), "name"), QStringLiteral("Gamma Two"));
    QVERIFY(!QFileInfo::exists(QDir(_styles_dir()).filePath("Alpha.json")));
    QCOMPARE(editor.current_path(), renamed);
    QVERIFY(!editor.has_unsaved_changes());
    // Still two rows: Alpha's entry was replaced, not joined by another.
    QCOMPARE(editor.style_list()->count(), 2);
}

void tst_StylesEditor::rename_to_the_same_name_does_nothing()
{
    StylesEditor& editor = make_editor();
    const QByteArray before = file_bytes(editor.current_path());
    // Cleans to "Alpha", the current name. It must be recognised as unchanged before the check for
    // taken names, which would otherwise find the style's own file.
    prompts_->file_names.enqueue(QStringLiteral(" Alpha? "));

    editor._rename_style();

    QCOMPARE(prompts_->titles(), QStringList{"Rename"});
    QCOMPARE(file_bytes(editor.current_path()), before);
}

void tst_StylesEditor::save_writes_the_file_form()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    QPushButton* save = editor.findChild<QPushButton*>(QStringLiteral("save_style_button"));
    QVERIFY(save);

    save->click();

    const QByteArray written = file_bytes(editor.current_path());
    // Byte for byte the panel's style with an indent of two, the same form in which the shipped
    // default is kept.
    QCOMPARE(written.toStdString(), dumps(editor.settings()->style(), {.indent = 2}));
    QCOMPARE(h1_size_in(editor.current_path()), 41);
    QCOMPARE(json_string(*read_style_file(editor.current_path()), "name"), QStringLiteral("Alpha"));
    QVERIFY(!editor.has_unsaved_changes());
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Alpha</b>"));
    QCOMPARE(save->text(), QStringLiteral("Saved ✓"));
    // 899 ms leaves the label as it is and one more makes 900, when it turns back. The manual
    // clock makes this edge exact, with no waiting.
    clock_->advance(std::chrono::milliseconds(899));
    QCOMPARE(save->text(), QStringLiteral("Saved ✓"));
    clock_->advance(std::chrono::milliseconds(1));
    QCOMPARE(save->text(), QStringLiteral("Save Style"));
    // A successful save is told by the button alone, with no message box.
    QVERIFY(prompts_->shown.isEmpty());
}

void tst_StylesEditor::failed_save_keeps_the_edits()
{
    StylesEditor& editor = make_editor();
    type_h1_size(41);
    {
        // Held in a block because h1_size_in() opens the same file afterwards; under the fault it
        // would return -1 instead of 30.
        const FileFault refused = fail_opens_under(editor.current_path());
        editor._save_current();
    }
    QCOMPARE(prompts_->titles(), QStringList{"Save failed"});
    // The earlier content survives the failed write, neither emptied nor cut short.
    QCOMPARE(h1_size_in(editor.current_path()), 30);
    QVERIFY(editor.has_unsaved_changes());
}

void tst_StylesEditor::delete_asks_first_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void tst_StylesEditor::delete_asks_first()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    StylesEditor& editor = make_editor();
    // Remembered now, because after a deletion the editor moves on to another style and its
    // current path changes.
    const QString alpha = editor.current_path();
    prompts_->answers.enqueue(QMessageBox::StandardButton(answer));

    editor._delete_style();

    QCOMPARE(prompts_->titles(), QStringList{"Delete style"});
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Delete 'Alpha' from disk? This cannot be undone."));
    QCOMPARE(QFileInfo::exists(alpha), !deleted);
    // After a "yes" the neighbour Beta becomes current; after a "no" the selection stays where it
    // was.
    QCOMPARE(current_row_text(editor), deleted ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
    QCOMPARE(editor.style_list()->count(), deleted ? 1 : 2);
}

void tst_StylesEditor::unreadable_style_stays_unshown()
{
    StylesEditor& editor = make_editor();
    const QString beta = QDir(_styles_dir()).filePath("Beta.json");
    {
        const FileFault refused = fail_opens_under(beta);
        // Nothing has been edited, so no question about unsaved changes comes before the read that
        // fails.
        editor.style_list()->setCurrentRow(1);
    }
    QCOMPARE(prompts_->titles(), QStringList{"Load failed"});
    // Only the start is compared; what follows the line break gives the reason and is left open.
    QVERIFY(prompts_->shown[0].text.startsWith(QStringLiteral("Could not read style 'Beta':\n")));
    QVERIFY(editor.current_path().endsWith("Alpha.json"));
    // The selection returns to the style still shown, so list and fields do not disagree.
    QCOMPARE(current_row_text(editor), QStringLiteral("Alpha"));
    QCOMPARE(h1_size()->value(), 30);
}

void tst_StylesEditor::empty_folder_data()
{
    QTest::addColumn<QString>("action");
    // Empty when the action must show nothing at all; the text column is then empty too.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("save") << "save"
                          << "No style"
                          << "Create a new style first.";
    QTest::newRow("duplicate") << "duplicate"
                               << ""
                               << "";
    QTest::newRow("rename") << "rename"
                            << ""
                            << "";
    QTest::newRow("delete") << "delete"
                            << ""
                            << "";
}

void tst_StylesEditor::empty_folder()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Both styles from init() are removed before the editor is built, so it opens with nothing to
    // select.
    QFile::remove(QDir(_styles_dir()).filePath("Alpha.json"));
    QFile::remove(QDir(_styles_dir()).filePath("Beta.json"));
    write_user_style("default", "{}");  // never listed
    StylesEditor& editor = make_editor();
    QCOMPARE(editor.style_list()->count(), 0);
    QCOMPARE(editor.title_label()->text(), QStringLiteral("<b>Styles</b> — none in folder (click <i>Create</i>)"));

    // Maps a row's word to the method to call. A new row needs an entry here: value() returns a
    // null member pointer for an unknown key, and calling through that is undefined.
    const QHash<QString, void (StylesEditor::*)()> actions{{"save", &StylesEditor::_save_current},
                                                           {"duplicate", &StylesEditor::_duplicate_style},
                                                           {"rename", &StylesEditor::_rename_style},
                                                           {"delete", &StylesEditor::_delete_style}};
    (editor.*actions.value(action))();

    // Only Save tells: the others need a style to act on and do nothing without one.
    QCOMPARE(prompts_->titles(), title.isEmpty() ? QStringList() : QStringList{title});
    if (!text.isEmpty())
        QCOMPARE(prompts_->shown[0].text, text);
    // None of the actions may create or remove a file, so the unlisted default.json is all that
    // remains.
    QCOMPARE(QDir(_styles_dir()).entryList(QDir::Files), QStringList{"default.json"});
}

void tst_StylesEditor::shipped_styles_are_the_users_to_copy_only()
{
    // Inside a macOS bundle the shipped styles are read-only, and a user copy shadows one.
    cleanup();
    // init() has already built the flat layout, so everything is taken down and rebuilt as a
    // bundle before an editor exists. Alpha and Beta are not written again, which leaves the
    // shipped style as the only one listed. The framework's own cleanup() later clears this second
    // set.
    program_ = std::make_unique<TempProgram>(TempProgram::Layout::MacBundle);
    prompts_ = &ScriptedPrompts::install();
    clock_ = &ManualClock::install();
    const QString shipped = program_->path("Apps/Torvel.app/Contents/Resources/styles/Classic.json");
    QDir().mkpath(QFileInfo(shipped).absolutePath());
    {
        // The inner block closes the file, which flushes it, before its bytes are read back below.
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"h1": {"font_size": 28}})");
    }
    const QByteArray shipped_bytes = file_bytes(shipped);
    StylesEditor& editor = make_editor();
    // With no copy of the user's own, the editor opens the file inside the bundle directly.
    QCOMPARE(editor.current_path(), shipped);
    QCOMPARE(editor.style_list()->item(0)->toolTip(),
             QStringLiteral("Built-in style — saving your changes creates your own copy."));

    // No name or answer is queued: both calls must stop at their message before asking anything.
    editor._rename_style();
    editor._delete_style();
    QCOMPARE(prompts_->titles(), (QStringList{"Built-in style", "Built-in style"}));
    QCOMPARE(prompts_->shown[0].text,
             QStringLiteral("Built-in styles can't be renamed. Use Duplicate to make your own copy under a new name."));
    QCOMPARE(prompts_->shown[1].text, QStringLiteral("Built-in styles are part of Torvel and can't be deleted."));

    type_h1_size(35);
    editor._save_current();

    const QString user_copy = QDir(_styles_dir()).filePath("Classic.json");
    // Saving moves the editor from the bundle's file to the new copy, so later saves go there as
    // well.
    QCOMPARE(editor.current_path(), user_copy);
    QCOMPARE(h1_size_in(user_copy), 35);
    QCOMPARE(file_bytes(shipped), shipped_bytes);
    // Both folders now hold Classic.json, yet the list has one row: the user's copy hides the
    // shipped one, and the tooltip about built-in styles goes with it.
    QCOMPARE(editor.style_list()->count(), 1);
    QVERIFY(editor.style_list()->item(0)->toolTip().isEmpty());
}

void tst_StylesEditor::render_failure_is_told()
{
    StylesEditor& editor = make_editor();
    // Replaces the renderer set by make_editor() with one whose message can be recognised in the
    // prompt.
    editor.set_preview_render([](const QString&) -> QByteArray { throw std::runtime_error("the renderer stopped"); });
    prompts_->file_names.enqueue(program_->path("out"));
    // Created before the render starts, so that the signal cannot be missed.
    QSignalSpy rendered(&editor, &StylesEditor::pdf_rendered);

    editor._render_to_pdf();

    // wait() runs the event loop until a new signal comes. The result therefore has to arrive
    // after _render_to_pdf() has returned; one sent during the call would not end this wait.
    QVERIFY(rendered.wait());
    // An empty path in the signal stands for failure.
    QCOMPARE(rendered.first().first().toString(), QString());
    QCOMPARE(prompts_->titles(), (QStringList{"Render Style to PDF", "Render failed"}));
    // The suggested target lies beside the style, under its name with the ending .pdf.
    QCOMPARE(prompts_->shown[0].text, QDir(_styles_dir()).filePath("Alpha.pdf"));
    // The text of the thrown exception reaches the writer unchanged after the blank line.
    QCOMPARE(prompts_->shown[1].text, QStringLiteral("Could not render the style to PDF:\n\nthe renderer stopped"));
    QVERIFY(!QFileInfo::exists(program_->path("out.pdf")));
}

TORVEL_TEST_MAIN(tst_StylesEditor)
#include "tst_styles_editor.moc"
