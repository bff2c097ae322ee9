/*
 * Reduces a note's HTML to text with bare tags from KEPT_TAGS, in a fixed chain of regular
 * expression passes. Whole blocks go first, then attributes; paragraphs become breaks, unknown
 * tags are dropped, and surplus breaks and blanks are tidied. The order matters, as the later
 * patterns match the lower-case tags that bare_tags leaves.
 */
#include "atlas/note_paste_html.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

using Re = QRegularExpression;
constexpr auto NO_CASE = QRegularExpression::CaseInsensitiveOption;
constexpr auto DOT_ALL = QRegularExpression::DotMatchesEverythingOption;

// "p" is absent because paragraphs have become breaks before this list is consulted.
const QSet<QString> KEPT_TAGS{"b", "i", "u", "br", "em", "h1", "h2", "h3", "li", "ol", "ul", "strong"};

// The html with every match of `tag` replaced by what `rewrite` makes of it.
QString rewrite_tags(const QString& html, const Re& tag,
                     const std::function<QString(const QRegularExpressionMatch&)>& rewrite)
{
    QString result;
    qsizetype last = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        result += html.mid(last, match.capturedStart() - last) + rewrite(match);
        last = match.capturedEnd();
    }
    return result + html.mid(last);
}

// Every tag as its lower-cased name alone, "<name>" or "</name>".
QString bare_tags(const QString& html)
{
    // Whatever follows the name up to the closing bracket is dropped, so attributes and the slash
    // of a self-closed break vanish.
    static const Re TAG(QStringLiteral(R"(<\s*(/?)\s*([A-Za-z][A-Za-z0-9]*)[^>]*>)"));
    return rewrite_tags(html, TAG, [](const QRegularExpressionMatch& match) {
        return QLatin1Char('<') + match.captured(1) + match.captured(2).toLower() + QLatin1Char('>');
    });
}

QString keep_known_tags(const QString& html)
{
    static const Re TAG(QStringLiteral(R"(</?([a-z][a-z0-9]*)>)"));
    return rewrite_tags(html, TAG, [](const QRegularExpressionMatch& match) {
        // An unknown tag goes, but the text it enclosed stays.
        return KEPT_TAGS.contains(match.captured(1)) ? match.captured(0) : QString();
    });
}

}  // namespace

QString _sanitize_note_html_for_paste(const QString& html)
{
    if (html.isEmpty())
        return {};
    static const Re HEAD(QStringLiteral(R"(<head\b.*?</head\s*>)"), NO_CASE | DOT_ALL);
    static const Re STYLE(QStringLiteral(R"(<style\b.*?</style\s*>)"), NO_CASE | DOT_ALL);
    static const Re FRAME(QStringLiteral(R"(<!doctype[^>]*>|</?(html|body|meta)\b[^>]*>)"), NO_CASE);
    static const Re PARAGRAPH_END(QStringLiteral("</p>"));
    static const Re PARAGRAPH_START(QStringLiteral("<p>"));
    static const Re BREAK_RUN(QStringLiteral(R"((<br>\s*){3,})"));
    static const Re BETWEEN_TAGS(QStringLiteral(R"(>\s+<)"));
    static const Re LEADING_BREAKS(QStringLiteral(R"(^(<br>\s*)+)"));

    QString text = html;
    // Head and style go with their contents while their tags still mark them; later, the style
    // rules would stay behind as text.
    text.remove(HEAD).remove(STYLE).remove(FRAME);
    text = bare_tags(text);
    text.replace(PARAGRAPH_END, QStringLiteral("<br>")).remove(PARAGRAPH_START);
    text = keep_known_tags(text);
    // Runs after unknown tags are gone, since dropping one may bring breaks together. Four breaks
    // in a row become two; two stay.
    text.replace(BREAK_RUN, QStringLiteral("<br><br>"));
    text.replace(BETWEEN_TAGS, QStringLiteral("><"));
    // Trimmed first, since the pattern is anchored at the very start and a leading blank would
    // hide the breaks.
    return text.trimmed().remove(LEADING_BREAKS);
}
