// Where a bubble goes beside another when the map may already hold something there: the first
// clear spot on widening rings round the centre, trying the wanted direction first and turning to
// either side of it. Adding a child and moving bubbles onto a new parent both use it.
#pragma once

#include "mindmap/mindmap_snapshot.h"
#include "mindmap/obstacle_field.h"

#include <QList>
#include <QPointF>
#include <QSet>

class FreeSpotSearch {
public:
    // The room kept round every node the search avoids.
    static constexpr double PADDING = 20;

    // The obstacles are every node of the map, hidden ones too, except `excluded`.
    FreeSpotSearch(const MapSnapshot& map, const QSet<int>& excluded);

    // The first spot on rings round `centre` where a bubble meets nothing; failing that, the spot
    // farthest from every obstacle; the wanted direction comes first on every ring.
    QPointF find_free_position_near(QPointF centre, double preferred_angle, double distance) const;
    // Keeps later spots clear of this one.
    void reserve(QPointF point);

private:
    ObstacleField obstacles_;
};

// Where bubbles moved onto `target` stand: each in the widest gap left between the target's other
// children, turned a little apart from each other, at the first free spot. In the order of `movers`.
QList<QPointF> compute_mover_positions(const MapSnapshot& map, int target, const QList<int>& movers);

// Where a new child of `node` (not a card) goes: the next place of its fan of children, moved to
// the first free spot near it.
QPointF next_child_position(const MapSnapshot& map, int node);
