// Font files added to the application's font database, each file once. Qt does not look for a file
// it already has: adding it again registers a second copy and has Qt rebuild its font lists, which
// costs as much as the first time. The interface fonts and the Writer's book fonts share files, so
// they add them through here. GUI thread only.
#pragma once

#include <QString>

#include <optional>

// The database's id of the font file at `path`, adding it the first time it is asked for; nullopt
// when the database rejected it (asked again, the answer stays the same).
std::optional<int> add_application_font_once(const QString& path);
