#include "publishing/styled_box_conversion.h"

#include "model/styled_box_html.h"
#include "platform/ascii_chars.h"
#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/insert_renderers.h"
#include "publishing/publisher_log.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <span>

namespace {

const QLatin1StringView TABLE_TAG("table");
const QRegularExpression PHANTOM_PARAGRAPH(
    QStringLiteral("<p\\b[^>]*>(?:\\s|\\x{00A0}|&nbsp;|&#160;|<br\\b[^>]*>|<span\\b[^>]*>\\s*</span\\s*>)*</p\\s*>"
                   "(?=\\s*<table\\b)"),
    QRegularExpression::CaseInsensitiveOption);

const QLatin1StringView ROW_TAGS[]{QLatin1StringView("tr")};
const QLatin1StringView CELL_TAGS[]{QLatin1StringView("td"), QLatin1StringView("th")};

// The length of the one of `names` that stands at `at` in any case, or 0.
qsizetype name_at(QStringView html, qsizetype at, std::span<const QLatin1StringView> names)
{
    for (const QLatin1StringView name : names)
        if (html.sliced(at).startsWith(name, Qt::CaseInsensitive))
            return name.size();
    return 0;
}

// Past the end tag of one of `names` that starts at `at` ("</", the name, white space, ">"), or -1.
qsizetype end_tag_end(QStringView html, qsizetype at, std::span<const QLatin1StringView> names)
{
    const qsizetype name = name_at(html, at + 2, names);
    if (name == 0)
        return -1;
    qsizetype after = at + 2 + name;
    while (after < html.size() && is_ascii_space(html[after]))
        ++after;
    return after < html.size() && html[after] == u'>' ? after + 1 : -1;
}

// The text of each element of `names` in `html`, in order, read the way boxes have always been
// recognised: from past the first ">" after a start tag (a name not followed by a letter, digit
// or "_") to the first end tag of any of the names after it, whichever name opened it; an element
// that never closes ends the list. A walk from "<" to "<", not a pattern with a shortest match:
// the cells are read for every box of a book.
QList<QStringView> element_texts(QStringView html, std::span<const QLatin1StringView> names)
{
    QList<QStringView> texts;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const qsizetype name = name_at(html, at + 1, names);
        const qsizetype after_name = at + 1 + name;
        if (name == 0 || (after_name < html.size() && is_ascii_word_character(html[after_name])))
            continue;
        const qsizetype start_tag_end = html.indexOf(u'>', after_name);
        if (start_tag_end < 0)
            break;
        qsizetype close = find_text(html, u"</", start_tag_end + 1);
        qsizetype end = -1;
        while (close >= 0 && (end = end_tag_end(html, close, names)) < 0)
            close = find_text(html, u"</", close + 1);
        if (close < 0)
            break;
        texts.append(html.sliced(start_tag_end + 1, close - start_tag_end - 1));
        at = end - 1;
    }
    return texts;
}

// The three cells of a box's table text, from its start tag to its end tag; none for anything else.
std::optional<QStringList> box_cells(QStringView table)
{
    const QList<QStringView> rows = element_texts(table, ROW_TAGS);
    if (rows.size() != 3)
        return std::nullopt;
    QStringList cells;
    for (const QStringView row : rows) {
        const QList<QStringView> row_cells = element_texts(row, CELL_TAGS);
        if (row_cells.size() != 1)
            return std::nullopt;
        cells.append(row_cells.first().toString());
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
    // One walk over the tables: a body in which none is a box comes back as it was (`copied` stays 0).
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
        if (copied == 0)
            out.reserve(body.size() + drawn.size());  // room for the rest when, as most often, it holds one box
        out += QStringView(body).sliced(copied, tag->begin - copied);
        out += drawn;
        copied = end;
        at = end - 1;
    }
    if (copied == 0)
        return body;
    out += QStringView(body).sliced(copied);
    return out;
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
