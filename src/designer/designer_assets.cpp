/*
 * Reads several asset roots as if they were one folder. A path under the resource folder is turned
 * into one path per root, and the queries then collect from those in root order. Folder names are
 * gathered without repeats, while for files a later root replaces an earlier one.
 */
#include "designer/designer_assets.h"

#include "model/asset_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace {

// The physical copies of a logical folder, shipped first: the same relative path under every
// asset root, or the path alone when it lies outside the resource folder.
QStringList physical_copies(const QString& path)
{
    // With a resource folder /app/res, /app/res/maps/old gives "maps/old" and is looked up under
    // each root; /app/other gives "../other" and stands alone. An absolute result means that no
    // relative path exists, as between two Windows drives.
    const QString relative = QDir(_resource_dir()).relativeFilePath(path);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return {path};
    QStringList copies;
    for (const QString& root : asset_roots())
        copies.append(QDir::cleanPath(QDir(root).filePath(relative)));
    return copies;
}

}  // namespace

QString _resource(const QStringList& parts)
{
    if (parts.isEmpty())
        return _resource_dir();
    return resolve_asset(parts.join(u'/'));
}

QString _bundle(const QStringList& parts) { return QDir::cleanPath(QDir(_resource_dir()).filePath(parts.join(u'/'))); }

bool _merged_is_dir(const QString& path)
{
    const QStringList copies = physical_copies(path);
    return std::any_of(copies.cbegin(), copies.cend(), [](const QString& copy) { return QFileInfo(copy).isDir(); });
}

QStringList _merged_subdirs(const QString& path)
{
    // Names are compared with case, so "Maps" and "maps" from two roots both stay.
    QStringList names;
    for (const QString& copy : physical_copies(path))
        for (const QString& name : QDir(copy).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!names.contains(name))
                names.append(name);
    // Names equal but for case are ordered by exact comparison, which keeps the result the same on
    // each run.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QStringList _merged_glob(const QString& path, const QString& pattern)
{
    // The replacement relies on asset_roots() listing the user's folder last. Keys are
    // case-sensitive.
    QMap<QString, QString> by_name;  // file name -> path; a later copy replaces an earlier one
    for (const QString& copy : physical_copies(path))
        for (const QFileInfo& file : QDir(copy).entryInfoList({pattern}, QDir::Files))
            by_name.insert(file.fileName(), file.absoluteFilePath());
    return by_name.values();
}

QStringList _merged_glob_by_name(const QString& path, const QString& pattern)
{
    QStringList files = _merged_glob(path, pattern);
    // The full path settles names that differ only in case.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int folded = QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return files;
}
