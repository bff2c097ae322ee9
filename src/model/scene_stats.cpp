/*
 * Keeps writing counters as plain arrays and gives them names only at the edges: lookups by key,
 * and the JSON form. Both directions of the JSON walk the same two key lists, so a key's position
 * there decides which array element it names, and its text is what the file holds.
 */
#include "model/scene_stats.h"

#include "model/record_room.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The position of the key in the list is the index into `counters`: "keystrokes" gives 2.
size_t counter_index(std::string_view key)
{
    const auto it = std::find(PER_VERSION_STAT_KEYS.begin(), PER_VERSION_STAT_KEYS.end(), key);
    if (it == PER_VERSION_STAT_KEYS.end())
        throw std::out_of_range("unknown scene statistic '" + std::string(key) + "'");
    return size_t(it - PER_VERSION_STAT_KEYS.begin());
}

// A missing value or one that is not a number gives 0; a fraction is cut toward zero, so 3.9 gives
// 3 and -3.9 gives -3.
qint64 whole_number(const ordered_json* value)
{
    if (!value || !value->is_number())
        return 0;
    return value->is_number_integer() ? value->get<qint64>() : qint64(value->get<double>());
}

}  // namespace

qint64& VersionStats::operator[](std::string_view key) { return counters[counter_index(key)]; }
qint64 VersionStats::operator[](std::string_view key) const { return counters[counter_index(key)]; }

VersionSlots<VersionStats>& SceneStats::mode(std::string_view mode)
{
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting the const away is allowed because this object is not const here.
    return const_cast<VersionSlots<VersionStats>&>(std::as_const(*this).mode(mode));
}

const VersionSlots<VersionStats>& SceneStats::mode(std::string_view mode) const
{
    if (mode == "book")
        return book;
    if (mode == "screenplay")
        return screenplay;
    throw std::out_of_range("unknown statistics mode '" + std::string(mode) + "'");
}

ordered_json SceneStats::to_json() const
{
    ordered_json record = record_with_room(STATS_MODES.size());
    for (std::string_view mode_name : STATS_MODES) {
        // Each reference is filled before its parent gains another member, so it would not dangle
        // even if the parent had to grow.
        ordered_json& versions = record[std::string(mode_name)] = record_with_room(VERSION_SLOT_COUNT);
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot) {
            ordered_json& counters = versions[std::to_string(slot)] = record_with_room(PER_VERSION_STAT_KEYS.size());
            const VersionStats& stats = mode(mode_name)[slot];
            for (size_t i = 0; i < PER_VERSION_STAT_KEYS.size(); ++i)
                counters[std::string(PER_VERSION_STAT_KEYS[i])] = stats.counters[i];
        }
    }
    return record;
}

SceneStats SceneStats::from_json(const ordered_json& record)
{
    SceneStats stats;
    for (std::string_view mode_name : STATS_MODES) {
        const ordered_json& versions = json_object(record, mode_name);
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot) {
            const ordered_json& counters = json_object(versions, std::to_string(slot));
            VersionStats& target = stats.mode(mode_name)[slot];
            for (size_t i = 0; i < PER_VERSION_STAT_KEYS.size(); ++i)
                target.counters[i] = whole_number(json_find(counters, PER_VERSION_STAT_KEYS[i]));
        }
    }
    return stats;
}

VersionStats _empty_version_stats() { return {}; }
SceneStats _empty_scene_stats() { return {}; }

// With 120 pasted words in `into` and 30 in `from` for the same mode and slot, `into` ends at 150
// and `from` keeps its 30.
void add_scene_stats(SceneStats& into, const SceneStats& from)
{
    for (std::string_view name : STATS_MODES)
        for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
            for (size_t i = 0; i < PER_VERSION_STAT_KEYS.size(); ++i)
                into.mode(name)[slot].counters[i] += from.mode(name)[slot].counters[i];
}
