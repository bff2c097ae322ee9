// The mind map's tab, built on its first visit, and Ctrl+0, which fits the whole map while it shows.
#include "app/main_window.h"

#include "app/mindmap_follower.h"
#include "app/planner_adapter.h"
#include "mindmap/mindmap_tab.h"
#include "writer/writer_controller.h"

#include <QTabWidget>

MindmapTab* MainWindow::mindmap_page() const { return qobject_cast<MindmapTab*>(mindmap_tab_); }

MindmapTab* MainWindow::_make_mindmap_tab()
{
    auto* tab = new MindmapTab(*context_, *planner_adapter_, nullptr, StagedBuildMode::InStages);
    mindmap_follower_->tab_built();
    return tab;
}

void MainWindow::_reset_zoom_of_shown_page()
{
    if (MindmapTab* map = mindmap_page(); map && tabs_->currentWidget() == map)
        map->fit_whole_map();
    else
        writer_->zoom_reset();
}
