/*
 * Cleans and reshapes a scene's HTML by scanning for tags, without building a document tree.
 * _clean_html_body() cuts the fragment out of the editor's page and turns tabs into spaces, except
 * those opening a paragraph, which _apply_paragraph_indent() can later count as a first-line
 * indent. The stripping functions in between remove style declarations by tag and property. No
 * state is shared; the cutting loops append the stretch since the last cut and move a `copied`
 * mark past what goes, so the rest stays as written.
 */
#include "publishing/scene_html_passes.h"

#include "publishing/html_tags.h"

#include <algorithm>
#include <array>

namespace {

constexpr QLatin1StringView TAB_AS_SPACES("        ");
constexpr QChar NO_BREAK_SPACE(0x00a0);

using namespace Qt::StringLiterals;

// Tags not named here keep their style as it is; a `div` is one of them.
constexpr std::array TYPOGRAPHY_TAGS{"b"_L1,     "i"_L1,     "p"_L1,      "u"_L1,     "em"_L1,   "h1"_L1,    "h2"_L1,
                                     "h3"_L1,    "h4"_L1,    "h5"_L1,     "h6"_L1,    "li"_L1,   "ol"_L1,    "td"_L1,
                                     "th"_L1,    "tr"_L1,    "ul"_L1,     "img"_L1,   "span"_L1, "table"_L1, "tbody"_L1,
                                     "tfoot"_L1, "thead"_L1, "figure"_L1, "strong"_L1};
// These lose their box properties as well. A `td` is not among them: its font-size goes, but its
// padding and background stay.
constexpr std::array BLOCK_TAGS{"p"_L1,  "h1"_L1, "h2"_L1, "h3"_L1, "h4"_L1,
                                "h5"_L1, "h6"_L1, "li"_L1, "ol"_L1, "ul"_L1};

constexpr std::array TYPOGRAPHY_PROPERTIES{"font-family"_L1, "font-size"_L1, "color"_L1};
constexpr std::array BLOCK_BOX_PROPERTIES{
    "margin"_L1,      "margin-top"_L1,  "margin-right"_L1,  "margin-bottom"_L1,    "margin-left"_L1,
    "padding"_L1,     "padding-top"_L1, "padding-right"_L1, "padding-bottom"_L1,   "padding-left"_L1,
    "line-height"_L1, "text-align"_L1,  "background"_L1,    "background-color"_L1,
};

template <size_t N>
bool one_of(QStringView name, const std::array<QLatin1StringView, N>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](QLatin1StringView candidate) { return name.compare(candidate, Qt::CaseInsensitive) == 0; });
}

// The prefixes reach further than sides and radii: `border-collapse` goes too, as does
// `-qt-block-indent`. `text-indent` is not picked here; _apply_paragraph_indent() replaces it in
// the paragraphs it indents.
bool is_block_box_property(QStringView property)
{
    // Borders in every form: sides, their widths, styles and colours, and the radii.
    return one_of(property, BLOCK_BOX_PROPERTIES) || property.startsWith("border"_L1, Qt::CaseInsensitive)
           || property.startsWith("-qt-"_L1, Qt::CaseInsensitive);
}

// The declarations of `style` that `removed` does not pick, tidied; `style` itself when none is
// picked and `tidy_always` is off.
template <typename Removed>
QString without_declarations(QStringView style, Removed&& removed, bool tidy_always)
{
    // Views into `style`, so no declaration is copied until the result is put together.
    QList<QStringView> kept;
    bool changed = false;
    for (const CssDeclaration& declaration : css_declarations(style)) {
        if (removed(declaration.property()))
            changed = true;
        else
            kept.append(declaration.text);
    }
    return changed || tidy_always ? tidy_declarations(kept) : style.toString();
}

// The start of the body between <body ...> and </body>, and its end; none without both.
std::optional<std::pair<qsizetype, qsizetype>> body_bounds(QStringView html)
{
    for (qsizetype at = html.indexOf(u"<body", 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(u"<body", at + 1, Qt::CaseInsensitive)) {
        const std::optional<HtmlTag> tag = next_html_tag(html, at);
        // A match may be the start of a longer name or no tag at all. The search then goes on one
        // character further instead of giving up.
        if (!tag || tag->begin != at || !tag->opens(QLatin1StringView("body")))
            continue;
        const qsizetype close = html.indexOf(u"</body", tag->end, Qt::CaseInsensitive);
        if (close < 0)
            return std::nullopt;
        return std::pair{tag->end, close};
    }
    return std::nullopt;
}

QString without_document_types(QStringView html)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(u"<!doctype", 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(u"<!doctype", copied, Qt::CaseInsensitive)) {
        const qsizetype close = html.indexOf(u'>', at);
        // An unclosed document type ends the search, and everything from it on is kept as written.
        if (close < 0)
            break;
        out += html.sliced(copied, at - copied);
        copied = close + 1;
    }
    out += html.sliced(copied);
    return out;
}

// A fragment without a complete body: its document type, head and html tags go.
QString without_document_frame(QStringView html)
{
    const QString text = without_document_types(html);
    QString out;
    qsizetype copied = 0;
    std::optional<HtmlTag> tag = next_html_tag(text, 0);
    while (tag) {
        qsizetype resume = tag->end;
        // Takes the opening and the closing tag alike, one at a time, while what lies between them
        // stays.
        if (tag->is(QLatin1StringView("html"))) {
            out += QStringView(text).sliced(copied, tag->begin - copied);
            copied = tag->end;
        } else if (tag->opens(QLatin1StringView("head"))) {
            std::optional<HtmlTag> close = next_html_tag(text, tag->end);
            while (close && !close->closes(QLatin1StringView("head")))
                close = next_html_tag(text, close->end);
            // Without a closing tag the head is left in place and the scan goes on behind its
            // opening tag; cutting to the end would lose the scene's text.
            if (close) {
                out += QStringView(text).sliced(copied, tag->begin - copied);
                copied = resume = close->end;
            }
        }
        tag = next_html_tag(text, resume);
    }
    out += QStringView(text).sliced(copied);
    return out.trimmed();
}

// Appends `text` with every tab as spaces, in runs.
void append_detabbed(QString& out, QStringView text)
{
    qsizetype copied = 0;
    for (qsizetype tab = text.indexOf(u'\t'); tab >= 0; tab = text.indexOf(u'\t', copied)) {
        out += text.sliced(copied, tab - copied);
        out += TAB_AS_SPACES;
        copied = tab + 1;
    }
    out += text.sliced(copied);
}

// Tabs become spaces but those that open a paragraph's text, past the paragraph's opening tags.
QString detab_keeping_paragraph_indents(QStringView html)
{
    QString out;
    // Each replaced tab adds seven characters, eight spaces for one tab: 100 characters with 3
    // tabs need at most 121. Tabs that are kept make this a little too large, which does no harm.
    out.reserve(html.size() + html.count(u'\t') * 7);
    // True from a paragraph's start tag until text other than tabs, or a closing tag, is met;
    // further opening tags leave it on. In a paragraph whose `span` holds two tabs, "A", a tab and
    // "B", the first two tabs are kept and the one between the letters becomes eight spaces.
    bool paragraph_start = false;
    qsizetype at = 0;
    while (true) {
        const std::optional<HtmlTag> tag = next_html_tag(html, at);
        const qsizetype text_end = tag ? tag->begin : html.size();
        if (paragraph_start && at < text_end) {
            qsizetype tabs_end = at;
            while (tabs_end < text_end && html[tabs_end] == u'\t')
                ++tabs_end;
            out += html.sliced(at, tabs_end - at);
            // A stretch of nothing but tabs leaves the flag on, so tabs behind a following opening
            // tag are kept as well.
            paragraph_start = tabs_end == text_end;
            at = tabs_end;
        }
        append_detabbed(out, html.sliced(at, text_end - at));
        if (!tag)
            return out;
        out += html.sliced(tag->begin, tag->end - tag->begin);
        if (tag->closing)
            paragraph_start = false;
        else if (tag->is(QLatin1StringView("p")))
            paragraph_start = true;
        at = tag->end;
    }
}

// The opening tag that starts exactly at `at`, if one does.
std::optional<HtmlTag> opening_tag_at(QStringView html, qsizetype at)
{
    // Spares a search through the text when no tag can start here. The scanner may also find a tag
    // further on, which the test on `begin` below turns away.
    if (at >= html.size() || html[at] != u'<')
        return std::nullopt;
    std::optional<HtmlTag> tag = next_html_tag(html, at);
    return tag && tag->begin == at && !tag->closing ? tag : std::nullopt;
}

// Where a paragraph's text begins: past the opening tags that directly follow its start tag.
qsizetype text_start(QStringView html, qsizetype at)
{
    while (const std::optional<HtmlTag> tag = opening_tag_at(html, at))
        at = tag->end;
    return at;
}

// The length of the blank (a space, a tab or a no-break space, also as a reference) at `at`.
qsizetype blank_length(QStringView html, qsizetype at)
{
    // `at` must lie inside the text, as it is read unchecked; the caller's loop sees to that. Of
    // the written references, just the two spellings below count as blanks.
    const QChar c = html[at];
    if (c == u' ' || c == u'\t' || c == NO_BREAK_SPACE)
        return 1;
    for (const QLatin1StringView reference : {QLatin1StringView("&nbsp;"), QLatin1StringView("&#160;")})
        if (html.sliced(at).startsWith(reference))
            return reference.size();
    return 0;
}

// The inner HTML of a paragraph without the blanks its text starts with; opening tags stay.
QString without_leading_blanks(QStringView html, qsizetype begin, qsizetype end)
{
    QString out;
    qsizetype at = begin;
    // Opening tags are copied and blanks skipped in whatever order they come: a no-break space, a
    // `b` tag, a tab and "Text" leave the `b` tag and "Text". A closing tag ends the loop just as
    // text does.
    while (at < end) {
        const std::optional<HtmlTag> tag = opening_tag_at(html, at);
        if (tag && tag->end <= end) {
            out += html.sliced(at, tag->end - at);
            at = tag->end;
        } else if (const qsizetype blank = blank_length(html, at)) {
            at += blank;
        } else {
            break;
        }
    }
    out += html.sliced(at, end - at);
    return out;
}

// Removes the text-indent declarations from a style value, keeping the rest as written; blank
// when nothing but blanks and separators is left.
QString without_text_indent(QStringView style)
{
    QString out;
    qsizetype copied = 0;
    for (const CssDeclaration& declaration : css_declarations(style)) {
        if (!declaration.is("text-indent"_L1))
            continue;
        out += style.sliced(copied, declaration.begin - copied);
        copied = declaration.end;
    }
    out += style.sliced(copied);
    // Leftover semicolons and blanks count as nothing, so the new indent is not followed by stray
    // separators.
    const bool only_separators =
        std::all_of(out.cbegin(), out.cend(), [](QChar c) { return c.isSpace() || c == u';'; });
    return only_separators ? QString() : out;
}

// The paragraph's start tag with `indent` in front of its first style attribute's value.
QString indented_start_tag(QStringView html, const HtmlTag& tag, const QString& indent)
{
    // Serves twice. In the callback it lets the first style value alone receive the indent, while
    // later ones merely lose theirs; still true afterwards, it shows that the callback never ran.
    bool first = true;
    QString rewritten = rewrite_tag_attributes(html, tag, [&](QStringView style) {
        const QString rest = without_text_indent(style);
        if (!std::exchange(first, false))
            return rest;
        return indent + rest;
    });
    // The last character of a start tag is its closing bracket, so the new attribute goes in just
    // before it.
    if (first)  // no style attribute
        rewritten.insert(rewritten.size() - 1, QStringLiteral(" style=\"%1\"").arg(indent));
    return rewritten;
}

// With `automatic`, a paragraph is indented by one `tab_em` and its leading blanks are dropped,
// however many there were. Otherwise the tabs at the start of its text are counted: three tabs at
// 1.5 em give "text-indent:4.50em;".
QString indent_paragraph(QStringView html, const HtmlParagraph& paragraph, double tab_em, bool automatic)
{
    const qsizetype inner_begin = paragraph.start.end;
    const qsizetype inner_end = paragraph.end.begin;
    QString inner;
    double indent_em = tab_em;
    if (automatic) {
        inner = without_leading_blanks(html, inner_begin, inner_end);
    } else {
        const qsizetype text = text_start(html, inner_begin);
        qsizetype tabs = 0;
        while (text + tabs < inner_end && html[text + tabs] == u'\t')
            ++tabs;
        // No tabs means no indent was typed: the paragraph is returned unchanged, with any
        // text-indent of its own.
        if (tabs == 0)
            return html.sliced(paragraph.start.begin, paragraph.end.end - paragraph.start.begin).toString();
        // Keeps the opening tags in front of the tabs and cuts out the tabs alone, so that they do
        // not add to the indent that replaces them.
        inner = html.sliced(inner_begin, text - inner_begin).toString();
        inner += html.sliced(text + tabs, inner_end - text - tabs);
        indent_em = double(tabs) * tab_em;
    }
    const QString indent = QStringLiteral("text-indent:%1em;").arg(indent_em, 0, 'f', 2);
    QString indented = indented_start_tag(html, paragraph.start, indent) + inner;
    indented += html.sliced(paragraph.end.begin, paragraph.end.end - paragraph.end.begin);
    return indented;
}

// The start tag without the editor's typography (see _strip_inline_font_styles); none when it
// keeps all it has.
std::optional<QString> without_typography(QStringView html, const HtmlTag& tag)
{
    if (tag.closing)
        return std::nullopt;
    if (!one_of(tag.name, TYPOGRAPHY_TAGS))
        return std::nullopt;
    const bool block = one_of(tag.name, BLOCK_TAGS);
    // Fonts and colour go from each listed tag, box properties from the block tags alone.
    const auto removed = [block](QStringView property) {
        return one_of(property, TYPOGRAPHY_PROPERTIES) || (block && is_block_box_property(property));
    };
    // A picture also loses its width and height attributes. A width given in its style stays,
    // since no list above names it.
    const bool image = tag.is("img"_L1);
    return rewrite_tag_attributes(
        html, tag, [&](QStringView style) { return without_declarations(style, removed, true); },
        [image](const HtmlAttribute& attribute) {
            return image && (attribute.is(QLatin1StringView("width")) || attribute.is(QLatin1StringView("height")));
        });
}

bool starts_with_designer_reference(QStringView text)
{
    return text.startsWith(u"[frame:", Qt::CaseInsensitive) || text.startsWith(u"[page:", Qt::CaseInsensitive);
}

}  // namespace

// A page with both body tags gives what lies between them, trimmed; anything else goes through
// without_document_frame(). Tabs are dealt with last, so none are converted in parts that are cut
// away.
QString _clean_html_body(const QString& html)
{
    if (html.isEmpty())
        return QString();
    const auto bounds = body_bounds(html);
    const QString body =
        bounds ? QStringView(html).sliced(bounds->first, bounds->second - bounds->first).trimmed().toString()
               : without_document_frame(html);
    return detab_keeping_paragraph_indents(body);
}

// Unlike _clean_html_body(), spares no tab: those opening a paragraph become spaces too.
QString _detab(const QString& text)
{
    QString out;
    out.reserve(text.size());
    append_detabbed(out, text);
    return out;
}

QString _strip_inline_font_styles(const QString& html)
{
    return rewrite_tags(html, [&](const HtmlTag& tag) { return without_typography(html, tag); });
}

QString _strip_inline_font_styles(const QString& html, SceneMarkup& markup)
{
    // Starts afresh, so findings the caller's object held from another text do not linger.
    markup = SceneMarkup();
    qsizetype walked = 0;
    QString stripped = rewrite_tags(html, [&](const HtmlTag& tag) {
        markup.note_tag(tag);
        walked = tag.end;
        return without_typography(html, tag);
    });
    // The walk ends with the last tag visited, and what follows it is searched separately; a
    // finding from either side counts. In a text without tags `walked` stays 0 and the whole of it
    // is searched.
    const SceneMarkup rest = SceneMarkup::of(QStringView(html).sliced(walked));
    markup.tables = markup.tables || rest.tables;
    markup.pictures = markup.pictures || rest.pictures;
    // Looked for in the whole text, since the walk reports tags and not the text between them.
    markup.tokens = SceneMarkup::tokens_in(html);
    return stripped;
}

QString without_style_declarations(const QString& html, const TagFilter& in_tag, const PropertyFilter& removed)
{
    return rewrite_tags(html, [&](const HtmlTag& tag) -> std::optional<QString> {
        // Closing tags and tags without a style are turned away before `in_tag` is asked, so a
        // filter may count on an opening tag with a style attribute.
        if (tag.closing || !tag.attribute(QLatin1StringView("style")) || !in_tag(tag))
            return std::nullopt;
        // With tidying off, a style from which nothing is removed stays exactly as written, unlike
        // in _strip_inline_font_styles().
        return rewrite_tag_attributes(html, tag,
                                      [&](QStringView style) { return without_declarations(style, removed, false); });
    });
}

QString _strip_font_family_everywhere(const QString& html)
{
    return without_style_declarations(
        html, [](const HtmlTag&) { return true; },
        [](QStringView property) { return property.compare("font-family"_L1, Qt::CaseInsensitive) == 0; });
}

QString _apply_paragraph_indent(const QString& html, double tab_em, bool automatic)
{
    QString out;
    // Leaves a sixteenth of room for the added indents, 1,000 characters for a text of 16,000. It
    // is an estimate: a longer result merely makes the string grow again.
    out.reserve(html.size() + html.size() / 16);
    qsizetype copied = 0;
    for (std::optional<HtmlParagraph> paragraph = next_html_paragraph(html, 0); paragraph;
         paragraph = next_html_paragraph(html, paragraph->end.end)) {
        out += QStringView(html).sliced(copied, paragraph->start.begin - copied);
        out += indent_paragraph(html, *paragraph, tab_em, automatic);
        copied = paragraph->end.end;
    }
    out += QStringView(html).sliced(copied);
    return out;
}

bool _html_ends_with_blank_paragraph(const QString& html)
{
    std::optional<HtmlParagraph> last;
    // Walks forward through the paragraphs to find the last one. Text behind it is not looked at,
    // and a text without paragraphs gives false.
    for (std::optional<HtmlParagraph> paragraph = next_html_paragraph(html, 0); paragraph;
         paragraph = next_html_paragraph(html, paragraph->end.end))
        last = paragraph;
    if (!last)
        return false;
    // No-break spaces are made plain ones first, so a paragraph holding nothing else counts as
    // blank.
    return html_plain_text(last->inner(html)).replace(NO_BREAK_SPACE, u' ').trimmed().isEmpty();
}

QString remove_designer_references(const QString& html)
{
    QString out;
    qsizetype copied = 0;
    // Other brackets, such as "[1]", are passed over and stay. The blanks around a removed
    // reference stay too: "A [page:3] B" keeps both spaces between the letters.
    for (qsizetype at = html.indexOf(u'['); at >= 0; at = html.indexOf(u'[', at + 1)) {
        if (!starts_with_designer_reference(QStringView(html).sliced(at)))
            continue;
        const qsizetype close = html.indexOf(u']', at);
        // An unclosed reference stops the search, and the text from there on is kept.
        if (close < 0)
            break;
        out += QStringView(html).sliced(copied, at - copied);
        copied = close + 1;
        // Goes on behind the closing bracket, so brackets inside the removed reference are not
        // looked at again.
        at = close;
    }
    out += QStringView(html).sliced(copied);
    return out;
}
