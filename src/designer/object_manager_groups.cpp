// The object bar's grouping, used by the selection box: the selected items in one new group, and
// groups opened up again with every child left where it was seen.
#include "designer/object_manager.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/connection_line.h"
#include "designer/content_manager.h"
#include "designer/custom_group.h"
#include "designer/draw_main_window.h"
#include "designer/mind_map_items.h"
#include "designer/scene_snapshot.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QTimer>

namespace {

constexpr auto UNGROUPED_FLAGS = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                 | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges;

// The connectors joining two nodes of the list, each once.
QList<QGraphicsItem*> connectors_within(const QList<QGraphicsItem*>& items)
{
    // Both ends of a connector may list the same line, so the contains() test keeps it to one
    // entry. A line with one end outside the list is left out.
    QList<QGraphicsItem*> found;
    for (QGraphicsItem* item : items) {
        if (item->type() != MIND_MAP_NODE_TYPE)
            continue;
        for (ConnectionLine* line : static_cast<MindMapNode*>(item)->connector_lines()) {
            if (!line->joined() || found.contains(line))
                continue;
            if (items.contains(line->item1->graphics_item()) && items.contains(line->item2->graphics_item()))
                found.append(line);
        }
    }
    return found;
}

// A former child as it was before it joined a group: its own selection, movement and editing.
void release_child(QGraphicsItem& child)
{
    // Connectors settle their selectability themselves, so the flags below are not forced on them.
    if (child.type() == CONNECTION_LINE_TYPE) {
        static_cast<ConnectionLine&>(child).enforce_selectability();
    } else {
        child.setFlags(child.flags() | UNGROUPED_FLAGS);
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(&child))
            text->setTextInteractionFlags(Qt::TextEditorInteraction);
    }
    child.update();
    child.setSelected(false);
}

}  // namespace

// Groups in the selection are dissolved rather than nested: their children join the new group
// beside the loose items, together with the connectors that run between members.
void ObjectManager::group_selected()
{
    QList<QGraphicsItem*> selected;
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder))
        if (item->isSelected() && item->type() != ANCHOR_ITEM_TYPE)
            selected.append(item);
    if (selected.size() <= 1)
        return;
    scene_.clearSelection();
    // A child moves with its parent, so only top-level items are grouped; taking a child along
    // would pull it out of its parent.
    selected.removeIf([](const QGraphicsItem* item) { return item->parentItem() != nullptr; });

    QList<QGraphicsItem*> members;
    QList<QGraphicsItem*> opened;
    for (QGraphicsItem* item : std::as_const(selected)) {
        if (item->type() == CUSTOM_GROUP_TYPE)
            opened += _dissolve_group(*item);
        else
            members.append(item);
    }
    // These children go straight into the new group, so release_child() is not run on them.
    members += opened;
    for (QGraphicsItem* line : connectors_within(members))
        if (!members.contains(line))
            members.append(line);

    auto* group = new CustomGroup;
    group->name_after_id();
    group->mode = DESIGNER_MODE;
    // The first member that is a BaseItem decides the group's mode; with none among them
    // DESIGNER_MODE stays.
    for (const QGraphicsItem* item : std::as_const(members))
        if (const auto* design = dynamic_cast<const BaseItem*>(item)) {
            group->mode = design->mode;
            break;
        }
    scene_.addItem(group);
    for (auto it = members.crbegin(); it != members.crend(); ++it)
        group->addToGroup(*it);

    // The first tagged member lends its content tag to the group, and only a group without such a
    // member is added as a new managed item.
    const auto tagged = std::find_if(members.cbegin(), members.cend(),
                                     [](const QGraphicsItem* item) { return content_tag(*item).has_value(); });
    if (tagged != members.cend())
        window_.content_manager->register_item(*group, *content_tag(**tagged));
    else
        window_.content_manager->add_managed_item(group);
    group->setSelected(true);
}

void ObjectManager::ungroup_selected()
{
    QList<QGraphicsItem*> groups = scene_.selectedItems();
    groups.removeIf([](const QGraphicsItem* item) { return item->type() != CUSTOM_GROUP_TYPE; });
    if (groups.isEmpty())
        return;
    {
        const SelectionBatch batch(scene_);
        // This comes before ungroup(), which may destroy the groups, so that the canvas does not
        // hold on to them.
        window_.canvas->forget_scene_items();
        ungroup(groups);
        scene_.clearSelection();
    }
    window_.canvas->viewport()->update();
    // Transforms are folded into the former children once the event that ungrouped them is done.
    QTimer::singleShot(0, this, [alive = QPointer<ObjectManager>(this)] {
        if (!alive)
            return;
        alive->window_.bake_all_but_groups();
        for (QGraphicsItem* item : alive->scene_.items())
            if (item->type() == MIND_MAP_NODE_TYPE)
                static_cast<MindMapNode*>(item)->_resize_to_fit_text();
    });
}

// Every item passed must be a CustomGroup, since _dissolve_group() casts without a check.
// Connections are updated per group, after its children have their final places.
QList<QGraphicsItem*> ObjectManager::ungroup(const QList<QGraphicsItem*>& groups)
{
    QList<QGraphicsItem*> released;
    for (QGraphicsItem* group : groups) {
        const QList<QGraphicsItem*> children = _dissolve_group(*group);
        for (QGraphicsItem* child : children)
            release_child(*child);
        update_connections_for_items(children);
        released += children;
    }
    return released;
}

QList<QGraphicsItem*> ObjectManager::_dissolve_group(QGraphicsItem& group)
{
    struct Placement {
        QGraphicsItem* child;
        QTransform scene_transform;
    };
    QList<Placement> placements;
    // All scene transforms are read before the first child leaves, because they depend on the
    // group as parent.
    for (QGraphicsItem* child : group.childItems())
        placements.append({child, child->sceneTransform()});
    auto& custom = static_cast<CustomGroup&>(group);
    for (const Placement& placed : std::as_const(placements))
        custom.removeFromGroup(placed.child);
    // Each child looks as before: its scene transform's linear part, its origin where it was seen.
    QList<QGraphicsItem*> children;
    for (const Placement& placed : std::as_const(placements)) {
        const QTransform& seen = placed.scene_transform;
        // A child seen at scale 2 with its origin at (100, 50) gets a transform of scale 2 without
        // translation, and the position (100, 50). The translation must not stay in both, or it
        // would count twice.
        placed.child->setTransform(QTransform(seen.m11(), seen.m12(), seen.m21(), seen.m22(), 0.0, 0.0));
        placed.child->setPos(seen.map(QPointF()));
        children.append(placed.child);
    }
    window_.content_manager->remove_managed_item(&group);
    // A step on the undo stack may still hold the group; otherwise it goes now.
    HeldItem held = ItemCustody::of(&group);
    scene_.removeItem(&group);
    return children;
}
