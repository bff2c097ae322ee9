// What the model's undo commands need of the window they run in: the project, the planner's
// refresh protocol, the outliner's tree and the Writer's card panel.
#pragma once

#include "model/planner_refresh.h"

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
