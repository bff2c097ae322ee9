/*
 * Starts a drag of a whole index card from its grip and defines the payload that names the card. A
 * left press stores the screen position, and a move beyond the platform's drag distance starts one
 * blocking drag. The payload is the card's address written as a decimal number, which the reading
 * function turns back into a number without touching the widget.
 */
#include "outline/drag_handle.h"

#include "model/mime_types.h"
#include "outline/outliner_model.h"
#include "platform/svg_tint.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

QMimeData* child_item_drag_data(const QWidget* card)
{
    auto* data = new QMimeData;
    const QByteArray identity = QByteArray::number(quintptr(card));
    data->setData(CHILD_ITEM_WIDGET_MIME, identity);
    data->setText(QString::fromUtf8(identity));
    return data;
}

std::optional<quintptr> child_item_drag_identity(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    // The card format wins over plain text when both are there. Text such as " 42 " gives 42,
    // while empty or non-numeric text gives none.
    const QString text =
        data->hasFormat(CHILD_ITEM_WIDGET_MIME) ? QString::fromUtf8(data->data(CHILD_ITEM_WIDGET_MIME)) : data->text();
    bool ok = false;
    const qulonglong identity = text.trimmed().toULongLong(&ok);
    return ok ? std::optional<quintptr>(quintptr(identity)) : std::nullopt;
}

DragHandle::DragHandle(QWidget* card, QWidget* parent) : QLabel(parent), card_(card)
{
    setFixedSize(16, 16);
    setAlignment(Qt::AlignCenter);
    set_colour(OUTLINE_ICON_COLOR);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setCursor(Qt::OpenHandCursor);
}

void DragHandle::set_colour(const QColor& colour)
{
    setPixmap(tinted_svg_pixmap(QStringLiteral("icons/drag.svg"), QSize(12, 12), colour));
}

void DragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press_position_ = event->globalPosition().toPoint();
    QLabel::mousePressEvent(event);
}

void DragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_position_ || !(event->buttons() & Qt::LeftButton)
        || (event->globalPosition().toPoint() - *press_position_).manhattanLength()
               < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag, so further moves start no second one until the next press.
    press_position_.reset();
    setCursor(Qt::ClosedHandCursor);
    auto* drag = new QDrag(this);
    drag->setMimeData(child_item_drag_data(card_));
    drag->setPixmap(card_->grab());
    // The hot spot is in the card's coordinates, which needs card_ to be an ancestor of the
    // handle.
    drag->setHotSpot(mapTo(card_, event->position().toPoint()));
    // The drop may rebuild the grid; the handle may not outlive the drag.
    const QPointer<DragHandle> self(this);
    drag->exec(Qt::MoveAction);
    if (self)
        setCursor(Qt::OpenHandCursor);
}

#include "moc_drag_handle.cpp"
