// Showing and hiding the tab bar and the tool palette, their context menus and the Tab Editor.
#include "app/main_window.h"

#include "app/tab_editor_dialog.h"
#include "app/tool_palette.h"
#include "platform/guarded.h"
#include "platform/prompts.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

// Shows and hides the tab bar and the tool palette, and offers the same from a context menu on
// either. The two menus are assembled from the same three helpers and differ in which toggle comes
// first. A menu is made anew for each request, so its wording matches what is hidden at that
// moment.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void MainWindow::_setup_tab_context_menus()
{
    // Under this policy Qt emits customContextMenuRequested in place of its usual handling;
    // without it the connection below would never fire.
    tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this, &MainWindow::_show_tab_bar_context_menu);
    tool_palette_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tool_palette_, &QWidget::customContextMenuRequested, this, &MainWindow::_show_toolbar_context_menu);
}

void MainWindow::set_tabs_visible(bool visible)
{
    if (!tabs_)
        return;
    // Only the bar goes; the current page stays in view. The module menu is rebuilt afterwards so
    // that it is made from the new state.
    tabs_->tabBar()->setVisible(visible);
    _rebuild_module_menu();
}

void MainWindow::set_tools_visible(bool visible)
{
    tool_palette_->setVisible(visible);
    _rebuild_module_menu();
}

void MainWindow::_add_tabs_toggle(QMenu& menu)
{
    // isHidden tells whether the bar itself was hidden, while isVisible would also be false
    // whenever the window is not on screen.
    connect(menu.addAction(tabs_->tabBar()->isHidden() ? tr("Show Tabs") : tr("Hide Tabs")), &QAction::triggered,
            this, &MainWindow::_toggle_tabs_via_menu);
}

void MainWindow::_add_tools_toggle(QMenu& menu)
{
    connect(menu.addAction(tool_palette_->isHidden() ? tr("Show Tools") : tr("Hide Tools")), &QAction::triggered,
            this, &MainWindow::_toggle_tools_via_menu);
}

void MainWindow::_add_tab_editor_entry(QMenu& menu)
{
    connect(menu.addAction(tr("Tab Editor…")), &QAction::triggered, this, &MainWindow::open_tab_editor);
}

QMenu* MainWindow::tab_bar_context_menu()
{
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed; one that is never shown stays with the window, its
    // parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _add_tabs_toggle(*menu);
    if (tool_palette_)
        _add_tools_toggle(*menu);
    menu->addSeparator();
    _add_tab_editor_entry(*menu);
    return menu;
}

QMenu* MainWindow::toolbar_context_menu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _add_tools_toggle(*menu);
    if (tabs_)
        _add_tabs_toggle(*menu);
    menu->addSeparator();
    _add_tab_editor_entry(*menu);
    return menu;
}

void MainWindow::_show_tab_bar_context_menu(const QPoint& pos)
{
    // The position arrives in the tab bar's own coordinates. popup returns at once, which is why
    // the menu lives on the heap.
    tab_bar_context_menu()->popup(tabs_->tabBar()->mapToGlobal(pos));
}

void MainWindow::_show_toolbar_context_menu(const QPoint& pos)
{
    toolbar_context_menu()->popup(tool_palette_->mapToGlobal(pos));
}

void MainWindow::_activate_tab_by_widget(QWidget* widget)
{
    // A null widget, or one that is not among the tabs, leaves the current tab as it is.
    if (widget && tabs_->indexOf(widget) >= 0)
        tabs_->setCurrentWidget(widget);
}

void MainWindow::open_tab_editor()
{
    guarded(lcWindow(), "Could not open the Tab Editor:", [this] {
        // The dialog lives on the stack and is gone when this call ends, so nothing may keep a
        // pointer to it.
        TabEditorDialog dialog(*this);
        prompts().exec_dialog(dialog);
    });
}
