// The rectangles a mind-map layout must keep clear of, filed in a coarse grid so that "does this
// place meet anything" and "how far is the nearest obstacle" stay cheap on a map of thousands of
// bubbles. Each rectangle has an owner (a node index, or NO_OWNER) so a query can look past the
// node it is placing.
#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

#include <functional>

class ObstacleField {
public:
    static constexpr int NO_OWNER = -1;
    // The distance reported when no obstacle counts.
    static constexpr double FAR_AWAY = 9999;
    using Skip = std::function<bool(int owner)>;

    void add(const QRectF& rect, int owner = NO_OWNER);
    bool empty() const { return rects_.isEmpty(); }

    // Whether the rectangle overlaps an obstacle whose owner is not skipped.
    bool meets(const QRectF& rect, const Skip& skip = {}) const;
    // The distance from the point to the nearest centre of an obstacle that is not skipped.
    double nearest_centre_distance(QPointF point, const Skip& skip = {}) const;

private:
    using CellKey = qint64;
    static CellKey _key(int column, int row);
    static int _cell_of(double coordinate);

    QList<QRectF> rects_;
    QList<int> owners_;
    QHash<CellKey, QList<int>> rect_cells_;    // every cell a rectangle touches
    QHash<CellKey, QList<int>> centre_cells_;  // the cell that holds a rectangle's centre
    int min_column_ = 0, max_column_ = -1, min_row_ = 0, max_row_ = -1;
};
