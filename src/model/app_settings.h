// Application-wide preferences: one JSON object kept in "app_settings.json" in the data folder,
// held by the main window for the whole run and shared by reference with every reader.
#pragma once

#include "model/structure_label.h"
#include "platform/json.h"

#include <QString>

#include <optional>

inline const QString SETTINGS_FILE_NAME = QStringLiteral("app_settings.json");
inline const QString FACTORY_SETTINGS_FILE_NAME = QStringLiteral("default_settings.json");

// Every key with a load default, in the file's order, including the backup engine's defaults.
ordered_json default_settings();
// The autosave and backup keys with their defaults.
ordered_json backup_defaults();

class AppSettings {
public:
    // `file_path` is the settings file; `factory_path` the shipped "default_settings.json",
    // whose key settings serve as defaults for keys the code does not carry.
    AppSettings(QString file_path, QString factory_path);

    // Settings of the running program: the data folder's file, the resource folder's factory copy.
    static AppSettings for_data_folder();

    // Replaces the contents (never the object) with the defaults completed from the file.
    // A missing file is created from the defaults; an unreadable one is kept aside under a new
    // name first, so nothing the user had is ever lost.
    void load();
    // Writes the whole dictionary, whole or not at all; a failure is logged and the run goes on.
    // Returns whether the file was written.
    bool save() const;
    // Takes the file's keys as they stand, for a reader that must neither create, repair nor move
    // the file; an unreadable or missing file leaves the values as they were.
    void read_as_it_stands();

    ordered_json values;

    // A value of the key's type, or `fallback` when the key is missing or holds another type.
    QString string(const char* key, const QString& fallback = {}) const;
    qint64 integer(const char* key, qint64 fallback) const;
    double number(const char* key, double fallback) const;
    bool flag(const char* key, bool fallback) const;
    // The words that make a page in page counts: 250 when missing, not a number or not positive.
    int words_per_page() const;

    // The user's word for a level of the story tree ("Book", "Act", "Chapter", "Scene");
    // "Project" and any other name come back unchanged.
    QString get_structure_label(const QString& internal_name) const;

    const QString& file_path() const { return file_path_; }

private:
    ordered_json _defaults() const;
    void _replace_with_defaults(const ordered_json& defaults);

    QString file_path_;
    QString factory_path_;
};

// Where publishing keeps its working files while `compile_directory` is empty: a folder of the
// data folder that holds `settings_file`, so that a first publish needs no setting.
QString default_compile_directory(const QString& settings_file);

// A pane whose width the window remembers between runs.
struct PaneWidthRule {
    const char* key;
    int fallback;  // used for a stored 0 or a missing value
    int minimum;
    int maximum;
};
inline constexpr PaneWidthRule OUTLINER_PANE{"outliner_splitter_width", 300, 180, 800};
inline constexpr PaneWidthRule PLANNER_WORK_AREA{"planner_work_area_width", 470, 200, 1000};

// Below this a pane counts as hidden or collapsed, and its width is not remembered.
inline constexpr int COLLAPSED_PANE_WIDTH = 50;

// The width to remember for a pane now `pane_width` wide, or none when it is collapsed.
std::optional<int> pane_width_to_record(const PaneWidthRule& rule, int pane_width);
// The width to give the pane from the settings.
int stored_pane_width(const PaneWidthRule& rule, const AppSettings& settings);
