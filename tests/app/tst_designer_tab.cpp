// Objective: the Designer tab holds the open project's design. A design drawn in the tab reaches
// the file on save and comes back when the file is opened again, even when the file is opened
// before the tab was ever entered or saved before the tab took the design in; New leaves one
// empty page; a template from the File menu replaces the design, built or not; taking a design in
// keeps unsaved work unsaved, and drawing counts as unsaved work, as does a name still being
// typed in the sidebar, which the save stores. A design, new or opened, shows the top of its first
// page, and stays where the writer scrolled it when the tab is left and entered again. Items linked
// to the outline show while the outliner's selection is their object or below it; the palette's
// Link button links the selected items to the outliner's selection. Ctrl+Y redoes while the canvas
// has the focus and keeps the window's meaning elsewhere. A template used from the File menu is in
// view once placed.
#include "app/designer_widget.h"
#include "app/designer_template_import.h"
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_item_types.h"
#include "designer/draw_main_window.h"
#include "designer/left_tool_bar.h"
#include "designer/page_tables.h"
#include "designer/shape_items.h"
#include "designer/sidebar_contents_panel.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Long enough for the tab's deferred import of a waiting design.
constexpr auto IMPORT_WAIT = 150ms;

// What a design holds, in the order it holds it: each item's type and name, then the contents and
// the layouts by name.
QStringList design_summary(const ordered_json& state)
{
    // The prefixes keep a content and a layout of the same name apart: a content "Cover" gives
    // "content:Cover", a layout "Cover" gives "layout:Cover". Two designs compare equal only if
    // the order matches too, since the lists are compared entry by entry.
    QStringList summary;
    for (const ordered_json& item : json_array(state, "items"))
        summary << json_string(item, "type") + ":" + json_string(item, "name");
    for (const ordered_json& content : json_array(json_object(state, "content_manager"), "contents"))
        summary << "content:" + json_string(content, "name");
    for (const ordered_json& layout : json_array(json_object(state, "layout_manager"), "layouts"))
        summary << "layout:" + json_string(layout, "name");
    return summary;
}

// Counts by type and ignores names. The result is cast to int because count_if returns the
// iterator's difference type, while QCOMPARE wants the same type on both sides and the tests
// compare with plain int literals.
int count_of_type(const ordered_json& state, const QString& type)
{
    // Bound once, so that begin() and end() below belong to the same array.
    const ordered_json& items = json_array(state, "items");
    return int(std::count_if(items.begin(), items.end(),
                             [&](const ordered_json& item) { return json_string(item, "type") == type; }));
}

// A rectangle of the current content centred on `spot`.
RectItem* add_shape_at(DrawMainWindow& draw, const QPointF& spot)
{
    // The shape is 80 by 40 in its own coordinates, so its position is the spot less half of each:
    // for a spot of (500, 300) it sits at (460, 280) and reaches to (540, 320).
    auto* shape = new RectItem(QRectF(0, 0, 80, 40));
    shape->setPos(spot - QPointF(40, 20));
    // The scene takes ownership here, so the returned pointer is good for as long as the design
    // keeps the shape; callers must not delete it.
    draw.scene->addItem(shape);
    draw.content_manager->add_managed_item(shape);
    return shape;
}

}  // namespace

// Qt Test runs each private slot as a test, and the slots ending in _data supply the rows for the
// test of the same name. Most tests draw and save a design in one window, then open the file in
// another, so that what they compare has gone through the file. Windows are locals of the test and
// are therefore gone before cleanup() drops the fixture they came from, even when a failed check
// returns early.
class tst_DesignerTab : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so neither files nor queued prompt
    // answers of one fixture carry over to the next row.
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void the_tab_embeds_the_designer_on_the_shared_undo_history();
    void the_sidebar_button_hides_and_shows_the_designer_sidebar();
    void a_drawn_design_comes_back_after_save_and_reopen();
    void a_file_opened_before_the_tab_is_built_shows_its_design_on_entry();
    void a_save_before_the_tab_took_the_design_in_keeps_it();
    void new_leaves_one_empty_page_data();
    void new_leaves_one_empty_page();
    void taking_a_design_in_keeps_unsaved_work_unsaved();
    void a_template_replaces_the_design_data();
    void a_template_replaces_the_design();
    void drawing_since_the_save_is_unsaved_work_data();
    void drawing_since_the_save_is_unsaved_work();
    void linked_items_follow_the_outliner_selection();
    void a_name_being_typed_in_the_sidebar_is_saved();
    void a_design_opens_at_the_top_of_its_first_page_data();
    void a_design_opens_at_the_top_of_its_first_page();
    void the_link_button_links_to_the_outliner_selection();
    void ctrl_y_redoes_on_the_canvas_and_keeps_its_window_meaning_elsewhere();
    void a_used_template_is_in_view();

private:
    // A new project in the window as a writer has it: shown at a laptop's size and active.
    std::unique_ptr<MainWindow> shown_window();
    // The Designer page, entered as the writer enters it, with the waiting design taken in.
    DesignerWidget* enter_designer(MainWindow& window);
    // A new project with a cover content holding a rectangle beside its first page, saved as
    // "drawn.tvl" with the Writer shown; returns the design as saved.
    ordered_json save_drawn_design(MainWindow& window);

    // Held by pointer so that init() can build a fresh one; it is null between tests.
    std::unique_ptr<WindowFixture> fixture_;
};

// Returns null if the window does not become active in time, so callers check the result first.
// The tests that use it depend on keyboard focus, which a window that is not active does not give
// its widgets.
std::unique_ptr<MainWindow> tst_DesignerTab::shown_window()
{
    std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().new_project();
    window->resize(1366, 768);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Also used to come back to the tab, when it waits the same time again, so that anything the tab
// does late on entry has happened. Returns null when the page is still a placeholder or is not a
// DesignerWidget, and callers check for that.
DesignerWidget* tst_DesignerTab::enter_designer(MainWindow& window)
{
    enter_tab(window, QStringLiteral("designer"));
    fixture_->let_time_pass(IMPORT_WAIT);
    return qobject_cast<DesignerWidget*>(window.tab_page(QStringLiteral("designer")));
}

// A null JSON value means that the page was missing, the save failed or the project was still
// dirty after it. The window must outlive the call only if the caller goes on using it; the
// returned design is a copy of its own.
ordered_json tst_DesignerTab::save_drawn_design(MainWindow& window)
{
    window.session().new_project();
    DesignerWidget* page = enter_designer(window);
    if (!page)
        return {};
    DrawMainWindow& draw = page->draw_main();
    // Added before the rectangle, so that the rectangle is filed under this content when the
    // content manager takes it.
    draw.content_manager->add_content(QStringLiteral("Cover"));
    auto* rect = new RectItem(QRectF(0, 0, 80, 40));
    rect->setPos(300, 200);
    draw.scene->addItem(rect);
    draw.content_manager->add_managed_item(rect);
    // The file opens on the Writer, so that opening it builds no Designer page.
    enter_tab(window, QStringLiteral("writer"));
    // A new project has no file yet, so the save asks for a name and the answer has to be waiting
    // in the queue. The answer has no suffix; the tests then open "drawn.tvl", so the save is
    // expected to add it.
    fixture_->prompts.file_names.enqueue(fixture_->program.path("drawn"));
    // The dirty state is read only after a successful save, as the condition stops at the first
    // failure.
    if (!window.session().save_project() || window.session()._is_project_dirty())
        return {};
    // Exported from the page itself, which still exists although the Writer is the current tab.
    return draw.export_state();
}

// Covers how the Designer is put into the window: the page is the current tab, its canvas lies
// inside that page, and its undo stack is the session's own.
void tst_DesignerTab::the_tab_embeds_the_designer_on_the_shared_undo_history()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    QCOMPARE(window->tabs()->currentWidget(), page);
    DrawMainWindow& draw = page->draw_main();
    // Compares addresses: it must be the same stack object, not a second one with equal contents,
    // or the window's undo would miss what is done on the canvas.
    QCOMPARE(draw.undo_stack(), &window->session().undo_stack());
    QVERIFY(draw.canvas->isVisible());
    QVERIFY(page->isAncestorOf(draw.canvas));
}

// Drives the window's work area toggle and watches the designer's own sidebar, keeping one pointer
// throughout, so the sidebar has to be hidden and shown rather than rebuilt.
void tst_DesignerTab::the_sidebar_button_hides_and_shows_the_designer_sidebar()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->resize(1366, 768);
    // A widget reports itself visible only when its ancestors are shown too, so without this the
    // checks below could not see the sidebar as visible.
    window->show();
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    QWidget* sidebar = page->draw_main().sidebar_container;
    QVERIFY(sidebar && sidebar->isVisible());
    window->toggle_workarea(false);
    QVERIFY(!sidebar->isVisible());
    window->toggle_workarea(true);
    QVERIFY(sidebar->isVisible());
}

void tst_DesignerTab::a_drawn_design_comes_back_after_save_and_reopen()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    const ordered_json drawn = save_drawn_design(*window);
    // Without these counts, an empty design from a failed save could match an equally empty one
    // after reopening.
    QCOMPARE(count_of_type(drawn, "RectItem"), 1);
    QCOMPARE(count_of_type(drawn, "PageItem"), 1);

    const std::unique_ptr<MainWindow> reopened = fixture_->make_window();
    // The tab is entered before the file is opened, so the design has to go into a page that
    // already exists; the next test covers the other order.
    enter_designer(*reopened);
    reopened->session().open_project_with_path(fixture_->program.path("drawn.tvl"));
    auto* page = qobject_cast<DesignerWidget*>(reopened->tab_page(QStringLiteral("designer")));
    QVERIFY(page);
    // No time is let pass since the open: with the Designer as the current tab, the design has to
    // be in the page when the open returns, and nothing may be left waiting.
    QCOMPARE(design_summary(page->draw_main().export_state()), design_summary(drawn));
    QVERIFY(!reopened->session().designer_state_pending());
}

void tst_DesignerTab::a_file_opened_before_the_tab_is_built_shows_its_design_on_entry()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    const ordered_json drawn = save_drawn_design(*window);

    const std::unique_ptr<MainWindow> reopened = fixture_->make_window();
    reopened->session().open_project_with_path(fixture_->program.path("drawn.tvl"));
    // Opening the file must not build the page. If it did, this test would take the same path as
    // the one above and entry would have nothing left to import.
    QVERIFY(reopened->is_lazy_placeholder(reopened->tab_page(QStringLiteral("designer"))));
    DesignerWidget* page = enter_designer(*reopened);
    QVERIFY(page);
    QCOMPARE(design_summary(page->draw_main().export_state()), design_summary(drawn));
}

void tst_DesignerTab::a_save_before_the_tab_took_the_design_in_keeps_it()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    const ordered_json drawn = save_drawn_design(*window);

    const std::unique_ptr<MainWindow> reopened = fixture_->make_window();
    const QString path = fixture_->program.path("drawn.tvl");
    reopened->session().open_project_with_path(path);
    // Builds the page without entering the tab and without letting time pass, so the deferred
    // import has not run yet.
    QVERIFY(built_tab_page(*reopened, QStringLiteral("designer")));
    // The page is built but has not taken the file's design in yet: the save keeps the file's.
    QVERIFY(reopened->session().designer_state_pending());
    // Gives the save a change to store, though nothing was changed in the design itself.
    reopened->session().mark_project_changed();
    QVERIFY(reopened->session().save_project());

    // A third window reads the file afresh, so the comparison shows what the save wrote and not
    // what the second window still had in memory.
    const std::unique_ptr<MainWindow> third = fixture_->make_window();
    third->session().open_project_with_path(path);
    DesignerWidget* page = enter_designer(*third);
    QVERIFY(page);
    QCOMPARE(design_summary(page->draw_main().export_state()), design_summary(drawn));
}

// In the first row New has to empty a page that already shows the drawn design; in the second the
// page is built later and must not pick up the design that was waiting before New.
void tst_DesignerTab::new_leaves_one_empty_page_data()
{
    QTest::addColumn<bool>("entered_before_new");
    QTest::newRow("tab built before New") << true;
    QTest::newRow("tab first built after New") << false;
}

void tst_DesignerTab::new_leaves_one_empty_page()
{
    QFETCH(bool, entered_before_new);
    const std::unique_ptr<MainWindow> drawing = fixture_->make_window();
    save_drawn_design(*drawing);

    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().open_project_with_path(fixture_->program.path("drawn.tvl"));
    // The file's design is taken in here, so New starts from a page that holds the rectangle and
    // the cover.
    if (entered_before_new)
        QVERIFY(enter_designer(*window));
    window->session().new_project();
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    const ordered_json state = page->draw_main().export_state();
    // The drawn design has a page and a rectangle, so anything left over would raise the item
    // count above 1. The count by type then tells that the one item is a page.
    QCOMPARE(json_array(state, "items").size(), std::size_t(1));
    QCOMPARE(count_of_type(state, "PageItem"), 1);
    // A leftover "Cover" would appear here as a second entry.
    QCOMPARE(design_summary(state).filter(QStringLiteral("content:")), QStringList{"content:Default"});
    // Neither New nor building the page may count as work to be saved.
    QVERIFY(!window->session()._is_project_dirty());
}

void tst_DesignerTab::taking_a_design_in_keeps_unsaved_work_unsaved()
{
    const std::unique_ptr<MainWindow> drawing = fixture_->make_window();
    save_drawn_design(*drawing);

    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().open_project_with_path(fixture_->program.path("drawn.tvl"));
    // The wait has to come before the edit: a clean that arrived after the push would remove the
    // very state the test is about.
    fixture_->let_time_pass(5s);  // the open's late clean
    QVERIFY(!window->session()._is_project_dirty());
    // An edit that is unsaved only by its undo step, as a rename in the outliner is.
    auto* edit = new QUndoCommand(QStringLiteral("Rename"));
    // The stack owns the command from here. The command does nothing when run, but pushing it
    // moves the stack off its clean state, which is what makes the project dirty.
    window->session().undo_stack().push(edit);
    QVERIFY(window->session()._is_project_dirty());
    QVERIFY(enter_designer(*window));
    QVERIFY(!window->session().designer_state_pending());
    // Taking the design in empties the shared undo history, the Rename step included. The stack
    // can then no longer tell of the edit, so the dirty state checked next has to be kept
    // elsewhere.
    QCOMPARE(window->session().undo_stack().count(), 0);
    QVERIFY(window->session()._is_project_dirty());
}

// The import takes two routes: with no page yet the template waits in the session until entry,
// while a page already built has a design to be replaced.
void tst_DesignerTab::a_template_replaces_the_design_data()
{
    QTest::addColumn<bool>("entered_before");
    QTest::newRow("tab never entered") << false;
    QTest::newRow("tab entered before") << true;
}

void tst_DesignerTab::a_template_replaces_the_design()
{
    QFETCH(bool, entered_before);
    const std::unique_ptr<MainWindow> drawing = fixture_->make_window();
    const ordered_json drawn = save_drawn_design(*drawing);
    // A template here is three files with one base name: the design under "designer" in the .tdt,
    // the display name in the .json, and a preview picture.
    const QString folder = QStringLiteral("program/designer_templates/");
    fixture_->program.write(folder + "Drawn.tdt", QByteArray::fromStdString(dumps(ordered_json{{"designer", drawn}})));
    fixture_->program.write(folder + "Drawn.json", QByteArray::fromStdString(dumps(ordered_json{{"name", "Drawn"}})));
    QImage preview(4, 4, QImage::Format_RGB32);
    preview.fill(Qt::white);
    // QImage::save creates no folders, so this comes after the writes that put the other two files
    // there.
    preview.save(fixture_->program.path(folder + "Drawn.png"));

    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().new_project();
    if (entered_before)
        QVERIFY(enter_designer(*window));
    // Both answers are queued before the import, because import_template() asks its questions
    // while it runs and returns only when they are answered. The button is found by its text; if
    // there is none, nothing is clicked and the message check below fails.
    fixture_->prompts.dialog_answers.enqueue([](QDialog& picker) {
        const QList<QPushButton*> buttons = picker.findChildren<QPushButton*>();
        const auto use = std::find_if(buttons.begin(), buttons.end(),
                                      [](QPushButton* button) { return button->text() == "Use Template"; });
        if (use != buttons.end())
            (*use)->click();
    });
    // Answers the question that follows the picker, which must be agreed to for the design to be
    // replaced.
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);
    window->designer_template_import().import_template();
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Designer Template imported."));
    QVERIFY(window->session()._is_project_dirty());
    // The import leaves the page as it found it: still a placeholder when the tab was never
    // entered, still built when it was.
    QCOMPARE(window->is_lazy_placeholder(window->tab_page(QStringLiteral("designer"))), !entered_before);
    // A save before the design is taken in writes the template's.
    QCOMPARE(design_summary(window->session().project().designer_state_cached->read()), design_summary(drawn));

    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    QCOMPARE(design_summary(page->draw_main().export_state()), design_summary(drawn));
    // The sidebar lists the template's contents, on the project's book.
    const ContentsLayersPanel& contents = *page->draw_main().color_panel->contents_panel();
    QStringList listed;
    for (int row = 0; row < contents.contents_list()->count(); ++row)
        listed << "content:" + contents.contents_list()->item(row)->text();
    QStringList drawn_contents = design_summary(drawn);
    // Drops the item and layout entries, so that what remains has the form and order of the list
    // read from the sidebar.
    drawn_contents.removeIf([](const QString& entry) { return !entry.startsWith(QLatin1String("content:")); });
    QCOMPARE(listed, drawn_contents);
    QCOMPARE(contents.book_combo()->currentText(), window->session().project().books.first()->name);
}

// The second row is the control: entering the tab and looking at the design must not lead to a
// question about unsaved changes.
void tst_DesignerTab::drawing_since_the_save_is_unsaved_work_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::newRow("a content added after the save") << true;
    QTest::newRow("nothing drawn after the save") << false;
}

void tst_DesignerTab::drawing_since_the_save_is_unsaved_work()
{
    QFETCH(bool, drawn);
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    save_drawn_design(*window);
    // The wait comes before the drawing, so that no late step of the save can mark the new content
    // as saved.
    fixture_->let_time_pass(5s);  // the save's late steps and the design settling
    QVERIFY(!window->session()._is_project_dirty());
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    if (drawn)
        page->draw_main().content_manager->add_content(QStringLiteral("Chapter Opener"));
    // Queued in both rows, but used only if the question is asked. Either way confirm_save()
    // returns true, once because the changes are discarded and once because there are none, so the
    // recorded titles tell the rows apart.
    fixture_->prompts.answers.enqueue(QMessageBox::Discard);
    QVERIFY(window->session().confirm_save());
    QCOMPARE(fixture_->prompts.titles().contains(QStringLiteral("Unsaved changes")), drawn);
}

// Selects through the outliner's selection model, without clicks, and reads the item's own
// visibility. A graphics item's isVisible() does not depend on whether a view is showing it, so it
// still reports the filter's result when the Designer is not the current tab.
void tst_DesignerTab::linked_items_follow_the_outliner_selection()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->session().new_project();
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    DrawMainWindow& draw = page->draw_main();
    const std::shared_ptr<Book> book = window->session().project().books.first();
    const std::shared_ptr<Scene> scene = window->session().project().get_flat_scenes().first();
    auto* linked = new RectItem(QRectF(0, 0, 80, 40));
    // Linked directly to the scene's id, before the item joins the design, so the test does not
    // depend on the Link button.
    linked->link_id = scene->id;
    draw.scene->addItem(linked);
    draw.content_manager->add_managed_item(linked);

    StudioContext& context = window->context();
    // Replaces the selection by the whole row of one object, so no earlier selection stays beside
    // it.
    const auto select = [&](const OutlineObject& object) {
        context.outliner_selection().select(context.outliner_model()._find_index(object),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    select(scene);
    QVERIFY(linked->isVisible());
    select(book);  // an ancestor alone does not show what is linked below it
    QVERIFY(!linked->isVisible());
    // With nothing selected there is nothing to filter by, so linked items show again.
    context.outliner_selection().clearSelection();
    QVERIFY(linked->isVisible());

    // Away from the tab the selection is followed on the next entry, not at once.
    select(book);
    enter_tab(*window, QStringLiteral("writer"));
    context.outliner_selection().clearSelection();
    QVERIFY(!linked->isVisible());
}

// The name is typed but never confirmed with Enter, so the editor is still open when the project
// is saved. The save has to fetch the text from it.
void tst_DesignerTab::a_name_being_typed_in_the_sidebar_is_saved()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    save_drawn_design(*window);
    fixture_->let_time_pass(5s);
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    // A separate panel on the same design, shown as a window of its own, so the test has an editor
    // to type in whatever the window's sidebar is showing.
    const auto panel = std::make_unique<ContentsLayersPanel>(page->draw_main(), StructureDisplayNames());
    panel->show();
    // Starts the naming of the new content in the list, which is why a line edit can be found
    // inside the list next.
    panel->create_content();
    auto* editor = panel->contents_list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Typing then replaces the proposed name instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Back Cover"));
    QVERIFY(window->session()._is_project_dirty());

    QVERIFY(window->session().save_project());
    QVERIFY(design_summary(window->session().project().designer_state_cached->read())
                .contains(QStringLiteral("content:Back Cover")));
}

void tst_DesignerTab::a_design_opens_at_the_top_of_its_first_page_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("new project") << false;
    QTest::newRow("project opened on the Writer") << true;
}

void tst_DesignerTab::a_design_opens_at_the_top_of_its_first_page()
{
    QFETCH(bool, opened);
    // The block closes the drawing window before the next one opens the file.
    if (opened) {
        const std::unique_ptr<MainWindow> drawing = fixture_->make_window();
        save_drawn_design(*drawing);
    }
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    window->resize(1366, 768);
    window->show();
    // The view needs its real size on screen before the design is placed, as the checks below
    // measure positions in the viewport.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (opened)
        window->session().open_project_with_path(fixture_->program.path("drawn.tvl"));
    else
        window->session().new_project();
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    DrawMainWindow& draw = page->draw_main();
    const QGraphicsItem* first_page = nullptr;
    // Both rows hold a single page, so the order in which the scene lists its items does not
    // matter.
    for (const QGraphicsItem* item : draw.scene->items())
        if (item->type() == PAGE_ITEM_TYPE)
            first_page = item;
    QVERIFY(first_page);
    const QRectF sheet = first_page->sceneBoundingRect();
    const QRect viewport = draw.canvas->viewport()->rect();
    QVERIFY(viewport.height() < sheet.height());  // else any position would show the top
    const QPoint top = draw.canvas->mapFromScene(QPointF(sheet.center().x(), sheet.top()));
    // The page's top edge must lie in the upper quarter of the view with some space above it: in a
    // viewport 600 pixels high, from 1 to 149. The sheet must also be centred sideways to within 2
    // pixels.
    QVERIFY2(top.y() > 0 && top.y() < viewport.height() / 4, qPrintable(QString::number(top.y())));
    QVERIFY2(std::abs(top.x() - viewport.center().x()) <= 2, qPrintable(QString::number(top.x())));

    // Scrolled down by the writer, the view stays there across a visit to another tab (the view's
    // own rounding aside), and is not put back at the top.
    QScrollBar& down = *draw.canvas->verticalScrollBar();
    // A scroll bar limits the value to its range, so the position is read back rather than taken
    // to be 300 further down.
    down.setValue(down.value() + 300);
    const int scrolled = down.value();
    enter_tab(*window, QStringLiteral("writer"));
    // The wait inside also lets a late return to the top happen, which the check would then catch.
    enter_designer(*window);
    QVERIFY2(std::abs(down.value() - scrolled) <= 2, qPrintable(QString::number(down.value() - scrolled)));
}

void tst_DesignerTab::the_link_button_links_to_the_outliner_selection()
{
    const std::unique_ptr<MainWindow> window = shown_window();
    QVERIFY(window);
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    DrawMainWindow& draw = page->draw_main();
    CanvasView& canvas = *draw.canvas;
    // Taken from the middle of the viewport, so the shape is in view and can be clicked wherever
    // the page happens to be scrolled.
    const QPointF spot = canvas.mapToScene(canvas.viewport()->rect().center());
    RectItem* shape = add_shape_at(draw, spot);

    // A row under a collapsed parent has no rectangle on screen, so the click below would have
    // nothing to hit.
    window->outliner()->expandAll();
    const std::shared_ptr<Chapter> chapter = window->session().project().books.first()->acts.first()->chapters.first();
    const QModelIndex row = window->context().outliner_model()._find_index(chapter);
    QVERIFY(row.isValid());
    QTest::mouseClick(window->outliner()->viewport(), Qt::LeftButton, {}, window->outliner()->visualRect(row).center());
    // Confirms that the click chose the chapter before anything is linked to it. value(0) gives an
    // invalid index when no row is selected, so the check fails without reading past the end of
    // the list.
    QVERIFY(same_object(OutlinerModel::object_at(window->context().outliner_selection().selectedRows().value(0)),
                        OutlineObject(chapter)));
    // Selects the shape on the canvas; the outliner must keep its selection, as the Link button
    // needs both.
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, canvas.mapFromScene(spot));
    QVERIFY(shape->isSelected());

    QAction* link = draw.left_toolbar->tool_action(QStringLiteral("Link"));
    auto* button = qobject_cast<QToolButton*>(draw.left_toolbar->widgetForAction(link));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shape->link_id, std::optional<QString>(chapter->id));
    // The button stays pressed while the selected shape has a link, and linking must not have
    // asked the writer anything.
    QVERIFY(link->isChecked());
    QVERIFY(fixture_->prompts.titles().isEmpty());

    // The link is saved with the shape, and the outline-link filter now reaches it.
    const ordered_json design = draw.export_state();
    const ordered_json& items = json_array(design, "items");
    QVERIFY(std::any_of(items.begin(), items.end(),
                        [&](const ordered_json& item) { return json_string(item, "link") == chapter->id; }));
    const std::shared_ptr<Chapter> other = std::make_shared<Chapter>(QStringLiteral("Elsewhere"));
    window->session().project().books.first()->acts.first()->chapters.append(other);
    // The chapter was added to the project behind the model's back, so the tree is rebuilt before
    // an index for it can be found. Indexes from before the rebuild must not be used again, hence
    // the fresh lookups.
    window->context().outliner_model().build_tree();
    window->context().outliner_selection().select(window->context().outliner_model()._find_index(other),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(!shape->isVisible());

    // A second click with the same chapter selected unlinks.
    window->context().outliner_selection().select(window->context().outliner_model()._find_index(chapter),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(shape->isVisible());
    // Hiding an item deselects it, so the shape has to be selected again once it is back in view.
    shape->setSelected(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!shape->link_id);
}

// The same key is sent to two widgets. The shape's position shows whether it redid the move, and
// the checked state of the statistics button shows whether the window acted on it.
void tst_DesignerTab::ctrl_y_redoes_on_the_canvas_and_keeps_its_window_meaning_elsewhere()
{
    const std::unique_ptr<MainWindow> window = shown_window();
    QVERIFY(window);
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    DrawMainWindow& draw = page->draw_main();
    CanvasView& canvas = *draw.canvas;
    const QPointF spot = canvas.mapToScene(canvas.viewport()->rect().center());
    RectItem* shape = add_shape_at(draw, spot);
    const QPointF start = shape->pos();

    const QPoint grab = canvas.mapFromScene(spot);
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, {}, grab);
    // Built by hand to carry the held left button: a move has no button of its own, so NoButton
    // comes first and LeftButton follows as the state, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(30, 10), canvas.viewport()->mapToGlobal(grab + QPoint(30, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.viewport(), &move);
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, grab + QPoint(30, 10));
    // Kept as the drag left it, not worked out as start plus (30, 10), because viewport pixels
    // need not equal scene units.
    const QPointF moved = shape->pos();
    QVERIFY(moved != start);
    // Focus may arrive a little later, so it is polled for; without it the keys below would not
    // test the canvas case.
    QTRY_VERIFY(canvas.hasFocus());

    QToolButton& stats = *window->tool_palette().stats_btn;
    // Remembered rather than assumed, so the test holds whether the statistics start shown or
    // hidden.
    const bool stats_shown = stats.isChecked();
    QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shape->pos(), start);
    QTest::keyClick(&canvas, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(shape->pos(), moved);
    QCOMPARE(stats.isChecked(), stats_shown);

    window->outliner()->setFocus();
    QTRY_VERIFY(window->outliner()->hasFocus());
    QTest::keyClick(window->outliner(), Qt::Key_Y, Qt::ControlModifier);
    // Away from the canvas Ctrl+Y flips the statistics button, and the shape stays where the redo
    // put it.
    QCOMPARE(stats.isChecked(), !stats_shown);
    QCOMPARE(shape->pos(), moved);
}

// The shipped templates place their pages at the scene's top-left, far from where the view starts.
void tst_DesignerTab::a_used_template_is_in_view()
{
    // Copied before the window is made, so the templates are already in the program folder when
    // the picker looks for them.
    QVERIFY(copy_staged_assets(fixture_->program.path("program"), {"designer_templates"}));
    const std::unique_ptr<MainWindow> window = shown_window();
    QVERIFY(window);
    DesignerWidget* page = enter_designer(*window);
    QVERIFY(page);
    // Several templates may each offer this button; the first one found is used.
    fixture_->prompts.dialog_answers.enqueue([](QDialog& picker) {
        const QList<QPushButton*> buttons = picker.findChildren<QPushButton*>();
        const auto use = std::find_if(buttons.begin(), buttons.end(),
                                      [](QPushButton* button) { return button->text() == "Use Template"; });
        if (use != buttons.end())
            (*use)->click();
    });
    fixture_->prompts.answers.enqueue(QMessageBox::Yes);
    window->designer_template_import().import_template();
    // Placing the design and bringing it into view may finish after the import returns.
    fixture_->let_time_pass(IMPORT_WAIT);

    DrawMainWindow& draw = page->draw_main();
    QRectF design;
    int shown = 0;
    // Joins the bounds of the visible top-level design items. Children are left out, as are scene
    // items that are not a BaseItem, which could otherwise stretch the area and let the check pass
    // away from the design.
    for (QGraphicsItem* item : draw.scene->items())
        if (!item->parentItem() && item->isVisible() && dynamic_cast<BaseItem*>(item)) {
            design |= item->sceneBoundingRect();
            ++shown;
        }
    // With nothing shown the joined rectangle would be empty and could not intersect the view, so
    // this failure is reported on its own.
    QVERIFY(shown > 0);
    const CanvasView& canvas = *draw.canvas;
    const QRectF seen = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
    // Any overlap is enough: a view of 800 by 600 at (0, 0) meets a design starting at (700, 500).
    // The message gives both rectangles, so a failure shows how far apart they are.
    QVERIFY2(seen.intersects(design), qPrintable(QStringLiteral("view %1,%2 %3x%4; design %5,%6 %7x%8")
                                                     .arg(seen.x())
                                                     .arg(seen.y())
                                                     .arg(seen.width())
                                                     .arg(seen.height())
                                                     .arg(design.x())
                                                     .arg(design.y())
                                                     .arg(design.width())
                                                     .arg(design.height())));
}

// Supplies the program's main function. The class is declared in a source file and uses Q_OBJECT,
// so its generated meta-object code has to be included after it.
TORVEL_TEST_MAIN(tst_DesignerTab)
#include "tst_designer_tab.moc"
