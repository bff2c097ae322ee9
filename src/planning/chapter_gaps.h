// Where a dragged chapter can land on the planner flow: the gaps under each act heading and
// before and after each chapter's block (its heading with the scenes and note under it), each
// with the act and the slot in the act's chapter list it stands for.
#pragma once

#include "model/story_tree.h"

#include <QList>

#include <optional>

// One shown row of the flow, top down, in the flow's coordinates.
struct FlowRowGeometry {
    enum class Kind { ActHeading, ChapterHeading, Other };
    Kind kind = Kind::Other;
    int top = 0;
    int bottom = 0;
    std::shared_ptr<Act> act;  // the heading's act; for a chapter heading, the act it belongs to
};

struct ChapterGap {
    int y = 0;
    std::shared_ptr<Act> act;
    int slot = 0;  // counted before the dragged chapter is taken out
    bool operator==(const ChapterGap&) const = default;
};

// Under an act heading the act's slot 0; a chapter's block gives its own slot at its top and the
// next slot at its bottom, the block running down over the scenes and notes under the heading.
QList<ChapterGap> _gap_candidates(const QList<FlowRowGeometry>& rows);
// The gap nearest to `y`; the first of equally near ones; none without gaps.
std::optional<ChapterGap> _best_candidate(const QList<ChapterGap>& gaps, int y);
