// Objective: the Sources records and the logic under the tab: which items the filters list, a
// reorder among listed items that leaves hidden items in place, folder renames and reorders that
// keep the map object, the paste clean-up of note HTML, the thumbnails' drawn regions, what a
// thumbnail worker keeps of an item, and the key a thumbnail is cached under.
#include "atlas/note_paste_html.h"
#include "atlas/source_thumbnail_cache.h"
#include "atlas/source_thumbnails.h"
#include "atlas/sources_listing.h"
#include "model/source_items.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"

#include <QBuffer>
#include <QtTest>

// Exercises the Sources records and the functions that list, reorder, rename, clean up and draw
// them, on JSON built in memory without files. The helpers below make items with fixed ids;
// sample_albums combines them into the two folders that the filter, reorder, rename and link tests
// start from. Each call builds a fresh copy, so a test may change its albums without touching
// another test. The thumbnail tests render items and compare the results, look for dark rows in
// them, or compare the cache keys of two versions of an item.
class tst_SourcesItems : public QObject {
    Q_OBJECT
private slots:
    void ids_are_32_hex_digits();
    void completion_fills_what_older_data_lacks();
    void visible_items_data();
    void visible_items();
    void reorder_keeps_hidden_items_in_place();
    void folder_rename_and_reorder_keep_the_map();
    void paste_clean_up_data();
    void paste_clean_up();
    void linked_items_follow_the_outline_ids();
    void styled_box_message_fills_the_freed_space();
    void thumbnails_drawn_from_what_the_worker_keeps_data();
    void thumbnails_drawn_from_what_the_worker_keeps();
    void thumbnail_keys_follow_what_is_drawn_data();
    void thumbnail_keys_follow_what_is_drawn();
};

namespace {

ordered_json item(const char* id, const char* type, QStringList links = {}, QStringList tags = {})
{
    ordered_json made = new_source_item(QString::fromLatin1(type), QString::fromLatin1(id));
    // Replaces the id the new item came with by a fixed one, so that the tests can name items in
    // their expected lists. The same text also serves as the item's name.
    made["id"] = id;
    made["links"] = links;
    made["tags"] = tags;
    return made;
}

// Two folders: "Research" with notes and images, "Maps" with a table and a PDF.
ordered_json sample_albums()
{
    // The order of insertion matters: ordered_json keeps it, and the listing tests expect Research
    // before Maps. The tags differ in case on purpose (Castle and castle, Moat and moat), and i1,
    // t1 and p1 carry no links, so the outliner filter has something to leave out.
    ordered_json albums = ordered_json::object();
    albums["Research"] = ordered_json::array({item("n1", SOURCE_NOTE, {"scene-1"}, {"Castle"}),
                                              item("i1", SOURCE_IMAGE, {}, {"castle", "Moat"}),
                                              item("n2", SOURCE_NOTE, {"chapter-1"}),
                                              item("i2", SOURCE_IMAGE, {"book-1"})});
    albums["Maps"] = ordered_json::array({item("t1", SOURCE_TABLE, {}, {"moat"}), item("p1", SOURCE_PDF)});
    return albums;
}

QStringList ids_of(const QList<ListedSourceItem>& listed)
{
    QStringList ids;
    for (const ListedSourceItem& item : listed)
        ids.append(item.id);
    return ids;
}

QStringList folder_ids(const ordered_json& folder)
{
    QStringList ids;
    for (const ordered_json& item : folder)
        ids.append(json_string(item, "id"));
    return ids;
}

// The rows of `image` holding a dark pixel (text) between columns 14 and 166.
QList<int> dark_rows(const QImage& image)
{
    // The rows are visited from top to bottom and a row is added at most once, so first() and
    // last() are the upper and lower edge of the text. Columns 16 to 163 are searched, which
    // leaves out the sides of the box, and a pixel counts as dark below a grey value of 110 out of
    // 255.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 16; x < 164; ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                rows.append(y);
                break;
            }
    return rows;
}

// A flat colour lets a test tell by colour which picture a thumbnail was drawn from.
QString png_base64_of(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// A table of `rows` x `columns` cells, each naming its place.
ordered_json table_of(int rows, int columns)
{
    // The cell in row 2, column 1 reads "r2c1", so a row or column dropped or swapped in drawing
    // changes the text that is shown.
    ordered_json table = item("t1", SOURCE_TABLE);
    table["rows"] = ordered_json::array();
    for (int row = 0; row < rows; ++row) {
        ordered_json cells = ordered_json::array();
        for (int column = 0; column < columns; ++column)
            cells.push_back(QStringLiteral("r%1c%2").arg(row).arg(column));
        table["rows"].push_back(cells);
    }
    return table;
}

}  // namespace

void tst_SourcesItems::ids_are_32_hex_digits()
{
    const QString id = new_source_item_id();
    // The anchors make the whole id count, and capital letters are not accepted.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch(), qPrintable(id));
    QVERIFY(id != new_source_item_id());
}

void tst_SourcesItems::completion_fills_what_older_data_lacks()
{
    // The record has no type, and completing it must settle on an image. The fields of a styled
    // box must not turn up in it, which the last check on this record covers.
    ordered_json old_image{{"id", "a"}, {"name", "Old"}, {"b64", ""}};
    complete_source_item(old_image);
    QCOMPARE(source_item_type(old_image), QStringLiteral("image"));
    QCOMPARE(old_image["links"], ordered_json::array());
    QCOMPARE(old_image["tags"], ordered_json::array());
    QVERIFY(!old_image.contains("upper_enabled"));

    // A stored false is a value and has to survive, so filling in must go by whether the key is
    // present and not by whether it is true. The two flags missing here become true, the missing
    // lower text empty.
    ordered_json box{{"id", "b"}, {"type", "styled_box"}, {"upper_text", "kept"}, {"msg_enabled", false}};
    complete_source_item(box);
    QCOMPARE(json_string(box, "upper_text"), QStringLiteral("kept"));
    QCOMPARE(json_string(box, "lower_text"), QString());
    QCOMPARE(box["msg_enabled"], false);
    QCOMPARE(box["upper_enabled"], true);
    QCOMPARE(box["lower_enabled"], true);
}

void tst_SourcesItems::visible_items_data()
{
    QTest::addColumn<bool>("by_folder");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("by_outliner");
    QTest::addColumn<QStringList>("outline_ids");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("listed");

    const QStringList none;
    QTest::newRow("one folder") << true << "Research" << false << none << "" << "" << QStringList{"n1", "i1", "n2", "i2"};
    // An empty folder name with the folder filter on means that nothing is selected. With the
    // filter off, as in the next row, the same empty name lists both folders.
    QTest::newRow("no folder selected lists nothing") << true << "" << false << none << "" << "" << none;
    QTest::newRow("all folders in folder order")
        << false << "" << false << none << "" << "" << QStringList{"n1", "i1", "n2", "i2", "t1", "p1"};
    // An empty set of ids with the outliner filter on must not be taken for "no filter", which
    // would list the whole folder.
    QTest::newRow("outliner filter without a current object lists nothing")
        << true << "Research" << true << none << "" << "" << none;
    // One shared id is enough for a match: n1 is linked to the scene, n2 to the chapter and i2 to
    // the book. Only i1, which has no links, drops out.
    QTest::newRow("outliner filter takes the ancestors")
        << true << "Research" << true << QStringList{"scene-1", "chapter-1", "book-1"} << "" << ""
        << QStringList{"n1", "n2", "i2"};
    // The text is split at commas and trimmed. "MOAT" finds the "Moat" of i1 and the "moat" of t1,
    // while "nothing" matches no item and does not take those two away.
    QTest::newRow("tags without case, any of them")
        << false << "" << false << none << " MOAT , nothing" << "" << QStringList{"i1", "t1"};
    // The tag filter is switched on here, because the text is not empty, yet after trimming no tag
    // is left to look for. Both items of Maps stay listed.
    QTest::newRow("blank tag text filters nothing")
        << true << "Maps" << false << none << " , " << "" << QStringList{"t1", "p1"};
    // The tag alone would find n1 and i1; the type then leaves only the note.
    QTest::newRow("type after the other filters")
        << false << "" << false << none << "castle" << "note" << QStringList{"n1"};
}

void tst_SourcesItems::visible_items()
{
    QFETCH(bool, by_folder);
    QFETCH(QString, folder);
    QFETCH(bool, by_outliner);
    QFETCH(QStringList, outline_ids);
    QFETCH(QString, tags);
    QFETCH(QString, type);
    QFETCH(QStringList, listed);
    SourcesFilter filter{.by_folder = by_folder,
                         .folder = folder,
                         .by_outliner = by_outliner,
                         .outline_ids = QSet<QString>(outline_ids.begin(), outline_ids.end()),
                         .by_tag = !tags.isEmpty(),
                         .tag_text = tags,
                         .type = type};
    QCOMPARE(ids_of(gather_visible_items(sample_albums(), filter)), listed);
}

void tst_SourcesItems::reorder_keeps_hidden_items_in_place()
{
    ordered_json albums = sample_albums();
    // A reference into the albums, so the calls below change the folder in place and the checks
    // read the changed folder.
    ordered_json& research = albums["Research"];
    // Only the notes are listed; the second note is dragged before the first.
    reorder_listed_items(research, {"n2", "n1"});
    // The notes held places 0 and 2, and the new order is dealt out to those same places: n2 goes
    // to 0 and n1 to 2. The images, which were not listed, keep places 1 and 3.
    QCOMPARE(folder_ids(research), (QStringList{"n2", "i1", "n1", "i2"}));
    QCOMPARE(research.size(), std::size_t(4));
    // An id from elsewhere changes nothing.
    reorder_listed_items(research, {"t1"});
    // t1 belongs to Maps, so it must be neither added here nor allowed to push an item out.
    QCOMPARE(folder_ids(research), (QStringList{"n2", "i1", "n1", "i2"}));
}

void tst_SourcesItems::folder_rename_and_reorder_keep_the_map()
{
    ordered_json albums = sample_albums();
    albums["Zeta"] = ordered_json::array();
    const ordered_json* map = &albums;
    // Maps is not named in the new order. It must not get lost and follows after the named
    // folders.
    reorder_source_folders(albums, {"Zeta", "Research"});
    QCOMPARE(source_folder_names(albums), (QStringList{"Zeta", "Research", "Maps"}));
    // The renamed folder keeps its place between the other two as well as its items in their
    // order.
    QVERIFY(rename_source_folder(albums, "Research", "Notes"));
    QCOMPARE(source_folder_names(albums), (QStringList{"Zeta", "Notes", "Maps"}));
    QCOMPARE(folder_ids(*source_folder(albums, "Notes")), (QStringList{"n1", "i1", "n2", "i2"}));
    // Renaming onto a name in use is refused, because two folders cannot share one key and one of
    // them would lose its items.
    QVERIFY(!rename_source_folder(albums, "Notes", "Maps"));
    QVERIFY(!rename_source_folder(albums, "Missing", "Other"));
    QCOMPARE(&albums, map);
}

void tst_SourcesItems::paste_clean_up_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("empty") << "" << "";
    // The text of the style sheet must go together with its tag, or it would be pasted as words.
    // "Hello" stays with two breaks after it, so the empty paragraph is still visible as a blank
    // line.
    QTest::newRow("paragraph and an empty paragraph")
        << "<!DOCTYPE HTML><html><head><meta name=\"x\"/><style type=\"text/css\">p { margin: 0 }</style></head>"
           "<body style=\"font-size:12pt\">\n<p style=\"margin:0\">Hello</p>\n<p style=\"-qt-paragraph-type:empty\"><br /></p></body></html>"
        << "Hello<br><br>";
    // Tags are recognised in capitals too. The b tag stays but loses its class, and the end of the
    // paragraph turns into a break.
    QTest::newRow("styled spans disappear, their text stays")
        << "<p><SPAN style=\"font-weight:700\">bold</SPAN> and <b class=\"x\">b</b></p>" << "bold and <b>b</b><br>";
    // Attributes go, and so do the line feeds and spaces between the tags. Unlike a paragraph, a
    // heading or a list gets no break after it.
    QTest::newRow("headings and lists keep bare tags")
        << "<h2 align=\"center\">Title</h2>\n<ul style=\"x\">\n <li style=\"y\">one</li>\n</ul>"
        << "<h2>Title</h2><ul><li>one</li></ul>";
    // Breaks with only a space between them count as one run: the four between a and b become two.
    QTest::newRow("runs of breaks shrink to two, leading ones go")
        << "<br/><br/>a<br><br> <br><br>b" << "a<br><br>b";
}

void tst_SourcesItems::paste_clean_up()
{
    QFETCH(QString, html);
    QFETCH(QString, pasted);
    QCOMPARE(_sanitize_note_html_for_paste(html), pasted);
}

void tst_SourcesItems::linked_items_follow_the_outline_ids()
{
    const ordered_json albums = sample_albums();
    QStringList names;
    // The results point into `albums`, which therefore has to outlive the loop.
    for (const ordered_json* linked : source_items_linked_to(albums, {"chapter-1", "book-1"}))
        names.append(json_string(*linked, "id"));
    // Only the given ids count. n1 is linked to scene-1, which was not asked for, so it is left
    // out.
    QCOMPARE(names, (QStringList{"n2", "i2"}));
    QCOMPARE(find_source_item(albums, "p1").folder, QStringLiteral("Maps"));
    // The index counts within the folder: p1 is the second item of Maps, hence 1.
    QCOMPARE(find_source_item(albums, "p1").index, 1);
    QVERIFY(!find_source_item(albums, "nope").found());
}

void tst_SourcesItems::styled_box_message_fills_the_freed_space()
{
    ordered_json box = new_source_item(SOURCE_STYLED_BOX, "Box");
    box["message_text"] = QString(QStringLiteral("line\n")).repeated(36);  // more lines than fit
    // With the upper and the lower part off, the message may use their space as well.
    box["upper_enabled"] = false;
    box["lower_enabled"] = false;
    const QList<int> only_message = dark_rows(_render_styled_box_thumbnail(box));
    QVERIFY(!only_message.isEmpty());
    // The first dark row must lie in 14 to 29 and the last in 151 to 167. The message thus starts
    // near the top and runs nearly to the bottom, without touching either edge.
    QVERIFY2(only_message.first() >= 14 && only_message.first() < 30, qPrintable(QString::number(only_message.first())));
    QVERIFY2(only_message.last() > 150 && only_message.last() < 168, qPrintable(QString::number(only_message.last())));

    box["upper_enabled"] = true;
    box["lower_enabled"] = true;
    box["upper_text"] = "Upper";
    box["lower_text"] = "Lower";
    // Rows 39 to 45 and 136 to 141 are the gaps above and below the message. It still has its 36
    // lines, so a line drawn past its region would leave dark pixels in one of them.
    const QList<int> all_parts = dark_rows(_render_styled_box_thumbnail(box));
    // The message keeps between the upper text and the lower one: nothing dark around the lines.
    for (int y : all_parts)
        QVERIFY2(!(y >= 39 && y < 46) && !(y >= 136 && y < 142), qPrintable(QString::number(y)));
}

void tst_SourcesItems::thumbnails_drawn_from_what_the_worker_keeps_data()
{
    QTest::addColumn<ordered_json>("item");
    QTest::addColumn<bool>("b64_kept");
    ordered_json picture = item("i1", SOURCE_IMAGE, {"scene-1"});
    picture["b64"] = png_base64_of(QSize(400, 300), Qt::darkCyan);
    ordered_json thumbnailed = picture;
    // Red against the cyan of the picture itself, so a thumbnail drawn from the wrong one of the
    // two would differ.
    thumbnailed["thumb_b64"] = png_base64_of(QSize(180, 135), Qt::darkRed);
    ordered_json pdf = item("p1", SOURCE_PDF, {"scene-1"});
    pdf["b64"] = QByteArray("%PDF-1.4 a long document").toBase64().toStdString();
    ordered_json note = item("n1", SOURCE_NOTE);
    note["html"] = "<p>Harbour at dawn</p>";
    QTest::newRow("a picture without its thumbnail") << picture << true;
    QTest::newRow("a picture with its thumbnail") << thumbnailed << false;
    // The document data has no part in the icon, so it need not go to the worker.
    QTest::newRow("a PDF, drawn as an icon") << pdf << false;
    QTest::newRow("a note") << note << false;
    // 40 x 12 cells have to be cut down, while the 2 x 2 table of the next row has fewer rows and
    // columns than the cut allows and must be taken as it is.
    QTest::newRow("a table larger than shown") << table_of(40, 12) << false;
    QTest::newRow("a table smaller than shown") << table_of(2, 2) << false;
}

// Objective: the worker draws from a cut-down copy of the item the same thumbnail the whole item
// gives; a picture's data goes with it only when no stored thumbnail stands in for it.
void tst_SourcesItems::thumbnails_drawn_from_what_the_worker_keeps()
{
    QFETCH(ordered_json, item);
    QFETCH(bool, b64_kept);
    const ordered_json kept = thumbnail_source(item);
    QCOMPARE(kept.contains("b64"), b64_kept);
    // The whole item gives the reference. If the cut dropped something that is drawn, the two
    // thumbnails would differ.
    QCOMPARE(source_item_thumbnail(kept), source_item_thumbnail(item));
    // Only the table rows of this test carry "rows"; for the other kinds the search finds nothing
    // and the size checks are skipped. Of the 480 cells in the large table at most 7 x 3 = 21 may
    // remain.
    if (const ordered_json* rows = json_find(kept, "rows")) {
        QVERIFY(rows->size() <= 7);
        for (const ordered_json& cells : *rows)
            QVERIFY(cells.size() <= 3);
    }
}

void tst_SourcesItems::thumbnail_keys_follow_what_is_drawn_data()
{
    QTest::addColumn<ordered_json>("item");
    QTest::addColumn<ordered_json>("changed");
    QTest::addColumn<bool>("same_key");
    ordered_json note = item("n1", SOURCE_NOTE);
    note["html"] = "<p>Harbour at dawn</p>";
    ordered_json edited_note = note;
    edited_note["html"] = "<p>Harbour at dusk</p>";
    const ordered_json table = table_of(3, 3);
    // Run together, "r0c0" and "r0c1" give the same text as "r0c0r" and "0c1". A key made from the
    // joined text alone would miss the change, so the borders between cells have to count.
    ordered_json shifted = table;  // the same characters, one moved to the next cell
    shifted["rows"][0][0] = "r0c0r";
    shifted["rows"][0][1] = "0c1";
    ordered_json pdf = item("p1", SOURCE_PDF);
    pdf["b64"] = "JVBERi0xLjQgb25l";
    ordered_json same_size_pdf = pdf;
    // As long as the data above but with different content; the key must be the same all the same.
    same_size_pdf["b64"] = "JVBERi0xLjQgdHdv";
    ordered_json linked_pdf = pdf;
    linked_pdf["links"] = ordered_json::array({"scene-1"});
    QTest::newRow("a note's text edited") << note << edited_note << false;
    // The second note is a separate copy, so the key has to depend on content and not on the
    // object's address.
    QTest::newRow("a note unchanged") << note << ordered_json(note) << true;
    QTest::newRow("a character moved across cells") << table << shifted << false;
    QTest::newRow("a PDF is never edited in place") << pdf << same_size_pdf << true;
    // The data is untouched here, and still the new link has to change the key.
    QTest::newRow("a PDF linked") << pdf << linked_pdf << false;
}

// Objective: a thumbnail is drawn again when what it shows changes, and only then.
void tst_SourcesItems::thumbnail_keys_follow_what_is_drawn()
{
    QFETCH(ordered_json, item);
    QFETCH(ordered_json, changed);
    QFETCH(bool, same_key);
    // Comparing the equality with the expected flag tests both directions: a key that never
    // changed would fail the edited rows, and one that always changed would fail the unchanged
    // note.
    QCOMPARE(SourceThumbnailCache::content_key(changed) == SourceThumbnailCache::content_key(item), same_key);
}

// The class lives in this .cpp, so its moc output has to be included after it.
TORVEL_TEST_MAIN(tst_SourcesItems)
#include "tst_sources_items.moc"
