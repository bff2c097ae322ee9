/*
 * Reads and writes the map's stored state as JSON: one entry per node id with its position, scene
 * id and hidden flag, and a separate record for zoom and centre. The functions that take an id
 * find the entry and hand it to the bubble_entry functions, which work on one entry; BubbleEntries
 * finds entries through an index from key to place instead of searching the keys. Position and
 * hidden writers create an entry that is missing, while readers and stamping do not. Pruning drops
 * the entries whose id no longer belongs to an object of the project.
 */
#include "mindmap/mindmap_records.h"

#include "model/project.h"

namespace {

ordered_json& entry_for(ordered_json& data, const QString& id)
{
    if (!data.is_object())
        data = ordered_json::object();
    // For a missing key [] adds a null, which the next test turns into an object; a stored value
    // of another type is replaced the same way.
    ordered_json& entry = data[id.toStdString()];
    if (!entry.is_object())
        entry = ordered_json::object();
    return entry;
}

const ordered_json* entry_of(const ordered_json& data, const QString& id)
{
    const ordered_json* entry = json_find(data, id.toStdString());
    return entry && entry->is_object() ? entry : nullptr;
}

}  // namespace

BubbleEntries::BubbleEntries(ordered_json& data)
    : entries_((data.is_object() ? data : data = ordered_json::object()).get_ref<ordered_json::object_t&>())
{
    // The index holds places in the list, so it fits only while no entry is erased or moved.
    index_.reserve(entries_.size());
    for (std::size_t at = 0; at < entries_.size(); ++at)
        index_.emplace(_slot(at).first, at);
}

std::pair<const std::string, ordered_json>* BubbleEntries::_listed(const std::string& key) const
{
    const auto it = index_.find(key);
    // An indexed place counts only while it lies within the list and still holds the key; after an
    // erase it may point past the end or at another entry.
    if (it == index_.end() || it->second >= entries_.size())
        return nullptr;
    auto& slot = _slot(it->second);
    return slot.first == key ? &slot : nullptr;
}

ordered_json* BubbleEntries::find(const QString& id) const
{
    auto* slot = _listed(id.toStdString());
    return slot && slot->second.is_object() ? &slot->second : nullptr;
}

ordered_json& BubbleEntries::entry_for(const QString& id)
{
    std::string key = id.toStdString();
    if (auto* slot = _listed(key)) {
        if (!slot->second.is_object())
            slot->second = ordered_json::object();
        return slot->second;
    }
    // Appended as the record's own insertion would, without its walk over every key: the index
    // has just shown the key is not there.
    index_[key] = entries_.size();
    // The key was copied into the index before being moved from here, and the size read before the
    // append is the new entry's place. Appending can reallocate the list, so pointers and
    // references from earlier calls must not be kept across it.
    entries_.Container::emplace_back(std::move(key), ordered_json::object());
    return entries_.back().second;
}

std::optional<QPointF> bubble_entry_position(const ordered_json* entry)
{
    if (!entry || entry->empty())
        return std::nullopt;
    const ordered_json* x = json_find(*entry, "x");
    const ordered_json* y = json_find(*entry, "y");
    // One coordinate is enough, as x = 5 alone gives (5, 0), but a coordinate that is not a number
    // voids the whole position.
    if ((x && !x->is_number()) || (y && !y->is_number()))
        return std::nullopt;
    return QPointF(x ? x->get<double>() : 0.0, y ? y->get<double>() : 0.0);
}

std::optional<QString> bubble_entry_parent_scene_id(const ordered_json* entry)
{
    const ordered_json* scene_id = entry ? json_find(*entry, "parent_scene_id") : nullptr;
    if (!scene_id || !scene_id->is_string())
        return std::nullopt;
    return QString::fromStdString(scene_id->get<std::string>());
}

bool bubble_entry_hidden(const ordered_json* entry) { return entry && json_truthy(*entry, "hidden_children"); }

void set_bubble_entry_position(ordered_json& entry, QPointF position, const std::optional<QString>& parent_scene_id)
{
    entry["x"] = position.x();
    entry["y"] = position.y();
    // Without a scene id, the one already stored stays as it was.
    if (parent_scene_id)
        entry["parent_scene_id"] = *parent_scene_id;
}

void stamp_bubble_entry_scene(ordered_json& entry, const QString& scene_id)
{
    // An entry that already names a scene keeps it, even when it differs from scene_id;
    // set_bubble_entry_position is the one that overwrites.
    if (!entry.contains("parent_scene_id"))
        entry["parent_scene_id"] = scene_id;
}

std::optional<QPointF> read_bubble_position(const ordered_json& data, const QString& id)
{
    return bubble_entry_position(entry_of(data, id));
}

void write_bubble_position(ordered_json& data, const QString& id, QPointF position,
                           const std::optional<QString>& parent_scene_id)
{
    if (!id.isEmpty())
        set_bubble_entry_position(entry_for(data, id), position, parent_scene_id);
}

void stamp_parent_scene_id(ordered_json& data, const QString& card_id, const QString& scene_id)
{
    // The key is tested first because [] would add it; a card without an entry stays without one.
    ordered_json* entry =
        data.is_object() && data.contains(card_id.toStdString()) ? &data[card_id.toStdString()] : nullptr;
    if (entry && entry->is_object())
        stamp_bubble_entry_scene(*entry, scene_id);
}

std::optional<QString> read_parent_scene_id(const ordered_json& data, const QString& card_id)
{
    return bubble_entry_parent_scene_id(entry_of(data, card_id));
}

bool read_bubble_hidden(const ordered_json& data, const QString& id) { return bubble_entry_hidden(entry_of(data, id)); }

void write_bubble_hidden(ordered_json& data, const QString& id, bool hidden)
{
    if (id.isEmpty())
        return;
    ordered_json& entry = entry_for(data, id);
    // Only true is stored, and showing the children removes the key. For an id with no entry this
    // leaves an empty object, which bubble_entry_position reads as no position.
    if (hidden)
        entry["hidden_children"] = true;
    else
        entry.erase("hidden_children");
}

void prune_bubble_entries(ordered_json& data, const QSet<QString>& live_ids)
{
    if (!data.is_object())
        return;
    // erase returns the iterator of the following entry, so the loop steps forward only past a
    // kept one.
    for (auto it = data.begin(); it != data.end();) {
        if (live_ids.contains(QString::fromStdString(it.key())))
            ++it;
        else
            it = data.erase(it);
    }
}

ordered_json view_state_record(double zoom, QPointF centre)
{
    // A zoom of 0, below 0 or NaN is stored as 1, and read_view_state applies the same rule to
    // what it reads.
    return ordered_json{{"zoom", zoom > 0 ? zoom : 1.0}, {"center_x", centre.x()}, {"center_y", centre.y()}};
}

std::optional<MindmapViewState> read_view_state(const ordered_json& record)
{
    if (!record.is_object() || record.empty())
        return std::nullopt;
    MindmapViewState state;
    const double zoom = json_double(record, "zoom", 1.0);
    state.zoom = zoom > 0 ? zoom : 1.0;
    const ordered_json* x = json_find(record, "center_x");
    const ordered_json* y = json_find(record, "center_y");
    // The centre is taken only as a pair; if either half is missing or not a number it keeps its
    // default, and the zoom is still used.
    if (x && y && x->is_number() && y->is_number())
        state.centre = QPointF(x->get<double>(), y->get<double>());
    return state;
}

void prune_orphan_positions(Project& project)
{
    ordered_json& data = project.bubbles_data;
    if (!data.is_object() || data.empty())
        return;
    // The stored entries are looked up among the objects rather than every id of the project
    // listed first: a save of a project of a hundred thousand scenes spent 40 ms on that list.
    QSet<QString> unseen;
    for (auto it = data.begin(); it != data.end(); ++it)
        unseen.insert(QString::fromStdString(it.key()));
    QSet<QString> live;
    // True once every entry has its object, which ends the walk.
    const auto seen_all = [&](const QString& id) {
        // remove succeeds only for an id that has an entry and was not met before, so live gathers
        // just the stored ids that still have an object.
        if (unseen.remove(id))
            live.insert(id);
        return unseen.isEmpty();
    };
    // As a lambda, one return leaves all five loops. With entries for a book and a deleted scene,
    // unseen never empties, so the walk covers the whole project and the scene's key, absent from
    // live, is pruned.
    const auto walk = [&] {
        for (const std::shared_ptr<Book>& book : std::as_const(project.books)) {
            if (seen_all(book->id))
                return;
            for (const std::shared_ptr<Act>& act : book->acts) {
                if (seen_all(act->id))
                    return;
                for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                    if (seen_all(chapter->id))
                        return;
                    for (const std::shared_ptr<Scene>& scene : chapter->scenes) {
                        if (seen_all(scene->id))
                            return;
                        for (const std::shared_ptr<Card>& card : scene->cards)
                            if (seen_all(card->id))
                                return;
                    }
                }
            }
        }
    };
    walk();
    prune_bubble_entries(data, live);
}
