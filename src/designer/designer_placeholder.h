// Stand-in for the Designer page until the page designer is built.
#pragma once

#include "widgets/feature_placeholder.h"

FeaturePlaceholder* new_designer_placeholder(QWidget* parent = nullptr);
