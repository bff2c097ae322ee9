/*
 * Turns the property elements of runs and paragraphs into structs of optionals, and lays one such
 * struct over another. Both readers walk the children of the element they start on, pass attribute
 * texts to the converters and skip what they do not know. A converter answers nullopt for a value
 * it does not accept, which leaves the property unset, so the level underneath still decides when
 * the structs are overlaid.
 */
#include "platform/docx_properties.h"

namespace {

// Copies only a value that is set, so an unset property cannot erase one already there.
template <typename T>
void take(std::optional<T>& value, const std::optional<T>& over)
{
    if (over)
        value = over;
}

// A theme reference wins over a literal name, and within each pair the ASCII attribute is asked
// first. With asciiTheme="minorHAnsi" and ascii="Arial" the answer is the Minor theme and an empty
// name.
std::optional<DocxFontChoice> font_choice(const DocxXmlReader& xml)
{
    for (const QLatin1StringView theme_attribute : {QLatin1StringView("asciiTheme"), QLatin1StringView("hAnsiTheme")}) {
        const QString theme = xml.attribute(theme_attribute);
        if (theme.startsWith(QLatin1String("major")))
            return DocxFontChoice{{}, DocxFontChoice::Theme::Major};
        if (theme.startsWith(QLatin1String("minor")))
            return DocxFontChoice{{}, DocxFontChoice::Theme::Minor};
    }
    for (const QLatin1StringView name_attribute : {QLatin1StringView("ascii"), QLatin1StringView("hAnsi")}) {
        const QString name = xml.attribute(name_attribute).trimmed();
        if (!name.isEmpty())
            return DocxFontChoice{name};
    }
    return std::nullopt;
}

// The value counts half points, so "23" gives 11.5. Text that is no number, zero and negative
// sizes give nullopt.
std::optional<double> half_points(const QString& value)
{
    bool ok = false;
    const double half = value.toDouble(&ok);
    if (!ok || half <= 0 || half > 3276)  // Word's own range ends at 1638 points
        return std::nullopt;
    return half / 2;
}

// An empty string and nullopt differ: "auto" gives the empty string, which still replaces a colour
// set underneath, while nullopt replaces nothing. "ff00aa" gives "FF00AA"; "#ff00aa" has seven
// characters and is refused.
std::optional<QString> color_value(const QString& value)
{
    if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return QString();
    if (value.size() != 6)
        return std::nullopt;
    for (const QChar c : value) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    }
    return value.toUpper();
}

std::optional<DocxAlignment> alignment_value(const QString& value)
{
    if (value == QLatin1String("left") || value == QLatin1String("start"))
        return DocxAlignment::Left;
    if (value == QLatin1String("center"))
        return DocxAlignment::Center;
    if (value == QLatin1String("right") || value == QLatin1String("end"))
        return DocxAlignment::Right;
    if (value == QLatin1String("both") || value == QLatin1String("distribute") || value.endsWith(QLatin1String("Kashida")))
        return DocxAlignment::Justify;
    return std::nullopt;
}

}  // namespace

QString docx_alignment_name(DocxAlignment alignment)
{
    switch (alignment) {
    case DocxAlignment::Left:
        return QStringLiteral("left");
    case DocxAlignment::Center:
        return QStringLiteral("center");
    case DocxAlignment::Right:
        return QStringLiteral("right");
    case DocxAlignment::Justify:
        return QStringLiteral("justify");
    }
    // Reached only by a value outside the enum.
    return {};
}

// The style id is left as it was: `over` contributes its formatting, not its style.
void DocxRunProperties::overlay(const DocxRunProperties& over)
{
    take(bold, over.bold);
    take(italic, over.italic);
    take(underline, over.underline);
    take(font, over.font);
    take(size, over.size);
    take(color, over.color);
}

void DocxParagraphProperties::overlay(const DocxParagraphProperties& over)
{
    take(alignment, over.alignment);
}

DocxRunProperties read_run_properties(DocxXmlReader& xml)
{
    DocxRunProperties properties;
    // Taken before the loop moves the reader, so the walk is bounded by the properties element
    // itself.
    const int depth = xml.depth();
    while (xml.next_element_within(depth)) {
        const QStringView name = xml.name();
        if (!xml.in_word_namespace()) {
            xml.skip();
            continue;
        }
        if (name == u"rStyle")
            properties.style_id = xml.attribute(QLatin1StringView("val"));
        else if (name == u"b")
            properties.bold = docx_on_off(xml.attribute(QLatin1StringView("val")));
        else if (name == u"i")
            properties.italic = docx_on_off(xml.attribute(QLatin1StringView("val")));
        else if (name == u"u")
            properties.underline = xml.attribute(QLatin1StringView("val")) != QLatin1String("none");
        else if (name == u"rFonts")
            take(properties.font, font_choice(xml));
        else if (name == u"sz")
            take(properties.size, half_points(xml.attribute(QLatin1StringView("val"))));
        else if (name == u"color")
            take(properties.color, color_value(xml.attribute(QLatin1StringView("val"))));
        // Passing over the whole child keeps elements nested in it, such as the former properties
        // inside a tracked change, from being read as this run's own.
        xml.skip();
    }
    return properties;
}

DocxParagraphProperties read_paragraph_properties(DocxXmlReader& xml)
{
    DocxParagraphProperties properties;
    const int depth = xml.depth();
    while (xml.next_element_within(depth)) {
        if (xml.in_word_namespace()) {
            if (xml.name() == u"pStyle")
                properties.style_id = xml.attribute(QLatin1StringView("val"));
            else if (xml.name() == u"jc")
                properties.alignment = alignment_value(xml.attribute(QLatin1StringView("val")));
        }
        // The run properties of the paragraph mark also sit inside this element and are passed
        // over here.
        xml.skip();
    }
    return properties;
}
