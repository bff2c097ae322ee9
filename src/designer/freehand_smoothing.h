// The outline of a freehand stroke rebuilt from the points the user drew: fewer points the
// smoother the stroke (resampled evenly along it), then corners cut in a few passes.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

// How many samples a stroke of `point_count` raw points keeps at `smoothness` (0..100).
int freehand_sample_count(qsizetype point_count, int smoothness);
// `count` points evenly spaced along the polyline through `points`.
QList<QPointF> resample_polyline(const QList<QPointF>& points, int count);
// Each pass replaces every pair p, q of neighbours by 3/4 p + 1/4 q and 1/4 p + 3/4 q.
QList<QPointF> cut_corners(QList<QPointF> points, int passes);
// The points the stroke's outline runs through; empty below 2 raw points.
QList<QPointF> smoothed_freehand_points(const QList<QPointF>& raw_points, int smoothness);
// The polyline through the points; only a move to the point when there is one.
QPainterPath polyline_path(const QList<QPointF>& points);
