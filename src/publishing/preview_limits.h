// How much a preview renders: its page count and the words of manuscript it holds. A writer with a
// fast machine may raise them in the settings file; they are read once, when the tab is built.
#pragma once

#include "platform/json.h"

struct PreviewLimits {
    int max_pages;
    int word_budget;
};

// The limits the settings ask for, each clamped to its range and cut to a whole number; a missing
// key keeps its default, a value that is no number keeps it too and is logged.
PreviewLimits read_preview_limits(const ordered_json& settings);
