/*
 * Turns middle-button drags into scroll bar moves through an event filter on the viewport and, if
 * given, the content. A press starts the pan, each move shifts the bars by the distance since the
 * last event, and the release ends it.
 */
#include "atlas/middle_button_pan.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

MiddleButtonPan::MiddleButtonPan(QAbstractScrollArea& area, QWidget* content) : QObject(&area), area_(area)
{
    area.viewport()->installEventFilter(this);
    if (content)
        content->installEventFilter(this);
}

bool MiddleButtonPan::eventFilter(QObject* watched, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::MiddleButton)
            return false;
        panning_ = true;
        // Global positions stay comparable while the content scrolls under the pointer, where
        // local ones would shift with it.
        last_ = mouse->globalPosition().toPoint();
        area_.viewport()->setCursor(Qt::ClosedHandCursor);
        return true;
    case QEvent::MouseMove: {
        if (!panning_)
            return false;
        const QPoint now = mouse->globalPosition().toPoint();
        const QPoint delta = now - last_;
        last_ = now;
        // Subtracting makes the content follow the hand: 10 pixels to the right lower the value by
        // 10.
        area_.horizontalScrollBar()->setValue(area_.horizontalScrollBar()->value() - delta.x());
        area_.verticalScrollBar()->setValue(area_.verticalScrollBar()->value() - delta.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!panning_ || mouse->button() != Qt::MiddleButton)
            return false;
        panning_ = false;
        area_.viewport()->unsetCursor();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

#include "moc_middle_button_pan.cpp"
