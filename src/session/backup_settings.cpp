/*
 * Turns the loosely kept settings into one BackupSettings with fallbacks filled in. Flags and
 * integers fall back to backup_defaults, while the frequency label is looked up in
 * FREQUENCY_OPTIONS and becomes seconds.
 */
#include "session/backup_settings.h"

#include "model/app_settings.h"

#include <algorithm>

namespace {

// Chosen by position: index 4 is "1 day", 86400 seconds, so an entry inserted ahead of it changes
// the fallback.
const BackupChoice& default_frequency() { return FREQUENCY_OPTIONS[4]; }

}  // namespace

int seconds_of_frequency(const QString& label)
{
    // The match is exact, case included: "1 Hour" is unknown and gives 86400, not 3600.
    const auto* found = std::find_if(FREQUENCY_OPTIONS.begin(), FREQUENCY_OPTIONS.end(),
                                     [&](const BackupChoice& choice) { return label == QLatin1String(choice.label); });
    return found != FREQUENCY_OPTIONS.end() ? found->value : default_frequency().value;
}

BackupSettings BackupSettings::from(const AppSettings& settings)
{
    // at() throws for a missing key, so each key read through these two lambdas must stand in
    // backup_defaults.
    const ordered_json defaults = backup_defaults();
    const auto flag = [&](const char* key) { return settings.flag(key, defaults.at(key).get<bool>()); };
    const auto integer = [&](const char* key) { return settings.integer(key, defaults.at(key).get<qint64>()); };
    BackupSettings read;
    read.autosave_enabled = flag("autosave_enabled");
    read.inactivity_seconds = int(std::max<qint64>(0, integer("autosave_inactivity_seconds")));
    const qint64 interval = integer("autosave_interval_minutes");
    // Zero or less gives 5 minutes; 2000 is cut to 1440, one day.
    read.interval_minutes = interval > 0 ? int(std::min<qint64>(interval, 24 * 60)) : 5;
    read.keep_previous_save = flag("keep_previous_save");
    read.incremental_enabled = flag("incremental_backup_enabled");
    read.incremental_count = int(std::clamp<qint64>(integer("incremental_backup_count"), 1, MAX_INCREMENTAL_BACKUPS));
    read.frequency_seconds = seconds_of_frequency(settings.string("incremental_backup_frequency"));
    read.custom_folder = settings.string("backup_directory_mode") == QLatin1String("custom");
    read.custom_folder_path = settings.string("backup_directory_custom");
    return read;
}
