// The autosave and backup choices of the application settings. They are read afresh for every
// tick and every save, so a change in the Settings tab counts at once; a value that is missing
// or of the wrong kind counts as its default.
#pragma once

#include <QString>

#include <array>

class AppSettings;

// A choice of the Settings tab: its label and what it stands for.
struct BackupChoice {
    const char* label;
    int value;
};

// Least time between incremental backups, in seconds.
inline constexpr std::array<BackupChoice, 7> FREQUENCY_OPTIONS{{
    {"30 minutes", 1800},
    {"1 hour", 3600},
    {"4 hours", 14400},
    {"8 hours", 28800},
    {"1 day", 86400},
    {"3 days", 259200},
    {"1 week", 604800},
}};
// Least time between autosaves, in minutes.
inline constexpr std::array<BackupChoice, 4> INTERVAL_OPTIONS{{
    {"1 minute", 1},
    {"5 minutes", 5},
    {"10 minutes", 10},
    {"15 minutes", 15},
}};

inline constexpr int MAX_INCREMENTAL_BACKUPS = 10;

struct BackupSettings {
    bool autosave_enabled = false;
    int inactivity_seconds = 5;
    int interval_minutes = 5;
    bool keep_previous_save = false;
    bool incremental_enabled = false;
    int incremental_count = 3;  // 1 to MAX_INCREMENTAL_BACKUPS
    int frequency_seconds = 86400;
    bool custom_folder = false;
    QString custom_folder_path;

    static BackupSettings from(const AppSettings& settings);
};

// The seconds of a frequency label; those of "1 day" for an unknown one.
int seconds_of_frequency(const QString& label);
