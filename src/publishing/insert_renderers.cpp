/*
 * Builds the HTML of pictures, notes, tables and styled boxes in two stages. Constructing an
 * InsertLook turns a style's JSON records into finished CSS strings and style blocks cut open at
 * the places of the class; the const drawing methods then only join these with an item's texts.
 * The item's id and the style's name go into the class of each drawing, and that class ties a
 * style block to its element. Notes and tables put such a block in front of their outer element,
 * while pictures and styled boxes use inline styles alone. Drawing changes no member, so items may
 * come in any order, but a changed style needs a new look.
 */
#include "publishing/insert_renderers.h"

#include "model/styled_box_html.h"
#include "platform/html_escape.h"
#include "publishing/font_face_css.h"
#include "publishing/list_look.h"
#include "publishing/picture_data_uri.h"
#include "publishing/publish_css.h"
#include "publishing/scene_html_passes.h"
#include "publishing/style_css.h"

#include <QStringBuilder>

#include <algorithm>
#include <utility>

namespace {

const QString DEFAULT_FAMILY = QStringLiteral("Georgia");
// Enough for any list a page can hold; a hand-edited count beyond it would only stall the layout.
constexpr int MAX_LIST_COLUMNS = 100;

const QLatin1StringView DIV("div");

// Quotes are escaped too, so the result fits between the double quotes of an attribute (src, alt)
// as well as in element text.
QString escaped(const QString& text) { return html_escape(text, HtmlEscapeMode::Quotes); }

// Adds <tag class="classes" style="css">inner</tag> to `html`, with a class attribute only when
// there are classes. A drawing is made of many elements: a pattern would be read for each, and
// the builder's "%" sizes the whole before it copies.
void append_element(QString& html, QLatin1StringView tag, QStringView css, QStringView inner, QStringView classes = {})
{
    // Nothing is escaped here: `inner` goes in as markup, so plain text must pass through
    // escaped() first, and a double quote in `css` would end the style attribute early.
    html += u'<' % tag;
    if (!classes.isEmpty())
        html += QLatin1StringView(" class=\"") % classes % u'"';
    html +=
        QLatin1StringView(" style=\"") % css % QLatin1StringView("\">") % inner % QLatin1StringView("</") % tag % u'>';
}

QString family_css(const StyleValues& record, std::string_view key)
{
    // The family stands in single quotes because this CSS also lands inside style="...", where a
    // double quote would close the attribute.
    return css_declaration(QStringLiteral("font-family"),
                           QStringLiteral("'%1', serif").arg(book_font_key(record.font_family(key, DEFAULT_FAMILY))));
}

QString px(const StyleValues& record, std::string_view key, double fallback, const QString& property)
{
    // The property is passed apart from the key because the two often differ: "cell_padding" of a
    // table record becomes "padding".
    return css_declaration(property, css_px(record.number(key, fallback)));
}

QString with_line_breaks(const QString& text)
{
    // Escaping comes before the replacement: the other way round, the "<" and ">" of each inserted
    // <br> would be escaped and readers would see the tag as text.
    return escaped(one_line_breaks(text)).replace(u'\n', QLatin1String("<br>"));
}

QString bold_flags(const StyleValues& record, bool italic_first)
{
    // A flag that is missing or off leaves an empty string in the list. `italic_first` changes
    // only the order of the two declarations, not their effect.
    const QString italic = record.flag("italic", false) ? QStringLiteral("font-style: italic") : QString();
    const QString bold = record.flag("bold", false) ? QStringLiteral("font-weight: bold") : QString();
    return italic_first ? css_declarations_text({italic, bold}) : css_declarations_text({bold, italic});
}

QString label_css(const StyleValues& label)
{
    QStringList css{family_css(label, "font_family"), px(label, "font_size", 14, QStringLiteral("font-size")),
                    css_declaration(QStringLiteral("color"), label.colour("color", QStringLiteral("#222"))),
                    css_declaration(QStringLiteral("text-align"),
                                    label.keyword("align", TEXT_ALIGNMENTS, QStringLiteral("center"))),
                    bold_flags(label, true)};
    if (label.flag("underline", false))
        css.append(QStringLiteral("text-decoration: underline"));
    css.append(background_declaration(label, "background"));
    css.append(px(label, "padding", 0, QStringLiteral("padding")));
    // The record's margin applies above and below; the sides stay at 0.
    css.append(css_declaration(QStringLiteral("margin"), css_px(label.number("margin", 0)) + QStringLiteral(" 0")));
    css.append(border_declaration(label, "border_", QStringLiteral("border")));
    // A radius of 0 adds no declaration, so square corners leave the CSS shorter.
    const double radius = label.number("border_radius", 0);
    if (radius != 0)
        css.append(css_declaration(QStringLiteral("border-radius"), css_px(radius)));
    return css_declarations_text(css);
}

// The rules of a list record inside a note.
QList<ScopedRules::Rule> note_list_rules(const Style& style, const char* tag)
{
    // Gives three rules in turn: for the list, for its markers and for its items. The tag ("ul" or
    // "ol") serves both as the key of the style record and as the selector.
    const ordered_json& record = json_object(style, tag);
    const StyleValues values(record);
    const ListLook look = list_look(QLatin1String(tag), values, MAX_LIST_COLUMNS);
    // The items' own spacing decides the rhythm, not the record's line height.
    ordered_json single_spaced = record.is_object() ? record : ordered_json::object();
    // Set on a copy, so the style's own record keeps its line height. The copy starts as an empty
    // object when the record is none, since a JSON value such as a string or an array cannot be
    // assigned to by key.
    single_spaced["line_height"] = 100;
    // With an icon the browser's own marker is switched off, because the icon is drawn as a
    // background of each item instead; both together would show two markers.
    QStringList list{
        _font_css(values), _box_css(StyleValues(single_spaced)),
        css_declaration(QStringLiteral("padding-left"), css_px(look.padding_left)),
        css_declaration(QStringLiteral("list-style-type"), look.has_icon() ? QStringLiteral("none") : look.type)};
    if (look.columns > 1)
        list.append(QStringLiteral("column-count: %1; column-gap: 24px").arg(look.columns));
    // Stands after the font and box declarations because the later of two equal properties wins in
    // CSS, so a line height among them has no effect.
    list.append(QStringLiteral("line-height: 100%"));
    // An icon lies inside the item's box, so the text must clear its width and the gap: a marker
    // of 16 and a gap of 6 give a padding of 22. The browser's own marker stands outside that box
    // by default, and there the gap alone, 6, is enough.
    QStringList item{css_declaration(QStringLiteral("margin-bottom"), css_px(look.item_spacing)),
                     css_declaration(QStringLiteral("padding-left"),
                                     css_px(look.has_icon() ? look.marker_size + look.marker_gap : look.marker_gap)),
                     QStringLiteral("line-height: 100%")};
    // One call fills both places, so a percent sign in the icon's address is not taken for a place
    // marker. "%2" occurs twice and gets the marker size as both width and height.
    if (look.has_icon())
        item.append(QStringLiteral("background-image: url('%1'); background-size: %2 %2; background-position: 0 50%; "
                                   "background-repeat: no-repeat")
                        .arg(look.icon_address, css_px(look.marker_size)));
    const QString selector = QLatin1String(tag);
    // The blank before "::marker" matters: it selects the markers of elements inside the list,
    // which are its items, and not a marker of the list element itself.
    return {{{selector}, css_declarations_text(list)},
            {{selector + QStringLiteral(" ::marker")},
             css_declarations_text({css_declaration(QStringLiteral("color"), look.marker_colour),
                                    css_declaration(QStringLiteral("font-size"), css_px(look.marker_size))})},
            {{selector + QStringLiteral(" li")}, css_declarations_text(item)}};
}

// The editor writes zero margins on every list element, which would defeat the item spacing.
QString without_list_margins(const QString& html)
{
    // An inline declaration beats a rule of the style block, so a zero margin left on an <li>
    // would cancel the margin-bottom set by note_list_rules. Left and right margins are not
    // touched, nor are the margins of other tags.
    return without_style_declarations(
        html,
        [](const HtmlTag& tag) {
            return tag.is(QLatin1StringView("li")) || tag.is(QLatin1StringView("ul"))
                   || tag.is(QLatin1StringView("ol"));
        },
        [](QStringView property) {
            return property.compare(QLatin1StringView("margin"), Qt::CaseInsensitive) == 0
                   || property.compare(QLatin1StringView("margin-top"), Qt::CaseInsensitive) == 0
                   || property.compare(QLatin1StringView("margin-bottom"), Qt::CaseInsensitive) == 0;
        });
}

QString cell_text(const ordered_json& value)
{
    // Strings are taken first because dump() would put JSON quotes around them. A number or
    // boolean shows its JSON form, such as 3.5 or true; null, an array or an object gives an empty
    // cell.
    if (value.is_string())
        return to_qstring(value);
    if (value.is_number() || value.is_boolean())
        return QString::fromStdString(value.dump());
    return QString();
}

}  // namespace

QString scope_style_name(const Style& style)
{
    const QString loaded = json_string(style, LOADED_NAME_KEY);
    return loaded.isEmpty() ? json_string(style, "name") : loaded;
}

const std::string* source_picture_text(const ordered_json& source)
{
    // An empty "b64" counts as missing, so the search goes on to "thumb_b64". The pointer returned
    // leads into the JSON itself and holds only while `source` lives unchanged.
    for (const char* key : {"b64", "thumb_b64"}) {
        const ordered_json* value = json_find(source, key);
        if (value && value->is_string() && !value->get_ref<const std::string&>().empty())
            return &value->get_ref<const std::string&>();
    }
    return nullptr;
}

QString inline_picture_address(const ordered_json& source)
{
    const std::string* text = source_picture_text(source);
    // It stands in an attribute: only Base64 may.
    const QByteArray data = text ? checked_base64(QByteArrayView(*text)) : QByteArray();
    // The media type is worked out from the data, not read from the item. Base64 is plain ASCII,
    // so the Latin-1 conversion keeps every character.
    return data.isEmpty()
               ? QString()
               : QStringLiteral("data:%1;base64,").arg(base64_picture_type(data)) + QString::fromLatin1(data);
}

// --- rules inside an insert

ScopedRules::ScopedRules(const QList<Rule>& rules, QChar separator)
{
    // The text is cut right after each "." where a class belongs. One rule with selectors "td" and
    // "th" and declarations "color: red" gives the pieces "<style>.", " td, ." and " th { color:
    // red }</style>"; block("x") joins them to "<style>.x td, .x th { color: red }</style>".
    QString piece = QStringLiteral("<style>");
    for (const Rule& rule : rules) {
        // Comparing addresses finds the first element without a counter; it works because the loop
        // variable is a reference into the list, not a copy.
        if (&rule != &rules.front())
            piece += separator;
        for (const QString& selector : rule.selectors) {
            if (&selector != &rule.selectors.front())
                piece += QLatin1StringView(", ");
            piece += u'.';
            // The exchange stores the finished piece and leaves `piece` empty to collect the text
            // that follows the class.
            pieces_.append(std::exchange(piece, {}));
            if (!selector.isEmpty())
                piece += u' ' + selector;
        }
        piece += QLatin1StringView(" { ") + rule.declarations + QLatin1StringView(" }");
    }
    // There is always one piece more than there are selectors, and block() relies on this: it
    // writes the class before each piece but the first.
    pieces_.append(piece + QLatin1StringView("</style>"));
}

QString ScopedRules::block(const QString& scope_class) const
{
    // A default-constructed object has no pieces: value(0) then gives an empty string instead of
    // failing as an index would, the loop does not run, and the block is "".
    QString block = pieces_.value(0);
    for (qsizetype at = 1; at < pieces_.size(); ++at) {
        block += scope_class;
        block += pieces_[at];
    }
    return block;
}

// --- styled box

StyledBoxLook::StyledBoxLook(const Style& style)
{
    const StyleValues parts(json_object(style, "styled_box"));
    const StyleValues box = parts.part("box");
    QStringList css{_box_css(box)};
    // The narrower box stands in the middle; its width comes with the box CSS.
    if (box.boolean("full_width") == false)
        css.append(QStringLiteral("margin-left: auto; margin-right: auto"));
    for (const CssProperty& property : box_background_properties(box))
        css.append(css_declaration(property.name, property.value));
    box_css_ = css_declarations_text(css);
    // Each part joins its font and box CSS from the record of its own name under "styled_box".
    const auto part_css = [&](const char* key) {
        const StyleValues part = parts.part(key);
        return css_declarations_text({_font_css(part), _box_css(part)});
    };
    upper_css_ = part_css("upper");
    message_css_ = part_css("message");
    lower_css_ = part_css("lower");
}

QString StyledBoxLook::draw(const StyledBoxTexts& texts, const QString& scope_key) const
{
    // The order of these steps is the order on the page: upper, message, lower. Only the message
    // turns line breaks into <br>. With no part to show, `content` stays empty and the outer box
    // is still drawn.
    QString content;
    if (texts.show_upper && !texts.upper.isEmpty())
        append_element(content, DIV, upper_css_, escaped(texts.upper));
    if (texts.show_message && !texts.message.isEmpty())
        append_element(content, DIV, message_css_, with_line_breaks(texts.message));
    if (texts.show_lower && !texts.lower.isEmpty())
        append_element(content, DIV, lower_css_, escaped(texts.lower));
    QString box;
    append_element(box, DIV, box_css_, content, insert_scope_class(STYLED_BOX_SCOPE_PREFIX, scope_key));
    return box;
}

// --- every kind

InsertLook::InsertLook(const Style& style) : style_name_(scope_style_name(style)), box_(style)
{
    const ordered_json& image_record = json_object(style, "image");
    const StyleValues image(image_record);
    const ImageLayout layout = image_layout(image);
    figure_css_ = layout.figure_css();
    // The text opens with a blank because image() puts it directly behind the closing quote of the
    // class attribute; a figure that does not float gets nothing there.
    float_attribute_ = layout.floats() ? QStringLiteral(" data-float=\"%1\"").arg(layout.align) : QString();
    // "!important" keeps any body-wide picture rule from resizing it inside its figure.
    picture_css_ = QStringLiteral("display: block; width: 100% !important; height: auto; max-width: 100%;");
    if (layout.radius != 0)
        picture_css_ += QStringLiteral(" border-radius: %1;").arg(css_px(layout.radius));
    labelled_ = image.flag("label_enabled", true);
    // Any value but "above", a missing one included, puts the label below the picture.
    label_above_ = image.text("label_position") == QLatin1String("above");
    label_css_ = label_css(StyleValues(image_record, "label_"));

    QList<ScopedRules::Rule> note_rules;
    for (const char* tag : {"p", "h1", "h2"}) {
        const StyleValues record(json_object(style, tag));
        note_rules.append({{QLatin1String(tag)}, css_declarations_text({_font_css(record), _box_css(record)})});
    }
    note_rules += note_list_rules(style, "ul");
    note_rules += note_list_rules(style, "ol");
    note_rules_ = ScopedRules(note_rules, u' ');
    const StyleValues paragraph(json_object(style, "p"));
    // The note's outer element takes the top and bottom margins of the style's paragraph, so the
    // note as a whole keeps the distance of a paragraph from its surroundings.
    note_margins_ = QStringLiteral("margin-top: %1; margin-bottom: %2")
                        .arg(css_px(paragraph.number("margin_top", 0)), css_px(paragraph.number("margin_bottom", 0)));

    const ordered_json& table_record = json_object(style, "table");
    const StyleValues table(table_record);
    // Used twice: inline on the table element through `table_css_`, and again in the scoped rules,
    // which also reach the cells directly.
    const QString typography = css_declarations_text(
        {family_css(table, "font_family"), px(table, "font_size", 13, QStringLiteral("font-size")),
         css_declaration(QStringLiteral("color"), table.colour("color", QStringLiteral("#222")))});
    table_css_ = css_declarations_text(
        {typography,
         css_declaration(QStringLiteral("border-collapse"),
                         table.flag("border_collapse", true) ? QStringLiteral("collapse") : QStringLiteral("separate")),
         QStringLiteral("border-spacing: 0"), px(table, "margin_top", 0, QStringLiteral("margin-top")),
         px(table, "margin_bottom", 0, QStringLiteral("margin-bottom")), QStringLiteral("width: 100%")});
    // Must be set before the header and alternate CSS below, which both begin with it and add
    // their own background.
    cell_css_ = css_declarations_text(
        {px(table, "cell_padding", 8, QStringLiteral("padding")), cell_border_declaration(table)});
    const QString header_colour =
        css_declaration(QStringLiteral("color"), table.colour("header_row_color", QStringLiteral("#111111")));
    const QString header_bold = table.flag("header_row_bold", true) ? QStringLiteral("font-weight: bold") : QString();
    header_css_ = css_declarations_text(
        {cell_css_, background_declaration(table, "header_row_background", QStringLiteral("#f4f4f4")), header_colour,
         header_bold});
    alternate_css_ = css_declarations_text({cell_css_, background_declaration(table, "row_alt_background")});
    captioned_ = table.flag("caption_enabled", true);
    const StyleValues caption(table_record, "caption_");
    caption_css_ = css_declarations_text(
        {family_css(caption, "font_family"), px(caption, "font_size", 14, QStringLiteral("font-size")),
         css_declaration(QStringLiteral("color"), caption.colour("color", QStringLiteral("#fff"))),
         background_declaration(caption, "background", QStringLiteral("#444")),
         px(caption, "padding", 8, QStringLiteral("padding")),
         css_declaration(QStringLiteral("text-align"),
                         caption.keyword("align", TEXT_ALIGNMENTS, QStringLiteral("left"))),
         bold_flags(caption, false),
         css_declaration(QStringLiteral("caption-side"),
                         caption.keyword("position", {"top", "bottom"}, QStringLiteral("top")))});
    // Rules that win over any body-wide table rule inside this table.
    QList<ScopedRules::Rule> table_rules{{{QString()}, typography},
                                         {{QStringLiteral("td"), QStringLiteral("th")}, typography},
                                         {{QStringLiteral("th")}, css_declarations_text({header_colour, header_bold})}};
    // The rule for "th" follows the one for "td" and "th" together. Both selectors weigh the same,
    // so the later one wins and the header colour replaces the common text colour.
    table_rules_ = ScopedRules(table_rules, u'\n');
    // Added only after `table_rules_` was built, so tables without a caption do not carry this
    // rule. The ">" limits it to the table's own caption and leaves one in a nested table alone.
    table_rules.append(
        {{QStringLiteral("> caption")},
         css_declarations_text(
             {family_css(caption, "font_family"), px(caption, "font_size", 14, QStringLiteral("font-size")),
              css_declaration(QStringLiteral("color"), caption.colour("color", QStringLiteral("#fff")))})});
    captioned_table_rules_ = ScopedRules(table_rules, u'\n');
}

QString InsertLook::scope_key(const QString& kind, const ordered_json& source) const
{
    // An image with id 12 in the style "Classic" gives "image|12|Classic". The kind and the
    // style's name keep the keys apart when one id occurs under several kinds or styles.
    return kind + u'|' + json_string(source, "id") + u'|' + style_name_;
}

QString InsertLook::image_label(const QString& name) const
{
    QString label;
    append_element(label, DIV, label_css_, escaped(name));
    return label;
}

QString InsertLook::image(const ordered_json& source, const QString& address) const
{
    if (address.isEmpty())
        return QString();
    const QString name = json_string(source, "name");
    // All three places are filled in one call, so a name that contains "%3" stays as written;
    // chained arg() calls would replace it with the picture's CSS.
    QString content =
        QStringLiteral("<img src=\"%1\" alt=\"%2\" style=\"%3\">").arg(escaped(address), escaped(name), picture_css_);
    if (labelled_ && !name.isEmpty())
        content = label_above_ ? image_label(name) + content : content + image_label(name);
    return QStringLiteral("<figure class=\"%1\"%2 style=\"%3\">%4</figure>")
        .arg(insert_scope_class(IMAGE_SCOPE_PREFIX, scope_key(QStringLiteral("image"), source)), float_attribute_,
             figure_css_, content);
}

QString InsertLook::note(const ordered_json& source) const
{
    const ordered_json* html = json_find(source, "html");
    // A missing or non-string "html" draws nothing, while an empty string still gives the style
    // block and an empty element.
    if (!html || !html->is_string())
        return QString();
    // A note's key has no kind word.
    const QString scope = insert_scope_class(NOTE_SCOPE_PREFIX, json_string(source, "id") + u'|' + style_name_);
    // Only the note's body: its document's head would style the whole book, and the attributes
    // of a second body tag would be merged into the book's own.
    QString drawing = note_rules_.block(scope);
    // The body goes in unescaped because it is markup already. The class must be the one given to
    // block() above, or the rules would match nothing.
    append_element(drawing, DIV, note_margins_, without_list_margins(_clean_html_body(to_qstring(*html))), scope);
    return drawing;
}

QString InsertLook::table_rows(const ordered_json& rows) const
{
    QString html;
    // Counts data rows only, as the header's branch skips the increment. For four rows the cells
    // take the header, plain, alternate and plain CSS in turn.
    int data_row = 0;
    for (const ordered_json& row : rows) {
        const bool header = &row == &rows.front();
        const QLatin1StringView cell_tag(header ? "th" : "td");
        // The second, fourth … data row is the alternate one.
        const QString& cell_css = header ? header_css_ : ++data_row % 2 == 0 ? alternate_css_ : cell_css_;
        html += QStringLiteral("<tr>");
        // A row that is no array becomes an empty <tr>, and it still counts when rows alternate.
        for (const ordered_json& cell : row.is_array() ? row : ordered_json::array())
            append_element(html, cell_tag, cell_css, escaped(cell_text(cell)));
        html += QStringLiteral("</tr>");
    }
    return html;
}

QString InsertLook::table(const ordered_json& source) const
{
    const ordered_json& rows = json_array(source, "rows");
    if (rows.empty())
        return QString();
    const QString name = json_string(source, "name");
    // A caption needs both the style's consent and a name. The same answer picks the rules below,
    // so the caption rule appears only with a caption.
    const bool captioned = captioned_ && !name.isEmpty();
    const QString scope = insert_scope_class(TABLE_SCOPE_PREFIX, scope_key(QStringLiteral("table"), source));
    QString inside;
    // The caption goes in before the rows because HTML wants it as the first child of its table.
    if (captioned)
        append_element(inside, QLatin1StringView("caption"), caption_css_, escaped(name));
    inside += table_rows(rows);
    QString drawing = (captioned ? captioned_table_rules_ : table_rules_).block(scope);
    append_element(drawing, QLatin1StringView("table"), table_css_, inside, scope);
    return drawing;
}

QString InsertLook::styled_box(const ordered_json& source) const
{
    // The values fill StyledBoxTexts by position: three texts, then three switches in the same
    // order. Changing the order of its members would silently swap them here. A switch the item
    // does not have counts as on.
    const StyledBoxTexts texts{json_string(source, "upper_text"),        json_string(source, "message_text"),
                               json_string(source, "lower_text"),        json_truthy(source, "upper_enabled", true),
                               json_truthy(source, "msg_enabled", true), json_truthy(source, "lower_enabled", true)};
    return box_.draw(texts, scope_key(QStringLiteral("styled_box"), source));
}
