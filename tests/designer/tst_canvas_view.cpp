// Objective: the canvas picks, cycles and drags the way the Select tool promises (Alt walks down a
// stack and starts over away from it, a drag is one undo step, Ctrl keeps one axis, locked items
// stay put and are not deleted), keeps layer locks through selection changes, leaves typed
// letters to a text box being edited, zooms and scrolls with the wheel, and refuses the node
// editor without a polygon. Select all, Delete, undo and redo of many items each tell the
// selection once; the grips follow the items after an undo or redo and while a box grows under
// typing; a text or list box just placed takes the keys; new texts are set in the shipped face.
#include "designer_window_fixture.h"

#include "designer/dynamic_text_item.h"
#include "designer/object_manager.h"
#include "designer/polygon_item.h"
#include "designer/selection_handler.h"
#include "designer/text_item_records.h"
#include "designer/text_items.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFontInfo>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

namespace {

// Rounds to whole viewport pixels, so a scene point can shift by a fraction of a pixel before the
// view maps it back.
QPoint view_point(const CanvasView& canvas, const QPointF& scene_point) { return canvas.mapFromScene(scene_point); }

// Mouse events go to the viewport, the widget that receives them in a QGraphicsView. Press and
// release fall on the same pixel, so the canvas sees a click without movement.
void click(CanvasView& canvas, const QPointF& scene_point, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, modifiers, view_point(canvas, scene_point));
}

// Presses at `from`, passes through the midpoint and releases at `to`. The canvas gets two moves
// per drag, so a test that counts undo steps also checks that the moves are joined into one.
void drag(CanvasView& canvas, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(canvas.viewport(), Qt::LeftButton, modifiers, view_point(canvas, from));
    QTest::mouseMove(canvas.viewport(), view_point(canvas, (from + to) / 2));
    // QTest::mouseMove takes no modifiers, so the move that reaches the end point is built by
    // hand, with the left button held and the modifiers set. Without them a Ctrl drag would look
    // like a free one here.
    QMouseEvent move(QEvent::MouseMove, view_point(canvas, to), canvas.viewport()->mapToGlobal(view_point(canvas, to)),
                     Qt::NoButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(canvas.viewport(), &move);
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, modifiers, view_point(canvas, to));
}

// Sends the press straight to the view, whichever widget has the keyboard focus, and sends no
// release. `text` is what an edited text box inserts, so a typed letter needs it as well as its
// key code.
void key(CanvasView& canvas, Qt::Key key_code, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key_code, modifiers, text);
    QCoreApplication::sendEvent(&canvas, &press);
}

// The box the selection's grips stand on: from the nw grip to the se grip.
QRectF grip_box(const CanvasView& canvas)
{
    // Without a selection box, or with fewer than eight handles, the result is a null rectangle,
    // so a comparison with a real box fails as a test instead of reading past the end of the list.
    const SelectionHandler* box = canvas.selection_handler();
    if (!box || box->handles().size() < 8)
        return {};
    // Handle 0 is the nw grip and handle 7 the se grip. Reordering the handles would break this
    // box without a compile error.
    return QRectF(box->handles().first()->pos(), box->handles().at(7)->pos());
}

// Unites the scene bounds of the selected top-level items, leaving out the grips and child items.
// It is worked out from the items alone, so it can be held against grip_box() as an independent
// answer. With nothing selected it is null.
QRectF selection_bounds(const QGraphicsScene& scene)
{
    QRectF bounds;
    for (const QGraphicsItem* item : scene.selectedItems())
        if (!dynamic_cast<const TransformHandle*>(item) && !item->parentItem())
            bounds |= item->sceneBoundingRect();
    return bounds;
}

// Compares two opposite corners, which fixes both place and size. The tolerance of 1e-6 absorbs
// the rounding that a rotation and its undo leave in the coordinates.
bool same_box(const QRectF& a, const QRectF& b)
{
    return QLineF(a.topLeft(), b.topLeft()).length() < 1e-6 && QLineF(a.bottomRight(), b.bottomRight()).length() < 1e-6;
}

// A tool that carries the node editor's name and adds no behaviour of its own, so the test
// exercises how set_tool() treats that name and not the editing itself.
class NodeEditorProbe : public Tool {
public:
    NodeEditorProbe() : Tool(NODE_EDITOR_TOOL) {}
};

}  // namespace

class tst_CanvasView : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test builds a window.
    void initTestCase() { use_staged_program_folder(); }
    // Qt Test calls init() before each test function and again before each data row, so prompts_
    // is set before any test body reads it.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void alt_click_cycles_through_stack();
    void drag_is_one_move_step_data();
    void drag_is_one_move_step();
    void drag_shows_closed_hand();
    void locked_item_is_not_dragged();
    void delete_leaves_locked_items_data();
    void delete_leaves_locked_items();
    void shift_click_toggles();
    void layer_lock_survives_selection_change();
    void capital_v_types_into_edited_text();
    void undo_and_redo_keys();
    void ctrl_wheel_zooms_and_wheel_scrolls();
    void node_editor_needs_a_polygon();
    void grid_size_in_scene_units_data();
    void grid_size_in_scene_units();
    void menu_offers_lock_and_delete();
    void whole_selection_changes_are_told_once();
    void grips_follow_undo_and_redo_of_a_rotation();
    void a_placed_text_box_takes_the_keys_data();
    void a_placed_text_box_takes_the_keys();
    void new_texts_are_set_in_the_shipped_face_data();
    void new_texts_are_set_in_the_shipped_face();

private:
    // Points at the object that install() returns by reference; this class does not delete it.
    ScriptedPrompts* prompts_ = nullptr;
};

// The three rectangles overlap and differ by 10 units each way, so one spot lies in all of them
// and the z order alone decides which is picked.
void tst_CanvasView::alt_click_cycles_through_stack()
{
    DesignerWindowFixture f;
    RectItem* bottom = f.add_rect(QPointF(100, 100));
    RectItem* middle = f.add_rect(QPointF(110, 110));
    RectItem* top = f.add_rect(QPointF(120, 120));
    // The expected picks below rest on later items standing higher, so that is checked first.
    QVERIFY(top->zValue() > middle->zValue() && middle->zValue() > bottom->zValue());
    // Inside all three: they span 100 to 200, 110 to 210 and 120 to 220 on both axes.
    const QPointF spot(150, 150);

    QList<QGraphicsItem*> picked;
    // One click more than there are items, so the fourth has to wrap round from the bottom to the
    // top.
    for (int i = 0; i < 4; ++i) {
        click(f.canvas(), spot, Qt::AltModifier);
        QCOMPARE(f.scene().selectedItems().size(), 1);
        picked.append(f.scene().selectedItems().first());
    }
    QCOMPARE(picked, (QList<QGraphicsItem*>{top, middle, bottom, top}));
    // Moves the cycle on to the middle item. Had the next click merely continued the cycle, it
    // would pick the bottom one, so getting the top one shows that a click 5 units away starts
    // afresh.
    click(f.canvas(), spot, Qt::AltModifier);
    QCOMPARE(f.scene().selectedItems().first(), middle);
    click(f.canvas(), spot + QPointF(5, 0), Qt::AltModifier);
    QCOMPARE(f.scene().selectedItems().first(), top);
    QCOMPARE(f.undo_stack.count(), 0);  // clicks without movement move nothing
}

// `offset` is how far the mouse goes and `expected` how far the items go. With Ctrl the longer
// part of the movement wins.
void tst_CanvasView::drag_is_one_move_step_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("free") << Qt::KeyboardModifiers() << QPointF(40, 16) << QPointF(40, 16);
    // 40 across is more than 16 down, so the vertical part is dropped.
    QTest::newRow("ctrl keeps horizontal")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << QPointF(40, 16) << QPointF(40, 0);
    // The upward 30 outweighs the 12 across, which also shows that the lengths are compared
    // without their signs.
    QTest::newRow("ctrl keeps vertical") << Qt::KeyboardModifiers(Qt::ControlModifier) << QPointF(12, -30)
                                         << QPointF(0, -30);
}

// Both rectangles are selected but the press lands on the first one alone, so the second has to
// move because it belongs to the selection.
void tst_CanvasView::drag_is_one_move_step()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, expected);
    DesignerWindowFixture f;
    RectItem* first = f.add_rect(QPointF(100, 100));
    RectItem* second = f.add_rect(QPointF(300, 100));
    first->setSelected(true);
    second->setSelected(true);

    drag(f.canvas(), QPointF(150, 150), QPointF(150, 150) + offset, modifiers);
    QCOMPARE(first->pos(), QPointF(100, 100) + expected);
    QCOMPARE(second->pos(), QPointF(300, 100) + expected);
    // One step covers both items and both mouse moves; undoing it once must bring both back.
    QCOMPARE(f.undo_stack.count(), 1);
    f.undo_stack.undo();
    QCOMPARE(first->pos(), QPointF(100, 100));
    QCOMPARE(second->pos(), QPointF(300, 100));
}

// Spells out the press, move and release that drag() would do in one go, because the cursor has to
// be read while the button is still down.
void tst_CanvasView::drag_shows_closed_hand()
{
    DesignerWindowFixture f;
    RectItem* item = f.add_rect(QPointF(100, 100));
    item->setSelected(true);
    QTest::mousePress(f.canvas().viewport(), Qt::LeftButton, {}, view_point(f.canvas(), QPointF(150, 150)));
    QMouseEvent move(QEvent::MouseMove, view_point(f.canvas(), QPointF(170, 150)),
                     f.canvas().viewport()->mapToGlobal(view_point(f.canvas(), QPointF(170, 150))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.canvas().viewport(), &move);
    QCOMPARE(f.canvas().viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(f.canvas().viewport(), Qt::LeftButton, {}, view_point(f.canvas(), QPointF(170, 150)));
    QVERIFY(f.canvas().viewport()->cursor().shape() != Qt::ClosedHandCursor);
}

// Locking does not keep an item out of the selection here: both are selected and dragged together,
// and just the free one moves.
void tst_CanvasView::locked_item_is_not_dragged()
{
    DesignerWindowFixture f;
    RectItem* free_item = f.add_rect(QPointF(100, 100));
    RectItem* locked = f.add_rect(QPointF(300, 100));
    locked->locked = true;
    free_item->setSelected(true);
    locked->setSelected(true);

    // The mouse travels (50, 20), so the free item goes from (100, 100) to (150, 120).
    drag(f.canvas(), QPointF(150, 150), QPointF(200, 170));
    QCOMPARE(free_item->pos(), QPointF(150, 120));
    QCOMPARE(locked->pos(), QPointF(300, 100));
}

// `locks` gives one item per entry, and `steps` is the number of undo steps the Delete key should
// leave.
void tst_CanvasView::delete_leaves_locked_items_data()
{
    QTest::addColumn<QList<bool>>("locks");
    QTest::addColumn<int>("steps");
    QTest::newRow("mixed") << QList<bool>{false, true, false} << 1;
    // With nothing to remove, no empty step may land on the stack.
    QTest::newRow("only locked") << QList<bool>{true, true} << 0;
}

void tst_CanvasView::delete_leaves_locked_items()
{
    QFETCH(QList<bool>, locks);
    QFETCH(int, steps);
    DesignerWindowFixture f;
    QList<RectItem*> items;
    for (qsizetype i = 0; i < locks.size(); ++i) {
        // A pitch of 150 for items 100 wide puts them at 100, 250 and 400 without overlap.
        RectItem* item = f.add_rect(QPointF(100 + 150 * i, 100));
        item->locked = locks[i];
        item->setSelected(true);
        items.append(item);
    }
    key(f.canvas(), Qt::Key_Delete);
    QCOMPARE(f.undo_stack.count(), steps);
    // An item is still in the scene exactly when it was locked. The removed ones are read through
    // the same pointers, so the delete step has to keep them alive and not free them.
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->scene() == &f.scene(), locks[i]);
    // The row with locked items alone has no step to undo.
    if (steps) {
        f.undo_stack.undo();
        for (RectItem* item : std::as_const(items))
            QCOMPARE(item->scene(), &f.scene());
    }
}

// Shift adds an unselected item and takes out a selected one, leaving the rest of the selection as
// it was; a plain click on empty canvas clears it.
void tst_CanvasView::shift_click_toggles()
{
    DesignerWindowFixture f;
    RectItem* first = f.add_rect(QPointF(100, 100));
    RectItem* second = f.add_rect(QPointF(300, 100));
    click(f.canvas(), QPointF(150, 150));
    click(f.canvas(), QPointF(350, 150), Qt::ShiftModifier);
    QVERIFY(first->isSelected() && second->isSelected());
    click(f.canvas(), QPointF(150, 150), Qt::ShiftModifier);
    QVERIFY(!first->isSelected() && second->isSelected());
    click(f.canvas(), QPointF(1500, 1500));
    QVERIFY(f.scene().selectedItems().isEmpty());
}

// Guards against code that makes items selectable again whenever the selection changes and so
// forgets the layer's lock.
void tst_CanvasView::layer_lock_survives_selection_change()
{
    DesignerWindowFixture f;
    ContentManager& contents = *f.window->content_manager;
    RectItem* on_locked_layer = f.add_rect(QPointF(100, 100));
    RectItem* other = f.add_rect(QPointF(300, 100));
    contents.current_content()->layers[0].locked = true;
    // The lock is a plain field on the layer; this call carries it over to the items' flags.
    contents._update_visibility();
    QVERIFY(!(on_locked_layer->flags() & QGraphicsItem::ItemIsSelectable));

    // Qt ignores setSelected() on an item that is not selectable, and this one was added just like
    // the first. Giving the flag back by hand makes a real selection change possible, which
    // clearSelection() then brings about.
    other->setFlag(QGraphicsItem::ItemIsSelectable, true);
    other->setSelected(true);
    f.scene().clearSelection();
    QVERIFY(!(on_locked_layer->flags() & QGraphicsItem::ItemIsSelectable));
    click(f.canvas(), QPointF(150, 150));
    QVERIFY(f.scene().selectedItems().isEmpty());
}

// While a text box is being edited, a key that could mean something to the canvas has to go to the
// text.
void tst_CanvasView::capital_v_types_into_edited_text()
{
    DesignerWindowFixture f;
    auto* text = new TextItem(QStringLiteral("Ab"));
    f.scene().addItem(text);
    f.window->content_manager->add_managed_item(text);
    f.canvas().setFocus();
    // The order matters: the text must accept editing before it takes the scene's focus, and the
    // scene passes keys to its focus item.
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    f.scene().setFocusItem(text);
    // textCursor() returns a copy, so the moved cursor has to be set back. At the end of "Ab" the
    // typed V gives "AbV".
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::End);
    text->setTextCursor(cursor);

    key(f.canvas(), Qt::Key_V, Qt::ShiftModifier, QStringLiteral("V"));
    QCOMPARE(text->toPlainText(), QStringLiteral("AbV"));
    QCOMPARE(f.undo_stack.count(), 0);
    key(f.canvas(), Qt::Key_Delete);  // a letter-editing key while editing, not the box's removal
    QCOMPARE(text->scene(), &f.scene());
}

// Covers both redo keys. The second Ctrl+Z is there to give Ctrl+Shift+Z something to redo.
void tst_CanvasView::undo_and_redo_keys()
{
    DesignerWindowFixture f;
    RectItem* item = f.add_rect(QPointF(100, 100));
    item->setSelected(true);
    drag(f.canvas(), QPointF(150, 150), QPointF(170, 150));
    QCOMPARE(item->pos(), QPointF(120, 100));
    key(f.canvas(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(item->pos(), QPointF(100, 100));
    key(f.canvas(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(item->pos(), QPointF(120, 100));
    key(f.canvas(), Qt::Key_Z, Qt::ControlModifier);
    key(f.canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(item->pos(), QPointF(120, 100));
}

// The delta goes in as the angle, with a null pixel delta, as from an ordinary mouse wheel, where
// 120 is one notch.
void tst_CanvasView::ctrl_wheel_zooms_and_wheel_scrolls()
{
    DesignerWindowFixture f;
    CanvasView& canvas = f.canvas();
    const QPoint centre = canvas.viewport()->rect().center();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(centre, canvas.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.viewport(), &event);
    };
    // One notch up multiplies the scale by 1.1 and one notch down takes it back to 1, within
    // rounding.
    wheel(120, Qt::ControlModifier);
    QVERIFY(qFuzzyCompare(canvas.transform().m11(), 1.1));
    wheel(-120, Qt::ControlModifier);
    QVERIFY(qFuzzyCompare(canvas.transform().m11(), 1.0));

    // Starting at 600 leaves room on either side, so the 40 of one notch is not cut off at the end
    // of the bar's range.
    canvas.verticalScrollBar()->setValue(600);
    wheel(-120, {});
    QCOMPARE(canvas.verticalScrollBar()->value(), 640);
    canvas.horizontalScrollBar()->setValue(600);
    // With Shift the same wheel moves the horizontal bar; turning it up lowers the value, from 600
    // to 560.
    wheel(120, Qt::ShiftModifier);
    QCOMPARE(canvas.horizontalScrollBar()->value(), 560);
}

// The canvas tells the tool by its name, so the probe is enough to be refused or accepted.
void tst_CanvasView::node_editor_needs_a_polygon()
{
    DesignerWindowFixture f;
    f.canvas().set_tool(std::make_unique<NodeEditorProbe>());
    // The refused tool leaves the Select tool in place, and one prompt says why.
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Node Editor"));
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Select a PolygonItem first."));

    auto* polygon = new PolygonItem({QPointF(0, 0), QPointF(60, 0), QPointF(30, 50)});
    f.scene().addItem(polygon);
    f.window->content_manager->add_managed_item(polygon);
    // The check looks at the selection, so the polygon must be selected before the tool is set
    // again.
    polygon->setSelected(true);
    f.canvas().set_tool(std::make_unique<NodeEditorProbe>());
    QCOMPARE(f.canvas().current_tool().name, NODE_EDITOR_TOOL);
    // Still the one prompt from the refusal; accepting the tool shows none.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(f.canvas().dragMode(), QGraphicsView::NoDrag);
}

// The scene measures in points, 72 to the inch.
void tst_CanvasView::grid_size_in_scene_units_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expected");
    // 6 mm come to about 17.01 points.
    QTest::newRow("millimetres") << "mm" << 6.0 << 6.0 * 72 / 25.4;
    QTest::newRow("inches") << "in" << 0.5 << 36.0;
    QTest::newRow("points") << "pt" << 10.0 << 10.0;
}

// Checks the conversion first and then that a snapped drag uses the same step.
void tst_CanvasView::grid_size_in_scene_units()
{
    QFETCH(QString, unit);
    QFETCH(double, step);
    QFETCH(double, expected);
    DesignerWindowFixture f;
    f.window->grid_unit = unit;
    f.window->grid_step = step;
    QVERIFY(qFuzzyCompare(f.canvas().get_grid_size(), expected));

    f.canvas().toggle_snap(true);
    RectItem* item = f.add_rect(QPointF(0, 0));
    item->setSelected(true);
    // The offsets lie off the grid on purpose: 2.4 steps must round down to 2 and 0.6 up to 1.
    // With half-inch steps, a drag of (86.4, 21.6) ends at (72, 36). Both are far enough from the
    // halfway mark that pixel rounding cannot tip them over.
    drag(f.canvas(), QPointF(50, 50), QPointF(50 + 2.4 * expected, 50 + 0.6 * expected));
    QVERIFY(qFuzzyCompare(item->pos().x(), 2 * expected));
    QVERIFY(qFuzzyCompare(item->pos().y(), expected));
}

// Builds the menu without opening it, so no popup blocks the test, and builds it anew after each
// change because its entries are chosen when it is built.
void tst_CanvasView::menu_offers_lock_and_delete()
{
    DesignerWindowFixture f;
    RectItem* item = f.add_rect(QPointF(100, 100));
    std::unique_ptr<QMenu> menu = f.canvas().build_context_menu(view_point(f.canvas(), QPointF(150, 150)), {});
    QVERIFY(menu);
    // The item was not selected before: asking for the menu over it selects it, and the entries
    // then act on that selection.
    QVERIFY(item->isSelected());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    // The object bar's clipboard, stacking and alignment actions come first.
    QCOMPARE(texts, QStringList({"Copy", "Cut", "Duplicate", "To Front", "Forward", "Backward", "To Back", "Align",
                                 "Lock", "Set Layer", "Delete"}));
    // Returns null when no entry has that exact text. The action belongs to its menu, so the
    // pointer must not be kept once `menu` is replaced.
    const auto entry = [](const QMenu& shown, const QString& text) {
        const QList<QAction*> actions = shown.actions();
        const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                        [&text](const QAction* action) { return action->text() == text; });
        return found == actions.cend() ? nullptr : *found;
    };
    QAction* lock = entry(*menu, QStringLiteral("Lock"));
    QVERIFY(lock);
    lock->trigger();
    QVERIFY(item->locked);

    // Empty entries will do, since the menu shows just how many there are.
    f.host.sources.append(SourcesClipboardEntry{});
    f.host.sources.append(SourcesClipboardEntry{});
    menu = f.canvas().build_context_menu(view_point(f.canvas(), QPointF(150, 150)), {});
    QVERIFY(entry(*menu, QStringLiteral("Paste from Sources (2)")));
    QVERIFY(!entry(*menu, QStringLiteral("Paste")));  // the designer's own clipboard is empty
    // Fills the designer's own clipboard, which is separate from the one the host provides for
    // sources.
    f.window->obj_manager->copy_selected();
    menu = f.canvas().build_context_menu(view_point(f.canvas(), QPointF(150, 150)), {});
    QVERIFY(entry(*menu, QStringLiteral("Paste")));
    QVERIFY(entry(*menu, QStringLiteral("Paste in Place")));
    // The item has been locked since the trigger above, so the menu has to offer the way back.
    bool offers_unlock = false;
    for (QAction* action : menu->actions())
        offers_unlock = offers_unlock || action->text() == QStringLiteral("Unlock");
    QVERIFY(offers_unlock);

    // Both clipboards, the selection and the spot are now empty, which leaves nothing to offer,
    // and the result is a null menu.
    f.host.sources.clear();
    f.window->clipboard.clear();
    f.scene().clearSelection();
    QVERIFY(!f.canvas().build_context_menu(view_point(f.canvas(), QPointF(1500, 1500)), {}));
}

// Each item told one by one would rebuild the selection box and the sidebar over the whole
// selection for every item.
void tst_CanvasView::whole_selection_changes_are_told_once()
{
    DesignerWindowFixture f;
    QList<RectItem*> items;
    // Ten columns and four rows with a pitch of 60 for items of 40, so none overlap. Item 23, for
    // example, stands at column 3, row 2, that is (200, 140).
    for (int i = 0; i < 40; ++i)
        items.append(f.add_rect(QPointF(20 + 60 * (i % 10), 20 + 60 * (i / 10)), QSizeF(40, 40)));
    f.canvas().setFocus();
    // Made after the items are added, so it counts just what the keys cause.
    QSignalSpy told(&f.scene(), &QGraphicsScene::selectionChanged);

    QTest::keyClick(&f.canvas(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.scene().selectedItems().size(), items.size());
    QCOMPARE(told.count(), 1);
    QVERIFY(f.canvas().selection_handler());

    told.clear();
    QTest::keyClick(&f.canvas(), Qt::Key_Delete);
    // All the items leave the selection and the scene with a single signal.
    QCOMPARE(told.count(), 1);
    QVERIFY(std::none_of(items.cbegin(), items.cend(), [](const RectItem* item) { return item->scene(); }));

    // Undo must bring every item back and redo must take every one away again.
    for (const auto& [key, modifiers, in_scene] :
         {std::tuple{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier), true},
          std::tuple{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier), false}}) {
        told.clear();
        QTest::keyClick(&f.canvas(), key, modifiers);
        // At most one and not exactly one: what matters here is that the count does not grow with
        // the number of items.
        QVERIFY(told.count() <= 1);
        QVERIFY(std::all_of(items.cbegin(), items.cend(),
                            [&](const RectItem* item) { return (item->scene() != nullptr) == in_scene; }));
    }
}

// A polygon folds a rotation into its nodes and stays the same item: no new selection tells the
// grips that its bounds changed back or forth.
void tst_CanvasView::grips_follow_undo_and_redo_of_a_rotation()
{
    DesignerWindowFixture f;
    // 200 by 40, so a quarter turn changes the bounds plainly. At (300, 300) its centre is (400,
    // 320), where the click lands.
    auto* polygon = new PolygonItem({QPointF(0, 0), QPointF(200, 0), QPointF(200, 40), QPointF(0, 40)});
    polygon->setPos(300, 300);
    f.scene().addItem(polygon);
    f.window->content_manager->add_managed_item(polygon);
    f.canvas().setFocus();
    click(f.canvas(), QPointF(400, 320));
    QVERIFY(polygon->isSelected());
    const QRectF flat = polygon->sceneBoundingRect();
    QVERIFY(same_box(grip_box(f.canvas()), flat));

    // Read before the drag only; later checks go through grip_box(), which asks the canvas for its
    // current box each time.
    const SelectionHandler* box = f.canvas().selection_handler();
    // Eight grips round the box and then the rotate grip, which is why last() finds it.
    QCOMPARE(box->handles().size(), 9);
    const QPointF rotate_grip = box->handles().last()->scenePos();
    const QPointF centre = flat.center();
    // A quarter turn about the centre: from above it to its right.
    drag(f.canvas(), rotate_grip, centre + QPointF(centre.y() - rotate_grip.y(), 0));
    QCOMPARE(f.undo_stack.count(), 1);
    const QRectF turned = selection_bounds(f.scene());
    // The long side now stands upright, about 200 high against 40, so the drag really did turn the
    // polygon.
    QVERIFY(turned.height() > flat.height() * 2);
    // QTRY_VERIFY keeps the event loop running while it polls, so the grips may catch up a little
    // after the items.
    QTRY_VERIFY(same_box(grip_box(f.canvas()), turned));

    // The item's bounds must be back at once, while the grips are given time to follow.
    QTest::keyClick(&f.canvas(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(same_box(selection_bounds(f.scene()), flat));
    QTRY_VERIFY(same_box(grip_box(f.canvas()), flat));
    QTest::keyClick(&f.canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(same_box(selection_bounds(f.scene()), turned));
    QTRY_VERIFY(same_box(grip_box(f.canvas()), turned));
}

// Both rows get the same key strokes; `typed` is the whole text expected afterwards, with the
// marker kept in front for the list.
void tst_CanvasView::a_placed_text_box_takes_the_keys_data()
{
    QTest::addColumn<QString>("tool_class");
    QTest::addColumn<QString>("typed");
    QTest::newRow("text box") << "TextTool"
                              << "Harbour lights at dusk";
    QTest::newRow("list") << "ListTool"
                          << "• Harbour lights at dusk";
}

// Typing replaces the box's placeholder words (a list keeps its marker), and the grips follow the
// box as it grows.
void tst_CanvasView::a_placed_text_box_takes_the_keys()
{
    QFETCH(QString, tool_class);
    QFETCH(QString, typed);
    DesignerWindowFixture f;
    f.canvas().setFocus();
    f.tab->activateWindow();
    // The scene's text item takes the keyboard properly only in an active window, so the test
    // waits for that before it places anything.
    QVERIFY(QTest::qWaitForWindowActive(f.tab));
    f.canvas().set_tool_by_class(tool_class);
    // Brings the spot into the visible part of the canvas before it is turned into a viewport
    // pixel.
    f.canvas().centerOn(QPointF(200, 200));
    click(f.canvas(), QPointF(200, 200));
    // Finding the new box through the scene's focus also proves that it took the focus without a
    // further click.
    auto* text = dynamic_cast<TextItem*>(f.scene().focusItem());
    QVERIFY(text);
    QVERIFY(text->isSelected());
    QVERIFY(text->is_editing());
    // Taken before any typing, to have something to measure the growth against.
    const QRectF placed = text->sceneBoundingRect();
    QVERIFY(same_box(grip_box(f.canvas()), placed));

    QTest::keyClicks(&f.canvas(), QStringLiteral("Harbour lights at dusk"));
    QCOMPARE(text->toPlainText(), typed);
    QVERIFY(text->sceneBoundingRect().width() > placed.width());
    QTRY_VERIFY(same_box(grip_box(f.canvas()), text->sceneBoundingRect()));
    QCOMPARE(f.undo_stack.count(), 1);  // the box's Add step; typing is no step
}

// The three tools that make texts; the test is the same for each.
void tst_CanvasView::new_texts_are_set_in_the_shipped_face_data()
{
    QTest::addColumn<QString>("tool_class");
    QTest::newRow("text box") << "TextTool";
    QTest::newRow("list") << "ListTool";
    QTest::newRow("dynamic text") << "DynamicTextTool";
}

// The face is the program's own, registered by the designer, so a head or folio prints in what
// the canvas shows rather than in a fallback.
void tst_CanvasView::new_texts_are_set_in_the_shipped_face()
{
    QFETCH(QString, tool_class);
    DesignerWindowFixture f;
    f.canvas().set_tool_by_class(tool_class);
    f.canvas().centerOn(QPointF(250, 230));
    // Draws a box of 100 by 60 round the point the view was centred on.
    drag(f.canvas(), QPointF(200, 200), QPointF(300, 260));
    // value(0) gives null on an empty selection, so a tool that made nothing fails the next check
    // instead of crashing.
    QGraphicsItem* made = f.scene().selectedItems().value(0);
    QVERIFY(made);
    // A dynamic text keeps its family in a field of its own and the other texts in their font, so
    // the item's type decides where to look.
    const auto* dynamic = dynamic_cast<const DynamicTextItem*>(made);
    const auto* text = dynamic_cast<const TextItem*>(made);
    QVERIFY(dynamic || text);
    const QString family = dynamic ? dynamic->font_family : text->font().family();
    QCOMPARE(family, DESIGN_TEXT_FAMILY);
    // The check above compares just the name asked for. QFontInfo tells which family Qt really
    // found, so this one fails if the face was not registered and a fallback stands in.
    QCOMPARE(QFontInfo(QFont(family)).family(), DESIGN_TEXT_FAMILY);
}

TORVEL_TEST_MAIN(tst_CanvasView)
#include "tst_canvas_view.moc"
