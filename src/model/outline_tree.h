// What the commands need of the outliner's item tree: the tree items of story objects, a full
// rebuild, the items of one object's subtree, a rename of one row, and the switch that holds the
// tree's deferred project sync off.
// The outliner's model implements it.
#pragma once

#include "model/outline_object.h"

class QStandardItem;
class QStandardItemModel;

class OutlineTree {
public:
    virtual ~OutlineTree() = default;

    virtual QStandardItemModel& item_model() = 0;
    // The first item (depth first, from the root) whose object is `object`, or nullptr.
    virtual QStandardItem* _find_item_for_obj(const OutlineObject& object) = 0;
    virtual void build_tree() = 0;
    // A new item for the object with items for everything under it, as `build_tree` makes them;
    // the caller places it.
    virtual QStandardItem* make_item_tree(const OutlineObject& object) const = 0;
    // Places the object's item tree, as make_item_tree makes it, at `row` of `parent`. A tree may
    // build a large one over later turns and place it once whole; until then the object has no row.
    virtual void insert_item_tree(QStandardItem& parent, int row, const OutlineObject& object);
    // Places now every tree insert_item_tree is still building.
    virtual void finish_pending_rows() {}
    // Drops the tree insert_item_tree is still building for `object`, which then gets no row;
    // false when none is being built.
    virtual bool drop_pending_rows(const OutlineObject& object);
    // Takes the row at `row` of `parent` out with everything under it. A tree may let go of the
    // items of a large one later, off the GUI thread.
    virtual void remove_item_tree(QStandardItem& parent, int row);
    // Sets the row text of the object's item to its name and marks the planner stale.
    virtual void update_item_name(const OutlineObject& object) = 0;
    virtual bool sync_suspended() const = 0;
    virtual void set_sync_suspended(bool suspended) = 0;
};

// The row among the item's direct children that holds `object`, or -1.
int outline_child_row(const QStandardItem& item, const OutlineObject& object);

// Holds the deferred sync off for a scope and restores the previous state, also on failure.
class SuspendOutlineSync {
public:
    explicit SuspendOutlineSync(OutlineTree& tree) : tree_(tree), previous_(tree.sync_suspended())
    {
        tree_.set_sync_suspended(true);
    }
    ~SuspendOutlineSync() { tree_.set_sync_suspended(previous_); }
    SuspendOutlineSync(const SuspendOutlineSync&) = delete;
    SuspendOutlineSync& operator=(const SuspendOutlineSync&) = delete;

private:
    OutlineTree& tree_;
    const bool previous_;
};
