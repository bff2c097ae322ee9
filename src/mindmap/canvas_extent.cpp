/*
 * Widens a view's scene rectangle as nodes move outward, while the scene's own rectangle is set
 * once, at construction.
 */
#include "mindmap/canvas_extent.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace {

QRectF grown(const QRectF& area, double by) { return area.adjusted(-by, -by, by, by); }

QRectF square(double half_side) { return {-half_side, -half_side, 2 * half_side, 2 * half_side}; }

}  // namespace

CanvasExtent::CanvasExtent(QGraphicsScene& canvas, QGraphicsView& view) : view_(view)
{
    canvas.setSceneRect(square(INDEX_HALF_SIDE));
    canvas.setBspTreeDepth(INDEX_DEPTH);
    reset();
}

void CanvasExtent::take_in(const QRectF& area)
{
    const QRectF canvas = view_.sceneRect();
    // From the starting square, an area whose right edge is at 4500 needs 5500, so the canvas edge
    // moves to 6500.
    if (!canvas.contains(grown(area, MARGIN)))
        view_.setSceneRect(canvas.united(grown(area, 2 * MARGIN)));
}

void CanvasExtent::reset() { view_.setSceneRect(square(BASE_HALF_SIDE)); }
