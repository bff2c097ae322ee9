// The mind map's tab, built on its first visit.
#include "app/main_window.h"

#include "app/mindmap_follower.h"
#include "app/planner_adapter.h"
#include "mindmap/mindmap_tab.h"

MindmapTab* MainWindow::mindmap_page() const { return qobject_cast<MindmapTab*>(mindmap_tab_); }

MindmapTab* MainWindow::_make_mindmap_tab()
{
    auto* tab = new MindmapTab(*context_, *planner_adapter_, nullptr, StagedBuildMode::InStages);
    mindmap_follower_->tab_built();
    return tab;
}
