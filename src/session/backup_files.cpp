/*
 * Keeps backup copies of a project file around each save. Before the save, on_save_replacing
 * copies the file still on disk to the previous-save name; afterwards on_save_completed may add a
 * numbered copy. That second path checks the period, then compares with the newest slot, writes a
 * verified copy beside the slots, rotates the slots and last of all records the time. The order
 * matters: old backups are removed only when the new copy is complete, and the time is recorded
 * only when that copy has its slot.
 */
#include "session/backup_files.h"

#include "platform/guarded.h"
#include "platform/json_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lcBackup, "session.backup")

namespace {

constexpr qint64 DIGEST_CHUNK_BYTES = 65536;
const QString BACKUP_EXT = QStringLiteral(".TVB");
const QString STATE_SIDECAR_SUFFIX = QStringLiteral(".tvl.backupstate");
const QString PARTIAL_SUFFIX = QStringLiteral(".partial");

// Reads in chunks, so memory use does not grow with the size of the project file.
std::optional<QByteArray> sha256_of_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(DIGEST_CHUNK_BYTES);
        // A read error gives no digest at all, rather than one of the bytes read so far.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return std::nullopt;
        hash.addData(chunk);
    }
    return hash.result();
}

// Goes through UTF-16, so names outside the local 8-bit encoding survive on Windows.
std::filesystem::path native_path(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Renames `from` onto `to`, replacing a file there in one step.
bool replace_file(const QString& from, const QString& to)
{
    std::error_code error;
    // QFile::rename refuses an existing target, while this call replaces it. With an error code
    // passed in, a failed rename is returned instead of thrown.
    std::filesystem::rename(native_path(from), native_path(to), error);
    if (error)
        qCWarning(lcBackup).noquote() << QStringLiteral("Could not rename %1 to %2: %3")
                                             .arg(from, to, QString::fromStdString(error.message()));
    return !error;
}

// Copies `source` to `target` whole, keeping its modification time: under a temporary name
// first, read back, and only then renamed over `target`. False, with a warning, when any step
// failed; `target` is then as it was.
bool copy_whole(const QString& source, const QString& target)
{
    const QString partial = target + PARTIAL_SUFFIX;
    // QFile::copy does not overwrite, so a partial file left by an interrupted run would otherwise
    // make every later copy to this target fail.
    QFile::remove(partial);
    QFile copy(partial);
    // Setting the time needs an open file. ReadWrite keeps the contents, whereas WriteOnly alone
    // would empty the new copy.
    const bool copied = QFile::copy(source, partial) && copy.open(QIODevice::ReadWrite)
                        && copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    // Closed before the copy is read back and renamed, since an open handle can block the rename
    // on Windows.
    copy.close();
    if (!copied || !BackupFiles::files_identical(source, partial)) {
        qCWarning(lcBackup).noquote() << QStringLiteral("Could not write the backup %1 whole").arg(target);
        QFile::remove(partial);
        return false;
    }
    if (replace_file(partial, target))
        return true;
    QFile::remove(partial);
    return false;
}

// A file that is already gone counts as success; only a deletion that really failed gives false.
bool remove_if_present(const QString& path)
{
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    qCWarning(lcBackup).noquote() << QStringLiteral("Could not delete %1").arg(path);
    return false;
}

}  // namespace

BackupFiles::BackupFiles(BackupSettings settings, QDateTime now) : settings_(std::move(settings)), now_(std::move(now))
{
}

void BackupFiles::on_save_replacing(const QString& path)
{
    if (settings_.keep_previous_save)
        guarded(lcBackup(), "Previous-save capture failed (non-fatal):", [&] { _capture_previous(path); });
}

void BackupFiles::on_save_completed(const QString& path)
{
    if (settings_.incremental_enabled)
        guarded(lcBackup(), "Incremental backup failed (non-fatal):", [&] { _incremental_backup(path); });
}

QString BackupFiles::backup_folder(const QString& project_path) const
{
    // Worked out afresh on each call, and the slots and the state file all follow it. When a
    // custom folder goes missing, backups are therefore looked for beside the project, and those
    // in the custom folder do not count until it is back.
    if (settings_.custom_folder) {
        if (!settings_.custom_folder_path.isEmpty() && QFileInfo(settings_.custom_folder_path).isDir())
            return settings_.custom_folder_path;
        qCWarning(lcBackup).noquote() << QStringLiteral("Custom backup directory '%1' is missing or not a directory; "
                                                        "falling back to project folder.")
                                             .arg(settings_.custom_folder_path);
    }
    return QFileInfo(project_path).absolutePath();
}

QString BackupFiles::previous_path(const QString& project_path) const
{
    // completeBaseName cuts only the last suffix: "my.book.tvl" gives "my.book-previous.TVB".
    return QDir(backup_folder(project_path)).filePath(QFileInfo(project_path).completeBaseName() + "-previous" + BACKUP_EXT);
}

QString BackupFiles::slot_path(const QString& project_path, int slot) const
{
    return QDir(backup_folder(project_path))
        .filePath(QStringLiteral("%1-backup%2").arg(QFileInfo(project_path).completeBaseName()).arg(slot) + BACKUP_EXT);
}

QString BackupFiles::state_path(const QString& project_path) const
{
    return QDir(backup_folder(project_path)).filePath(QFileInfo(project_path).completeBaseName() + STATE_SIDECAR_SUFFIX);
}

bool BackupFiles::files_identical(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // The sizes are compared first, which often settles the answer without reading either file.
    if (!first.isFile() || !second.isFile() || first.size() != second.size())
        return false;
    const std::optional<QByteArray> first_digest = sha256_of_file(a);
    const std::optional<QByteArray> second_digest = sha256_of_file(b);
    if (!first_digest || !second_digest) {
        qCWarning(lcBackup).noquote() << QStringLiteral("Could not read %1 or %2 to compare them").arg(a, b);
        return false;
    }
    return *first_digest == *second_digest;
}

void BackupFiles::_capture_previous(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;  // the first save
    const QString previous = previous_path(path);
    // An identical previous save is left alone, which spares a full copy.
    if (!files_identical(previous, path))
        copy_whole(path, previous);
}

void BackupFiles::_incremental_backup(const QString& path)
{
    // With a period of 600 seconds and a last backup at 12:00:00, a save at 12:09:59 is too early
    // and one at 12:10:00 goes on. A last backup in the future, as after the clock was set back,
    // counts as due; otherwise backups would pause until the clock caught up.
    if (const std::optional<QDateTime> last = _last_backup(path);
        last && last->secsTo(now_) >= 0 && last->secsTo(now_) < settings_.frequency_seconds) {
        qCDebug(lcBackup) << "Incremental backup not due yet";
        return;
    }
    int newest = 0;
    // Searches down from the largest possible slot, not from the chosen count, so backups made
    // under a higher count are found too. The first hit ends the loop.
    for (int slot = MAX_INCREMENTAL_BACKUPS; slot >= 1 && newest == 0; --slot)
        if (QFileInfo::exists(slot_path(path, slot)))
            newest = slot;
    // The state is not written on this way out, so the period stays expired and the next save
    // compares again.
    if (newest > 0 && files_identical(path, slot_path(path, newest))) {
        qCInfo(lcBackup).noquote() << QStringLiteral("Incremental backup skipped: content unchanged from %1.")
                                          .arg(slot_path(path, newest));
        return;
    }
    // Written whole and read back before anything older is given up.
    const QString fresh =
        QDir(backup_folder(path)).filePath(QFileInfo(path).completeBaseName() + "-backup-new" + BACKUP_EXT);
    if (!copy_whole(path, fresh))
        return;
    // The time is recorded only after the new backup has its slot. After a failure the old time
    // stands, and the next save tries again.
    if (_rotate_in(path, fresh))
        _write_state(path);
    else
        QFile::remove(fresh);
}

bool BackupFiles::_rotate_in(const QString& path, const QString& fresh) const
{
    // The newest backups stay, closing ranks below the new one, and the oldest go first, also
    // when the count was lowered: every slot lies within the count, the newest has the highest
    // number, and a gap left by hand is filled.
    QStringList present;
    // Collected in rising slot order, so the oldest backup comes first in the list.
    for (int slot = 1; slot <= MAX_INCREMENTAL_BACKUPS; ++slot)
        if (QFileInfo::exists(slot_path(path, slot)))
            present.append(slot_path(path, slot));
    // Leaves one place free for the new file. With a count of 3 and slots 1, 2 and 3 in use, slot
    // 1 is deleted, 2 and 3 move to 1 and 2, and the new file becomes 3.
    while (present.size() > settings_.incremental_count - 1)
        if (!remove_if_present(present.takeFirst()))
            return false;
    // Going upwards, each file moves to a lower number that is empty or was vacated just before,
    // so no backup overwrites another: slots 2 and 5 become 1 and 2.
    for (int i = 0; i < present.size(); ++i)
        if (present[i] != slot_path(path, i + 1) && !replace_file(present[i], slot_path(path, i + 1)))
            return false;
    return replace_file(fresh, slot_path(path, int(present.size()) + 1));
}

std::optional<QDateTime> BackupFiles::_last_backup(const QString& path) const
{
    const QString state = state_path(path);
    QFile file(state);
    if (!file.exists())
        return std::nullopt;
    // Failures to open, parse or read the time all end in the one handler below. They count as no
    // backup, which makes the next one due instead of blocking it.
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const ordered_json record = loads(file.readAll().toStdString());
        QDateTime time = QDateTime::fromString(json_string(record, "last_backup_iso"), Qt::ISODateWithMs);
        if (!time.isValid())
            throw std::runtime_error("no valid last_backup_iso");
        // Changes only the label and converts nothing: 10:00 without an offset is taken as 10:00
        // UTC.
        if (time.timeSpec() == Qt::LocalTime)  // written without an offset: UTC
            time.setTimeSpec(Qt::UTC);
        return time;
    } catch (const std::exception& e) {
        qCWarning(lcBackup).noquote() << QStringLiteral("Backup state %1 unusable, counting as no backup: %2")
                                             .arg(state, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void BackupFiles::_write_state(const QString& path) const
{
    // The offset is fixed text, so the time must be converted to UTC first. The literal zeros
    // extend milliseconds to six digits: .123 is written as .123000.
    const QString iso = now_.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000+00:00"));
    const std::string text = dumps(ordered_json{{"last_backup_iso", iso}}, JsonFormat{.indent = 2});
    // QSaveFile replaces the old state only on commit, so a failed write leaves the earlier time
    // in place.
    QSaveFile file(state_path(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit())
        qCWarning(lcBackup).noquote() << QStringLiteral("Could not write the backup state %1: %2")
                                             .arg(state_path(path), file.errorString());
}
