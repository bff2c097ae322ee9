// Stand-ins for the Planner, Timeline and Bubbles pages until they are built. The planner's
// stand-in already has the board and work-area panes that the window sizes and toggles.
#pragma once

#include "platform/feature_placeholder.h"

FeaturePlaceholder* new_planner_placeholder(QWidget* parent = nullptr);
FeaturePlaceholder* new_timeline_placeholder(QWidget* parent = nullptr);
FeaturePlaceholder* new_bubbles_placeholder(QWidget* parent = nullptr);
