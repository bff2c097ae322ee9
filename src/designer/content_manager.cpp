/*
 * Holds the list of contents, tracks the current content and layer, and decides which scene items
 * are seen and can be selected. Registering an item records it in three places that must agree:
 * the content's references, the tag on the item and the set of managed ids. Visibility is worked
 * out from the tags, while removing a content goes by the references. Changing the current content
 * runs through switch_content, which picks a layer, refreshes visibility, clears the selection and
 * then tells the listeners.
 */
#include "designer/content_manager.h"

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/layout_manager.h"
#include "designer/scene_snapshot.h"
#include "model/records.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Gives null for plain Qt items and for a null pointer alike, so callers need to test only the
// result.
BaseItem* content_design_item(QGraphicsItem* item) { return dynamic_cast<BaseItem*>(item); }

// Pages and frames belong to layouts, never to contents.
bool owned_by_layouts(const QGraphicsItem& item)
{
    return item.type() == PAGE_ITEM_TYPE || item.type() == FRAME_ITEM_TYPE;
}

// Whether any design child of the group would be seen with it, and any of those be selected.
struct ChildrenShown {
    bool visible = false;
    bool selectable = false;
};

ChildrenShown design_children_shown(QGraphicsItem* group)
{
    ChildrenShown shown;
    for (QGraphicsItem* child : group->childItems()) {
        // Visibility is asked relative to the group. Asked of the scene, the children of a hidden
        // group would all count as hidden, and the group could never be shown again.
        if (!content_design_item(child) || !child->isVisibleTo(group))
            continue;
        shown.visible = true;
        shown.selectable = shown.selectable || (child->flags() & QGraphicsItem::ItemIsSelectable);
    }
    return shown;
}

QHash<QString, QGraphicsItem*> design_items_by_id(const QGraphicsScene& scene)
{
    QHash<QString, QGraphicsItem*> items;
    // If two items share an id, the topmost one wins here, because later inserts replace earlier
    // ones.
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (const BaseItem* design = content_design_item(item))
            items.insert(design->id, item);
    return items;
}

}  // namespace

ContentManager::ContentManager(QGraphicsScene& scene, const LayoutManager* layouts, QObject* parent)
    : QObject(parent), scene_(scene), layouts_(layouts)
{
    add_default_content();
}

// Sets the current ids directly, without signals. It does not look for an existing default
// content: a second call would append another record with the same id, and lookups would keep
// finding the first.
void ContentManager::add_default_content()
{
    ContentRecord content;
    content.id = DEFAULT_CONTENT_ID;
    content.name = QStringLiteral("Default");
    content.layers.append(LayerRecord::full(DEFAULT_LAYER_ID, QStringLiteral("Layer 1")));
    content.layout_id = DEFAULT_LAYOUT_ID;
    contents.append(content);
    current_content_id = content.id;
    current_layer_id = DEFAULT_LAYER_ID;
    _update_visibility();
}

QString ContentManager::add_content(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^content_(\\d+)$"));
    // Lifts the counter above every numbered id in the list: with content_2 and content_7 present
    // it becomes at least 8. It never goes down, so the number of a removed content is not given
    // out again by this manager.
    for (const ContentRecord& content : std::as_const(contents))
        if (const QRegularExpressionMatch match = numbered.match(content.id); match.hasMatch())
            id_counter_ = std::max(id_counter_, match.captured(1).toInt() + 1);
    const auto numbered_id = [this] { return QStringLiteral("content_%1").arg(id_counter_); };
    while (get_content_by_id(numbered_id()))
        ++id_counter_;

    ContentRecord content;
    content.id = numbered_id();
    // With the counter at 8 this gives "New Content 8", or "New Content 8 (2)" if that name is
    // taken.
    content.name = first_free_name(QStringLiteral("%1 %2").arg(name).arg(id_counter_), [this](const QString& taken) {
        return std::any_of(contents.cbegin(), contents.cend(), [&](const ContentRecord& c) { return c.name == taken; });
    });
    content.layers.append(LayerRecord::full(QStringLiteral("layer_") + new_uuid().left(8), QStringLiteral("Layer 1")));
    content.layout_id = layouts_ ? layouts_->first_layout_id() : std::nullopt;
    // Must come before the switch, which looks the content up in the list to find its first layer.
    contents.append(content);
    ++id_counter_;
    switch_content(content.id);
    return content.id;
}

void ContentManager::remove_content(const QString& content_id)
{
    const auto found =
        std::find_if(contents.begin(), contents.end(), [&](const ContentRecord& c) { return c.id == content_id; });
    if (found == contents.end())
        return;
    const qsizetype index = found - contents.begin();
    // One walk of the scene serves all the references, instead of a search for each.
    const QHash<QString, QGraphicsItem*> items = design_items_by_id(scene_);
    for (const ContentItemRef& ref : std::as_const(found->items))
        if (QGraphicsItem* item = items.value(ref.item_id))
            item->setVisible(false);
    // `found` is no longer valid after this, so the items are hidden first and only the index is
    // used below.
    contents.removeAt(index);
    if (current_content_id != content_id)
        return;
    if (contents.isEmpty())
        switch_content(std::nullopt);
    else
        switch_content(contents.at(std::max<qsizetype>(index - 1, 0)).id);
}

void ContentManager::rename_content(const QString& content_id, const QString& new_name)
{
    if (ContentRecord* content = get_content_by_id(content_id))
        content->name = new_name;
}

// The pointer leads into `contents` and must not be kept across anything that adds or removes a
// content.
ContentRecord* ContentManager::get_content_by_id(const QString& content_id)
{
    for (ContentRecord& content : contents)
        if (content.id == content_id)
            return &content;
    return nullptr;
}

void ContentManager::switch_content(const std::optional<QString>& content_id)
{
    // Drops calls made by listeners while a switch is running. The flag is still set during the
    // final signal, so a slot of content_switched cannot start another switch directly.
    if (switching_)
        return;
    switching_ = true;
    const auto done = qScopeGuard([this] { switching_ = false; });

    // Switching to the content that is already current keeps the chosen layer, but still refreshes
    // visibility, clears the selection and sends the final signal. An id that is not in the list
    // becomes current with no layer, and the items of all contents are hidden.
    const bool same = content_id == current_content_id;
    current_content_id = content_id;
    if (!same || !content_id) {
        const ContentRecord* content = current_content();
        current_layer_id =
            content && !content->layers.isEmpty() ? std::optional(content->layers.first().id) : std::nullopt;
        emit current_layer_changed();
    }
    _update_visibility();
    scene_.clearSelection();
    scene_.update();
    if (!suppress_selection_update)
        emit selection_handles_stale();
    emit content_switched();
}

void ContentManager::add_managed_item(QGraphicsItem* item, const std::optional<QString>& layer_id)
{
    BaseItem* design = content_design_item(item);
    if (!design || owned_by_layouts(*item))
        return;
    // The references and the managed set are keyed by id, so it has to exist before anything is
    // recorded.
    if (design->id.isEmpty())
        design->id = new_uuid();
    // A connector takes its stacking value from the items it joins, not from the counter.
    if (item->type() != CONNECTION_LINE_TYPE)
        _assign_z(*item);
    managed_items.insert(design->id);

    ContentRecord& content = _registration_content();
    const QString layer = _registration_layer(content, layer_id);
    ContentItemRef* ref = content.item_ref(design->id);
    // An item already listed on an existing layer stays there, even when `layer_id` names another
    // one.
    if (!ref) {
        content.items.append(ContentItemRef{design->id, layer});
        // Taken again from the list, since `ref` was null and the entry has only now been stored.
        ref = &content.items.last();
    } else if (!content.has_layer(ref->layer_id)) {
        ref->layer_id = layer;  // a reference to a layer that is gone would leave the item nowhere
    }
    // The tag follows the reference, so that a saved and reopened design puts the item back on
    // the layer it is shown on now.
    const ContentTag tag{content.id, ref->layer_id};
    // An item belongs to one content at a time, so references elsewhere are dropped.
    for (ContentRecord& other : contents)
        if (&other != &content)
            other.remove_item_refs(design->id);
    if (content_tag(*item) != tag)
        set_content_tag(*item, tag);
    {
        // A joined connector refuses to become selectable by itself.
        const QSignalBlocker quiet(&scene_);
        item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    }
    // Checked last: the reference, tag and flag set above are not rolled back when this throws.
    if (!content.has_layer(tag.layer_id))
        throw ContentRegistrationError(QStringLiteral("Item %1 cannot go on layer %2 of content %3")
                                           .arg(design->id, tag.layer_id, content.id)
                                           .toStdString());
}

ContentRecord& ContentManager::_registration_content()
{
    if (ContentRecord* current = current_content())
        return *current;
    // The new content is not made current, so items put into it stay hidden at the next visibility
    // pass until it is switched to.
    if (contents.isEmpty()) {
        ContentRecord content;
        content.id = new_uuid();
        content.name = QStringLiteral("Default");
        content.layers.append(LayerRecord::fallback());
        contents.append(content);
    }
    return contents.first();
}

QString ContentManager::_registration_layer(ContentRecord& content, const std::optional<QString>& requested)
{
    // The order is the requested layer, the current one, then the first. If the requested layer is
    // gone and the current one is in this content, the item lands on the current one. An empty
    // content is given a fallback layer, so an existing layer is always returned.
    const std::optional<QString> wanted = requested ? requested : current_layer_id;
    if (wanted && content.has_layer(*wanted))
        return *wanted;
    if (current_layer_id && content.has_layer(*current_layer_id))
        return *current_layer_id;
    if (content.layers.isEmpty())
        content.layers.append(LayerRecord::fallback());
    return content.layers.first().id;
}

void ContentManager::_assign_z(QGraphicsItem& item)
{
    const double z = item.zValue();
    // Qt's default of 0 is taken to mean that the item has not been stacked yet. With the counter
    // at 3 and the highest item at 6, the item gets 7 and the counter moves to 8. An item that
    // brings its own 12 keeps it and lifts the counter to at least 13.
    if (z == 0.0) {
        z_counter_ = std::max(z_counter_, _highest_design_z() + 1.0);
        item.setZValue(z_counter_);
        z_counter_ += 1.0;
    } else {
        z_counter_ = std::max(z_counter_, z + 1.0);
    }
}

// 0 when the scene holds no design items.
double ContentManager::_highest_design_z() const
{
    // Starts empty rather than at 0, so that a scene with items at -3 and -1 reports -1.
    std::optional<double> highest;
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder))
        if (content_design_item(item) && !owned_by_layouts(*item))
            highest = std::max(highest.value_or(item->zValue()), item->zValue());
    return highest.value_or(0.0);
}

// Must use the same formula as _assign_z, or the value foretold differs from the one given.
double ContentManager::peek_next_z() const { return std::max(z_counter_, _highest_design_z() + 1.0); }

void ContentManager::remove_managed_item(QGraphicsItem* item)
{
    BaseItem* design = content_design_item(item);
    if (!design)
        return;
    // The item itself stays in the scene as it is. Without a tag, the next visibility pass hides
    // it if it stands outside a group and is not owned by layouts.
    managed_items.remove(design->id);
    for (ContentRecord& content : contents)
        content.remove_item_refs(design->id);
    set_content_tag(*item, std::nullopt);
}

void ContentManager::register_item(QGraphicsItem& item, const ContentTag& tag)
{
    BaseItem* design = content_design_item(&item);
    // Nothing happens if the tag's content has been removed. Unlike add_managed_item, this takes
    // the tag as given: it does not check the layer, assign a stacking value or drop references in
    // other contents.
    if (!design || !get_content_by_id(tag.content_id))
        return;
    update_or_add_item_ref(design->id, tag.content_id, tag.layer_id);
    managed_items.insert(design->id);
    set_content_tag(item, tag);
}

void ContentManager::unregister_item(QGraphicsItem& item) { remove_managed_item(&item); }

// Keeps one reference per item within the content. The item's tag is not touched, so the caller
// must set it too, because visibility goes by the tag.
void ContentManager::update_or_add_item_ref(const QString& item_id, const QString& content_id, const QString& layer_id)
{
    ContentRecord* content = get_content_by_id(content_id);
    if (!content)
        return;
    if (ContentItemRef* ref = content->item_ref(item_id))
        ref->layer_id = layer_id;
    else
        content->items.append(ContentItemRef{item_id, layer_id});
}

void ContentManager::_update_visibility()
{
    const ContentRecord* content = current_content();
    QSet<QString> hidden_layers;
    QSet<QString> locked_layers;
    if (content) {
        for (const LayerRecord& layer : content->layers) {
            if (!layer.is_visible())
                hidden_layers.insert(layer.id);
            if (layer.is_locked())
                locked_layers.insert(layer.id);
        }
    }
    // None turns the filter off, whereas an empty set hides every item that has a link.
    const std::optional<QSet<QString>> candidates = link_candidates_ ? link_candidates_() : std::nullopt;

    // Hiding a selected item deselects it; told at once, the canvas would rebuild its grips, which
    // are among the items being walked.
    const SelectionBatch batch(scene_);
    QList<QGraphicsItem*> plain_groups;
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder)) {
        if (item->parentItem())
            continue;  // grouped children keep their own state; their group is decided whole
        if (item->type() == CUSTOM_GROUP_TYPE)
            continue;  // the designer's groups are shown by the full filter, by their own tag
        BaseItem* design = content_design_item(item);
        if (!design) {
            // Other items that are not design items, such as the grips, are left alone.
            if (item->type() == QGraphicsItemGroup::Type)
                plain_groups.append(item);
            continue;
        }
        // Layouts show their own pages, frames and texts.
        if (owned_by_layouts(*item) || design->mode == LAYOUT_MODE)
            continue;
        const std::optional<ContentTag> tag = content_tag(*item);
        // An item without a tag is hidden, and so is everything reaching this line when no content
        // is current.
        bool shown = content && tag && tag->content_id == content->id && !hidden_layers.contains(tag->layer_id);
        // Items without a link are not filtered.
        if (shown && candidates && design->link_id && !candidates->contains(*design->link_id))
            shown = false;
        // A loose connector must stay reachable to be joined again; a joined one is never
        // selectable anyway.
        const bool locked = tag && locked_layers.contains(tag->layer_id) && item->type() != CONNECTION_LINE_TYPE;
        item->setVisible(shown);
        item->setFlag(QGraphicsItem::ItemIsSelectable, shown && !locked);
    }
    // A plain group has no tag of its own, so it follows its children: with no visible design
    // child it is hidden, and it can be selected if at least one visible child can.
    for (QGraphicsItem* group : std::as_const(plain_groups)) {
        const ChildrenShown shown = design_children_shown(group);
        group->setVisible(shown.visible);
        group->setFlag(QGraphicsItem::ItemIsSelectable, shown.visible && shown.selectable);
    }
}

QGraphicsItem* ContentManager::_find_item_by_ref(const QString&, const QString& item_id) const
{
    // If two items share an id, this returns the lowest one in the stacking order.
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder))
        if (const BaseItem* design = content_design_item(item); design && design->id == item_id)
            return item;
    return nullptr;
}

void ContentManager::initialize_ui()
{
    const ContentRecord* content = current_content();
    current_layer_id = content && !content->layers.isEmpty() ? std::optional(content->layers.first().id) : std::nullopt;
    // Sent even when the layer is the same as before; visibility is not refreshed here.
    emit current_layer_changed();
}

QString first_free_name(const QString& base, const std::function<bool(const QString&)>& is_taken)
{
    QString name = base;
    // Each try is built from `base`, giving "A (2)" and "A (3)" rather than "A (2) (3)". The loop
    // ends only when `is_taken` returns false for some name.
    for (int n = 2; is_taken(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

QString unique_page_or_frame_name(const QGraphicsScene* scene, const QString& desired, const QGraphicsItem* exclude,
                                  const QSet<QString>& also_taken)
{
    QSet<QString> taken = also_taken;
    // Without a scene only `also_taken` counts.
    if (scene) {
        // Skipping `exclude` lets an item being renamed keep its own name. With "Page" and "Page
        // (2)" taken by others, "Page" becomes "Page (3)".
        for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
            if (item != exclude && owned_by_layouts(*item))
                if (const BaseItem* design = content_design_item(item))
                    taken.insert(design->item_name());
    }
    return first_free_name(desired.isEmpty() ? QStringLiteral("item") : desired,
                           [&](const QString& name) { return taken.contains(name); });
}
