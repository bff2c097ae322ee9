/*
 * Converts between note colours written as hex text and indexes into the shared `themes` table.
 * Reading parses the text to 8-bit channels and searches the table for the nearest background;
 * writing looks the background up and doubles each channel.
 */
#include "interchange/note_colors.h"

#include "model/color_tables.h"

#include <QColor>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The ASCII check comes first because isxdigit is undefined for values beyond a byte. Empty text
// passes here and is turned away by the length checks in parse_colour.
bool is_hex(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
}

std::optional<QColor> parse_colour(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (!is_hex(digits))
        return std::nullopt;
    const auto channel = [&digits](qsizetype at) { return digits.mid(at, 2).toInt(nullptr, 16); };
    // Four digits a channel, of which the first two are the high byte: "E7E7C9C99090" gives E7, C9
    // and 90.
    if (digits.size() >= 12)
        return QColor(channel(0), channel(4), channel(8));
    if (digits.size() >= 6)
        return QColor(channel(0), channel(2), channel(4));
    return std::nullopt;
}

double redmean_distance(const QColor& a, const QColor& b)
{
    const double mean_red = (a.red() + b.red()) / 2.0;
    const double dr = a.red() - b.red();
    const double dg = a.green() - b.green();
    const double db = a.blue() - b.blue();
    return std::sqrt((2 + mean_red / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean_red) / 256) * db * db);
}

}  // namespace

int fd_color_to_theme(const QString& colour)
{
    const std::optional<QColor> parsed = parse_colour(colour);
    if (!parsed)
        return 0;
    int nearest = 0;
    double nearest_distance = std::numeric_limits<double>::infinity();
    for (int index = 0; index < int(themes.size()); ++index) {
        const double distance = redmean_distance(*parsed, QColor(QLatin1String(themes[size_t(index)].bg)));
        // Strictly less, so the earlier theme keeps a tie.
        if (distance < nearest_distance) {
            nearest = index;
            nearest_distance = distance;
        }
    }
    return nearest;
}

QString theme_to_fd_color(int theme)
{
    const size_t index = theme >= 0 && size_t(theme) < themes.size() ? size_t(theme) : 0;
    const QColor colour(QLatin1String(themes[index].bg));
    QString text = QStringLiteral("#");
    // Padding to two digits keeps the width fixed: 5 becomes "05", then "0505".
    for (const int channel : {colour.red(), colour.green(), colour.blue()})
        text += QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper().repeated(2);
    return text;
}
