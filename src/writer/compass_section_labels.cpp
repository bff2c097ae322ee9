/*
 * Turns the stored list of compass sections into display order and back into its stored form, and
 * finds the name to show for each section. Both conversions put the section keyed "sources" last,
 * so its place holds whichever way the list passes. Names come from two lookup tables: one for
 * sections tied to a level, whose word goes through the caller's structure_label, and one for
 * fixed names.
 */
#include "writer/compass_section_labels.h"

#include <QHash>

#include <optional>

namespace {

const QString SOURCES = QStringLiteral("sources");

// The level a summary section or a scene section belongs to, with the word after its label.
struct LevelSection {
    const char* level;
    const char* suffix;
};

const QHash<QString, LevelSection>& level_sections()
{
    static const QHash<QString, LevelSection> sections{
        {QStringLiteral("scene_summary"), {"Scene", " Summary"}},
        {QStringLiteral("chapter_summary"), {"Chapter", " Summary"}},
        {QStringLiteral("act_summary"), {"Act", " Summary"}},
        {QStringLiteral("book_summary"), {"Book", " Summary"}},
        {QStringLiteral("cards"), {"Scene", " Cards"}},
        {QStringLiteral("notes"), {"Scene", " Notes"}},
    };
    return sections;
}

const QHash<QString, QString>& fixed_labels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("status_version"), QStringLiteral("Status & Version")},
        {QStringLiteral("writing_progress"), QStringLiteral("Writing Progress")},
        {QStringLiteral("tags"), QStringLiteral("Tags")},
        {SOURCES, QStringLiteral("Sources")},
    };
    return labels;
}

}  // namespace

QList<CompassSectionChoice> ordered_compass_sections(const ordered_json& compass_settings)
{
    QList<CompassSectionChoice> sections;
    // Held back until the loop ends, so sources, tags, cards comes out as tags, cards, sources. If
    // this key occurs twice, the later record replaces the earlier; other repeated keys are all
    // kept.
    std::optional<CompassSectionChoice> sources;
    for (const ordered_json& record : json_array(compass_settings, "sections")) {
        CompassSectionChoice section{json_string(record, "key"), json_string(record, "label"),
                                     json_truthy(record, "visible", true)};
        if (section.key == SOURCES)
            sources = section;
        else
            sections.append(section);
    }
    if (sources)
        sections.append(*sources);
    return sections;
}

ordered_json compass_settings_record(const QList<CompassSectionChoice>& sections)
{
    ordered_json records = ordered_json::array();
    ordered_json sources;
    for (const CompassSectionChoice& section : sections) {
        ordered_json record{{"key", section.key}, {"label", section.stored_label}, {"visible", section.visible}};
        if (section.key == SOURCES)
            sources = std::move(record);
        else
            records.push_back(std::move(record));
    }
    // Still null when no section had the key, and then no empty record is written.
    if (!sources.is_null())
        records.push_back(std::move(sources));
    return {{"sections", std::move(records)}};
}

QString compass_section_label(const CompassSectionChoice& section,
                              const std::function<QString(const QString&)>& structure_label)
{
    // The tables win over the stored label: when structure_label gives "Part" for "Chapter",
    // chapter_summary shows as "Part Summary" whatever label is stored with it.
    if (const auto level = level_sections().constFind(section.key); level != level_sections().cend())
        return structure_label(QString::fromLatin1(level->level)) + QString::fromLatin1(level->suffix);
    if (const auto fixed = fixed_labels().constFind(section.key); fixed != fixed_labels().cend())
        return *fixed;
    return section.stored_label.isEmpty() ? section.key : section.stored_label;
}
