// Comparing outlines as a user sees them: two paths draw the same shape when every point along
// one lies on the other, wherever each path starts and however it is split into segments. For
// paths of one subpath.
#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <limits>

namespace design_outlines {

inline double distance_to_polyline(const QPointF& p, const QPolygonF& polyline)
{
    double best = std::numeric_limits<double>::max();
    for (qsizetype i = 0; i + 1 < polyline.size(); ++i) {
        const QPointF a = polyline[i], d = polyline[i + 1] - a;
        const double length_sq = QPointF::dotProduct(d, d);
        const double t = length_sq > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length_sq, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(p, a + t * d).length());
    }
    return best;
}

// The path as a fine polyline: Qt's own flattening is too coarse to compare curves closely.
// Meant for paths of one subpath.
inline QPolygonF fine_polyline(const QPainterPath& path)
{
    constexpr int STEPS = 2000;
    QPolygonF polyline;
    for (int i = 0; i <= STEPS; ++i)
        polyline.append(path.pointAtPercent(double(i) / STEPS));
    return polyline;
}

// The largest distance from a point of `a` to the outline of `b`, sampled along `a`.
inline double one_way_gap(const QPainterPath& a, const QPainterPath& b)
{
    double gap = 0;
    const QPolygonF target = fine_polyline(b);
    for (int i = 0; i <= 400; ++i)
        gap = std::max(gap, distance_to_polyline(a.pointAtPercent(i / 400.0), target));
    return gap;
}

inline double outline_gap(const QPainterPath& a, const QPainterPath& b)
{
    return std::max(one_way_gap(a, b), one_way_gap(b, a));
}

}  // namespace design_outlines
