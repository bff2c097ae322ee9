// Synthetic drags for widget tests: a drag that enters a widget and moves to a point, and its
// drop, delivered as the platform delivers them, so a widget that ignores a drag passes it on to
// the parent that takes it.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// Drags `mime` into the widget, over `position` (the widget's coordinates); tells whether the
// widget or a parent took it.
inline bool drag_enter(QWidget* target, const QPoint& position, const QMimeData& mime)
{
    QDragEnterEvent enter(position, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(position, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return enter.isAccepted();
}

// Drops `mime` at `position` after dragging it there; tells whether the drop was accepted.
inline bool drop(QWidget* target, const QPoint& position, const QMimeData& mime)
{
    if (!drag_enter(target, position, mime))
        return false;
    QDropEvent event(position, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// The widget a drag over `position` of `area` reaches first: the deepest child there.
inline QWidget* drag_target_at(QWidget* area, const QPoint& position)
{
    QWidget* child = area->childAt(position);
    return child ? child : area;
}
