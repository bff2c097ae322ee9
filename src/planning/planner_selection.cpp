/*
 * Holds the selected objects, their level and the anchor, and works out what each click changes;
 * painting and the outliner are left to the caller. The level is set exactly while there are
 * items, and every operation keeps it so. A Shift range needs the anchor left by an earlier click
 * or toggle and otherwise falls back to a plain click.
 */
#include "planning/planner_selection.h"

#include "planning/planner_lookups.h"

namespace {

// Appends the object unless it is already listed.
void note(QList<StoryObject>& objects, const StoryObject& object)
{
    const bool listed = std::any_of(objects.cbegin(), objects.cend(),
                                    [&](const StoryObject& known) { return same_story_object(known, object); });
    if (!listed)
        objects.append(object);
}

// The objects that are in exactly one of the two lists.
QList<StoryObject> membership_changes(const QList<StoryObject>& before, const QList<StoryObject>& after)
{
    // Objects in both lists keep their look and are left out: A, B, C before and B, C, D after
    // give A, D.
    const auto listed_in = [](const QList<StoryObject>& list, const StoryObject& object) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const StoryObject& o) { return same_story_object(o, object); });
    };
    QList<StoryObject> changed;
    for (const StoryObject& object : before)
        if (!listed_in(after, object))
            note(changed, object);
    for (const StoryObject& object : after)
        if (!listed_in(before, object))
            note(changed, object);
    return changed;
}

}  // namespace

QString planner_level_name(PlannerLevel level)
{
    switch (level) {
    case PlannerLevel::Card:
        return QStringLiteral("card");
    case PlannerLevel::Scene:
        return QStringLiteral("scene");
    case PlannerLevel::Chapter:
        break;
    }
    return QStringLiteral("chapter");
}

bool PlannerSelection::contains(const StoryObject& object) const
{
    return std::any_of(items_.cbegin(), items_.cend(),
                       [&](const StoryObject& item) { return same_story_object(item, object); });
}

SelectionChange PlannerSelection::set_single(const StoryObject& object, PlannerLevel level)
{
    // The anchor moves even when the early return below reports no change.
    anchor_ = object;
    if (level_ == level && items_.size() == 1 && same_story_object(items_.first(), object))
        return {};
    // Copies the old items before they are replaced, since they lose their outline.
    SelectionChange change{items_, object};
    note(change.changed, object);
    level_ = level;
    items_ = {object};
    return change;
}

SelectionChange PlannerSelection::toggle(const StoryObject& object, PlannerLevel level)
{
    SelectionChange change{{}, object};
    if (items_.isEmpty() || level_ != level) {
        change.changed = items_;
        level_ = level;
        items_ = {object};
        anchor_ = object;
    } else if (contains(object)) {
        items_.removeIf([&](const StoryObject& item) { return same_story_object(item, object); });
        if (items_.isEmpty()) {
            level_.reset();
            anchor_ = {};
        } else if (same_story_object(anchor_, object)) {
            // Removing the anchor hands its role to the last item left: with A, B, C picked in
            // turn, dropping C makes B the anchor, while dropping A leaves C.
            anchor_ = items_.last();
        }
    } else {
        items_.append(object);
        anchor_ = object;
    }
    note(change.changed, object);
    return change;
}

SelectionChange PlannerSelection::extend_to(const StoryObject& object, PlannerLevel level, const Project& project)
{
    const auto* card = std::get_if<std::shared_ptr<Card>>(&object);
    const auto* anchor_card = std::get_if<std::shared_ptr<Card>>(&anchor_);
    // The anchor may have been pruned from the items, so it must still be selected to start a
    // range.
    if (level != PlannerLevel::Card || !card || !anchor_card || level_ != PlannerLevel::Card || !contains(anchor_))
        return set_single(object, level);
    const std::optional<CardContainer> shared = _planner_shared_card_container(project, *anchor_card, *card);
    if (!shared)
        return set_single(object, level);

    const QList<std::shared_ptr<Card>>& cards = card_list(project, *shared);
    // Both indexes are valid because the shared list holds both cards. In a, b, c, d with anchor
    // c, Shift-clicking a spans 2 down to 0 and selects a, b, c; then Shift-clicking d selects c,
    // d and reports a, b, d.
    const qsizetype from = cards.indexOf(*anchor_card);
    const qsizetype to = cards.indexOf(*card);
    QList<StoryObject> range;
    for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
        range.append(cards[i]);
    SelectionChange change{membership_changes(items_, range), object};
    items_ = range;
    return change;
}

QList<StoryObject> PlannerSelection::clear()
{
    if (items_.isEmpty() && !level_)
        return {};
    level_.reset();
    anchor_ = {};
    return std::exchange(items_, {});
}

void PlannerSelection::prune(const std::function<bool(const StoryObject&)>& keep)
{
    // Reports nothing about dropped items. An anchor left behind is harmless, as extend_to checks
    // that it is still selected.
    items_.removeIf([&](const StoryObject& item) { return !keep(item); });
    if (items_.isEmpty())
        level_.reset();
}
