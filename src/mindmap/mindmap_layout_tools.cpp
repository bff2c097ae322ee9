/*
 * Each layout command here turns the canvas into a flat, indexed snapshot, works out target places
 * on that snapshot, and glides the bubbles there under one undo entry. Snapshot, bubble list and
 * position maps share one index per node, so a place found for index 7 belongs to bubble 7.
 * Auto-arrange and the overlap relaxing hand their arithmetic to `runner_` and apply the result in
 * a callback, while tidying, card grids and card stacking compute directly. Where structure and
 * cards both move, the structure is laid out first, because card grids are sought beside the
 * scenes' new places. The reseating of cards at the end sets and stores positions at once, with no
 * glide and no undo entry.
 */
#include "mindmap/mindmap_layout_tools.h"

#include "model/card.h"
#include "model/project.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/card_grid.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_layout.h"
#include "mindmap/node_relaxing.h"
#include "mindmap/story_node.h"

#include <QPointer>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <climits>

namespace {

constexpr int AUTO_ARRANGE_MS = 650;
constexpr int TIDY_MS = 480;
constexpr int ARRANGE_CARDS_MS = 420;
constexpr int STACK_CARDS_MS = 360;
constexpr int RELAX_MS = 500;
// How long a completion message stays in the status bar; the constants before it are glide times.
constexpr int DONE_MESSAGE_MS = 3000;

QString plural_s(qsizetype count) { return count == 1 ? QString() : QStringLiteral("s"); }

// Distance is |dx| + |dy|, so a shift of (0.6, 0.5) counts as a move with 1.1 while (0.4, 0.5)
// gives 0.9 and is ignored. This keeps rounding noise out of undo entries and animations.
bool is_move(QPointF from, QPointF to) { return (to - from).manhattanLength() >= 1; }

// The card's index in its scene's own card list. A card without a parent, under a parent that
// holds no scene, or absent from the list gets INT_MAX, which is larger than any real index.
int card_order_in(const StoryNode& card)
{
    const StoryNode* scene = card.parent_node;
    // `get_if` gives null instead of throwing when the parent's model object is of another kind.
    const auto* held = scene ? std::get_if<std::shared_ptr<Scene>>(&scene->model_obj) : nullptr;
    const qsizetype index = held ? (*held)->cards.indexOf(card.card()) : -1;
    return index < 0 ? INT_MAX : int(index);
}

// The scenes under each node, each scene once, in order.
QList<int> distinct_scenes_under(const MapSnapshot& map, const QList<int>& nodes)
{
    QList<int> scenes;
    for (int node : nodes)
        for (int scene : scenes_under(map, node))
            if (!scenes.contains(scene))
                scenes.append(scene);
    return scenes;
}

// Counts the places given, to cards or to everything else, whether or not the bubble really
// shifts. `positions` needs one slot per node of the map, since it is indexed unchecked.
int count_placed(const MapSnapshot& map, const PositionMap& positions, bool cards)
{
    int count = 0;
    for (int index = 0; index < map.size(); ++index)
        if (positions[index] && map.is_card(index) == cards)
            ++count;
    return count;
}

// Places in `more` win over those already there, and its empty slots leave `positions` untouched.
// `positions` must be at least as long as `more`.
void merge_into(PositionMap& positions, const PositionMap& more)
{
    for (std::size_t index = 0; index < more.size(); ++index)
        if (more[index])
            positions[index] = more[index];
}

// The card grids of the scenes, found with the scenes put at their new structural places.
PositionMap card_grids_after(const MapSnapshot& map, const QList<int>& scenes, const PositionMap& structure,
                             const QList<QRectF>& extra)
{
    // Scenes folded away inside a branch keep their cards where they are: they have no place of
    // their own on the canvas to lay a grid beside.
    QList<int> shown;
    PositionMap scene_places = map.no_positions();
    for (int scene : scenes)
        if (map[scene].visible) {
            shown.append(scene);
            scene_places[scene] = structure[scene];
        }
    return layout_card_grids_aware(map, shown, extra, scene_places);
}

}  // namespace

// Works on the snapshot without changing it, so the map still holds the old positions. The new
// structural rectangles therefore go to the grid search separately, as `extra`. The score returned
// is that of the structure alone; merging the grids does not alter it.
RefinedLayout auto_arranged_places(const MapSnapshot& map)
{
    RefinedLayout arranged = auto_arrange_structure(map);
    QList<QRectF> extra;
    for (int index = 0; index < map.size(); ++index)
        if (arranged.positions[index])
            extra.append(map.obstacle_rect(index, *arranged.positions[index]));
    merge_into(arranged.positions,
               card_grids_after(map, distinct_scenes_under(map, map.roots), arranged.positions, extra));
    return arranged;
}

// Takes the map by value because it rewrites it: the bubbles are moved to their new places in this
// copy, so unlike `auto_arranged_places` it has no extra rectangles to pass.
PositionMap first_places(MapSnapshot map)
{
    const RefinedLayout arranged = auto_arrange_structure(map);
    // Each grid is sought among the bubbles at their new places; no card stands anywhere yet.
    for (int index = 0; index < map.size(); ++index) {
        if (map.is_card(index))
            map.nodes[index].visible = false;
        else
            map.nodes[index].position = map.place(arranged.positions, index);
    }
    PositionMap places = arranged.positions;
    merge_into(places, card_grids_after(map, distinct_scenes_under(map, map.roots), arranged.positions, {}));
    return places;
}

// Relaxes the overlaps and returns just the bubbles that have to shift. Without `movable` there is
// no restriction, whereas an empty set would let nothing through. Roots take part in the relaxing,
// even hidden ones, but are never reported as moves.
PositionMap relaxed_moves(const MapSnapshot& map, double strength, const std::optional<QSet<int>>& movable)
{
    PositionMap targets = map.no_positions();
    for (int index = 0; index < map.size(); ++index)
        if (map[index].parent < 0 || map[index].visible)
            targets[index] = map[index].position;
    targets = relax_overlaps(map, std::move(targets), relax_settings_for_strength(strength), movable);
    // The result starts empty and is filled by comparing old and new places, so a slot with a
    // value means a shift of at least 1. The dereference of `targets` relies on `relax_overlaps`
    // keeping a place for each node that went in with one.
    PositionMap moves = map.no_positions();
    for (int index = 0; index < map.size(); ++index)
        if (map[index].parent >= 0 && map[index].visible && (!movable || movable->contains(index))
            && is_move(map[index].position, *targets[index]))
            moves[index] = targets[index];
    return moves;
}

// `runner_` is also the context object of the connection, so the handler is dropped together with
// it.
MindmapLayoutTools::MindmapLayoutTools(MindmapTab& tab) : tab_(tab)
{
    QObject::connect(&runner_, &LayoutJobRunner::finished, &runner_, [this](bool applied) {
        if (!applied)
            tab_.status_message(tr("The map changed while the layout was computed — nothing was moved."), 3500);
    });
}

MindmapLayoutTools::CanvasSnapshot MindmapLayoutTools::snapshot() const { return snapshot_of(tab_.roots()); }

// Flattens the trees depth first, parents before children. A root with children A and B, where A
// has a child A1, becomes root 0, A 1, A1 2, B 3. The bubble pointers are kept in the same order,
// which is what lets a computed place find its way back to its bubble.
MindmapLayoutTools::CanvasSnapshot MindmapLayoutTools::snapshot_of(const QList<StoryNode*>& roots)
{
    CanvasSnapshot snapshot;
    const std::function<void(StoryNode*, int)> add = [&](StoryNode* node, int parent) {
        // Taken before the append, so it is the index this node is about to get; the children's
        // records refer to it as their parent.
        const int index = snapshot.map.size();
        LayoutNode record;
        record.id = node->model_id;
        record.level = node->level;
        record.parent = parent;
        record.position = node->pos();
        record.visible = node->isVisible();
        if (node->is_card()) {
            record.card_height = node->card_height();
            record.card_order = card_order_in(*node);
        }
        snapshot.map.nodes.append(record);
        snapshot.nodes.append(node);
        if (parent >= 0)
            snapshot.map.nodes[parent].children.append(index);
        for (StoryNode* child : std::as_const(node->children))
            add(child, index);
    };
    for (StoryNode* root : roots) {
        // The size at this moment is the index `add` gives the root next, so it has to be read
        // before the call.
        snapshot.map.roots.append(snapshot.map.size());
        add(root, -1);
    }
    return snapshot;
}

// Keeps the order of the selection. Bubbles that are not in the snapshot have a negative index and
// are skipped before `keep` sees them, so `keep` may index the map freely.
QList<int> MindmapLayoutTools::_selected_indices(const CanvasSnapshot& snapshot,
                                                 const std::function<bool(int)>& keep) const
{
    QList<int> indices;
    for (StoryNode* node : tab_.selected_nodes()) {
        const int index = snapshot.index_of(node);
        if (index >= 0 && keep(index))
            indices.append(index);
    }
    return indices;
}

QString MindmapLayoutTools::_scene_label() const { return tab_._label_for_level(QStringLiteral("Scene")).toLower(); }

void MindmapLayoutTools::auto_arrange_all()
{
    // The snapshot is taken inside the callback, so it shows the canvas as it is when the job
    // starts and not when it was requested.
    runner_.request([this] { _start_auto_arrange(); });
}

void MindmapLayoutTools::_start_auto_arrange()
{
    // Has to come before the snapshot, which reads live positions: a bubble caught halfway through
    // a glide would be recorded at a place it was only passing.
    finish_running_animations();
    if (tab_.roots().isEmpty()) {
        tab_.status_message(tr("Nothing on the canvas to arrange."), 2500);
        return;
    }
    const CanvasSnapshot canvas = snapshot();
    // The job captures a copy of the map and no bubble pointers, so it does not touch the canvas
    // while computing. The callback keeps the whole snapshot, because the result's indices have
    // meaning only against it.
    runner_.run<RefinedLayout>([map = canvas.map] { return auto_arranged_places(map); },
                               [this, canvas](const RefinedLayout& arranged) {
                                   const int bubbles = count_placed(canvas.map, arranged.positions, false);
                                   const int cards = count_placed(canvas.map, arranged.positions, true);
                                   // A score of 0 means no overlaps and no crossings in the
                                   // structure; two overlaps and three crossings, for instance,
                                   // score 203 and add the hint.
                                   const QString tail = arranged.score == 0 ? QString()
                                                                            : tr(" (a couple of branches still cross — "
                                                                                 "re-run to nudge them further)");
                                   _animate_to_positions(canvas, arranged.positions, AUTO_ARRANGE_MS,
                                                         tr("Auto-arranged the canvas — %1 bubble%2, %3 card%4.%5")
                                                             .arg(bubbles)
                                                             .arg(plural_s(bubbles))
                                                             .arg(cards)
                                                             .arg(plural_s(cards), tail),
                                                         tr("Auto-arrange canvas"));
                               });
}

void MindmapLayoutTools::tidy_subtree_of_selected()
{
    finish_running_animations();
    const CanvasSnapshot canvas = snapshot();
    const MapSnapshot& map = canvas.map;
    const QList<int> selected = _selected_indices(canvas, [&map](int index) { return !map.is_card(index); });
    if (selected.isEmpty()) {
        tab_.status_message(tr("Select one or more non-card bubbles to tidy their subtree."), 3500);
        return;
    }
    // The chosen bubbles and everything below them. Being a set, it copes with a selection that
    // holds both a bubble and one of its own descendants.
    QSet<int> movable(selected.cbegin(), selected.cend());
    // A flag of its own, because the size of `movable` would not tell: with a parent and its only
    // child both selected, adding the descendants leaves the set no larger.
    bool has_descendants = false;
    for (int node : selected)
        for (int descendant : map.descendants(node)) {
            movable.insert(descendant);
            has_descendants = true;
        }
    if (!has_descendants) {
        tab_.status_message(tr("Selected nodes have no descendants to tidy."), 3000);
        return;
    }
    // The visible bubbles that stay put, kept in two forms: the field steers the structure, and
    // the plain rectangles steer the card grids. Bubbles about to move are left out, otherwise
    // they would block their own subtree with their old places.
    QList<QRectF> standing;
    ObstacleField obstacles;
    for (int index = 0; index < map.size(); ++index)
        if (map[index].visible && !movable.contains(index)) {
            standing.append(map.obstacle_rect(index));
            obstacles.add(standing.last(), index);
        }
    const RefinedLayout structure = tidy_structure(map, selected, obstacles);
    PositionMap positions = structure.positions;
    merge_into(positions,
               card_grids_after(map, distinct_scenes_under(map, selected), structure.positions, standing));
    _animate_to_positions(canvas, positions, TIDY_MS,
                          tr("Tidied %1 subtree%2").arg(selected.size()).arg(plural_s(selected.size())),
                          tr("Tidy subtree"));
}

void MindmapLayoutTools::arrange_cards_for_selection()
{
    finish_running_animations();
    const CanvasSnapshot canvas = snapshot();
    const MapSnapshot& map = canvas.map;
    const QString scene_label = _scene_label();
    const QList<int> selected = _selected_indices(canvas, [](int) { return true; });
    if (selected.isEmpty()) {
        tab_.status_message(tr("Select a %1 or its parent before using Arrange Cards.").arg(scene_label), 3500);
        return;
    }
    const QList<int> scenes = distinct_scenes_under(map, selected);
    if (scenes.isEmpty()) {
        tab_.status_message(tr("Selected items have no %1s to arrange cards under.").arg(scene_label), 3500);
        return;
    }
    // The scenes themselves are not being moved here, so no new structural places or extra
    // rectangles are handed over.
    const PositionMap positions = layout_card_grids_aware(map, scenes, {});
    const int cards = count_placed(map, positions, true);
    // Scenes were found, but none of them yielded a place for a card.
    if (cards == 0) {
        tab_.status_message(tr("Selected %1s have no cards to arrange.").arg(scene_label), 3000);
        return;
    }
    // The label and its plural ending go in through one `arg` call, which fills both markers at
    // once, so a percent sign in a label cannot be mistaken for a marker.
    _animate_to_positions(canvas, positions, ARRANGE_CARDS_MS,
                          tr("Arranged %1 card%2 across %3 %4%5")
                              .arg(cards)
                              .arg(plural_s(cards))
                              .arg(scenes.size())
                              .arg(scene_label, plural_s(scenes.size())),
                          tr("Arrange cards"));
}

void MindmapLayoutTools::align_selected_cards_column()
{
    finish_running_animations();
    const CanvasSnapshot canvas = snapshot();
    const MapSnapshot& map = canvas.map;
    const QList<int> cards = _selected_indices(canvas, [&map](int index) { return map.is_card(index); });
    if (cards.size() < 2) {
        tab_.status_message(tr("Select two or more cards to stack them."), 3000);
        return;
    }
    // The message counts the cards selected, including any that already stand in the right place.
    _animate_to_positions(canvas, stacked_card_column(map, cards), STACK_CARDS_MS,
                          tr("Stacked %1 cards").arg(cards.size()), tr("Stack cards"));
}

void MindmapLayoutTools::arrange_canvas(std::optional<double> strength) { _relax(false, strength); }

void MindmapLayoutTools::arrange_selected(std::optional<double> strength) { _relax(true, strength); }

void MindmapLayoutTools::_relax(bool selected_only, std::optional<double> strength)
{
    // A missing strength becomes the default, and others are forced into 0 to 1: 1.7 acts as 1,
    // while -0.2 becomes 0 and ends here without a request or a message.
    const double s = std::clamp(strength.value_or(ARRANGE_STRENGTH), 0.0, 1.0);
    if (s > 0)
        runner_.request([this, selected_only, s] { _start_relax(selected_only, s); });
}

void MindmapLayoutTools::_start_relax(bool selected_only, double strength)
{
    if (tab_.roots().isEmpty())
        return;
    finish_running_animations();
    const CanvasSnapshot canvas = snapshot();
    const MapSnapshot& map = canvas.map;
    // Stays unset for the whole canvas, which `relaxed_moves` reads as no restriction.
    std::optional<QSet<int>> movable;
    if (selected_only) {
        // Roots and hidden bubbles are dropped, since `relaxed_moves` would never report them;
        // selecting just a book therefore ends in the message below.
        const QList<int> chosen =
            _selected_indices(canvas, [&map](int index) { return map[index].visible && map[index].parent >= 0; });
        if (chosen.isEmpty()) {
            tab_.status_message(tr("Select one or more bubbles first, then click Arrange Selected."), 3500);
            return;
        }
        movable = QSet<int>(chosen.cbegin(), chosen.cend());
    }
    runner_.run<PositionMap>(
        [map, strength, movable] { return relaxed_moves(map, strength, movable); },
        [this, canvas, selected_only](const PositionMap& moves) {
            // Shifts below 1 were already filtered out by `relaxed_moves`, so this is the number
            // of bubbles that needed to move.
            const auto count = std::count_if(moves.cbegin(), moves.cend(), [](const auto& move) { return bool(move); });
            if (count == 0) {
                tab_.status_message(selected_only ? tr("Selected bubbles are already well-spaced — nothing to do.")
                                                  : tr("Nothing was overlapping — layout looks clean."),
                                    2500);
                return;
            }
            // The done message is left empty so that nothing is announced when the glide ends; the
            // message with the undo hint appears as it begins.
            _animate_to_positions(canvas, moves, RELAX_MS, {}, tr("Move %1 bubble(s)").arg(count));
            tab_.status_message(selected_only
                                    ? tr("Unsquashed %1 selected bubble(s) (Ctrl+Z to revert)").arg(count)
                                    : tr("Unsquashed %1 bubble(s) (Ctrl+Z to revert)").arg(count),
                                3500);
        });
}

// Sorts the placed bubbles into `targets`, all of them, and `moves`, those at least 1 away from
// their target. With ten places of which three differ, the undo entry and the glide cover three
// bubbles. Positions are compared with where the bubbles stand now, not with the snapshot.
void MindmapLayoutTools::_animate_to_positions(const CanvasSnapshot& snapshot, const PositionMap& positions,
                                               int duration_ms, const QString& done_message, const QString& undo_text)
{
    QList<BubbleMove> moves;
    QList<QPointer<StoryNode>> moving;
    QList<BubbleMove> targets;
    for (int index = 0; index < snapshot.map.size(); ++index) {
        if (!positions[index])
            continue;
        StoryNode* node = snapshot.nodes[index];
        targets.append({node->model_id, node->pos(), *positions[index]});
        if (is_move(node->pos(), *positions[index])) {
            moves.append(targets.last());
            moving.append(node);
        }
    }
    // Pushing a command runs its redo at once. The old positions were read in the loop above, so
    // the glide still starts from them whatever the redo does to the bubbles.
    if (!undo_text.isEmpty() && !moves.isEmpty()) {
        auto* command = new MultiMoveBubblesCmd(tab_, moves);
        command->setText(undo_text);
        tab_.undo_stack().push(command);
    }
    MindmapTab& tab = tab_;
    // Runs after the last glide. Without an undo text no command was pushed, so the positions are
    // written here, including those of bubbles that did not move. It captures the tab and copies
    // of the data instead of `this`, so the tab must outlive the animation.
    const auto finish = [&tab, targets, done_message, store = undo_text.isEmpty()] {
        if (store)
            for (const BubbleMove& target : targets)
                tab._write_position(target.model_id, target.new_position);
        if (!done_message.isEmpty())
            tab.status_message(done_message, DONE_MESSAGE_MS);
    };
    // With nothing to glide no animation would ever call `finish`, so it is called directly and
    // the message still appears.
    if (moves.isEmpty()) {
        finish();
        return;
    }
    // A countdown shared by the callbacks: with three moves it goes 3, 2, 1, 0 and `finish` runs
    // once, at the last. It depends on each animation reporting its end exactly once.
    const auto remaining = std::make_shared<qsizetype>(moves.size());
    for (int i = 0; i < moves.size(); ++i)
        animate_property(moving[i], "pos", moves[i].old_position, moves[i].new_position, duration_ms,
                         QEasingCurve::OutCubic, [remaining, finish] {
                             if (--*remaining == 0)
                                 finish();
                         });
}

// Lays out afresh the card grid of each scene holding a card whose stored entry names a different
// parent scene. One such card is enough to bring in its whole scene.
void MindmapLayoutTools::_reseat_orphaned_cards()
{
    if (tab_._bubbles_data().empty())
        return;
    const BubbleEntries entries(tab_._bubbles_data());
    QList<StoryNode*> scenes;
    for (StoryNode* root : tab_.roots())
        for (StoryNode* card : root->iter_level(QStringLiteral("Card"))) {
            StoryNode* scene = card->parent_node;
            // A scene already listed is skipped before the lookup, so several displaced cards in
            // it lead to a single new grid.
            if (!scene || scene->level != QLatin1String("Scene") || scenes.contains(scene))
                continue;
            const std::optional<QString> stored = bubble_entry_parent_scene_id(entries.find(card->model_id));
            // A card with no stored parent scene is not counted as displaced and stays where it
            // is.
            if (stored && *stored != scene->model_id)
                scenes.append(scene);
        }
    if (scenes.isEmpty())
        return;
    // One snapshot serves all the scenes, so it has to be kept up to date by hand in the loop.
    CanvasSnapshot canvas = snapshot();
    for (StoryNode* scene : std::as_const(scenes)) {
        const PositionMap grid = grid_positions_for_scene(canvas.map, canvas.index_of(scene));
        for (int index = 0; index < canvas.map.size(); ++index)
            if (grid[index]) {
                canvas.nodes[index]->setPos(*grid[index]);
                // Without this the next scene's grid would be worked out against the places these
                // cards have just left.
                canvas.map.nodes[index].position = *grid[index];
                tab_._write_position(canvas.nodes[index]->model_id, *grid[index]);
            }
    }
}
