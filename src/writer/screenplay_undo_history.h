// The screenplay editor's own undo history: snapshots of the whole text with the caret, taken
// before the edits that change a script's shape. The document's own undo is off, because the
// editor rebuilds paragraph formats after loads and pastes, which Qt's history cannot replay.
#pragma once

#include "interchange/screenplay_grid.h"

#include <QList>
#include <QString>

#include <optional>

struct ScreenplaySnapshot {
    QString html;  // the document as Qt writes it, margins on `grid`
    int caret = 0;
    ScreenplayGrid grid;  // the grid the margins were laid out on
};

class ScreenplayUndoHistory {
public:
    // Snapshots kept per list; the oldest goes first.
    static constexpr int _undo_max = 200;

    // Records the state before an edit and forgets what was undone; nothing when the text equals
    // the newest snapshot's.
    void push(ScreenplaySnapshot snapshot);
    // The state to go back to, after keeping `present` for redo; none when nothing is recorded.
    std::optional<ScreenplaySnapshot> undo(ScreenplaySnapshot present);
    // The state to go forward to, after keeping `present` for undo; none when nothing was undone.
    std::optional<ScreenplaySnapshot> redo(ScreenplaySnapshot present);
    void clear();

    qsizetype undo_count() const { return undo_.size(); }
    qsizetype redo_count() const { return redo_.size(); }

private:
    static void append_capped(QList<ScreenplaySnapshot>& list, ScreenplaySnapshot snapshot);

    QList<ScreenplaySnapshot> undo_;
    QList<ScreenplaySnapshot> redo_;
};
