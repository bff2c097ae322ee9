// Objective: the writer's own content blocks publish in the chosen look: inline styled boxes are
// told apart from ordinary tables exactly and drawn by the box renderer of each mode, the empty
// paragraph the editor leaves before a table goes, pictures become figures laid out by the
// style's image record, and the element rules (Styled Book) and per-element rules (Designed Book)
// follow the style or the master page. Inputs are fragments as Qt's rich-text writer stores them.
#include "model/styled_box_html.h"
#include "platform/json_text.h"
#include "publishing/content_blocks.h"
#include "publishing/styled_box_conversion.h"
#include "publishing/writer_figures.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QtTest>

// Runs content fragments through the publishing functions and compares the HTML or CSS that comes
// out. The box tests hand convert_styled_boxes a renderer, mostly recorded_box, which writes the
// three texts a box was found to hold as plain text; that separates finding a box from drawing it.
// The CSS tests build a style or master record from JSON, cut longer sheets into lines and pick
// single rules by selector. The tests share only program_, the temporary program folder that one
// of them writes a style file into.
class tst_ContentBlocks : public QObject {
    Q_OBJECT
private slots:
    void box_recognition_data();
    void box_recognition();
    void box_rows_and_cells_data();
    void box_rows_and_cells();
    void message_paragraphs_become_line_breaks_data();
    void message_paragraphs_become_line_breaks();
    void plain_box_shows_only_what_it_has();
    void failing_box_is_left_out();
    void phantom_paragraph_data();
    void phantom_paragraph();
    void writer_figures_data();
    void writer_figures();
    void list_rules();
    void table_shape_rules();
    void empty_sections_give_no_rules();
    void designed_book_derived_rules_data();
    void designed_book_derived_rules();
    void designed_book_named_styles();

private:
    TempProgram program_;
};

namespace {

// %1 takes the cell's text, which lands inside a paragraph as well as the cell;
// message_paragraphs_become_line_breaks uses this to close that paragraph and open a second.
const QString BOX_ROW_HTML =
    QStringLiteral("<tr><td style=\"border: none;\"><p style=\"margin:0px;\">%1</p></td></tr>");

// A box as the editor saves it, its start tag's attributes given.
QString box_table(const QString& attributes, const QStringList& cells)
{
    QString html = "<table " + attributes + ">";
    for (const QString& cell : cells)
        html += BOX_ROW_HTML.arg(cell);
    return html + "</table>";
}

QString recorded_box(const QString& upper, const QString& message, const QString& lower)
{
    // Line breaks become "/" so that an expected value fits on one line. The message is copied
    // first because replace edits the string in place.
    return "[BOX " + upper + "|" + QString(message).replace('\n', "/") + "|" + lower + "]";
}

QStringList rules_of(const QString& css) { return css.split('\n', Qt::SkipEmptyParts); }

// The rule of `selector` in `rules`, or "" when there is none.
QString rule_for(const QStringList& rules, const QString& selector)
{
    // The " { " after the selector keeps "h1" from matching "h1 p", and the first rule found wins.
    for (const QString& candidate : rules)
        if (candidate.startsWith(selector + " { "))
            return candidate;
    return QString();
}

}  // namespace

void tst_ContentBlocks::box_recognition_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString attributes = "border=\"1\" width=\"100%\" cellspacing=\"3\" cellpadding=\"8\" bgcolor=\"#F5F5F5\"";
    const QStringList cells{"Up", "Message", "Down"};
    QTest::newRow("the editor's box, colour in capitals") << "<p>a</p>" + box_table(attributes, cells) + "<p>b</p>"
                                                          << "<p>a</p>[BOX Up|Message|Down]<p>b</p>";
    // 3.004 is taken as 3, so the spacing is compared with some tolerance; values in single quotes
    // or none are read too.
    QTest::newRow("header cells count as cells")
        << box_table("cellspacing='3.004' bgcolor=#f5f5f5", cells).replace("<td", "<th").replace("</td>", "</th>")
        << "[BOX Up|Message|Down]";
    QTest::newRow("another cell spacing") << box_table("cellspacing=\"2\" bgcolor=\"#f5f5f5\"", cells)
                                          << box_table("cellspacing=\"2\" bgcolor=\"#f5f5f5\"", cells);
    // One step away in the last digit is already another colour, so the table passes through
    // untouched.
    QTest::newRow("another background") << box_table("cellspacing=\"3\" bgcolor=\"#f5f5f6\"", cells)
                                        << box_table("cellspacing=\"3\" bgcolor=\"#f5f5f6\"", cells);
    QTest::newRow("a fourth row") << box_table(attributes, cells + QStringList{"More"})
                                  << box_table(attributes, cells + QStringList{"More"});
    // The inner table rules the box out, even though the outer one has the right attributes and
    // three rows.
    const QString nested = box_table(attributes, {"Up", "<table><tr><td>x</td></tr></table>", "Down"});
    QTest::newRow("a table inside a cell") << nested << nested;
    const QString two_cells = box_table(attributes, cells).replace("</td></tr>", "</td><td>second</td></tr>");
    QTest::newRow("two cells in a row") << two_cells << two_cells;
    QTest::newRow("two boxes") << box_table(attributes, cells) + box_table(attributes, {"", "Only", ""})
                               << "[BOX Up|Message|Down][BOX |Only|]";
    // Insert and frame tokens and the bold tags go, and the entity arrives as a bare "&", so a
    // renderer has to escape the texts again.
    QTest::newRow("tokens and markup dropped from the lines")
        << box_table(attributes, {"<b>Up</b> [insert:image|a|b]", "M &amp; N", "[frame:x]Down"})
        << "[BOX Up|M & N|Down]";
}

void tst_ContentBlocks::box_recognition()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(convert_styled_boxes(html, recorded_box), expected);
}

void tst_ContentBlocks::box_rows_and_cells_data()
{
    // Table text between the box's start and end tags, as other writers than Qt's may store it.
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QString>("expected");  // the drawn box, or "" for a table left as it is
    QTest::newRow("attributes on rows and cells")
        << "<tr class=\"x\" valign=top><td width=\"3\">Up</td></tr><tr\n><td\tstyle='a'>M</td></tr>"
           "<tr><td>Down</td></tr>"
        << "[BOX Up|M|Down]";
    QTest::newRow("upper and mixed case") << "<TR><TD>Up</TD></TR><Tr><tH>M</Th></tR><tr><Td>Down</td></tr>"
                                          << "[BOX Up|M|Down]";
    QTest::newRow("white space before the closing bracket")
        << "<tr><td>Up</td ></tr\n><tr><td>M</td\r\n></tr\t><tr><td>Down</td  ></tr >"
        << "[BOX Up|M|Down]";
    // White space and the head and body tags between the rows are passed over; the rows inside
    // them count as one series.
    QTest::newRow("white space and a head and body around the rows")
        << "\n<thead>\n <tr>\n  <th>Up</th>\n </tr>\n</thead>\n<tbody><tr><td>M</td></tr>\n"
           "<tr><td>Down</td></tr></tbody>\n"
        << "[BOX Up|M|Down]";
    // Inline tags vanish without a gap, so U and p join to Up, while a line-break tag and the end
    // of a block each give a new line: M/N/O.
    QTest::newRow("nested markup in a cell")
        << "<tr><td><p><span style=\"font-weight:600;\">U<i>p</i></span></p></td></tr>"
           "<tr><td><p>M<br />N</p><div>O</div></td></tr><tr><td><a href=\"#d\">Down</a></td></tr>"
        << "[BOX Up|M/N/O|Down]";
    QTest::newRow("a cell closed as a header cell") << "<tr><td>Up</th></tr><tr><th>M</td></tr><tr><td>Down</td></tr>"
                                                    << "[BOX Up|M|Down]";
    // Names are matched whole: track starts like tr and tdx like td, yet neither opens or closes
    // anything.
    QTest::newRow("a longer name is no row or cell")
        << "<tr><td>Up<track></td></tr><tr><td>M<tdx>N</tdx></td></tr><tr><td>Down</tdx></td></tr>"
        << "[BOX Up|MN|Down]";
    // The cell runs from the first start tag to the first closing tag, so the second start tag is
    // inside it and is dropped as markup: one cell, UpToo.
    QTest::newRow("a cell without its closing tag runs to the next cell's")
        << "<tr><td>Up<td>Too</td></tr><tr><td>M</td></tr><tr><td>Down</td></tr>"
        << "[BOX UpToo|M|Down]";
    // The search for a cell's end stops at the row's end, so the first row has no cell and the
    // table is left.
    QTest::newRow("a row whose only cell never closes") << "<tr><td>Up</tr><tr><td>M</td></tr><tr><td>Down</td></tr>"
                                                        << "";
    // Only two rows are closed, one short of a box.
    QTest::newRow("a last row that never closes") << "<tr><td>Up</td></tr><tr><td>M</td></tr><tr><td>Down</td>"
                                                  << "";
    // The tag with the attribute does not close the row, so the first row holds Up and M. The
    // spare row brings the count back to three, which leaves the two cells as the reason for
    // refusing the table.
    QTest::newRow("a closing tag with an attribute runs on to the next")
        << "<tr><td>Up</td></tr x><tr><td>M</td></tr><tr><td>Down</td></tr><tr><td>Spare</td></tr>"
        << "";
    QTest::newRow("a start tag that never ends") << "<tr><td>Up</td></tr><tr><td>M</td></tr><tr><td>Down</td></tr><tr"
                                                 << "[BOX Up|M|Down]";
    QTest::newRow("no rows at all") << "<td>Up</td><td>M</td><td>Down</td>"
                                    << "";
}

void tst_ContentBlocks::box_rows_and_cells()
{
    QFETCH(QString, inside);
    QFETCH(QString, expected);
    // Border, width and padding are left out here: spacing and background suffice to mark a box.
    const QString table = "<table cellspacing=\"3\" bgcolor=\"#f5f5f5\">" + inside + "</table>";
    QCOMPARE(convert_styled_boxes("<p>a</p>" + table, recorded_box),
             "<p>a</p>" + (expected.isEmpty() ? table : expected));
}

void tst_ContentBlocks::message_paragraphs_become_line_breaks_data()
{
    QTest::addColumn<bool>("styled");
    QTest::newRow("Quick Publish") << false;
    QTest::newRow("a style") << true;
}

void tst_ContentBlocks::message_paragraphs_become_line_breaks()
{
    QFETCH(bool, styled);
    // The middle text ends the paragraph of the cell and starts another, as when the writer
    // presses Enter inside the message.
    const QString html = box_table(styled_box_table_attrs(), {"Up", "one</p><p style=\"margin:0px;\">two", "Down"});
    // The renderer gets the two paragraphs as one text with a line break between them; both real
    // renderers turn that break into a br tag, which the last check looks for.
    QCOMPARE(convert_styled_boxes(html, recorded_box), QString("[BOX Up|one/two|Down]"));
    const BoxRenderer render = styled ? render_styled_box_with_style(load_style("default")) : render_styled_box_plain;
    QVERIFY2(convert_styled_boxes(html, render).contains(">one<br>two</div>"),
             qPrintable(convert_styled_boxes(html, render)));
}

void tst_ContentBlocks::plain_box_shows_only_what_it_has()
{
    // With the upper and lower texts empty their strips are not drawn at all. Both kinds of quotes
    // and the ampersand are escaped, because renderers get decoded text.
    QCOMPARE(
        render_styled_box_plain("", "Say \"hi\" & 'bye'", ""),
        QString("<div class=\"qp-styled-box\" style=\"border: 1px solid #cfcfcf; border-radius: 5px; overflow: "
                "hidden; margin: 10px 0 14px 0; page-break-inside: avoid;\"><div style=\"padding: 10px 14px;\">Say "
                "&quot;hi&quot; &amp; &#x27;bye&#x27;</div></div>"));
    QVERIFY(render_styled_box_plain("Up", "", "Down")
                .contains("<div style=\"background: #f5f5f5; font-style: italic; "
                          "padding: 6px 14px; text-align: right;\">Down</div>"));
}

void tst_ContentBlocks::failing_box_is_left_out()
{
    // Must be set before the warning comes, and makes the test fail if it never does.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("A styled box could not be drawn and is left out"));
    // The return type is spelled out because a body that only throws would otherwise make a lambda
    // returning void, which is no renderer.
    const auto failing = [](const QString&, const QString&, const QString&) -> QString {
        throw std::runtime_error("no ink");
    };
    QCOMPARE(
        convert_styled_boxes("<p>a</p>" + box_table(styled_box_table_attrs(), {"U", "M", "L"}) + "<p>b</p>", failing),
        QString("<p>a</p><p>b</p>"));
}

void tst_ContentBlocks::phantom_paragraph_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString table = "<table border=\"1\"><tr><td>x</td></tr></table>";
    QTest::newRow("a no-break space") << "<p style=\"margin:0\">&nbsp;</p>\n" + table << "\n" + table;
    // Space entities, line breaks and a span holding a space all count as empty.
    QTest::newRow("line breaks and an empty span") << "<P><br /><span style=\"x\"> </span>&#160;</P>" + table << table;
    QTest::newRow("a paragraph with text stays") << "<p>Words</p>" + table << "<p>Words</p>" + table;
    QTest::newRow("not before a table") << "<p>&nbsp;</p><p>b</p>" + table << "<p>&nbsp;</p><p>b</p>" + table;
    QTest::newRow("no table at all") << "<p>&nbsp;</p>"
                                     << "<p>&nbsp;</p>";
}

void tst_ContentBlocks::phantom_paragraph()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(strip_phantom_paragraph_before_tables(html), expected);
}

void tst_ContentBlocks::writer_figures_data()
{
    QTest::addColumn<QString>("image");  // the image record
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");  // {F} is the figure of "a.png" with the alternative text "A"
    const QString left = R"({"align": "left", "width_percent": 40})";
    const QString centre = R"({"align": "center", "width_percent": 30, "border_radius": 5})";
    // The figure moves ahead of the whole paragraph, and the text closes up around the gap. The
    // picture's own width of 300 gives way to the style's 40 percent.
    QTest::newRow("a left picture floats before its text")
        << left << "<p class=\"x\">Before <img src=\"a.png\" alt=\"A\" width=\"300\" />after</p>"
        << "{F}<p class=\"x\">Before after</p>";
    // The figure takes the place of the picture, with the text on either side in a paragraph of
    // its own.
    QTest::newRow("a centred picture splits the paragraph")
        << centre << "<p>Before <img src='a.png' alt=\"A\"> after</p>"
        << "<p>Before </p>{F}<p> after</p>";
    QTest::newRow("a picture on its own loses its paragraph") << centre << "<p><img src=\"a.png\" alt=\"A\"></p>"
                                                              << "{F}";
    QTest::newRow("a picture outside paragraphs is wrapped in place")
        << left << "<div><img src=\"a.png\" alt=\"A\"></div>"
        << "<div>{F}</div>";
    // The class alone marks it as no picture of the writer's, although it has a source.
    QTest::newRow("an insert marker is left as it is")
        << left << "<p>A <img class=\"Torvel-Insert\" src=\"m.png\"> B</p>"
        << "<p>A <img class=\"Torvel-Insert\" src=\"m.png\"> B</p>";
    QTest::newRow("a picture without a source is left as it is") << left << "<p>A <img alt=\"A\"> B</p>"
                                                                 << "<p>A <img alt=\"A\"> B</p>";
    QTest::newRow("a figure already made is left as it is")
        << left << "<figure class=\"writer-image\"><img src=\"a.png\"></figure>"
        << "<figure class=\"writer-image\"><img src=\"a.png\"></figure>";
}

void tst_ContentBlocks::writer_figures()
{
    QFETCH(QString, image);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    // The alignment decides the expected layout: left floats, while centre clears its surroundings
    // and has automatic side margins. Only the centred record sets a radius, so only its image has
    // the border-radius.
    const bool left = image.contains("left");
    const QString figure =
        left ? "<figure class=\"writer-image\" data-float=\"left\" style=\"float: left; width: 40%; max-width: 100%; "
               "margin: 6px 12px 6px 0; padding: 0\"><img src=\"a.png\" alt=\"A\" style=\"display: block; width: 100%; "
               "height: auto;\"></figure>"
             : "<figure class=\"writer-image\" style=\"width: 30%; max-width: 100%; padding: 0; "
               "margin: 6px auto 6px auto; clear: both\"><img src=\"a.png\" alt=\"A\" style=\"display: block; "
               "width: 100%; height: auto; border-radius: 5px;\"></figure>";
    QCOMPARE(wrap_writer_images_in_figures(body, loads(image.toStdString())), QString(expected).replace("{F}", figure));
}

// The list's padding leaves room for the marker (the rest of the look is the preview's, tested
// with it); its items never break and their paragraphs lose the editor's own margins.
void tst_ContentBlocks::list_rules()
{
    Style style;
    // The padding follows the 30 px marker, not just the indent of 10, and comes to 34 px. The
    // spacing of 9 is halved to whole pixels, 4 above and 4 below, not 4.5.
    style["ul"] = loads(R"({"marker_size": 30, "indent": 10, "marker_color": "#aa0000", "item_spacing": 9})");
    const QStringList rules = style_book_element_rules(style, "ul", ".sb-content ");
    QCOMPARE(rules,
             (QStringList{".sb-content ul { padding-left: 34px; list-style-type: disc }",
                          ".sb-content ul li { padding-top: 4px; padding-bottom: 4px; padding-left: 8px; "
                          "break-inside: avoid; -webkit-column-break-inside: avoid; page-break-inside: avoid }",
                          ".sb-content ul li p { margin: 0 !important; padding: 0 !important; line-height: inherit; "
                          "font: inherit; color: inherit; text-align: inherit; background: transparent; border: 0 }",
                          ".sb-content ul li::marker { color: #aa0000; font-size: 30px }"}));
}

void tst_ContentBlocks::table_shape_rules()
{
    Style style;
    // Holds values that stand for nothing to draw: a transparent header background and a border of
    // width 0 must leave no declaration behind in the rules below.
    style["table"] = loads(R"({"row_alt_background": "#eeeeee", "header_row_background": "transparent",
                              "header_row_color": "#111111", "cell_border_width": 0, "font_size": 11})");
    const QStringList rules = rules_of(typed_content_css(style, ".sb-content "));
    // 2n+3 picks rows 3, 5, 7 and so on: row 1 is the header and row 2 the first plain row.
    QCOMPARE(rule_for(rules, ".sb-content table tr:nth-child(2n+3) td"),
             QString(".sb-content table tr:nth-child(2n+3) td { background: #eeeeee }"));
    QCOMPARE(rule_for(rules, ".sb-content table td, .sb-content table th"),
             QString(".sb-content table td, .sb-content table th { padding: 8px; vertical-align: top }"));
    QCOMPARE(rule_for(rules, ".sb-content table tr:first-child td"),
             QString(".sb-content table tr:first-child td { color: #111111; font-weight: bold }"));
    QCOMPARE(rule_for(rules, ".sb-content table td p, .sb-content table th p"),
             QString(".sb-content table td p, .sb-content table th p { font-size: 11px; margin: 0; padding: 0 }"));
    // No image record, no picture rules.
    QVERIFY(rule_for(rules, ".sb-content figure.writer-image").isEmpty());
}

void tst_ContentBlocks::empty_sections_give_no_rules()
{
    Style style;
    // An empty record and a missing one both give no rules, not a rule with empty braces.
    style["h1"] = ordered_json::object();
    style["p"] = loads(R"({"font_size": 13})");
    QVERIFY(style_book_element_rules(style, "h1", "").isEmpty());
    QVERIFY(style_book_element_rules(style, "h2", "").isEmpty());
    QVERIFY(style_book_element_rules(style, "blockquote", "").isEmpty());
    QCOMPARE(style_book_element_rules(style, "p", ""), QStringList{"p { font-size: 13px }"});
    // The paragraph size is not part of this sheet, so a style with nothing else gives an empty
    // text.
    QCOMPARE(typed_content_css(style, ""), QString());
}

void tst_ContentBlocks::designed_book_derived_rules_data()
{
    QTest::addColumn<QString>("master");  // "" for none
    QTest::addColumn<QString>("h1");
    QTest::addColumn<QString>("h2");
    QTest::newRow("no master settings") << ""
                                        << "15.6pt"
                                        << "13.8pt";
    // The heading sizes come from the page's text size: 12 × 1.3 = 15.6 and 12 × 1.15 = 13.8. The
    // row with 10 gives 13.0 and 11.5 in the same way.
    QTest::newRow("12 pt") << R"({"page": {"content": {"font_size_pt": 12}}})"
                           << "15.6pt"
                           << "13.8pt";
    QTest::newRow("10 pt") << R"({"page": {"content": {"font_size_pt": 10}}})"
                           << "13.0pt"
                           << "11.5pt";
    // A size below zero is ignored and the headings fall back to those of 12 pt.
    QTest::newRow("not a size") << R"({"page": {"content": {"font_size_pt": -3}}})"
                                << "15.6pt"
                                << "13.8pt";
}

void tst_ContentBlocks::designed_book_derived_rules()
{
    QFETCH(QString, master);
    QFETCH(QString, h1);
    QFETCH(QString, h2);
    const ordered_json master_settings = master.isEmpty() ? ordered_json() : loads(master.toStdString());
    const QStringList rules = rules_of(designed_book_content_css(
        ordered_json::object(), master.isEmpty() ? nullptr : &master_settings, ".db-content "));
    QCOMPARE(rule_for(rules, ".db-content h1"), ".db-content h1 { font-size: " + h1 + "; font-weight: normal }");
    QCOMPARE(rule_for(rules, ".db-content h2"), ".db-content h2 { font-size: " + h2 + "; font-weight: bold }");
    QVERIFY(rule_for(rules, ".db-content p").isEmpty());
    QCOMPARE(rule_for(rules, ".db-content ul"),
             QString(".db-content ul { padding-left: 24px; list-style-type: disc }"));
    QCOMPARE(rule_for(rules, ".db-content table th"),
             QString(".db-content table th { background: #f0f0f0; font-weight: bold; text-align: left }"));
    // Unlike the typed sheet above, this one has picture rules without any image record.
    QCOMPARE(rule_for(rules, ".db-content figure.writer-image"),
             QString(".db-content figure.writer-image { width: 35%; float: left; margin: 4px 12px 8px 0 }"));
}

void tst_ContentBlocks::designed_book_named_styles()
{
    // Written before the style is asked for by name. It holds nothing but the h2 size, whose 40 px
    // must win over the default style.
    program_.write("program/styles/Bold Heads.json", R"({"h2": {"font_size": 40}})");
    const ordered_json settings{{"H1 Style", "No Such Style"}, {"H2 Style", "Bold Heads"}, {"P Style", "Designer"}};
    const QStringList rules = rules_of(designed_book_content_css(settings, nullptr, ""));
    // An unknown name is the default style; a named style's own values win over it.
    QCOMPARE(rule_for(rules, "h1"), style_book_element_rules(load_style("default"), "h1", "").first());
    QVERIFY2(rule_for(rules, "h2").contains("font-size: 40px"), qPrintable(rule_for(rules, "h2")));
    // "Designer" gives the paragraph no rule, just as when the setting is absent.
    QVERIFY(rule_for(rules, "p").isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_ContentBlocks)
#include "tst_content_blocks.moc"
