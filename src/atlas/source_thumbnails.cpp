/*
 * Draws the small picture that stands for a Sources item, chosen by the item's type.
 * `thumbnail_source` first trims a record to what the drawing reads, and `source_item_thumbnail`
 * then picks a painter, falls back to a labelled tile where there is one, and stamps the link clip
 * and the style badge on top. The functions share no mutable state: each painter fills an image of
 * its own, so several may run on worker threads at once. Trimming and painting have to agree, so a
 * field that a painter starts to read must also survive `thumbnail_source`.
 */
#include "atlas/source_thumbnails.h"

#include "model/asset_folders.h"
#include "model/html_text.h"
#include "model/source_items.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int SIDE = SOURCE_THUMB_SIDE;
// The row and column limits serve both the table painter and `thumbnail_source`; the trimmed copy
// holds just enough cells because both use the same two numbers.
constexpr int TABLE_ROWS = 7;
constexpr int TABLE_COLUMNS = 3;
constexpr int CLIP_SIDE = 28;
// A note's thumbnail shows the first 400 characters of its text: this much of the start of its
// HTML holds them however richly it is marked up, and a worker parses no more of a long note.
constexpr std::size_t NOTE_THUMBNAIL_HTML_BYTES = 256 * 1024;

// The start of a long note's HTML, cut before a tag so that none is left half-written.
std::string start_of_note_html(const std::string& html)
{
    if (html.size() <= NOTE_THUMBNAIL_HTML_BYTES)
        return html;
    // Searches backwards from byte 262,144. If the limit falls inside a tag, the last `<` is that
    // tag's own start, so the whole tag is dropped. With no `<` found, or one only at position 0,
    // cutting there would leave nothing, so the text is cut at the limit itself.
    const std::size_t tag = html.rfind('<', NOTE_THUMBNAIL_HTML_BYTES);
    return html.substr(0, tag != std::string::npos && tag > 0 ? tag : NOTE_THUMBNAIL_HTML_BYTES);
}

// The fill is required: a new QImage holds uninitialised pixels.
QImage blank(const QColor& fill)
{
    QImage image(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QFont arial(int points, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    return QFont(QStringLiteral("Arial"), points, weight, italic);
}

// A missing, non-string or empty field gives a null image, and so do bytes that are no readable
// picture; callers test for null to choose a fallback.
QImage decoded(const ordered_json& item, const char* key)
{
    const ordered_json* text = json_find(item, key);
    if (!text || !text->is_string() || text->get_ref<const std::string&>().empty())
        return {};
    const std::string& base64 = text->get_ref<const std::string&>();
    // `fromRawData` wraps the string's bytes without copying them, which holds here because the
    // decoding ends before the record's string can go away.
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromRawData(base64.data(), qsizetype(base64.size()))));
}

QString cell_text(const ordered_json& rows, std::size_t row, std::size_t column)
{
    // Rows may differ in length or not be arrays at all. The checks run before the indexing, since
    // `[]` on a const JSON array must not be given an index past its end.
    if (row >= rows.size() || !rows[row].is_array() || column >= rows[row].size())
        return {};
    return to_qstring(rows[row][column]);
}

void draw_styled_line(QPainter& painter, int y)
{
    painter.setPen(QPen(QColor(QStringLiteral("#d8b48a")), 1));
    painter.drawLine(14, y, 166, y);
}

void draw_link_clip(QPainter& painter, const QSize& size)
{
    QSvgRenderer clip(resolve_asset(QStringLiteral("icons/clip.svg")));
    // Placed from the picture's real width, as a fitted picture may be narrower than a tile: at
    // 180 wide the clip starts at x = 148, at 90 wide at x = 58.
    if (clip.isValid())
        clip.render(&painter, QRectF(size.width() - 4 - CLIP_SIDE, 4, CLIP_SIDE, CLIP_SIDE));
}

void draw_style_badge(QPainter& painter, const QSize& size, const QString& style)
{
    // A name of 14 characters is shown whole, while one of 15 becomes 13 characters and the
    // ellipsis, so a label is at most 14 characters long.
    const QString label = cut_with_ellipsis(style, 13, 14);
    const QFont font = arial(8, QFont::Medium);
    const QFontMetrics metrics(font);
    const QSizeF pill(metrics.horizontalAdvance(label) + 12, metrics.height() + 4);
    // Anchored to the bottom left corner, 6 pixels in. The pill is as wide as the measured label
    // plus 6 pixels at either end, and its corner radius of half its height makes the ends round.
    const QRectF rect(6, size.height() - 6 - pill.height(), pill.width(), pill.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
    painter.setBrush(QColor(0, 0, 0, 178));
    painter.drawRoundedRect(rect, pill.height() / 2, pill.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, label);
}

}  // namespace

QString cut_with_ellipsis(const QString& text, int keep, int longer_than)
{
    return text.size() > longer_than ? text.left(keep) + QStringLiteral("…") : text;
}

QImage _render_note_thumbnail(const QString& html)
{
    QImage image = blank(QColor(QStringLiteral("#fffef5")));
    QPainter painter(&image);
    painter.setPen(QColor(QStringLiteral("#cccccc")));
    // One less than the side, because an outline drawn with a one-pixel pen covers one pixel more
    // than the width it is given; at the full side the right and bottom edges would fall outside
    // the image.
    painter.drawRect(0, 0, SIDE - 1, SIDE - 1);
    QString text = html_as_plain_text(html).trimmed();
    // The text was trimmed first, so a note of nothing but blanks or empty paragraphs gets the
    // placeholder too.
    if (text.isEmpty())
        text = QStringLiteral("(empty note)");
    painter.setFont(arial(8));
    painter.setPen(QColor(QStringLiteral("#222222")));
    painter.drawText(QRect(8, 8, SIDE - 16, SIDE - 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     cut_with_ellipsis(text, 400, 400));
    return image;
}

QImage _render_table_thumbnail(const ordered_json& rows, const ordered_json& /*cell_fmt: not shown at this size*/)
{
    QImage image = blank(QColor(QStringLiteral("#f5faff")));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(QStringLiteral("#88aacc")), 2));
    // The two-pixel pen lies half on each side of the line, so a rectangle from 1 to 179 fills
    // exactly the outermost two pixels.
    painter.drawRect(1, 1, SIDE - 2, SIDE - 2);
    if (!rows.is_array() || rows.empty()) {
        painter.setFont(arial(12, QFont::Bold));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("(empty table)"));
        return image;
    }
    // The grid spans 10 to 170 both ways, giving cells of about 53.3 by 22.9 pixels. The size does
    // not depend on the table: one with two rows fills the top two sevenths and leaves the rest
    // blank.
    const double width = 160.0 / TABLE_COLUMNS;
    const double height = 160.0 / TABLE_ROWS;
    painter.setFont(arial(7));
    for (std::size_t row = 0; row < std::min<std::size_t>(rows.size(), TABLE_ROWS); ++row) {
        // Three cells are drawn for every row shown, even if it has fewer; `cell_text` returns an
        // empty string for those it lacks.
        for (std::size_t column = 0; column < TABLE_COLUMNS; ++column) {
            const QRectF cell(10 + double(column) * width, 10 + double(row) * height, width, height);
            painter.setPen(QColor(QStringLiteral("#cccccc")));
            painter.drawRect(cell);
            painter.setPen(QColor(QStringLiteral("#222222")));
            painter.drawText(cell.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             cut_with_ellipsis(cell_text(rows, row, column), 13, 13));
        }
    }
    return image;
}

QImage _render_styled_box_thumbnail(const ordered_json& item)
{
    QImage image = blank(QColor(QStringLiteral("#fff6e6")));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#c48a3a")), 2));
    painter.drawRoundedRect(QRectF(4, 4, 172, 172), 8, 8);

    // An empty text shows its placeholder, so a part that is switched on stays visible before
    // anything is written in it.
    const auto text_or = [&](const char* key, const char* placeholder) {
        const QString text = json_string(item, key);
        return text.isEmpty() ? QString::fromUtf8(placeholder) : text;
    };
    const bool upper = json_truthy(item, "upper_enabled", true);
    const bool lower = json_truthy(item, "lower_enabled", true);
    if (upper) {
        draw_styled_line(painter, 42);
        painter.setFont(arial(9, QFont::Bold));
        painter.setPen(QColor(QStringLiteral("#333333")));
        painter.drawText(QRect(14, 10, 152, 28), Qt::AlignLeft | Qt::AlignVCenter,
                         cut_with_ellipsis(text_or("upper_text", "(upper text)"), 24, 24));
    }
    if (lower) {
        draw_styled_line(painter, 138);
        painter.setFont(arial(8, QFont::Normal, true));
        painter.setPen(QColor(QStringLiteral("#555555")));
        painter.drawText(QRect(14, 142, 152, 28), Qt::AlignRight | Qt::AlignVCenter,
                         cut_with_ellipsis(text_or("lower_text", "(lower text)"), 24, 24));
    }
    if (json_truthy(item, "msg_enabled", true)) {
        // The message takes the room the other two parts leave: from 46 to 136 between both lines,
        // or from 14 to 168 when both are switched off.
        const int top = upper ? 46 : 14;
        const int bottom = lower ? 136 : 168;
        painter.setFont(arial(9));
        painter.setPen(QColor(QStringLiteral("#222222")));
        painter.drawText(QRect(14, top, 152, bottom - top), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         cut_with_ellipsis(text_or("message_text", "(message body)"), 180, 180));
    }
    return image;
}

QImage _generic_thumb(const QString& label)
{
    QImage image = blank(QColor(QStringLiteral("#eeeeee")));
    QPainter painter(&image);
    painter.setPen(QColor(QStringLiteral("#666666")));
    painter.drawRect(0, 0, SIDE - 1, SIDE - 1);
    painter.setFont(arial(24, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, label);
    return image;
}

QImage image_item_thumbnail(const ordered_json& item)
{
    if (QImage thumb = decoded(item, "thumb_b64"); !thumb.isNull())
        return thumb;
    const QImage picture = decoded(item, "b64");
    // Fitted with its proportions kept, so 3600 x 1800 becomes 180 x 90; a picture smaller than a
    // tile is enlarged the same way. A stored thumbnail is returned above at its own size.
    return picture.isNull() ? QImage() : picture.scaled(SIDE, SIDE, Qt::KeepAspectRatio, Qt::FastTransformation);
}

ordered_json thumbnail_source(const ordered_json& item)
{
    const QString type = source_item_type(item);
    // A PDF item is drawn from a fixed icon and never from its document, and
    // `image_item_thumbnail` turns to `b64` only when there is no usable `thumb_b64`. Skipping the
    // field spares copying what may be megabytes of text.
    const bool b64_unused = type == QLatin1String(SOURCE_PDF) || !json_string(item, "thumb_b64").isEmpty();
    ordered_json source = ordered_json::object();
    for (const auto& [field, value] : item.items()) {
        if (field == "b64" && b64_unused)
            continue;
        if (field == "cell_fmt")
            continue;  // not shown at this size
        if (field == "html" && value.is_string()) {
            source[field] = start_of_note_html(value.get_ref<const std::string&>());
            continue;
        }
        if (field != "rows" || !value.is_array()) {
            // Other fields are copied whole, among them `links` and `default_style`, which the
            // clip and the badge need.
            source[field] = value;
            continue;
        }
        // The reference stays valid because nothing is added to `source` until this table's rows
        // are filled.
        ordered_json& rows = source[field] = ordered_json::array();
        for (std::size_t row = 0; row < std::min<std::size_t>(value.size(), TABLE_ROWS); ++row) {
            const ordered_json& cells = value[row];
            // A table of 5,000 rows and 40 columns leaves 7 rows of 3 cells. Short rows, and
            // entries that are not arrays, pass through unchanged for `cell_text` to deal with.
            rows.push_back(cells.is_array() && cells.size() > TABLE_COLUMNS
                               ? ordered_json(cells.begin(), cells.begin() + TABLE_COLUMNS)
                               : cells);
        }
    }
    return source;
}

QImage source_item_thumbnail(const ordered_json& item)
{
    const QString type = source_item_type(item);
    QImage image;
    if (type == QLatin1String(SOURCE_IMAGE))
        image = image_item_thumbnail(item);
    else if (type == QLatin1String(SOURCE_NOTE))
        image = _render_note_thumbnail(json_string(item, "html"));
    else if (type == QLatin1String(SOURCE_TABLE))
        image = _render_table_thumbnail(json_array(item, "rows"), json_array(item, "cell_fmt"));
    else if (type == QLatin1String(SOURCE_STYLED_BOX))
        image = _render_styled_box_thumbnail(item);
    else if (type == QLatin1String(SOURCE_PDF))
        image = QImage(resolve_asset(QStringLiteral("icons/pdf_thumb.png")));
    // What a null image means depends on the type: a PDF whose icon did not load gets a labelled
    // tile and an unknown type a question mark, while a picture that does not decode stays null so
    // the caller can tell.
    if (image.isNull())
        image = type == QLatin1String(SOURCE_PDF) ? _generic_thumb(QStringLiteral("PDF"))
                : type == QLatin1String(SOURCE_IMAGE) ? QImage() : _generic_thumb(QStringLiteral("?"));

    const bool linked = !json_array(item, "links").empty();
    const QString style = json_string(item, "default_style");
    const bool badged = source_type_is_insertable(type) && !style.isEmpty();
    // A null image must leave here, as there is nothing to paint on. A picture without marks also
    // leaves untouched, which saves the conversion below.
    if (image.isNull() || (!linked && !badged))
        return image;
    // Decoded pictures come in many formats, and QPainter cannot paint on some of them, such as
    // indexed colour. This format also carries the transparency the badge is blended with.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    if (linked)
        draw_link_clip(painter, image.size());
    if (badged)
        draw_style_badge(painter, image.size(), style);
    return image;
}
