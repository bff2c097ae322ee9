// Where a publishing style's file is: "{name}.json" in the user's or the shipped styles folder.
#pragma once

#include <QString>

inline const QString STYLES_FOLDER = QStringLiteral("styles");

// The file to read for a style: the user's copy when it exists, else the shipped copy when it
// exists, else the user's path (so messages and later writes point at the right place). The name
// must be a plain name (see is_safe_style_name).
QString style_path(const QString& name);

// A style name that can become a file name inside the styles folder: no separator, no "..".
bool is_safe_style_name(const QString& name);
