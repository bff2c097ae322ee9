/*
 * Keeps a pack's entries in a temporary folder until commit() puts them in place. add_file() and
 * add_folder() queue entries in pack order, and commit() walks that queue once. Until then a
 * failure throws and nothing has reached its destination; during commit() a failed move or folder
 * is logged and costs only that entry, since earlier ones are already in place.
 */
#include "model/asset_pack_staging.h"

#include "model/model_log.h"
#include "platform/file_faults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>

namespace {

std::filesystem::path native_path(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Moves `from` onto `to`, replacing a file there in one step; a copy where the two lie on
// different file systems (an asset folder linked to another disk). The system's reason when
// neither worked.
QString move_replacing(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(native_path(from), native_path(to), error);
    // A successful copy also clears `error`, so the failed rename is not reported.
    if (error == std::errc::cross_device_link)
        std::filesystem::copy_file(native_path(from), native_path(to),
                                   std::filesystem::copy_options::overwrite_existing, error);
    return error ? QString::fromStdString(error.message()) : QString();
}

}  // namespace

// Staging inside the data folder normally keeps both ends on one file system, where a rename is
// enough.
AssetPackStaging::AssetPackStaging(const QString& data_dir)
    : dir_(QDir(data_dir).filePath(QStringLiteral(".asset-pack-XXXXXX")))
{
    if (!dir_.isValid())
        throw std::runtime_error(
            QStringLiteral("cannot write into %1 (%2)").arg(data_dir, dir_.errorString()).toStdString());
}

void AssetPackStaging::add_file(const QString& destination, const QByteArray& bytes)
{
    // Numbered rather than named as in the pack: the pack's own folders are made only in place.
    const QString staged_file = dir_.filePath(QString::number(staged_.size()));
    QFile out(staged_file);
    // A full disk may show only at flush(), as write() can stop at the buffer.
    if (!open_file(out, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        throw std::runtime_error(
            QStringLiteral("cannot keep %1 for %2: %3").arg(staged_file, destination, out.errorString()).toStdString());
    staged_.push_back({destination, staged_file});
}

// The empty staged file is what tells commit() to make a folder.
void AssetPackStaging::add_folder(const QString& destination) { staged_.push_back({destination, {}}); }

AssetPackWrites AssetPackStaging::commit()
{
    AssetPackWrites writes;
    for (const Staged& staged : staged_) {
        if (staged.staged_file.isEmpty())
            place_folder(staged.destination, writes);
        else
            place_file(staged, writes);
    }
    staged_.clear();
    return writes;
}

void AssetPackStaging::place_folder(const QString& destination, AssetPackWrites& writes)
{
    if (QFileInfo(destination).isDir())
        return;
    if (QDir().mkpath(destination))
        ++writes.dirs_created;
    else
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack: cannot create %1").arg(destination);
}

void AssetPackStaging::place_file(const Staged& file, AssetPackWrites& writes)
{
    const QString folder = QFileInfo(file.destination).absolutePath();
    if (folder != last_folder_made_) {
        if (!QDir().mkpath(folder)) {
            qCWarning(lcModel).noquote()
                << QStringLiteral("Asset pack: cannot create the folder of %1").arg(file.destination);
            return;
        }
        // Remembered only after success, so files in a row share one mkpath() and a failed folder
        // is tried again for the next file.
        last_folder_made_ = folder;
    }
    // Asked before the move, after which the file exists either way. A new name that comes twice
    // in a pack counts as one added and one overwritten, and the later content stays.
    const bool existed = QFileInfo::exists(file.destination);
    if (const QString failure = move_replacing(file.staged_file, file.destination); !failure.isEmpty()) {
        qCWarning(lcModel).noquote()
            << QStringLiteral("Asset pack: cannot write %1: %2").arg(file.destination, failure);
        return;
    }
    ++(existed ? writes.files_overwritten : writes.files_added);
}
