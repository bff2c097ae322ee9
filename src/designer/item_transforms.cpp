/*
 * Moves an item's transform into its geometry. `bake_transform` is the entry: a plain item absorbs
 * its own matrix, while a group passes its matrix down to its children, scaling and turning their
 * geometry and mapping their positions. A rectangle or ellipse that would end up turned is
 * replaced by a path, so the functions return the item that now stands in the tree, and callers
 * must go on with that pointer. The old item is deleted, or given to `retire` when a sink was
 * passed.
 */
#include "designer/item_transforms.h"

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/path_items.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double ROTATION_EPSILON = 0.000001;

bool is_rect_or_ellipse(const QGraphicsItem* item)
{
    return item->type() == RECT_ITEM_TYPE || item->type() == ELLIPSE_ITEM_TYPE;
}

// A group's bounding rectangle is only recomputed when a child joins or leaves it: one child
// leaves and comes back, keeping its place in the stacking order.
void refresh_group_bounds(QGraphicsItemGroup* group)
{
    const QList<QGraphicsItem*> children = group->childItems();
    if (children.isEmpty())
        return;
    QGraphicsItem* first = children.first();
    group->removeFromGroup(first);
    group->addToGroup(first);
    if (children.size() > 1)
        first->stackBefore(children[1]);
}

void bake_group(QGraphicsItemGroup* group, const RetiredItemSink& retire)
{
    // Children go first, so that a child's own transform takes effect before the group's.
    // `childItems` returns a separate list, so replacing a child does not disturb the loop.
    for (QGraphicsItem* child : group->childItems())
        bake_transform(child, retire);
    const QTransform own = group->transform();
    if (own.isIdentity()) {
        group->resetTransform();
        return;
    }
    const QTransform linear = create_linear_transform(own);
    const QPointF translation(own.dx(), own.dy());
    // The list is fetched again because the first loop may have replaced children, leaving its
    // pointers stale.
    for (QGraphicsItem* child : group->childItems()) {
        const QPointF old_pos = child->pos();
        const auto* design = dynamic_cast<BaseItem*>(child);
        QGraphicsItem* placed = child;
        if (design && design->holds_transform())
            // The child's own transform first, then the group's: the composition the group drew.
            child->setTransform(child->transform() * linear);
        else
            placed = apply_linear_transform_to_subtree_except_root_pos(child, linear, retire);
        // The position is mapped here, apart from the geometry. With a scale of 2 and a
        // translation of (10, 0), a child at (3, 4) lands at (16, 8).
        placed->setPos(linear.map(old_pos) + translation);
    }
    group->resetTransform();
    refresh_group_bounds(group);
}

QPainterPath outline_of(const QGraphicsItem* item)
{
    QPainterPath outline;
    if (const auto* ellipse = dynamic_cast<const QGraphicsEllipseItem*>(item))
        outline.addEllipse(ellipse->rect());
    else if (const auto* rect = dynamic_cast<const QGraphicsRectItem*>(item))
        outline.addRect(rect->rect());
    return outline;
}

// Puts `replacement` where `item` stands: same parent or scene, position, stacking and
// selection; hands over the connectors; deletes `item` or hands it to `retire`.
FilledPathItem* replace_by_filled_path(QGraphicsItem* item, BaseItem& design, const RetiredItemSink& retire)
{
    // The item's own transform goes into the path's points, while its position is carried over
    // separately below.
    auto* replacement = new FilledPathItem(item->transform().map(outline_of(item)));
    replacement->set_fill_color(design.fill_color);
    replacement->outline_color = design.outline_color;
    replacement->outline_width = design.outline_width;
    replacement->outline_style = design.outline_style;
    replacement->mode = design.mode;
    if (design.text_item)
        replacement->add_text(design.text_item->toPlainText());
    set_content_tag(*replacement, content_tag(*item));
    replacement->setPos(item->pos());
    replacement->setZValue(item->zValue());
    replacement->setParentItem(item->parentItem());
    // A child enters the scene along with its parent; only a top-level replacement has to be added
    // by hand.
    if (!item->parentItem() && item->scene())
        item->scene()->addItem(replacement);
    if (replacement->scene())
        replacement->stackBefore(item);
    // The old item's list is emptied and every connector is pointed at the replacement before the
    // old item can be deleted.
    replacement->connections = std::exchange(design.connections, {});
    for (ItemConnector* connector : std::as_const(replacement->connections))
        connector->replace_end(&design, replacement);
    const bool selected = item->isSelected();
    // With a sink, the item is first detached from selection, parent and scene, then handed over
    // alive. Clearing the parent leaves it in the scene as a top-level item, hence the separate
    // removal.
    if (retire) {
        item->setSelected(false);
        item->setParentItem(nullptr);
        if (item->scene())
            item->scene()->removeItem(item);
        retire(item);
    } else {
        delete item;
    }
    replacement->setSelected(selected);
    replacement->update_connectors();
    replacement->update_paint();
    return replacement;
}

}  // namespace

// Shear counts as well, since it too fills the off-diagonal cells. A quarter turn sums to 2, while
// a plain scale or a half turn gives about 0 and keeps the shape upright.
bool has_rotation(const QTransform& trans) { return std::abs(trans.m12()) + std::abs(trans.m21()) > ROTATION_EPSILON; }

// Only the upper 2×2 part is kept; translation and perspective are dropped.
QTransform create_linear_transform(const QTransform& trans)
{
    return QTransform(trans.m11(), trans.m12(), trans.m21(), trans.m22(), 0, 0);
}

QGraphicsItem* bake_transform(QGraphicsItem* item, const RetiredItemSink& retire)
{
    auto* design = dynamic_cast<BaseItem*>(item);
    if ((design && !design->bakes_transform()) || item->transform().isIdentity())
        return item;
    // By class, not by type(): design groups answer a type of their own.
    if (auto* group = dynamic_cast<QGraphicsItemGroup*>(item)) {
        bake_group(group, retire);
        return item;
    }
    if (!design)
        return item;
    // This test must precede the ordinary baking, as an upright rectangle cannot hold a turned
    // outline.
    if (is_rect_or_ellipse(item) && has_rotation(item->transform()))
        return replace_by_filled_path(item, *design, retire);
    design->bake_local_transform();
    return item;
}

QGraphicsItem* apply_linear_transform_to_subtree_except_root_pos(QGraphicsItem* item, const QTransform& linear,
                                                                 const RetiredItemSink& retire)
{
    if (linear.isIdentity())
        return item;
    auto* group = dynamic_cast<QGraphicsItemGroup*>(item);
    if (!group) {
        auto* design = dynamic_cast<BaseItem*>(item);
        if (!design)
            return item;
        // A rectangle or ellipse keeps only upright geometry: turned, it becomes the path it draws.
        if (is_rect_or_ellipse(item) && has_rotation(linear)) {
            // The replacement has already absorbed the item's own transform, so `linear` is
            // applied second, as in the group's composition.
            FilledPathItem* path = replace_by_filled_path(item, *design, retire);
            path->apply_transform(linear);
            return path;
        }
        design->apply_transform(linear);
        return item;
    }
    // Each child's position is mapped here, on the returned item in case it was replaced. The
    // root's own position is left to the caller, which may have a translation to add.
    for (QGraphicsItem* child : group->childItems()) {
        const QPointF old_pos = child->pos();
        apply_linear_transform_to_subtree_except_root_pos(child, linear, retire)->setPos(linear.map(old_pos));
    }
    return item;
}
