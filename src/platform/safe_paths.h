// Checks for names and paths that come from files (font packs, styles, asset packs): such text
// may only ever name something inside the folder it belongs to.
#pragma once

#include <QString>

// A single file or folder name: not empty, not "." or "..", no separator, no drive, no NUL.
bool is_plain_name(const QString& name);

// A relative path that stays inside its base folder: no absolute or drive-rooted path, no
// ".." segment, no backslash, no NUL.
bool is_contained_relative_path(const QString& path);
