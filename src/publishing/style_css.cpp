/*
 * Turns style records into CSS text by collecting optional declarations and letting one joiner
 * drop the empty ones. The helpers return an empty string for a value that should leave no trace,
 * so typography_css and box_css can list their pieces without handling separators. Values come
 * through the record's typed getters, mostly with a default supplied here, and the shared number
 * helpers format lengths and percentages. No state is kept between calls.
 */
#include "publishing/style_css.h"

#include "publishing/picture_data_uri.h"

#include <algorithm>

namespace {

const QString MISSING_TEXT_COLOUR = QStringLiteral("#222");
const QString MISSING_BORDER_COLOUR = QStringLiteral("#ccc");
const char* const BORDER_SIDES[] = {"top", "right", "bottom", "left"};

// A spacing of 0 is left out just like a missing one, so both keep whatever the surrounding text
// sets. A letter_spacing of 2 gives "letter-spacing:2px".
QString spacing_css(const StyleValues& record, const char* key, const char* property)
{
    const std::optional<qint64> spacing = record.whole_number(key);
    return spacing && *spacing != 0 ? QStringLiteral("%1:%2").arg(QLatin1String(property), css_px(double(*spacing)))
                                    : QString();
}

}  // namespace

// {"a:1", "", "b:2"} gives "a:1;b:2", with no doubled or trailing separator; a list of empty
// strings gives an empty string.
QString join_declarations(const QStringList& declarations)
{
    QStringList kept;
    std::copy_if(declarations.cbegin(), declarations.cend(), std::back_inserter(kept),
                 [](const QString& declaration) { return !declaration.isEmpty(); });
    return kept.join(';');
}

QString typography_css(const StyleValues& record)
{
    // The three flags are written out even when off: "font-weight:normal" also overrides the bold
    // that a browser gives headings by itself.
    const bool bold = record.flag("bold", false);
    const bool italic = record.flag("italic", false);
    const bool underline = record.flag("underline", false);
    const QString transform = record.keyword("text_transform", TEXT_TRANSFORMS, QString());
    return join_declarations({
        QStringLiteral("font-family:'%1', serif").arg(record.font_family("font_family", FALLBACK_FONT_FAMILY)),
        QStringLiteral("font-size:") + css_px(record.number("font_size", 14)),
        QStringLiteral("color:") + record.colour("color", MISSING_TEXT_COLOUR),
        QStringLiteral("font-weight:") + (bold ? "bold" : "normal"),
        QStringLiteral("font-style:") + (italic ? "italic" : "normal"),
        QStringLiteral("text-decoration:") + (underline ? "underline" : "none"),
        spacing_css(record, "letter_spacing", "letter-spacing"),
        spacing_css(record, "word_spacing", "word-spacing"),
        transform.isEmpty() ? QString() : QStringLiteral("text-transform:") + transform,
    });
}

QString border_css(const StyleValues& record, const QString& side)
{
    // The side goes into the middle of the key: "top" reads "border_top_width", while no side
    // reads "border_width".
    const std::string key = side.isEmpty() ? std::string("border_") : "border_" + side.toStdString() + "_";
    const double width = record.number(key + "width", 0);
    // Without a width there is no declaration, and the style and colour keys are not read.
    if (width == 0)
        return QString();
    const QString property = side.isEmpty() ? QStringLiteral("border") : QStringLiteral("border-") + side;
    return QStringLiteral("%1:%2 %3 %4")
        .arg(property, css_px(width), record.keyword(key + "style", BORDER_STYLES, QStringLiteral("solid")),
             record.colour(key + "color", MISSING_BORDER_COLOUR));
}

QString box_css(const StyleValues& record)
{
    // A missing colour and "transparent" both end as an empty entry, which join_declarations
    // removes.
    const QString background = record.colour("background").value_or(QString());
    QStringList declarations{
        background.isEmpty() || background == QLatin1String("transparent")
            ? QString()
            : QStringLiteral("background-color:") + background,
    };
    // Paddings are written even at 0, unlike the border and radius below.
    for (const char* side : BORDER_SIDES)
        declarations.append(QStringLiteral("padding-%1:%2")
                                .arg(QLatin1String(side), css_px(record.number(std::string("padding_") + side, 0))));
    // A record without this flag counts as uniform. The per-side keys are read only when it is
    // off, and a side of width 0 drops out by itself.
    if (record.flag("border_uniform", true))
        declarations.append(border_css(record));
    else
        for (const char* side : BORDER_SIDES)
            declarations.append(border_css(record, QLatin1String(side)));
    const double radius = record.number("border_radius", 0);
    if (radius != 0)
        declarations.append(QStringLiteral("border-radius:") + css_px(radius));
    return join_declarations(declarations);
}

QString margins_css(const StyleValues& record)
{
    return QStringLiteral("margin-top:%1;margin-bottom:%2")
        .arg(css_px(record.number("margin_top", 0)), css_px(record.number("margin_bottom", 0)));
}

double clamped_percent(std::optional<double> value, int missing_percent)
{
    // The fallback is clamped as well. With missing_percent 60, a value of 0 gives 60, 0.4 gives 1
    // and 250 gives 100.
    const double percent = !value || *value == 0 ? missing_percent : *value;
    return std::clamp(percent, 1.0, 100.0);
}

QString centred_width_css(double percent)
{
    // Only %1 is a placeholder; the percent sign after it stays in the text, so 80 starts the
    // result with "width:80%;".
    return QStringLiteral("width:%1%;margin-left:auto;margin-right:auto").arg(css_number(percent));
}

QList<CssProperty> box_background_properties(const StyleValues& box)
{
    const QString address = base64_picture_data_uri(box.text("bg_image_b64"));
    if (address.isEmpty())
        return {};
    QList<CssProperty> properties{{QStringLiteral("background-image"), QStringLiteral("url('%1')").arg(address)}};
    // The mode reaches the CSS only after it has matched "cover" or "contain"; other values merely
    // choose a fixed repeat.
    const QString mode = box.text("bg_image_mode");
    if (mode == QLatin1String("tile-x")) {
        properties.append({QStringLiteral("background-repeat"), QStringLiteral("repeat-x")});
    } else if (mode == QLatin1String("tile-y")) {
        properties.append({QStringLiteral("background-repeat"), QStringLiteral("repeat-y")});
    } else if (mode == QLatin1String("cover") || mode == QLatin1String("contain")) {
        properties.append({QStringLiteral("background-repeat"), QStringLiteral("no-repeat")});
        properties.append({QStringLiteral("background-size"), mode});
    } else {
        properties.append({QStringLiteral("background-repeat"), QStringLiteral("repeat")});
    }
    properties.append({QStringLiteral("background-position"), QStringLiteral("0 0")});
    return properties;
}

QString width_css(const StyleValues& record, int missing_percent)
{
    if (record.flag("full_width", true))
        return QStringLiteral("width:auto");
    // A width_value kept in a full-width record has no effect, because it is read only here.
    return centred_width_css(clamped_percent(record.number("width_value"), missing_percent));
}
