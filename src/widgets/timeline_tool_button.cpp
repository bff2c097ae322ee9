#include "widgets/timeline_tool_button.h"

#include "model/asset_folders.h"
#include "platform/svg_tint.h"

#include <QFileInfo>
#include <QSvgRenderer>

namespace {

struct ToolColours {
    QColor normal;
    QColor hover;
    QColor checked;
};
const ToolColours LIGHT_CHROME{QColor(QStringLiteral("#376c3f")), QColor(QStringLiteral("#4d9758")),
                               QColor(QStringLiteral("#a7782a"))};
// 4:1 or better on the dark tool bar.
const ToolColours DARK_CHROME{QColor(QStringLiteral("#7fc58a")), QColor(QStringLiteral("#a6dcae")),
                              QColor(QStringLiteral("#e0b060"))};

}  // namespace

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
    const ToolColours& colours = dark_chrome_ ? DARK_CHROME : LIGHT_CHROME;
    const QColor colour = isChecked() ? colours.checked : hovered_ ? colours.hover : colours.normal;
    setIcon(QIcon(tinted_svg_pixmap(svg_path_, QSize(icon_size_, icon_size_), colour)));
}

void TimelineToolButton::set_dark_chrome(bool dark)
{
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
