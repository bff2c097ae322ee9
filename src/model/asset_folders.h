// Where the program's files are: the read-only resource folder of shipped assets, the data
// folder the program writes for the user, and folders that hold both, seen as one with the
// user's copy winning by file name. On Windows and Linux both are the program folder; inside a
// macOS application bundle the data folder is the user's Application Support folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

inline const QString APP_NAME = QStringLiteral("Torvel");
// A folder is the resource folder only when it holds this sub-folder.
inline const QString RESOURCE_SENTINEL = QStringLiteral("inserts");

// What the folders are worked out from.
struct FolderEnvironment {
    QString executable_path;                // absolute path of the program
    bool macos = false;                     // bundles exist only on macOS
    QString home;                           // the user's home folder
    std::optional<QString> extraction_dir;  // where a packaged build unpacks itself, if it does
};

class AssetFolders {
public:
    explicit AssetFolders(FolderEnvironment environment);

    QString app_dir() const;
    // `Contents` of the application bundle, when the program runs inside one.
    std::optional<QString> bundle_contents() const;
    QString resource_dir();
    // Inside a bundle, creates the folder and seeds the settings once before returning.
    QString data_dir();
    QString log_dir() const;

    // The writable copy of a sub-folder; everything the program installs or saves goes there.
    QString user_subdir(const QString& name, bool create = true);
    // [shipped, user] copies of a sub-folder, or [shipped] when both are one folder. The user
    // folder is listed even when missing and never created here.
    QStringList merged_dirs(const QString& subfolder);
    // [resource folder, data folder], or one root when both are one folder.
    QStringList asset_roots();
    // A relative path found in the roots, the user's copy first; else where the shipped file
    // was expected. Empty and absolute paths come back unchanged.
    QString resolve_asset(const QString& rel_path);
    // True only for paths inside a resource folder that differs from the data folder.
    bool is_builtin_path(const QString& path);

    // Copies "app_settings.json" left beside the bundle by older versions into the data folder.
    void migrate_legacy_mac_settings();
    // First start in a bundle: copies the shipped settings file into the data folder.
    void seed_user_settings();

    // The lines printed at start when TORVEL_DEBUG_PATHS is set.
    QStringList path_diagnostics();

private:
    QString _find_resource_dir() const;
    QString _bundle_data_dir() const;

    FolderEnvironment environment_;
    QString app_dir_;
    std::optional<QString> bundle_contents_;
    std::optional<QString> resource_dir_;  // cached once found
    bool seeded_ = false;
};

// The folders of the running program, worked out on first use.
AssetFolders& asset_folders();
// Replaces the process-wide folders (tests point them at a folder of their own).
void install_asset_folders(const FolderEnvironment& environment);

// Shorthands for the process-wide folders.
inline QString _app_dir() { return asset_folders().app_dir(); }
inline QString _resource_dir() { return asset_folders().resource_dir(); }
inline QString _data_dir() { return asset_folders().data_dir(); }
inline QString _log_dir() { return asset_folders().log_dir(); }
inline QString user_subdir(const QString& name, bool create = true)
{
    return asset_folders().user_subdir(name, create);
}
inline QStringList merged_dirs(const QString& subfolder) { return asset_folders().merged_dirs(subfolder); }
inline QStringList asset_roots() { return asset_folders().asset_roots(); }
inline QString resolve_asset(const QString& rel_path) { return asset_folders().resolve_asset(rel_path); }
inline bool is_builtin_path(const QString& path) { return asset_folders().is_builtin_path(path); }
