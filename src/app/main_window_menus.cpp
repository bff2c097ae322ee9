// The menu bar and the window-wide shortcuts.
#include "app/main_window.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Entries whose features are not built yet keep their final names and stay disabled.
void add_unavailable(QMenu* menu, const QStringList& entries)
{
    for (const QString& entry : entries)
        menu->addAction(entry)->setEnabled(false);
}

}  // namespace

void MainWindow::setup_menu()
{
    QMenu* file = menuBar()->addMenu(tr("File"));
    connect(file->addAction(tr("New")), &QAction::triggered, this, &MainWindow::new_project);
    connect(file->addAction(tr("Open")), &QAction::triggered, this, &MainWindow::open_project);
    recent_projects_menu = file->addMenu(tr("Recent Projects"));
    connect(recent_projects_menu, &QMenu::aboutToShow, this, &MainWindow::_rebuild_recent_projects_menu);
    _rebuild_recent_projects_menu();
    connect(file->addAction(tr("Save")), &QAction::triggered, this, &MainWindow::save_project);
    connect(file->addAction(tr("Save As")), &QAction::triggered, this, &MainWindow::save_as_project);
    file->addSeparator();
    QMenu* import = file->addMenu(tr("Import"));
    add_unavailable(
        import, {tr("Word Document…"), tr("Fountain Script…"), tr("Final Draft Script…"), tr("Scrivener Project…")});
    import->addSeparator();
    add_unavailable(import, {tr("Designer Template…"), tr("Torvel Assets…")});
    QMenu* export_menu = file->addMenu(tr("Export"));
    add_unavailable(export_menu, {tr("Word Document…"), tr("Scrivener Project…"), tr("Final Draft (.fdx)…")});
    export_menu->addSeparator();
    add_unavailable(export_menu, {tr("Treatment (PDF)…")});
}

void MainWindow::setup_shortcuts()
{
    const auto bind = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::new_project);
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::open_project);
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::save_project);
#ifdef Q_OS_MACOS
    const QKeySequence outliner_keys(Qt::CTRL | Qt::Key_1);
#else
    const QKeySequence outliner_keys(Qt::CTRL | Qt::Key_Q);
#endif
    bind(outliner_keys, [this] { outliner_toggle_btn->toggle(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { workarea_btn->toggle(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_T), [this] { tabs->tabBar()->setVisible(!tabs->tabBar()->isVisible()); });
}
