// Where a work box dragged over the work area lands: in a new column before a column, after the
// last column of a row, or stacked under a box of a column; and how that place, counted among the
// boxes the board shows, becomes a position in the project's list of work boxes while a filter
// hides some of them.
#pragma once

#include <QList>
#include <QRect>

#include <optional>

// One column of the board as shown: its widgets top down, each with its number in board order.
struct BoardColumn {
    QList<int> numbers;
    QList<QRect> rects;
    bool accepts_stacking = true;  // the loose cards' box takes no box under it
};

struct WorkBoxTarget {
    int flat_index = 0;  // the shown widget the box goes before; the count of shown widgets: the end
    bool stacked = false;
    QRect indicator;
    bool operator==(const WorkBoxTarget&) const = default;
};

// The target under `position`, or none when the board shows nothing.
std::optional<WorkBoxTarget> _wb_target_for_pos(const QList<BoardColumn>& columns, const QPoint& position);

// The position in the project's work boxes for a place among the shown widgets. `shown_positions`
// are the list positions of the shown work boxes in board order (the loose cards' box, always
// last, is not among them).
int work_box_position_for_flat_index(int flat_index, const QList<int>& shown_positions);
