// The entry point of the studio: preparation, installation check, splash child, the early
// style sheet, the main window and the staged work that follows its first show.
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>

// The program's main(): the splash child when asked for, the writing studio otherwise.
int run_torvel(int argc, char** argv);

// The interface font size from the settings: a whole number clamped to 8..18; anything else
// keeps `start_size`.
int clamp_ui_font_size(const ordered_json* value, int start_size);

// The text of the installation-incomplete box for a missing folder, per platform.
QString installation_incomplete_details(const QString& missing_folder, bool macos);

// True when the resource folder holds the "inserts" folder; otherwise reports the broken
// installation (a message box, or standard error when no box can be shown) and returns false.
bool check_installation();
