#include "model/html_text.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qsizetype HTML_SNIFF_LENGTH = 300;

const char* const HTML_MARKERS[]{"<!doctype", "<html", "<p ", "<p>",     "<span", "<b>", "<b ",
                                 "<i>",       "<i ",   "<em", "<strong", "<br",   "<div"};

}  // namespace

QString plain_text_as_html_paragraph(const QString& text)
{
    QString lines = text;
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
        cursor.insertBlock();
        cursor.insertHtml(kept[i]);
    }
    return document.toHtml();
}
