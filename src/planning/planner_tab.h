// The Planner tab's page: the planner filter row above a splitter whose left pane is the planner
// flow in a scroll area and whose right pane is the work area with its own compact filter row.
// The flow is sized to its viewport by hand, because its height follows its width. The work
// area can be expanded to fill the tab.
#pragma once

#include "model/story_object.h"
#include "platform/staged_build.h"

#include <QWidget>

class ChapterScenesContainer;
class FilterWidget;
class PlannerHeadingRow;
class PlannerHost;
class QScrollArea;
class QSplitter;
class TimelineContentWidget;
class WorkArea;

class PlannerTab : public QWidget, public StagedSteps {
    Q_OBJECT
public:
    static constexpr int SPLITTER_RETRY_MS = 50;

    // Built in stages, the filter rows fill their choice lists one stage each.
    explicit PlannerTab(PlannerHost& host, StagedBuildMode build = StagedBuildMode::Whole, QWidget* parent = nullptr);

    FilterWidget* timeline_filter;
    QSplitter* planner_splitter;
    QScrollArea* timeline_scroll;
    TimelineContentWidget* timeline_content;
    QWidget* work_container;
    FilterWidget* work_filter;
    QScrollArea* work_scroll;
    WorkArea* work_area;

    QSplitter* splitter() const { return planner_splitter; }
    // The work area beside the flow, shown and hidden by the window's Sidebar button.
    void set_sidebar_visible(bool visible);
    bool is_sidebar_visible() const;

    // Sizes the flow, and builds the scenes that came near the view, once the current burst of
    // resize, layout and scroll events is over.
    void schedule_resize();
    // A flow built anew gets the scene boxes near the view on the next turn, with its sizing: the
    // rows alone take much of a turn on a large board. Until then the flow shows what it showed.
    void reveal_after_next_resize();
    void _resize_timeline_content();
    // Builds the scene boxes of the chapters within half a view above and below the visible part
    // of the flow, keeping what the writer looks at in place while the rows above change height;
    // those left when the turn's time is spent on the next turn.
    void _build_scenes_near_view();
    // The chapter flow that shows the object (a scene or a card), built; none when no flow does.
    ChapterScenesContainer* _built_container_showing(const StoryObject& object) const;
    // Gives the work area its remembered width once the splitter has a real size; after that the
    // user's dragging decides. Forced, it applies the width again.
    void _apply_planner_splitter_sizes(bool force = false);

    // The switches of the filter row show the window's flags, which opening a project may change.
    void sync_switches();

    // The work area alone fills the tab, or shares it with the flow again.
    void toggle_workarea_expanded(bool expanded);
    bool _workarea_expanded = false;

    // Hides or shows the chapter's scenes under its heading.
    void _toggle_chapter_visibility(const PlannerHeadingRow& heading_row, bool hide);
    // The flow's widget for a story object: a row of the flow, else a widget inside one; none for
    // books and for objects the flow does not show.
    QWidget* _find_planner_widget_for_object(const StoryObject& object) const;
    // Centres the object's widget in the flow's viewport, as far as the scroll range allows.
    void _scroll_planner_to_object(const StoryObject& object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _build_work_pane();
    void _reveal_near_view();

    PlannerHost& host_;
    bool resize_scheduled_ = false;
    bool building_near_view_ = false;
    const int saved_work_width_;
    bool splitter_sized_ = false;
    // The work pane's width limits while the work area is expanded.
    int kept_minimum_width_ = 0;
    int kept_maximum_width_ = QWIDGETSIZE_MAX;
};
