/*
 * Draws a tool bar button whose icon is recoloured to follow its state. The constructor settles
 * once whether an SVG or the fallback text shows; after that the handlers for the pointer, the
 * check state and the bar's theme all lead to one redraw, which renders a new pixmap.
 */
#include "widgets/timeline_tool_button.h"

#include "model/asset_folders.h"
#include "platform/svg_tint.h"
#include "widgets/tool_icon_tints.h"

#include <QFileInfo>
#include <QSvgRenderer>

TimelineToolButton::TimelineToolButton(const QString& icon_path, const QString& tooltip, const QString& fallback,
                                       QWidget* parent, int icon_size)
    : QToolButton(parent), icon_size_(icon_size)
{
    setToolTip(tooltip);
    setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
    setAutoRaise(true);
    const QString path = resolve_asset(icon_path);
    if (QFileInfo::exists(path) && QSvgRenderer(path).isValid())
        svg_path_ = path;
    if (shows_fallback()) {
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setText(fallback);
        return;
    }
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(icon_size_, icon_size_));
    _update_icon();
}

void TimelineToolButton::_update_icon()
{
    if (shows_fallback())
        return;
    // Checked goes before hovered in in_state(), so a checked button keeps the checked colour
    // under the pointer.
    const QColor colour = tool_icon_tints(dark_chrome_).in_state(isChecked(), hovered_);
    setIcon(QIcon(tinted_svg_pixmap(svg_path_, QSize(icon_size_, icon_size_), colour)));
}

void TimelineToolButton::set_dark_chrome(bool dark)
{
    // std::exchange returns the old value, so setting the same theme again renders nothing.
    if (std::exchange(dark_chrome_, dark) != dark)
        _update_icon();
}

void TimelineToolButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    _update_icon();
    QToolButton::enterEvent(event);
}

void TimelineToolButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    _update_icon();
    QToolButton::leaveEvent(event);
}

void TimelineToolButton::checkStateSet()
{
    QToolButton::checkStateSet();
    _update_icon();
}

#include "moc_timeline_tool_button.cpp"
