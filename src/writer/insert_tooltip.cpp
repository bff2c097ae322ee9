/*
 * Turns the text of a token into a small piece of HTML. The text is tried as an InsertToken first
 * and as a DesignerReference second, and gives an empty string when neither parses. An insert
 * token leads to a lookup of its item in the project's albums, and the item's JSON goes to the
 * preview function that fits the token's type. The functions keep no state between calls, so each
 * tool tip shows the item as it is at that moment.
 */
#include "writer/insert_tooltip.h"

#include "model/insert_token.h"
#include "model/project.h"
#include "model/source_items.h"

#include <QByteArray>
#include <QCoreApplication>

namespace {

// The heading row counts as one of these rows.
constexpr int TABLE_PREVIEW_ROWS = 4;
constexpr int TABLE_PREVIEW_CELLS = 5;
constexpr qsizetype BOX_EDGE_CHARS = 60;
constexpr qsizetype BOX_MESSAGE_CHARS = 180;
// A multiple of four, so the cut falls between whole base64 groups: 32 characters decode to 24
// bytes, and the longest signature tested needs six.
constexpr qsizetype SNIFFED_BASE64_CHARS = 32;

QString tooltip_tr(const char* text) { return QCoreApplication::translate("InsertTooltip", text); }

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Line ends shown as a return sign, and the text cut to `limit` characters and an ellipsis.
QString shortened(QString text, qsizetype limit)
{
    // The pair must be folded before the single "\r"; the other way round, a Windows line end
    // would become two return signs.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral(" \u23ce "));
    // The cut comes after the replacement, so each line end uses three characters of the limit,
    // its sign and two spaces. The ellipsis is added on top: a text of 61 characters with a limit
    // of 60 comes out as 60 and the ellipsis.
    return text.size() > limit ? text.left(limit) + u'\u2026' : text;
}

QString image_mime_type(const QString& b64)
{
    // Decoding the head alone spares decoding a whole picture just to learn its type.
    const QByteArray head = QByteArray::fromBase64(b64.left(SNIFFED_BASE64_CHARS).toLatin1());
    if (head.startsWith("\xff\xd8\xff"))
        return QStringLiteral("image/jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // PNG is the answer for whatever matched no signature above, not the result of a test.
    return QStringLiteral("image/png");
}

QString image_preview(const ordered_json& item)
{
    const QString thumb = json_string(item, "thumb_b64");
    // The thumbnail wins; the full picture is put into the tool tip only when there is none.
    const QString data = thumb.isEmpty() ? json_string(item, "b64") : thumb;
    if (data.isEmpty())
        return tooltip_tr("(no preview available)");
    // Only the full picture needs the width limit; a thumbnail is shown at its own size.
    const QString style = thumb.isEmpty() ? QStringLiteral(" style=\"max-width: 240px; height: auto;\"") : QString();
    // One arg() call with all the values fills the places in a single pass, so a "%2" inside a
    // value is not taken for a place.
    return QStringLiteral("<img src=\"data:%1;base64,%2\"%3/>").arg(image_mime_type(data), escaped(data), style);
}

QString note_preview(const ordered_json& item)
{
    const QString html = json_string(item, "html");
    return QStringLiteral("<div style=\"max-width: 280px;\">%1</div>").arg(html.isEmpty() ? tooltip_tr("(empty)") : html);
}

QString cell_text(const ordered_json& cell)
{
    // A number, null or nested value gives an empty cell; asking it for a string would throw.
    return cell.is_string() ? QString::fromStdString(cell.get<std::string>()) : QString();
}

QString table_preview(const ordered_json& item)
{
    const ordered_json& rows = json_array(item, "rows");
    if (rows.empty())
        return tooltip_tr("(empty table)");
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">");
    const int shown = std::min<int>(int(rows.size()), TABLE_PREVIEW_ROWS);
    for (int r = 0; r < shown; ++r) {
        const QString cell_tag = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        html += QStringLiteral("<tr>");
        const ordered_json& row = rows[size_t(r)];
        // A row that is not an array still gives an empty table row and counts towards the limit.
        // Cells after the fifth are left out without a note.
        const int cells = row.is_array() ? std::min<int>(int(row.size()), TABLE_PREVIEW_CELLS) : 0;
        for (int c = 0; c < cells; ++c)
            html += QStringLiteral("<%1>%2</%1>").arg(cell_tag, escaped(cell_text(row[size_t(c)])));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // With seven rows, four are shown and the note says "+3". The comparison also keeps the
    // unsigned subtraction from wrapping round when there are fewer rows than the limit.
    if (rows.size() > size_t(TABLE_PREVIEW_ROWS))
        html += QStringLiteral("<small>(+%1 more rows)</small>").arg(rows.size() - TABLE_PREVIEW_ROWS);
    return html;
}

QString styled_box_preview(const ordered_json& item)
{
    QStringList lines;
    // Gives the text of one part of the box, or an empty string when its flag is off or the text
    // is only white space. Trimming serves the test alone; the text comes back as it was stored.
    const auto part = [&](const char* flag, const char* key) {
        const QString text = json_string(item, key);
        return json_truthy(item, flag, true) && !text.trimmed().isEmpty() ? text : QString();
    };
    if (const QString upper = part("upper_enabled", "upper_text"); !upper.isEmpty())
        lines << QStringLiteral("<b>%1</b>").arg(escaped(shortened(upper, BOX_EDGE_CHARS)));
    if (const QString message = part("msg_enabled", "message_text"); !message.isEmpty())
        lines << escaped(shortened(message, BOX_MESSAGE_CHARS));
    if (const QString lower = part("lower_enabled", "lower_text"); !lower.isEmpty())
        lines << QStringLiteral("<small><i>%1</i></small>").arg(escaped(shortened(lower, BOX_EDGE_CHARS)));
    return QStringLiteral("<div style=\"max-width: 300px; background: #fff8e8; border: 1px solid #d8b48a; "
                          "border-radius: 4px; padding: 6px 8px;\">%1</div>")
        .arg(lines.isEmpty() ? tooltip_tr("(empty box)") : lines.join(QStringLiteral("<br/>")));
}

QString insert_tooltip(const InsertToken& token, const Project* project)
{
    // No project and an unknown id both end in a null item, and so in the same "(missing source)"
    // text.
    const ordered_json* item = project ? source_item_by_id(project->gallery_albums.read(), token.source_id) : nullptr;
    if (!item)
        return QStringLiteral("<b>%1</b> %2<br/>id: <code>%3</code><br/>style: %4")
            .arg(escaped(token.type), tooltip_tr("(missing source)"), escaped(token.source_id), escaped(token.style));
    // An item without a name is headed by its id, so the title is not left blank.
    const QString name = json_string(*item, "name");
    QString html = QStringLiteral("<b>%1: %2</b><br/><small>style: %3</small><hr/>")
                       .arg(escaped(token.type), escaped(name.isEmpty() ? token.source_id : name), escaped(token.style));
    // The token's type decides here, not the item's own; a type other than image, note or table is
    // previewed as a styled box.
    if (token.type == QLatin1String(SOURCE_IMAGE))
        html += image_preview(*item);
    else if (token.type == QLatin1String(SOURCE_NOTE))
        html += note_preview(*item);
    else if (token.type == QLatin1String(SOURCE_TABLE))
        html += table_preview(*item);
    else
        html += styled_box_preview(*item);
    return html;
}

}  // namespace

QString _build_tooltip_html(const QString& token_text, const Project* project)
{
    if (const std::optional<InsertToken> token = InsertToken::parse(token_text))
        return insert_tooltip(*token, project);
    // A reference carries its kind and name in its own text, so this branch works without a
    // project.
    if (const std::optional<DesignerReference> reference = DesignerReference::parse(token_text))
        return QStringLiteral("<b>%1: %2</b><br/><small>style: default</small>")
            .arg(reference->kind, escaped(reference->name));
    return {};
}
