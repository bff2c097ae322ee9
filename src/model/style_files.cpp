/*
 * Maps style names to files over one or two folders, tests names before they become file names,
 * and writes a style to disk. The user's folder wins in two ways: style_path() asks it first,
 * while style_files() reads it last and overwrites what the shipped folder gave. When the folder
 * list has one entry, first() is the user's folder, so code that means the shipped one must check
 * the length or accept either.
 */
#include "model/style_files.h"

#include "model/asset_folders.h"
#include "model/model_log.h"
#include "platform/file_faults.h"
#include "platform/json_text.h"
#include "platform/real_path.h"
#include "platform/safe_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString STYLE_EXTENSION = QStringLiteral(".json");

bool is_style_file_name(const QString& file_name)
{
    // A file called just ".json" is refused, as its style name would be empty.
    return file_name.size() > STYLE_EXTENSION.size() && file_name.endsWith(STYLE_EXTENSION, Qt::CaseInsensitive);
}

QString file_name_of(const StyleFile& file) { return QFileInfo(file.path).fileName(); }

}  // namespace

QString _styles_dir()
{
    const QString folder = user_subdir(STYLES_FOLDER, false);
    if (!QDir().mkpath(folder))
        qCWarning(lcModel).noquote() << QStringLiteral("Could not create styles folder at %1").arg(folder);
    return folder;
}

QStringList _style_dirs() { return merged_dirs(STYLES_FOLDER); }

QString style_path(const QString& name)
{
    const QString file_name = name + STYLE_EXTENSION;
    const QString user = QDir(user_subdir(STYLES_FOLDER, false)).filePath(file_name);
    if (QFileInfo::exists(user))
        return user;
    const QString shipped = QDir(_style_dirs().first()).filePath(file_name);
    return QFileInfo::exists(shipped) ? shipped : user;
}

bool is_safe_style_name(const QString& name)
{
    // Two dots are refused anywhere in the name, so "A..B" fails too.
    return is_plain_name(name) && !name.contains(QLatin1String("..")) && !name.contains(QDir::separator());
}

QString safe_filename(const QString& name)
{
    static const QRegularExpression UNSAFE(QStringLiteral("[^A-Za-z0-9 _.\\-]"));
    // "Café: Part/1" becomes "Caf Part1". Trimming comes last because removal can bare a blank at
    // either end; a name with no allowed character comes back empty.
    return QString(name).remove(UNSAFE).trimmed();
}

bool is_reserved_name(const QString& name)
{
    return name.trimmed().compare(DEFAULT_STYLE_NAME, Qt::CaseInsensitive) == 0;
}

bool _is_builtin_style_path(const QString& path)
{
    const QStringList folders = _style_dirs();
    // Only the file's own parent folder is compared, so a file in a subfolder of the shipped
    // folder does not count.
    return folders.size() == 2 && real_path(QFileInfo(path).absolutePath()) == real_path(folders.first());
}

bool _style_name_exists(const QString& name)
{
    if (!is_safe_style_name(name))
        return false;
    const QStringList folders = _style_dirs();
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
        return QFileInfo::exists(QDir(folder).filePath(name + STYLE_EXTENSION));
    });
}

QList<StyleFile> style_files()
{
    QMap<QString, QString> path_by_name;  // later folders replace earlier ones: the user's copy wins
    for (const QString& folder : _style_dirs()) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
        // Keys keep their case: a user's "novel.json" stands beside a shipped "Novel.json", while
        // a user's "Novel.JSON" replaces it.
        for (const QFileInfo& entry : entries)
            if (is_style_file_name(entry.fileName()))
                path_by_name.insert(entry.fileName().chopped(STYLE_EXTENSION.size()), entry.absoluteFilePath());
    }
    QList<StyleFile> files;
    for (auto it = path_by_name.cbegin(); it != path_by_name.cend(); ++it)
        files.append({it.key(), it.value()});
    // By file name, extension included: "A B.json" before "A.json", as a file list shows them.
    std::sort(files.begin(), files.end(),
              [](const StyleFile& a, const StyleFile& b) { return file_name_of(a) < file_name_of(b); });
    return files;
}

QStringList _merged_style_files(bool include_default)
{
    QStringList paths;
    for (const StyleFile& file : style_files())
        if (include_default || file_name_of(file).compare(DEFAULT_STYLE_FILE, Qt::CaseInsensitive) != 0)
            paths.append(file.path);
    return paths;
}

void write_style_file(const QString& path, const ordered_json& style)
{
    const std::string text = dumps(style, {.indent = 2});
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit() puts in place, so a failed open, a short
    // write or a failed commit leaves the old file as it was. The chain stops at the first
    // failure, whose reason errorString() then gives.
    if (!open_file(file, QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
