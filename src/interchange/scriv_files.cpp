/*
 * Puts files and folders on disk for a package, and throws std::runtime_error with the path in the
 * message when a step fails; remove_path alone answers with a bool. A package is finished
 * elsewhere first, then move_into_place swaps it in by renames, so the old one is deleted only
 * after the new one stands at its place.
 */
#include "interchange/scriv_files.h"

#include "platform/file_faults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcScrivFiles, "interchange.scriv_export.files")

namespace scriv {
namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// A free name beside `path` for the package being replaced.
QString aside_path(const QString& path)
{
    const QString stem = path + QStringLiteral(".replaced-");
    QString candidate;
    // For "/a/Book.scriv" this tries names such as "/a/Book.scriv.replaced-1f2e3d4c"; staying in
    // the same folder keeps the rename within one file system.
    do
        candidate = stem + QUuid::createUuid().toString(QUuid::Id128).left(8);
    while (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink());
    return candidate;
}

// QFileInfo::exists follows links and is false for a link whose target is gone, yet such a link
// still occupies the name.
bool exists_at(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

}  // namespace

void write_file(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("cannot create the folder of %1").arg(path));
    QFile file(path);
    if (!open_file(file, QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // Buffered bytes may reach the disk only at the flush, so a full disk can show there; left to
    // the destructor, that error would go unnoticed.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void copy_folder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        fail(QStringLiteral("cannot create %1").arg(to));
    const QDir source(from);
    // Links are left out, and hidden entries are copied too.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        // Folders are made as entries of their own, so empty ones are copied as well. QFile::copy
        // does not overwrite, so a file already at the target ends the copy with an exception.
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                fail(QStringLiteral("cannot create %1").arg(target));
        } else if (!QFile::copy(path, target)) {
            fail(QStringLiteral("cannot copy %1").arg(path));
        }
    }
}

bool remove_path(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link; recursing into it would empty the folder it points
    // to.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (exists_at(path))
        QFile::remove(path);
    return !exists_at(path);
}

void move_into_place(const QString& built, const QString& dest)
{
    QString aside;
    if (exists_at(dest)) {
        aside = aside_path(dest);
        if (!QDir().rename(dest, aside))
            fail(QStringLiteral("cannot move the existing %1 aside").arg(dest));
    }
    if (!QDir().rename(built, dest)) {
        // When even putting the old package back fails, the log says where it lies, while the
        // exception still reports the move that failed.
        if (!aside.isEmpty() && !QDir().rename(aside, dest))
            qCWarning(lcScrivFiles).noquote() << "The replaced package stays at" << aside;
        fail(QStringLiteral("cannot move the package to %1").arg(dest));
    }
    // The new package is already in place here, so a leftover is logged and the move still counts
    // as done.
    if (!aside.isEmpty() && !remove_path(aside))
        qCWarning(lcScrivFiles).noquote() << "The replaced package could not be deleted:" << aside;
}

}  // namespace scriv
