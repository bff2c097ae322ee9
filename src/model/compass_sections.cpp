/*
 * Builds the section settings from one fixed table, either from scratch or by merging a saved
 * state into it. A saved record contributes its key, its place in the order and its visibility,
 * while the label is taken from the table. The merged result therefore holds each table entry
 * exactly once, whatever the saved state contained.
 */
#include "model/compass_sections.h"

#include <QSet>

#include <array>

namespace {

struct CompassSection {
    const char* key;
    const char* label;
    bool visible;
};

constexpr std::array<CompassSection, 10> DEFAULT_SECTIONS{{
    {"cards", "Scene Cards", true},
    {"notes", "Scene Notes", false},
    {"tags", "Tags", false},
    {"status_version", "Status & Version", false},
    {"writing_progress", "Writing Progress", false},
    {"scene_summary", "Scene Summary", true},
    {"chapter_summary", "Chapter Summary", false},
    {"act_summary", "Act Summary", false},
    {"book_summary", "Book Summary", false},
    {"sources", "Sources", true},
}};

// Returns a pointer into DEFAULT_SECTIONS, so the address identifies the section and can serve as
// the key of the set in the merge.
const CompassSection* find_default(const ordered_json& key)
{
    if (!key.is_string())
        return nullptr;
    for (const CompassSection& section : DEFAULT_SECTIONS)
        if (key == section.key)
            return &section;
    return nullptr;
}

ordered_json section_record(const CompassSection& section, bool visible)
{
    ordered_json d;
    d["key"] = section.key;
    d["label"] = section.label;
    d["visible"] = visible;
    return d;
}

}  // namespace

ordered_json default_compass_settings()
{
    ordered_json sections = ordered_json::array();
    for (const CompassSection& section : DEFAULT_SECTIONS)
        sections.push_back(section_record(section, section.visible));
    ordered_json settings;
    settings["sections"] = std::move(sections);
    return settings;
}

ordered_json merge_compass_settings(const ordered_json& saved)
{
    ordered_json sections = ordered_json::array();
    QSet<const CompassSection*> placed;
    for (const auto& record : json_array(saved, "sections")) {
        const ordered_json* key = json_find(record, "key");
        const CompassSection* section = key ? find_default(*key) : nullptr;
        if (!section || placed.contains(section))
            continue;
        placed.insert(section);
        sections.push_back(section_record(*section, json_truthy(record, "visible", true)));
    }
    // Sections the saved state lacks follow the saved ones in table order. If sources is the one
    // saved section, the result starts with sources, then cards, notes and the rest.
    for (const CompassSection& section : DEFAULT_SECTIONS)
        if (!placed.contains(&section))
            sections.push_back(section_record(section, section.visible));
    ordered_json settings;
    settings["sections"] = std::move(sections);
    return settings;
}
