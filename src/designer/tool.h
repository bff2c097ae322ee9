// The protocol every tool of the designer canvas follows, and the Select tool. One tool is current
// at a time; it is made new each time it becomes current and keeps only the state of one gesture.
// The canvas keeps right presses (its menu) and middle presses (panning) and hands every other
// mouse event to the current tool.
#pragma once

#include <QPointF>
#include <QString>

class CanvasView;
class QMouseEvent;

class Tool {
public:
    explicit Tool(const QString& name) : name(name) {}
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // The canvas tells four tools apart by it: "Select", "NodeEditor", "Eyedropper" and "Draw".
    const QString name;

    virtual void mousePress(CanvasView& /*view*/, QMouseEvent* /*event*/) {}
    virtual void mouseMove(CanvasView& /*view*/, QMouseEvent* /*event*/) {}
    virtual void mouseRelease(CanvasView& /*view*/, QMouseEvent* /*event*/) {}
    // Made current; false keeps the previous tool.
    virtual bool activate(CanvasView& /*view*/) { return true; }
    // No longer current.
    virtual void deactivate(CanvasView& /*view*/) {}
    // Escape: drops what the gesture in progress made.
    virtual void cancel_gesture(CanvasView& /*view*/) {}

    // The point on the grid when the canvas snaps, else the point itself.
    static QPointF snap_pos(const QPointF& pos, const CanvasView& view);
};

inline const QString SELECT_TOOL = QStringLiteral("Select");
inline const QString NODE_EDITOR_TOOL = QStringLiteral("NodeEditor");
inline const QString EYEDROPPER_TOOL = QStringLiteral("Eyedropper");
inline const QString DRAW_TOOL = QStringLiteral("Draw");

// Picking, selecting and dragging belong to the canvas, which does them while this tool is
// current; the tool only shows its cursor.
class SelectTool : public Tool {
public:
    SelectTool() : Tool(SELECT_TOOL) {}
    void mouseMove(CanvasView& view, QMouseEvent* event) override;
};
