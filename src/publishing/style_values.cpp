/*
 * Reads single values out of a JSON record and lets through those of the expected kind, then
 * writes numbers as CSS text. The typed readers go through find(), which adds the prefix, and test
 * the JSON type before converting. The readers with a fallback build on the optional ones, so both
 * forms accept the same values. The reader holds a reference to its record, and a shared empty
 * object stands in where there is no object to refer to.
 */
#include "publishing/style_values.h"

#include <QColor>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

const ordered_json& empty_record()
{
    // Static because readers keep a reference to it; a temporary would be gone before the first
    // lookup.
    static const ordered_json empty = ordered_json::object();
    return empty;
}

bool is_css_colour(const QString& text)
{
    static const QRegularExpression HEX(QStringLiteral("^#([0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    static const QRegularExpression NAME(QStringLiteral("^[A-Za-z]{3,30}$"));
    if (HEX.match(text).hasMatch())
        return true;
    // Names the colour table knows ("transparent", "red", "steelblue"); letters only in any case.
    return NAME.match(text).hasMatch() && QColor::isValidColorName(text);
}

bool is_plain_font_name(const QString& text)
{
    static const QRegularExpression PLAIN(QStringLiteral("^[\\p{L}\\p{N} ._&+\\-]{1,100}$"));
    // A name of blanks alone matches the pattern, hence the second test.
    return PLAIN.match(text).hasMatch() && !text.trimmed().isEmpty();
}

}  // namespace

StyleValues::StyleValues(const ordered_json& record, std::string prefix)
    : record_(record.is_object() ? record : empty_record()), prefix_(std::move(prefix))
{
}

const ordered_json* StyleValues::find(std::string_view key) const
{
    return json_find(record_, prefix_ + std::string(key));
}

bool StyleValues::has(std::string_view key) const { return find(key) != nullptr; }

std::optional<double> StyleValues::number(std::string_view key) const
{
    const ordered_json* value = find(key);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

double StyleValues::number(std::string_view key, double fallback) const { return number(key).value_or(fallback); }

std::optional<qint64> StyleValues::whole_number(std::string_view key) const
{
    const std::optional<double> value = number(key);
    // 2.0 reads as 2 and 2.5 as missing. The bound keeps the cast within qint64 and within the
    // range where a double holds whole numbers exactly.
    if (!value || std::trunc(*value) != *value || std::abs(*value) > 1e15)
        return std::nullopt;
    return qint64(*value);
}

std::optional<QString> StyleValues::colour(std::string_view key) const
{
    const ordered_json* value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = to_qstring(*value);
    return is_css_colour(text) ? std::optional<QString>(text) : std::nullopt;
}

QString StyleValues::colour(std::string_view key, const QString& fallback) const
{
    return colour(key).value_or(fallback);
}

std::optional<QString> StyleValues::font_family(std::string_view key) const
{
    const ordered_json* value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = to_qstring(*value);
    return is_plain_font_name(text) ? std::optional<QString>(text) : std::nullopt;
}

QString StyleValues::font_family(std::string_view key, const QString& fallback) const
{
    return font_family(key).value_or(fallback);
}

QString StyleValues::keyword(std::string_view key, const QStringList& choices, const QString& fallback) const
{
    const ordered_json* value = find(key);
    const QString text = value && value->is_string() ? to_qstring(*value) : QString();
    return choices.contains(text) ? text : fallback;
}

bool StyleValues::flag(std::string_view key, bool fallback) const
{
    const ordered_json* value = find(key);
    // The fallback serves a missing key only: a stored 0 or "" gives false even when the fallback
    // is true.
    return value ? json_truthy(*value) : fallback;
}

std::optional<bool> StyleValues::boolean(std::string_view key) const
{
    const ordered_json* value = find(key);
    return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

QString StyleValues::text(std::string_view key) const
{
    const ordered_json* value = find(key);
    return value && value->is_string() ? to_qstring(*value) : QString();
}

StyleValues StyleValues::part(std::string_view key) const
{
    const ordered_json* value = find(key);
    // The part's reader starts without a prefix, whatever this one has. It refers into the same
    // record, which must outlive it too.
    return StyleValues(value ? *value : empty_record());
}

QString css_number(double value)
{
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // Fixed notation: never an exponent, which older CSS parsers reject.
    QString text = QString::number(value, 'f', 4);
    // The point stops this loop, so zeros before it survive: 10.00001 becomes "10.0000", then
    // "10." and at last "10", while 12.5 goes from "12.5000" to "12.5".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QString decimal_text(double value)
{
    // The shortest form drops the fraction of a whole number, so 129 arrives here as "129" and
    // gets its ".0" below.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains('.'))
        text += QStringLiteral(".0");
    return text;
}

QString css_px(double value) { return css_number(value) + QStringLiteral("px"); }
