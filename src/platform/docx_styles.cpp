/*
 * Reads a Word document's styles and theme XML once, in the constructor, into a table of styles by
 * id, the document defaults and two theme font names. Lookups then lay the settings over each
 * other from weakest to strongest: document defaults, the paragraph style's chain, the character
 * style's chain, the run's own settings. What a paragraph style comes to is kept in
 * resolved_styles_ after its first use, which relies on the tables staying unchanged once the
 * constructor is done.
 */
#include "platform/docx_styles.h"

#include "platform/guarded.h"

#include <QSet>

namespace {

// Style chains of real documents are a few levels long; a longer one is damage.
constexpr int MAX_STYLE_CHAIN = 64;

const QString STYLES_PART = QStringLiteral("word/styles.xml");
const QString THEME_PART = QStringLiteral("word/theme/theme1.xml");

// The first element named `name` inside the current element; false, with the element left, when
// there is none.
bool find_child(DocxXmlReader& xml, QStringView name)
{
    // Taken before the reader moves, so the search ends with the element it began in. On success
    // the reader stands on the child, and the caller reads on from there.
    const int depth = xml.depth();
    while (xml.next_element_within(depth)) {
        if (xml.name() == name)
            return true;
        // Passing over the whole element keeps the search to direct children.
        xml.skip();
    }
    return false;
}

}  // namespace

DocxStyles::DocxStyles(const QByteArray& styles_xml, const QByteArray& theme_xml)
{
    if (!styles_xml.isEmpty() &&
        !guarded(lcDocx(), "Word document: the styles are unreadable and left out:", [&] { read_styles(styles_xml); })) {
        // A failure midway leaves behind whatever was read before it, so all four are emptied and
        // the styles count as missing as a whole.
        styles_.clear();
        default_paragraph_style_.clear();
        default_run_ = {};
        default_paragraph_ = {};
    }
    if (!theme_xml.isEmpty() &&
        !guarded(lcDocx(), "Word document: the theme is unreadable and left out:", [&] { read_theme_fonts(theme_xml); })) {
        major_font_.clear();
        minor_font_.clear();
    }
}

void DocxStyles::read_styles(const QByteArray& xml_bytes)
{
    DocxXmlReader xml(xml_bytes, STYLES_PART);
    // The styles and docDefaults elements are entered rather than skipped, so their children come
    // up in this same loop.
    while (xml.next_element_within(0)) {
        if (!xml.in_word_namespace()) {
            xml.skip();
            continue;
        }
        const QStringView name = xml.name();
        if (name == u"rPrDefault") {
            if (find_child(xml, u"rPr"))
                default_run_ = read_run_properties(xml);
        } else if (name == u"pPrDefault") {
            if (find_child(xml, u"pPr"))
                default_paragraph_ = read_paragraph_properties(xml);
        } else if (name == u"style") {
            read_style(xml);
        } else if (name != u"styles" && name != u"docDefaults") {
            xml.skip();
        }
    }
}

void DocxStyles::read_style(DocxXmlReader& xml)
{
    const QString type = xml.attribute(QLatin1StringView("type"));
    const QString id = xml.attribute(QLatin1StringView("styleId"));
    Style style;
    style.paragraph = type == QLatin1String("paragraph");
    const QString is_default = xml.attribute(QLatin1StringView("default"));
    // The first paragraph style marked as default wins; an empty attribute value counts as not
    // default.
    if (style.paragraph && !is_default.isEmpty() && docx_on_off(is_default) && default_paragraph_style_.isEmpty())
        default_paragraph_style_ = id;
    const int depth = xml.depth();
    while (xml.next_element_within(depth)) {
        const QStringView name = xml.name();
        if (name == u"name")
            style.name = xml.attribute(QLatin1StringView("val"));
        else if (name == u"basedOn")
            style.based_on = xml.attribute(QLatin1StringView("val"));
        else if (name == u"pPr") {
            // Reading the properties takes the reader through this element, so the skip at the end
            // of the loop must not run as well.
            style.paragraph_properties = read_paragraph_properties(xml);
            continue;
        } else if (name == u"rPr") {
            style.run_properties = read_run_properties(xml);
            continue;
        }
        xml.skip();
    }
    // Of two styles with the same id the first is kept. Other types, such as table styles, are
    // read through but not stored, so a basedOn that names one ends the chain.
    if (!id.isEmpty() && (style.paragraph || type == QLatin1String("character")) && !styles_.contains(id))
        styles_.insert(id, std::move(style));
}

void DocxStyles::read_theme_fonts(const QByteArray& xml_bytes)
{
    DocxXmlReader xml(xml_bytes, THEME_PART);
    while (xml.next_element_within(0)) {
        const QStringView name = xml.name();
        QString* font = name == u"majorFont" ? &major_font_ : name == u"minorFont" ? &minor_font_ : nullptr;
        if (font && find_child(xml, u"latin")) {
            *font = xml.attribute(QLatin1StringView("typeface")).trimmed();
            xml.skip();
        }
    }
}

QList<const DocxStyles::Style*> DocxStyles::chain(const QString& style_id) const
{
    QList<const Style*> styles;
    QSet<QString> seen;
    // Walks from the style to its bases and prepends each: C based on B based on A gives A, B, C,
    // so overlaying in list order lets the nearer style win. An empty or unknown id ends the walk.
    for (QString id = style_id; !id.isEmpty() && styles.size() < MAX_STYLE_CHAIN && !seen.contains(id);) {
        const auto found = styles_.constFind(id);
        if (found == styles_.constEnd())
            break;
        seen.insert(id);
        styles.prepend(&found.value());
        id = found->based_on;
    }
    return styles;
}

const DocxStyles::ResolvedStyle& DocxStyles::paragraph_style(const QString& style_id) const
{
    const QString id = style_id.isEmpty() ? default_paragraph_style_ : style_id;
    const auto cached = resolved_styles_.constFind(id);
    if (cached != resolved_styles_.constEnd())
        return cached.value();
    const auto found = styles_.constFind(id);
    // Starts from the document defaults, so an unknown id still resolves to them, under the id as
    // its name.
    ResolvedStyle resolved{found == styles_.constEnd() || found->name.isEmpty() ? id : found->name,
                           default_paragraph_, default_run_};
    for (const Style* style : chain(id)) {
        resolved.paragraph_properties.overlay(style->paragraph_properties);
        resolved.run_properties.overlay(style->run_properties);
    }
    // The reference points into the hash, and a later insertion can move its entries; callers copy
    // what they need before they resolve another style.
    return resolved_styles_.insert(id, resolved).value();
}

QString DocxStyles::paragraph_style_name(const QString& style_id) const { return paragraph_style(style_id).name; }

std::optional<DocxAlignment> DocxStyles::alignment(const DocxParagraphProperties& paragraph) const
{
    DocxParagraphProperties resolved = paragraph_style(paragraph.style_id).paragraph_properties;
    resolved.overlay(paragraph);
    return resolved.alignment;
}

DocxRunProperties DocxStyles::run(const DocxParagraphProperties& paragraph, const DocxRunProperties& run) const
{
    DocxRunProperties resolved = paragraph_style(paragraph.style_id).run_properties;
    for (const Style* style : chain(run.style_id))
        resolved.overlay(style->run_properties);
    resolved.overlay(run);
    // A theme choice is settled only after all layers are down, since a stronger layer may replace
    // it. If the theme names no such font, the run ends up with no font at all.
    if (resolved.font && resolved.font->theme != DocxFontChoice::Theme::None) {
        const QString& themed = resolved.font->theme == DocxFontChoice::Theme::Major ? major_font_ : minor_font_;
        resolved.font = themed.isEmpty() ? std::nullopt : std::optional<DocxFontChoice>(DocxFontChoice{themed});
    }
    return resolved;
}
