// Where a node goes during a rebuild of the mind map when the project stores no place for it: a
// book to the right of the others, a card into its scene's grid, any other node at the freest of
// several places round its parent. Each place keeps clear of the nodes built before it.
#pragma once

#include "model/story_object.h"
#include "mindmap/obstacle_field.h"

#include <QHash>
#include <QPointF>
#include <QRectF>

#include <optional>

class StoryNode;

// The weight of an object's subtree: a card 0, a scene 1 and a fifth per card, any other object
// 1 plus its children's.
double subtree_mass(const StoryObject& object);

class MindmapPlacement {
public:
    // Forgets the nodes of the last build.
    void begin_build();
    // The node stands at its place now; later places keep clear of it.
    void note_built(StoryNode& node);
    // The first place of a node whose parent (when it has one) and earlier siblings are built.
    QPointF initial_position(const StoryNode& node);
    // How far a tree laid out round the origin within `bounds` moves: not at all when it is the
    // first, else right of everything built by the gap between books.
    QPointF new_tree_offset(const QRectF& bounds) const;

private:
    ObstacleField& _field();
    void _add_to_field(StoryNode& node);
    QPointF _book_position() const;
    QPointF _card_position(const StoryNode& scene);
    QPointF _child_position(const StoryNode& node);

    QList<StoryNode*> built_;
    QHash<const StoryNode*, int> owner_of_;
    // Gathered only when a node first needs a place: a rebuild from stored places pays nothing.
    std::optional<ObstacleField> field_;
};
