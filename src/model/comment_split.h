// Comment records follow their text when a scene is cut in two: the records after the cut move
// to the second part with their offsets counted from its start, and a comment that spans the cut
// keeps only the part before it, so no record ever points past the text it belongs to.
#pragma once

#include "platform/json.h"

struct SplitComments {
    ordered_json kept = ordered_json::array();   // records of the text before the cut
    ordered_json moved = ordered_json::array();  // records of the text from the cut on
};

// `records` are one version's comment records (each with `start`, `end` and `anchor_text` in the
// text's plain-text positions); `position` is the cut in the same positions. Records that are
// not objects stay with the first part unchanged.
SplitComments split_comment_records(const ordered_json& records, int position);
