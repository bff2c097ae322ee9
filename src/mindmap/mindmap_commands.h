// The mind map's own undo commands: moving bubbles, folding a bubble's children and committing a
// new child order. They go on the main window's one undo stack next to the story commands.
#pragma once

#include "mindmap/mindmap_canvas.h"

#include <QUndoCommand>

struct BubbleMove {
    QString model_id;
    QPointF old_position;
    QPointF new_position;
};

// Moves of nodes that already stand at their new places when the command is pushed (dragged, or
// about to be animated there): the first redo only stores the new positions; every later redo and
// undo also sets each node still on the canvas to its position.
class MultiMoveBubblesCmd : public QUndoCommand {
public:
    // Undo text "Move {n} bubble(s)"; callers may set a text of their own.
    MultiMoveBubblesCmd(MindmapCanvas& tab, QList<BubbleMove> moves, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    void _apply(bool forward);

    MindmapCanvas& tab_;
    const QList<BubbleMove> moves_;
    bool first_redo_ = true;
};

class MoveBubbleCmd final : public MultiMoveBubblesCmd {
public:
    MoveBubbleCmd(MindmapCanvas& tab, const QString& model_id, QPointF old_position, QPointF new_position,
                  QUndoCommand* parent = nullptr);
};

// Folds (hide) or unfolds a bubble's children, animated when the user does it and on every undo.
class ToggleChildrenHiddenCmd final : public QUndoCommand {
public:
    ToggleChildrenHiddenCmd(MindmapCanvas& tab, const QString& parent_model_id, bool hide,
                            QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    void _apply(bool hidden, bool animate);

    MindmapCanvas& tab_;
    const QString model_id_;
    const bool hide_;
    bool first_redo_ = true;
};

// Commits a new order of a parent's children; both directions go through the tab, so both
// refresh the same views. Bubbles keep their places: only numbering and story order change.
class SetChildOrderCmd final : public QUndoCommand {
public:
    SetChildOrderCmd(MindmapCanvas& tab, StoryObject parent_object, const QString& child_level,
                     QList<StoryObject> old_order, QList<StoryObject> new_order, const QString& text,
                     QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    MindmapCanvas& tab_;
    const StoryObject parent_object_;
    const QString child_level_;
    const QList<StoryObject> old_order_;
    const QList<StoryObject> new_order_;
};
