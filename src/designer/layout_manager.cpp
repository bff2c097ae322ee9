/*
 * Keeps layouts as lists of name references and shows one of them by switching the visibility of
 * scene items. References are resolved through an index built by walking the scene, made anew for
 * each operation and not kept. Switching hides the pages and frames and then shows the referenced
 * items; registering an item adds its name to the current layout and takes it out of the others.
 * The manager puts a pointer to itself in a dynamic property of the scene, where
 * scene_layout_manager looks it up.
 */
#include "designer/layout_manager.h"

#include "designer/content_manager.h"
#include "designer/designer_item_types.h"
#include "designer/designer_log.h"
#include "designer/page_item.h"

#include <QGraphicsScene>

#include <algorithm>

namespace {

const QString PAGE_REF = QStringLiteral("page");
const QString SPREAD_REF = QStringLiteral("spread");
const QString FRAME_REF = QStringLiteral("frame");
const QString TEXT_REF = QStringLiteral("text");
constexpr char LAYOUT_MANAGER_LINK[] = "torvel_layout_manager";

bool holds_layout_text(const QGraphicsItem& item)
{
    return item.type() == TEXT_ITEM_TYPE || item.type() == LIST_ITEM_TYPE;
}

// The scene's pages, frames and texts by name, gathered in one walk; the first of a name wins.
class LayoutItemIndex {
public:
    explicit LayoutItemIndex(const QGraphicsScene& scene)
    {
        // Ascending order goes from the bottom of the stack up, so of two items of one kind with
        // the same name the lower one is found.
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
            const BaseItem* design = dynamic_cast<BaseItem*>(item);
            if (!design)
                continue;
            if (item->type() == PAGE_ITEM_TYPE || item->type() == FRAME_ITEM_TYPE)
                pages_and_frames_.append(item);
            if (item->type() == PAGE_ITEM_TYPE)
                _keep_first(pages_, design->item_name(), item);
            else if (item->type() == FRAME_ITEM_TYPE)
                _keep_first(frames_, design->item_name(), item);
            else if (holds_layout_text(*item))
                _keep_first(texts_, design->item_name(), item);
        }
    }

    QGraphicsItem* find(const QString& type, const QString& name) const
    {
        // Pages and spreads share one map, so a reference saved as "page" still finds its item
        // after that page has become part of a spread, and the other way round.
        if (type == PAGE_REF || type == SPREAD_REF)
            return pages_.value(name);
        if (type == FRAME_REF)
            return frames_.value(name);
        if (type == TEXT_REF)
            return texts_.value(name);
        return nullptr;
    }

    // All of them, also those whose name another one holds.
    const QList<QGraphicsItem*>& pages_and_frames() const { return pages_and_frames_; }

private:
    static void _keep_first(QHash<QString, QGraphicsItem*>& by_name, const QString& name, QGraphicsItem* item)
    {
        if (!by_name.contains(name))
            by_name.insert(name, item);
    }

    QList<QGraphicsItem*> pages_and_frames_;
    QHash<QString, QGraphicsItem*> pages_;
    QHash<QString, QGraphicsItem*> frames_;
    QHash<QString, QGraphicsItem*> texts_;
};

}  // namespace

QString layout_ref_type(const QGraphicsItem& item)
{
    if (const auto* page = dynamic_cast<const PageItem*>(&item))
        return page->is_spread ? SPREAD_REF : PAGE_REF;
    if (item.type() == FRAME_ITEM_TYPE)
        return FRAME_REF;
    if (holds_layout_text(item))
        return TEXT_REF;
    return {};
}

LayoutManager::LayoutManager(QGraphicsScene& scene, QObject* parent) : QObject(parent), scene_(scene)
{
    // Items find the layouts they belong to through their scene.
    scene.setProperty(LAYOUT_MANAGER_LINK, QVariant::fromValue<QObject*>(this));
    // The scene is the context object, so the connection ends with it and the lambda does not run
    // on a dead scene. The comparison matters when two managers were made on one scene: the end of
    // the first must leave the link of the second in place.
    connect(this, &QObject::destroyed, &scene, [&scene, this] {
        if (scene.property(LAYOUT_MANAGER_LINK).value<QObject*>() == this)
            scene.setProperty(LAYOUT_MANAGER_LINK, {});
    });
    add_default_layout();
}

const LayoutManager* scene_layout_manager(const QGraphicsScene* scene)
{
    return scene ? qobject_cast<const LayoutManager*>(scene->property(LAYOUT_MANAGER_LINK).value<QObject*>()) : nullptr;
}

void LayoutManager::add_default_layout()
{
    // Not fresh, unlike the layouts of add_layout, so it takes items at once.
    layouts.append(LayoutRecord{DEFAULT_LAYOUT_ID, QStringLiteral("Default"), {}, std::nullopt, false});
    switch_layout(DEFAULT_LAYOUT_ID);
}

QString LayoutManager::add_layout(const QString& name)
{
    const auto numbered_id = [this] { return QStringLiteral("layout_%1").arg(id_counter_); };
    // Skips ids that are already in the list. With the counter at 1 and "layout_1" and "layout_2"
    // present, the new layout gets "layout_3", "New Layout 3" is the name tried first, and the
    // counter ends at 4.
    while (get_layout_by_id(numbered_id()))
        ++id_counter_;
    LayoutRecord layout;
    layout.id = numbered_id();
    layout.name = first_free_name(QStringLiteral("%1 %2").arg(name).arg(id_counter_), [this](const QString& taken) {
        return std::any_of(layouts.cbegin(), layouts.cend(), [&](const LayoutRecord& l) { return l.name == taken; });
    });
    layout.fresh = true;
    layouts.append(layout);
    ++id_counter_;
    switch_layout(layout.id);
    // `layout` is only a local copy, so the record in the list has to be looked up to be emptied.
    // The lookup also allows for slots of layout_switched having changed the list.
    if (LayoutRecord* added = get_layout_by_id(layout.id))
        added->items.clear();
    return layout.id;
}

void LayoutManager::mark_layout_used(const std::optional<QString>& layout_id)
{
    if (LayoutRecord* layout = layout_id ? get_layout_by_id(*layout_id) : current_layout())
        layout->fresh = false;
}

void LayoutManager::remove_layout(const QString& layout_id)
{
    const LayoutRecord* layout = get_layout_by_id(layout_id);
    if (!layout)
        return;
    // Done while the record is still in the list. It hides the pages and frames and leaves no
    // layout current; choosing the next one is up to the caller.
    if (current_layout_id == layout_id)
        switch_layout(std::nullopt);
    // Names the other layouts still refer to. If this layout holds P1 and P2 and another one holds
    // P2, only P1 is taken out of the design.
    QSet<QString> kept;
    for (const LayoutRecord& other : std::as_const(layouts))
        if (other.id != layout_id)
            for (const LayoutItemRef& ref : other.items)
                kept.insert(ref.item_id);
    // A copy, so that the loop does not depend on the record while the remover runs code from
    // outside.
    const QList<LayoutItemRef> refs = layout->items;
    const LayoutItemIndex index(scene_);
    for (const LayoutItemRef& ref : refs) {
        if (kept.contains(ref.item_id))
            continue;
        QGraphicsItem* item = index.find(ref.type, ref.item_id);
        if (!item)
            continue;
        if (remover_)
            remover_(item);
        else
            delete item;
    }
    layouts.removeIf([&](const LayoutRecord& l) { return l.id == layout_id; });
}

void LayoutManager::rename_layout(const QString& layout_id, const QString& new_name)
{
    if (LayoutRecord* layout = get_layout_by_id(layout_id))
        layout->name = new_name;
}

// The pointer leads into the list, so it must not be kept across adding or removing a layout.
LayoutRecord* LayoutManager::get_layout_by_id(const QString& layout_id)
{
    for (LayoutRecord& layout : layouts)
        if (layout.id == layout_id)
            return &layout;
    return nullptr;
}

std::optional<QString> LayoutManager::first_layout_id() const
{
    return layouts.isEmpty() ? std::nullopt : std::optional(layouts.first().id);
}

void LayoutManager::update_item_ref(const QString& old_name, const QString& new_name)
{
    for (LayoutRecord& layout : layouts)
        for (LayoutItemRef& ref : layout.items)
            if (ref.item_id == old_name)
                ref.item_id = new_name;
}

void LayoutManager::switch_layout(const std::optional<QString>& layout_id)
{
    current_layout_id = layout_id;
    const LayoutItemIndex index(scene_);
    // Everything is hidden first, so the loop below only has to show. Layout texts are not in this
    // list: a switch can show them but does not hide them itself.
    for (QGraphicsItem* item : index.pages_and_frames()) {
        managed_items.insert(dynamic_cast<BaseItem*>(item)->id);
        item->setVisible(false);
    }
    if (LayoutRecord* layout = current_layout()) {
        // A fresh layout is emptied at each switch to it, until mark_layout_used ends that state.
        if (layout->fresh)
            layout->items.clear();
        for (const LayoutItemRef& ref : std::as_const(layout->items)) {
            QGraphicsItem* item = index.find(ref.type, ref.item_id);
            if (!item)
                continue;  // the reference stays; its item may come back
            item->setVisible(true);
            // The partner is reached through the page, not through a reference, so a spread shows
            // whole even when the layout names just one of its pages.
            if (const auto* page = dynamic_cast<PageItem*>(item); page && ref.type == SPREAD_REF && page->paired_with)
                page->paired_with->setVisible(true);
        }
    }
    scene_.update();
    emit layout_switched();
}

void LayoutManager::add_managed_item(QGraphicsItem* item)
{
    const BaseItem* design = dynamic_cast<BaseItem*>(item);
    if (!design || layout_ref_type(*item).isEmpty())
        return;
    if (const LayoutRecord* layout = current_layout(); layout && layout->fresh) {
        qCWarning(lcDesigner).noquote() << "The fresh layout" << layout->id
                                        << "takes no item yet:" << design->item_name();
        return;
    }
    _register(item);
    // Both pages of a spread belong to one layout, or the other page would show nowhere.
    if (const auto* page = dynamic_cast<PageItem*>(item); page && page->is_spread && page->paired_with)
        _register(page->paired_with);
}

// Expects a design item of a kind layouts hold, as add_managed_item has checked. The name moves to
// the current layout: a page listed in A, registered while B is current, is added to B and dropped
// from A. With no current layout, `current` is null and matches no record, so the name is dropped
// from every layout.
void LayoutManager::_register(QGraphicsItem* item)
{
    const BaseItem* design = dynamic_cast<BaseItem*>(item);
    const QString name = design->item_name();
    managed_items.insert(design->id);
    LayoutRecord* current = current_layout();
    if (current && !current->references(name))
        current->items.append(LayoutItemRef{layout_ref_type(*item), name});
    for (LayoutRecord& layout : layouts)
        if (&layout != current)
            layout.remove_refs(name);
}

QGraphicsItem* LayoutManager::_find_item_by_ref(const QString& item_type, const QString& name) const
{
    return LayoutItemIndex(scene_).find(item_type, name);
}

// The result runs parallel to `refs`: entry i belongs to reference i, so nulls are kept as places
// and not left out.
QList<QGraphicsItem*> LayoutManager::_find_items_by_refs(const QList<LayoutItemRef>& refs) const
{
    const LayoutItemIndex index(scene_);
    QList<QGraphicsItem*> found;
    found.reserve(refs.size());
    for (const LayoutItemRef& ref : refs)
        found.append(index.find(ref.type, ref.item_id));
    return found;
}
