/*
 * Keeps two lists with the newest state last: a step takes from the end of one and puts the
 * present on the other, so undo and redo walk the same states back and forth.
 */
#include "writer/screenplay_undo_history.h"

void ScreenplayUndoHistory::push(ScreenplaySnapshot snapshot)
{
    // A snapshot that differs only in caret or grid is dropped too, and the redo list then
    // survives.
    if (!undo_.isEmpty() && undo_.last().html == snapshot.html)
        return;
    append_capped(undo_, std::move(snapshot));
    redo_.clear();
}

std::optional<ScreenplaySnapshot> ScreenplayUndoHistory::undo(ScreenplaySnapshot present)
{
    if (undo_.isEmpty())
        return std::nullopt;
    append_capped(redo_, std::move(present));
    return undo_.takeLast();
}

std::optional<ScreenplaySnapshot> ScreenplayUndoHistory::redo(ScreenplaySnapshot present)
{
    if (redo_.isEmpty())
        return std::nullopt;
    append_capped(undo_, std::move(present));
    return redo_.takeLast();
}

void ScreenplayUndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

void ScreenplayUndoHistory::append_capped(QList<ScreenplaySnapshot>& list, ScreenplaySnapshot snapshot)
{
    list.append(std::move(snapshot));
    while (list.size() > _undo_max)
        list.removeFirst();
}
