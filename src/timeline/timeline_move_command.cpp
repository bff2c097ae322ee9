/*
 * Takes and restores snapshots of one card's place, so that a move can be undone and redone.
 * CardPlace::of and sticky_changes_of record the two states around the move, and _apply writes
 * either one back: first the card's list and fields, then the tab's sticky lanes, then the views.
 * The model part works without the tab, which is skipped once it is gone.
 */
#include "timeline/timeline_move_command.h"

#include "model/structure_commands.h"
#include "planning/planning_log.h"
#include "timeline/timeline_widget.h"

namespace {

// A card is in one list; taking it out of every list also mends a card that was in two.
void take_card_everywhere(Project& project, const std::shared_ptr<Card>& card)
{
    while (const std::optional<CardContainer> container = find_card_container(project, card))
        take_by_identity(card_list(project, *container), card);
}

}  // namespace

// `held` is the pointer looked up in the lists, while the plain fields come from `card`. Without a
// container the index stays -1.
CardPlace CardPlace::of(const Project& project, const Card& card, const std::shared_ptr<Card>& held)
{
    CardPlace place{.lane = card.lane, .temp_scene = card.temp_scene, .tags = card.tags};
    place.container = find_card_container(project, held);
    if (place.container)
        place.index = int(card_list(project, *place.container).indexOf(held));
    return place;
}

QList<StickyChange> sticky_changes_of(const QString& card_id, const StickyLanes& before, const StickyLanes& after)
{
    QList<StickyChange> changes;
    const auto note = [&](const StickyKey& key) {
        // Both loops below can reach the same key, so one already recorded is skipped; entries of
        // other cards are ignored.
        if (key.second != card_id
            || std::any_of(changes.cbegin(), changes.cend(), [&](const StickyChange& c) { return c.key == key; }))
            return;
        const std::optional<int> old_lane = before.contains(key) ? std::optional(before.value(key)) : std::nullopt;
        const std::optional<int> new_lane = after.contains(key) ? std::optional(after.value(key)) : std::nullopt;
        // A lane of 1 that is gone afterwards is stored as 1 and nothing: undo inserts 1 again,
        // redo removes the entry.
        if (old_lane != new_lane)
            changes.append({key, old_lane, new_lane});
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        note(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        note(it.key());
    return changes;
}

TimelineMoveCommand::TimelineMoveCommand(CommandHost& host, TimelineWidget* timeline, std::shared_ptr<Card> card,
                                         CardPlace before, CardPlace after, QList<StickyChange> sticky_changes,
                                         QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Move card"), parent), host_(host), timeline_(timeline), card_(std::move(card)),
      before_(std::move(before)), after_(std::move(after)), sticky_changes_(std::move(sticky_changes))
{
}

void TimelineMoveCommand::redo()
{
    // QUndoStack::push calls redo at once, when the move is already in the model, so the first
    // call does nothing.
    if (std::exchange(first_redo_, false))
        return;
    _apply(after_, true);
}

void TimelineMoveCommand::undo() { _apply(before_, false); }

void TimelineMoveCommand::_apply(const CardPlace& place, bool after)
{
    Project& project = host_.command_project();
    // Taken out before the insertion, so the stored index counts within a list that no longer
    // holds the card.
    take_card_everywhere(project, card_);
    if (place.container)
        insert_clamped(card_list(project, *place.container), place.index, card_);
    card_->lane = place.lane;
    card_->temp_scene = place.temp_scene;
    card_->tags = place.tags;
    if (timeline_) {
        for (const StickyChange& change : sticky_changes_) {
            // No lane means the entry did not exist in that state, so it has to be removed rather
            // than set to a default.
            const std::optional<int>& lane = after ? change.after : change.before;
            if (lane)
                timeline_->sticky_lanes.insert(change.key, *lane);
            else
                timeline_->sticky_lanes.remove(change.key);
        }
    }
    // The model is already right; a view that fails to follow must not undo the step halfway.
    try {
        // The planner first: the tab's own rebuild then stands for the one the planner asks of it.
        host_.planner_refresh().refresh_planner();
        if (timeline_)
            timeline_->refresh_from_project();
    } catch (const std::exception& e) {
        qCWarning(lcPlanning).noquote() << "Timeline move: refresh failed:" << e.what();
    }
}
