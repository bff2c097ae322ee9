/*
 * Saves go through a QSaveFile: the archive is built in a temporary file, and commit() puts it in
 * the old one's place. Failures caught here leave as SaveError, whose text joins what failed, the
 * reason and what is now on disk. Whether a file was there is asked once, before anything is
 * opened, and that answer picks both the archive to reuse parts from and the last sentence of the
 * message. Keeping a damaged original is a separate copy that write_project_file does not make
 * itself.
 */
#include "model/project_file.h"

#include "model/project_container.h"
#include "platform/file_faults.h"
#include "platform/file_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

// Why a write failed, in words. A full disk is named as such: the system's own text for it is
// not always what reaches us (a buffered write may report no reason at all).
QString write_failure_reason(const QString& path, const QString& reason)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    // Only the text of the error arrives here, so it is compared with the system's own text for
    // the two codes. A used-up quota counts as a full disk, and the free space is asked for the
    // case where the text tells nothing.
    const bool disk_full = reason == QString::fromLocal8Bit(std::strerror(ENOSPC))
                           || reason == QString::fromLocal8Bit(std::strerror(EDQUOT))
                           || (storage.isValid() && storage.bytesAvailable() == 0);
    if (disk_full)
        return QStringLiteral("the disk is full");
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? QStringLiteral("the system gave no reason")
                                                                        : reason;
}

QString what_is_on_disk(bool had_file)
{
    return had_file ? QStringLiteral("The previous file is unchanged.") : QStringLiteral("Nothing was written.");
}

[[noreturn]] void throw_save_failed(const QString& path, const QString& what, const QString& reason, bool had_file)
{
    throw SaveError(QStringLiteral("%1: %2.\n\n%3")
                        .arg(what, write_failure_reason(path, reason), what_is_on_disk(had_file))
                        .toStdString());
}

}  // namespace

void write_project_file(const QString& path, const RecordToWrite& record, const ContainerLimits& limits,
                        const std::function<void()>& before_replacing)
{
    // Asked before the save starts, as the messages need the state from before it. A folder at
    // this path counts as no file.
    const bool had_file = QFileInfo(path).isFile();
    QSaveFile file(path);
    if (!open_file(file, QIODevice::WriteOnly))
        throw_save_failed(path, QStringLiteral("Cannot open file for writing: %1").arg(path), file.errorString(),
                          had_file);
    try {
        // The old archive can be read while the new one is written, because `path` keeps its old
        // content until commit().
        write_archive(record, had_file ? std::optional<QString>(path) : std::nullopt, file, limits);
    } catch (const TooLargeError& e) {
        // The size message bypasses write_failure_reason, since the state of the disk has no part
        // in it.
        file.cancelWriting();
        throw SaveError(QStringLiteral("%1, so a project file holding it could not be opened again.\n\n%2")
                            .arg(QString::fromUtf8(e.what()), what_is_on_disk(had_file))
                            .toStdString());
    } catch (const std::exception& e) {
        file.cancelWriting();
        throw_save_failed(path, QStringLiteral("Error writing file"), QString::fromUtf8(e.what()), had_file);
    }
    if (before_replacing)
        before_replacing();  // a throw leaves the old file: QSaveFile discards what was not committed
    // Buffered bytes may reach the disk only now, so a full disk can first show here although
    // write_archive returned normally.
    if (!file.commit())
        throw_save_failed(path, QStringLiteral("Failed to commit save"), file.errorString(), had_file);
}

QString keep_damaged_original(const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(QStringLiteral("%1.damaged-%2.tvl").arg(stem, stamp));
    // A second copy made within the same second ends in "-2", a third in "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(QStringLiteral("%1.damaged-%2-%3.tvl").arg(stem, stamp).arg(n));
    // QFile::copy refuses an existing target, so a name taken since the loop fails here instead of
    // overwriting an earlier copy.
    if (!QFile::copy(path, target))
        throw SaveError(QStringLiteral("The damaged original could not be kept aside as %1, so it was not "
                                       "saved over.\n\nSave the project under another name instead.")
                            .arg(target)
                            .toStdString());
    return target;
}
