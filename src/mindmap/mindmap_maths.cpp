/*
 * Stateless functions that share nothing; the zoom ones return a factor for a single event, or
 * nothing when that event carries no usable motion.
 */
#include "mindmap/mindmap_maths.h"

#include <algorithm>
#include <cmath>

std::optional<double> ctrl_wheel_zoom_factor(int angle_delta_y, int pixel_delta_y)
{
    const int delta = angle_delta_y != 0 ? angle_delta_y : pixel_delta_y;
    if (delta == 0)
        return std::nullopt;
    // One step of 120 gives 1.5^0.5, about 1.22; from about 411 either way the clamp holds the
    // factor at 2 or 0.5.
    return std::clamp(std::pow(1.5, delta / 240.0), ZOOM_STEP_MIN, ZOOM_STEP_MAX);
}

std::optional<double> wheel_notch_zoom_factor(int angle_delta_y)
{
    if (angle_delta_y == 0)
        return std::nullopt;
    return angle_delta_y > 0 ? WHEEL_NOTCH_ZOOM : 1.0 / WHEEL_NOTCH_ZOOM;
}

bool is_trackpad_pan(QPointF pixel_delta) { return std::abs(pixel_delta.x()) >= 2 || std::abs(pixel_delta.y()) >= 2; }

std::optional<double> pinch_zoom_factor(double scale_factor)
{
    // NaN would come through the clamp unchanged, so it has to be stopped here.
    if (!std::isfinite(scale_factor) || scale_factor <= 0)
        return std::nullopt;
    return std::clamp(scale_factor, ZOOM_STEP_MIN, ZOOM_STEP_MAX);
}

QPointF touch_centroid(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    QPointF sum;
    for (const QPointF& point : points)
        sum += point;
    return sum / double(points.size());
}

QPainterPath connector_path(QPointF parent_centre, QPointF child_centre)
{
    const QPointF delta = child_centre - parent_centre;
    QPainterPath path(parent_centre);
    path.cubicTo(parent_centre + QPointF(0.4 * delta.x(), 0.1 * delta.y()),
                 parent_centre + QPointF(0.6 * delta.x(), 0.9 * delta.y()), child_centre);
    return path;
}

QString truncated_bubble_title(const QString& title, double radius)
{
    // At radius 50 the limit is 3 * 16 = 48, so a title of 49 characters becomes 47 and the
    // ellipsis.
    const int limit = 3 * int(radius / 3);
    if (title.size() <= limit)
        return title;
    return title.left(std::max(0, limit - 1)) + QChar(0x2026);
}
