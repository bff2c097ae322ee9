/*
 * Turns pasted HTML or plain text into the small set of tags the editor accepts. The source is
 * parsed into a tree, and one walk in document order carries the inherited look down from element
 * to text and gathers paragraphs, list items and tables into a flat list of blocks, which is then
 * written out as HTML together with the shape of the first block. Text moves from a pending space
 * to a run of one style to the open block, so each step that ends a run or a block must come
 * before the state it depends on changes. A table cell gets a walker of its own, which reduces its
 * content to lines. Without HTML, or without a parsed document, the plain text is used line by
 * line.
 */
#include "writer/book_paste_html.h"

#include "platform/html_escape.h"
#include "writer/inline_styled_box.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gumbo.h>

#include <cmath>
#include <memory>

namespace {

// Character look that survives a paste.
struct InlineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const InlineStyle&) const = default;
};

// What an element hands down to the text inside it.
struct PasteContext {
    InlineStyle style;
    // Set while line feeds and runs of spaces count as text; otherwise a run shrinks to one space.
    bool keeps_white_space = false;
    int heading_level = 0;
    QString list_kind;  // tag of the nearest enclosing list: "ul" or "ol"
    QString list_tag;   // tag of the list of the nearest enclosing item; empty outside items
    QString align;      // "center", "justify", "right", or empty for left
};

// One entry of the flat result: a paragraph, a list item or a complete table. Nesting is gone by
// this point, so a list inside a list item gives further items of the same level.
struct PasteBlock {
    int heading_level = 0;
    QString list_tag;
    QString align;
    QString inline_html;
    // True once a character or a kept image has been added; a line break alone leaves it false. It
    // decides both whether the block is kept and whether white space may be pending.
    bool has_content = false;
    bool is_table = false;
};

// A missing attribute and an empty one both give an empty string, so callers test with isEmpty().
QString attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value).trimmed() : QString();
}

// The declarations of a style attribute, property names and values in lower case.
QList<std::pair<QString, QString>> style_declarations(const QString& style)
{
    QList<std::pair<QString, QString>> declarations;
    for (const QString& declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The first colon separates name from value, so colons later in the value stay in it. A
        // piece with no colon, or with nothing before it, is dropped: "color:red;bold;:x" gives
        // one declaration.
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0)
            declarations.append({declaration.left(colon).trimmed().toLower(),
                                 declaration.mid(colon + 1).remove(QStringLiteral("!important")).trimmed().toLower()});
    }
    return declarations;
}

// The values that keep both line feeds and runs of spaces. Others, such as "nowrap" and
// "pre-line", count as collapsing here.
bool keeps_white_space_value(const QString& value)
{
    return value == QLatin1String("pre") || value == QLatin1String("pre-wrap") || value == QLatin1String("break-spaces");
}

// The tags that a style sheet gives preserved white space, as Qt's own rich text does for "p, li".
QSet<QString> white_space_keeping_tags(const QString& style_sheet)
{
    static const QRegularExpression RULE(QStringLiteral(R"(([^{}]+)\{([^}]*)\})"));
    // Only bare tag names are accepted. For "p, li.x, div p" the result holds "p" alone, since
    // classes and descendants are not matched against the tree.
    static const QRegularExpression TAG_NAME(QStringLiteral("^[a-z][a-z0-9]*$"));
    QSet<QString> tags;
    for (auto it = RULE.globalMatch(style_sheet); it.hasNext();) {
        const auto rule = it.next();
        bool keeps = false;
        for (const auto& [property, value] : style_declarations(rule.captured(2)))
            keeps = keeps || (property == QLatin1String("white-space") && keeps_white_space_value(value));
        if (!keeps)
            continue;
        for (const QString& selector : rule.captured(1).split(QLatin1Char(','))) {
            const QString tag = selector.trimmed().toLower();
            if (TAG_NAME.match(tag).hasMatch())
                tags.insert(tag);
        }
    }
    return tags;
}

// Reduces the values of the align attribute and of text-align to the words PasteBlock uses. Any
// other value, "left" among them, gives an empty string, which also cancels an alignment inherited
// from outside.
QString align_value(const QString& value)
{
    if (value == QLatin1String("center") || value == QLatin1String("middle"))
        return QStringLiteral("center");
    if (value == QLatin1String("right") || value == QLatin1String("end"))
        return QStringLiteral("right");
    if (value == QLatin1String("justify"))
        return QStringLiteral("justify");
    return {};
}

// The list tag for a list style: numbered styles give "ol", every other style "ul".
QString list_tag_for_style(const QString& style)
{
    // Holds CSS style names next to values of the HTML type attribute, because both kinds of value
    // are looked up here.
    static const QSet<QString> NUMBERED{"decimal", "lower-alpha", "upper-alpha", "lower-latin", "upper-latin",
                                        "lower-roman", "upper-roman", "a", "i", "1"};
    return NUMBERED.contains(style) ? QStringLiteral("ol") : QStringLiteral("ul");
}

// Tags that end the paragraph before them and the one inside them. Tags not listed are walked as
// inline, so their text joins the open paragraph; table sections such as TBODY need no entry
// because their rows are blocks themselves.
bool is_block_tag(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_P: case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_LI: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_CENTER: case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_MAIN: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_HR: case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_LEGEND: case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_DIR: case GUMBO_TAG_MENU: case GUMBO_TAG_HGROUP: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TR: case GUMBO_TAG_TD: case GUMBO_TAG_TH:
        return true;
    default:
        return false;
    }
}

// Paragraph elements that stay as an empty paragraph when they hold nothing.
bool is_paragraph_tag(GumboTag tag)
{
    return tag == GUMBO_TAG_P || tag == GUMBO_TAG_LI || (tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6);
}

// Elements whose content is never text of the page.
bool is_hidden_tag(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_TITLE: case GUMBO_TAG_META:
    case GUMBO_TAG_LINK: case GUMBO_TAG_BASE: case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_SELECT: case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_BUTTON: case GUMBO_TAG_INPUT: case GUMBO_TAG_CANVAS: case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_COLGROUP: case GUMBO_TAG_COL:
        return true;
    default:
        return false;
    }
}

// The white space that HTML collapses. QChar::isSpace() would also accept the no-break space,
// which has to survive as an ordinary character.
bool is_white_space(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

double number_or_zero(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Styled boxes keep their look through a paste: they are told apart by their start tag, as in the
// saved text.
bool is_styled_box_table(const GumboElement& table)
{
    // original_tag is a slice of the parsed buffer with a length and no terminator, so the length
    // must be passed, and the buffer must still exist.
    return is_styled_box_table_attrs(QString::fromUtf8(table.original_tag.data, qsizetype(table.original_tag.length)));
}

// One pass over the parsed page, collecting paragraphs, list items and tables in order.
class PasteWalker {
public:
    struct Options {
        bool keep_images = false;
        // Leaves bold out of headings of level 1 and 2, even where the source marks it explicitly.
        // Cells switch this off, since their headings become plain lines and bold is the only
        // trace left of them.
        bool suppress_heading_bold = true;
        bool flatten_tables = false;  // inside a table cell: nested tables are only text
        QSet<QString> white_space_tags;
    };

    explicit PasteWalker(Options options) : options_(std::move(options)) {}

    // Runs the walk and hands over the collected blocks. The final end_block() catches text that
    // no block element closed, such as a bare fragment. The list is moved out, so a walker serves
    // for one call.
    QList<PasteBlock> walk_children(const GumboNode& node, const PasteContext& context)
    {
        visit_children(node, context);
        end_block();
        return std::move(blocks_);
    }

private:
    void visit_children(const GumboNode& node, const PasteContext& context)
    {
        const GumboVector& children = node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children
                                                                        : node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            visit(*static_cast<const GumboNode*>(children.data[i]), context);
    }

    void visit(const GumboNode& node, const PasteContext& context)
    {
        switch (node.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            add_text(QString::fromUtf8(node.v.text.text), context);
            return;
        case GUMBO_NODE_ELEMENT:
            visit_element(node, context);
            return;
        default:
            return;  // comments, among them the StartFragment and EndFragment marks
        }
    }

    void visit_element(const GumboNode& node, const PasteContext& outer)
    {
        const GumboElement& element = node.v.element;
        const GumboTag tag = element.tag;
        if (tag == GUMBO_TAG_STYLE) {
            // Sheets take effect when the walk reaches them, so a rule applies to the elements
            // after it. Tags are only added: a later sheet does not take one out again.
            options_.white_space_tags.unite(white_space_keeping_tags(text_of(node)));
            return;
        }
        if (is_hidden_tag(tag))
            return;
        if (tag == GUMBO_TAG_BR) {
            add_line_break(outer);
            return;
        }
        if (tag == GUMBO_TAG_IMG) {
            add_image(element, outer);
            return;
        }
        // With flatten_tables set, a nested table falls through to the general path, where its
        // rows and cells act as ordinary blocks and end up as lines of the outer cell.
        if (tag == GUMBO_TAG_TABLE && !options_.flatten_tables) {
            // add_table() appends straight to blocks_, so the open paragraph has to be stored
            // first or it would land after the table.
            end_block();
            add_table(node, outer);
            return;
        }
        // The context is a changed copy, so what an element sets reaches its descendants but not
        // its siblings.
        const PasteContext context = entered(element, outer);
        if (!is_block_tag(tag)) {
            visit_children(node, context);
            return;
        }
        end_block();
        // Counted after the preceding text has been closed, so that text is not mistaken for
        // content of this element.
        const qsizetype blocks_before = blocks_.size();
        visit_children(node, context);
        end_block();
        // Keeps an empty paragraph as a blank line, once. In <li><p></p></li> the inner P adds the
        // empty block, the count has then grown by one, and the LI adds nothing. A paragraph whose
        // only image was dropped also ends here.
        if (is_paragraph_tag(tag) && blocks_.size() == blocks_before) {
            start_block(context);
            end_block(true);
        }
    }

    // The context inside `element`.
    PasteContext entered(const GumboElement& element, PasteContext context) const
    {
        const GumboTag tag = element.tag;
        switch (tag) {
        case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_TH:
            context.style.bold = true;
            break;
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
            // Relies on the six heading tags being consecutive in the enumeration: H3 is two after
            // H1 and gives 1 + 2 = 3.
            context.heading_level = 1 + int(tag) - int(GUMBO_TAG_H1);
            context.style.bold = true;
            break;
        case GUMBO_TAG_I: case GUMBO_TAG_EM: case GUMBO_TAG_CITE: case GUMBO_TAG_VAR: case GUMBO_TAG_DFN:
        case GUMBO_TAG_ADDRESS:
            context.style.italic = true;
            break;
        case GUMBO_TAG_U: case GUMBO_TAG_INS:
            context.style.underline = true;
            break;
        case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
            context.keeps_white_space = true;
            break;
        case GUMBO_TAG_CENTER:
            context.align = QStringLiteral("center");
            break;
        case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_DIR: case GUMBO_TAG_MENU: {
            const QString type = attribute(element, "type");
            // A missing type on an OL counts as "1", which is in the numbered set, so a plain OL
            // stays numbered.
            context.list_kind = tag == GUMBO_TAG_OL ? list_tag_for_style(type.isEmpty() ? QStringLiteral("1") : type)
                                                    : QStringLiteral("ul");
            break;
        }
        case GUMBO_TAG_LI:
            // An item outside any list still becomes a bulleted item. The value is taken at the
            // LI, so text placed directly in a list but outside its items stays an ordinary
            // paragraph.
            context.list_tag = context.list_kind.isEmpty() ? QStringLiteral("ul") : context.list_kind;
            break;
        default:
            break;
        }
        if (const QString align = attribute(element, "align").toLower(); !align.isEmpty() && is_block_tag(tag))
            context.align = align_value(align);
        // Style sheet rules come before the element's own style attribute below, so that an inline
        // "white-space: normal" can override them.
        if (options_.white_space_tags.contains(QString::fromUtf8(gumbo_normalized_tagname(tag))))
            context.keeps_white_space = true;
        // Applied last and in source order: inline style overrides what the tag implied, and a
        // later declaration of the same property overrides an earlier one.
        for (const auto& [property, value] : style_declarations(attribute(element, "style")))
            apply_declaration(property, value, tag, context);
        return context;
    }

    // Writes one inline declaration into the context. Each known property assigns its value
    // instead of only switching it on, so <b style="font-weight:normal"> is not bold. Unknown
    // properties, such as colours and font families, are ignored, which is how they disappear from
    // the paste.
    static void apply_declaration(const QString& property, const QString& value, GumboTag tag, PasteContext& context)
    {
        if (property == QLatin1String("font-weight")) {
            const double weight = number_or_zero(value);
            // Keywords give a weight of zero and are compared by name; numbers count from 600, so
            // "700" is bold and "500" is not.
            context.style.bold = value == QLatin1String("bold") || value == QLatin1String("bolder") || weight >= 600;
        } else if (property == QLatin1String("font-style")) {
            context.style.italic = value.startsWith(QLatin1String("italic")) || value.startsWith(QLatin1String("oblique"));
        } else if (property == QLatin1String("text-decoration") || property == QLatin1String("text-decoration-line")) {
            context.style.underline = value.contains(QLatin1String("underline"));
        } else if (property == QLatin1String("white-space")) {
            context.keeps_white_space = keeps_white_space_value(value);
        } else if (property == QLatin1String("text-align")) {
            context.align = align_value(value);
        } else if (property == QLatin1String("list-style-type") || property == QLatin1String("list-style")) {
            // Only the first word of the value is looked at: "decimal inside" gives "decimal" and
            // so a numbered list.
            const QString kind = list_tag_for_style(value.section(QLatin1Char(' '), 0, 0));
            // On an item the style decides that item's own list tag; on a list it sets the kind
            // that items further in pick up.
            if (tag == GUMBO_TAG_LI)
                context.list_tag = kind;
            else if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL)
                context.list_kind = kind;
        }
    }

    // Joins the direct text children only, which is enough for a STYLE element, whose content is
    // parsed as raw text.
    static QString text_of(const GumboNode& node)
    {
        QString text;
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
                text += QString::fromUtf8(child->v.text.text);
        }
        return text;
    }

    // ---- Text of the current paragraph ----

    void start_block(const PasteContext& context)
    {
        // The context of the first character, break or image fixes heading level, list and
        // alignment for the whole paragraph; later calls change nothing until end_block() resets
        // the flag.
        if (block_started_)
            return;
        block_started_ = true;
        block_ = PasteBlock{.heading_level = context.heading_level, .list_tag = context.list_tag, .align = context.align};
    }

    // Feeds text to the current run one character at a time. Collapsed white space is only noted
    // here and written when something follows it, so a paragraph gets no space at its start or
    // end.
    void add_text(const QString& text, const PasteContext& context)
    {
        for (const QChar c : text) {
            if (context.keeps_white_space) {
                if (c == QLatin1Char('\n'))
                    add_line_break(context);
                else if (c != QLatin1Char('\r'))
                    add_character(c, context, context.style);
            } else if (is_white_space(c)) {
                // A run of white space is one space, in the look of the text it came with.
                if (block_.has_content && !pending_space_)
                    pending_space_style_ = context.style;
                // Stays false while the paragraph has no content, which drops leading white space.
                // In "<b>a </b>b" the space is noted as bold when it is read, and is written as
                // bold when "b" arrives.
                pending_space_ = block_.has_content;
            } else {
                add_pending_space(context);
                add_character(c, context, context.style);
            }
        }
    }

    void add_pending_space(const PasteContext& context)
    {
        // The flag is cleared before the space is added, so one noted run yields one space.
        if (std::exchange(pending_space_, false))
            add_character(QLatin1Char(' '), context, pending_space_style_);
    }

    void add_character(QChar c, const PasteContext& context, const InlineStyle& style)
    {
        start_block(context);
        // The finished run has to be closed while run_style_ still holds its style; assigning the
        // new style first would wrap the old text in the wrong tags.
        if (!(run_style_ == style))
            end_run();
        run_style_ = style;
        run_text_ += c;
        block_.has_content = true;
    }

    void add_line_break(const PasteContext& context)
    {
        // White space in front of a break is invisible in HTML, so it is forgotten instead of
        // written.
        pending_space_ = false;
        start_block(context);
        if (!block_.has_content)
            return;  // a break before any text adds no line; an empty <p><br></p> stays one empty paragraph
        // The text gathered so far must be in inline_html before the tag, or the break would move
        // in front of it.
        end_run();
        block_.inline_html += QLatin1String("<br>");
    }

    // Adds an image as a tag inside the current paragraph, when images are kept and there is a
    // source. A dropped image returns before anything is touched, so it neither starts a paragraph
    // nor counts as content.
    void add_image(const GumboElement& image, const PasteContext& context)
    {
        const QString source = attribute(image, "src");
        if (!options_.keep_images || source.isEmpty())
            return;
        add_pending_space(context);
        // Needed when the image comes first in its paragraph, since add_pending_space() then has
        // nothing to write and starts no block.
        start_block(context);
        end_run();
        block_.inline_html += QLatin1String("<img src=\"") + _html_escape(source) + QLatin1Char('"');
        for (const char* name : {"width", "height"}) {
            // Sizes are rounded to whole pixels and written only when positive; a percentage reads
            // as zero and leaves the attribute out.
            const long pixels = std::lround(number_or_zero(attribute(image, name)));
            if (pixels > 0)
                block_.inline_html += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name)).arg(pixels);
        }
        block_.inline_html += QLatin1Char('>');
        block_.has_content = true;
    }

    // Moves the gathered run into the paragraph, escaped and wrapped in the tags of its style. The
    // nesting is fixed, so text with all three looks becomes <b><i><u>text</u></i></b>. An empty
    // run writes nothing, so it is harmless to call this at every boundary.
    void end_run()
    {
        if (run_text_.isEmpty())
            return;
        QString html = _html_escape_ws(run_text_);
        run_text_.clear();
        // Levels 3 to 6 keep their bold: they are written as ordinary paragraphs, so an H3 comes
        // out as <p><b>text</b></p>.
        const bool suppress_bold = options_.suppress_heading_bold && (block_.heading_level == 1 || block_.heading_level == 2);
        if (run_style_.underline)
            html = QLatin1String("<u>") + html + QLatin1String("</u>");
        if (run_style_.italic)
            html = QLatin1String("<i>") + html + QLatin1String("</i>");
        if (run_style_.bold && !suppress_bold)
            html = QLatin1String("<b>") + html + QLatin1String("</b>");
        block_.inline_html += html;
    }

    // Closes the current paragraph; an empty one is kept only when asked.
    void end_block(bool keep_empty = false)
    {
        // Must precede the reset below, because the run is written into block_ and its bold
        // depends on the heading level there.
        end_run();
        pending_space_ = false;
        if (block_started_ && (block_.has_content || keep_empty))
            blocks_.append(std::move(block_));
        block_started_ = false;
        // Gives the moved-from block its defaults again; has_content in particular must be false
        // before the next text is read.
        block_ = {};
    }

    // ---- Tables ----

    void add_table(const GumboNode& table, const PasteContext& context)
    {
        // Only rows that are direct children of the table or of its head, body and foot sections
        // are taken, in source order. A table that yields no cells adds no block.
        QString rows;
        for_each_child(table, [&](const GumboNode& child) {
            const GumboTag tag = child.v.element.tag;
            if (tag == GUMBO_TAG_TR)
                rows += row_html(child, context);
            else if (tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_TFOOT)
                for_each_child(child, [&](const GumboNode& row) {
                    if (row.v.element.tag == GUMBO_TAG_TR)
                        rows += row_html(row, context);
                });
        });
        if (rows.isEmpty())
            return;
        // Either way the source's own attributes are replaced: a styled box gets the standard
        // attributes for its kind, any other table the fixed plain grid.
        const QString start = is_styled_box_table(table.v.element)
                                  ? QStringLiteral("<table %1>").arg(styled_box_table_attrs())
                                  : QStringLiteral("<table border='1' cellpadding='6' cellspacing='0' width='100%'>");
        blocks_.append(PasteBlock{.inline_html = start + rows + QLatin1String("</table>"), .has_content = true,
                                  .is_table = true});
    }

    // Header cells are written as TD too; their bold comes from the context made by entered(). A
    // row without cells gives an empty string, so it leaves no empty TR behind.
    QString row_html(const GumboNode& row, const PasteContext& context) const
    {
        QString cells;
        for_each_child(row, [&](const GumboNode& cell) {
            const GumboTag tag = cell.v.element.tag;
            if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                cells += QLatin1String("<td>") + cell_html(cell, context) + QLatin1String("</td>");
        });
        return cells.isEmpty() ? QString() : QLatin1String("<tr>") + cells + QLatin1String("</tr>");
    }

    // A cell's paragraphs as one paragraph of lines: cells hold no headings, lists or images.
    QString cell_html(const GumboNode& cell, const PasteContext& context) const
    {
        // A separate walker keeps the cell's blocks apart from those of the page. It receives a
        // copy of the tags known so far, and keep_images stays at its default of false.
        PasteWalker inner(Options{.suppress_heading_bold = false, .flatten_tables = true,
                                  .white_space_tags = options_.white_space_tags});
        QStringList lines;
        // Only the inline HTML of each block is used, which drops list tags, heading levels and
        // alignment. An empty paragraph becomes a no-break space, so it still takes up a line; two
        // paragraphs "a" and "b" give a<br>b.
        for (const PasteBlock& block : inner.walk_children(cell, entered(cell.v.element, context)))
            lines.append(block.inline_html.isEmpty() ? QStringLiteral("&nbsp;") : block.inline_html);
        return lines.isEmpty() ? QStringLiteral("&nbsp;") : lines.join(QLatin1String("<br>"));
    }

    template <typename Visit>
    static void for_each_child(const GumboNode& node, const Visit& visit)
    {
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (const auto* child = static_cast<const GumboNode*>(children.data[i]); child->type == GUMBO_NODE_ELEMENT)
                visit(*child);
    }

    Options options_;
    QList<PasteBlock> blocks_;
    PasteBlock block_;
    // Separate from has_content because a leading line break opens a paragraph without giving it
    // content.
    bool block_started_ = false;
    bool pending_space_ = false;
    InlineStyle pending_space_style_;
    InlineStyle run_style_;
    QString run_text_;
};

// The counterpart of align_value() for the editor: the same three words, with left for an empty
// string.
Qt::Alignment alignment_of(const QString& align)
{
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    if (align == QLatin1String("justify"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// The paragraphs, lists and tables as the editor's HTML; lists of one tag next to each other share one list.
SanitisedPaste write_blocks(const QList<PasteBlock>& blocks, bool internal)
{
    SanitisedPaste paste;
    // Tag of the list being written, empty between lists. Items "ul", "ul", "ol" give one bulleted
    // list of two items, then a numbered list of one; a paragraph or table in between also closes
    // the list.
    QString open_list;
    const auto close_list = [&] {
        if (!open_list.isEmpty())
            paste.html += QLatin1String("</") + std::exchange(open_list, QString()) + QLatin1Char('>');
    };
    for (const PasteBlock& block : blocks) {
        const QString content = block.inline_html.isEmpty() ? QStringLiteral("&nbsp;") : block.inline_html;
        if (block.is_table) {
            close_list();
            paste.html += block.inline_html;
        } else if (!block.list_tag.isEmpty()) {
            if (open_list != block.list_tag) {
                close_list();
                open_list = block.list_tag;
                paste.html += QLatin1Char('<') + open_list + QLatin1Char('>');
            }
            paste.html += QLatin1String("<li>") + content + QLatin1String("</li>");
        } else {
            close_list();
            // Levels 3 to 6 fall back to a paragraph, as the editor has two heading levels.
            const QString tag = block.heading_level == 1 || block.heading_level == 2
                                    ? QStringLiteral("h%1").arg(block.heading_level)
                                    : QStringLiteral("p");
            const QString align = internal && !block.align.isEmpty() ? QStringLiteral(" align=\"%1\"").arg(block.align)
                                                                     : QString();
            paste.html += QLatin1Char('<') + tag + align + QLatin1Char('>') + content + QLatin1String("</") + tag
                        + QLatin1Char('>');
        }
    }
    close_list();
    // With no blocks the result is still one empty paragraph, and first_block keeps its defaults,
    // with is_empty true.
    if (paste.html.isEmpty())
        paste.html = QStringLiteral("<p>&nbsp;</p>");
    if (!blocks.isEmpty()) {
        const PasteBlock& first = blocks.first();
        // Describes the first block as it was written above, not as it stood in the source: a
        // level 4 heading reports level 0 because it became a paragraph, and so does a heading
        // inside a list item.
        paste.first_block = PastedBlockShape{
            .heading_level = first.list_tag.isEmpty() && first.heading_level <= 2 ? first.heading_level : 0,
            .alignment = internal ? alignment_of(first.align) : Qt::AlignLeft,
            .list_tag = first.list_tag,
            .is_table = first.is_table,
            .is_empty = !first.has_content || first.inline_html.isEmpty()};
    }
    return paste;
}

// Plain text from another program: each line a paragraph, white space as HTML reads it.
SanitisedPaste plain_text_paste(const QString& plain_text)
{
    QString text = plain_text;
    // The pair is replaced before the single carriage return; the other way round each "\r\n"
    // would become two line feeds and add an empty paragraph.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SanitisedPaste paste;
    for (const QString& line : text.split(QLatin1Char('\n')))
        paste.html += QLatin1String("<p>") + (line.isEmpty() ? QStringLiteral("&nbsp;") : _html_escape(line))
                    + QLatin1String("</p>");
    // A first line of white space alone counts as empty, although its characters are still in the
    // HTML.
    paste.first_block.is_empty = text.section(QLatin1Char('\n'), 0, 0).trimmed().isEmpty();
    return paste;
}

// Frees the parse tree with the same options it was allocated with, since these carry the
// deallocator.
struct GumboOutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

SanitisedPaste _build_sanitised_paste_html(const std::optional<QString>& src_html, const QString& plain_text,
                                           bool internal)
{
    if (!src_html)
        return plain_text_paste(plain_text);
    // Kept in a named variable because the tree points back into this buffer for the original
    // start tags, which the styled box test reads during the walk.
    const QByteArray utf8 = src_html->toUtf8();
    const std::unique_ptr<GumboOutput, GumboOutputDeleter> parsed(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())));
    if (!parsed || !parsed->document)
        return plain_text_paste(plain_text);
    PasteWalker walker(PasteWalker::Options{.keep_images = internal});
    return write_blocks(walker.walk_children(*parsed->document, PasteContext{}), internal);
}

QString _html_escape(const QString& text)
{
    // The quotation mark is replaced after the other characters; done earlier, the ampersand of
    // its entity would itself be escaped. With it the result fits inside a double-quoted
    // attribute, as add_image() needs.
    return html_escape(text).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// Wraps kept white space in spans so that an HTML reader does not collapse it. In "a  b" the match
// covers positions 1 to 3: "a" is copied, the two spaces go into a span, and "b" follows as the
// rest. Single spaces stay outside spans.
QString _html_escape_ws(const QString& text)
{
    static const QRegularExpression KEPT_WHITE_SPACE(QStringLiteral("\\t+| {2,}"));
    // Escaping comes first so that the span tags added below are not escaped themselves; it adds
    // no spaces or tabs, so the runs stay as they were.
    const QString escaped = _html_escape(text);
    if (!escaped.contains(QLatin1Char('\t')) && !escaped.contains(QLatin1String("  ")))
        return escaped;
    QString result;
    qsizetype last = 0;
    for (auto it = KEPT_WHITE_SPACE.globalMatch(escaped); it.hasNext();) {
        const auto match = it.next();
        result += escaped.mid(last, match.capturedStart() - last) + QLatin1String("<span style=\"white-space:pre\">")
                + match.captured() + QLatin1String("</span>");
        last = match.capturedEnd();
    }
    return result + escaped.mid(last);
}
