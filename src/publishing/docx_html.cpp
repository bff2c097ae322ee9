/*
 * Reads HTML once from front to back and appends what it finds to a Word document as paragraphs.
 * Text is gathered as runs into the one open block, each run stamped with the emphasis in force at
 * that point. When a block closes, or another one opens, its runs are trimmed and written as a
 * heading, list item or body paragraph, or dropped if they hold no text. Fonts, sizes and colours
 * come from the typography; the HTML contributes structure, alignment, first-line indent, bold,
 * italic and underline.
 */
#include "publishing/docx_html.h"

#include "platform/html_escape.h"
#include "publishing/html_tags.h"

#include <algorithm>

namespace {

enum class BlockKind { Paragraph, Heading, ListItem };

constexpr double QUOTATION_INDENT_EM = 1.5;
constexpr double HEADING_LINE_SPACING = 1.15;
constexpr double HEADING_SPACE_BEFORE = 0.8;
constexpr double HEADING_SPACE_AFTER = 0.4;
constexpr int DEEPEST_LIST_STYLE = 3;

const QString BULLET_STYLE = QStringLiteral("List Bullet");
const QString NUMBER_STYLE = QStringLiteral("List Number");

// What is known of a block while its text is still being gathered. Without an alignment of its
// own, a heading is set left and a paragraph takes the typography's. `had_break` spares a search
// through the runs when the block is written.
struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int heading_level = 1;
    std::optional<DocxAlignment> alignment;
    double indent_em = 0.0;
    bool had_break = false;
};

// An open list. `numbering` is empty for bullets, and for a numbered list it holds the value that
// ties its items together.
struct List {
    QString style;
    std::optional<int> numbering;
};

// An open inline element and what it says of the text inside it: bold, italic and underline set
// on or off, or left to the elements around it.
struct InlineStyle {
    QString tag;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
};

// The non-breaking space is left out on purpose of the set: it survives collapsing, as it does in
// HTML.
bool is_blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// "bold", "bolder" and weights from 600 up are bold; "normal", "lighter" and lower weights are not.
std::optional<bool> is_bold_weight(QStringView value)
{
    bool numeric = false;
    const int weight = value.toInt(&numeric);
    if (numeric)
        return weight >= 600;
    if (value.compare(u"bold", Qt::CaseInsensitive) == 0 || value.compare(u"bolder", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"normal", Qt::CaseInsensitive) == 0 || value.compare(u"lighter", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<bool> is_slanted(QStringView value)
{
    if (value.compare(u"italic", Qt::CaseInsensitive) == 0 || value.compare(u"oblique", Qt::CaseInsensitive) == 0)
        return true;
    return value.compare(u"normal", Qt::CaseInsensitive) == 0 ? std::optional<bool>(false) : std::nullopt;
}

std::optional<bool> is_underlined(QStringView value)
{
    // Searched for within the value, because the property may carry more, as in "underline
    // dotted". A value such as "line-through" says nothing of underlining and leaves it to the
    // elements around.
    if (value.contains(u"underline", Qt::CaseInsensitive))
        return true;
    return value.compare(u"none", Qt::CaseInsensitive) == 0 ? std::optional<bool>(false) : std::nullopt;
}

// What an opening tag says of emphasis: the tags that mean it, and the weight, slant and
// decoration of its style, as the editor writes them on spans ("font-weight:700").
InlineStyle inline_style_of(QStringView html, const HtmlTag& tag)
{
    // The name is stored in lower case because close_inline_style compares it with a closing tag's
    // lower-cased name.
    InlineStyle style{tag.name.toString().toLower()};
    if (tag.is(QLatin1StringView("strong")) || tag.is(QLatin1StringView("b")))
        style.bold = true;
    else if (tag.is(QLatin1StringView("em")) || tag.is(QLatin1StringView("i")))
        style.italic = true;
    else if (tag.is(QLatin1StringView("u")))
        style.underline = true;
    // The style is read after the tag's own meaning and overrides it: a "b" element with
    // "font-weight: normal" ends up not bold.
    const HtmlAttribute* attribute = tag.attribute(QLatin1StringView("style"));
    if (!attribute)
        return style;
    const QStringView value = html.sliced(attribute->value_begin, attribute->value_end - attribute->value_begin);
    for (const CssDeclaration& declaration : css_declarations(value)) {
        const QStringView setting = declaration.value().trimmed();
        std::optional<bool>* said = nullptr;
        std::optional<bool> value;
        if (declaration.is(QLatin1StringView("font-weight"))) {
            said = &style.bold;
            value = is_bold_weight(setting);
        } else if (declaration.is(QLatin1StringView("font-style"))) {
            said = &style.italic;
            value = is_slanted(setting);
        } else if (declaration.is(QLatin1StringView("text-decoration"))
                   || declaration.is(QLatin1StringView("text-decoration-line"))) {
            said = &style.underline;
            value = is_underlined(setting);
        }
        // A value that isn't understood changes nothing, so an earlier setting stands. Of two
        // understood declarations for one property, the later wins.
        if (said && value)
            *said = value;
    }
    return style;
}

bool is_inline_style_tag(const HtmlTag& tag)
{
    return tag.is(QLatin1StringView("span")) || tag.is(QLatin1StringView("strong")) || tag.is(QLatin1StringView("b"))
           || tag.is(QLatin1StringView("em")) || tag.is(QLatin1StringView("i")) || tag.is(QLatin1StringView("u"));
}

// Runs of blanks, tabs and line ends as one blank.
QString collapsed(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (is_blank(c)) {
            if (!blank)
                out += u' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    return out;
}

// The number of an "em" length, or none for other units. "1.5em" gives 1.5 and "24px" none;
// "1.5rem" passes the check of the ending, but "1.5r" is no number, so it gives none too.
std::optional<double> em_value(QStringView value)
{
    const QStringView number = value.trimmed();
    if (!number.endsWith(QLatin1StringView("em"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const double em = number.chopped(2).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(em) : std::nullopt;
}

// A paragraph's own lines: the runs between its line breaks.
QList<QList<DocxWriteRun>> lines_of(const QList<DocxWriteRun>& runs)
{
    // Starting with one empty line makes two breaks give three lines. Lines without runs are kept,
    // so two breaks in a row still leave a blank line between the text.
    QList<QList<DocxWriteRun>> lines(1);
    for (const DocxWriteRun& run : runs) {
        if (run.line_break)
            lines.append(QList<DocxWriteRun>());
        else
            lines.last().append(run);
    }
    return lines;
}

// The blanks HTML would not show: at the start and end of the paragraph and around its breaks.
void trim_edges(QList<DocxWriteRun>& runs)
{
    // Stays true over runs that trimming has emptied, so the blank at the front of the next run
    // goes as well. The runs " " and " Hi " become "" and "Hi". One blank at an end is enough to
    // look for, since collapsed() has already joined longer stretches.
    bool line_start = true;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        DocxWriteRun& run = runs[i];
        if (run.line_break) {
            line_start = true;
            continue;
        }
        if (line_start)
            run.text = run.text.sliced(run.text.startsWith(u' ') ? 1 : 0);
        const bool line_end = i + 1 == runs.size() || runs[i + 1].line_break;
        if (line_end && run.text.endsWith(u' '))
            run.text.chop(1);
        line_start = line_start && run.text.isEmpty();
    }
    // Emptied runs are removed after the loop, as the loop looks at neighbours by index. Breaks
    // have no text either and must be kept.
    runs.removeIf([](const DocxWriteRun& run) { return !run.line_break && run.text.isEmpty(); });
}

// Breaks don't count as text, and trimmed() removes non-breaking spaces too, so a paragraph
// holding just one of those counts as empty and is not written.
bool has_text(const QList<DocxWriteRun>& runs)
{
    return std::any_of(runs.begin(), runs.end(),
                       [](const DocxWriteRun& run) { return !run.line_break && !run.text.trimmed().isEmpty(); });
}

// The state of one reading. At most one block is open, and `runs_` belongs to it; blocks don't
// nest, so opening one writes the one before. Lists and inline elements are stacks of their own.
// Inline elements are not tied to a block, so one left open goes on marking the text of later
// blocks.
class DocxHtmlReader {
public:
    DocxHtmlReader(DocxDocument& document, const DocxTypography& typography)
        : document_(document), typography_(typography)
    {
    }

    // Each round takes the text up to the next tag and then the tag itself, so the text gets the
    // emphasis that held before that tag. The last emit_block writes a block that was never
    // closed.
    void read(QStringView html)
    {
        qsizetype at = 0;
        while (at < html.size()) {
            const std::optional<HtmlTag> tag = next_html_tag(html, at);
            const qsizetype text_end = tag ? tag->begin : html.size();
            if (text_end > at && !skipped_element_)
                on_text(html.sliced(at, text_end - at));
            if (!tag)
                break;
            on_tag(html, *tag);
            at = tag->end;
        }
        emit_block();
    }

private:
    void on_tag(QStringView html, const HtmlTag& tag)
    {
        // Inside a style or script element nothing counts but its own closing tag; read() leaves
        // the text out meanwhile.
        if (skipped_element_) {
            if (tag.closes(*skipped_element_))
                skipped_element_.reset();
            return;
        }
        if (tag.closing)
            on_close(tag);
        else
            on_open(html, tag);
    }

    void on_open(QStringView html, const HtmlTag& tag)
    {
        if (tag.is(QLatin1StringView("style")) || tag.is(QLatin1StringView("script"))) {
            skipped_element_ =
                tag.is(QLatin1StringView("style")) ? QLatin1StringView("style") : QLatin1StringView("script");
        } else if (tag.is(QLatin1StringView("p"))) {
            open_block(html, tag, {BlockKind::Paragraph});
        } else if (heading_level(tag) > 0) {
            // The level is passed on for the font size. Tags h4 to h6 have level 0 and open no
            // block, so their text joins the open block or starts a plain paragraph.
            open_block(html, tag, {BlockKind::Heading, heading_level(tag)});
        } else if (tag.is(QLatin1StringView("blockquote"))) {
            // The quotation indent is a starting value that a "text-indent" in the tag's style can
            // replace.
            open_block(html, tag, {BlockKind::Paragraph, 1, std::nullopt, QUOTATION_INDENT_EM});
        } else if (tag.is(QLatin1StringView("ul")) || tag.is(QLatin1StringView("ol"))) {
            // The item text before a nested list has to be written first. emit_list_item takes
            // style and depth from the innermost list, so after the append below that text would
            // land one level too deep.
            emit_block();
            const bool numbered = tag.is(QLatin1StringView("ol"));
            lists_.append({numbered ? NUMBER_STYLE : BULLET_STYLE,
                           numbered ? std::optional<int>(document_.new_numbered_list()) : std::nullopt});
        } else if (tag.is(QLatin1StringView("li"))) {
            open_block(html, tag, {BlockKind::ListItem});
        } else if (tag.is(QLatin1StringView("br"))) {
            // A break between blocks is dropped; it does not start a paragraph.
            if (block_) {
                runs_.append({QString(), {}, true});
                block_->had_break = true;
            }
        } else if (is_inline_style_tag(tag)) {
            inline_styles_.append(inline_style_of(html, tag));
        }
    }

    void on_close(const HtmlTag& tag)
    {
        if (tag.is(QLatin1StringView("p")) || heading_level(tag) > 0 || tag.is(QLatin1StringView("li"))
            || tag.is(QLatin1StringView("blockquote"))) {
            emit_block();
        } else if (tag.is(QLatin1StringView("ul")) || tag.is(QLatin1StringView("ol"))) {
            // An item left open belongs to the list that ends here, at its depth.
            emit_block();
            // A closing tag without an open list is ignored.
            if (!lists_.isEmpty())
                lists_.removeLast();
        } else if (is_inline_style_tag(tag)) {
            close_inline_style(tag.name.toString().toLower());
        }
    }

    // The innermost open element of that name ends; one never opened changes nothing.
    void close_inline_style(const QString& tag)
    {
        for (qsizetype i = inline_styles_.size() - 1; i >= 0; --i)
            if (inline_styles_[i].tag == tag) {
                // The element may lie in the middle of the stack. If "b" closes while an "i"
                // opened inside it is still open, only "b" goes and the italic continues.
                inline_styles_.remove(i);
                return;
            }
    }

    // The emphasis of text here: what the innermost element that says anything of it says.
    DocxRunFormat current_emphasis() const
    {
        DocxRunFormat format;
        // Goes from the outermost element to the innermost, each overwriting just what it speaks
        // of. A span with weight 400 inside "strong" turns bold off, while an italic set further
        // out stays.
        for (const InlineStyle& style : inline_styles_) {
            format.bold = style.bold.value_or(format.bold);
            format.italic = style.italic.value_or(format.italic);
            format.underline = style.underline.value_or(format.underline);
        }
        return format;
    }

    void on_text(QStringView raw)
    {
        // Collapsing comes before decoding, so blanks written as entities are kept as the writer
        // put them.
        const QString text = decode_html_entities(collapsed(raw));
        if (!block_) {
            // White space between blocks, such as the line end after a closing tag, must not open
            // a block. Other loose text gets a plain paragraph.
            if (text.trimmed().isEmpty())
                return;
            block_ = Block{};
        }
        runs_.append({text, current_emphasis()});
    }

    static int heading_level(const HtmlTag& tag)
    {
        if (tag.is(QLatin1StringView("h1")))
            return 1;
        if (tag.is(QLatin1StringView("h2")))
            return 2;
        return tag.is(QLatin1StringView("h3")) ? 3 : 0;
    }

    // Writes the block before and starts a new one, with `block` giving the defaults of its tag.
    // Indents in the style are read for paragraphs and quotations only. An indent that isn't in
    // "em" leaves the default, and an unknown alignment leaves the choice to the typography.
    void open_block(QStringView html, const HtmlTag& tag, Block block)
    {
        emit_block();
        if (const HtmlAttribute* style = tag.attribute(QLatin1StringView("style"))) {
            const QStringView value = html.sliced(style->value_begin, style->value_end - style->value_begin);
            for (const CssDeclaration& declaration : css_declarations(value)) {
                if (declaration.is(QLatin1StringView("text-align")))
                    block.alignment = docx_alignment_from_text(declaration.value().toString());
                else if (declaration.is(QLatin1StringView("text-indent")) && block.kind == BlockKind::Paragraph)
                    block.indent_em = em_value(declaration.value()).value_or(block.indent_em);
            }
        }
        block_ = block;
    }

    void emit_block()
    {
        if (!block_)
            return;
        // Block and runs are both taken out before anything else, so the early return for an empty
        // block leaves no runs behind for the next one.
        const Block block = *std::exchange(block_, std::nullopt);
        QList<DocxWriteRun> runs = std::exchange(runs_, {});
        trim_edges(runs);
        if (!has_text(runs))
            return;
        switch (block.kind) {
        case BlockKind::Heading:
            emit_heading(block, runs);
            break;
        case BlockKind::ListItem:
            emit_list_item(runs);
            break;
        case BlockKind::Paragraph:
            emit_paragraph(block, runs);
            break;
        }
    }

    void emit_heading(const Block& block, QList<DocxWriteRun> runs)
    {
        const double size = typography_.heading_size(block.heading_level);
        DocxWriteParagraph& paragraph = document_.add_paragraph();
        paragraph.alignment = block.alignment.value_or(DocxAlignment::Left);
        // Spacing follows the heading's own size: at 20 points it is 16 before and 8 after.
        paragraph.space_before_pt = HEADING_SPACE_BEFORE * size;
        paragraph.space_after_pt = HEADING_SPACE_AFTER * size;
        paragraph.line_spacing = HEADING_LINE_SPACING;
        // Headings are bold whatever the HTML says; italic and underline are carried over from the
        // run.
        for (DocxWriteRun& run : runs)
            run.format = {typography_.heading_font, size, typography_.heading_color, true, run.format.italic,
                          run.format.underline};
        paragraph.runs = std::move(runs);
    }

    void emit_list_item(QList<DocxWriteRun> runs)
    {
        // An item outside a list is written as a bullet without numbering.
        const List list = lists_.isEmpty() ? List{BULLET_STYLE} : lists_.last();
        // The first level uses the bare style name, the second adds " 2", and the third and all
        // deeper ones " 3", as in "List Bullet 3". Should the document have no such style, the
        // bare name serves.
        const qsizetype depth = std::min<qsizetype>(lists_.size(), DEEPEST_LIST_STYLE);
        const QString style = depth >= 2 ? list.style + u' ' + QString::number(depth) : list.style;
        DocxWriteParagraph& paragraph = document_.add_paragraph(DocxDocument::has_style(style) ? style : list.style);
        paragraph.numbering = list.numbering;
        paragraph.runs = in_body_format(std::move(runs));
    }

    void emit_paragraph(const Block& block, QList<DocxWriteRun> runs)
    {
        const DocxAlignment alignment = block.alignment.value_or(typography_.body_alignment);
        // From em to points: 1.5 em at a body size of 12 is 18 points.
        const double indent = block.indent_em * typography_.body_size;
        QList<QList<DocxWriteRun>> lines{std::move(runs)};
        // Word stretches a justified line that a manual break ends across the whole width, so such
        // a paragraph is set as one paragraph a line.
        if (alignment == DocxAlignment::Justify && block.had_break)
            lines = lines_of(lines.first());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            DocxWriteParagraph& paragraph = document_.add_paragraph();
            paragraph.alignment = alignment;
            paragraph.line_spacing = typography_.line_spacing;
            // Split lines should still read as one paragraph, so the indent goes to the first and
            // the space after to the last. Without a split there is one entry, which gets both.
            paragraph.space_after_pt = i + 1 == lines.size() ? typography_.space_after : 0.0;
            paragraph.first_line_indent_pt = i == 0 ? indent : 0.0;
            paragraph.runs = in_body_format(std::move(lines[i]));
        }
    }

    // Replaces font, size and colour by those of the body and keeps the emphasis that on_text
    // recorded. Break runs carry no text and are left alone.
    QList<DocxWriteRun> in_body_format(QList<DocxWriteRun> runs) const
    {
        for (DocxWriteRun& run : runs)
            if (!run.line_break)
                run.format = {typography_.body_font, typography_.body_size, typography_.body_color,
                              run.format.bold,       run.format.italic,     run.format.underline};
        return runs;
    }

    DocxDocument& document_;
    const DocxTypography& typography_;
    std::optional<Block> block_;
    QList<DocxWriteRun> runs_;
    QList<List> lists_;
    QList<InlineStyle> inline_styles_;
    std::optional<QLatin1StringView> skipped_element_;
};

}  // namespace

// A fresh reader for each call, so elements left open in one scene have no effect on the next.
// Paragraphs go to the end of the document.
void _append_html_to_docx(DocxDocument& document, const QString& html, const DocxTypography& typography)
{
    DocxHtmlReader(document, typography).read(html);
}
