// Undo commands on the planner's work boxes: add, delete, move (also into a column under another
// box) and rename. Each redo and undo ends with a full planner refresh, because boxes are laid
// out in columns that a single box's rebuild cannot change.
#pragma once

#include "model/command_host.h"

#include <QUndoCommand>

// Puts a new work box at the end of the board; redo after undo puts it back at the same index.
class AddWorkBoxCommand final : public QUndoCommand {
public:
    AddWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const std::shared_ptr<WorkBox> work_box_;
    qsizetype index_ = -1;  // fixed by the first redo: the list's length then
};

// Takes a box off the board with its cards; undo puts the same box back where it was. The box
// stacked under a deleted column head heads the rest of that column.
class DeleteWorkBoxCommand final : public QUndoCommand {
public:
    DeleteWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const std::shared_ptr<WorkBox> work_box_;
    const qsizetype index_;               // at construction
    std::shared_ptr<WorkBox> unstacked_;  // the box that headed the column in its place
};

// Moves the box at `old_index` to the gap `new_index` (counted before the box is taken out) and
// gives it `stack` as its stack flag. A column head that leaves takes none of its column along:
// the box stacked under it becomes the new head. The first box never stays stacked.
class MoveWorkBoxCommand final : public QUndoCommand {
public:
    MoveWorkBoxCommand(CommandHost& host, int old_index, int new_index, bool stack = false,
                       QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const int old_index_;
    const int new_index_;
    const bool stack_;
    std::shared_ptr<WorkBox> moved_;
    // Every box's stack flag before the move, so undo restores the columns exactly.
    QList<std::pair<std::shared_ptr<WorkBox>, bool>> flags_before_;
};

class RenameWorkBoxCommand final : public QUndoCommand {
public:
    RenameWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box, const QString& new_name,
                         QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    CommandHost& host_;
    const std::shared_ptr<WorkBox> work_box_;
    const QString new_name_;
    const QString old_name_;
};
