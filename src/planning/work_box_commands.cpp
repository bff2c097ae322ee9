/*
 * Edits the project's work box list, and the flags that stack boxes into columns, in steps that
 * can be undone. Pushing a command runs its redo, which works on the list it gets from the host
 * and then refreshes the planner. The commands share ownership of their boxes, so a box taken off
 * the list lives on for undo, and object pointers kept elsewhere stay valid.
 */
#include "planning/work_box_commands.h"

#include "model/structure_commands.h"

namespace {

// A box at index 0 has none before it to go under.
void unstack_first_box(QList<std::shared_ptr<WorkBox>>& boxes)
{
    if (!boxes.isEmpty())
        boxes.first()->stack_with_previous = false;
}

// After `gone` left the list from `from`: when it headed a column, the box that was stacked under
// it heads the rest of the column instead of joining the column before. Returns that box.
std::shared_ptr<WorkBox> unstack_follower(QList<std::shared_ptr<WorkBox>>& boxes, const WorkBox& gone, qsizetype from)
{
    // The follower now sits at `from`. If the box taken out was stacked itself, its follower
    // simply stays in the same column, under the box above.
    if (gone.stack_with_previous || from >= boxes.size() || !boxes[from]->stack_with_previous)
        return nullptr;
    boxes[from]->stack_with_previous = false;
    return boxes[from];
}

}  // namespace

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

// The index is looked up with the member, as the parameter has already been moved from; work_box_
// must stay declared before index_.
DeleteWorkBoxCommand::DeleteWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Delete Work Box"), parent), host_(host), work_box_(std::move(work_box)),
      index_(host_.command_project().work_boxes.indexOf(work_box_))
{
}

void DeleteWorkBoxCommand::redo()
{
    auto& boxes = host_.command_project().work_boxes;
    const qsizetype from = take_by_identity(boxes, work_box_);
    // Set anew by each redo, so undo stacks again only a box that this redo unstacked.
    unstacked_ = from >= 0 ? unstack_follower(boxes, *work_box_, from) : nullptr;
    host_.planner_refresh().refresh_planner();
}

void DeleteWorkBoxCommand::undo()
{
    auto& boxes = host_.command_project().work_boxes;
    // Keeps the box from being listed twice if it is still on the board.
    if (!boxes.contains(work_box_))
        insert_clamped(boxes, index_, work_box_);
    if (unstacked_)
        unstacked_->stack_with_previous = true;
    host_.planner_refresh().refresh_planner();
}

MoveWorkBoxCommand::MoveWorkBoxCommand(CommandHost& host, int old_index, int new_index, bool stack,
                                       QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Move Work Box"), parent), host_(host), old_index_(old_index), new_index_(new_index),
      stack_(stack)
{
}

void MoveWorkBoxCommand::redo()
{
    auto& boxes = host_.command_project().work_boxes;
    // The first redo turns the index into the box itself; later ones find it by identity.
    if (!moved_) {
        if (old_index_ < 0 || old_index_ >= boxes.size())
            return;  // the board changed outside the undo stack; nothing to move
        moved_ = boxes[old_index_];
    }
    // Recorded before anything changes, the moved box's own flag included, and afresh on each
    // redo.
    flags_before_.clear();
    for (const auto& box : boxes)
        flags_before_.append({box, box->stack_with_previous});
    const qsizetype from = take_by_identity(boxes, moved_);
    if (from < 0)
        return;
    // Must come before the insertion, while `from` still points at the follower, and before the
    // moved box's old flag is overwritten.
    unstack_follower(boxes, *moved_, from);
    // new_index_ counts with the box still in place, but the list is now one shorter: gap 3 for a
    // box from 1 is index 2 here.
    insert_clamped(boxes, gap_insert_index(true, from, new_index_), moved_);
    moved_->stack_with_previous = stack_;
    unstack_first_box(boxes);
    host_.planner_refresh().refresh_planner();
}

void MoveWorkBoxCommand::undo()
{
    // Nothing was recorded when redo found no box at old_index_.
    if (!moved_ || flags_before_.isEmpty())
        return;
    auto& boxes = host_.command_project().work_boxes;
    take_by_identity(boxes, moved_);
    insert_clamped(boxes, old_index_, moved_);
    for (const auto& [box, flag] : flags_before_)
        box->stack_with_previous = flag;
    unstack_first_box(boxes);
    host_.planner_refresh().refresh_planner();
}

RenameWorkBoxCommand::RenameWorkBoxCommand(CommandHost& host, std::shared_ptr<WorkBox> work_box,
                                           const QString& new_name, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Rename Work Box"), parent), host_(host), work_box_(std::move(work_box)),
      new_name_(new_name), old_name_(work_box_->name)
{
}

void RenameWorkBoxCommand::redo()
{
    work_box_->name = new_name_;
    host_.planner_refresh().refresh_planner();
}

void RenameWorkBoxCommand::undo()
{
    work_box_->name = old_name_;
    host_.planner_refresh().refresh_planner();
}
