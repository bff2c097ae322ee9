// The tools that draw vector outlines: a polygon built click by click, a freehand stroke, and the
// sixteen parametric shapes, which arrive as editable Bezier polygons.
#pragma once

#include "designer/polygon_item.h"
#include "designer/tool.h"

#include <QPainterPath>

class PathItem;

// The outline of a shape type in a box from (0, 0) to (w, h): nodes, their handles and the type of
// each segment. `n_sides` counts for "custom_ngon", `n_points` for "custom_star" (at least 3 each);
// an unknown type is the rectangle. A box of zero width or height gives a flat outline.
PolygonGeometry shape_outline(const QString& shape_type, double w, double h, int n_sides = 0, int n_points = 0);

// Closes the polygon with a press near its first point; until then the polygon stands in the scene
// unregistered and without an undo step, and it goes when another tool becomes current.
class PolygonTool : public Tool {
public:
    static constexpr double CLOSING_DISTANCE = 10.0;  // scene units, Manhattan length

    PolygonTool() : Tool(QStringLiteral("Polygon")) {}

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void deactivate(CanvasView& view) override;

    PolygonItem* open_polygon() const { return polygon_; }

private:
    bool _closes_at(const QPointF& point) const;
    void _show_outline(const QList<QPointF>& points);
    void _close(CanvasView& view);

    PolygonItem* polygon_ = nullptr;
    QList<QPointF> points_;
};

// Strokes follow each other: the tool stays current, and every finished stroke joins the selection.
class DrawTool : public Tool {
public:
    inline static const QColor STROKE_COLOR{0x5f, 0x5f, 0x5f};
    static constexpr double STROKE_WIDTH = 3.0;

    DrawTool() : Tool(DRAW_TOOL) {}

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;
    void cancel_gesture(CanvasView& view) override;

private:
    void _finish(CanvasView& view);

    PathItem* stroke_ = nullptr;
    QPointF origin_;
    QList<QPointF> points_;  // relative to the origin
    // Grown by one line per move rather than rebuilt, so long strokes keep up with the pointer.
    QPainterPath path_;
};

// Drags out one shape from its corner; square and circle keep equal sides. A click draws nothing.
class ShapesTool : public Tool {
public:
    ShapesTool(const QString& shape_type, int n_sides = 0, int n_points = 0)
        : Tool(QStringLiteral("Shapes")), shape_type(shape_type), n_sides(n_sides), n_points(n_points)
    {
    }

    const QString shape_type;
    const int n_sides;
    const int n_points;

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

private:
    void _fit(const QPointF& pointer);

    PolygonItem* shape_ = nullptr;
    QPointF corner_;
};
