// The mind map's view: wheel, trackpad, touch and pinch zoom and pan, middle-button panning, the
// rubber band that adds to the selection with Shift or Ctrl, and the canvas menu. No scroll bars:
// the writer moves the canvas itself.
#pragma once

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QPointer>

class MindmapTab;
class QGestureEvent;
class QTouchEvent;

class MindmapView : public QGraphicsView {
    Q_OBJECT
public:
    MindmapView(QGraphicsScene* canvas, MindmapTab& tab, QWidget* parent = nullptr);

    // Zooms by `factor` about the view's anchor (the mouse).
    void zoom_by(double factor);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Commits every open inline editor unless the press is inside one.
    void _commit_editors_outside(const QPoint& view_point);
    void _show_canvas_menu(const QPoint& view_point);
    void _pan_by(QPointF delta);
    void _reselect_remembered();
    bool _handle_touch(QTouchEvent& event);
    bool _handle_gesture(QGestureEvent& event);

    MindmapTab& tab_;
    std::optional<QPoint> pan_last_;
    QList<QPointer<QGraphicsObject>> remembered_selection_;
    bool additive_band_ = false;
    std::optional<QPointF> touch_last_centroid_;
    int touch_points_ = 0;
    bool touch_began_on_item_ = false;
};
