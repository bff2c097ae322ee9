/*
 * Keeps a tree of items and the project's story lists in step, in both directions. The tree is
 * filled from the project by build_tree and make_item_tree, and rebuild_project_from_tree writes
 * the order of the rows back into the lists. Row signals reach on_structure_changed, which queues
 * one sync through the main window; methods that change both sides themselves hold that sync back
 * while they work. Large trees wait in pending_trees_ until their items are made, so lookups and
 * rebuilds place them first. Renames and drops from the view become undo commands, and data() lays
 * numbers, statistics and colours over the stored items without changing them.
 */
#include "outline/outliner_model.h"

#include "outline/item_tree_in_turns.h"
#include "outline/outline_commands.h"
#include "model/story_walk.h"
#include "model/text_statistics.h"
#include "outline/outliner_host.h"
#include "platform/freed_on_worker.h"
#include "platform/guarded.h"
#include "platform/svg_tint.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QPainter>
#include <QTreeView>
#include <QUndoStack>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcOutliner, "outline.model")

namespace {

// Deep enough for the badge's white number to read on it.
const QColor BADGE_BACKGROUND(QStringLiteral("#737373"));
constexpr int BADGE_SIDE = 22;
// A scene text longer than this takes more than a frame to count: it is counted on a worker.
constexpr qsizetype COUNTED_ELSEWHERE_CHARACTERS = 100'000;

// Paratext is recognised by name alone, so " Front Matter " and "front matter" count as the same;
// renaming such an act or chapter changes how it is coloured and numbered.
QString normalised(const QString& name) { return name.trimmed().toLower(); }

// Whether `child` belongs in one of `parent`'s child lists: an act in a book's acts, a chapter in
// an act's chapters, a scene in a chapter's scenes.
bool fits_child_list(const OutlineObject& parent, const OutlineObject& child)
{
    // Both sides are compared by list name: an act under a book gives "acts" twice and fits, a
    // scene under a book gives "scenes" against "acts" and does not. A book has no list name, so
    // the empty test refuses it under every parent.
    const QString list = get_child_list_name(outline_type_name(child));
    return !list.isEmpty() && list == get_child_list_name(outline_child_type(parent));
}

void log_wrong_child(const char* failure, const OutlineObject& parent, const OutlineObject& child)
{
    qCCritical(lcOutliner).noquote() << QStringLiteral("%1: %2 '%3' cannot hold a %4")
                                            .arg(QLatin1String(failure), outline_type_name(parent),
                                                 outline_name(parent), outline_type_name(child));
}

// Gives a parent these children: a book its acts, an act its chapters, a chapter its scenes.
void assign_children(const OutlineObject& parent, const QList<OutlineObject>& children)
{
    // The element type of the target list decides which children are kept; a child of another kind
    // is dropped without a word. Callers that take children from outside check them with
    // fits_child_list first.
    const auto collect = [&](auto& list) {
        using Pointer = typename std::decay_t<decltype(list)>::value_type;
        // Clearing first destroys no story object that is to stay, because `children` holds its
        // own shared pointers to them.
        list.clear();
        for (const OutlineObject& child : children)
            if (const auto* held = std::get_if<Pointer>(&child))
                list.append(*held);
    };
    if (const auto* book = std::get_if<std::shared_ptr<Book>>(&parent))
        collect((*book)->acts);
    else if (const auto* act = std::get_if<std::shared_ptr<Act>>(&parent))
        collect((*act)->chapters);
    else if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&parent))
        collect((*chapter)->scenes);
}

}  // namespace

QString get_child_list_name(const QString& type)
{
    if (type == QLatin1String("Act"))
        return QStringLiteral("acts");
    if (type == QLatin1String("Chapter"))
        return QStringLiteral("chapters");
    if (type == QLatin1String("Scene"))
        return QStringLiteral("scenes");
    return {};
}

QIcon get_icon_for_type(const QString& type, const QColor& colour)
{
    // Asked once per row of every tree built: keyed without formatting the colour as text.
    static QHash<std::pair<QString, QRgb>, QIcon> icons;
    if (type.isEmpty())
        return {};
    // The alpha is part of the key, so two colours that differ only in opacity get separate icons.
    const std::pair<QString, QRgb> key{type, colour.rgba()};
    if (!icons.contains(key)) {
        const QPixmap tinted =
            tinted_svg_pixmap(QStringLiteral("icons/%1.svg").arg(type.toLower()), QSize(16, 16), colour);
        // The same picture when selected: the style's own selected look would tint it again.
        QIcon icon(tinted);
        icon.addPixmap(tinted, QIcon::Selected);
        icons.insert(key, icon);
    }
    return icons.value(key);
}

// The name is compared after trimming and lowering, and the type must be an act: a chapter called
// "Paratext" does not count.
bool _is_paratext_act(const OutlineObject& object)
{
    const auto* act = std::get_if<std::shared_ptr<Act>>(&object);
    return act && normalised((*act)->name) == QLatin1String("paratext");
}

bool _is_paratext_chapter(const OutlineObject& object, const OutlineObject& parent)
{
    const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object);
    if (!chapter || !_is_paratext_act(parent))
        return false;
    const QString name = normalised((*chapter)->name);
    return name == QLatin1String("front matter") || name == QLatin1String("back matter");
}

OutlinerModel::OutlinerModel(Project* project, QObject* parent)
    : QStandardItemModel(parent), project(project), scene_words_(count_words_in_html, COUNTED_ELSEWHERE_CHARACTERS)
{
    // The callback only asks for a repaint. The paint calls data() again, which asks scene_words_
    // for the count that has arrived by then, so no item has to be changed and no sync is queued.
    scene_words_.measure_long_texts_elsewhere([this] {
        if (main_window && main_window->outliner_view())
            main_window->outliner_view()->viewport()->update();
    });
    // Single shot, so starting the timer again before it fires puts the refresh off, and a burst
    // of changes ends in one refresh.
    refresh_timer.setSingleShot(true);
    connect(&refresh_timer, &QTimer::timeout, this, [this] {
        if (main_window)
            main_window->refresh_planner();
    });
    // The tree is filled before the signals are connected, so the first fill does not count as a
    // change made by the user. itemChanged is connected too, which makes a changed text or icon
    // queue a sync just as a moved row does.
    build_tree();
    connect(this, &QStandardItemModel::rowsInserted, this, &OutlinerModel::on_structure_changed);
    connect(this, &QStandardItemModel::rowsRemoved, this, &OutlinerModel::on_structure_changed);
    connect(this, &QStandardItemModel::modelReset, this, &OutlinerModel::on_structure_changed);
    connect(this, &QStandardItemModel::rowsMoved, this, &OutlinerModel::on_structure_changed);
    connect(this, &QStandardItemModel::itemChanged, this, &OutlinerModel::on_structure_changed);
}

OutlineObject OutlinerModel::object_at(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<OutlineObject>();
}

std::optional<QSet<QString>> OutlinerModel::selected_ids_with_ancestors(const QItemSelectionModel& selection)
{
    // Only the first selected row counts. Walking up from a scene collects the ids of the scene,
    // its chapter, its act and its book, so at most four with that nesting.
    const QModelIndexList rows = selection.selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    QSet<QString> ids;
    for (QModelIndex row = rows.first(); row.isValid(); row = row.parent())
        if (const QString id = outline_id(object_at(row)); !id.isEmpty())
            ids.insert(id);
    // Rows whose objects carry no id give the same answer as no selection, never an empty set, so
    // a caller has one case to test.
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

OutlineObject OutlinerModel::object_of(const QStandardItem* item)
{
    return item ? item->data(Qt::UserRole).value<OutlineObject>() : OutlineObject{};
}

void OutlinerModel::on_structure_changed()
{
    // Changes made under a hold are not remembered: whoever holds the sync must bring the
    // project's lists up to date and tell the window itself.
    if (_suspend_sync)
        return;
    qCDebug(lcOutliner) << "Outliner structure changed – queuing deferred sync";
    if (_sync_pending)
        return;
    // A move can arrive as a removal and an insertion. The flag folds every signal of one turn
    // into a single sync, and the zero timer runs it after the current call has returned, when the
    // tree is whole again.
    _sync_pending = true;
    QTimer::singleShot(0, this, &OutlinerModel::run_pending_sync);
}

void OutlinerModel::run_pending_sync()
{
    // The exchange comes first so that the flag is cleared whatever the other two tests say;
    // otherwise one early return would stop on_structure_changed from ever queuing again. If a
    // save has already run the sync, the timer finds the flag false and does nothing.
    if (!std::exchange(_sync_pending, false) || _suspend_sync || !main_window)
        return;
    guarded(lcOutliner(), "sync_after_outliner_move failed:", [this] { main_window->sync_after_outliner_move(); });
    guarded(lcOutliner(),
            "refresh_current_dynamic_texts failed:", [this] { main_window->refresh_current_dynamic_texts(); });
    guarded(lcOutliner(),
            "refresh_current_index_cards failed:", [this] { main_window->refresh_current_index_cards(); });
}

QStandardItem* OutlinerModel::create_item(const OutlineObject& object) const
{
    auto* item =
        new QStandardItem(get_icon_for_type(outline_type_name(object), OUTLINE_ICON_COLOR), outline_name(object));
    // The item shares the story object instead of copying its fields: the text is only a copy of
    // the name, and it has to be set again when the name changes elsewhere, as update_item_name
    // does.
    item->setData(QVariant::fromValue(object), Qt::UserRole);
    item->setEditable(true);
    return item;
}

QStandardItem* OutlinerModel::make_item_tree(const OutlineObject& object) const
{
    QStandardItem* item = create_item(object);
    _populate_item_children(item, object);
    return item;
}

void OutlinerModel::insert_item_tree(QStandardItem& parent, int row, const OutlineObject& object)
{
    // An invalid index could mean the root or a parent that has since been removed, so the root is
    // recorded as a flag of its own.
    const bool at_root = &parent == invisibleRootItem();
    auto* tree = new ItemTreeInTurns(
        object, [this](const OutlineObject& each) { return create_item(each); }, this);
    // The entry is listed and the signal connected before start(), because _place_built_tree
    // ignores a tree it does not find in the list, and its rows would then never appear.
    pending_trees_.append(
        {at_root ? QPersistentModelIndex() : QPersistentModelIndex(parent.index()), at_root, row, object, tree});
    connect(tree, &ItemTreeInTurns::built, this, [this, tree] { _place_built_tree(tree); });
    tree->start();
}

// Runs over a copy of the list, since each finished tree erases its own entry from pending_trees_
// while the loop is going. Rows can be inserted here, so row numbers read before the call may no
// longer hold.
void OutlinerModel::finish_pending_rows()
{
    // Each tree places itself as its last item is made.
    for (const PendingTree& pending : QList<PendingTree>(pending_trees_))
        pending.tree->finish();
}

// True means the rows had not been placed yet and now never will be, so the tree has no row to
// remove. False means nothing was waiting for this object, and its rows, if it has any, are
// already in the tree.
bool OutlinerModel::drop_pending_rows(const OutlineObject& object)
{
    const auto pending = std::find_if(pending_trees_.cbegin(), pending_trees_.cend(),
                                      [&](const PendingTree& each) { return same_object(each.object, object); });
    if (pending == pending_trees_.cend())
        return false;
    delete pending->tree;
    pending_trees_.erase(pending);
    return true;
}

// Taking the row out still sends rowsRemoved, and no hold is set here, so a caller that does not
// want a sync must hold it. After the take, the row's parent link is gone, so the walk up from the
// dragged item ends at the taken item if it lay inside. The items belong to the worker from the
// last line on and must not be touched again.
void OutlinerModel::remove_item_tree(QStandardItem& parent, int row)
{
    // Taking the row out only marks its items as out of the model.
    std::unique_ptr<QStandardItem> taken(parent.takeRow(row).value(0));
    for (const QStandardItem* above = dragged_item; above; above = above->parent())
        if (above == taken.get())
            dragged_item = nullptr;  // a row the drag started from is gone
    free_on_worker(std::move(taken));
}

void OutlinerModel::_place_built_tree(ItemTreeInTurns* tree)
{
    // The entry is copied and erased before any row is inserted, so code that runs on the
    // insertion's signals no longer sees this tree as pending.
    const auto pending = std::find_if(pending_trees_.cbegin(), pending_trees_.cend(),
                                      [tree](const PendingTree& each) { return each.tree == tree; });
    if (pending == pending_trees_.cend())
        return;
    const PendingTree placed = *pending;
    pending_trees_.erase(pending);
    std::unique_ptr<QStandardItem> items(tree->take());
    tree->deleteLater();  // it is still announcing its end
    // The persistent index follows its parent while other rows come and go, and turns invalid when
    // the parent is removed. In that case the finished items are freed by the unique pointer on
    // return.
    QStandardItem* parent = placed.at_root ? invisibleRootItem() : itemFromIndex(placed.parent);
    if (!parent) {
        qCWarning(lcOutliner) << "The rows made for" << outline_name(object_of(items.get())) << "lost their parent";
        return;
    }
    // The row asked for may lie past the end by now: if row 5 was wanted and only 3 rows are left,
    // the tree goes in at 3, as the last one. The hold is there because the story object's place
    // is not being changed by the user, only shown.
    const SuspendOutlineSync hold(*this);
    parent->insertRow(std::min(placed.row, parent->rowCount()), items.release());
}

void OutlinerModel::_drop_pending_trees()
{
    // The list is emptied before the trees are deleted, so nothing can find an entry whose tree is
    // already gone.
    for (const PendingTree& pending : std::exchange(pending_trees_, {}))
        delete pending.tree;
}

void OutlinerModel::_populate_item_children(QStandardItem* item, const OutlineObject& object) const
{
    for (const OutlineObject& child : outline_children(object))
        item->appendRow(make_item_tree(child));
}

void OutlinerModel::build_tree()
{
    const SuspendOutlineSync hold(*this);
    _drop_pending_trees();
    // clear() takes the header away with the rows, so the label is set again each time. It also
    // deletes the items, so item pointers and indexes kept from before a build are dead
    // afterwards.
    clear();
    setHorizontalHeaderLabels({tr("Outliner")});
    if (!project)
        return;
    for (const auto& book : project->books)
        appendRow(make_item_tree(book));
    // Scenes gone with a project replaced or a book removed keep no texts alive here.
    QSet<QString> scene_ids;
    for (const std::shared_ptr<Scene>& scene : project->get_flat_scenes())
        scene_ids.insert(scene->id);
    scene_words_.keep_only(scene_ids);
}

QStandardItem* OutlinerModel::_find_item_for_obj(const OutlineObject& object)
{
    const QModelIndex index = _find_index(object);
    return index.isValid() ? itemFromIndex(index) : nullptr;
}

namespace {

// The identity of the object a row holds, read where the item keeps it.
const void* row_identity(const QStandardItem& item)
{
    // The item is asked directly, without going through the model's data(). The object is read in
    // place inside the variant, which saves copying it for each row; the address returned stays
    // good after the variant is gone because the item holds the object too.
    const QVariant data = item.data(Qt::UserRole);
    if (data.metaType() != QMetaType::fromType<OutlineObject>())
        return nullptr;
    return identity(*static_cast<const OutlineObject*>(data.constData()));
}

// The first item (pre-order) under `parent` holding the object at `address`. Walks the items
// themselves: the Jotter's commands and their undo search the whole tree once per line, and going
// by model indexes costs several times more per row.
const QStandardItem* find_item_under(const QStandardItem& parent, const void* address)
{
    for (int row = 0; row < parent.rowCount(); ++row) {
        const QStandardItem* child = parent.child(row);
        if (!child)
            continue;
        if (row_identity(*child) == address)
            return child;
        if (const QStandardItem* found = find_item_under(*child, address))
            return found;
    }
    return nullptr;
}

}  // namespace

QModelIndex OutlinerModel::_find_index(const OutlineObject& object, const QModelIndex& parent)
{
    // Looking something up can therefore insert rows. Callers should take row numbers and indexes
    // after the search, not before.
    finish_pending_rows();
    const void* address = identity(object);
    const QStandardItem* start = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    // An empty object has a null identity, and so does a row without a story object. Without this
    // test, searching for nothing would match the first such row.
    if (!address || !start)
        return {};
    const QStandardItem* found = find_item_under(*start, address);
    return found ? indexFromItem(found) : QModelIndex();
}

void OutlinerModel::rebuild_project_from_tree()
{
    if (!project)
        return;
    finish_pending_rows();  // else the books whose rows are being made would leave the project
    // Goes down the rows depth first and writes each parent's list from the objects of its child
    // rows, in row order. For a scene assign_children has no list to fill, which ends the work at
    // the lowest level.
    const std::function<void(QStandardItem*)> rebuild = [&](QStandardItem* parent) {
        QList<OutlineObject> children;
        for (int row = 0; row < parent->rowCount(); ++row) {
            children.append(object_of(parent->child(row)));
            rebuild(parent->child(row));
        }
        const OutlineObject parent_object = object_of(parent);
        assign_children(parent_object, children);
        if (std::holds_alternative<std::shared_ptr<Chapter>>(parent_object)) {
            QStringList scenes;
            for (const OutlineObject& scene : children)
                scenes.append(outline_name(scene));
            qCDebug(lcOutliner).noquote()
                << QStringLiteral("Chapter '%1' scenes: %2").arg(outline_name(parent_object), scenes.join(", "));
        }
    };
    QList<std::shared_ptr<Book>> books;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* item = this->item(row);
        const OutlineObject object = object_of(item);
        if (const auto* book = std::get_if<std::shared_ptr<Book>>(&object))
            books.append(*book);
        rebuild(item);
    }
    // The books are gathered in a list of their own and assigned last, so the old list keeps the
    // story objects alive while the nested lists are rewritten.
    project->books = books;
}

void OutlinerModel::update_item_name(const OutlineObject& object)
{
    const QModelIndex index = _find_index(object);
    if (index.isValid()) {
        // The object already carries the new name and only the row's text lags behind, so the
        // itemChanged signal must not start a sync.
        const SuspendOutlineSync hold(*this);
        itemFromIndex(index)->setText(outline_name(object));
    }
    if (main_window)
        main_window->mark_planner_dirty();
}

void OutlinerModel::add_child(const OutlineObject& parent, const OutlineObject& child)
{
    QStandardItem* parent_item = _find_item_for_obj(parent);
    if (!parent_item) {
        qCCritical(lcOutliner) << "Invalid parent for add_child";
        return;
    }
    // Checked before anything is touched, because assign_children would silently leave out a child
    // of the wrong kind while the row was still added, and tree and project would differ.
    if (!fits_child_list(parent, child)) {
        log_wrong_child("Invalid child for add_child", parent, child);
        return;
    }
    {
        const SuspendOutlineSync hold(*this);
        // The project's list and the tree are changed together under one hold, the child last in
        // both. The hold ends with the block, before the window is told.
        QList<OutlineObject> children = outline_children(parent);
        children.append(child);
        assign_children(parent, children);
        parent_item->appendRow(make_item_tree(child));
    }
    if (main_window) {
        main_window->refresh_current_index_cards();
        main_window->mark_planner_dirty();
    }
}

void OutlinerModel::remove_child(const OutlineObject& parent, const OutlineObject& child)
{
    QStandardItem* parent_item = _find_item_for_obj(parent);
    if (!parent_item) {
        qCCritical(lcOutliner).noquote()
            << QStringLiteral("Invalid parent index for remove_child: %1 not found in tree").arg(outline_name(parent));
        return;
    }
    // The first lookup has already placed any pending rows, so this index cannot shift during the
    // second one. The search covers all levels below the parent, hence the test that follows: a
    // scene passed with its act as parent is found two levels down and refused.
    const QModelIndex child_index = _find_index(child, parent_item->index());
    if (!child_index.isValid() || child_index.parent() != parent_item->index()) {
        qCCritical(lcOutliner) << "Invalid child for remove_child";
        return;
    }
    {
        const SuspendOutlineSync hold(*this);
        QList<OutlineObject> children = outline_children(parent);
        // Matching is by identity, so another child with the same name stays. If the list did not
        // hold the child, only a warning is logged and the row is still removed, which brings the
        // tree back in line with the list.
        const auto kept = std::remove_if(children.begin(), children.end(),
                                         [&](const OutlineObject& c) { return same_object(c, child); });
        if (kept == children.end())
            qCWarning(lcOutliner) << "remove_child: the child is not in its parent's list";
        children.erase(kept, children.end());
        assign_children(parent, children);
        parent_item->removeRow(child_index.row());
    }
    if (main_window) {
        main_window->refresh_current_index_cards();
        main_window->mark_planner_dirty();
    }
}

void OutlinerModel::reorder_children(const OutlineObject& parent, const QList<OutlineObject>& new_order)
{
    QStandardItem* parent_item = _find_item_for_obj(parent);
    if (!parent_item) {
        qCCritical(lcOutliner) << "Invalid parent for reorder_children";
        return;
    }
    // A list of the wrong kind would leave the parent's own list empty.
    const auto stray = std::find_if_not(new_order.cbegin(), new_order.cend(),
                                        [&](const OutlineObject& child) { return fits_child_list(parent, child); });
    if (stray != new_order.cend()) {
        log_wrong_child("Invalid order for reorder_children", parent, *stray);
        return;
    }
    {
        const SuspendOutlineSync hold(*this);
        // An empty order leaves the project's list as it is and only rebuilds the rows from it.
        if (!new_order.isEmpty())
            assign_children(parent, new_order);
        _rebuild_subtree_from_project(parent_item, parent);
    }
    if (main_window) {
        // The hold kept the row signals from queuing this sync, so it is run directly, once, after
        // the rows are complete.
        main_window->sync_after_outliner_move();
        main_window->refresh_current_index_cards();
        main_window->mark_planner_dirty();
    }
}

void OutlinerModel::_rebuild_subtree_from_project(QStandardItem* parent_item, const OutlineObject& parent)
{
    // The old items are deleted and new ones made for all levels below, so pointers and indexes to
    // rows under this parent must not be used afterwards.
    parent_item->removeRows(0, parent_item->rowCount());
    if (std::holds_alternative<std::shared_ptr<Scene>>(parent) || std::holds_alternative<std::monostate>(parent)) {
        qCWarning(lcOutliner) << "_rebuild_subtree_from_project: no children for" << outline_type_name(parent);
        return;
    }
    _populate_item_children(parent_item, parent);
}

// An empty parent object stands for the root, the only place a book may go. Each other type has
// exactly one level that takes it, so a drop can reorder or change parents but never change the
// nesting.
bool OutlinerModel::is_valid_drop(const QString& type, const OutlineObject& parent)
{
    if (type == QLatin1String("Book"))
        return std::holds_alternative<std::monostate>(parent);
    if (type == QLatin1String("Act"))
        return std::holds_alternative<std::shared_ptr<Book>>(parent);
    if (type == QLatin1String("Chapter"))
        return std::holds_alternative<std::shared_ptr<Act>>(parent);
    if (type == QLatin1String("Scene"))
        return std::holds_alternative<std::shared_ptr<Chapter>>(parent);
    return false;
}

Qt::ItemFlags OutlinerModel::flags(const QModelIndex& index) const
{
    // The invalid index is the root; it has to accept drops so that books can be reordered.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (!std::holds_alternative<std::shared_ptr<Scene>>(object_at(index)))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

bool OutlinerModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) const
{
    if ((action != Qt::MoveAction && action != Qt::CopyAction) || dragged_type.isEmpty())
        return false;
    // Onto an item that cannot hold the dragged kind: the drop is taken by its parent.
    if (row == -1 && parent.isValid() && !is_valid_drop(dragged_type, object_at(parent)))
        return is_valid_drop(dragged_type, object_at(parent.parent()));
    if (!is_valid_drop(dragged_type, object_at(parent)))
        return false;
    return QStandardItemModel::canDropMimeData(data, action, row, column, parent);
}

bool OutlinerModel::dropMimeData(const QMimeData*, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    // Only moves of the item the view dragged are taken; anything else would copy rows without
    // their story objects and is refused.
    if (action != Qt::MoveAction || !dragged_item || !main_window)
        return false;
    // Pending rows go in before the old and new rows are read, or the numbers given to the move
    // command could be off.
    finish_pending_rows();
    QStandardItem* new_parent = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (!is_valid_drop(dragged_type, object_of(new_parent == invisibleRootItem() ? nullptr : new_parent)))
        return false;
    QStandardItem* old_parent = dragged_item->parent() ? dragged_item->parent() : invisibleRootItem();
    const int old_row = dragged_item->row();
    // A row of -1 means dropped on the parent itself, so the item goes to the end. With rows A, B,
    // C, dragging A to the gap before C gives row 2, lowered to 1 because A leaves first: B, A, C.
    // Moving C up to gap 0 needs no correction.
    int new_row = row == -1 ? new_parent->rowCount() : row;
    if (new_parent == old_parent && new_row > old_row)
        --new_row;  // the gap is counted before the item leaves its old place
    try {
        main_window->undo_stack().push(
            new MoveItemCommand(*this, old_parent->index(), old_row, new_parent->index(), new_row, OutlineSync::Once));
    } catch (const std::exception& e) {
        qCWarning(lcOutliner) << "Outliner drop failed:" << e.what();
        return false;
    }
    // Cleared only after the push succeeded; a second drop without a new drag is then refused
    // because dragged_item is null.
    dragged_type.clear();
    dragged_item = nullptr;
    return true;
}

bool OutlinerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return QStandardItemModel::setData(index, value, role);
    try {
        QStandardItem* item = itemFromIndex(index);
        if (!item || !main_window)
            return false;
        // A name entered before a save is entered again when its editor closes: no second step.
        if (value.toString() == outline_name(object_of(item)))
            return true;
        // Pushing runs the command's redo at once, so the name is already changed when the planner
        // refreshes. The stack owns the command from here on.
        main_window->undo_stack().push(new RenameItemCommand(*item, value.toString(), OutlineSync::Once));
        qCDebug(lcOutliner).noquote() << "Set name to " + value.toString();
        main_window->refresh_planner();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcOutliner).noquote() << "Error setting data: " + QString::fromUtf8(e.what());
        return false;
    }
}

QVariant OutlinerModel::data(const QModelIndex& index, int role) const
{
    // object_at below reads Qt::UserRole through this same method, so letting other roles pass
    // straight through is also what keeps data() from calling itself without end. Qt::EditRole
    // passes too, so an editor opens with the plain name and not with the statistics suffix.
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::DecorationRole)
        return QStandardItemModel::data(index, role);
    const OutlineObject object = object_at(index);
    // Comes before the modes, so paratext rows keep their colour whether or not statistics are
    // shown.
    if (role == Qt::BackgroundRole
        && (_is_paratext_act(object) || _is_paratext_chapter(object, object_at(index.parent()))))
        return PARATEXT_ROW_COLOR;
    // Whether the chapter lies in paratext is read from the rows, its number from the project's
    // lists. When there is no number, the ordinary level icon is used.
    if (role == Qt::DecorationRole && numbers_mode_ && std::holds_alternative<std::shared_ptr<Chapter>>(object)
        && !_in_paratext_subtree(itemFromIndex(index)))
        if (const std::optional<int> number = _chapter_absolute_number(object))
            return _chapter_number_icon(*number);
    if (!stats_mode_)
        return QStandardItemModel::data(index, role);
    if (role == Qt::DisplayRole) {
        const QString text = QStandardItemModel::data(index, role).toString();
        try {
            return text + _stats_suffix_for(object);
        } catch (const std::exception& e) {
            qCDebug(lcOutliner) << "Stats suffix failed:" << e.what();
            return text;
        }
    }
    if (role == Qt::BackgroundRole)
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object)) {
            // Only scene rows are coloured by status. A status missing from the table falls
            // through to the item's own background.
            const QString status = (*scene)->current_version_status();
            if (OUTLINER_STATUS_ROW_COLORS.contains(status))
                return OUTLINER_STATUS_ROW_COLORS.value(status);
        }
    return QStandardItemModel::data(index, role);
}

int OutlinerModel::_scene_word_count(const Scene& scene) const
{
    // This runs while rows are painted, so a text that cannot be read counts as no words instead
    // of letting the exception out into the paint.
    try {
        return scene_words_.of(scene.id, scene.current_version_text(SceneTextKind::Book));
    } catch (...) {
        return 0;
    }
}

int OutlinerModel::_words_of(const OutlineObject& object) const
{
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return _scene_word_count(**scene);
    int words = 0;
    // Adds up the scenes below on every call; only the count of each single scene is kept, so a
    // changed scene shows in its chapter, act and book without any total to invalidate.
    for (const OutlineObject& child : outline_children(object))
        words += _words_of(child);
    return words;
}

QString OutlinerModel::_stats_suffix_for(const OutlineObject& object) const
{
    const int words = _words_of(object);
    const int per_page = main_window ? main_window->words_per_page() : 250;
    // Whole pages only, the rest is dropped: 1120 words at 250 a page make 4, and 249 make 0. The
    // second check keeps a host that answers zero or less from causing a division by zero. An act
    // with those 1120 words shows " (4p, 1120w)", a chapter " (4p)", a scene " (1120)".
    const int pages = words / (per_page > 0 ? per_page : 250);
    if (std::holds_alternative<std::shared_ptr<Scene>>(object))
        return QStringLiteral(" (%1)").arg(words);
    if (std::holds_alternative<std::shared_ptr<Chapter>>(object))
        return QStringLiteral(" (%1p)").arg(pages);
    return QStringLiteral(" (%1p, %2w)").arg(pages).arg(words);
}

std::optional<int> OutlinerModel::_chapter_absolute_number(const OutlineObject& chapter) const
{
    if (!project)
        return std::nullopt;
    // Returning true ends the walk at the wanted chapter. If the first book has a paratext act
    // with two chapters and an act with three, the first chapter of the second book is number 4. A
    // paratext chapter is never compared, so it gets no number.
    int number = 0;
    const bool found = for_each_chapter(project->books, [&](const auto&, const auto& act, const auto& candidate) {
        if (_is_paratext_act(act))
            return false;
        ++number;
        return same_object(candidate, chapter);
    });
    return found ? std::optional<int>(number) : std::nullopt;
}

std::optional<int> OutlinerModel::_scene_relative_number(const Scene& scene, const Chapter& chapter)
{
    if (!scene.publish)
        return std::nullopt;
    // With a published, an unpublished and another published scene, the third is number 2. The
    // scene is matched by address, so it must be the chapter's own object; a copy gives no number.
    int number = 0;
    for (const auto& candidate : chapter.scenes) {
        if (candidate->publish)
            ++number;
        if (candidate.get() == &scene)
            return number;
    }
    return std::nullopt;
}

bool OutlinerModel::_in_paratext_subtree(const QStandardItem* item)
{
    // The walk starts at the item itself, so the paratext act counts as part of its own subtree.
    for (; item; item = item->parent())
        if (_is_paratext_act(object_of(item)))
            return true;
    return false;
}

QIcon OutlinerModel::_chapter_number_icon(int number) const
{
    if (const auto cached = badge_cache_.find(number); cached != badge_cache_.end())
        return *cached;
    const qreal ratio = primary_device_pixel_ratio();
    // The pixmap is made in device pixels and rounded up: at a ratio of 1.25 a side of 22 becomes
    // 27.5 and so 28. With the ratio set on it, all drawing below stays in the 22 unit square.
    QPixmap pixmap(QSize(int(std::ceil(BADGE_SIDE * ratio)), int(std::ceil(BADGE_SIDE * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BADGE_BACKGROUND);
    painter.drawRoundedRect(QRectF(0, 0, BADGE_SIDE, BADGE_SIDE), BADGE_SIDE * 0.22, BADGE_SIDE * 0.22);
    const QString text = QString::number(number);
    // Longer numbers get a smaller font to stay inside the badge: 22 times 0.62 gives 13 pixels
    // for one digit, 0.5 gives 11 for two, 0.4 gives 8 for three or more.
    const double scale = text.size() == 1 ? 0.62 : text.size() == 2 ? 0.5 : 0.4;
    QFont font;
    font.setBold(true);
    font.setPixelSize(int(std::floor(BADGE_SIDE * scale)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, BADGE_SIDE, BADGE_SIDE), Qt::AlignCenter, text);
    painter.end();
    // Each number is painted once and then taken from the cache, which is mutable because data()
    // is const.
    return badge_cache_[number] = QIcon(pixmap);
}

#include "moc_outliner_model.cpp"
