// Objective: a Word document written by DocxDocument reads back through our own Word reader with
// every paragraph's text, style name and alignment and every run's look; the section carries the
// paper and margins; text that XML cannot hold never breaks the file; each numbered list counts
// on its own.
#include "platform/docx_reader.h"
#include "platform/docx_writer.h"
#include "platform/zip_archive.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

// Builds small documents in memory, saves them into a temporary folder and checks the result from
// two sides. round_trip() sends the saved file through read_docx_paragraphs() and compares
// paragraphs and runs, while part() pulls one XML part out of the zip and looks for exact markup,
// for the paper, margins and list numbering. Both helpers save under a fixed name in the shared
// folder, so a later call replaces the file of an earlier one. The style and exception tests need
// neither helper.
class tst_DocxWriter : public QObject {
    Q_OBJECT
private slots:
    void paragraphs_read_back_data();
    void paragraphs_read_back();
    void runs_keep_their_look();
    void unknown_style_is_normal();
    void section_has_paper_and_margins();
    void numbered_lists_count_on_their_own();
    void unwritable_place_throws();

private:
    QList<DocxParagraph> round_trip(const DocxDocument& document);
    QByteArray part(const DocxDocument& document, const std::string& name);
    // Lives as long as the test object and removes its folder when destroyed, so the helpers leave
    // no files to clean up.
    QTemporaryDir dir_;
};

QList<DocxParagraph> tst_DocxWriter::round_trip(const DocxDocument& document)
{
    const QString path = dir_.filePath(QStringLiteral("out.docx"));
    document.save(path);
    return read_docx_paragraphs(path);
}

QByteArray tst_DocxWriter::part(const DocxDocument& document, const std::string& name)
{
    const QString path = dir_.filePath(QStringLiteral("part.docx"));
    document.save(path);
    ZipReader zip(path);
    // A part absent from the archive becomes an empty array, so the caller's contains() check
    // fails there instead of an empty optional being dereferenced.
    return zip.read(name, 10'000'000, QStringLiteral("part")).value_or(QByteArray());
}

void tst_DocxWriter::paragraphs_read_back_data()
{
    QTest::addColumn<QString>("style");
    // The enum travels as an int so that -1 can stand beside its values; paragraphs_read_back()
    // casts it back.
    QTest::addColumn<int>("alignment");  // -1 for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read_text");
    QTest::newRow("normal") << "Normal" << -1 << "Plain words"
                            << "Plain words";
    QTest::newRow("bullet 3 justified") << "List Bullet 3" << int(DocxAlignment::Justify) << "deep"
                                        << "deep";
    QTest::newRow("number 2 centred") << "List Number 2" << int(DocxAlignment::Center) << "two"
                                      << "two";
    QTest::newRow("markup characters") << "Normal" << int(DocxAlignment::Right) << "a < b & \"c\" > d"
                                       << "a < b & \"c\" > d";
    // Left is set explicitly here and must read back as Left, which is a different result from the
    // nullopt expected of the rows with -1.
    QTest::newRow("tab and line end") << "Normal" << int(DocxAlignment::Left) << "a\tb\nc"
                                      << "a\tb\nc";
    // A hex escape in a C++ literal runs on through every hex digit, so the letters after \x01 and
    // \x0B must not be a to f: y and z end the escapes, giving five characters of which three
    // survive.
    QTest::newRow("control characters dropped") << "List Bullet" << -1 << QString("x\x01y\x0Bz") << "xyz";
    // This character takes two UTF-16 units in a QString, so a filter that judged each unit alone
    // and dropped surrogates would lose it.
    QTest::newRow("astral character") << "Normal" << -1 << QString::fromUtf8("quill \xF0\x9F\x96\x8B")
                                      << QString::fromUtf8("quill \xF0\x9F\x96\x8B");
}

void tst_DocxWriter::paragraphs_read_back()
{
    QFETCH(QString, style);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QString, read_text);
    DocxDocument document;
    // Puts the tested paragraph at index 1, with a neighbour on each side, so a style or text
    // landing on the wrong paragraph shows up.
    document.add_paragraph().runs.append({QStringLiteral("before")});
    DocxWriteParagraph& paragraph = document.add_paragraph(style);
    if (alignment >= 0)
        paragraph.alignment = DocxAlignment(alignment);
    // The returned reference is used for the last time here, before add_page_break() adds to the
    // document again.
    paragraph.runs.append({text});
    document.add_page_break();

    const QList<DocxParagraph> read = round_trip(document);
    // The page break counts as a paragraph of its own: "before", the tested one and the break make
    // three.
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[0].text(), QString("before"));
    QCOMPARE(read[1].style_name, style);
    QCOMPARE(read[1].text(), read_text);
    if (alignment >= 0)
        QCOMPARE(read[1].alignment, std::optional<DocxAlignment>(DocxAlignment(alignment)));
    else
        QCOMPARE(read[1].alignment, std::nullopt);
    QCOMPARE(read[2].text(), QString());  // the page break is no text
}

void tst_DocxWriter::runs_keep_their_look()
{
    DocxDocument document;
    // The font, size and colour here differ from those of the "Bold " run, so the checks on
    // runs[1] can tell inherited values from ones carried over from the run before.
    document.normal = {QStringLiteral("Georgia"), 11.0, QStringLiteral("#112233"), 11.0, 1.4};
    DocxWriteParagraph& paragraph = document.add_paragraph();
    paragraph.runs.append({QStringLiteral("Bold "), {QStringLiteral("Calibri"), 14.0, "#aa0000", true}});
    // The empty text and empty look leave only the line break, which reads back as "\n" at the
    // start of "styled".
    paragraph.runs.append({QString(), {}, true});
    paragraph.runs.append({QStringLiteral("styled"), {}});
    paragraph.runs.append({QStringLiteral(" slanted"), {QString(), 0.0, QString(), false, true, true}});

    const QList<DocxParagraph> read = round_trip(document);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].text(), QString("Bold \nstyled slanted"));
    const QList<DocxRun>& runs = read[0].runs;
    QCOMPARE(runs.size(), 3);  // the break joins the run of the same look after it
    QCOMPARE(runs[0].font_name, QString("Calibri"));
    QCOMPARE(runs[0].font_size, std::optional<double>(14.0));
    // The colour is given as "#aa0000" and reads back without the hash and in capitals.
    QCOMPARE(runs[0].color, QString("AA0000"));
    QVERIFY(runs[0].bold && !runs[0].italic && !runs[0].underline);
    // A run without a look of its own shows Normal's.
    QCOMPARE(runs[1].text, QString("\nstyled"));
    QCOMPARE(runs[1].font_name, QString("Georgia"));
    QCOMPARE(runs[1].font_size, std::optional<double>(11.0));
    QCOMPARE(runs[1].color, QString("112233"));
    QVERIFY(!runs[1].bold);
    QVERIFY(runs[2].italic && runs[2].underline && !runs[2].bold);
}

void tst_DocxWriter::unknown_style_is_normal()
{
    QVERIFY(DocxDocument::has_style("List Number 3"));
    QVERIFY(!DocxDocument::has_style("List Bullet 4"));
    DocxDocument document;
    // The fallback happens when the paragraph is added, so it shows in the returned paragraph
    // without saving.
    QCOMPARE(document.add_paragraph(QStringLiteral("List Bullet 4")).style, QString("Normal"));
}

void tst_DocxWriter::section_has_paper_and_margins()
{
    DocxDocument document;
    // Sizes are in millimetres: width, height, then top, bottom, left and right margins. The file
    // holds twentieths of a point, 1440 to the inch, so 215.9 / 25.4 * 1440 = 12240 and the 10 mm
    // top margin, 566.9, rounds to 567.
    document.section = {215.9, 279.4, 10.0, 20.0, 30.0, 25.4};
    document.add_paragraph().runs.append({QStringLiteral("x")});
    const QByteArray xml = part(document, "word/document.xml");
    // On failure this prints the last 300 bytes, since the section properties close the document
    // body.
    QVERIFY2(xml.contains("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"), xml.right(300).constData());
    QVERIFY(xml.contains("w:top=\"567\" w:right=\"1440\" w:bottom=\"1134\" w:left=\"1701\""));
}

void tst_DocxWriter::numbered_lists_count_on_their_own()
{
    DocxDocument document;
    const int first = document.new_numbered_list();
    const int second = document.new_numbered_list();
    QVERIFY(first != second);
    DocxWriteParagraph& item = document.add_paragraph(QStringLiteral("List Number 2"));
    item.numbering = second;
    item.runs.append({QStringLiteral("item")});
    const QByteArray xml = part(document, "word/document.xml");
    // List levels count from zero in the file, so "List Number 2" gives ilvl 1; the numId is the
    // id put in item.numbering.
    QVERIFY(xml.contains(QStringLiteral("<w:ilvl w:val=\"1\"/><w:numId w:val=\"%1\"/>").arg(second).toUtf8()));
    const QByteArray numbering = part(document, "word/numbering.xml");
    // Both lists point to the same abstract definition, and the start override is what makes each
    // begin at 1 instead of carrying on from the other. The first list must be written too,
    // although no paragraph uses it.
    for (int id : {first, second})
        QVERIFY(numbering.contains(QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/>"
                                                  "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>")
                                       .arg(id)
                                       .toUtf8()));
}

void tst_DocxWriter::unwritable_place_throws()
{
    DocxDocument document;
    document.add_paragraph().runs.append({QStringLiteral("x")});
    // The folder "missing" does not exist under dir_, so save() has to report the failure and not
    // create the folder itself.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, document.save(dir_.filePath(QStringLiteral("missing/out.docx"))));
}

TORVEL_TEST_MAIN(tst_DocxWriter)
#include "tst_docx_writer.moc"
