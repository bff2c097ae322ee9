/*
 * Keeps each edit of the map as a before and an after state, which undo and redo write through the
 * MindmapCanvas. Pushing a command onto a QUndoStack calls redo at once, so the move and fold
 * commands use first_redo_ to tell that call from later ones. Nodes are looked up by model id each
 * time, and the stored record is written even when the canvas shows no such node.
 */
#include "mindmap/mindmap_commands.h"

#include "planning/planning_log.h"
#include "platform/guarded.h"

MultiMoveBubblesCmd::MultiMoveBubblesCmd(MindmapCanvas& tab, QList<BubbleMove> moves, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Move %1 bubble(s)").arg(moves.size()), parent), tab_(tab), moves_(std::move(moves))
{
}

void MultiMoveBubblesCmd::redo()
{
    if (std::exchange(first_redo_, false)) {
        // Placing the nodes here as well would make those about to be animated jump to their end.
        for (const BubbleMove& move : moves_)
            tab_._write_position(move.model_id, move.new_position);
        return;
    }
    _apply(true);
}

void MultiMoveBubblesCmd::undo() { _apply(false); }

void MultiMoveBubblesCmd::_apply(bool forward)
{
    for (const BubbleMove& move : moves_) {
        const QPointF position = forward ? move.new_position : move.old_position;
        tab_._write_position(move.model_id, position);
        if (tab_.has_node(move.model_id))
            tab_.place_node(move.model_id, position);
    }
}

MoveBubbleCmd::MoveBubbleCmd(MindmapCanvas& tab, const QString& model_id, QPointF old_position, QPointF new_position,
                             QUndoCommand* parent)
    : MultiMoveBubblesCmd(tab, {{model_id, old_position, new_position}}, parent)
{
    // Replaces the base class text, which would read "Move 1 bubble(s)".
    setText(QStringLiteral("Move bubble"));
}

ToggleChildrenHiddenCmd::ToggleChildrenHiddenCmd(MindmapCanvas& tab, const QString& parent_model_id, bool hide,
                                                 QUndoCommand* parent)
    : QUndoCommand(hide ? QStringLiteral("Hide children") : QStringLiteral("Show children"), parent), tab_(tab),
      model_id_(parent_model_id), hide_(hide)
{
}

// The exchange yields true once, so the first redo animates and later ones do not.
void ToggleChildrenHiddenCmd::redo() { _apply(hide_, std::exchange(first_redo_, false)); }

void ToggleChildrenHiddenCmd::undo() { _apply(!hide_, true); }

void ToggleChildrenHiddenCmd::_apply(bool hidden, bool animate)
{
    if (tab_.has_node(model_id_))
        tab_.set_children_hidden(model_id_, hidden, animate);
    // The write may throw, so it comes after the canvas has already been folded or unfolded.
    guarded(lcPlanning(), "Bubbles: could not persist hidden_children state",
            [&] { tab_._write_hidden_state(model_id_, hidden); });
}

SetChildOrderCmd::SetChildOrderCmd(MindmapCanvas& tab, StoryObject parent_object, const QString& child_level,
                                   QList<StoryObject> old_order, QList<StoryObject> new_order, const QString& text,
                                   QUndoCommand* parent)
    : QUndoCommand(text, parent), tab_(tab), parent_object_(std::move(parent_object)), child_level_(child_level),
      old_order_(std::move(old_order)), new_order_(std::move(new_order))
{
}

// Both directions hand over a complete order, so neither depends on how the children are ordered
// at that moment.
void SetChildOrderCmd::redo() { tab_._apply_child_order(parent_object_, child_level_, new_order_); }

void SetChildOrderCmd::undo() { tab_._apply_child_order(parent_object_, child_level_, old_order_); }
