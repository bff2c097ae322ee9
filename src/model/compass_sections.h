// The Writer sidebar's sections as a project stores them under compass_settings.
#pragma once

#include "platform/json.h"

// {"sections": [{key, label, visible}, ...]} with the ten sections in their default order.
ordered_json default_compass_settings();

// The saved sections that the program knows, in their saved order with the saved visibility
// (shown when unsaid) and the default labels, then every other section as it is by default.
// Unknown and repeated keys are dropped.
ordered_json merge_compass_settings(const ordered_json& saved);
