/*
 * Builds the sample elements of a style as HTML strings with inline CSS, so that each carries its
 * own look and only a list's built-in markers need a style rule. Each render function wraps its
 * JSON record in StyleValues, reads the keys with defaults for missing ones, and joins the
 * declarations into a style attribute. Plain sample text goes through esc on its way in, while
 * element, box_part and render_block expect finished markup. Nothing is kept between calls, so the
 * sections can be made in any order.
 */
#include "publishing/style_preview_sections.h"

#include "publishing/list_look.h"
#include "publishing/style_css.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QString LIST_CLASS_PREFIX = QStringLiteral("style-preview-list-");
// The Styles Editor offers one to three columns.
constexpr int PREVIEW_MAX_COLUMNS = 3;

// The CSS lands in a double-quoted attribute as it stands, so it must hold no double quote; font
// names and icon addresses in this code are quoted with single ones. All three strings go into one
// arg() call, which replaces in a single pass, so a "%1" inside the inner HTML stays as text.
QString element(const QString& tag, const QString& css, const QString& inner_html)
{
    return QStringLiteral("<%1 style=\"%2\">%3</%1>").arg(tag, css, inner_html);
}

QString line_height_css(const StyleValues& record)
{
    return QStringLiteral("line-height:%1%").arg(css_number(record.number("line_height", 140)));
}

QString text_align_css(const StyleValues& record, const char* key = "text_align")
{
    return QStringLiteral("text-align:") + record.keyword(key, TEXT_ALIGNMENTS, QStringLiteral("left"));
}

// An unset colour and "transparent" both give an empty string instead of a declaration, so
// whatever lies behind the element, or an earlier background declaration, stays in force.
QString background_colour_css(const StyleValues& record, const char* key, const char* property)
{
    const QString colour = record.colour(key).value_or(QString());
    return colour.isEmpty() || colour == QLatin1String("transparent")
               ? QString()
               : QStringLiteral("%1:%2").arg(QLatin1String(property), colour);
}

// --- lists

QString list_css(const StyleValues& record, const ListLook& look)
{
    QStringList css{typography_css(record), box_css(record), margins_css(record),
                    QStringLiteral("padding-left:") + css_px(look.padding_left)};
    // Only a list with a line height of its own gets the declaration. Calling line_height_css
    // regardless would write its default of 140%, as headings and paragraphs do.
    if (record.number("line_height"))
        css.append(line_height_css(record));
    // An icon is drawn as the background of each item, so the built-in marker is switched off;
    // otherwise both would show.
    css.append(QStringLiteral("list-style-type:") + (look.has_icon() ? QStringLiteral("none") : look.type));
    if (look.columns > 1)
        css.append(QStringLiteral("column-count:%1;column-gap:24px;column-fill:balance").arg(look.columns));
    return join_declarations(css);
}

QString list_item_css(const ListLook& look)
{
    // Half the spacing goes above each item and half below, and padding does not collapse as
    // margins do, so the halves of two neighbours add up. The half is rounded down: a spacing of 7
    // gives 3 and 3, so 6 between items.
    const QString half_spacing = css_px(std::floor(look.item_spacing / 2));
    // Three spellings of one rule, for engines that know only some of them: an item is not split
    // between two columns or pages.
    QStringList css{QStringLiteral("padding-top:") + half_spacing, QStringLiteral("padding-bottom:") + half_spacing,
                    QStringLiteral("break-inside:avoid;-webkit-column-break-inside:avoid;page-break-inside:avoid")};
    if (!look.has_icon()) {
        css.append(QStringLiteral("padding-left:") + css_px(look.marker_gap));
    } else {
        // Centred against the text, wherever the line height would put a marker.
        const QString size = css_px(look.marker_size);
        // The icon sits at the left edge inside the padding, so the text has to clear its width as
        // well as the gap: a size of 16 and a gap of 6 start the text at 22.
        css.append(QStringLiteral("padding-left:") + css_px(look.marker_size + look.marker_gap));
        // The address and the size go in through one arg() call, so a percent escape within the
        // address is not taken for a placeholder. The size is used twice, which keeps the icon
        // square.
        css.append(QStringLiteral("background-image:url('%1');background-size:%2 %2;background-position:0 50%;"
                                  "background-repeat:no-repeat")
                       .arg(look.icon_address, size));
    }
    return join_declarations(css);
}

// --- styled box

// The box's own picture, or "" when it has none or its data is no Base64 text.
QString box_background_css(const StyleValues& box)
{
    QStringList css;
    for (const CssProperty& property : box_background_properties(box))
        css.append(property.name + u':' + property.value);
    return join_declarations(css);
}

// One text block of the styled box. The inner HTML is written as it stands, so callers escape
// their text first.
QString box_part(const StyleValues& part, const QString& inner_html)
{
    return element(QStringLiteral("div"),
                   join_declarations({typography_css(part), box_css(part), margins_css(part), text_align_css(part),
                                      line_height_css(part)}),
                   inner_html);
}

QString with_line_breaks(const QString& text)
{
    QString lines = text;
    // The pairs are replaced before the single carriage returns; in the other order each "\r\n"
    // would become two line breaks. "a\r\nb" and "a\rb" both end as "a<br>b".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    // Escaping has to come before the tags are put in, or "<br>" itself would be escaped and show
    // as text.
    return esc(lines).replace('\n', QLatin1String("<br>"));
}

// --- image

QString figure_caption(const ordered_json& image, const QString& label)
{
    // The caption's values live in the image's own record under the prefix "label_", apart from
    // those of the picture.
    const StyleValues caption(image, "label_");
    QStringList css{typography_css(caption),
                    text_align_css(caption, "align"),
                    QStringLiteral("padding:") + css_px(caption.number("padding", 4)),
                    QStringLiteral("margin:%1 0").arg(css_px(caption.number("margin", 4))),
                    background_colour_css(caption, "background", "background-color"),
                    border_css(caption)};
    const double radius = caption.number("border_radius", 0);
    if (radius != 0)
        css.append(QStringLiteral("border-radius:") + css_px(radius));
    return element(QStringLiteral("figcaption"), join_declarations(css), esc(label));
}

}  // namespace

QString esc(const QString& text) { return text.toHtmlEscaped(); }

QString render_block(const QString& tag, const ordered_json& record, const QString& inner_html)
{
    const StyleValues values(record);
    // Any width in a paragraph's record is left unread; the other tags take theirs from the
    // record.
    const QString width = tag == QLatin1String("p") ? QStringLiteral("width:auto") : width_css(values, 50);
    return element(tag,
                   join_declarations({typography_css(values), box_css(values), margins_css(values), width,
                                      text_align_css(values), line_height_css(values)}),
                   inner_html);
}

QString render_list(const QString& tag, const ordered_json& record, const QStringList& items)
{
    const StyleValues values(record);
    const ListLook look = list_look(tag, values, PREVIEW_MAX_COLUMNS);
    // A class of its own, so that its marker rule reaches no other list.
    const QString list_class = LIST_CLASS_PREFIX + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // A marker is a pseudo-element, which an inline style cannot reach, so its colour and size
    // need a rule of their own. With an icon there is no built-in marker to dress and the rule is
    // left out.
    const QString marker_rule = !look.has_icon()
                                    ? QStringLiteral("<style>.%1 li::marker { color: %2; font-size: %3; }</style>")
                                          .arg(list_class, look.marker_colour, css_px(look.marker_size))
                                    : QString();
    const QString item_css = list_item_css(look);
    QString html =
        marker_rule + QStringLiteral("<%1 class=\"%2\" style=\"%3\">").arg(tag, list_class, list_css(values, look));
    for (const QString& item : items)
        html += element(QStringLiteral("li"), item_css, esc(item));
    return html + QStringLiteral("</%1>").arg(tag);
}

QString render_table(const ordered_json& record, const TableSample& sample)
{
    const StyleValues table(record);
    const QString family = table.font_family("font_family", FALLBACK_FONT_FAMILY);
    // With separate borders the zero spacing leaves the cells touching, so two borders of 1 pixel
    // make a line of 2; collapsed, neighbours share one.
    QString html =
        QStringLiteral("<table style=\"border-collapse:%1;border-spacing:0;width:100%;margin-top:%2;"
                       "margin-bottom:%3;font-family:'%4', serif;font-size:%5;color:%6\">")
            .arg(table.flag("border_collapse", true) ? QStringLiteral("collapse") : QStringLiteral("separate"),
                 css_px(table.number("margin_top", 8)), css_px(table.number("margin_bottom", 14)), family,
                 css_px(table.number("font_size", 13)), table.colour("color", QStringLiteral("#222222")));
    if (table.flag("caption_enabled", true)) {
        const StyleValues caption(record, "caption_");
        QStringList css{
            QStringLiteral("font-family:'%1', serif").arg(caption.font_family("font_family", FALLBACK_FONT_FAMILY)),
            QStringLiteral("font-size:") + css_px(caption.number("font_size", 14)),
            QStringLiteral("color:") + caption.colour("color", QStringLiteral("#ffffff")),
            QStringLiteral("background:") + caption.colour("background", QStringLiteral("#444444")),
            QStringLiteral("padding:") + css_px(caption.number("padding", 8)),
            text_align_css(caption, "align"),
            QStringLiteral("caption-side:") + caption.keyword("position", {"top", "bottom"}, QStringLiteral("top"))};
        if (caption.flag("bold", true))
            css.append(QStringLiteral("font-weight:bold"));
        if (caption.flag("italic", false))
            css.append(QStringLiteral("font-style:italic"));
        // HTML wants the caption as the first child of its table, even when it shows at the
        // bottom; caption-side alone moves it.
        html += element(QStringLiteral("caption"), join_declarations(css), esc(sample.caption));
    }
    // Padding and border are shared by header and body cells: header_css extends this text, and
    // the alternate rows join their background to it.
    const QString cell_css =
        QStringLiteral("padding:%1;border:%2 solid %3")
            .arg(css_px(table.number("cell_padding", 8)), css_px(table.number("cell_border_width", 1)),
                 table.colour("cell_border_color", QStringLiteral("#cccccc")));
    QString header_css = cell_css
                         + QStringLiteral(";background:%1;color:%2")
                               .arg(table.colour("header_row_background", QStringLiteral("#f4f4f4")),
                                    table.colour("header_row_color", QStringLiteral("#111111")));
    if (table.flag("header_row_bold", true))
        header_css += QStringLiteral(";font-weight:bold");
    html += QStringLiteral("<thead><tr>");
    for (const QString& header : sample.headers)
        html += element(QStringLiteral("th"), header_css, esc(header));
    html += QStringLiteral("</tr></thead><tbody>");
    const QString alternate = background_colour_css(table, "row_alt_background", "background");
    // Rows count from 0, so the second, fourth and later even rows take the alternate background,
    // while rows 0 and 2 keep the plain cell style.
    for (qsizetype row = 0; row < sample.rows.size(); ++row) {
        const QString row_cell_css = row % 2 == 1 ? join_declarations({cell_css, alternate}) : cell_css;
        html += QStringLiteral("<tr>");
        // Cells are written as the sample gives them; a row shorter than the header is not filled
        // up.
        for (const QString& cell : sample.rows[row])
            html += element(QStringLiteral("td"), row_cell_css, esc(cell));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table>");
}

QString render_image_section(const ordered_json& image, const ordered_json& paragraph, const ImageSample& sample)
{
    const StyleValues values(image);
    const double radius = values.number("border_radius", 0);
    const QString picture =
        QStringLiteral("<img src=\"%1\" alt=\"\" style=\"%2\">")
            .arg(esc(sample.address), join_declarations({QStringLiteral("display:block;width:100%"),
                                                         radius != 0 ? "border-radius:" + css_px(radius) : QString()}));
    QString figure_content = picture;
    if (values.flag("label_enabled", true)) {
        const QString caption = figure_caption(image, sample.label);
        // Only the exact word "above" puts the caption over the picture; a missing or unknown
        // position puts it below.
        figure_content =
            values.text("label_position") == QLatin1String("above") ? caption + picture : picture + caption;
    }
    const QString width = css_number(clamped_percent(values.number("width_percent"), 40));
    const QString top = css_px(values.number("margin_top", 6));
    const QString bottom = css_px(values.number("margin_bottom", 6));
    const QString side = css_px(values.number("margin_side", 12));
    const QString align = values.keyword("align", {"left", "right", "center"}, QStringLiteral("left"));
    const QString text = render_block(QStringLiteral("p"), paragraph, esc(sample.paragraph));
    // Here the side margins are auto, which centres the figure, so margin_side has no effect on a
    // centred picture.
    if (align == QLatin1String("center"))
        return text
               + element(QStringLiteral("figure"),
                         QStringLiteral("width:%1%;margin:%2 auto %3 auto;padding:0").arg(width, top, bottom),
                         figure_content);
    // The margin towards the text is the gap beside the picture.
    const QString margin = align == QLatin1String("left") ? QStringLiteral("%1 %2 %3 0").arg(top, side, bottom)
                                                          : QStringLiteral("%1 0 %2 %3").arg(top, bottom, side);
    // A centred figure has already returned, so align can only be "left" or "right" here and
    // serves directly as the float value. The figure must stand before the text in the markup,
    // because a float only moves aside the content that follows it.
    return element(QStringLiteral("figure"),
                   QStringLiteral("float:%1;width:%2%;max-width:100%;margin:%3;padding:0").arg(align, width, margin),
                   figure_content)
           + text;
}

QString render_styled_box_section(const ordered_json& styled_box, const StyledBoxSample& sample)
{
    const StyleValues parts(styled_box);
    const StyleValues box = parts.part("box");
    // A full-width box gets no width declaration, as a div fills its container by itself.
    // Otherwise width_value sets a centred share of the line.
    const QString width =
        box.flag("full_width", true) ? QString() : centred_width_css(clamped_percent(box.number("width_value"), 80));
    // Where two declarations set the same property the later one wins, so the width follows the
    // margins and the box's own picture comes last of all.
    const QString css = join_declarations({box_css(box), margins_css(box), width, box_background_css(box)});
    // Only the message turns line breaks into tags; in the upper and lower texts HTML by default
    // treats a line break as a space.
    return element(QStringLiteral("div"), css,
                   box_part(parts.part("upper"), esc(sample.upper))
                       + box_part(parts.part("message"), with_line_breaks(sample.message))
                       + box_part(parts.part("lower"), esc(sample.lower)));
}
