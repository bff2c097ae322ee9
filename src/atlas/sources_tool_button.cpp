/*
 * Tints one SVG icon afresh whenever the button's look may change. The constructor resolves the
 * icon path once; the hover, check and style handlers then all end in the same routine, which
 * takes its colour from the bar's background, the checked state and the hover flag. Without an
 * icon file the path stays empty, so that routine does nothing and the button keeps its text.
 */
#include "atlas/sources_tool_button.h"

#include "model/asset_folders.h"
#include "platform/svg_tint.h"
#include "widgets/tool_icon_tints.h"

#include <QEvent>
#include <QFileInfo>

SourcesToolButton::SourcesToolButton(const QString& icon_path, const QString& tooltip, const QString& fallback,
                                     QWidget* parent)
    : QToolButton(parent)
{
    setToolTip(tooltip);
    setAutoRaise(true);
    const QString path = resolve_asset(icon_path);
    if (!QFileInfo::exists(path)) {
        setText(fallback);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A minimum, not a fixed size: a text such as "+ Row" may need more than 36 px across.
        setMinimumSize(BUTTON_SIZE, BUTTON_SIZE);
        return;
    }
    svg_path_ = path;
    setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    _update_icon();
}

void SourcesToolButton::_update_icon()
{
    if (svg_path_.isEmpty())
        return;
    // The bar's colour decides the set: the theme may have changed it since the last tint.
    const QWidget* bar = parentWidget();
    const QColor behind = bar ? bar->palette().color(bar->backgroundRole()) : palette().color(QPalette::Window);
    const QColor colour = tool_icon_tints_on(behind).in_state(isChecked(), hovered_);
    setIcon(QIcon(tinted_svg_pixmap(svg_path_, QSize(ICON_SIZE, ICON_SIZE), colour)));
}

void SourcesToolButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    _update_icon();
    QToolButton::enterEvent(event);
}

void SourcesToolButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    _update_icon();
    QToolButton::leaveEvent(event);
}

void SourcesToolButton::checkStateSet()
{
    QToolButton::checkStateSet();
    _update_icon();
}

void SourcesToolButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _update_icon();
}

// A click toggles through here, and Qt then skips checkStateSet(), so both re-tint. The base call
// comes first because the tint reads isChecked().
void SourcesToolButton::nextCheckState()
{
    QToolButton::nextCheckState();
    _update_icon();
}

#include "moc_sources_tool_button.cpp"
