// The designed book's instructions: the designer's saved state condensed into what every later
// step of a run needs ("master_settings.json"): the book published, its master content item, the
// master page's size, margins and typography, and every frame the body, the other layouts, the
// only-frames pages and the front and back matter can carry. Lengths are in millimetres.
#pragma once

#include "platform/json.h"

#include <QString>

#include <stdexcept>

inline const QString MASTER_SETTINGS_FILE_NAME = QStringLiteral("master_settings.json");

// A saved project the instructions cannot be made from; the message is for the writer.
class MasterSettingsError : public std::runtime_error {
public:
    explicit MasterSettingsError(const QString& message);
};

// The instructions of a saved project (`ProjectDict`), without writing anything. Throws
// MasterSettingsError when the project has no publishable book or no usable master page.
ordered_json build_instructions(const ordered_json& project);

// Reads the project file, builds its instructions and writes them as "master_settings.json" into
// `compile_dir` (made when missing); returns them. Every failure is thrown to the caller.
ordered_json build_master_settings(const QString& project_path, const QString& compile_dir);

// Writes the instructions as UTF-8 JSON with two-space indentation, non-ASCII characters kept;
// returns the file's path. Throws std::runtime_error when the file cannot be written.
QString write_master_settings(const ordered_json& instructions, const QString& folder);

// The `define_master_settings` command: [input path] [-o|--output-dir folder]; the exit status.
int define_master_settings_command(const QStringList& arguments);
