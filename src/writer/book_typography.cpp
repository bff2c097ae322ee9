#include "writer/book_typography.h"

#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "model/font_tables.h"
#include "platform/application_fonts.h"
#include "platform/rounding.h"

#include <QBrush>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcBookTypography, "writer.typography")

namespace {

constexpr double FALLBACK_USER_FONT_SIZE = 12.0;

// The display name -> Qt family map, built by registering every curated file once.
QMap<QString, QString> register_curated_book_fonts()
{
    QMap<QString, QString> families;
    for (const FontFamilyEntry& entry : font_tables().BOOK_FONTS.entries()) {
        QString qt_family;
        for (auto face = entry.faces.cbegin(); face != entry.faces.cend(); ++face) {
            const QString path = resolve_asset(face.value());
            if (!QFileInfo::exists(path)) {
                qCWarning(lcBookTypography).noquote() << "Font file not found: " + path;
                continue;
            }
            const std::optional<int> id = add_application_font_once(path);
            const QStringList reported = id ? QFontDatabase::applicationFontFamilies(*id) : QStringList();
            if (reported.isEmpty()) {
                qCWarning(lcBookTypography).noquote() << "Failed to add font file: " + path;
                continue;
            }
            qt_family = reported.first();
            qCInfo(lcBookTypography).noquote() << QStringLiteral("Registered book font %1 (%2) as Qt family '%3'")
                                                      .arg(entry.family, face.key(), qt_family);
        }
        if (qt_family.isEmpty()) {
            qCCritical(lcBookTypography).noquote()
                << QStringLiteral("No font file of the book family '%1' could be registered").arg(entry.family);
            continue;
        }
        families.insert(entry.family, qt_family);
    }
    return families;
}

}  // namespace

double book_font_factor(const QString& display_family)
{
    const FontScaling& scaling = font_tables().BOOK_FONT_SCALING;
    const auto listed = scaling.constFind(display_family);
    if (listed != scaling.cend())
        return *listed;
    return scaling.value(DEFAULT_SCALING_KEY, 1.0);
}

double book_body_point_size(double user_font_size, const QString& display_family, double zoom_factor)
{
    const double size = std::isfinite(user_font_size) && user_font_size > 0 ? user_font_size : FALLBACK_USER_FONT_SIZE;
    const double zoom = std::isfinite(zoom_factor) && zoom_factor > 0 ? zoom_factor : 1.0;
    return round_half_even(size * book_font_factor(display_family) * zoom, 2);
}

double book_heading_point_size(double body_point_size, int level)
{
    if (level == 1)
        return round_half_even(body_point_size * H1_MULTIPLIER, 2);
    if (level == 2)
        return round_half_even(body_point_size * H2_MULTIPLIER, 2);
    return body_point_size;
}

QString _writer_text_color_hex(const AppSettings& settings)
{
    const bool black = settings.string("writer_text_color", QStringLiteral("gray")).toLower() == u"black";
    return black ? QStringLiteral("#000000") : QStringLiteral("#555555");
}

void apply_book_font(QTextCharFormat& format, const QString& family, double point_size)
{
    format.setFontFamilies(QStringList{family});
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    format.clearProperty(QTextFormat::FontPointSize);
    format.clearProperty(QTextFormat::FontPixelSize);
    format.setFontPointSize(point_size);
    format.setFontStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferQuality));
    format.clearForeground();
    format.clearBackground();
}

QTextCharFormat book_body_char_format(const QString& family, double point_size, bool bold, bool italic)
{
    QTextCharFormat format;
    apply_book_font(format, family, point_size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

QMap<QString, QString> load_curated_book_fonts()
{
    // Every scene editor asks; the files go into the font database only the first time.
    static const QMap<QString, QString> families = register_curated_book_fonts();
    return families;
}
