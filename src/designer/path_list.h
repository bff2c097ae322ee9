// Paths as the item records keep them: Qt's element list, and the centring that saves a path
// around its own middle so that the record's position says where the shape is.
#pragma once

#include "designer/item_record.h"

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

QList<PathElementRecord> path_elements(const QPainterPath& path);
// Move-to and line-to entries add their point; a curve-to entry with two entries after it adds a
// cubic segment (first control point, second control point, end point). A curve-to entry without
// two following entries and stray curve data are ignored.
QPainterPath path_from_elements(const QList<PathElementRecord>& elements);

struct CentredPath {
    QPainterPath path;
    QPointF pos;
};
// The path moved so that its bounding box is centred on the origin, and the position that keeps
// it where it was under the item's `transform`; unchanged when the box is empty or its centre
// lies within 1 unit (the sum of the coordinates' sizes) of the origin.
CentredPath centred_for_save(const QPainterPath& path, const QPointF& pos, const QTransform& transform = {});
