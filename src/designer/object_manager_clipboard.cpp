// The object bar's copy, cut, paste and duplicate: cloning items (groups child by child, never
// connectors), tagging the new items for the current content and re-linking cloned mind maps.
#include "designer/object_manager.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/clipboard_manager.h"
#include "designer/color_panel.h"
#include "designer/connection_line.h"
#include "designer/content_manager.h"
#include "designer/custom_group.h"
#include "designer/designer_commands.h"
#include "designer/draw_main_window.h"
#include "designer/mind_map_items.h"
#include "platform/prompts.h"

#include <QGraphicsScene>
#include <QUndoStack>

namespace {

// The id of the mind-map node a clone was made from, kept on the clone until the paste or
// duplicate that places it has rebuilt the links. A clone of a clone keeps the first node's id.
constexpr int CLONE_SOURCE_SLOT = 1;

// Say node n1 is copied: its clone on the clipboard is marked n1, and a paste clones that clone
// and passes the mark on, so the pasted node still leads back to n1. The reference cast throws for
// anything that is not a BaseItem, so only designer items may come here.
QString clone_source_id(const QGraphicsItem& node)
{
    const QVariant mark = node.data(CLONE_SOURCE_SLOT);
    return mark.isValid() ? mark.toString() : dynamic_cast<const BaseItem&>(node).id;
}

// The items and, inside groups, all their descendants.
template <typename Visit>
void visit_subtrees(const QList<QGraphicsItem*>& items, Visit&& visit)
{
    // A parent is visited before its children, and its child list is read only after that visit.
    for (QGraphicsItem* item : items) {
        visit(*item);
        visit_subtrees(item->childItems(), visit);
    }
}

// Where the items stand: each one's bounding rectangle mapped by its transform and position.
QRectF placed_bounds(const QList<QGraphicsItem*>& items)
{
    // Starts as a null rectangle, which a union ignores, so the origin is not drawn into the
    // result. Clipboard items have no parent, which makes parent coordinates the same as scene
    // coordinates for them.
    QRectF bounds;
    for (const QGraphicsItem* item : items)
        bounds |= item->mapRectToParent(item->boundingRect());
    return bounds;
}

}  // namespace

void ObjectManager::copy_selected()
{
    // An empty selection returns before the clipboard is touched, so what was copied earlier
    // remains.
    const QList<QGraphicsItem*> selection = _action_selection();
    if (selection.isEmpty())
        return;
    QList<QGraphicsItem*> clones;
    for (const QGraphicsItem* item : selection)
        if (QGraphicsItem* clone = _clone_item(*item, QPointF()))
            clones.append(clone);
    window_.clipboard.replace(clones);
}

void ObjectManager::clipboard_cut_selected()
{
    QList<QGraphicsItem*> cut = _action_selection();
    // Locked items are left out one by one; the rest of the selection is still cut.
    cut.removeIf([](const QGraphicsItem* item) { return _selection_contains_locked(*item); });
    if (cut.isEmpty()) {
        prompts().information(window(), QStringLiteral("Cut"), QStringLiteral("Nothing to cut."));
        return;
    }
    // Checked before the clipboard is replaced, so that without an undo stack neither the
    // clipboard nor the scene changes.
    QUndoStack* stack = window_.undo_stack();
    if (!stack)
        return;
    QList<QGraphicsItem*> clones;
    for (const QGraphicsItem* item : std::as_const(cut))
        if (QGraphicsItem* clone = _clone_item(*item, QPointF()))
            clones.append(clone);
    window_.clipboard.replace(clones);
    // Cleared first, in one change: items hidden while selected would leave the selection one
    // by one, each time rebuilding the selection box.
    _select_only({});
    stack->push(new CutCommand(cut, scene_, window_.content_manager));
}

void ObjectManager::paste_selected(std::optional<QPointF> scene_target, bool in_place)
{
    // The held items are cloned again for each paste and do not enter the scene themselves, so the
    // same content can be pasted repeatedly.
    const QList<QGraphicsItem*>& held = window_.clipboard.clipboard_items();
    if (held.isEmpty()) {
        prompts().information(window(), QStringLiteral("Paste"), QStringLiteral("Nothing to paste."));
        return;
    }
    const QPointF target =
        scene_target.value_or(window_.canvas->mapToScene(window_.canvas->viewport()->rect().center()));
    // One offset for all items keeps their arrangement. If their common centre is at (50, 30) and
    // the target at (200, 100), each moves by (150, 70). Pasting in place uses a zero offset and
    // ignores the target.
    const QPointF offset = in_place ? QPointF() : target - placed_bounds(held).center();
    QList<QGraphicsItem*> pasted;
    for (const QGraphicsItem* item : held)
        if (QGraphicsItem* clone = _clone_item(*item, offset))
            pasted.append(clone);
    _place_new_items(pasted);
}

void ObjectManager::duplicate_selected()
{
    const QList<QGraphicsItem*> selection = _action_selection();
    if (selection.isEmpty())
        return;
    QList<QGraphicsItem*> copies;
    for (const QGraphicsItem* item : selection)
        if (QGraphicsItem* copy = _clone_item(*item, DUPLICATE_OFFSET))
            copies.append(copy);
    // The copies go straight to the scene, so duplicating leaves the clipboard as it was.
    _place_new_items(copies);
}

// --- cloning -------------------------------------------------------------------------------------

QGraphicsItem* ObjectManager::_clone_item(const QGraphicsItem& source, const QPointF& offset) const
{
    // Callers must expect null and skip it. A copy that is returned is in no scene yet and belongs
    // to the caller.
    const auto* design = dynamic_cast<const BaseItem*>(&source);
    if (!design || source.type() == CONNECTION_LINE_TYPE)
        return nullptr;  // connectors between cloned nodes are made anew by the re-linking
    QGraphicsItem* copy = nullptr;
    if (source.type() == CUSTOM_GROUP_TYPE) {
        copy = _clone_group(source, offset);
    } else {
        copy = design->clone().release()->graphics_item();
        copy->setPos(source.pos() + offset);
        if (source.type() == MIND_MAP_NODE_TYPE)
            copy->setData(CLONE_SOURCE_SLOT, clone_source_id(source));
    }
    copy->setZValue(source.zValue());
    copy->setOpacity(source.opacity());
    // Asks for visibility relative to the parent. A child of a hidden group reports itself as not
    // visible, and copying that would keep it hidden even after the cloned group is shown.
    copy->setVisible(source.isVisibleTo(source.parentItem()));
    return copy;
}

QGraphicsItem* ObjectManager::_clone_group(const QGraphicsItem& source, const QPointF& offset) const
{
    const auto& group = static_cast<const CustomGroup&>(source);
    auto* copy = new CustomGroup;
    // Children go in while the copy stands at the origin untransformed, so that they keep their
    // places relative to the group.
    for (const QGraphicsItem* child : source.childItems()) {
        // Nested groups come back through _clone_group, so the whole tree is copied. Connectors
        // inside the group give null and are left out.
        QGraphicsItem* child_copy = _clone_item(*child, QPointF());
        if (!child_copy)
            continue;
        child_copy->setPos(child->pos());
        child_copy->setZValue(child->zValue());
        copy->addToGroup(child_copy);
    }
    copy->mode = group.mode;
    // Transform and position come only after the children are in. addToGroup preserves an item's
    // scene placement, so a group already moved would shift its children's local positions.
    copy->setTransform(source.transform());
    copy->setPos(source.pos() + offset);
    DesignerItemRecord record;
    group.save(record);
    // The saved ids name the children of the source group, not the cloned ones. The copy's own id
    // is likewise put back after loading, so that two groups do not share one.
    record.extra.erase("child_ids");
    const QString fresh_id = copy->id;
    copy->load(record);
    copy->id = fresh_id;
    return copy;
}

// --- placing new items ---------------------------------------------------------------------------

void ObjectManager::_place_new_items(const QList<QGraphicsItem*>& items)
{
    if (items.isEmpty())
        return;
    // The order of the steps matters: the re-linking searches the scene and copies the clones'
    // tags to the new connectors, so adding and tagging must come first. The connectors must exist
    // before the paste step is pushed, as it takes them along with the items.
    for (QGraphicsItem* item : items)
        scene_.addItem(item);
    _retag_pasted_items(items);
    const QList<QGraphicsItem*> connectors = _rewire_mindmap_clones(items);
    if (QUndoStack* stack = window_.undo_stack())
        stack->push(new PasteCommand(items + connectors, scene_));
    _select_only(items);
}

void ObjectManager::_retag_pasted_items(const QList<QGraphicsItem*>& items)
{
    ContentManager& contents = *window_.content_manager;
    const ContentRecord* content = contents.current_content();
    // Outside designer mode, or without a content that has layers, the items keep whatever tags
    // they have.
    if (window_.mode != DESIGNER_MODE || !content || content->layers.isEmpty())
        return;
    QString layer = window_.color_panel ? window_.color_panel->selected_layer_id() : QString();
    if (!content->has_layer(layer))
        layer = content->layers.first().id;  // the sidebar's layer may belong to another content
    const ContentTag tag{content->id, layer};
    // Children inside groups are tagged too, not just the group around them.
    visit_subtrees(items, [&](QGraphicsItem& item) {
        auto* design = dynamic_cast<BaseItem*>(&item);
        if (!design)
            return;
        design->mode = DESIGNER_MODE;
        contents.register_item(item, tag);
    });
}

QList<QGraphicsItem*> ObjectManager::_rewire_mindmap_clones(const QList<QGraphicsItem*>& items)
{
    QList<MindMapNode*> clones;
    QHash<QString, MindMapNode*> clone_of_source;
    // All clones are gathered before the first link is made, so a child listed ahead of its parent
    // still finds it.
    visit_subtrees(items, [&](QGraphicsItem& item) {
        if (item.type() != MIND_MAP_NODE_TYPE || !item.data(CLONE_SOURCE_SLOT).isValid())
            return;
        auto* node = static_cast<MindMapNode*>(&item);
        clones.append(node);
        clone_of_source.insert(item.data(CLONE_SOURCE_SLOT).toString(), node);
    });
    if (clones.isEmpty())
        return {};
    QHash<QString, const MindMapNode*> sources;
    // The links are read from the source nodes in the scene, since the clones carry only an id. If
    // a source is no longer there, its clone stays a root node.
    for (const QGraphicsItem* item : scene_.items())
        if (item->type() == MIND_MAP_NODE_TYPE)
            if (const auto* node = static_cast<const MindMapNode*>(item); clone_of_source.contains(node->id))
                sources.insert(node->id, node);

    QList<QGraphicsItem*> top_level_connectors;
    for (MindMapNode* clone : std::as_const(clones)) {
        const MindMapNode* source = sources.value(clone->data(CLONE_SOURCE_SLOT).toString());
        // If child c1 hangs on p1 and both were copied, the mark c1 leads to the source, its
        // parent's id p1 leads to that parent's clone, and the two clones are joined.
        MindMapNode* parent_clone =
            source && source->parent_node ? clone_of_source.value(source->parent_node->id) : nullptr;
        if (!parent_clone)
            continue;  // its parent was not copied: a free root node
        clone->parent_node = parent_clone;
        parent_clone->children.append(clone);
        auto* line = new ConnectionLine(parent_clone, clone, &scene_, clone->connector_pen());
        clone->connection = line;
        set_content_tag(*line, content_tag(*clone));
        if (const std::optional<ContentTag> tag = content_tag(*clone))
            window_.content_manager->register_item(*line, *tag);
        line->update_z_from_endpoints();
        QGraphicsItem* group = clone->parentItem();
        // When both ends sit in the same group, the connector joins that group and is left out of
        // the returned list, because the group already brings it along.
        if (group && group == parent_clone->parentItem() && group->type() == CUSTOM_GROUP_TYPE) {
            static_cast<CustomGroup*>(group)->addToGroup(line);
            line->update_path();
        } else {
            top_level_connectors.append(line);
        }
    }
    // Cleared only after the loop, which still reads the marks. From then on a copy of a pasted
    // node is marked with that node's own id.
    for (MindMapNode* clone : std::as_const(clones))
        clone->setData(CLONE_SOURCE_SLOT, QVariant());
    return top_level_connectors;
}

void ObjectManager::_select_only(const QList<QGraphicsItem*>& items)
{
    // The batch must be a named object: a temporary would end on this line, before the selection
    // is cleared and rebuilt. An empty list simply clears the selection.
    const SelectionBatch batch(scene_);
    scene_.clearSelection();
    for (QGraphicsItem* item : items)
        item->setSelected(true);
}
