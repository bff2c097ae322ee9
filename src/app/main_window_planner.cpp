// The window's side of the planner: the status bar, the jump from a board heading to the Writer,
// the mind map's stale mark and the outliner's expanded rows kept across a rebuild.
#include "app/main_window.h"

#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"

#include <QLoggingCategory>
#include <QStatusBar>
#include <QTabWidget>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void MainWindow::show_status_message(const QString& text, int timeout_ms)
{
    if (status_bar)
        status_bar->showMessage(text, timeout_ms);
}

void MainWindow::navigate_to_outliner_object(const OutlineObject& object)
{
    if (std::holds_alternative<std::monostate>(object) || !outliner)
        return;
    const QModelIndex index = outliner_model->_find_index(object);
    if (!index.isValid()) {
        qCDebug(lcWindow).noquote() << "navigate_to_outliner_object: no outliner item for" << outline_name(object);
        return;
    }
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        outliner->expand(ancestor);
    tabs->setCurrentWidget(writer_tab);
    // Making the row current is what loads it into the Writer.
    outliner->setCurrentIndex(index);
    outliner->scrollTo(index);
}

void MainWindow::_mark_bubbles_changed()
{
    // The mind map's tab rebuilds at once while it is showing; until it exists it is only stale.
    _bubbles_dirty = true;
}

std::function<void()> MainWindow::keep_outliner_expansion()
{
    return [this, snapshot = _snapshot_outliner_expansion()] { _restore_outliner_expansion(snapshot); };
}
