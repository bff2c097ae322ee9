/*
 * Groups the Sources items by the story objects they link to and turns them into HTML blocks. The
 * constructor walks the albums once and files a pointer to each item under every linked id.
 * block_for then joins the drawn items of one id, and _drawn picks the drawing function by item
 * type and remembers the result by the item's address. An item with nothing to show yields an
 * empty string on the way up, and a block made only of such items disappears as well. Because
 * pointers are kept, the albums must neither change nor move while the object is in use.
 */
#include "publishing/treatment_sources.h"

#include "model/source_items.h"
#include "publishing/treatment_markup.h"
#include "publishing/treatment_pictures.h"

#include <QSet>

namespace {

// The badge of a kind, then " · " and the item's name when it has one.
QString source_caption(const QString& kind, const ordered_json& item)
{
    QString text = QStringLiteral("<span class=\"src-kind\">%1</span>").arg(escaped_text(kind));
    const QString name = json_string(item, "name");
    if (!name.isEmpty())
        text += QStringLiteral(" · ") + escaped_text(name);
    return text;
}

QString source_headed(const QString& outer_class, const QString& kind, const ordered_json& item, const QString& content)
{
    // All values go in with a single arg call, so a "%1" or "%3" typed by the user in a name or
    // note is not taken for a placeholder.
    return QStringLiteral("<div class=\"%1\"><div class=\"src-head\">%2</div>%3</div>")
        .arg(outer_class, source_caption(kind, item), content);
}

QString source_note(const ordered_json& item)
{
    // Tested before the heading is added: a note without a body gives nothing at all, not a lone
    // badge.
    const QString body = note_body_fragment(json_string(item, "html"));
    if (body.isEmpty())
        return {};
    return source_headed(QStringLiteral("src src-note"), QStringLiteral("Note"), item,
                         QStringLiteral("<div class=\"src-note-body\">%1</div>").arg(body));
}

QString source_table(const ordered_json& item)
{
    const QString html = source_table_html(item);
    return html.isEmpty() ? QString()
                          : source_headed(QStringLiteral("src src-table-wrap"), QStringLiteral("Table"), item, html);
}

// A styled box's enabled parts that hold text.
QString source_styled_box(const ordered_json& item)
{
    struct Part {
        const char* text;
        const char* enabled;
        const char* css_class;
        bool lines;
    };
    // The order here is the order on the page. Only the message goes through escaped_lines; the
    // upper and lower texts are escaped as plain text.
    static constexpr Part PARTS[]{{"upper_text", "upper_enabled", "sb-upper", false},
                                  {"message_text", "msg_enabled", "sb-msg", true},
                                  {"lower_text", "lower_enabled", "sb-lower", false}};
    QString parts;
    for (const Part& part : PARTS) {
        // Trimmed first, so a part holding only spaces counts as empty and leaves no blank strip
        // in the box.
        const QString text = json_string(item, part.text).trimmed();
        if (!json_truthy(item, part.enabled, true) || text.isEmpty())
            continue;
        parts += QStringLiteral("<div class=\"%1\">%2</div>")
                     .arg(QLatin1StringView(part.css_class), part.lines ? escaped_lines(text) : escaped_text(text));
    }
    return parts.isEmpty() ? QString()
                           : source_headed(QStringLiteral("src src-box"), QStringLiteral("Box"), item, parts);
}

QString source_other(const ordered_json& item)
{
    // The name takes the place of the type inside the badge, where the other kinds show both.
    const QString name = json_string(item, "name");
    return QStringLiteral("<div class=\"src src-other\"><span class=\"src-kind\">%1</span></div>")
        .arg(escaped_text(name.isEmpty() ? source_item_type(item) : name));
}

QString source_cell_text(const ordered_json& cell)
{
    // A string gives its bare text, since dump would put quotes round it. Other values show as
    // JSON text: 12 becomes "12" and true becomes "true". Null becomes an empty cell.
    if (cell.is_string())
        return to_qstring(cell);
    return cell.is_null() ? QString() : QString::fromStdString(cell.dump());
}

QString source_cell_html(const ordered_json& cell, const ordered_json& format)
{
    const QString text = source_cell_text(cell);
    if (text.isEmpty())
        return QStringLiteral("&nbsp;");
    QString html = escaped_text(text);
    // Each pass wraps the result of the one before, so the first flag ends up innermost: "x" with
    // b and u set becomes <u><b>x</b></u>.
    for (const char* flag : {"b", "i", "u"})
        if (json_truthy(format, flag))
            html = QStringLiteral("<%1>%2</%1>").arg(QLatin1StringView(flag), html);
    return html;
}

// The item of `list` at `index`, or null past its end.
const ordered_json& entry_or_null(const ordered_json& list, std::size_t index)
{
    // Static, because a reference to it is returned. A null result can be passed in again as a
    // list: it is no array, so a missing format row gives null for each of its cells too.
    static const ordered_json NONE;
    return list.is_array() && index < list.size() ? list[index] : NONE;
}

}  // namespace

QString source_table_html(const ordered_json& item)
{
    const ordered_json& rows = json_array(item, "rows");
    if (rows.empty())
        return {};
    const ordered_json& formats = json_array(item, "cell_fmt");
    QString html = QStringLiteral("<table class=\"src-table\">");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Held by value, since the one-cell case builds a new array: a row that is just "Total" is
        // handled as ["Total"].
        const ordered_json cells = rows[r].is_array() ? rows[r] : ordered_json::array({rows[r]});
        // The formats may have fewer rows or columns than the table; cells beyond them get a null
        // format.
        const ordered_json& row_formats = entry_or_null(formats, r);
        html += QStringLiteral("<tr>");
        for (std::size_t c = 0; c < cells.size(); ++c)
            html += QStringLiteral("<td>") + source_cell_html(cells[c], entry_or_null(row_formats, c))
                    + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

TreatmentSources::TreatmentSources(const ordered_json& albums, TreatmentPictureFolder& pictures) : pictures_(pictures)
{
    for (const QString& folder : source_folder_names(albums))
        for (const ordered_json& item : *source_folder(albums, folder)) {
            if (source_item_type(item) == QLatin1String(SOURCE_PDF))
                continue;
            const QStringList links = json_string_list(item, "links");
            // The set drops repeated ids, so an item that lists the same object twice appears once
            // in its block. The set's own order does not matter, as each id has a separate list
            // that grows in folder and item order.
            for (const QString& id : QSet<QString>(links.cbegin(), links.cend()))
                linked_[id].append(&item);
        }
}

QString TreatmentSources::block_for(const QString& object_id)
{
    QString items;
    // Items that draw as empty add nothing, so the test below also covers an object whose linked
    // items all lack content.
    for (const ordered_json* item : linked_.value(object_id))
        items += _drawn(*item);
    if (items.isEmpty())
        return {};
    return QStringLiteral("<div class=\"block sources-block\"><div class=\"sec-label\">Sources</div>"
                          "<div class=\"src-grid\">%1</div></div>")
        .arg(items);
}

QString TreatmentSources::_drawn(const ordered_json& item)
{
    // Looked up with constFind so that a remembered empty result counts as known; a picture that
    // gave no address is not asked for again for the next object.
    if (const auto known = drawn_.constFind(&item); known != drawn_.cend())
        return *known;
    const QString type = source_item_type(item);
    QString html;
    if (type == QLatin1String(SOURCE_IMAGE))
        html = _image(item);
    else if (type == QLatin1String(SOURCE_NOTE))
        html = source_note(item);
    else if (type == QLatin1String(SOURCE_TABLE))
        html = source_table(item);
    else if (type == QLatin1String(SOURCE_STYLED_BOX))
        html = source_styled_box(item);
    else
        html = source_other(item);
    return drawn_[&item] = html;
}

QString TreatmentSources::_image(const ordered_json& item)
{
    // Without an address the caption is dropped along with the picture.
    const QString address = pictures_.source_picture(item);
    if (address.isEmpty())
        return {};
    return QStringLiteral("<div class=\"src src-image\"><img class=\"src-thumb\" src=\"%1\" alt=\"\">"
                          "<div class=\"src-cap\">%2</div></div>")
        .arg(escaped_text(address), source_caption(QStringLiteral("Image"), item));
}
