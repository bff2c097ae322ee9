// Deferred work (timers, queued calls) must not touch a widget that was deleted meanwhile:
// it holds the widget through a QPointer and asks first.
#pragma once

#include <QPointer>

template <typename T>
bool is_qt_alive(const QPointer<T>& object)
{
    return !object.isNull();
}
