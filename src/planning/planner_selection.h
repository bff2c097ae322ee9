// The planner's one selection of cards, scenes or chapters, shared by the planner board, the work
// areas and the timeline strips. It never mixes levels, keeps its items in selection order
// (membership by identity) and has an anchor from which Shift ranges start. Each operation tells
// which objects changed, so the caller repaints only those, and which object to mirror into the
// outliner.
#pragma once

#include "model/project.h"
#include "model/story_object.h"

enum class PlannerLevel { Card, Scene, Chapter };

// "card", "scene" or "chapter".
QString planner_level_name(PlannerLevel level);

struct SelectionChange {
    QList<StoryObject> changed;  // each object whose look may have changed, once
    StoryObject mirrored;        // the object to show as the outliner's current row, or none
};

class PlannerSelection {
public:
    std::optional<PlannerLevel> level() const { return level_; }
    const QList<StoryObject>& items() const { return items_; }
    const StoryObject& anchor() const { return anchor_; }
    bool contains(const StoryObject& object) const;
    bool is_empty() const { return items_.isEmpty(); }

    // Plain click: the object alone, and the anchor.
    SelectionChange set_single(const StoryObject& object, PlannerLevel level);
    // Ctrl-click: adds or removes the object; another level starts the selection again.
    SelectionChange toggle(const StoryObject& object, PlannerLevel level);
    // Shift-click on a card: the cards from the anchor to it in the list that holds both; anything
    // else behaves as a plain click. The anchor stays, so further ranges start from it again.
    SelectionChange extend_to(const StoryObject& object, PlannerLevel level, const Project& project);
    // Empties level, items and anchor; returns the formerly selected objects.
    QList<StoryObject> clear();
    // Keeps only the items still at hand; the level empties with the last item, the anchor stays.
    void prune(const std::function<bool(const StoryObject&)>& keep);

private:
    std::optional<PlannerLevel> level_;
    QList<StoryObject> items_;
    StoryObject anchor_;
};
