/*
 * Turns stored style records into CSS text for headings, paragraphs, lists, tables and pictures.
 * style_book_element_rules finds the style's section for an element and hands it to the builder
 * for that kind; typed_content_css joins its table and picture rules, and
 * designed_book_content_css runs it over DB_STYLE_KEYS. There an empty result is the signal to use
 * derived_rules, which works from the master page's font size instead. Within the builders an
 * unset value travels as an empty string in a declaration list. The Quick Publish sheet is a fixed
 * text that takes no part in this path.
 */
#include "publishing/content_blocks.h"

#include "publishing/font_face_css.h"
#include "publishing/list_look.h"
#include "publishing/publish_css.h"
#include "publishing/publisher_log.h"
#include "publishing/style_css.h"
#include "platform/rounding.h"

#include <cmath>

namespace {

// Tables the writer typed; Sources table inserts carry an "insert-" class and keep their own look.
const QString TYPED_TABLE = QStringLiteral(".ebook-body table:not([class*=\"insert-\"])");
// A list can have as many columns as a page holds; a hand-edited count beyond this would only stall
// the layout.
constexpr int MAX_COLUMNS = 100;
constexpr double DEFAULT_MASTER_FONT_PT = 12;
// The editor writes each list item's text as a paragraph with margins of its own.
const QString LIST_ITEM_PARAGRAPH_RESET =
    QStringLiteral("line-height: inherit; font: inherit; color: inherit; text-align: inherit; "
                   "background: transparent; border: 0");

// Headings and paragraphs need a single rule, since font and box both apply to the element itself.
QStringList block_rules(const StyleValues& record, const QString& selector)
{
    return {css_rule(selector, {_font_css(record), _box_css(record)})};
}

// Spreads one record over several selectors: the list carries font, box, indent and columns, the
// items carry spacing and any icon, the paragraphs inside are neutralised, and a text marker gets
// a rule of its own.
QStringList list_element_rules(const StyleValues& record, const QString& tag, const QString& selector)
{
    const ListLook look = list_look(tag, record, MAX_COLUMNS);
    // With an icon the list's own marker is switched off, because the picture is drawn as the
    // item's background and the two would otherwise both show.
    QStringList list{
        _font_css(record), _box_css(record), css_declaration(QStringLiteral("padding-left"), css_px(look.padding_left)),
        css_declaration(QStringLiteral("list-style-type"), look.has_icon() ? QStringLiteral("none") : look.type)};
    if (look.columns > 1)
        list.append(QStringLiteral("column-count: %1; column-gap: 24px; column-fill: balance").arg(look.columns));
    // Half the spacing goes above an item and half below, rounded down to whole pixels: a spacing
    // of 5 gives 2 and 2, so neighbouring items stand 4 apart.
    const QString half_spacing = css_px(std::floor(look.item_spacing / 2));
    // A background picture takes no room, so the text must be moved past it: a 16 pixel icon with
    // a gap of 6 needs 22 pixels of padding. A text marker stands outside the item's box, so there
    // the gap alone is enough.
    QStringList item{css_declaration(QStringLiteral("padding-top"), half_spacing),
                     css_declaration(QStringLiteral("padding-bottom"), half_spacing),
                     css_declaration(QStringLiteral("padding-left"),
                                     css_px(look.has_icon() ? look.marker_size + look.marker_gap : look.marker_gap))};
    // The icon sits at the left edge, halfway down the item, in a square of the marker size. Both
    // values go in through one arg call, so a percent sequence inside the address is not taken for
    // a placeholder.
    if (look.has_icon())
        item.append(QStringLiteral("background-image: url('%1'); background-size: %2 %2; background-position: 0 50%; "
                                   "background-repeat: no-repeat")
                        .arg(look.icon_address, css_px(look.marker_size)));
    // Keeps an item whole at a column or page break; the same wish is written in three spellings
    // because rendering engines differ in which they understand.
    item.append(QStringLiteral("break-inside: avoid; -webkit-column-break-inside: avoid; page-break-inside: avoid"));
    // The paragraph's own margins are forced to zero so that the item's padding alone sets the
    // spacing, and its font, colour and alignment are inherited so that what the record sets on
    // the list reaches the text.
    QStringList rules{
        css_rule(selector, list), css_rule(selector + QStringLiteral(" li"), item),
        css_rule(selector + QStringLiteral(" li p"),
                 {QStringLiteral("margin: 0 !important; padding: 0 !important"), LIST_ITEM_PARAGRAPH_RESET})};
    // Marker colour and size apply to text markers only; an icon takes its size from the item's
    // background.
    if (!look.has_icon())
        rules.append(css_rule(selector + QStringLiteral(" li::marker"),
                              {css_declaration(QStringLiteral("color"), look.marker_colour),
                               css_declaration(QStringLiteral("font-size"), css_px(look.marker_size))}));
    return rules;
}

// Family, size and colour, each only when the table record sets it.
QStringList set_table_typography(const StyleValues& table)
{
    const std::optional<QString> family = table.font_family("font_family");
    const std::optional<double> size = table.number("font_size");
    const std::optional<QString> colour = table.colour("color");
    // The list has three entries even when nothing is set, so a caller must test the joined text
    // and not the list's length to learn whether the record sets any typography.
    return {family ? css_declaration(QStringLiteral("font-family"),
                                     QStringLiteral("'%1', serif").arg(book_font_key(*family)))
                   : QString(),
            size ? css_declaration(QStringLiteral("font-size"), css_px(*size)) : QString(),
            colour ? css_declaration(QStringLiteral("color"), *colour) : QString()};
}

// The editor writes no header cells: the first row of a typed table is its header.
QStringList header_rules(const StyleValues& table, const QString& selector)
{
    const std::optional<QString> colour = table.colour("header_row_color");
    // Colour and weight are kept apart from the background because they are needed twice, on the
    // cells and on the paragraphs in them. A record that does not mention header_row_bold gets a
    // bold header.
    const QString text =
        css_declarations_text({colour ? css_declaration(QStringLiteral("color"), *colour) : QString(),
                               table.flag("header_row_bold", true) ? QStringLiteral("font-weight: bold") : QString()});
    const QString cells = css_declarations_text({background_declaration(table, "header_row_background"), text});
    QStringList rules;
    if (!cells.isEmpty())
        rules += {css_rule(selector + QStringLiteral(" tr:first-child td"), {cells}),
                  css_rule(selector + QStringLiteral(" th"), {cells})};
    // A paragraph with a colour or weight of its own would not inherit the cell's, so the text
    // part is repeated here. A header with only a background, and bold turned off, gets the cell
    // rules but not this one.
    if (!text.isEmpty())
        rules.append(
            css_rule(selector + QStringLiteral(" tr:first-child td p, ") + selector + QStringLiteral(" th p"), {text}));
    return rules;
}

// Values missing from the record are filled in here: collapsed borders, no outer margins and 8
// pixels of cell padding. Even an empty record would therefore give rules, which is why
// style_book_element_rules turns empty sections away first.
QStringList table_shape_rules(const StyleValues& table, const QString& prefix)
{
    const QString selector = prefix + QStringLiteral("table");
    const QStringList typography = set_table_typography(table);
    const bool collapse = table.flag("border_collapse", true);
    QStringList rules{
        css_rule(selector,
                 QStringList{css_declaration(QStringLiteral("border-collapse"),
                                             collapse ? QStringLiteral("collapse") : QStringLiteral("separate")),
                             QStringLiteral("border-spacing: 0; width: 100%"),
                             css_declaration(QStringLiteral("margin-top"), css_px(table.number("margin_top", 0))),
                             css_declaration(QStringLiteral("margin-bottom"), css_px(table.number("margin_bottom", 0)))}
                     + typography)};
    // A general paragraph rule would win over typography inherited from the table, so it is set
    // again on the cells' paragraphs. Their margins are cleared in the same rule, and so stay
    // untouched when the table sets no family, size or colour.
    if (!css_declarations_text(typography).isEmpty())
        rules.append(css_rule(selector + QStringLiteral(" td p, ") + selector + QStringLiteral(" th p"),
                              typography + QStringList{QStringLiteral("margin: 0; padding: 0")}));
    rules.append(css_rule(selector + QStringLiteral(" td, ") + selector + QStringLiteral(" th"),
                          {css_declaration(QStringLiteral("padding"), css_px(table.number("cell_padding", 8))),
                           cell_border_declaration(table), QStringLiteral("vertical-align: top")}));
    // Must follow the typography rule above: both contain the selector for paragraphs in th cells
    // with equal weight, so the later one decides and the header's colour has to come last.
    rules += header_rules(table, selector);
    // Counting n from 0, 2n+3 matches rows 3, 5 and 7. Row 1 is never matched, so this background
    // cannot cover the header's.
    const QString alternate = background_declaration(table, "row_alt_background");
    if (!alternate.isEmpty())
        // The second, fourth … data row, the header being the first row.
        rules.append(css_rule(selector + QStringLiteral(" tr:nth-child(2n+3) td"), {alternate}));
    return rules;
}

// The figure carries the layout and the picture fills its width, so a change of size belongs on
// the figure. A radius of 0 writes no declaration.
QStringList image_shape_rules(const StyleValues& image, const QString& prefix)
{
    const ImageLayout layout = image_layout(image);
    const QString figure = prefix + QStringLiteral("figure.writer-image");
    return {css_rule(figure, {layout.figure_css()}),
            css_rule(figure + QStringLiteral(" img"),
                     {QStringLiteral("display: block; width: 100%; height: auto"),
                      layout.radius == 0 ? QString()
                                         : css_declaration(QStringLiteral("border-radius"), css_px(layout.radius))})};
}

// A value of another type, such as null or a string, counts as empty too, so no StyleValues is
// made from it.
bool is_empty_section(const ordered_json& section) { return !section.is_object() || section.empty(); }

// The rules of an element from the designer's master page, `font_size_pt` the content's size.
QStringList derived_rules(const QString& element, double font_size_pt, const QString& prefix)
{
    const QString selector = prefix + element;
    // Scales the content size and rounds to two decimals: 12 points give 15.6 for h1 and 13.8 for
    // h2, and 11.25 points give 12.94 for h2.
    const auto heading = [&](double scale, const char* weight) {
        return QStringList{css_rule(
            selector, {css_declaration(QStringLiteral("font-size"),
                                       decimal_text(round_half_even(font_size_pt * scale, 2)) + QStringLiteral("pt")),
                       css_declaration(QStringLiteral("font-weight"), QLatin1String(weight))})};
    };
    if (element == QLatin1String("h1"))
        return heading(1.3, "normal");
    if (element == QLatin1String("h2"))
        return heading(1.15, "bold");
    if (element == QLatin1String("ul") || element == QLatin1String("ol"))
        return {css_rule(selector, {QStringLiteral("padding-left: 24px"),
                                    css_declaration(QStringLiteral("list-style-type"),
                                                    element == QLatin1String("ul") ? QStringLiteral("disc")
                                                                                   : QStringLiteral("decimal"))}),
                css_rule(selector + QStringLiteral(" li"), {QStringLiteral("padding-top: 2px; padding-bottom: 2px")}),
                css_rule(selector + QStringLiteral(" li p"),
                         {QStringLiteral("margin: 0; padding: 0"), LIST_ITEM_PARAGRAPH_RESET})};
    if (element == QLatin1String("table"))
        return {
            css_rule(prefix + QStringLiteral("table"), {QStringLiteral("border-collapse: collapse; margin: 8px 0")}),
            css_rule(prefix + QStringLiteral("table td, ") + prefix + QStringLiteral("table th"),
                     {QStringLiteral("border: 1px solid #cccccc; padding: 8px; vertical-align: top")}),
            css_rule(prefix + QStringLiteral("table th"),
                     {QStringLiteral("background: #f0f0f0; font-weight: bold; text-align: left")})};
    // The size and the float are set on the figure, and its right and bottom margins keep the text
    // that flows round it at a distance.
    if (element == QLatin1String("image"))
        return {css_rule(prefix + QStringLiteral("figure.writer-image"),
                         {QStringLiteral("width: 35%; float: left; margin: 4px 12px 8px 0")}),
                css_rule(prefix + QStringLiteral("figure.writer-image img"),
                         {QStringLiteral("width: 100%; height: auto; display: block")})};
    return {};  // paragraphs take the document body's font, size and colour
}

// A null pointer, a missing size and a size of zero or less all end in the default, so the
// headings scaled from the result never shrink to nothing.
double master_font_size_pt(const ordered_json* master_settings)
{
    if (!master_settings)
        return DEFAULT_MASTER_FONT_PT;
    const std::optional<double> size =
        StyleValues(json_object(json_object(*master_settings, "page"), "content")).number("font_size_pt");
    return size && *size > 0 ? *size : DEFAULT_MASTER_FONT_PT;
}

}  // namespace

// Built during static initialisation from TYPED_TABLE, which must stay defined above it. Static
// initialisers in other source files cannot rely on this text being ready, as the order between
// files is not fixed.
const QString QUICK_PUBLISH_CONTENT_CSS =
    QStringList{
        QStringLiteral(".ebook-body h1 { font-size: 1.4em; font-weight: bold; line-height: 1.25; "
                       "margin: 1.2em 0 0.5em 0; text-align: left; page-break-after: avoid; }"),
        QStringLiteral(".ebook-body h2 { font-size: 1.2em; font-weight: bold; line-height: 1.25; "
                       "margin: 1em 0 0.4em 0; text-align: left; page-break-after: avoid; }"),
        QStringLiteral(".ebook-body ul, .ebook-body ol { margin: 0.5em 0 0.8em 0; padding-left: 1.6em; }"),
        QStringLiteral(".ebook-body ul { list-style-type: disc; }"),
        QStringLiteral(".ebook-body ol { list-style-type: decimal; }"),
        QStringLiteral(".ebook-body li { margin: 0 0 0.2em 0; }"),
        // The paragraph indent must not reach list items.
        QStringLiteral(".ebook-body li p { margin: 0 !important; text-indent: 0 !important; }"),
        TYPED_TABLE
            + QStringLiteral(" { width: 100%; border-collapse: collapse; border: 1px solid #b5b5b5; "
                             "margin: 0.8em 0; page-break-inside: auto; }"),
        QStringLiteral("%1 td, %1 th { border: 1px solid #b5b5b5; padding: 4px 8px; vertical-align: top; }")
            .arg(TYPED_TABLE),
        TYPED_TABLE + QStringLiteral(" th { font-weight: bold; background: #f3f3f3; }"),
        TYPED_TABLE + QStringLiteral(" tr { page-break-inside: avoid; }"),
        // The editor writes each cell's text as a paragraph with margins of its own, and the body's
        // indent and justification would reach it too.
        QStringLiteral("%1 td p, %1 th p { margin: 0 !important; padding: 0 !important; text-indent: 0 !important; "
                       "text-align: left !important; line-height: 1.35; }")
            .arg(TYPED_TABLE),
        QStringLiteral(".ebook-body img { display: block; max-width: 60% !important; width: auto !important; "
                       "height: auto !important; margin: 0.8em auto; }"),
    }
        .join(u'\n');

QStringList style_book_element_rules(const Style& style, const QString& element, const QString& prefix)
{
    const ordered_json& section = json_object(style, element.toStdString());
    // Returning nothing here is what lets designed_book_content_css fall back to the master page.
    // The table builder would otherwise fill an empty section with its defaults and the fallback
    // would never be reached.
    if (is_empty_section(section))
        return {};
    const StyleValues record(section);
    if (element == QLatin1String("p") || element == QLatin1String("h1") || element == QLatin1String("h2"))
        return block_rules(record, prefix + element);
    if (element == QLatin1String("ul") || element == QLatin1String("ol"))
        return list_element_rules(record, element, prefix + element);
    if (element == QLatin1String("table"))
        return table_shape_rules(record, prefix);
    if (element == QLatin1String("image"))
        return image_shape_rules(record, prefix);
    return {};
}

// The two lists are joined only after being added together, so a style without one of the sections
// leaves no blank line, and a style with neither gives an empty string.
QString typed_content_css(const Style& style, const QString& prefix)
{
    return (style_book_element_rules(style, QStringLiteral("table"), prefix)
            + style_book_element_rules(style, QStringLiteral("image"), prefix))
        .join(u'\n');
}

QString designed_book_content_css(const ordered_json& settings, const ordered_json* master_settings,
                                  const QString& prefix)
{
    const double font_size_pt = master_font_size_pt(master_settings);
    QStringList rules;
    for (const DesignedBookStyleKey& key : DB_STYLE_KEYS) {
        const QString element = QLatin1String(key.element);
        // A name made only of spaces is trimmed to nothing and so counts as unset.
        const QString name = json_string(settings, key.settings_key).trimmed();
        QStringList element_rules;
        if (!name.isEmpty() && name != QLatin1String(DB_STYLE_DESIGNER_SENTINEL)) {
            // The try block stands inside the loop so that one unreadable style costs only its own
            // element. When load_style throws, element_rules is still empty and the fallback below
            // applies.
            try {
                element_rules = style_book_element_rules(load_style(name), element, prefix);
            } catch (const std::exception& e) {
                qCWarning(lcPublisher).noquote() << "The style" << name << "of the Designed Book's" << element
                                                 << "could not be read; the master page's look is used:" << e.what();
            }
        }
        // The choice is made per element and never mixes the two sources: a style with an h1
        // section but no ul section dresses the headings, while the lists come from the master
        // page. For paragraphs the fallback adds nothing.
        rules += element_rules.isEmpty() ? derived_rules(element, font_size_pt, prefix) : element_rules;
    }
    return rules.join(u'\n');
}
