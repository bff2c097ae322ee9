/*
 * Runs the autosave and equips saves with their backups. A timer ticks once a second, and each
 * tick reads the settings anew and asks for a save when the interval has passed and nothing stands
 * in the way. Independently of the timer, the session is given a function that makes a new
 * BackupFiles with the settings and time of that moment.
 */
#include "session/backup_manager.h"

#include "platform/guarded.h"
#include "session/backup_files.h"
#include "session/project_session.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackupManager, "session.backup_manager")

namespace {

constexpr int TICK_INTERVAL_MS = 1000;
constexpr qint64 DAY_MS = 24 * 60 * 60 * 1000;

// From `earlier` to `later` on the clock face: across midnight the difference wraps around.
qint64 ms_since(const QTime& earlier, const QTime& later)
{
    // From 23:50 to 00:10 the plain difference is -85,200,000 ms; adding a day gives 1,200,000 ms,
    // or 20 minutes.
    const qint64 ms = earlier.msecsTo(later);
    return ms < 0 ? ms + DAY_MS : ms;
}

}  // namespace

BackupManager::BackupManager(const AppSettings& settings, ProjectSession& session,
                             std::function<QTime()> last_activity, QObject* parent)
    : QObject(parent), settings_(settings), session_(session), last_activity_(std::move(last_activity)),
      last_autosave_(current_clock().now().time())
{
    timer_.set_interval(TICK_INTERVAL_MS);
    connect(&timer_, &ClockTimer::timeout, this, &BackupManager::_tick);
    // The function captures this object, so the session may call it only while the manager exists.
    session_.set_save_companion_source([this] { return companion_for_save(); });
}

void BackupManager::start()
{
    timer_.start();
    qCInfo(lcBackupManager) << "BackupManager: started.";
}

// Only logs, because ticks and companions read the settings afresh each time.
void BackupManager::apply_settings_changed() { qCDebug(lcBackupManager) << "BackupManager: settings changed."; }

std::shared_ptr<SaveCompanion> BackupManager::companion_for_save() const
{
    return std::make_shared<BackupFiles>(BackupSettings::from(settings_), current_clock().now());
}

void BackupManager::_tick()
{
    guarded(lcBackupManager(), "BackupManager: tick failed:", [this] {
        const BackupSettings settings = BackupSettings::from(settings_);
        // Returning here leaves last_autosave_ as it is, so an overdue autosave fires on the first
        // tick after the obstacle is gone.
        if (!settings.autosave_enabled || session_.save_running() || !session_.project().file_path
            || QApplication::activeModalWidget())
            return;
        const QTime now = current_clock().now().time();
        if (ms_since(last_autosave_, now) < qint64(settings.interval_minutes) * 60'000)
            return;
        if (settings.inactivity_seconds > 0 && last_activity_) {
            const QTime last_activity = last_activity_();
            // With 10 seconds of inactivity asked for, activity 3 seconds ago puts the save off to
            // a later tick.
            if (last_activity.isValid() && ms_since(last_activity, now) < qint64(settings.inactivity_seconds) * 1000)
                return;
        }
        qCInfo(lcBackupManager) << "BackupManager: firing autosave.";
        session_.request_save();
        // Set after the request, so if that throws, the interval does not start over.
        last_autosave_ = now;
    });
}

#include "moc_backup_manager.cpp"
