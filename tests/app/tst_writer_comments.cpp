// Objective: the writer's comments, taken through the window as the writer takes them: a comment
// added from an editor's context menu makes the project unsaved, tints its words, stays with its
// version and mode, survives a save and a reopen, and the Writing menu's "Show Comments" hides
// and shows the tint without dropping a comment; a long script of many notes, typed into and
// saved with Ctrl+S, keeps every note and the typed words in the file and its tint on screen.
#include "app/main_window.h"
#include "widgets/card_pickers.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_display.h"
#include "support/window_fixture.h"
#include "writer/comment_dialog.h"
#include "writer/comment_manager.h"
#include "writer/comment_menu.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTabWidget>
#include <QThreadPool>
#include <QtTest>

// Runs each test on a window of its own: init() builds a WindowFixture and a MainWindow with a new
// project, and cleanup() drops both. Dialogs and file prompts are answered from queues in
// fixture_->prompts, so a test fills the queue before it triggers what asks. Notes are changed
// through the entries of a comment menu and then read back from the editor's CommentManager, from
// the Scene's stored records or from the saved file, while tints are read from the editor's
// extraSelections(). The long-script tests share open_long_script(), whose line count also fixes
// the numbers they expect.
class tst_WriterComments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void comment_survives_save_and_reopen_data();
    void comment_survives_save_and_reopen();
    void comments_stay_with_their_version();
    void show_comments_hides_the_tint_only();
    void ctrl_s_keeps_a_long_script_and_its_notes();
    void a_note_changed_while_a_long_script_is_written_is_kept_data();
    void a_note_changed_while_a_long_script_is_written_is_kept();

private:
    // Serves as the number of paragraphs and of notes, one note to a line, so the expected counts
    // are derived from it: 3001 after an add, 3000 after an edit, 2999 after a delete.
    static constexpr int LONG_SCRIPT_LINES = 3000;
    // Saves a script of LONG_SCRIPT_LINES lines, each with a note on its first word, at `path`,
    // opens it again and shows it in the Script editor.
    void open_long_script(const QString& path);
    // Selects `words` in the editor and adds a comment through its context-menu entry.
    void add_comment_from_menu(QTextEdit& editor, const QString& words, const QString& comment, int theme);
    // The editor's comment entries at the caret, as its context menu offers them.
    static QStringList fill_comment_menu(QMenu& menu, QTextEdit& editor);
    // Gives nullptr when no entry has exactly this text. Callers use the result unchecked, so they
    // first compare the menu's texts with fill_comment_menu().
    static QAction* entry(const QMenu& menu, const QString& text);
    // Any mode other than "Script" gives the book editor.
    QTextEdit* editor_of(MainWindow& window, const QString& mode) const;

    // Declared before window_, so that the window is destroyed first even when the members go
    // without cleanup(), which keeps the same order.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterComments::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->session().new_project();
    window_->resize(1200, 800);
    window_->show();
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late steps of New
}

void tst_WriterComments::cleanup()
{
    window_.reset();
    fixture_.reset();
}

QTextEdit* tst_WriterComments::editor_of(MainWindow& window, const QString& mode) const
{
    if (mode == QLatin1String("Script"))
        return window.components().writer.page()->screenplay_editor;
    return window.components().writer.page()->book_editor->editor;
}

QStringList tst_WriterComments::fill_comment_menu(QMenu& menu, QTextEdit& editor)
{
    // The entries depend on the editor's selection and caret at this moment, so the caller sets
    // them first; the point passed is the middle of the caret, in viewport coordinates.
    add_comment_menu_actions(menu, editor, editor.cursorRect().center());
    QStringList texts;
    // Separators are left out, so callers can compare the list with the entry texts alone.
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts.append(action->text());
    return texts;
}

QAction* tst_WriterComments::entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void tst_WriterComments::add_comment_from_menu(QTextEdit& editor, const QString& words, const QString& comment,
                                               int theme)
{
    // The search ignores case because the script editor may put typed words in capitals. The first
    // match is taken: in "The harbour lights flicker", "lights" is found at 12 and the selection
    // below runs from 12 to 18.
    const int at = int(editor.toPlainText().indexOf(words, 0, Qt::CaseInsensitive));
    QVERIFY(at >= 0);
    QTextCursor cursor(editor.document());
    cursor.setPosition(at);
    cursor.setPosition(at + int(words.size()), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // Queued before the entry is triggered, since the dialog opens and is answered inside
    // trigger(). The empty queue checked at the end shows that the dialog did come up.
    fixture_->prompts.dialog_answers.enqueue([comment, theme](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Comment"));
        auto& comment_dialog = dynamic_cast<CommentDialog&>(dialog);
        comment_dialog.text_edit()->setPlainText(comment);
        comment_dialog.theme_picker()->choose(theme);
        dialog.accept();
    });
    QMenu menu;
    // Selected words without a note offer the add entry alone; this also guarantees that entry()
    // below finds it.
    QCOMPARE(fill_comment_menu(menu, editor), QStringList{QStringLiteral("Add Comment…")});
    entry(menu, QStringLiteral("Add Comment…"))->trigger();
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
}

void tst_WriterComments::comment_survives_save_and_reopen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addRow("book") << QStringLiteral("Book");
    QTest::addRow("script") << QStringLiteral("Script");
}

void tst_WriterComments::comment_survives_save_and_reopen()
{
    QFETCH(QString, mode);
    window_->components().writer.select_mode(mode);
    QTextEdit& editor = *editor_of(*window_, mode);
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("The harbour lights flicker"));
    const QString path = fixture_->program.path("comments.tvl");
    // One name is enough for both saves of this window: the second save queues none, as the
    // project has its path by then.
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());
    // The typing is saved before the note is added, so the unsaved state checked after it can only
    // come from the note.
    QVERIFY(!window_->session()._is_project_dirty());
    add_comment_from_menu(editor, QStringLiteral("lights"), QStringLiteral("Brighter?\nCheck the tide."), 3);
    QVERIFY(window_->session()._is_project_dirty());
    QCOMPARE(editor.extraSelections().size(), 1);
    QVERIFY(window_->session().save_project());
    const QString scene_id = window_->components().writer.current_scene()->id;

    // A second window reads the file, so the notes and tint it shows cannot be left over from the
    // first window's editor.
    auto reopened = fixture_->make_window();
    reopened->resize(1200, 800);
    reopened->show();
    reopened->session().open_project_with_path(path);
    QCOMPARE(reopened->components().writer.current_scene()->id, scene_id);
    reopened->components().writer.select_mode(mode);
    QTextEdit& shown = *editor_of(*reopened, mode);
    const CommentManager* manager = manager_for(shown);
    QVERIFY(manager);
    const QList<CommentRecord> records = manager->serialize();
    QCOMPARE(records.size(), 1);
    // Compared in lower case because the script editor may have capitalised the line; the book row
    // passes either way.
    QCOMPARE(records[0].anchor_text.toLower(), QStringLiteral("lights"));
    QCOMPARE(records[0].data, (CommentData{QStringLiteral("Brighter?\nCheck the tide."), 3}));
    QCOMPARE(shown.extraSelections().size(), 1);
    QCOMPARE(shown.extraSelections()[0].cursor.selectedText().toLower(), QStringLiteral("lights"));

    QMenu menu;
    QTextCursor inside(shown.document());
    // A bare caret within the noted word, with no selection: for a note starting at 12 it stands
    // at 14. There the menu offers to edit and delete instead of add.
    inside.setPosition(records[0].start + 2);
    shown.setTextCursor(inside);
    QCOMPARE(fill_comment_menu(menu, shown), (QStringList{"Edit Comment…", "Delete Comment"}));
    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Comment"));
        auto& comment_dialog = dynamic_cast<CommentDialog&>(dialog);
        QCOMPARE(comment_dialog.text_edit()->toPlainText(), QStringLiteral("Brighter?\nCheck the tide."));
        QCOMPARE(comment_dialog.theme_picker()->choice(), 3);
        // The spaces around the new text are there to be trimmed: the note must read "Dimmer."
        // afterwards. The theme picker is left alone, so theme 3 has to carry over.
        comment_dialog.text_edit()->setPlainText(QStringLiteral("  Dimmer.  "));
        dialog.accept();
    });
    entry(menu, QStringLiteral("Edit Comment…"))->trigger();
    QCOMPARE(manager->data_for(records[0].id), (CommentData{QStringLiteral("Dimmer."), 3}));
    QVERIFY(reopened->session()._is_project_dirty());
    // The same menu is used again without being refilled: the edit kept the note's id, and the
    // delete entry still applies to that note.
    entry(menu, QStringLiteral("Delete Comment"))->trigger();
    QVERIFY(manager->serialize().isEmpty());
    QVERIFY(shown.document()->isModified());
}

// Objective: a comment belongs to the version and mode it was written on.
void tst_WriterComments::comments_stay_with_their_version()
{
    QTextEdit& book = *editor_of(*window_, QStringLiteral("Book"));
    book.setFocus();
    QTest::keyClicks(&book, QStringLiteral("First draft words"));
    add_comment_from_menu(book, QStringLiteral("draft"), QStringLiteral("v1 note"), 1);
    // The combo's index is one less than the version number: index 1 is version 2, and index 0,
    // chosen again below, is version 1.
    window_->components().writer.page()->version_combo->setCurrentIndex(1);
    QVERIFY(manager_for(book)->serialize().isEmpty());
    QVERIFY(book.extraSelections().isEmpty());
    window_->components().writer.select_mode(QStringLiteral("Script"));
    QVERIFY(manager_for(*editor_of(*window_, QStringLiteral("Script")))->serialize().isEmpty());
    window_->components().writer.select_mode(QStringLiteral("Book"));
    window_->components().writer.page()->version_combo->setCurrentIndex(0);
    QCOMPARE(manager_for(book)->serialize().size(), 1);
    QCOMPARE(manager_for(book)->serialize()[0].data.text, QStringLiteral("v1 note"));
    const Scene& scene = *window_->components().writer.current_scene();
    // Looks past the editor at what the scene stores, where each mode keeps separate records for
    // each version number.
    QCOMPARE(scene.comments.book.records(1).size(), size_t(1));
    QVERIFY(scene.comments.book.records(2).empty());
}

void tst_WriterComments::show_comments_hides_the_tint_only()
{
    QTextEdit& book = *editor_of(*window_, QStringLiteral("Book"));
    book.setFocus();
    QTest::keyClicks(&book, QStringLiteral("Tinted words"));
    add_comment_from_menu(book, QStringLiteral("Tinted"), QStringLiteral("note"), 0);
    QAction* show = nullptr;
    for (QAction* action : window_->menuBar()->findChildren<QAction*>())
        if (action->text() == QLatin1String("Show Comments"))
            show = action;
    QVERIFY(show);
    QVERIFY(show->isEnabled());
    QVERIFY(show->isChecked());
    // Triggering a checked action unchecks it, so this hides the tint and the same call further
    // down shows it again.
    show->trigger();
    QVERIFY(!window_->components().writer.comments_visible());
    QVERIFY(book.extraSelections().isEmpty());
    // The setting must also reach the manager of the editor that is not in use, or the tint would
    // come back on a change of mode.
    QVERIFY(!manager_for(*editor_of(*window_, QStringLiteral("Script")))->visible());
    // The hidden note is still among the serialized records; only its tint is gone.
    QCOMPARE(manager_for(book)->serialize().size(), 1);
    show->trigger();
    QCOMPARE(book.extraSelections().size(), 1);
}

// Writes the text and notes straight into the scene, as typing thousands of lines would be slow,
// then goes through the file so that the editor loads them as from any project. A failed check
// here returns from this helper only, so callers must test currentTestFailed() before going on.
void tst_WriterComments::open_long_script(const QString& path)
{
    const std::shared_ptr<Scene> scene = window_->components().writer.current_scene();
    QVERIFY(scene);
    QString html;
    ordered_json& records = scene->comments.screenplay[1];
    int position = 0;
    for (int i = 0; i < LONG_SCRIPT_LINES; ++i) {
        const QString line = QStringLiteral("Line %1 of the action.").arg(i);
        html += QStringLiteral("<p>%1</p>").arg(line);
        records.push_back({{"start", position},
                           {"end", position + 4},
                           {"anchor_text", "Line"},
                           {"text", QStringLiteral("Note %1").arg(i).toStdString()},
                           {"theme", i % 5}});
        position += int(line.size()) + 1;
    }
    scene->screenplay_versions[1] = html;
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());
    window_->session().open_project_with_path(path);
    WriterController& writer = window_->components().writer;
    writer.select_mode(QStringLiteral("Script"));
    // Keeps the event loop running until the script's text is no longer pending; positions and
    // block counts taken earlier could belong to an unfinished document.
    QTRY_VERIFY(!writer.text_pending());
}

// Objective: Ctrl+S after typing into a script of thousands of notes (long enough that its text
// is made ready and stored off the GUI thread) writes the typed words and every note to the file,
// and the notes stay tinted on screen.
void tst_WriterComments::ctrl_s_keeps_a_long_script_and_its_notes()
{
    constexpr int LINES = LONG_SCRIPT_LINES;
    // Taken before the project is opened again; the shared pointer keeps this scene, and the id
    // compared below, readable afterwards.
    const std::shared_ptr<Scene> scene = window_->components().writer.current_scene();
    const QString path = fixture_->program.path("long_script.tvl");
    open_long_script(path);
    if (QTest::currentTestFailed())
        return;
    QTextEdit& script = *editor_of(*window_, QStringLiteral("Script"));
    QCOMPARE(script.document()->blockCount(), LINES);

    script.setFocus();
    QTextCursor caret(script.document()->findBlockByNumber(LINES / 2));
    caret.movePosition(QTextCursor::EndOfBlock);
    script.setTextCursor(caret);
    QTest::keyClicks(&script, QStringLiteral(" The tide turns."));
    const QList<std::shared_ptr<Scene>> saved = save_with_ctrl_s(*window_, script, path);
    QVERIFY(!saved.isEmpty());
    const Scene& in_file = *saved.first();
    QCOMPARE(in_file.id, scene->id);
    QVERIFY(plain_text_of(in_file.screenplay_versions[1])
                .contains(QStringLiteral("Line %1 of the action. The tide turns.").arg(LINES / 2)));
    const QList<CommentRecord> notes = comment_records_from_json(in_file.comments.screenplay.records(1));
    QCOMPARE(notes.size(), LINES);
    // The count alone would miss a note that was lost while another was doubled; 3000 different
    // texts rule that out.
    QSet<QString> texts;
    for (const CommentRecord& note : notes) {
        QCOMPARE(note.anchor_text, QStringLiteral("Line"));
        texts.insert(note.data.text);
    }
    QCOMPARE(texts.size(), LINES);
    QVERIFY(!window_->session()._is_project_dirty());

    // The tint, as the editor shows it after the save and once the pause after typing is over.
    for (int pass = 0; pass < 2; ++pass) {
        // How many tints there are is left open, but each one must cover exactly the word "Line".
        const QList<QTextEdit::ExtraSelection> tint = script.extraSelections();
        QVERIFY(!tint.isEmpty());
        for (const QTextEdit::ExtraSelection& selection : tint)
            QCOMPARE(selection.cursor.selectedText(), QStringLiteral("Line"));
        // Twice the rebuild delay, so that a rebuild still waiting when the save ended has run
        // before the second pass looks again.
        fixture_->let_time_pass(std::chrono::milliseconds(CommentManager::REBUILD_DELAY_MS * 2));
    }
}

// Objective: a note added, edited or deleted while a long script's typed words are written off
// the GUI thread is in the scene as soon as that write lands, never replaced by the notes as they
// were when the write began, and Ctrl+S then writes it to the file with the typed words.
void tst_WriterComments::a_note_changed_while_a_long_script_is_written_is_kept_data()
{
    // An empty "kept" or "gone" means that there is no text to look for; check_notes then skips
    // that half.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("gone");
    QTest::addRow("added") << QStringLiteral("add") << LONG_SCRIPT_LINES + 1 << QStringLiteral("Higher?") << QString();
    QTest::addRow("edited") << QStringLiteral("edit") << LONG_SCRIPT_LINES << QStringLiteral("Dimmer.")
                            << QStringLiteral("Note 0");
    QTest::addRow("deleted") << QStringLiteral("delete") << LONG_SCRIPT_LINES - 1 << QString()
                             << QStringLiteral("Note 0");
}

void tst_WriterComments::a_note_changed_while_a_long_script_is_written_is_kept()
{
    QFETCH(QString, change);
    QFETCH(int, notes);
    QFETCH(QString, kept);
    QFETCH(QString, gone);
    const QString path = fixture_->program.path("long_script.tvl");
    open_long_script(path);
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Scene> scene = window_->components().writer.current_scene();
    QTextEdit& script = *editor_of(*window_, QStringLiteral("Script"));
    script.setFocus();
    fixture_->let_time_pass(std::chrono::seconds(1));  // the first key then starts a write at once
    QTextCursor caret(script.document()->findBlockByNumber(0));
    caret.movePosition(QTextCursor::EndOfBlock);
    script.setTextCursor(caret);
    QTest::keyClicks(&script, QStringLiteral(" High tide."));

    if (change == QLatin1String("add")) {
        add_comment_from_menu(script, QStringLiteral("tide"), QStringLiteral("Higher?"), 2);
    } else {
        QTextCursor inside(script.document()->findBlockByNumber(0));
        // Position 2 lies inside the first line's note, "Note 0". The words typed at the end of
        // the line come after it and do not move it.
        inside.setPosition(2);
        script.setTextCursor(inside);
        QMenu menu;
        QCOMPARE(fill_comment_menu(menu, script), (QStringList{"Edit Comment…", "Delete Comment"}));
        // Only an edit opens a dialog, so nothing is queued for a delete, and the queue must be
        // empty after either.
        if (change == QLatin1String("edit"))
            fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
                dynamic_cast<CommentDialog&>(dialog).text_edit()->setPlainText(QStringLiteral("Dimmer."));
                dialog.accept();
            });
        entry(menu, change == QLatin1String("edit") ? QStringLiteral("Edit Comment…") : QStringLiteral("Delete Comment"))
            ->trigger();
        QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
    }
    // Used for the scene's records and again for the file's. A failed check leaves only this
    // lambda, hence the currentTestFailed() test after its first use.
    const auto check_notes = [&](const QList<CommentRecord>& records) {
        QSet<QString> texts;
        for (const CommentRecord& record : records)
            texts.insert(record.data.text);
        QCOMPARE(records.size(), notes);
        QVERIFY(kept.isEmpty() || texts.contains(kept));
        QVERIFY(gone.isEmpty() || !texts.contains(gone));
    };
    // The write the first key started lands.
    QThreadPool::globalInstance()->waitForDone();
    // waitForDone() blocks this thread, so whatever the finished work has posted back to it runs
    // only here; without this the scene could be read too early.
    QCoreApplication::processEvents();
    // Reads the scene rather than the editor, and before Ctrl+S, so a later save cannot cover up a
    // note lost when the write landed.
    check_notes(stored_comment_records(*scene, CommentMode::Screenplay, 1));
    if (QTest::currentTestFailed())
        return;

    const QList<std::shared_ptr<Scene>> saved = save_with_ctrl_s(*window_, script, path);
    QVERIFY(!saved.isEmpty());
    QVERIFY(plain_text_of(saved.first()->screenplay_versions[1]).startsWith(QStringLiteral("Line 0 of the action. High tide.")));
    check_notes(comment_records_from_json(saved.first()->comments.screenplay.records(1)));
}

TORVEL_TEST_MAIN(tst_WriterComments)
#include "tst_writer_comments.moc"
