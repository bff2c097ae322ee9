#include "model/styled_box_html.h"

#include "platform/html_escape.h"

#include <QRegularExpression>

#include <cmath>

QString styled_box_table_attrs()
{
    return QStringLiteral("border='1' cellpadding='%1' cellspacing='%2' bgcolor='%3' width='100%'")
        .arg(STYLED_BOX_CELLPADDING)
        .arg(STYLED_BOX_CELLSPACING)
        .arg(QLatin1String(STYLED_BOX_BG));
}

QString styled_box_attr(const QString& attrs, const QString& name)
{
    // Read by hand rather than by a pattern made for each name: publishing asks it of every table
    // of a book.
    const auto is_end = [](QChar c) { return c == u'"' || c == u'\'' || c == u'>' || c.isSpace(); };
    const qsizetype size = attrs.size();
    for (qsizetype at = attrs.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = attrs.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        if (at > 0 && !attrs[at - 1].isSpace() && attrs[at - 1] != u'<')
            continue;
        qsizetype value = at + name.size();
        while (value < size && attrs[value].isSpace())
            ++value;
        if (value >= size || attrs[value] != u'=')
            continue;
        ++value;
        while (value < size && attrs[value].isSpace())
            ++value;
        if (value < size && (attrs[value] == u'"' || attrs[value] == u'\''))
            ++value;
        qsizetype end = value;
        while (end < size && !is_end(attrs[end]))
            ++end;
        return attrs.sliced(value, end - value).toLower();
    }
    return QString();
}

bool is_styled_box_table_attrs(const QString& attrs)
{
    bool is_number = false;
    const double spacing = styled_box_attr(attrs, QStringLiteral("cellspacing")).toDouble(&is_number);
    return is_number && std::abs(spacing - STYLED_BOX_CELLSPACING) <= STYLED_BOX_SPACING_TOLERANCE
           && styled_box_attr(attrs, QStringLiteral("bgcolor")) == QLatin1String(STYLED_BOX_BG);
}

QString one_line_breaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar line_end : {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(line_end, QLatin1Char('\n'));
    return text;
}

QStringList styled_box_cell_lines(const QString& cell_html)
{
    static const QRegularExpression line_break(QStringLiteral("<br\\b[^>]*>|</p\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression picture(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression any_tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression token(QStringLiteral("\\[(?:insert|frame|page):[^\\]]*\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString text = cell_html;
    text.replace(line_break, QStringLiteral("\n"));
    text.replace(picture, QString());
    text.replace(any_tag, QString());
    text = one_line_breaks(decode_html_entities(text));
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    if (text.contains(u'['))  // seldom: a token is the one thing left to remove
        text.replace(token, QString());
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}
