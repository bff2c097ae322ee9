/*
 * Converts layout records to and from ordered JSON, and searches or prunes their references by
 * item name, whatever the reference's type. References are written and read in list order, so the
 * order survives a round trip.
 */
#include "designer/layout_records.h"

#include <algorithm>

ordered_json LayoutItemRef::to_dict() const { return {{"type", type}, {"item_id", item_id}}; }

LayoutItemRef LayoutItemRef::from_dict(const ordered_json& d)
{
    return LayoutItemRef{json_string(d, "type"), json_string(d, "item_id")};
}

bool LayoutRecord::references(const QString& name) const
{
    return std::any_of(items.cbegin(), items.cend(), [&](const LayoutItemRef& ref) { return ref.item_id == name; });
}

bool LayoutRecord::remove_refs(const QString& name)
{
    return items.removeIf([&](const LayoutItemRef& ref) { return ref.item_id == name; }) > 0;
}

ordered_json LayoutRecord::to_dict() const
{
    // Made as an array explicitly: a default value would save an empty layout's items as null
    // instead of [].
    ordered_json refs = ordered_json::array();
    for (const LayoutItemRef& ref : items)
        refs.push_back(ref.to_dict());
    ordered_json d{{"id", id}, {"name", name}, {"items", refs}};
    if (preview_settings)
        d["preview_settings"] = *preview_settings;
    if (fresh)
        d["_fresh"] = true;
    return d;
}

LayoutRecord LayoutRecord::from_dict(const ordered_json& d)
{
    LayoutRecord layout;
    layout.id = json_string(d, "id");
    layout.name = json_string(d, "name");
    for (const ordered_json& ref : json_array(d, "items"))
        layout.items.append(LayoutItemRef::from_dict(ref));
    // Anything but an object, such as null or a string, leaves the settings unset, and to_dict
    // then omits the key.
    if (const ordered_json* preview = json_find(d, "preview_settings"); preview && preview->is_object())
        layout.preview_settings = *preview;
    layout.fresh = json_truthy(d, "_fresh");
    return layout;
}
