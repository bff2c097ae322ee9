/*
 * Turns the user's font choice into the family, sizes and character formats of book text. A
 * display name leads two ways: through the scaling table to a size factor, and through the font
 * table to the Qt family its files register. Registration results stay in one process-wide map,
 * which the reverse lookup from Qt family to display name also reads, so that lookup knows just
 * the families already asked for.
 */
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
#include <QHash>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcBookTypography, "writer.typography")

namespace {

constexpr double FALLBACK_USER_FONT_SIZE = 12.0;

// The Qt family of one curated family, its files put into the font database (each file once per
// process); empty when none of them could be used.
QString register_curated_family(const QString& display_name, const FontFaces& faces)
{
    QString qt_family;
    for (auto face = faces.cbegin(); face != faces.cend(); ++face) {
        const QString path = resolve_asset(face.value());
        if (!QFileInfo::exists(path)) {
            qCWarning(lcBookTypography).noquote() << "Font file not found: " + path;
            continue;
        }
        // A file the database refused and one that reports no family take the same path: a
        // warning, then the next face.
        const std::optional<int> id = add_application_font_once(path);
        const QStringList reported = id ? QFontDatabase::applicationFontFamilies(*id) : QStringList();
        if (reported.isEmpty()) {
            qCWarning(lcBookTypography).noquote() << "Failed to add font file: " + path;
            continue;
        }
        // Each usable file overwrites the name, so the last usable face decides it; one broken
        // file does not cost the family.
        qt_family = reported.first();
    }
    if (qt_family.isEmpty())
        qCCritical(lcBookTypography).noquote()
            << QStringLiteral("No font file of the book family '%1' could be registered").arg(display_name);
    else
        qCInfo(lcBookTypography).noquote()
            << QStringLiteral("Registered book font %1 as Qt family '%2'").arg(display_name, qt_family);
    return qt_family;
}

// Display name -> Qt family of the curated families tried so far (each once per process, as each
// file is); empty for one none of whose files could be used.
QHash<QString, QString>& registered_curated_families()
{
    static QHash<QString, QString> families;
    return families;
}

}  // namespace

double book_font_factor(const QString& display_family)
{
    const FontScaling& scaling = font_tables().BOOK_FONT_SCALING;
    const auto listed = scaling.constFind(display_family);
    if (listed != scaling.cend())
        return *listed;
    // Two fallbacks: the table's default entry, then 1.0 when the table lacks that too.
    return scaling.value(DEFAULT_SCALING_KEY, 1.0);
}

double book_body_point_size(double user_font_size, const QString& display_family, double zoom_factor)
{
    // Infinity is rejected along with NaN, zero and negatives, so the product below starts from
    // usable numbers.
    const double size = std::isfinite(user_font_size) && user_font_size > 0 ? user_font_size : FALLBACK_USER_FONT_SIZE;
    const double zoom = std::isfinite(zoom_factor) && zoom_factor > 0 ? zoom_factor : 1.0;
    // Rounded once, after the whole product: 11 points at factor 1.0 and zoom 1.5 give 16.5.
    return round_half_even(size * book_font_factor(display_family) * zoom, 2);
}

double book_heading_point_size(double body_point_size, int level)
{
    // A 12 point body gives 15.6 here and 13.8 at level 2. The body size already holds factor and
    // zoom, so neither is applied again.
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

// Changes the format in place and leaves weight and italics alone, so restamping a format keeps
// its emphasis.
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
    // Set even when normal, so merging this format over bold text takes the bold away.
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

QString curated_book_qt_family(const QString& display_name)
{
    QHash<QString, QString>& registered = registered_curated_families();
    // A stored empty name counts as known: a family that failed is not tried again in this
    // process.
    if (const auto known = registered.constFind(display_name); known != registered.cend())
        return *known;
    // Names outside the table return before the insert, so they never enter the map.
    const FontFaces* faces = font_tables().BOOK_FONTS.faces(display_name);
    if (!faces)
        return {};
    return *registered.insert(display_name, register_curated_family(display_name, *faces));
}

QString curated_book_display_name(const QString& qt_family)
{
    // Failed families are stored with an empty Qt name, so an empty argument would otherwise match
    // one of them.
    if (qt_family.isEmpty())
        return {};
    const QHash<QString, QString>& registered = registered_curated_families();
    for (auto it = registered.cbegin(); it != registered.cend(); ++it) {
        if (it.value() == qt_family)
            return it.key();
    }
    return {};
}
