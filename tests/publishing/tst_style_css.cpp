// Objective: the preview's CSS follows the style's records (list indents, column counts, widths,
// image placement, borders, typography, box pictures and the page rule), list markers can be
// recoloured icons (the shipped ones among them, with the sample picture), and values from a
// hostile style file never reach the CSS: a colour, length,
// font name or keyword that is not one is read as missing and its fallback written instead.
// Checked on the HTML text the PDF engine would be given; nothing is rendered here.
#include "model/asset_folders.h"
#include "platform/json_text.h"
#include "publishing/list_icons.h"
#include "publishing/style_preview.h"
#include "publishing/style_preview_sections.h"
#include "publishing/style_template.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QtTest>

// Renders style records to HTML and checks the CSS text inside it. The first tests call the
// renderer of a single section with a small JSON record, while the page, font and hostile-value
// tests patch the default style and render the whole preview. Helpers pull a style attribute out
// of the HTML and split it into declarations, so a test can look at one property without depending
// on the rest. Fonts, icons and pictures are looked up in a program folder that is set before the
// first test, and the icon test swaps that folder and must put it back.
class tst_StyleCss : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void list_padding_data();
    void list_padding();
    void column_count_data();
    void column_count();
    void widths_data();
    void widths();
    void image_placement_data();
    void image_placement();
    void typography_data();
    void typography();
    void borders_data();
    void borders();
    void box_picture_data();
    void box_picture();
    void page_rule_data();
    void page_rule();
    void fonts_reach_the_renderer_as_files();
    void hostile_values_kept_out_data();
    void hostile_values_kept_out();
    void hostile_image_address_escaped();
    void list_icons_recoloured();
    void shipped_pictures_load();
};

namespace {

const TableSample TABLE{"Caption", {"A", "B"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}}};
// The message mixes both kinds of line ending on purpose: the carriage return with line feed must
// give one line break, not two, and the lone carriage return must give one as well.
const StyledBoxSample BOX{"UP", "line one\r\nline two\rline three", "down"};

ordered_json json(const char* text) { return loads(text); }

// The declarations of a style attribute, later ones winning as in CSS.
QMap<QString, QString> declarations(const QString& style)
{
    // A map sorts by property name and keeps one value per name, so tests that care about order or
    // repetition read the raw style text instead.
    QMap<QString, QString> result;
    // The cut is made at every semicolon, including the one inside a picture's data address. The
    // other declarations are still read correctly, but compare such an address against the raw
    // text.
    for (const QString& declaration : style.split(';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(':');
        result.insert(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
    }
    return result;
}

// The style attribute of the first element of that tag.
QString style_of(const QString& html, const QString& tag)
{
    // The word boundary keeps "p" from matching "pre", and the search stays inside one tag. An
    // element of that tag without a style attribute is passed over in favour of the next one.
    const QRegularExpression pattern("<" + tag + "\\b[^>]*\\bstyle=\"([^\"]*)\"");
    const QRegularExpressionMatch match = pattern.match(html);
    // Returns a readable message instead of an empty string, so a failed comparison shows the HTML
    // that was searched.
    return match.hasMatch() ? match.captured(1) : QString("no <" + tag + "> in " + html);
}

QMap<QString, QString> declarations_of(const QString& html, const QString& tag)
{
    return declarations(style_of(html, tag));
}

// A style record with hostile text written into it at JSON pointers.
Style patched(Style style, const QVariantMap& patches)
{
    // The style is taken by value, so the caller's copy stays as it was. Each value is parsed as
    // JSON, which means a string needs its own quotes inside the raw literal, and a key that isn't
    // there yet is created.
    for (auto it = patches.cbegin(); it != patches.cend(); ++it)
        style[ordered_json::json_pointer(it.key().toStdString())] = loads(it.value().toString().toStdString());
    return style;
}

}  // namespace

// Qt Test calls this once before the first test slot. The font, icon and picture tests depend on
// it.
void tst_StyleCss::initTestCase() { use_staged_program_folder(); }

// The rows follow one sum: the larger of the indent and the marker size plus 4, and on top of that
// the list's own left padding when it is positive.
void tst_StyleCss::list_padding_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("padding");
    // The marker needs 30 + 4 = 34, which is more than the indent of 10.
    QTest::newRow("a large marker widens a small indent") << R"({"marker_size": 30, "indent": 10})"
                                                          << "34px";
    // The same 34 plus 5 gives 39; the padding is added after the larger value has been picked.
    QTest::newRow("the list's own left padding adds") << R"({"marker_size": 30, "indent": 10, "padding_left": 5})"
                                                      << "39px";
    QTest::newRow("the indent when the marker fits") << R"({"marker_size": 10, "indent": 24})"
                                                     << "24px";
    // Counting the negative padding would give 24 - 5 = 19.
    QTest::newRow("a negative padding adds nothing") << R"({"marker_size": 10, "indent": 24, "padding_left": -5})"
                                                     << "24px";
    // With no marker size the font size takes its place, so 40 + 4 = 44.
    QTest::newRow("marker size from the font size") << R"({"font_size": 40, "indent": 10})"
                                                    << "44px";
    QTest::newRow("all missing") << "{}"
                                 << "24px";
    // Numbers inside strings aren't converted. Had "30" been read as 30, the result would be 34
    // instead of the default 24.
    QTest::newRow("lengths given as text read as missing") << R"({"marker_size": "30", "indent": "10px"})"
                                                           << "24px";
}

void tst_StyleCss::list_padding()
{
    QFETCH(QString, record);
    QFETCH(QString, padding);
    // The parse finishes within this statement, which matters because the character buffer from
    // qPrintable() lives only that long.
    const QString html = render_list("ul", json(qPrintable(record)), {"one", "two"});
    QCOMPARE(declarations_of(html, "ul").value("padding-left"), padding);
}

// The count is held between one and three, and a single column is expressed by writing no column
// declarations.
void tst_StyleCss::column_count_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("columns");  // "" for no column declarations
    QTest::newRow("seven clamp to three") << R"({"columns": 7})"
                                          << "3";
    QTest::newRow("two") << R"({"columns": 2})"
                         << "2";
    QTest::newRow("one") << R"({"columns": 1})"
                         << "";
    QTest::newRow("zero clamps to one") << R"({"columns": 0})"
                                        << "";
    QTest::newRow("text reads as missing") << R"({"columns": "3"})"
                                           << "";
}

void tst_StyleCss::column_count()
{
    QFETCH(QString, record);
    QFETCH(QString, columns);
    const QMap<QString, QString> css = declarations_of(render_list("ol", json(qPrintable(record)), {"a"}), "ol");
    // A property that isn't there reads as an empty string, so the empty rows assert absence. The
    // gap and fill rules must come and go together with the count.
    QCOMPARE(css.value("column-count"), columns);
    QCOMPARE(css.value("column-gap"), columns.isEmpty() ? QString() : QString("24px"));
    QCOMPARE(css.value("column-fill"), columns.isEmpty() ? QString() : QString("balance"));
}

// Blocks and boxes differ in two ways: a width of 0 becomes 50% for a block but 80% for a box, and
// full width is written as "auto" for a block but left out for a box.
void tst_StyleCss::widths_data()
{
    QTest::addColumn<QString>("element");  // "h1", "p" or "box"
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("width");  // "" for no width declaration
    QTest::newRow("full width") << "h1"
                                << R"({"full_width": true, "width_value": 30})"
                                << "auto";
    // A missing flag counts as full width, so the width of 30 in the record has no effect.
    QTest::newRow("missing means full width") << "h1"
                                              << R"({"width_value": 30})"
                                              << "auto";
    QTest::newRow("a block at 30 %") << "h1"
                                     << R"({"full_width": false, "width_value": 30})"
                                     << "30%";
    QTest::newRow("a block at 0 % is 50 %") << "h1"
                                            << R"({"full_width": false, "width_value": 0})"
                                            << "50%";
    // Widths above 100 are cut to 100 and not replaced by the default of 50.
    QTest::newRow("a block above 100 %") << "h2"
                                         << R"({"full_width": false, "width_value": 250})"
                                         << "100%";
    // The record asks for 30% with full width off, and a paragraph ignores both.
    QTest::newRow("a paragraph is always full width") << "p"
                                                      << R"({"full_width": false, "width_value": 30})"
                                                      << "auto";
    QTest::newRow("a box at 0 % is 80 %") << "box"
                                          << R"({"full_width": false, "width_value": 0})"
                                          << "80%";
    QTest::newRow("a box at 60 %") << "box"
                                   << R"({"full_width": false, "width_value": 60})"
                                   << "60%";
    QTest::newRow("a full-width box") << "box"
                                      << R"({"full_width": true})"
                                      << "";
}

void tst_StyleCss::widths()
{
    QFETCH(QString, element);
    QFETCH(QString, record);
    QFETCH(QString, width);
    // A box is drawn by a section renderer and looked up as the first styled div, while the other
    // elements go through render_block() and are looked up by their own tag.
    const bool box = element == "box";
    const QString html = box ? render_styled_box_section({{"box", json(qPrintable(record))}}, BOX)
                             : render_block(element, json(qPrintable(record)), "Text");
    const QMap<QString, QString> css = declarations_of(html, box ? "div" : element);
    QCOMPARE(css.value("width"), width);
    // Any width in percent is centred with automatic side margins, including the one cut to 100%.
    // Without a percentage, neither side margin may be written.
    const bool centred = width.endsWith('%');
    QCOMPARE(css.value("margin-left"), centred ? QString("auto") : QString());
    QCOMPARE(css.value("margin-right"), centred ? QString("auto") : QString());
}

void tst_StyleCss::image_placement_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<bool>("figure_first");
    QTest::addColumn<QString>("figure_css");
    // A centred picture takes its side margins from "auto", so the side margin of 7 in the record
    // must not show up.
    QTest::newRow("centred after the paragraph") << "center" << false << "width:25%;margin:3px auto 9px auto;padding:0";
    // The side margin goes on the edge facing the text: a left float has its 7px on the right and
    // 0 on the left, and the right float mirrors that.
    QTest::newRow("left, floating before it")
        << "left" << true << "float:left;width:25%;max-width:100%;margin:3px 7px 9px 0;padding:0";
    QTest::newRow("right, floating before it")
        << "right" << true << "float:right;width:25%;max-width:100%;margin:3px 0 9px 7px;padding:0";
    QTest::newRow("an unknown alignment is left")
        << "middle" << true << "float:left;width:25%;max-width:100%;margin:3px 7px 9px 0;padding:0";
}

void tst_StyleCss::image_placement()
{
    QFETCH(QString, align);
    QFETCH(bool, figure_first);
    QFETCH(QString, figure_css);
    // The three margins have different values so that a swapped side can't pass unnoticed.
    ordered_json image = json(R"({"width_percent": 25, "margin_top": 3, "margin_bottom": 9, "margin_side": 7,
                                  "label_position": "above"})");
    image["align"] = align.toStdString();
    const QString html = render_image_section(image, ordered_json::object(), {"pic.png", "Label", "Words"});
    // A float only moves aside the content that follows it, so a floating figure has to come
    // before the paragraph; the centred one comes after it.
    QCOMPARE(html.indexOf("<figure") < html.indexOf("<p "), figure_first);
    QCOMPARE(style_of(html, "figure"), figure_css);
    QVERIFY(html.indexOf("<figcaption") < html.indexOf("<img"));  // the label above the picture
}

void tst_StyleCss::typography_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("css");
    QTest::newRow("missing keys") << "{}"
                                  << "font-family:'Georgia', serif;font-size:14px;color:#222;font-weight:normal;"
                                     "font-style:normal;text-decoration:none";
    // A negative spacing is a valid value and must be written, unlike a spacing of 0.
    QTest::newRow("every flag, whole spacings and a transform")
        << R"({"font_family": "Lora", "font_size": 18, "color": "#102030", "bold": true, "italic": true,
              "underline": true, "letter_spacing": 2, "word_spacing": -1, "text_transform": "uppercase"})"
        << "font-family:'Lora', serif;font-size:18px;color:#102030;font-weight:bold;font-style:italic;"
           "text-decoration:underline;letter-spacing:2px;word-spacing:-1px;text-transform:uppercase";
    // The same kind of number is treated in two ways: a letter spacing of 1.5 is dropped because
    // spacings must be whole, while a font size of 12.5 keeps its fraction.
    QTest::newRow("spacings that are 0 or not whole, and no transform")
        << R"({"letter_spacing": 1.5, "word_spacing": 0, "text_transform": "none", "font_size": 12.5})"
        << "font-family:'Georgia', serif;font-size:12.5px;color:#222;font-weight:normal;font-style:normal;"
           "text-decoration:none";
}

void tst_StyleCss::typography()
{
    QFETCH(QString, record);
    QFETCH(QString, css);
    ordered_json block = json(qPrintable(record));
    block["full_width"] = true;
    const QString style = style_of(render_block("h2", block, "Text"), "h2");
    // Matching up to the padding that follows proves that no spacing or transform was added after
    // the expected text.
    QVERIFY2(style.startsWith(css + ";padding-top:0px"), qPrintable(style));
}

void tst_StyleCss::borders_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("borders");  // "property:value" in order
    // Equal borders are written as one shorthand declaration instead of four.
    QTest::newRow("uniform") << R"({"border_width": 2, "border_style": "dashed", "border_color": "#123456"})"
                             << QStringList{"border:2px dashed #123456"};
    QTest::newRow("uniform with missing style and colour")
        << R"({"border_width": 1})" << QStringList{"border:1px solid #ccc"};
    QTest::newRow("uniform of width 0") << R"({"border_width": 0})" << QStringList{};
    // Once the sides are set separately, the common width of 5 no longer counts. The right and
    // bottom sides have no width of their own and get no declaration, and the missing style and
    // colour fall back to solid and #ccc.
    QTest::newRow("per side, only sides with a width")
        << R"({"border_uniform": false, "border_width": 5, "border_top_width": 1, "border_top_color": "#ff0000",
              "border_left_width": 3, "border_left_style": "dotted"})"
        << QStringList{"border-top:1px solid #ff0000", "border-left:3px dotted #ccc"};
}

void tst_StyleCss::borders()
{
    QFETCH(QString, record);
    QFETCH(QStringList, borders);
    const QString style = style_of(render_block("h1", json(qPrintable(record)), "Text"), "h1");
    QStringList found;
    // Collected from the raw text because the order of the sides is part of the check. The corner
    // radius shares the prefix but draws no border, so it is left out.
    for (const QString& declaration : style.split(';'))
        if (declaration.startsWith("border") && !declaration.startsWith("border-radius"))
            found.append(declaration);
    QCOMPARE(found, borders);
}

void tst_StyleCss::box_picture_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("css");  // the background declarations, "" for none
    // Only the signature at the front is real; the dots are filler. The picture is never decoded
    // here, and its type has to be told from those first bytes.
    const QByteArray png = "\x89PNG\r\n\x1a\n....";
    // The address stops before its closing quote and bracket, so each row that uses it must supply
    // them.
    const QString png_address = "background-image:url('data:image/png;base64," + QString::fromLatin1(png.toBase64());
    QTest::newRow("PNG tiled") << png << "tile" << png_address + "');background-repeat:repeat;background-position:0 0";
    QTest::newRow("JPEG across") << QByteArray("\xFF\xD8\xFF\xE0....") << "tile-x"
                                 << "background-image:url('data:image/jpeg;base64,/9j/4C4uLi4=');"
                                    "background-repeat:repeat-x;background-position:0 0";
    // Covering is the one mode here that adds a size, and it switches repetition off.
    QTest::newRow("GIF covering") << QByteArray("GIF89a....") << "cover"
                                  << "background-image:url('data:image/gif;base64,R0lGODlhLi4uLg==');"
                                     "background-repeat:no-repeat;background-size:cover;background-position:0 0";
    QTest::newRow("an unknown mode tiles")
        << png << "stretch" << png_address + "');background-repeat:repeat;background-position:0 0";
    // Without picture data the mode alone must not produce any background declaration.
    QTest::newRow("no picture") << QByteArray() << "cover"
                                << "";
}

void tst_StyleCss::box_picture()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, mode);
    QFETCH(QString, css);
    ordered_json box = json(R"({"border_width": 0, "margin_top": 1, "margin_bottom": 2})");
    // The record holds the picture as base64 text, not as raw bytes.
    box["bg_image_b64"] = picture.toBase64().toStdString();
    box["bg_image_mode"] = mode.toStdString();
    const QString html = render_styled_box_section({{"box", box}}, BOX);
    const QString style = style_of(html, "div");
    // The picture's declarations stand at the end of the style, so comparing everything from there
    // on also fails if something is written after them.
    const qsizetype start = style.indexOf("background-image");
    QCOMPARE(start < 0 ? QString() : style.mid(start), css);
    // The message keeps its line breaks; the three parts follow each other inside the box.
    QVERIFY(html.contains(">line one<br>line two<br>line three</div>"));
    QVERIFY(html.indexOf(">UP<") < html.indexOf(">line one") && html.indexOf(">line one") < html.indexOf(">down<"));
}

void tst_StyleCss::page_rule_data()
{
    QTest::addColumn<QVariant>("margins");  // QMarginsF or nothing
    QTest::addColumn<QVariant>("size");     // QSizeF or nothing
    QTest::addColumn<QString>("rule");
    QTest::newRow("defaults") << QVariant() << QVariant()
                              << "@page { size: 210mm 297mm; margin: 20mm 25mm 20mm 25mm; background: #102030; }";
    // QMarginsF takes left, top, right, bottom, but CSS wants top, right, bottom, left. So 11, 12,
    // 13, 14.5 must come out as 12, 13, 14.5, 11.
    QTest::newRow("given") << QVariant::fromValue(QMarginsF(11, 12, 13, 14.5)) << QVariant(QSizeF(148, 210))
                           << "@page { size: 148mm 210mm; margin: 12mm 13mm 14.5mm 11mm; background: #102030; }";
    // One unusable side discards the whole size: the valid 100 isn't combined with a default
    // width.
    QTest::newRow("a size that is no size") << QVariant() << QVariant(QSizeF(qQNaN(), 100))
                                            << "@page { size: 210mm 297mm; margin: 20mm 25mm 20mm 25mm; "
                                               "background: #102030; }";
    // A single negative margin brings back all four defaults, and the three zeros aren't kept.
    QTest::newRow("negative margins") << QVariant::fromValue(QMarginsF(-1, 0, 0, 0)) << QVariant()
                                      << "@page { size: 210mm 297mm; margin: 20mm 25mm 20mm 25mm; "
                                         "background: #102030; }";
}

void tst_StyleCss::page_rule()
{
    QFETCH(QVariant, margins);
    QFETCH(QVariant, size);
    QFETCH(QString, rule);
    PreviewPage page;
    // A row without a value leaves the member as PreviewPage sets it, which is how the defaults
    // row tests those defaults.
    if (margins.isValid())
        page.margins_mm = margins.value<QMarginsF>();
    if (size.isValid())
        page.size_mm = size.value<QSizeF>();
    const QString html = render_html(patched(default_style(), {{"/page/background", R"("#102030")"}}), "x.png", page);
    // The line breaks around the rule make sure it stands alone on its line, with nothing added
    // before or after.
    QVERIFY2(html.contains("\n" + rule + "\n"), qPrintable(html.left(600)));
    QVERIFY(html.contains("html, body { margin: 0; padding: 0; }"));
}

// The sample's families get @font-face rules that point at the font files, under the names the
// style uses; a family that is no book family gets none.
void tst_StyleCss::fonts_reach_the_renderer_as_files()
{
    // Three cases in one style: two families that should get font files and one, in the paragraph,
    // that shouldn't.
    const Style style = patched(default_style(), {{"/h1/font_family", R"("Lora")"},
                                                  {"/p/font_family", R"("Comic Neue")"},
                                                  {"/table/caption_font_family", R"("Torvel Spectral")"}});
    const QString html = render_html(style, "x.png");
    // The address has to be a local file URL ending in the regular face's file name, and the
    // pattern can't run past the closing quote into another rule.
    QVERIFY(html.contains(QRegularExpression("@font-face \\{ font-family: 'Lora'; font-weight: normal; font-style: "
                                             "normal; src: url\\('file:///[^']+/lora\\.regular\\.ttf'\\)")));
    QVERIFY(html.contains("@font-face { font-family: 'Torvel Spectral'; font-weight: bold;"));
    QVERIFY(!html.contains("font-family: 'Comic Neue'"));
    QVERIFY(html.contains("font-family:'Comic Neue', serif"));  // still asked for; the renderer falls back
    // A family may be named in several places of a style, but each face needs a single rule.
    QCOMPARE(html.count("@font-face { font-family: 'Lora'; font-weight: normal; font-style: normal;"), 1);
}

// The fallback column proves that the element was still rendered with a usable value, since a
// renderer that dropped the whole section would also keep "EVIL" out.
void tst_StyleCss::hostile_values_kept_out_data()
{
    QTest::addColumn<QVariantMap>("patches");  // JSON pointer -> JSON text, each hostile value holding "EVIL"
    QTest::addColumn<QString>("fallback");     // what the HTML holds instead
    // Only the bad value is replaced: the heading's own size of 30px stands next to the fallback
    // colour.
    QTest::newRow("colour breaking out of the rule")
        << QVariantMap{{"/h1/color", R"("red;} body{display:none} EVIL")"}} << "font-size:30px;color:#222;";
    QTest::newRow("font name with a quote")
        << QVariantMap{{"/p/font_family", R"("Lora'; } body { display:none } EVIL")"}}
        << "<p style=\"font-family:'Georgia', serif;font-size:14px;";
    QTest::newRow("font name with a double quote") << QVariantMap{{"/p/font_family", R"("Lora\" onload=\"EVIL")"}}
                                                   << "<p style=\"font-family:'Georgia', serif;font-size:14px;";
    // JSON turns the doubled backslash into one, so the renderer sees \27, which CSS reads as an
    // apostrophe. A check for quote characters alone would miss it.
    QTest::newRow("font name with a CSS escape")
        << QVariantMap{{"/h2/font_family", R"("Lora\\27 ;EVIL")"}} << "<h2 style=\"font-family:'Georgia', serif;";
    // After parsing, the name holds a real line break, which would end a quoted string in CSS.
    QTest::newRow("font name across lines")
        << QVariantMap{{"/h2/font_family", R"("Lora\n}EVIL")"}} << "<h2 style=\"font-family:'Georgia', serif;";
    // The leading 12px isn't rescued from the text; the length counts as missing and becomes 14px.
    QTest::newRow("length as text") << QVariantMap{{"/h2/font_size", "\"12px;background:url(EVIL)\""}}
                                    << "serif;font-size:14px;color:#222222;";
    QTest::newRow("page colour") << QVariantMap{{"/page/background", "\"#fff;} body{background:url(EVIL)}\""}}
                                 << "background: #ffffff; }";
    QTest::newRow("alignment keyword") << QVariantMap{{"/h1/text_align", R"("left;color:EVIL")"}}
                                       << "width:auto;text-align:left;";
    // The style ends right after the bottom margin, so no background declaration was written, not
    // even an empty one.
    QTest::newRow("box picture data") << QVariantMap{{"/styled_box/box/bg_image_b64",
                                                      R"("AAAA') ; background:url('EVIL")"}}
                                      << "margin-bottom:14px\"><div";
    QTest::newRow("box colour") << QVariantMap{{"/styled_box/box/background", "\"url(EVIL)\""}}
                                << "<div style=\"padding-top:14px;";
    QTest::newRow("caption font") << QVariantMap{{"/table/caption_font_family", R"("EVIL</style>")"}}
                                  << "<caption style=\"font-family:'Georgia', serif;";
    // The fallback is also the front part of the hostile value, so here it is the search for
    // "EVIL" that decides.
    QTest::newRow("list type") << QVariantMap{{"/ul/list_style_type", R"("disc;EVIL")"}} << "list-style-type:disc";
    // The width is patched in so that there is a border to look at. The style comes back as solid,
    // not as the "dotted" at the start of the value.
    QTest::newRow("border style") << QVariantMap{{"/image/label_border_width", "1"},
                                                 {"/image/label_border_style", R"("dotted;EVIL")"}}
                                  << "border:1px solid #cccccc";
    QTest::newRow("cell border colour") << QVariantMap{{"/table/cell_border_color", R"("</style><script>EVIL")"}}
                                        << "border:1px solid #cccccc\">Wren";
    QTest::newRow("marker colour") << QVariantMap{{"/ol/marker_color", R"("red}EVIL{")"}}
                                   << "li::marker { color: #222222; font-size: 14px; }";
    // Text decoration followed directly by the padding shows that the letter spacing was left out.
    QTest::newRow("spacing as text") << QVariantMap{{"/styled_box/message/letter_spacing", R"("1px;EVIL")"}}
                                     << "font-style:italic;text-decoration:none;padding-top:0px";
    // An icon name that leaves the folder is treated like no icon, so the list goes back to a
    // coloured text marker.
    QTest::newRow("icon outside its folder")
        << QVariantMap{{"/ul/marker_icon", R"("../../EVIL.svg")"}} << "li::marker { color: #444444; font-size: 14px; }";
    // The whole section is replaced by a string, so every value of the heading has to come from
    // the defaults, including the size of 14px instead of 30px.
    QTest::newRow("a section that is no object")
        << QVariantMap{{"/h1", R"("EVIL")"}} << "<h1 style=\"font-family:'Georgia', serif;font-size:14px;";
}

void tst_StyleCss::hostile_values_kept_out()
{
    QFETCH(QVariantMap, patches);
    QFETCH(QString, fallback);
    const QString html = render_html(patched(default_style(), patches), "picture.png");
    // Letter case is ignored so that a value changed to small letters on its way through is still
    // caught.
    QVERIFY2(!html.contains("EVIL", Qt::CaseInsensitive), qPrintable(html.mid(html.indexOf("EVIL") - 200, 400)));
    QVERIFY2(html.contains(fallback), qPrintable(fallback));
}

// The quotes become &quot;, which keeps the entire text inside the src attribute; otherwise it
// would end early and onerror would become an attribute of its own.
void tst_StyleCss::hostile_image_address_escaped()
{
    const QString html = render_html(default_style(), "x.png\" onerror=\"alert(1)");
    QVERIFY(
        html.contains("<img src=\"x.png&quot; onerror=&quot;alert(1)\" alt=\"\" style=\"display:block;width:100%\">"));
}

// An icon in the user's "icons/list" folder is drawn in the marker colour at four times the
// marker size; outlines marked "none" stay empty; names that leave the folder draw nothing.
void tst_StyleCss::list_icons_recoloured()
{
    {
        // The inner block ends this object's life before the last line of the test selects the
        // staged program folder again, which the test for the shipped pictures needs.
        TempProgram program;
        // Three bands on a 10 by 10 grid: the top one coloured by an attribute, the bottom one by
        // style text, and the middle one marked "none". At 40 pixels each unit is 4 pixels, so the
        // bands cover rows 0 to 15, 24 to 39 and 16 to 23.
        program.write("program/icons/list/ring.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                      R"(<rect x="0" y="0" width="10" height="4" fill="#000000"/>)"
                      R"(<rect x="0" y="6" width="10" height="4" style="fill: #00ff00; stroke:none"/>)"
                      R"(<rect x="0" y="4" width="10" height="2" fill="none"/></svg>)");
        program.write("program/icons/list/broken.svg", "<svg");
        // This file really exists one folder above the icons, so the empty result for it further
        // down comes from its name and not from a missing file.
        program.write("program/icons/Secret.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)");
        program.write("program/icons/list/Notes.txt", "");
        // The list goes by file name and is sorted. The broken picture is still offered, and only
        // drawing it fails.
        QCOMPARE(discover_list_icons(), (QStringList{"broken.svg", "ring.svg"}));

        const QString address = list_icon_data_uri("ring.svg", "#ff0000", 10);
        QVERIFY(address.startsWith("data:image/png;base64,"));
        // The prefix "data:image/png;base64," is 22 characters long; what follows it is the
        // encoded picture.
        const QImage icon = QImage::fromData(QByteArray::fromBase64(address.mid(22).toLatin1()), "PNG");
        QCOMPARE(icon.size(), QSize(40, 40));
        QCOMPARE(icon.pixelColor(20, 4), QColor("#ff0000"));   // was black
        QCOMPARE(icon.pixelColor(20, 36), QColor("#ff0000"));  // was green, in style text
        // Row 20 is unit 5, inside the middle band. Zero alpha also shows that the picture has no
        // backing colour of its own.
        QCOMPARE(icon.pixelColor(20, 20).alpha(), 0);          // "none" stays unfilled
        // Asking again with the same name, colour and size must give the identical address.
        QCOMPARE(list_icon_data_uri("ring.svg", "#ff0000", 10), address);

        QCOMPARE(list_icon_data_uri("../Secret.svg", "#ff0000", 10), QString());
        QCOMPARE(list_icon_data_uri("broken.svg", "#ff0000", 10), QString());
        QCOMPARE(list_icon_data_uri("missing.svg", "#ff0000", 10), QString());

        const QString with_icon =
            render_list("ul", json(R"({"marker_icon": "ring.svg", "marker_size": 10, "marker_gap": 5})"), {"a"});
        // The icon is a background of each item, so no marker rule is needed, and the list's own
        // marker has to be off or both would show.
        QVERIFY(!with_icon.contains("<style>"));
        QCOMPARE(declarations_of(with_icon, "ul").value("list-style-type"), QString("none"));
        const QMap<QString, QString> item = declarations_of(with_icon, "li");
        // The text starts after the marker and the gap: 10 + 5 = 15.
        QCOMPARE(item.value("padding-left"), QString("15px"));
        // The bitmap is 40 pixels wide but shown at 10, which leaves detail to spare when the page
        // is enlarged.
        QCOMPARE(item.value("background-size"), QString("10px 10px"));
        QCOMPARE(item.value("background-position"), QString("0 50%"));
        QVERIFY(with_icon.contains("background-image:url('data:image/png;base64,"));

        // An icon that can't be loaded brings back the ordinary marker with its style rule. The
        // item's padding is then just the gap of 5, since no room for a picture is needed.
        const QString without = render_list("ul", json(R"({"marker_icon": "missing.svg", "marker_gap": 5})"), {"a"});
        QVERIFY(without.startsWith("<style>.style-preview-list-"));
        QCOMPARE(declarations_of(without, "li").value("padding-left"), QString("5px"));
        QCOMPARE(declarations_of(without, "ul").value("list-style-type"), QString("disc"));
    }
    use_staged_program_folder();
}

// The program as installed offers every list-marker icon the styles may name, each drawn in a
// colour, and the sample picture of the preview's image section.
void tst_StyleCss::shipped_pictures_load()
{
    // Listed in the sorted order that discover_list_icons() returns. The comparison is exact, so
    // an icon added to the shipped folder must be added here as well.
    const QStringList icons{"arrow.svg", "check.svg",  "dash.svg", "diamond.svg", "dot.svg",
                            "ring.svg",  "square.svg", "star.svg", "triangle.svg"};
    QCOMPARE(discover_list_icons(), icons);
    for (const QString& icon : icons) {
        const QString address = list_icon_data_uri(icon, "#336699", 14);
        // If the icon could not be drawn, the address is empty and so is the cut-off rest; the
        // image is then null and the next check names the icon.
        const QImage drawn = QImage::fromData(QByteArray::fromBase64(address.mid(22).toLatin1()), "PNG");
        QVERIFY2(!drawn.isNull(), qPrintable(icon));
    }
    QImage sample;
    QVERIFY(sample.load(resolve_asset("styles/img.png")));
    // A minimum and not an exact size, so the sample picture can be replaced by another that is
    // large enough.
    QVERIFY(sample.width() >= 320 && sample.height() >= 200);
}

TORVEL_TEST_MAIN(tst_StyleCss)
#include "tst_style_css.moc"
