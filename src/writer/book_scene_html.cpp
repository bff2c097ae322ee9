/*
 * Removes borders from the start tags of tables in an HTML text and leaves everything else as it
 * stands, including cells and their styles. Each start tag is found by pattern, its attributes are
 * filtered and the tag is rebuilt, while the text between tags is copied across unchanged.
 */
#include "writer/book_scene_html.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Quoted values are matched as units, so a ">" inside quotes does not end the tag.
const QRegularExpression TABLE_START_TAG(QStringLiteral(R"(<table\b((?:[^>"']|"[^"]*"|'[^']*')*)>)"),
                                         QRegularExpression::CaseInsensitiveOption);
// Group 2 holds the value with its quotes, and is empty for an attribute without one.
const QRegularExpression TAG_ATTRIBUTE(QStringLiteral(R"(([^\s=>/]+)(?:\s*=\s*("[^"]*"|'[^']*'|[^\s>]+))?)"));
// A border declaration with its value and an optional !important, keeping the separator before it.
const QRegularExpression BORDER_DECLARATION(
    QStringLiteral(R"((^|;)\s*(?:border(?:-(?:top|right|bottom|left))?(?:-(?:width|style|color|radius))?)"
                   R"(|border-collapse|border-spacing|-qt-table-[\w-]*)\s*:[^;]*)"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression REPEATED_SEPARATORS(QStringLiteral(R"(;(?:\s*;)+)"));
const QRegularExpression EDGE_SEPARATORS(QStringLiteral(R"(^\s*;\s*|\s*;\s*$)"));

QString without_border_declarations(QString style)
{
    // Putting the separator back keeps the neighbours apart: "color:red;border:0;width:5px"
    // becomes "color:red;;width:5px", and the next step makes that "color:red; width:5px".
    style.replace(BORDER_DECLARATION, QStringLiteral("\\1"));
    style.replace(REPEATED_SEPARATORS, QStringLiteral("; "));
    style.replace(EDGE_SEPARATORS, QString());
    return style.trimmed();
}

QString rewritten_table_tag(const QString& attributes)
{
    // Other attributes are kept word for word and in order; a style left empty is dropped whole.
    QStringList kept;
    for (const QRegularExpressionMatch& attribute : TAG_ATTRIBUTE.globalMatch(attributes)) {
        const QString name = attribute.captured(1);
        if (name.compare(QLatin1String("border"), Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(QLatin1String("style"), Qt::CaseInsensitive) != 0) {
            kept.append(attribute.captured(0));
            continue;
        }
        QString value = attribute.captured(2);
        const QChar quote = value.isEmpty() ? QChar() : value.front();
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\''))
            value = value.mid(1, value.size() - 2);
        const QString style = without_border_declarations(value);
        // The original quote is used again, since the value may contain the other kind; an
        // unquoted value gets double quotes. Passing all arguments in one call keeps a percent
        // sign in the style from being read as a placeholder.
        if (!style.isEmpty())
            kept.append(QStringLiteral("%1=%3%2%3").arg(name, style, quote == QLatin1Char('\'') ? "'" : "\""));
    }
    return kept.isEmpty() ? QStringLiteral("<table>") : QStringLiteral("<table ") + kept.join(QLatin1Char(' ')) + '>';
}

}  // namespace

QString strip_table_borders(const QString& html)
{
    if (!html.contains(QLatin1String("<table"), Qt::CaseInsensitive))
        return html;
    QString result;
    result.reserve(html.size());
    // End of the last tag handled; the text from here to the next match is copied as it is.
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& tag : TABLE_START_TAG.globalMatch(html)) {
        result += QStringView(html).mid(copied, tag.capturedStart() - copied);
        result += rewritten_table_tag(tag.captured(1));
        copied = tag.capturedEnd();
    }
    result += QStringView(html).mid(copied);
    return result;
}
