/*
 * Turns requests to add, delete, move, merge, split and reorder story objects into commands on the
 * tab's undo stack, after checking them against the model. Deletions started from the map's
 * actions ask first, and delete_node then carries them out. A push may rebuild the canvas and
 * delete its nodes, so ids and model objects, not node pointers, are what stays usable across one.
 * Adding stores the new object's place, pushes the command, then schedules a rebuild that selects
 * the new node and starts its inline edit. Moving an act between books is the one structural
 * change made without a command.
 */
#include "mindmap/mindmap_structure_edits.h"

#include "model/card.h"
#include "model/card_commands.h"
#include "model/color_tables.h"
#include "model/project.h"
#include "model/structure_commands.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/card_grid.h"
#include "mindmap/free_spot_search.h"
#include "planning/merge_split_commands.h"
#include "mindmap/mindmap_order.h"
#include "mindmap/mindmap_view.h"
#include "planning/planner_lookups.h"
#include "planning/planner_window.h"
#include "platform/prompts.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QGraphicsScene>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

namespace {

constexpr int DELETE_LIST_LENGTH = 3;

const QString UNDO_HINT = QStringLiteral("<br><br>This can be undone with Ctrl+Z.");

// Null when the variant holds another type, so callers use it both as a type test and to get the
// object.
template <typename T>
std::shared_ptr<T> as(const StoryObject& object)
{
    const auto* held = std::get_if<std::shared_ptr<T>>(&object);
    return held ? *held : nullptr;
}

QString plural(qsizetype count) { return count == 1 ? QString() : QStringLiteral("s"); }

// The selected nodes that no selected ancestor takes along.
QList<StoryNode*> without_selected_ancestors(const QList<StoryNode*>& nodes)
{
    QList<StoryNode*> kept;
    for (StoryNode* node : nodes) {
        bool covered = false;
        // Climbs the whole parent chain, not just one step: with an act and one of its scenes
        // selected, but not the chapter between them, the scene is still dropped. It goes with the
        // act anyway, and keeping it would count it twice.
        for (StoryNode* up = node->parent_node; up && !covered; up = up->parent_node)
            covered = nodes.contains(up);
        if (!covered)
            kept.append(node);
    }
    return kept;
}

// Moves an act between books. The outliner has no command for it, so it is no undo step.
bool move_act(const std::shared_ptr<Act>& act, const std::shared_ptr<Book>& from, const std::shared_ptr<Book>& to)
{
    // The take comes last in the condition: by then both books are known and differ, so an act
    // taken out of one is sure to be appended to the other, and a refused move changes nothing.
    if (!from || !to || from == to || take_by_identity(from->acts, act) < 0)
        return false;
    to->acts.append(act);
    return true;
}

}  // namespace

MindmapStructureEdits::MindmapStructureEdits(MindmapTab& tab, PlannerWindow& window) : tab_(tab), window_(window) {}

QString MindmapStructureEdits::_lower_label(const QString& level) const
{
    return tab_._label_for_level(level).toLower();
}

void MindmapStructureEdits::edit_after_rebuild(const QString& model_id, bool centre)
{
    // The zero timer waits until control is back in the event loop, so the caller's push and what
    // it sets off have finished. With the tab as context, the call is dropped if the tab is
    // destroyed first; the id is captured by value because the caller's string may be gone by
    // then.
    QTimer::singleShot(0, &tab_, [this, model_id, centre] {
        tab_.rebuild_in_stages();
        tab_.after_rebuild([this, model_id, centre] {
            // Found by id only now, as the rebuild may have replaced the nodes. An object that has
            // no node any more ends the edit quietly.
            StoryNode* node = tab_.node(model_id);
            if (!node)
                return;
            tab_.canvas()->clearSelection();
            node->setSelected(true);
            if (centre)
                tab_.view()->centerOn(node);
            node->start_inline_edit();
        });
    });
}

// ---- adding ----

void MindmapStructureEdits::add_child_for(const StoryObject& parent, const QString& child_level, QPointF point)
{
    // Cards take a path of their own, outside the outliner's model; one asked for under anything
    // but a scene is ignored.
    if (child_level == QLatin1String("Card")) {
        if (const auto scene = as<Scene>(parent))
            _add_card(scene, point);
        return;
    }
    OutlinerModel& model = tab_.context().outliner_model();
    const QModelIndex parent_index = model._find_index(outline_object_from(parent));
    // Only a book may go on with an invalid index, which in Qt stands for the model's root; for
    // other parents it would put the child in the wrong place.
    if (!parent_index.isValid() && !std::holds_alternative<std::shared_ptr<Book>>(parent)) {
        tab_.status_message(tr("Couldn't add — parent isn't in the outliner."), 3000);
        return;
    }
    auto* command = new AddItemCommand(model, parent_index, child_level,
                                       tr("New %1").arg(tab_._label_for_level(child_level)), OutlineSync::PerRow);
    // The command already holds the new object before it is pushed, so its id can be read here.
    // Storing the place first lets a rebuild set off by the push find it.
    const QString id = story_id(story_object_from(command->obj));
    tab_._write_position(id, point);
    tab_.undo_stack().push(command);
    // Opens the parent's row so that the new one can be seen; a parent without a row has nothing
    // to open.
    if (QTreeView* outliner = window_.outliner_view(); outliner && parent_index.isValid())
        outliner->expand(parent_index);
    edit_after_rebuild(id, false);
}

void MindmapStructureEdits::_add_card(const std::shared_ptr<Scene>& scene, QPointF point)
{
    // `bounded` leaves out its upper limit, so the result is a valid index into `themes`.
    const int theme = int(QRandomGenerator::global()->bounded(int(themes.size())));
    auto card = std::make_shared<Card>(tr("Untitled"), QStringList(), theme);
    // A scene with a node on the map gives the card its next grid slot, which replaces the
    // caller's point; that point counts only when the scene has no node.
    if (const StoryNode* scene_node = tab_.node(scene->id)) {
        const MindmapLayoutTools::CanvasSnapshot canvas = tab_.layout_tools().snapshot();
        point = new_card_slot(canvas.map, canvas.index_of(scene_node));
    }
    // Written before the push for the same reason as in add_child_for, and with the scene's id, so
    // the entry tells which scene the place belongs to.
    write_bubble_position(tab_._bubbles_data(), card->id, point, scene->id);
    tab_.undo_stack().push(new AddCardCommand(window_.command_host(), scene, card));
    edit_after_rebuild(card->id, false);
}

void MindmapStructureEdits::add_child_action(StoryNode& node)
{
    // An empty child level means that nothing can stand under this node.
    const QString child_level = child_level_of(node.level);
    if (node.is_card() || child_level.isEmpty())
        return;
    // Done before the snapshot below, which records each node's visibility, so the search for a
    // spot starts from the unfolded children.
    if (node._children_hidden) {
        // Unfolded for good, so the new child shows at once and after every rebuild.
        node._show_children_visually(true);
        tab_._write_hidden_state(node.model_id, false);
    }
    // A new card finds its grid slot itself; other children search for a free spot in the fan.
    QPointF point = node.pos();
    if (child_level != QLatin1String("Card")) {
        const MindmapLayoutTools::CanvasSnapshot canvas = tab_.layout_tools().snapshot();
        point = next_child_position(canvas.map, canvas.index_of(&node));
    }
    add_child_for(node.model_obj, child_level, point);
}

void MindmapStructureEdits::add_child_to_selected()
{
    // With nothing selected, the child goes to the first book; an empty map does nothing.
    StoryNode* node = tab_.selected_node();
    if (!node && !tab_.roots().isEmpty())
        node = tab_.roots().first();
    if (!node)
        return;
    // A card has no children, so the new card becomes its sibling, added to the scene the selected
    // card stands under.
    if (node->is_card()) {
        if (node->parent_node)
            add_child_for(node->parent_node->model_obj, node->level, node->pos());
        return;
    }
    add_child_action(*node);
}

// ---- deleting ----

void MindmapStructureEdits::delete_node(StoryNode& node)
{
    CommandHost& host = window_.command_host();
    // The card's scene is looked up in the model, not taken from the canvas. A card without a
    // scene, or below an object without an outliner row, is left alone without a message.
    if (const auto card = node.card()) {
        if (const auto scene = as<Scene>(story_parent_of(host.command_project(), node.model_obj)))
            tab_.undo_stack().push(new DeleteCardCommand(host, card, scene));
        return;
    }
    OutlinerModel& model = tab_.context().outliner_model();
    const QModelIndex index = model._find_index(outline_object_from(node.model_obj));
    if (index.isValid())
        tab_.undo_stack().push(new DeleteItemCommand(model, index, OutlineSync::PerRow));
}

void MindmapStructureEdits::delete_action(StoryNode& node)
{
    // Nodes without a parent are the books, which _delete_book handles with its own check and
    // question.
    if (!node.parent_node)
        return;
    const qsizetype nested = tab_._all_descendants(&node).size();
    const QString question =
        nested ? tr("Delete <b>%1</b> and its %2 child item%3?").arg(node.full_title()).arg(nested).arg(plural(nested))
               : tr("Delete <b>%1</b>?").arg(node.full_title());
    if (prompts().warning_proceed(window_.planner_dialog_parent(), tr("Delete?"), question + UNDO_HINT, tr("Delete")))
        delete_node(node);
}

void MindmapStructureEdits::_delete_book(StoryNode& book)
{
    // Keeps at least one book in the project.
    if (window_.command_host().command_project().books.size() < 2) {
        tab_.status_message(tr("Can't delete the only Book. Add another first."), 4000);
        return;
    }
    const qsizetype nested = tab_._all_descendants(&book).size();
    // The question mark is added last, since the count of nested items may still follow the title:
    // "Delete X and its 4 nested item(s)?"
    QString question = tr("Delete <b>%1</b>").arg(book.title());
    if (nested)
        question += tr(" and its %1 nested item(s)").arg(nested);
    if (prompts().warning_proceed(window_.planner_dialog_parent(), tr("Delete Book?"), question + '?' + UNDO_HINT,
                                  tr("Delete")))
        delete_node(book);
}

void MindmapStructureEdits::delete_selected()
{
    const QList<StoryNode*> selected = tab_.selected_nodes();
    QList<StoryNode*> nodes;
    // Nodes below a book take precedence: in a mixed selection the books are ignored. Only when
    // nothing but books is selected is one deleted, and then just the first.
    for (StoryNode* node : selected)
        if (node->parent_node)
            nodes.append(node);
    if (nodes.isEmpty()) {
        if (!selected.isEmpty() && !selected.first()->parent_node)
            _delete_book(*selected.first());
        return;
    }
    // The books are already filtered out, so a selected book does not cover what stands under it:
    // with a book and one of its acts selected, the act is still deleted.
    nodes = without_selected_ancestors(nodes);
    if (nodes.size() == 1) {
        delete_action(*nodes.first());
        return;
    }
    QStringList titles;
    qsizetype nested = 0;
    for (StoryNode* node : std::as_const(nodes)) {
        // Names the first three nodes and counts the rest: five nodes give three titles and ", and
        // 2 more".
        if (titles.size() < DELETE_LIST_LENGTH)
            titles.append(node->full_title());
        nested += tab_._all_descendants(node).size();
    }
    QString labels = titles.join(QStringLiteral(", "));
    if (nodes.size() > DELETE_LIST_LENGTH)
        labels += tr(", and %1 more").arg(nodes.size() - DELETE_LIST_LENGTH);
    QString question = tr("Delete <b>%1 items</b> (%2)").arg(nodes.size()).arg(labels);
    if (nested)
        question += tr(" and %1 nested item(s)").arg(nested);
    if (!prompts().warning_proceed(window_.planner_dialog_parent(), tr("Delete?"), question + '?' + UNDO_HINT,
                                   tr("Delete")))
        return;
    // Each deletion may rebuild the canvas: the nodes are found again by id every time. One
    // question, one Ctrl+Z.
    QStringList ids;
    for (StoryNode* node : std::as_const(nodes))
        ids.append(node->model_id);
    // Until endMacro, every push joins this one undo step, so nothing may leave the loop early: an
    // open macro would swallow later edits too.
    tab_.undo_stack().beginMacro(tr("Delete %1 items").arg(ids.size()));
    // An id whose node is gone after an earlier deletion is skipped.
    for (const QString& id : std::as_const(ids))
        if (StoryNode* node = tab_.node(id))
            delete_node(*node);
    tab_.undo_stack().endMacro();
}

// ---- moving between parents ----

bool MindmapStructureEdits::reparent_via_app(const StoryObject& child, const StoryObject& new_parent)
{
    CommandHost& host = window_.command_host();
    // The old parent comes from the model, so a drop onto the present parent is refused whatever
    // the canvas shows. False means that the model was not changed.
    const StoryObject old_parent = story_parent_of(host.command_project(), child);
    if (!is_story_object(old_parent) || same_story_object(old_parent, new_parent))
        return false;
    QUndoStack& stack = tab_.undo_stack();
    if (const auto scene = as<Scene>(child); scene && as<Chapter>(new_parent)) {
        const auto target = as<Chapter>(new_parent);
        // Like the chapter and card moves below, this appends: a target with three scenes takes
        // the new one at index 3.
        stack.push(new MoveSceneCommand(host, scene, as<Chapter>(old_parent), target, int(target->scenes.size())));
        return true;
    }
    if (const auto chapter = as<Chapter>(child); chapter && as<Act>(new_parent)) {
        const auto target = as<Act>(new_parent);
        stack.push(new MoveChapterCommand(host, chapter, as<Act>(old_parent), target, int(target->chapters.size())));
        return true;
    }
    if (const auto card = as<Card>(child); card && as<Scene>(new_parent)) {
        const auto target = as<Scene>(new_parent);
        stack.push(new MoveCardCommand(host, as<Scene>(old_parent), target, card, int(target->cards.size())));
        return true;
    }
    if (const auto act = as<Act>(child); act && as<Book>(new_parent)) {
        if (!move_act(act, as<Book>(old_parent), as<Book>(new_parent)))
            return false;
        // The command moves refresh the views as part of their push; here nothing else would.
        refresh_story_views(host, QStringLiteral("Move act"), true);
        // No undo step records the move, so the undo history alone would not count it as unsaved.
        tab_.context().session().mark_project_changed();
        return true;
    }
    // Any other pairing, such as a scene dropped on an act, is refused.
    return false;
}

// ---- merging and splitting ----

void MindmapStructureEdits::merge_model_objs(const QList<StoryObject>& objects)
{
    if (objects.size() < 2)
        return;
    // The first object given takes in the others, so the caller's order decides which one
    // survives.
    const StoryObject& survivor = objects.first();
    const QString level = _level_of_model(survivor);
    for (const StoryObject& object : objects)
        if (_level_of_model(object) != level) {
            tab_.status_message(tr("Can only merge items of the same type."), 3000);
            return;
        }
    const Project& project = window_.command_host().command_project();
    const StoryObject container = story_parent_of(project, survivor);
    if (!is_story_object(container)) {
        tab_.status_message(tr("Couldn't locate those items to merge."), 3000);
        return;
    }
    // Every object must stand under the survivor's own parent: two chapters from different acts
    // are refused before anything is pushed.
    for (const StoryObject& object : objects)
        if (!same_story_object(story_parent_of(project, object), container)) {
            tab_.status_message(tr("Select %1s within the same %2 to merge.")
                                    .arg(_lower_label(level), _lower_label(_level_of_model(container))),
                                4500);
            return;
        }
    // The command gets the survivor apart from the rest, while the message below counts them all:
    // three objects merge as one plus two and are reported as 3.
    tab_.undo_stack().push(new MergeBubblesCmd(window_.command_host(), survivor, objects.mid(1), container));
    const QString name = story_name(survivor).isEmpty() ? QStringLiteral("card") : story_name(survivor);
    tab_.status_message(tr("Merged %1 %2s into “%3”.").arg(objects.size()).arg(_lower_label(level), name), 3500);
}

void MindmapStructureEdits::split_model_obj(const StoryObject& object)
{
    const QString level = _level_of_model(object);
    // Books, scenes and cards are turned away here, even a scene with many cards.
    if (!as<Act>(object) && !as<Chapter>(object)) {
        tab_.status_message(tr("%1s can't be split.").arg(tab_._label_for_level(level)), 3000);
        return;
    }
    const QString child_label = _lower_label(child_level_of(level));
    const int children = int(_children_attr_of(object).size());
    if (children < 2) {
        tab_.status_message(tr("Need at least two %1s to split.").arg(child_label), 3000);
        return;
    }
    CommandHost& host = window_.command_host();
    const StoryObject container = story_parent_of(host.command_project(), object);
    if (!is_story_object(container)) {
        tab_.status_message(tr("Couldn't locate that item to split."), 3000);
        return;
    }
    // The limits run from two pieces to one child for each piece: a chapter with five scenes
    // offers 2 to 5.
    const std::optional<int> pieces =
        prompts().int_input(window_.planner_dialog_parent(), tr("Split %1").arg(tab_._label_for_level(level)),
                            tr("Split into how many %1s?\n(%2 %3s will be divided as evenly as possible.)")
                                .arg(_lower_label(level))
                                .arg(children)
                                .arg(child_label),
                            2, 2, children);
    // No value means that the prompt was cancelled.
    if (!pieces || *pieces < 2)
        return;
    tab_.undo_stack().push(new SplitBubblesCmd(host, object, *pieces, container));
    tab_.status_message(tr("Split %1 into %2 parts.").arg(_lower_label(level)).arg(std::min(*pieces, children)), 3000);
}

// ---- ordering ----

void MindmapStructureEdits::set_order_for(StoryNode& parent)
{
    const QString child_level = child_level_of(parent.level);
    if (child_level.isEmpty()) {
        tab_.status_message(tr("This bubble has no children to reorder."), 3000);
        return;
    }
    // Only visible children have a place the user could have arranged, so the two groups are kept
    // apart; children of another level are left out.
    QList<StoryNode*> shown;
    QList<StoryNode*> folded;
    for (StoryNode* child : std::as_const(parent.children))
        if (child->level == child_level)
            (child->isVisible() ? shown : folded).append(child);
    if (shown.size() < 2) {
        tab_.status_message(tr("Drag at least two child bubbles into the order you want, then Set Order."), 4000);
        return;
    }
    QList<QPointF> places;
    for (const StoryNode* child : std::as_const(shown))
        places.append(child->pos());
    // The result holds indices into `places`, which runs parallel to `shown`: for A, B, C an order
    // of 2, 0, 1 gives C, A, B. Cards are read as a grid, other children by their direction from
    // the parent.
    const QList<int> order =
        child_level == QLatin1String("Card") ? card_reading_order(places) : clockwise_order(parent.pos(), places);
    QList<StoryObject> new_order;
    for (const int index : order)
        new_order.append(shown[index]->model_obj);
    // Folded children follow the visible ones and keep their order among themselves, so none is
    // lost from the parent's list.
    for (const StoryNode* child : std::as_const(folded))
        new_order.append(child->model_obj);
    const QList<StoryObject> old_order = _children_attr_of(parent.model_obj);
    // Compares the whole lists, folded children included: A, F, B with F folded becomes A, B, F
    // and counts as a change, although A and B kept their order. Lists of different lengths are
    // unequal too.
    const bool unchanged =
        std::equal(old_order.cbegin(), old_order.cend(), new_order.cbegin(), new_order.cend(),
                   [](const StoryObject& a, const StoryObject& b) { return same_story_object(a, b); });
    if (unchanged) {
        tab_.status_message(tr("Already in that order."), 2500);
        return;
    }
    const qsizetype count = shown.size();
    const QString label = tab_._label_for_level(child_level);
    // The push rebuilds the canvas, which deletes `parent`: nothing touches it afterwards.
    tab_.undo_stack().push(
        new SetChildOrderCmd(tab_, parent.model_obj, child_level, old_order, new_order, tr("Set %1 order").arg(label)));
    tab_.status_message(tr("Set order of %1 %2%3.").arg(count).arg(label.toLower(), plural(count)), 3000);
}
