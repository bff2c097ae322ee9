// The window's side of the Finder: it makes the Finder on first use, keeps it until a new project
// starts and lets no row outlive the project it was found in.
#include "app/main_window.h"

#include "app/finder_adapter.h"
#include "finder/finder_dialog.h"
#include "session/project_session.h"

void MainWindow::show_finder()
{
    if (!finder_)
        finder_ = new FinderDialog(*context_, *writer_, *finder_adapter_, this);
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
