// Objective: the Writer behaves inside the window as the writer meets it there: a script typed at
// any zoom survives a scene switch, a save and a reopen; text stays in view on a laptop's screen
// with the outliner and the compass open; the window's keys zoom the editor and its Edit menu
// undoes the script's own typing; the outliner's choice reaches the planner; the Display menu
// follows the scope and the user's labels; and the Stats button shows the writer bar's figures.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "support/core_keys.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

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
    void script_survives_switch_save_and_reopen_at_any_zoom_data();
    void script_survives_switch_save_and_reopen_at_any_zoom();
    void text_stays_in_view_in_a_narrow_pane_data();
    void text_stays_in_view_in_a_narrow_pane();
    void zoom_keys_reach_the_editor();
    void edit_menu_undoes_the_scripts_own_typing();
    void outliner_choice_reaches_the_planner();
    void display_menu_follows_the_scope_and_the_labels();
    void stats_button_shows_the_figures();

private:
    void select_scene(int flat_index);
    void type_book(const QString& text);
    // The shown editor of the mode, "Book" or "Script".
    QTextEdit* editor_of(const QString& mode) const;
    std::shared_ptr<Scene> scene(int flat_index) const
    {
        return window_->session().project().get_flat_scenes().at(flat_index);
    }
    WriterPage& page() const { return *window_->writer().page(); }

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterHost::initTestCase() { configure_test_core_keys(); }

void tst_WriterHost::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    fixture_->program.write("program/app_settings.json", R"({"default_zoom_level": 125})");
    window_ = fixture_->make_window();
    window_->session().new_project();
    window_->resize(1200, 800);
    window_->show();
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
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
    const QModelIndex index = window_->outliner_model()._find_index(OutlineObject(scene(flat_index)));
    QVERIFY(index.isValid());
    window_->outliner()->setCurrentIndex(index);
    QCOMPARE(window_->writer().current_scene(), scene(flat_index));
}

void tst_WriterHost::type_book(const QString& text)
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

QTextEdit* tst_WriterHost::editor_of(const QString& mode) const
{
    if (mode == QLatin1String("Script"))
        return page().screenplay_editor;
    return page().book_editor->editor;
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
    window_->writer().page()->zoom_combo->setCurrentIndex(window_->writer().page()->zoom_combo->findData(zoom));
    emit window_->writer().page()->zoom_combo->activated(window_->writer().page()->zoom_combo->currentIndex());
    QCOMPARE(window_->writer().zoom_level(), zoom);
    window_->writer().page()->mode_combo->setCurrentText(QStringLiteral("Script"));
    ScreenplayEdit* editor = window_->writer().page()->screenplay_editor;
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
    QCOMPARE(laid_out(*window_->writer().page()->screenplay_editor), typed);

    const QString path = fixture_->program.path("script.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());
    QCOMPARE(laid_out(*window_->writer().page()->screenplay_editor), typed);

    auto reopened = fixture_->make_window();
    reopened->resize(1200, 800);
    reopened->show();
    reopened->writer().page()->zoom_combo->setCurrentIndex(reopened->writer().page()->zoom_combo->findData(zoom));
    emit reopened->writer().page()->zoom_combo->activated(reopened->writer().page()->zoom_combo->currentIndex());
    reopened->session().open_project_with_path(path);
    QCOMPARE(reopened->writer().current_writer_mode(), QStringLiteral("Script"));
    QCOMPARE(reopened->writer().current_scene()->id, scene(0)->id);
    QCOMPARE(laid_out(*reopened->writer().page()->screenplay_editor), typed);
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
    QVERIFY(window_->outliner()->isVisible());
    QVERIFY(window_->writer().page()->cards_pane->isVisible());
    window_->writer().page()->mode_combo->setCurrentText(mode);
    window_->writer().page()->book_editor->fixed_width_check->setChecked(true);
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
    QWidget* view = mode == QLatin1String("Script") ? window_->writer().page()->screenplay_scroll->viewport()
                                                    : window_->writer().page()->book_editor->editor_scroll->viewport();
    const int page_width = mode == QLatin1String("Script")
                               ? window_->writer().page()->screenplay_container->minimumWidth()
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

void tst_WriterHost::zoom_keys_reach_the_editor()
{
    QCOMPARE(window_->writer().zoom_level(), 125);  // the setting applies at start
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(window_->writer().zoom_level(), 135);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(window_->writer().zoom_level(), 115);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(window_->writer().zoom_level(), 125);
    QCOMPARE(page().book_editor->zoom_factor, 1.25);
}

void tst_WriterHost::edit_menu_undoes_the_scripts_own_typing()
{
    page().mode_combo->setCurrentIndex(1);
    ScreenplayEdit* script = page().screenplay_editor;
    script->activateWindow();
    script->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), script);
    QTest::keyClicks(script, QStringLiteral("int. dock"));
    QCOMPARE(script->toPlainText(), QStringLiteral("INT. DOCK"));
    const int undo_steps = window_->session().undo_stack().count();
    window_->focus_aware_undo();
    QCOMPARE(script->toPlainText(), QStringLiteral("INT."));
    QCOMPARE(window_->session().undo_stack().count(), undo_steps);
}

// Objective: a scene or chapter chosen in the outliner becomes the planner's selection, and a
// book, act or chapter shows its index cards in the Writer.
void tst_WriterHost::outliner_choice_reaches_the_planner()
{
    const std::shared_ptr<Chapter> chapter = window_->session().project().books.first()->acts.first()->chapters.first();
    window_->outliner()->setCurrentIndex(window_->outliner_model()._find_index(OutlineObject(chapter)));

    QVERIFY(window_->writer()._shown_index_card_view());
    QCOMPARE(window_->planner_host().planner_selection_items(), QList<StoryObject>{StoryObject(chapter)});
    QCOMPARE(window_->planner_host().planner_selection_level(), PlannerLevel::Chapter);
    select_scene(1);
    QCOMPARE(window_->planner_host().planner_selection_items(), QList<StoryObject>{StoryObject(scene(1))});
    QCOMPARE(window_->planner_host().planner_selection_level(), PlannerLevel::Scene);
}

void tst_WriterHost::display_menu_follows_the_scope_and_the_labels()
{
    QMenu* display = nullptr;
    for (QMenu* menu : window_->menuBar()->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Display"))
            display = menu;
    QVERIFY(display);
    QAction* chapter_entry = nullptr;
    for (QAction* action : display->actions())
        if (action->data().toString() == QLatin1String("Chapter"))
            chapter_entry = action;
    QVERIFY(chapter_entry);
    window_->settings().values["sub_division_label"] = "Sequence";
    emit display->aboutToShow();
    QCOMPARE(chapter_entry->text(), QStringLiteral("Sequence"));

    window_->writer()._set_display_scope(QStringLiteral("Chapter"));
    QVERIFY(chapter_entry->isChecked());
    QCOMPARE(window_->session().project().display_scope, QStringLiteral("Chapter"));
}

void tst_WriterHost::stats_button_shows_the_figures()
{
    type_book(QStringLiteral("one two three"));
    window_->tool_palette().stats_btn->setChecked(true);
    QVERIFY(window_->outliner_stats_mode());
    QVERIFY(page().stats_right_group->isVisible());
    QCOMPARE(window_->writer().stats_cache()->book_scene_words, 3);
    window_->tool_palette().stats_btn->setChecked(false);
    QVERIFY(!page().stats_right_group->isVisible());
}

QTEST_MAIN(tst_WriterHost)
#include "tst_writer_host.moc"
