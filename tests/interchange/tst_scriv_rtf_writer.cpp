// The RTF a Scrivener package receives: rich-text HTML read into blocks, blocks written as RTF
// (escapes, headings, list numbers, tables, pictures), insert tokens replaced by Sources items.
#include "interchange/scriv_html_blocks.h"
#include "interchange/scriv_inserts.h"
#include "interchange/scriv_picture.h"
#include "interchange/scriv_rtf_writer.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Leaves out the writer's second argument, so its default first-line indent applies here;
// block_words passes 360 itself.
QString body_of(const QString& html) { return scriv::blocks_to_rtf_body(scriv::html_to_blocks(html)); }

// Sizes are in pixels and 0 leaves a side open: with both at 0 the natural size counts. qFatal
// ends the program, so the dereference is reached with a picture in hand.
scriv::Run picture_of(const QByteArray& bytes, int w = 0, int h = 0)
{
    auto run = scriv::picture_run(bytes, w, h);
    if (!run)
        qFatal("not a picture");
    return *run;
}

// Shortens blocks to "kind:text", such as "li:x ", so a whole list can be compared at once. A
// table's cells are not in text(), so it shows as "table:".
QStringList kinds(const scriv::Blocks& blocks)
{
    QStringList out;
    for (const scriv::Block& block : blocks) {
        // Looked up by the enum's numeric value, so the order must follow scriv::BlockKind; a new
        // kind needs its name at the same place.
        static const QStringList NAMES{"p", "h1", "h2", "li", "table"};
        out.append(NAMES.at(int(block.kind)) + u':' + block.text());
    }
    return out;
}

QString data_url(const QByteArray& bytes, const char* type)
{
    return QStringLiteral("data:image/%1;base64,%2").arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row; QFETCH finds a value by its column name, so
// name and type must match addColumn.
class tst_ScrivRtfWriter : public QObject {
    Q_OBJECT
private slots:
    // Objective: text with no words becomes a document that still opens: one empty scriv::paragraph.
    void empty_html_is_one_empty_paragraph_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  \n ");
    }
    void empty_html_is_one_empty_paragraph()
    {
        QFETCH(QString, html);
        // The last brace closes the group that the header opens with "{\rtf1"; blocks_to_rtf_body
        // leaves it out, so a body alone is not a document.
        QCOMPARE(scriv::rtf_document(scriv::html_to_blocks(html)),
                 scriv::rtf_header() + QStringLiteral("\\pard\\par\n}"));
        QVERIFY(scriv::rtf_header().startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0")));
        // The empty entry before the first semicolon is the automatic colour, which makes black
        // colour 1. \fs counts half points: 24 is 12 pt.
        QVERIFY(scriv::rtf_header().contains(QStringLiteral("{\\colortbl ;\\red0\\green0\\blue0;}\n\\f0\\fs24\n")));
    }

    // Objective: RTF's own characters are escaped, and anything beyond ASCII is written as
    // signed 16-bit "\u" words, two of them beyond the basic plane.
    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rtf");
        QTest::newRow("braces") << QStringLiteral("{a}") << QStringLiteral("\\{a\\}");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a\\\\b");
        QTest::newRow("e acute") << QStringLiteral("é") << QStringLiteral("\\u233?");
        // 0xFF21 is 65313, too large for a signed 16-bit number, so it is written as 65313 - 65536
        // = -223.
        QTest::newRow("above 0x7fff") << QStringLiteral("\uFF21") << QStringLiteral("\\u-223?");
        // The UTF-16 pair is D83D DE00: 55357 - 65536 = -10179 and 56832 - 65536 = -8704. Each
        // half has its own "?".
        QTest::newRow("beyond the plane") << QString::fromUcs4(U"\U0001F600") << QStringLiteral("\\u-10179?\\u-8704?");
        // Line feed and U+2028 both become \line, and a lone carriage return is dropped. The blank
        // after a control word ends it: without it, "\tab" and "b" would read as "\tabb".
        QTest::newRow("tab and breaks") << QStringLiteral("a\tb\nc\u2028d\re")
                                        << QStringLiteral("a\\tab b\\line c\\line de");
    }
    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, rtf);
        QCOMPARE(scriv::rtf_escape(text), rtf);
    }

    // Objective: numbered items count from 1 and start again after any other block.
    void list_numbering()
    {
        const QString body = body_of(QStringLiteral(
            "<ol><li>a</li><li>b</li><li>c</li></ol><p>break</p><ol><li>d</li><li>e</li></ol><ul><li>f</li></ul>"));
        // List lines are known by their paragraph words, which are 19 characters long, hence
        // mid(19); the marker is what then stands before "\tab ".
        QStringList markers;
        for (const QString& line : body.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("\\pard\\fi-360\\li720 ")))
                markers.append(line.mid(19).section(QStringLiteral("\\tab "), 0, 0));
        // \'95 is the bullet in code page 1252, the one the header declares.
        QCOMPARE(markers, (QStringList{"1.", "2.", "3.", "1.", "2.", "\\'95"}));
    }

    // Objective: every block kind is written with its own scriv::paragraph words; heading levels beyond
    // two are written as heading 2, and only paragraphs take the first-line indent.
    void block_words_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("body");
        // A formatted run is a group of its own, so its formatting ends at the closing brace and
        // needs no switching off.
        QTest::newRow("paragraph") << "<p>Plain <b>bold</b> <i><u>both</u></i></p>"
                                   << "\\pard\\sa120\\fi360 Plain {\\b bold} {\\i\\ul both}\\par\n";
        QTest::newRow("centred") << "<p align=\"center\">c</p>"
                                 << "\\pard\\sa120\\qc\\fi360 c\\par\n";
        QTest::newRow("justified") << "<p align=\"justify\">j</p>"
                                   << "\\pard\\sa120\\qj\\fi360 j\\par\n";
        // \pard resets paragraph formatting but not the character size, so \fs24 must come back
        // before the paragraph ends or the next one would keep the heading's size.
        QTest::newRow("heading 1") << "<h1>Title</h1>"
                                   << "\\pard\\sb240\\sa120\\fs31 {\\b Title}\\fs24\\par\n";
        QTest::newRow("heading 4") << "<h4 align=\"right\">Sub</h4>"
                                   << "\\pard\\sb180\\sa90\\qr\\b\\fs28 {\\b Sub}\\b0\\fs24\\par\n";
    }
    void block_words()
    {
        QFETCH(QString, html);
        QFETCH(QString, body);
        QCOMPARE(scriv::blocks_to_rtf_body(scriv::html_to_blocks(html), 360), body);
    }

    // Objective: a ragged table is as wide as its widest row, its columns share 9,000 twips and
    // the short row gets an empty last cell.
    void ragged_table()
    {
        // Three columns of 9000 / 3 = 3000 twips; \cellx gives the right edge of a cell, hence
        // 3000, 6000 and 9000 below.
        scriv::Block table;
        table.kind = scriv::BlockKind::Table;
        table.rows = {{scriv::Runs{scriv::Run{"a"}}, scriv::Runs{scriv::Run{"b"}}},
                      {scriv::Runs{scriv::Run{"c"}}, scriv::Runs{scriv::Run{"d"}}, scriv::Runs{scriv::Run{"e"}}}};
        const QString rtf = scriv::blocks_to_rtf_body({table});
        const QStringList lines = rtf.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (const QString& row : lines.mid(0, 2)) {
            QCOMPARE(row.count(QStringLiteral("\\cellx")), 3);
            QVERIFY(row.contains(QStringLiteral("\\cellx3000")) && row.contains(QStringLiteral("\\cellx6000"))
                    && row.contains(QStringLiteral("\\cellx9000")));
            QCOMPARE(row.count(QStringLiteral("\\clbrdrt\\brdrs\\brdrw10")), 3);
        }
        // The missing third cell is written empty, because a row needs as many \cell as it has
        // \cellx.
        QVERIFY(lines.at(0).endsWith(
            QStringLiteral("\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\pard\\intbl \\cell\\row")));
        // The closing \pard clears \intbl; without it the text after the table would still count
        // as part of it.
        QCOMPARE(lines.at(2), QStringLiteral("\\pard"));
        scriv::Block empty;
        empty.kind = scriv::BlockKind::Table;
        // A table without rows writes nothing at all, not even the closing \pard.
        QCOMPARE(scriv::blocks_to_rtf_body({empty}), QString());
    }

    // Objective: an HTML table at the document's top level becomes one table block in its place.
    void html_table_is_one_block()
    {
        const scriv::Blocks blocks = scriv::html_to_blocks(
            QStringLiteral("<p>before</p><table><tr><td>a</td><td><p>b1</p><p>b2</p></td></tr></table><p>after</p>"));
        QCOMPARE(kinds(blocks).join(u'|'), QStringLiteral("p:before|table:|p:after"));

        QCOMPARE(blocks.at(1).rows.size(), 1);
        // A cell holds one list of runs and no blocks, so its paragraphs are joined by a line
        // break.
        QCOMPARE(scriv::runs_text(blocks.at(1).rows.at(0).at(1)), QStringLiteral("b1\nb2"));
    }

    // Objective: pictures keep their natural size in pixels and show at the wanted size in twips,
    // completed by the aspect ratio and never wider than 480 px.
    void picture_sizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("words");
        const QByteArray png = encoded_picture(QSize(1000, 500), "png");
        // A pixel is 15 twips (1440 / 96). The width of 1000 is cut to 480, so 480 * 15 = 7200 and
        // 240 * 15 = 3600, while \picw and \pich stay natural.
        QTest::newRow("natural, capped") << png << 0 << 0
                                         << "{\\pict\\pngblip\\picw1000\\pich500\\picwgoal7200\\pichgoal3600";
        QTest::newRow("width given") << png << 200 << 0
                                     << "{\\pict\\pngblip\\picw1000\\pich500\\picwgoal3000\\pichgoal1500";
        // Height 50 at 2:1 gives width 100: 1500 by 750 twips.
        QTest::newRow("height given") << png << 0 << 50
                                      << "{\\pict\\pngblip\\picw1000\\pich500\\picwgoal1500\\pichgoal750";
        QTest::newRow("jpeg") << encoded_picture(QSize(40, 30), "jpg") << 0 << 0
                              << "{\\pict\\jpegblip\\picw40\\pich30\\picwgoal600\\pichgoal450";
        // RTF has no picture type for GIF, so the picture is written as PNG.
        QTest::newRow("gif as png") << uncompressed_gif(QSize(12, 8)) << 0 << 0
                                    << "{\\pict\\pngblip\\picw12\\pich8\\picwgoal180\\pichgoal120";
    }
    void picture_sizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, words);
        const scriv::Run run = picture_of(bytes, w, h);
        const QString rtf = scriv::blocks_to_rtf_body({scriv::Block{scriv::BlockKind::P, {run}}});
        QVERIFY2(rtf.contains(words + u'\n'), qPrintable(rtf.left(120)));
        // The hex digits start after the line of picture words and run to the first closing brace;
        // their line breaks are taken out before decoding.
        const QString hex = rtf.section(u'\n', 1, -1).section(u'}', 0, 0).remove(u'\n');
        // Compared with the bytes held by the run, not with the input, because the GIF row is not
        // written as GIF.
        QCOMPARE(QByteArray::fromHex(hex.toLatin1()), run.img->bytes);
        // The first line, with the picture words, and the last two pieces of the split are left
        // out of the length check.
        for (const QString& line : rtf.section(u'\n', 1, -3).split(u'\n'))
            QVERIFY(line.size() <= 128);
    }

    // Objective: natural sizes are read from the header of each kind, a JPEG's past other segments.
    void natural_sizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << encoded_picture(QSize(33, 21), "png") << QSize(33, 21);
        QTest::newRow("jpeg") << encoded_picture(QSize(70, 19), "jpg") << QSize(70, 19);
        QTest::newRow("gif") << uncompressed_gif(QSize(9, 4)) << QSize(9, 4);
        QTest::newRow("unknown") << QByteArray("not a picture") << QSize(0, 0);
    }
    void natural_sizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QSize read = scriv::natural_picture_size(bytes);
        // An unset QSize is -1 by -1, so negative sides are raised to 0 and "no size" compares
        // equal however it is reported.
        QCOMPARE(QSize(std::max(read.width(), 0), std::max(read.height(), 0)), size);
    }

    // Objective: only bytes that are a picture are embedded; a data address holding text, or a
    // file that is no picture, leaves nothing behind.
    void only_pictures_are_embedded()
    {
        QTemporaryDir folder;
        const QString text_file = folder.filePath(QStringLiteral("secret.txt"));
        QFile file(text_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("password=hunter2");
        file.close();
        // Three sources in one paragraph: a data address of type text, the path of a text file,
        // and a real PNG. The last must be the one picture counted below.
        const QString html = QStringLiteral("<p>a<img src=\"data:text/plain;base64,%1\"/>b<img src=\"%2\"/>c"
                                            "<img src=\"%3\"/></p>")
                                 .arg(QString::fromLatin1(QByteArray("hello").toBase64()), text_file,
                                      data_url(encoded_picture(QSize(4, 4), "png"), "png"));
        const scriv::Blocks blocks = scriv::html_to_blocks(html);
        QCOMPARE(blocks.size(), 1);
        int pictures = 0;
        for (const scriv::Run& run : blocks.first().runs)
            pictures += run.img ? 1 : 0;
        QCOMPARE(pictures, 1);
        // Picture bytes are written as hex, so the file's content is looked for in hex and not as
        // plain letters.
        QVERIFY(!scriv::blocks_to_rtf_body(blocks).contains(QString::fromLatin1(QByteArray("hunter2").toHex())));
    }

    // Objective: tokens split their block: the text before and after stays in blocks of the same
    // kind, and the resolver's blocks go between them.
    void token_expansion_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("resolved");
        QTest::addColumn<QStringList>("result");
        // The blanks beside the token stay with their halves, and the resolver's blocks come in
        // the order given.
        QTest::newRow("two paragraphs") << "<p>Before [insert:note|n1|default] after</p>" << 2
                                        << QStringList{"p:Before ", "p:R1", "p:R2", "p: after"};
        // The block is split even if the resolver returns nothing.
        QTest::newRow("nothing") << "<p>Before [frame:Cover] after</p>" << 0 << QStringList{"p:Before ", "p: after"};
        // No empty block is left where the token had no text before or after it.
        QTest::newRow("token alone") << "<p>[page:Map]</p>" << 1 << QStringList{"p:R1"};
        QTest::newRow("list item keeps its kind")
            << "<ul><li>x [insert:image|i|default] y</li></ul>" << 0 << QStringList{"li:x ", "li: y"};
        QTest::newRow("no token") << "<h1>Plain</h1>" << 2 << QStringList{"h1:Plain"};
    }
    void token_expansion()
    {
        QFETCH(QString, html);
        QFETCH(int, resolved);
        QFETCH(QStringList, result);
        QStringList tokens;
        const scriv::Blocks blocks =
            scriv::expand_inserts_in_blocks(scriv::html_to_blocks(html), [&](const QString& token) {
                tokens.append(token);
                scriv::Blocks out;
                for (int k = 1; k <= resolved; ++k)
                    out.append(scriv::paragraph(QStringLiteral("R%1").arg(k)));
                return out;
            });
        QCOMPARE(kinds(blocks), result);
        // In these rows a "[" stands just where a token begins, so equal counts mean one resolver
        // call for each token.
        QCOMPARE(tokens.size(), html.count(u'['));
        // The blanks on both sides of a token stay, which gives two in a row.
        QCOMPARE(scriv::strip_tokens_plain(QStringLiteral("a [insert:x|y|z] b [frame:F] c")),
                 QStringLiteral("a  b  c"));
    }

    // Objective: plain text of HTML has a line per block and a row of a table as tab-separated
    // cells.
    void plain_text()
    {
        QCOMPARE(
            scriv::html_to_plain(QStringLiteral("<p>One  </p><p>Two<br/>lines</p><table><tr><td> a </td><td>b</td></tr>"
                                                "</table>")),
            QStringLiteral("One\nTwo\nlines\na\tb"));
        // Blanks and empty paragraphs do not count as text.
        QVERIFY(!scriv::html_has_text(QStringLiteral("<p> </p><p></p>")));
        QVERIFY(scriv::html_has_text(QStringLiteral("<p>x</p>")));
    }

    // Objective: each kind of Sources item gives the blocks of its content.
    void source_blocks()
    {
        // cell_fmt runs parallel to rows: its one row makes "a" bold and "b" italic and
        // underlined, and "c" has no entry. The row without cells is dropped, so three rows become
        // two.
        const ordered_json table{{"type", "table"},
                                 {"rows", {{"a", "b"}, ordered_json::array(), {"c"}}},
                                 {"cell_fmt", {{{{"b", true}}, {{"i", true}, {"u", true}}}}}};
        const scriv::Blocks tables = scriv::table_blocks_from_source(table);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first().rows.size(), 2);
        const scriv::Run b = tables.first().rows.at(0).at(1).first();
        QVERIFY(!b.b && b.i && b.u);
        QVERIFY(tables.first().rows.at(0).at(0).first().b);

        // The message is left out because msg_enabled is false; the upper text is trimmed and
        // bold, the lower one italic.
        const ordered_json box{{"type", "styled_box"},
                               {"upper_text", " Up "},
                               {"message_text", "Msg"},
                               {"msg_enabled", false},
                               {"lower_text", "Low"}};
        const scriv::Blocks boxes = scriv::styled_box_blocks_from_source(box);
        QCOMPARE(kinds(boxes), (QStringList{"p:Up", "p:Low"}));
        QVERIFY(boxes.at(0).runs.first().b && boxes.at(1).runs.first().i);

        const QByteArray png = encoded_picture(QSize(5, 5), "png");
        // With b64 empty, the thumbnail is used in its place.
        const ordered_json image{{"type", "image"}, {"b64", ""}, {"thumb_b64", png.toBase64().toStdString()}};
        const scriv::Blocks images = scriv::image_blocks_from_source(image);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().runs.first().img->bytes, png);
        // Data that gives no picture yields no block, not a block with an empty run.
        QVERIFY(
            scriv::image_blocks_from_source(ordered_json{{"type", "image"}, {"b64", "bm90IGFuIGltYWdl"}}).isEmpty());
        QCOMPARE(kinds(scriv::note_blocks_from_source(ordered_json{{"type", "note"}, {"html", "<p>N</p>"}})),
                 QStringList{"p:N"});
    }
};

// The .moc file must be included after the class, because a Q_OBJECT class defined in a .cpp file
// has no header for moc to work from.
TORVEL_TEST_MAIN(tst_ScrivRtfWriter)
#include "tst_scriv_rtf_writer.moc"
