// The outline's way into the window: the outliner's view and undo history, the refreshes that
// follow a change of the story tree, and what the story's commands reach beyond the model (the
// planner's refresh protocol, the outliner's expanded rows, the compass's cards). The Jotter and
// the index cards go through it too.
#pragma once

#include "model/command_host.h"
#include "model/planner_refresh.h"
#include "outline/index_card_host.h"
#include "outline/jotter_host.h"
#include "outline/outliner_host.h"

class MainWindow;
class MindmapFollower;
class StudioContext;

class OutlineAdapter : public OutlinerHost, public IndexCardHost, public JotterHost, public CommandHost {
public:
    OutlineAdapter(MainWindow& window, StudioContext& context, MindmapFollower& mindmap)
        : window_(window), context_(context), mindmap_(mindmap)
    {
    }

    // The outliner, the index cards and the Jotter.
    QTreeView* outliner_view() override;
    QString get_structure_label(const QString& internal_name) const override;

    // OutlinerHost.
    QUndoStack& undo_stack() override;
    int words_per_page() const override;
    // Rebuilds the project's lists from the outliner's tree, brings the planner in line with the
    // tree, marks the mind map stale.
    void sync_after_outliner_move() override;
    void refresh_current_dynamic_texts() override;
    void refresh_current_index_cards() override;
    void refresh_planner() override { planner_refresh_.refresh_planner(); }
    void mark_planner_dirty() override;

    // IndexCardHost.
    OutlinerModel& outliner_model() override;
    void mark_project_changed() override;
    PendingEdits& pending_edits() override;

    // JotterHost.
    CommandHost& command_host() override { return *this; }

    // CommandHost.
    Project& command_project() override;
    PlannerRefresh& planner_refresh() override { return planner_refresh_; }
    OutlineTree* outline_tree() override;
    std::function<void()> keep_outliner_expansion() override;
    // The compass shows the cards of its scene again after a card command touched them.
    void refresh_card_panel_for(const CardContainer& container) override;

private:
    MainWindow& window_;
    StudioContext& context_;
    MindmapFollower& mindmap_;
    // The planner plugs in what each refresh does.
    PlannerRefresh planner_refresh_;
};
