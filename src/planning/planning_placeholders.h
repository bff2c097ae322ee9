// Stand-ins for the Timeline and Bubbles pages until they are built.
#pragma once

#include "platform/feature_placeholder.h"

FeaturePlaceholder* new_timeline_placeholder(QWidget* parent = nullptr);
FeaturePlaceholder* new_bubbles_placeholder(QWidget* parent = nullptr);
