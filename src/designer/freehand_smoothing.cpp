/*
 * Turns the raw points of a stroke into a smoother outline. The smoothness first sets how many
 * evenly spaced samples remain, then how many corner-cutting passes run over them; polyline_path
 * makes a painter path from a point list. At smoothness 0 or below the raw points come through
 * unchanged.
 */
#include "designer/freehand_smoothing.h"

#include <QLineF>

#include <algorithm>

namespace {

// Below this many samples a stroke would lose its shape.
constexpr qsizetype FEWEST_SAMPLES = 4;
// Each 25 points of smoothness add a pass of corner cutting.
constexpr int SMOOTHNESS_PER_PASS = 25;

// The point `distance` along the polyline, searched from `segment` on: samples come in rising
// distance, so a long stroke is walked once, not once per sample.
QPointF point_at_distance(const QList<QPointF>& points, const QList<double>& cumulative, double distance,
                          qsizetype& segment)
{
    // `i` is a reference to the caller's `segment`, so the next call resumes here; a smaller
    // distance afterwards would not be found.
    for (qsizetype& i = segment; i + 1 < points.size(); ++i) {
        // The last segment is never skipped, so a distance that rounding pushes past the end still
        // lands on it and is clamped below.
        if (distance > cumulative[i + 1] && i + 2 < points.size())
            continue;
        const double length = cumulative[i + 1] - cumulative[i];
        // Repeated points make a segment of no length, which would divide by zero.
        if (length <= 0.0)
            return points[i];
        const double t = std::clamp((distance - cumulative[i]) / length, 0.0, 1.0);
        return points[i] + (points[i + 1] - points[i]) * t;
    }
    return points.last();
}

}  // namespace

int freehand_sample_count(qsizetype point_count, int smoothness)
{
    if (smoothness <= 0 || point_count < 2)
        return int(point_count);
    // With 100 points, smoothness 50 gives 4 + 0.5 × 96 = 52 samples and 100 gives 4. For 3 points
    // at 100 the formula also gives 4, which the clamp cuts to 3.
    const double wanted = FEWEST_SAMPLES + (100.0 - smoothness) / 100.0 * double(point_count - FEWEST_SAMPLES);
    return int(std::clamp<qsizetype>(qsizetype(wanted), 2, point_count));
}

QList<QPointF> resample_polyline(const QList<QPointF>& points, int count)
{
    if (count >= points.size() || points.isEmpty())
        return points;
    QList<double> cumulative{0.0};
    cumulative.reserve(points.size());
    for (qsizetype i = 1; i < points.size(); ++i)
        cumulative.append(cumulative.last() + QLineF(points[i - 1], points[i]).length());
    const double total = cumulative.last();
    // All points coincide, so there is no length to space samples along.
    if (total == 0.0)
        return QList<QPointF>(count, points.first());
    QList<QPointF> samples;
    samples.reserve(count);
    qsizetype segment = 0;
    for (int j = 0; j < count; ++j) {
        // Five samples over a length of 100 fall at 0, 25, 50, 75 and 100; a single one sits at
        // the start, avoiding a division by zero.
        const double distance = count == 1 ? 0.0 : double(j) / (count - 1) * total;
        samples.append(point_at_distance(points, cumulative, distance, segment));
    }
    return samples;
}

QList<QPointF> cut_corners(QList<QPointF> points, int passes)
{
    for (int pass = 0; pass < passes && points.size() >= 2; ++pass) {
        QList<QPointF> cut;
        cut.reserve(2 * (points.size() - 1));
        // n points become 2(n − 1), so 4 grow to 6, then 10. The end points aren't kept: each pass
        // pulls the ends inwards.
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const QPointF& p = points[i];
            const QPointF& q = points[i + 1];
            cut.append(0.75 * p + 0.25 * q);
            cut.append(0.25 * p + 0.75 * q);
        }
        points = std::move(cut);
    }
    return points;
}

QList<QPointF> smoothed_freehand_points(const QList<QPointF>& raw_points, int smoothness)
{
    if (raw_points.size() < 2)
        return {};
    const QList<QPointF> samples = resample_polyline(raw_points, freehand_sample_count(raw_points.size(), smoothness));
    if (smoothness <= 0)
        return samples;
    // Smoothness 1 to 49 gives one pass, 60 two and 100 four.
    return cut_corners(samples, std::max(1, smoothness / SMOOTHNESS_PER_PASS));
}

QPainterPath polyline_path(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}
