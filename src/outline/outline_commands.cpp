#include "outline/outline_commands.h"

#include "outline/outliner_host.h"
#include "outline/outliner_model.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QTreeView>

Q_LOGGING_CATEGORY(lcOutlineCommands, "outline.commands")

namespace {

// The tree item standing for `parent` (the invisible root for no object), or nullptr when the
// object has no row.
QStandardItem* item_for_parent(OutlinerModel& model, const OutlineObject& parent)
{
    if (std::holds_alternative<std::monostate>(parent))
        return model.invisibleRootItem();
    QStandardItem* item = model._find_item_for_obj(parent);
    if (!item)
        qCWarning(lcOutlineCommands) << "No outliner row for" << outline_type_name(parent) << outline_name(parent);
    return item;
}

OutlineObject object_at_index(const QModelIndex& index) { return OutlinerModel::object_at(index); }

// The item with its subtree, built from the object.
QList<QStandardItem*> new_row_for(OutlinerModel& model, const OutlineObject& object)
{
    return {model.make_item_tree(object)};
}

void delete_row(QList<QStandardItem*>& row)
{
    qDeleteAll(row);
    row.clear();
}

// Under a held sync, a book at the top level is also in the project's books right away; row by
// row, the sync brings it there.
void add_root_book(OutlinerModel& model, OutlineSync sync, const OutlineObject& parent, const OutlineObject& object)
{
    if (sync == OutlineSync::Once && std::holds_alternative<std::monostate>(parent) && model.project)
        if (const auto* book = std::get_if<std::shared_ptr<Book>>(&object))
            model.project->books.append(*book);
}

void remove_root_book(OutlinerModel& model, OutlineSync sync, const OutlineObject& parent, const OutlineObject& object)
{
    if (sync == OutlineSync::Once && std::holds_alternative<std::monostate>(parent) && model.project)
        if (const auto* book = std::get_if<std::shared_ptr<Book>>(&object))
            model.project->books.removeAll(*book);
}

// Takes the object's row from wherever it is in the tree.
QList<QStandardItem*> take_row_of(OutlinerModel& model, const OutlineObject& object)
{
    QStandardItem* item = model._find_item_for_obj(object);
    if (!item)
        return {};
    QStandardItem* parent = item->parent() ? item->parent() : model.invisibleRootItem();
    return parent->takeRow(item->row());
}

// Takes the object's row from among the parent's own rows, never whatever sits at a remembered
// row: the index cards reorder, add and remove rows outside the undo stack. Empty when the
// object is not there.
QList<QStandardItem*> take_child_row(QStandardItem* parent, const OutlineObject& object)
{
    if (!parent)
        return {};
    for (int row = 0; row < parent->rowCount(); ++row)
        if (same_object(OutlinerModel::object_of(parent->child(row)), object))
            return parent->takeRow(row);
    return {};
}

// Where an insert at `row` lands: a row outside 0 … the row count appends, as the list helpers do.
int insert_position(const QStandardItem* parent, int row)
{
    return row < 0 || row > parent->rowCount() ? parent->rowCount() : row;
}

void insert_row_clamped(QStandardItem* parent, int row, const QList<QStandardItem*>& items)
{
    parent->insertRow(insert_position(parent, row), items);
}

// Runs a row move with the outliner's current row left on the object it was on. Taking the
// current row out, or a row it lies under, makes the view choose a neighbour and announce it,
// and whoever follows the current row (the Writer, the planner) would turn to that neighbour;
// the view's interim choice is kept quiet and undone once the row is back.
template <typename Move>
void keep_current_row(OutlinerModel& model, Move move)
{
    QTreeView* view = model.main_window ? model.main_window->outliner_view() : nullptr;
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (!selection) {
        move();
        return;
    }
    const QModelIndex before = selection->currentIndex();
    QStandardItem* current = model.itemFromIndex(before);
    const bool selected = selection->isSelected(before);
    const QSignalBlocker quiet(selection);
    move();
    if (current && current->model() == &model && selection->currentIndex() != current->index())
        selection->setCurrentIndex(current->index(),
                                   selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
}

// Renames the object and its row; the row's change notification queues the project sync.
void apply_name(OutlinerModel& model, const OutlineObject& object, const QString& name)
{
    set_outline_name(object, name);
    if (QStandardItem* item = model._find_item_for_obj(object))
        item->setText(name);
}

// Runs a command's row changes under its sync policy.
template <typename Change>
void change_rows(OutlinerModel& model, OutlineSync sync, Change change)
{
    if (sync == OutlineSync::PerRow) {
        change();
        return;
    }
    {
        const SuspendOutlineSync hold(model);
        change();
    }
    model.on_structure_changed();
}

// Makes the moved row the outliner's current row and scrolls it into view.
void reveal_row(OutlinerModel& model, const OutlineObject& object)
{
    QTreeView* view = model.main_window ? model.main_window->outliner_view() : nullptr;
    QStandardItem* item = view ? model._find_item_for_obj(object) : nullptr;
    if (!item)
        return;
    view->setCurrentIndex(item->index());
    view->scrollTo(item->index());
}

}  // namespace

AddItemCommand::AddItemCommand(OutlinerModel& model, const QModelIndex& parent, const QString& type,
                               const QString& name, OutlineSync sync)
    : AddItemCommand(model, parent, -1, type, name, sync, QStringLiteral("Add %1").arg(type))
{
}

AddItemCommand::AddItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type,
                               const QString& name, OutlineSync sync, const QString& text)
    : QUndoCommand(text), obj(new_outline_object(type, name)), model_(model), sync_(sync),
      parent_(object_at_index(parent)), row_(row)
{
}

AddItemCommand::~AddItemCommand() { delete_row(taken_); }

void AddItemCommand::redo()
{
    if (std::holds_alternative<std::monostate>(obj))
        return;
    change_rows(model_, sync_, [&] {
        QStandardItem* parent = item_for_parent(model_, parent_);
        if (!parent)
            return;
        add_root_book(model_, sync_, parent_, obj);
        insert_row_clamped(parent, row_, taken_.isEmpty() ? new_row_for(model_, obj) : std::exchange(taken_, {}));
    });
}

void AddItemCommand::undo()
{
    change_rows(model_, sync_, [&] {
        if (QList<QStandardItem*> row = take_child_row(item_for_parent(model_, parent_), obj); !row.isEmpty()) {
            taken_ = row;
            remove_root_book(model_, sync_, parent_, obj);
        }
    });
}

InsertItemCommand::InsertItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type,
                                     const QString& name, OutlineSync sync)
    : AddItemCommand(model, parent, row, type, name, sync, QStringLiteral("Insert %1").arg(type))
{
}

namespace {

QList<OutlineObject> new_objects(const QString& type, const QStringList& names)
{
    QList<OutlineObject> objects;
    for (const QString& name : names)
        if (OutlineObject object = new_outline_object(type, name); !std::holds_alternative<std::monostate>(object))
            objects.append(std::move(object));
    return objects;
}

}  // namespace

BatchInsertItemsCommand::BatchInsertItemsCommand(OutlinerModel& model, const QModelIndex& parent, int start_row,
                                                 const QString& type, const QStringList& names, OutlineSync sync)
    : QUndoCommand(QStringLiteral("Insert %1 %2%3").arg(names.size()).arg(type, names.size() == 1 ? "" : "s")),
      objs(new_objects(type, names)), model_(model), sync_(sync), parent_(object_at_index(parent)),
      start_row_(start_row)
{
}

BatchInsertItemsCommand::~BatchInsertItemsCommand()
{
    for (QList<QStandardItem*>& row : taken_)
        delete_row(row);
}

void BatchInsertItemsCommand::redo()
{
    if (objs.isEmpty())
        return;
    change_rows(model_, sync_, [&] {
        QStandardItem* parent = item_for_parent(model_, parent_);
        if (!parent)
            return;
        int row = insert_position(parent, start_row_);
        QList<QList<QStandardItem*>> taken = std::exchange(taken_, {});
        taken.resize(objs.size());
        for (qsizetype i = 0; i < objs.size(); ++i) {
            add_root_book(model_, sync_, parent_, objs[i]);
            parent->insertRow(row++, taken[i].isEmpty() ? new_row_for(model_, objs[i]) : taken[i]);
        }
    });
}

void BatchInsertItemsCommand::undo()
{
    if (objs.isEmpty())
        return;
    change_rows(model_, sync_, [&] {
        // A row missing here (gone with a rebuilt tree) is built afresh for its object by redo.
        for (const OutlineObject& object : objs) {
            taken_.append(take_row_of(model_, object));
            remove_root_book(model_, sync_, parent_, object);
        }
    });
}

DeleteItemCommand::DeleteItemCommand(OutlinerModel& model, const QModelIndex& index, OutlineSync sync)
    : QUndoCommand(QStringLiteral("Delete Item")), model_(model), sync_(sync), parent_(object_at_index(index.parent())),
      deleted_(object_at_index(index)), row_(index.row())
{
}

DeleteItemCommand::~DeleteItemCommand() { delete_row(taken_); }

void DeleteItemCommand::redo()
{
    if (!taken_.isEmpty())
        return;
    change_rows(model_, sync_, [&] { taken_ = take_child_row(item_for_parent(model_, parent_), deleted_); });
}

void DeleteItemCommand::undo()
{
    if (taken_.isEmpty())
        return;
    change_rows(model_, sync_, [&] {
        if (QStandardItem* parent = item_for_parent(model_, parent_))
            insert_row_clamped(parent, row_, std::exchange(taken_, {}));
    });
}

RenameItemCommand::RenameItemCommand(QStandardItem& item, const QString& new_name, OutlineSync sync)
    : QUndoCommand(QStringLiteral("Rename to '%1'").arg(new_name)), model_(*static_cast<OutlinerModel*>(item.model())),
      sync_(sync), obj_(OutlinerModel::object_of(&item)), old_name_(outline_name(obj_)), new_name_(new_name)
{
}

void RenameItemCommand::_apply(const QString& name)
{
    change_rows(model_, sync_, [&] { apply_name(model_, obj_, name); });
}

void RenameItemCommand::redo() { _apply(new_name_); }
void RenameItemCommand::undo() { _apply(old_name_); }

MoveItemCommand::MoveItemCommand(OutlinerModel& model, const QModelIndex& old_parent, int old_row,
                                 const QModelIndex& new_parent, int new_row, OutlineSync sync)
    : QUndoCommand(QStringLiteral("Move '%1'").arg(model.index(old_row, 0, old_parent).data().toString())),
      model_(model), sync_(sync), old_parent_(object_at_index(old_parent)), old_row_(old_row),
      new_parent_(object_at_index(new_parent)), new_row_(new_row),
      moved_(object_at_index(model.index(old_row, 0, old_parent)))
{
}

void MoveItemCommand::redo()
{
    bool moved = false;
    change_rows(model_, sync_, [&] {
        QStandardItem* to = item_for_parent(model_, new_parent_);
        if (!to)
            return;
        keep_current_row(model_, [&] {
            QList<QStandardItem*> row = take_child_row(item_for_parent(model_, old_parent_), moved_);
            if (row.isEmpty())
                return;
            insert_row_clamped(to, new_row_, row);
            moved = true;
        });
    });
    if (moved)
        reveal_row(model_, moved_);
}

void MoveItemCommand::undo()
{
    change_rows(model_, sync_, [&] {
        QStandardItem* back = item_for_parent(model_, old_parent_);
        if (!back)
            return;
        keep_current_row(model_, [&] {
            if (QList<QStandardItem*> row = take_row_of(model_, moved_); !row.isEmpty())
                insert_row_clamped(back, old_row_, row);
        });
    });
}
