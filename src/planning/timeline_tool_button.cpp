/*
 * Draws a square tool button whose SVG icon takes one of three tints, or shows a text when the
 * icon cannot be loaded. The constructor chooses between the two once; after that the hover events
 * and checkStateSet only call _update_icon, which makes a new tinted icon and returns early for a
 * text button.
 */
#include "planning/timeline_tool_button.h"

#include "model/asset_folders.h"
#include "platform/svg_tint.h"

#include <QFileInfo>
#include <QSvgRenderer>

namespace {

const QColor ICON_COLOUR{QStringLiteral("#376c3f")};
const QColor HOVER_COLOUR{QStringLiteral("#4d9758")};
const QColor CHECKED_COLOUR{QStringLiteral("#a7782a")};

}  // namespace

TimelineToolButton::TimelineToolButton(const QString& icon_path, const QString& tooltip, const QString& fallback,
                                       QWidget* parent)
    : QToolButton(parent)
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
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    _update_icon();
}

void TimelineToolButton::_update_icon()
{
    if (shows_fallback())
        return;
    // Checked outranks hovered, so a checked button under the pointer stays in CHECKED_COLOUR.
    const QColor colour = isChecked() ? CHECKED_COLOUR : hovered_ ? HOVER_COLOUR : ICON_COLOUR;
    setIcon(QIcon(tinted_svg_pixmap(svg_path_, QSize(ICON_SIZE, ICON_SIZE), colour)));
}

void TimelineToolButton::enterEvent(QEnterEvent* event)
{
    // Set before _update_icon, which reads the flag to pick the tint.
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
    // Qt stores the new checked state before this call, so isChecked in _update_icon already gives
    // the new value.
    QToolButton::checkStateSet();
    _update_icon();
}
