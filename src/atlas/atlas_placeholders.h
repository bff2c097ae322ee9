// The stand-in for the Atlas tab until its page is built; it offers the side pane that the
// window's Sidebar button shows and hides.
#pragma once

#include "widgets/feature_placeholder.h"

FeaturePlaceholder* new_atlas_placeholder(QWidget* parent = nullptr);
