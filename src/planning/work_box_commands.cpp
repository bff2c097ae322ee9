#include "planning/work_box_commands.h"

#include "model/structure_commands.h"

AddWorkBoxCommand::AddWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Add Work Box"), parent), host_(host), work_box_(std::move(work_box))
{
}

void AddWorkBoxCommand::redo()
{
    auto& boxes = host_.command_project().work_boxes;
    if (index_ < 0)
        index_ = boxes.size();
    insert_clamped(boxes, index_, work_box_);
    host_.planner_refresh().refresh_planner();
}

void AddWorkBoxCommand::undo()
{
    take_by_identity(host_.command_project().work_boxes, work_box_);
    host_.planner_refresh().refresh_planner();
}
