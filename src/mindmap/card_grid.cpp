/*
 * Places a scene's cards as a grid of columns near its bubble, clear of other nodes where a free
 * spot exists. The cards are put in planner order and their heights give the grid's size; the
 * anchor search then tries corners round the scene against an ObstacleField, and card_slot turns
 * the chosen corner into card centres. The placing methods only return positions and leave the
 * snapshot as it is. stacked_card_column stands apart: it makes one column and searches for no
 * free space.
 */
#include "mindmap/card_grid.h"

#include "mindmap/mindmap_style.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Room kept around a placed grid for the grids placed after it.
constexpr double GRID_PAD = 14;

QList<double> heights_of(const MapSnapshot& map, const QList<int>& cards)
{
    QList<double> heights;
    for (int card : cards)
        heights.append(map[card].card_height);
    return heights;
}

// Lets a search look past the scene and its own cards, which are about to move. A negative owner
// stands for no node and must not index the map. The result refers to `map` and must not outlive
// it.
ObstacleField::Skip skip_scene_and_cards(const MapSnapshot& map, int scene)
{
    return [&map, scene](int owner) {
        return owner == scene || (owner >= 0 && map[owner].parent == scene && map.is_card(owner));
    };
}

void place_grid(const MapSnapshot& map, const QList<int>& cards, QPointF corner, PositionMap& positions)
{
    const QList<double> heights = heights_of(map, cards);
    for (int i = 0; i < cards.size(); ++i)
        positions[cards[i]] = card_slot(heights, i, corner);
}

}  // namespace

CardGridSize card_grid_size(const QList<double>& heights)
{
    if (heights.isEmpty())
        return {};
    // Rounds up, so one card more than CARDS_PER_COLUMN opens a second column.
    const int columns = int((heights.size() + CARDS_PER_COLUMN - 1) / CARDS_PER_COLUMN);
    double tallest = 0;
    for (int column = 0; column < columns; ++column) {
        double height = 0;
        // The last column may be short, hence the bound by the list's size. A gap is added before
        // every card but the column's first, so none hangs below the last.
        for (int i = column * CARDS_PER_COLUMN; i < std::min(int(heights.size()), (column + 1) * CARDS_PER_COLUMN); ++i)
            height += heights[i] + (i > column * CARDS_PER_COLUMN ? CARD_ROW_GAP : 0);
        tallest = std::max(tallest, height);
    }
    return {columns * CARD_W + (columns - 1) * CARD_COLUMN_GAP, tallest};
}

// Gives the centre of the card, not its corner. Only the cards above it in its own column push it
// down, so `heights` must hold the whole grid in order and `index` must lie within it.
QPointF card_slot(const QList<double>& heights, int index, QPointF corner)
{
    const int column = index / CARDS_PER_COLUMN;
    double y = corner.y();
    for (int above = column * CARDS_PER_COLUMN; above < index; ++above)
        y += heights[above] + CARD_ROW_GAP;
    return {corner.x() + CARD_W / 2 + column * (CARD_W + CARD_COLUMN_GAP), y + heights[index] / 2};
}

QList<int> cards_in_planner_order(const MapSnapshot& map, int scene)
{
    QList<int> cards;
    for (int child : map[scene].children)
        if (map.is_card(child))
            cards.append(child);
    // The sort is stable, so cards with the same order number keep the order of the scene's
    // children.
    std::stable_sort(cards.begin(), cards.end(),
                     [&map](int a, int b) { return map[a].card_order < map[b].card_order; });
    return cards;
}

// Goes down the tree and stops at scenes. A card answers with the scene it hangs on; one with
// another parent, or none, gives an empty list.
QList<int> scenes_under(const MapSnapshot& map, int node)
{
    const QString& level = map[node].level;
    if (level == QLatin1String("Card")) {
        const int parent = map[node].parent;
        return parent >= 0 && map[parent].level == QLatin1String("Scene") ? QList<int>{parent} : QList<int>{};
    }
    if (level == QLatin1String("Scene"))
        return {node};
    QList<int> scenes;
    for (int child : map[node].children)
        scenes += scenes_under(map, child);
    return scenes;
}

QPointF find_card_grid_anchor_in(const ObstacleField& field, QPointF scene_centre, double scene_radius,
                                 CardGridSize size, const ObstacleField::Skip& skip)
{
    // The corners are top-left ones, so places to the left or above subtract the grid's own width
    // or height. With r = 100 and w = 200, the place to the left starts at sx - 300 - g and ends g
    // short of the circle.
    const double sx = scene_centre.x();
    const double sy = scene_centre.y();
    const double r = scene_radius;
    const double g = GRID_SCENE_GAP;
    const double w = size.width;
    const double h = size.height;
    // Right of the scene first, then round it: below-right, below-left, left, below, and the
    // three places above.
    const QPointF candidates[]{
        {sx + r + g, sy - r},
        {sx + 0.6 * r, sy + 0.6 * r + g / 2},
        {sx - 0.6 * r - w, sy + 0.6 * r + g / 2},
        {sx - r - g - w, sy - r},
        {sx - w / 2, sy + r + g},
        {sx + 0.6 * r, sy - 0.6 * r - g / 2 - h},
        {sx - 0.6 * r - w, sy - 0.6 * r - g / 2 - h},
        {sx - w / 2, sy - r - g - h},
    };
    for (const QPointF& corner : candidates)
        if (!field.meets(QRectF(corner, QSizeF(w, h)), skip))
            return corner;
    // With every place taken, the grid goes to the right of the scene all the same and overlaps
    // what is there.
    return candidates[0];
}

QPointF find_card_grid_anchor(const MapSnapshot& map, int scene, QPointF scene_centre, CardGridSize size,
                              const QList<int>& moving, const QList<QRectF>& extra)
{
    const QSet<int> looked_past(moving.cbegin(), moving.cend());
    ObstacleField field;
    // The scene and the moving cards are left out of the field from the start, so the search below
    // needs no skip rule for them.
    map.add_visible_obstacles(field, [&](int index) { return index != scene && !looked_past.contains(index); });
    for (const QRectF& rect : extra)
        field.add(rect);
    return find_card_grid_anchor_in(field, scene_centre, map.radius(scene), size, {});
}

PositionMap grid_positions_for_scene(const MapSnapshot& map, int scene, const PositionMap& scene_places)
{
    return layout_card_grids_aware(map, {scene}, {}, scene_places);
}

QPointF new_card_slot(const MapSnapshot& map, int scene)
{
    const QList<int> cards = cards_in_planner_order(map, scene);
    QList<double> heights = heights_of(map, cards);
    heights.append(CARD_H_MIN);
    if (cards.isEmpty()) {
        // Room is sought for a full column of the smallest cards and not for one, so that the next
        // cards can follow below the first.
        const QList<double> full_column(CARDS_PER_COLUMN, CARD_H_MIN);
        const QPointF corner =
            find_card_grid_anchor(map, scene, map[scene].position, card_grid_size(full_column), {});
        return card_slot(heights, 0, corner);
    }
    const LayoutNode& first = map[cards.first()];
    // Undoes card_slot for index 0, which adds half a card's width and height to the corner. The
    // new card thus joins the grid where it now stands, and no other card moves.
    const QPointF corner = first.position - QPointF(CARD_W / 2, first.card_height / 2);
    return card_slot(heights, int(cards.size()), corner);
}

PositionMap grid_with_arrivals(const MapSnapshot& map, int scene, const QList<int>& arrivals)
{
    QList<int> cards;
    for (int card : cards_in_planner_order(map, scene))
        if (!arrivals.contains(card))
            cards.append(card);
    // Arrivals go last in the order given, even those that are already children of the scene; the
    // loop above left them out so that none appears twice.
    cards += arrivals;
    const QPointF corner =
        find_card_grid_anchor(map, scene, map[scene].position, card_grid_size(heights_of(map, cards)), cards);
    PositionMap positions = map.no_positions();
    place_grid(map, cards, corner, positions);
    return positions;
}

PositionMap layout_card_grids_aware(const MapSnapshot& map, const QList<int>& scenes, QList<QRectF> extra,
                                    const PositionMap& scene_places)
{
    const PositionMap places = scene_places.empty() ? map.no_positions() : scene_places;
    // One field for all the scenes: the nodes where they stand for the search, the given extra
    // rectangles, and each grid as it is placed.
    ObstacleField field;
    for (int index = 0; index < map.size(); ++index)
        if (map[index].visible)
            field.add(map.obstacle_rect(index, map.place(places, index)), index);
    for (const QRectF& rect : std::as_const(extra))
        field.add(rect);
    PositionMap positions = map.no_positions();
    // Earlier scenes choose first, since each placed grid becomes an obstacle for those after it;
    // the order of `scenes` therefore affects the result.
    for (int scene : scenes) {
        const QList<int> cards = cards_in_planner_order(map, scene);
        if (cards.isEmpty())
            continue;
        const CardGridSize size = card_grid_size(heights_of(map, cards));
        const QPointF corner = find_card_grid_anchor_in(field, map.place(places, scene), map.radius(scene), size,
                                                        skip_scene_and_cards(map, scene));
        place_grid(map, cards, corner, positions);
        // The padding goes on all sides: a grid of 100 by 50 blocks 128 by 78.
        field.add(QRectF(corner, QSizeF(size.width, size.height)).adjusted(-GRID_PAD, -GRID_PAD, GRID_PAD, GRID_PAD));
    }
    return positions;
}

PositionMap stacked_card_column(const MapSnapshot& map, const QList<int>& cards)
{
    PositionMap positions = map.no_positions();
    if (cards.isEmpty())
        return positions;
    QList<int> scene_order;
    QHash<int, QList<int>> groups;
    // Scenes keep the order in which their first card appears in `cards`, so each scene's cards
    // end up together in the column.
    for (int card : cards) {
        const int scene = map[card].parent;
        if (!groups.contains(scene))
            scene_order.append(scene);
        groups[scene].append(card);
    }
    QList<int> column;
    for (int scene : std::as_const(scene_order)) {
        QList<int> group = groups.value(scene);
        std::stable_sort(group.begin(), group.end(),
                         [&map](int a, int b) { return map[a].card_order < map[b].card_order; });
        column += group;
    }
    // The column starts at the centre of the topmost card, though the card placed there may be
    // another. The early return above matters here, as an empty list has no smallest element to
    // read.
    const int highest = *std::min_element(cards.cbegin(), cards.cend(),
                                          [&map](int a, int b) { return map[a].position.y() < map[b].position.y(); });
    QPointF centre = map[highest].position;
    for (int i = 0; i < column.size(); ++i) {
        if (i > 0)
            centre.ry() += map[column[i - 1]].card_height + CARD_ROW_GAP;
        positions[column[i]] = centre;
    }
    return positions;
}
