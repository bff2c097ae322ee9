// The window's side of the Publisher: its page, the outliner and Writer state it publishes from,
// and Quick Publish from anywhere in the window.
#include "app/main_window.h"

#include "app/lazy_tabs.h"
#include "app/tool_palette.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "publishing/publisher_commands.h"
#include "publishing/publisher_widget.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QToolButton>

PublisherWidget* MainWindow::publisher_page() const { return qobject_cast<PublisherWidget*>(publisher_widget_); }

PublisherWidget* MainWindow::_make_publisher()
{
    // The tab's own stages load the project's settings; a tab needed at once runs them in a row.
    auto* publisher = new PublisherWidget(*this, nullptr, StagedBuildMode::InStages);
    publisher->apply_preview_limits(read_preview_limits(settings_.values));
    return publisher;
}

Project& MainWindow::publisher_project() { return session_->project(); }

StoryObject MainWindow::outliner_selection() const
{
    const QModelIndex index = outline_editor_->selected_index();
    return index.isValid() ? story_object_from(OutlinerModel::object_at(index)) : StoryObject();
}

bool MainWindow::has_outliner_toggle() const { return tool_palette_ && tool_palette_->outliner_toggle_btn; }

bool MainWindow::outliner_toggle_checked() const { return tool_palette_->outliner_toggle_btn->isChecked(); }

void MainWindow::set_outliner_toggle_checked(bool checked) { tool_palette_->outliner_toggle_btn->setChecked(checked); }

bool MainWindow::writer_in_script_mode() const
{
    return writer_->current_writer_mode() == QLatin1String("Script");
}

std::shared_ptr<Scene> MainWindow::writer_current_scene() const { return writer_->current_scene(); }

void MainWindow::commit_pending_edits() { session_->commit_pending_edits(); }

void MainWindow::run_quick_publish()
{
    // The tab is built on demand rather than telling the writer to come back once it is.
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(publisher_widget_))
        placeholder->materialize();
    quick_publish(*this, publisher_page());
}
