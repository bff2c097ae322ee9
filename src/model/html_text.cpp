/*
 * Turns typed text into HTML and rich text back into plain text, guesses which of the two a stored
 * text is, and joins rich-text fragments. There are two readers: html_as_plain_text() loads a
 * QTextDocument, and plain_form(), _html_is_empty() and the joining rely on it, while
 * html_words_text() walks the runs of for_each_html_text_run() without a document.
 */
#include "model/html_text.h"

#include "model/html_text_runs.h"

#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qsizetype HTML_SNIFF_LENGTH = 300;

// Lower-case, because the text is lowered before the search. "<p " and "<p>" carry their last
// character so that "<pre" does not match, while "<br" is left open to cover "<br/>".
const char* const HTML_MARKERS[]{"<!doctype", "<html", "<p ", "<p>",     "<span", "<b>", "<b ",
                                 "<i>",       "<i ",   "<em", "<strong", "<br",   "<div"};

// Elements that start a new line of text, so the words on either side stay apart. An image stands
// in the text as an object of its own.
const QSet<QString> WORD_BREAKING_TAGS{
    "p",  "div",   "br",    "li",    "ul",    "ol", "h1", "h2", "h3",  "h4",         "h5",   "h6",   "hr",   "tr", "td",
    "th", "table", "thead", "tbody", "tfoot", "dl", "dt", "dd", "pre", "blockquote", "body", "head", "html", "img"};

// The element name of the tag that opens at `open`, lower-cased, without a leading "/".
QString tag_name(QStringView html, qsizetype open)
{
    // "</H2>" gives "h2"; "<!--" gives an empty name, which matches no breaking tag.
    qsizetype at = open + 1;
    if (at < html.size() && html[at] == u'/')
        ++at;
    const qsizetype start = at;
    while (at < html.size() && html[at].isLetterOrNumber())
        ++at;
    return html.mid(start, at - start).toString().toLower();
}

// True when markup between two runs of text holds a tag that keeps their words apart.
bool markup_breaks_words(QStringView markup)
{
    for (qsizetype open = markup.indexOf(u'<'); open >= 0; open = markup.indexOf(u'<', open + 1))
        if (WORD_BREAKING_TAGS.contains(tag_name(markup, open)))
            return true;
    return false;
}

}  // namespace

QString plain_text_as_html_paragraph(const QString& text)
{
    QString lines = text;
    // "\r\n" goes first, or one Windows line end would become two breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("<p>") + html_escape(lines).replace(QLatin1Char('\n'), QLatin1String("<br/>"))
           + QStringLiteral("</p>");
}

bool _looks_like_html(const QString& text)
{
    if (!text.contains(QLatin1Char('<')))
        return false;
    const QString head = text.left(HTML_SNIFF_LENGTH).toLower();
    for (const char* marker : HTML_MARKERS)
        if (head.contains(QLatin1String(marker)))
            return true;
    return false;
}

QString html_as_plain_text(const QString& html)
{
    if (html.isEmpty())
        return {};
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString plain_form(const QString& text) { return _looks_like_html(text) ? html_as_plain_text(text) : text; }

QString html_words_text(const QString& html)
{
    QString text;
    text.reserve(html.size() / 2);
    // Starting at 0 makes markup before the first run count too: "<p>One</p><p>t<b>w</b>o</p>"
    // gives a line break, "One", a line break and "two".
    qsizetype previous_end = 0;
    for_each_html_text_run(html, [&](qsizetype begin, qsizetype end) {
        if (begin > previous_end && markup_breaks_words(QStringView(html).mid(previous_end, begin - previous_end)))
            text += QLatin1Char('\n');
        // Decoding waits until the tags are split off, so an escaped "&lt;" stays text and opens
        // no tag.
        text += decode_html_entities(html.mid(begin, end - begin));
        previous_end = end;
    });
    return text;
}

// Non-breaking spaces count as white space here, but an image leaves an object character in the
// plain text, so a fragment with only an image is kept.
bool _html_is_empty(const QString& html) { return html_as_plain_text(html).trimmed().isEmpty(); }

QString _concat_html_contents(const QStringList& fragments)
{
    QStringList kept;
    for (const QString& fragment : fragments)
        if (!_html_is_empty(fragment))
            kept.append(fragment);
    if (kept.isEmpty())
        return {};
    if (kept.size() == 1)
        return kept.first();
    QTextDocument document;
    document.setHtml(kept.first());
    QTextCursor cursor(&document);
    for (qsizetype i = 1; i < kept.size(); ++i) {
        cursor.movePosition(QTextCursor::End);
        // The new block keeps the fragment's first paragraph from running on into the last one
        // before it.
        cursor.insertBlock();
        cursor.insertHtml(kept[i]);
    }
    return document.toHtml();
}
