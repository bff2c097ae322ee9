// The compass's way into the window: the planner's card filter and stale mark, and the Sources tab.
#pragma once

#include "writer/compass_window.h"

class MainWindow;
class PlannerHost;

class CompassAdapter : public CompassWindow {
public:
    CompassAdapter(PlannerHost& planner, MainWindow& window) : planner_(planner), window_(window) {}

    // Every card passes while the planner's tab is not built.
    bool card_passes_planner_filter(const Card& card) override;
    void mark_planner_dirty() override;
    bool compass_has_sources_tab() const override;
    void open_source_item(const QString& album, const QString& item_id) override;

private:
    PlannerHost& planner_;
    MainWindow& window_;
};
