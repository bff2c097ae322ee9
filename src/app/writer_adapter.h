// The Writer's way into the window: the outliner's view, the host of its index cards, whether its
// tab and its sidebar show, the planner and the mind map following the outliner's choice, and the
// story commands.
#pragma once

#include "writer/writer_window.h"

class MainWindow;
class MindmapFollower;
class OutlineAdapter;

class WriterAdapter : public WriterWindow {
public:
    WriterAdapter(MainWindow& window, OutlineAdapter& outline, MindmapFollower& mindmap)
        : window_(window), outline_(outline), mindmap_(mindmap)
    {
    }

    QTreeView* outliner_view() override;
    IndexCardHost& index_card_host() override;
    bool writer_tab_is_current() const override;
    bool writer_sidebar_wanted() const override;
    void mirror_outliner_choice(const OutlineObject& object) override;
    bool planner_moves_outliner() const override;
    void refresh_planner() override;
    void refresh_current_dynamic_texts() override;
    CommandHost& command_host() override;
    void show_status_message(const QString& text, int timeout_ms) override;

private:
    MainWindow& window_;
    OutlineAdapter& outline_;
    MindmapFollower& mindmap_;
};
