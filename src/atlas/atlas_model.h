// The Atlas's operations on the project's atlas record, without widgets: the synchronisation that
// gives every tag in use an item, and adding, renaming, moving and discarding items and
// categories. Questions and warnings are the caller's to show; their texts come from here.
#pragma once

#include "atlas/category_presets.h"

#include <QSet>

#include <optional>

class Project;

// Why an edit was refused, as the warning the caller shows.
struct AtlasRefusal {
    QString title;
    QString text;
    bool operator==(const AtlasRefusal&) const = default;
};

// What became of a tag entered by the user: the tag the item now has (empty when nothing was
// added), or why it was refused.
struct TagOutcome {
    QString tag;
    std::optional<AtlasRefusal> refusal;
};

class AtlasModel {
public:
    explicit AtlasModel(Project& project) : project_(project) {}
    AtlasRecord& record();

    // Repairs the record and brings it in step with the tags that cards and Sources items use:
    // unclean tags are purged, every tag in use gets an item, and uncategorised items that nothing
    // uses any more are removed. Categorised items are never removed.
    void _sync_data_only();

    // A category's plural (the name + "s" for an unknown one or one without a plural).
    QString get_plural(const QString& category) const;
    // The singular of the category whose singular or plural is `category`; the text itself when
    // there is none.
    QString get_singular(const QString& category) const;

    // A new item under the normalised `entered_tag`; an empty name adds nothing and says nothing.
    TagOutcome add_item_to_cat(const QString& category, const QString& entered_tag, const QString& name);
    // Gives the item of `old_tag` the normalised `entered_text` and renames the tag everywhere in
    // the project. The outcome's tag is the one the item has afterwards.
    TagOutcome rename_tag(const QString& old_tag, const QString& entered_text);
    // Replaces `old_tag` on every card, in every strip filter (in the filter's own form) and on
    // every Sources item, so that the old tag does not come back at the next synchronisation.
    void propagate_tag_rename(const QString& old_tag, const QString& new_tag);

    // Moves the item into `category`, keeping all its profile data; false when it is already there.
    bool change_category(const QString& tag, const QString& category);
    QString change_category_question(const QString& tag, const QString& category) const;
    // Moves uncategorised tags into `category`, at the end of its order.
    void convert_tags(const QStringList& tags, const QString& category);

    // The tags among `tags` that are items outside "Uncategorised Tags".
    QStringList movable_to_uncategorised(const QStringList& tags) const;
    // The question before moving `movable` (one or several) to "Uncategorised Tags".
    QString move_to_uncategorised_question(const QStringList& movable) const;
    // Replaces each item by a fresh uncategorised one that keeps only its name.
    void move_to_uncategorised(const QStringList& tags);

    // Appends a category made from the chosen preset (fields without labels dropped) with the
    // preset's default picture when it has one that loads.
    std::optional<AtlasRefusal> add_category(const CategoryPreset& chosen);
    QString delete_category_question(const QString& singular) const;
    // Moves the category's items to "Uncategorised Tags" and removes it; its filters stay.
    void delete_category(const QString& singular);

    // How many items of the category hold a value under `label` that is not empty, an empty list,
    // false or zero.
    int count_field_values(const QString& category, const QString& label) const;
    // The question before deleting a field that `count` items fill in.
    static QString delete_field_question(int count, const QString& label);
    // Removes the value under `label` from every item of the category.
    void remove_field_values(const QString& category, const QString& label);

    AtlasPanelFilters& _get_category_filters(const QString& category) { return record().category_filters(category); }

private:
    void _repair_record();
    QSet<QString> _tags_in_use() const;
    void _move_in_orders(const QString& tag, const QString& from, const QString& to);
    void _make_uncategorised(const QString& tag);

    Project& project_;
};
