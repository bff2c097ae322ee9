/*
 * Turns mouse presses on nodes into moves, rotations and reparenting, and records the outcome for
 * undo. An ordinary press notes where the nodes stand, position_changed() carries the subtree
 * while Qt drags, and release() compares the places before and after. A rotation takes the mouse
 * for itself from press() through drag() to release(). Reparenting works out new places, animates
 * the nodes there and commits when the last one arrives. Nodes are remembered by id and looked up
 * again at each later stage, since one may have gone in the meantime.
 */
#include "mindmap/mindmap_gestures.h"

#include "model/project.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/card_grid.h"
#include "mindmap/free_spot_search.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_order.h"
#include "mindmap/mindmap_structure_edits.h"
#include "planning/planner_window.h"
#include "planning/planning_log.h"
#include "platform/guarded.h"

#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUndoStack>
#include <QtMath>

#include <memory>

namespace {

// In radians, about 0.06 degrees: a rotation that never gets past this leaves no undo step.
constexpr double TURNED_ANGLE = 0.001;
constexpr double TINY_GRAB = 0.000001;

double manhattan(QPointF a, QPointF b) { return (a - b).manhattanLength(); }

// Turns an offset about the origin by an angle in radians. The canvas has y pointing down, so a
// positive angle looks clockwise: (1, 0) turned by a quarter becomes (0, 1), which lies below.
QPointF turned(QPointF offset, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {offset.x() * c - offset.y() * s, offset.x() * s + offset.y() * c};
}

// The places of the shown nodes below this one, as they stand at the call. Folded-away descendants
// are left out, so a drag or rotation does not touch them.
QHash<QString, QPointF> visible_descendants(const MindmapTab& tab, StoryNode& node)
{
    QHash<QString, QPointF> found;
    for (StoryNode* descendant : tab._all_descendants(&node))
        if (descendant->isVisible())
            found.insert(descendant->model_id, descendant->pos());
    return found;
}

}  // namespace

MindmapGestures::MindmapGestures(MindmapTab& tab) : tab_(tab) {}

// ---- press, drag, release ----

bool MindmapGestures::press(StoryNode& node, const QGraphicsSceneMouseEvent& event)
{
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    if (alt && event.button() == Qt::LeftButton) {
        reparent_selection_onto(node, false);
        return true;
    }
    if (alt && event.button() == Qt::RightButton) {
        // The context menu request arrives separately from this press, so a flag is left for
        // swallow_context_menu() to pick up.
        swallow_menu_ = true;
        reparent_selection_onto(node, true);
        return true;
    }
    if (event.button() != Qt::LeftButton)
        return false;
    // With Shift on a card, or on a node with no shown descendants, there is nothing to turn and
    // the press goes on as an ordinary one.
    if (event.modifiers().testFlag(Qt::ShiftModifier) && !node.is_card()
        && !visible_descendants(tab_, node).isEmpty()) {
        _begin_rotation(node, event);
        return true;
    }
    Press press{node.model_id, node.pos()};
    press.carry_subtree = event.modifiers().testFlag(Qt::ControlModifier) && !node.is_card();
    if (press.carry_subtree)
        press.descendants = visible_descendants(tab_, node);
    // The start places of the rest of the selection. Qt may move these nodes along with the
    // pressed one, and _finish_drag() drops those that stayed put.
    for (StoryNode* other : tab_.selected_nodes())
        if (other != &node)
            press.others.insert(other->model_id, other->pos());
    // From here Qt does the dragging, because the press is reported as not taken. Clearing the
    // last moved id makes moved_during_press() answer for this press and not an earlier one.
    press_ = std::move(press);
    last_moved_id_.clear();
    return false;
}

void MindmapGestures::position_changed(StoryNode& node)
{
    // The moves of other nodes end here, those of the carried descendants included; otherwise they
    // would be measured against the pressed node's start.
    if (!press_ || press_->node_id != node.model_id)
        return;
    // Measured from the start of the press and not from the previous move, so rounding cannot add
    // up. Once moved is set it stays set, even if the node is dragged back to where it began.
    const QPointF displacement = node.pos() - press_->start;
    if (displacement.manhattanLength() > MOVE_THRESHOLD)
        press_->moved = true;
    if (!press_->carry_subtree)
        return;
    // Each descendant goes to its own start plus the shared displacement: with the node 30 to the
    // right of its start, one that began at (100, 50) now stands at (130, 50).
    for (auto it = press_->descendants.cbegin(); it != press_->descendants.cend(); ++it)
        if (StoryNode* descendant = tab_.node(it.key()))
            descendant->setPos(it.value() + displacement);
}

bool MindmapGestures::drag(StoryNode& node, const QGraphicsSceneMouseEvent& event)
{
    if (!rotation_ || rotation_->node_id != node.model_id)
        return false;
    // The mouse's travel is taken in screen pixels and added to the grab in canvas units, so the
    // zoom does not change how fast the subtree turns. With a grab of (90, 0), dragging 90 pixels
    // down gives (90, 90), a turn of 45 degrees.
    const QPointF vector = rotation_->grab + (event.screenPos() - rotation_->press_screen) * ROTATE_DRAG_GAIN;
    // The difference can jump by a full turn where atan2 wraps round, which the sine and cosine in
    // turned() do not notice.
    const double angle = std::atan2(vector.y(), vector.x()) - rotation_->start_angle;
    // Turned from the start places on each move, so the distances to the pivot do not drift during
    // a long drag.
    for (auto it = rotation_->descendants.cbegin(); it != rotation_->descendants.cend(); ++it)
        if (StoryNode* descendant = tab_.node(it.key()))
            descendant->setPos(rotation_->pivot + turned(it.value() - rotation_->pivot, angle));
    if (std::abs(angle) > TURNED_ANGLE)
        rotation_->turned = true;
    return true;
}

void MindmapGestures::release(StoryNode& node)
{
    // A rotation and an ordinary press end differently, and a node that belongs to neither has
    // nothing to record.
    if (rotation_ && rotation_->node_id == node.model_id) {
        _end_rotation(node);
        return;
    }
    if (!press_ || press_->node_id != node.model_id)
        return;
    // The press is cleared before it is finished, so position_changed() ignores whatever moves
    // while the undo step is pushed.
    const Press press = std::move(*press_);
    press_.reset();
    _finish_drag(node, press);
}

bool MindmapGestures::moved_during_press(const StoryNode& node) const { return last_moved_id_ == node.model_id; }

bool MindmapGestures::swallow_context_menu() { return std::exchange(swallow_menu_, false); }

void MindmapGestures::_finish_drag(StoryNode& node, const Press& press)
{
    // The other selected nodes that really moved. They are collected first and join the undo step
    // further down, once the pressed node has its own entry.
    QList<BubbleMove> partners;
    for (auto it = press.others.cbegin(); it != press.others.cend(); ++it) {
        StoryNode* other = tab_.node(it.key());
        if (!other || manhattan(other->pos(), it.value()) < DROP_THRESHOLD)
            continue;
        if (other->parent_node)
            partners.append({other->model_id, it.value(), other->pos()});
        else
            tab_._write_position(other->model_id, other->pos());  // a book's place is no undo step
    }
    // Set ahead of the distance check below, so a node dragged away and brought back still counts
    // as dragged and a double click does not rename it.
    if (press.moved)
        last_moved_id_ = node.model_id;
    if (!press.moved || manhattan(node.pos(), press.start) < DROP_THRESHOLD)
        return;
    QList<BubbleMove> moves;
    // A node without a parent normally has its place stored directly. When it carries its subtree
    // it goes into the command instead, so that undo brings it back together with its descendants.
    if (node.parent_node || press.carry_subtree)
        moves.append({node.model_id, press.start, node.pos()});
    else
        tab_._write_position(node.model_id, node.pos());
    if (press.carry_subtree)
        for (auto it = press.descendants.cbegin(); it != press.descendants.cend(); ++it)
            if (const StoryNode* descendant = tab_.node(it.key()))
                moves.append({it.key(), it.value(), descendant->pos()});
    // A selected node can also be a carried descendant. Its entry is already in the list then, and
    // a second one would move it twice in the same command.
    for (const BubbleMove& partner : std::as_const(partners))
        if (std::none_of(moves.cbegin(), moves.cend(), [&](const BubbleMove& m) { return m.model_id == partner.model_id; }))
            moves.append(partner);
    if (moves.isEmpty())
        return;
    if (moves.size() == 1) {
        tab_.undo_stack().push(
            new MoveBubbleCmd(tab_, moves.first().model_id, moves.first().old_position, moves.first().new_position));
        return;
    }
    auto* command = new MultiMoveBubblesCmd(tab_, moves);
    if (press.carry_subtree)
        command->setText(tr("Move bubble and children"));
    tab_.undo_stack().push(command);
}

// ---- rotation ----

void MindmapGestures::_begin_rotation(StoryNode& node, const QGraphicsSceneMouseEvent& event)
{
    // The pressed node is the pivot and stays still; grab is the arm from it to the mouse, and its
    // direction is the zero of the turn.
    Rotation rotation{node.model_id, node.pos()};
    QPointF grab = event.scenePos() - rotation.pivot;
    const double length = std::hypot(grab.x(), grab.y());
    // Close to the pivot a tiny movement would swing the angle wildly, so the arm is lengthened to
    // ROTATE_MIN_RADIUS in the same direction: a grab of (3, 4) has length 5 and becomes (54, 72).
    // A grab on the very centre has no direction and is taken as pointing right.
    if (length < TINY_GRAB)
        grab = QPointF(ROTATE_MIN_RADIUS, 0);
    else if (length < ROTATE_MIN_RADIUS)
        grab *= ROTATE_MIN_RADIUS / length;
    rotation.grab = grab;
    rotation.start_angle = std::atan2(grab.y(), grab.x());
    rotation.press_screen = event.screenPos();
    rotation.descendants = visible_descendants(tab_, node);
    // Remembered for _end_rotation(), because the node must not be movable while the mouse turns
    // its subtree.
    rotation.was_movable = node.flags().testFlag(QGraphicsItem::ItemIsMovable);
    node.setFlag(QGraphicsItem::ItemIsMovable, false);
    // Qt's own press handling is skipped for a rotation, so the node has to be selected here.
    node.setSelected(true);
    node.setCursor(Qt::ClosedHandCursor);
    rotation_ = std::move(rotation);
}

void MindmapGestures::_end_rotation(StoryNode& node)
{
    const Rotation rotation = std::move(*rotation_);
    rotation_.reset();
    node.setFlag(QGraphicsItem::ItemIsMovable, rotation.was_movable);
    node.unsetCursor();
    if (!rotation.turned)
        return;
    QList<BubbleMove> moves;
    // Descendants that end within one unit of their start are left out of the undo step. If that
    // leaves none, no step is made.
    for (auto it = rotation.descendants.cbegin(); it != rotation.descendants.cend(); ++it)
        if (const StoryNode* descendant = tab_.node(it.key()); descendant && manhattan(descendant->pos(), it.value()) >= 1)
            moves.append({it.key(), it.value(), descendant->pos()});
    if (moves.isEmpty())
        return;
    auto* command = new MultiMoveBubblesCmd(tab_, moves);
    command->setText(tr("Rotate children"));
    tab_.undo_stack().push(command);
    const qsizetype count = moves.size();
    // The last two values are filled in by a single call, so a title that itself contains
    // something like %1 is shown as it is written.
    tab_.status_message(tr("Rotated %1 bubble%2 around %3.")
                            .arg(count)
                            .arg(count == 1 ? QString() : QStringLiteral("s"), node.full_title()),
                        2500);
}

// ---- reparenting ----

std::optional<QList<StoryNode*>> MindmapGestures::_movers_for(StoryNode& target)
{
    // The selection is narrowed step by step, and each step that leaves nothing ends with its own
    // message: first to nodes that have a parent and are not the target, then to the level the
    // target takes, then to those not yet its children.
    QList<StoryNode*> candidates;
    for (StoryNode* node : tab_.selected_nodes())
        if (node != &target && node->parent_node)
            candidates.append(node);
    if (candidates.isEmpty()) {
        tab_.status_message(tr("Select one or more nodes first, then Alt+click a parent."), 4000);
        return std::nullopt;
    }
    const QString child_level = child_level_of(target.level);
    const QString target_label = tab_._label_for_level(target.level);
    if (child_level.isEmpty()) {
        tab_.status_message(tr("%1 can't have children.").arg(target_label), 3000);
        return std::nullopt;
    }
    // In a mixed selection the fitting nodes go ahead and the others stay where they are. The
    // labels are gathered for the message shown when none fits.
    QList<StoryNode*> fitting;
    QStringList selected_labels;
    for (StoryNode* node : std::as_const(candidates)) {
        if (node->level == child_level)
            fitting.append(node);
        if (const QString label = tab_._label_for_level(node->level); !selected_labels.contains(label))
            selected_labels.append(label);
    }
    if (fitting.isEmpty()) {
        // Sorted so the message reads the same whatever order the nodes were selected in.
        selected_labels.sort();
        tab_.status_message(tr("%1 only accepts %2 children (selected: %3).")
                                .arg(target_label, tab_._label_for_level(child_level),
                                     selected_labels.join(QStringLiteral(", "))),
                            5000);
        return std::nullopt;
    }
    QList<StoryNode*> movers;
    for (StoryNode* node : std::as_const(fitting))
        if (node->parent_node != &target)
            movers.append(node);
    if (movers.isEmpty()) {
        tab_.status_message(tr("Already children of that node."), 3000);
        return std::nullopt;
    }
    const Project& project = tab_.window().command_host().command_project();
    // The movers are put in the project's order rather than the order of selection, which decides
    // both their places and the order in which they are reparented.
    std::stable_sort(movers.begin(), movers.end(), [&](const StoryNode* a, const StoryNode* b) {
        return project_order_key(project, a->model_obj) < project_order_key(project, b->model_obj);
    });
    return movers;
}

// Works out where each affected node should end up, by id. Keeping in place gives an empty result,
// so the caller neither animates nor records a move.
QHash<QString, QPointF> MindmapGestures::_targets_for(StoryNode& target, const QList<StoryNode*>& movers,
                                                      bool keep_in_place)
{
    QHash<QString, QPointF> targets;
    if (keep_in_place)
        return targets;
    const MindmapLayoutTools::CanvasSnapshot canvas = tab_.layout_tools().snapshot();
    const int target_index = canvas.index_of(&target);
    QList<int> mover_indices;
    for (const StoryNode* mover : movers)
        mover_indices.append(canvas.index_of(mover));
    // _movers_for() lets through a single level, so the first mover speaks for them all.
    if (movers.first()->is_card()) {
        // Cards join the end of the target scene's grid, and the whole grid finds room anew.
        const PositionMap grid = grid_with_arrivals(canvas.map, target_index, mover_indices);
        for (int index = 0; index < canvas.map.size(); ++index)
            if (grid[index])
                targets.insert(canvas.map[index].id, *grid[index]);
        return targets;
    }
    const QList<QPointF> places = compute_mover_positions(canvas.map, target_index, mover_indices);
    for (qsizetype i = 0; i < movers.size(); ++i) {
        StoryNode* mover = movers[i];
        // The subtree keeps its shape by taking its mover's shift: a mover going from (10, 20) to
        // (110, 70) shifts by (100, 50), and a descendant at (10, 80) lands on (110, 130). Hidden
        // descendants are shifted too, unlike in a drag.
        const QPointF shift = places[i] - mover->pos();
        targets.insert(mover->model_id, places[i]);
        for (StoryNode* descendant : tab_._all_descendants(mover))
            targets.insert(descendant->model_id, descendant->pos() + shift);
    }
    return targets;
}

void MindmapGestures::reparent_selection_onto(StoryNode& target, bool keep_in_place)
{
    // A folded target is opened, and stored as open, before _targets_for() takes its snapshot of
    // the canvas.
    if (target._children_hidden) {
        target._show_children_visually(true);
        tab_._write_hidden_state(target.model_id, false);
    }
    const std::optional<QList<StoryNode*>> movers = _movers_for(target);
    if (!movers)
        return;
    const QHash<QString, QPointF> targets = _targets_for(target, *movers, keep_in_place);
    // Ids and not pointers, because the commit runs later and nodes may be gone by then.
    QStringList mover_ids;
    for (const StoryNode* mover : *movers)
        mover_ids.append(mover->model_id);
    const QString target_id = target.model_id;
    QList<BubbleMove> moves;
    QList<StoryNode*> moving;
    // The two lists grow together, so moving[i] belongs to moves[i] in the animation loop below.
    // Nodes less than one unit from their target are not worth a move.
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        if (StoryNode* node = tab_.node(it.key()); node && manhattan(node->pos(), it.value()) >= 1) {
            moves.append({it.key(), node->pos(), it.value()});
            moving.append(node);
        }
    // The commit runs once, after the last animation, or on the next turn when nothing moves.
    auto remaining = std::make_shared<qsizetype>(moving.size());
    auto commit = [this, target_id, mover_ids, moves, keep_in_place] {
        _commit_reparent(target_id, mover_ids, moves, keep_in_place);
    };
    if (moving.isEmpty()) {
        // The clicked node may still be handling its press, and the commit rebuilds the canvas, so
        // it waits for the event loop.
        QPointer<MindmapTab> tab(&tab_);
        QTimer::singleShot(0, &tab_, [tab, commit] {
            if (tab)
                commit();
        });
        return;
    }
    // The animations share one counter: with three nodes it falls from 3 to 0, and the callback
    // that reaches 0 commits.
    for (int i = 0; i < moving.size(); ++i)
        animate_property(moving[i], "pos", moves[i].old_position, moves[i].new_position, REPARENT_MS,
                         QEasingCurve::OutCubic, [remaining, commit] {
                             if (--*remaining == 0)
                                 commit();
                         });
}

void MindmapGestures::_commit_reparent(const QString& target_id, const QStringList& mover_ids,
                                       const QList<BubbleMove>& moves, bool keep_in_place)
{
    StoryNode* target = tab_.node(target_id);
    if (!target)
        return;
    QUndoStack& stack = tab_.undo_stack();
    // The new places go into the same undo step as the reparenting, so one undo puts every
    // bubble back where it stood as well as under its old parent. An act moved to another book
    // has no undo step, so its places are simply stored.
    const bool places_undoable = !moves.isEmpty() && target->level != QLatin1String("Book");
    // Without an undo step to carry them, the places have to be stored here, before the rebuild
    // below reads the canvas afresh.
    if (!places_undoable)
        for (const BubbleMove& move : moves)
            tab_._write_position(move.model_id, move.new_position);
    // Even a single mover needs a macro when its place is undoable, because the move and the
    // reparenting are then two commands that must be undone as one.
    const bool macro = mover_ids.size() > 1 || places_undoable;
    if (macro)
        stack.beginMacro(mover_ids.size() > 1 ? tr("Move %1 items").arg(mover_ids.size()) : tr("Move item"));
    if (places_undoable)
        stack.push(new MultiMoveBubblesCmd(tab_, moves));
    // Read before the rebuild below, after which the target pointer may no longer be good, while
    // the status message still needs the title and the label.
    const StoryObject target_object = target->model_obj;
    const QString target_title = target->full_title();
    const QString child_label = tab_._label_for_level(child_level_of(target->level)).toLower();
    int moved = 0;
    {
        // Each command's refresh would rebuild the canvas under the loop; one rebuild follows.
        const bool was_building = std::exchange(tab_._building, true);
        const auto restore = qScopeGuard([&] { tab_._building = was_building; });
        for (const QString& id : mover_ids) {
            // Each mover is looked up again, and one that is gone or whose reparenting is refused
            // is skipped and left out of the count.
            const StoryNode* mover = tab_.node(id);
            if (!mover || !tab_.edits().reparent_via_app(mover->model_obj, target_object))
                continue;
            ++moved;
            // A card that keeps its place has that place written together with the id of its new
            // parent.
            if (keep_in_place && mover->is_card())
                write_bubble_position(tab_._bubbles_data(), id, mover->pos(), target_id);
        }
    }
    // Closes the macro whatever the loop managed to move; a return before this point would leave
    // the stack collecting later commands into it.
    if (macro)
        stack.endMacro();
    // Runs even if nothing was reparented, as the refreshes held back in the loop are made up for
    // here.
    tab_.rebuild_in_stages();
    if (moved == 0)
        return;
    tab_.status_message(tr("%1 %2 %3%4 → %5%6")
                            .arg(keep_in_place ? tr("Reparented") : tr("Moved"))
                            .arg(moved)
                            .arg(child_label, moved > 1 ? QStringLiteral("s") : QString(), target_title,
                                 keep_in_place ? tr(" (kept in place — drag to taste)") : QString()),
                        3500);
}
