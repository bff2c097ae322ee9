// The window's side of the Finder: it makes the Finder on first use, keeps it until a new project
// starts, lets no row outlive the project it was found in, and shows what a row leads to.
#include "app/main_window.h"

#include "app/lazy_tabs.h"
#include "finder/finder_dialog.h"
#include "outline/outliner_tree_view.h"
#include "timeline/timeline_widget.h"
#include "session/project_session.h"

#include <QComboBox>
#include <QTabWidget>

void MainWindow::show_finder()
{
    if (!finder_)
        finder_ = new FinderDialog(*context_, *writer_, *this, this);
    finder_->present();
}

FinderDialog* MainWindow::finder() const { return finder_; }

void MainWindow::_connect_finder()
{
    connect(session_, &ProjectSession::project_replaced, this, [this] {
        if (finder_)
            finder_->clear_results();
    });
    // A new project starts with a fresh Finder.
    connect(session_, &ProjectSession::project_created, this, [this] {
        if (finder_) {
            finder_->close();
            finder_->deleteLater();
            finder_ = nullptr;
        }
    });
}

QTreeView* MainWindow::finder_outliner_view() { return outliner_; }

bool MainWindow::show_finder_tab(const QString& key)
{
    QWidget* page = tab_page(key);
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(page)) {
        placeholder->materialize();
        page = tab_page(key);
    }
    if (!page || tabs_->indexOf(page) < 0)
        return false;
    tabs_->setCurrentWidget(page);
    return true;
}

void MainWindow::choose_timeline(const QString& name)
{
    if (TimelineWidget* timeline = timeline_page())
        if (const int index = timeline->timeline_combo()->findText(name); index >= 0)
            timeline->timeline_combo()->setCurrentIndex(index);
}
