/*
 * Shows a colour as a painted button and lets the user change it. `color_` holds either a
 * "#rrggbb" name or TRANSPARENT_COLOUR, and the methods that change it call _paint, which
 * refreshes the tooltip and schedules paintEvent. The user's choices emit color_changed, while
 * set_color changes the colour silently.
 */
#include "publishing/color_swatch_button.h"

#include "platform/prompts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

ColorSwatchButton::ColorSwatchButton(const QString& color, QSize size, QString dialog_title, QWidget* parent)
    : QPushButton(parent), dialog_title_(std::move(dialog_title))
{
    setFixedSize(size);
    set_color(color);
    _paint();
    connect(this, &QPushButton::clicked, this, &ColorSwatchButton::_choose);
}

void ColorSwatchButton::set_color(const QString& color)
{
    // Text that is no colour leaves the old one in place. Accepted text is stored in one form:
    // "red" becomes "#ff0000".
    QString value = TRANSPARENT_COLOUR;
    if (!transparent_allowed_ || color != TRANSPARENT_COLOUR) {
        const QColor parsed(color);
        if (!parsed.isValid())
            return;
        value = parsed.name();
    }
    color_ = value;
    _paint();
}

void ColorSwatchButton::set_tooltip_suffix(const QString& suffix)
{
    tooltip_suffix_ = suffix;
    _paint();
}

void ColorSwatchButton::show_color_as_tooltip()
{
    color_tooltip_ = true;
    _paint();
}

void ColorSwatchButton::mousePressEvent(QMouseEvent* event)
{
    // The right button is kept from QPushButton, so it cannot lead to a click and open the dialog.
    if (event->button() != Qt::RightButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    if (!transparent_allowed_)
        return;
    color_ = TRANSPARENT_COLOUR;
    _paint();
    emit color_changed(color_);
}

void ColorSwatchButton::_choose()
{
    // The dialog has no alpha channel: "transparent" starts it at white.
    const QColor initial = color_ == TRANSPARENT_COLOUR ? QColor(Qt::white) : QColor(color_);
    const std::optional<QColor> chosen = prompts().color(this, dialog_title_, initial);
    // A cancelled dialog keeps the colour and emits nothing.
    if (!chosen)
        return;
    color_ = chosen->name();
    _paint();
    emit color_changed(color_);
}

// Draws nothing itself: update() asks for a later paintEvent. The tooltip is left alone until a
// suffix or show_color_as_tooltip calls for it.
void ColorSwatchButton::_paint()
{
    if (color_tooltip_ || !tooltip_suffix_.isEmpty())
        setToolTip(color_ + tooltip_suffix_);
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    // Painted here rather than by a style sheet: a panel holds dozens of swatches, and a style
    // sheet of its own makes each one costly to create and to restyle.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the 1 px outline on whole pixels: 26 by 24 gives 0.5 to
    // 25.5 across and 0.5 to 23.5 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (color_ == TRANSPARENT_COLOUR) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, QColor(Qt::white));
        gradient.setColorAt(1, QColor(QStringLiteral("#dddddd")));
        painter.setBrush(gradient);
    } else {
        painter.setBrush(QColor(color_));
    }
    painter.setPen(QPen(QColor(QStringLiteral("#888888")), 1));
    painter.drawRoundedRect(box, 3, 3);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 2, 2);
    }
}

// The base starts with plain black, and `color` is set only after transparency has been allowed or
// not, because set_color consults that for TRANSPARENT_COLOUR.
ColorButton::ColorButton(const QString& color, bool allow_transparent, QWidget* parent)
    : ColorSwatchButton(QStringLiteral("#000000"), QSize(26, 24), tr("Choose Colour"), parent)
{
    set_transparent_allowed(allow_transparent);
    set_tooltip_suffix(allow_transparent ? tr(" — click to pick; right-click for transparent")
                                         : tr(" — click to pick a colour"));
    setCursor(Qt::PointingHandCursor);
    set_color(color);
}

#include "moc_color_swatch_button.cpp"
