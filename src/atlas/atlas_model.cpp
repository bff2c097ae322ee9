/*
 * Keeps a project's atlas record in step with the tags on its cards and source items, and carries
 * out edits to items, categories and field values. Synchronising repairs the record first, then
 * adds items for new tags and drops unused uncategorised ones. An item's place is held twice, as
 * its own category and as an entry in that category's order list, so a move has to change both.
 * The question methods only word a confirmation and change nothing; the caller asks, then calls
 * the matching edit. Refusals come back as values.
 */
#include "atlas/atlas_model.h"

#include "atlas/atlas_log.h"
#include "atlas/atlas_pictures.h"
#include "atlas/atlas_tags.h"
#include "model/asset_folders.h"
#include "model/project.h"
#include "model/source_items.h"
#include "platform/safe_paths.h"

#include <QSet>

namespace {

// `old_tag` replaced by `new_tag` in place; a second copy of `new_tag` is dropped.
bool rename_in_list(QStringList& tags, const QString& old_tag, const QString& new_tag)
{
    if (!tags.contains(old_tag))
        return false;
    QStringList renamed;
    for (const QString& tag : tags) {
        const QString kept = tag == old_tag ? new_tag : tag;
        // Renaming a to b in [a, b, c] gives [b, c]: the first place either tag held is the one
        // kept.
        if (kept != new_tag || !renamed.contains(new_tag))
            renamed.append(kept);
    }
    tags = std::move(renamed);
    return true;
}

// The tags are read out of the JSON into a list, so they must be written back, and that is done
// only when the rename changed something.
void rename_on_source_items(ordered_json& albums, const QString& old_tag, const QString& new_tag)
{
    for (const QString& folder : source_folder_names(albums))
        for (ordered_json& item : *source_folder(albums, folder)) {
            QStringList tags = json_string_list(item, "tags");
            if (rename_in_list(tags, old_tag, new_tag))
                item["tags"] = tags;
        }
}

// Both the search for tags in use and the rename go through this list. Cards left out of it would
// have their tags taken for unused, and would keep the old tag after a rename.
QList<std::shared_ptr<Card>> every_card(const Project& project)
{
    QList<std::shared_ptr<Card>> cards = project.get_all_cards();
    cards.append(project.uncategorized_cards);
    for (const auto& box : project.work_boxes)
        cards.append(box->cards);
    return cards;
}

// Tags are trimmed for the set only; the card or source item keeps its own text. Tags that are not
// in clean form are passed over and so never become items.
void add_clean_tags(QSet<QString>& in_use, const QStringList& tags)
{
    for (const QString& tag : tags)
        if (const QString trimmed = tag.trimmed(); _looks_like_clean_tag(trimmed))
            in_use.insert(trimmed);
}

// Decides what counts as filled in. An empty string or list, false, zero and null do not, so an
// unticked checkbox or a rating of no stars is not counted as a value that would be lost.
bool holds_value(const ordered_json& value)
{
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object())
        return !value.empty();
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    return false;
}

}  // namespace

AtlasRecord& AtlasModel::record() { return project_.atlas; }

// ---- synchronisation ----

void AtlasModel::_sync_data_only()
{
    // Repair has to come first: the clean-up below walks the uncategorised order list, and an item
    // missing from that list would be overlooked.
    _repair_record();
    AtlasRecord& atlas = record();
    const QSet<QString> in_use = _tags_in_use();
    QStringList fresh(in_use.cbegin(), in_use.cend());
    std::sort(fresh.begin(), fresh.end());  // a stable order of new items from one pass to the next
    for (const QString& tag : fresh)
        if (!atlas.items.contains(tag))
            atlas.add_or_get_tag(tag, UNCATEGORISED_TAGS, tag);

    QStringList& uncategorised = atlas.order(UNCATEGORISED_TAGS);
    // An unused tag leaves the list, but its item is removed only if it is itself uncategorised.
    // Items in other categories stay even when nothing uses their tag.
    uncategorised.removeIf([&](const QString& tag) {
        if (in_use.contains(tag))
            return false;
        if (const AtlasItem* item = atlas.items.find(tag); item && item->category == UNCATEGORISED_TAGS)
            atlas.items.remove(tag);
        return true;
    });
}

// The steps build on one another: unclean tags go first, then the uncategorised category is made
// sure of, and only then are items sent to it and entered in the order lists.
void AtlasModel::_repair_record()
{
    AtlasRecord& atlas = record();
    atlas.items.remove_if([](const QString& tag, const AtlasItem&) { return !_looks_like_clean_tag(tag); });
    for (const QString& singular : atlas.orders.keys())
        atlas.orders.find(singular)->removeIf([](const QString& tag) { return !_looks_like_clean_tag(tag); });

    for (const QString& tag : atlas.items.keys()) {
        AtlasItem& item = *atlas.items.find(tag);
        // Everything after the first blank. For tag "hero", the name "Untitled Hero" leaves
        // "Hero", which matches ignoring case, so the name becomes "hero"; "Untitled Heroes" is
        // left alone.
        const QString rest = item.name.section(QLatin1Char(' '), 1);
        if (item.category == UNCATEGORISED_TAGS && item.name.startsWith(QLatin1String("untitled "), Qt::CaseInsensitive)
            && rest.compare(tag, Qt::CaseInsensitive) == 0)
            item.name = tag;
    }
    if (!atlas.has_category(UNCATEGORISED_TAGS))
        atlas.categories.prepend({.singular = UNCATEGORISED_TAGS, .plural = UNCATEGORISED_TAGS});
    // An empty plural is filled in because it also names the folder a category's pictures are
    // stored under. "Place" becomes "Places".
    for (AtlasCategory& category : atlas.categories)
        if (category.plural.isEmpty())
            category.plural = category.singular + QLatin1Char('s');

    for (const QString& tag : atlas.items.keys()) {
        AtlasItem& item = *atlas.items.find(tag);
        // An item whose category no longer exists falls back to uncategorised. If its tag is also
        // unused, the same synchronisation then removes it.
        if (!atlas.has_category(item.category))
            item.category = UNCATEGORISED_TAGS;
        // The field methods find and erase values by key, and erasing by key throws on JSON that
        // is not an object.
        if (!item.custom_fields.is_object())
            item.custom_fields = ordered_json::object();
        QStringList& order = atlas.order(item.category);
        if (!order.contains(tag))
            order.append(tag);
    }
    // Called for its effect alone: each category ends up with an order list, even an empty one.
    for (const AtlasCategory& category : atlas.categories)
        atlas.order(category.singular);
}

// Only cards and source items count as use. A tag named just by a timeline filter does not keep an
// uncategorised item alive.
QSet<QString> AtlasModel::_tags_in_use() const
{
    QSet<QString> in_use;
    for (const auto& card : every_card(project_))
        add_clean_tags(in_use, card->tags);
    const ordered_json& albums = project_.gallery_albums.read();
    for (const QString& folder : source_folder_names(albums))
        for (const ordered_json& item : *source_folder(albums, folder))
            add_clean_tags(in_use, json_string_list(item, "tags"));
    return in_use;
}

// ---- names ----

QString AtlasModel::get_plural(const QString& category) const
{
    const AtlasCategory* found = project_.atlas.category(category);
    return found && !found->plural.isEmpty() ? found->plural : category + QLatin1Char('s');
}

// Takes either form of the name, and the first category that fits wins. Text that fits none comes
// back unchanged, so the result is not proof that the category exists.
QString AtlasModel::get_singular(const QString& category) const
{
    for (const AtlasCategory& c : project_.atlas.categories)
        if (c.singular == category || c.plural == category)
            return c.singular;
    return category;
}

// ---- items ----

TagOutcome AtlasModel::add_item_to_cat(const QString& category, const QString& entered_tag, const QString& name)
{
    const QString tag = normalise_tag(entered_tag);
    if (tag.isEmpty())
        return {{},
                AtlasRefusal{QStringLiteral("Invalid Tag"),
                             QStringLiteral("Tag must be lowercase letters/numbers, no spaces.")}};
    AtlasRecord& atlas = record();
    if (atlas.items.contains(tag))
        return {{}, AtlasRefusal{QStringLiteral("Duplicate"), QStringLiteral("Tag already exists.")}};
    // Neither a tag nor a refusal: a blank name adds nothing and gives the caller no message to
    // show.
    if (name.trimmed().isEmpty())
        return {};
    atlas.add_or_get_tag(tag, category, name);
    return {tag, std::nullopt};
}

TagOutcome AtlasModel::rename_tag(const QString& old_tag, const QString& entered_text)
{
    const QString new_tag = normalise_tag(entered_text);
    AtlasRecord& atlas = record();
    // These cases are not refusals. The old tag comes back without a message, so the caller
    // compares tags to learn whether anything was renamed.
    if (new_tag.isEmpty() || new_tag == old_tag || !atlas.items.contains(old_tag))
        return {old_tag, std::nullopt};
    if (atlas.items.contains(new_tag))
        return {old_tag, AtlasRefusal{QStringLiteral("Duplicate Tag"), QStringLiteral("That tag is already in use.")}};

    // The item is copied out first, since removing the old entry ends the life of the one found.
    AtlasItem item = *atlas.items.find(old_tag);
    atlas.items.remove(old_tag);
    atlas.items.insert(new_tag, std::move(item));
    for (const QString& singular : atlas.orders.keys()) {
        QStringList& order = *atlas.orders.find(singular);
        // Replacing in place keeps the item's position in its list.
        std::replace(order.begin(), order.end(), old_tag, new_tag);
    }
    // Without this the next synchronisation would meet the old tag on cards and make a new
    // uncategorised item for it.
    propagate_tag_rename(old_tag, new_tag);
    return {new_tag, std::nullopt};
}

// A card or source item that already carries both tags ends up with the new one once.
void AtlasModel::propagate_tag_rename(const QString& old_tag, const QString& new_tag)
{
    for (const auto& card : every_card(project_))
        rename_in_list(card->tags, old_tag, new_tag);
    project_.timelines.rename_filter_tag(old_tag, new_tag);
    rename_on_source_items(project_.gallery_albums.edit(), old_tag, new_tag);
}

bool AtlasModel::change_category(const QString& tag, const QString& category)
{
    AtlasRecord& atlas = record();
    AtlasItem* item = atlas.items.find(tag);
    if (!item || item->category == category || !atlas.has_category(category))
        return false;
    // The old category is needed afterwards to know which order list the tag leaves.
    const QString from = std::exchange(item->category, category);
    _move_in_orders(tag, from, category);
    return true;
}

QString AtlasModel::change_category_question(const QString& tag, const QString& category) const
{
    const AtlasItem* item = project_.atlas.items.find(tag);
    return QStringLiteral("Move '%1' to '%2'?").arg(item ? item->name : tag, get_plural(category));
}

void AtlasModel::convert_tags(const QStringList& tags, const QString& category)
{
    // Tags that cannot move, or are already there, are skipped without a word.
    for (const QString& tag : tags)
        change_category(tag, category);
}

QStringList AtlasModel::movable_to_uncategorised(const QStringList& tags) const
{
    QStringList movable;
    for (const QString& tag : tags)
        if (const AtlasItem* item = project_.atlas.items.find(tag); item && item->category != UNCATEGORISED_TAGS)
            movable.append(tag);
    return movable;
}

// Expects the list movable_to_uncategorised returns, because every tag here is looked up without a
// test for a missing item.
QString AtlasModel::move_to_uncategorised_question(const QStringList& movable) const
{
    const AtlasRecord& atlas = project_.atlas;
    if (movable.size() == 1) {
        const AtlasItem& item = *atlas.items.find(movable.first());
        return QStringLiteral("This will move '%1' out of %2 into Uncategorised Tags and discard its profile data "
                              "(picture, custom fields, notes, description). The tag itself stays so anywhere it's "
                              "used in your project keeps working.\n\nContinue?")
            .arg(item.name, get_plural(item.category));
    }
    QSet<QString> categories;
    for (const QString& tag : movable)
        categories.insert(atlas.items.find(tag)->category);
    // Three items all from Places read "Move 3 places"; from two categories they read "Move 3
    // items".
    const QString what = categories.size() == 1 ? get_plural(*categories.cbegin()).toLower() : QStringLiteral("items");
    return QStringLiteral("Move %1 %2 to Uncategorised Tags? Their profile pictures, custom fields, notes and "
                          "descriptions will be discarded.")
        .arg(movable.size())
        .arg(what);
}

void AtlasModel::move_to_uncategorised(const QStringList& tags)
{
    // Filtered again here, so a raw selection may be passed and items already uncategorised keep
    // their data.
    for (const QString& tag : movable_to_uncategorised(tags))
        _make_uncategorised(tag);
}

void AtlasModel::_make_uncategorised(const QString& tag)
{
    AtlasRecord& atlas = record();
    AtlasItem& item = *atlas.items.find(tag);
    const QString from = item.category;
    // Only the name survives; every other member, the category included, goes back to its default.
    // The old category has to be read before this line.
    item = AtlasItem{.name = item.name};
    _move_in_orders(tag, from, UNCATEGORISED_TAGS);
}

// The tag joins the end of the new list, and is not entered twice if it is already there.
void AtlasModel::_move_in_orders(const QString& tag, const QString& from, const QString& to)
{
    AtlasRecord& atlas = record();
    atlas.order(from).removeAll(tag);
    QStringList& target = atlas.order(to);
    if (!target.contains(tag))
        target.append(tag);
}

// ---- categories ----

std::optional<AtlasRefusal> AtlasModel::add_category(const CategoryPreset& chosen)
{
    AtlasRecord& atlas = record();
    if (atlas.has_category(chosen.singular))
        return AtlasRefusal{QStringLiteral("Duplicate Category"),
                            QStringLiteral("That category is already in the atlas.")};
    AtlasCategory category{.singular = chosen.singular,
                           .plural = chosen.plural.isEmpty() ? chosen.singular + QLatin1Char('s') : chosen.plural,
                           .icon = chosen.icon};
    // Fields with a blank label are left out; the others keep their label as entered, untrimmed.
    for (const AtlasField& field : chosen.template_fields)
        if (!field.label.trimmed().isEmpty())
            category.template_fields.append(field);
    // The presets file is the user's to edit: its picture may only name a file in the asset folders.
    if (is_contained_relative_path(chosen.default_image))
        guarded(lcAtlas(), "Atlas: the category's default picture was not applied:", [&] {
            store_profile_picture(project_.gallery_albums.edit(), category.plural,
                                  category.plural + QStringLiteral(" category icon"),
                                  resolve_asset(chosen.default_image), category.profile_pic_id, category.placement);
        });
    atlas.categories.append(std::move(category));
    // Uses the preset's name because `category` has just been moved from. The call gives the new
    // category its order list.
    atlas.order(chosen.singular);
    return std::nullopt;
}

QString AtlasModel::delete_category_question(const QString& singular) const
{
    return QStringLiteral("Delete '%1'? Items will be moved to Uncategorised Tags.").arg(get_plural(singular));
}

void AtlasModel::delete_category(const QString& singular)
{
    AtlasRecord& atlas = record();
    // The uncategorised category takes in the items of deleted ones, so it cannot be deleted
    // itself.
    if (singular == UNCATEGORISED_TAGS || !atlas.has_category(singular))
        return;
    // A copy, because _make_uncategorised takes tags out of the very list being walked.
    const QStringList tags = atlas.order(singular);
    for (const QString& tag : tags)
        if (const AtlasItem* item = atlas.items.find(tag); item && item->category == singular)
            _make_uncategorised(tag);
    // The list goes after the moves, since _move_in_orders asks for it by name.
    atlas.orders.remove(singular);
    atlas.categories.removeIf([&](const AtlasCategory& c) { return c.singular == singular; });
}

// ---- template fields ----

int AtlasModel::count_field_values(const QString& category, const QString& label) const
{
    const std::string key = label.toStdString();
    int count = 0;
    for (const QString& tag : project_.atlas.items.keys()) {
        const AtlasItem& item = *project_.atlas.items.find(tag);
        if (item.category != category)
            continue;
        const auto value = item.custom_fields.find(key);
        // Only filled-in values count, so the number in the question can be lower than the number
        // of entries remove_field_values erases.
        if (value != item.custom_fields.end() && holds_value(*value))
            ++count;
    }
    return count;
}

QString AtlasModel::delete_field_question(int count, const QString& label)
{
    // One gives "1 entry", three "3 entries". The label is put in last, so a "%1" typed in it is
    // left as it is.
    return QStringLiteral("%1 entr%2 in this category use \"%3\". Deleting this field will remove their values for it. "
                          "Continue?")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("y") : QStringLiteral("ies"))
        .arg(label);
}

// Removes the values alone and leaves the category's template as it is. Items without the label
// are unaffected, and other categories keep their values under the same label.
void AtlasModel::remove_field_values(const QString& category, const QString& label)
{
    const std::string key = label.toStdString();
    for (const QString& tag : record().items.keys())
        if (AtlasItem& item = *record().items.find(tag); item.category == category)
            item.custom_fields.erase(key);
}
