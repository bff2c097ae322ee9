/*
 * Parses, writes and scans bracketed tokens. The parse functions demand that one token fill the
 * trimmed text, and to_text writes the stored fields back in the same shape, so parsing and
 * writing again gives a normalised token rather than a copy of the input. The style scan searches
 * inside HTML text runs instead, but shares INSERT_RE with the parser, so a change to that pattern
 * affects both.
 */
#include "model/insert_token.h"

#include "model/html_text_runs.h"
#include "model/style_files.h"
#include "platform/html_escape.h"

const QRegularExpression INSERT_RE(QStringLiteral(R"(\[insert:([^|\]]+)\|([^|\]]+)\|([^\]]*)\])"));
// Looser than the parsers: "[insert:x]" matches here though it lacks its bars, so a match is only
// a candidate that still has to parse.
const QRegularExpression _ANY_TOKEN_RE(QStringLiteral(R"(\[(?:insert|frame|page):[^\]]+\])"),
                                       QRegularExpression::CaseInsensitiveOption);

namespace {

const QRegularExpression FRAME_RE(QStringLiteral(R"(\[frame:([^\]]+)\])"));
const QRegularExpression PAGE_RE(QStringLiteral(R"(\[page:([^\]]+)\])"), QRegularExpression::CaseInsensitiveOption);

// The match of `pattern` that covers the whole of `text`, or an invalid match.
QRegularExpressionMatch whole_match(const QRegularExpression& pattern, const QString& text)
{
    // Anchoring rules out text before the token, and the length check rules out text after it: in
    // "[page:a] x" the match covers 8 of 10 characters and is refused.
    QRegularExpressionMatch match =
        pattern.match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() && match.capturedLength() == text.size() ? match : QRegularExpressionMatch();
}

}  // namespace

std::optional<InsertToken> InsertToken::parse(const QString& text)
{
    const QRegularExpressionMatch match = whole_match(INSERT_RE, text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    InsertToken token{match.captured(1).trimmed(), match.captured(2).trimmed(), match.captured(3).trimmed()};
    // Compared after trimming and with letter case, so " note " passes and "Note" does not.
    if (!INSERT_TYPES.contains(token.type))
        return std::nullopt;
    if (token.style.isEmpty())
        token.style = DEFAULT_STYLE_NAME;
    return token;
}

// One arg() call fills all three places at once; chained calls would replace a "%3" inside the id
// with the style.
QString InsertToken::to_text() const { return QStringLiteral("[insert:%1|%2|%3]").arg(type, source_id, style); }

std::optional<DesignerReference> DesignerReference::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The kind comes from this table, not from the text, so "[PAGE:Map]" is stored as "page".
    for (const auto& [kind, pattern] : {std::pair{QStringLiteral("frame"), &FRAME_RE}, {QStringLiteral("page"), &PAGE_RE}}) {
        const QRegularExpressionMatch match = whole_match(*pattern, trimmed);
        // A reference without a name would name nothing, and no marker could carry it back.
        if (match.hasMatch() && !match.captured(1).trimmed().isEmpty())
            return DesignerReference{kind, match.captured(1).trimmed()};
    }
    return std::nullopt;
}

DesignerReference DesignerReference::qualified(const QString& kind, const QString& content_name,
                                               const QString& ref_name)
{
    return DesignerReference{kind, content_name + u'/' + ref_name};
}

QString DesignerReference::content_name() const
{
    // Only the first slash separates: "Maps/North/Old" has the content "Maps" and the reference
    // "North/Old".
    const qsizetype slash = name.indexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
}

QString DesignerReference::ref_name() const
{
    const qsizetype slash = name.indexOf(u'/');
    return slash < 0 ? name : name.mid(slash + 1);
}

QString DesignerReference::to_text() const { return QStringLiteral("[%1:%2]").arg(kind, name); }

QSet<QString> extract_insert_style_names_from_html(const QString& html_or_text)
{
    QSet<QString> styles;
    if (!html_or_text.contains(QLatin1String("[insert:")))
        return styles;
    for_each_html_text_run(html_or_text, [&](qsizetype begin, qsizetype end) {
        const QString text = decode_html_entities(html_or_text.mid(begin, end - begin));
        for (auto it = INSERT_RE.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString style = match.captured(3).trimmed();
            // INSERT_RE accepts any type, so the type is checked here as in InsertToken::parse; an
            // empty style counts as the default and is left out too.
            if (INSERT_TYPES.contains(match.captured(1).trimmed()) && !style.isEmpty() && style != DEFAULT_STYLE_NAME)
                styles.insert(style);
        }
    });
    return styles;
}
