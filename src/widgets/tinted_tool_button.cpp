#include "widgets/tinted_tool_button.h"

#include "platform/svg_tint.h"

#include <QEnterEvent>

TintedToolButton::TintedToolButton(const QString& svg_path, const QString& tooltip, QWidget* parent)
    : QToolButton(parent), svg_path_(svg_path)
{
    setToolTip(tooltip);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    _update_icon();
}

void TintedToolButton::_update_icon()
{
    // White in every state: the palette behind it is dark under both themes. A disabled button
    // (a feature not available here) shows its icon faded, so it does not invite a click, yet
    // still legible (3:1 on the palette).
    const QPixmap pixmap = tinted_svg_pixmap(svg_path_, QSize(ICON_SIZE, ICON_SIZE), QColor(Qt::white));
    const QPixmap faded =
        tinted_svg_pixmap(svg_path_, QSize(ICON_SIZE, ICON_SIZE), QColor(255, 255, 255, DISABLED_ICON_ALPHA));
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
        icon.addPixmap(pixmap, mode, QIcon::Off);
        icon.addPixmap(pixmap, mode, QIcon::On);
    }
    icon.addPixmap(faded, QIcon::Disabled, QIcon::Off);
    icon.addPixmap(faded, QIcon::Disabled, QIcon::On);
    setIcon(icon);
}

void TintedToolButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    _update_icon();
    QToolButton::enterEvent(event);
}

void TintedToolButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    _update_icon();
    QToolButton::leaveEvent(event);
}

#include "moc_tinted_tool_button.cpp"
