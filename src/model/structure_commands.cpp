/*
 * Carries out undoable changes to the story tree: a child object leaves one parent's list for
 * another's, or an object gets a new name, and the outline row follows. Both kinds of move share
 * the template's redo() and undo(), which edit the model, then call move_outline_row(), then
 * _refresh() for the planner. The model must change first, because the outline may fall back to
 * rebuilding itself from the project.
 */
#include "model/structure_commands.h"

#include "model/outline_tree.h"

#include <QStandardItem>

#include <algorithm>

namespace {

QList<std::shared_ptr<Scene>>& story_children(Chapter& chapter) { return chapter.scenes; }
QList<std::shared_ptr<Chapter>>& story_children(Act& act) { return act.chapters; }

// Moves the row of `moved` from the item of `from` into the item of `to` at `destination`. When
// any of the items cannot be found the tree is rebuilt from the project instead, which already
// holds the move.
void move_outline_row(CommandHost& host, const OutlineObject& from, const OutlineObject& to, const OutlineObject& moved,
                      qsizetype destination)
{
    OutlineTree* tree = host.outline_tree();
    if (!tree)
        return;
    QStandardItem* from_item = tree->_find_item_for_obj(from);
    QStandardItem* to_item = tree->_find_item_for_obj(to);
    const int row = from_item ? outline_child_row(*from_item, moved) : -1;
    // Checked before anything is taken out, so a row never leaves one item without another to go
    // to.
    if (!to_item || row < 0) {
        tree->build_tree();
        return;
    }
    const SuspendOutlineSync hold(*tree);
    const QList<QStandardItem*> taken = from_item->takeRow(row);
    to_item->insertRow(int(std::clamp<qsizetype>(destination, 0, to_item->rowCount())), taken);
}

}  // namespace

int gap_insert_index(bool same_list, qsizetype old_index, int new_index)
{
    // In A B C D, moving A (index 0) to gap 3 gives 2: once A is out, index 2 of B C D lies
    // between C and D. Moving D (index 3) to gap 1 stays 1, since D sat after the gap.
    return same_list && old_index >= 0 && old_index < new_index ? new_index - 1 : new_index;
}

// old_index_ is looked up through source_ and child_, since the parameters have been moved from by
// then; this relies on the order in which the members are declared.
template <typename Child, typename Parent>
StoryMoveCommand<Child, Parent>::StoryMoveCommand(CommandHost& host, std::shared_ptr<Child> child,
                                                  std::shared_ptr<Parent> source, std::shared_ptr<Parent> target,
                                                  int new_index, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), host_(host), child_(std::move(child)), source_(std::move(source)),
      target_(std::move(target)), old_index_(story_children(*source_).indexOf(child_)), new_index_(new_index)
{
}

template <typename Child, typename Parent>
void StoryMoveCommand<Child, Parent>::redo()
{
    auto& target_list = story_children(*target_);
    // Taken out before the index is worked out: in a move within one list, target_list is that
    // same list, and its size must no longer count the child.
    moved_ = take_by_identity(story_children(*source_), child_) >= 0;
    if (moved_) {
        const qsizetype index =
            std::clamp<qsizetype>(gap_insert_index(source_ == target_, old_index_, new_index_), 0, target_list.size());
        target_list.insert(index, child_);
        move_outline_row(host_, source_, target_, child_, index);
    }
    _refresh(true);
}

template <typename Child, typename Parent>
void StoryMoveCommand<Child, Parent>::undo()
{
    auto& source_list = story_children(*source_);
    // If the last redo moved nothing, the child is left alone, even when it sits in the target
    // list for some other reason.
    if (moved_ && take_by_identity(story_children(*target_), child_) >= 0) {
        const qsizetype index = std::clamp<qsizetype>(old_index_, 0, source_list.size());
        source_list.insert(index, child_);
        move_outline_row(host_, target_, source_, child_, index);
    }
    _refresh(false);
}

// The template's bodies are only in this file, so the pairs the header declares extern must be
// instantiated here.
template class StoryMoveCommand<Scene, Chapter>;
template class StoryMoveCommand<Chapter, Act>;

MoveSceneCommand::MoveSceneCommand(CommandHost& host, std::shared_ptr<Scene> scene, std::shared_ptr<Chapter> source,
                                   std::shared_ptr<Chapter> target, int new_index, QUndoCommand* parent)
    : StoryMoveCommand(host, std::move(scene), std::move(source), std::move(target), new_index,
                       QStringLiteral("Move Scene"), parent)
{
}

void MoveSceneCommand::_refresh(bool forward)
{
    // The chapter the scene leaves comes first in either direction; for a move within one chapter
    // the list holds it twice.
    host_.planner_refresh().refresh_planner_for_chapters(forward ? QList{source_, target_} : QList{target_, source_});
}

MoveChapterCommand::MoveChapterCommand(CommandHost& host, std::shared_ptr<Chapter> chapter, std::shared_ptr<Act> source,
                                       std::shared_ptr<Act> target, int new_index, QUndoCommand* parent)
    : StoryMoveCommand(host, std::move(chapter), std::move(source), std::move(target), new_index,
                       QStringLiteral("Move Chapter"), parent)
{
}

// A chapter carries its scenes into another act's rows, which only a full rebuild shows.
void MoveChapterCommand::_refresh(bool) { host_.planner_refresh().refresh_planner(); }

RenameModelObjCommand::RenameModelObjCommand(CommandHost& host, OutlineObject obj, const QString& new_name,
                                             QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Rename to '%1'").arg(new_name), parent), host_(host), obj_(std::move(obj)),
      new_name_(new_name), old_name_(outline_name(obj_))
{
}

void RenameModelObjCommand::redo() { _apply(new_name_); }

void RenameModelObjCommand::undo() { _apply(old_name_); }

void RenameModelObjCommand::_apply(const QString& name)
{
    // The object gets its name before the row is updated, as update_item_name() is handed only the
    // object.
    set_outline_name(obj_, name);
    if (OutlineTree* tree = host_.outline_tree()) {
        const SuspendOutlineSync hold(*tree);
        tree->update_item_name(obj_);
    }
}
