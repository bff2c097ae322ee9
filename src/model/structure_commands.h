// Undo commands that change story-tree objects directly: a scene moved between chapters, a
// chapter moved between acts, and a rename. They carry the outliner's rows along themselves, with
// the tree's project sync held off, so a move costs the chapters or acts involved instead of a
// rebuild of the whole project. Also the list edits the card, scene and chapter commands share.
#pragma once

#include "model/command_host.h"
#include "model/outline_object.h"

#include <QUndoCommand>

// Where a moved element is inserted. `new_index` is a gap in the target list as it was when the
// move was built (0 before the first element, the length after the last); when the element came
// out of the same list at `old_index`, before that gap, the gap shifts down by one. Counting from
// the built list keeps the slot the user chose (between the same two neighbours) even when the
// list was reordered in between. An `old_index` of -1 (the element was not there) shifts nothing.
// Not clamped.
int gap_insert_index(bool same_list, qsizetype old_index, int new_index);

// Removes `item` itself (never whatever now sits at a remembered index), so an edit made outside
// the undo stack can never make a command remove the wrong element. Returns the index it had, or
// -1 when it was not in the list.
template <typename T>
qsizetype take_by_identity(QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    const qsizetype index = list.indexOf(item);
    if (index >= 0)
        list.removeAt(index);
    return index;
}

// Inserts at `index`; an index outside 0 … the length appends. Returns the index used.
template <typename T>
qsizetype insert_clamped(QList<T>& list, qsizetype index, T item)
{
    if (index < 0 || index > list.size())
        index = list.size();
    list.insert(index, std::move(item));
    return index;
}

// Moves a story object (`Child`) between two objects of the level above (`Parent`) at a gap
// index clamped to the target list, and moves its outliner row the same way. Undo takes it from
// the target wherever it now is and puts it back at the index it had when the command was built.
template <typename Child, typename Parent>
class StoryMoveCommand : public QUndoCommand {
public:
    void redo() override;
    void undo() override;

protected:
    StoryMoveCommand(CommandHost& host, std::shared_ptr<Child> child, std::shared_ptr<Parent> source,
                     std::shared_ptr<Parent> target, int new_index, const QString& text, QUndoCommand* parent);
    // Shows the move in the planner; `forward` is false on undo.
    virtual void _refresh(bool forward) = 0;

    CommandHost& host_;
    const std::shared_ptr<Child> child_;
    const std::shared_ptr<Parent> source_;
    const std::shared_ptr<Parent> target_;

private:
    const qsizetype old_index_;  // in the source list at construction
    const int new_index_;        // gap in the target list
    bool moved_ = false;         // the last redo found the child in the source list
};

extern template class StoryMoveCommand<Scene, Chapter>;
extern template class StoryMoveCommand<Chapter, Act>;

class MoveSceneCommand final : public StoryMoveCommand<Scene, Chapter> {
public:
    MoveSceneCommand(CommandHost& host, std::shared_ptr<Scene> scene, std::shared_ptr<Chapter> source,
                     std::shared_ptr<Chapter> target, int new_index, QUndoCommand* parent = nullptr);

private:
    void _refresh(bool forward) override;
};

class MoveChapterCommand final : public StoryMoveCommand<Chapter, Act> {
public:
    MoveChapterCommand(CommandHost& host, std::shared_ptr<Chapter> chapter, std::shared_ptr<Act> source,
                       std::shared_ptr<Act> target, int new_index, QUndoCommand* parent = nullptr);

private:
    void _refresh(bool forward) override;
};

// Renames a book, act, chapter or scene and its outliner row. Neither the project sync nor a
// planner refresh follows: the caller updates the label it shows, and the outliner marks the
// planner stale for its next visit.
class RenameModelObjCommand final : public QUndoCommand {
public:
    RenameModelObjCommand(CommandHost& host, OutlineObject obj, const QString& new_name,
                          QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    void _apply(const QString& name);

    CommandHost& host_;
    const OutlineObject obj_;
    const QString new_name_;
    const QString old_name_;  // empty for no object
};
