// Objective: the Writer behaves inside the window as the writer meets it there: a script typed at
// any zoom survives a scene switch, a save and a reopen; text stays in view on a laptop's screen
// with the outliner and the compass open, in a single scene and in a chapter display, and every
// tool of the editor's bar stays within reach there; the window's keys zoom the editor and its Edit menu
// undoes the script's own typing; the outliner's choice reaches the planner; the Display menu
// follows the scope and the user's labels; the Stats button shows the writer bar's figures; and in
// a chapter display a version switch keeps each version's words, and the zoom, the book font and
// Fixed Width reach the scene blocks as they reach the single editor; the script's font family
// chosen in a chapter, act or book display reaches every block, the single editor and the file.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "model/compass_sections.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "support/core_keys.h"
#include "support/menu_actions.h"
#include "support/story_builders.h"
#include "support/test_main.h"
#include "support/window_display.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/compass_controller.h"
#include "writer/book_content_tools.h"
#include "writer/compass_panel.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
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

// The family and size of an editor's first character, and the editor's zoom.
QString look_of(const QTextEdit& editor, double zoom_percent)
{
    const QTextCharFormat format = editor.document()->begin().begin().fragment().charFormat();
    return QStringLiteral("%1 %2 pt at %3 %").arg(format.fontFamilies().toStringList().join(','))
        .arg(format.fontPointSize())
        .arg(zoom_percent);
}

// The runs of the text in a family other than the script font's two faces, as "family: text".
QStringList runs_off_the_face(const QTextDocument& document, const ScreenplayFontFaces& faces)
{
    QStringList off;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator run = block.begin(); !run.atEnd(); ++run) {
            const QStringList families = run.fragment().charFormat().fontFamilies().toStringList();
            if (families != QStringList{faces.regular_family} && families != QStringList{faces.bold_family})
                off.append(families.join(',') + ": " + run.fragment().text());
        }
    return off;
}

// Whether any of the block shows in the column's view.
bool shows_in(const AggregateView& view, const SceneBlockWidget& block)
{
    const QRect in_view(block.mapTo(view.viewport(), QPoint(0, 0)), block.size());
    return in_view.intersects(view.viewport()->rect());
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
    void every_tool_is_reachable_at_laptop_width_data();
    void every_tool_is_reachable_at_laptop_width();
    void zoom_keys_reach_the_editor();
    void edit_menu_undoes_the_scripts_own_typing();
    void outliner_choice_reaches_the_planner();
    void display_menu_follows_the_scope_and_the_labels();
    void stats_button_shows_the_figures();
    void a_version_switch_in_a_chapter_display_keeps_each_versions_words_data();
    void a_version_switch_in_a_chapter_display_keeps_each_versions_words();
    void the_look_reaches_the_blocks_of_a_chapter_display_data();
    void the_look_reaches_the_blocks_of_a_chapter_display();
    void the_script_font_reaches_every_block_and_the_file_data();
    void the_script_font_reaches_every_block_and_the_file();

private:
    void select_scene(int flat_index);
    void type_book(const QString& text);
    // The shown editor of the mode, "Book" or "Script".
    QTextEdit* editor_of(const QString& mode) const;
    std::shared_ptr<Scene> scene(int flat_index) const
    {
        return window_->session().project().get_flat_scenes().at(flat_index);
    }
    WriterPage& page() const { return *window_->components().writer.page(); }

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterHost::initTestCase() { configure_test_core_keys(); }

void tst_WriterHost::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    fixture_->program.write("program/app_settings.json", R"({"default_zoom_level": 125})");
    // The script's families as the program ships them, for the script font box to offer.
    QDir().mkpath(fixture_->program.path("program/fonts"));
    QVERIFY(QFile::link(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/fonts/screenplay",
                        fixture_->program.path("program/fonts/screenplay")));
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
    const QModelIndex index = window_->context().outliner_model()._find_index(OutlineObject(scene(flat_index)));
    QVERIFY(index.isValid());
    window_->outliner()->setCurrentIndex(index);
    QCOMPARE(window_->components().writer.current_scene(), scene(flat_index));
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
    window_->components().writer.page()->zoom_combo->setCurrentIndex(
        window_->components().writer.page()->zoom_combo->findData(zoom));
    emit window_->components().writer.page()->zoom_combo->activated(
        window_->components().writer.page()->zoom_combo->currentIndex());
    QCOMPARE(window_->components().writer.zoom_level(), zoom);
    window_->components().writer.page()->mode_combo->setCurrentText(QStringLiteral("Script"));
    ScreenplayEdit* editor = window_->components().writer.page()->screenplay_editor;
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
    QCOMPARE(laid_out(*window_->components().writer.page()->screenplay_editor), typed);

    const QString path = fixture_->program.path("script.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());
    QCOMPARE(laid_out(*window_->components().writer.page()->screenplay_editor), typed);

    auto reopened = fixture_->make_window();
    reopened->resize(1200, 800);
    reopened->show();
    reopened->components().writer.page()->zoom_combo->setCurrentIndex(
        reopened->components().writer.page()->zoom_combo->findData(zoom));
    emit reopened->components().writer.page()->zoom_combo->activated(
        reopened->components().writer.page()->zoom_combo->currentIndex());
    reopened->session().open_project_with_path(path);
    QCOMPARE(reopened->components().writer.current_writer_mode(), QStringLiteral("Script"));
    QCOMPARE(reopened->components().writer.current_scene()->id, scene(0)->id);
    QCOMPARE(laid_out(*reopened->components().writer.page()->screenplay_editor), typed);
}

void tst_WriterHost::text_stays_in_view_in_a_narrow_pane_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("scope");
    QTest::newRow("Book with a fixed width") << "Book" << "Scene";
    QTest::newRow("Script") << "Script" << "Scene";
    QTest::newRow("Book with a fixed width, chapter display") << "Book" << "Chapter";
    QTest::newRow("Script, chapter display") << "Script" << "Chapter";
}

// Objective: on a laptop-sized window with the outliner and the compass open, the page is wider
// than the editor's pane, in a single scene and in a chapter display alike; nothing typed is
// hidden past the right edge, and the caret stays in view even at the far right of the page.
void tst_WriterHost::text_stays_in_view_in_a_narrow_pane()
{
    QFETCH(QString, mode);
    QFETCH(QString, scope);
    window_->resize(1360, 768);
    QVERIFY(window_->outliner()->isVisible());
    QVERIFY(page().cards_pane->isVisible());
    page().mode_combo->setCurrentText(mode);
    page().book_editor->fixed_width_check->setChecked(true);
    // The editor typed into, and what shows its page: the editor's own view, the page's scroll
    // area in Script mode, or the column of a chapter display.
    QTextEdit* editor = nullptr;
    QWidget* view = nullptr;
    if (scope == QLatin1String("Scene")) {
        editor = editor_of(mode);
        view = mode == QLatin1String("Script") ? page().screenplay_scroll->viewport()
                                               : page().book_editor->editor_scroll->viewport();
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
    } else {
        SceneBlockWidget& block = *show_display_scope(*window_, scope).first();
        type_into_block(*window_, block, QString());
        editor = block.inner();
        view = window_->components().writer.aggregate_view()->viewport();
    }
    QTest::keyClicks(editor, QStringLiteral("The rain came in sideways off the harbour and nobody moved. ").repeated(3));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("cut to:"));
    QTest::keyClick(editor, Qt::Key_Return);
    editor->moveCursor(QTextCursor::Up);
    editor->moveCursor(QTextCursor::EndOfBlock);
    QCoreApplication::processEvents();

    const auto* script = qobject_cast<ScreenplayEdit*>(editor);
    const int page_width = script ? script->page_width() : SceneEditor::FIXED_WIDTH;
    QVERIFY2(view->width() < page_width,
             qPrintable(QStringLiteral("the pane (%1) is not narrower than the page (%2)").arg(view->width()).arg(page_width)));
    if (mode == QLatin1String("Book"))
        QVERIFY(editor->document()->textWidth() <= editor->viewport()->width());
    const QRect caret = editor->cursorRect().translated(editor->viewport()->mapTo(view, QPoint(0, 0)));
    QVERIFY2(caret.left() >= 0 && caret.right() <= view->width(),
             qPrintable(QStringLiteral("caret at x %1 in a view %2 wide").arg(caret.left()).arg(view->width())));
    // With the view at the caret, the far right of the page, no line runs past its edge: not the
    // right-aligned transition in Script, nor any line of the prose or the action above it.
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QRectF line = block.layout()->lineAt(i).naturalTextRect().translated(
                editor->document()->documentLayout()->blockBoundingRect(block).topLeft());
            const QPoint line_end = editor->viewport()->mapTo(view, QPoint(int(line.right()), 0));
            QVERIFY2(line_end.x() <= view->width(),
                     qPrintable(QStringLiteral("\"%1\" ends at x %2 in a view %3 wide")
                                    .arg(block.text())
                                    .arg(line_end.x())
                                    .arg(view->width())));
        }
}

void tst_WriterHost::every_tool_is_reachable_at_laptop_width_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

// Objective: on a 1366-pixel window with the outliner, the compass and every tool shown, each
// tool of the editor's bar is either on the bar in full or a named row of the bar's ">>" menu.
void tst_WriterHost::every_tool_is_reachable_at_laptop_width()
{
    QFETCH(QString, mode);
    window_->resize(1366, 768);
    QMenu* writing = nullptr;
    for (QMenu* menu : window_->menuBar()->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Writing"))
            writing = menu;
    QVERIFY(writing);
    QAction* all_tools = action_named(*writing, QStringLiteral("Show All Tools"));
    QVERIFY(all_tools);
    if (!all_tools->isChecked())
        all_tools->trigger();
    page().mode_combo->setCurrentText(mode);
    QToolBar* bar = mode == QLatin1String("Book") ? page().book_editor->format_toolbar : page().screenplay_toolbar;
    QVERIFY(bar->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(page().book_editor->content_tools->is_visible());

    const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(more && more->menu());
    const QList<QAction*> overflow = more->isVisible() ? more->menu()->actions() : QList<QAction*>{};
    int on_bar = 0;
    for (QAction* tool : bar->actions()) {
        if (!tool->isVisible() || tool->isSeparator())
            continue;
        const QWidget* shown = bar->widgetForAction(tool);
        const bool whole_on_bar = shown && shown->isVisible() && bar->rect().contains(shown->geometry());
        const bool in_menu = overflow.contains(tool) && !tool->text().isEmpty() && tool->isEnabled();
        QVERIFY2(whole_on_bar != in_menu, qPrintable(QStringLiteral("\"%1\" (%2) on the bar: %3, in the menu: %4")
                                                         .arg(tool->text(), tool->toolTip())
                                                         .arg(whole_on_bar)
                                                         .arg(in_menu)));
        on_bar += whole_on_bar ? 1 : 0;
    }
    QVERIFY(on_bar > 0);
    if (!overflow.isEmpty())
        QVERIFY(more->isEnabled());
}

void tst_WriterHost::zoom_keys_reach_the_editor()
{
    QCOMPARE(window_->components().writer.zoom_level(), 125);  // the setting applies at start
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(window_->components().writer.zoom_level(), 135);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(window_->components().writer.zoom_level(), 115);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(window_->components().writer.zoom_level(), 125);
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
    window_->outliner()->setCurrentIndex(window_->context().outliner_model()._find_index(OutlineObject(chapter)));

    QVERIFY(window_->components().writer.shown_index_card_view());
    QCOMPARE(window_->components().planner.planner_selection_items(), QList<StoryObject>{StoryObject(chapter)});
    QCOMPARE(window_->components().planner.planner_selection_level(), PlannerLevel::Chapter);
    select_scene(1);
    QCOMPARE(window_->components().planner.planner_selection_items(), QList<StoryObject>{StoryObject(scene(1))});
    QCOMPARE(window_->components().planner.planner_selection_level(), PlannerLevel::Scene);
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

    window_->components().writer._set_display_scope(QStringLiteral("Chapter"));
    QVERIFY(chapter_entry->isChecked());
    QCOMPARE(window_->session().project().display_scope, QStringLiteral("Chapter"));
}

void tst_WriterHost::stats_button_shows_the_figures()
{
    type_book(QStringLiteral("one two three"));
    window_->tool_palette().stats_btn->setChecked(true);
    QVERIFY(window_->context().outliner_model().stats_mode());
    QVERIFY(page().stats_right_group->isVisible());
    QCOMPARE(window_->components().writer.stats_cache()->book_scene_words, 3);
    window_->tool_palette().stats_btn->setChecked(false);
    QVERIFY(!page().stats_right_group->isVisible());
}

void tst_WriterHost::a_version_switch_in_a_chapter_display_keeps_each_versions_words_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::newRow("writer bar") << "writer bar";
    QTest::newRow("compass") << "compass";
}

// Objective: in a chapter display, the version chosen in the writer bar or the compass shows in
// the scene's block; the words typed before the switch stay in the version they were typed in,
// those typed after go to the chosen version, and the saved file holds both versions so.
void tst_WriterHost::a_version_switch_in_a_chapter_display_keeps_each_versions_words()
{
    QFETCH(QString, chooser);
    ordered_json& compass = window_->session().project().compass_settings;
    compass = merge_compass_settings(compass);
    for (ordered_json& section : compass["sections"])
        if (section["key"] == "status_version")
            section["visible"] = true;  // hidden in a new project
    window_->components().compass.rebuild();
    const std::shared_ptr<Scene> alpha = scene(0);
    alpha->book_versions[1] = QStringLiteral("<p>Alpha first draft.</p>");
    alpha->book_versions[2] = QStringLiteral("<p>Alpha second draft.</p>");
    SceneBlockWidget& block = *show_display_scope(*window_, QStringLiteral("Chapter")).first();
    QCOMPARE(block.scene, alpha);
    type_into_block(*window_, block, QStringLiteral(" Typed in v1."));

    CompassPanel* panel = window_->components().compass.cards_panel;
    QComboBox* versions = chooser == QLatin1String("compass")
                              ? (panel ? panel->findChild<QComboBox*>("compass_version_choice") : nullptr)
                              : page().version_combo;
    QVERIFY(versions);
    QTest::keyClick(versions, Qt::Key_Down);
    QCOMPARE(alpha->current_version, 2);
    QCOMPARE(block.inner()->toPlainText(), QStringLiteral("Alpha second draft."));
    type_into_block(*window_, block, QStringLiteral(" Typed in v2."));

    const QString path = fixture_->program.path("versions.tvl");
    fixture_->prompts.file_names.enqueue(path);
    const QList<std::shared_ptr<Scene>> saved = save_with_ctrl_s(*window_, *block.inner(), path);
    QVERIFY(!saved.isEmpty());
    QCOMPARE(plain_text_of(saved.first()->book_versions[1]), QStringLiteral("Alpha first draft. Typed in v1."));
    QCOMPARE(plain_text_of(saved.first()->book_versions[2]), QStringLiteral("Alpha second draft. Typed in v2."));
}

void tst_WriterHost::the_look_reaches_the_blocks_of_a_chapter_display_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("change");
    QTest::newRow("book, zoom key") << "Book" << "zoom";
    QTest::newRow("script, zoom key") << "Script" << "zoom";
    QTest::newRow("book, font size") << "Book" << "size";
    QTest::newRow("book, fixed width") << "Book" << "fixed width";
}

// Objective: a zoom, font size or Fixed Width chosen while a chapter shows as one column reaches
// its scene blocks as it reaches the single editor: each block's text has the single editor's font
// and size at the same zoom, the column narrows to the fixed page, and no block counts the restyle
// as an edit.
void tst_WriterHost::the_look_reaches_the_blocks_of_a_chapter_display()
{
    QFETCH(QString, mode);
    QFETCH(QString, change);
    scene(0)->book_versions[1] = QStringLiteral("<p>Harbour lights.</p>");
    scene(0)->screenplay_versions[1] = QStringLiteral("<p>HARBOUR LIGHTS.</p>");
    page().mode_combo->setCurrentText(mode);
    window_->components().writer.load_version_content(1);
    SceneBlockWidget& block = *show_display_scope(*window_, QStringLiteral("Chapter")).first();
    QCOMPARE(block.scene, scene(0));
    type_into_block(*window_, block, QString());

    SceneEditor& book = *page().book_editor;
    if (change == QLatin1String("zoom")) {
        QTest::keyClick(block.inner(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(window_->components().writer.zoom_level(), 135);
    } else if (change == QLatin1String("size")) {
        book.fontsize->setCurrentIndex(book.fontsize->findText(QStringLiteral("18")));
    } else {
        book.fixed_width_check->click();
    }

    if (mode == QLatin1String("Script")) {
        QCOMPARE(look_of(*block.inner(), block.screenplay_editor()->zoom_percent()),
                 look_of(*page().screenplay_editor, page().screenplay_editor->zoom_percent()));
    } else {
        // The size the block's typography pass stamps, also where the test lacks the font files.
        QCOMPARE(block.scene_editor()->user_font_size, book.user_font_size);
        QCOMPARE(look_of(*block.inner(), block.scene_editor()->zoom_factor * 100),
                 look_of(*book.editor, book.zoom_factor * 100));
        const int page_width = window_->session().project().fixed_width_enabled
                                   ? qRound(SceneEditor::FIXED_WIDTH * book.zoom_factor)
                                   : QWIDGETSIZE_MAX;
        QCOMPARE(window_->components().writer.aggregate_view()->widget()->maximumWidth(), page_width);
    }
    QVERIFY(!block.is_dirty());
}

void tst_WriterHost::the_script_font_reaches_every_block_and_the_file_data()
{
    QTest::addColumn<QString>("scope");
    for (const char* scope : {"Scene", "Chapter", "Act", "Book"})
        QTest::newRow(scope) << QString::fromLatin1(scope);
}

// Objective: a family chosen with the keys in the script's font box, after typing in the first
// scene, reaches the single script editor and, with a chapter, act or book shown as one column,
// every block: those in view at once, those out of view once the work settles. Ctrl+S pressed
// straight after the choice, with the typed block out of view, writes it in the new family, and
// the new family as the project's.
void tst_WriterHost::the_script_font_reaches_every_block_and_the_file()
{
    QFETCH(QString, scope);
    Project story;
    story.books[0]->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2", "S3", "S4", "S5", "S6"}),
                                             story_chapter("C2", {"T1", "T2"})})};
    QString script = QStringLiteral("<p>INT. HARBOUR - NIGHT</p>");
    for (int line = 1; line <= 14; ++line)
        script += QStringLiteral("<p>The harbour lights go out, one by one, line %1.</p>").arg(line);
    for (const std::shared_ptr<Scene>& scene : story.get_flat_scenes())
        scene->screenplay_versions[1] = script;
    const QString path = fixture_->program.path("script.tvl");
    write_tvl_dict(path, story.to_dict(), true);
    window_->session().open_project_with_path(path);
    select_scene(0);
    page().mode_combo->setCurrentText(QStringLiteral("Script"));
    ScreenplayEdit& single = *page().screenplay_editor;
    QList<SceneBlockWidget*> blocks;
    AggregateView* view = nullptr;
    if (scope == QLatin1String("Scene")) {
        single.setFocus();
        single.moveCursor(QTextCursor::End);
        QTest::keyClicks(&single, QStringLiteral(" AT DUSK"));
    } else {
        blocks = show_display_scope(*window_, scope);
        QCOMPARE(blocks.size(), scope == QLatin1String("Chapter") ? 6 : 8);
        type_into_block(*window_, *blocks.first(), QStringLiteral(" AT DUSK"));
        // The column follows the caret a turn after the typing; then the writer scrolls down it
        // and the typed block leaves the view.
        view = window_->components().writer.aggregate_view();
        QCoreApplication::processEvents();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QTRY_VERIFY(!view->building_in_slices());
        QVERIFY(!shows_in(*view, *blocks.first()));
    }

    QComboBox& fonts = *page().screenplay_font_combo;
    QVERIFY2(fonts.count() > 1, "the shipped script fonts are missing");
    const QString before = fonts.currentText();
    fonts.setFocus();
    QTest::keyClick(&fonts, fonts.currentIndex() + 1 < fonts.count() ? Qt::Key_Down : Qt::Key_Up);
    const QString chosen = fonts.currentText();
    QVERIFY(chosen != before);
    const ScreenplayFontFaces faces = screenplay_font_faces(chosen);
    QVERIFY(faces.loaded());

    QCOMPARE(single.current_font_family, chosen);
    QCOMPARE(runs_off_the_face(*single.document(), faces), QStringList());
    for (SceneBlockWidget* block : blocks)
        if (shows_in(*view, *block))
            QCOMPARE(runs_off_the_face(*block->inner()->document(), faces), QStringList());
    const QList<std::shared_ptr<Scene>> saved = save_with_ctrl_s(*window_, fonts, path);
    QVERIFY(!saved.isEmpty());
    QVERIFY(plain_text_of(saved.first()->screenplay_versions[1]).endsWith(QStringLiteral("line 14. AT DUSK")));
    QTextDocument stored;
    stored.setHtml(saved.first()->screenplay_versions[1]);
    QCOMPARE(runs_off_the_face(stored, faces), QStringList());
    QCOMPARE(Project::from_dict(read_tvl_dict(path)).screenplay_font_family, chosen);

    if (view)
        QTRY_VERIFY(!view->restyling_in_slices());
    for (SceneBlockWidget* block : blocks) {
        QCOMPARE(block->screenplay_editor()->current_font_family, chosen);
        QCOMPARE(runs_off_the_face(*block->inner()->document(), faces), QStringList());
        QCOMPARE(look_of(*block->inner(), block->screenplay_editor()->zoom_percent()),
                 look_of(single, single.zoom_percent()));
    }
}

TORVEL_TEST_MAIN(tst_WriterHost)
#include "tst_writer_host.moc"
