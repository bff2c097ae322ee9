// What the mouse does to a node of the mind map beyond Qt's own selecting and dragging: one undo
// step per drag of one or many bubbles (books keep their new place without one), Ctrl+drag
// carrying the whole subtree along, Shift+drag turning a bubble's subtree around it, and Alt+click
// reparenting the selection onto the clicked bubble. One press happens at a time, so the tab keeps
// one of these for all its nodes.
#pragma once

#include "mindmap/mindmap_commands.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>

#include <optional>

class MindmapTab;
class QGraphicsSceneMouseEvent;
class StoryNode;

class MindmapGestures {
    Q_DECLARE_TR_FUNCTIONS(MindmapGestures)
public:
    // A press that ends this close (Manhattan) to where it began moved nothing.
    static constexpr double MOVE_THRESHOLD = 2;
    static constexpr double DROP_THRESHOLD = 4;
    static constexpr double ROTATE_MIN_RADIUS = 90;
    static constexpr double ROTATE_DRAG_GAIN = 1.0;
    static constexpr int REPARENT_MS = 450;

    explicit MindmapGestures(MindmapTab& tab);

    // True when the gesture took the press, so Qt's own selecting and dragging must not run.
    bool press(StoryNode& node, const QGraphicsSceneMouseEvent& event);
    // True while a rotation takes the mouse's moves.
    bool drag(StoryNode& node, const QGraphicsSceneMouseEvent& event);
    // After Qt's own release handling: the undo step of what moved.
    void release(StoryNode& node);
    // The node moved: a Ctrl+drag carries its subtree along.
    void position_changed(StoryNode& node);
    // Whether the last press on the node dragged it, so a double click must not rename it.
    bool moved_during_press(const StoryNode& node) const;
    // True once after an Alt+right press, whose menu must not open.
    bool swallow_context_menu();

    // Makes the selected nodes children of `target`: moved beside it, or kept where they stand.
    void reparent_selection_onto(StoryNode& target, bool keep_in_place);

private:
    struct Press {
        QString node_id;
        QPointF start;
        bool moved = false;
        bool carry_subtree = false;
        QHash<QString, QPointF> descendants;  // carried by a Ctrl+drag, at their start
        QHash<QString, QPointF> others;       // the other selected nodes, at their start
    };
    struct Rotation {
        QString node_id;
        QPointF pivot;
        QPointF grab;  // canvas units
        QPointF press_screen;
        double start_angle = 0;
        QHash<QString, QPointF> descendants;
        bool turned = false;
        bool was_movable = true;
    };

    void _begin_rotation(StoryNode& node, const QGraphicsSceneMouseEvent& event);
    void _end_rotation(StoryNode& node);
    void _finish_drag(StoryNode& node, const Press& press);
    std::optional<QList<StoryNode*>> _movers_for(StoryNode& target);
    QHash<QString, QPointF> _targets_for(StoryNode& target, const QList<StoryNode*>& movers, bool keep_in_place);
    void _commit_reparent(const QString& target_id, const QStringList& mover_ids, const QList<BubbleMove>& moves,
                          bool keep_in_place);

    MindmapTab& tab_;
    std::optional<Press> press_;
    std::optional<Rotation> rotation_;
    QString last_moved_id_;
    bool swallow_menu_ = false;
};
