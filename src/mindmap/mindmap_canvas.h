// What the mind map's undo commands need of the Bubbles tab: its nodes found by model id, and the
// per-object records it keeps in the project (positions, folded flags, child order). The tab
// implements it; the commands hold ids, never nodes, so they survive every rebuild of the canvas.
#pragma once

#include "model/story_object.h"

#include <QPointF>

class MindmapCanvas {
public:
    virtual ~MindmapCanvas() = default;

    // Stores a node's position in the project's `bubbles_data`.
    virtual void _write_position(const QString& model_id, QPointF position) = 0;
    // Stores or clears a node's folded flag; may throw.
    virtual void _write_hidden_state(const QString& model_id, bool hidden) = 0;
    // Puts a parent's children of `child_level` in this order and refreshes the views of it.
    virtual void _apply_child_order(const StoryObject& parent, const QString& child_level,
                                    const QList<StoryObject>& order) = 0;

    // Whether the canvas shows a node for the model id now.
    virtual bool has_node(const QString& model_id) const = 0;
    // Sets the node to the position, without animation, and redraws its connectors.
    virtual void place_node(const QString& model_id, QPointF position) = 0;
    // Sets the node's folded flag, folds or unfolds its children on the canvas and repaints it.
    virtual void set_children_hidden(const QString& model_id, bool hidden, bool animate) = 0;
};
