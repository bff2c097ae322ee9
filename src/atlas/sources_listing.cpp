/*
 * Selects the Sources items that pass the tab's filters and writes a new order of the listed ones
 * back into their folder. `gather_visible_items` walks the folders in stored order and keeps an
 * item only if it passes each filter that is switched on. `reorder_listed_items` takes ids rather
 * than positions, and hands out again only the places the listed items already held.
 */
#include "atlas/sources_listing.h"

#include "model/source_items.h"

#include <QHash>

namespace {

bool shares_link(const ordered_json& item, const QSet<QString>& outline_ids)
{
    for (const QString& link : json_string_list(item, "links"))
        if (outline_ids.contains(link))
            return true;
    return false;
}

// One matching tag is enough. `wanted` must already be lower-cased, as `parse_tag_filter` leaves
// it, because only the item's own tags are lowered here.
bool has_any_tag(const ordered_json& item, const QStringList& wanted)
{
    for (const QString& tag : json_string_list(item, "tags"))
        if (wanted.contains(tag.toLower()))
            return true;
    return false;
}

QStringList split_trimmed(const QString& text)
{
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            parts.append(trimmed);
    return parts;
}

}  // namespace

QStringList parse_item_tags(const QString& text) { return split_trimmed(text); }

QStringList parse_tag_filter(const QString& text)
{
    QStringList tags = split_trimmed(text);
    for (QString& tag : tags)
        tag = tag.toLower();
    return tags;
}

QList<ListedSourceItem> gather_visible_items(const ordered_json& albums, const SourcesFilter& filter)
{
    QStringList folders = source_folder_names(albums);
    // A selected folder that no longer exists gives an empty list. It also keeps `folders` to
    // names found in `albums`, which the unchecked dereference below relies on.
    if (filter.by_folder)
        folders = folders.contains(filter.folder) ? QStringList{filter.folder} : QStringList{};
    const QStringList tags = filter.by_tag ? parse_tag_filter(filter.tag_text) : QStringList{};

    QList<ListedSourceItem> listed;
    for (const QString& folder : folders) {
        const ordered_json& items = *source_folder(albums, folder);
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ordered_json& item = items[index];
            if (filter.by_outliner && !shares_link(item, filter.outline_ids))
                continue;
            // A tag filter with blank text, or only commas, hides nothing, whereas the outliner
            // filter with no ids hides everything.
            if (!tags.isEmpty() && !has_any_tag(item, tags))
                continue;
            if (!filter.type.isEmpty() && source_item_type(item) != filter.type)
                continue;
            // The index counts the hidden items too, so it is the item's place in the stored
            // folder, not in the list.
            listed.append({folder, int(index), json_string(item, "id")});
        }
    }
    return listed;
}

void reorder_listed_items(ordered_json& folder_items, const QStringList& listed_in_new_order)
{
    QHash<QString, std::size_t> place_of;
    for (std::size_t i = 0; i < folder_items.size(); ++i)
        place_of.insert(json_string(folder_items[i], "id"), i);

    QList<std::size_t> places;
    ordered_json moved = ordered_json::array();
    // With A B C D E in the folder and D, B listed, the places found are 3 and 1; sorted to 1 and
    // 3 they receive D and B, giving A D C B E. The records are copied out first, as the places
    // are overwritten one after another.
    for (const QString& id : listed_in_new_order) {
        const auto place = place_of.constFind(id);
        if (place == place_of.constEnd())
            continue;
        places.append(*place);
        moved.push_back(folder_items[*place]);
    }
    std::sort(places.begin(), places.end());
    for (qsizetype i = 0; i < places.size(); ++i)
        folder_items[places[i]] = std::move(moved[std::size_t(i)]);
}
