/*
 * Computes the room nodes take on the canvas and walks the snapshot's tree by node index. Sizes
 * build up in steps: a card's fixed width and own height, or a bubble's level radius, then the
 * margin for the selection ring, then the obstacle padding. The walks follow `children` and
 * `parent` without checking an index, so both must point into `nodes`, with -1 ending the way up.
 */
#include "mindmap/mindmap_snapshot.h"

#include "mindmap/mindmap_style.h"
#include "mindmap/obstacle_field.h"

namespace {

// Room kept around every obstacle, so laid-out nodes never touch.
constexpr double GRID_OBSTACLE_PAD = 14;
// The outline a node claims on the canvas: a card's body and a bubble's circle, with the width of
// their selection rings.
constexpr double CARD_BOUNDS_MARGIN = 4;
constexpr double BUBBLE_BOUNDS_MARGIN = 6;

}  // namespace

QRectF square_around(QPointF centre, double half_side)
{
    return {centre.x() - half_side, centre.y() - half_side, 2 * half_side, 2 * half_side};
}

bool MapSnapshot::is_card(int index) const { return nodes[index].level == QLatin1String("Card"); }

double MapSnapshot::radius(int index) const { return level_radius(nodes[index].level); }

// For a card 55 high and a padding of 14, half the height is 27.5 + 4 + 14 = 45.5, so the
// rectangle is 91 high.
QRectF node_padded_rect(const QString& level, double card_height, QPointF centre, double padding)
{
    if (level == QLatin1String("Card")) {
        const double half_width = CARD_W / 2 + CARD_BOUNDS_MARGIN + padding;
        const double half_height = card_height / 2 + CARD_BOUNDS_MARGIN + padding;
        return {centre.x() - half_width, centre.y() - half_height, 2 * half_width, 2 * half_height};
    }
    return square_around(centre, level_radius(level) + BUBBLE_BOUNDS_MARGIN + padding);
}

QRectF node_obstacle_rect(const QString& level, double card_height, QPointF centre)
{
    return node_padded_rect(level, card_height, centre, GRID_OBSTACLE_PAD);
}

QRectF MapSnapshot::obstacle_rect(int index, QPointF centre) const
{
    return node_obstacle_rect(nodes[index].level, nodes[index].card_height, centre);
}

// Leaves out the ring margin, so for a bubble it reaches 6 less on each side than obstacle_rect.
QRectF MapSnapshot::obstacle_square(int index, QPointF centre) const
{
    return square_around(centre, radius(index) + GRID_OBSTACLE_PAD);
}

QList<int> MapSnapshot::visible_structural_children(int index) const
{
    QList<int> found;
    for (int child : nodes[index].children)
        if (!is_card(child) && nodes[child].visible)
            found.append(child);
    return found;
}

QList<int> MapSnapshot::descendants(int index) const
{
    QList<int> found;
    for (int child : nodes[index].children) {
        found.append(child);
        found += descendants(child);
    }
    return found;
}

// Starts at the parent, so a node is not its own ancestor; `max_depth` ends the climb even if the
// links form a loop.
bool MapSnapshot::has_ancestor(int index, int ancestor, int max_depth) const
{
    for (int up = nodes[index].parent, depth = 0; up >= 0 && depth < max_depth; up = nodes[up].parent, ++depth)
        if (up == ancestor)
            return true;
    return false;
}

int MapSnapshot::visible_leaf_count(int index) const
{
    if (is_card(index) || !nodes[index].visible)
        return 0;
    // With everything visible, an act with one chapter of three scenes and one empty chapter
    // counts 3 + 1 = 4.
    const QList<int> children = visible_structural_children(index);
    if (children.isEmpty())
        return 1;
    int count = 0;
    for (int child : children)
        count += visible_leaf_count(child);
    return count;
}

// `positions` must have an entry for the index, if only an empty one.
QPointF MapSnapshot::place(const PositionMap& positions, int index) const
{
    return positions[index].value_or(nodes[index].position);
}

void MapSnapshot::add_visible_obstacles(ObstacleField& field, const std::function<bool(int)>& keep) const
{
    for (int index = 0; index < size(); ++index)
        if (nodes[index].visible && keep(index))
            field.add(obstacle_rect(index), index);
}
