// One record of a style (a section such as `h1`, or a part of the styled box), or of the
// Publisher's settings, read for CSS. Styles come from shared asset packs and settings from
// project files of any origin, so every value is checked for its kind before it can reach a
// stylesheet: a colour must be a colour, a length a number, a font name plain text, a
// keyword one of its choices. A value of the wrong kind reads as missing.
#pragma once

#include "platform/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

class StyleValues {
public:
    // Keys are read with `prefix` in front ("label_" reads `label_color` for "color"). A record
    // that is no object reads as empty. The record must outlive the reader.
    explicit StyleValues(const ordered_json& record, std::string prefix = {});

    // A finite JSON number.
    std::optional<double> number(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    // A whole number; a number with a fraction reads as missing.
    std::optional<qint64> whole_number(std::string_view key) const;
    // "#" with 3, 4, 6 or 8 hexadecimal digits, "transparent", or a named colour.
    std::optional<QString> colour(std::string_view key) const;
    QString colour(std::string_view key, const QString& fallback) const;
    // A family name of letters, digits, blanks and ". - _ & +" only: nothing that could end
    // the quoted name, the declaration or the rule.
    std::optional<QString> font_family(std::string_view key) const;
    QString font_family(std::string_view key, const QString& fallback) const;
    // One of `choices`, else `fallback`.
    QString keyword(std::string_view key, const QStringList& choices, const QString& fallback) const;
    // The truth of whatever the key holds (false, 0, "", [], {} and null are false).
    bool flag(std::string_view key, bool fallback) const;
    // A JSON true or false; anything else reads as missing.
    std::optional<bool> boolean(std::string_view key) const;
    // Text for uses other than CSS (file names, image data); callers check it for their use.
    QString text(std::string_view key) const;
    bool has(std::string_view key) const;

    // A sub-record, such as a part of the styled box.
    StyleValues part(std::string_view key) const;

private:
    const ordered_json* find(std::string_view key) const;

    const ordered_json& record_;
    std::string prefix_;
};

// A number as CSS writes it: "12", "12.5", "-3".
QString css_number(double value);
// A number with at least one digit after the point, as short as it reads back exactly: 129 ->
// "129.0", 15.6 -> "15.6".
QString decimal_text(double value);
// "12px".
QString css_px(double value);
