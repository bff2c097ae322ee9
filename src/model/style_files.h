// Where publishing styles are: "{name}.json" in the user's styles folder and in the shipped one,
// the user's copy winning by name, and the rules a style name must follow to become a file name.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringList>

inline const QString STYLES_FOLDER = QStringLiteral("styles");
inline const QString DEFAULT_STYLE_NAME = QStringLiteral("default");
inline const QString DEFAULT_STYLE_FILE = QStringLiteral("default.json");

// The user's styles folder, created when missing; a folder that cannot be made is logged and its
// path still returned.
QString _styles_dir();
// The folders styles are read from, shipped first: [shipped, user], or [user] when both are one
// folder (Windows, Linux and running from the build).
QStringList _style_dirs();

// The file to read for a style: the user's copy when it exists, else the shipped copy when it
// exists, else the user's path (so messages and later writes point at the right place). The name
// must be a plain name (see is_safe_style_name).
QString style_path(const QString& name);

// A style name that can become a file name inside the styles folder: not empty, no separator,
// no "..", no drive or absolute path.
bool is_safe_style_name(const QString& name);

// A typed name reduced to ASCII letters, digits, blanks, "_", "." and "-", trimmed.
QString safe_filename(const QString& name);
// "default" in any case, blanks around it ignored: the protected style's name.
bool is_reserved_name(const QString& name);

// True only when there are two folders and the file lies in the shipped one.
bool _is_builtin_style_path(const QString& path);
// A "{name}.json" exists in any styles folder; an unsafe name never names a file.
bool _style_name_exists(const QString& name);

struct StyleFile {
    QString name;  // the file name without ".json"
    QString path;  // absolute
};

// Every ".json" file (any case of the extension) of the styles folders, one per name with the
// user's copy winning, sorted by file name by character code (capitals first). Folders that
// cannot be listed are skipped.
QList<StyleFile> style_files();
// Their paths, "default.json" (any case) left out unless asked for.
QStringList _merged_style_files(bool include_default = false);

// Writes a style in the form every style file has: indented by 2, every character outside ASCII as
// a JSON escape, so the file is plain ASCII. The file is written whole or not at all; throws
// std::runtime_error with the reason.
void write_style_file(const QString& path, const ordered_json& style);
