// Stand-ins for the Atlas and Sources tabs until their pages are built; each offers the side
// pane that the window's Sidebar button shows and hides.
#pragma once

#include "platform/feature_placeholder.h"

FeaturePlaceholder* new_atlas_placeholder(QWidget* parent = nullptr);
FeaturePlaceholder* new_sources_placeholder(QWidget* parent = nullptr);
