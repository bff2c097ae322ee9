// Per-scene writing counters: for each mode and version, how many words were pasted, deleted
// and imported, and how many keystrokes and paste events there were. Stored only sealed.
#pragma once

#include "model/version_slots.h"
#include "platform/json.h"

#include <QtGlobal>

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 5> PER_VERSION_STAT_KEYS{"pasted_words", "deleted_words", "keystrokes",
                                                                       "paste_events", "imported_words"};
inline constexpr std::array<std::string_view, 2> STATS_MODES{"book", "screenplay"};

// The five counters of one version, in the order of PER_VERSION_STAT_KEYS.
struct VersionStats {
    std::array<qint64, PER_VERSION_STAT_KEYS.size()> counters{};

    // Throws std::out_of_range for a name that is not one of PER_VERSION_STAT_KEYS.
    qint64& operator[](std::string_view key);
    qint64 operator[](std::string_view key) const;
    bool operator==(const VersionStats&) const = default;
};

struct SceneStats {
    VersionSlots<VersionStats> book;
    VersionSlots<VersionStats> screenplay;

    // "book" or "screenplay"; throws std::out_of_range for any other mode.
    VersionSlots<VersionStats>& mode(std::string_view mode);
    const VersionSlots<VersionStats>& mode(std::string_view mode) const;

    // {"book": {"1": {counter: n, ...}, ...}, "screenplay": {...}}
    ordered_json to_json() const;
    // Lenient: missing modes, versions and counters read as 0, fractions are cut.
    static SceneStats from_json(const ordered_json& record);

    bool operator==(const SceneStats&) const = default;
};

// Adds every counter of `from` to the same counter of `into`, mode by mode and version by version:
// a scene made of two keeps the writing of both.
void add_scene_stats(SceneStats& into, const SceneStats& from);

VersionStats _empty_version_stats();
SceneStats _empty_scene_stats();
