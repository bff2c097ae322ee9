/*
 * Turns typed text into the parts of a stack: a comma list into tags, and one line into rich card
 * text, escaped before markup goes round it.
 */
#include "planning/stack_cards.h"

#include "model/html_text.h"

QStringList tags_from_text(const QString& text)
{
    QStringList tags;
    for (const QString& tag : text.split(QLatin1Char(',')))
        if (!tag.trimmed().isEmpty())
            tags.append(tag.trimmed());
    return tags;
}

QString stack_card_text(const QString& line, int number, const StackRequest& request)
{
    QString text = html_escape(line.trimmed());
    if (request.numbering)
        text = QStringLiteral("<b>#%1</b> ").arg(number) + text;
    if (const QString prefix = request.prefix.trimmed(); !prefix.isEmpty())
        text = QStringLiteral("<b>%1:</b> ").arg(html_escape(prefix)) + text;
    if (const QString suffix = request.suffix.trimmed(); !suffix.isEmpty())
        text += QStringLiteral(" (<i>%1</i>)").arg(html_escape(suffix));
    return text;
}
