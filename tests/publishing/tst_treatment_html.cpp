// Objective: the treatment document shows the story tree as the options ask and never loses or
// breaks on what the project holds. The title page counts books and scenes in the user's words
// and dates the document in English; blank summaries, empty cards and PDF-only sources give no
// empty boxes; a missing status reads "Final"; a card outside the colour table is white; tags show
// their Atlas picture or name; Sources items are drawn by kind, table cells with their formats;
// every text from the project is escaped, and rich text keeps only its plain structure. Inputs
// are small projects built in memory and pictures of one colour; the document is read as text.
#include "treatment_fixture.h"

#include "model/color_tables.h"
#include "model/source_items.h"
#include "publishing/treatment_markup.h"
#include "publishing/treatment_sources.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QtTest>

// Qt Test runs the private slots as tests and pairs a slot named x_data with the slot x, calling x
// once for each row. Renaming one of a pair without the other cuts the rows off from their test,
// and a QFETCH name and type must match the addColumn that made it. QVERIFY and QCOMPARE return
// from the slot on failure, so anything a test changes globally has to be put back before the
// first check.
class tst_TreatmentHtml : public QObject {
    Q_OBJECT
private slots:
    void title_page_counts_data();
    void title_page_counts();
    void date_is_english_whatever_the_language();
    void blank_summary_gives_no_block_data();
    void blank_summary_gives_no_block();
    void status_row_data();
    void status_row();
    void card_highlight_follows_theme_data();
    void card_highlight_follows_theme();
    void cards_without_text_or_icon_are_skipped();
    void card_text_as_one_phrase_data();
    void card_text_as_one_phrase();
    void note_body_keeps_plain_structure_data();
    void note_body_keeps_plain_structure();
    void tags_show_picture_or_name();
    void sources_by_kind();
    void pdf_only_sources_give_no_block();
    void table_cells_wrapped_by_format_data();
    void table_cells_wrapped_by_format();
    void pictures_written_once();
    void only_book_titles();
    void project_text_is_escaped();
    void scene_notes_read_as_plain_text_data();
    void scene_notes_read_as_plain_text();
    void page_follows_paper_data();
    void page_follows_paper();
};

namespace {

// Builds a project whose counts follow from the arguments alone: each book gets one act with one
// chapter holding the numbered scenes. project_of(1, 1) gives "Book 1" with "Scene 1"; with 0
// scenes the chapter is still there but empty, so a test can fill it by hand.
Project project_of(int books, int scenes_per_book)
{
    Project project;
    // Drops whatever books a new Project starts with, so that a count of 0 really means no book.
    project.books.clear();
    for (int b = 0; b < books; ++b) {
        auto book = std::make_shared<Book>(QStringLiteral("Book %1").arg(b + 1));
        QStringList scenes;
        for (int s = 0; s < scenes_per_book; ++s)
            scenes.append(QStringLiteral("Scene %1").arg(s + 1));
        book->acts = {story_act("Act", {story_chapter("Chapter", scenes)})};
        project.books.append(book);
    }
    return project;
}

// Makes a source item whose links array holds just the given id. Tests pass a scene's id to have
// the item listed under that scene, or an id that no scene has to keep it out.
ordered_json linked_item(const QString& type, const QString& name, const QString& link)
{
    ordered_json item = new_source_item(type, name);
    item["links"] = ordered_json::array({link.toStdString()});
    return item;
}

// Encodes a one-colour picture in the form source items carry it: PNG bytes as base64 text. The
// buffer writes straight into the byte array, so it must be open for writing before the save.
// Base64 is plain ASCII, which makes the Latin-1 conversion lossless.
QString png_base64(QColor colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    flat_picture(colour, 20).save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

}  // namespace

// The expected text keeps "Book" unchanged and puts a number before it only for two books, while
// the scene count is always written and takes its plural from the number: 1 Scene, but 0 Scenes
// and 5 Scenes.
void tst_TreatmentHtml::title_page_counts_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<int>("scenes_per_book");
    QTest::addColumn<QString>("meta");
    // The 0 here is only a start: the test gives the two chapters their five scenes itself, since
    // project_of can only spread scenes evenly.
    QTest::newRow("two books, five scenes") << 2 << 0 << "2 Book · 5 Scenes";
    QTest::newRow("one book, one scene") << 1 << 1 << "Book · 1 Scene";
    QTest::newRow("no book") << 0 << 0 << "Book · 0 Scenes";
}

void tst_TreatmentHtml::title_page_counts()
{
    QFETCH(int, books);
    QFETCH(int, scenes_per_book);
    QFETCH(QString, meta);
    Project project = project_of(books, scenes_per_book);
    if (books == 2) {  // five scenes over the two books: three and two
        // Both books have a chapter named "Chapter", and the sum of five relies on this lookup
        // giving the first book's. Were it the second's, the next assignment would replace these
        // three scenes and the title page would count two.
        find_chapter(project, "Chapter")->scenes = {std::make_shared<Scene>("a"), std::make_shared<Scene>("b"),
                                                    std::make_shared<Scene>("c")};
        project.books[1]->acts[0]->chapters[0]->scenes = {std::make_shared<Scene>("d"), std::make_shared<Scene>("e")};
    }
    const QString html = built_treatment(project).html;
    // The date is a fixed text, so this relies on built_treatment dating the document 5 March 2026
    // on every run. On failure the head of the document is printed, not the whole of it.
    QVERIFY2(html.contains("<div class=\"doc-meta\">" + meta + "<br>05 March 2026</div>"), qPrintable(html.left(4000)));
    // The title page is headed by the first book's name, and by "Untitled" when the project has no
    // book.
    QVERIFY(html.contains(books ? "<h1>Book 1</h1>" : "<h1>Untitled</h1>"));
}

// The month is the English one under any system language.
void tst_TreatmentHtml::date_is_english_whatever_the_language()
{
    // A default-constructed QLocale takes the current default, which is kept here to be restored.
    // German is a telling choice because its March is "März", so a month name taken from the
    // default locale would show.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString date = treatment_date(QDate(2026, 3, 5));
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // later tests would then run under the German locale.
    QLocale::setDefault(previous);
    QCOMPARE(date, QString("05 March 2026"));
    QCOMPARE(treatment_date(QDate(2031, 12, 24)), QString("24 December 2031"));
}

void tst_TreatmentHtml::blank_summary_gives_no_block_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("block");  // empty: none
    QTest::newRow("blanks only") << " \t \n  "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // Outer blanks go, the inner line break becomes a br tag and the angle brackets are escaped,
    // so "Second <line>" stays visible as text.
    QTest::newRow("two lines, trimmed") << "  First line\nSecond <line>  "
                                        << "<div class=\"summary\">First line<br>Second &lt;line&gt;</div>";
}

// Gives one scene and one chapter the same summary, so that a single row checks both levels of the
// tree.
void tst_TreatmentHtml::blank_summary_gives_no_block()
{
    QFETCH(QString, summary);
    QFETCH(QString, block);
    Project project = harbour_project();
    find_scene(project, "Landing")->summary = summary;
    find_chapter(project, "Quay")->summary = summary;
    const QString html = built_treatment(project).html;
    const QString scene = scene_section(html, "Landing");
    // Guards the checks below: with no section found for the scene, a missing summary would prove
    // nothing.
    QVERIFY(!scene.isEmpty());
    if (block.isEmpty()) {
        // Searches the whole document, not just the scene, and so relies on harbour_project having
        // no summaries of its own. The needle holds the class attribute with its quotes, which a
        // selector in the stylesheet does not match.
        QVERIFY2(!html.contains("class=\"summary\""), qPrintable(html));
    } else {
        QVERIFY2(scene.contains(block), qPrintable(scene));
        QCOMPARE(html.count(block), 2);  // the chapter's too
    }
}

// The expected row is a fragment, so a row may check the pill alone or run on into the version
// label. Known statuses have colours of their own; the missing and the unknown one share the
// accent pair #eef1ec and #3b4a44.
void tst_TreatmentHtml::status_row_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("row");
    QTest::newRow("idea, version 2") << 2 << "Idea"
                                     << "<span class=\"status-pill\" style=\"background: #c2dee4; color: #37474a\">Idea"
                                        "</span><span class=\"version-label\">Version 2</span>";
    QTest::newRow("revision") << 1 << "Revision"
                              << "style=\"background: #bed6b4; color: #33492c\">Revision</span>";
    QTest::newRow("missing status reads Final")
        << 3 << ""
        << "style=\"background: #eef1ec; color: #3b4a44\">Final</span><span class=\"version-label\">Version 3";
    QTest::newRow("unknown status in accent") << 4 << "Polished"
                                              << "style=\"background: #eef1ec; color: #3b4a44\">Polished</span>";
    // The scene's current version is 9, but the test stores "Draft" in slot 1, so this row passes
    // only if the document falls back to slot 1 for both the status and the number.
    QTest::newRow("version outside the slots reads 1") << 9 << "Draft"
                                                       << "Draft</span><span class=\"version-label\">Version 1</span>";
}

void tst_TreatmentHtml::status_row()
{
    QFETCH(int, version);
    QFETCH(QString, status);
    QFETCH(QString, row);
    Project project = harbour_project();
    const auto scene = find_scene(project, "Night Watch");
    scene->current_version = version;
    // Stores the status where the document is expected to look: version 3 goes to slot 3, version
    // 9 to slot 1.
    scene->version_statuses[is_version_slot(version) ? version : 1] = status;
    const QString section = scene_section(built_treatment(project).html, "Night Watch");
    QVERIFY2(section.contains("<div class=\"status-row\">") && section.contains(row), qPrintable(section));
    TreatmentOptions without;
    without.status_version = false;
    // With the option off the row must be gone from the whole document. The closing quote and
    // bracket in the needle keep it from matching a stylesheet rule for the same class.
    QVERIFY(!built_treatment(project, without).html.contains("status-row\">"));
}

// The valid rows read their colour from the themes table, so editing that table does not break
// them. Indexes 12 and -1 check both sides of the range, where reading the table would go out of
// bounds.
void tst_TreatmentHtml::card_highlight_follows_theme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("background");
    QTest::newRow("first colour") << 0 << QString::fromLatin1(themes[0].bg);
    QTest::newRow("last colour") << 9 << QString::fromLatin1(themes[9].bg);
    QTest::newRow("theme 12 is white") << 12 << "#ffffff";
    QTest::newRow("negative theme is white") << -1 << "#ffffff";
}

void tst_TreatmentHtml::card_highlight_follows_theme()
{
    QFETCH(int, theme);
    QFETCH(QString, background);
    Project project = harbour_project();
    find_scene(project, "Landing")->cards = {std::make_shared<Card>("<p>Rope burns</p>", QStringList{}, theme)};
    const QString section = scene_section(built_treatment(project).html, "Landing");
    // Compares the block as one unbroken string, from its label to the closing tags, so that an
    // extra element or a second card would fail as well as a wrong colour.
    QVERIFY2(section.contains("<div class=\"block cards-block\"><div class=\"sec-label\">Cards</div>"
                              "<div class=\"card-flow\"><span class=\"tcard\" style=\"background: "
                              + background + "\">Rope burns</span></div></div>"),
             qPrintable(section));
}

// An icon is taken only as 1 to 9; a card with neither text nor icon is left out, and a scene of
// such cards has no Cards block.
void tst_TreatmentHtml::cards_without_text_or_icon_are_skipped()
{
    // The directory is deleted when this object goes out of scope, so it has to live until the
    // document has been built from the icon file in it.
    QTemporaryDir icons;
    const QString icon_file = icons.filePath("3.png");
    QVERIFY(flat_picture(Qt::red, 16).save(icon_file));
    Project project = harbour_project();
    // Only the third card may survive: the first has a blank paragraph and no icon, the second has
    // icon 10, and the third has no text but a valid icon 3.
    find_scene(project, "Landing")->cards = {std::make_shared<Card>("<p> </p>"),
                                             std::make_shared<Card>("", QStringList{}, 0, 10),
                                             std::make_shared<Card>("<p><br></p>", QStringList{}, 0, 3)};
    find_scene(project, "Haggling")->cards = {std::make_shared<Card>("<html><body><p></p></body></html>"),
                                              std::make_shared<Card>("", QStringList{}, 0, 10)};
    // Icon 10 is mapped to the same existing file as icon 3. Its card must therefore be dropped
    // because of the number, not because a picture could not be found.
    const BuiltTreatment built = built_treatment(project, {}, {{}, {{3, icon_file}, {10, icon_file}}});
    const QString landing = scene_section(built.html, "Landing");
    QCOMPARE(landing.count("class=\"tcard\""), 1);
    // A pattern is used because the path of the written picture is not known beforehand. The span
    // must close right after the image, which shows that the empty paragraph left no text behind.
    QVERIFY2(landing.contains(QRegularExpression("<span class=\"tcard\" style=\"background: #[0-9a-f]{6}\">"
                                                 "<img class=\"tcard-icon\" src=\"file:///[^\"]+\\.png\" alt=\"\">"
                                                 "</span>")),
             qPrintable(landing));
    QVERIFY(!scene_section(built.html, "Haggling").contains("cards-block"));
    // One file for icon 3; the rejected icon 10 must not have been written either.
    QCOMPARE(built.picture_files.size(), 1);
}

// Rows for flattening a card to one line of inline text. Block bounds, line breaks and table cells
// turn into a single space, inline tags add none, and only b, i and u come out as tags.
void tst_TreatmentHtml::card_text_as_one_phrase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("paragraphs become one phrase") << "<p>First</p><p>second</p>"
                                                  << "First second";
    // The rule inside the style element must not leak into the phrase. The span is bold only
    // through its style attribute, and that is not turned into a b tag.
    QTest::newRow("rich-text document")
        << "<!DOCTYPE HTML><html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">p { margin: 0 "
           "}"
           "</style></head><body style=\" font-size:9pt;\"><p style=\"margin:0px;\">A <span style=\" "
           "font-weight:700;\">bold</span> move</p></body></html>"
        << "A bold move";
    QTest::newRow("strong and em") << "<strong>Loud</strong> and <em>soft</em>"
                                   << "<b>Loud</b> and <i>soft</i>";
    QTest::newRow("attributes dropped") << "<b class=\"x\" onclick=\"steal()\">Bold</b> <U>under</U>"
                                        << "<b>Bold</b> <u>under</u>";
    QTest::newRow("line breaks, lists, items") << "One<br>two<ul><li>three</li><li>four</li></ul>five"
                                               << "One two three four five";
    QTest::newRow("table cells and rows") << "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>"
                                          << "a b c";
    // Puts tag bounds inside words: a space added at each tag would give "ti de" and "po ol".
    QTest::newRow("inline bounds keep words whole") << "<b>ti</b>de <span>po</span>ol"
                                                    << "<b>ti</b>de pool";
    QTest::newRow("script and style dropped") << "<script>alert(1)</script><style>b{}</style>Safe"
                                              << "Safe";
    QTest::newRow("unclosed bold is closed") << "<b>bold to the end"
                                             << "<b>bold to the end</b>";
    // Closing tags with no opening partner would end elements of the page around the card, so they
    // are left out.
    QTest::newRow("stray closing tags dropped") << "</div></section>Text</b>"
                                                << "Text";
    // Entities are decoded first and then escaped once. Escaping the source as it stands would
    // turn "&amp;" into "&amp;amp;", and the bare quotes still need their own escape.
    QTest::newRow("characters escaped again") << "Fish &amp; chips &lt;3 \"now\""
                                              << "Fish &amp; chips &lt;3 &quot;now&quot;";
    QTest::newRow("plain text") << "Just words\n  and more"
                                << "Just words and more";
    QTest::newRow("comment dropped") << "a<!-- hidden -->b"
                                     << "ab";
}

void tst_TreatmentHtml::card_text_as_one_phrase()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QCOMPARE(card_inline_fragment(text), phrase);
}

// Unlike the card phrase, a note keeps its blocks: paragraphs, headings, quotes, lists and line
// breaks stay, and strong and em are left as they are and not rewritten to b and i.
void tst_TreatmentHtml::note_body_keeps_plain_structure_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("body");
    QTest::newRow("rich-text document")
        << "<html><head><style>p{}</style></head><body><p style=\"margin:0\">One  \t two</p><p><span>Three</span></p>"
           "</body></html>"
        << "<p>One two</p><p>Three</p>";
    // The id on the heading is the one attribute in this input and must be gone; everything else
    // comes through unchanged.
    QTest::newRow("kept tags without attributes")
        << "<h2 id=\"x\">Head</h2><blockquote>Q</blockquote><ol><li><strong>s</strong> <em>e</em></li></ol>a<br>b"
        << "<h2>Head</h2><blockquote>Q</blockquote><ol><li><strong>s</strong> <em>e</em></li></ol>a<br>b";
    // Links, tables and divs are unwrapped to their text, and the blanks at the outer edge are
    // trimmed.
    QTest::newRow("other tags keep their text")
        << "<div><a href=\"x\">link</a> <table><tr><td>cell</td></tr></table></div>"
        << "link cell";
    QTest::newRow("script dropped") << "<p>ok</p><script>bad()</script>"
                                    << "<p>ok</p>";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_TreatmentHtml::note_body_keeps_plain_structure()
{
    QFETCH(QString, html);
    QFETCH(QString, body);
    QCOMPARE(note_body_fragment(html), body);
}

// A tag with a picture shows it with the tag as alternative text and the display name as title;
// without one a pill shows the atlas item's name, or the tag itself when the atlas lacks it.
void tst_TreatmentHtml::tags_show_picture_or_name()
{
    Project project = harbour_project();
    // Only "mara" and "harbour" are put in the atlas. "ghost" is left out on purpose, so its pill
    // has to fall back to the tag itself.
    project.add_or_get_tag("mara", UNCATEGORISED_TAGS, "Mara Quill");
    project.add_or_get_tag("harbour", UNCATEGORISED_TAGS, "The Harbour");
    // "mara" is on both cards and the second also carries a blank tag. The row is expected in
    // order of first use without repeats or blanks: mara, ghost, harbour.
    find_scene(project, "Landing")->cards = {std::make_shared<Card>("One", QStringList{"mara", "ghost"}),
                                             std::make_shared<Card>("Two", QStringList{"harbour", "mara", ""})};
    // Only "harbour" is given a picture, so it becomes an image while the other two stay pills.
    const QString section =
        scene_section(built_treatment(project, {}, {{{"harbour", flat_picture(Qt::blue)}}, {}}).html, "Landing");
    QVERIFY2(
        section.contains(QRegularExpression(
            "<div class=\"block tags-block\"><div class=\"sec-label\">Tags</div><div class=\"tag-row\">"
            "<span class=\"tag-pill\">Mara Quill</span> <span class=\"tag-pill\">ghost</span> "
            "<img class=\"tag-icon\" src=\"file:///[^\"]+\\.png\" alt=\"harbour\" title=\"The Harbour\"></div></div>")),
        qPrintable(section));
    TreatmentOptions without;
    without.tags = false;
    QVERIFY(!built_treatment(project, without).html.contains("tags-block"));
}

// Links one item of several kinds to the same scene, together with items that must not appear, and
// checks the finished grid in one piece.
void tst_TreatmentHtml::sources_by_kind()
{
    Project project = harbour_project();
    const QString scene_id = find_scene(project, "Landing")->id;
    ordered_json image = linked_item(SOURCE_IMAGE, "Lighthouse", scene_id);
    image["thumb_b64"] = png_base64(Qt::yellow).toStdString();
    ordered_json note = linked_item(SOURCE_NOTE, "Tides", scene_id);
    note["html"] = "<p>High at <b>six</b></p>";
    // Gets no html, so it must be left out altogether, its name included.
    ordered_json empty_note = linked_item(SOURCE_NOTE, "Nothing", scene_id);
    ordered_json box = linked_item(SOURCE_STYLED_BOX, "Warning", scene_id);
    box["upper_text"] = "Mind";
    box["message_text"] = "the\ngap";
    box["lower_text"] = "hidden";
    // Switches the lower text off while it still has content: the expected box ends after the
    // message, so the flag decides and not the text.
    box["lower_enabled"] = false;
    // A type without a drawing of its own falls back to the plain form. As the name is blank, only
    // the kind is shown, without the dot that would separate the two.
    ordered_json other = linked_item("map", "", scene_id);
    // Linked to an id that no scene here has, so neither its name nor its text may reach the
    // scene.
    ordered_json elsewhere = linked_item(SOURCE_NOTE, "Other scene", "no-such-id");
    elsewhere["html"] = "<p>Elsewhere</p>";
    // The brace list is read as an object because each element is a pair starting with a string.
    // ordered_json keeps the albums in the order written, and the expected grid depends on it:
    // Research items first, then Boxes.
    project.gallery_albums = ordered_json{{"Research", ordered_json::array({image, note, empty_note})},
                                          {"Boxes", ordered_json::array({box, other, elsewhere})}};
    const QString section = scene_section(built_treatment(project).html, "Landing");
    // Used as a regular expression only for the picture's path; the rest is literal. Text added
    // here that has brackets, dots or other pattern characters would need escaping.
    const QString expected =
        "<div class=\"block sources-block\"><div class=\"sec-label\">Sources</div><div class=\"src-grid\">"
        "<div class=\"src src-image\"><img class=\"src-thumb\" src=\"file:///[^\"]+\\.png\" alt=\"\">"
        "<div class=\"src-cap\"><span class=\"src-kind\">Image</span> · Lighthouse</div></div>"
        "<div class=\"src src-note\"><div class=\"src-head\"><span class=\"src-kind\">Note</span> · "
        "Tides</div><div class=\"src-note-body\"><p>High at <b>six</b></p></div></div>"
        "<div class=\"src src-box\"><div class=\"src-head\"><span class=\"src-kind\">Box</span> · "
        "Warning</div><div class=\"sb-upper\">Mind</div><div class=\"sb-msg\">the<br>gap</div></div>"
        "<div class=\"src src-other\"><span class=\"src-kind\">map</span></div></div></div>";
    QVERIFY2(section.contains(QRegularExpression(expected)), qPrintable(section));
    QVERIFY(!section.contains("Nothing"));
    QVERIFY(!section.contains("Elsewhere"));
}

// A PDF item linked to a scene shows nothing; as the only linked item, the scene has no block.
void tst_TreatmentHtml::pdf_only_sources_give_no_block()
{
    Project project = harbour_project();
    project.gallery_albums = ordered_json{
        {"Papers", ordered_json::array({linked_item(SOURCE_PDF, "Chart", find_scene(project, "Landing")->id)})}};
    const QString html = built_treatment(project).html;
    // Makes sure the scene itself is in the document, so that the missing block is not just a
    // missing scene.
    QVERIFY(!scene_section(html, "Landing").isEmpty());
    QVERIFY(!html.contains("sources-block"));
    QVERIFY(!html.contains("Chart"));
}

// The tags nest in a fixed order, u outside i outside b, whatever the order of the keys: {"b",
// "u"} still gives u around b.
void tst_TreatmentHtml::table_cells_wrapped_by_format_data()
{
    QTest::addColumn<QString>("formats");  // of the one cell, as JSON
    QTest::addColumn<QString>("cell");
    QTest::newRow("bold and underline") << R"({"b": true, "u": true})"
                                        << "<td><u><b>Tide</b></u></td>";
    QTest::newRow("all three") << R"({"b": true, "i": true, "u": true})"
                               << "<td><u><i><b>Tide</b></i></u></td>";
    QTest::newRow("italic") << R"({"i": true})"
                            << "<td><i>Tide</i></td>";
    QTest::newRow("no formats") << R"({})"
                                << "<td>Tide</td>";
}

void tst_TreatmentHtml::table_cells_wrapped_by_format()
{
    QFETCH(QString, formats);
    QFETCH(QString, cell);
    ordered_json table = new_source_item(SOURCE_TABLE, "Times");
    // Three row shapes in one table: a normal row whose blank second cell becomes a non-breaking
    // space, a bare string taken as a row of one cell, and a number written out as text.
    table["rows"] = ordered_json::parse(R"([["Tide", ""], "loose", [3]])");
    // Formats are given for row 0, column 0 only. The other cells have no entry at all, so the
    // lookup has to cope with a grid smaller than the table.
    table["cell_fmt"] = ordered_json::array({ordered_json::array({ordered_json::parse(formats.toStdString())})});
    QCOMPARE(source_table_html(table), "<table class=\"src-table\"><tr>" + cell
                                           + "<td>&nbsp;</td></tr><tr><td>loose</td></tr><tr><td>3</td></tr></table>");
    // A table without rows gives no markup, not an empty table element.
    table["rows"] = ordered_json::array();
    QCOMPARE(source_table_html(table), QString());
}

// A picture shown by many scenes is one file; the document names it each time.
void tst_TreatmentHtml::pictures_written_once()
{
    Project project = harbour_project();
    ordered_json image = new_source_item(SOURCE_IMAGE, "Map");
    // Only the full picture is set here, where sources_by_kind sets the thumbnail; the item must
    // still be drawn with the src-thumb class.
    image["b64"] = png_base64(Qt::green).toStdString();
    image["links"] = ordered_json::array();
    for (const QString name : {"Landing", "Night Watch", "Leaving"}) {
        image["links"].push_back(find_scene(project, name)->id.toStdString());
        // Each scene gets a card of its own, so only the tag is shared and its picture is asked
        // for three times.
        find_scene(project, name)->cards = {std::make_shared<Card>("Hero", QStringList{"hero"})};
    }
    project.gallery_albums = ordered_json{{"Maps", ordered_json::array({image})}};
    const BuiltTreatment built = built_treatment(project, {}, {{{"hero", flat_picture(Qt::red)}}, {}});
    QCOMPARE(built.html.count("class=\"src-thumb\""), 3);
    QCOMPARE(built.html.count("class=\"tag-icon\""), 3);
    // Six image elements but two files: the map and the tag's picture.
    QCOMPARE(built.picture_files.size(), 2);
}

// Every option off but the book titles: the title page and one titled section per book, its acts,
// chapters and scenes there but empty.
void tst_TreatmentHtml::only_book_titles()
{
    Project project = harbour_project();
    project.books.append(std::make_shared<Book>("Second Book"));
    // Fills in the things the options switch off. Without this content their absence below would
    // say nothing about the options.
    find_scene(project, "Landing")->summary = "Summary";
    find_scene(project, "Landing")->notes = "Notes";
    find_scene(project, "Landing")->cards = {std::make_shared<Card>("Card", QStringList{"tag"})};
    find_act(project, "Arrival")->summary = "Act summary";
    TreatmentOptions options;
    // Pointers to the flags let one loop clear them. Notes are not in the list because they are
    // off by default, which scene_notes_read_as_plain_text checks. A new option that is on by
    // default has to be added here.
    for (bool* option : {&options.title_act, &options.title_chapter, &options.title_scene, &options.summary_book,
                         &options.summary_act, &options.summary_chapter, &options.summary_scene, &options.cards,
                         &options.tags, &options.status_version, &options.sources})
        *option = false;
    const QString html = built_treatment(project, options).html;
    // Cuts off the head, since the stylesheet there may name the very classes the checks below
    // want absent.
    const QString body = html.mid(html.indexOf("<body>"));
    QCOMPARE(body.count("<section class=\"book\"><div class=\"kicker\">Book</div><h1 class=\"book-title\">"), 2);
    QVERIFY(body.contains("<h1 class=\"book-title\">Second Book</h1>"));
    // An act section either is empty or opens straight into a nested section. Counting the two
    // forms shows that both acts are there with nothing, such as a title, in front of their
    // contents.
    QCOMPARE(body.count("<section class=\"act\"></section>") + body.count("<section class=\"act\"><section"), 2);
    QCOMPARE(body.count("<section class=\"scene\"></section>"), 4);
    // The needle "tag-" covers the row, the pills and the icons at once. Passing the needle as the
    // message tells which one was found.
    for (const char* absent :
         {"act-title", "chapter-title", "scene-title", "summary", "notes\"", "tcard", "tag-", "status-row\"", "Card"})
        QVERIFY2(!body.contains(absent), absent);
}

// Puts markup into names, a summary and a tag, so that both element text and attribute values are
// tried.
void tst_TreatmentHtml::project_text_is_escaped()
{
    Project project = harbour_project();
    project.books[0]->name = "<script>alert(\"x\")</script> & 'Co'";
    // Guards against filling a template by chained QString::arg calls: a later call would replace
    // the place markers that came in with the name.
    find_chapter(project, "Quay")->name = "Quay %2 %1";
    // The scene is looked up once and kept, because it is renamed on the next line and could no
    // longer be found as "Landing".
    const auto landing = find_scene(project, "Landing");
    landing->name = "Land<i>ing</i>";
    landing->summary = "</div></section><h1>Breakout";
    // The tag holds a quote and is given a picture below, so it lands in the alt attribute, where
    // an unescaped quote would end the value early.
    project.add_or_get_tag("q\"t", UNCATEGORISED_TAGS, "Quote \"Tag\" <x>");
    find_scene(project, "Haggling")->cards = {std::make_shared<Card>("Card", QStringList{"q\"t"})};
    const QString html = built_treatment(project, {}, {{{"q\"t", flat_picture(Qt::blue)}}, {}}).html;
    const QString body = html.mid(html.indexOf("<body>"));
    QVERIFY(!body.contains("<script>"));
    QVERIFY(body.contains("<h1>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#x27;Co&#x27;</h1>"));
    QVERIFY(body.contains("<h3 class=\"chapter-title\">Quay %2 %1</h3>"));
    QVERIFY(body.contains("<h4 class=\"scene-title\">Land&lt;i&gt;ing&lt;/i&gt;</h4>"));
    QVERIFY(body.contains("&lt;/div&gt;&lt;/section&gt;&lt;h1&gt;Breakout"));
    QVERIFY(body.contains("alt=\"q&quot;t\" title=\"Quote &quot;Tag&quot; &lt;x&gt;\">"));
    // Equal counts show that the summary's closing section tag did not get into the structure as a
    // real one.
    QCOMPARE(body.count("<section"), body.count("</section>"));
}

// Scene notes shown when asked for, read as plain text whether stored plain or as rich text.
void tst_TreatmentHtml::scene_notes_read_as_plain_text_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("block");
    // "<soon>" must stay visible: notes stored as plain text are escaped and not parsed, which
    // would swallow it as an unknown tag.
    QTest::newRow("plain lines") << "Check the tide\ntables <soon>"
                                 << "<div class=\"notes\">Check the tide<br>tables &lt;soon&gt;</div>";
    // Stored rich text loses its tags, and the bound between two paragraphs becomes a line break.
    QTest::newRow("rich text") << "<html><body><p>First</p><p>Second</p></body></html>"
                               << "<div class=\"notes\">First<br>Second</div>";
    QTest::newRow("blank") << "  \n "
                           << "";
}

void tst_TreatmentHtml::scene_notes_read_as_plain_text()
{
    QFETCH(QString, notes);
    QFETCH(QString, block);
    Project project = harbour_project();
    find_scene(project, "Leaving")->notes = notes;
    QVERIFY(!built_treatment(project).html.contains("class=\"notes\""));  // off unless asked for
    TreatmentOptions options;
    options.notes = true;
    const QString section = scene_section(built_treatment(project, options).html, "Leaving");
    if (block.isEmpty())
        QVERIFY(!section.contains("class=\"notes\""));
    else
        QVERIFY2(section.contains(block), qPrintable(section));
}

void tst_TreatmentHtml::page_follows_paper_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4") << "A4"
                        << "size: A4;";
    // The token "6x9" has to become two lengths in inches, while A4 and Letter are page size names
    // that CSS knows and pass through as they are.
    QTest::newRow("6x9 in (Trade)") << "6x9"
                                    << "size: 6in 9in;";
    QTest::newRow("Letter") << "Letter"
                            << "size: Letter;";
}

void tst_TreatmentHtml::page_follows_paper()
{
    QFETCH(QString, token);
    QFETCH(QString, size);
    TreatmentOptions options;
    options.paper_size = token;
    // A font name that tries to close the style element. HTML ends that element at the first
    // closing tag even inside a CSS string, so quoting the name alone would not hold it.
    options.font_family = "Lora</style><script>x()</script>";
    const QString html = built_treatment(harbour_project(), options).html;
    QVERIFY2(html.contains("@page {\n  " + size), qPrintable(html.left(600)));
    // Just the document's own closing tag may be left; a second one would come from the font name.
    QCOMPARE(html.count("</style>"), 1);
    // The angle brackets become the CSS escapes \3c and \3e. The space after each belongs to the
    // escape and ends it, so that a following hex digit is not read as part of the code.
    QVERIFY(html.contains(
        "font-family: 'Lora\\3c /style\\3e \\3c script\\3e x()\\3c /script\\3e ', 'EB Garamond', Georgia, serif;"));
}

// The moc include below has to stay in this source file: the class with Q_OBJECT is declared here
// and not in a header, so its meta-object code needs this definition in view.
TORVEL_TEST_MAIN(tst_TreatmentHtml)
#include "tst_treatment_html.moc"
