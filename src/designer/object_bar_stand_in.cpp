/*
 * A fixed toolbar that remembers the current mode and answers questions about the designer's
 * items. Connector updates and the lock test both walk down through nested items, while the
 * add-child state depends on the selection alone. The selection is handed in by the caller, so the
 * state is only as fresh as the last call.
 */
#include "designer/object_bar_stand_in.h"

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/mind_map_items.h"

#include <QGraphicsScene>

#include <algorithm>

ObjectManager::ObjectManager(QGraphicsScene& scene, QWidget* parent) : QToolBar(parent), scene_(scene)
{
    setFixedHeight(BAR_HEIGHT);
    setFloatable(false);
    setMovable(false);
    setStyleSheet(QStringLiteral("QToolBar { background: #0c634f; border: none; padding: 2px; }"));
}

void ObjectManager::update_for_mode(const QString& mode) { mode_ = mode; }

void ObjectManager::update_connections_for_items(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* item : items) {
        if (auto* design = dynamic_cast<BaseItem*>(item))
            design->update_connectors();
        update_connections_for_items(item->childItems());
        // Mind-map children are not among childItems, so they are followed separately; this
        // carries the update down the whole map.
        if (auto* node = dynamic_cast<MindMapNode*>(item)) {
            QList<QGraphicsItem*> children;
            for (MindMapNode* child : std::as_const(node->children))
                children.append(child);
            update_connections_for_items(children);
        }
    }
}

void ObjectManager::update_add_child_action(const QList<QGraphicsItem*>& selection)
{
    // The size test comes first, so an empty selection never reaches first().
    add_child_enabled_ = selection.size() == 1 && selection.first()->type() == MIND_MAP_NODE_TYPE;
}

// A group counts as locked as soon as one item at any depth inside it is locked.
bool ObjectManager::_is_item_locked(const QGraphicsItem& item)
{
    if (const auto* design = dynamic_cast<const BaseItem*>(&item); design && design->locked)
        return true;
    const QList<QGraphicsItem*> children = item.childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QGraphicsItem* child) { return _is_item_locked(*child); });
}
