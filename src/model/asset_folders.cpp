/*
 * Works out from the executable's path where shipped files and the user's files live. Outside a
 * macOS bundle one folder serves as both; inside one, shipped files come from the bundle and the
 * user's go to Application Support. The first data_dir() call in a bundle also brings in a
 * settings file, so asking for a path can write to disk. Asset lookups combine the two folders and
 * prefer the user's copy. The program shares one instance, made on first use by asset_folders() or
 * put in place by install_asset_folders().
 */
#include "model/asset_folders.h"

#include "platform/executable_path.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

const QString SETTINGS_FILE = QStringLiteral("app_settings.json");
const QString FACTORY_SETTINGS_FILE = QStringLiteral("default_settings.json");

QString join(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// Any non-empty value turns the output on, even "0".
bool debug_paths() { return !qEnvironmentVariableIsEmpty("TORVEL_DEBUG_PATHS"); }

void debug_print(const QString& line)
{
    if (debug_paths())
        std::fprintf(stdout, "%s\n", qPrintable(line));
}

// Compares resolved paths instead of text, so two spellings of one folder count as the same.
bool same_folder(const QString& a, const QString& b) { return real_path(a) == real_path(b); }

bool is_regular_file(const QString& path)
{
    const QFileInfo info(path);
    // isFile() is also true for a link that points to a file, so links need their own test.
    return info.isFile() && !info.isSymLink();
}

// Copies a file with its modification time, never over an existing file.
bool copy_keeping_time(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target) || !QFile::copy(source, target))
        return false;
    // ReadWrite keeps the copied content, where WriteOnly alone would truncate it. A copy that
    // cannot be opened still counts as a success, only without the original's time.
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

FolderEnvironment running_program()
{
#ifdef Q_OS_MACOS
    constexpr bool macos = true;
#else
    constexpr bool macos = false;
#endif
    return {executable_path(), macos, QDir::homePath(), std::nullopt};
}

// Returns the slot itself by reference, so asset_folders() can fill it on first use and
// install_asset_folders() can replace what it holds.
std::unique_ptr<AssetFolders>& process_folders()
{
    static std::unique_ptr<AssetFolders> folders;
    return folders;
}

}  // namespace

AssetFolders::AssetFolders(FolderEnvironment environment) : environment_(std::move(environment))
{
    const QFileInfo exe(environment_.executable_path);
    const QDir exe_dir = exe.absoluteDir();
    QDir up = exe_dir;
    // The cdUp() inside the condition moves `up` to Contents, and the branch below relies on that.
    // For "/Apps/X.app/Contents/MacOS/x", bundle_contents_ becomes "/Apps/X.app/Contents" and
    // app_dir_ becomes "/Apps".
    const bool in_bundle =
        environment_.macos && exe_dir.dirName() == "MacOS" && up.cdUp() && up.dirName() == "Contents";
    if (in_bundle) {
        bundle_contents_ = up.absolutePath();
        up.cdUp();  // the .app folder
        up.cdUp();  // the folder that holds the bundle
        app_dir_ = up.absolutePath();
    } else {
        app_dir_ = exe_dir.absolutePath();
    }
}

QString AssetFolders::app_dir() const { return app_dir_; }

std::optional<QString> AssetFolders::bundle_contents() const { return bundle_contents_; }

QString AssetFolders::resource_dir()
{
    // The search runs once per instance; folders that appear or vanish later do not change the
    // answer.
    if (!resource_dir_)
        resource_dir_ = _find_resource_dir();
    return *resource_dir_;
}

QString AssetFolders::_find_resource_dir() const
{
    if (!bundle_contents_)
        return app_dir_;
    QStringList bundle_candidates;
    if (environment_.extraction_dir)
        bundle_candidates.append(*environment_.extraction_dir);
    bundle_candidates << join(*bundle_contents_, "Resources") << join(*bundle_contents_, "MacOS");
    // The first pass wants a folder that holds the sentinel directory, and it also tries the
    // folder beside the bundle. If none has it, the first bundle candidate that exists is taken,
    // and failing that the MacOS path, which may not exist.
    for (const QString& candidate : bundle_candidates + QStringList{app_dir_})
        if (QFileInfo(join(candidate, RESOURCE_SENTINEL)).isDir())
            return candidate;
    for (const QString& candidate : bundle_candidates)
        if (QFileInfo(candidate).isDir())
            return candidate;
    return join(*bundle_contents_, "MacOS");
}

QString AssetFolders::_bundle_data_dir() const
{
    return join(environment_.home, QStringLiteral("Library/Application Support/") + APP_NAME);
}

QString AssetFolders::data_dir()
{
    if (!bundle_contents_)
        return app_dir_;
    const QString folder = _bundle_data_dir();
    QDir().mkpath(folder);
    if (!seeded_) {
        seeded_ = true;  // set first: seeding asks for the data folder itself
        // The order matters: a settings file found beside the bundle goes in first, and
        // seed_user_settings() then leaves it alone because the target exists.
        migrate_legacy_mac_settings();
        seed_user_settings();
    }
    return folder;
}

// Only names the folder; nothing is created here.
QString AssetFolders::log_dir() const
{
    if (bundle_contents_)
        return join(environment_.home, QStringLiteral("Library/Logs/") + APP_NAME);
    return join(app_dir_, QStringLiteral("crashlogs"));
}

QString AssetFolders::user_subdir(const QString& name, bool create)
{
    // Even with `create` false, data_dir() makes the data folder itself when running from a
    // bundle.
    const QString folder = join(data_dir(), name);
    if (create)
        QDir().mkpath(folder);
    return folder;
}

QStringList AssetFolders::merged_dirs(const QString& subfolder)
{
    const QString shipped = join(resource_dir(), subfolder);
    const QString user = join(data_dir(), subfolder);
    // The shipped folder comes first and the user's second. A shared folder is listed once, so its
    // files are not met twice. Neither folder needs to exist.
    return same_folder(shipped, user) ? QStringList{shipped} : QStringList{shipped, user};
}

QStringList AssetFolders::asset_roots()
{
    const QString resources = resource_dir();
    const QString data = data_dir();
    return same_folder(resources, data) ? QStringList{resources} : QStringList{resources, data};
}

QString AssetFolders::resolve_asset(const QString& rel_path)
{
    if (rel_path.isEmpty() || QDir::isAbsolutePath(rel_path))
        return rel_path;
    const QStringList roots = asset_roots();
    // Walks the roots backwards so that the user's file wins: "img/a.png" present in both folders
    // gives the user's copy. When neither has it, the shipped path is returned although nothing is
    // there.
    for (auto root = roots.crbegin(); root != roots.crend(); ++root) {
        const QString candidate = join(*root, rel_path);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return join(roots.first(), rel_path);
}

bool AssetFolders::is_builtin_path(const QString& path)
{
    const QString resources = real_path(resource_dir());
    // With a single folder for both purposes, shipped files cannot be told from the user's, so
    // nothing counts as built in.
    if (resources == real_path(data_dir()))
        return false;
    const QString target = real_path(path);
    // The added slash stops at a folder boundary: with resources in "/app/res", the path
    // "/app/res2/x" does not match.
    return target == resources || target.startsWith(resources + '/');
}

void AssetFolders::migrate_legacy_mac_settings()
{
    if (!bundle_contents_)
        return;
    // Uses _bundle_data_dir(), which only builds the path, so the folder must already have been
    // made, as data_dir() does before calling this. The old file is copied and stays where it was.
    const QString target = join(_bundle_data_dir(), SETTINGS_FILE);
    const QString legacy = join(app_dir_, SETTINGS_FILE);
    if (!QFileInfo::exists(target) && is_regular_file(legacy))
        copy_keeping_time(legacy, target);
}

void AssetFolders::seed_user_settings()
{
    if (!bundle_contents_)
        return;
    const QString target = join(_bundle_data_dir(), SETTINGS_FILE);
    if (QFileInfo::exists(target))
        return;
    // resource_dir() may name one of the other folders again; the search ends at the first file
    // found, so a repeat does no harm.
    QStringList folders{resource_dir(), join(*bundle_contents_, "Resources"), join(*bundle_contents_, "MacOS")};
    if (environment_.extraction_dir)
        folders.append(*environment_.extraction_dir);
    for (const QString& folder : folders) {
        // Within one folder app_settings.json is preferred to default_settings.json, and either is
        // stored under the name app_settings.json. The first regular file found ends the search,
        // even when copying it fails.
        for (const QString& name : {SETTINGS_FILE, FACTORY_SETTINGS_FILE}) {
            const QString source = join(folder, name);
            if (!is_regular_file(source))
                continue;
            if (copy_keeping_time(source, target))
                debug_print(QStringLiteral("[torvel] seeded %1 from %2").arg(target, source));
            else
                debug_print(QStringLiteral("[torvel] seeding failed: could not copy %1").arg(source));
            return;
        }
    }
    debug_print("[torvel] NOTHING TO SEED FROM. Looked for app_settings.json / default_settings.json in:");
    for (const QString& folder : folders)
        debug_print("    " + folder);
}

// Asking for data_dir() creates and seeds the data folder in a bundle, so the last line tells
// whether the user's settings exist after seeding.
QStringList AssetFolders::path_diagnostics()
{
    const auto yes_no = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    QStringList lines{
        "[torvel] frozen          : " + yes_no(bundle_contents_.has_value()),
        "[torvel] executable      : " + environment_.executable_path,
        "[torvel] bundle Contents : " + bundle_contents_.value_or(QStringLiteral("None")),
        "[torvel] _app_dir()      : " + app_dir(),
        "[torvel] _resource_dir() : " + resource_dir(),
        "[torvel] _data_dir()     : " + data_dir(),
    };
    for (const QString& name : {RESOURCE_SENTINEL, SETTINGS_FILE, FACTORY_SETTINGS_FILE})
        lines.append(QStringLiteral("[torvel] bundled %1: %2")
                         .arg(name.leftJustified(22), yes_no(QFileInfo::exists(join(resource_dir(), name)))));
    lines.append("[torvel] user app_settings.json exists: "
                 + yes_no(QFileInfo::exists(join(data_dir(), SETTINGS_FILE))));
    return lines;
}

AssetFolders& asset_folders()
{
    auto& folders = process_folders();
    if (!folders)
        folders = std::make_unique<AssetFolders>(running_program());
    return *folders;
}

// Destroys the previous instance, so a reference obtained from asset_folders() must not be kept
// across this call. The new one starts with no cached resource folder and will seed again when it
// runs in a bundle.
void install_asset_folders(const FolderEnvironment& environment)
{
    process_folders() = std::make_unique<AssetFolders>(environment);
}
