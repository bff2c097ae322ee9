/*
 * Judges names and relative paths by their characters alone, without asking the file system, and
 * refuses NUL, backslash and colon in both.
 */
#include "platform/safe_paths.h"

#include <QStringList>

namespace {

bool has_forbidden_character(const QString& text)
{
    // Backslashes and colons separate folders or name drives on Windows.
    return text.contains(QChar(0)) || text.contains('\\') || text.contains(':');
}

}  // namespace

bool is_plain_name(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !has_forbidden_character(name);
}

bool is_contained_relative_path(const QString& path)
{
    if (path.isEmpty() || path.startsWith('/') || has_forbidden_character(path))
        return false;
    const QStringList parts = path.split('/');
    // Only a whole segment counts: "a/../b" is refused, while "a..b" passes.
    for (const QString& part : parts)
        if (part == "..")
            return false;
    return true;
}
