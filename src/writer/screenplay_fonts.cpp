#include "writer/screenplay_fonts.h"

#include "model/asset_folders.h"
#include "model/font_tables.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcScreenplayFonts, "writer.screenplay_fonts")

namespace {

struct RegisteredFace {
    int id = -1;
    QString family;
};

std::optional<RegisteredFace> register_face(const QString& family, const QString& relative_path)
{
    const QString path = relative_path.isEmpty() ? QString() : resolve_asset(relative_path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: file not found: %2").arg(family, relative_path);
        return std::nullopt;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList reported = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (reported.isEmpty()) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: the font database rejected %2").arg(family, path);
        return std::nullopt;
    }
    return RegisteredFace{id, reported.first()};
}

}  // namespace

QMap<QString, ScreenplayFontFaces> register_screenplay_fonts(const FontTable& table)
{
    QMap<QString, ScreenplayFontFaces> families;
    for (const FontFamilyEntry& entry : table.entries()) {
        const std::optional<RegisteredFace> regular = register_face(entry.family, entry.faces.value("regular"));
        const std::optional<RegisteredFace> bold =
            regular ? register_face(entry.family, entry.faces.value("bold")) : std::nullopt;
        if (regular && bold)
            families.insert(entry.family, {regular->id, bold->id, regular->family, bold->family});
    }
    if (families.isEmpty()) {
        qCCritical(lcScreenplayFonts) << "No screenplay fonts loaded — falling back to a stub system entry so the "
                                         "script font combo isn't blank";
        families.insert(SYSTEM_MONO_FAMILY, {});
    }
    return families;
}

const QMap<QString, ScreenplayFontFaces>& load_screenplay_fonts()
{
    static const QMap<QString, ScreenplayFontFaces> families =
        register_screenplay_fonts(font_tables().SCREENPLAY_FONTS);
    return families;
}
