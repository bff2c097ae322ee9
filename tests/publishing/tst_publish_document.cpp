// Objective: the three Publisher documents hold what the writer chose, in order: front matter,
// the front paratext pages, the published chapters only (no heading and no contents entry for a
// chapter that prints nothing), separators between scenes, the back paratext, and CSS with the
// page, numbering and typography rules of the mode (left and right margins trading places on
// left-hand pages, the screenplay title page as tall as the paper). Inputs are a small book and
// settings records built here; the documents are read as text.
#include "publish_fixture.h"

#include "model/style_lookup.h"
#include "platform/json_text.h"
#include "publishing/font_face_css.h"
#include "publishing/picture_store.h"
#include "publishing/publisher_settings.h"
#include "support/picture_bytes.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The tests build documents from a small project held in memory and look for exact fragments in
// the HTML or in its style block, so even a changed space in the builders' output fails them.
// Slots ending in `_data` supply the rows for the slot named without that ending. Pictures are
// checked through a store in a temporary folder, and the settings records are also read on their
// own, with no document built.
class tst_PublishDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void quick_publish_document();
    void unpublished_chapter_prints_nothing_data();
    void unpublished_chapter_prints_nothing();
    void scene_separators();
    void paratext_pages();
    void book_without_acts();
    void screenplay_document();
    void screenplay_title_page_height_data();
    void screenplay_title_page_height();
    void alternate_margins_data();
    void alternate_margins();
    void styled_book_primary_font();
    void styled_book_contents();
    void preview_from_second_chapter();
    void page_numbers_data();
    void page_numbers();
    void settings_that_are_no_css_read_as_defaults();
    void settings_records_read_leniently();
    void combined_content_follows_the_content_type();
    void debug_copy_written();
    void later_build_names_the_pictures_again_data();
    void later_build_names_the_pictures_again();
    void writer_picture_files_become_the_runs_data();
    void writer_picture_files_become_the_runs();
};

namespace {

// Gives the shape the builders read: the page's keys at the top level, with the mode's own record
// beside them under the mode's name.
ordered_json settings_of(const char* mode, const ordered_json& record, const ordered_json& page = {})
{
    // A `page` left at its default is JSON null and not an object, so an empty object takes its
    // place before the record is added.
    ordered_json settings = page.is_object() ? page : ordered_json::object();
    settings[mode] = record;
    return settings;
}

// The text between the body's start tag and the paratext after it.
QString body_of(const QString& html, const QString& body_class)
{
    // The search stops before the tag's end because a style attribute follows the class. The
    // returned text begins with this start tag.
    const qsizetype start = html.indexOf(QStringLiteral("<div class=\"%1\"").arg(body_class));
    // Only a closing tag on a line of its own ends the body; the divs of headings and scenes close
    // in the middle of a line and are passed over.
    const qsizetype end = html.indexOf(QStringLiteral("\n</div>\n"), start);
    // Either marker missing gives an empty string, in which every later search for a fragment
    // fails.
    return start < 0 || end < 0 ? QString() : html.mid(start, end - start);
}

QString style_of(const QString& html)
{
    // The result keeps the opening style tag and stops before the closing one, so the page's
    // markup can't satisfy a check meant for the CSS.
    const qsizetype start = html.indexOf(QStringLiteral("<style>"));
    return html.mid(start, html.indexOf(QStringLiteral("</style>")) - start);
}

}  // namespace

void tst_PublishDocument::initTestCase()
{
    use_staged_program_folder();
    // Silences the publisher's info messages for the whole process; its warnings still reach the
    // test log.
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
}

void tst_PublishDocument::quick_publish_document()
{
    const Project project = lighthouse_project();
    // The test adds no settings of its own, so the fonts, sizes and margins expected below are the
    // ones used when the writer has chosen nothing.
    const PublishDocument document = get_quick_publish_content(request_for(project));
    const QString& html = document.html;
    QVERIFY(html.startsWith(QStringLiteral("<html><head><meta charset=\"utf-8\"/><style>")));
    QCOMPARE(document.page_size, QStringLiteral("A4"));
    // Only the form of the id can be checked, 32 lowercase hexadecimal digits, since its value
    // differs from one build to the next.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(document.render_id).hasMatch());
    // The ampersand of the book's title must come out escaped, as the title is plain text placed
    // into HTML.
    QVERIFY(html.contains(QStringLiteral(
        "<div style=\"text-align: center; font-weight: bold; font-family: 'EB Garamond', serif; font-size: 32pt; "
        "color: #000000;\">The Lighthouse &amp; the Sea<br/></div>")));
    QVERIFY(html.contains(QStringLiteral(
        "<p class=\"chapter-h1\" style=\"font-family: 'EB Garamond', serif; font-size: 18pt; color: #000000; "
        "text-align: center; font-weight: bold; margin-top: 0; margin-bottom: 10px;\">Storm</p>")));
    // The opening tab became the indent; the editor's font went.
    QVERIFY(
        html.contains(QStringLiteral("<p style=\"text-indent:2.00em;\"><span>The boat came in at dusk.</span></p>")));
    const QString style = style_of(html);
    // CSS lists margins as top, right, bottom, left: 20 mm above and below, 25 mm at the sides.
    QVERIFY(style.contains(QStringLiteral("@page { margin: 20mm 25mm 20mm 25mm; size: A4; }")));
    QVERIFY(style.contains(QStringLiteral(
        "body { margin: 0; padding: 0; font-family: 'EB Garamond', serif; font-size: 12pt; color: #000000; "
        "text-align: justify; counter-reset: bodyp 0; }")));
    // The important flag is what lets this rule win over alignment written inline on a paragraph.
    QVERIFY(style.contains(QStringLiteral("text-align: justify !important; white-space: normal; }")));
    // Paragraphs inside list items lose the margin and first-line indent that body paragraphs
    // carry, so their text stays beside the bullet or number.
    QVERIFY(style.contains(QStringLiteral(".ebook-body li p { margin: 0 !important; text-indent: 0 !important; }")));
    // The counter is reset in the body rule even with page numbers off; what must be missing is
    // the increment, which appears only when pages are numbered.
    QVERIFY(!style.contains(QStringLiteral("counter-increment")));
}

void tst_PublishDocument::unpublished_chapter_prints_nothing_data()
{
    // Both rows look for Calm as number three. Arrival and Storm take one and two, and the
    // unpublished chapter between the acts' printed chapters uses up no number.
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("contents_entry");
    QTest::newRow("Quick Publish") << "Quick Publish"
                                   << "Part 3: Calm</p>";
    QTest::newRow("Styled Book") << "Styled Book"
                                 << "<ol start=\"3\"><li>Calm<ul><li>Morning</li></ul></li></ol>";
}

// "Unsent Letters" holds only a scene that is not published: neither the contents nor the body
// name it, and the chapter after it is the third, in the next act too.
void tst_PublishDocument::unpublished_chapter_prints_nothing()
{
    QFETCH(QString, content_type);
    QFETCH(QString, contents_entry);
    const Project project = lighthouse_project();
    // The scenes are switched on in the Styled Book contents so that its row shows Morning nested
    // under Calm; the Quick Publish row expects its chapter line alone.
    PublishRequest request =
        request_for(project, {{"content_type", content_type.toStdString()}, {"styled_book", {{"toc_scenes", true}}}});
    // A label set on the request shows that the Quick Publish entry takes its wording from there:
    // "Part 3: Calm". The Styled Book list has a bare number.
    request.chapter_label = QStringLiteral("Part");
    const QString html = get_combined_content(request).html;
    QVERIFY(html.contains(contents_entry));
    QVERIFY(html.contains(QStringLiteral("Storm")));
    // The whole document is searched, so one check covers both the contents and the body.
    QVERIFY(!html.contains(QStringLiteral("Unsent Letters")));
    QVERIFY(!html.contains(QStringLiteral("Never sent.")));
}

// Boat ends with a blank paragraph, so Quay follows it directly; a chapter's first scene never
// gets a separator.
void tst_PublishDocument::scene_separators()
{
    Project project = lighthouse_project();
    const QString separator = QStringLiteral("<p style=\"margin: 0; padding: 0;\">&nbsp;</p>");
    // With the project as built the count is zero: Boat's own blank paragraph already makes the
    // gap before Quay.
    QCOMPARE(body_of(get_quick_publish_content(request_for(project)).html, "ebook-body").count(separator), 0);
    // The chapter is shared with the project, so changes made through this pointer show up in the
    // next document built.
    const auto arrival = find_chapter(project, "Arrival");
    // Boat's new text has no blank paragraph at its end, so the gap before Quay now needs a
    // separator.
    arrival->scenes[0]->store_text(SceneTextKind::Book, 1, book_html({"The boat came in."}));
    // A third scene in the chapter gives a second gap: Boat, Quay and Lamp are three scenes with
    // two separators between them.
    arrival->scenes.append(written_scene("Lamp", {"The lamp turned."}));
    const QString body = body_of(get_quick_publish_content(request_for(project)).html, "ebook-body");
    QCOMPARE(body.count(separator), 2);
    // The first separator has to fall between Boat's text and Quay's, which rules out one placed
    // ahead of the chapter's first scene.
    QVERIFY(body.indexOf(separator) > body.indexOf(QStringLiteral("The boat came in.")));
    QVERIFY(body.indexOf(separator) < body.indexOf(QStringLiteral("She stepped")));
}

void tst_PublishDocument::paratext_pages()
{
    Project project = lighthouse_project();
    find_scene(project, "Dedication")->store_text(SceneTextKind::Book, 1, {});
    // The scene is left without any text for the version the book prints, while the scene itself
    // stays in the project.
    find_scene(project, "Dedication")->book_versions[1].clear();
    const QString html = get_quick_publish_content(request_for(project)).html;
    // An emptied paratext scene still takes a page of its own; a non-breaking space gives that
    // page something to hold.
    const QString blank_page =
        QStringLiteral("<div class=\"ebook-paratext-scene\" style=\"page: ebook-paratext; page-break-after: always;\">"
                       "<p style=\"margin:0;padding:0;\">&nbsp;</p></div>");
    const qsizetype front = html.indexOf(blank_page);
    const qsizetype body = html.indexOf(QStringLiteral("<div class=\"ebook-body\""));
    const qsizetype back = html.indexOf(QStringLiteral("Thanks for reading."));
    // A blank page that was not found has position -1, which can't exceed the other position, so
    // this comparison also proves that it is there.
    QVERIFY(front > html.indexOf(QStringLiteral("ebook-front-matter")));
    QVERIFY(front < body);
    QVERIFY(back > body);
    // The back page must follow the body's closing tag, not just come late in the text, or it
    // would print under the body's page rules.
    QVERIFY(!body_of(html, "ebook-body").contains(QStringLiteral("Thanks")));
}

void tst_PublishDocument::book_without_acts()
{
    Project project;
    // A book with no acts is the smallest input the builders accept here; they must give a whole
    // document rather than fail on the missing chapters.
    project.books = {std::make_shared<Book>(QStringLiteral("Empty"))};
    const QString quick = get_quick_publish_content(request_for(project)).html;
    QVERIFY(quick.contains(QStringLiteral("Empty<br/></div>")));
    // The contents page keeps its heading and its page break although there is nothing to list.
    QVERIFY(quick.contains(QStringLiteral(">Table of Contents</p><div style=\"page-break-after: always;\"></div>")));
    QVERIFY(quick.contains(QStringLiteral("<div class=\"ebook-body\" style=\"page: ebook-body;\">\n</div>")));
    // Quick Publish leaves an empty body div, while the screenplay puts a notice in its place.
    const QString script = get_screenplay_content(request_for(project)).html;
    QVERIFY(script.contains(QStringLiteral(
        "<div class=\"screenplay-body\" style=\"page: screenplay-body;\">\n"
        "<p style=\"text-align:center;font-size:18pt;color:#999;margin-top:200px\">No screenplay content yet.</p>\n"
        "</div>")));
}

// Headings are numbered across the scenes of the whole script; no chapter headings, no
// paratext, and scenes without a script print nothing.
void tst_PublishDocument::screenplay_document()
{
    const Project project = lighthouse_project();
    // The title carries an ampersand, and the two multi-line fields carry a tab and empty lines,
    // to show how each is turned into HTML.
    const QString html =
        get_screenplay_content(request_for(project, settings_of("screenplay", {{"title", "Tides & Storms"},
                                                                               {"written_by", "A. Writer"},
                                                                               {"info", "  \nBased on a true\tstory\n"},
                                                                               {"contact_info", "Agent\n\nPhone"}})))
            .html;
    const QString body = body_of(html, "screenplay-body");
    // The first two headings come from one chapter and the third from the next, so the 3 shows
    // that numbering does not start over with a chapter.
    QVERIFY(body.contains(QStringLiteral("1.</span><span style=\"font-weight: bold;\">INT. BOAT - DUSK</span>")));
    QVERIFY(body.contains(QStringLiteral("2.</span><span style=\"font-weight: bold;\">EXT. QUAY - NIGHT</span>")));
    QVERIFY(body.contains(QStringLiteral("3.</span><span style=\"font-weight: bold;\">EXT. ROCKS - NIGHT</span>")));
    QVERIFY(body.contains(QStringLiteral("margin-left:211px;")));
    // Searched in the body alone: the title page holds "Tides & Storms", which contains the
    // chapter's name.
    QVERIFY(!body.contains(QStringLiteral("Storm")));
    // The script's font is set once in the style block, so its paragraphs must not repeat it
    // inline.
    QVERIFY(!body.contains(QStringLiteral("font-family:'Courier Prime'")));
    QVERIFY(!html.contains(QStringLiteral("Dedication")) && !html.contains(QStringLiteral("For M.")));
    QVERIFY(html.contains(QStringLiteral("font-weight: bold;\">Tides &amp; Storms</div>")));
    // The tab comes out as eight spaces, and the newline that ends the text adds no further line:
    // the block closes right after "story".
    QVERIFY(html.contains(QStringLiteral(
        "<div style=\"height: 18px;\"></div><div style=\"font-size: 10pt; margin: 2px 0;\">Based on a true        story"
        "</div></div>")));
    // The empty line between the two contact lines is dropped, leaving one div for each line that
    // has text.
    QVERIFY(html.contains(QStringLiteral("line-height: 1.25;\"><div>Agent</div><div>Phone</div></div></div>")));
    const QString style = style_of(html);
    // The record asks for no page numbers, yet the body's page rule counts: a screenplay numbers
    // its pages without being told to.
    QVERIFY(style.contains(QStringLiteral("@page screenplay-body { counter-increment: bodyp 1; @top-right")));
    QVERIFY(style.contains(QStringLiteral("font-family: 'Courier Prime', serif; font-size: 12pt; color: black;")));
    const QString faces = build_screenplay_font_face_css(QStringLiteral("Courier Prime"));
    // Any string contains the empty string, so the font rules are first shown not to be empty;
    // otherwise the second check would prove nothing.
    QVERIFY(!faces.isEmpty() && style.contains(faces));
}

void tst_PublishDocument::screenplay_title_page_height_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QString>("height");
    // The height is the paper's less both margins. A4: 297 - 20 - 20 = 257 mm. US Letter: 279.4 -
    // 25 - 25 = 229.4 mm.
    QTest::newRow("A4") << "A4" << 20 << 20 << "257.00mm";
    QTest::newRow("Letter") << "Letter (US)" << 25 << 25 << "229.40mm";
    // Legal is 355.6 mm tall, so 20 mm margins leave 315.6 mm; a height taken from A4 or Letter
    // would come out too short.
    QTest::newRow("Legal is as tall as Legal") << "Legal (US)" << 20 << 20 << "315.60mm";
    QTest::newRow("A5 is as tall as A5") << "A5" << 10 << 15 << "185.00mm";
    // A5 is 210 mm tall, and two margins of 70 mm would leave 70 mm, which the lower limit raises
    // to 80.
    QTest::newRow("never under 80 mm") << "A5" << 70 << 70 << "80.00mm";
}

void tst_PublishDocument::screenplay_title_page_height()
{
    QFETCH(QString, paper);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QString, height);
    const Project project = lighthouse_project();
    const QString html =
        get_screenplay_content(
            request_for(project, {{"paper_size", paper.toStdString()}, {"margin_top", top}, {"margin_bottom", bottom}}))
            .html;
    QVERIFY2(
        html.contains(
            QStringLiteral("<div class=\"screenplay-title-page\" style=\"position: relative; height: %1;").arg(height)),
        qPrintable(html.left(2000)));
}

void tst_PublishDocument::alternate_margins_data()
{
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<QString>("rules");
    // In the order top, right, bottom, left, a right-hand page has 30 mm on its right and 20 mm on
    // its left. On a left-hand page the two swap, so the 20 mm margin stays at the binding; top
    // and bottom stay as they are.
    QTest::newRow("facing pages") << true
                                  << "@page { size: Letter; background: #ffffff; }\n"
                                     "@page :right { margin: 10mm 30mm 15mm 20mm; background: #ffffff; }\n"
                                     "@page :left { margin: 10mm 20mm 15mm 30mm; background: #ffffff; }";
    // Without alternation one rule serves all pages and holds size and margins together.
    QTest::newRow("single pages") << false
                                  << "@page { margin: 10mm 30mm 15mm 20mm; size: Letter; background: #ffffff; }";
}

void tst_PublishDocument::alternate_margins()
{
    QFETCH(bool, alternate);
    QFETCH(QString, rules);
    const Project project = lighthouse_project();
    // All four margins differ, so a mix-up of any two sides changes the expected text. The "(US)"
    // of the paper's label does not reach the CSS, which knows the size as Letter.
    const ordered_json page{{"paper_size", "Letter (US)"},
                            {"margin_top", 10},
                            {"margin_bottom", 15},
                            {"margin_left", 20},
                            {"margin_right", 30}};
    const QString html = get_styled_book_content(
                             request_for(project, settings_of("styled_book", {{"alternate_margins", alternate}}, page)))
                             .html;
    QVERIFY2(style_of(html).contains(rules), qPrintable(style_of(html).right(1500)));
}

// A style naming its paragraph font with the "Torvel " prefix prints in that family alone; its
// page colour fills the page and its text colour is the body's.
void tst_PublishDocument::styled_book_primary_font()
{
    TempProgram program;
    // The style has to be on disk before the document is built, under the name that `style_name`
    // gives: "Harbour" is Harbour.json.
    program.write(
        "program/styles/Harbour.json",
        dumps(ordered_json{{"page", {{"background", "#fdf6e3"}}},
                           {"p", {{"font_family", "Torvel Lora"}, {"font_size", 15.7}, {"color", "#333333"}}}})
            .c_str());
    const Project project = lighthouse_project();
    const QString html =
        get_styled_book_content(
            request_for(project, settings_of("styled_book", {{"style_name", "Harbour"}, {"number_pages", true}})))
            .html;
    const QString style = style_of(html);
    // The size of 15.7 loses its fraction and is not rounded up to 16, and the family appears
    // without its prefix.
    QVERIFY(style.contains(
        QStringLiteral("body { margin: 0; padding: 0; font-family: 'Lora', serif; font-size: 15px; color: #333333; "
                       "counter-reset: bodyp 0; }")));
    QVERIFY(style.contains(QStringLiteral("background: #fdf6e3; }")));
    // The page number takes its font, size and colour from the style's paragraph settings, so it
    // matches the text above it.
    QVERIFY(style.contains(QStringLiteral(
        "@page sb-body { counter-increment: bodyp 1; font-family: 'Lora', serif; font-size: 15px; color: #333333; "
        "font-weight: normal; @bottom-center { content: counter(bodyp); font-family: 'Lora', serif;")));
    // Paratext pages show no number, and this rule has no increment, so they don't use up a number
    // of the body either.
    QVERIFY(style.contains(QStringLiteral("@page sb-paratext { @bottom-center { content: ''; } }")));
}

void tst_PublishDocument::styled_book_contents()
{
    const Project project = lighthouse_project();
    // Chapters are off while acts and scenes are on, the combination in which scenes have no
    // chapter entry to hang from.
    const ordered_json record{{"toc_heading_text", "In <this> book"},
                              {"toc_heading_level", "Heading 2"},
                              {"toc_acts", true},
                              {"toc_chapters", false},
                              {"toc_scenes", true},
                              {"toc_scenes_list", "Ordered"},
                              {"render_scene_titles", true}};
    const QString html = get_styled_book_content(request_for(project, settings_of("styled_book", record))).html;
    // Act One shows two lists in a row, one for each of its chapters, although the chapters
    // themselves go unnamed. The heading's angle brackets are escaped, and its level gives an h2.
    QVERIFY(html.contains(QStringLiteral(
        "<div class=\"styled-book sb-content sb-front-matter\" style=\"page: sb-front;\"><h2>In &lt;this&gt; book</h2>"
        "<h1>Act One</h1><ol><li>Boat</li><li>Quay</li></ol><ol><li>Rocks</li></ol><h1>Act Two</h1>"
        "<ol><li>Morning</li></ol><div style=\"page-break-after: always;\"></div></div>")));
    const QString body = body_of(html, "styled-book sb-body");
    // Leaving chapters out of the contents doesn't take their headings out of the body. The
    // chapter starts a new page, and the scene's title follows on that page one level lower.
    QVERIFY(body.contains(
        QStringLiteral("<div class=\"sb-content\" style=\"page-break-before: always;\"><h1>Arrival</h1></div>\n"
                       "<div class=\"sb-content\"><h2>Boat</h2></div>\n<div class=\"sb-content\">")));
    // Scene titles are on, yet the paratext page starts straight with its text: its scene's name
    // is not printed.
    QVERIFY(html.contains(QStringLiteral(
        "<div class=\"styled-book sb-paratext-scene\" style=\"page: sb-paratext; page-break-after: always;\">"
        "<div class=\"sb-content\"><p style=\"text-indent:0px\"><span>For M.</span></p></div></div>")));
}

// The second chapter selected: no cover, title or contents, the front paratext still, then the
// body from that chapter on.
void tst_PublishDocument::preview_from_second_chapter()
{
    const Project project = lighthouse_project();
    PublishRequest request = request_for(project);
    request.preview = true;
    // The selection is the chapter object of this same project, not a name, and it marks where the
    // body starts.
    request.selection = find_chapter(project, "Storm");
    const PublishDocument document = get_quick_publish_content(request);
    QVERIFY(!document.html.contains(QStringLiteral("ebook-front-matter")));
    QVERIFY(document.html.contains(QStringLiteral("For M.")));
    // Only the body is searched for the chapters that should be gone, after the front matter and
    // the paratext were checked in the whole document.
    const QString body = body_of(document.html, "ebook-body");
    QVERIFY(!body.contains(QStringLiteral("Arrival")));
    QVERIFY(body.contains(QStringLiteral("Storm")) && body.contains(QStringLiteral("Calm")));
    // "The storm broke over the rocks.", "The sea lay still." and "Thanks for reading."
    QCOMPARE(document.preview_words, qint64(13));
    // The total also covers the chapters ahead of the selection, so it must be larger than the
    // preview's count.
    QVERIFY(document.total_words > document.preview_words);
    // With the first chapter selected the preview starts at the very beginning, so the cover,
    // title and contents come back.
    request.selection = find_chapter(project, "Arrival");
    QVERIFY(get_quick_publish_content(request).html.contains(QStringLiteral("ebook-front-matter")));
}

void tst_PublishDocument::page_numbers_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("rule");
    // The counter grows on body pages only, and front and paratext pages blank out their number,
    // so the first body page is number 1 however many pages precede it.
    QTest::newRow("Quick Publish")
        << "Quick Publish"
        << "@page ebook-body { counter-increment: bodyp 1; font-family: 'EB Garamond', serif; font-size: 12pt; "
           "color: #000000; font-weight: normal; @bottom-center { content: counter(bodyp); font-family: "
           "'EB Garamond', serif; font-size: 12pt; color: #000000; font-weight: normal; } }\n"
           "@page ebook-front { @bottom-center { content: ''; } }\n"
           "@page ebook-paratext { @bottom-center { content: ''; } }";
    // The screenplay's number stands at the top right with a full stop after it; the general page
    // rule blanks that corner on the pages outside the body.
    QTest::newRow("Screenplay") << "Screenplay"
                                << "@page screenplay-body { counter-increment: bodyp 1; @top-right { content: "
                                   "counter(bodyp) '.'; font-family: 'Courier Prime', 'Courier New', monospace; "
                                   "font-size: 12pt; font-weight: normal; font-style: normal; vertical-align: top; "
                                   "padding-top: 9mm; } }\n@page { @top-right { content: ''; } }";
}

void tst_PublishDocument::page_numbers()
{
    QFETCH(QString, content_type);
    QFETCH(QString, rule);
    const Project project = lighthouse_project();
    // The switch is set in the Quick Publish record alone; the screenplay row shows its numbers
    // without it.
    const QString html = get_combined_content(request_for(project, {{"content_type", content_type.toStdString()},
                                                                    {"ebook", {{"number_pages", true}}}}))
                             .html;
    QVERIFY2(style_of(html).contains(rule), qPrintable(style_of(html).right(1200)));
}

// A project file may carry anything; what is no font name, colour or choice never reaches CSS.
void tst_PublishDocument::settings_that_are_no_css_read_as_defaults()
{
    const Project project = lighthouse_project();
    // A bad value is dropped whole and not cut back to its valid start: "red; background: black"
    // gives the default #000000, not red.
    const ordered_json hostile{{"font_family", "x'; } body { background: url(file:///etc/passwd"},
                               {"text_color", "red; background: black"},
                               {"text_align", "Justified; color: red"},
                               {"font_size", 300}};
    const QString style = style_of(get_quick_publish_content(request_for(project, settings_of("ebook", hostile))).html);
    // Colours are written as hexadecimal here, so the word "black" could only come from the
    // settings.
    QVERIFY(!style.contains(QStringLiteral("passwd")) && !style.contains(QStringLiteral("black")));
    QVERIFY(style.contains(QStringLiteral(
        "body { margin: 0; padding: 0; font-family: 'EB Garamond', serif; font-size: 24pt; color: #000000; "
        "text-align: justify;")));
}

// Older projects name the Styled Book cover `title_image_path`; values of the wrong type read as
// their defaults, and numbers stay within their ranges.
void tst_PublishDocument::settings_records_read_leniently()
{
    QCOMPARE(StyledBookSettings::from_dict({{"title_image_path", "/covers/old.png"}}).cover_path, "/covers/old.png");
    // With both names present the newer `cover_path` wins; the old one is used only in its
    // absence.
    QCOMPARE(
        StyledBookSettings::from_dict({{"title_image_path", "/covers/old.png"}, {"cover_path", "/new.png"}}).cover_path,
        "/new.png");
    // 40 lies over the range for a tab and is held at its upper limit, 12.
    const StyledBookSettings styled = StyledBookSettings::from_dict({{"tab_size", 40}, {"toc_acts", "yes"}});
    QCOMPARE(styled.indent.tab_size, 12);
    QVERIFY(styled.toc_acts);
    // A title of the wrong type and a heading style that is not among the choices both fall back
    // to their defaults.
    const ScreenplaySettings script = ScreenplaySettings::from_dict({{"title", 7}, {"heading_style", "Italic"}});
    QCOMPARE(script.title, "My Screenplay");
    QCOMPARE(script.heading_style, "Bold");
    // -5 is a number and is raised to the limit 0, while "30" is a string: it is not converted,
    // and the margin takes its default of 25.
    const PageSetup page = PageSetup::from_dict({{"margin_top", -5}, {"margin_left", "30"}, {"paper_size", "A5"}});
    QCOMPARE(page.margin_top, 0);
    QCOMPARE(page.margin_left, 25);
    QCOMPARE(page.paper_label, "A5");
    // A record that is an array and not an object is read as if it were empty, so its fields get
    // their defaults.
    QCOMPARE(QuickPublishSettings::from_dict(ordered_json::array()).font_family, "EB Garamond");
}

void tst_PublishDocument::combined_content_follows_the_content_type()
{
    const Project project = lighthouse_project();
    const auto html_for = [&](const char* type) {
        return get_combined_content(request_for(project, {{"content_type", type}})).html;
    };
    QVERIFY(html_for("Quick Publish").contains(QStringLiteral("class=\"ebook-body\"")));
    QVERIFY(html_for("Styled Book").contains(QStringLiteral("class=\"styled-book sb-body\"")));
    QVERIFY(html_for("Screenplay").contains(QStringLiteral("class=\"screenplay-body\"")));
    // This type gives no HTML from here, so a caller has to be ready for an empty document.
    QVERIFY(html_for("Designed Book").isEmpty());
    // A type that is not known falls back to Quick Publish instead of giving nothing.
    QVERIFY(html_for("Something else").contains(QStringLiteral("class=\"ebook-body\"")));
    // Two builds of the same project with the same settings get different ids, so an id names one
    // build and says nothing about equal content.
    QVERIFY(get_combined_content(request_for(project)).render_id
            != get_combined_content(request_for(project)).render_id);
}

void tst_PublishDocument::debug_copy_written()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.html"));
    // The variable holds the path of the copy and is read while the document is built, so it must
    // be set before that call.
    qputenv("TORVEL_DEBUG_HTML", path.toUtf8());
    const Project project = lighthouse_project();
    const QString html = get_styled_book_content(request_for(project)).html;
    // Cleared before the first check, because a failing check leaves the function at once and the
    // variable would stay set for the tests that follow.
    qunsetenv("TORVEL_DEBUG_HTML");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), html);
}

void tst_PublishDocument::later_build_names_the_pictures_again_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<bool>("preview");  // a whole book's pictures are decoded ahead, a preview's as met
    QTest::newRow("Quick Publish") << "Quick Publish" << false;
    QTest::newRow("Styled Book") << "Styled Book" << false;
    QTest::newRow("Styled Book preview") << "Styled Book" << true;
}

// The Publisher's runs share a store: the second build names the file the first wrote and
// writes none, however the picture reached the document.
void tst_PublishDocument::later_build_names_the_pictures_again()
{
    QFETCH(QString, content_type);
    QFETCH(bool, preview);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QByteArray png = encoded_picture(QSize(6, 4), "png");
    const QString writer_file = elsewhere.filePath("gull.png");
    {
        // The inner block closes the file, so its bytes are on disk before the document is built.
        QFile file(writer_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is called gull.png but holds JPEG data; the store names its copy by the data,
        // which is why a .jpeg is expected below.
        file.write(encoded_picture(QSize(3, 5), "jpg"));
    }
    Project project = lighthouse_project();
    // One picture is kept as Base64 in the gallery and reached by an insert token, the other is a
    // file named by an image tag, so both ways into the document are covered.
    project.gallery_albums = ordered_json{
        {"Pictures", {{{"id", "img1"}, {"type", "image"}, {"name", "Quay"}, {"b64", png.toBase64().toStdString()}}}}};
    find_scene(project, "Quay")
        ->store_text(SceneTextKind::Book, 1,
                     book_html({"She stepped [insert:image|img1|] onto the quay.",
                                QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(writer_file).toString())}));
    PublishRequest request = request_for(project, {{"content_type", content_type}});
    request.preview = preview;
    // Both builds use this one request and so the same store; with a store each, the second build
    // could not know the files of the first.
    request.picture_store = std::make_shared<PictureStore>(folder.path());

    const PublishDocument first = get_combined_content(request);
    QVERIFY(first.picture_problems.isEmpty());
    const QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    // The numbers follow the order in the scene: the token's picture comes first, then the tag's.
    // This holds for rows that decode ahead too.
    QCOMPARE(files, QStringList({"picture-1.png", "picture-2.jpeg"}));
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        // Opening for writing empties the file, so "marked" becomes its whole content.
        QVERIFY(file.open(QIODevice::WriteOnly));  // marked, to show whether the next build writes it again
        file.write("marked");
    }
    const PublishDocument second = get_combined_content(request);
    QVERIFY(second.picture_problems.isEmpty());
    QCOMPARE(second.file_folders(), QStringList{folder.path()});
    // The same list as before means that the second build added no file and removed none.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), files);
    for (const QString& name : files) {
        const QString address = QUrl::fromLocalFile(folder.filePath(name)).toString();
        QVERIFY2(first.html.contains(address) && second.html.contains(address), qPrintable(name));
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A file written again would hold picture data here; the mark is still there, so the
        // second build only named it.
        QCOMPARE(file.readAll(), QByteArray("marked"));
    }
}

void tst_PublishDocument::writer_picture_files_become_the_runs_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("in_note");  // shown by a drawn Sources note, not typed into the scene
    // "Quay" is a scene of the body and "Dedication" one of the paratext, whose pages are built
    // apart from it, so each needs its own rows.
    QTest::newRow("Quick Publish, typed") << "Quick Publish"
                                          << "Quay" << false;
    QTest::newRow("Styled Book, typed") << "Styled Book"
                                        << "Quay" << false;
    QTest::newRow("Quick Publish, typed on a paratext page") << "Quick Publish"
                                                             << "Dedication" << false;
    QTest::newRow("Styled Book, typed on a paratext page") << "Styled Book"
                                                           << "Dedication" << false;
    QTest::newRow("Quick Publish, in a note") << "Quick Publish"
                                              << "Quay" << true;
    QTest::newRow("Styled Book, in a note") << "Styled Book"
                                            << "Quay" << true;
}

// A picture file from the writer's disk, wherever it stands, is named by its copy among the run's
// pictures, which the renderer may read; the document never names the writer's own path.
void tst_PublishDocument::writer_picture_files_become_the_runs()
{
    QFETCH(QString, content_type);
    QFETCH(QString, scene);
    QFETCH(bool, in_note);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString writer_file = elsewhere.filePath("gull.jpg");
    {
        QFile file(writer_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encoded_picture(QSize(3, 5), "jpg"));
    }
    // The address takes the same form in the tag and in the final check, so the search looks for
    // exactly what went in.
    const QString writer_address = QUrl::fromLocalFile(writer_file).toString();
    const QString picture = QStringLiteral("<img src=\"%1\">").arg(writer_address);
    Project project = lighthouse_project();
    // For a note the picture's tag stands in the note's HTML, and the scene holds only the token
    // that draws the note.
    if (in_note) {
        ordered_json note{{"id", "n1"}, {"type", "note"}, {"name", "Gulls"}};
        note["html"] = ("<p>Gulls:</p><p>" + picture + "</p>").toStdString();
        project.gallery_albums = ordered_json{{"Notes", {note}}};
    }
    // Either the token or the tag itself goes into the scene, never both, so the picture has one
    // way into the document.
    find_scene(project, scene)
        ->store_text(SceneTextKind::Book, 1,
                     book_html({in_note ? QStringLiteral("See [insert:note|n1|] there.") : "Gulls " + picture}));
    PublishRequest request = request_for(project, {{"content_type", content_type}});
    request.picture_store = std::make_shared<PictureStore>(folder.path());

    const PublishDocument document = get_combined_content(request);
    QVERIFY(document.picture_problems.isEmpty());
    // One picture makes one copy, and the extension comes from its data: gull.jpg becomes
    // picture-1.jpeg.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"picture-1.jpeg"});
    QVERIFY(document.html.contains(QUrl::fromLocalFile(folder.filePath("picture-1.jpeg")).toString()));
    // The whole document is searched, since a single tag left as typed would still point at the
    // writer's folder.
    QVERIFY(!document.html.contains(writer_address));
    // A token still standing would mean that the note was not drawn, and the picture in it would
    // not have been tested.
    QVERIFY(!document.html.contains(QStringLiteral("[insert:")));
}

TORVEL_TEST_GUILESS_MAIN(tst_PublishDocument)
#include "tst_publish_document.moc"
