/*
 * Turns the atlas structs into ordered JSON and back, and builds the two starting atlases.
 * AtlasRecord drives both directions: its to_dict gathers the records written by its categories,
 * items and filters, and its from_dict hands each stored piece to the matching from_dict. Keys are
 * set in a fixed sequence because ordered_json writes them as inserted. Reading fills absent
 * values with defaults and ends by giving each category an order list. Items, orders and filters
 * are tied to a category by its singular alone.
 */
#include "model/atlas_record.h"

namespace {

// Python's str.capitalize: the first character upper-cased, the rest lower-cased.
QString capitalised(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Capitals after the first character are lost: "bLUE Sky" gives "Blue sky".
    return text.left(1).toUpper() + text.mid(1).toLower();
}

AtlasCategory category_of(const char* singular, const char* plural, std::optional<int> icon)
{
    return {.singular = QString::fromUtf8(singular), .plural = QString::fromUtf8(plural), .icon = icon};
}

// `ordered` names the singulars that get an empty order list at once; other categories get theirs
// when order() is first asked for it.
AtlasRecord atlas_of(QList<AtlasCategory> categories, std::initializer_list<const char*> ordered)
{
    AtlasRecord atlas;
    atlas.categories = std::move(categories);
    // order() is called for its side effect of inserting a missing list, so the lists are keyed in
    // the sequence given here.
    for (const char* singular : ordered)
        atlas.order(QString::fromUtf8(singular));
    return atlas;
}

// A missing id is written as null, so its key is still present in the record. Both branches are
// spelled out as ordered_json because the conditional operator needs one common type.
ordered_json id_or_null(const std::optional<QString>& text)
{
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

// An empty id reads as none, so code that uses the id need only test whether it is set.
std::optional<QString> non_empty_id(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Writes the scale as stored, not effective_scale(), so a 0 is written as 0 and is turned into
// "unscaled" only at use.
void write_placement(ordered_json& d, const PicturePlacement& placement)
{
    d["image_scale"] = placement.scale;
    d["image_offset_x"] = placement.offset_x;
    d["image_offset_y"] = placement.offset_y;
}

// The fallbacks match the initialisers of PicturePlacement, and the values are positional: they
// must stay in the order scale, offset_x, offset_y.
PicturePlacement read_placement(const ordered_json& d)
{
    return {json_double(d, "image_scale", 1.0), json_double(d, "image_offset_x", 0.0),
            json_double(d, "image_offset_y", 0.0)};
}

// Trims before testing, so an option of blanks is dropped: " red ", "  ", "blue" become "red",
// "blue". Order and duplicates are kept.
QStringList trimmed_options(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts)
        if (const QString t = text.trimmed(); !t.isEmpty())
            kept.append(t);
    return kept;
}

// The text entries of a JSON array; entries of other types are skipped.
QStringList order_texts(const ordered_json& array)
{
    QStringList texts;
    for (const ordered_json& entry : array)
        if (entry.is_string())
            texts.append(to_qstring(entry));
    return texts;
}

}  // namespace

// The options are written whatever the type is, so those left over from an earlier kind survive a
// save.
ordered_json AtlasField::to_dict() const
{
    ordered_json d;
    d["type"] = type;
    d["label"] = label;
    d["options"] = options;
    return d;
}

// The type is not compared with FIELD_TYPES here. A blank label is trimmed to an empty one, and
// the field still stays in its category's template.
AtlasField AtlasField::from_dict(const ordered_json& d)
{
    return {.type = json_string(d, "type", QStringLiteral("text")),
            .label = json_string(d, "label").trimmed(),
            .options = trimmed_options(json_string_list(d, "options"))};
}

ordered_json AtlasCategory::to_dict() const
{
    ordered_json d;
    d["singular"] = singular;
    d["plural"] = plural;
    d["icon"] = icon ? ordered_json(*icon) : ordered_json(nullptr);
    ordered_json fields = ordered_json::array();
    for (const AtlasField& field : template_fields)
        fields.push_back(field.to_dict());
    // The key is "template", while the member is template_fields because `template` is a C++
    // keyword.
    d["template"] = std::move(fields);
    d["profile_pic_id"] = id_or_null(profile_pic_id);
    write_placement(d, placement);
    return d;
}

AtlasCategory AtlasCategory::from_dict(const ordered_json& d)
{
    AtlasCategory category;
    category.singular = json_string(d, "singular");
    category.plural = json_string(d, "plural");
    // A missing or empty plural is made from the singular: "Object" gives "Objects".
    if (category.plural.isEmpty())
        category.plural = category.singular + QLatin1Char('s');
    // Without a stored number the icon stays unset, and shape() then answers 1.
    if (const std::optional<qint64> icon = json_optional_int(d, "icon"))
        category.icon = int(*icon);
    for (const ordered_json& field : json_array(d, "template"))
        category.template_fields.append(AtlasField::from_dict(field));
    category.profile_pic_id = non_empty_id(json_optional_string(d, "profile_pic_id"));
    category.placement = read_placement(d);
    return category;
}

ordered_json AtlasItem::to_dict() const
{
    ordered_json d;
    d["name"] = name;
    d["category"] = category;
    d["nicknames"] = nicknames;
    d["description"] = description;
    d["notes"] = notes;
    d["profile_pic_id"] = id_or_null(profile_pic_id);
    write_placement(d, placement);
    // Anything but an object is written as an empty object, so the stored value is one in either
    // case.
    d["custom_fields"] = custom_fields.is_object() ? custom_fields : ordered_json::object();
    return d;
}

AtlasItem AtlasItem::from_dict(const ordered_json& d, const QString& tag)
{
    AtlasItem item;
    const std::optional<QString> name = json_optional_string(d, "name");
    // The name is read before the category is tested, because an item without a category still
    // keeps it.
    item.name = name.value_or(tag);
    const std::optional<QString> category = json_optional_string(d, "category");
    // Returning here leaves the category at its default, UNCATEGORISED_TAGS, and drops the texts,
    // picture and custom fields. A category that is present is taken as it stands, without looking
    // it up among the atlas's categories.
    if (!category)
        return item;
    item.category = *category;
    item.nicknames = json_string(d, "nicknames");
    item.description = json_string(d, "description");
    item.notes = json_string(d, "notes");
    item.profile_pic_id = non_empty_id(json_optional_string(d, "profile_pic_id"));
    item.placement = read_placement(d);
    item.custom_fields = json_object(d, "custom_fields");
    // Keeps the member an object whatever was read, as lookups by field label need one.
    if (!item.custom_fields.is_object())
        item.custom_fields = ordered_json::object();
    return item;
}

ordered_json AtlasPanelFilters::to_dict() const
{
    ordered_json d;
    d["fields"] = fields;
    d["cards"] = cards;
    d["mentions"] = mentions;
    d["sources"] = sources;
    d["outliner"] = outliner;
    return d;
}

AtlasPanelFilters AtlasPanelFilters::from_dict(const ordered_json& d)
{
    // The fallbacks come from a default-built instance, so the struct's initialisers are the one
    // place to change them.
    const AtlasPanelFilters defaults;
    return {.fields = json_truthy(d, "fields", defaults.fields),
            .cards = json_truthy(d, "cards", defaults.cards),
            .mentions = json_truthy(d, "mentions", defaults.mentions),
            .sources = json_truthy(d, "sources", defaults.sources),
            .outliner = json_truthy(d, "outliner", defaults.outliner)};
}

// Only two of the six categories start with an order list. After a save and a reload all six have
// one, because from_dict adds those that are missing.
AtlasRecord AtlasRecord::fresh()
{
    return atlas_of({category_of("Uncategorised Tags", "Uncategorised Tags", std::nullopt),
                     category_of("Character", "Characters", 1), category_of("Object", "Objects", 1),
                     category_of("Location", "Locations", 1), category_of("Plot", "Plots", 1),
                     category_of("Idea", "Ideas", 1)},
                    {"Uncategorised Tags", "Character"});
}

AtlasRecord AtlasRecord::legacy()
{
    return atlas_of({category_of("Uncategorised Tags", "Uncategorised Tags", std::nullopt),
                     category_of("Character", "Characters", 1)},
                    {"Uncategorised Tags", "Character"});
}

AtlasCategory* AtlasRecord::category(const QString& singular)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // The cast only takes off the const added here, since the record itself is not const in this
    // overload.
    return const_cast<AtlasCategory*>(std::as_const(*this).category(singular));
}

// Compares singulars exactly, case included, and the first match wins. The pointer leads into
// `categories`, so it must not be kept across a change to that list.
const AtlasCategory* AtlasRecord::category(const QString& singular) const
{
    for (const AtlasCategory& c : categories)
        if (c.singular == singular)
            return &c;
    return nullptr;
}

AtlasItem& AtlasRecord::add_or_get_tag(const QString& tag, const QString& category_name,
                                       const std::optional<QString>& name)
{
    // A known tag is returned untouched: the category and name passed in have no effect on it.
    if (AtlasItem* existing = items.find(tag))
        return *existing;
    AtlasItem item;
    item.category = has_category(category_name) ? category_name : UNCATEGORISED_TAGS;
    // Without a name, the tag "bOB" gives "Untitled Bob".
    item.name = name.value_or(QStringLiteral("Untitled ") + capitalised(tag));
    QStringList& category_order = order(item.category);
    // The order list may already hold the tag, for example when a file listed it there without an
    // item, so it is appended only when absent.
    if (!category_order.contains(tag))
        category_order.append(tag);
    return items.insert(tag, std::move(item));
}

ordered_json AtlasRecord::to_dict() const
{
    ordered_json d;
    ordered_json category_records = ordered_json::array();
    for (const AtlasCategory& c : categories)
        category_records.push_back(c.to_dict());
    d["categories"] = std::move(category_records);
    ordered_json item_records = ordered_json::object();
    // Walking keys() rather than the hash keeps the file in insertion order. find() is
    // dereferenced unchecked because the map holds a value for each of its keys; the same goes for
    // the orders and filters below.
    for (const QString& tag : items.keys())
        item_records[tag.toStdString()] = items.find(tag)->to_dict();
    d["items"] = std::move(item_records);
    ordered_json order_records = ordered_json::object();
    for (const QString& singular : orders.keys())
        order_records[singular.toStdString()] = *orders.find(singular);
    d["orders"] = std::move(order_records);
    ordered_json filter_records = ordered_json::object();
    for (const QString& singular : filters.keys())
        filter_records[singular.toStdString()] = filters.find(singular)->to_dict();
    d["filters"] = std::move(filter_records);
    return d;
}

AtlasRecord AtlasRecord::from_dict(const ordered_json& d)
{
    AtlasRecord atlas;
    // A category without a singular has no key to file items under.
    for (const ordered_json& c : json_array(d, "categories"))
        if (!json_string(c, "singular").isEmpty())
            atlas.categories.append(AtlasCategory::from_dict(c));
    for (const auto& [tag, item] : json_object(d, "items").items()) {
        const QString key = QString::fromStdString(tag);
        // The tag serves twice: as the map key and as the name of an item stored without one.
        atlas.items.insert(key, AtlasItem::from_dict(item, key));
    }
    // An entry whose value is not an array is skipped here; if its category exists, the last loop
    // gives it an empty list.
    for (const auto& [singular, tags] : json_object(d, "orders").items())
        if (tags.is_array())
            atlas.orders.insert(QString::fromStdString(singular), order_texts(tags));
    for (const auto& [singular, flags] : json_object(d, "filters").items())
        atlas.filters.insert(QString::fromStdString(singular), AtlasPanelFilters::from_dict(flags));
    // Lists already read stay as they are, and missing ones are added behind them. With categories
    // Character and Plot and a stored list for Plot only, the keys become Plot, Character.
    for (const AtlasCategory& c : atlas.categories)
        atlas.order(c.singular);
    return atlas;
}
