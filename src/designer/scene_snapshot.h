// Undo steps of the designer made from before-and-after snapshots of items, for any change made
// in code (colour and outline edits, transforms that bake into geometry, groups rebuilt around
// their children), and the custody that keeps items the undo history may bring back alive.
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
};

// Pushes a command whose change has already been made: the push's redo does nothing, every later
// redo and undo goes to the wrapped command.
class FirstPushNoOpCommand : public QUndoCommand {
public:
    explicit FirstPushNoOpCommand(std::unique_ptr<QUndoCommand> wrapped);

    void undo() override { wrapped_->undo(); }
    void redo() override;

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
    UndoActionScope(QGraphicsScene& scene, QUndoStack& stack, const QString& text = QStringLiteral("Edit"),
                    const std::optional<QList<QGraphicsItem*>>& items = std::nullopt);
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
