// Autosave and backups. The manager ticks every second and saves the project through the
// session's ordinary save when autosave is on, the project has a file, the interval has passed
// since the last autosave and the writer has been idle long enough; and it gives every save its
// backups (previous save, incremental backups), made on the thread that writes the file. Both
// durations are differences of times of day taken modulo 24 hours, so autosave goes on across
// midnight. No tick acts while a modal dialog is up: after "Discard" the Open dialog is shown,
// and an autosave then would write the changes the writer just discarded.
#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QTime>

#include <functional>
#include <memory>

class AppSettings;
class ProjectSession;
class SaveCompanion;

class BackupManager : public QObject {
    Q_OBJECT
public:
    // `last_activity` gives the time of day of the writer's last keystroke (an invalid time when
    // there was none). The manager attaches its backups to the session's saves.
    BackupManager(const AppSettings& settings, ProjectSession& session, std::function<QTime()> last_activity,
                  QObject* parent = nullptr);

    void start();
    // The Settings tab changed the settings; they are read afresh at every tick and save anyway.
    void apply_settings_changed();
    // The backups of one save, as the settings stand now.
    std::shared_ptr<SaveCompanion> companion_for_save() const;

private:
    void _tick();

    const AppSettings& settings_;
    ProjectSession& session_;
    const std::function<QTime()> last_activity_;
    ClockTimer timer_;
    QTime last_autosave_;
};
