/*
 * Turns bracketed tokens in HTML text into img elements whose src carries the token, and turns
 * such elements back into token text. On the way in, each text run is decoded, scanned and rebuilt
 * with escaped text around the new elements; on the way out, img tags are scanned and those whose
 * src decodes are replaced. In both directions `copied` marks how far the input has been consumed,
 * so untouched stretches are carried over in order. The encode and decode functions must agree on
 * field order and on the bar as separator.
 */
#include "model/insert_markers.h"

#include "model/html_text_runs.h"
#include "model/insert_token.h"
#include "model/style_files.h"
#include "platform/html_escape.h"

#include <QRegularExpression>

namespace {

const QString MARKER_PREFIX = _MARKER_SCHEME + u':';

// The address after the scheme with percent-encoded bars read as bars; no value outside the scheme.
std::optional<QString> marker_rest(const QString& url)
{
    if (!url.startsWith(MARKER_PREFIX))
        return std::nullopt;
    QString rest = url.mid(MARKER_PREFIX.size());
    // Done before anyone splits on the bar, so "note%7C7%7C" yields the same fields as "note|7|".
    rest.replace(QLatin1String("%7C"), QLatin1String("|"), Qt::CaseInsensitive);
    return rest;
}

QString marker_element(const QString& url, const QString& token_text)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the address is not
    // taken for a placeholder.
    return QStringLiteral("<img src=\"%1\" alt=\"%2\" />").arg(url.toHtmlEscaped(), token_text.toHtmlEscaped());
}

// A text run with its tokens as marker elements; no value when none of them encodes.
std::optional<QString> run_with_markers(QStringView run)
{
    // Match offsets below index this decoded text, not the run, so each piece is cut from `text`
    // and escaped again.
    const QString text = decode_html_entities(run.toString());
    QString rebuilt;
    qsizetype copied = 0;
    for (auto it = _ANY_TOKEN_RE.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString url = _encode_marker_url(match.captured());
        // `copied` stays put here, so a rejected token such as "[insert:video|1|x]" goes out with
        // the next plain stretch.
        if (url.isEmpty())
            continue;
        rebuilt += html_escape(text.mid(copied, match.capturedStart() - copied));
        rebuilt += marker_element(url, match.captured());
        copied = match.capturedEnd();
    }
    // A replaced token ends past offset 0, so zero means nothing was replaced and the caller keeps
    // the run's original spelling.
    if (copied == 0)
        return std::nullopt;
    rebuilt += html_escape(text.mid(copied));
    return rebuilt;
}

// The leading whitespace keeps "data-src" from matching; group 1 holds a double-quoted value,
// group 2 a single-quoted one.
const QRegularExpression SRC_ATTRIBUTE(QStringLiteral(R"re(\ssrc\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                       QRegularExpression::CaseInsensitiveOption);

// The token a marker image element stands for; no value for any other element.
std::optional<QString> token_of_marker_element(const QString& tag)
{
    const QRegularExpressionMatch src = SRC_ATTRIBUTE.match(tag);
    if (!src.hasMatch())
        return std::nullopt;
    const QString value = decode_html_entities(src.hasCaptured(1) ? src.captured(1) : src.captured(2));
    return _decode_marker_url(value);
}

bool opens_img_tag(const QString& html, qsizetype at)
{
    // Skips the four characters of "<img"; the next one must end the tag name, so "<imgx" is
    // refused.
    const qsizetype after = at + 4;
    return after >= html.size() || html[after].isSpace() || html[after] == u'/' || html[after] == u'>';
}

}  // namespace

QString _encode_marker_url(const QString& token_text)
{
    if (const std::optional<InsertToken> token = InsertToken::parse(token_text))
        return MARKER_PREFIX + QStringList{token->type, token->source_id, token->style}.join(u'|');
    // The closing bar leaves the style field empty: "[page:Map]" becomes
    // "torvel-insert:page|Map|".
    if (const std::optional<DesignerReference> reference = DesignerReference::parse(token_text))
        return MARKER_PREFIX + reference->kind + u'|' + reference->name + u'|';
    return {};
}

std::optional<QString> _decode_marker_url(const QString& url)
{
    const std::optional<QString> rest = marker_rest(url);
    if (!rest)
        return std::nullopt;
    const qsizetype first = rest->indexOf(u'|');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = rest->indexOf(u'|', first + 1);
    const QString kind = rest->left(first).trimmed();
    if (!_MARKER_KINDS.contains(kind))
        return std::nullopt;
    // These types need both bars; the kinds that remain, frame and page, can do without the
    // second.
    if (INSERT_TYPES.contains(kind)) {
        if (second < 0)
            return std::nullopt;
        const QString id = rest->mid(first + 1, second - first - 1).trimmed();
        // Takes everything after the second bar, so "image|a|b|c" gives the style "b|c".
        QString style = rest->mid(second + 1).trimmed();
        if (style.isEmpty())
            style = DEFAULT_STYLE_NAME;
        return InsertToken{kind, id, style}.to_text();
    }
    // A length of -1 means up to the end, so "page|Map" and "page|Map|" both give "Map".
    const QString name = rest->mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return DesignerReference{kind, name}.to_text();
}

QString marker_kind_of_url(const QString& url)
{
    const std::optional<QString> rest = marker_rest(url);
    return rest ? rest->section(u'|', 0, 0).trimmed().toLower() : QString();
}

QString tokens_to_marker_html(const QString& html_in)
{
    if (!html_in.contains(u'['))
        return html_in;
    QString out;
    qsizetype copied = 0;
    // Relies on runs arriving in ascending order, because each replacement first copies the input
    // from `copied` up to `begin`.
    for_each_html_text_run(html_in, [&](qsizetype begin, qsizetype end) {
        const QStringView run = QStringView(html_in).mid(begin, end - begin);
        if (!run.contains(u'['))
            return;
        const std::optional<QString> rebuilt = run_with_markers(run);
        if (!rebuilt)
            return;
        out += QStringView(html_in).mid(copied, begin - copied);
        out += *rebuilt;
        copied = end;
    });
    if (copied == 0)
        return html_in;
    out += QStringView(html_in).mid(copied);
    return out;
}

QString marker_html_to_tokens(const QString& html_out)
{
    if (!html_out.contains(_MARKER_SCHEME))
        return html_out;
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = html_out.indexOf(QLatin1String("<img"), 0, Qt::CaseInsensitive); at >= 0;
         at = html_out.indexOf(QLatin1String("<img"), at + 1, Qt::CaseInsensitive)) {
        if (!opens_img_tag(html_out, at))
            continue;
        const qsizetype end = html_tag_end(html_out, at);
        const std::optional<QString> token = token_of_marker_element(html_out.mid(at, end - at));
        if (!token)
            continue;
        out += QStringView(html_out).mid(copied, at - copied);
        out += html_escape(*token);
        copied = end;
        // The loop searches from `at + 1`, which is now `end`, so scanning resumes right behind
        // the replaced element.
        at = end - 1;
    }
    out += QStringView(html_out).mid(copied);
    return out;
}
