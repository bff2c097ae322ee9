/*
 * Files rectangles in a sparse grid of square cells and answers overlap and distance queries from
 * the few cells that matter. Adding a rectangle stores it once and files its index twice: under
 * every cell it touches, for the overlap test, and under the cell of its centre, for the distance
 * search. The rectangle and owner lists run in parallel and only grow, so a filed index stays
 * valid.
 */
#include "mindmap/obstacle_field.h"

#include <QLineF>

#include <cmath>

namespace {

// About two bubbles wide: most queries touch one to four cells.
constexpr double CELL = 400;

}  // namespace

// The row goes in as unsigned 32 bits, so a negative row such as -1 fills only the lower half and
// leaves the column bits alone.
ObstacleField::CellKey ObstacleField::_key(int column, int row) { return (qint64(column) << 32) ^ quint32(row); }

// Floor rather than truncation keeps cells even across zero: 399 falls in cell 0, 400 in cell 1
// and -1 in cell -1.
int ObstacleField::_cell_of(double coordinate) { return int(std::floor(coordinate / CELL)); }

void ObstacleField::add(const QRectF& rect, int owner)
{
    const int index = int(rects_.size());
    rects_.append(rect);
    owners_.append(owner);
    for (int column = _cell_of(rect.left()); column <= _cell_of(rect.right()); ++column)
        for (int row = _cell_of(rect.top()); row <= _cell_of(rect.bottom()); ++row)
            rect_cells_[_key(column, row)].append(index);
    const QPointF centre = rect.center();
    const int column = _cell_of(centre.x());
    const int row = _cell_of(centre.y());
    centre_cells_[_key(column, row)].append(index);
    // The bounds start out crossed (0 and -1), which marks the first rectangle. They cover centres
    // only, since the ring search reads nothing else.
    if (min_column_ > max_column_) {
        min_column_ = max_column_ = column;
        min_row_ = max_row_ = row;
        return;
    }
    min_column_ = std::min(min_column_, column);
    max_column_ = std::max(max_column_, column);
    min_row_ = std::min(min_row_, row);
    max_row_ = std::max(max_row_, row);
}

bool ObstacleField::meets(const QRectF& rect, const Skip& skip) const
{
    for (int column = _cell_of(rect.left()); column <= _cell_of(rect.right()); ++column)
        for (int row = _cell_of(rect.top()); row <= _cell_of(rect.bottom()); ++row) {
            const auto cell = rect_cells_.constFind(_key(column, row));
            if (cell == rect_cells_.constEnd())
                continue;
            // A rectangle filed in several cells may be tested more than once, which costs time
            // but cannot change the answer.
            for (int index : *cell)
                if (rects_[index].intersects(rect) && !(skip && skip(owners_[index])))
                    return true;
        }
    return false;
}

double ObstacleField::nearest_centre_distance(QPointF point, const Skip& skip) const
{
    if (rects_.isEmpty())
        return FAR_AWAY;
    const int column = _cell_of(point.x());
    const int row = _cell_of(point.y());
    // Every cell of ring k + 1 lies at least k cells away, so once the best is that close the
    // search can stop; past the outermost filled cell there is nothing left to find.
    const int last_ring = std::max({std::abs(column - min_column_), std::abs(column - max_column_),
                                    std::abs(row - min_row_), std::abs(row - max_row_)});
    double best = -1;
    const auto visit = [&](int c, int r) {
        const auto cell = centre_cells_.constFind(_key(c, r));
        if (cell == centre_cells_.constEnd())
            return;
        for (int index : *cell) {
            if (skip && skip(owners_[index]))
                continue;
            const double distance = QLineF(point, rects_[index].center()).length();
            if (best < 0 || distance < best)
                best = distance;
        }
    };
    for (int ring = 0; ring <= last_ring; ++ring) {
        if (ring == 0) {
            visit(column, row);
        } else {
            for (int c = column - ring; c <= column + ring; ++c) {
                visit(c, row - ring);
                visit(c, row + ring);
            }
            // The rows above and below already took the corners, so the sides leave them out.
            for (int r = row - ring + 1; r <= row + ring - 1; ++r) {
                visit(column - ring, r);
                visit(column + ring, r);
            }
        }
        // A centre 350 away found in ring 0 does not end the search, as ring 1 may hold a nearer
        // one; after ring 1, 350 <= 400 ends it.
        if (best >= 0 && best <= ring * CELL)
            break;
    }
    return best < 0 ? FAR_AWAY : best;
}
