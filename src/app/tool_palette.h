// The tool palette on the window's left edge: ten buttons, top to bottom, for the Finder, the
// outliner and its two display modes, the Jotter, Add Items, the sidebar, cards, stacks and Quick
// Publish. The window connects them; buttons whose features are not built yet stay visible but
// disabled.
#pragma once

#include <QList>
#include <QToolBar>

class QToolButton;

class ToolPalette : public QToolBar {
    Q_OBJECT
public:
    // Styled for the theme the setting `theme` names.
    explicit ToolPalette(const QString& theme_setting, QWidget* parent = nullptr);

    QList<QToolButton*> buttons;  // in order, top to bottom
    QToolButton* finder_btn;
    QToolButton* outliner_toggle_btn;
    QToolButton* numbers_btn;
    QToolButton* stats_btn;
    QToolButton* jotter_btn;
    QToolButton* add_items_btn;
    QToolButton* workarea_btn;
    QToolButton* add_cards_btn;
    QToolButton* add_stack_btn;
    QToolButton* quick_publish_btn;

private:
    QToolButton* _add_tool_button(const QString& tooltip, const QString& icon, bool checkable);
};
