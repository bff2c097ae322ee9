// Moving cards on the Timeline tab: dragging card widgets to another column or strip or into the
// work sidebar, and dropping cards dragged from elsewhere onto a strip. A card that lands in a
// strip gets the tags the strip's filter demands, so that it shows there; every drag or drop is one
// undo step.
#include "model/strip_filter.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "planning/card_widget.h"
#include "planning/planner_lookups.h"
#include "timeline/strip_content.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_canvas.h"
#include "timeline/timeline_move_command.h"
#include "timeline/timeline_widget.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "platform/rounding.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QUndoStack>

namespace {

// Moves the card to the end of the scene's list, out of whatever list held it.
void move_card_to_scene(Project& project, const std::shared_ptr<Card>& card, const std::shared_ptr<Scene>& scene)
{
    // A card found in no list is simply appended; one already in this scene keeps its position
    // until sort_by_lane runs.
    if (const std::optional<CardContainer> from = find_card_container(project, card)) {
        if (same_container(*from, scene))
            return;
        card_list(project, *from).removeOne(card);
    }
    scene->cards.append(card);
}

// A scene's cards in lane order; cards of one lane keep their order.
void sort_by_lane(const std::shared_ptr<Scene>& scene)
{
    // The sort must be stable, or cards that share a lane would swap places with each drop.
    std::stable_sort(scene->cards.begin(), scene->cards.end(),
                     [](const auto& a, const auto& b) { return a->lane < b->lane; });
}

QString move_macro_text(qsizetype count)
{
    return count == 1 ? QStringLiteral("Move card on timeline")
                      : QStringLiteral("Move %1 cards on timeline").arg(count);
}

}  // namespace

QList<TimeCardWidget*> TimelineWidget::_selected_card_widgets() const
{
    // Stays empty unless the planner's selection is at card level, so a drag then moves the
    // grabbed card alone.
    QList<TimeCardWidget*> selected;
    if (planner().planner_selection_level() != PlannerLevel::Card)
        return selected;
    for (TimeCardWidget* widget : all_card_widgets())
        if (planner().planner_is_selected(widget->card))
            selected.append(widget);
    return selected;
}

TimeCardWidget* TimelineWidget::drag_primary() const { return drag_.primary; }

void TimelineWidget::start_drag(TimeCardWidget* card_widget)
{
    // Assigning a whole new state also drops the extras and offsets of an earlier drag.
    drag_ = DragState{.active = true, .lane_hints = true, .primary = card_widget};
    QList<TimeCardWidget*> dragged{card_widget};
    const QList<TimeCardWidget*> selected = _selected_card_widgets();
    // The rest of the selection comes along only when the grabbed card is part of it. The grabbed
    // card stays at index 0, which the loop below relies on to tell it from the extras.
    if (selected.contains(card_widget) && selected.size() > 1)
        for (TimeCardWidget* widget : selected) {
            // A card shown in two strips moves once.
            const bool same_card = std::any_of(dragged.cbegin(), dragged.cend(),
                                               [&](const TimeCardWidget* w) { return w->card == widget->card; });
            if (!same_card)
                dragged.append(widget);
        }
    // Every position first: moving one widget must not shift where the next one is read.
    QList<QPoint> positions;
    for (TimeCardWidget* widget : dragged)
        positions.append(widget->mapTo(this, QPoint(0, 0)));
    for (int i = 0; i < dragged.size(); ++i) {
        TimeCardWidget* widget = dragged[i];
        // The row lets go of the widget first, then the tab becomes its parent so that it can move
        // across strips. setParent hides a widget and puts it at the parent's origin, hence the
        // move and show that follow. `widget->row` still names the strip it came from, which
        // end_drag needs.
        widget->row.release_card_widget(widget);
        widget->setParent(this);
        widget->move(positions[i]);
        widget->show();
        if (i > 0) {
            drag_.extras.append(widget);
            // With the grabbed card at (100, 50) and another at (300, 110), the offset is (200,
            // 60), and the group keeps its shape while it moves.
            drag_.extra_offsets.append(positions[i] - positions[0]);
            widget->raise();
        }
    }
    card_widget->raise();
    // From here the grabbed card receives the mouse events wherever the pointer goes, until
    // end_drag releases the mouse.
    card_widget->grabMouse(Qt::ClosedHandCursor);
    setMouseTracking(true);
    for (StripContent* row : std::as_const(strip_contents))
        row->update();
}

void TimelineWidget::update_drag_extras_positions()
{
    if (!drag_.primary)
        return;
    // Extras and offsets are parallel lists. A widget destroyed during the drag is skipped but
    // keeps its index, so the others stay paired with their own offsets.
    for (int i = 0; i < drag_.extras.size(); ++i)
        if (drag_.extras[i])
            drag_.extras[i]->move(drag_.primary->pos() + drag_.extra_offsets[i]);
}

// The bottom edge is excluded, and a point in the gap between two strips belongs to neither, which
// gives null.
StripContent* TimelineWidget::_row_at(int canvas_y) const
{
    for (StripContent* row : strip_contents)
        if (canvas_y >= row->y() && canvas_y < row->y() + row->height())
            return row;
    return nullptr;
}

int TimelineWidget::_column_at(double x) const
{
    if (column_count() == 0)
        return 0;
    // The inner maximum keeps the upper bound of the clamp from falling below its lower bound of
    // 1. At a spacing of 100, x = 260 rounds to 3 steps and gives column 4; 0 comes back only when
    // there are no columns.
    const int max_scene = current_timeline() ? std::max(1, current_timeline()->max_scene) : column_count();
    return std::clamp(round_half_even_int(x / spacing()) + 1, 1, std::min(max_scene, column_count()));
}

int TimelineWidget::_landing_lane_in(StripContent* row, int column, double drop_height,
                                     const QSet<QString>& excluded, const QList<std::pair<int, int>>& placed) const
{
    // Occupancy comes from where the row's widgets stand now, without the cards that are leaving.
    // Cards placed earlier in the same drop have no widget at their new place yet, so they are
    // added from `placed`.
    LaneOccupancy occupied;
    for (const TimeCardWidget* widget : std::as_const(row->card_widgets))
        if (!excluded.contains(widget->card->id))
            occupied.place(widget->card->lane, {double(widget->x()), double(widget->x() + CARD_SLOT_WIDTH)});
    for (const auto& [placed_column, lane] : placed)
        occupied.place(lane, LaneSlot::of_column(placed_column, spacing()));
    return landing_lane(occupied, LaneSlot::of_column(column, spacing()), drop_height);
}

bool TimelineWidget::_move_into_sidebar(const std::shared_ptr<Card>& card, const QPoint& global_cursor)
{
    // Without a work area nothing is touched, and false lets the caller treat the drop as one on
    // the strips.
    WorkArea* area = timeline_work_area();
    if (!area)
        return false;
    CardContainer destination = LOOSE_CARDS;
    WorkBoxWidget* box = nullptr;
    // Climbs from the innermost widget under the cursor to the box around it; when the climb ends
    // without one, the card goes to the loose cards.
    for (QWidget* widget = area->childAt(area->mapFromGlobal(global_cursor)); widget && widget != area;
         widget = widget->parentWidget())
        if ((box = qobject_cast<WorkBoxWidget*>(widget))) {
            destination = box->container();
            break;
        }
    QList<std::shared_ptr<Card>>& target = card_list(project(), destination);
    qsizetype position = target.size();
    if (box) {
        const QList<CardWidget*> shown = box->card_widgets();
        position = shown.size();
        // The card goes before the first one whose middle lies below the cursor, or to the end
        // when there is none.
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i]->mapToGlobal(QPoint(0, shown[i]->height() / 2)).y() > global_cursor.y()) {
                position = i;
                break;
            }
    }
    if (const std::optional<CardContainer> from = find_card_container(project(), card))
        card_list(project(), *from).removeOne(card);
    // Clamped because the position was counted from the shown widgets, and the removal just above
    // may have shortened this very list: position 3 in a list cut to 2 becomes 2.
    target.insert(std::clamp<qsizetype>(position, 0, target.size()), card);
    // Without a column the strip layout passes the card over, and its lanes in all strips are
    // forgotten along with it.
    card->temp_scene.reset();
    sticky_lanes.removeIf([&](const auto& entry) { return entry.key().second == card->id; });
    return true;
}

void TimelineWidget::end_drag(const QPoint& global_cursor)
{
    if (!drag_.active)
        return;
    TimeCardWidget* primary = drag_.primary;
    if (primary) {
        primary->releaseMouse();
        primary->setCursor(Qt::ArrowCursor);
    }
    setMouseTracking(false);
    // The widgets are copied out and the state reset before any card moves, so code called from
    // here on finds no drag in progress.
    QList<QPointer<TimeCardWidget>> dragged{drag_.primary};
    dragged += drag_.extras;
    drag_ = DragState{};

    // All snapshots are taken before the first card moves, because each move shifts the indexes of
    // the cards behind it in a list.
    QHash<QString, CardPlace> before;
    for (const auto& widget : dragged)
        if (widget)
            before.insert(widget->card->id, CardPlace::of(project(), *widget->card, widget->card));
    const StickyLanes sticky_before = sticky_lanes;
    // The dragged cards must not block each other with the slots they are leaving.
    QSet<QString> excluded;
    for (const auto& widget : dragged)
        if (widget)
            excluded.insert(widget->card->id);

    // The cursor decides this once for the whole group, whereas on the strips each card lands by
    // its own position.
    const bool sidebar_hit = is_work_sidebar_visible() && timeline_work_area()
                             && work_sidebar_->rect().contains(work_sidebar_->mapFromGlobal(global_cursor));
    QList<std::shared_ptr<Card>> moved;
    QList<std::shared_ptr<Scene>> touched_scenes;
    QHash<const StripContent*, QList<std::pair<int, int>>> placements;
    for (const auto& widget : dragged) {
        if (!widget)
            continue;
        const std::shared_ptr<Card> card = widget->card;
        // Runs at every way out of this pass, including each `continue`. The widget is discarded
        // even when its card did not move, and the layout at the end places the card again.
        const auto finish = qScopeGuard([&widget] {
            widget->hide();
            widget->deleteLater();
        });
        if (sidebar_hit) {
            // Looked up before the move, since afterwards the card's list no longer tells which
            // scene it left.
            if (const std::optional<CardContainer> from = find_card_container(project(), card))
                if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&*from))
                    touched_scenes.append(*scene);
            if (_move_into_sidebar(card, global_cursor)) {
                moved.append(card);
                continue;
            }
        }
        const QPoint corner = canvas_->mapFrom(this, widget->pos());
        // The middle of the card picks the strip, and its left edge picks the column.
        const int middle_y = corner.y() + CARD_HEIGHT / 2;
        StripContent* target = _row_at(middle_y);
        const int column = _column_at(corner.x());
        // A drop outside the strips or on a collapsed one leaves the card as it was and adds
        // nothing to the undo step.
        if (!target || !column || target->strip->collapsed)
            continue;
        // Within its own strip the card keeps its tags as they are.
        if (&widget->row != target)
            card->tags = tags_for_strip(card->tags, parse_strip_filter(target->strip->tags));
        const std::shared_ptr<Scene>& new_scene = flat_scenes[column - 1];
        // Has to come before `temp_scene` is overwritten below. Columns count from 1 and
        // flat_scenes from 0.
        if (card->temp_scene && *card->temp_scene != column)
            touched_scenes.append(flat_scenes[*card->temp_scene - 1]);
        move_card_to_scene(project(), card, new_scene);
        touched_scenes.append(new_scene);
        card->temp_scene = column;
        // Kept per strip, so that two cards dropped on one column take different lanes instead of
        // covering each other.
        QList<std::pair<int, int>>& placed = placements[target];
        const int lane = _landing_lane_in(target, column, middle_y - target->y(), excluded, placed);
        placed.append({column, lane});
        // The sticky entry is what makes the landing lane last: the next layout rewrites
        // `card->lane` and looks here for the lane to keep.
        sticky_lanes.insert({target->strip.get(), card->id}, lane);
        card->lane = lane;
        if (&widget->row != target)
            sticky_lanes.remove({widget->row.strip.get(), card->id});
        moved.append(card);
    }
    // Sorted only after every card has its lane. A scene may be listed twice, which is harmless
    // because sorting it again changes nothing.
    for (const auto& scene : std::as_const(touched_scenes))
        sort_by_lane(scene);
    // Comes after the sort, so the recorded indexes are the final ones, and before the layout,
    // which may change lanes and sticky entries again.
    _push_moves(moved, before, sticky_before);
    recompute_all();
    for (StripContent* row : std::as_const(strip_contents))
        row->update();

    // Both the list a card left and the one it is in now need a refresh in the planner.
    QList<CardContainer> containers;
    for (const auto& card : std::as_const(moved)) {
        if (const std::optional<CardContainer>& from = before.value(card->id).container)
            containers.append(*from);
        if (const std::optional<CardContainer> now = find_card_container(project(), card))
            containers.append(*now);
    }
    planner().commands().planner_refresh().refresh_planner_for_containers(containers);
}

void TimelineWidget::_push_moves(const QList<std::shared_ptr<Card>>& moved, const QHash<QString, CardPlace>& before,
                                 const StickyLanes& sticky_before)
{
    // An empty macro would still leave a step on the undo stack that does nothing.
    if (moved.isEmpty())
        return;
    QUndoStack& stack = planner().undo_stack();
    stack.beginMacro(move_macro_text(moved.size()));
    // Every card has already moved here, so each "after" snapshot sees the finished lists; pushing
    // does not repeat the move.
    for (const auto& card : moved)
        stack.push(new TimelineMoveCommand(planner().commands(), this, card, before.value(card->id),
                                           CardPlace::of(project(), *card, card),
                                           sticky_changes_of(card->id, sticky_before, sticky_lanes)));
    stack.endMacro();
}

bool TimelineWidget::handle_external_drop(const QMimeData& mime, const QPoint& pos_in_canvas)
{
    StripContent* row = _row_at(pos_in_canvas.y());
    if (!row || row->strip->collapsed || column_count() == 0)
        return false;
    // The pointer is taken as the middle of the card, so half a slot (90 px) is taken off to find
    // its left edge. At a spacing of 100, x = 290 becomes 200 and gives column 3.
    const int column = _column_at(pos_in_canvas.x() - CARD_SLOT_WIDTH / 2.0);
    // A list of several cards takes precedence; the single id is read only when that list holds
    // nothing usable.
    QStringList ids = _extract_multi_card_ids(mime).value_or(QStringList());
    ids.removeAll(QString());
    if (ids.isEmpty())
        if (const QString id = dragged_card_id(mime).trimmed(); !id.isEmpty())
            ids = {id};
    if (ids.isEmpty())
        return false;

    // Recorded for all ids before any card moves, as in end_drag.
    QHash<QString, CardPlace> before;
    for (const QString& id : std::as_const(ids))
        if (const FoundCard found = find_card_by_id(project(), id))
            before.insert(id, CardPlace::of(project(), *found.card, found.card));
    const StickyLanes sticky_before = sticky_lanes;
    const std::shared_ptr<Scene>& scene = flat_scenes[column - 1];
    const StripFilter filter = parse_strip_filter(row->strip->tags);
    const double drop_height = pos_in_canvas.y() - row->y();
    QList<std::shared_ptr<Card>> placed_cards;
    QList<std::pair<int, int>> placed;
    QList<CardContainer> containers;
    for (int i = 0; i < ids.size(); ++i) {
        const FoundCard found = find_card_by_id(project(), ids[i]);
        if (!found)
            continue;
        containers.append(found.container);
        move_card_to_scene(project(), found.card, scene);
        found.card->tags = tags_for_strip(found.card->tags, filter);
        found.card->temp_scene = column;
        // Cards still to come are about to leave their present slots, so those slots count as
        // free; the ones already placed are passed in `placed`.
        const QStringList waiting = ids.mid(i + 1);
        const int lane = _landing_lane_in(row, column, drop_height, QSet<QString>(waiting.cbegin(), waiting.cend()), placed);
        placed.append({column, lane});
        sticky_lanes.insert({row->strip.get(), found.card->id}, lane);
        found.card->lane = lane;
        placed_cards.append(found.card);
    }
    // None of the ids belonged to a card of this project, so nothing has changed and the drop is
    // declined.
    if (placed_cards.isEmpty())
        return false;
    // Every card landed in the same column, so this is the one scene to sort.
    sort_by_lane(scene);
    _push_moves(placed_cards, before, sticky_before);
    recompute_all();
    containers.append(scene);
    planner().commands().planner_refresh().refresh_planner_for_containers(containers);
    return true;
}
