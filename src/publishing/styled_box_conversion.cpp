#include "publishing/styled_box_conversion.h"

#include "model/styled_box_html.h"
#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/insert_renderers.h"
#include "publishing/publisher_log.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

const QLatin1StringView TABLE_TAG("table");
const QRegularExpression BOX_ROW(QStringLiteral("<tr\\b[^>]*>(.*?)</tr\\s*>"),
                                 QRegularExpression::CaseInsensitiveOption
                                     | QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression BOX_CELL(QStringLiteral("<t[dh]\\b[^>]*>(.*?)</t[dh]\\s*>"),
                                  QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression PHANTOM_PARAGRAPH(
    QStringLiteral("<p\\b[^>]*>(?:\\s|\\x{00A0}|&nbsp;|&#160;|<br\\b[^>]*>|<span\\b[^>]*>\\s*</span\\s*>)*</p\\s*>"
                   "(?=\\s*<table\\b)"),
    QRegularExpression::CaseInsensitiveOption);

QList<QString> captured_all(const QRegularExpression& pattern, QStringView html)
{
    QList<QString> captures;
    for (auto it = pattern.globalMatch(html); it.hasNext();)
        captures.append(it.next().captured(1));
    return captures;
}

// The three cells of a box's table text, from its start tag to its end tag; none for anything else.
std::optional<QStringList> box_cells(QStringView table)
{
    const QList<QString> rows = captured_all(BOX_ROW, table);
    if (rows.size() != 3)
        return std::nullopt;
    QStringList cells;
    for (const QString& row : rows) {
        const QList<QString> row_cells = captured_all(BOX_CELL, row);
        if (row_cells.size() != 1)
            return std::nullopt;
        cells.append(row_cells.first());
    }
    return cells;
}

QString plain_box_text(const QString& text)
{
    return html_escape(text, HtmlEscapeMode::Quotes).replace(u'\n', QLatin1String("<br>"));
}

}  // namespace

QString convert_styled_boxes(const QString& body, const BoxRenderer& render)
{
    if (find_start_tag(body, TABLE_TAG) < 0)
        return body;
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = find_start_tag(body, TABLE_TAG); at >= 0; at = find_start_tag(body, TABLE_TAG, at + 1)) {
        const std::optional<HtmlTag> tag = at < copied ? std::nullopt : next_html_tag(body, at);
        if (!tag || tag->begin != at || !tag->opens(QLatin1StringView("table"))
            || !is_styled_box_table_attrs(body.sliced(tag->begin, tag->end - tag->begin)))
            continue;
        const qsizetype close = body.indexOf(QLatin1StringView("</table"), tag->end, Qt::CaseInsensitive);
        if (close < 0)
            continue;
        const QStringView inside = QStringView(body).sliced(tag->end, close - tag->end);
        if (find_start_tag(inside, TABLE_TAG) >= 0)
            continue;  // a table inside a cell: never a box
        const std::optional<QStringList> cells = box_cells(inside);
        if (!cells)
            continue;
        const std::optional<HtmlTag> end_tag = next_html_tag(body, close);
        const qsizetype end = end_tag ? end_tag->end : close;
        QString drawn;
        try {
            drawn =
                render(styled_box_cell_lines((*cells)[0]).join(u' '), styled_box_cell_lines((*cells)[1]).join(u'\n'),
                       styled_box_cell_lines((*cells)[2]).join(u' '));
        } catch (const std::exception& e) {
            qCWarning(lcPublisher) << "A styled box could not be drawn and is left out:" << e.what();
        }
        out += QStringView(body).sliced(copied, tag->begin - copied);
        out += drawn;
        copied = end;
        at = end - 1;
    }
    if (copied == 0)
        return body;
    return out + QStringView(body).sliced(copied).toString();
}

QString render_styled_box_plain(const QString& upper, const QString& message, const QString& lower)
{
    // The rounded frame clips the grey rows.
    const QString grey_row = QStringLiteral("background: #f5f5f5; font-style: italic; padding: 6px 14px;");
    QString html = QStringLiteral("<div class=\"qp-styled-box\" style=\"border: 1px solid #cfcfcf; border-radius: 5px; "
                                  "overflow: hidden; margin: 10px 0 14px 0; page-break-inside: avoid;\">");
    if (!upper.isEmpty())
        html += QStringLiteral("<div style=\"%1\">%2</div>").arg(grey_row, plain_box_text(upper));
    if (!message.isEmpty())
        html += QStringLiteral("<div style=\"padding: 10px 14px;\">%1</div>").arg(plain_box_text(message));
    if (!lower.isEmpty())
        html += QStringLiteral("<div style=\"%1 text-align: right;\">%2</div>").arg(grey_row, plain_box_text(lower));
    return html + QStringLiteral("</div>");
}

BoxRenderer render_styled_box_with_style(const Style& style)
{
    auto look = std::make_shared<const StyledBoxLook>(style);
    return [look, name = scope_style_name(style)](const QString& upper, const QString& message, const QString& lower) {
        const QByteArray texts = (upper + QChar(0) + message + QChar(0) + lower).toUtf8();
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(texts, QCryptographicHash::Md5).toHex());
        return look->draw({upper, message, lower}, QStringLiteral("styled_box_inline|") + digest + u'|' + name);
    };
}

QString strip_phantom_paragraph_before_tables(const QString& html)
{
    if (find_start_tag(html, TABLE_TAG) < 0)
        return html;
    return QString(html).remove(PHANTOM_PARAGRAPH);
}
