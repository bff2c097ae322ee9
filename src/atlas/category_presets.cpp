/*
 * Supplies category presets from a JSON file or, failing that, from a table compiled in.
 * load_category_presets tries the user's file, then the shipped one, then the table, and
 * read_presets tells it why a file gave nothing. The table's terse text entries are expanded by
 * field_of and built_in_presets into the same CategoryPreset records that from_dict makes from
 * JSON. to_dict and from_dict must agree on their keys, because the defaults written out are read
 * back on a later load.
 */
#include "atlas/category_presets.h"

#include "atlas/atlas_log.h"
#include "model/asset_folders.h"
#include "platform/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One built-in preset as plain literals; built_in_presets turns it into a CategoryPreset and
// derives the picture path from the singular.
struct PresetRow {
    const char* singular;
    const char* plural;
    // In the table the numbers run from 1 to 10 and then start over.
    int icon;
    // "type: label" entries; a combobox's options follow after " | ", comma-separated.
    std::initializer_list<const char*> fields;
};

// clang-format off
const PresetRow PRESET_ROWS[] = {
    {"Character", "Characters", 1, {"text: Age", "combobox: Gender | Male, Female, Non-binary, Other", "text: Occupation",
                                    "textarea: Character Arc", "textarea: Backstory"}},
    {"Location", "Locations", 2, {"text: Region", "combobox: Type | City, Town, Village, Wilderness, Building, Other",
                                  "textarea: Atmosphere"}},
    {"Object", "Objects", 3, {"text: Owner", "textarea: Significance"}},
    {"Faction", "Factions", 4, {"text: Leader", "textarea: Goals", "textarea: Ideology"}},
    {"Event", "Events", 5, {"text: Date / Era", "textarea: Consequences"}},
    {"Plot", "Plots", 6, {"textarea: Premise", "textarea: Resolution"}},
    {"Idea", "Ideas", 7, {"textarea: Concept"}},
    {"People Group", "People Groups", 8, {"text: Origin", "textarea: Culture", "textarea: Language"}},
    {"Creature", "Creatures", 9, {"text: Habitat", "textarea: Description"}},
    {"Item", "Items", 10, {"textarea: Description"}},
    {"Magic System", "Magic Systems", 1, {"textarea: Rules", "textarea: Cost"}},
    {"Technology", "Technologies", 2, {"textarea: How it works", "textarea: Limitations"}},
    {"Religion", "Religions", 3, {"text: Deity / Focus", "textarea: Beliefs"}},
    {"Vehicle", "Vehicles", 4, {"text: Make / Model", "textarea: Description"}},
    {"Theme", "Themes", 5, {"textarea: Exploration"}},
    {"Subplot", "Subplots", 6, {"textarea: Summary"}},
    {"Animal", "Animals", 7, {"text: Species", "textarea: Description"}},
    {"Book", "Books", 8, {"text: Author"}},
    {"Song", "Songs", 9, {"text: Performer", "textarea: Lyrics / Context"}},
    {"Food", "Foods", 10, {"textarea: Description"}},
};
// clang-format on

AtlasField field_of(const char* entry)
{
    // "combobox: Gender | Male, Female, Non-binary, Other" splits into the type "combobox", the
    // label "Gender" and four options. The separators include their spaces, so the slash in "text:
    // Date / Era" stays part of the label.
    const QString text = QString::fromUtf8(entry);
    const QString head = text.section(QStringLiteral(" | "), 0, 0);
    AtlasField field{.type = head.section(QStringLiteral(": "), 0, 0), .label = head.section(QStringLiteral(": "), 1)};
    // Without " | " this section is empty, and skipping empty parts leaves the field with no
    // options. An option cannot contain a comma, as that would split it in two.
    for (const QString& option : text.section(QStringLiteral(" | "), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        field.options.append(option.trimmed());
    return field;
}

QList<CategoryPreset> built_in_presets()
{
    QList<CategoryPreset> presets;
    for (const PresetRow& row : PRESET_ROWS) {
        CategoryPreset preset{
            .singular = QString::fromUtf8(row.singular), .plural = QString::fromUtf8(row.plural), .icon = row.icon};
        // "People Group" gives "category_defaults/people_group.png", so changing a singular in the
        // table also changes which picture file is looked for.
        preset.default_image = QStringLiteral("category_defaults/%1.png")
                                   .arg(preset.singular.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        for (const char* field : row.fields)
            preset.template_fields.append(field_of(field));
        presets.append(preset);
    }
    return presets;
}

// Missing and Unusable are kept apart because defaults are written only for a missing user file;
// an unusable one may still hold the user's own entries.
enum class PresetFile { Missing, Unusable, Read };

// The presets of `path` when it holds a non-empty JSON list.
PresetFile read_presets(const QString& path, QList<CategoryPreset>& presets)
{
    QFile file(path);
    if (!file.exists())
        return PresetFile::Missing;
    try {
        // Thrown so that a file that won't open is logged and reported by the same handler as one
        // that won't parse.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const ordered_json list = loads(file.readAll().toStdString());
        // An empty list counts as unusable, so the next source is tried rather than offering no
        // presets at all. Neither this nor a value that is not a list is logged.
        if (!list.is_array() || list.empty())
            return PresetFile::Unusable;
        for (const ordered_json& entry : list)
            presets.append(CategoryPreset::from_dict(entry));
        return PresetFile::Read;
    } catch (const std::exception& e) {
        qCWarning(lcAtlas).noquote()
            << QStringLiteral("Atlas: failed to read %1: %2").arg(path, QString::fromUtf8(e.what()));
        return PresetFile::Unusable;
    }
}

void write_defaults(const QString& path, const QList<CategoryPreset>& presets)
{
    ordered_json list = ordered_json::array();
    for (const CategoryPreset& preset : presets)
        list.push_back(preset.to_dict());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written presets behind.
    QSaveFile file(path);
    const QByteArray text = QByteArray::fromStdString(dumps(list, {.indent = 2, .ensure_ascii = false}));
    // The order matters: the folder must exist before the file can be opened in it, and a short
    // write stops the chain before commit.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(text) != text.size() || !file.commit())
        qCWarning(lcAtlas).noquote()
            << QStringLiteral("Atlas: failed to write defaults to %1: %2").arg(path, file.errorString());
}

}  // namespace

ordered_json CategoryPreset::to_dict() const
{
    ordered_json d;
    d["singular"] = singular;
    d["plural"] = plural;
    d["icon"] = icon;
    d["default_image"] = default_image;
    ordered_json fields = ordered_json::array();
    for (const AtlasField& field : template_fields)
        fields.push_back(field.to_dict());
    // Stored under "template", not under the member's name; from_dict reads the same key.
    d["template"] = std::move(fields);
    return d;
}

CategoryPreset CategoryPreset::from_dict(const ordered_json& d)
{
    CategoryPreset preset{.singular = json_string(d, "singular"),
                          .plural = json_string(d, "plural"),
                          .icon = int(json_int(d, "icon", 1)),
                          .default_image = json_string(d, "default_image")};
    // An empty plural is treated like a missing one. The rule is purely mechanical: "Witch"
    // becomes "Witchs", so irregular plurals have to be given in the file.
    if (preset.plural.isEmpty())
        preset.plural = preset.singular + QLatin1Char('s');
    for (const ordered_json& field : json_array(d, "template"))
        preset.template_fields.append(AtlasField::from_dict(field));
    return preset;
}

const QList<CategoryPreset>& DEFAULT_CATEGORY_PRESETS()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<CategoryPreset> presets = built_in_presets();
    return presets;
}

QList<CategoryPreset> load_category_presets(const QString& data_dir, const QString& resource_dir)
{
    const QString user_path = QDir(data_dir).filePath(CATEGORY_PRESETS_FILE);
    QList<CategoryPreset> presets;
    const PresetFile user = read_presets(user_path, presets);
    if (user == PresetFile::Read)
        return presets;
    const QString shipped_path = QDir(resource_dir).filePath(CATEGORY_PRESETS_FILE);
    // When both folders lead to the same path, the file has just been tried, and reading it again
    // would only log the same failure twice.
    if (QFileInfo(shipped_path).absoluteFilePath() != QFileInfo(user_path).absoluteFilePath()
        && read_presets(shipped_path, presets) == PresetFile::Read)
        return presets;
    // Reached only when the shipped file gave nothing either; a usable shipped list is returned
    // above without writing anything to the data folder.
    if (user == PresetFile::Missing)
        write_defaults(user_path, DEFAULT_CATEGORY_PRESETS());
    return DEFAULT_CATEGORY_PRESETS();
}

QList<CategoryPreset> load_category_presets() { return load_category_presets(_data_dir(), _resource_dir()); }
