/*
 * Remembers the font database's answer for each path string, rejections included, so a repeated
 * request is answered from the table without reaching Qt.
 */
#include "platform/application_fonts.h"

#include <QFontDatabase>
#include <QHash>

std::optional<int> add_application_font_once(const QString& path)
{
    static QHash<QString, int> ids;  // file path -> id, -1 for a rejected file
    auto known = ids.constFind(path);
    if (known == ids.cend())
        known = ids.insert(path, QFontDatabase::addApplicationFont(path));
    return *known < 0 ? std::nullopt : std::optional<int>(*known);
}
