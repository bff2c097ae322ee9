/*
 * Turns the live design (scene items, contents and layouts) into one JSON state and back.
 * StateExport gathers the parentless items and writes them in time slices through StateWriter,
 * then adds the managers' records. import_state replaces the managers' records, builds the items,
 * and then resolves groups, content tags, spreads and layout references through the ids and names
 * in ImportedDesign. PrebuiltItems can do the costly building in slices beforehand, and
 * rebuild_connections works on the result of an import. import_state takes nothing out of the
 * scene, so items already there stay beside the new ones.
 */
#include "designer/designer_state.h"

#include "designer/base_item.h"
#include "designer/connection_line.h"
#include "designer/content_manager.h"
#include "designer/designer_item_types.h"
#include "designer/designer_log.h"
#include "designer/frame_item.h"
#include "designer/item_registry.h"
#include "designer/layout_manager.h"
#include "designer/mind_map_items.h"
#include "designer/page_item.h"

#include <QGraphicsItemGroup>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

const QRectF DEFAULT_SCENE_RECT(0, 0, 4000, 2500);
const QString CUSTOM_GROUP = QStringLiteral("CustomGroup");

// Pages and frames are managed by layouts and other items by contents; this test decides on which
// side an item is entered.
bool is_page_or_frame(const QGraphicsItem& item)
{
    return item.type() == PAGE_ITEM_TYPE || item.type() == FRAME_ITEM_TYPE;
}

QRectF scene_rect_from(const ordered_json& state)
{
    const ordered_json& rect = json_array(state, "scene_rect");
    // The rectangle counts as a whole or not at all: three numbers, or a text among four values,
    // give the default rather than a mixture.
    if (rect.size() != 4)
        return DEFAULT_SCENE_RECT;
    for (const ordered_json& value : rect)
        if (!value.is_number())
            return DEFAULT_SCENE_RECT;
    return QRectF(rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>());
}

void read_managers(const ordered_json& state, const DesignerParts& parts)
{
    const ordered_json* contents = json_find(state, "content_manager");
    const ordered_json* layouts = json_find(state, "layout_manager");
    if (!contents && !layouts)
        qCWarning(lcDesigner) << "The designer state has no contents and no layouts; the present ones stay";
    // Each manager is replaced only if the state has its key, so a state with layouts alone leaves
    // the present contents standing. The tagging, renaming and layout steps read these records and
    // must come later.
    if (contents) {
        parts.contents.contents.clear();
        for (const ordered_json& record : json_array(*contents, "contents"))
            parts.contents.contents.append(ContentRecord::from_dict(record));
        parts.contents.current_content_id = json_optional_string(*contents, "current_content_id");
        parts.contents.current_layer_id = json_optional_string(*contents, "current_layer_id");
    }
    if (layouts) {
        parts.layouts.layouts.clear();
        for (const ordered_json& record : json_array(*layouts, "layouts"))
            parts.layouts.layouts.append(LayoutRecord::from_dict(record));
        parts.layouts.current_layout_id = json_optional_string(*layouts, "current_layout_id");
    }
}

void build_items(const ordered_json& records, QGraphicsScene& scene, ImportedDesign& design,
                 QList<std::pair<QGraphicsItemGroup*, ordered_json>>& groups, PrebuiltItems* prebuilt)
{
    // The index counts records, as PrebuiltItems does. A record that yields no item is skipped, so
    // positions in design.items may differ from positions in the records.
    for (std::size_t index = 0; index < records.size(); ++index) {
        const ordered_json& json = records[index];
        std::unique_ptr<BaseItem> built =
            prebuilt ? prebuilt->take(index) : deserialize_item(DesignerItemRecord::from_dict(json));
        if (!built)
            continue;
        // Ownership leaves the unique_ptr here, and the scene takes it over at addItem below.
        BaseItem* item = built.release();
        QGraphicsItem* graphics = item->graphics_item();
        // Items start untagged, so that the lists of the contents, read by tag_from_contents,
        // decide where each belongs.
        set_content_tag(*graphics, std::nullopt);
        design.items.append(item);
        design.by_id.insert(item->id, item);
        if (json_string(json, "type") == CUSTOM_GROUP)
            if (auto* group = dynamic_cast<QGraphicsItemGroup*>(graphics))
                groups.append({group, json});
    }
    // The list runs from the top of the stack down, and of two items with the same stacking value
    // the one added later lies above: adding from the bottom up keeps the saved order.
    for (auto it = design.items.crbegin(); it != design.items.crend(); ++it)
        scene.addItem((*it)->graphics_item());
}

// Children join while the group stands at the origin untransformed, so their saved positions,
// which are relative to the group, stay what they were.
void assemble_group(QGraphicsItemGroup& group, const ordered_json& record, const ImportedDesign& design)
{
    for (const QString& child_id : json_string_list(record, "child_ids")) {
        BaseItem* child = design.by_id.value(child_id);
        if (!child || child->graphics_item() == &group) {
            qCWarning(lcDesigner).noquote() << "A group misses its child" << child_id;
            continue;
        }
        QGraphicsItem* graphics = child->graphics_item();
        // addToGroup keeps an item's place in the scene, so a child saved at 10, 20 must join at
        // the origin to keep 10, 20 as its position in the group. A group then moved to 100, 50
        // shows it at 110, 70; had the group moved first, the child's own position would have
        // become -90, -30.
        graphics->setParentItem(nullptr);
        group.addToGroup(graphics);
    }
    const ordered_json& pos = json_array(record, "pos");
    if (pos.size() == 2 && pos[0].is_number() && pos[1].is_number()) {
        group.setPos(pos[0].get<double>(), pos[1].get<double>());
    } else {
        if (json_find(record, "pos"))
            qCWarning(lcDesigner) << "A group's position is not two numbers; it stands at 0, 0";
        group.setPos(0, 0);
    }
    const DesignerItemRecord typed = DesignerItemRecord::from_dict(record);
    // A saved transform is the whole matrix. Rotation and scale are separate properties that Qt
    // applies on top of it, so they are read only when no transform was saved.
    if (typed.transform) {
        group.setTransform(*typed.transform);
    } else {
        if (json_find(record, "rotation"))
            group.setRotation(json_double(record, "rotation"));
        if (json_find(record, "scale"))
            group.setScale(json_double(record, "scale", 1.0));
    }
    // A "z" key outranks the stacking value of the typed record; with neither, the group keeps the
    // value it has.
    if (json_find(record, "z"))
        group.setZValue(json_double(record, "z"));
    else if (typed.z_value)
        group.setZValue(*typed.z_value);
    group.setTransformOriginPoint(group.boundingRect().center());
    group.setFlag(QGraphicsItem::ItemIsMovable, true);
    group.setFlag(QGraphicsItem::ItemIsSelectable, true);
    group.setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
}

void tag_from_contents(ContentManager& contents, ImportedDesign& design)
{
    for (const ContentRecord& content : std::as_const(contents.contents))
        for (const ContentItemRef& ref : content.items) {
            BaseItem* item = design.by_id.value(ref.item_id);
            if (!item) {
                // The reference is counted for the warning in import_state but stays in the
                // content's list.
                ++design.missing_references;
                continue;
            }
            QGraphicsItem* graphics = item->graphics_item();
            if (is_page_or_frame(*graphics))
                continue;
            // Contents are read in order, so an item named by several ends with the tag of the
            // last one.
            set_content_tag(*graphics, ContentTag{content.id, ref.layer_id});
            item->mode = DESIGNER_MODE;
        }
}

// Both pages of a pair run this in list order, so both end the size of the one listed first.
void pair_spreads(const ImportedDesign& design)
{
    for (BaseItem* item : design.items) {
        auto* page = dynamic_cast<PageItem*>(item);
        if (!page || !page->paired_with_id)
            continue;
        auto* partner = dynamic_cast<PageItem*>(design.by_id.value(*page->paired_with_id));
        // The id is used up here and the pairing lives on as pointers between the two pages. An
        // unknown id, or a page that names itself, makes no pair.
        page->paired_with_id.reset();
        if (!partner || partner == page)
            continue;
        page->paired_with = partner;
        partner->paired_with = page;
        page->is_spread = true;
        partner->is_spread = true;
        page->sync_to_paired();
    }
}

QString page_or_frame_name(BaseItem& item)
{
    if (auto* page = dynamic_cast<PageItem*>(&item))
        return page->name;
    // The caller has checked is_page_or_frame, so an item that is no page is a frame. With any
    // other item this unchecked cast would be undefined behaviour.
    return static_cast<FrameItem&>(item).name;
}

void rename_page_or_frame(BaseItem& item, const QString& name)
{
    if (auto* page = dynamic_cast<PageItem*>(&item)) {
        page->name = name;
    } else {
        auto& frame = static_cast<FrameItem&>(item);
        frame.name = name;
        frame.update_label();
    }
}

void make_names_unique(const DesignerParts& parts, const ImportedDesign& design)
{
    QSet<QString> seen;
    // The list is walked in saved order: the first holder of a name keeps it, later ones are
    // renamed, and unnamed items are left alone.
    for (BaseItem* item : design.items) {
        if (!is_page_or_frame(*item->graphics_item()))
            continue;
        const QString name = page_or_frame_name(*item);
        if (name.isEmpty())
            continue;
        if (!seen.contains(name)) {
            seen.insert(name);
            continue;
        }
        const QString renamed = unique_page_or_frame_name(&parts.scene, name, item->graphics_item());
        rename_page_or_frame(*item, renamed);
        // The new name counts as taken too, so a later item that already bears it is treated as a
        // duplicate.
        seen.insert(renamed);
        // A layout naming the old name once meant this item as much as the other; one naming it
        // several times cannot say which, and keeps its references.
        for (LayoutRecord& layout : parts.layouts.layouts) {
            const auto refs = std::count_if(layout.items.cbegin(), layout.items.cend(),
                                            [&](const LayoutItemRef& ref) { return ref.item_id == name; });
            if (refs != 1)
                continue;
            for (LayoutItemRef& ref : layout.items)
                if (ref.item_id == name)
                    ref.item_id = renamed;
        }
    }
}

// A page or frame belongs to one layout: the first that names it keeps it.
void drop_duplicate_layout_refs(LayoutManager& layouts)
{
    // The names of the current layout are gathered apart and claimed after its own pass, so a
    // layout may repeat a name while later layouts lose it. Layouts holding A, A and then A, B end
    // as A, A and B. References with an empty id are kept.
    QSet<QString> claimed;
    for (LayoutRecord& layout : layouts.layouts) {
        QSet<QString> named_here;
        layout.items.removeIf([&](const LayoutItemRef& ref) {
            if (ref.item_id.isEmpty())
                return false;
            named_here.insert(ref.item_id);
            return claimed.contains(ref.item_id);
        });
        claimed.unite(named_here);
    }
}

void register_layout_items(LayoutManager& layouts, ImportedDesign& design)
{
    QHash<QString, BaseItem*> by_name;
    for (BaseItem* item : std::as_const(design.items)) {
        const QString name = item->item_name();
        if (!name.isEmpty() && !by_name.contains(name))
            by_name.insert(name, item);
    }
    layouts.managed_items.clear();
    for (const LayoutRecord& layout : std::as_const(layouts.layouts)) {
        // The answer is read index by index beside layout.items, so it must have the same length
        // and order, with null where nothing was found.
        const QList<QGraphicsItem*> items = layouts._find_items_by_refs(layout.items);
        for (qsizetype i = 0; i < layout.items.size(); ++i) {
            const LayoutItemRef& ref = layout.items.at(i);
            QGraphicsItem* found = items.at(i);
            // A reference the manager could not resolve is tried by name among the imported items,
            // where the first holder of a name wins.
            if (!found)
                if (BaseItem* named = by_name.value(ref.item_id))
                    found = named->graphics_item();
            if (!found) {
                ++design.missing_references;
                continue;
            }
            // A name may belong to some other kind of item; that one is neither managed by the
            // layout nor counted as missing.
            if (!is_page_or_frame(*found))
                continue;
            auto* design_item = dynamic_cast<BaseItem*>(found);
            layouts.managed_items.insert(design_item->id);
            design_item->mode = LAYOUT_MODE;
        }
    }
}

}  // namespace

// Writes the items of the scene, each once, a group after its children.
class StateWriter {
public:
    void write(BaseItem& item)
    {
        if (written_.contains(item.id))
            return;
        // Marked before the children are visited, so an item reached twice, or a group reached
        // again from below, is not written a second time.
        written_.insert(item.id);
        DesignerItemRecord record;
        // The item's own fields go in first; the common fields set below then replace whatever
        // save put in them.
        item.save(record);
        QGraphicsItem* graphics = item.graphics_item();
        record.type = item.record_type();
        record.id = item.id;
        const QString name = item.item_name();
        // An unnamed item is given its type and the first eight characters of its id: 0123456789ab
        // ends in _01234567.
        record.name = name.isEmpty() ? record.type + QLatin1Char('_') + item.id.left(8) : name;
        // For a child this is relative to its group, which is the form assemble_group expects.
        record.pos = graphics->pos();
        record.mode = item.mode.isEmpty() ? DESIGNER_MODE : item.mode;
        record.transform = graphics->transform();
        record.transform_form = TransformForm::Object;
        record.z_value = graphics->zValue();
        if (graphics->type() == CUSTOM_GROUP_TYPE) {
            record.type = CUSTOM_GROUP;
            QStringList child_ids;
            // Children that are no design items, or have no id, are left out, since child_ids
            // could not lead back to them.
            for (QGraphicsItem* child : graphics->childItems())
                if (auto* design = dynamic_cast<BaseItem*>(child); design && !design->id.isEmpty()) {
                    child_ids.append(design->id);
                    write(*design);
                }
            record.extra["child_ids"] = child_ids;
        }
        records_.push_back(record.to_dict());
    }

    ordered_json take() { return std::move(records_); }

private:
    QSet<QString> written_;
    ordered_json records_ = ordered_json::array();
};

PrebuiltItems::PrebuiltItems(std::shared_ptr<const ordered_json> state) : state_(std::move(state)) {}

PrebuiltItems::~PrebuiltItems() = default;

// The next record is the one at built_.size(), and a null result is stored as well, so entry i
// always belongs to record i. The clock is read after each build, so even a budget of 0 makes
// progress: three records give true, true, false. True means that records remain.
bool PrebuiltItems::build_for(double budget_ms)
{
    const ordered_json& records = json_array(*state_, "items");
    QElapsedTimer timer;
    timer.start();
    do {
        if (built_.size() == records.size())
            return false;
        built_.push_back(deserialize_item(DesignerItemRecord::from_dict(records[built_.size()])));
    } while (double(timer.nsecsElapsed()) / 1e6 < budget_ms);
    return built_.size() < records.size();
}

std::unique_ptr<BaseItem> PrebuiltItems::take(std::size_t index)
{
    // An item is moved out and can be taken once. An index not reached yet is built on the spot,
    // so an import need not wait for the last slice. The indexes refer to the state given to the
    // constructor, so the import must read the same one.
    if (index < built_.size())
        return std::move(built_[index]);
    return deserialize_item(DesignerItemRecord::from_dict(json_array(*state_, "items")[index]));
}

std::unique_ptr<BaseItem> deserialize_item(const DesignerItemRecord& record)
{
    // Null is an ordinary result: build_items skips it, and PrebuiltItems stores it to keep its
    // indexes in step.
    if (!ITEM_REGISTRY.contains(record.type)) {
        qCWarning(lcDesigner).noquote() << "Unknown or missing item type" << record.type;
        return nullptr;
    }
    std::unique_ptr<BaseItem> item = build_item(record);
    if (item)
        item->update_paint();
    return item;
}

StateExport::StateExport(const DesignerParts& parts, QString mode) : parts_(parts), mode_(std::move(mode)) { _start(); }

StateExport::~StateExport() = default;

void StateExport::_start()
{
    writer_ = std::make_unique<StateWriter>();
    items_.clear();
    next_ = 0;
    managers_.reset();
    // items_ holds plain pointers, so this count is how write_for notices that one of them may
    // have been destroyed between two slices.
    destroyed_at_start_ = BaseItem::destroyed_count();
    // Qt lists the items from the top of the stack down, the order build_items relies on. Children
    // of a custom group are left out here because StateWriter reaches them through their group.
    for (QGraphicsItem* graphics : parts_.scene.items())
        if (auto* item = dynamic_cast<BaseItem*>(graphics); item && !graphics->parentItem())
            items_.append(item);
}

bool StateExport::write_for(double budget_ms)
{
    // An item held from the start may be gone: start over from the scene as it is now.
    if (BaseItem::destroyed_count() != destroyed_at_start_)
        _start();
    QElapsedTimer timer;
    timer.start();
    // The time is checked after each item, so every call gets something done. With two items and a
    // budget of 0 the calls return true for each item, true for the managers, then false.
    while (next_ < items_.size()) {
        writer_->write(*items_[next_++]);
        if (double(timer.nsecsElapsed()) / 1e6 >= budget_ms)
            return true;
    }
    // The managers' records, in a call of their own once the items are written.
    if (!managers_) {
        managers_ = _managers_state();
        return true;
    }
    return false;
}

ordered_json StateExport::_managers_state() const
{
    ordered_json contents = ordered_json::array();
    for (const ContentRecord& content : std::as_const(parts_.contents.contents))
        contents.push_back(content.to_dict());
    ordered_json layouts = ordered_json::array();
    for (const LayoutRecord& layout : std::as_const(parts_.layouts.layouts))
        layouts.push_back(layout.to_dict());
    // An unset id is written as JSON null, which keeps it distinct from an empty one.
    const auto optional_id = [](const std::optional<QString>& id) { return id ? ordered_json(*id) : ordered_json(); };
    ordered_json managers = ordered_json::object();
    managers["content_manager"] = {{"contents", std::move(contents)},
                                   {"current_content_id", optional_id(parts_.contents.current_content_id)},
                                   {"current_layer_id", optional_id(parts_.contents.current_layer_id)}};
    managers["layout_manager"] = {{"layouts", std::move(layouts)},
                                  {"current_layout_id", optional_id(parts_.layouts.current_layout_id)}};
    return managers;
}

ordered_json StateExport::take_state()
{
    // An infinite budget is never used up, so this finishes whatever earlier slices left, managers
    // included, and managers_ is set afterwards.
    while (write_for(std::numeric_limits<double>::infinity())) {
    }
    const QRectF rect = parts_.scene.sceneRect();
    ordered_json state = ordered_json::object();
    state["scene_rect"] = {rect.x(), rect.y(), rect.width(), rect.height()};
    // Items and managers are moved out, not copied, so one StateExport gives its state once.
    state["items"] = writer_->take();
    state["mode"] = mode_;
    state["content_manager"] = std::move((*managers_)["content_manager"]);
    state["layout_manager"] = std::move((*managers_)["layout_manager"]);
    return state;
}

ordered_json export_state(const DesignerParts& parts, const QString& mode)
{
    return StateExport(parts, mode).take_state();
}

ImportedDesign import_state(const ordered_json& state, const DesignerParts& parts, PrebuiltItems* prebuilt)
{
    ImportedDesign design;
    const ordered_json& records = json_array(state, "items");
    // Tells whether the state listed records at all, even if none of them could be built.
    design.had_items = !records.empty();
    design.mode = json_string(state, "mode", DESIGNER_MODE);
    parts.scene.setSceneRect(scene_rect_from(state));
    read_managers(state, parts);

    QList<std::pair<QGraphicsItemGroup*, ordered_json>> groups;
    build_items(records, parts.scene, design, groups, prebuilt);
    // Groups wait until every item is built, because a child is looked up by id and may stand
    // anywhere in the list.
    for (const auto& [group, record] : std::as_const(groups))
        assemble_group(*group, record, design);
    tag_from_contents(parts.contents, design);
    pair_spreads(design);
    // Layouts refer to pages and frames by name, so the order matters: renaming changes
    // references, duplicates can be judged only after that, and registration must see the final
    // lists.
    make_names_unique(parts, design);
    drop_duplicate_layout_refs(parts.layouts);
    register_layout_items(parts.layouts, design);
    if (design.missing_references > 0)
        qCWarning(lcDesigner) << "The designer state refers to" << design.missing_references
                              << "items it does not hold; the references stay";
    return design;
}

void rebuild_connections(const ImportedDesign& design, ContentManager& contents)
{
    rebuild_mind_map_links(design.items);
    for (BaseItem* item : design.items) {
        auto* line = dynamic_cast<ConnectionLine*>(item);
        if (!line)
            continue;
        // A connector is taken out of its group but stays where it is seen. Its scene position is
        // read first, since pos is relative to the parent: at 10, 10 in a plain group at 100, 50
        // it ends at 110, 60.
        if (line->parentItem()) {
            const QPointF scene_pos = line->scenePos();
            line->setParentItem(nullptr);
            line->setPos(scene_pos);
        }
        line->resetTransform();
        const std::optional<ContentTag> tag = content_tag(*line);
        // A connector that no content listed joins one now. If that fails, the error is logged and
        // the connector stays in the scene, so one stray line does not stop the rest.
        if (!tag || tag->content_id.isEmpty() || tag->layer_id.isEmpty()) {
            try {
                contents.add_managed_item(line);
            } catch (const ContentRegistrationError& e) {
                qCWarning(lcDesigner).noquote() << "A connector found no layer:" << e.what();
            }
        }
        line->enforce_selectability();
        line->update_path();
        line->setVisible(line->joined());
    }
    // The set is rebuilt from the imported items after the connectors have joined, and holds those
    // that are in a scene and are neither page nor frame.
    contents.managed_items.clear();
    for (BaseItem* item : design.items) {
        if (!is_page_or_frame(*item->graphics_item()) && item->graphics_item()->scene())
            contents.managed_items.insert(item->id);
        if (auto* node = dynamic_cast<MindMapNode*>(item))
            node->scale_font_to_fit();
    }
}
