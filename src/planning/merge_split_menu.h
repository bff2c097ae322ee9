// The Merge and Split entries of the planner's menus: merging the selected sibling cards, scenes
// or chapters into the first of them, and splitting an act or chapter into several.
#pragma once

#include "model/story_object.h"
#include "planning/planner_selection.h"

class PlannerHost;
class QMenu;
class QWidget;

// A selection that can be merged: two or more objects of one parent (cards only of a scene),
// sorted by their place in the parent so the first in story order survives.
struct MergeOffer {
    PlannerLevel level;
    QList<StoryObject> objects;
    StoryObject parent;
};
std::optional<MergeOffer> mergeable_selection(const PlannerHost& host);

// Appends the entries that apply to `this_obj` after a separator; tells whether it added any.
bool _planner_append_merge_split(QMenu& menu, PlannerHost& host, const StoryObject& this_obj, QWidget* anchor_widget);
