// Undo commands that change the rows of the outliner's tree; the project's lists follow the tree
// at the next deferred sync. Positions are kept as the parent's story object (none for the top
// level) and a row, and rows are taken by their objects, never by a remembered row, so the
// commands stay right when the tree is rebuilt or its rows are reordered in between. Every
// command makes its objects once: undo and redo move the same objects, so ids never change. An
// insert at a row outside 0 … the parent's row count appends.
#pragma once

#include "model/outline_object.h"

#include <QStringList>
#include <QUndoCommand>

class OutlinerModel;
class QStandardItem;

// How a command's row changes reach the project's lists.
enum class OutlineSync {
    PerRow,  // every row change queues the deferred sync itself, as any change to the tree does
    Once,    // the sync is held off while the command changes rows, then queued once for all of them
};

// Appends a new object of `type` as the parent's last row.
class AddItemCommand : public QUndoCommand {
public:
    AddItemCommand(OutlinerModel& model, const QModelIndex& parent, const QString& type, const QString& name,
                   OutlineSync sync);
    ~AddItemCommand() override;
    void redo() override;
    void undo() override;

    const OutlineObject obj;  // exists before the push, so a caller can use its id

protected:
    AddItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type, const QString& name,
                   OutlineSync sync, const QString& text);

private:
    OutlinerModel& model_;
    const OutlineSync sync_;
    const OutlineObject parent_;
    const int row_;                // outside 0 … the row count: the parent's end
    QList<QStandardItem*> taken_;  // the row while it is out of the tree, owned
};

// Inserts a new object of `type` at `row` of the parent.
class InsertItemCommand : public AddItemCommand {
public:
    InsertItemCommand(OutlinerModel& model, const QModelIndex& parent, int row, const QString& type,
                      const QString& name, OutlineSync sync);
};

// Inserts one new object per name from `start_row` on, as one undo step.
class BatchInsertItemsCommand : public QUndoCommand {
public:
    BatchInsertItemsCommand(OutlinerModel& model, const QModelIndex& parent, int start_row, const QString& type,
                            const QStringList& names, OutlineSync sync);
    ~BatchInsertItemsCommand() override;
    void redo() override;
    void undo() override;

    const QList<OutlineObject> objs;  // in row order; a name of no known level makes none

private:
    OutlinerModel& model_;
    const OutlineSync sync_;
    const OutlineObject parent_;
    const int start_row_;
    QList<QList<QStandardItem*>> taken_;  // the rows while they are out of the tree, owned
};

class DeleteItemCommand : public QUndoCommand {
public:
    DeleteItemCommand(OutlinerModel& model, const QModelIndex& index, OutlineSync sync);
    ~DeleteItemCommand() override;
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineSync sync_;
    const OutlineObject parent_;
    const OutlineObject deleted_;
    const int row_;                // where undo puts it back
    QList<QStandardItem*> taken_;  // owned while the row is out of the tree
};

class RenameItemCommand : public QUndoCommand {
public:
    RenameItemCommand(QStandardItem& item, const QString& new_name, OutlineSync sync);
    void redo() override;
    void undo() override;

private:
    void _apply(const QString& name);

    OutlinerModel& model_;
    const OutlineSync sync_;
    const OutlineObject obj_;
    const QString old_name_;
    const QString new_name_;
};

// Moves a row; `new_row` is the row it has after the move, counted after its removal. After a
// redo the moved row is the outliner's current row, in view.
class MoveItemCommand : public QUndoCommand {
public:
    MoveItemCommand(OutlinerModel& model, const QModelIndex& old_parent, int old_row, const QModelIndex& new_parent,
                    int new_row, OutlineSync sync);
    void redo() override;
    void undo() override;

private:
    OutlinerModel& model_;
    const OutlineSync sync_;
    const OutlineObject old_parent_;
    const int old_row_;
    const OutlineObject new_parent_;
    const int new_row_;
    const OutlineObject moved_;
};
