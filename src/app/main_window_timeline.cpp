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
    // Built in four turns when built in the background: the strips' shell, the sidebar's card
    // filter, its work boxes, then the project's strips. A tab needed at once runs them in a row.
    // The sidebar is the timeline's from the start, so it goes with a timeline dropped half built.
    auto* sidebar = new QWidget(timeline);
    sidebar->hide();
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    timeline->add_stage([this, layout] { layout->addWidget(_make_timeline_filter()); });
    timeline->add_stage([this, timeline, sidebar, layout] {
        layout->addWidget(
            _make_timeline_work_boxes(*sidebar->findChild<FilterWidget*>(QString(), Qt::FindDirectChildrenOnly)), 1);
        timeline->set_work_sidebar_content(sidebar);
    });
    timeline->add_stage([this, timeline] { timeline->set_project(session_->project()); });
    return timeline;
}

// The sidebar's card filter over the planner's work boxes, with the project's tags.
FilterWidget* MainWindow::_make_timeline_filter()
{
    auto* filter = new FilterWidget(*planner_host_);
    filter->populate_tags();
    return filter;
}

// The planner's work boxes beside the strips, to drag cards between the two, under `filter`.
QWidget* MainWindow::_make_timeline_work_boxes(FilterWidget& filter)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* work_area = new WorkArea(*planner_host_, filter);
    work_area->rebuild();
    scroll->setWidget(work_area);
    return scroll;
}
