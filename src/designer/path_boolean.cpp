/*
 * Turns a painter path into separate editable polygons. closed_rings reduces the path to lists of
 * corner points, and component_of thins each list, gives it curve handles and moves it so that its
 * bounding box is centred on the origin. split_filled_into_components first rebuilds the path with
 * its closing lines added and then takes the same route. Curves in the input survive as their end
 * points alone; the new handles are computed from neighbouring points.
 */
#include "designer/path_boolean.h"

#include <QLineF>
#include <QtMath>

#include <cmath>

namespace {

constexpr double CLOSE_EPSILON = 1e-6;
constexpr int SIMPLIFY_ABOVE = 12;          // points; smaller rings are kept whole
constexpr double SIMPLIFY_FRACTION = 0.01;  // of the bounding box's larger side
constexpr double SHARP_TURN_DEGREES = 30.0;

double distance_to_segment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double length_sq = QPointF::dotProduct(d, d);
    // A closed ring handed to douglas_peucker has equal ends, so this case is what picks the point
    // farthest from the start; it also avoids dividing by zero.
    if (length_sq == 0.0)
        return QLineF(p, a).length();
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), the point (13,4)
    // gives t = 1.3, cut to 1, and a distance of 5 rather than 4.
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / length_sq, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

// The closed subpaths' points, without the point that closes each.
QList<QList<QPointF>> closed_rings(const QPainterPath& path)
{
    QList<QList<QPointF>> rings;
    QList<QPointF> current;
    bool closed = false;
    const auto finish = [&] {
        // Open subpaths and rings under 3 points are dropped here, and the state is reset for the
        // next subpath either way.
        if (closed && current.size() >= 3)
            rings.append(current);
        current.clear();
        closed = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QPointF point;
        if (e.isMoveTo()) {
            finish();
            current.append(QPointF(e));
            continue;
        }
        if (e.isLineTo()) {
            point = QPointF(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            point = QPointF(path.elementAt(i + 2));  // the end point after two control points
            i += 2;
        } else {
            continue;
        }
        // Once a ring has closed, further points are ignored until the next move starts a new one.
        if (closed || current.isEmpty())
            continue;
        // The closing point is not stored: (0,0), (10,0), (10,10), (0,0) gives three points.
        if (current.size() >= 2 && QLineF(point, current.first()).length() <= CLOSE_EPSILON)
            closed = true;
        else
            current.append(point);
    }
    finish();
    return rings;
}

QList<QPointF> simplified_ring(const QList<QPointF>& ring)
{
    const QRectF box = QPolygonF(ring).boundingRect();
    if (ring.size() <= SIMPLIFY_ABOVE || box.width() <= 0 || box.height() <= 0)
        return ring;
    // The start is repeated so that the side from the last point back to it is thinned too, then
    // removed again. A box of 200 by 50 gives a tolerance of 2.
    QList<QPointF> closed = ring;
    closed.append(ring.first());
    QList<QPointF> thinned = douglas_peucker(closed, SIMPLIFY_FRACTION * std::max(box.width(), box.height()));
    thinned.removeLast();
    return thinned;
}

double turn_degrees(const QPointF& prev, const QPointF& p, const QPointF& next)
{
    const QLineF in(prev, p), out(p, next);
    if (in.length() == 0 || out.length() == 0)
        return 180.0;
    // Straight on gives 0 degrees, a square corner 90 and a reversal 180. Rounding can push the
    // cosine just past 1, where acos returns NaN, hence the clamp.
    const double cosine = (in.dx() * out.dx() + in.dy() * out.dy()) / (in.length() * out.length());
    return qRadiansToDegrees(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

// Curves through every point: sharp corners get handles along their sides, smooth points
// handles along the line from their previous to their next point.
PolygonGeometry curved_ring(const QList<QPointF>& points)
{
    PolygonGeometry geometry{points, {}, QList<SegmentType>(points.size(), SegmentType::Curve)};
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& prev = points[(i - 1 + n) % n];
        const QPointF& p = points[i];
        const QPointF& next = points[(i + 1) % n];
        if (prev == p || next == p)
            geometry.handles.append(HandlePair{});
        else if (turn_degrees(prev, p, next) > SHARP_TURN_DEGREES)
            geometry.handles.append(HandlePair{p + (prev - p) / 3.0, p + (next - p) / 3.0});
        else
            geometry.handles.append(HandlePair{p - (next - prev) / 6.0, p + (next - prev) / 6.0});
    }
    return geometry;
}

PathComponent component_of(const QList<QPointF>& ring)
{
    const QList<QPointF> thinned = simplified_ring(ring);
    // Thinning a narrow ring can leave 2 points; the unthinned ring is then used with straight
    // sides.
    PolygonGeometry geometry =
        thinned.size() >= 3
            ? curved_ring(thinned)
            : PolygonGeometry{ring, QList<HandlePair>(ring.size()), QList<SegmentType>(ring.size(), SegmentType::Line)};
    // The centre comes from the nodes alone, and nodes and handles shift by the same amount, so
    // adding it back restores the path's coordinates. Absent handles are skipped because they hold
    // no position to shift.
    const QPointF centre = QPolygonF(geometry.nodes).boundingRect().center();
    for (QPointF& node : geometry.nodes)
        node -= centre;
    for (HandlePair& pair : geometry.handles) {
        if (!is_absent_handle(pair.in))
            pair.in -= centre;
        if (!is_absent_handle(pair.out))
            pair.out -= centre;
    }
    return {centre, geometry};
}

}  // namespace

QList<QPointF> douglas_peucker(const QList<QPointF>& points, double tolerance)
{
    if (points.size() < 3)
        return points;
    const QPointF& first = points.first();
    const QPointF& last = points.last();
    double farthest = -1.0;
    qsizetype split = 0;
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const double distance = distance_to_segment(points[i], first, last);
        if (distance > farthest) {
            farthest = distance;
            split = i;
        }
    }
    // If even the farthest point is near enough, the ends suffice. For (0,0), (5,3), (10,0), a
    // tolerance of 4 keeps two points and a tolerance of 1 keeps three.
    if (farthest <= tolerance)
        return {first, last};
    QList<QPointF> head = douglas_peucker(points.mid(0, split + 1), tolerance);
    const QList<QPointF> tail = douglas_peucker(points.mid(split), tolerance);
    // The split point ends the head and starts the tail, so one copy is removed.
    head.removeLast();
    head.append(tail);
    return head;
}

QList<PathComponent> split_into_components(const QPainterPath& path)
{
    QList<PathComponent> components;
    for (const QList<QPointF>& ring : closed_rings(path))
        components.append(component_of(ring));
    return components;
}

QList<PathComponent> split_filled_into_components(const QPainterPath& filled)
{
    QPainterPath closed;
    closed.setFillRule(filled.fillRule());
    for (int i = 0; i < filled.elementCount(); ++i) {
        const QPainterPath::Element e = filled.elementAt(i);
        if (e.isMoveTo()) {
            closed.closeSubpath();  // adds the line back to the start when the subpath stops short
            closed.moveTo(e);
        } else if (e.isLineTo()) {
            closed.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < filled.elementCount()) {
            // A cubic takes three elements: `e` holds the first control point, and the next two
            // hold the second control point and the end.
            closed.cubicTo(e, filled.elementAt(i + 1), filled.elementAt(i + 2));
            i += 2;
        }
    }
    // The last subpath has no later move to close it.
    closed.closeSubpath();
    return split_into_components(closed);
}
