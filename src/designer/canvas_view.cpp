/*
 * Turns mouse, wheel and key input on the designer's scene into tool calls, selection changes,
 * drags and undo steps. A press goes to the current tool first and then, under Select, to the
 * picking code, which may start a drag; moves shift the items directly and the release pushes one
 * command for the whole drag. The scene's selection signal leads to on_selection_changed, which
 * replaces the selection box and updates the window's buttons and sidebar. The drag, the Alt-cycle
 * and the last selection hold plain item pointers, so forget_scene_items has to run before the
 * scene is emptied.
 */
#include "designer/canvas_view.h"

#include "designer/base_item.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/designer_item_types.h"
#include "designer/designer_log.h"
#include "designer/designer_units.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_item.h"
#include "designer/left_tool_bar.h"
#include "designer/object_manager.h"
#include "designer/page_item.h"
#include "designer/polygon_item.h"
#include "designer/scene_snapshot.h"
#include "designer/selection_handler.h"
#include "designer/tool_factory.h"
#include "designer/tools_layout.h"
#include "platform/prompts.h"

#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>

#include <cmath>

namespace {

// Items the Alt-cycle never picks: helpers drawn for other items, and pages, which lie under
// everything.
bool cycles_through(const QGraphicsItem& item)
{
    if (!(item.flags() & QGraphicsItem::ItemIsSelectable))
        return false;
    switch (item.type()) {
    case ANCHOR_ITEM_TYPE:
    case CONNECTION_LINE_TYPE:
    case PAGE_ITEM_TYPE:
        return false;
    default:
        break;
    }
    // Grips and polygon markers are told apart by class here, not by their type() number as in the
    // switch above.
    return !dynamic_cast<const TransformHandle*>(&item) && !dynamic_cast<const PolygonMarker*>(&item);
}

// A null item counts as no grip, since dynamic_cast of null gives null.
bool is_grip(const QGraphicsItem* item) { return dynamic_cast<const TransformHandle*>(item) != nullptr; }

// The standard redo key differs between platforms, so Ctrl+Shift+Z and Ctrl+Y are accepted besides
// it. Both event() and _handle_designer_key ask this function, which keeps the keys claimed from
// the window the same as the keys that redo.
bool is_redo_key(const QKeyEvent& event)
{
    const QKeyCombination combo = event.keyCombination();
    return event.matches(QKeySequence::Redo)
           || combo == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)
           || combo == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

}  // namespace

// A Select tool is in place from the start because the event handlers use current_tool_ without a
// null check. The undo stack is still null here, and code that needs it tests for that.
CanvasView::CanvasView(QGraphicsScene& scene, DrawMainWindow& window, QWidget* parent)
    : QGraphicsView(&scene, parent), window_(window), current_tool_(std::make_unique<SelectTool>())
{
    setBackgroundBrush(BACKGROUND);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Zooming with the wheel keeps the scene point under the cursor in place.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragMode(QGraphicsView::RubberBandDrag);
    connect(&scene, &QGraphicsScene::selectionChanged, this, &CanvasView::on_selection_changed);
}

// The selection box's grips stand in the scene; they go before the scene takes its items.
CanvasView::~CanvasView() { selection_handler_.reset(); }

void CanvasView::set_undo_stack(QUndoStack* stack)
{
    // Without this, the former stack would go on calling _follow_history_step after it was
    // replaced.
    if (undo_stack_)
        disconnect(undo_stack_, nullptr, this, nullptr);
    undo_stack_ = stack;
    set_scene_undo_stack(*scene(), stack);
    // indexChanged comes after a push as well as after an undo or redo, so new edits also refresh
    // the grips and the sidebar.
    if (stack)
        connect(stack, &QUndoStack::indexChanged, this, &CanvasView::_follow_history_step);
}

void CanvasView::_follow_history_step()
{
    schedule_grip_move();
    if (window_.color_panel)
        window_.color_panel->follow_selected_item();
}

// Swaps tools in a fixed order: check what the node editor needs, activate the new tool, and only
// then deactivate and replace the old one.
void CanvasView::set_tool(std::unique_ptr<Tool> tool)
{
    if (!tool)
        return;
    const bool node_editor = tool->name == NODE_EDITOR_TOOL;
    if (node_editor) {
        const QList<QGraphicsItem*> selection = _selection_without_grips();
        const auto polygon = std::find_if(selection.cbegin(), selection.cend(),
                                          [](const QGraphicsItem* item) { return item->type() == POLYGON_ITEM_TYPE; });
        if (polygon == selection.cend()) {
            // Select becomes current before the message opens, so the canvas is already in a
            // usable state while the prompt waits for an answer.
            set_tool(std::make_unique<SelectTool>());
            prompts().information(this, QStringLiteral("Node Editor"), QStringLiteral("Select a PolygonItem first."));
            return;
        }
        // on_selection_changed hands a polygon to the node editor only when it is the single
        // selected item, so the rest of the selection is dropped and the first polygon found is
        // kept.
        _select_only(*polygon);
    }
    // The old tool is still current and active at this point, so a refusal needs no rollback; only
    // the palette has to be set back to the old tool's name.
    if (!tool->activate(*this)) {
        if (toolbar)
            toolbar->update_current_tool(current_tool_->name);
        return;
    }
    // Read before the move below, which destroys the old tool.
    const bool leaving_node_editor = current_tool_->name == NODE_EDITOR_TOOL;
    current_tool_->deactivate(*this);
    current_tool_ = std::move(tool);
    viewport()->unsetCursor();
    // Only Select lets Qt draw a rubber band; under the other tools a drag on the canvas belongs
    // to the tool.
    setDragMode(_is_select_tool() ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
    if (toolbar)
        toolbar->update_current_tool(current_tool_->name);
    // The polygon's grips give way to its nodes, and come back when the node editor goes.
    if (node_editor || leaving_node_editor) {
        // The selected items may be the same as before, and on_selection_changed would then only
        // refresh the existing box. Emptying the remembered set makes a non-empty selection count
        // as new.
        last_selection_.clear();
        on_selection_changed();
    }
}

void CanvasView::set_tool_by_class(const QString& tool_class)
{
    std::unique_ptr<Tool> tool = make_tool(tool_class, *this);
    if (!tool) {
        qCWarning(lcDesigner).noquote()
            << QStringLiteral("No designer tool is called %1; Select is current").arg(tool_class);
        tool = std::make_unique<SelectTool>();
    }
    set_tool(std::move(tool));
}

// The flag is kept for boxes built later by _build_selection_box, while a box that already exists
// is told at once.
void CanvasView::toggle_snap(bool enabled)
{
    snap_enabled_ = enabled;
    if (selection_handler_)
        selection_handler_->set_snapping(enabled, get_grid_size());
}

double CanvasView::get_grid_size() const { return _to_px(window_.grid_step, window_.grid_unit, window_.dpi); }

// The caller keeps the returned scope alive while it makes its changes, as _update_selected does.
// With no undo stack the result is null, and the changes are still made but not recorded.
std::unique_ptr<UndoActionScope>
CanvasView::undo_action(const QString& text, const std::optional<QList<QGraphicsItem*>>& items, int merge_key)
{
    if (!undo_stack_)
        return nullptr;
    return std::make_unique<UndoActionScope>(*scene(), *undo_stack_, text, items, merge_key);
}

// Applies one change to each selected design item inside a single undo scope. Selected items that
// are not a BaseItem are passed over, and when none remain no scope is opened, so no empty step
// can arise.
template <typename Apply>
void CanvasView::_update_selected(const QString& step, Apply apply, int merge_key)
{
    QList<BaseItem*> targets;
    for (QGraphicsItem* item : _selection_without_grips())
        if (auto* design = dynamic_cast<BaseItem*>(item))
            targets.append(design);
    if (targets.isEmpty())
        return;
    // The scope has to exist before the first change and lives until the function returns, so it
    // spans the whole loop.
    const std::unique_ptr<UndoActionScope> scope = undo_action(step, std::nullopt, merge_key);
    for (BaseItem* design : std::as_const(targets))
        apply(*design);
    viewport()->update();
}

// The gesture number serves as the merge key: five colours tried under gesture 7 in a row make one
// step, while gesture 0 leaves each call a step of its own.
void CanvasView::update_selected_color(const QColor& color, int gesture)
{
    _update_selected(
        QStringLiteral("Change Fill Color"), [&](BaseItem& item) { item.set_fill_color(color); }, gesture);
}

void CanvasView::update_selected_outline_color(const QColor& color, int gesture)
{
    _update_selected(
        QStringLiteral("Change Outline Color"), [&](BaseItem& item) { item.set_outline_color(color); }, gesture);
}

void CanvasView::update_selected_outline_width(double width)
{
    _update_selected(QStringLiteral("Change Outline Width"), [&](BaseItem& item) { item.set_outline_width(width); });
}

void CanvasView::update_selected_outline_style(Qt::PenStyle style)
{
    _update_selected(QStringLiteral("Change Outline Style"), [&](BaseItem& item) { item.set_outline_style(style); });
}

void CanvasView::update_selected_props(const QColor& outline, double width, Qt::PenStyle style)
{
    // All three setters run in one scope, so a single undo brings back colour, width and style
    // together.
    _update_selected(QStringLiteral("Change Outline"), [&](BaseItem& item) {
        item.set_outline_color(outline);
        item.set_outline_width(width);
        item.set_outline_style(style);
    });
}

// Filters a copy of the scene's list, so the selection itself stays as it is.
QList<QGraphicsItem*> CanvasView::_selection_without_grips() const
{
    QList<QGraphicsItem*> selection = scene()->selectedItems();
    selection.removeIf([](const QGraphicsItem* item) { return is_grip(item); });
    return selection;
}

// --- mouse -------------------------------------------------------------------------------------

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu is built for the press position and runs until it is closed. Neither the tool
        // nor Qt's own press handling sees a right press.
        if (const std::unique_ptr<QMenu> menu = build_context_menu(event->pos(), event->modifiers()))
            menu->exec(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        pan_press_ = event->pos();
        // Moves are measured from these two starting values rather than from the previous move, so
        // no error builds up during a long pan.
        pan_scroll_start_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    current_tool_->mousePress(*this, event);
    // A tool may have made Select current; the same press then picks.
    if (_is_select_tool() && event->button() == Qt::LeftButton)
        _select_press(event);
}

// Decides in order: a grip on top, Alt to cycle, empty canvas, Shift to toggle, and last a plain
// pick. Only the Alt and plain picks begin a drag.
void CanvasView::_select_press(QMouseEvent* event)
{
    const QPointF scene_pos = mapToScene(event->pos());
    const QList<QGraphicsItem*> hits = items(event->pos());
    // The hits come topmost first. A grip on top gets the press through Qt so that its own
    // handlers run; drag_ stays empty, and the later moves and the release reach it the same way.
    if (!hits.isEmpty() && is_grip(hits.first())) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::AltModifier) {
        if (QGraphicsItem* picked = _alt_pick(scene_pos)) {
            _select_only(picked);
            _begin_drag(scene_pos);
        }
        return;
    }
    // A press without Alt ends the cycle, so the next Alt press starts again from the topmost
    // item.
    alt_cycle_.reset();
    const auto hit = std::find_if(hits.cbegin(), hits.cend(), [](const QGraphicsItem* item) {
        return (item->flags() & QGraphicsItem::ItemIsSelectable) && item->isVisible();
    });
    if (hit == hits.cend()) {
        // With nothing to pick here, Qt handles the press and can start its rubber band.
        QGraphicsView::mousePressEvent(event);
        return;
    }
    QGraphicsItem* item = *hit;
    if (event->modifiers() & Qt::ShiftModifier) {
        item->setSelected(!item->isSelected());
        return;
    }
    // Pressing an item that is already selected keeps the whole selection, which is what allows
    // several items to be dragged together.
    if (!item->isSelected())
        _select_only(item);
    _begin_drag(scene_pos);
}

// The scene lists items topmost first and the filter keeps that order, so index 0 is the item on
// top.
QList<QGraphicsItem*> CanvasView::_alt_stack(const QPointF& scene_pos) const
{
    QList<QGraphicsItem*> stack = scene()->items(scene_pos);
    stack.removeIf([](const QGraphicsItem* item) { return !cycles_through(*item); });
    return stack;
}

// Repeated presses at one spot go down through the stack and wrap round: with three items the
// indexes run 0, 1, 2, 0. A new spot, or a stack whose items or order have changed, starts again
// at 0.
QGraphicsItem* CanvasView::_alt_pick(const QPointF& scene_pos)
{
    const QList<QGraphicsItem*> stack = _alt_stack(scene_pos);
    if (stack.isEmpty()) {
        alt_cycle_.reset();
        return nullptr;
    }
    const bool same_spot =
        alt_cycle_ && QLineF(alt_cycle_->point, scene_pos).length() <= ALT_CYCLE_RADIUS && alt_cycle_->stack == stack;
    const int index = same_spot ? (alt_cycle_->index + 1) % int(stack.size()) : 0;
    // The newest press becomes the point to compare with, so presses that each land 3 units from
    // the one before continue the cycle even when they end up more than 4 units from the first.
    alt_cycle_ = AltCycle{scene_pos, stack, index};
    return stack.at(index);
}

void CanvasView::_select_only(QGraphicsItem* item)
{
    scene()->clearSelection();
    item->setSelected(true);
    // The two pages of a spread are selected together, so picking either one also selects its
    // partner.
    if (auto* page = dynamic_cast<PageItem*>(item); page && page->spread_partner())
        page->spread_partner()->setSelected(true);
}

// Records what will move and from where. The two lists in the drag run in parallel:
// start_positions[i] belongs to items[i].
void CanvasView::_begin_drag(const QPointF& scene_pos)
{
    DragState drag{scene_pos, {}, {}};
    const QList<QGraphicsItem*> selection = _selection_without_grips();
    for (QGraphicsItem* item : selection) {
        // An item inside a selected parent is carried along by that parent; dragging it too would
        // move it twice. The walk goes up through all ancestors, not just the direct parent.
        bool inside_selected = false;
        for (QGraphicsItem* parent = item->parentItem(); parent && !inside_selected; parent = parent->parentItem())
            inside_selected = parent->isSelected();
        if (inside_selected || ObjectManager::_is_item_locked(*item))
            continue;
        drag.items.append(item);
        drag.start_positions.append(item->pos());
    }
    // Each move takes every dragged item out of the scene's spatial index and puts it back, which
    // for many items costs more than the frame: the index waits until the drag ends.
    if (drag.items.size() >= UNINDEXED_DRAG_ITEMS)
        _hold_index(true);
    // The drag is set even when every item was skipped as locked. Moves then shift nothing, and
    // the release pushes no command.
    drag_ = std::move(drag);
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void CanvasView::_hold_index(bool held)
{
    // Callers ask for false without knowing whether the index was held; this check spares the
    // scene a needless switch of index method.
    if (held == index_held_)
        return;
    index_held_ = held;
    scene()->setItemIndexMethod(held ? QGraphicsScene::NoIndex : QGraphicsScene::BspTreeIndex);
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        const QPoint moved = event->pos() - pan_press_;
        // The content follows the hand: with the bar at 200 when pressed and the mouse now 30
        // pixels further right, the bar goes to 170.
        horizontalScrollBar()->setValue(pan_scroll_start_.x() - moved.x());
        verticalScrollBar()->setValue(pan_scroll_start_.y() - moved.y());
        return;
    }
    // The tool sees the move even while the canvas is dragging items.
    current_tool_->mouseMove(*this, event);
    if (drag_) {
        _drag_to(mapToScene(event->pos()), event->modifiers());
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void CanvasView::_drag_to(const QPointF& scene_pos, Qt::KeyboardModifiers modifiers)
{
    QPointF offset = scene_pos - drag_->press;
    // Ctrl keeps the drag on its longer axis: an offset of (30, -12) becomes (30, 0). On a tie the
    // horizontal part stays.
    if (modifiers & Qt::ControlModifier) {
        if (std::abs(offset.x()) >= std::abs(offset.y()))
            offset.setY(0);
        else
            offset.setX(0);
    }
    // Each position is worked out from the start of the drag, not from where the item stands now,
    // so snapping on one move does not add up over the next ones.
    for (qsizetype i = 0; i < drag_->items.size(); ++i)
        drag_->items[i]->setPos(Tool::snap_pos(drag_->start_positions[i] + offset, *this));
    schedule_grip_move();
}

// Grips follow on the next turn, once per turn, rather than being rebuilt on every move.
void CanvasView::schedule_grip_move()
{
    if (grip_move_pending_)
        return;
    grip_move_pending_ = true;
    // Using the view as context object drops the call if the view is destroyed first. The box is
    // looked up when the timer fires, since the selection may have replaced or removed it by then.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a request made while the grips move is queued for another
        // turn rather than lost.
        grip_move_pending_ = false;
        if (selection_handler_)
            selection_handler_->reposition_handles();
    });
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && panning_) {
        panning_ = false;
        viewport()->unsetCursor();
        return;
    }
    current_tool_->mouseRelease(*this, event);
    // Qt never saw the press that began this drag, so the release is kept from it as well.
    if (drag_)
        _end_drag();
    else
        QGraphicsView::mouseReleaseEvent(event);
    _after_release();
}

void CanvasView::_end_drag()
{
    // The state is taken out and drag_ emptied before anything else runs, so code called from the
    // push below no longer finds a drag in progress.
    const DragState drag = std::move(*drag_);
    drag_.reset();
    _hold_index(false);
    QList<QGraphicsItem*> moved;
    QList<QPointF> from;
    QList<QPointF> to;
    // Only items that really changed place go into the command. A plain click, or a drag that ends
    // where it began, leaves no undo step.
    for (qsizetype i = 0; i < drag.items.size(); ++i)
        if (drag.items[i]->pos() != drag.start_positions[i]) {
            moved.append(drag.items[i]);
            from.append(drag.start_positions[i]);
            to.append(drag.items[i]->pos());
        }
    // The items already stand at their new positions. Without a stack they stay there, but the
    // move cannot be undone.
    if (!moved.isEmpty() && undo_stack_)
        undo_stack_->push(new MoveCommand(moved, from, to, *scene()));
    // Done at once rather than through schedule_grip_move, so the grips are in place when the
    // release has been handled.
    if (selection_handler_)
        selection_handler_->reposition_handles();
    viewport()->unsetCursor();
}

void CanvasView::_after_release()
{
    if (window_.color_panel)
        window_.color_panel->on_selection_changed(_selection_without_grips());
    update_page_spinboxes();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt passes the double click to the items first, so the refresh below sees what they made of
    // it. With one polygon under the node editor there is no selection box, so
    // on_selection_changed does not stop at its unchanged-selection check and calls edit again.
    QGraphicsView::mouseDoubleClickEvent(event);
    if (current_tool_->name == NODE_EDITOR_TOOL)
        on_selection_changed();
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // Zooming out uses the reciprocal, so one notch in and one notch out return to the same
        // scale.
        const double factor = delta > 0 ? zoom_factor : 1.0 / zoom_factor;
        scale(factor, factor);
        // The view's scale has changed, so the box's handles and the node markers are brought up
        // to date with it.
        if (selection_handler_)
            selection_handler_->update_handles();
        if (auto* node_editor = dynamic_cast<NodeEditorTool*>(current_tool_.get()))
            node_editor->rescale_markers(*this);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(delta / wheel_sensitivity));
    } else {
        // A common wheel notch gives a delta of 120, which at a sensitivity of 3.0 moves the bar
        // by 40.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - int(delta / wheel_sensitivity));
    }
    event->accept();
}

// --- keys --------------------------------------------------------------------------------------

// The window keeps Ctrl+Y for a button of its own: while the canvas has the focus, the key redoes,
// as the canvas's other redo keys do, and keeps its window meaning everywhere else.
bool CanvasView::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press, which then
    // reaches _handle_designer_key.
    if (event->type() == QEvent::ShortcutOverride && is_redo_key(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    return QGraphicsView::event(event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    if (_handle_designer_key(event))
        return;
    QGraphicsView::keyPressEvent(event);
}

// A text box being edited takes its keys itself: Delete then removes a letter, not the box.
bool CanvasView::_editing_text() const
{
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(scene()->focusItem());
    return text && (text->textInteractionFlags() & Qt::TextEditable);
}

// The order of the tests matters: undo and redo come before the text check and act on the shared
// stack even while a text box is edited; the keys after it are left to the text box.
bool CanvasView::_handle_designer_key(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        if (undo_stack_)
            undo_stack_->undo();
        // The key counts as handled even without a stack, so it does not go on to a focused item.
        return true;
    }
    if (is_redo_key(*event)) {
        if (undo_stack_)
            undo_stack_->redo();
        return true;
    }
    const QKeyCombination combo = event->keyCombination();
    if (_editing_text())
        return false;
    if (event->key() == Qt::Key_Delete) {
        // Asked before the deletion, which can empty the selection. With nothing selected the key
        // goes on to the scene.
        const bool anything_selected = !_selection_without_grips().isEmpty();
        delete_selected();
        return anything_selected;
    }
    if (event->key() == Qt::Key_Escape && current_tool_->name == DRAW_TOOL) {
        // The unfinished gesture is cancelled while the draw tool is still current, because
        // set_tool destroys that tool.
        current_tool_->cancel_gesture(*this);
        set_tool(std::make_unique<SelectTool>());
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        window_.obj_manager->copy_selected();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        window_.obj_manager->clipboard_cut_selected();
        return true;
    }
    if (combo == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V)) {
        if (!window_.clipboard.is_empty())
            window_.obj_manager->paste_in_place();
        return true;
    }
    if (combo == QKeyCombination(Qt::ControlModifier, Qt::Key_V)) {
        // A key event carries no position, so the paste point is where the mouse cursor stands
        // now, mapped into the scene.
        if (!window_.clipboard.is_empty())
            window_.obj_manager->paste_selected(mapToScene(mapFromGlobal(QCursor::pos())));
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        select_all();
        return true;
    }
    return false;
}

// Anchors and locked items stay selected but are left out of the removal.
void CanvasView::delete_selected()
{
    QList<QGraphicsItem*> deletable = _selection_without_grips();
    deletable.removeIf([](const QGraphicsItem* item) {
        return item->type() == ANCHOR_ITEM_TYPE || ObjectManager::_is_item_locked(*item);
    });
    // The removal is carried out by the pushed command, so without a stack nothing is deleted.
    if (deletable.isEmpty() || !undo_stack_)
        return;
    undo_stack_->push(new RemoveCommand(deletable, *scene()));
}

void CanvasView::select_all()
{
    // Selecting items one by one can signal a change each time, and each signal leads to
    // on_selection_changed; the batch object spans the whole loop.
    const SelectionBatch batch(*scene());
    for (QGraphicsItem* item : scene()->items())
        if (item->isVisible() && (item->flags() & QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
}

// --- grid --------------------------------------------------------------------------------------

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawBackground(painter, rect);
    const double grid = get_grid_size();
    // A step of zero or less would keep the loops below from ever reaching the far edge.
    if (!window_.show_grid || grid <= 0)
        return;
    QPen pen(GRID_COLOR, 1);
    // A cosmetic pen keeps its width in pixels at every zoom level.
    pen.setCosmetic(true);
    pen.setDashPattern({1, 1});
    painter->setPen(pen);
    QVector<QLineF> lines;
    // Lines start at the multiple of the step at or before the edge: with a left edge of 37 and a
    // step of 10 the first is at 30, with -37 at -40. The grid thus stays fixed to the scene's
    // origin whichever part is repainted.
    for (double x = std::floor(rect.left() / grid) * grid; x <= rect.right(); x += grid)
        lines.append(QLineF(x, rect.top(), x, rect.bottom()));
    for (double y = std::floor(rect.top() / grid) * grid; y <= rect.bottom(); y += grid)
        lines.append(QLineF(rect.left(), y, rect.right(), y));
    painter->drawLines(lines);
}

// --- selection ---------------------------------------------------------------------------------

void CanvasView::forget_scene_items()
{
    // The box goes first, while the scene still holds its grips.
    selection_handler_.reset();
    last_selection_.clear();
    drag_.reset();
    // Dropping the drag skips _end_drag, so the index has to be restored here.
    _hold_index(false);
    alt_cycle_.reset();
}

void CanvasView::show_design()
{
    QRectF design;
    // Only visible top-level design items count, so grips and hidden items do not stretch the
    // area.
    for (QGraphicsItem* item : scene()->items())
        if (!item->parentItem() && item->isVisible() && dynamic_cast<const BaseItem*>(item))
            design |= item->sceneBoundingRect();
    if (design.isEmpty())
        return;
    // The viewport mapped into scene units, so the comparison below allows for the current zoom.
    const QRectF seen = mapToScene(viewport()->rect()).boundingRect();
    // A design too large for the view is shown from its corner: with 800 by 600 units in view and
    // a top-left at (100, 50), the centre becomes (480, 330), so the view starts at (80, 30).
    if (design.width() <= seen.width() && design.height() <= seen.height())
        centerOn(design.center());
    else
        centerOn(design.topLeft() + QPointF(seen.width(), seen.height()) / 2
                 - QPointF(SHOWN_DESIGN_MARGIN, SHOWN_DESIGN_MARGIN));
}

void CanvasView::on_selection_changed()
{
    // Replacing the box while it transforms items would destroy the object whose code is still
    // running. The box can also switch this handling off through the callback set in
    // _build_selection_box.
    if (!selection_handling_on_ || (selection_handler_ && selection_handler_->is_transforming()))
        return;
    const QList<QGraphicsItem*> selection = _selection_without_grips();
    const QSet<QGraphicsItem*> selected(selection.cbegin(), selection.cend());
    if (selected == last_selection_ && selection_handler_) {
        selection_handler_->update_handles();
        return;
    }
    // These pointers are only compared with later selections, never followed.
    last_selection_ = selected;
    selection_handler_.reset();
    window_.update_link_button_from_selection();
    window_.update_lock_button_now();
    window_.sync_fonts_browser_to_selection();

    _make_registered_items_selectable();
    auto* node_editor = dynamic_cast<NodeEditorTool*>(current_tool_.get());
    // A single polygon under the node editor gets its nodes instead of a selection box.
    if (node_editor && selection.size() == 1 && selection.first()->type() == POLYGON_ITEM_TYPE)
        node_editor->edit(*this, static_cast<PolygonItem&>(*selection.first()));
    else if (!selection.isEmpty())
        _build_selection_box(selection);
    if (window_.color_panel) {
        // Selection changes made while the panel updates must not lead back into this function.
        const QSignalBlocker quiet(scene());
        window_.color_panel->on_selection_changed(selection);
    }
    window_.obj_manager->update_add_child_action(selection);
    _mirror_spread_selection(selection);
    viewport()->update();
}

// Items the visibility pass froze become selectable again, except those on a locked layer, which
// stay frozen until the layer is unlocked. Items deleted meanwhile leave the register.
void CanvasView::_make_registered_items_selectable()
{
    ContentManager& contents = *window_.content_manager;
    if (contents.managed_items.isEmpty())
        return;
    // One pass over the scene builds the lookup, so the loop below need not search all items for
    // each registered id.
    QHash<QString, QGraphicsItem*> by_id;
    for (QGraphicsItem* item : scene()->items())
        if (const auto* design = dynamic_cast<const BaseItem*>(item))
            by_id.insert(design->id, item);
    for (auto it = contents.managed_items.begin(); it != contents.managed_items.end();) {
        QGraphicsItem* item = by_id.value(*it);
        if (!item) {
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = contents.managed_items.erase(it);
            continue;
        }
        ++it;
        if (item->flags() & QGraphicsItem::ItemIsSelectable)
            continue;
        const std::optional<ContentTag> tag = content_tag(*item);
        const ContentRecord* content = tag ? contents.get_content_by_id(tag->content_id) : nullptr;
        const LayerRecord* layer = content ? content->layer(tag->layer_id) : nullptr;
        // An item with no tag, no content record or no layer record counts as not locked.
        if (!layer || !layer->is_locked())
            item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    }
}

void CanvasView::_build_selection_box(const QList<QGraphicsItem*>& selection)
{
    if (!undo_stack_) {
        qCWarning(lcDesigner) << "No selection box without an undo stack";
        return;
    }
    // If the box cannot be made, the selection stays and only the box is absent.
    try {
        selection_handler_ = std::make_unique<SelectionHandler>(*scene(), selection, *undo_stack_, this);
        selection_handler_->set_snapping(snap_enabled_, get_grid_size());
        // The callbacks capture the view, which owns the box and resets it in its destructor, so
        // they do not outlive it.
        selection_handler_->set_selection_handling = [this](bool on) { selection_handling_on_ = on; };
        selection_handler_->ungroup = [this](QGraphicsItem& group) { return window_.obj_manager->ungroup({&group}); };
        selection_handler_->group_selection = [this] { window_.obj_manager->group_selected(); };
    } catch (const std::exception& e) {
        qCWarning(lcDesigner).noquote() << "The selection box could not be made:" << e.what();
        selection_handler_.reset();
    }
}

void CanvasView::_mirror_spread_selection(const QList<QGraphicsItem*>& selection)
{
    // Selecting the partner would otherwise signal a change and start on_selection_changed again
    // from within itself.
    const QSignalBlocker quiet(scene());
    for (QGraphicsItem* item : selection)
        if (auto* page = dynamic_cast<PageItem*>(item); page && page->spread_partner())
            page->spread_partner()->setSelected(page->isSelected());
}

void CanvasView::update_page_spinboxes()
{
    if (window_.color_panel)
        window_.color_panel->refresh_page_size();
}
