// Objective: the Word export turns a scene's prepared HTML into Word paragraphs as the writer
// meant them (bold, italic and underline runs; justified lines split at manual breaks; nested
// list styles; headings at their sizes), takes its typography from the Quick Publish settings and
// the interface font, and writes a whole book that our own Word reader reads back paragraph by
// paragraph with its text and style.
#include "platform/docx_reader.h"
#include "model/styled_box_html.h"
#include "publishing/docx_book.h"
#include "publishing/docx_html.h"
#include "publish_fixture.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the Word export at three depths: a piece of HTML turned into paragraphs, a scene's stored
// body cleaned before that step, and a whole book built from a sample project. Most tests append
// HTML to an empty DocxDocument through _append_html_to_docx, with typography derived from
// QuickPublishSettings and an interface font role, and then compare the paragraphs in memory. The
// book tests go through _build_docx instead, and one of them saves the result and reads it back
// from disk. Each test makes its own document and settings, so no state passes between them and
// their order does not matter.
class tst_DocxExport : public QObject {
    Q_OBJECT
private slots:
    void format_tags_make_runs();
    // Qt Test pairs a slot with the data slot of the same name plus "_data" and runs it once for
    // each row. Renaming one without the other leaves the test without its rows, and QFETCH then
    // finds no data.
    void emphasis_in_every_stored_form_data();
    void emphasis_in_every_stored_form();
    void paragraphs_data();
    void paragraphs();
    void heading_sizes_data();
    void heading_sizes();
    void interface_font_chooses_the_family_data();
    void interface_font_chooses_the_family();
    void body_alignment_data();
    void body_alignment();
    void scene_body_drops_tokens_and_typography();
    void styled_boxes_become_indented_blocks_data();
    void styled_boxes_become_indented_blocks();
    void book_reads_back_paragraph_by_paragraph();
    void contents_can_be_left_out();
};

namespace {

// Differs from the default settings in alignment alone, so the expected values in this file rest
// on the default body size of 12 points: a 2em indent is 24 and the space after a paragraph is 12.
// Changing that default would shift them.
DocxTypography justified_typography()
{
    QuickPublishSettings settings;
    settings.text_align = QStringLiteral("Justified");
    return _docx_typography(settings, QStringLiteral("serif"));
}

// An alignment that was not set gives "-", which keeps it apart from an explicit "left". List
// items rely on this: they are expected to carry no alignment of their own, even when the body is
// justified.
QString alignment_name(const std::optional<DocxAlignment>& alignment)
{
    return alignment ? docx_alignment_name(*alignment) : QStringLiteral("-");
}

// One line per paragraph: style, text, alignment, space after and first-line indent in points.
QStringList summary(const DocxDocument& document)
{
    // Numbers are printed in Qt's short form, so 12.0 reads "12" and 0.4 x 22 reads "8.8";
    // expected rows must be written the same way. An unset space after becomes "-", which is not
    // the same as 0: list items have "-", while the lines of a split justified paragraph have "0".
    QStringList lines;
    for (const DocxWriteParagraph& paragraph : document.paragraphs)
        lines.append(
            QStringLiteral("%1|%2|%3|%4|%5")
                .arg(paragraph.style, paragraph.text(), alignment_name(paragraph.alignment))
                .arg(paragraph.space_after_pt ? QString::number(*paragraph.space_after_pt) : QStringLiteral("-"))
                .arg(paragraph.first_line_indent_pt));
    return lines;
}

}  // namespace

void tst_DocxExport::format_tags_make_runs()
{
    DocxDocument document;
    const DocxTypography typography = justified_typography();
    _append_html_to_docx(document, QStringLiteral("<p><b>Bold</b> plain <i>slanted</i></p>"), typography);
    // A failed QCOMPARE returns from the test at once, so this count also guards the index into
    // the list on the next line.
    QCOMPARE(document.paragraphs.size(), 1);
    const QList<DocxWriteRun>& runs = document.paragraphs[0].runs;
    QCOMPARE(runs.size(), 3);
    const DocxRunFormat body = typography.body_run();
    // The format is filled by position: font, size, colour, bold, italic. Bold and slanted text
    // must differ from the body in that one flag and keep its font, size and colour.
    QCOMPARE(runs[0], (DocxWriteRun{"Bold", {body.font, body.size_pt, body.color, true}}));
    // The blanks at both ends belong to the plain run. If they were trimmed run by run, the words
    // would close up to "Boldplainslanted".
    QCOMPARE(runs[1], (DocxWriteRun{" plain ", body}));
    QCOMPARE(runs[2], (DocxWriteRun{"slanted", {body.font, body.size_pt, body.color, false, true}}));
}

// Objective: emphasis is read in every form stored text holds it: the tags the imports write, the
// styled spans the editor writes (Qt's weights and the CSS names), and a span that says "not
// bold" inside a bold one; the innermost word wins.
void tst_DocxExport::emphasis_in_every_stored_form_data()
{
    // Each expected run is its emphasis letters, in the fixed order b, i, u, then a bar and the
    // text. "biu|d" is a run with all three and "|c" a run with none.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("tags") << "<p><strong>a</strong><em>b</em><u>c</u><b><i>d</i></b></p>"
                          << QStringList{"b|a", "i|b", "u|c", "bi|d"};
    QTest::newRow("the editor's spans")
        << "<p><span style=\" font-weight:700;\">a</span><span style=\" font-style:italic;\">b</span>"
           "<span style=\" text-decoration: underline;\">c</span>"
           "<span style=\" font-weight:700; font-style:italic; text-decoration: underline;\">d</span></p>"
        << QStringList{"b|a", "i|b", "u|c", "biu|d"};
    // The limit for bold lies between 500 and 600: weight 600 is bold and 500 is plain. Oblique
    // counts as italic, and underline is recognised in a list of decorations while the
    // line-through beside it adds nothing to the result.
    QTest::newRow("CSS names and other weights")
        << "<p><span style=\"font-weight: bold\">a</span><span style=\"font-weight:600\">b</span>"
           "<span style=\"font-weight:500\">c</span><span style=\"font-style: oblique\">d</span>"
           "<span style=\"text-decoration-line: underline line-through\">e</span></p>"
        << QStringList{"b|a", "b|b", "|c", "i|d", "u|e"};
    // The undoing ends with the element that asked for it. After the span of weight 400 closes,
    // "c" is bold again, so the reader has to restore the outer state and not merely clear the
    // flag.
    QTest::newRow("a span undoes the emphasis around it")
        << "<p><b>a<span style=\"font-weight:400\">b</span>c</b><span style=\"font-style:italic\">d"
           "<i style=\"font-style:normal\">e</i></span></p>"
        << QStringList{"b|a", "|b", "b|c", "i|d", "|e"};
    // The coloured span still starts a run of its own, so "a" and "b" stay two underlined runs.
    // Only emphasis is compared here; the colour of "b" is not checked.
    QTest::newRow("a span without emphasis changes nothing")
        << "<p><u>a<span style=\"color:#333\">b</span></u>c</p>" << QStringList{"u|a", "u|b", "|c"};
}

void tst_DocxExport::emphasis_in_every_stored_form()
{
    QFETCH(QString, html);
    QFETCH(QStringList, runs);
    DocxDocument document;
    _append_html_to_docx(document, html, justified_typography());
    QCOMPARE(document.paragraphs.size(), 1);
    QStringList read;
    for (const DocxWriteRun& run : document.paragraphs[0].runs)
        read.append(QString(run.format.bold ? "b" : "") + (run.format.italic ? "i" : "")
                    + (run.format.underline ? "u" : "") + u'|' + run.text);
    QCOMPARE(read, runs);
}

void tst_DocxExport::paragraphs_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");
    // Word stretches a line that ends in a manual break across the full width when the paragraph
    // is justified, so each line becomes a paragraph. The first keeps the indent of 24 points (2em
    // x 12), the last keeps the space after of 12, and the joints between them get 0 so that the
    // lines still look like one paragraph.
    QTest::newRow("justified lines split at breaks")
        << "<p style=\"text-indent:2.00em;\">one<br/>two<br />three</p>"
        << QStringList{"Normal|one|justify|0|24", "Normal|two|justify|0|0", "Normal|three|justify|12|0"};
    // A left-aligned paragraph has no stretched lines to avoid, so it stays whole with the break
    // inside its text. The blank before the break is dropped. The paragraph's own style wins over
    // the justified body.
    QTest::newRow("left paragraph keeps its breaks")
        << "<p style=\"text-align: left\">one <br>two</p>" << QStringList{"Normal|one\ntwo|left|12|0"};
    // The list styles stop at the third level: the fourth, "d", stays in "List Bullet 3" and no
    // "List Bullet 4" is asked for.
    QTest::newRow("bullets nested four deep")
        << "<ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>"
        << QStringList{"List Bullet|a|-|-|0", "List Bullet 2|b|-|-|0", "List Bullet 3|c|-|-|0",
                       "List Bullet 3|d|-|-|0"};
    QTest::newRow("numbered list") << "<ol><li>first</li><li>second</li></ol>"
                                   << QStringList{"List Number|first|-|-|0", "List Number|second|-|-|0"};
    QTest::newRow("item outside a list") << "<li>loose</li>" << QStringList{"List Bullet|loose|-|-|0"};
    // A heading does not inherit the justified body; without a style of its own it is set left.
    // The space after is 0.4 of its size: 22 gives 8.8 and 14 gives 5.6.
    QTest::newRow("headings") << "<h1>Big</h1><h3 style=\"text-align:center\">Small</h3>"
                              << QStringList{"Normal|Big|left|8.8|0", "Normal|Small|center|5.6|0"};
    QTest::newRow("quotation indented") << "<blockquote>Said once.</blockquote>"
                                        << QStringList{"Normal|Said once.|justify|12|18"};
    QTest::newRow("empty paragraphs dropped")
        << "<p>&nbsp;</p><p><br/></p><p>  </p><p>kept</p>" << QStringList{"Normal|kept|justify|12|0"};
    // Loose text on either side of a block becomes a body paragraph of its own, trimmed of the
    // blanks and line breaks around it.
    QTest::newRow("text outside blocks") << "Loose words <p>then a paragraph</p>\n  tail"
                                         << QStringList{"Normal|Loose words|justify|12|0",
                                                        "Normal|then a paragraph|justify|12|0",
                                                        "Normal|tail|justify|12|0"};
    QTest::newRow("blanks collapse, entities decode")
        << "<p>a \t\n b &amp; c&lt;d&gt;</p>" << QStringList{"Normal|a b & c<d>|justify|12|0"};
    QTest::newRow("style and script are no text")
        << "<style>.x { color: red; }</style><p>seen</p><script>var x;</script>"
        << QStringList{"Normal|seen|justify|12|0"};
    // The closing tag of the list also ends the item left open in it. Otherwise "after" would run
    // on as part of the item "b" or keep the list style.
    QTest::newRow("unclosed item ends with its list")
        << "<ul><li>a<li>b</ul><p>after</p>"
        << QStringList{"List Bullet|a|-|-|0", "List Bullet|b|-|-|0", "Normal|after|justify|12|0"};
}

void tst_DocxExport::paragraphs()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    DocxDocument document;
    _append_html_to_docx(document, html, justified_typography());
    QCOMPARE(summary(document), expected);
}

void tst_DocxExport::heading_sizes_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<QList<double>>("sizes");
    // The sizes fit the larger of a fixed step above the body (8, 4 and 2 points) and a rounded
    // share of it (1.8, 1.4 and 1.2). At 12 the shares give 21.6, 16.8 and 14.4, rounded to 22, 17
    // and 14, against steps of 20, 16 and 14. At 8 the steps are larger, at 20 the shares.
    QTest::newRow("12") << 12 << QList<double>{22, 17, 14};
    QTest::newRow("8: steps win") << 8 << QList<double>{16, 12, 10};
    QTest::newRow("20: shares win") << 20 << QList<double>{36, 28, 24};
}

void tst_DocxExport::heading_sizes()
{
    QFETCH(int, body);
    QFETCH(QList<double>, sizes);
    QuickPublishSettings settings;
    settings.font_size = body;
    const DocxTypography typography = _docx_typography(settings, QStringLiteral("serif"));
    QCOMPARE(typography.body_size, double(body));
    QCOMPARE(typography.space_after, double(body));
    DocxDocument document;
    _append_html_to_docx(document, QStringLiteral("<h1>a</h1><h2>b</h2><h3>c</h3>"), typography);
    QCOMPARE(document.paragraphs.size(), 3);
    for (int level = 0; level < 3; ++level) {
        const DocxWriteParagraph& heading = document.paragraphs[level];
        QCOMPARE(heading.runs[0].format.size_pt, sizes[level]);
        QVERIFY(heading.runs[0].format.bold);
        // The space before grows with the heading's own size and not the body's: an h1 of 22
        // points has 17.6 above it.
        QCOMPARE(heading.space_before_pt, std::optional<double>(0.8 * sizes[level]));
        QCOMPARE(heading.line_spacing, std::optional<double>(1.15));
    }
}

void tst_DocxExport::interface_font_chooses_the_family_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("font");
    QTest::newRow("sans") << "sans"
                          << "Calibri";
    // The role is compared without regard to case or surrounding blanks. A missing role falls back
    // to the serif family.
    QTest::newRow("sans in capitals with blanks") << " SANS "
                                                  << "Calibri";
    QTest::newRow("serif") << "serif"
                           << "Georgia";
    QTest::newRow("missing") << ""
                             << "Georgia";
}

void tst_DocxExport::interface_font_chooses_the_family()
{
    QFETCH(QString, role);
    QFETCH(QString, font);
    QuickPublishSettings settings;
    settings.font_family = QStringLiteral("EB Garamond");  // a book font Word cannot embed
    DocxBook job{nullptr, nullptr, {}, settings, _docx_typography(settings, role)};
    Project project = lighthouse_project();
    job.book = project.books.first();
    const DocxDocument document = _build_docx(job);
    QCOMPARE(document.normal.font, font);
    // Counts the runs compared, because the loop below would also pass on a document that has
    // none.
    int runs = 0;
    for (const DocxWriteParagraph& paragraph : document.paragraphs)
        for (const DocxWriteRun& run : paragraph.runs) {
            QCOMPARE(run.format.font, font);
            ++runs;
        }
    QVERIFY(runs > 10);
}

void tst_DocxExport::body_alignment_data()
{
    QTest::addColumn<QString>("text_align");
    QTest::addColumn<QString>("alignment");
    QTest::newRow("justified") << "Justified"
                               << "justify";
    QTest::newRow("centre") << "Center"
                            << "center";
    QTest::newRow("right") << "Right"
                           << "right";
    QTest::newRow("left") << "Left"
                          << "left";
}

void tst_DocxExport::body_alignment()
{
    QFETCH(QString, text_align);
    QFETCH(QString, alignment);
    // Goes through from_dict, so the stored word itself is tested and not a value set on the
    // struct. The second paragraph below names its own alignment and must keep it under every
    // setting.
    const QuickPublishSettings settings =
        QuickPublishSettings::from_dict(ordered_json{{"text_align", text_align.toStdString()}});
    DocxDocument document;
    _append_html_to_docx(document, QStringLiteral("<p>a</p><p style=\"text-align:right\">b</p>"),
                         _docx_typography(settings, QString()));
    QCOMPARE(alignment_name(document.paragraphs[0].alignment), alignment);
    QCOMPARE(alignment_name(document.paragraphs[1].alignment), QString("right"));
}

void tst_DocxExport::scene_body_drops_tokens_and_typography()
{
    const DocxTypography typography = justified_typography();
    // One token is written in lower case and one in capitals, and both must go. The blanks left
    // around a removed token collapse to one, which is why the text ends up as "Opening words ."
    // with a blank before the full stop.
    const QString body = _docx_scene_body(
        book_html({"\tOpening [frame:Main/Left] words [INSERT:image|nowhere|default]."}), typography, nullptr);
    QVERIFY2(!body.contains("[frame:", Qt::CaseInsensitive), qPrintable(body));
    QVERIFY2(!body.contains("[insert:", Qt::CaseInsensitive), qPrintable(body));
    QVERIFY2(!body.contains("font-family"), qPrintable(body));  // the editor's fonts are gone
    QVERIFY2(!body.contains("<body"), qPrintable(body));
    DocxDocument document;
    _append_html_to_docx(document, body, typography);
    QCOMPARE(document.paragraphs.size(), 1);
    QCOMPARE(document.paragraphs[0].text(), QString("Opening words ."));
    QCOMPARE(document.paragraphs[0].first_line_indent_pt, 2.0 * 12.0);  // one tab of tab size 4
    QCOMPARE(_docx_scene_body(QString(), typography, nullptr), QString());
    // A scene that holds only blanks and non-breaking spaces must leave no empty paragraph in the
    // book.
    DocxDocument blank;
    _append_html_to_docx(blank, _docx_scene_body(book_html({"&nbsp;", " "}), typography, nullptr), typography);
    QVERIFY(blank.paragraphs.isEmpty());
}

void tst_DocxExport::styled_boxes_become_indented_blocks_data()
{
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QStringList>("paragraphs");  // as `summary` gives them
    // The two paragraphs of the message cell are joined into one block with a line break between
    // them. Every line of the box has 18 points in the indent column, against 0 for the ordinary
    // paragraph before it.
    QTest::newRow("all three lines") << "Notice"
                                     << QStringList{"Normal|Before.|left|12|0", "Normal|Notice|left|12|18",
                                                    "Normal|Line one\nLine & two|left|12|18",
                                                    "Normal|— the keeper|right|12|18"};
    QTest::newRow("no upper line") << ""
                                   << QStringList{"Normal|Before.|left|12|0", "Normal|Line one\nLine & two|left|12|18",
                                                  "Normal|— the keeper|right|12|18"};
}

// A box of the editor becomes its lines as indented blocks: the upper one bold, the message with
// its line break, the lower one set right; an ordinary table beside it is no box.
void tst_DocxExport::styled_boxes_become_indented_blocks()
{
    QFETCH(QString, upper);
    QFETCH(QStringList, paragraphs);
    QuickPublishSettings settings;
    // Left alignment matters to the expected rows: a justified paragraph is split at its line
    // breaks, as paragraphs() shows, while these rows expect the message in one piece.
    settings.text_align = QStringLiteral("left");
    const DocxTypography typography = _docx_typography(settings, QStringLiteral("serif"));
    const QString box = QStringLiteral("<table %1><tr><td><p>%2</p></td></tr><tr><td><p>Line one</p><p>Line &amp; "
                                       "two</p></td></tr><tr><td><p>— the keeper</p></td></tr></table>")
                            .arg(styled_box_table_attrs(), upper);
    // The box goes in just before the closing body tag, so it follows "Before." inside the scene.
    // This relies on book_html writing that tag exactly so.
    const QString body =
        _docx_scene_body(book_html({"Before."}).replace("</body>", box + "</body>"), typography, nullptr);
    DocxDocument document;
    _append_html_to_docx(document, body, typography);
    QCOMPARE(summary(document), paragraphs);
    // Index 1 is the first line of the box, whichever that is. With an upper line it is "Notice"
    // and bold; without one it is the message, which must not become bold in its place.
    QCOMPARE(document.paragraphs[1].runs.first().format.bold, !upper.isEmpty());
}

void tst_DocxExport::book_reads_back_paragraph_by_paragraph()
{
    Project project = lighthouse_project();
    QuickPublishSettings settings;
    // The empty line is dropped and the blanks around "Harbour Press" are trimmed, so these
    // details give two centred paragraphs in the expected list.
    settings.book_details = QStringLiteral("By A. Writer\n\n   Harbour Press  ");
    settings.chapter_align = QStringLiteral("Right");
    PageSetup page;
    page.paper_label = QStringLiteral("Letter (US)");
    const DocxBook job{nullptr, project.books.first(), page, settings, _docx_typography(settings, "serif")};
    const DocxDocument document = _build_docx(job);
    // Letter paper is 8.5 x 11 inches, at 25.4 mm to the inch. The page setup names only the
    // paper, so the margin of 25 mm is its default.
    QCOMPARE(document.section.width_mm, 215.9);
    QCOMPARE(document.section.height_mm, 279.4);
    QCOMPARE(document.section.margin_left_mm, 25.0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.docx"));
    document.save(path);
    const QList<DocxParagraph> read = read_docx_paragraphs(path);
    // Empty paragraphs count here, so the spacing ones must survive the file too. They are left
    // out only of the text comparison that follows.
    QCOMPARE(read.size(), document.paragraphs.size());
    QStringList written;
    for (const DocxParagraph& paragraph : read)
        if (!paragraph.text().isEmpty())
            written.append(paragraph.style_name + u'|' + paragraph.text() + u'|' + alignment_name(paragraph.alignment));
    // The chapter alignment moves the "Contents" heading and the chapter titles to the right but
    // leaves the title block centred and the contents entries justified. "Unsent Letters" keeps
    // its number and its heading without any text under it, so "Calm" is still Chapter 4.
    const QStringList expected{
        "Normal|The Lighthouse & the Sea|center",
        "Normal|By A. Writer|center",
        "Normal|Harbour Press|center",
        "Normal|Contents|right",
        "Normal|Chapter 1: Arrival|justify",
        "Normal|Chapter 2: Storm|justify",
        "Normal|Chapter 3: Unsent Letters|justify",  // listed though nothing in it is published
        "Normal|Chapter 4: Calm|justify",
        "Normal|For M.|justify",
        "Normal|Arrival|right",
        "Normal|The boat came in at dusk.|justify",
        "Normal|She stepped onto the quay.|justify",
        "Normal|Storm|right",
        "Normal|The storm broke over the rocks.|justify",
        "Normal|Unsent Letters|right",
        "Normal|Calm|right",
        "Normal|The sea lay still.|justify",
        "Normal|Thanks for reading.|justify",
    };
    QCOMPARE(written, expected);
    // The title is set apart in the heading look; the text in the body's.
    const DocxParagraph& title = *std::find_if(read.begin(), read.end(), [](const DocxParagraph& paragraph) {
        return paragraph.text() == QLatin1StringView("The Lighthouse & the Sea");
    });
    // The search result can be used without a check against the end, because the comparison above
    // has already returned if the title is absent.
    QVERIFY(title.runs[0].bold);
    QCOMPARE(title.runs[0].font_size, std::optional<double>(24.0));
    QCOMPARE(title.runs[0].font_name, QString("Georgia"));
}

void tst_DocxExport::contents_can_be_left_out()
{
    Project project = lighthouse_project();
    QuickPublishSettings settings;
    settings.include_contents = false;
    const DocxDocument document =
        _build_docx({nullptr, project.books.first(), {}, settings, _docx_typography(settings, "serif")});
    // Chapter headings in the text carry the bare title, such as "Arrival", so a paragraph
    // starting with "Chapter 1" can only come from the contents list.
    for (const DocxWriteParagraph& paragraph : document.paragraphs)
        QVERIFY2(!paragraph.text().startsWith("Chapter 1") && paragraph.text() != "Contents",
                 qPrintable(paragraph.text()));
    // Title page: six empty paragraphs, the title, then the page break before the front matter.
    QCOMPARE(document.paragraphs[6].text(), QString("The Lighthouse & the Sea"));
    // The page break is a paragraph of its own. With no book details set, it follows the title
    // directly at index 7, and the dedication comes at 8.
    QVERIFY(document.paragraphs[7].page_break);
    QCOMPARE(document.paragraphs[8].text(), QString("For M."));
}

// The include after this line brings in the code Qt's moc generates. It is needed because the
// Q_OBJECT class is declared in a source file and not in a header; without it the program does not
// link.
TORVEL_TEST_MAIN(tst_DocxExport)
#include "tst_docx_export.moc"
