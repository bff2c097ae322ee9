/*
 * Builds CSS text from style records, from single declarations up to whole boxes and figure
 * layouts. The helpers answer an empty string for a property that is not to be written, and
 * css_declarations_text drops those when it joins the rest, so the builders can list their
 * properties without testing each one. Picture layout takes two steps: image_layout reads the
 * record into plain values with defaults, and ImageLayout then turns those into the figure's CSS.
 * Nothing here keeps state between calls.
 */
#include "publishing/publish_css.h"

#include "publishing/font_face_css.h"
#include "publishing/style_css.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace {

const QString DEFAULT_BORDER_COLOUR = QStringLiteral("#cccccc");
const QStringList IMAGE_ALIGNMENTS{"left", "right", "center"};
const char* const SIDES[] = {"top", "right", "bottom", "left"};
constexpr int SCOPE_DIGITS = 10;

QString spacing(const StyleValues& record, const char* key, const char* property)
{
    const std::optional<qint64> value = record.whole_number(key);
    return value && *value != 0 ? css_declaration(QLatin1String(property), css_px(double(*value))) : QString();
}

// Missing and 0 are treated alike, so this suits only properties whose absence already means 0.
QString non_zero_px(const StyleValues& record, const std::string& key, const QString& property)
{
    const double value = record.number(key, 0);
    return value == 0 ? QString() : css_declaration(property, css_px(value));
}

}  // namespace

QString css_declaration(const QString& property, const QString& value)
{
    return property + QStringLiteral(": ") + value;
}

// An entry may itself be several declarations joined earlier, such as the result of _font_css. An
// empty group vanishes too, so no stray "; " is left behind.
QString css_declarations_text(const QStringList& declarations)
{
    QStringList kept;
    std::copy_if(declarations.cbegin(), declarations.cend(), std::back_inserter(kept),
                 [](const QString& text) { return !text.isEmpty(); });
    return kept.join(QStringLiteral("; "));
}

QString css_rule(const QString& selector, const QStringList& declarations)
{
    return selector + QStringLiteral(" { ") + css_declarations_text(declarations) + QStringLiteral(" }");
}

// The prefix carries its own trailing underscore: "border_" reads `border_width`, while
// "border_left_" reads `border_left_width`. A missing width counts as 0, so a record without
// border keys gets no border.
QString border_declaration(const StyleValues& record, const std::string& key_prefix, const QString& property)
{
    const double width = record.number(key_prefix + "width", 0);
    if (width == 0)
        return QString();
    return css_declaration(
        property, QStringLiteral("%1 %2 %3")
                      .arg(css_px(width), record.keyword(key_prefix + "style", BORDER_STYLES, QStringLiteral("solid")),
                           record.colour(key_prefix + "color", DEFAULT_BORDER_COLOUR)));
}

// The size is cut, not rounded: 11.7 is written as 11 px. Unset entries are empty strings that the
// join removes.
QString _font_css(const StyleValues& record)
{
    const std::optional<QString> family = record.font_family("font_family");
    const std::optional<double> size = record.number("font_size");
    const std::optional<QString> colour = record.colour("color");
    const QString transform = record.keyword("text_transform", TEXT_TRANSFORMS, QString());
    return css_declarations_text({
        family
            ? css_declaration(QStringLiteral("font-family"), QStringLiteral("'%1', serif").arg(book_font_key(*family)))
            : QString(),
        size ? css_declaration(QStringLiteral("font-size"), css_px(std::trunc(*size))) : QString(),
        colour ? css_declaration(QStringLiteral("color"), *colour) : QString(),
        record.flag("bold", false) ? QStringLiteral("font-weight: bold") : QString(),
        record.flag("italic", false) ? QStringLiteral("font-style: italic") : QString(),
        record.flag("underline", false) ? QStringLiteral("text-decoration: underline") : QString(),
        spacing(record, "letter_spacing", "letter-spacing"),
        spacing(record, "word_spacing", "word-spacing"),
        transform.isEmpty() ? QString() : css_declaration(QStringLiteral("text-transform"), transform),
    });
}

QString _box_css(const StyleValues& record)
{
    QStringList css;
    for (const char* side : SIDES)
        css.append(non_zero_px(record, std::string("padding_") + side, QStringLiteral("padding-") + side));
    // Unlike a padding, a margin of 0 is written when the record has it, because it must override
    // the margins a renderer gives paragraphs and headings by itself.
    for (const char* side : {"top", "bottom"})
        if (const std::optional<double> margin = record.number(std::string("margin_") + side))
            css.append(css_declaration(QStringLiteral("margin-") + side, css_px(*margin)));
    // A record without this key counts as uniform, so the keys of the single sides are read only
    // when it is switched off.
    if (record.flag("border_uniform", true)) {
        css.append(border_declaration(record, "border_", QStringLiteral("border")));
    } else {
        for (const char* side : SIDES)
            css.append(
                border_declaration(record, std::string("border_") + side + "_", QStringLiteral("border-") + side));
    }
    css.append(background_declaration(record, "background"));
    const QString align = record.keyword("text_align", TEXT_ALIGNMENTS, QString());
    if (!align.isEmpty())
        css.append(css_declaration(QStringLiteral("text-align"), align));
    if (const std::optional<double> line_height = record.number("line_height"))
        css.append(css_declaration(QStringLiteral("line-height"), css_number(std::trunc(*line_height)) + u'%'));
    css.append(non_zero_px(record, "border_radius", QStringLiteral("border-radius")));
    if (record.boolean("full_width") == false)
        css.append(css_declaration(QStringLiteral("width"),
                                   css_number(clamped_percent(record.number("width_value"), 50)) + u'%'));
    return css_declarations_text(css);
}

QString background_declaration(const StyleValues& record, std::string_view key, const QString& fallback)
{
    const QString colour = record.colour(key, fallback);
    return colour.isEmpty() || colour == QLatin1String("transparent")
               ? QString()
               : css_declaration(QStringLiteral("background"), colour);
}

// The default width is 1 here, against 0 in border_declaration: a table that says nothing about
// its cells gets thin lines, and only an explicit 0 removes them.
QString cell_border_declaration(const StyleValues& table)
{
    const double width = table.number("cell_border_width", 1);
    if (width == 0)
        return QString();
    return css_declaration(
        QStringLiteral("border"),
        QStringLiteral("%1 solid %2").arg(css_px(width), table.colour("cell_border_color", DEFAULT_BORDER_COLOUR)));
}

// The key may hold any characters, while hexadecimal digits are always valid in a class name. Ten
// digits are 40 bits of the digest, which serves only to name the class.
QString insert_scope_class(const QString& prefix, const QString& scope_key)
{
    const QByteArray digest = QCryptographicHash::hash(scope_key.toUtf8(), QCryptographicHash::Md5).toHex();
    return prefix + QString::fromLatin1(digest.left(SCOPE_DIGITS));
}

// At 100 percent no room is left beside the picture for text to wrap into.
bool ImageLayout::floats() const
{
    return (align == QLatin1String("left") || align == QLatin1String("right")) && width_percent < 100;
}

QString ImageLayout::figure_css() const
{
    const QString top = css_px(margin_top);
    const QString bottom = css_px(margin_bottom);
    const QString side = css_px(margin_side);
    const QString width = css_declaration(QStringLiteral("width"), css_number(width_percent) + u'%');
    // CSS lists margins as top, right, bottom, left. With the default margins of 6, 6 and 12, a
    // left picture gets 6, 12, 6, 0 and a right one 6, 0, 6, 12.
    if (floats()) {
        // The gap stands towards the text.
        const QString margin = align == QLatin1String("left") ? QStringLiteral("%1 %2 %3 0").arg(top, side, bottom)
                                                              : QStringLiteral("%1 0 %2 %3").arg(top, bottom, side);
        return css_declarations_text({css_declaration(QStringLiteral("float"), align), width,
                                      QStringLiteral("max-width: 100%"),
                                      css_declaration(QStringLiteral("margin"), margin), QStringLiteral("padding: 0")});
    }
    // Equal auto margins centre the figure, and a single auto margin pushes it to the other side.
    // For a layout made by image_layout, left and right come here only at a width of 100 percent,
    // since narrower ones float.
    QString margin = QStringLiteral("%1 auto %2 auto").arg(top, bottom);
    if (align == QLatin1String("right"))
        margin = QStringLiteral("%1 0 %2 auto").arg(top, bottom);
    else if (align == QLatin1String("left"))
        margin = QStringLiteral("%1 auto %2 0").arg(top, bottom);
    return css_declarations_text({width, QStringLiteral("max-width: 100%"), QStringLiteral("padding: 0"),
                                  css_declaration(QStringLiteral("margin"), margin), QStringLiteral("clear: both")});
}

// The width is clamped, so 0 becomes 1 and 250 becomes 100. "LEFT" is read as "left"; an unknown
// or empty alignment becomes "center".
ImageLayout image_layout(const StyleValues& image)
{
    ImageLayout layout;
    layout.width_percent = std::clamp(image.number("width_percent", 40), 1.0, 100.0);
    const QString align = image.text("align").toLower();
    layout.align = IMAGE_ALIGNMENTS.contains(align) ? align : QStringLiteral("center");
    layout.margin_top = image.number("margin_top", 6);
    layout.margin_bottom = image.number("margin_bottom", 6);
    layout.margin_side = image.number("margin_side", 12);
    layout.radius = image.number("border_radius", 0);
    return layout;
}
