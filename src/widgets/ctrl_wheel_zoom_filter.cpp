#include "widgets/ctrl_wheel_zoom_filter.h"

#include "platform/guarded.h"

#include <QLoggingCategory>
#include <QWheelEvent>

Q_LOGGING_CATEGORY(lcCtrlWheelZoom, "writer.zoom_filter")

CtrlWheelZoomFilter::CtrlWheelZoomFilter(Callback callback, QObject* parent)
    : QObject(parent), callback_(std::move(callback))
{
}

bool CtrlWheelZoomFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // On macOS Qt reports Cmd as Ctrl and the physical Ctrl key as Meta; either zooms.
    if (!(wheel->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return QObject::eventFilter(watched, event);

    const QPoint angle = wheel->angleDelta();
    accumulated_delta_ += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = accumulated_delta_ / NOTCH;  // truncates toward zero, both directions
    if (steps != 0) {
        accumulated_delta_ -= steps * NOTCH;
        if (callback_) {
            const QPointF position = wheel->position();
            guarded(lcCtrlWheelZoom(), "CtrlWheelZoomFilter: zoom callback failed",
                    [&] { callback_(steps, position); });
        }
    }
    // Taken even without a whole step, so the remainder is not also scrolled.
    wheel->accept();
    return true;
}

#include "moc_ctrl_wheel_zoom_filter.cpp"
