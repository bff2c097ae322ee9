/*
 * Makes code-driven changes to scene items undoable by recording each item's state before and
 * after. A scope object snapshots the items when it opens, snapshots them again when it closes,
 * and pushes the pair as a command wrapped so that the push itself changes nothing. Undo and redo
 * take items out of the scene or put them back and reapply the recorded state, while shared
 * custody keeps removed items alive as long as a command refers to them. Two dynamic properties on
 * the scene link these parts: the undo stack for its items, and a flag that an action is open.
 */
#include "designer/scene_snapshot.h"

#include "designer/base_item.h"
#include "designer/designer_log.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QSet>
#include <QUndoStack>

#include <exception>

namespace {

// Holds weak references only, so being listed here does not keep a custody, or its item, alive.
QHash<QGraphicsItem*, std::weak_ptr<ItemCustody>>& custody_register()
{
    static QHash<QGraphicsItem*, std::weak_ptr<ItemCustody>> held;
    return held;
}

constexpr char UNDO_STACK_LINK[] = "torvel_undo_stack";
constexpr char UNDO_ACTION_ACTIVE[] = "torvel_undo_action_active";
// The one id of snapshot steps that may merge; their merge keys tell which do.
constexpr int MERGING_SNAPSHOT_ID = 0x5e7;

// Rectangle and ellipse items have no common base class with a rectangle, so each type is tested
// in turn.
std::optional<QRectF> rect_of(const QGraphicsItem& item)
{
    if (const auto* rect = dynamic_cast<const QGraphicsRectItem*>(&item))
        return rect->rect();
    if (const auto* ellipse = dynamic_cast<const QGraphicsEllipseItem*>(&item))
        return ellipse->rect();
    return std::nullopt;
}

void set_rect(QGraphicsItem& item, const QRectF& rect)
{
    if (auto* box = dynamic_cast<QGraphicsRectItem*>(&item))
        box->setRect(rect);
    else if (auto* ellipse = dynamic_cast<QGraphicsEllipseItem*>(&item))
        ellipse->setRect(rect);
}

void place_in(QGraphicsItem& item, QGraphicsItem* parent, bool in_scene, QGraphicsScene& scene)
{
    if (item.parentItem() != parent) {
        if (auto* group = dynamic_cast<QGraphicsItemGroup*>(parent))
            group->addToGroup(&item);  // the group's bounds follow only through addToGroup
        else
            item.setParentItem(parent);
    }
    // A child follows its parent's scene, so only an item without a parent is added directly.
    if (!parent && in_scene && item.scene() != &scene)
        scene.addItem(&item);
}

void take_out_of(QGraphicsItem& item, QGraphicsScene& scene)
{
    // Leaving through the group lets its bounds shrink. removeFromGroup hands the item to the
    // group's own parent, which is why the parent is cleared afterwards.
    if (auto* group = dynamic_cast<QGraphicsItemGroup*>(item.parentItem()))
        group->removeFromGroup(&item);
    item.setParentItem(nullptr);
    if (item.scene() == &scene)
        scene.removeItem(&item);
}

}  // namespace

// Whether this batch is the outer one must be read before the signals are blocked, since blocking
// would make every batch look like an inner one.
SelectionBatch::SelectionBatch(QGraphicsScene& scene) : scene_(&scene), outer_(!scene.signalsBlocked())
{
    if (outer_)
        before_ = scene.selectedItems();
    scene.blockSignals(true);
}

SelectionBatch::~SelectionBatch()
{
    if (!scene_ || !outer_)
        return;
    scene_->blockSignals(false);
    const QList<QGraphicsItem*> after = scene_->selectedItems();
    // Equal sizes are not enough: swapping A for B leaves one item selected before and after, and
    // only the sets differ. The old pointers are compared but not dereferenced, so items deleted
    // meanwhile do no harm here.
    if (after.size() != before_.size()
        || QSet<QGraphicsItem*>(after.cbegin(), after.cend()) != QSet<QGraphicsItem*>(before_.cbegin(), before_.cend()))
        emit scene_->selectionChanged();
}

ItemCustody::~ItemCustody()
{
    custody_register().remove(item_);
    // An item in a scene or under a parent is owned by that, so only a stray one is deleted.
    if (!item_->scene() && !item_->parentItem())
        delete item_;
}

std::shared_ptr<ItemCustody> ItemCustody::of(QGraphicsItem* item)
{
    std::weak_ptr<ItemCustody>& slot = custody_register()[item];
    std::shared_ptr<ItemCustody> custody = slot.lock();
    if (!custody) {
        // The constructor is private, which rules out make_shared.
        custody.reset(new ItemCustody(item));
        slot = custody;
    }
    return custody;
}

void set_scene_undo_stack(QGraphicsScene& scene, QUndoStack* stack)
{
    scene.setProperty(UNDO_STACK_LINK, QVariant::fromValue<QObject*>(stack));
    if (stack)
        QObject::connect(stack, &QObject::destroyed, &scene, [&scene] { scene.setProperty(UNDO_STACK_LINK, {}); });
}

QUndoStack* scene_undo_stack(const QGraphicsScene* scene)
{
    return scene ? qobject_cast<QUndoStack*>(scene->property(UNDO_STACK_LINK).value<QObject*>()) : nullptr;
}

bool ItemSnapshot::same_state(const ItemSnapshot& other) const
{
    const auto records_equal = [&] {
        if (record.has_value() != other.record.has_value())
            return false;
        return !record || record->to_dict() == other.record->to_dict();
    };
    // The records come last because turning them into dictionaries is the costly part, skipped
    // once a cheaper field differs.
    return pos == other.pos && z_value == other.z_value && visible == other.visible && transform == other.transform
           && rect == other.rect && parent == other.parent && in_scene == other.in_scene && records_equal();
}

ItemSnapshot _snapshot_item_state(QGraphicsItem& item)
{
    ItemSnapshot snapshot;
    snapshot.pos = item.pos();
    snapshot.z_value = item.zValue();
    snapshot.visible = item.isVisible();
    snapshot.transform = item.transform();
    snapshot.rect = rect_of(item);
    if (const auto* path_item = dynamic_cast<const QGraphicsPathItem*>(&item))
        snapshot.path = path_item->path();
    snapshot.parent = item.parentItem();
    snapshot.in_scene = item.scene() != nullptr;
    if (const auto* design = dynamic_cast<const BaseItem*>(&item)) {
        try {
            // Filled as a local and moved in only after success, so a failed save leaves no
            // half-written record.
            DesignerItemRecord record;
            design->save(record);
            snapshot.record = std::move(record);
        } catch (const std::exception& e) {
            qCWarning(lcDesigner).noquote() << "Snapshot without a record for" << design->id << ":" << e.what();
        }
    }
    return snapshot;
}

void _restore_item_state(QGraphicsItem& item, const ItemSnapshot& snapshot, QGraphicsScene& scene)
{
    try {
        // Placement comes first because joining or leaving a group recalculates the item's
        // position and transform; the snapshot's values, set below, then replace the results.
        place_in(item, snapshot.parent, snapshot.in_scene, scene);
        // Position and transform are left out of the load, as the snapshot sets them itself.
        // Rectangle and path follow the load so that the recorded shapes have the last word.
        if (auto* design = dynamic_cast<BaseItem*>(&item); design && snapshot.record)
            design->load(*snapshot.record, false, false);
        item.setPos(snapshot.pos);
        item.setZValue(snapshot.z_value);
        item.setVisible(snapshot.visible);
        item.setTransform(snapshot.transform);
        if (snapshot.rect)
            set_rect(item, *snapshot.rect);
        if (auto* path_item = dynamic_cast<QGraphicsPathItem*>(&item); path_item && snapshot.path)
            path_item->setPath(*snapshot.path);
        if (auto* design = dynamic_cast<BaseItem*>(&item)) {
            design->update_paint();
            design->update_connectors();
        }
    } catch (const std::exception& e) {
        qCWarning(lcDesigner).noquote() << "An item could not be restored:" << e.what();
    }
}

SceneSnapshotCommand::SceneSnapshotCommand(const QList<QGraphicsItem*>& items, QGraphicsScene& scene,
                                           const QString& text)
    : QUndoCommand(text), scene_(scene)
{
    for (QGraphicsItem* item : items)
        if (item)
            entries_.append({ItemCustody::of(item), _snapshot_item_state(*item), std::nullopt});
}

void SceneSnapshotCommand::capture_after(const QList<QGraphicsItem*>& extra)
{
    for (QGraphicsItem* item : extra) {
        // Entries appended in this loop are checked too, so an item passed twice, or one already
        // snapshotted at construction, gets no second entry.
        const bool known =
            std::any_of(entries_.cbegin(), entries_.cend(), [item](const Entry& e) { return e.held->item() == item; });
        if (item && !known)
            entries_.append({ItemCustody::of(item), std::nullopt, std::nullopt});
    }
    for (Entry& entry : entries_)
        entry.after = _snapshot_item_state(*entry.held->item());
    after_taken_ = true;
}

bool SceneSnapshotCommand::is_meaningful() const
{
    if (!after_taken_)
        return false;
    // An entry without a before is an item made during the step, which always makes the step worth
    // keeping.
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [](const Entry& e) { return !e.before || !e.after || !e.before->same_state(*e.after); });
}

// QUndoStack attempts no merge for an id of -1, so steps without a key stay separate.
int SceneSnapshotCommand::id() const { return merge_key_ != 0 ? MERGING_SNAPSHOT_ID : -1; }

bool SceneSnapshotCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = dynamic_cast<const SceneSnapshotCommand*>(other);
    if (!later || merge_key_ == 0 || later->merge_key_ != merge_key_ || later->text() != text() || !after_taken_
        || !later->after_taken_ || later->entries_.size() != entries_.size())
        return false;
    // Custodies can be compared by pointer because an item has only one at a time. All entries are
    // checked before any is changed, so a refused merge leaves this step intact.
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].held != later->entries_[i].held || !entries_[i].before || !later->entries_[i].before)
            return false;
    // Red to green followed by green to blue under the same key becomes red to blue: this step
    // keeps its before and takes the later after.
    for (qsizetype i = 0; i < entries_.size(); ++i)
        entries_[i].after = later->entries_[i].after;
    return true;
}

void SceneSnapshotCommand::undo()
{
    const SelectionBatch batch(scene_);
    // Items made during the step leave first. If one is a group, its children leave the scene with
    // it, and the second loop then puts them back under their earlier parent.
    for (const Entry& entry : std::as_const(entries_))
        if (!entry.before)
            take_out_of(*entry.held->item(), scene_);
    for (const Entry& entry : std::as_const(entries_)) {
        if (!entry.before)
            continue;
        if (!entry.before->in_scene)
            take_out_of(*entry.held->item(), scene_);
        else
            _restore_item_state(*entry.held->item(), *entry.before, scene_);
    }
}

void SceneSnapshotCommand::redo()
{
    if (!after_taken_)
        return;
    const SelectionBatch batch(scene_);
    // Removals again precede restores, so items the step took away are gone before the others are
    // placed.
    for (const Entry& entry : std::as_const(entries_))
        if (entry.after && !entry.after->in_scene)
            take_out_of(*entry.held->item(), scene_);
    for (const Entry& entry : std::as_const(entries_))
        if (entry.after && entry.after->in_scene)
            _restore_item_state(*entry.held->item(), *entry.after, scene_);
}

FirstPushNoOpCommand::FirstPushNoOpCommand(std::unique_ptr<QUndoCommand> wrapped)
    : QUndoCommand(wrapped->text()), wrapped_(std::move(wrapped))
{
}

void FirstPushNoOpCommand::redo()
{
    // The exchange returns the old value: false on the call made by QUndoStack::push, which ends
    // here, and true on later ones, which reach the wrapped command.
    if (!std::exchange(first_redo_consumed_, true))
        return;
    wrapped_->redo();
}

bool FirstPushNoOpCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = dynamic_cast<const FirstPushNoOpCommand*>(other);
    // Unwraps both sides, since the inner command can only merge with another of its own type.
    return later && wrapped_->mergeWith(later->wrapped_.get());
}

// The flag on the scene marks the outermost scope; a nested one gets no command. An empty list
// differs from none given: it snapshots nothing at the start, so only items passed to add_item are
// recorded.
UndoActionScope::UndoActionScope(QGraphicsScene& scene, QUndoStack& stack, const QString& text,
                                 const std::optional<QList<QGraphicsItem*>>& items, int merge_key)
    : scene_(&scene), stack_(stack), exceptions_at_entry_(std::uncaught_exceptions())
{
    nested_ = scene.property(UNDO_ACTION_ACTIVE).toBool();
    if (nested_)
        return;
    scene.setProperty(UNDO_ACTION_ACTIVE, true);
    command_ = std::make_unique<SceneSnapshotCommand>(items.value_or(scene.selectedItems()), scene, text);
    command_->set_merge_key(merge_key);
}

// The item is only noted here; its state is taken when the scope closes, so it may still be
// changed after this call.
void UndoActionScope::add_item(QGraphicsItem* item)
{
    if (!nested_ && item)
        added_.append(item);
}

UndoActionScope::~UndoActionScope()
{
    if (nested_)
        return;
    if (scene_)
        scene_->setProperty(UNDO_ACTION_ACTIVE, false);
    // Leaving through an exception records nothing; the exception goes on.
    if (!scene_ || std::uncaught_exceptions() > exceptions_at_entry_)
        return;
    // An exception leaving a destructor would end the program, so a failed capture costs only the
    // undo step.
    try {
        command_->capture_after(added_);
    } catch (const std::exception& e) {
        qCWarning(lcDesigner).noquote() << "An undo step was dropped:" << e.what();
        return;
    }
    if (command_->is_meaningful())
        stack_.push(new FirstPushNoOpCommand(std::move(command_)));
}
