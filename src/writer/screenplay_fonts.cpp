#include "writer/screenplay_fonts.h"

#include "model/asset_folders.h"
#include "model/font_tables.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcScreenplayFonts, "writer.screenplay_fonts")

namespace {

struct RegisteredFace {
    int id = -1;
    QString family;
};

std::optional<QString> font_file(const QString& family, const QString& relative_path)
{
    const QString path = relative_path.isEmpty() ? QString() : resolve_asset(relative_path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: file not found: %2").arg(family, relative_path);
        return std::nullopt;
    }
    return path;
}

std::optional<RegisteredFace> register_face(const QString& family, const QString& relative_path)
{
    const std::optional<QString> path = font_file(family, relative_path);
    if (!path)
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(*path);
    const QStringList reported = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (reported.isEmpty()) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: the font database rejected %2").arg(family, *path);
        return std::nullopt;
    }
    return RegisteredFace{id, reported.first()};
}

ScreenplayFontFaces register_family(const QString& family)
{
    const FontFaces* files = font_tables().SCREENPLAY_FONTS.faces(family);
    if (!files || !screenplay_font_families().contains(family))
        return {};
    const std::optional<RegisteredFace> regular = register_face(family, files->value("regular"));
    const std::optional<RegisteredFace> bold = regular ? register_face(family, files->value("bold")) : std::nullopt;
    if (!regular || !bold)
        return {};
    return {regular->id, bold->id, regular->family, bold->family};
}

}  // namespace

QStringList available_screenplay_fonts(const FontTable& table)
{
    QStringList families;
    for (const FontFamilyEntry& entry : table.entries())
        if (font_file(entry.family, entry.faces.value("regular")) && font_file(entry.family, entry.faces.value("bold")))
            families.append(entry.family);
    if (families.isEmpty()) {
        qCCritical(lcScreenplayFonts) << "No screenplay fonts found — falling back to a stub system entry so the "
                                         "script font combo isn't blank";
        families.append(SYSTEM_MONO_FAMILY);
    }
    families.sort();
    return families;
}

const QStringList& screenplay_font_families()
{
    static const QStringList families = available_screenplay_fonts(font_tables().SCREENPLAY_FONTS);
    return families;
}

ScreenplayFontFaces screenplay_font_faces(const QString& family)
{
    static QHash<QString, ScreenplayFontFaces> registered;  // failures too: each file is tried once
    if (const auto known = registered.constFind(family); known != registered.cend())
        return *known;
    return *registered.insert(family, register_family(family));
}
