/*
 * Handles input on the timeline's background and moves the view over it. The canvas forwards drops
 * to the TimelineWidget through free functions that take any drop event, so other widgets can
 * share the same rules. The scroll area turns wheel and pinch input into zoom signals and leaves
 * the zooming to whoever is connected. Panning runs through an event filter on the whole
 * application, installed on show and removed on hide: Space or the middle button arms it, a press
 * inside the viewport starts it, and moves are swallowed until the same button is released.
 */
#include "timeline/timeline_canvas.h"

#include "model/mime_types.h"
#include "planning/planning_log.h"
#include "timeline/timeline_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScroller>
#include <QTextEdit>

namespace {

// A usual wheel notch reports 120, which this turns into 60 units of the horizontal scroll bar.
constexpr double SHIFT_WHEEL_FACTOR = 0.5;

// Space types into text fields; it pans only where it would not.
bool focus_takes_text()
{
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box keeps the focus itself and hands the keys to its line edit.
    if (const auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable();
    // With no focused widget the casts get null and give null, so the answer is false and Space
    // may pan.
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
}

}  // namespace

bool accepts_timeline_drag(const QMimeData& mime)
{
    return mime.hasFormat(CARD_MIME) || mime.hasFormat(MULTI_CARD_MIME) || mime.hasText();
}

// Qt delivers a drop only where the preceding enter and move events were accepted, so both go
// through this.
void answer_timeline_drag(QDropEvent& event)
{
    if (accepts_timeline_drag(*event.mimeData()))
        event.acceptProposedAction();
    else
        event.ignore();
}

void drop_on_timeline(TimelineWidget& timeline, QDropEvent& event, const QPoint& pos_in_canvas)
{
    // An exception must not travel out of a Qt event handler, so it ends here as a log line and an
    // ignored drop.
    try {
        if (timeline.handle_external_drop(*event.mimeData(), pos_in_canvas))
            event.acceptProposedAction();
        else
            event.ignore();
    } catch (const std::exception& e) {
        qCWarning(lcPlanning).noquote() << "Timeline drop failed:" << e.what();
        event.ignore();
    }
}

// ---- Canvas ----

TimelineCanvas::TimelineCanvas(TimelineWidget& timeline, QWidget* parent) : QWidget(parent), timeline_(timeline)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TimelineCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Add Strip"), &timeline_, &TimelineWidget::add_strip);
    menu.exec(event->globalPos());
}

void TimelineCanvas::dragEnterEvent(QDragEnterEvent* event) { answer_timeline_drag(*event); }

void TimelineCanvas::dragMoveEvent(QDragMoveEvent* event) { answer_timeline_drag(*event); }

void TimelineCanvas::dropEvent(QDropEvent* event)
{
    drop_on_timeline(timeline_, *event, event->position().toPoint());
}

// ---- Scroll area ----

TimelineScrollArea::TimelineScrollArea(QWidget* parent) : QScrollArea(parent)
{
    // Only touch starts kinetic scrolling; mouse drags stay free for moving cards and for panning.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    // This is a copy, so the changed metrics take effect only when it is set back on the scroller
    // below.
    QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.35);
    properties.setScrollMetric(QScrollerProperties::MaximumVelocity, 1.5);
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.8);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    QScroller::scroller(viewport())->setScrollerProperties(properties);
    viewport()->grabGesture(Qt::PinchGesture);
}

void TimelineScrollArea::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // A purely sideways wheel movement has no y part, and its x part is used instead.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Checked before Shift, so Ctrl+Shift zooms. Each event asks for one zoom step however large
    // its delta is, and a zero delta is taken without zooming.
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta > 0)
            emit zoom_in_requested();
        else if (delta < 0)
            emit zoom_out_requested();
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - int(delta * SHIFT_WHEEL_FACTOR));
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

// The pinch was grabbed on the viewport, so its events arrive here and not in the scroll area's
// own event handler.
bool TimelineScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            const bool over = pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled;
            pinch_scaled(pinch->scaleFactor(), over);
            gestures->accept(pinch);
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}

// Scale changes multiply up until they reach a step, and the remainder carries over. Two changes
// of 1.1 give 1.21, which is one zoom in with about 1.05 left; a single change of 1.4 gives two.
// Ending the gesture resets to 1.0 without using its last factor, so nothing leaks into the next
// pinch.
void TimelineScrollArea::pinch_scaled(double scale_factor, bool finished)
{
    if (finished) {
        pinch_accumulator_ = 1.0;
        return;
    }
    pinch_accumulator_ *= scale_factor;
    while (pinch_accumulator_ >= PINCH_STEP) {
        emit zoom_in_requested();
        pinch_accumulator_ /= PINCH_STEP;
    }
    while (pinch_accumulator_ <= 1.0 / PINCH_STEP) {
        emit zoom_out_requested();
        pinch_accumulator_ *= PINCH_STEP;
    }
}

// Space and the panning buttons are watched application-wide while the tab shows: a press on a
// card or a row must pan too, and those widgets would take it first.
void TimelineScrollArea::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    qApp->installEventFilter(this);
}

void TimelineScrollArea::hideEvent(QHideEvent* event)
{
    // Once the filter is gone, the release of Space or of the button would go unseen, so both
    // states are reset here.
    qApp->removeEventFilter(this);
    _set_space_held(false);
    panning_ = false;
    QScrollArea::hideEvent(event);
}

bool TimelineScrollArea::_is_inside_viewport(QObject* object) const
{
    // The filter sees events of the whole application. isAncestorOf is false for widgets in other
    // windows, so presses in dialogs and menus are left alone.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == viewport() || viewport()->isAncestorOf(widget));
}

bool TimelineScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        _handle_key(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return false;  // the focused widget still gets the key
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool pan_button = mouse->button() == Qt::MiddleButton
                                || (mouse->button() == Qt::LeftButton && space_held_);
        // A second button pressed during a pan passes through and cannot replace the one that
        // started it.
        if (panning_ || !pan_button || !_is_inside_viewport(watched))
            return false;
        panning_ = true;
        pan_button_ = mouse->button();
        last_pan_pos_ = mouse->globalPosition().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        // Swallowing the press keeps the card or row below from selecting or starting a drag.
        return true;
    }
    case QEvent::MouseMove:
        if (!panning_)
            return false;
        _pan_to(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        // Compared with the starting button, so letting go of Space in the middle of a left-button
        // pan does not end it.
        if (!panning_ || static_cast<QMouseEvent*>(event)->button() != pan_button_)
            return false;
        panning_ = false;
        viewport()->setCursor(space_held_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return true;
    default:
        return false;
    }
}

void TimelineScrollArea::_handle_key(QKeyEvent* event, bool pressed)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat())
        return;
    // Applies to presses alone: a release is handled even when a text field has gained the focus
    // meanwhile, so Space cannot stay held.
    if (pressed && (!isVisible() || focus_takes_text()))
        return;
    _set_space_held(pressed);
}

void TimelineScrollArea::_set_space_held(bool held)
{
    if (space_held_ == held)
        return;
    space_held_ = held;
    // During a pan the closed hand stays; the release of the button then picks the cursor from
    // space_held_.
    if (!panning_)
        viewport()->setCursor(held ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TimelineScrollArea::_pan_to(const QPoint& global_pos)
{
    // Positions are global because successive events may come from different widgets. The content
    // follows the pointer: moving it 10 pixels right lowers the horizontal value by 10.
    const QPoint moved = global_pos - last_pan_pos_;
    last_pan_pos_ = global_pos;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

#include "moc_timeline_canvas.cpp"
