// Dragging with the middle mouse button pans a scroll area, over its content and its empty
// viewport alike, with a closed hand while it pans.
#pragma once

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;

class MiddleButtonPan : public QObject {
    Q_OBJECT
public:
    // Watches the area's viewport and `content` (the widget inside it, which may take the
    // events first).
    MiddleButtonPan(QAbstractScrollArea& area, QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea& area_;
    QPoint last_;
    bool panning_ = false;
};
