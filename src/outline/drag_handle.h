// The grip of an index card: pulling it drags the whole card to another place in its grid.
#pragma once

#include <QLabel>

#include <optional>

class QMimeData;

// The drag payload of a card: the card widget's identity, in the card format and as plain text.
QMimeData* child_item_drag_data(const QWidget* card);
// The card identity a drag carries (the card format first, else the plain text); none when the
// data holds no number.
std::optional<quintptr> child_item_drag_identity(const QMimeData* data);

class DragHandle : public QLabel {
    Q_OBJECT
public:
    explicit DragHandle(QWidget* card, QWidget* parent = nullptr);

    // The grip's picture in `colour`, to read on the card behind it.
    void set_colour(const QColor& colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* card_;
    std::optional<QPoint> press_position_;  // on the screen, while the left button is down
};
