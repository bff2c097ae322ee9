// Objective: the text passes that turn the Writer's stored HTML into publishing HTML give exactly
// the expected text: the body is cut out of the editor's document with paragraph-opening tabs
// kept, the editor's typography is removed while indents and emphasis stay (quoted font names
// whole), first-line indents follow the leading tabs or the automatic mode (paragraphs without
// leading tabs untouched, byte for byte), and the blank-paragraph and designer-reference checks
// read the text as a reader would. Inputs are fragments in the form Qt's rich-text writer gives.
#include "publishing/scene_html_passes.h"
#include "support/test_main.h"

#include <QtTest>

// Feeds small HTML fragments to the scene passes and compares the whole returned string, so a
// changed space, separator or attribute order fails a row. Qt Test pairs each slot ending in _data
// with the slot of the same name without it: the first fills a table, the second runs once per row
// and fetches the columns by name. The last two slots have no table and compare one string each.
// The passes are called one at a time and never chained, so a failure points at a single pass.
class tst_SceneHtmlPasses : public QObject {
    Q_OBJECT
private slots:
    void clean_html_body_data();
    void clean_html_body();
    void strip_inline_font_styles_data();
    void strip_inline_font_styles();
    void paragraph_indent_data();
    void paragraph_indent();
    void ends_with_blank_paragraph_data();
    void ends_with_blank_paragraph();
    void designer_references_removed();
    void font_family_stripped_everywhere();
};

namespace {

// Holds text that must not leak into a cleaned body: a style rule naming p, and a body tag that
// carries attributes with a quoted font name. The line break after the body tag is trimmed as
// well.
const QString QT_HEAD = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Alegreya Sans'; font-size:12pt; font-weight:400;\">\n");

}  // namespace

// A tab that doesn't open a paragraph becomes exactly eight spaces, wherever it stands in the
// line; it isn't padded to a tab stop. "One" plus a tab gives three letters and eight spaces, not
// five.
void tst_SceneHtmlPasses::clean_html_body_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("body");
    QTest::newRow("empty") << ""
                           << "";
    // The two tabs right after the opening tag must survive this pass, because
    // _apply_paragraph_indent counts leading tabs to work out the indent.
    QTest::newRow("Qt document, paragraph tabs kept, inner tab expanded")
        << QT_HEAD + "<p style=\" margin-top:0px;\">\t\tOne\ttwo</p></body></html>"
        << "<p style=\" margin-top:0px;\">\t\tOne        two</p>";
    // Opening tags between the paragraph tag and its first text don't end the leading position, so
    // the tab before A stays while the one before B is expanded.
    QTest::newRow("tabs past the paragraph's opening tags are kept")
        << "<body>\n<p><span style=\"x\"><b>\tA\tB</b></span></p>\n</body>"
        << "<p><span style=\"x\"><b>\tA        B</b></span></p>";
    // Three tabs, two outcomes: the one between the paragraphs and the one opening the div become
    // eight spaces, and only the one opening the second paragraph is kept.
    QTest::newRow("only a paragraph's first text keeps its tabs") << "<body><p>a</p>\n\t<p>\tb</p><div>\tc</div></body>"
                                                                  << "<p>a</p>\n        <p>\tb</p><div>        c</div>";
    QTest::newRow("body in capitals with attributes") << "<HTML><BODY class=\"a\">  <p>x</p>  </BODY></HTML>"
                                                      << "<p>x</p>";
    // The head goes together with its contents, so the title's text "T" must not turn up in front
    // of the paragraph.
    QTest::newRow("without a body the frame goes")
        << "<!DOCTYPE html><html><head><title>T</title></head><p>x</p></html>"
        << "<p>x</p>";
    // With no closing tag there is no range to cut out, so the pass falls back to removing the
    // frame. That takes the head and its style rule but leaves the opening body tag in the result.
    QTest::newRow("a body that never closes counts as none") << "<html><head><style>p {}</style></head><body><p>x</p>"
                                                             << "<body><p>x</p>";
    QTest::newRow("a fragment stays a fragment") << "  <p>\tIndented</p> text\there "
                                                 << "<p>\tIndented</p> text        here";
}

void tst_SceneHtmlPasses::clean_html_body()
{
    QFETCH(QString, html);
    QFETCH(QString, body);
    QCOMPARE(_clean_html_body(html), body);
}

// Surviving declarations keep their order and are joined by a semicolon and one space, with none
// at the end. A style left with no declarations disappears along with the space before it.
void tst_SceneHtmlPasses::strip_inline_font_styles_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("stripped");
    // Splitting at every semicolon would cut the font name in two and leave "Bold'" behind as a
    // stray declaration.
    QTest::newRow("quoted family with a semicolon stripped whole")
        << "<span style=\" font-family:'Times New Roman; Bold'; font-size:12pt; font-weight:600;\">x</span>"
        << "<span style=\"font-weight:600\">x</span>";
    QTest::newRow("double-quoted family in a single-quoted attribute")
        << "<span style='font-family:\"EB Garamond\", serif; font-size:14pt'>x</span>"
        << "<span>x</span>";
    // On a paragraph the margins, line height and alignment are dropped, while the indent, page
    // break and weight are kept in their original order.
    QTest::newRow("paragraph keeps its indent, page break and weight")
        << "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
           "text-indent:24px; line-height:150%; text-align:justify; page-break-before:always; font-weight:600;\">x</p>"
        << "<p style=\"text-indent:24px; page-break-before:always; font-weight:600\">x</p>";
    QTest::newRow("important colours go too") << "<p style=\"color: red !important; font-style: italic\">x</p>"
                                              << "<p style=\"font-style: italic\">x</p>";
    // The corner radius and the single-side border must go too, so matching the bare property name
    // "border" would not be enough.
    QTest::newRow("borders and backgrounds of list items")
        << "<li style=\"border-top-left-radius:3px; border-bottom:1px solid red; background-color:#fff; "
           "-qt-list-indent:1; text-decoration: underline\">x</li>"
        << "<li style=\"text-decoration: underline\">x</li>";
    // What is removed depends on the element: a left margin goes from a paragraph but stays on a
    // span.
    QTest::newRow("inline text keeps its box") << "<span style=\"margin-left:4px; color:red\">x</span>"
                                               << "<span style=\"margin-left:4px\">x</span>";
    QTest::newRow("table cells keep size and padding")
        << "<td width=\"50\" style=\"padding:4px; font-family:Arial\">x</td>"
        << "<td width=\"50\" style=\"padding:4px\">x</td>";
    // Width and height attributes are removed from an image, whereas the table cell in the row
    // above keeps its width attribute.
    QTest::newRow("image sizes go") << "<img src=\"a.png\" width=\"300\" height=\"200\" style=\"font-size:3px\" />"
                                    << "<img src=\"a.png\" />";
    // A div is outside this pass, though _strip_font_family_everywhere does reach it.
    QTest::newRow("other elements untouched") << "<div style=\"font-family:Arial; color:red\">x</div>"
                                              << "<div style=\"font-family:Arial; color:red\">x</div>";
    QTest::newRow("runs of separators tidied") << "<b style=\";; font-weight:bold;;; ;\">x</b>"
                                               << "<b style=\"font-weight:bold\">x</b>";
    QTest::newRow("unquoted value") << "<span style=color:red>x</span>"
                                    << "<span>x</span>";
    // The semicolon inside url(...) belongs to the address although nothing quotes it. Cutting
    // there would break the picture, so brackets have to be respected as well as quotes.
    QTest::newRow("data address kept whole")
        << "<p style=\"background-image:url(data:image/png;base64,AAAA); color:#000\">x</p>"
        << "<p style=\"background-image:url(data:image/png;base64,AAAA)\">x</p>";
}

void tst_SceneHtmlPasses::strip_inline_font_styles()
{
    QFETCH(QString, html);
    QFETCH(QString, stripped);
    QCOMPARE(_strip_inline_font_styles(html), stripped);
}

// The indent is the number of leading tabs times tab_em, written with two decimals: two tabs at
// 2.0 give 4.00em, three at 4.0 give 12.00em. The counted tabs are removed, or the text would be
// indented twice.
void tst_SceneHtmlPasses::paragraph_indent_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<double>("tab_em");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("indented");
    QTest::newRow("two leading tabs") << "<p style=\"margin:0\">\t\tIt was night.</p>" << 2.0 << false
                                      << "<p style=\"text-indent:4.00em;margin:0\">It was night.</p>";
    // The tab is found inside the span, but the indent is written on the paragraph.
    QTest::newRow("tabs inside the paragraph's first element")
        << "<p><span style=\"font-weight:600\">\tBold start</span></p>" << 2.0 << false
        << "<p style=\"text-indent:2.00em;\"><span style=\"font-weight:600\">Bold start</span></p>";
    // The space in front of the tab means the paragraph doesn't start with one. The capital P, the
    // old 10px indent and the double space in the style prove that nothing was rewritten.
    QTest::newRow("no leading tab: byte for byte") << "<P style=\"text-indent:10px;  x\"> \tNot at start</P>" << 2.0
                                                   << false << "<P style=\"text-indent:10px;  x\"> \tNot at start</P>";
    // The old indent is replaced, not merely preceded by the new one: a later text-indent in the
    // same style would win in CSS.
    QTest::newRow("an earlier indent gives way") << "<p style=\"text-indent:24px; font-weight:600\">\tx</p>" << 2.0
                                                 << false << "<p style=\"text-indent:2.00em; font-weight:600\">x</p>";
    QTest::newRow("a style of the indent alone") << "<p class=\"c\" style=\"text-indent:0px;\">\tx</p>" << 2.0 << false
                                                 << "<p class=\"c\" style=\"text-indent:2.00em;\">x</p>";
    QTest::newRow("wide tabs") << "<p>\t\t\tx</p>" << 4.0 << false << "<p style=\"text-indent:12.00em;\">x</p>";
    // Automatic mode gives one tab_em whatever the paragraph starts with. The entity, space and
    // tab are all dropped for 2.00em, and the second paragraph gets the same without any leading
    // blank.
    QTest::newRow("automatic: leading blanks go")
        << "<p>&nbsp; \tText</p>\n<p>Next</p>" << 2.0 << true
        << "<p style=\"text-indent:2.00em;\">Text</p>\n<p style=\"text-indent:2.00em;\">Next</p>";
    QTest::newRow("automatic: blanks inside the first element go")
        << "<p style=\"margin:0\"><span style=\"x\">&#160;\t Text</span></p>" << 2.0 << true
        << "<p style=\"text-indent:2.00em;margin:0\"><span style=\"x\">Text</span></p>";
    QTest::newRow("automatic: empty paragraphs too")
        << "<p></p>" << 2.0 << true << "<p style=\"text-indent:2.00em;\"></p>";
    // Even automatic mode touches nothing but paragraphs. The pre element begins with the same
    // letter, so the tag name has to be matched whole.
    QTest::newRow("other elements untouched")
        << "<div>\tx</div><li>\ty</li><pre>\tz</pre>" << 2.0 << true << "<div>\tx</div><li>\ty</li><pre>\tz</pre>";
}

void tst_SceneHtmlPasses::paragraph_indent()
{
    QFETCH(QString, html);
    QFETCH(double, tab_em);
    QFETCH(bool, automatic);
    QFETCH(QString, indented);
    QCOMPARE(_apply_paragraph_indent(html, tab_em, automatic), indented);
}

// The answer comes from the last paragraph alone, once its tags are ignored and its space entities
// count as blanks.
void tst_SceneHtmlPasses::ends_with_blank_paragraph_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("blank");
    QTest::newRow("no-break space") << "<p>text</p><p>&nbsp;</p>" << true;
    QTest::newRow("line break") << "<p>text</p>\n<p style=\"-qt-paragraph-type:empty;\"><br /></p>" << true;
    QTest::newRow("spaces in a span") << "<p><span> &#160; </span></p>" << true;
    QTest::newRow("text last") << "<p>&nbsp;</p><p>text</p>" << false;
    // Entities can't simply be thrown away: this one stands for a visible character, so the
    // paragraph isn't blank.
    QTest::newRow("an ampersand is text") << "<p>&amp;</p>" << false;
    // The blank content doesn't help here, because without any paragraph the answer is false.
    QTest::newRow("no paragraph") << "<div>&nbsp;</div>" << false;
    QTest::newRow("the last paragraph decides") << "<p>a</p><div></div>" << false;
}

void tst_SceneHtmlPasses::ends_with_blank_paragraph()
{
    QFETCH(QString, html);
    QFETCH(bool, blank);
    QCOMPARE(_html_ends_with_blank_paragraph(html), blank);
}

// A reference needs a known word, a colon and a closing bracket, in either letter case. "[framed]"
// lacks the colon and "[page:open" the bracket, so both stay. The spaces on either side of a
// removed reference remain, hence the double spaces.
void tst_SceneHtmlPasses::designer_references_removed()
{
    QCOMPARE(remove_designer_references("<p>A [frame:Main] B [PAGE:Cover] C [framed] D [page:open</p>"),
             QStringLiteral("<p>A  B  C [framed] D [page:open</p>"));
}

// Unlike the pass for inline styles, this one also cleans a div and removes only the family. The
// paragraph's margin and the span's weight stay, and the div's emptied style attribute goes.
void tst_SceneHtmlPasses::font_family_stripped_everywhere()
{
    QCOMPARE(_strip_font_family_everywhere("<p style=\"margin:0\"><span style=\" font-family:'Courier Prime'; "
                                           "font-weight:600;\">A</span><div style=\"font-family:x\">B</div></p>"),
             QStringLiteral("<p style=\"margin:0\"><span style=\"font-weight:600\">A</span><div>B</div></p>"));
}

TORVEL_TEST_GUILESS_MAIN(tst_SceneHtmlPasses)
#include "tst_scene_html_passes.moc"
