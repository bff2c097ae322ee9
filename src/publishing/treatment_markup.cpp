/*
 * Rewrites rich text by parsing it with Gumbo and writing a new string from the tree, instead of
 * editing the stored HTML. A table of rules, one for cards and one for notes, decides what becomes
 * of each element. The node and element writers call each other down the tree and append to one
 * shared string, escaping text and never copying attributes. The public functions pick the table
 * and then tidy the white space.
 */
#include "publishing/treatment_markup.h"

#include "platform/html_escape.h"

#include <QHash>
#include <QRegularExpression>

#include <gumbo.h>

#include <memory>

namespace {

// How a rule treats one element: leave it out with everything inside, write it as a tag (maybe
// under another name), write only what is inside, or that between blanks.
struct TreatmentElementRule {
    // The default matters: looking up a tag that is not in a table gives a default rule, so an
    // unlisted element loses its tag and keeps its content.
    enum Kind { Drop, Keep, Unwrap, Blank } kind = Unwrap;
    // Must be set for every Keep rule, since it is written without a test.
    const char* written_as = nullptr;  // for Keep
};

using TreatmentMarkupRules = QHash<int, TreatmentElementRule>;  // by GumboTag

// Never part of what a reader sees.
const TreatmentMarkupRules TREATMENT_DROPPED{
    {GUMBO_TAG_HEAD, {TreatmentElementRule::Drop}},
    {GUMBO_TAG_STYLE, {TreatmentElementRule::Drop}},
    {GUMBO_TAG_SCRIPT, {TreatmentElementRule::Drop}},
    {GUMBO_TAG_TEMPLATE, {TreatmentElementRule::Drop}},
};

// The dropped tags go in last and replace a rule for the same tag, so no table can let a script
// through. This runs while the tables below are being initialised, so TREATMENT_DROPPED must stay
// defined above them.
TreatmentMarkupRules treatment_rules_with_dropped(TreatmentMarkupRules rules)
{
    rules.insert(TREATMENT_DROPPED);
    return rules;
}

// Blocks become blanks on both sides, so that the words of two blocks never run together; the
// blanks collapse with the rest of the white space.
const TreatmentMarkupRules CARD_RULES = treatment_rules_with_dropped({
    {GUMBO_TAG_B, {TreatmentElementRule::Keep, "b"}},      {GUMBO_TAG_STRONG, {TreatmentElementRule::Keep, "b"}},
    {GUMBO_TAG_I, {TreatmentElementRule::Keep, "i"}},      {GUMBO_TAG_EM, {TreatmentElementRule::Keep, "i"}},
    {GUMBO_TAG_U, {TreatmentElementRule::Keep, "u"}},      {GUMBO_TAG_BR, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_P, {TreatmentElementRule::Blank}},          {GUMBO_TAG_DIV, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_BLOCKQUOTE, {TreatmentElementRule::Blank}}, {GUMBO_TAG_UL, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_OL, {TreatmentElementRule::Blank}},         {GUMBO_TAG_LI, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_H1, {TreatmentElementRule::Blank}},         {GUMBO_TAG_H2, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_H3, {TreatmentElementRule::Blank}},         {GUMBO_TAG_H4, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_H5, {TreatmentElementRule::Blank}},         {GUMBO_TAG_H6, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_TABLE, {TreatmentElementRule::Blank}},      {GUMBO_TAG_TR, {TreatmentElementRule::Blank}},
    {GUMBO_TAG_TD, {TreatmentElementRule::Blank}},         {GUMBO_TAG_TH, {TreatmentElementRule::Blank}},
});

const TreatmentMarkupRules NOTE_RULES = treatment_rules_with_dropped({
    {GUMBO_TAG_P, {TreatmentElementRule::Keep, "p"}},
    {GUMBO_TAG_BR, {TreatmentElementRule::Keep, "br"}},
    {GUMBO_TAG_B, {TreatmentElementRule::Keep, "b"}},
    {GUMBO_TAG_I, {TreatmentElementRule::Keep, "i"}},
    {GUMBO_TAG_U, {TreatmentElementRule::Keep, "u"}},
    {GUMBO_TAG_STRONG, {TreatmentElementRule::Keep, "strong"}},
    {GUMBO_TAG_EM, {TreatmentElementRule::Keep, "em"}},
    {GUMBO_TAG_UL, {TreatmentElementRule::Keep, "ul"}},
    {GUMBO_TAG_OL, {TreatmentElementRule::Keep, "ol"}},
    {GUMBO_TAG_LI, {TreatmentElementRule::Keep, "li"}},
    {GUMBO_TAG_H1, {TreatmentElementRule::Keep, "h1"}},
    {GUMBO_TAG_H2, {TreatmentElementRule::Keep, "h2"}},
    {GUMBO_TAG_H3, {TreatmentElementRule::Keep, "h3"}},
    {GUMBO_TAG_H4, {TreatmentElementRule::Keep, "h4"}},
    {GUMBO_TAG_BLOCKQUOTE, {TreatmentElementRule::Keep, "blockquote"}},
});

// Frees the whole tree with the same options the parse was given, as they name the functions that
// allocate and free.
struct TreatmentGumboDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Declared ahead because the node and element writers call each other.
void markup_write_node(const GumboNode& node, const TreatmentMarkupRules& rules, QString& out);

void markup_write_children(const GumboElement& element, const TreatmentMarkupRules& rules, QString& out)
{
    for (unsigned int i = 0; i < element.children.length; ++i)
        markup_write_node(*static_cast<const GumboNode*>(element.children.data[i]), rules, out);
}

void markup_write_element(const GumboElement& element, const TreatmentMarkupRules& rules, QString& out)
{
    const TreatmentElementRule rule = rules.value(int(element.tag));
    switch (rule.kind) {
    case TreatmentElementRule::Drop:
        return;
    case TreatmentElementRule::Keep: {
        const QLatin1StringView tag(rule.written_as);
        out += QStringLiteral("<%1>").arg(tag);
        // A break has no content and no closing tag; HTML parsers read a closing br as a second
        // line break.
        if (element.tag == GUMBO_TAG_BR)
            return;
        markup_write_children(element, rules, out);
        out += QStringLiteral("</%1>").arg(tag);
        return;
    }
    case TreatmentElementRule::Unwrap:
        markup_write_children(element, rules, out);
        return;
    case TreatmentElementRule::Blank:
        out += u' ';
        markup_write_children(element, rules, out);
        out += u' ';
        return;
    }
}

void markup_write_node(const GumboNode& node, const TreatmentMarkupRules& rules, QString& out)
{
    switch (node.type) {
    case GUMBO_NODE_DOCUMENT:
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        markup_write_element(node.v.element, rules, out);
        return;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    case GUMBO_NODE_WHITESPACE:
        // Gumbo has already decoded the entities, so the text must be escaped again: a stored &lt;
        // arrives here as a bare less-than sign and would otherwise open a tag.
        out += escaped_text(QString::fromUtf8(node.v.text.text));
        return;
    case GUMBO_NODE_COMMENT:
        return;
    }
}

QString markup_rewritten(const QString& html, const TreatmentMarkupRules& rules)
{
    // The parsed tree keeps pointers into this buffer. Being declared first, it is destroyed after
    // the tree.
    const QByteArray utf8 = html.toUtf8();
    const std::unique_ptr<GumboOutput, TreatmentGumboDeleter> parsed(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())));
    QString out;
    // Gumbo puts html, head and body elements around even a bare phrase. The head is dropped, and
    // the other two have no rule, so only their content is written.
    if (parsed && parsed->root)
        markup_write_node(*parsed->root, rules, out);
    return out;
}

}  // namespace

QString escaped_text(const QString& text) { return html_escape(text, HtmlEscapeMode::Quotes); }

QString escaped_lines(const QString& text)
{
    QString lines = text;
    // The pair is replaced before the single carriage return, so a Windows line end gives one
    // break and not two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Escaping comes first, otherwise the break elements would be escaped along with the text.
    return escaped_text(lines).replace(u'\n', QStringLiteral("<br>"));
}

// Two paragraphs "One" and "two" are written as " One  two " and come out as "One two".
QString card_inline_fragment(const QString& html) { return markup_rewritten(html, CARD_RULES).simplified(); }

QString note_body_fragment(const QString& html)
{
    // Line feeds are not in the set, so they survive inside the body; only those at its ends are
    // trimmed.
    static const QRegularExpression BLANKS_AND_TABS(QStringLiteral("[ \\t]+"));
    return markup_rewritten(html, NOTE_RULES).replace(BLANKS_AND_TABS, QStringLiteral(" ")).trimmed();
}

// Works on fragments written here because a less-than sign in their text is escaped, so each match
// is a real tag. Entities are left as they are, so the result serves to test for visible text, not
// to be shown.
QString fragment_text(const QString& fragment)
{
    static const QRegularExpression TAG(QStringLiteral("<[^>]*>"));
    return QString(fragment).remove(TAG);
}
