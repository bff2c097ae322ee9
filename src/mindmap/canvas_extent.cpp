#include "mindmap/canvas_extent.h"

#include <QGraphicsScene>

namespace {

QRectF grown(const QRectF& area, double by) { return area.adjusted(-by, -by, by, by); }

}  // namespace

CanvasExtent::CanvasExtent(QGraphicsScene& canvas) : canvas_(canvas) { reset(); }

void CanvasExtent::take_in(const QRectF& area)
{
    const QRectF canvas = canvas_.sceneRect();
    if (!canvas.contains(grown(area, MARGIN)))
        canvas_.setSceneRect(canvas.united(grown(area, 2 * MARGIN)));
}

void CanvasExtent::reset()
{
    canvas_.setSceneRect(-BASE_HALF_SIDE, -BASE_HALF_SIDE, 2 * BASE_HALF_SIDE, 2 * BASE_HALF_SIDE);
}
