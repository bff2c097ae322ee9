// Objective: the Writer host shows the outliner's scene in the version chosen, stores every edit
// into the scene and version it was made in (never into whatever is current by the time the store
// runs), switches modes and versions without losing typing, keeps each editor's own stored form,
// shows the index cards of a book, act or chapter, and navigates between scenes without disturbing
// its chrome or, at either end, the caret.
#include "model/project_container.h"
#include "outline/child_item_widget.h"
#include "outline/index_card_view.h"
#include "support/test_main.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/screenplay_edit.h"
#include "writer_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QToolButton>
#include <QtTest>

namespace {

// Flattens stored HTML to its text, so that the comparisons below look at words and not at the
// markup an editor writes around them. Paragraphs come out separated by a line break.
QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// Counts the events of one type its watched objects receive.
class EventCounter : public QObject {
public:
    // The count is held by reference, so the caller's int must outlive the counter; declaring it
    // before the counter is enough, since locals are destroyed in reverse order.
    EventCounter(QEvent::Type type, int& count) : type_(type), count_(count) {}

protected:
    // Runs before the watched object handles the event. Passing on the base class's answer, which
    // is false, lets the event go on to the widget, so that counting does not change what is
    // counted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    int& count_;
};

}  // namespace

// Each test, and each row of a data-driven test, runs between its own init() and cleanup(), so a
// test may rewrite scenes, modes and versions freely. Scenes are addressed by their flat index,
// which runs on across chapters: the tests use 0 to 2, with a chapter boundary between 1 and 2.
// Delayed stores are driven by the fixture's let_time_pass() and dialogs by answers queued
// beforehand.
class tst_WriterController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chosen_scene_is_shown_and_editable();
    void replaced_project_shows_nothing_until_a_scene_is_chosen();
    void renaming_the_current_scene_retitles_the_writer();
    void blank_version_shows_the_nearest_lower_one();
    void version_then_mode_shows_the_new_versions_screenplay();
    void stores_wait_for_a_pause_data();
    void stores_wait_for_a_pause();
    void switching_scene_stores_into_the_scene_typed_in_data();
    void switching_scene_stores_into_the_scene_typed_in();
    void waiting_typing_is_stored_before_a_save();
    void stored_book_text_has_no_table_borders();
    void spell_toggle_keeps_waiting_typing();
    void status_of_one_version_data();
    void status_of_one_version();
    void status_choice_restyled_only_when_it_changes_data();
    void status_choice_restyled_only_when_it_changes();
    void publish_follows_the_scene();
    void scene_navigation_data();
    void scene_navigation();
    void navigation_keys_at_either_end_keep_the_caret_data();
    void navigation_keys_at_either_end_keep_the_caret();
    void choosing_a_chapter_shows_its_cards();
    void display_scope_is_kept_with_the_project();
    void word_count_data();
    void word_count();
    void register_activity_advances_writing_time_data();
    void register_activity_advances_writing_time();

private:
    void select_scene(int flat_index);
    void type_book(const QString& text);
    // The shown editor of the mode, "Book" or "Script".
    QTextEdit* editor_of(const QString& mode) const;
    // Hands out shared ownership, so a test can go on reading a scene after the project it
    // belonged to has been replaced.
    std::shared_ptr<Scene> scene(int flat_index) const { return fixture_->scene(flat_index); }
    WriterPage& page() const { return fixture_->page(); }
    WriterController& writer() const { return fixture_->writer; }

    // Empty outside a running test; the accessors above dereference it unchecked and may be called
    // only between init() and cleanup().
    std::unique_ptr<WriterFixture> fixture_;
};

void tst_WriterController::init() { fixture_ = std::make_unique<WriterFixture>(); }

// Destroying the fixture here, and not by the assignment in the next init(), keeps two fixtures
// from existing at once: make_unique would build the new one before the old one went.
void tst_WriterController::cleanup() { fixture_.reset(); }

void tst_WriterController::select_scene(int flat_index)
{
    // Goes through the outliner, as a user's choice does, and so sets off whatever storing and
    // loading the Writer does on a change of scene.
    fixture_->select(scene(flat_index));
    // A failing QCOMPARE returns from this helper and not from the test that called it: the
    // failure is recorded, but the caller's next lines still run.
    QCOMPARE(writer().current_scene(), scene(flat_index));
}

// Appends to what the book editor shows, using real key events so that the editor's own key
// handling and change signals take part. It does not wait for the store, so on return the text may
// be in the editor but not yet in the scene.
void tst_WriterController::type_book(const QString& text)
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    // Without this the text would go in wherever the caret was left, for example in front of a
    // draft that has just been loaded.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

// Anything other than "Script" yields the book editor. The common base type lets one test body
// serve both modes.
QTextEdit* tst_WriterController::editor_of(const QString& mode) const
{
    if (mode == QLatin1String("Script"))
        return page().screenplay_editor;
    return page().book_editor->editor;
}

void tst_WriterController::chosen_scene_is_shown_and_editable()
{
    // Scene 0 is current when a test starts, so scene 1 can be filled behind the Writer's back and
    // is read when it is selected below.
    scene(1)->book_versions[1] = QStringLiteral("<p>the harbour at dawn</p>");
    scene(1)->version_statuses[1] = QStringLiteral("Idea");
    select_scene(1);
    QCOMPARE(page().book_editor->current_item, scene(1));
    QCOMPARE(page().book_editor->editor->toPlainText(), QStringLiteral("the harbour at dawn"));
    QVERIFY(!page().book_editor->editor->isReadOnly());
    // The choice counts from 0 and the version slots from 1, so index 0 stands for version 1, the
    // slot filled above.
    QCOMPARE(page().version_combo->currentIndex(), 0);
    QCOMPARE(page().status_combo->currentText(), QStringLiteral("Idea"));
    QCOMPARE(page().scene_title_label->text(), scene(1)->name);
    QCOMPARE(fixture_->window.mirrored.last(), OutlineObject(scene(1)));

    // An invalid index leaves the outliner with no current item, which must leave the Writer with
    // no scene.
    fixture_->window.outliner_host.view.setCurrentIndex({});
    QVERIFY(!writer().current_scene());
}

// Objective: after New or Open no scene is current until one is chosen, and the editors neither
// show nor take typing for the previous project's scene.
void tst_WriterController::replaced_project_shows_nothing_until_a_scene_is_chosen()
{
    // Neither of these texts is stored yet when the project is replaced, which makes the next
    // steps a test of the waiting stores as well.
    type_book(QStringLiteral("previous story"));
    page().screenplay_editor->insertPlainText(QStringLiteral("PREVIOUS SCRIPT"));
    // Keeps the old scene alive past new_project(), so that its stored text can still be checked.
    const std::shared_ptr<Scene> previous = scene(0);

    // Has to be queued first, because the question about unsaved changes is asked and answered
    // inside new_project().
    fixture_->prompts.answers.enqueue(QMessageBox::Discard);
    fixture_->session.new_project();

    QCOMPARE(plain(previous->book_versions[1]), QStringLiteral("previous story"));  // stored before the question
    QVERIFY(!writer().current_scene());
    QVERIFY(!page().book_editor->current_item);
    for (QTextEdit* editor : {editor_of("Book"), editor_of("Script")}) {
        QVERIFY(editor->toPlainText().isEmpty());
        QVERIFY(editor->isReadOnly());
    }
    QCOMPARE(page().scene_title_label->text(), QStringLiteral("Untitled Scene"));
    // Gives a store left over from the old project time to run. If one did, it would write into
    // the new project and mark it changed, which the next line would catch.
    fixture_->let_time_pass(std::chrono::seconds(1));
    QVERIFY(!fixture_->session._is_project_dirty());

    // The read-only state must end with the first choice of a scene, or the new project could not
    // be written in.
    select_scene(0);
    QVERIFY(!editor_of("Book")->isReadOnly());
}

void tst_WriterController::renaming_the_current_scene_retitles_the_writer()
{
    const QString first_name = scene(0)->name;
    OutlinerModel& model = fixture_->window.model;
    // Renames through the model, as an edit in the outliner does, which also puts the change on
    // the undo stack used below.
    QVERIFY(model.setData(model._find_index(OutlineObject(scene(0))), QStringLiteral("Arrival")));
    QCOMPARE(page().scene_title_label->text(), QStringLiteral("Arrival"));
    QCOMPARE(page().retreat_scene_label->text(), QStringLiteral("Arrival"));

    // Undo changes the name without any new edit, so the title has to follow the model's change
    // and not the act of renaming.
    fixture_->window.outliner_host.undo_stack().undo();
    QCOMPARE(page().scene_title_label->text(), first_name);

    // Another scene's new name is not the Writer's title.
    QVERIFY(model.setData(model._find_index(OutlineObject(scene(1))), QStringLiteral("Departure")));
    QCOMPARE(scene(1)->name, QStringLiteral("Departure"));
    QCOMPARE(page().scene_title_label->text(), first_name);
}

void tst_WriterController::blank_version_shows_the_nearest_lower_one()
{
    const std::shared_ptr<Scene> shown = scene(0);
    // Book and screenplay are given different highest filled versions, 2 and 1, to show that each
    // kind looks for its own nearest lower text.
    shown->book_versions[2] = QStringLiteral("<p>second draft</p>");
    shown->screenplay_versions[1] = QStringLiteral("<p>INT. HOUSE</p>");

    // Index 2 is version 3, which is blank in both kinds. The book falls back to version 2,
    // "second draft", and the screenplay, blank there too, to version 1, "INT. HOUSE".
    page().version_combo->setCurrentIndex(2);

    QCOMPARE(shown->current_version, 3);
    QCOMPARE(page().book_editor->editor->toPlainText(), QStringLiteral("second draft"));
    QCOMPARE(page().screenplay_editor->toPlainText(), QStringLiteral("INT. HOUSE"));
    // The text on show came from version 2, but the typing belongs to version 3. Version 3
    // therefore receives the whole of "second draft and third", while version 2 must keep "second
    // draft".
    type_book(QStringLiteral(" and third"));
    page().version_combo->setCurrentIndex(1);  // switching stores what waits first
    QCOMPARE(plain(shown->book_versions[3]), QStringLiteral("second draft and third"));
    QCOMPARE(plain(shown->book_versions[2]), QStringLiteral("second draft"));
    QCOMPARE(page().book_editor->editor->toPlainText(), QStringLiteral("second draft"));
}

void tst_WriterController::version_then_mode_shows_the_new_versions_screenplay()
{
    const std::shared_ptr<Scene> shown = scene(0);
    shown->screenplay_versions[1] = QStringLiteral("<p>FIRST</p>");
    shown->screenplay_versions[2] = QStringLiteral("<p>SECOND</p>");
    // Changes the version while the book editor is on show, so the screenplay editor has to have
    // version 2's text by the time the mode changes; stale text would read "FIRST".
    page().version_combo->setCurrentIndex(1);

    writer().select_mode(QStringLiteral("Script"));

    QCOMPARE(writer().current_writer_mode(), QStringLiteral("Script"));
    QCOMPARE(page().screenplay_editor->toPlainText(), QStringLiteral("SECOND"));
    // isVisibleTo() asks whether the widget would show if the page did, so the result does not
    // depend on the page's own window being on screen.
    QVERIFY(page().screenplay_pane->isVisibleTo(&page()));
    QVERIFY(!page().book_editor->isVisibleTo(&page()));
}

void tst_WriterController::stores_wait_for_a_pause_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("wait_ms");  // after the last key, until the store
    // The waits come from the controller's own constants, so a changed pause moves the test with
    // it.
    QTest::newRow("Book: once typing pauses") << "Book" << WriterController::BOOK_STORE_PAUSE_MS;
    QTest::newRow("Script: one interval after the burst") << "Script" << WriterController::SCREENPLAY_STORE_INTERVAL_MS;
}

// Objective: a burst of typing is stored into its scene when its moment comes and not before, so
// a long scene is not written out on every key.
void tst_WriterController::stores_wait_for_a_pause()
{
    QFETCH(QString, mode);
    QFETCH(int, wait_ms);
    writer().select_mode(mode);
    const std::shared_ptr<Scene> shown = scene(0);
    QTextEdit* editor = editor_of(mode);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("FADE IN"));
    // A second burst straight after the first: the full text may be stored only once the wait that
    // follows this one is over.
    QTest::keyClicks(editor, QStringLiteral(" ON A HARBOUR"));
    // Reads the scene anew at each call, so the same lambda serves before and after the store.
    const auto stored = [&] {
        return plain(mode == QLatin1String("Book") ? shown->book_versions[1] : shown->screenplay_versions[1]);
    };

    // Stops one millisecond short of the store and then takes that last millisecond, which pins
    // the moment from both sides.
    fixture_->let_time_pass(std::chrono::milliseconds(wait_ms - 1));
    // Compares with the full text instead of asking for an empty one, so an earlier store of part
    // of the typing is allowed.
    QVERIFY(stored() != QStringLiteral("FADE IN ON A HARBOUR"));
    fixture_->let_time_pass(std::chrono::milliseconds(1));
    QCOMPARE(stored(), QStringLiteral("FADE IN ON A HARBOUR"));
    // The slot and the scene's own accessor must agree, since other code may read the text by
    // either way.
    QCOMPARE(plain(mode == QLatin1String("Book") ? shown->current_version_text(SceneTextKind::Book)
                                                 : shown->current_version_text(SceneTextKind::Screenplay)),
             QStringLiteral("FADE IN ON A HARBOUR"));
    QVERIFY(fixture_->session._is_project_dirty());
}

void tst_WriterController::switching_scene_stores_into_the_scene_typed_in_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

void tst_WriterController::switching_scene_stores_into_the_scene_typed_in()
{
    QFETCH(QString, mode);
    writer().select_mode(mode);
    // Scene 1 gets text of its own in both kinds, so a late store that went to the current scene
    // and not to the one typed in would overwrite it and be noticed.
    scene(1)->book_versions[1] = QStringLiteral("<p>other scene</p>");
    scene(1)->screenplay_versions[1] = QStringLiteral("<p>OTHER SCENE</p>");
    QTextEdit* editor = editor_of(mode);
    editor->setFocus();
    // Two bursts: the second waits for its store when the scene changes.
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QTest::keyClicks(editor, QStringLiteral(" here"));

    select_scene(1);
    fixture_->let_time_pass(std::chrono::seconds(1));  // any store still waiting has run

    const auto text_of = [&](int index) {
        return plain(mode == QLatin1String("Book") ? scene(index)->book_versions[1]
                                                   : scene(index)->screenplay_versions[1]);
    };
    QCOMPARE(text_of(0), QStringLiteral("typed here"));
    QCOMPARE(text_of(1), mode == QLatin1String("Book") ? QStringLiteral("other scene") : QStringLiteral("OTHER SCENE"));
    // The editor must show what scene 1 holds, with nothing of the typing carried over from scene
    // 0.
    QCOMPARE(editor->toPlainText(), text_of(1));
}

// Objective: typing still waiting for its store reaches the file, and the project's spell-check
// choice goes with it.
void tst_WriterController::waiting_typing_is_stored_before_a_save()
{
    type_book(QStringLiteral("last words"));
    // Switching spell checking in the middle must neither lose the first words nor stop the later
    // ones from being stored.
    page().spell_toggle->click();
    type_book(QStringLiteral(" and more"));
    const QString path = fixture_->program.path("novel.tvl");
    // The new project has no file yet, so saving asks for a name; it is queued before the call
    // that takes it.
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(fixture_->session.save_project());
    // Reads the file back into a separate Project, so the checks see what was written and not what
    // is in memory.
    const Project saved = Project::from_dict(read_tvl_dict(path));
    QCOMPARE(plain(saved.get_flat_scenes().first()->book_versions[1]), QStringLiteral("last words and more"));
    QVERIFY(saved.spell_check_enabled);
}

// Objective: the book text stored for a scene is the editor's own stored form, whose tables carry
// no borders, whichever way the store is reached.
void tst_WriterController::stored_book_text_has_no_table_borders()
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    type_book(QStringLiteral("Before the table"));
    QTextCursor cursor = editor->textCursor();
    QTextTableFormat bordered;
    // The table in the document really has a border, so its absence from the stored text must come
    // from the editor's stored form and not from a table that had none.
    bordered.setBorder(2);
    cursor.insertTable(2, 2, bordered)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));

    // Leaving the scene stores what waits, so no time has to pass before the text is read.
    select_scene(1);

    const QString stored = scene(0)->book_versions[1];
    // Matches the first table's opening tag with its attributes. The search for "border" in it
    // ignores case and so covers attributes and inline style alike, but does not look at the
    // cells.
    const QRegularExpressionMatch table = QRegularExpression("<table[^>]*>").match(stored);
    QVERIFY2(table.hasMatch(), qPrintable(stored));
    QVERIFY2(!table.captured().contains(QLatin1String("border"), Qt::CaseInsensitive), qPrintable(table.captured()));
    QCOMPARE(scene(0)->current_version_text(SceneTextKind::Book), stored);
}

void tst_WriterController::spell_toggle_keeps_waiting_typing()
{
    type_book(QStringLiteral("unsaved words"));
    page().spell_toggle->click();
    // No time has passed since the click, so the toggle itself must have stored the typing.
    QCOMPARE(plain(scene(0)->book_versions[1]), QStringLiteral("unsaved words"));
    QCOMPARE(page().book_editor->editor->toPlainText(), QStringLiteral("unsaved words"));
    QVERIFY(page().book_editor->editor->spell_highlighter());
}

void tst_WriterController::status_of_one_version_data()
{
    QTest::addColumn<int>("status_index");
    QTest::addColumn<QString>("style");
    QTest::newRow("Idea") << 0 << "QComboBox { background-color: #c2dee4; color: #545454; }";
    QTest::newRow("Revision") << 2 << "QComboBox { background-color: #bed6b4; color: #545454; }";
}

void tst_WriterController::status_of_one_version()
{
    QFETCH(int, status_index);
    QFETCH(QString, style);
    const std::shared_ptr<Scene> shown = scene(0);
    // Every version starts as "Final", a status neither row chooses, so a change that reached a
    // wrong version would show.
    shown->version_statuses = VersionSlots<QString>(QStringLiteral("Final"));
    page().version_combo->setCurrentIndex(1);
    // Taken after the change of version, so the difference checked below counts the status choice
    // alone.
    const int planner_refreshes = fixture_->window.outliner_host.planner_refreshes;

    page().status_combo->setCurrentIndex(status_index);

    // Index 1 is version 2, so slot 2 takes the new status; the loop then checks that the other
    // three slots kept theirs.
    QCOMPARE(shown->version_statuses[2], page().status_combo->itemText(status_index));
    for (int version : {1, 3, 4})
        QCOMPARE(shown->version_statuses[version], QStringLiteral("Final"));
    QCOMPARE(page().status_combo->styleSheet(), style);
    QVERIFY(fixture_->session._is_project_dirty());
    // The planner's boxes and the designer's texts show the status too.
    QCOMPARE(fixture_->window.outliner_host.planner_refreshes, planner_refreshes + 1);
    // An absolute count, unlike the planner's: the change of version above must not have refreshed
    // these texts either.
    QCOMPARE(fixture_->window.dynamic_text_refreshes, 1);
    // Back on version 1 the choice shows that version's own status.
    page().version_combo->setCurrentIndex(0);
    QCOMPARE(page().status_combo->currentText(), QStringLiteral("Final"));
    QVERIFY(qobject_cast<StatusDelegate*>(page().status_combo->itemDelegate()));
}

void tst_WriterController::status_choice_restyled_only_when_it_changes_data()
{
    QTest::addColumn<QString>("shown_status");
    QTest::addColumn<QString>("loaded_status");
    QTest::addColumn<bool>("restyled");
    QTest::newRow("the same status") << "Final"
                                     << "Final" << false;
    QTest::newRow("another status") << "Final"
                                    << "Draft" << true;
    // An empty status is shown in the style of "Final", as the first check in the test expects, so
    // going from it to "Idea" is a change of style.
    QTest::newRow("no status to one") << ""
                                      << "Idea" << true;
}

// Objective: loading a scene version sets the status choice's style only when its status has
// another style than the one shown, since each style sheet set polishes the choice and its list
// anew; the style shown is always the loaded status's own.
void tst_WriterController::status_choice_restyled_only_when_it_changes()
{
    QFETCH(QString, shown_status);
    QFETCH(QString, loaded_status);
    QFETCH(bool, restyled);
    QComboBox& choice = *page().status_combo;
    const std::shared_ptr<Scene> shown = scene(0);
    // Version and status are set directly on the scene, which tells the Writer nothing;
    // update_version_ui() has to be called to load them.
    shown->current_version = 1;
    shown->version_statuses[1] = shown_status;
    writer().update_version_ui();
    QCOMPARE(choice.styleSheet(), status_combo_style(shown_status.isEmpty() ? QStringLiteral("Final") : shown_status));

    // Counted as the widget takes them, from the style sheet set on to its polish.
    int style_changes = 0;
    EventCounter counter(QEvent::StyleChange, style_changes);
    // Installed after the first status is on show, so that setting up the starting style is not
    // counted.
    choice.installEventFilter(&counter);
    shown->version_statuses[1] = loaded_status;
    writer().update_version_ui();
    choice.removeEventFilter(&counter);

    // Asks whether there was a change and not how many, as one style sheet may bring more than one
    // StyleChange event.
    QCOMPARE(style_changes > 0, restyled);
    QCOMPARE(choice.currentText(), loaded_status);
    QCOMPARE(choice.styleSheet(), status_combo_style(loaded_status));
}

void tst_WriterController::publish_follows_the_scene()
{
    // Unticking must reach the current scene, and scene 1, still ticked below, shows that it
    // reached no other.
    page().publish_check->setChecked(false);
    QVERIFY(!scene(0)->publish);
    QVERIFY(fixture_->session._is_project_dirty());
    select_scene(1);
    QVERIFY(page().publish_check->isChecked());
    // Coming back shows the stored value again, so loading scene 1's tick in between did not write
    // it into scene 0.
    select_scene(0);
    QVERIFY(!page().publish_check->isChecked());
}

void tst_WriterController::scene_navigation_data()
{
    QTest::addColumn<int>("start");  // -1: no current scene
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Page Down to the next") << 0 << int(Qt::Key_PageDown) << 1;
    QTest::newRow("across a chapter") << 1 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Page Down on the last stays") << 2 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Page Up on the first stays") << 0 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Page Up without a scene goes to the last") << -1 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("Page Down without a scene goes to the first") << -1 << int(Qt::Key_PageDown) << 0;
}

void tst_WriterController::scene_navigation()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    if (start >= 0)
        select_scene(start);
    QCoreApplication::processEvents();  // the Writer's deferred layout steps
    // Measured once the layout has settled and before the key is pressed, as the state the
    // navigation has to leave alone.
    const QList<int> sizes = page().writer_splitter->sizes();
    const bool compass_shown = page().cards_pane->isVisible();
    if (start < 0) {
        fixture_->window.outliner_host.view.setCurrentIndex({});
        QVERIFY(!writer().current_scene());
    }

    // The keys belong to the navigation even in the read-only editor of no scene.
    QTest::keyClick(page().book_editor->editor, Qt::Key(key));

    QCOMPARE(writer().current_scene(), scene(expected));
    // The outliner's selection must move along with the Writer, or the two would show different
    // scenes.
    QCOMPARE(fixture_->window.outliner_host.view.currentIndex(),
             fixture_->window.model._find_index(OutlineObject(scene(expected))));
    // Lets layout steps put off by the change of scene run first; a splitter moved by one of them
    // would otherwise be missed.
    QCoreApplication::processEvents();
    QCOMPARE(page().writer_splitter->sizes(), sizes);
    QCOMPARE(page().cards_pane->isVisible(), compass_shown);
}

void tst_WriterController::navigation_keys_at_either_end_keep_the_caret_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("scene_index");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const QString mode : {"Book", "Script"}) {
        const auto row = [&](const char* name, int index, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // Puts the mode into the row name, since row names should differ: four keys in two
            // modes give eight rows.
            QTest::addRow("%s, %s", qPrintable(mode), name) << mode << index << int(key) << modifiers;
        };
        row("Page Up on the first scene", 0, Qt::Key_PageUp, Qt::NoModifier);
        row("Ctrl+Up on the first scene", 0, Qt::Key_Up, Qt::ControlModifier);
        row("Page Down on the last scene", 2, Qt::Key_PageDown, Qt::NoModifier);
        row("Ctrl+Down on the last scene", 2, Qt::Key_Down, Qt::ControlModifier);
    }
}

// Objective: a scene navigation key at the first or last scene belongs to the navigation even
// though there is nowhere to go: the scene stays and the caret does not move.
void tst_WriterController::navigation_keys_at_either_end_keep_the_caret()
{
    QFETCH(QString, mode);
    QFETCH(int, scene_index);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // One paragraph is 60 sentences long, so it wraps over many lines and leaves a caret inside it
    // room to move either way.
    const QString paragraphs = QStringLiteral("<p>%1</p>").arg(QStringLiteral("Long lines of words. ").repeated(60));
    scene(scene_index)->book_versions[1] = paragraphs.repeated(3);
    scene(scene_index)->screenplay_versions[1] = paragraphs.repeated(3);
    writer().select_mode(mode);
    select_scene(scene_index);
    QTextEdit* editor = editor_of(mode);
    editor->setFocus();
    // Block 1 is the middle one of the three paragraphs. With text before and after the caret, a
    // key that reached the editor's own handling could move it.
    QTextCursor middle(editor->document()->findBlockByNumber(1));
    middle.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor, 20);
    editor->setTextCursor(middle);
    const int caret = editor->textCursor().position();
    const QString text = editor->toPlainText();

    QTest::keyClick(editor, Qt::Key(key), modifiers);

    QCOMPARE(writer().current_scene(), scene(scene_index));
    QCOMPARE(editor->textCursor().position(), caret);
    // A position alone would not reveal a selection made with the caret as its moving end, so this
    // is checked as well.
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(editor->toPlainText(), text);
}

void tst_WriterController::choosing_a_chapter_shows_its_cards()
{
    // Left waiting on purpose: choosing a chapter leaves the scene just as choosing another scene
    // does, and must store this first.
    type_book(QStringLiteral("kept"));
    const std::shared_ptr<Chapter> chapter = fixture_->project().books.first()->acts.first()->chapters.first();

    // Uses the fixture directly, because select_scene() expects a current scene afterwards and a
    // chapter gives none.
    fixture_->select(chapter);

    QVERIFY(!writer().current_scene());
    QCOMPARE(plain(scene(0)->book_versions[1]), QStringLiteral("kept"));
    IndexCardView* cards = writer().shown_index_card_view();
    QVERIFY(cards);
    // One card for each of the chapter's own scenes; those of other chapters must not appear.
    QCOMPARE(cards->findChildren<ChildItemWidget*>().size(), chapter->scenes.size());
    QCOMPARE(fixture_->window.mirrored.last(), OutlineObject(chapter));
    QVERIFY(!page().book_editor->isVisibleTo(&page()));
    QVERIFY(!page().stats_bar->isVisibleTo(&page()));
    // Going back to the scene has to undo the whole switch: cards gone, editor shown and the
    // typing still there.
    select_scene(0);
    QVERIFY(page().book_editor->isVisibleTo(&page()));
    QVERIFY(!writer().shown_index_card_view());
    QCOMPARE(page().book_editor->editor->toPlainText(), QStringLiteral("kept"));
}

void tst_WriterController::display_scope_is_kept_with_the_project()
{
    // Connected before the scope is set, so that the announcement cannot be missed.
    QSignalSpy announced(&writer(), &WriterController::display_scope_changed);

    writer()._set_display_scope(QStringLiteral("Chapter"));

    QCOMPARE(writer().display_scope(), QStringLiteral("Chapter"));
    QCOMPARE(fixture_->project().display_scope, QStringLiteral("Chapter"));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toString(), QStringLiteral("Chapter"));
    // Until the continuous view exists every scope shows its anchor, the current scene.
    QCOMPARE(writer().current_scene(), scene(0));
    QVERIFY(page().book_editor->isVisibleTo(&page()));

    // A project's own scope comes back when its settings are applied.
    fixture_->project().display_scope = QStringLiteral("Act");
    writer().apply_project_editor_settings();
    QCoreApplication::processEvents();
    QCOMPARE(writer().display_scope(), QStringLiteral("Act"));
}

void tst_WriterController::word_count_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << "" << 0;
    // The end of a paragraph separates words: run together, "two" and "three" would count as one
    // and give 2 instead of 3.
    QTest::newRow("paragraphs") << "<p>one two</p><p>three</p>" << 3;
    // Tags do not separate words: the text reads "abc d", which is 2 words.
    QTest::newRow("markup inside words") << "<p>a<b>b</b>c d</p>" << 2;
    // A non-breaking space counts as white space and not as a word.
    QTest::newRow("only white space") << "<p>   </p><p>&nbsp;</p>" << 0;
}

void tst_WriterController::word_count()
{
    QFETCH(QString, html);
    QFETCH(int, words);
    QCOMPARE(WriterController::get_word_count(html), words);
}

void tst_WriterController::register_activity_advances_writing_time_data()
{
    QTest::addColumn<int>("idle_seconds");
    QTest::addColumn<double>("minutes");
    // 120 seconds are 120 / 60 = 2.0 minutes, counted in full because the pause is within the idle
    // threshold.
    QTest::newRow("a short pause counts whole") << 120 << 2.0;
    // An hour away adds the threshold, not 60 minutes.
    QTest::newRow("a long pause counts as the idle threshold")
        << 3600 << WriterController::IDLE_THRESHOLD_SECONDS / 60.0;
}

// Objective: the writing time grows by the time since the writer last typed, a pause away from the
// desk by no more than the idle threshold; the clock is the program's, so the figures are exact.
void tst_WriterController::register_activity_advances_writing_time()
{
    QFETCH(int, idle_seconds);
    QFETCH(double, minutes);
    const QTime now = fixture_->clock.now().time();
    // Places the last activity exactly idle_seconds before the program's clock, so no real waiting
    // is needed.
    writer().set_writer_last_activity(now.addSecs(-idle_seconds));
    const double before = fixture_->project().runtime_minutes;

    writer().register_activity();

    // Compares the growth, so the project may start with any writing time.
    QCOMPARE(fixture_->project().runtime_minutes - before, minutes);
    // The activity just registered becomes the new starting point; otherwise the next call would
    // count the same pause again.
    QCOMPARE(writer().writer_last_activity(), now);
    // Registering activity adds time but no keystrokes, as no key was pressed in this test.
    QCOMPARE(scene(0)->version_stats.book[1]["keystrokes"], 0);
}

TORVEL_TEST_MAIN(tst_WriterController)
#include "tst_writer_controller.moc"
