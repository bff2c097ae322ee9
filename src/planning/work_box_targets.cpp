/*
 * Works out from rectangles and numbers alone where a dragged box would land. Columns are gathered
 * into rows and the pointer's height picks a row; the column under the pointer may then offer
 * stacking, and otherwise the result is a gap between columns. A second step turns that place
 * among shown boxes into a position in the full list.
 */
#include "planning/work_box_targets.h"

#include "planning/planner_target.h"

namespace {

// Columns whose tops lie closer than this share a row of the board.
constexpr int COLUMN_ROW_TOLERANCE = 8;
// Over this top share of a column's first box the pointer asks for a new column, not stacking.
constexpr int NEW_COLUMN_BAND_PERCENT = 60;

struct BoardRow {
    int top = 0;
    int bottom = 0;
    // These point into the list given to board_rows_of, which must outlive the rows.
    QList<const BoardColumn*> columns;
    int middle() const { return (top + bottom) / 2; }
};

QList<BoardRow> board_rows_of(const QList<BoardColumn>& columns)
{
    QList<BoardRow> rows;
    for (const BoardColumn& column : columns) {
        // Relies on each column holding at least one rectangle.
        const int top = column.rects.first().top();
        const int bottom = column.rects.last().bottom();
        auto row = std::find_if(rows.begin(), rows.end(), [&](const BoardRow& candidate) {
            // The row keeps the top of its first column, so small differences cannot add up: tops
            // 10 and 17 share a row, 10 and 18 do not.
            return std::abs(candidate.top - top) < COLUMN_ROW_TOLERANCE;
        });
        if (row == rows.end()) {
            rows.append({top, bottom, {&column}});
        } else {
            row->bottom = std::max(row->bottom, bottom);
            row->columns.append(&column);
        }
    }
    return rows;
}

const BoardRow& board_row_for_y(const QList<BoardRow>& rows, int y)
{
    const auto spanning =
        std::find_if(rows.cbegin(), rows.cend(), [y](const BoardRow& row) { return y >= row.top && y <= row.bottom; });
    if (spanning != rows.cend())
        return *spanning;
    // Needs at least one row. Outside all rows the nearest middle wins: for rows 0 to 100 and 110
    // to 150, y 105 is 55 from the first middle and 25 from the second, so the second is taken.
    return *std::min_element(rows.cbegin(), rows.cend(), [y](const BoardRow& a, const BoardRow& b) {
        return std::abs(a.middle() - y) < std::abs(b.middle() - y);
    });
}

WorkBoxTarget stacked_under(const BoardColumn& column, qsizetype index)
{
    const QRect box = column.rects[index];
    return {column.numbers[index] + 1, true, QRect(box.left(), box.bottom() + 1, box.width(), DROP_LINE_WIDTH)};
}

// Stacking in the column under the pointer: none over the top band of its first box.
std::optional<WorkBoxTarget> stacking_target(const BoardColumn& column, const QPoint& position)
{
    const QRect first = column.rects.first();
    // With top 10 and height 100 the limit is 70: y 69 asks for a new column, y 70 stacks.
    if (position.y() < first.top() + first.height() * NEW_COLUMN_BAND_PERCENT / 100)
        return std::nullopt;
    for (qsizetype i = 0; i < column.rects.size(); ++i) {
        // A box reaches down to the next one, so the spacing between them stacks too.
        const int reach = i + 1 < column.rects.size() ? column.rects[i + 1].top() - 1 : column.rects[i].bottom();
        if (position.y() <= reach)
            return stacked_under(column, i);
    }
    return stacked_under(column, column.rects.size() - 1);
}

}  // namespace

std::optional<WorkBoxTarget> _wb_target_for_pos(const QList<BoardColumn>& columns, const QPoint& position)
{
    if (columns.isEmpty())
        return std::nullopt;
    const QList<BoardRow> rows = board_rows_of(columns);
    const BoardRow& row = board_row_for_y(rows, position.y());
    for (const BoardColumn* column : row.columns) {
        const QRect first = column->rects.first();
        if (position.x() < first.left() || position.x() > first.right())
            continue;
        if (column->accepts_stacking && position.y() >= first.top())
            if (const std::optional<WorkBoxTarget> stack = stacking_target(*column, position))
                return stack;
        // The column under the pointer offers no stacking, so a gap beside the columns is chosen
        // below.
        break;
    }
    const int row_height = row.bottom - row.top + 1;
    for (const BoardColumn* column : row.columns) {
        const QRect first = column->rects.first();
        // The left half of a column means before it; from the right half the search goes on to the
        // next column, or past the last one.
        if (first.left() + first.width() / 2 > position.x())
            return WorkBoxTarget{column->numbers.first(), false,
                                 QRect(std::max(0, first.left() - 3), row.top, DROP_LINE_WIDTH, row_height)};
    }
    const BoardColumn& last = *row.columns.last();
    return WorkBoxTarget{last.numbers.last() + 1, false,
                         QRect(last.rects.first().right() + 1, row.top, DROP_LINE_WIDTH, row_height)};
}

int work_box_position_for_flat_index(int flat_index, const QList<int>& shown_positions)
{
    // Example with {1, 4}: index 0 gives 1, and index 2 or more, such as the place after the loose
    // cards, gives 5.
    if (flat_index >= 0 && flat_index < shown_positions.size())
        return shown_positions[flat_index];
    return shown_positions.isEmpty() ? 0 : shown_positions.last() + 1;
}
