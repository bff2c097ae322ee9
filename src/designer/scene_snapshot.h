// Undo steps of the designer made from before-and-after snapshots of items, for any change made
// in code (colour and outline edits, transforms that bake into geometry, groups rebuilt around
// their children), the custody that keeps items the undo history may bring back alive, and the
// batching of selection changes that steps over many items make.
#pragma once

#include "designer/item_record.h"

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QUndoCommand>

#include <memory>
#include <optional>

class QGraphicsItem;
class QGraphicsScene;
class QUndoStack;

// A share in an item that may stand outside every scene while an undo command can bring it back.
// The last share deletes the item when it then stands in no scene and has no parent. Items must
// outlive their shares: clear the undo stack before the scene deletes its items.
class ItemCustody {
public:
    ~ItemCustody();
    ItemCustody(const ItemCustody&) = delete;
    ItemCustody& operator=(const ItemCustody&) = delete;

    // The one custody of `item`, shared by everyone who holds it.
    static std::shared_ptr<ItemCustody> of(QGraphicsItem* item);
    QGraphicsItem* item() const { return item_; }

private:
    explicit ItemCustody(QGraphicsItem* item) : item_(item) {}
    QGraphicsItem* item_;
};

using HeldItem = std::shared_ptr<ItemCustody>;

// The undo stack the scene's items push their own edits onto (a polygon's node insertion, a side
// toggled); the canvas sets it when it gets the shared stack. None when nothing was set.
void set_scene_undo_stack(QGraphicsScene& scene, QUndoStack* stack);
QUndoStack* scene_undo_stack(const QGraphicsScene* scene);

// Selects, deselects, adds or removes many items with one selection change told, at the end and
// only when the selection differs: told once per item, the canvas would rebuild the selection box
// and the sidebar over the whole selection each time. While it is open the scene's signals are
// held; a batch inside another leaves the telling to the outer one.
class SelectionBatch {
public:
    explicit SelectionBatch(QGraphicsScene& scene);
    ~SelectionBatch();
    SelectionBatch(const SelectionBatch&) = delete;
    SelectionBatch& operator=(const SelectionBatch&) = delete;

private:
    QPointer<QGraphicsScene> scene_;
    QList<QGraphicsItem*> before_;
    bool outer_;
};

// What a snapshot step restores of one item.
struct ItemSnapshot {
    QPointF pos;
    double z_value = 0.0;
    bool visible = true;
    QTransform transform;
    std::optional<QRectF> rect;                // items with a rectangle
    std::optional<QPainterPath> path;          // items with a path
    std::optional<DesignerItemRecord> record;  // design items; none when saving failed
    QGraphicsItem* parent = nullptr;           // the group it stood in
    bool in_scene = false;

    // Whether restoring the other snapshot would change the item (the path is carried by the
    // record and not compared).
    bool same_state(const ItemSnapshot& other) const;
};

ItemSnapshot _snapshot_item_state(QGraphicsItem& item);
// Puts the item back into the snapshot's group or scene, then restores its state; errors are
// logged and end the restore of that item.
void _restore_item_state(QGraphicsItem& item, const ItemSnapshot& snapshot, QGraphicsScene& scene);

// Before snapshots taken at construction, after snapshots by capture_after. Never pushed bare:
// wrap it in a FirstPushNoOpCommand once the change is made.
class SceneSnapshotCommand : public QUndoCommand {
public:
    SceneSnapshotCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene,
                         const QString& text = QStringLiteral("Edit"));

    // `extra` items were made during the step; they did not stand in the scene before.
    void capture_after(const QList<QGraphicsItem*>& extra = {});
    bool is_meaningful() const;

    // Steps of one gesture (a colour dragged across the picker, a code typed into it) carry the
    // gesture's key and become one step: the first one's before with the last one's after, when
    // they change the same items under the same text. 0 merges with nothing.
    void set_merge_key(int key) { merge_key_ = key; }
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    void undo() override;
    void redo() override;

private:
    struct Entry {
        HeldItem held;
        std::optional<ItemSnapshot> before;  // none for an item made during the step
        std::optional<ItemSnapshot> after;
    };

    QGraphicsScene& scene_;
    QList<Entry> entries_;  // parents before their children, as the items were given
    bool after_taken_ = false;
    int merge_key_ = 0;
};

// Pushes a command whose change has already been made: the push's redo does nothing, every later
// redo and undo goes to the wrapped command.
class FirstPushNoOpCommand : public QUndoCommand {
public:
    explicit FirstPushNoOpCommand(std::unique_ptr<QUndoCommand> wrapped);

    void undo() override { wrapped_->undo(); }
    void redo() override;
    int id() const override { return wrapped_->id(); }
    bool mergeWith(const QUndoCommand* other) override;

private:
    std::unique_ptr<QUndoCommand> wrapped_;
    bool first_redo_consumed_ = false;
};

// One undo step around changes made in code: snapshots the items (the scene's selection when
// none are given) when it opens and pushes one step when it closes, unless nothing changed or it
// closes through an exception. A scope opened while another is open on the same scene records
// nothing and folds into the outer one.
class UndoActionScope {
public:
    // A step with a `merge_key` merges into the step before it when that one has the same key
    // (see SceneSnapshotCommand::set_merge_key).
    UndoActionScope(QGraphicsScene& scene, QUndoStack& stack, const QString& text = QStringLiteral("Edit"),
                    const std::optional<QList<QGraphicsItem*>>& items = std::nullopt, int merge_key = 0);
    ~UndoActionScope();
    UndoActionScope(const UndoActionScope&) = delete;
    UndoActionScope& operator=(const UndoActionScope&) = delete;

    // An item made during the step, so that undo takes it away again.
    void add_item(QGraphicsItem* item);
    bool nested() const { return nested_; }

private:
    QPointer<QGraphicsScene> scene_;
    QUndoStack& stack_;
    std::unique_ptr<SceneSnapshotCommand> command_;
    QList<QGraphicsItem*> added_;
    bool nested_ = false;
    int exceptions_at_entry_ = 0;
};
