/*
 * Builds the toolbar from a table in the constructor, where one row gives a button its icon,
 * tooltip, glyph and click action. The actions do no work on the map themselves: they call the tab
 * or its layout tools, except one that opens a menu of levels. The layout tools are asked for at
 * click time, not while the toolbar is built. Tooltips also serve as keys, since the level menu
 * finds the button it hangs from by its tooltip text.
 */
#include "mindmap/mindmap_toolbar.h"

#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_tab.h"
#include "widgets/timeline_tool_button.h"

#include <QMenu>
#include <QWidget>

namespace {

struct ToolEntry {
    const char* icon;  // empty for a separator
    const char* tooltip;
    const char* glyph;
    std::function<void()> action;
};

}  // namespace

MindmapToolbar::MindmapToolbar(MindmapTab& tab, QWidget* parent) : QToolBar(tr("Bubbles"), parent), tab_(tab)
{
    setMovable(false);
    setFloatable(false);
    setProperty("class", QStringLiteral("fixbg2"));
    using namespace mindmap_theme;
    setStyleSheet(QStringLiteral("QToolBar { background: %1; border: none; padding: 4px 6px; spacing: 4px; }"
                                 "QToolBar QToolButton { background: transparent; border: none; }"
                                 "QToolBar QToolButton:hover { background: rgba(0, 0, 0, 20); border-radius: 4px; }"
                                 "QToolBar::separator { background: %2; width: 1px; margin: 4px; }")
                      .arg(bg_toolbar.name(), border.name()));

    // Row order is the order on screen. Separators get no place in buttons_, so Branch Visibility
    // is the fifth row but buttons_[3].
    const ToolEntry ENTRIES[]{
        {"icons/bubble-add-child.svg", "Add Child (Tab)", "+", [&tab] { tab.add_child_to_selected(); }},
        {"icons/bubble-rename.svg", "Rename", "✎", [&tab] { tab.rename_selected(); }},
        {"icons/bubble-delete.svg", "Remove Item(s) (Delete)", "✕", [&tab] { tab.delete_selected(); }},
        {"", "", "", {}},
        {"icons/bubble-hide.svg", "Branch Visibility (Ctrl+H)", "◐", [&tab] { tab.toggle_selected_children(); }},
        {"icons/bubble-hide-type.svg", "Hide/Show All by Level…", "⊟", [this] { _show_level_menu(); }},
        {"icons/bubble-arrange.svg", "Relax All", "✦", [&tab] { tab.layout_tools().arrange_canvas(); }},
        {"icons/bubble-arrange-sel.svg", "Relax Selected", "✧", [&tab] { tab.layout_tools().arrange_selected(); }},
        {"icons/bubble-auto-arrange.svg", "Auto-Arrange All", "✨", [&tab] { tab.layout_tools().auto_arrange_all(); }},
        {"icons/bubble-arrange-cards.svg", "Arrange Cards", "▦",
         [&tab] { tab.layout_tools().arrange_cards_for_selection(); }},
        {"icons/bubble-tidy-subtree.svg", "Tidy Branch", "❉",
         [&tab] { tab.layout_tools().tidy_subtree_of_selected(); }},
        {"icons/bubble-stack-cards.svg", "Stack Cards", "≡",
         [&tab] { tab.layout_tools().align_selected_cards_column(); }},
        {"", "", "", {}},
        {"icons/bubble-new-book.svg", "Add Parent", "📖", [&tab] { tab.add_new_book(); }},
        {"icons/bubble-center.svg", "Center on Bubble (Space)", "⊕", [&tab] { tab.center_on_selected(); }},
        {"icons/bubble-fit.svg", "Fit Whole Map (Ctrl+0)", "⤢", [&tab] { tab.fit_whole_map(); }},
    };
    for (const ToolEntry& entry : ENTRIES) {
        // An empty literal still holds its terminating zero, so the first character marks a
        // separator without a null test.
        if (!*entry.icon) {
            addSeparator();
            continue;
        }
        auto* button = new TimelineToolButton(QString::fromUtf8(entry.icon), tr(entry.tooltip),
                                              QString::fromUtf8(entry.glyph), this, ICON_SIZE);
        addWidget(button);
        buttons_.append(button);
        // The connection keeps its own copy of the action, which is why the table may be a local
        // that ends with the constructor.
        connect(button, &QToolButton::clicked, this, entry.action);
    }
    // Takes up the width left over, which keeps the buttons packed at the start of the bar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The map keeps its paper colours under the dark theme too, whose plain widgets are dark.
    spacer->setStyleSheet(QStringLiteral("background: transparent;"));
    addWidget(spacer);
}

// Compares the whole translated text, so callers must pass the tooltip through tr() exactly as the
// constructor did.
TimelineToolButton* MindmapToolbar::button(const QString& tooltip) const
{
    for (TimelineToolButton* candidate : buttons_)
        if (candidate->toolTip() == tooltip)
            return candidate;
    return nullptr;
}

void MindmapToolbar::_show_level_menu()
{
    // Must match the table's tooltip to the letter, ellipsis included, because the menu takes its
    // position from this button.
    const TimelineToolButton* anchor = button(tr("Hide/Show All by Level…"));
    // Rebuilt on every opening, so renamed structure labels show at once.
    QMenu menu(this);
    for (const char* level : {"Card", "Scene", "Chapter", "Act"}) {
        // The fixed level name goes to the tab as the key, while the menu shows the project's
        // label: a label "Scene" fills %1 and gives "Hide / Show All Scenes".
        const QString name = QString::fromLatin1(level);
        menu.addAction(tr("Hide / Show All %1s").arg(tab_._label_for_level(name)), &tab_,
                       [this, name] { tab_.batch_toggle_hide_level(name); });
    }
    menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

#include "moc_mindmap_toolbar.cpp"
