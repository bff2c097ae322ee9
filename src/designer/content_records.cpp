/*
 * Converts layers, item references and contents to ordered JSON objects and back. A content
 * converts its lists entry by entry through the other two records, so the order of layers and
 * items survives a round trip. Optional values keep "never set" apart from "set to false": an
 * unset flag is left out of the object, while an unset layout or book id is written as null.
 */
#include "designer/content_records.h"

#include "model/records.h"

namespace {

// A value that is not a JSON boolean counts as absent: with "visible": 0 the layer gets no value,
// and is_visible() then answers true.
std::optional<bool> content_flag(const ordered_json& d, std::string_view key)
{
    const ordered_json* value = json_find(d, key);
    return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

// Keeps the key in the object with null for absent text, unlike the flags, whose keys are dropped.
ordered_json nullable_text(const std::optional<QString>& text)
{
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

}  // namespace

LayerRecord LayerRecord::full(const QString& id, const QString& name)
{
    return LayerRecord{id, name, true, false, QStringLiteral("Book")};
}

// The three optionals stay empty, so to_dict() writes just the id and the name for such a layer.
LayerRecord LayerRecord::fallback() { return LayerRecord{new_uuid(), QStringLiteral("Default Layer"), {}, {}, {}}; }

ordered_json LayerRecord::to_dict() const
{
    ordered_json d{{"id", id}, {"name", name}};
    if (visible)
        d["visible"] = *visible;
    if (locked)
        d["locked"] = *locked;
    if (persistence)
        d["persistence"] = *persistence;
    return d;
}

LayerRecord LayerRecord::from_dict(const ordered_json& d)
{
    LayerRecord layer;
    layer.id = json_string(d, "id");
    layer.name = json_string(d, "name");
    layer.visible = content_flag(d, "visible");
    layer.locked = content_flag(d, "locked");
    layer.persistence = json_optional_string(d, "persistence");
    return layer;
}

ordered_json ContentItemRef::to_dict() const
{
    return {{"type", "base"}, {"item_id", item_id}, {"layer_id", layer_id}};
}

// The "type" that to_dict() writes is not read back; whatever it holds, the result is the same
// kind of reference.
ContentItemRef ContentItemRef::from_dict(const ordered_json& d)
{
    return ContentItemRef{json_string(d, "item_id"), json_string(d, "layer_id")};
}

// The first match wins if ids repeat. The pointer goes into `layers` and holds only until that
// list changes.
const LayerRecord* ContentRecord::layer(const QString& layer_id) const
{
    for (const LayerRecord& layer : layers)
        if (layer.id == layer_id)
            return &layer;
    return nullptr;
}

// The caller may edit the reference in place, for instance to change its layer, but must not keep
// the pointer across a change to `items`.
ContentItemRef* ContentRecord::item_ref(const QString& item_id)
{
    for (ContentItemRef& ref : items)
        if (ref.item_id == item_id)
            return &ref;
    return nullptr;
}

bool ContentRecord::remove_item_refs(const QString& item_id)
{
    return items.removeIf([&](const ContentItemRef& ref) { return ref.item_id == item_id; }) > 0;
}

ordered_json ContentRecord::to_dict() const
{
    ordered_json layer_list = ordered_json::array();
    for (const LayerRecord& layer : layers)
        layer_list.push_back(layer.to_dict());
    ordered_json item_list = ordered_json::array();
    for (const ContentItemRef& ref : items)
        item_list.push_back(ref.to_dict());
    // "instance_id" is always null here, and from_dict() ignores it.
    ordered_json d{{"id", id},
                   {"name", name},
                   {"layers", layer_list},
                   {"items", item_list},
                   {"layout_id", nullable_text(layout_id)},
                   {"verso", verso},
                   {"recto", recto},
                   {"instance_id", nullptr},
                   {"position", position},
                   {"book_id", nullable_text(book_id)}};
    // The pairs refer to the members themselves, and the array's order is the order in which the
    // keys are written.
    const std::pair<const char*, const std::optional<bool>&> flags[]{
        {"book", book}, {"script", script}, {"inserts", inserts}, {"publish", publish}, {"master", master}};
    for (const auto& [key, flag] : flags)
        if (flag)
            d[key] = *flag;
    if (selected_page_id)
        d["selected_page_id"] = *selected_page_id;
    return d;
}

ContentRecord ContentRecord::from_dict(const ordered_json& d)
{
    ContentRecord content;
    content.id = json_string(d, "id");
    content.name = json_string(d, "name");
    for (const ordered_json& layer : json_array(d, "layers"))
        content.layers.append(LayerRecord::from_dict(layer));
    for (const ordered_json& ref : json_array(d, "items"))
        content.items.append(ContentItemRef::from_dict(ref));
    content.layout_id = json_optional_string(d, "layout_id");
    // These two are plain bools, so a missing key cannot be told from false once loaded.
    content.verso = json_truthy(d, "verso");
    content.recto = json_truthy(d, "recto");
    // The fallback passed is the member's own initial value, so the default text is stated in the
    // struct alone.
    content.position = json_string(d, "position", content.position);
    content.book_id = json_optional_string(d, "book_id");
    content.book = content_flag(d, "book");
    content.script = content_flag(d, "script");
    content.inserts = content_flag(d, "inserts");
    content.publish = content_flag(d, "publish");
    content.master = content_flag(d, "master");
    content.selected_page_id = json_optional_string(d, "selected_page_id");
    return content;
}
