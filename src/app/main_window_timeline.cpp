// The Timeline tab, built on its first visit on the planner's work boxes and card filter.
#include "app/main_window.h"

#include "app/timeline_adapter.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "planning/work_area.h"
#include "session/project_session.h"
#include "timeline/timeline_widget.h"

#include <QScrollArea>
#include <QVBoxLayout>

TimelineWidget* MainWindow::timeline_page() const { return qobject_cast<TimelineWidget*>(timeline_widget_); }

TimelineWidget* MainWindow::_make_timeline()
{
    auto* timeline = new TimelineWidget(*context_, *planner_host_, *timeline_adapter_);
    // Built in three turns when built in the background: the strips' shell, then the sidebar, then
    // the project's strips. A tab needed at once runs them in a row.
    timeline->add_stage([this, timeline] { timeline->set_work_sidebar_content(_make_timeline_sidebar()); });
    timeline->add_stage([this, timeline] { timeline->set_project(session_->project()); });
    return timeline;
}

QWidget* MainWindow::_make_timeline_sidebar()
{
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
    return sidebar;
}
