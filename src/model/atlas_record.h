// The project's atlas record: categories, one item per tag, each category's display order and
// its profile-panel filters. Plain data read leniently and written in the file's key order; the
// rules that keep it in step with the project's tags live with the Atlas.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

inline const QString UNCATEGORISED_TAGS = QStringLiteral("Uncategorised Tags");

// A custom-field kind: the label the template editor shows and the code the record stores.
struct AtlasFieldType {
    const char* label;
    const char* code;
};
inline constexpr std::array<AtlasFieldType, 10> FIELD_TYPES{{
    {"Text (one line)", "text"},
    {"Text area (paragraph)", "textarea"},
    {"Number", "number"},
    {"Date", "date"},
    {"Dropdown", "combobox"},
    {"Radio buttons", "radio"},
    {"Multi-select", "multiselect"},
    {"Rating (1–5 stars)", "rating"},
    {"Checkbox", "checkbox"},
    {"Colour", "color"},
}};

// One custom field of a category's template; its label is also the key of its value in an item's
// `custom_fields`. Options serve the choice kinds and may be left over from an earlier kind.
struct AtlasField {
    QString type = QStringLiteral("text");
    QString label;  // trimmed; a field without one is ignored everywhere
    QStringList options;

    bool operator==(const AtlasField&) const = default;
    ordered_json to_dict() const;
    static AtlasField from_dict(const ordered_json& d);
};

// Where a profile picture lies in the 140 x 140 mask space: mask pixel (x, y) shows the picture's
// pixel ((x - offset_x) / scale, (y - offset_y) / scale).
struct PicturePlacement {
    double scale = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;

    // A stored scale of 0 would hide the picture; it means "unscaled".
    double effective_scale() const { return scale == 0.0 ? 1.0 : scale; }
    bool operator==(const PicturePlacement&) const = default;
};

struct AtlasCategory {
    QString singular;         // the category's key everywhere in the record; never renamed
    QString plural;           // display name and the Sources folder of its pictures
    std::optional<int> icon;  // mask shape 1 to 10; none for the uncategorised category
    QList<AtlasField> template_fields;
    std::optional<QString> profile_pic_id;
    PicturePlacement placement;

    // The mask shape to draw with: 1 when none is set.
    int shape() const { return icon.value_or(0) > 0 ? *icon : 1; }
    bool operator==(const AtlasCategory&) const = default;
    ordered_json to_dict() const;
    static AtlasCategory from_dict(const ordered_json& d);
};

struct AtlasItem {
    QString name;
    QString category = UNCATEGORISED_TAGS;
    QString nicknames;  // comma-separated
    QString description;
    QString notes;  // HTML
    std::optional<QString> profile_pic_id;
    PicturePlacement placement;
    ordered_json custom_fields = ordered_json::object();  // field label -> value of the field's kind

    bool operator==(const AtlasItem&) const = default;
    ordered_json to_dict() const;
    // A value that is not an object, or names no category, reads as a fresh uncategorised item
    // keeping only its name (the tag when it had none).
    static AtlasItem from_dict(const ordered_json& d, const QString& tag);
};

// Which profile panels the items of one category show.
struct AtlasPanelFilters {
    bool fields = true;
    bool cards = false;
    bool mentions = false;
    bool sources = false;
    bool outliner = false;  // the panels follow the outliner's selection

    bool operator==(const AtlasPanelFilters&) const = default;
    ordered_json to_dict() const;
    // Missing flags take their defaults; anything but an object gives the defaults.
    static AtlasPanelFilters from_dict(const ordered_json& d);
};

// A map that keeps its keys in insertion order, as the file does, with lookups by hash. Pointers
// and references to values last until the map changes.
template <typename Value>
class InsertionOrderedMap {
public:
    const QStringList& keys() const { return keys_; }
    qsizetype size() const { return keys_.size(); }
    bool contains(const QString& key) const { return values_.contains(key); }
    Value* find(const QString& key)
    {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : &*it;
    }
    const Value* find(const QString& key) const
    {
        const auto it = values_.constFind(key);
        return it == values_.cend() ? nullptr : &*it;
    }
    // The value under `key`, appended as `value` when missing.
    Value& get_or_insert(const QString& key, Value value = {})
    {
        const auto it = values_.find(key);
        if (it != values_.end())
            return *it;
        keys_.append(key);
        return *values_.insert(key, std::move(value));
    }
    // Replaces the value or appends it.
    Value& insert(const QString& key, Value value)
    {
        if (!values_.contains(key))
            keys_.append(key);
        return values_[key] = std::move(value);
    }
    void remove(const QString& key)
    {
        if (values_.remove(key))
            keys_.removeOne(key);
    }
    // Removes every entry the predicate picks in one pass over the keys.
    template <typename Pred>
    void remove_if(Pred pred)
    {
        keys_.removeIf([&](const QString& key) {
            if (!pred(key, values_[key]))
                return false;
            values_.remove(key);
            return true;
        });
    }
    bool operator==(const InsertionOrderedMap& other) const { return keys_ == other.keys_ && values_ == other.values_; }

private:
    QStringList keys_;
    QHash<QString, Value> values_;
};

struct AtlasRecord {
    QList<AtlasCategory> categories;                 // display order; the uncategorised category first
    InsertionOrderedMap<AtlasItem> items;            // tag -> item
    InsertionOrderedMap<QStringList> orders;         // category singular -> its tags in display order
    InsertionOrderedMap<AtlasPanelFilters> filters;  // category singular -> filters, made when first needed

    // A new project's six categories, with order lists for the first two.
    static AtlasRecord fresh();
    // The atlas of a file written before atlases existed.
    static AtlasRecord legacy();

    AtlasCategory* category(const QString& singular);
    const AtlasCategory* category(const QString& singular) const;
    bool has_category(const QString& singular) const { return category(singular) != nullptr; }
    // The category's order list, made when missing.
    QStringList& order(const QString& singular) { return orders.get_or_insert(singular); }
    // The category's filters, made from the defaults when first asked for.
    AtlasPanelFilters& category_filters(const QString& singular) { return filters.get_or_insert(singular); }
    // The item of `tag`, created when missing: in `category` when that is a category's singular
    // (else uncategorised), named `name` or "Untitled " and the capitalised tag, and appended to
    // its category's order. The reference stays valid until items are added or removed.
    AtlasItem& add_or_get_tag(const QString& tag, const QString& category = UNCATEGORISED_TAGS,
                              const std::optional<QString>& name = std::nullopt);

    bool operator==(const AtlasRecord&) const = default;
    ordered_json to_dict() const;
    // Lenient: unknown keys are ignored, wrong types read as missing; every category gets an
    // order list.
    static AtlasRecord from_dict(const ordered_json& d);
};
