// Undo commands that change the rows of the outliner's tree; the project's lists follow the tree
// at the next deferred sync. Two families with the same names: the model family lets every row
// change announce itself; the outliner family holds the sync off while it changes rows and then
// announces the change once. Positions are kept as the parent's story object (none for the top
// level) and a row, and rows are taken by their objects, never by a remembered row, so the
// commands stay right when the tree is rebuilt or its rows are reordered in between. An insert
// at a row outside 0 … the parent's row count appends.
#pragma once

#include "model/outline_object.h"

#include <QStringList>
#include <QUndoCommand>

class OutlinerModel;
class QStandardItem;

namespace model_commands {

// Appends a new object of `type` as the parent's last row; redo after undo puts the same
// object and row back.
class AddItemCommand : public QUndoCommand {
public:
    AddItemCommand(OutlinerModel& model, const QModelIndex& parent, const QString& type, const QString& name);
    ~AddItemCommand() override;
    void redo() override;
    void undo() override;

    const OutlineObject obj;  // exists before the push, so a caller can use its id

protected:
    AddItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type, const QString& name,
                   const QString& text);

private:
    OutlinerModel& model_;
    const OutlineObject parent_;
    const int row_;                // outside 0 … the row count: the parent's end
    QList<QStandardItem*> taken_;  // the row while it is out of the tree, owned
};

// Inserts a new object of `type` at `row` of the parent.
class InsertItemCommand : public AddItemCommand {
public:
    InsertItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type,
                      const QString& name);
};

class DeleteItemCommand : public QUndoCommand {
public:
    DeleteItemCommand(OutlinerModel& model, const QModelIndex& index);
    ~DeleteItemCommand() override;
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineObject parent_;
    const OutlineObject deleted_;
    const int row_;                // where undo puts it back
    QList<QStandardItem*> taken_;  // owned while the row is out of the tree
};

class RenameItemCommand : public QUndoCommand {
public:
    RenameItemCommand(QStandardItem& item, const QString& new_name);
    void redo() override;
    void undo() override;

private:
    void _apply(const QString& name);

    OutlinerModel& model_;
    const OutlineObject obj_;
    const QString old_name_;
    const QString new_name_;
};

// Moves a row; `new_row` is the row it has after the move, counted after its removal.
class MoveItemCommand : public QUndoCommand {
public:
    MoveItemCommand(OutlinerModel& model, const QModelIndex& old_parent, int old_row, const QModelIndex& new_parent,
                    int new_row);
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineObject old_parent_;
    const int old_row_;
    const OutlineObject new_parent_;
    const int new_row_;
    const OutlineObject moved_;
};

}  // namespace model_commands

namespace outliner_commands {

class MoveItemCommand : public QUndoCommand {
public:
    MoveItemCommand(OutlinerModel& model, const QModelIndex& old_parent, int old_row, const QModelIndex& new_parent,
                    int new_row);
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineObject old_parent_;
    const int old_row_;
    const OutlineObject new_parent_;
    const int new_row_;
    const OutlineObject moved_;
};

// Inserts a new, empty object at `row` of the parent; every redo makes a fresh object.
class InsertItemCommand : public QUndoCommand {
public:
    InsertItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type,
                      const QString& name);
    void redo() override;
    void undo() override;

    OutlineObject inserted_object;  // the object of the last redo

private:
    OutlinerModel& model_;
    const OutlineObject parent_;
    const int row_;
    const QString type_;
    const QString name_;
};

// Inserts one new object per name from `start_row` on, as one undo step and one project sync.
class BatchInsertItemsCommand : public QUndoCommand {
public:
    BatchInsertItemsCommand(OutlinerModel& model, const QModelIndex& parent, int start_row, const QString& type,
                            const QStringList& names);
    void redo() override;
    void undo() override;

    QList<OutlineObject> inserted_objects;  // the objects of the last redo, in order

private:
    OutlinerModel& model_;
    const OutlineObject parent_;
    const int start_row_;
    const QString type_;
    const QStringList names_;
};

class DeleteItemCommand : public QUndoCommand {
public:
    DeleteItemCommand(OutlinerModel& model, const QModelIndex& index);
    ~DeleteItemCommand() override;
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineObject parent_;
    const OutlineObject deleted_;
    const int row_;                       // where undo puts it back
    QList<QStandardItem*> deleted_items;  // owned while the row is out of the tree
};

class RenameItemCommand : public QUndoCommand {
public:
    RenameItemCommand(QStandardItem& item, const QString& new_name);
    void redo() override;
    void undo() override;

private:
    void _apply(const QString& name);

    OutlinerModel& model_;
    const OutlineObject obj_;
    const QString old_name_;
    const QString new_name_;
};

}  // namespace outliner_commands
