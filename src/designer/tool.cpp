#include "designer/tool.h"

#include "designer/canvas_view.h"
#include "designer/designer_assets.h"

#include <QMouseEvent>

#include <cmath>

QPointF Tool::snap_pos(const QPointF& pos, const CanvasView& view)
{
    const double grid = view.get_grid_size();
    if (!view.snap_enabled() || grid <= 0)
        return pos;
    // nearbyint rounds an exact half to the even multiple.
    return QPointF(std::nearbyint(pos.x() / grid) * grid, std::nearbyint(pos.y() / grid) * grid);
}

namespace {

QCursor select_cursor()
{
    static const QCursor cursor = [] {
        const QString path = _resource({QStringLiteral("cursors"), QStringLiteral("select.png")});
        const QPixmap pixmap(path);
        return pixmap.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pixmap, 7, 4);
    }();
    return cursor;
}

}  // namespace

// Only while hovering: a drag keeps the closed hand the canvas shows.
void SelectTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        view.viewport()->setCursor(select_cursor());
}
