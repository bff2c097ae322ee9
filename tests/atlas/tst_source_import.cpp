// Objective: files become Sources items as a writer expects: pictures stored at most the import
// width wide with a thumbnail in 180 x 180, text as an escaped note, CSV as a rectangle of at
// least one cell, PDF files checked for their size before reading and for their header, and the
// item's name taken from the file name. What would harm the project is refused with the reason:
// a table past the cell cap (found before it is built), text that is not in the encoding it is
// read in, text past its size limit, a picture cut short or declaring too many pixels.
#include "atlas/source_import.h"
#include "model/source_items.h"
#include "support/fixture_file.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QStringEncoder>
#include <QtTest>

// Checks how files turn into Sources items: a test puts bytes under a chosen name into the
// temporary folder dir_, hands the path to import_source_file and looks at the JSON item that
// comes back or at the text of the SourceImportError thrown instead. A test with a _data method
// runs once for each of its rows, which hold the input beside the expected result. Several refusal
// tests go through import_refusal, which turns the exception into a string that can be compared.
// The last two tests need no file: they work on path strings and on settings alone.
class tst_SourceImport : public QObject {
    Q_OBJECT
private slots:
    void pictures_are_stored_scaled_data();
    void pictures_are_stored_scaled();
    void text_becomes_an_escaped_note_data();
    void text_becomes_an_escaped_note();
    void csv_becomes_a_rectangle_data();
    void csv_becomes_a_rectangle();
    void tables_past_the_cell_cap_are_refused_data();
    void tables_past_the_cell_cap_are_refused();
    void files_that_would_harm_the_project_are_refused_data();
    void files_that_would_harm_the_project_are_refused();
    void text_limit_names_the_real_sizes();
    void pdf_size_limit_data();
    void pdf_size_limit();
    void a_fake_pdf_is_refused();
    void names_and_kinds_data();
    void names_and_kinds();
    void limits_come_from_the_settings();

private:
    QString write(const QString& name, const QByteArray& bytes);
    // One folder serves the whole run and is removed together with the test object. Rows reuse
    // names such as notes.txt, so a test has to write its own bytes before it imports.
    QTemporaryDir dir_;
};

namespace {

// Data that cannot be decoded gives a null image of size 0 x 0, so a damaged picture shows up as a
// failed size comparison. The key has to exist in the item, because indexing a const JSON object
// does not add it.
QImage decoded_png(const ordered_json& item, const char* key)
{
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(item[key].get<std::string>())), "PNG");
}

// One flat colour is enough, because the tests compare sizes and not pixels, which JPEG
// compression may alter.
QByteArray picture_file(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray with_bom(QStringConverter::Encoding encoding, const QString& text)
{
    // The mark has to be asked for. For UTF-16 it takes the first two bytes, which one of the
    // refusal rows cuts off again.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// `rows` lines of `columns` empty cells, then `blank_lines` empty lines.
QByteArray empty_cells(int rows, int columns, int blank_lines = 0)
{
    // A row of n cells has n - 1 commas: 100 columns are 99 commas and a line feed. `columns` must
    // be at least 1.
    return (QByteArray(columns - 1, ',') + '\n').repeated(rows) + QByteArray(blank_lines, '\n');
}

// What importing `path` refuses it with; empty when it is imported.
QString import_refusal(const QString& path)
{
    // Only SourceImportError counts as a refusal; another exception leaves the function and fails
    // the test. An import that succeeds gives an empty string, which matches none of the expected
    // refusals, so a file let through by mistake fails too.
    try {
        import_source_file(path, {});
        return {};
    } catch (const SourceImportError& error) {
        return QString::fromUtf8(error.what());
    }
}

// Shared by the text and the CSV row in Latin-1, which must be refused in the same words.
const QString NOT_UTF8 =
    QStringLiteral("The file is not UTF-8 text and has no byte-order mark naming another encoding; save it as "
                   "UTF-8 and try again");

const QString CELL_CAP_REFUSAL =
    QStringLiteral("The table is larger than the 100000 cells (rows times columns) a table may hold");

QList<QStringList> rows_of(const ordered_json& item)
{
    // Turns the JSON rows back into string lists, so that one QCOMPARE covers the number of rows,
    // their widths and their text.
    QList<QStringList> rows;
    for (const ordered_json& row : item["rows"]) {
        QStringList cells;
        for (const ordered_json& cell : row)
            cells.append(to_qstring(cell));
        rows.append(cells);
    }
    return rows;
}

}  // namespace

QString tst_SourceImport::write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    write_fixture_file(path, bytes);
    return path;
}

void tst_SourceImport::pictures_are_stored_scaled_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("thumbnail");
    // The default width of 800 scales by 0.4, so 2000 x 1000 is stored as 800 x 400. The thumbnail
    // then fits its longer side into 180, giving 180 x 90.
    QTest::newRow("wide photograph") << QSize(2000, 1000) << QByteArray("jpg") << QSize(800, 400) << QSize(180, 90);
    // Only the width is limited: 600 is below 800, so the height of 900 stays. For the thumbnail
    // the height decides: 900 becomes 180, a fifth, and 600 becomes 120.
    QTest::newRow("tall picture unchanged") << QSize(600, 900) << QByteArray("png") << QSize(600, 900)
                                            << QSize(120, 180);
    // The thumbnail row tells truncating from rounding: 266 x 180 / 800 is 59.85, which must give
    // 59 and not 60. The stored height, 333 x 800 / 1001 = 266.1, is 266 either way.
    QTest::newRow("height truncated") << QSize(1001, 333) << QByteArray("bmp") << QSize(800, 266) << QSize(180, 59);
}

void tst_SourceImport::pictures_are_stored_scaled()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QSize, stored);
    QFETCH(QSize, thumbnail);
    // The underscores and the extension in this name are there for the name check below, which
    // expects spaces and no extension.
    const QString path = write(QStringLiteral("harbour_at_dawn.") + format, picture_file(size, format.constData()));
    const ordered_json item = import_source_file(path, {});
    QCOMPARE(source_item_type(item), QStringLiteral("image"));
    QCOMPARE(json_string(item, "name"), QStringLiteral("harbour at dawn"));
    QCOMPARE(decoded_png(item, "b64").size(), stored);
    QCOMPARE(decoded_png(item, "thumb_b64").size(), thumbnail);
    QCOMPARE(item["links"], ordered_json::array());
    QCOMPARE(item["tags"], ordered_json::array());
}

void tst_SourceImport::text_becomes_an_escaped_note_data()
{
    // Mixes what the note has to treat specially: characters with a meaning in HTML, both kinds of
    // line ending, a blank line, and a last character that takes two UTF-16 units.
    const QString text = QStringLiteral("Fish & chips <cheap>\r\nsecond line\n\nnew paragraph \u2014 \U0001F30A");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-16 little-endian") << with_bom(QStringConverter::Utf16LE, text);
    QTest::newRow("UTF-16 big-endian") << with_bom(QStringConverter::Utf16BE, text);
}

void tst_SourceImport::text_becomes_an_escaped_note()
{
    QFETCH(QByteArray, bytes);
    const QString path = write(QStringLiteral("notes.txt"), bytes);
    const ordered_json item = import_source_file(path, {});
    QCOMPARE(source_item_type(item), QStringLiteral("note"));
    const QString html = json_string(item, "html");
    // A single line ending, CRLF or LF, becomes a break inside the paragraph, while the blank line
    // closes one paragraph and opens the next.
    QCOMPARE(html, QStringLiteral("<p>Fish &amp; chips &lt;cheap&gt;<br>second line</p><p>new paragraph \u2014 "
                                  "\U0001F30A</p>"));
    // Reading the HTML back shows that the escapes stand for the typed characters: an unescaped
    // <cheap> would be taken for a tag and vanish from the plain text.
    QTextDocument shown;
    shown.setHtml(html);
    QVERIFY(shown.toPlainText().startsWith(QStringLiteral("Fish & chips <cheap>")));
}

void tst_SourceImport::csv_becomes_a_rectangle_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("empty file gives one empty cell") << QByteArray() << QList<QStringList>{{""}};
    // The widest row sets the width of 3, so "d" gains two empty cells and "e,f" one. The line
    // feed at the end opens no fourth row.
    QTest::newRow("ragged rows padded")
        << QByteArray("a,b,c\nd\ne,f\n") << QList<QStringList>{{"a", "b", "c"}, {"d", "", ""}, {"e", "f", ""}};
    // A doubled quote inside quotes is one quote character, and a line feed inside quotes belongs
    // to the cell. Only the CRLF outside the quotes ends the first row.
    QTest::newRow("quotes, commas and line breaks in cells")
        << QByteArray("\"x, y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",z")
        << QList<QStringList>{{"x, y", "say \"hi\""}, {"two\nlines", "z"}};
    QTest::newRow("blank line is an empty row") << QByteArray("a\n\nb") << QList<QStringList>{{"a"}, {""}, {"b"}};
    QTest::newRow("UTF-16 with its byte-order mark")
        << with_bom(QStringConverter::Utf16LE, QStringLiteral("caf\u00e9,\"x\"\r\nd"))
        << QList<QStringList>{{"caf\u00e9", "x"}, {"d", ""}};
    // 1000 x 100 is exactly 100000 cells and must still pass. The expected cells are null strings,
    // which compare equal to empty ones.
    QTest::newRow("exactly the cell cap") << empty_cells(1000, 100) << QList<QStringList>(1000, QStringList(100));
}

void tst_SourceImport::csv_becomes_a_rectangle()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, rows);
    const ordered_json item = import_source_file(write(QStringLiteral("table.csv"), csv), {});
    QCOMPARE(source_item_type(item), QStringLiteral("table"));
    QCOMPARE(rows_of(item), rows);
    // The formats must mirror the rows cell for cell. The casts give both sides of QCOMPARE the
    // same unsigned type.
    QCOMPARE(item["cell_fmt"].size(), std::size_t(rows.size()));
    for (const ordered_json& row : item["cell_fmt"]) {
        QCOMPARE(row.size(), std::size_t(rows.first().size()));
        for (const ordered_json& format : row)
            QCOMPARE(format, plain_cell_format());
    }
}

void tst_SourceImport::tables_past_the_cell_cap_are_refused_data()
{
    QTest::addColumn<QByteArray>("csv");
    // Nine million cells from six kilobytes: parsing on to the end would take gigabytes.
    QTest::newRow("3000 x 3000 empty cells") << empty_cells(1, 3000, 2999);
    // 1001 x 100 is 100100 cells.
    QTest::newRow("one row past the cap") << empty_cells(1001, 100);
    // The last line holds 100 commas, hence 101 cells, and would widen the 999 rows above it: 1000
    // x 101 is 101000 cells.
    QTest::newRow("one column past the cap") << empty_cells(999, 100) + QByteArray(100, ',');
    // Blank lines count as full rows once padded: 1001 rows of 100 cells, although only the first
    // line holds commas.
    QTest::newRow("a blank line past the cap") << empty_cells(1, 100, 1000);
}

void tst_SourceImport::tables_past_the_cell_cap_are_refused()
{
    QFETCH(QByteArray, csv);
    QCOMPARE(import_refusal(write(QStringLiteral("table.csv"), csv)), CELL_CAP_REFUSAL);
}

void tst_SourceImport::files_that_would_harm_the_project_are_refused_data()
{
    const QByteArray photo = encoded_picture(QSize(200, 150), "jpg");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    // The byte E9 opens a three-byte sequence in UTF-8, and the file ends before the other two
    // bytes.
    QTest::newRow("text in Latin-1") << "notes.txt" << QByteArray("Caf\xE9") << NOT_UTF8;
    QTest::newRow("a table in Latin-1") << "table.csv" << QByteArray("Caf\xE9,1") << NOT_UTF8;
    // Without the mark, ASCII letters in UTF-16 are letters alternating with NUL bytes. That is
    // valid UTF-8, so the encoding check alone would let it through and the NUL characters have to
    // give it away.
    QTest::newRow("UTF-16 text without its mark")
        << "notes.txt" << with_bom(QStringConverter::Utf16LE, QStringLiteral("tide")).sliced(2)
        << "The file holds NUL characters, so it is no plain text (UTF-16 text needs a byte-order mark)";
    // Two thirds of the bytes are kept, so the file still begins as a JPEG and only its end is
    // missing.
    QTest::newRow("a photograph cut short") << "harbour.jpg" << photo.first(photo.size() * 2 / 3)
                                            << "The picture is damaged: its data ends before the picture does";
    // At four bytes a pixel such a picture would take 14.4 GB once decoded. The expected text
    // names the length of a side as the reason.
    QTest::newRow("a picture declaring sixty thousand pixels a side")
        << "map.png" << png_declaring(QSize(60000, 60000))
        << "The picture is 60000 x 60000 pixels, longer than the 30000 pixels a side may measure";
}

void tst_SourceImport::files_that_would_harm_the_project_are_refused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QCOMPARE(import_refusal(write(file, bytes)), refusal);
}

// Objective: a text file past the limit is refused with its real size and the real limit, told
// apart even where they round alike. The file is sparse: its size is judged before it is read.
void tst_SourceImport::text_limit_names_the_real_sizes()
{
    QFile large(dir_.filePath(QStringLiteral("transcript.txt")));
    // Sets the length without writing the content. A megabyte is a million bytes here, so 16400000
    // reads as 16.4 MB.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(16'400'000));
    large.close();
    QCOMPARE(import_refusal(large.fileName()),
             QStringLiteral("The file is 16.4 MB, more than the 16.0 MB it may take"));
}

void tst_SourceImport::pdf_size_limit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    // 30 x 1024 x 1024 bytes; the limit itself is still accepted.
    QTest::newRow("exactly 30 MiB") << qint64(31457280) << true;
    QTest::newRow("one byte more") << qint64(31457281) << false;
}

void tst_SourceImport::pdf_size_limit()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    QByteArray bytes("%PDF-1.4\n");
    // Spaces fill the file up to the exact size after the 9-byte header, so the header check
    // passes and only the size decides.
    bytes.append(QByteArray(size - bytes.size(), ' '));
    const QString path = write(QStringLiteral("atlas.pdf"), bytes);
    // Both outcomes check `accepted`, so a wrong import fails as surely as a wrong refusal. An
    // accepted file must come back byte for byte from its base64 text.
    try {
        const ordered_json item = import_source_file(path, {});
        QVERIFY(accepted);
        QCOMPARE(json_int(item, "size"), size);
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(item["b64"].get<std::string>())), bytes);
    } catch (const SourceImportError& error) {
        QVERIFY(!accepted);
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("PDF too large - 30mb import limit"));
    }
}

void tst_SourceImport::a_fake_pdf_is_refused()
{
    const QString path = write(QStringLiteral("fake.pdf"), "PK\x03\x04 not a pdf");
    // Proves that the import throws. The try block below could not do so alone: without an
    // exception its catch would be skipped and the test would pass.
    QVERIFY_THROWS_EXCEPTION(SourceImportError, import_source_file(path, {}));
    try {
        import_source_file(path, {});
    } catch (const SourceImportError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("File is not a valid PDF (missing %PDF- header)"));
    }
}

void tst_SourceImport::names_and_kinds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // These paths need not exist, since name and kind come from the text of the path. Only .PNG is
    // dropped, whatever its case, and the dot in "map.v2" stays.
    QTest::newRow("last extension only") << "/x/old_map.v2.PNG" << "old map.v2" << int(SourceFileKind::Image);
    QTest::newRow("upper-case pdf") << "/x/A_B.PDF" << "A B" << int(SourceFileKind::Pdf);
    QTest::newRow("word") << "/x/draft.docx" << "draft" << int(SourceFileKind::NotesDocument);
    QTest::newRow("rtf") << "/x/draft.rtf" << "draft" << int(SourceFileKind::NotesDocument);
    // An unsupported file still gets a name; only its kind sets it apart.
    QTest::newRow("unsupported") << "/x/song.mp3" << "song" << int(SourceFileKind::Unsupported);
}

void tst_SourceImport::names_and_kinds()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(source_name_from_file(file), name);
    QCOMPARE(int(source_file_kind(file)), kind);
}

void tst_SourceImport::limits_come_from_the_settings()
{
    const SourceImportLimits set =
        SourceImportLimits::from_settings({{"gallery_max_import_width", 640}, {"sources_max_pdf_size", 1000}});
    QCOMPARE(set.max_image_width, 640);
    QCOMPARE(set.max_pdf_bytes, qint64(1000));
    // A value of the wrong type and a negative size each fall back to the default instead of
    // raising an error.
    const SourceImportLimits unreadable =
        SourceImportLimits::from_settings({{"gallery_max_import_width", "wide"}, {"sources_max_pdf_size", -5}});
    QCOMPARE(unreadable.max_image_width, SourceImportLimits::DEFAULT_MAX_IMAGE_WIDTH);
    QCOMPARE(unreadable.max_pdf_bytes, SourceImportLimits::DEFAULT_MAX_PDF_BYTES);
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
TORVEL_TEST_MAIN(tst_SourceImport)
#include "tst_source_import.moc"
