// Scrolling over a panel never changes a value: a combo box, spin box or slider takes the mouse
// wheel only while it has the keyboard focus. Otherwise the wheel goes on to what holds it, so the
// panel scrolls. Installed once on the application, it also keeps the wheel from giving these
// controls the focus.
#pragma once

#include <QObject>

class WheelFocusGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
