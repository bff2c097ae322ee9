// What the model's undo commands need of the window they run in: the project, the planner's
// refresh protocol, the outliner's tree and the Writer's card panel.
#pragma once

#include "model/planner_refresh.h"

#include <QString>

#include <functional>

class OutlineTree;

class CommandHost {
public:
    virtual ~CommandHost() = default;

    virtual Project& command_project() = 0;
    virtual PlannerRefresh& planner_refresh() = 0;
    // The outliner's tree, or nullptr when the window has none.
    virtual OutlineTree* outline_tree() = 0;
    // Notes which outliner rows are expanded and returns how to expand them again once the tree
    // is rebuilt from the same objects; nothing to restore when the host shows no outliner.
    virtual std::function<void()> keep_outliner_expansion() { return {}; }
    // Rebuilds the Writer's card panel when it shows the container's scene.
    virtual void refresh_card_panel_for(const CardContainer& container) = 0;
};

// The refresh after a structural change: the outliner's tree rebuilt from the project with its
// expanded rows kept (when `rebuild_outliner`), then the planner, which also marks the mind map
// stale. Each step on its own, logged under `command` when it fails, so one failing step does
// not keep the next from running.
void refresh_story_views(CommandHost& host, const QString& command, bool rebuild_outliner);
