#include "model/atlas_record.h"

#include <algorithm>

namespace {

ordered_json category(const char* singular, const char* plural, std::optional<int> icon)
{
    ordered_json c;
    c["singular"] = singular;
    c["plural"] = plural;
    c["icon"] = icon ? ordered_json(*icon) : ordered_json(nullptr);
    return c;
}

ordered_json atlas_of(ordered_json categories, std::initializer_list<const char*> ordered)
{
    ordered_json atlas;
    atlas["categories"] = std::move(categories);
    atlas["items"] = ordered_json::object();
    ordered_json orders = ordered_json::object();
    for (const char* name : ordered)
        orders[name] = ordered_json::array();
    atlas["orders"] = std::move(orders);
    atlas["filters"] = ordered_json::object();
    return atlas;
}

// Python's str.capitalize: the first character upper-cased, the rest lower-cased.
QString capitalised(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

bool has_category(const ordered_json& atlas, const std::string& singular)
{
    for (const auto& c : json_array(atlas, "categories"))
        if (json_find(c, "singular") && c["singular"] == singular)
            return true;
    return false;
}

ordered_json& object_member(ordered_json& parent, const char* key)
{
    ordered_json& member = parent[key];
    if (!member.is_object())
        member = ordered_json::object();
    return member;
}

}  // namespace

ordered_json fresh_atlas()
{
    return atlas_of({category("Uncategorised Tags", "Uncategorised Tags", std::nullopt),
                     category("Character", "Characters", 1), category("Object", "Objects", 1),
                     category("Location", "Locations", 1), category("Plot", "Plots", 1), category("Idea", "Ideas", 1)},
                    {"Uncategorised Tags", "Character"});
}

ordered_json legacy_atlas()
{
    return atlas_of(
        {category("Uncategorised Tags", "Uncategorised Tags", std::nullopt), category("Character", "Characters", 1)},
        {"Uncategorised Tags", "Character"});
}

void complete_atlas(ordered_json& atlas)
{
    if (!atlas.is_object())
        atlas = ordered_json::object();
    object_member(atlas, "filters");
    ordered_json& orders = object_member(atlas, "orders");
    for (const auto& c : json_array(atlas, "categories")) {
        const ordered_json* singular = json_find(c, "singular");
        if (singular && singular->is_string() && !orders.contains(*singular))
            orders[singular->get<std::string>()] = ordered_json::array();
    }
}

ordered_json& add_or_get_tag(ordered_json& atlas, const QString& tag, const QString& category,
                             const std::optional<QString>& name)
{
    const std::string key = tag.toStdString();
    {
        ordered_json& items = object_member(atlas, "items");
        if (const auto it = items.find(key); it != items.end())
            return *it;
    }

    const std::string chosen =
        has_category(atlas, category.toStdString()) ? category.toStdString() : UNCATEGORISED_TAGS.toStdString();
    ordered_json item;
    item["name"] = name.value_or(QStringLiteral("Untitled ") + capitalised(tag));
    item["category"] = chosen;
    item["nicknames"] = "";
    item["description"] = "";
    item["notes"] = "";
    item["profile_pic"] = "default_gray.png";
    item["image_scale"] = 1.0;
    item["image_offset_x"] = 0;
    item["image_offset_y"] = 0;

    ordered_json& order = object_member(atlas, "orders")[chosen];
    if (!order.is_array())
        order = ordered_json::array();
    if (std::find(order.begin(), order.end(), ordered_json(key)) == order.end())
        order.push_back(key);

    // Fetched again: adding the order list may have moved the atlas's members.
    return object_member(atlas, "items")[key] = std::move(item);
}
