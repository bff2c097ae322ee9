#include "widgets/wheel_focus_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {

bool takes_values_from_the_wheel(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object)
           || qobject_cast<const QAbstractSlider*>(object);
}

}  // namespace

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: the type first, as it costs nothing.
    if ((event->type() != QEvent::Wheel && event->type() != QEvent::Polish) || !takes_values_from_the_wheel(watched))
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish && control->focusPolicy() == Qt::WheelFocus) {
        // The application gives wheel focus before any filter sees the wheel.
        control->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel && !control->hasFocus()) {
        // Handled here yet not accepted: the application offers the wheel to the parents.
        event->ignore();
        return true;
    }
    return false;
}

#include "moc_wheel_focus_guard.cpp"
