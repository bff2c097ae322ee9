// Mouse gestures on the designer canvas at scene points, as the writer's hand makes them (a press,
// moves with the button held, a release, each with its modifiers), and the items they left.
#pragma once

#include "designer/canvas_view.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTest>

namespace gestures {

inline QPoint view_point(const CanvasView& canvas, const QPointF& scene_point)
{
    return canvas.mapFromScene(scene_point);
}

// Where a press aimed at `scene_point` lands once rounded to a view pixel.
inline QPointF landed(const CanvasView& canvas, const QPointF& scene_point)
{
    return canvas.mapToScene(view_point(canvas, scene_point));
}

inline void press(CanvasView& canvas, const QPointF& scene_point, Qt::KeyboardModifiers modifiers = {},
                  Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(canvas.viewport(), button, modifiers, view_point(canvas, scene_point));
}

inline void move(CanvasView& canvas, const QPointF& scene_point, Qt::MouseButtons held = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {})
{
    const QPoint at = view_point(canvas, scene_point);
    QMouseEvent event(QEvent::MouseMove, at, canvas.viewport()->mapToGlobal(at), Qt::NoButton, held, modifiers);
    QCoreApplication::sendEvent(canvas.viewport(), &event);
}

inline void release(CanvasView& canvas, const QPointF& scene_point, Qt::KeyboardModifiers modifiers = {},
                    Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(canvas.viewport(), button, modifiers, view_point(canvas, scene_point));
}

inline void click(CanvasView& canvas, const QPointF& scene_point, Qt::KeyboardModifiers modifiers = {})
{
    press(canvas, scene_point, modifiers);
    release(canvas, scene_point, modifiers);
}

// Press, a move half way and one to the end with the left button held, release.
inline void drag(CanvasView& canvas, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = {})
{
    press(canvas, from, modifiers);
    move(canvas, (from + to) / 2, Qt::LeftButton, modifiers);
    move(canvas, to, Qt::LeftButton, modifiers);
    release(canvas, to, modifiers);
}

template <typename Item>
QList<Item*> items_of(const QGraphicsScene& scene)
{
    QList<Item*> found;
    for (QGraphicsItem* item : scene.items())
        if (auto* typed = dynamic_cast<Item*>(item))
            found.append(typed);
    return found;
}

}  // namespace gestures
