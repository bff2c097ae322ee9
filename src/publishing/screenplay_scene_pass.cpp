/*
 * Turns the cleaned HTML of a scene into screenplay layout. ScreenplayScenePass::apply reads the
 * paragraphs, has each non-empty one recognised as heading, transition or other line, drops the
 * empty ones around headings and renders the rest, copying the text between paragraphs as it is.
 * Headings are rebuilt from their plain text, while other lines keep their inner markup and get a
 * changed start tag. The scene number lives in the pass object and runs on from one apply call to
 * the next, so scenes must be passed in reading order.
 */
#include "publishing/screenplay_scene_pass.h"

#include "model/screenplay_elements.h"
#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/scene_html_passes.h"

namespace {

// The gutter that holds the scene number; action lines move in by the same amount so that they
// line up with the heading text.
constexpr int GUTTER_PX = 38;

// The relative position makes the paragraph the reference for the absolutely placed number, and
// the padding keeps the heading text clear of it: 30px of number in 38px of gutter.
const QString HEADING_PARAGRAPH_STYLE =
    QStringLiteral("position: relative; margin: 1em 0 1em 0; padding: 0 0 0 %1px;").arg(GUTTER_PX);
const QString SCENE_NUMBER_STYLE =
    QStringLiteral("position: absolute; left: 0; top: 0; width: 30px; text-align: left; "
                   "font-family: 'Courier Prime', 'Courier New', monospace; font-weight: bold;");
// Has no semicolon of its own; code that appends it adds one.
const QString GUTTER_MARGIN = QStringLiteral("margin-left:%1px").arg(GUTTER_PX);
const QString TRANSITION_STYLE = QStringLiteral("text-align: right; text-transform: uppercase;");

// The stored style gives way to the fixed heading style, which goes in just before the tag's
// closing bracket, its last character.
QString heading_start_tag(QStringView html, const HtmlTag& tag)
{
    QString start = rewrite_tag_attributes(html, tag, {}, [](const HtmlAttribute& attribute) {
        return attribute.is(QLatin1StringView("style")) && attribute.quote == u'"';
    });
    start.insert(start.size() - 1, QStringLiteral(" style=\"%1\"").arg(HEADING_PARAGRAPH_STYLE));
    return start;
}

QString render_heading(const ScreenplayParagraph& paragraph, QStringView html, const HtmlTag& start,
                       const QString& heading_style, std::optional<int>& number)
{
    QString content;
    // The number is the caller's and is counted up in place: at 7 the heading shows "7." and 8 is
    // left for the next one. Without a number, the span is left out.
    if (number)
        content += QStringLiteral("<span class=\"scene-num\" style=\"%1\">%2.</span>")
                       .arg(SCENE_NUMBER_STYLE)
                       .arg((*number)++);
    // Escaping comes after the change to capitals, which would otherwise damage entities such as
    // the one for an ampersand. Bold or italic markup inside the stored heading is lost, since
    // plain text is all that is used.
    const QString text = html_escape(paragraph.upper_text);
    content += heading_style.isEmpty() ? QStringLiteral("<span>%1</span>").arg(text)
                                       : QStringLiteral("<span style=\"%1\">%2</span>").arg(heading_style, text);
    QString rendered = heading_start_tag(html, start) + content;
    rendered += paragraph.close_tag;
    return rendered;
}

// A length, its unit dropped; none when unreadable.
std::optional<double> css_length(QStringView value)
{
    // "38px" gives 38 and "0" gives 0, while "5%" or a bare "px" gives none. Units are not
    // converted, so "2em" and "2px" both give 2.
    while (!value.isEmpty() && value.back().isLetter())
        value.chop(1);
    bool ok = false;
    const double length = value.toDouble(&ok);
    return ok ? std::optional<double>(length) : std::nullopt;
}

// What recognition reads of a paragraph: its margins, its alignment and the element it carries.
StoredParagraph stored_paragraph(QStringView body, const HtmlTag& start, const QString& text)
{
    // -1 is Qt's value for a text block without a user state, and it stays when the style names
    // none.
    StoredParagraph paragraph{text, {}, -1};
    const auto value = [&](const HtmlAttribute& attribute) {
        return body.sliced(attribute.value_begin, attribute.value_end - attribute.value_begin);
    };
    if (const HtmlAttribute* align = start.attribute(QLatin1StringView("align")))
        paragraph.placement.aligned_right = value(*align).compare(u"right", Qt::CaseInsensitive) == 0;
    const HtmlAttribute* style = start.attribute(QLatin1StringView("style"));
    // A paragraph without a style runs through an empty list and keeps the defaults. An unreadable
    // margin counts as 0.
    for (const CssDeclaration& declaration : style ? css_declarations(value(*style)) : QList<CssDeclaration>()) {
        if (declaration.is(QLatin1StringView("margin-left")))
            paragraph.placement.left_margin = css_length(declaration.value()).value_or(0.0);
        else if (declaration.is(QLatin1StringView("margin-right")))
            paragraph.placement.right_margin = css_length(declaration.value()).value_or(0.0);
        else if (declaration.is(QLatin1StringView("-qt-user-state")))
            paragraph.user_state = declaration.value().toInt();
    }
    return paragraph;
}

// Where a style sets its left margin, if it does, and whether the line starts at the left edge.
struct LeftMargin {
    std::optional<CssDeclaration> declaration;  // none: the style sets no left margin
    bool at_left_edge = true;                   // 0, or none at all
};

LeftMargin left_margin(QStringView style)
{
    for (const CssDeclaration& declaration : css_declarations(style)) {
        if (!declaration.is(QLatin1StringView("margin-left")))
            continue;
        // An unreadable length compares unequal to 0.0, so such a line does not count as being at
        // the left edge and keeps its style.
        return {declaration, css_length(declaration.value()) == 0.0};
    }
    return {};
}

// The style value with a left margin of 0 moved into the gutter.
QString into_gutter(QStringView style)
{
    const LeftMargin margin = left_margin(style);
    // A line with an indent of its own keeps it; the gutter is for lines that start at the edge.
    if (!margin.at_left_edge)
        return style.toString();
    if (margin.declaration) {
        const QStringView replaced = margin.declaration->text;
        // The declaration's text is a view into this same style, so the distance between the two
        // pointers is its offset. This holds only as long as css_declarations returns views and
        // not copies. "margin-left:0px" becomes "margin-left:38px", and what stands around it is
        // kept.
        const qsizetype begin = replaced.data() - style.data();
        QString moved = style.first(begin).toString() + GUTTER_MARGIN;
        moved += style.sliced(begin + replaced.size());
        return moved;
    }
    // No left margin to replace, so one is added at the end: "color:red" becomes "color:red;
    // margin-left:38px;", and an empty style becomes "margin-left:38px;".
    QString moved = style.trimmed().toString();
    if (!moved.isEmpty() && !moved.endsWith(u';'))
        moved += u';';
    return moved + (moved.isEmpty() ? QString() : QStringLiteral(" ")) + GUTTER_MARGIN + u';';
}

// A transition's place as the element says, which the renderer does not take from the stored
// align attribute: against the right margin, in capitals.
QString as_transition(QStringView style)
{
    // "margin-left:0px" becomes "margin-left:38px; text-align: right; text-transform: uppercase;".
    // The transition style comes last so that it wins over an earlier text-align in the same
    // attribute.
    QString placed = into_gutter(style);
    if (!placed.isEmpty() && !placed.endsWith(u';'))
        placed += u';';
    return placed + QStringLiteral(" %1").arg(TRANSITION_STYLE);
}

QString render_line(const ScreenplayParagraph& paragraph, QStringView html, const HtmlTag& start)
{
    QString start_tag = rewrite_tag_attributes(html, start, paragraph.transition ? as_transition : into_gutter);
    // The rewriting above works on an existing style attribute; a tag without one gets a new
    // attribute with the same gutter margin and, for a transition, the same placement.
    if (!start.attribute(QLatin1StringView("style")))
        start_tag.insert(start_tag.size() - 1,
                         QStringLiteral(" style=\"%1;%2\"")
                             .arg(GUTTER_MARGIN, paragraph.transition ? u' ' + TRANSITION_STYLE : QString()));
    start_tag += paragraph.inner_html;
    start_tag += paragraph.close_tag;
    // Runs over the whole paragraph, inner elements included, so that the family set for the body
    // shows. Headings do not pass through here, which keeps the font family of their scene number.
    return _strip_font_family_everywhere(start_tag);
}

// Marks the runs of empty paragraphs next to a heading, before or after it.
QList<bool> blank_lines_around_headings(const QList<ScreenplayParagraph>& paragraphs)
{
    // Headings bring margins of their own. In the order text, empty, empty, heading, empty, text,
    // the paragraphs 1, 2 and 4 are marked; the walk each way stops at the first paragraph with
    // text, and empty ones elsewhere stay.
    QList<bool> dropped(paragraphs.size(), false);
    for (qsizetype heading = 0; heading < paragraphs.size(); ++heading) {
        if (!paragraphs[heading].heading)
            continue;
        for (qsizetype before = heading - 1; before >= 0 && paragraphs[before].empty; --before)
            dropped[before] = true;
        for (qsizetype after = heading + 1; after < paragraphs.size() && paragraphs[after].empty; ++after)
            dropped[after] = true;
    }
    return dropped;
}

}  // namespace

// The tags and inner HTML are views into the body, and begin and end are offsets in it, so the
// body must stay alive and unchanged while the list is in use.
QList<ScreenplayParagraph> ScreenplayParagraph::read_all(QStringView body)
{
    QList<ScreenplayParagraph> paragraphs;
    for (std::optional<HtmlParagraph> found = next_html_paragraph(body, 0); found;
         found = next_html_paragraph(body, found->end.end)) {
        ScreenplayParagraph paragraph;
        paragraph.begin = found->start.begin;
        paragraph.end = found->end.end;
        paragraph.open_tag = body.sliced(found->start.begin, found->start.end - found->start.begin);
        paragraph.inner_html = found->inner(body);
        paragraph.close_tag = body.sliced(found->end.begin, found->end.end - found->end.begin);
        // With no-break spaces turned into blanks, recognition sees ordinary text, and a paragraph
        // that holds nothing else counts as empty.
        paragraph.text = html_plain_text(paragraph.inner_html).replace(QChar(0x00a0), u' ').trimmed();
        paragraph.upper_text = paragraph.text.toUpper();
        paragraph.empty = paragraph.text.isEmpty();
        // The pass does not know the grid the text was stored on, and needs none to find headings
        // and transitions.
        const std::optional<ElementType> element =
            paragraph.empty ? std::nullopt
                            : recognise_element(stored_paragraph(body, found->start, paragraph.text), std::nullopt);
        // An empty paragraph has no element, which equals neither type, so it is never a heading
        // or a transition.
        paragraph.heading = element == ElementType::SCENE;
        paragraph.transition = element == ElementType::TRANSITION;
        paragraphs.append(paragraph);
    }
    return paragraphs;
}

// Choices are compared exactly, case included. "Bold & Underlined" meets both conditions and gives
// "font-weight: bold; text-decoration: underline;"; a choice that meets neither gives an empty
// style, for which render_heading writes a plain span.
QString screenplay_heading_style(const QString& choice)
{
    QString style;
    if (choice == QLatin1StringView("Bold") || choice == QLatin1StringView("Bold & Underlined"))
        style += QLatin1StringView("font-weight: bold;");
    if (choice == QLatin1StringView("Underlined") || choice == QLatin1StringView("Bold & Underlined"))
        style += (style.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1StringView("text-decoration: underline;");
    return style;
}

QString _render_screenplay_paragraph(const ScreenplayParagraph& paragraph, const QString& heading_style,
                                     std::optional<int>& number)
{
    // The start tag is read again from the paragraph's own text, where its attributes lie.
    const QStringView html = paragraph.open_tag;
    const std::optional<HtmlTag> start = next_html_tag(html, 0);
    // A start tag that cannot be read leaves the paragraph as it was stored.
    if (!start)
        return QStringList{paragraph.open_tag.toString(), paragraph.inner_html.toString(),
                           paragraph.close_tag.toString()}
            .join(QString());
    return paragraph.heading ? render_heading(paragraph, html, *start, heading_style, number)
                             : render_line(paragraph, html, *start);
}

// The style taken here is the CSS that screenplay_heading_style returns, not the name of the
// choice. An empty number turns numbering off for the life of the pass.
ScreenplayScenePass::ScreenplayScenePass(QString heading_style, bool number_headings)
    : heading_style_(std::move(heading_style)), next_number_(number_headings ? std::optional<int>(1) : std::nullopt)
{
}

QString ScreenplayScenePass::apply(const QString& body)
{
    const QList<ScreenplayParagraph> paragraphs = ScreenplayParagraph::read_all(body);
    if (paragraphs.isEmpty())
        return body;
    const QList<bool> dropped = blank_lines_around_headings(paragraphs);
    QString out;
    out.reserve(body.size() + body.size() / 4);
    // The body up to this offset has been dealt with. Moving it past a dropped paragraph without
    // writing anything is what removes that paragraph, while the text before it is still copied.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const ScreenplayParagraph& paragraph = paragraphs[i];
        out += QStringView(body).sliced(copied, paragraph.begin - copied);
        if (!dropped[i])
            out += _render_screenplay_paragraph(paragraph, heading_style_, next_number_);
        copied = paragraph.end;
    }
    out += QStringView(body).sliced(copied);
    return out;
}
