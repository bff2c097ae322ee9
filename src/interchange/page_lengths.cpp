/*
 * Writes page lengths from a count of eighths and reads them back as a number of pages. Reading
 * squeezes the white space, splits at blanks and takes one or two words; anything else counts as
 * 0.
 */
#include "interchange/page_lengths.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace {

// "5/8" as 0.625, or no value.
std::optional<double> read_fraction(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    bool numerator_ok = false;
    bool denominator_ok = false;
    const double numerator = parts[0].toDouble(&numerator_ok);
    const double denominator = parts[1].toDouble(&denominator_ok);
    if (!numerator_ok || !denominator_ok || denominator == 0)
        return std::nullopt;
    return numerator / denominator;
}

double read_length_words(const QStringList& parts)
{
    // A lone word is tried as a plain number first, then as a fraction, so "0.500" gives 0.5 and
    // "5/8" gives 0.625.
    if (parts.size() == 1) {
        bool ok = false;
        const double number = parts[0].toDouble(&ok);
        if (ok)
            return number;
        return read_fraction(parts[0]).value_or(0.0);
    }
    if (parts.size() == 2) {
        bool ok = false;
        const double whole = parts[0].toDouble(&ok);
        const std::optional<double> fraction = read_fraction(parts[1]);
        if (ok && fraction)
            return whole + *fraction;
    }
    return 0.0;
}

}  // namespace

QString eighths_text(int eighths)
{
    // 11 eighths are 1 whole and 3 over, "1 3/8"; 16 give "2".
    const int whole = eighths / 8;
    const int rest = eighths % 8;
    if (rest == 0)
        return QString::number(whole);
    const QString fraction = QStringLiteral("%1/8").arg(rest);
    return whole == 0 ? fraction : QStringLiteral("%1 %2").arg(whole).arg(fraction);
}

double read_page_length(const QString& text)
{
    const double length = read_length_words(text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return std::isfinite(length) ? length : 0.0;
}
