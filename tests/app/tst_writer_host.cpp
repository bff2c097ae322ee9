// Objective: the Writer shows the outliner's scene in the version chosen, stores every edit into the
// scene and version it was made in (never into whatever is current by the time the store runs),
// switches modes and versions without losing typing, keeps each editor's own stored form through a
// scene switch, a save and a reopen at any zoom, and navigates between scenes without disturbing
// its chrome or, at either end, the caret.
#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "support/core_keys.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/screenplay_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// Each paragraph of a script as the writer sees it: its element, text and layout.
QStringList laid_out(const ScreenplayEdit& editor)
{
    QStringList paragraphs;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<ElementType> element = ScreenplayEdit::element_of(block);
        const QTextBlockFormat format = block.blockFormat();
        paragraphs.append(QStringLiteral("%1: %2 [left %3, right %4, top %5, align %6]")
                              .arg(element ? element_name(*element) : QStringLiteral("none"), block.text())
                              .arg(format.leftMargin(), 0, 'f', 2)
                              .arg(format.rightMargin(), 0, 'f', 2)
                              .arg(format.topMargin(), 0, 'f', 2)
                              .arg(int(format.alignment())));
    }
    return paragraphs;
}

QStringList elements_of(const ScreenplayEdit& editor)
{
    QStringList paragraphs;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<ElementType> element = ScreenplayEdit::element_of(block);
        paragraphs.append((element ? element_name(*element) : QStringLiteral("none")) + ": " + block.text());
    }
    return paragraphs;
}

}  // namespace

class tst_WriterHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void new_project_shows_its_first_scene();
    void renaming_the_current_scene_retitles_the_writer();
    void blank_version_shows_the_nearest_lower_one();
    void version_then_mode_shows_the_new_versions_screenplay();
    void screenplay_burst_is_stored_within_the_interval();
    void switching_scene_stores_into_the_scene_typed_in_data();
    void switching_scene_stores_into_the_scene_typed_in();
    void script_survives_switch_save_and_reopen_at_any_zoom_data();
    void script_survives_switch_save_and_reopen_at_any_zoom();
    void stored_book_text_has_no_table_borders();
    void text_stays_in_view_in_a_narrow_pane_data();
    void text_stays_in_view_in_a_narrow_pane();
    void spell_toggle_keeps_waiting_typing();
    void status_of_one_version_data();
    void status_of_one_version();
    void publish_follows_the_scene();
    void scene_navigation_data();
    void scene_navigation();
    void navigation_keys_at_either_end_keep_the_caret_data();
    void navigation_keys_at_either_end_keep_the_caret();
    void choosing_a_chapter_shows_its_cards();
    void display_scope_is_kept_with_the_project();
    void word_count_data();
    void word_count();
    void register_activity_advances_writing_time();
    void statistics_show_in_stats_mode();

private:
    void select_scene(int flat_index);
    void type_book(const QString& text);
    // The shown editor of the mode, "Book" or "Script".
    QTextEdit* editor_of(const QString& mode) const;
    std::shared_ptr<Scene> scene(int flat_index) const { return window_->project->get_flat_scenes().at(flat_index); }

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterHost::initTestCase() { configure_test_core_keys(); }

void tst_WriterHost::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->new_project();
    window_->resize(1200, 800);
    window_->show();
    window_->tabs->setCurrentWidget(window_->writer_tab);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late steps of New
}

void tst_WriterHost::cleanup()
{
    window_.reset();
    fixture_.reset();
}

void tst_WriterHost::select_scene(int flat_index)
{
    const QModelIndex index = window_->outliner_model->_find_index(OutlineObject(scene(flat_index)));
    QVERIFY(index.isValid());
    window_->outliner->setCurrentIndex(index);
    QCOMPARE(window_->current_scene, scene(flat_index));
}

void tst_WriterHost::type_book(const QString& text)
{
    PersistentFontTextEdit* editor = window_->book_editor->editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

QTextEdit* tst_WriterHost::editor_of(const QString& mode) const
{
    if (mode == QLatin1String("Script"))
        return window_->screenplay_editor;
    return window_->book_editor->editor;
}

void tst_WriterHost::new_project_shows_its_first_scene()
{
    QCOMPARE(window_->current_scene, scene(0));
    QCOMPARE(window_->book_editor->current_item, scene(0));
    QVERIFY(!window_->book_editor->editor->isReadOnly());
    QCOMPARE(window_->version_combo->currentIndex(), 0);
    QCOMPARE(window_->status_combo->currentText(), scene(0)->version_statuses[1]);

    window_->outliner->setCurrentIndex({});
    QVERIFY(!window_->current_scene);
}

void tst_WriterHost::renaming_the_current_scene_retitles_the_writer()
{
    const QString first_name = scene(0)->name;
    const QModelIndex current = window_->outliner->currentIndex();
    QVERIFY(window_->outliner_model->setData(current, QStringLiteral("Arrival")));
    QCOMPARE(window_->scene_title_label->text(), QStringLiteral("Arrival"));
    QCOMPARE(window_->retreat_scene_label->text(), QStringLiteral("Arrival"));

    window_->undo_stack->undo();
    QCOMPARE(window_->scene_title_label->text(), first_name);

    // Another scene's new name is not the Writer's title.
    const QModelIndex other = window_->outliner_model->_find_index(OutlineObject(scene(1)));
    QVERIFY(window_->outliner_model->setData(other, QStringLiteral("Departure")));
    QCOMPARE(scene(1)->name, QStringLiteral("Departure"));
    QCOMPARE(window_->scene_title_label->text(), first_name);
}

void tst_WriterHost::blank_version_shows_the_nearest_lower_one()
{
    const std::shared_ptr<Scene> shown = scene(0);
    shown->book_versions[2] = QStringLiteral("<p>second draft</p>");
    shown->screenplay_versions[1] = QStringLiteral("<p>INT. HOUSE</p>");

    window_->version_combo->setCurrentIndex(2);

    QCOMPARE(shown->current_version, 3);
    QCOMPARE(window_->book_editor->editor->toPlainText(), QStringLiteral("second draft"));
    QCOMPARE(window_->screenplay_editor->toPlainText(), QStringLiteral("INT. HOUSE"));
    type_book(QStringLiteral(" and third"));
    window_->version_combo->setCurrentIndex(1);  // switching stores what waits first
    QCOMPARE(plain(shown->book_versions[3]), QStringLiteral("second draft and third"));
    QCOMPARE(plain(shown->book_versions[2]), QStringLiteral("second draft"));
    QCOMPARE(window_->book_editor->editor->toPlainText(), QStringLiteral("second draft"));
}

void tst_WriterHost::version_then_mode_shows_the_new_versions_screenplay()
{
    const std::shared_ptr<Scene> shown = scene(0);
    shown->screenplay_versions[1] = QStringLiteral("<p>FIRST</p>");
    shown->screenplay_versions[2] = QStringLiteral("<p>SECOND</p>");
    window_->version_combo->setCurrentIndex(1);

    window_->mode_combo->setCurrentText(QStringLiteral("Script"));

    QCOMPARE(window_->current_writer_mode(), QStringLiteral("Script"));
    QCOMPARE(window_->screenplay_editor->toPlainText(), QStringLiteral("SECOND"));
    QVERIFY(window_->screenplay_pane->isVisibleTo(window_.get()));
    QVERIFY(!window_->book_editor->isVisibleTo(window_.get()));
}

void tst_WriterHost::screenplay_burst_is_stored_within_the_interval()
{
    window_->mode_combo->setCurrentText(QStringLiteral("Script"));
    const std::shared_ptr<Scene> shown = scene(0);
    window_->screenplay_editor->setFocus();
    QTest::keyClicks(window_->screenplay_editor, QStringLiteral("FADE IN"));
    QTest::keyClicks(window_->screenplay_editor, QStringLiteral(" ON A HARBOUR"));

    // The trailing store comes one interval after the burst.
    fixture_->let_time_pass(std::chrono::milliseconds(MainWindow::SCREENPLAY_STORE_INTERVAL_MS - 1));
    QVERIFY(plain(shown->screenplay_versions[1]) != QStringLiteral("FADE IN ON A HARBOUR"));
    fixture_->let_time_pass(std::chrono::milliseconds(1));
    QCOMPARE(plain(shown->screenplay_versions[1]), QStringLiteral("FADE IN ON A HARBOUR"));
    QCOMPARE(plain(shown->screenplay_content), QStringLiteral("FADE IN ON A HARBOUR"));
}

void tst_WriterHost::switching_scene_stores_into_the_scene_typed_in_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

void tst_WriterHost::switching_scene_stores_into_the_scene_typed_in()
{
    QFETCH(QString, mode);
    window_->mode_combo->setCurrentText(mode);
    scene(1)->book_versions[1] = QStringLiteral("<p>other scene</p>");
    scene(1)->screenplay_versions[1] = QStringLiteral("<p>OTHER SCENE</p>");
    QTextEdit* editor = mode == QLatin1String("Book") ? static_cast<QTextEdit*>(window_->book_editor->editor)
                                                      : static_cast<QTextEdit*>(window_->screenplay_editor);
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
    QCOMPARE(editor->toPlainText(), text_of(1));
}

void tst_WriterHost::script_survives_switch_save_and_reopen_at_any_zoom_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom : {90, 100, 110, 125, 200})
        QTest::addRow("%d %%", zoom) << zoom;
}

// Objective: a script typed at any zoom comes back with every element and margin as typed after
// switching scenes, after saving and after reopening the file at the same zoom.
void tst_WriterHost::script_survives_switch_save_and_reopen_at_any_zoom()
{
    QFETCH(int, zoom);
    window_->zoom_combo->setCurrentIndex(window_->zoom_combo->findData(zoom));
    emit window_->zoom_combo->activated(window_->zoom_combo->currentIndex());
    QCOMPARE(window_->zoom_level, zoom);
    window_->mode_combo->setCurrentText(QStringLiteral("Script"));
    ScreenplayEdit* editor = window_->screenplay_editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("int. harbour - night"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Rain falls."));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, QStringLiteral("john"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Where is she?"));
    QCOMPARE(elements_of(*editor), (QStringList{"Scene Heading: INT. HARBOUR - NIGHT", "Action: Rain falls.",
                                                "Character: JOHN", "Dialogue: Where is she?"}));
    const QStringList typed = laid_out(*editor);

    select_scene(1);
    select_scene(0);
    QCOMPARE(laid_out(*window_->screenplay_editor), typed);

    const QString path = fixture_->program.path("script.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->save_project());
    QCOMPARE(laid_out(*window_->screenplay_editor), typed);

    auto reopened = fixture_->make_window();
    reopened->resize(1200, 800);
    reopened->show();
    reopened->zoom_combo->setCurrentIndex(reopened->zoom_combo->findData(zoom));
    emit reopened->zoom_combo->activated(reopened->zoom_combo->currentIndex());
    reopened->open_project_with_path(path);
    QCOMPARE(reopened->current_writer_mode(), QStringLiteral("Script"));
    QCOMPARE(reopened->current_scene->id, scene(0)->id);
    QCOMPARE(laid_out(*reopened->screenplay_editor), typed);
}

// Objective: the book text stored for a scene is the editor's own stored form, whose tables carry
// no borders, whichever way the store is reached.
void tst_WriterHost::stored_book_text_has_no_table_borders()
{
    PersistentFontTextEdit* editor = window_->book_editor->editor;
    type_book(QStringLiteral("Before the table"));
    QTextCursor cursor = editor->textCursor();
    QTextTableFormat bordered;
    bordered.setBorder(2);
    cursor.insertTable(2, 2, bordered)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));

    select_scene(1);

    const QString stored = scene(0)->book_versions[1];
    const QRegularExpressionMatch table = QRegularExpression("<table[^>]*>").match(stored);
    QVERIFY2(table.hasMatch(), qPrintable(stored));
    QVERIFY2(!table.captured().contains(QLatin1String("border"), Qt::CaseInsensitive), qPrintable(table.captured()));
    QCOMPARE(scene(0)->content, stored);
}

void tst_WriterHost::text_stays_in_view_in_a_narrow_pane_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book with a fixed width") << "Book";
    QTest::newRow("Script") << "Script";
}

// Objective: on a laptop-sized window with the outliner and the compass open, the page is wider
// than the editor's pane; nothing typed is hidden past the right edge, and the caret stays in view
// even at the far right of the page.
void tst_WriterHost::text_stays_in_view_in_a_narrow_pane()
{
    QFETCH(QString, mode);
    window_->resize(1360, 768);
    QVERIFY(window_->outliner_container->isVisible());
    QVERIFY(window_->cards_pane->isVisible());
    window_->mode_combo->setCurrentText(mode);
    window_->book_editor->fixed_width_check->setChecked(true);
    QTextEdit* editor = editor_of(mode);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("The rain came in sideways off the harbour and nobody moved. ").repeated(3));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("cut to:"));
    QTest::keyClick(editor, Qt::Key_Return);
    editor->moveCursor(QTextCursor::Up);
    editor->moveCursor(QTextCursor::EndOfBlock);
    QCoreApplication::processEvents();

    // What shows the page: the editor's own view, or the page's scroll area in Script mode.
    QWidget* view = mode == QLatin1String("Script") ? window_->screenplay_scroll->viewport()
                                                    : window_->book_editor->editor_scroll->viewport();
    const int page_width = mode == QLatin1String("Script")
                               ? window_->screenplay_container->minimumWidth()
                               : SceneEditor::FIXED_WIDTH;
    QVERIFY2(view->width() < page_width,
             qPrintable(QStringLiteral("the pane (%1) is not narrower than the page (%2)").arg(view->width()).arg(page_width)));
    if (mode == QLatin1String("Book"))
        QVERIFY(editor->document()->textWidth() <= editor->viewport()->width());
    const QRect caret = editor->cursorRect().translated(editor->viewport()->mapTo(view, QPoint(0, 0)));
    QVERIFY2(caret.left() >= 0 && caret.right() <= view->width(),
             qPrintable(QStringLiteral("caret at x %1 in a view %2 wide").arg(caret.left()).arg(view->width())));
    // The line holding the caret, the right-aligned transition in Script, shows whole.
    const QTextBlock block = editor->textCursor().block();
    const QRectF line = block.layout()->lineAt(0).naturalTextRect().translated(
        editor->document()->documentLayout()->blockBoundingRect(block).topLeft());
    const QPoint line_end = editor->viewport()->mapTo(view, QPoint(int(line.right()), 0));
    QVERIFY2(line_end.x() <= view->width(), qPrintable(QStringLiteral("the line ends at x %1 in a view %2 wide")
                                                           .arg(line_end.x())
                                                           .arg(view->width())));
}

void tst_WriterHost::spell_toggle_keeps_waiting_typing()
{
    type_book(QStringLiteral("unsaved words"));
    window_->spell_toggle->click();
    QCOMPARE(plain(scene(0)->book_versions[1]), QStringLiteral("unsaved words"));
    QCOMPARE(window_->book_editor->editor->toPlainText(), QStringLiteral("unsaved words"));
    QVERIFY(window_->book_editor->editor->spell_highlighter());
}

void tst_WriterHost::status_of_one_version_data()
{
    QTest::addColumn<int>("status_index");
    QTest::addColumn<QString>("style");
    QTest::newRow("Idea") << 0 << "QComboBox { background-color: #c2dee4; color: #545454; }";
    QTest::newRow("Revision") << 2 << "QComboBox { background-color: #bed6b4; color: #545454; }";
}

void tst_WriterHost::status_of_one_version()
{
    QFETCH(int, status_index);
    QFETCH(QString, style);
    const std::shared_ptr<Scene> shown = scene(0);
    shown->version_statuses = VersionSlots<QString>(QStringLiteral("Final"));
    window_->version_combo->setCurrentIndex(1);

    window_->status_combo->setCurrentIndex(status_index);

    QCOMPARE(shown->version_statuses[2], window_->status_combo->itemText(status_index));
    for (int version : {1, 3, 4})
        QCOMPARE(shown->version_statuses[version], QStringLiteral("Final"));
    QCOMPARE(window_->status_combo->styleSheet(), style);
    QVERIFY(window_->_is_project_dirty());
    // Back on version 1 the choice shows that version's own status.
    window_->version_combo->setCurrentIndex(0);
    QCOMPARE(window_->status_combo->currentText(), QStringLiteral("Final"));
    QVERIFY(qobject_cast<StatusDelegate*>(window_->status_combo->itemDelegate()));
}

void tst_WriterHost::publish_follows_the_scene()
{
    window_->publish_check->setChecked(false);
    QVERIFY(!scene(0)->publish);
    select_scene(1);
    QVERIFY(window_->publish_check->isChecked());
    select_scene(0);
    QVERIFY(!window_->publish_check->isChecked());
}

void tst_WriterHost::scene_navigation_data()
{
    QTest::addColumn<int>("start");  // -1: no current scene
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");  // -1: no current scene
    QTest::newRow("Page Down to the next") << 0 << int(Qt::Key_PageDown) << 1;
    QTest::newRow("across a chapter") << 1 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Page Down on the last stays") << 2 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Page Up on the first stays") << 0 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Page Up without a scene goes to the last") << -1 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("Page Down without a scene goes to the first") << -1 << int(Qt::Key_PageDown) << 0;
}

void tst_WriterHost::scene_navigation()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    if (start >= 0)
        select_scene(start);
    else
        window_->current_scene.reset();
    QCoreApplication::processEvents();  // the Writer's deferred layout steps
    const QList<int> sizes = window_->writer_splitter->sizes();
    const bool compass_shown = window_->cards_pane->isVisible();

    QTest::keyClick(window_->book_editor->editor, Qt::Key(key));

    QCOMPARE(window_->current_scene, scene(expected));
    QCOMPARE(window_->outliner->currentIndex(), window_->outliner_model->_find_index(OutlineObject(scene(expected))));
    QCoreApplication::processEvents();
    QCOMPARE(window_->writer_splitter->sizes(), sizes);
    QCOMPARE(window_->cards_pane->isVisible(), compass_shown);
}

void tst_WriterHost::navigation_keys_at_either_end_keep_the_caret_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("scene_index");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const QString mode : {"Book", "Script"}) {
        const auto row = [&](const char* name, int index, Qt::Key key, Qt::KeyboardModifiers modifiers) {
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
void tst_WriterHost::navigation_keys_at_either_end_keep_the_caret()
{
    QFETCH(QString, mode);
    QFETCH(int, scene_index);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QString paragraphs = QStringLiteral("<p>%1</p>").arg(QStringLiteral("Long lines of words. ").repeated(60));
    scene(scene_index)->book_versions[1] = paragraphs.repeated(3);
    scene(scene_index)->screenplay_versions[1] = paragraphs.repeated(3);
    window_->mode_combo->setCurrentText(mode);
    select_scene(scene_index);
    QTextEdit* editor = editor_of(mode);
    editor->setFocus();
    QTextCursor middle(editor->document()->findBlockByNumber(1));
    middle.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor, 20);
    editor->setTextCursor(middle);
    const int caret = editor->textCursor().position();
    const QString text = editor->toPlainText();

    QTest::keyClick(editor, Qt::Key(key), modifiers);

    QCOMPARE(window_->current_scene, scene(scene_index));
    QCOMPARE(editor->textCursor().position(), caret);
    QVERIFY(!editor->textCursor().hasSelection());
    QCOMPARE(editor->toPlainText(), text);
}

void tst_WriterHost::choosing_a_chapter_shows_its_cards()
{
    type_book(QStringLiteral("kept"));
    const QModelIndex chapter = window_->outliner_model->_find_index(
        OutlineObject(window_->project->books.first()->acts.first()->chapters.first()));

    window_->outliner->setCurrentIndex(chapter);

    QVERIFY(!window_->current_scene);
    QCOMPARE(plain(scene(0)->book_versions[1]), QStringLiteral("kept"));
    QVERIFY(window_->_shown_index_card_view());
    QCOMPARE(window_->planner_host->planner_selection_items(),
             QList<StoryObject>{StoryObject(window_->project->books.first()->acts.first()->chapters.first())});
    QVERIFY(!window_->book_editor->isVisibleTo(window_.get()));
    QVERIFY(!window_->stats_bar->isVisibleTo(window_.get()));
    select_scene(0);
    QVERIFY(window_->book_editor->isVisibleTo(window_.get()));
    QVERIFY(!window_->_shown_index_card_view());
    QCOMPARE(window_->planner_host->planner_selection_level(), PlannerLevel::Scene);
    QCOMPARE(window_->book_editor->editor->toPlainText(), QStringLiteral("kept"));
}

void tst_WriterHost::display_scope_is_kept_with_the_project()
{
    QAction* chapter_entry = window_->_display_actions.value(QStringLiteral("Chapter"));
    QVERIFY(chapter_entry);
    window_->settings.values["sub_division_label"] = "Sequence";
    window_->_sync_display_menu_labels();
    QCOMPARE(chapter_entry->text(), QStringLiteral("Sequence"));

    window_->_set_display_scope(QStringLiteral("Chapter"));

    QCOMPARE(window_->project->display_scope, QStringLiteral("Chapter"));
    QVERIFY(chapter_entry->isChecked());
    QCOMPARE(window_->current_scene, scene(0));
    QVERIFY(window_->book_editor->isVisibleTo(window_.get()));
}

void tst_WriterHost::word_count_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("paragraphs") << "<p>one two</p><p>three</p>" << 3;
    QTest::newRow("markup inside words") << "<p>a<b>b</b>c d</p>" << 2;
    QTest::newRow("only white space") << "<p>   </p><p>&nbsp;</p>" << 0;
}

void tst_WriterHost::word_count()
{
    QFETCH(QString, html);
    QFETCH(int, words);
    QCOMPARE(MainWindow::get_word_count(html), words);
}

void tst_WriterHost::register_activity_advances_writing_time()
{
    window_->last_activity_time = QTime::currentTime().addSecs(-120);
    const double before = window_->project->runtime_minutes;
    window_->register_activity();
    QVERIFY(window_->project->runtime_minutes - before >= 1.99);
    QVERIFY(window_->last_activity_time.secsTo(QTime::currentTime()) <= 1);
    const std::shared_ptr<Scene> shown = scene(0);
    QCOMPARE(shown->version_stats.book[1]["keystrokes"], 0);
}

void tst_WriterHost::statistics_show_in_stats_mode()
{
    type_book(QStringLiteral("one two three"));
    window_->stats_btn->setChecked(true);

    QTRY_VERIFY(window_->stats_right_group->isVisible());
    QTRY_VERIFY(window_->_stats_cache && window_->_stats_cache->book_scene_words == 3);
    const QList<QLabel*> labels = window_->stats_right_group->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    // The full or the short form, whichever fits the bar.
    QVERIFY2(labels.first()->text().startsWith(QLatin1String("Scene: 3 w")), qPrintable(labels.first()->text()));

    window_->stats_btn->setChecked(false);
    QVERIFY(!window_->stats_right_group->isVisible());

    // Turning the labels on counts at once, even right after a throttled count.
    window_->update_stats();
    type_book(QStringLiteral(" four"));
    window_->stats_btn->setChecked(true);
    QCOMPARE(window_->_stats_cache->book_scene_words, 4);
}

QTEST_MAIN(tst_WriterHost)
#include "tst_writer_host.moc"
