// The node editor, which reshapes one polygon node by node, and the creation tools of layout mode:
// pages, two-page spreads and text frames dragged out on the canvas.
#pragma once

#include "designer/polygon_item.h"
#include "designer/tool.h"

#include <optional>

class QGraphicsScene;
class RectItem;

// "<prefix><n><suffix>" with n one more than the largest number such names of the scene's items
// use, made unique among pages and frames as every such name is.
QString next_numbered_name(const QGraphicsScene& scene, const QString& prefix, const QString& suffix = {});

// The right page's name of a spread whose left page is `left_name`.
QString right_side_of_spread_name(const QString& left_name);

// Edits `editing_item`: drags nodes and handles (one undo step per drag), deletes a node with
// Shift, inserts one with Shift near a side, smooths a node or switches a side between straight
// and curved with Ctrl. Distances are measured in view pixels, so they hold at every zoom.
class NodeEditorTool : public Tool {
public:
    static constexpr double SEGMENT_REACH = 35.0;  // view pixels, Manhattan length
    static constexpr double NODE_REACH = 30.0;
    static constexpr int INSERT_SAMPLES = 100;  // a curve is probed at t = 1/n .. (n-1)/n
    static constexpr int TOGGLE_SAMPLES = 20;

    NodeEditorTool() : Tool(NODE_EDITOR_TOOL) {}

    PolygonItem* editing_item = nullptr;

    // The canvas's selection settled on this one polygon: its nodes show, node 0 selected on entry
    // and whenever none is.
    void edit(CanvasView& view, PolygonItem& polygon);
    // After a zoom: the markers keep their size on screen.
    void rescale_markers(CanvasView& view);

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;
    void deactivate(CanvasView& view) override;

private:
    struct MarkerDrag {
        PolygonMarker* marker = nullptr;
        QPointF press;         // scene
        QPointF marker_start;  // scene
        PolygonGeometry before;
        int selected_before = -1;
    };

    bool _still_edited(const CanvasView& view) const;
    PolygonMarker* _marker_at(const CanvasView& view, const QPoint& view_pos) const;
    void _press_marker(const QPointF& press, PolygonMarker& marker, Qt::KeyboardModifiers modifiers);
    int _nearest_node(const QTransform& to_view, const QPointF& press) const;
    void _toggle_segment(int segment);
    void _select_polygon(CanvasView& view);

    std::optional<MarkerDrag> drag_;
};

// Drags out a page, spread or frame: made and registered with the layout on the press, spanned
// between the press and the pointer while the mouse moves, finished on the release.
class LayoutItemTool : public Tool {
public:
    using Tool::Tool;

    void mousePress(CanvasView& view, QMouseEvent* event) override;
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
    void mouseRelease(CanvasView& view, QMouseEvent* event) override;

protected:
    // The new item, named, not yet in the scene.
    virtual RectItem* _make_item(CanvasView& view) = 0;
    virtual QCursor _cursor() const = 0;
    virtual bool _follows(const QMouseEvent* event) const;
    // Added, registered and stepped: the item as the drag starts it.
    virtual void _started(RectItem& item);
    // Ends the gesture; the Select tool takes over, so the tool is gone afterwards.
    virtual void _finish(CanvasView& view, RectItem& item) = 0;

    QPointF press_;

private:
    RectItem* item_ = nullptr;
};

class PageTool : public LayoutItemTool {
public:
    PageTool() : LayoutItemTool(QStringLiteral("Page")) {}

protected:
    explicit PageTool(const QString& name) : LayoutItemTool(name) {}
    RectItem* _make_item(CanvasView& view) override;
    QCursor _cursor() const override;
    void _started(RectItem& item) override;
    void _finish(CanvasView& view, RectItem& item) override;
};

class SpreadTool : public PageTool {
public:
    SpreadTool() : PageTool(QStringLiteral("Spread")) {}

protected:
    RectItem* _make_item(CanvasView& view) override;
    QCursor _cursor() const override;
    bool _follows(const QMouseEvent* event) const override;
    void _finish(CanvasView& view, RectItem& item) override;
};

// A click without a drag leaves the frame at its default 100 by 100.
class FrameTool : public LayoutItemTool {
public:
    static constexpr double DEFAULT_SIZE = 100.0;

    FrameTool() : LayoutItemTool(QStringLiteral("Frame")) {}

protected:
    RectItem* _make_item(CanvasView& view) override;
    QCursor _cursor() const override;
    void _finish(CanvasView& view, RectItem& item) override;
};
