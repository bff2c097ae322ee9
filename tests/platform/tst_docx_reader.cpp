// Objective: the Word reader gives every paragraph of a document's body in reading order (empty
// ones, table cells and content controls included) with its style's name and alignment, and runs
// with the text Word shows and the formatting the styles and the run's own settings give it; it
// leaves out what is not body text but keeps each footnote and endnote with the place of its
// mark, finds the parts through the package's relationships, and
// reports a damaged or hostile file as a DocxError instead of crashing or eating memory.
#include "platform/docx_reader.h"
#include "support/docx_builder.h"
#include "support/fixture_file.h"
#include "support/foreign_archive.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

// Builds small Word packages, writes them to a temporary folder and checks what
// read_docx_paragraphs makes of them: text, style names, alignment, run formatting and notes, or
// the DocxError for a refused file. Tests that describe a document with DocxBuilder hand it to
// read, which stores the package through save and reads it back; tests that need a foreign or
// damaged archive make the bytes themselves and call save directly. The only state kept from one
// test to the next is the folder and the file counter, so the tests do not depend on their order.
class tst_DocxReader : public QObject {
    Q_OBJECT
private slots:
    void paragraphs_in_order_with_empty_ones();
    void direct_run_formatting();
    void formatting_from_styles_and_theme();
    void alignment_data();
    void alignment();
    void text_of_run_marks();
    void only_body_text_is_read();
    void runs_of_one_look_are_joined();
    void parts_found_through_relationships();
    void document_without_styles();
    void damaged_side_parts_read_as_missing_data();
    void damaged_side_parts_read_as_missing();
    void damaged_files_refused_data();
    void damaged_files_refused();
    void too_many_paragraphs_refused();
    void notes_read_where_their_marks_stand();
    void unreadable_notes_leave_the_text();

private:
    QList<DocxParagraph> read(const DocxBuilder& builder, const QByteArray& document = {});
    QString save(const QByteArray& bytes);
    QTemporaryDir dir_;
    int saved_ = 0;
};

// The counter goes up before it is used, so the first file is document1.docx and a test that saves
// several files never writes over an earlier one.
QString tst_DocxReader::save(const QByteArray& bytes)
{
    const QString path = dir_.filePath(QStringLiteral("document%1.docx").arg(++saved_));
    write_fixture_file(path, bytes);
    return path;
}

// With document left empty, the main text is what the builder has collected; otherwise these bytes
// stand in its place, whether or not they are valid XML.
QList<DocxParagraph> tst_DocxReader::read(const DocxBuilder& builder, const QByteArray& document)
{
    return read_docx_paragraphs(save(builder.package(document)));
}

void tst_DocxReader::paragraphs_in_order_with_empty_ones()
{
    DocxBuilder builder;
    builder.paragraph("Chapter One", {}, docx::style("Heading1"))
        .empty_paragraphs(2)
        .paragraph("It began with rain.")
        .runs({{"Two ", {}}, {"runs", docx::italic()}});
    const QList<DocxParagraph> paragraphs = read(builder);
    // One heading, two empty paragraphs, one sentence and one paragraph of two runs: empty
    // paragraphs count, so positions match the document.
    QCOMPARE(paragraphs.size(), 5);
    QCOMPARE(paragraphs[0].text(), QString("Chapter One"));
    QCOMPARE(paragraphs[0].style_name, QString("heading 1"));
    QVERIFY(paragraphs[1].runs.isEmpty());
    QVERIFY(paragraphs[2].text().isEmpty());
    QCOMPARE(paragraphs[3].style_name, QString("Normal"));  // no style named: the default style
    QCOMPARE(paragraphs[4].text(), QString("Two runs"));
    // The italic on the second run keeps it apart from the first; runs of the same look would have
    // been joined into one.
    QCOMPARE(paragraphs[4].runs.size(), 2);
}

void tst_DocxReader::direct_run_formatting()
{
    DocxBuilder builder;
    builder.runs({{"plain ", {}},
                  {"bold ", docx::bold()},
                  {"all ", docx::bold() + docx::italic() + docx::underline() + docx::font("Georgia") +
                               docx::size(18) + docx::color("c00000")},
                  {"off", "<w:b w:val=\"false\"/><w:u w:val=\"none\"/><w:color w:val=\"auto\"/>"}});
    // The runs are copied out, because the list that read returns is gone at the end of this
    // statement.
    const QList<DocxRun> runs = read(builder).first().runs;
    QCOMPARE(runs.size(), 4);
    QVERIFY(!runs[0].bold && !runs[0].italic && !runs[0].underline);
    QVERIFY(runs[1].bold && !runs[1].italic);
    QVERIFY(runs[2].bold && runs[2].italic && runs[2].underline);
    QCOMPARE(runs[2].font_name, QString("Georgia"));
    // The size comes back in the unit docx::size takes: 18 in, 18 out.
    QCOMPARE(runs[2].font_size, std::optional<double>(18));
    // The file says c00000; the reader gives colours in capitals, so they can be compared as plain
    // strings.
    QCOMPARE(runs[2].color, QString("C00000"));
    // The last run carries the bold, underline and colour elements, but with the values false,
    // none and auto. A reader that only looked for the presence of an element would call this run
    // bold and underlined.
    QVERIFY(!runs[3].bold && !runs[3].underline);
    QVERIFY(runs[3].color.isEmpty());
}

// A heading styled only through its paragraph style shows the style's font, size and colour; the
// theme names the fonts; a character style adds bold; the run's own settings win over all.
void tst_DocxReader::formatting_from_styles_and_theme()
{
    DocxBuilder builder;
    // Loop and Loop2 each name the other as their base, so following basedOn without a stop would
    // never end. The italic stands only in Loop2, which lets the last check show that the base was
    // still applied.
    builder
        .style("<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:name w:val=\"Loop\"/>"
               "<w:basedOn w:val=\"Loop2\"/></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Loop2\"><w:name w:val=\"Loop 2\"/>"
               "<w:basedOn w:val=\"Loop\"/><w:rPr><w:i/></w:rPr></w:style>")
        .paragraph("Chapter One", {}, docx::style("Heading1"))
        .paragraph("Section", {}, docx::style("Heading2"))
        .paragraph("Body text.")
        .paragraph("Strong words", "<w:rStyle w:val=\"Strong\"/>")
        .paragraph("Not strong", "<w:rStyle w:val=\"Strong\"/><w:b w:val=\"0\"/>")
        .paragraph("Styles that base on each other", {}, docx::style("Loop"));
    const QList<DocxParagraph> paragraphs = read(builder);
    const DocxRun heading = paragraphs[0].runs.first();
    QCOMPARE(heading.font_name, QString("Calibri Light"));
    QCOMPARE(heading.font_size, std::optional<double>(16));
    QCOMPARE(heading.color, QString("2F5496"));
    const DocxRun section = paragraphs[1].runs.first();  // based on Heading 1, its own size
    QCOMPARE(section.font_name, QString("Calibri Light"));
    QCOMPARE(section.font_size, std::optional<double>(13));
    QCOMPARE(section.color, QString("2F5496"));
    // This paragraph names no style and its run sets nothing, so font and size come from the look
    // that the styles part gives to all text.
    const DocxRun body = paragraphs[2].runs.first();
    QCOMPARE(body.font_name, QString("Calibri"));
    QCOMPARE(body.font_size, std::optional<double>(11));
    QVERIFY(body.color.isEmpty() && !body.bold);
    QVERIFY(paragraphs[3].runs.first().bold);
    // The character style turns bold on and the run's own w:b of 0 turns it off again. Applying
    // the two in the other order would leave the run bold.
    QVERIFY(!paragraphs[4].runs.first().bold);
    QCOMPARE(paragraphs[5].style_name, QString("Loop"));
    QVERIFY(paragraphs[5].runs.first().italic);
}

void tst_DocxReader::alignment_data()
{
    QTest::addColumn<QString>("properties");
    QTest::addColumn<std::optional<DocxAlignment>>("expected");
    // No alignment anywhere gives an empty optional, not Left, so a caller can tell a paragraph
    // that says nothing from one that asks for left.
    QTest::newRow("none") << QString() << std::optional<DocxAlignment>();
    QTest::newRow("left") << "<w:jc w:val=\"left\"/>" << std::optional(DocxAlignment::Left);
    QTest::newRow("start") << "<w:jc w:val=\"start\"/>" << std::optional(DocxAlignment::Left);
    QTest::newRow("center") << docx::centred() << std::optional(DocxAlignment::Center);
    QTest::newRow("right") << "<w:jc w:val=\"right\"/>" << std::optional(DocxAlignment::Right);
    QTest::newRow("end") << "<w:jc w:val=\"end\"/>" << std::optional(DocxAlignment::Right);
    QTest::newRow("both") << "<w:jc w:val=\"both\"/>" << std::optional(DocxAlignment::Justify);
    // The paragraph has no w:jc of its own here, so the centring must come from Title; the next
    // row adds one to the same style and the paragraph's own setting wins.
    QTest::newRow("from the style") << docx::style("Title") << std::optional(DocxAlignment::Center);
    QTest::newRow("own over style") << docx::style("Title") + "<w:jc w:val=\"right\"/>"
                                    << std::optional(DocxAlignment::Right);
    // A tracked change keeps the old settings inside the paragraph's; they are history, not look.
    QTest::newRow("tracked change") << "<w:jc w:val=\"center\"/><w:pPrChange><w:pPr><w:jc w:val=\"right\"/>"
                                       "</w:pPr></w:pPrChange>"
                                    << std::optional(DocxAlignment::Center);
}

void tst_DocxReader::alignment()
{
    QFETCH(QString, properties);
    QFETCH(std::optional<DocxAlignment>, expected);
    DocxBuilder builder;
    builder.paragraph("Text", {}, properties);
    QCOMPARE(read(builder).first().alignment, expected);
}

void tst_DocxReader::text_of_run_marks()
{
    DocxBuilder builder;
    builder.raw_body("<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/>"
                     "<w:t xml:space=\"preserve\"> d </w:t><w:br w:type=\"page\"/><w:noBreakHyphen/>"
                     "<w:t>e</w:t><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/></w:r></w:p>");
    // The tab becomes \t, while the line break and the carriage return each become \n. The spaces
    // around d survive, the page break and the soft hyphen add nothing, the no-break hyphen
    // becomes U+2011, and the symbol from a symbol font is left out.
    QCOMPARE(read(builder).first().text(), QString("a\tb\nc\n d ") + QChar(0x2011) + "e");
}

void tst_DocxReader::only_body_text_is_read()
{
    DocxBuilder builder;
    // The text box holds a w:p inside a run of another w:p. Its end must not close the outer
    // paragraph, or " after" would be lost or would start a paragraph of its own. The box also
    // stands in the package twice, as choice and as fallback, and neither copy may reach the text.
    builder.raw_body(
        // a link, a tracked insertion and deletion, a field with its code and result
        "<w:p><w:hyperlink r:id=\"rId9\"><w:r><w:t>linked</w:t></w:r></w:hyperlink>"
        "<w:ins w:id=\"1\" w:author=\"A\"><w:r><w:t> inserted</w:t></w:r></w:ins>"
        "<w:del w:id=\"2\" w:author=\"A\"><w:r><w:delText> deleted</w:delText></w:r></w:del>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t> 7</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        // a text box inside a drawing, and its fallback
        "<w:p><w:r><w:t>Before</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
        "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></w:pict>"
        "</mc:Fallback></mc:AlternateContent></w:r><w:r><w:t> after</w:t></w:r></w:p>"
        // a table of two cells, and a content control
        "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:tcPr/><w:p><w:r><w:t>cell one</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>cell two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:sdt><w:sdtPr><w:rPr><w:b/></w:rPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent>"
        "<w:p><w:r><w:t>controlled</w:t></w:r></w:p></w:sdtContent></w:sdt>");
    QStringList texts;
    for (const DocxParagraph& paragraph : read(builder))
        texts.append(paragraph.text());
    // The deleted words and the field code PAGE are gone, but the inserted words and the field's
    // result 7 stay. Each table cell gives a paragraph of its own, in reading order.
    QCOMPARE(texts, QStringList({"linked inserted 7", "Before after", "cell one", "cell two", "controlled"}));
}

void tst_DocxReader::runs_of_one_look_are_joined()
{
    DocxBuilder builder;
    // Word splits text into runs at every edit; runs without text carry nothing to show.
    builder.runs({{"It ", docx::italic()}, {"was ", docx::italic()}, {"", docx::bold()}, {"late", {}}});
    const QList<DocxRun> runs = read(builder).first().runs;
    // Four runs go in: the two italic ones merge, the bold one without text disappears, and the
    // last stays apart because its look differs.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].text, QString("It was "));
    QVERIFY(runs[0].italic);
    QCOMPARE(runs[1].text, QString("late"));
}

// Other producers name the main part as they like; the package's relationships say which it is.
void tst_DocxReader::parts_found_through_relationships()
{
    DocxBuilder builder;
    builder.paragraph("Heading", {}, docx::style("Heading1"));
    const QByteArray document = builder.document_xml();
    // Takes the styles part out of an ordinary package so that it can be stored under another name
    // below. The dereference relies on that package holding the part.
    const QByteArray styles = *ZipReader(save(builder.package())).read("word/styles.xml", 1 << 20, "styles");
    // No part here has Word's usual name, so only the relationships can lead to them. A target
    // with a leading slash counts from the package root; others count from the folder of the part
    // that owns them, so ../look/styles.xml seen from text/ is look/styles.xml. The theme's
    // ../../outside.xml climbs above the root.
    const QByteArray package = make_archive(
        {{"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "officeDocument\" Target=\"/text/main.xml\"/></Relationships>"},
         {"text/_rels/main.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "styles\" Target=\"../look/styles.xml\"/>"
          "<Relationship Id=\"r2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "theme\" Target=\"../../outside.xml\"/></Relationships>"},
         {"text/main.xml", document},
         {"look/styles.xml", styles}});
    const QList<DocxParagraph> paragraphs = read_docx_paragraphs(save(package));
    QCOMPARE(paragraphs.size(), 1);
    QCOMPARE(paragraphs[0].style_name, QString("heading 1"));
    // The size 16 is set by the style alone, so it shows that the moved styles part was found and
    // applied.
    QCOMPARE(paragraphs[0].runs.first().font_size, std::optional<double>(16));
    QVERIFY(paragraphs[0].runs.first().font_name.isEmpty());  // the theme lies outside the package
}

void tst_DocxReader::document_without_styles()
{
    DocxBuilder builder;
    builder.without_styles().paragraph("Plain", {}, docx::style("Heading1"));
    const DocxParagraph paragraph = read(builder).first();
    // Without a styles part there is nothing to turn the id into a name, so the id itself is
    // given: Heading1, not "heading 1".
    QCOMPARE(paragraph.style_name, QString("Heading1"));
    QVERIFY(paragraph.runs.first().font_name.isEmpty());
    // An unknown size is an empty optional, not 0.
    QVERIFY(!paragraph.runs.first().font_size);
}

void tst_DocxReader::damaged_side_parts_read_as_missing_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("style_name");
    QTest::addColumn<QString>("font_name");
    QTest::addColumn<std::optional<double>>("font_size");
    // Without relationships the parts are found under Word's own names.
    QTest::newRow("package relationships") << "_rels/.rels" << "heading 1" << "Calibri Light" << std::optional(16.0);
    QTest::newRow("document relationships") << "word/_rels/document.xml.rels" << "heading 1" << "Calibri Light"
                                            << std::optional(16.0);
    // Losing the styles costs the name, the font and the size together: the style's id takes the
    // place of its name.
    QTest::newRow("styles") << "word/styles.xml" << "Heading1" << "" << std::optional<double>();
    // The name and the size are in the styles part and survive; only the font is lost, since the
    // theme is what names it.
    QTest::newRow("theme") << "word/theme/theme1.xml" << "heading 1" << "" << std::optional(16.0);
}

// A damaged part beside the main text costs only the look it would give: the text comes through.
void tst_DocxReader::damaged_side_parts_read_as_missing()
{
    QFETCH(QString, part);
    QFETCH(QString, style_name);
    QFETCH(QString, font_name);
    QFETCH(std::optional<double>, font_size);
    DocxBuilder builder;
    builder.paragraph("Chapter One", {}, docx::style("Heading1")).paragraph("It rained.");
    // The same fragment goes into whichever part the row names. It breaks off inside a tag, so it
    // is not well-formed XML for any of them.
    builder.replace_part(part.toStdString(), "<w:styles><w:style w:type=\"paragraph\"");
    const QList<DocxParagraph> paragraphs = read(builder);
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphs[0].text(), QString("Chapter One"));
    QCOMPARE(paragraphs[0].style_name, style_name);
    QCOMPARE(paragraphs[0].runs.first().font_name, font_name);
    QCOMPARE(paragraphs[0].runs.first().font_size, font_size);
    QCOMPARE(paragraphs[1].text(), QString("It rained."));
}

void tst_DocxReader::damaged_files_refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    DocxBuilder builder;
    // 400 words make a main part long enough to be cut in half, and to be damaged some way behind
    // its entry's name.
    builder.paragraph(docx::words(400));
    const QByteArray good = builder.package();
    const QByteArray document = builder.document_xml();
    QTest::newRow("plain text") << QByteArray("Dear editor, here is my novel.") << "not a Word document";
    QTest::newRow("no main text") << make_archive({{"word/other.xml", document}}) << "no main text";
    // Only the XML is cut; the archive around it is whole. The error must therefore come from
    // reading the part, and must name it.
    QTest::newRow("cut XML") << builder.package(document.left(document.size() / 2)) << "word/document.xml";
    QTest::newRow("not XML") << builder.package("<<<>>> binary") << "word/document.xml";
    // Fully expanded, b would be only 70 characters, 7 times 10. The size could not raise an
    // alarm, so the refusal has to come from the declaration itself.
    QTest::newRow("entity bomb") << builder.package(
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<w:document xmlns:w=\"" + DocxBuilder::WORD_NS.toUtf8() + "\"><w:body><w:p><w:r><w:t>&b;</w:t></w:r>"
        "</w:p></w:body></w:document>")
                                 << "document type declaration";
    // 300 repeats of two elements, inside w:document and w:body, nest 602 deep. None of the 600 is
    // closed, so the depth limit has to act before the parser meets the end tag that does not
    // match.
    QTest::newRow("deep nesting") << builder.package(
        "<w:document xmlns:w=\"" + DocxBuilder::WORD_NS.toUtf8() + "\"><w:body>" +
        QByteArray("<w:sdt><w:sdtContent>").repeated(300) + "</w:body></w:document>")
                                  << "nested more than";
    QByteArray attributes;
    // The numbers make each name different. Repeated attribute names would be malformed XML and
    // would be refused for that, without reaching the limit on their count.
    for (int i = 0; i < 50'000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("a paragraph of 50,000 attributes")
        << builder.package("<w:document xmlns:w=\"" + DocxBuilder::WORD_NS.toUtf8() + "\"><w:body><w:p" + attributes
                           + "><w:r><w:t>Rain.</w:t></w:r></w:p></w:body></w:document>")
        << "word/document.xml cannot be read: an element has more than 256 attributes";
    // A ZIP file keeps its directory at the end, so the first half alone has no list of its
    // entries.
    QTest::newRow("cut archive") << good.left(good.size() / 2) << "";
    QByteArray flipped = good;
    // The name is 17 characters long, so 40 bytes from its start is 23 past its end. XOR with a
    // value other than zero is sure to change the byte.
    flipped[flipped.indexOf("word/document.xml") + 40] ^= 0x55;  // inside the deflated document
    QTest::newRow("damaged entry") << flipped << "";
}

// Each damaged file gives a DocxError whose message names the trouble; none crashes the reader.
void tst_DocxReader::damaged_files_refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    // Only DocxError is caught. An exception of another type leaves the function and fails the
    // test too, so the reader has to turn the errors of its ZIP and XML layers into its own type.
    try {
        read_docx_paragraphs(save(file));
        QFAIL("a damaged file was read");
    } catch (const DocxError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(reason), e.what());
    }
}

void tst_DocxReader::too_many_paragraphs_refused()
{
    DocxBuilder builder;
    // One more than the limit, and each is empty: paragraphs are counted whether or not they hold
    // text, so a small file cannot grow into an endless list.
    builder.raw_body(QString("<w:p/>").repeated(MAX_DOCX_PARAGRAPHS + 1));
    QVERIFY_THROWS_EXCEPTION(DocxError, read(builder));
}

// Notes are not body text: each stays with its paragraph, at the place of its mark, with the text
// of its own paragraphs; Word's separators among the notes are no notes.
void tst_DocxReader::notes_read_where_their_marks_stand()
{
    DocxBuilder builder;
    builder.noted_paragraph("Rain fell", "As it does in March.", " on the roofs.")
        .paragraph("Nothing here.")
        .noted_paragraph("Then", "Told later.", QString(), true);
    const QList<DocxParagraph> paragraphs = read(builder);
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[0].text(), QString("Rain fell on the roofs."));
    // The number is the place of the mark in the paragraph's text: "Rain fell" has 9 characters,
    // so the note stands before " on the roofs.". The note's words are kept out of text().
    QCOMPARE(paragraphs[0].notes, QList<DocxNote>({{9, "As it does in March."}}));
    QVERIFY(paragraphs[1].notes.isEmpty());
    QCOMPARE(paragraphs[2].text(), QString("Then"));
    // A mark behind the last character has a place equal to the length of the text, here 4, so
    // code that uses it as an index must allow for the end.
    QCOMPARE(paragraphs[2].notes, QList<DocxNote>({{4, "Told later."}}));
}

void tst_DocxReader::unreadable_notes_leave_the_text()
{
    DocxBuilder builder;
    builder.noted_paragraph("Rain fell", "As it does in March.", " on the roofs.");
    // The body still holds the mark, but the part with the note's words now ends before its
    // elements are closed. The note is dropped without an error and the text on both sides of the
    // mark joins up, whereas damage to the main part refuses the whole file.
    builder.replace_part("word/footnotes.xml", "<w:footnotes><w:footnote w:id=\"1\">");
    const QList<DocxParagraph> paragraphs = read(builder);
    QCOMPARE(paragraphs.size(), 1);
    QCOMPARE(paragraphs[0].text(), QString("Rain fell on the roofs."));
    QVERIFY(paragraphs[0].notes.isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_DocxReader)
#include "tst_docx_reader.moc"
