// Synthetic wheel turns for widget tests, delivered as the window system delivers them.
#pragma once

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

// Sends one wheel event to `target` at (10, 10); tells whether it was accepted.
inline bool send_wheel(QWidget* target, QPoint angle_delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), angle_delta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}
