// Retreat mode's part of the window: the chrome it hides and restores, in the order it hides it.
#include "app/main_window.h"

#include "app/tool_palette.h"
#include "writer/retreat_mode.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

// Passes the toggle on to the Writer's retreat mode and gives that mode its only hold on the
// window shown here: three callbacks, for the chrome to put away, for bringing the Writer tab
// forward and for status messages.
void MainWindow::toggle_retreat_mode() { writer_->retreat().toggle_retreat_mode(); }

void MainWindow::_connect_retreat_mode()
{
    // All three callbacks capture the window itself, so they may be called only while it lives.
    writer_->retreat().set_window({
        .chrome =
            [this] {
                // The list is put together afresh at each call, from the widgets the window has at
                // that moment. The outliner and the work area are entered by their palette
                // buttons, not by their panels.
                return QList<RetreatPiece>{
                    RetreatPiece::hidden(QStringLiteral("menubar_visible"), menuBar()),
                    RetreatPiece::hidden(QStringLiteral("tabbar_visible"), tabs_->tabBar()),
                    RetreatPiece::hidden(QStringLiteral("toolbar_visible"), tool_palette_),
                    RetreatPiece::unchecked(QStringLiteral("outliner_checked"), tool_palette_->outliner_toggle_btn),
                    RetreatPiece::unchecked(QStringLiteral("workarea_checked"), tool_palette_->workarea_btn),
                    RetreatPiece::hidden(QStringLiteral("stats_bar_visible"), writer_->page()->stats_bar),
                };
            },
        .show_writer_tab = [this] { tabs_->setCurrentWidget(writer_tab_); },
        .show_status = [this](const QString& text, int timeout_ms) { statusBar()->showMessage(text, timeout_ms); },
    });
}
