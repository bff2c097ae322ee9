// The story edits the mind map starts: adding, deleting, reparenting, merging, splitting and
// reordering books, acts, chapters, scenes and cards. Each goes through the model's or the
// outliner's undo commands, so every other view sees the change, and the canvas follows by being
// rebuilt; the map's own part is to store where a new bubble goes before the command runs and to
// open its name for editing afterwards.
#pragma once

#include "model/story_object.h"

#include <QCoreApplication>
#include <QPointF>

class MindmapTab;
class PlannerWindow;
class StoryNode;

class MindmapStructureEdits {
    Q_DECLARE_TR_FUNCTIONS(MindmapStructureEdits)
public:
    MindmapStructureEdits(MindmapTab& tab, PlannerWindow& window);

    // Adds a child of `child_level` under `parent` at `point` and opens its editor; a card only
    // under a scene.
    void add_child_for(const StoryObject& parent, const QString& child_level, QPointF point);
    // The node's own Add: unfolds it for good and places the child beside its siblings.
    void add_child_action(StoryNode& node);
    // The first selected node (else the first book) gets a child; a card gets a sibling card.
    void add_child_to_selected();

    // Removes the node's object with its subtree, one undo step.
    void delete_node(StoryNode& node);
    // Asks first; nothing for a book, which only the tab's Delete removes.
    void delete_action(StoryNode& node);
    // The Delete key and toolbar button: the selected nodes without a selected ancestor.
    void delete_selected();

    // Moves the child to the end of the new parent's children; false when that cannot happen.
    bool reparent_via_app(const StoryObject& child, const StoryObject& new_parent);
    // Folds the objects, in document order, into the first of them.
    void merge_model_objs(const QList<StoryObject>& objects);
    // Asks how many pieces and cuts the act or chapter into them.
    void split_model_obj(const StoryObject& object);
    // Renumbers the node's children by where they stand: cards in rows, other bubbles clockwise.
    void set_order_for(StoryNode& parent);

    // Once the command's refreshes have settled: the object's node selected alone (centred when
    // asked) with its name open for editing; nothing when the node is gone.
    void edit_after_rebuild(const QString& model_id, bool centre);

private:
    void _add_card(const std::shared_ptr<Scene>& scene, QPointF point);
    void _delete_book(StoryNode& book);
    QString _lower_label(const QString& level) const;

    MindmapTab& tab_;
    PlannerWindow& window_;
};
