// The planner's way into the window, which the mind map shares: the story commands, the
// outliner's view, the status bar, the planner's switches kept with the project's view state, the
// jump to the Writer, and the tabs that follow a planner refresh.
#pragma once

#include "planning/planner_window.h"

class MainWindow;
class MindmapFollower;
class OutlineAdapter;

class PlannerAdapter : public PlannerWindow {
public:
    PlannerAdapter(MainWindow& window, OutlineAdapter& outline, MindmapFollower& mindmap)
        : window_(window), outline_(outline), mindmap_(mindmap)
    {
    }

    CommandHost& command_host() override;
    QTreeView* outliner_view() override;
    bool show_planner_tags() const override { return show_tags_; }
    bool show_planner_summaries() const override { return show_summaries_; }
    void set_show_planner_tags(bool on) override { show_tags_ = on; }
    void set_show_planner_summaries(bool on) override { show_summaries_ = on; }
    void show_status_message(const QString& text, int timeout_ms) override;
    QWidget* planner_dialog_parent() override;
    int& planner_last_theme() override { return last_theme_; }
    std::shared_ptr<Scene> writer_current_scene() const override;
    void navigate_to_outliner_object(const OutlineObject& object) override;
    void _mark_bubbles_changed() override;
    void planner_refreshed() override;
    void sync_index_cards_text(const OutlineObject& object) override;
    void planner_edit_card(const std::shared_ptr<Card>& card) override;
    void open_source_item(const QString& album, const QString& item_id) override;
    void atlas_cards_changed() override;

private:
    MainWindow& window_;
    OutlineAdapter& outline_;
    MindmapFollower& mindmap_;
    bool show_tags_ = false;
    bool show_summaries_ = false;
    int last_theme_ = 0;
};
