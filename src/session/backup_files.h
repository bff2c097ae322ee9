// The backups kept beside every save of a project file: the file as it was before the save
// ("{stem}-previous.TVB") and numbered incremental backups ("{stem}-backup{N}.TVB", the highest
// number the newest) made at most once per chosen period, which "{stem}.tvl.backupstate"
// remembers across runs. Backups never stand in the way of the save: every step is guarded and
// its failures are only logged. Each copy is written whole under a temporary name, read back and
// only then renamed into place, so a backup cut off half-way never replaces a good one.
#pragma once

#include "session/backup_settings.h"
#include "session/save_job.h"

#include <QDateTime>
#include <QString>

#include <optional>

class BackupFiles final : public SaveCompanion {
public:
    // `now` is the time of the save, for the backup period.
    BackupFiles(BackupSettings settings, QDateTime now);

    // Before the new file replaces it: keeps the file on disk as the previous save.
    void on_save_replacing(const QString& path) override;
    // After the new file was committed: the incremental backup, when its period has passed.
    void on_save_completed(const QString& path) override;

    // The folder the backups of `project_path` go to: the custom folder when chosen and present,
    // else the project's own folder.
    QString backup_folder(const QString& project_path) const;
    QString previous_path(const QString& project_path) const;
    QString slot_path(const QString& project_path, int slot) const;
    QString state_path(const QString& project_path) const;

    // Same size and SHA-256; a missing or unreadable file is never identical.
    static bool files_identical(const QString& a, const QString& b);

private:
    void _capture_previous(const QString& path);
    void _incremental_backup(const QString& path);
    // Makes room among the slots and moves `fresh` into the newest; false when a step failed.
    bool _rotate_in(const QString& path, const QString& fresh) const;
    // The time of the last backup actually written; none when the state file is missing or unusable.
    std::optional<QDateTime> _last_backup(const QString& path) const;
    void _write_state(const QString& path) const;

    BackupSettings settings_;
    QDateTime now_;
};
