/*
 * Builds the Merge and Split entries for an object's menu and carries out the chosen one by
 * pushing a single undo command. _planner_append_merge_split decides what applies while the menu
 * is being filled: mergeable_selection checks and orders the selected siblings, splittable looks
 * at the object itself. Each action keeps copies of what it will work on and hands them to
 * merge_selection or split_object when triggered. Both push their command, which runs it at once,
 * and then report in the status bar.
 */
#include "planning/merge_split_menu.h"

#include "planning/merge_split_commands.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"
#include "platform/prompts.h"

#include <QMenu>
#include <QUndoStack>

namespace {

constexpr int STATUS_MESSAGE_MS = 3000;

QString level_label_lower(const PlannerHost& host, const QString& level)
{
    return level == QLatin1String("Card") ? QStringLiteral("card") : host.label(level).toLower();
}

bool splittable(const StoryObject& object)
{
    const bool act_or_chapter = std::holds_alternative<std::shared_ptr<Act>>(object)
                                || std::holds_alternative<std::shared_ptr<Chapter>>(object);
    // With a single child there would be nothing to put in a second piece.
    return act_or_chapter && _children_attr_of(object).size() >= 2;
}

void merge_selection(PlannerHost& host, const MergeOffer& offer)
{
    const StoryObject& survivor = offer.objects.first();
    const QString level = _level_of_model(survivor);
    // The stack owns the command and runs its redo inside push, so the consumed objects have
    // already left the parent when the selection is cleared.
    host.undo_stack().push(new MergeBubblesCmd(host.commands(), survivor, offer.objects.mid(1), offer.parent));
    host.planner_clear_selection();
    const QString name = story_name(survivor).isEmpty() ? QStringLiteral("item") : story_name(survivor);
    host.window().show_status_message(
        QObject::tr("Merged %1 %2s into “%3”.").arg(offer.objects.size()).arg(level_label_lower(host, level), name),
        STATUS_MESSAGE_MS);
}

void split_object(PlannerHost& host, const StoryObject& target, QWidget* anchor_widget)
{
    const QString level = _level_of_model(target);
    const QString child_level = child_level_of(level);
    // Counted before the push, because the command moves children out of the target and the
    // message still needs the old number.
    const int children = int(_children_attr_of(target).size());
    // The upper limit is the child count, so no piece ends up empty: an act of five chapters can
    // be cut into two to five.
    const std::optional<int> pieces =
        prompts().int_input(anchor_widget, QObject::tr("Split %1").arg(host.label(level)),
                            QObject::tr("Split into how many %1s?\n(%2 %3s will be divided as evenly as possible.)")
                                .arg(level_label_lower(host, level))
                                .arg(children)
                                .arg(level_label_lower(host, child_level)),
                            2, 2, std::max(2, children));
    if (!pieces || *pieces < 2)
        return;
    host.undo_stack().push(
        new SplitBubblesCmd(host.commands(), target, *pieces, story_parent_of(host.project(), target)));
    host.window().show_status_message(
        QObject::tr("Split %1 into %2 parts.").arg(level_label_lower(host, level)).arg(std::min(*pieces, children)),
        STATUS_MESSAGE_MS);
}

}  // namespace

std::optional<MergeOffer> mergeable_selection(const PlannerHost& host)
{
    const std::optional<PlannerLevel> level = host.planner_selection_level();
    QList<StoryObject> objects = host.planner_selection_items();
    if (!level || objects.size() < 2)
        return std::nullopt;
    const Project& project = host.project();
    const StoryObject parent = story_parent_of(project, objects.first());
    // Cards of work boxes and loose cards have no scene as parent and never merge.
    if (!is_story_object(parent))
        return std::nullopt;
    // One object under another parent rules out the whole merge, even for scenes that are
    // neighbours across a chapter border.
    for (const StoryObject& object : objects)
        if (!same_story_object(story_parent_of(project, object), parent))
            return std::nullopt;
    const QList<StoryObject> siblings = _children_attr_of(parent);
    const auto position = [&](const StoryObject& object) {
        const auto found = std::find_if(siblings.cbegin(), siblings.cend(),
                                        [&](const StoryObject& sibling) { return same_story_object(sibling, object); });
        return found - siblings.cbegin();  // not found sorts last
    };
    // The place in the parent, not the order of selection, picks the survivor: objects at
    // positions 4, 1 and 2 come out as 1, 2, 4.
    std::stable_sort(objects.begin(), objects.end(),
                     [&](const StoryObject& a, const StoryObject& b) { return position(a) < position(b); });
    return MergeOffer{*level, objects, parent};
}

bool _planner_append_merge_split(QMenu& menu, PlannerHost& host, const StoryObject& this_obj, QWidget* anchor_widget)
{
    const std::optional<MergeOffer> offer = mergeable_selection(host);
    // The object the menu belongs to must itself be selected, or the entry would merge things
    // elsewhere.
    const bool can_merge = offer && host.planner_is_selected(this_obj);
    const bool can_split = splittable(this_obj);
    if (!can_merge && !can_split)
        return false;
    menu.addSeparator();
    if (can_merge) {
        const QString label = level_label_lower(host, _level_of_model(offer->objects.first()));
        QAction* action = menu.addAction(QObject::tr("Merge %1 %2s").arg(offer->objects.size()).arg(label));
        action->setToolTip(QObject::tr("Combine the selected %1s into the first one").arg(label));
        // The copied offer keeps the merge to the objects the label counted, even if the selection
        // changes meanwhile. The host is held by reference and must outlive the menu.
        QObject::connect(action, &QAction::triggered, &menu, [&host, offer = *offer] { merge_selection(host, offer); });
    }
    if (can_split) {
        const QString level = _level_of_model(this_obj);
        QAction* action = menu.addAction(QObject::tr("Split…"));
        action->setToolTip(QObject::tr("Divide this %1's %2s into several %1s")
                               .arg(level_label_lower(host, level), level_label_lower(host, child_level_of(level))));
        // Becomes null if the widget is destroyed before the action is triggered, where a raw
        // pointer would dangle.
        const QPointer<QWidget> anchor(anchor_widget);
        QObject::connect(action, &QAction::triggered, &menu,
                         [&host, this_obj, anchor] { split_object(host, this_obj, anchor.data()); });
    }
    menu.setToolTipsVisible(true);
    return true;
}
