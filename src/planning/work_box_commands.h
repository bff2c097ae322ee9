// Undo commands on the planner's work boxes.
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
