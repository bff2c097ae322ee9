/*
 * Holds the preferences as one JSON object and reads, completes and writes it as a file. load()
 * layers three sources: the defaults in the code, two keys from the factory file, and the known
 * keys of the user's file. Value types are not checked at load; the typed readers do that and use
 * the caller's fallback, so one badly typed entry costs one setting and not the whole file.
 * Changes made to `values` stay in memory until save() is called. The pane width functions at the
 * end use the same readers and keep widths within each pane's limits.
 */
#include "model/app_settings.h"

#include "model/asset_folders.h"
#include "model/model_log.h"
#include "platform/file_limits.h"
#include "platform/guarded.h"
#include "platform/json_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Kept when the file has them; each reader applies its own default.
constexpr std::array<const char*, 7> KEYS_WITHOUT_LOAD_DEFAULT{"show_comments",
                                                               "aggregate_separator_lines",
                                                               "publisher_preview_max_pages",
                                                               "publisher_preview_word_budget",
                                                               "planner_heading_styles",
                                                               "default_font_family",
                                                               "sources_max_pdf_size"};

// Keys whose defaults live only in the shipped factory file, never in the code.
constexpr std::array<const char*, 2> FACTORY_ONLY_KEYS{"integrity_seal_key", "certificate_public_key"};

#ifdef Q_OS_MACOS
constexpr int DEFAULT_UI_FONT_SIZE = 11;
#else
constexpr int DEFAULT_UI_FONT_SIZE = 10;
#endif

// Letters such as é are written as themselves and not as escapes, which keeps the file readable in
// a text editor.
const JsonFormat SETTINGS_FORMAT{.indent = 4, .ensure_ascii = false};

// Takes any JSON value, so load() can pass the entry without checking it. The match is exact:
// "Screenplay" becomes "Script", while "script", 7 and null all become "Book".
QString normalised_writer_mode(const ordered_json& value)
{
    const QString mode = value.is_string() ? to_qstring(value) : QString();
    if (mode == "Screenplay" || mode == "Screenplay/Book" || mode == "Script")
        return QStringLiteral("Script");
    return QStringLiteral("Book");  // "Book", "Book or Treatment", "Book/Screenplay" and anything unknown
}

// Decides which keys of the user's file survive load(). A new setting needs an entry in the
// defaults or in KEYS_WITHOUT_LOAD_DEFAULT; otherwise load() drops it and the next save() removes
// it from the file. The factory-only keys count as known when _defaults() found them in the
// factory file.
bool is_known_key(const ordered_json& defaults, const std::string& key)
{
    return defaults.contains(key)
           || std::find(KEYS_WITHOUT_LOAD_DEFAULT.begin(), KEYS_WITHOUT_LOAD_DEFAULT.end(), key)
                  != KEYS_WITHOUT_LOAD_DEFAULT.end();
}

// Reads the file's object; throws with the reason when it cannot be used.
ordered_json read_settings_file(const QString& path)
{
    ordered_json read = read_json_file(path, MAX_SETTINGS_FILE_BYTES, QStringLiteral("The settings file"));
    // Valid JSON such as [] or 3 parses but holds no keys, so it is refused here and load() treats
    // it like a damaged file.
    if (!read.is_object())
        throw std::runtime_error("the settings are not a JSON object");
    return read;
}

// Moves an unreadable settings file aside under a name no other file has.
void keep_aside(const QString& path)
{
    // The stamp goes down to the second. If that name is taken, the endings -2, -3 and so on are
    // tried until one is free.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + ".unreadable-" + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + ".unreadable-" + stamp + '-' + QString::number(n);
    if (QFile::rename(path, target))
        qCWarning(lcModel).noquote() << "Kept the unreadable settings file as" << target;
    else
        qCWarning(lcModel).noquote() << "Could not keep the unreadable settings file aside:" << path;
}

}  // namespace

ordered_json backup_defaults()
{
    return {
        {"autosave_enabled", false},
        {"autosave_inactivity_seconds", 5},
        {"autosave_interval_minutes", 5},
        {"keep_previous_save", false},
        {"incremental_backup_enabled", false},
        {"incremental_backup_count", 3},
        {"incremental_backup_frequency", "1 day"},
        {"backup_directory_mode", "same"},
        {"backup_directory_custom", ""},
    };
}

// ordered_json keeps insertion order, so the order here is the order in a newly written file.
// Adding a key here also makes it known to load().
ordered_json default_settings()
{
    ordered_json d = {
        // General and start-up
        {"theme", "Dark"},
        {"default_scene_tab", "Planner"},
        {"show_welcome_on_startup", true},
        {"show_toolbar", true},
        {"show_outliner", true},
        {"show_tabs", true},
        {"show_workarea", true},
        {"enable_stats_by_default", false},
        {"enable_sidebar_by_default", true},
        {"tab_layout", ordered_json::array()},
        {"atlas_icon_size", "Medium"},
        {"gallery_max_import_width", 800},
        {"compile_directory", ""},
        // Writer defaults
        {"default_writer_mode", "Book"},
        {"default_book_font_family", "Alegreya Sans"},
        {"default_screenplay_font_family", "Courier Prime"},
        {"default_font_size", 12},
        {"default_zoom_level", 100},
        {"default_fixed_width_enabled", false},
        {"spell_check_enabled", false},
        {"spell_check_lang", "en_US"},
        {"writer_tab_indent_pixels", 25},
        {"book_auto_tab_enabled", false},
        {"book_show_content_tools", false},
        {"writer_typewriter_default_on", true},
        {"writer_scroll_target_ratio", 0.67},
        {"writer_snap_trigger_ratio", 0.9},
        {"writer_scroll_only_on_enter", false},
        {"writer_text_color", "gray"},
        {"scene_autofill_enabled", true},
        {"character_autofill_enabled", true},
        {"words_per_page", 250},
        {"lines_per_screenplay_page", 55},
        // Naming and interface
        {"project_type_label", "Book"},
        {"major_division_label", "Act"},
        {"sub_division_label", "Chapter"},
        {"writing_unit_label", "Scene"},
        {"ui_font_role", "serif"},
        {"ui_font_size", DEFAULT_UI_FONT_SIZE},
        // Documentation: the page that opens online, and the host the connection probe tries
        {"documentation_url", "https://torvel.app/docs/"},
        {"documentation_host", "torvel.app"},
        {"documentation_port", 443},
        // Pane widths
        {"outliner_splitter_width", OUTLINER_PANE.fallback},
        {"planner_work_area_width", PLANNER_WORK_AREA.fallback},
        {"atlas_sidebar_width", 380},
        {"timeline_work_sidebar_width", 470},
        {"bubbles_summary_width", 360},
    };
    // update() overwrites keys that are already present, so a key listed in both places would take
    // its value from backup_defaults().
    d.update(backup_defaults());
    return d;
}

// Reads nothing yet: `values` is an empty object, and the readers return their fallbacks until
// load() or read_as_it_stands() has run.
AppSettings::AppSettings(QString file_path, QString factory_path)
    : values(ordered_json::object()), file_path_(std::move(file_path)), factory_path_(std::move(factory_path))
{
}

QString default_compile_directory(const QString& settings_file)
{
    // Settings in "/data/app_settings.json" give "/data/publish_compile". Only the path is built;
    // the folder is not created here.
    return QFileInfo(settings_file).absoluteDir().filePath(QStringLiteral("publish_compile"));
}

AppSettings AppSettings::for_data_folder()
{
    return AppSettings(QDir(_data_dir()).filePath(SETTINGS_FILE_NAME),
                       QDir(_resource_dir()).filePath(FACTORY_SETTINGS_FILE_NAME));
}

// Just the keys in FACTORY_ONLY_KEYS are copied, so a different theme or font size in the factory
// file has no effect on the defaults. An unreadable factory file is logged and the code's own
// defaults are returned.
ordered_json AppSettings::_defaults() const
{
    ordered_json defaults = default_settings();
    guarded(lcModel(), qPrintable(QStringLiteral("Could not read the factory settings %1 :").arg(factory_path_)), [&] {
        const ordered_json factory = read_settings_file(factory_path_);
        for (const char* key : FACTORY_ONLY_KEYS)
            if (factory.contains(key))
                defaults[key] = factory[key];
    });
    return defaults;
}

// The values are set before saving, so the program runs on the defaults even when the file cannot
// be written.
void AppSettings::_replace_with_defaults(const ordered_json& defaults)
{
    values = defaults;
    save();
}

void AppSettings::load()
{
    const ordered_json defaults = _defaults();
    if (!QFileInfo::exists(file_path_)) {
        qCInfo(lcModel) << "No settings file found. Creating with defaults.";
        _replace_with_defaults(defaults);
        return;
    }
    ordered_json read;
    try {
        read = read_settings_file(file_path_);
    } catch (const std::exception& e) {
        qCWarning(lcModel).noquote() << QStringLiteral("Failed to load settings: %1. Overwriting with defaults.")
                                            .arg(QString::fromUtf8(e.what()));
        // Must come before the defaults are saved, because save() writes to this same path and
        // would replace the user's file.
        keep_aside(file_path_);
        _replace_with_defaults(defaults);
        return;
    }
    // Starting from the defaults fills every gap: a file with only "default_zoom_level": 120 and
    // an unknown "foo": 1 gives all the defaults, a zoom of 120 and no "foo".
    ordered_json loaded = defaults;
    for (auto it = read.begin(); it != read.end(); ++it)
        if (is_known_key(defaults, it.key()))
            loaded[it.key()] = it.value();
    // The default guarantees that the key exists here. Older spellings are replaced in memory
    // only; the file keeps its own until the next save().
    loaded["default_writer_mode"] = normalised_writer_mode(loaded["default_writer_mode"]);
    values = std::move(loaded);
    qCInfo(lcModel) << "Settings loaded successfully.";
}

void AppSettings::read_as_it_stands()
{
    if (!QFileInfo::exists(file_path_))
        return;
    // No defaults are merged, no keys dropped and no writer mode normalised, so a reader must
    // bring its own fallbacks. The assignment happens after the read has succeeded, which leaves
    // `values` intact on a failure.
    guarded(lcModel(), "Could not read the settings file:", [this] { values = read_settings_file(file_path_); });
}

bool AppSettings::save() const
{
    // QSaveFile writes to a temporary file and puts it in place at commit(). If opening fails or
    // the write is short, commit() is not reached and the previous file stays.
    QSaveFile file(file_path_);
    const std::string text = dumps(values, SETTINGS_FORMAT);
    if (file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size())
        && file.commit()) {
        qCInfo(lcModel) << "Settings saved successfully.";
        return true;
    }
    qCWarning(lcModel).noquote() << "Failed to save settings:" << file.errorString();
    return false;
}

QString AppSettings::string(const char* key, const QString& fallback) const
{
    return json_string(values, key, fallback);
}

qint64 AppSettings::integer(const char* key, qint64 fallback) const { return json_int(values, key, fallback); }

double AppSettings::number(const char* key, double fallback) const { return json_double(values, key, fallback); }

// Only a JSON true or false counts: a hand-edited "no" or null must not switch a feature on or off.
bool AppSettings::flag(const char* key, bool fallback) const
{
    // The type is tested before get<bool>(), which would throw on a string, number or null.
    const ordered_json* value = json_find(values, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int AppSettings::words_per_page() const
{
    constexpr int STANDARD_WORDS_PER_PAGE = 250;
    const qint64 words = integer("words_per_page", STANDARD_WORDS_PER_PAGE);
    // The upper bound is checked on the 64-bit value, before the cast could change it. A stored
    // 300 gives 300, while 0, -5 and 5000000000 all give 250.
    return words > 0 && words <= std::numeric_limits<int>::max() ? int(words) : STANDARD_WORDS_PER_PAGE;
}

QString AppSettings::get_structure_label(const QString& internal_name) const
{
    // Maps each level to its settings key and default word. With "writing_unit_label" set to
    // "Beat", "Scene" comes back as "Beat"; "Project" matches no row and comes back as it is.
    static const QList<std::tuple<QString, const char*, QString>> LABELS{
        {"Book", "project_type_label", "Book"},
        {"Act", "major_division_label", "Act"},
        {"Chapter", "sub_division_label", "Chapter"},
        {"Scene", "writing_unit_label", "Scene"},
    };
    for (const auto& [level, key, fallback] : LABELS)
        if (internal_name == level)
            return string(key, fallback);
    return internal_name;
}

// Collapse is tested before clamping, or a hidden pane would be recorded at its minimum width. For
// OUTLINER_PANE, 49 gives none, 50 gives 180, 300 stays 300 and 900 gives 800.
std::optional<int> pane_width_to_record(const PaneWidthRule& rule, int pane_width)
{
    if (pane_width < COLLAPSED_PANE_WIDTH)
        return std::nullopt;
    return std::clamp(pane_width, rule.minimum, rule.maximum);
}

int stored_pane_width(const PaneWidthRule& rule, const AppSettings& settings)
{
    // A missing key also reads as 0, so both cases take the rule's fallback. For OUTLINER_PANE, 0
    // gives 300, 100 gives 180 and 5000 gives 800; clamping in 64 bits keeps a huge stored number
    // from being cut off by the cast to int.
    const qint64 stored = settings.integer(rule.key, 0);
    return int(std::clamp<qint64>(stored == 0 ? rule.fallback : stored, rule.minimum, rule.maximum));
}
