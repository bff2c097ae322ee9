#include "model/styled_box_html.h"

#include "platform/ascii_chars.h"
#include "platform/html_escape.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Whether a tag, "<" to ">", ends a line of a cell: a line break or a paragraph's end tag.
bool is_line_end_tag(QStringView tag)
{
    if (tag.startsWith(u"<br", Qt::CaseInsensitive))
        return !is_ascii_word_character(tag[3]);
    return tag.startsWith(u"</p", Qt::CaseInsensitive) && std::all_of(tag.begin() + 3, tag.end() - 1, is_ascii_space);
}

// The cell's text with its line-ending tags as line feeds and every other tag dropped, in one walk;
// none when a "<" stands between another and its ">". Without such a "<" every tag runs from a "<"
// to the next ">", so the patterns below find exactly these tags, one after the other.
std::optional<QString> text_by_tag_walk(const QString& cell_html)
{
    QString text;
    text.reserve(cell_html.size());
    qsizetype copied = 0;
    for (qsizetype open = cell_html.indexOf(u'<'); open >= 0; open = cell_html.indexOf(u'<', copied)) {
        const qsizetype close = cell_html.indexOf(u'>', open + 1);
        if (close < 0)
            break;  // no tag: the rest is text
        const qsizetype next_open = cell_html.indexOf(u'<', open + 1);
        if (next_open >= 0 && next_open < close)
            return std::nullopt;
        text += QStringView(cell_html).sliced(copied, open - copied);
        if (is_line_end_tag(QStringView(cell_html).sliced(open, close + 1 - open)))
            text += u'\n';
        copied = close + 1;
    }
    text += QStringView(cell_html).sliced(copied);
    return text;
}

// The same by patterns, which read a "<" inside a tag in their own order.
QString text_by_patterns(const QString& cell_html)
{
    static const QRegularExpression line_break(QStringLiteral("<br\\b[^>]*>|</p\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression picture(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression any_tag(QStringLiteral("<[^>]*>"));
    QString text = cell_html;
    text.replace(line_break, QStringLiteral("\n"));
    text.replace(picture, QString());
    text.replace(any_tag, QString());
    return text;
}

}  // namespace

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
    static const QRegularExpression token(QStringLiteral("\\[(?:insert|frame|page):[^\\]]*\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::optional<QString> walked = text_by_tag_walk(cell_html);
    QString text = one_line_breaks(decode_html_entities(walked ? *walked : text_by_patterns(cell_html)));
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
