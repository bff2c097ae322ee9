// Stand-in for the Publisher page until publishing is built.
#pragma once

#include "platform/feature_placeholder.h"

FeaturePlaceholder* new_publisher_placeholder(QWidget* parent = nullptr);
