/*
 * Turns strips and timelines into JSON records and back, and keeps timelines in a list of keyed
 * entries. Lookups walk that list from the front, and insert and rename keep its keys unique. The
 * list's order is what keys and to_dict give out, and from_dict restores it by inserting record by
 * record.
 */
#include "model/timeline.h"

#include "model/records.h"
#include "model/strip_filter.h"

ordered_json Strip::to_dict() const
{
    ordered_json d;
    d["name"] = name;
    d["theme"] = theme;
    d["tags"] = tags;
    d["collapsed"] = collapsed;
    return d;
}

std::shared_ptr<Strip> Strip::from_dict(const ordered_json& d)
{
    require_key(d, "name", "strip");
    require_key(d, "theme", "strip");
    auto strip = std::make_shared<Strip>(json_string(d, "name"), int(json_int(d, "theme", 0)), json_string(d, "tags"));
    strip->collapsed = json_truthy(d, "collapsed", false);
    return strip;
}

ordered_json Timeline::to_dict() const
{
    ordered_json d;
    d["name"] = name;
    ordered_json strip_records = ordered_json::array();
    for (const auto& strip : strips)
        strip_records.push_back(strip->to_dict());
    d["strips"] = std::move(strip_records);
    d["max_scene"] = max_scene;
    return d;
}

Timeline Timeline::from_dict(const ordered_json& d)
{
    require_key(d, "name", "timeline");
    Timeline timeline(json_string(d, "name"));
    for (const auto& record : json_array(d, "strips"))
        timeline.strips.append(Strip::from_dict(record));
    timeline.max_scene = int(json_int(d, "max_scene", 0));
    return timeline;
}

// An existing key keeps its place and only its timeline is replaced. The reference points into
// entries_, so a later insert, remove or rename can leave it dangling.
Timeline& TimelineMap::insert(const QString& key, Timeline timeline)
{
    for (Entry& entry : entries_)
        if (entry.key == key)
            return entry.timeline = std::move(timeline);
    entries_.append({key, std::move(timeline)});
    return entries_.last().timeline;
}

const Timeline* TimelineMap::find(const QString& key) const
{
    for (const Entry& entry : entries_)
        if (entry.key == key)
            return &entry.timeline;
    return nullptr;
}

Timeline* TimelineMap::find(const QString& key)
{
    return const_cast<Timeline*>(std::as_const(*this).find(key));
}

bool TimelineMap::remove(const QString& key)
{
    return entries_.removeIf([&](const Entry& entry) { return entry.key == key; }) > 0;
}

// Fails, changing nothing, when the old key is missing or another entry holds the new one.
// Otherwise the entry goes to the end: renaming a in a, b, c to d gives b, c, d.
bool TimelineMap::rename(const QString& old_key, const QString& new_key)
{
    Timeline* timeline = find(old_key);
    if (!timeline || (new_key != old_key && find(new_key)))
        return false;
    // Taken out before remove, which destroys the entry that `timeline` points into.
    Timeline moved = std::move(*timeline);
    moved.name = new_key;
    remove(old_key);
    entries_.append({new_key, std::move(moved)});
    return true;
}

QStringList TimelineMap::keys() const
{
    QStringList keys;
    for (const Entry& entry : entries_)
        keys.append(entry.key);
    return keys;
}

// Names match trimmed and case-folded, so " Main " finds "main"; a blank name finds nothing.
// `except` is compared by address, so a strip need not clash with itself.
std::shared_ptr<Strip> TimelineMap::find_strip_named(const QString& name, const Strip* except) const
{
    const QString wanted = name.trimmed().toCaseFolded();
    if (wanted.isEmpty())
        return nullptr;
    for (const Entry& entry : entries_)
        for (const auto& strip : entry.timeline.strips)
            if (strip.get() != except && strip->name.trimmed().toCaseFolded() == wanted)
                return strip;
    return nullptr;
}

int TimelineMap::rename_filter_tag(const QString& old_tag, const QString& new_tag)
{
    int changed = 0;
    for (Entry& entry : entries_)
        for (const auto& strip : entry.timeline.strips)
            if (const QString tags = rename_strip_filter_tag(strip->tags, old_tag, new_tag); tags != strip->tags) {
                // Written through the shared pointer, so other holders of the strip see the new
                // tags.
                strip->tags = tags;
                ++changed;
            }
    return changed;
}

ordered_json TimelineMap::to_dict() const
{
    ordered_json d = ordered_json::object();
    for (const Entry& entry : entries_)
        d[entry.key.toStdString()] = entry.timeline.to_dict();
    return d;
}

TimelineMap TimelineMap::from_dict(const ordered_json& records)
{
    TimelineMap timelines;
    // Anything but an object, null included, gives an empty map.
    if (!records.is_object())
        return timelines;
    for (auto it = records.begin(); it != records.end(); ++it)
        timelines.insert(QString::fromStdString(it.key()), Timeline::from_dict(it.value()));
    return timelines;
}
