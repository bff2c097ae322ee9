// The entry point of the studio: preparation, installation check, splash child, the early
// style sheet, the main window and the staged work that follows its first show.
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>

class AppSettings;

// The program's main(): the splash child when asked for, the writing studio otherwise.
int run_torvel(int argc, char** argv);

// The interface font size from the settings: a whole number clamped to 8..18; anything else
// keeps `start_size`.
int clamp_ui_font_size(const ordered_json* value, int start_size);

// The text of the installation-incomplete box for a missing folder, per platform.
QString installation_incomplete_details(const QString& missing_folder, bool macos);

// The interface font and theme of the application style sheet set before any window exists.
struct StartupLook {
    QString font_role;
    QString theme;
    int ui_font_size;
};

// The look the main window will take from the same settings, so that the first run (before any
// settings file exists) looks exactly like every later one: the settings' theme and interface font
// role, and their interface font size clamped to 8..18 (the platform's start size when the setting
// is not a whole number).
StartupLook startup_look(const AppSettings& settings);

// True when the resource folder holds the "inserts" folder; otherwise reports the broken
// installation and returns false. Runs before the studio's application exists: it creates one
// for the message box, and when no GUI can start, prints the report on standard error and ends
// the process with status 1.
bool check_installation(int& argc, char** argv);
