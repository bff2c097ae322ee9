/*
 * Turns the rich-text editor's full HTML document into the short form a card is stored in. The
 * steps run in a fixed order: take the body, turn paragraph frames into line breaks, trim the
 * breaks at both ends, then turn styled spans into tags. All of it is pattern matching on the
 * exact text the editor writes, so the style strings must match it to the character.
 */
#include "planning/card_html.h"

#include <QRegularExpression>

namespace {

// The paragraph frames the rich-text editor writes around every plain paragraph.
const QString PLAIN_PARAGRAPH_STYLE = QStringLiteral(
    " margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;");
// Built from the constant above and must stay below it, since constants in one file are
// initialised in order.
const QString EMPTY_PARAGRAPH_STYLE = QStringLiteral("-qt-paragraph-type:empty;") + PLAIN_PARAGRAPH_STYLE;
const QString LINE_BREAK = QStringLiteral("<br />");

QString body_content(const QString& html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    // Input without a body, such as a bare fragment, is taken whole.
    return (match.hasMatch() ? match.captured(1) : html).trimmed();
}

QString without_edge_line_breaks(QString html)
{
    static const QRegularExpression leading(QStringLiteral("^(?:\\s|<br\\s*/?\\s*>)+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(QStringLiteral("(?:\\s|<br\\s*/?\\s*>)+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return html.remove(leading).remove(trailing).trimmed();
}

}  // namespace

QString convert_to_tags(const QString& html)
{
    // The content may not hold another tag, so a span around further markup is left as it is.
    static const QRegularExpression styled_span(QStringLiteral("<span\\s+style=\"([^\"]*)\"\\s*>([^<]*)</span>"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied_up_to = 0;
    for (const QRegularExpressionMatch& span : styled_span.globalMatch(html)) {
        const QString style = span.captured(1);
        QString text = span.captured(2);
        // Italic is wrapped first, which puts the bold tag outside when both apply.
        if (style.contains(QLatin1String("font-style:italic")))
            text = QStringLiteral("<i>%1</i>").arg(text);
        if (style.contains(QLatin1String("font-weight:700")) || style.contains(QLatin1String("font-weight:bold")))
            text = QStringLiteral("<b>%1</b>").arg(text);
        // Copies the gap since the last span, then the new text: for a span from 5 to 40 it takes
        // characters 0 to 4, and the next gap starts at 40.
        result += html.mid(copied_up_to, span.capturedStart() - copied_up_to) + text;
        copied_up_to = span.capturedEnd();
    }
    return result + html.mid(copied_up_to);
}

QString _sanitize_card_html(const QString& html)
{
    static const QRegularExpression empty_paragraph(
        QStringLiteral("<p style=\"%1\">(?:<br />)?</p>").arg(QRegularExpression::escape(EMPTY_PARAGRAPH_STYLE)));
    QString content = body_content(html);
    // Must run before the closing tags are replaced: the pattern needs the closing tag, and the
    // break inside an empty paragraph would otherwise count as a second one.
    content.replace(empty_paragraph, LINE_BREAK);
    content.replace(QLatin1String("</p>"), LINE_BREAK);
    content.remove(QStringLiteral("<p style=\"%1\">").arg(PLAIN_PARAGRAPH_STYLE));
    return convert_to_tags(without_edge_line_breaks(content));
}
