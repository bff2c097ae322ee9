#include "designer/tool.h"

#include "designer/canvas_view.h"
#include "designer/tool_creation.h"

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

// Only while hovering: a drag keeps the closed hand the canvas shows.
void SelectTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        static const QCursor cursor = tool_cursor(QStringLiteral("select.png"), 7, 4);
        view.viewport()->setCursor(cursor);
    }
}
