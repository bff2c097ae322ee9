/*
 * Fills a fixed vertical tool bar from top to bottom, each call of _add_tool_button adding one
 * button and returning it for its named member.
 */
#include "app/tool_palette.h"

#include "app/themes.h"
#include "widgets/tinted_tool_button.h"

ToolPalette::ToolPalette(const QString& theme_setting, QWidget* parent) : QToolBar(tr("Tools"), parent)
{
    setOrientation(Qt::Vertical);
    setIconSize(QSize(24, 24));
    setMovable(false);
    style_tool_palette(*this, theme_setting);

#ifdef Q_OS_MACOS
    const QString numbers_tip = tr("Numbers (cmd+L)");
#else
    const QString numbers_tip = tr("Numbers (ctrl+L)");
#endif
    finder_btn = _add_tool_button(tr("Finder (ctrl+F)"), "icons/search.svg", false);
    outliner_toggle_btn = _add_tool_button(tr("Outliner (ctrl+Q)"), "icons/outliner.svg", true);
    numbers_btn = _add_tool_button(numbers_tip, "icons/numbering.svg", true);
    stats_btn = _add_tool_button(tr("Stats (ctrl+Y)"), "icons/chart-stats.svg", true);
    jotter_btn = _add_tool_button(tr("Jotter (ctrl+J)"), "icons/jotter.svg", false);
    add_items_btn = _add_tool_button(tr("Add Items (ctrl+E)"), "icons/folder-outline.svg", false);
    workarea_btn = _add_tool_button(tr("Sidebar (ctrl+W)"), "icons/sidebar.svg", true);
    // The icon update is already connected, so checking the button here also refreshes its icon.
    // No outside code can have connected yet, so the window has to bring its sidebar in line
    // itself.
    workarea_btn->setChecked(true);
    add_cards_btn = _add_tool_button(tr("Add Card (ctrl+D)"), "icons/card-index-dividers.svg", false);
    add_stack_btn = _add_tool_button(tr("Add Stack (ctrl+G)"), "icons/layer-stack.svg", false);
    quick_publish_btn = _add_tool_button(tr("Quick Publish (ctrl+P)"), "icons/pdf.svg", false);
}

QToolButton* ToolPalette::_add_tool_button(const QString& tooltip, const QString& icon, bool checkable)
{
    auto* button = new TintedToolButton(icon, tooltip, this);
    button->setCheckable(checkable);
    // A button that is not checkable never emits toggled, so only the checkable ones need their
    // icon refreshed this way.
    if (checkable)
        connect(button, &QToolButton::toggled, button, &TintedToolButton::_update_icon);
    addWidget(button);
    // The order of the calls sets both the place on the palette and the index in this list.
    buttons.append(button);
    return button;
}

#include "moc_tool_palette.cpp"
