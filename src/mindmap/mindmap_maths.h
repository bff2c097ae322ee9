// The plain arithmetic of the mind map's view and items, kept apart from the widgets so it can be
// checked on its own: wheel and pinch zoom factors, the touch centroid, the connector's curve and
// the cut of a long bubble title.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>

// A wheel or pinch zoom step never goes past these in one event; the overall zoom has no limit.
inline constexpr double ZOOM_STEP_MIN = 0.5;
inline constexpr double ZOOM_STEP_MAX = 2.0;
// A plain wheel notch zooms by this factor, up or down.
inline constexpr double WHEEL_NOTCH_ZOOM = 1.15;

// The zoom of a Ctrl+wheel event: 1.5 to the power delta/240 of the vertical angle delta (the
// pixel delta when that is 0), clamped to one step; none when both deltas are 0.
std::optional<double> ctrl_wheel_zoom_factor(int angle_delta_y, int pixel_delta_y);
// The zoom of a plain wheel notch: up zooms in, down zooms out; none for no vertical motion.
std::optional<double> wheel_notch_zoom_factor(int angle_delta_y);
// Whether a trackpad's pixel delta is large enough to pan by: tiny jitters are ignored.
bool is_trackpad_pan(QPointF pixel_delta);
// The zoom of one pinch change, clamped to one step; none when not positive or not finite.
std::optional<double> pinch_zoom_factor(double scale_factor);
// The mean of the touch points; the origin for none.
QPointF touch_centroid(const QList<QPointF>& points);

// The connector from a parent's centre to a child's: one cubic curve that leaves the parent
// sideways and reaches the child from above or below.
QPainterPath connector_path(QPointF parent_centre, QPointF child_centre);

// A bubble's title cut to fit its radius: longer than three times int(radius / 3) characters,
// it keeps one character less than that and ends with an ellipsis.
QString truncated_bubble_title(const QString& title, double radius);
