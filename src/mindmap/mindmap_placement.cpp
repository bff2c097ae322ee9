/*
 * Keeps the nodes of the current build in order and finds places for new ones among them. A build
 * starts with begin_build; each node must then stand at its position before note_built records it.
 * Books need only the list of nodes, while cards and other children search the obstacle field,
 * where each rectangle carries its node's owner number so that a search can ignore chosen nodes.
 * The field is made on first use and grows with each visible node noted after that.
 */
#include "mindmap/mindmap_placement.h"

#include "model/card.h"
#include "model/scene.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/card_grid.h"
#include "mindmap/mindmap_layout.h"
#include "mindmap/mindmap_snapshot.h"
#include "mindmap/story_node.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// A new book stands this far right of the rightmost one.
constexpr double BOOK_STEP = 1800;
constexpr double CARD_MASS = 0.2;

}  // namespace

double subtree_mass(const StoryObject& object)
{
    if (std::holds_alternative<std::shared_ptr<Card>>(object))
        return 0;
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return 1 + CARD_MASS * double((*scene)->cards.size());
    // A scene with five cards weighs 1 + 5 * 0.2 = 2, and a chapter of two such scenes 1 + 2 + 2 =
    // 5.
    double mass = 1;
    if (is_story_object(object))
        for (const StoryObject& child : _children_attr_of(object))
            mass += subtree_mass(child);
    return mass;
}

void MindmapPlacement::begin_build()
{
    // The list holds plain pointers, which must not outlive their nodes; the owner numbers are
    // indexes into it, so they and the field go with it.
    built_.clear();
    owner_of_.clear();
    field_.reset();
}

void MindmapPlacement::note_built(StoryNode& node)
{
    // The number is the node's index in built_, so it is read before the append, and it must be in
    // the map before _add_to_field looks it up.
    owner_of_.insert(&node, int(built_.size()));
    built_.append(&node);
    if (field_)
        _add_to_field(node);
}

void MindmapPlacement::_add_to_field(StoryNode& node)
{
    // A hidden node keeps its number but takes up no room.
    if (node.isVisible())
        field_->add(node_obstacle_rect(node.level, node.card_height(), node.pos()), owner_of_.value(&node));
}

ObstacleField& MindmapPlacement::_field()
{
    if (!field_) {
        // The field must exist before the loop, since _add_to_field writes into it; the loop
        // catches up on the nodes noted so far.
        field_.emplace();
        for (StoryNode* node : std::as_const(built_))
            _add_to_field(*node);
    }
    return *field_;
}

QPointF MindmapPlacement::initial_position(const StoryNode& node)
{
    if (!node.parent_node)
        return _book_position();
    if (node.is_card() && node.parent_node->level == QLatin1String("Scene"))
        return _card_position(*node.parent_node);
    return _child_position(node);
}

QPointF MindmapPlacement::_book_position() const
{
    std::optional<double> rightmost;
    for (const StoryNode* node : built_)
        if (!node->parent_node)
            rightmost = std::max(rightmost.value_or(node->x()), node->x());
    return rightmost ? QPointF(*rightmost + BOOK_STEP, 0) : QPointF(0, 0);
}

QPointF MindmapPlacement::new_tree_offset(const QRectF& bounds) const
{
    std::optional<double> right;
    for (const StoryNode* node : built_)
        if (node->isVisible())
            right = std::max(right.value_or(-std::numeric_limits<double>::infinity()),
                             node_obstacle_rect(node->level, node->card_height(), node->pos()).right());
    // With the rightmost edge at 900 and bounds starting at -400, the tree moves by 1300 plus the
    // gap, so its left edge lands one gap past 900.
    return right ? QPointF(*right + LAYOUT_BOOK_GAP - bounds.left(), 0) : QPointF(0, 0);
}

QPointF MindmapPlacement::_card_position(const StoryNode& scene)
{
    // The grid of the cards built so far and this one, which is measured at the least height.
    QList<double> heights;
    // The scene and its cards must not count as obstacles to their own grid, or the cards already
    // standing there would push it elsewhere.
    QSet<int> moving{owner_of_.value(&scene, ObstacleField::NO_OWNER)};
    for (const StoryNode* card : scene.children) {
        heights.append(card->card_height());
        moving.insert(owner_of_.value(card, ObstacleField::NO_OWNER));
    }
    heights.append(CARD_H_MIN);
    const QPointF corner = find_card_grid_anchor_in(_field(), scene.pos(), scene.radius(), card_grid_size(heights),
                                                    [&moving](int owner) { return moving.contains(owner); });
    return card_slot(heights, int(heights.size()) - 1, corner);
}

QPointF MindmapPlacement::_child_position(const StoryNode& node)
{
    const StoryNode& parent = *node.parent_node;
    NewChildSetting setting;
    setting.parent = parent.pos();
    setting.parent_level = parent.level;
    setting.level = node.level;
    setting.parent_is_root = parent.parent_node == nullptr;
    // Outward runs from the grandparent through the parent; a root has no such direction and
    // passes 0.
    setting.outward = setting.parent_is_root ? 0 : direction_between(parent.parent_node->pos(), parent.pos());
    // The mass comes from the story object, so a sibling weighs its whole subtree even where its
    // descendants have no nodes yet.
    for (const StoryNode* sibling : parent.children)
        if (!sibling->is_card())
            setting.sibling_masses.append(subtree_mass(sibling->model_obj));
    const int parent_owner = owner_of_.value(&parent, ObstacleField::NO_OWNER);
    return initial_child_position(setting, _field(), [parent_owner](int owner) { return owner == parent_owner; });
}
