/*
 * Turns mouse, wheel, trackpad, touch and pinch input on the map into zooming, panning and
 * selection. Zoom goes through zoom_by and panning through _pan_by, with the zoom factors worked
 * out by helpers that may return nothing, in which case the view stays as it is. Between events
 * the view remembers the last point of a middle-button pan, the last touch centroid with its
 * finger count, and the selection that an additive rubber band must keep. Editing and selection
 * changes that concern the story are handed to the tab.
 */
#include "mindmap/mindmap_view.h"

#include "mindmap/mindmap_inline_editor.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/mindmap_maths.h"
#include "mindmap/story_node.h"

#include <QGestureEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

// Climbs from the hit item through its parents, so a press on any child of a node being edited
// counts as inside. A null item, meaning empty canvas, gives false.
bool inside_open_editor(QGraphicsItem* item)
{
    for (; item; item = item->parentItem()) {
        if (dynamic_cast<MindmapInlineEditor*>(item))
            return true;
        if (auto* node = dynamic_cast<StoryNode*>(item); node && node->inline_editor_open())
            return true;
    }
    return false;
}

}  // namespace

MindmapView::MindmapView(QGraphicsScene* canvas, MindmapTab& tab, QWidget* parent)
    : QGraphicsView(canvas, parent), tab_(tab)
{
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setDragMode(RubberBandDrag);
    // Keeps the canvas point under the cursor in place while scale() zooms.
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorUnderMouse);
    setViewportUpdateMode(SmartViewportUpdate);
    setBackgroundBrush(mindmap_theme::bg);
    // The bars are only hidden: _pan_by still moves the view through their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PinchGesture);
}

void MindmapView::zoom_by(double factor) { scale(factor, factor); }

// Subtracts so that the map follows the hand: a drag of 10 to the right takes the bar from 200 to
// 190. Fractions are cut, so 2.7 moves 2, and the bars' ranges stop the pan at the edges of the
// scene.
void MindmapView::_pan_by(QPointF delta)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(delta.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(delta.y()));
}

void MindmapView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (const auto factor = ctrl_wheel_zoom_factor(event->angleDelta().y(), event->pixelDelta().y()))
            zoom_by(*factor);
        return;
    }
    // Input with pixel deltas returns here even when it does not pan, so momentum scrolling never
    // falls through to the notch zoom below.
    if (!event->pixelDelta().isNull()) {
        if (event->phase() != Qt::ScrollMomentum && is_trackpad_pan(event->pixelDelta()))
            _pan_by(event->pixelDelta());
        return;
    }
    if (const auto factor = wheel_notch_zoom_factor(event->angleDelta().y()))
        zoom_by(*factor);
}

void MindmapView::_commit_editors_outside(const QPoint& view_point)
{
    if (inside_open_editor(itemAt(view_point)))
        return;
    tab_.commit_open_editors();
}

void MindmapView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Looked up before open editors are committed; from then on it is only tested for null, never
    // followed.
    QGraphicsItem* item = itemAt(point);
    // Returns before the base view sees the press, so a middle-button pan leaves the selection and
    // open editors alone.
    if (event->button() == Qt::MiddleButton) {
        pan_last_ = point;
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && item))
        _commit_editors_outside(point);
    if (event->button() == Qt::RightButton && !item) {
        _show_canvas_menu(point);
        event->accept();
        return;
    }
    // A Shift or Ctrl drag from empty canvas adds to the selection. The base view can drop
    // selected items as a band starts or changes, so they are noted before it gets the press and
    // selected again after each base call.
    additive_band_ =
        !item && event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    remembered_selection_.clear();
    if (additive_band_)
        for (QGraphicsItem* selected : scene()->selectedItems())
            if (auto* object = selected->toGraphicsObject())
                remembered_selection_.append(object);
    QGraphicsView::mousePressEvent(event);
    if (additive_band_)
        _reselect_remembered();
    if (!item && event->button() == Qt::LeftButton)
        tab_._on_node_selected(nullptr);
}

void MindmapView::mouseMoveEvent(QMouseEvent* event)
{
    if (pan_last_) {
        const QPoint point = event->position().toPoint();
        _pan_by(point - *pan_last_);
        pan_last_ = point;
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    if (additive_band_)
        _reselect_remembered();
}

void MindmapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (pan_last_ && event->button() == Qt::MiddleButton) {
        pan_last_.reset();
        viewport()->setCursor(Qt::ArrowCursor);
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
    // Clears the flag and reselects one last time, after the base view has finished the band.
    if (std::exchange(additive_band_, false))
        _reselect_remembered();
}

void MindmapView::_reselect_remembered()
{
    // An item deleted during the drag has become null in its QPointer and is passed over.
    for (const QPointer<QGraphicsObject>& object : std::as_const(remembered_selection_))
        if (object)
            object->setSelected(true);
}

void MindmapView::_show_canvas_menu(const QPoint& view_point)
{
    // Converted before the menu opens and captured by value, so the new book lands where the right
    // click was.
    const QPointF canvas_point = mapToScene(view_point);
    QMenu menu(this);
    menu.addAction(tr("New %1").arg(tab_._label_for_level(QStringLiteral("Book"))), this,
                   [this, canvas_point] { tab_.add_new_book(canvas_point); });
    menu.exec(viewport()->mapToGlobal(view_point));
}

bool MindmapView::event(QEvent* event)
{
    // The pinch is grabbed on both the view and its viewport, so it is handled here and in
    // viewportEvent alike.
    if (event->type() == QEvent::Gesture)
        return _handle_gesture(static_cast<QGestureEvent&>(*event));
    return QGraphicsView::event(event);
}

bool MindmapView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Gesture:
        return _handle_gesture(static_cast<QGestureEvent&>(*event));
#ifndef Q_OS_MACOS
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (_handle_touch(static_cast<QTouchEvent&>(*event)))
            return true;
        break;
#endif
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

// Returns true when the touch was used for a pan; false leaves the event to the base view.
bool MindmapView::_handle_touch(QTouchEvent& event)
{
    if (event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel) {
        touch_last_centroid_.reset();
        touch_points_ = 0;
        return false;
    }
    QList<QPointF> points;
    for (const QEventPoint& point : event.points())
        points.append(point.position());
    const QPointF centroid = touch_centroid(points);
    if (event.type() == QEvent::TouchBegin) {
        // Settled once per touch, so a pan begun on empty canvas stays a pan when the finger
        // crosses a bubble.
        touch_began_on_item_ = itemAt(centroid.toPoint()) != nullptr;
        touch_last_centroid_.reset();
    }
    // One finger on an item drags or selects it the usual way; any other touch pans.
    if (points.size() == 1 && touch_began_on_item_)
        return false;
    // A finger added or lifted makes the centroid jump. Going from one finger to two, the counts
    // differ, so that event only stores the new centroid and panning resumes with the next.
    if (touch_last_centroid_ && touch_points_ == points.size())
        _pan_by(centroid - *touch_last_centroid_);
    touch_last_centroid_ = centroid;
    touch_points_ = int(points.size());
    event.accept();
    return true;
}

bool MindmapView::_handle_gesture(QGestureEvent& event)
{
    auto* pinch = static_cast<QPinchGesture*>(event.gesture(Qt::PinchGesture));
    if (!pinch)
        return false;
    // scaleFactor() is the step since the previous change, not the total, so it is applied only
    // when flagged as changed; a mere move of the pinch centre must not zoom again.
    if (pinch->changeFlags().testFlag(QPinchGesture::ScaleFactorChanged))
        if (const auto factor = pinch_zoom_factor(pinch->scaleFactor()))
            zoom_by(*factor);
    event.accept(pinch);
    return true;
}

#include "moc_mindmap_view.cpp"
