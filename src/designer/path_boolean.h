// Glue and Slice turn the boolean union and difference of polygon outlines back into editable
// polygons: each closed piece of the resulting path becomes one polygon, its points thinned by
// Douglas-Peucker and joined by curves whose handles follow the outline's turns.
#pragma once

#include "designer/polygon_item.h"

#include <QPainterPath>

// One closed piece of a path: its geometry relative to `centre`, the middle of its bounding box.
struct PathComponent {
    QPointF centre;
    PolygonGeometry geometry;
};

// The closed pieces of `path` with at least 3 points, in the path's order.
QList<PathComponent> split_into_components(const QPainterPath& path);
// The pieces of the result of a boolean operation on outlines. Such a result is a filled shape
// whose subpaths may stop short of their start, being closed implicitly; their closing segments
// are spelled out first, so that no piece is taken for an open line and lost.
QList<PathComponent> split_filled_into_components(const QPainterPath& filled);

// The points of the polyline that stay within `tolerance` of it; fewer than 3 points come back
// as they are.
QList<QPointF> douglas_peucker(const QList<QPointF>& points, double tolerance);
