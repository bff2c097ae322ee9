// Stand-in for the Bubbles page until it is built.
#pragma once

#include "platform/feature_placeholder.h"

FeaturePlaceholder* new_bubbles_placeholder(QWidget* parent = nullptr);
