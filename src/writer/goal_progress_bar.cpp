/*
 * Turns a done amount and its target into a fraction, and paints a rounded track with that share
 * of its width filled from the left.
 */
#include "writer/goal_progress_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal RADIUS = 5.0;

}  // namespace

GoalProgressBar::GoalProgressBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(BAR_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GoalProgressBar::set_progress(qint64 done, qint64 target)
{
    // Converted before dividing, since whole numbers would give 0 for 250 of 1000; this gives
    // 0.25, and 1200 of 1000 stops at 1.0.
    const double fraction = target > 0 ? std::clamp(double(done) / double(target), 0.0, 1.0) : 0.0;
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    update();
}

int GoalProgressBar::done_width(int width) const { return int(std::lround(width * fraction_)); }

void GoalProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the one-pixel outline is not cut off at the widget's edge.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(QStringLiteral("#cfd6cf")));
    painter.setBrush(QColor(QStringLiteral("#e7eae0")));
    painter.drawRoundedRect(track, RADIUS, RADIUS);
    const int done = done_width(width());
    if (done <= 0)
        return;
    // A fill 3 pixels wide cannot have corners of radius 5, so the clip keeps it inside the
    // track's rounded ends.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), RADIUS, RADIUS);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#5b8c63")));
    painter.drawRoundedRect(QRectF(0, 0, done, height()), RADIUS, RADIUS);
}

#include "moc_goal_progress_bar.cpp"
