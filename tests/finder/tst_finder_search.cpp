// Objective: the Finder reads stored texts as the writer reads them, cuts and marks its snippets
// where the match is, and finds every kind of thing in a project as one row per thing, grouped
// by filter, with the labels that say where it matched.
#include "finder/finder_search.h"
#include "finder/finder_text.h"
#include "model/project.h"
#include "model/strip_filter.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// A project of one book "Harbour Book" › act "Act One" › chapter "Docks" › scene "Night Watch".
Project small_project()
{
    Project project;
    // Whatever a new Project holds by default is emptied here, and its timelines and atlas below,
    // because the tests compare complete lists of rows and an extra book would add to them.
    project.books.clear();
    auto book = std::make_shared<Book>("Harbour Book");
    auto act = std::make_shared<Act>("Act One");
    auto chapter = std::make_shared<Chapter>("Docks");
    auto scene = std::make_shared<Scene>("Night Watch");
    chapter->scenes.append(scene);
    act->chapters.append(chapter);
    book->acts.append(act);
    project.books.append(book);
    project.timelines = {};
    project.atlas = {};
    return project;
}

// The scene is shared with the project, so changes made through the returned pointer show up in
// later searches even though the project is passed as const. The project must hold at least one
// scene.
std::shared_ptr<Scene> only_scene(const Project& project) { return project.get_flat_scenes().first(); }

// Builds the corpus from the project as it stands at the call, so tests finish their changes
// first. The corpus is a named local because the search works on it until run returns.
QList<FinderResult> search(const Project& project, const QString& query, const QString& category)
{
    const FinderCorpus corpus = FinderCorpus::of(project);
    return FinderSearch(corpus, query).run({category});
}

QStringList rows_of(const QList<FinderResult>& results)
{
    QStringList rows;
    // The five values go into one arg call, which fills all places in a single pass, so a percent
    // sign followed by a digit inside a title or snippet is not taken for a place marker.
    // Category, target, term and subtype are not part of a row; tests that need them check them
    // separately.
    for (const FinderResult& result : results)
        rows.append(QStringLiteral("%1 | %2 | %3 | %4 | %5")
                        .arg(result.kind, result.breadcrumb, result.title, result.match_label, result.snippet));
    return rows;
}

}  // namespace

// The slots come in two layers: the first three pairs feed single strings to the text helpers, and
// the rest run whole searches over small_project with a few fields changed. The search tests
// compare rows in order, so they fix the sequence of results and of match labels as well as their
// content. A change to label wording, breadcrumbs or snippet choice will show up in several of
// them at once.
class tst_FinderSearch : public QObject {
    Q_OBJECT
private slots:
    void plain_text_data();
    void plain_text();
    void snippet_data();
    void snippet();
    void highlight_data();
    void highlight();
    void scene_matches_merge_into_one_row();
    void writer_walks_the_tree_with_breadcrumbs();
    void query_is_trimmed_and_case_blind();
    void card_rules_data();
    void card_rules();
    void strip_filter_lists_its_hits();
    void atlas_categories_merge_and_items_list_their_fields();
    void sources_search_names_notes_tables_and_tags();
    void categories_come_in_filter_order();
    void a_cancelled_search_stops_early();
};

void tst_FinderSearch::plain_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain text is collapsed") << "  one \n two\t three  " << "one two three";
    // Each tag leaves a space behind, and runs of space are then collapsed. Deleting the tags
    // outright would join the words into "onetwothree".
    QTest::newRow("tags become spaces") << "<p>one</p><p>two<br/>three</p>" << "one two three";
    // The element names are matched in any case and their content may span lines. Stripping only
    // the tags would leave the style rules and the script in the searchable text.
    QTest::newRow("style and script go with their content")
        << "<STYLE type='x'>p { color: red }\n</style>kept<script>\nalert(1)</SCRIPT> too" << "kept too";
    // The comment has to go as one piece. Removing the inner tags alone would leave "hidden x" in
    // the text.
    QTest::newRow("comments go") << "a<!-- hidden <b>x</b> -->b" << "a b";
    // Decoding first would turn "&lt;tag&gt;" into a real-looking tag, and the tag step would then
    // remove it. The row also covers decimal and hexadecimal references.
    QTest::newRow("references are decoded after the tags")
        << "<p>caf&eacute; &amp; &lt;tag&gt; &#8212; &#x41;</p>" << "café & <tag> — A";
    QTest::newRow("unknown reference stays") << "a &bogus; b &" << "a &bogus; b &";
    // The name must match as a whole: testing only that it begins with "style" would drop "word"
    // along with the tags.
    QTest::newRow("a styled word is not a style element") << "<styled>word</styled>" << "word";
}

void tst_FinderSearch::plain_text()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(_finder_plain_text(text), plain);
}

void tst_FinderSearch::snippet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("snippet");
    const QString before(200, u'a');
    const QString after(700, u'z');
    const QString middle = before + "Needle" + after;  // 906 characters, the match at 200
    // The cut keeps 60 characters before the match and 90 after it: from 200 - 60 = 140 up to 206
    // + 90 = 296, which is 156 characters plus an ellipsis at each cut end.
    QTest::newRow("cut on both sides") << middle << "needle"
                                       << QStringLiteral("…") + QString(60, u'a') + "Needle" + QString(90, u'z')
                                              + QStringLiteral("…");
    // The match starts at 3, so the front is held at 0 and gets no ellipsis. The end is 3 + 6 + 90
    // = 99, and with ten characters before the run of z, 89 of them remain.
    QTest::newRow("match near the start") << "ab needle " + after << "NEEDLE"
                                          << "ab needle " + QString(89, u'z') + QStringLiteral("…");
    QTest::newRow("match near the end") << before + "needle" << "needle"
                                        << QStringLiteral("…") + QString(60, u'a') + "needle";
    QTest::newRow("short text whole") << "a needle here" << "needle" << "a needle here";
    // Without a match the result has the length a full cut would have, 60 + 6 + 90 = 156, and no
    // ellipsis although text was left out.
    QTest::newRow("no match gives the start") << QString(300, u'q') << "needle" << QString(156, u'q');
    QTest::newRow("empty term gives the text") << "text" << QString() << "text";
}

void tst_FinderSearch::snippet()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(QString, snippet);
    QCOMPARE(_finder_snippet(text, term), snippet);
}

void tst_FinderSearch::highlight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("html");
    QTest::newRow("every match, any case") << "Cat and cat" << "cat" << "<b><i>Cat</i></b> and <b><i>cat</i></b>";
    QTest::newRow("text is escaped") << "<b> & cat" << "cat" << "&lt;b&gt; &amp; <b><i>cat</i></b>";
    // The term is looked up in the raw text and the pieces are escaped afterwards. A search for "h
    // & c" in the escaped text would find nothing, since it reads "h &amp; c" there.
    QTest::newRow("a term with markup characters") << "fish & chips" << "h & c"
                                                    << "fis<b><i>h &amp; c</i></b>hips";
    // Searching the escaped text would also hit the "amp" inside "&amp;" and break the entity
    // apart with tags.
    QTest::newRow("an entity's name is not marked inside it") << "a & amp" << "amp" << "a &amp; <b><i>amp</i></b>";
}

void tst_FinderSearch::highlight()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(QString, html);
    QCOMPARE(_finder_highlight_html(text, term), html);
}

void tst_FinderSearch::scene_matches_merge_into_one_row()
{
    Project project = small_project();
    auto scene = only_scene(project);
    scene->name = "Lantern night";
    scene->summary = "A lantern swings.";
    // Of the matching texts the longest snippet is shown: this one has 65 characters without its
    // tags, against 17 for the summary and 7 for the script. The name adds a label but no snippet.
    // Version 1 of the book text is labelled without a number, while version 2 of the script
    // carries one.
    scene->book_versions[1] = "<p>She lit the <b>lantern</b> and waited on the quay for a long, long time.</p>";
    scene->screenplay_versions[2] = "<p>LANTERN</p>";
    const QList<FinderResult> results = search(project, "lantern", CATEGORY_WRITER);
    QCOMPARE(rows_of(results),
             QStringList{"writer_scene | Harbour Book › Act One › Docks | Lantern night | "
                         "Scene name, Summary, Book content, Script v2 | "
                         "She lit the lantern and waited on the quay for a long, long time."});
    QCOMPARE(results.first().target.id, scene->id);
    QCOMPARE(results.first().term, QStringLiteral("lantern"));
}

void tst_FinderSearch::writer_walks_the_tree_with_breadcrumbs()
{
    Project project = small_project();
    // A name of blanks counts as missing and shows as "Untitled" in the breadcrumbs. The act
    // itself does not match, so it gets no row although its chapter and scene do.
    project.books[0]->acts[0]->name = "  ";
    project.books[0]->acts[0]->chapters[0]->name = "Harbour lights";
    only_scene(project)->notes = "<p>harbour &amp; sea</p>";
    QCOMPARE(rows_of(search(project, "harbour", CATEGORY_WRITER)),
             (QStringList{"writer_book |  | Harbour Book | Book name | ",
                          "writer_chapter | Harbour Book › Untitled | Harbour lights | Chapter name | ",
                          "writer_scene | Harbour Book › Untitled › Harbour lights | Night Watch | Notes | harbour & sea"}));
}

void tst_FinderSearch::query_is_trimmed_and_case_blind()
{
    Project project = small_project();
    only_scene(project)->summary = "xaby";
    const QList<FinderResult> results = search(project, "  AB ", CATEGORY_WRITER);
    QCOMPARE(rows_of(results), QStringList{"writer_scene | Harbour Book › Act One › Docks | Night Watch | Summary | xaby"});
    // The term keeps the case that was typed, without the blanks around it; ignoring case is a
    // matter of comparison only.
    QCOMPARE(results.first().term, QStringLiteral("AB"));
}

void tst_FinderSearch::card_rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("image_name");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("rows");
    const QString crumb = "Harbour Book › Act One › Docks › Night Watch";
    // The tag contains the word too, but once the card's text matches, neither the tag's label nor
    // its snippet is added.
    QTest::newRow("text wins over the tag")
        << "<p>The ferry leaves</p>" << QString() << QStringList{"ferry-day"}
        << QStringList{"planner_card | " + crumb + " | The ferry leaves | Card text | The ferry leaves"};
    QTest::newRow("image name titles an empty card")
        << QString() << "ferry.png" << QStringList{}
        << QStringList{"planner_card | " + crumb + " | ferry.png | Card image | ferry.png"};
    // "ferry.png" and "ferry-day" both have 9 characters, so the earlier one, the image name,
    // stays as the snippet. "ferry-night" with 11 would have won had every tag been considered,
    // but only the first matching tag counts.
    QTest::newRow("image and first tag merge, the first snippet of equal length kept")
        << "<p>Dawn</p>" << "ferry.png" << QStringList{"dock", "ferry-day", "ferry-night"}
        << QStringList{"planner_card | " + crumb + " | Dawn | Card image, Card tag | ferry.png"};
    QTest::newRow("tag of an empty card") << QString() << QString() << QStringList{"ferry"}
                                          << QStringList{"planner_card | " + crumb + " | Card | Card tag | ferry"};
    // The title is cut to 40 characters and an ellipsis. The snippet is whole, because the match
    // at 51 lies within 60 characters of the start.
    QTest::newRow("long text is previewed")
        << "<p>" + QString(50, u'x') + " ferry</p>" << QString() << QStringList{}
        << QStringList{"planner_card | " + crumb + " | " + QString(40, u'x') + "… | Card text | " + QString(50, u'x')
                       + " ferry"};
}

void tst_FinderSearch::card_rules()
{
    QFETCH(QString, text);
    QFETCH(QString, image_name);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, rows);
    Project project = small_project();
    auto card = std::make_shared<Card>(text, tags);
    // Cards without an image keep the member's default value, not an empty string set on purpose.
    if (!image_name.isEmpty())
        card->image_name = image_name;
    only_scene(project)->cards.append(card);
    QCOMPARE(rows_of(search(project, "ferry", CATEGORY_PLANNER_TIMELINE)), rows);
}

void tst_FinderSearch::strip_filter_lists_its_hits()
{
    Project project = small_project();
    auto box = std::make_shared<WorkBox>("Harbour ideas");
    box->cards.append(std::make_shared<Card>("<p>harbour wall</p>"));
    project.work_boxes.append(box);
    project.uncategorized_cards.append(std::make_shared<Card>("<p>old harbour</p>"));
    Timeline timeline("Harbour years");
    // The empty middle list leaves no heading in the snippet, which names only the groups that
    // hold a matching tag.
    timeline.strips.append(std::make_shared<Strip>("Town", 0, encode_strip_filter({"harbour"}, {}, {"harbour-town"})));
    // A filter written as plain text is split at its commas and shown under "All". Only the
    // matching tag is listed, so "quay" is left out, and the empty name becomes "Untitled strip".
    timeline.strips.append(std::make_shared<Strip>("", 0, "harbour, quay"));
    timeline.strips.append(std::make_shared<Strip>("Unrelated", 0, encode_strip_filter({"sea"}, {}, {})));
    project.timelines.insert("Harbour years", std::move(timeline));
    QCOMPARE(rows_of(search(project, "harbour", CATEGORY_PLANNER_TIMELINE)),
             (QStringList{"planner_workbox | Work Boxes | Harbour ideas | Work box name | ",
                          "planner_card | Work Boxes › Harbour ideas | harbour wall | Card text | harbour wall",
                          "planner_card | Uncategorised | old harbour | Card text | old harbour",
                          "timeline | Timelines | Harbour years | Timeline name | ",
                          "timeline_strip | Timelines › Harbour years | Town | Strip filter | "
                          "Any: harbour  ·  Not: harbour-town",
                          "timeline_strip | Timelines › Harbour years | Untitled strip | Strip filter | All: harbour"}));
}

void tst_FinderSearch::atlas_categories_merge_and_items_list_their_fields()
{
    Project project = small_project();
    // "Placard" does not contain "place" and stays out, while "Place" gives one row although both
    // its forms match. Mara's four matches share a row with the longest snippet, the description's
    // 20 characters against 18 for Home and 16 for the nicknames. "Placement" matches by the
    // field's name, and the number under "Age" must do no harm. An item without a name takes its
    // key as its title.
    project.atlas = AtlasRecord::from_dict(ordered_json::parse(R"({
        "categories": [{"singular": "Place", "plural": "Places"}, {"singular": "Placard", "plural": "Placards"},
                       {"singular": "Character", "plural": "Characters"}],
        "items": {
            "mara": {"name": "Mara", "category": "Character", "nicknames": "the place-keeper",
                     "description": "<p>Keeps the <i>place</i> tidy</p>", "notes": "",
                     "custom_fields": {"Home": "A place by the sea", "Placement": "north", "Age": 40}},
            "placeholder": {"name": "", "category": "", "description": "none"}
        }})"));
    QCOMPARE(rows_of(search(project, "place", CATEGORY_ATLAS)),
             (QStringList{"atlas_tag | Atlas › Categories | Places | Category name | ",
                          "atlas_tag | Atlas › Character | Mara (Character) | Nicknames, Description, Field: Home, "
                          "Field name | Keeps the place tidy",
                          "atlas_tag | Atlas › Uncategorised Tags | placeholder | Tag, Name | placeholder"}));
}

void tst_FinderSearch::sources_search_names_notes_tables_and_tags()
{
    Project project = small_project();
    // Covers uneven data: the row "junk" is not a list and is skipped, the empty cell is left out
    // of "Day | Ferry | Mon", and the entry with no id gives no row although its name matches. An
    // entry with no type is labelled as an image. "Other" gets no folder row, yet the match inside
    // it is still found.
    project.gallery_albums = ordered_json::parse(R"({
        "Ferry research": [
            {"id": "n1", "name": "", "type": "note", "html": "<p>The ferry &amp; its crew</p>"},
            {"id": "t1", "name": "Timetable", "type": "table", "rows": [["Day", "Ferry"], ["Mon", ""], "junk"]},
            {"id": "i1", "name": " ferry.jpg ", "tags": ["ferry-photo"]},
            {"name": "no id, skipped: ferry"}
        ],
        "Other": [{"id": "p1", "name": "Tickets", "type": "pdf", "tags": ["dock", "ferry"]}]
    })");
    const QList<FinderResult> results = search(project, "ferry", CATEGORY_SOURCES);
    QCOMPARE(rows_of(results),
             (QStringList{"source_album | Sources › Folders | Ferry research | Folder name | ",
                          "source_item | Sources › Ferry research | Untitled note | Note text | The ferry & its crew",
                          "source_item | Sources › Ferry research | Timetable | Table cell | Day | Ferry | Mon",
                          "source_item | Sources › Ferry research | ferry.jpg | Image name, Source tag | ferry-photo",
                          "source_item | Sources › Other | Tickets | Source tag | ferry"}));
    // The target pairs the folder's name with the item's id, which is what tells equally named
    // items apart.
    QCOMPARE(results[2].target, (FinderTarget{"Ferry research", "t1"}));
    QCOMPARE(results[4].subtype, std::optional<QString>("pdf"));
}

void tst_FinderSearch::categories_come_in_filter_order()
{
    Project project = small_project();
    only_scene(project)->summary = "gull";
    project.uncategorized_cards.append(std::make_shared<Card>("<p>gull</p>"));
    // The folder is empty, so its one row comes from the folder name alone. Each category thus
    // gives exactly one result, and the list below shows nothing but the order.
    project.gallery_albums = ordered_json::parse(R"({"gulls": []})");
    const FinderCorpus corpus = FinderCorpus::of(project);
    QStringList categories;
    for (const FinderResult& result : FinderSearch(corpus, "gull").run({CATEGORY_SOURCES, CATEGORY_WRITER,
                                                                        CATEGORY_PLANNER_TIMELINE}))
        categories.append(result.category);
    QCOMPARE(categories, (QStringList{CATEGORY_WRITER, CATEGORY_PLANNER_TIMELINE, CATEGORY_SOURCES}));
    // An empty choice of categories means no results, not a search through all of them.
    QVERIFY(FinderSearch(corpus, "gull").run({}).isEmpty());
}

void tst_FinderSearch::a_cancelled_search_stops_early()
{
    Project project = small_project();
    only_scene(project)->summary = "gull";
    const FinderCorpus corpus = FinderCorpus::of(project);
    // The search is given the flag's address, so the flag must live as long as the search runs. It
    // is set before the start, which means that not even the first match may come through.
    std::atomic_bool cancelled = true;
    QVERIFY(FinderSearch(corpus, "gull", &cancelled).run({CATEGORY_WRITER}).isEmpty());
    cancelled = false;
    // The same corpus and query give one row once the flag is cleared, which shows that the empty
    // result above came from the cancelling and not from a query without matches.
    QCOMPARE(FinderSearch(corpus, "gull", &cancelled).run({CATEGORY_WRITER}).size(), 1);
}

TORVEL_TEST_GUILESS_MAIN(tst_FinderSearch)
#include "tst_finder_search.moc"
