// The window's side of the planner: the status bar, the jump from a board heading to the Writer,
// the outliner's choice mirrored into the planner's selection, the mind map's stale mark, the
// outliner's expanded rows kept across a rebuild, and the Timeline tab built on the planner.
#include "app/main_window.h"

#include "app/timeline_adapter.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_tab.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "timeline/timeline_widget.h"
#include "planning/work_area.h"
#include "session/project_session.h"
#include "writer/aggregate_view.h"
#include "writer/writer_controller.h"
#include "platform/guarded.h"

#include <QLoggingCategory>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void MainWindow::show_status_message(const QString& text, int timeout_ms)
{
    statusBar()->showMessage(text, timeout_ms);
}

TimelineWidget* MainWindow::timeline_page() const { return qobject_cast<TimelineWidget*>(timeline_widget_); }

TimelineWidget* MainWindow::_make_timeline()
{
    auto* timeline = new TimelineWidget(*context_, *planner_host_, *timeline_adapter_);
    // The planner's work boxes beside the strips, to drag cards between the two, under a compact
    // card filter of their own.
    auto* sidebar = new QWidget;
    auto* filter = new FilterWidget(*planner_host_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    filter->populate_tags();
    auto* work_area = new WorkArea(*planner_host_, *filter);
    work_area->rebuild();
    scroll->setWidget(work_area);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter);
    layout->addWidget(scroll, 1);
    timeline->set_work_sidebar_content(sidebar);
    timeline->set_project(session_->project());
    return timeline;
}

std::shared_ptr<Scene> MainWindow::writer_current_scene() const { return writer_->current_scene(); }

void MainWindow::mark_planner_dirty() { planner_host_->mark_board_stale(); }

void MainWindow::planner_refreshed()
{
    if (AggregateView* view = writer_->aggregate_view(); view && writer_->continuous_view_shown())
        view->rebuild_if_active();
    if (TimelineWidget* timeline = timeline_page())
        timeline->follow_planner_refresh();
}

void MainWindow::navigate_to_outliner_object(const OutlineObject& object)
{
    if (std::holds_alternative<std::monostate>(object) || !outliner_)
        return;
    const QModelIndex index = outliner_model_->_find_index(object);
    if (!index.isValid()) {
        qCDebug(lcWindow).noquote() << "navigate_to_outliner_object: no outliner item for" << outline_name(object);
        return;
    }
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        outliner_->expand(ancestor);
    // Making another row current loads it into the Writer; a row the planner had made current
    // already is loaded as the Writer's tab is shown. Row first, tab second: the Writer loads
    // only the row gone to.
    outliner_->setCurrentIndex(index);
    outliner_->scrollTo(index);
    tabs_->setCurrentWidget(writer_tab_);
    writer_->reveal_current_scene();
}

void MainWindow::_mark_bubbles_changed()
{
    // The mind map's tab rebuilds while it is showing; otherwise it is only stale.
    bubbles_dirty_ = true;
    MindmapTab* bubbles = bubbles_page();
    if (bubbles && tabs_->currentWidget() == bubbles) {
        bubbles_dirty_ = false;
        bubbles->rebuild_in_stages();
    }
}

void MainWindow::mirror_outliner_choice(const OutlineObject& object)
{
    _focus_bubbles_on(object);
    if (!planner_host_)
        return;
    guarded(lcWindow(), "Mirroring the outliner's choice into the planner failed", [&] {
        std::optional<std::pair<StoryObject, PlannerLevel>> choice;
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
            choice.emplace(StoryObject(*scene), PlannerLevel::Scene);
        else if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
            choice.emplace(StoryObject(*chapter), PlannerLevel::Chapter);
        if (!choice)
            return;
        const auto& [story_object, level] = *choice;
        const QList<StoryObject> selected = planner_host_->planner_selection_items();
        if (selected.size() != 1 || !planner_host_->planner_is_selected(story_object)
            || planner_host_->planner_selection_level() != level)
            planner_host_->planner_set_single_selection(story_object, level);
    });
}

bool MainWindow::planner_moves_outliner() const { return planner_host_ && planner_host_->_syncing_selection; }

std::function<void()> MainWindow::keep_outliner_expansion()
{
    return [this, snapshot = outline_editor_->snapshot_expansion()] { outline_editor_->restore_expansion(snapshot); };
}
