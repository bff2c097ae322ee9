/*
 * Builds a Word document as XML strings in memory and writes them as a ZIP package. Callers fill a
 * DocxDocument with paragraphs and runs, and save() turns it into the document, styles and
 * numbering parts, with the content types and relationships that tie them together. The parts
 * refer to each other by style id and numbering id, so the list styles, the numbering constants
 * and the numbering part have to agree. Text and font names pass through append_escaped on their
 * way into the XML.
 */
#include "platform/docx_writer.h"

#include "platform/rounding.h"
#include "platform/zip_archive.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <array>
#include <stdexcept>

namespace {

// Word measures in twips, 20 to a point and 1440 to an inch of 25.4 mm. A page 210 mm wide comes
// to 11905.5 and is written as 11906.
constexpr double TWIPS_PER_POINT = 20.0;
constexpr double TWIPS_PER_MM = 1440.0 / 25.4;
constexpr int SINGLE_LINE = 240;  // w:line for single spacing, in 240ths of a line
// Each nesting level of a list is indented by this much further.
constexpr int LIST_INDENT_TWIPS = 360;

// Values of w:numId. The first two belong to the list styles; new_numbered_list hands out ids from
// the third upwards, so it must stay above them.
constexpr int BULLET_NUMBERING = 1;
constexpr int DECIMAL_NUMBERING = 2;
constexpr int FIRST_OWN_NUMBERING = 3;

const QString WORDML_NAMESPACE = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// The common start of the relationship types; the functions below append "/styles" and the like.
const QString RELATIONSHIPS = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Ties a style name that callers use to the id the XML refers to and to its place in the numbering
// part.
struct ListStyle {
    QString name;
    QString id;
    int numbering;
    // Must be below 3, the number of levels numbering_levels defines.
    int level;  // from 0
};

const std::array<ListStyle, 6> LIST_STYLES{{
    {QStringLiteral("List Bullet"), QStringLiteral("ListBullet"), BULLET_NUMBERING, 0},
    {QStringLiteral("List Bullet 2"), QStringLiteral("ListBullet2"), BULLET_NUMBERING, 1},
    {QStringLiteral("List Bullet 3"), QStringLiteral("ListBullet3"), BULLET_NUMBERING, 2},
    {QStringLiteral("List Number"), QStringLiteral("ListNumber"), DECIMAL_NUMBERING, 0},
    {QStringLiteral("List Number 2"), QStringLiteral("ListNumber2"), DECIMAL_NUMBERING, 1},
    {QStringLiteral("List Number 3"), QStringLiteral("ListNumber3"), DECIMAL_NUMBERING, 2},
}};

// The name must match exactly, case included. Null means it is not a list style, which is also the
// answer for "Normal".
const ListStyle* list_style(const QString& name)
{
    for (const ListStyle& style : LIST_STYLES)
        if (style.name == name)
            return &style;
    return nullptr;
}

int twips_from_points(double points) { return round_half_even_int(points * TWIPS_PER_POINT); }
int twips_from_mm(double mm) { return round_half_even_int(mm * TWIPS_PER_MM); }
// Font sizes are written in half points, so 10.5 points becomes 21.
int half_point_units(double points) { return round_half_even_int(points * 2.0); }
// A multiple of 1.5 becomes 360.
int line_value(double multiple) { return round_half_even_int(multiple * SINGLE_LINE); }

// Characters XML 1.0 cannot hold are left out: a stray control character in a scene would make
// every word processor refuse the whole file.
bool xml_allows(char16_t c)
{
    // Surrogates pass this test, as they lie above 0x20, so append_escaped has to deal with them
    // first.
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

void append_escaped(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character beyond the 16-bit range is two units that belong together. Both are copied
        // and the index moves past the second, which on its own would be dropped by the next
        // branch.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(c) || !xml_allows(c)) {
            // Half a surrogate pair has no valid UTF-8 form, so it is left out like the control
            // characters.
            continue;
        } else if (c == u'&') {
            out += QLatin1StringView("&amp;");
        } else if (c == u'<') {
            out += QLatin1StringView("&lt;");
        } else if (c == u'>') {
            out += QLatin1StringView("&gt;");
        } else if (c == u'"') {
            // Needed because the same escaping serves attribute values, where a bare quote would
            // end the value.
            out += QLatin1StringView("&quot;");
        } else {
            out += QChar(c);
        }
    }
}

QString xml_escaped(QStringView text)
{
    QString out;
    append_escaped(out, text);
    return out;
}

// Six hexadecimal digits, or none for anything that is not a colour.
QString hex_color(const QString& color)
{
    // The leading "#" is optional and is not captured: "#1a2b3c" gives "1A2B3C", while "red" or a
    // three-digit colour gives an empty string.
    static const QRegularExpression HEX(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = HEX.match(color);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

QString jc_value(DocxAlignment alignment)
{
    switch (alignment) {
    case DocxAlignment::Center:
        return QStringLiteral("center");
    case DocxAlignment::Right:
        return QStringLiteral("right");
    case DocxAlignment::Justify:
        // WordprocessingML calls justified text "both".
        return QStringLiteral("both");
    case DocxAlignment::Left:
        break;
    }
    return QStringLiteral("left");
}

QString list_style_id(const QString& name)
{
    const ListStyle* list = list_style(name);
    // An unknown name falls back to an id that styles_part defines, so no paragraph refers to a
    // missing style.
    return list ? list->id : QStringLiteral("Normal");
}

QString font_element(const QString& font)
{
    const QString name = xml_escaped(font);
    // Word picks a font separately for ASCII, other Latin, complex script and East Asian
    // characters. All four are set so that mixed text keeps one font.
    return QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\" w:eastAsia=\"%1\"/>").arg(name);
}

// Run properties in the order the schema gives them.
QString run_properties_xml(const DocxRunFormat& format)
{
    QString properties;
    if (!format.font.isEmpty())
        properties += font_element(format.font);
    // The elements ending in "Cs" do the same for complex scripts such as Arabic and Hebrew, which
    // ignore the plain ones.
    if (format.bold)
        properties += QLatin1StringView("<w:b/><w:bCs/>");
    if (format.italic)
        properties += QLatin1StringView("<w:i/><w:iCs/>");
    const QString color = hex_color(format.color);
    if (!color.isEmpty())
        properties += QStringLiteral("<w:color w:val=\"%1\"/>").arg(color);
    // A size of zero or less means none was given, and the run takes the size of its style.
    if (format.size_pt > 0.0)
        properties +=
            QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(half_point_units(format.size_pt));
    if (format.underline)
        properties += QLatin1StringView("<w:u w:val=\"single\"/>");
    // Without any settings no w:rPr element is written.
    return properties.isEmpty() ? properties : QStringLiteral("<w:rPr>%1</w:rPr>").arg(properties);
}

void append_run_text(QString& out, const QString& text)
{
    // Tabs and line ends inside the text are Word's own elements, not characters.
    qsizetype start = 0;
    // The loop runs one step past the end so that the last piece is written too. For "a\tb" it
    // writes "a" and a tab at index 1 and sets start to 2, then writes "b" at index 3. An empty
    // text writes nothing.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\t' && text[i] != u'\n')
            continue;
        if (i > start) {
            // Without xml:space, spaces at either end of a piece may be lost, and words in
            // neighbouring runs would close up.
            out += QLatin1StringView("<w:t xml:space=\"preserve\">");
            append_escaped(out, QStringView(text).sliced(start, i - start));
            out += QLatin1StringView("</w:t>");
        }
        if (i < text.size())
            out += text[i] == u'\t' ? QLatin1StringView("<w:tab/>") : QLatin1StringView("<w:br/>");
        start = i + 1;
    }
}

void append_run(QString& out, const DocxWriteRun& run)
{
    out += QLatin1StringView("<w:r>");
    out += run_properties_xml(run.format);
    // The text of a line-break run is ignored, just as in DocxWriteParagraph::text().
    if (run.line_break)
        out += QLatin1StringView("<w:br/>");
    else
        append_run_text(out, run.text);
    out += QLatin1StringView("</w:r>");
}

QString spacing_element(const std::optional<double>& before, const std::optional<double>& after,
                        const std::optional<double>& line)
{
    // Only missing values are left out. A zero is written, since it has to override the spacing a
    // style would bring.
    if (!before && !after && !line)
        return QString();
    QString spacing = QStringLiteral("<w:spacing");
    if (before)
        spacing += QStringLiteral(" w:before=\"%1\"").arg(twips_from_points(*before));
    if (after)
        spacing += QStringLiteral(" w:after=\"%1\"").arg(twips_from_points(*after));
    // With the rule "auto" the value counts 240ths of a line and grows with the font, rather than
    // being a fixed height.
    if (line)
        spacing += QStringLiteral(" w:line=\"%1\" w:lineRule=\"auto\"").arg(line_value(*line));
    return spacing + QStringLiteral("/>");
}

QString paragraph_properties_xml(const DocxWriteParagraph& paragraph)
{
    QString properties;
    // Normal is marked as the default paragraph style in styles_part, so it needs no reference.
    if (paragraph.style != QLatin1StringView("Normal"))
        properties += QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(list_style_id(paragraph.style));
    const ListStyle* list = list_style(paragraph.style);
    // A paragraph with its own numbering id leaves the numbering its style names and joins the
    // list of that id; the level still comes from the style. Without an id the style's shared
    // numbering applies. For other styles the id is ignored.
    if (list && paragraph.numbering)
        properties += QStringLiteral("<w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr>")
                          .arg(list->level)
                          .arg(*paragraph.numbering);
    if (paragraph.keep_with_next)
        properties += QLatin1StringView("<w:keepNext/>");
    properties += spacing_element(paragraph.space_before_pt, paragraph.space_after_pt, paragraph.line_spacing);
    // Zero or a negative indent is not written, which leaves the indent to the style.
    if (paragraph.first_line_indent_pt > 0.0)
        properties +=
            QStringLiteral("<w:ind w:firstLine=\"%1\"/>").arg(twips_from_points(paragraph.first_line_indent_pt));
    if (paragraph.alignment)
        properties += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(jc_value(*paragraph.alignment));
    return properties.isEmpty() ? properties : QStringLiteral("<w:pPr>%1</w:pPr>").arg(properties);
}

void append_paragraph(QString& out, const DocxWriteParagraph& paragraph)
{
    out += QLatin1StringView("<w:p>");
    out += paragraph_properties_xml(paragraph);
    // The break gets a run of its own ahead of the text, so the paragraph's text begins on the new
    // page.
    if (paragraph.page_break)
        out += QLatin1StringView("<w:r><w:br w:type=\"page\"/></w:r>");
    for (const DocxWriteRun& run : paragraph.runs)
        append_run(out, run);
    out += QLatin1StringView("</w:p>");
}

QString section_properties(const DocxSection& section)
{
    // The margins go clockwise from the top, and the arguments below must keep that order, as each
    // call fills the lowest marker left.
    return QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"/><w:pgMar w:top=\"%3\" w:right=\"%4\" "
                          "w:bottom=\"%5\" w:left=\"%6\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/>"
                          "</w:sectPr>")
        .arg(twips_from_mm(section.width_mm))
        .arg(twips_from_mm(section.height_mm))
        .arg(twips_from_mm(section.margin_top_mm))
        .arg(twips_from_mm(section.margin_right_mm))
        .arg(twips_from_mm(section.margin_bottom_mm))
        .arg(twips_from_mm(section.margin_left_mm));
}

QString list_style_element(const ListStyle& style)
{
    // Level 0 gives 720 twips and level 2 gives 1440. The hanging indent of 360 puts the mark that
    // far left of the text.
    const int indent = LIST_INDENT_TWIPS * (style.level + 2);
    return QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"%1\"><w:name w:val=\"%2\"/>"
                          "<w:basedOn w:val=\"Normal\"/><w:pPr><w:numPr><w:ilvl w:val=\"%3\"/>"
                          "<w:numId w:val=\"%4\"/></w:numPr><w:ind w:left=\"%5\" w:hanging=\"%6\"/></w:pPr>"
                          "</w:style>")
        .arg(style.id, style.name)
        .arg(style.level)
        .arg(style.numbering)
        .arg(indent)
        .arg(LIST_INDENT_TWIPS);
}

QString numbering_levels(bool bullets)
{
    static const QStringList BULLETS{QStringLiteral("\u2022"), QStringLiteral("\u25E6"), QStringLiteral("\u25AA")};
    QString levels;
    // Three levels, to match levels 0 to 2 of LIST_STYLES; a deeper list style needs another level
    // here and another bullet.
    for (int level = 0; level < 3; ++level)
        levels += QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"%2\"/>"
                                 "<w:lvlText w:val=\"%3\"/><w:lvlJc w:val=\"left\"/><w:pPr>"
                                 "<w:ind w:left=\"%4\" w:hanging=\"%5\"/></w:pPr></w:lvl>")
                      .arg(level)
                      .arg(bullets ? QStringLiteral("bullet") : QStringLiteral("decimal"))
                      .arg(bullets ? BULLETS[level] : QStringLiteral("%%1.").arg(level + 1))
                      .arg(LIST_INDENT_TWIPS * (level + 2))
                      .arg(LIST_INDENT_TWIPS);
    return levels;
}

// Each part's content type is found by its name or its extension. The part names here must match
// those that save() writes, with a leading slash added.
const QByteArray CONTENT_TYPES =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/numbering.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
    "</Types>";

// Tells a reader where the package's main document is; the target is relative to the root of the
// package.
QByteArray package_relationships()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"word/document.xml\"/>"
                          "</Relationships>")
        .arg(RELATIONSHIPS)
        .toUtf8();
}

// Targets are relative to the word folder, where document.xml lies. Both types take the same
// prefix, as one arg call replaces every %1.
QByteArray document_relationships()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"%1/styles\" Target=\"styles.xml\"/>"
                          "<Relationship Id=\"rId2\" Type=\"%1/numbering\" Target=\"numbering.xml\"/>"
                          "</Relationships>")
        .arg(RELATIONSHIPS)
        .toUtf8();
}

const QString XML_DECLARATION = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

}  // namespace

QString DocxWriteParagraph::text() const
{
    QString text;
    // Mirrors append_run: a line-break run counts as a newline, whatever text it holds.
    for (const DocxWriteRun& run : runs)
        text += run.line_break ? QStringLiteral("\n") : run.text;
    return text;
}

bool DocxDocument::has_style(const QString& name) { return name == QLatin1StringView("Normal") || list_style(name); }

DocxWriteParagraph& DocxDocument::add_paragraph(const QString& style)
{
    DocxWriteParagraph& paragraph = paragraphs.emplace_back();
    // An unknown style becomes Normal without an error; callers who need to know ask has_style
    // first.
    paragraph.style = has_style(style) ? style : QStringLiteral("Normal");
    return paragraph;
}

// The break stands in an empty Normal paragraph of its own.
void DocxDocument::add_page_break() { add_paragraph().page_break = true; }

// Returns 3 for the first list, 4 for the second. The caller puts the id into the numbering of the
// list's paragraphs, and numbering_part defines every id handed out through the same counter.
int DocxDocument::new_numbered_list() { return FIRST_OWN_NUMBERING + numbered_lists_++; }

QByteArray DocxDocument::document_part() const
{
    QString out = XML_DECLARATION;
    // A rough size per paragraph that spares the string repeated growth; longer documents still
    // fit.
    out.reserve(paragraphs.size() * 400);
    out += QStringLiteral("<w:document xmlns:w=\"%1\"><w:body>").arg(WORDML_NAMESPACE);
    for (const DocxWriteParagraph& paragraph : paragraphs)
        append_paragraph(out, paragraph);
    // The schema wants the section's properties as the last element of the body.
    out += section_properties(section);
    out += QLatin1StringView("</w:body></w:document>");
    return out.toUtf8();
}

QByteArray DocxDocument::styles_part() const
{
    // Filled by position, so it depends on the order of the fields in DocxRunFormat.
    DocxRunFormat normal_run{normal.font, normal.size_pt, normal.color};
    QString out = XML_DECLARATION;
    // The three arguments are filled in a single pass, so a font name that contains "%3" is not
    // taken for a marker.
    out += QStringLiteral("<w:styles xmlns:w=\"%1\"><w:docDefaults><w:rPrDefault>%2</w:rPrDefault>"
                          "<w:pPrDefault><w:pPr>%3</w:pPr></w:pPrDefault></w:docDefaults>")
               .arg(WORDML_NAMESPACE, run_properties_xml(normal_run),
                    spacing_element(0.0, normal.space_after_pt, normal.line_spacing));
    // Repeats the document defaults in Normal itself; the list styles take them over through
    // basedOn.
    out +=
        QStringLiteral("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                       "<w:qFormat/><w:pPr>%1</w:pPr>%2</w:style>")
            .arg(spacing_element(0.0, normal.space_after_pt, normal.line_spacing), run_properties_xml(normal_run));
    for (const ListStyle& style : LIST_STYLES)
        out += list_style_element(style);
    out += QLatin1StringView("</w:styles>");
    return out.toUtf8();
}

QByteArray DocxDocument::numbering_part() const
{
    QString out = XML_DECLARATION;
    out += QStringLiteral("<w:numbering xmlns:w=\"%1\">").arg(WORDML_NAMESPACE);
    // Definition 0 holds the bullets and definition 1 the numbers. The schema wants all
    // definitions ahead of the w:num elements that refer to them.
    out += QStringLiteral("<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>%1"
                          "</w:abstractNum>")
               .arg(numbering_levels(true));
    out += QStringLiteral("<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>%1"
                          "</w:abstractNum>")
               .arg(numbering_levels(false));
    out += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"0\"/></w:num>").arg(BULLET_NUMBERING);
    out += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/></w:num>").arg(DECIMAL_NUMBERING);
    // Each numbered list of the text counts from 1 again, at every level.
    for (int id = FIRST_OWN_NUMBERING; id < FIRST_OWN_NUMBERING + numbered_lists_; ++id) {
        out += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/>").arg(id);
        // Lists that share a definition would otherwise count on from one another, so each level
        // is told to start again.
        for (int level = 0; level < 3; ++level)
            out += QStringLiteral("<w:lvlOverride w:ilvl=\"%1\"><w:startOverride w:val=\"1\"/></w:lvlOverride>")
                       .arg(level);
        out += QLatin1StringView("</w:num>");
    }
    out += QLatin1StringView("</w:numbering>");
    return out.toUtf8();
}

void DocxDocument::save(const QString& path) const
{
    // All parts are built before the file is opened, so a failure here touches nothing on disk.
    const QByteArray document = document_part();
    const QByteArray styles = styles_part();
    const QByteArray numbering = numbering_part();
    const QByteArray package_rels = package_relationships();
    const QByteArray document_rels = document_relationships();
    // QSaveFile writes to a temporary file and replaces the target only on commit. If anything
    // throws before that, an existing document stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
    ZipWriter zip(file);
    zip.add("[Content_Types].xml", CONTENT_TYPES, ZipCompression::Deflated);
    zip.add("_rels/.rels", package_rels, ZipCompression::Deflated);
    zip.add("word/_rels/document.xml.rels", document_rels, ZipCompression::Deflated);
    zip.add("word/document.xml", document, ZipCompression::Deflated);
    zip.add("word/styles.xml", styles, ZipCompression::Deflated);
    zip.add("word/numbering.xml", numbering, ZipCompression::Deflated);
    // The archive has to be finished before the commit, which closes the file.
    zip.close();
    // The commit also fails if an earlier write did, so a full disk is reported here at the
    // latest.
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}
