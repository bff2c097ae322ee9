// The Timeline tab's edits of timelines and strips. They change the project's timelines directly
// (they are no undo steps) and mark the project changed, so closing or opening another project
// asks before they are lost.
#include "model/strip_filter.h"
#include "planning/planner_host.h"
#include "timeline/strip_dialog.h"
#include "timeline/timeline_widget.h"
#include "timeline/timeline_window.h"
#include "platform/prompts.h"

#include <QComboBox>

void TimelineWidget::select_timeline(const QString& name)
{
    // An unknown name or the current one changes nothing, so the calls below run only for a real
    // switch.
    if (!project().timelines.find(name) || name == current_key_)
        return;
    current_key_ = name;
    if (timeline_combo_->currentText() != name) {
        // The flag is up while the index changes, marking the change as made by code and not by
        // the user.
        filling_combo_ = true;
        timeline_combo_->setCurrentIndex(timeline_combo_->findText(name));
        filling_combo_ = false;
    }
    // Sticky lanes belong to the strips shown so far, so they go before the new timeline is built.
    _clear_sticky_lanes();
    refresh_from_project();
}

void TimelineWidget::add_timeline()
{
    const std::optional<QString> typed =
        prompts().text_input(planner().window().planner_dialog_parent(), tr("Add Timeline"), tr("Timeline Name:"));
    // A cancelled prompt becomes an empty name and leaves by the same check as a blank one. A name
    // already in use is refused too.
    const QString name = typed.value_or(QString()).trimmed();
    if (name.isEmpty() || project().timelines.find(name))
        return;
    project().timelines.insert(name, Timeline(name));
    // Set before the calls below, so that they already work with the new timeline.
    current_key_ = name;
    update_timeline_combo();
    _clear_sticky_lanes();
    refresh_from_project();
    _changed();
}

void TimelineWidget::rename_timeline()
{
    if (!current_timeline())
        return;
    const std::optional<QString> typed = prompts().text_input(planner().window().planner_dialog_parent(),
                                                              tr("Edit Timeline"), tr("New Name:"), current_key_);
    const QString name = typed.value_or(QString()).trimmed();
    // The rename comes last in the condition, so it is tried only with a new, non-empty name; if
    // it is refused, nothing has changed.
    if (name.isEmpty() || name == current_key_ || !project().timelines.rename(current_key_, name))
        return;
    // The old key no longer exists after the rename, so current_key_ must follow. The strips are
    // the same, so they are not rebuilt.
    current_key_ = name;
    update_timeline_combo();
    _changed();
}

void TimelineWidget::delete_timeline()
{
    // The last timeline cannot be deleted, which guarantees that a neighbour is left to select
    // afterwards.
    if (project().timelines.size() <= 1 || !current_timeline())
        return;
    const QString question =
        tr("This will delete the timeline \"%1\" and all strips in it. Are you sure?").arg(current_key_);
    if (prompts().question(planner().window().planner_dialog_parent(), tr("Delete Timeline"), question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read before the removal. The timeline that moves into the freed place becomes current, or
    // the new last one: of three, deleting index 0 selects the former second, and deleting index 2
    // selects index 1.
    const int index = timeline_combo_->currentIndex();
    project().timelines.remove(current_key_);
    current_key_ = project().timelines.keys().value(std::min(index, int(project().timelines.size()) - 1));
    update_timeline_combo();
    _clear_sticky_lanes();
    refresh_from_project();
    _changed();
}

// ---- Strips ----

bool TimelineWidget::_strip_name_taken(const QString& name, const Strip* except) const
{
    return project().timelines.find_strip_named(name, except) != nullptr;
}

// Asks until the name is free or the user cancels, which gives nullopt. A refused answer fills the
// next dialog, so the theme and tags typed with it are not lost. The strip being edited is left
// out of the check, so it can keep its own name.
std::optional<StripValues> TimelineWidget::_ask_unique_strip_values(StripValues values, const Strip* editing)
{
    for (;;) {
        // When ask_strip_values is set, it answers in place of the dialog.
        const std::optional<StripValues> answer =
            ask_strip_values ? ask_strip_values(values) : StripDialog::ask(values, planner().window().planner_dialog_parent());
        if (!answer)
            return std::nullopt;
        if (!_strip_name_taken(answer->name, editing))
            return answer;
        prompts().warning(planner().window().planner_dialog_parent(), tr("Duplicate Strip Name"),
                          tr("A strip named \"%1\" already exists in this project. Strip names must be unique "
                             "across all timelines.")
                              .arg(answer->name.trimmed()));
        values = *answer;
    }
}

// Makes each tag named in a strip's filter known to the project.
void TimelineWidget::_register_filter_tags(const QString& filter)
{
    for (const QString& tag : flatten_strip_tags(filter))
        project().add_or_get_tag(tag);
}

void TimelineWidget::add_strip()
{
    Timeline* timeline = current_timeline();
    if (!timeline)
        return;
    const std::optional<StripValues> values = _ask_unique_strip_values({}, nullptr);
    if (!values)
        return;
    timeline->strips.append(std::make_shared<Strip>(values->name, values->theme, values->tags));
    _register_filter_tags(values->tags);
    _clear_sticky_lanes();
    reload_timeline();
    _changed();
}

void TimelineWidget::edit_strip(const std::shared_ptr<Strip>& strip)
{
    const std::optional<StripValues> values =
        _ask_unique_strip_values({strip->name, strip->theme, strip->tags}, strip.get());
    if (!values)
        return;
    // The strip is changed in place, so whatever holds a pointer to it stays valid and its
    // collapsed state is kept.
    strip->name = values->name;
    strip->theme = values->theme;
    strip->tags = values->tags;
    _register_filter_tags(values->tags);
    _changed();
    // The planner first: the tab's own rebuild then stands for the one the planner asks of it.
    planner().commands().planner_refresh().refresh_planner();
    _clear_sticky_lanes();
    refresh_from_project();
}

void TimelineWidget::remove_strip(const std::shared_ptr<Strip>& strip)
{
    Timeline* timeline = current_timeline();
    // A strip that is not in the current timeline is not removed, and the project is not marked
    // changed.
    if (!timeline || !timeline->strips.removeOne(strip))
        return;
    // Sticky lanes are keyed by the strip's raw pointer, so they must not outlive the strip.
    _clear_sticky_lanes();
    reload_timeline();
    _changed();
}

void TimelineWidget::move_strip_up(const std::shared_ptr<Strip>& strip) { _move_strip_by(strip, -1); }

void TimelineWidget::move_strip_down(const std::shared_ptr<Strip>& strip) { _move_strip_by(strip, 1); }

// Swaps the strip with its neighbour and stops at both ends: the first strip moved up gives
// neighbour -1. The index needs its own check, because a strip not found has index -1, and a step
// down would make neighbour 0 look valid. Sticky lanes stay, as they depend on the strip and not
// on its place.
void TimelineWidget::_move_strip_by(const std::shared_ptr<Strip>& strip, int step)
{
    Timeline* timeline = current_timeline();
    if (!timeline)
        return;
    const qsizetype index = timeline->strips.indexOf(strip);
    const qsizetype neighbour = index + step;
    if (index < 0 || neighbour < 0 || neighbour >= timeline->strips.size())
        return;
    timeline->strips.swapItemsAt(index, neighbour);
    reload_timeline();
    _changed();
}

void TimelineWidget::toggle_strip_collapsed(const std::shared_ptr<Strip>& strip)
{
    strip->collapsed = !strip->collapsed;
    // Collapsing affects this strip alone, so the others are not recomputed.
    recompute_strip(strip);
    _changed();
}

bool TimelineWidget::can_add_cards() const { return planner().add_card_with_tags || planner().add_card; }

void TimelineWidget::add_card_at(const std::shared_ptr<Strip>& strip, int column, int lane)
{
    // Columns count from 1 while flat_scenes counts from 0: with five scenes, columns 1 to 5 reach
    // indexes 0 to 4.
    if (column < 1 || column > column_count() || !can_add_cards())
        return;
    const std::shared_ptr<Scene> scene = flat_scenes[column - 1];
    // The add callbacks report no result here, so a grown card list is the sign that a card was
    // made.
    const qsizetype cards_before = scene->cards.size();
    // The tags that show the new card in this strip, as far as the writer keeps them.
    const StripFilter filter = parse_strip_filter(strip->tags);
    // Every tag in at_least is needed, but one from any_of is enough. With A and B in at_least and
    // C and D in any_of, the new card is offered A, B and C.
    QStringList tags = filter.at_least;
    if (!filter.any_of.isEmpty())
        tags.append(filter.any_of.first());
    if (planner().add_card_with_tags)
        planner().add_card_with_tags(scene, tags);
    else
        planner().add_card(scene);
    if (scene->cards.size() > cards_before) {
        const auto& card = scene->cards.last();
        // The new card is taken to be the last in its scene. Its column and lane are recorded
        // before recompute_all, so that the layout can place it in the lane the caller asked for.
        card->temp_scene = column;
        sticky_lanes.insert({strip.get(), card->id}, lane);
    }
    recompute_all();
}
