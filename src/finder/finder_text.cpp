/*
 * Turns stored text into what a result row shows, in functions that share no state and leave their
 * input unchanged. Plain text comes from cutting out markup, then decoding character references,
 * then collapsing white space. The snippet and highlight functions both look for the term without
 * regard to case, and the highlighter expects unescaped text because it does its own escaping.
 */
#include "finder/finder_text.h"

#include "platform/html_escape.h"

namespace {

const QString ELLIPSIS = QStringLiteral("…");

// Elements whose content is no text; dropped with their content.
constexpr QLatin1StringView RAW_ELEMENTS[]{QLatin1StringView("style"), QLatin1StringView("script")};

bool is_name_char(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':'; }

// Where the raw element opened at `at` (at its "<") ends, past its closing tag; -1 when `at`
// opens no raw element.
qsizetype raw_element_end(const QString& html, qsizetype at)
{
    for (QLatin1StringView name : RAW_ELEMENTS) {
        const qsizetype after_name = at + 1 + name.size();
        if (after_name > html.size() || QStringView(html).mid(at + 1, name.size()).compare(name, Qt::CaseInsensitive))
            continue;
        // A longer name is another element: without this check `<styled>` would pass for `<style>`
        // and its text would be dropped.
        if (after_name < html.size() && is_name_char(html[after_name]))
            continue;
        const qsizetype close = html.indexOf(QLatin1String("</") + name, after_name, Qt::CaseInsensitive);
        // A raw element that is never closed takes the rest of the text with it.
        if (close < 0)
            return html.size();
        const qsizetype close_end = html.indexOf(u'>', close);
        return close_end < 0 ? html.size() : close_end + 1;
    }
    return -1;
}

// Where the markup opened at `at` (at its "<") ends: past a comment's "-->", a raw element's
// closing tag or a tag's ">"; the text's end when it is not closed.
qsizetype markup_end(const QString& html, qsizetype at)
{
    if (QStringView(html).mid(at, 4) == QLatin1String("<!--")) {
        const qsizetype close = html.indexOf(QLatin1String("-->"), at + 4);
        return close < 0 ? html.size() : close + 3;
    }
    // Must come before the plain tag rule, which would stop at the opening tag's ">" and leave the
    // style or script content as text.
    if (const qsizetype raw_end = raw_element_end(html, at); raw_end >= 0)
        return raw_end;
    const qsizetype close = html.indexOf(u'>', at + 1);
    return close < 0 ? html.size() : close + 1;
}

QString without_markup(const QString& html)
{
    QString text;
    text.reserve(html.size());
    qsizetype copied = 0;
    // `copied` marks where the text not yet taken over begins. The space put in for each piece of
    // markup keeps words apart: "one</p><p>two" becomes "one  two", not "onetwo".
    for (qsizetype open = html.indexOf(u'<'); open >= 0; open = html.indexOf(u'<', copied)) {
        text += QStringView(html).mid(copied, open - copied);
        text += u' ';
        copied = markup_end(html, open);
    }
    text += QStringView(html).mid(copied);
    return text;
}

}  // namespace

QString _finder_plain_text(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString plain = text.contains(u'<') ? without_markup(text) : text;
    // Decoded only after the markup is gone, so that a written "&lt;b&gt;" survives as the visible
    // text "<b>".
    if (plain.contains(u'&'))
        plain = decode_html_entities(plain);
    return plain.simplified();
}

QString _finder_snippet(const QString& text, const QString& term, int before, int after)
{
    if (text.isEmpty() || term.isEmpty())
        return text;
    const qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text.left(before + after + term.size());
    // With the default lengths, a five-character match at 100 in a text of 300 gives 40 to 195,
    // cut at both ends.
    const qsizetype start = std::max<qsizetype>(0, at - before);
    const qsizetype end = std::min<qsizetype>(text.size(), at + term.size() + after);
    QString snippet = text.mid(start, end - start);
    if (start > 0)
        snippet.prepend(ELLIPSIS);
    if (end < text.size())
        snippet.append(ELLIPSIS);
    return snippet;
}

QString _finder_highlight_html(const QString& text, const QString& term)
{
    // An empty term is found at every position without moving `copied` on, so the loop below would
    // never end.
    if (term.isEmpty())
        return html_escape(text);
    QString html;
    qsizetype copied = 0;
    // The search resumes behind each match, so matches never overlap: "aa" in "aaa" is marked
    // once.
    for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(term, copied, Qt::CaseInsensitive)) {
        html += html_escape(text.mid(copied, at - copied));
        html += QLatin1String("<b><i>") + html_escape(text.mid(at, term.size())) + QLatin1String("</i></b>");
        copied = at + term.size();
    }
    html += html_escape(text.mid(copied));
    return html;
}
