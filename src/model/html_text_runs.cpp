/*
 * Splits HTML into markup and text without building a document. for_each_html_text_run() goes from
 * one "<" to the next, decides whether it opens markup, has the tag-end functions find where that
 * markup stops, and passes on the text between as positions, not copies.
 */
#include "model/html_text_runs.h"

namespace {

bool opens_markup(const QString& html, qsizetype at)
{
    if (at + 1 >= html.size())
        return false;
    const QChar next = html[at + 1];
    return next.isLetter() || next == u'/' || next == u'!';
}

// Style sheets and scripts hold code, not prose: a bracket in a selector is no token.
bool opens_raw_text_element(const QString& html, qsizetype open)
{
    const QStringView tag = QStringView(html).mid(open + 1);
    for (const QLatin1String name : {QLatin1String("style"), QLatin1String("script")})
        if (tag.startsWith(name, Qt::CaseInsensitive)) {
            // The character after the name decides: "<style>" and "<style type" match, "<styled"
            // does not.
            const qsizetype after = name.size();
            return after >= tag.size() || !tag[after].isLetterOrNumber();
        }
    return false;
}

}  // namespace

qsizetype html_tag_end(QStringView html, qsizetype open)
{
    if (html.mid(open).startsWith(u"<!--")) {
        // Within a comment neither quotes nor a lone ">" count.
        const qsizetype close = html.indexOf(QLatin1String("-->"), open + 4);
        return close < 0 ? html.size() : close + 3;
    }
    return html_tag_rest_end(html, open + 1);
}

qsizetype html_tag_rest_end(QStringView html, qsizetype from)
{
    // Null means outside a quoted value. Inside one, only the same quote character ends it, so the
    // apostrophe and the ">" in title="it's > 1" are passed over.
    QChar quote;
    for (qsizetype at = from; at < html.size(); ++at) {
        const QChar c = html[at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return at + 1;
        }
    }
    return html.size();
}

void for_each_html_text_run(const QString& html, const std::function<void(qsizetype begin, qsizetype end)>& visit)
{
    qsizetype run_start = 0;
    qsizetype at = html.indexOf(u'<');
    while (at >= 0) {
        if (!opens_markup(html, at)) {
            // run_start stays put, so this "<" remains part of its run: "a < b<i>" gives one run
            // from 0 to 5.
            at = html.indexOf(u'<', at + 1);
            continue;
        }
        if (at > run_start)
            visit(run_start, at);
        qsizetype end = html_tag_end(html, at);
        if (opens_raw_text_element(html, at)) {
            // Skips the content up to the next "</" and that closing tag as well; with none, the
            // rest of the text gives no run.
            const qsizetype close = html.indexOf(QLatin1String("</"), end);
            end = close < 0 ? html.size() : html_tag_end(html, close);
        }
        run_start = end;
        at = html.indexOf(u'<', end);
    }
    if (run_start < html.size())
        visit(run_start, html.size());
}
