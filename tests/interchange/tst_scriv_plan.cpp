// Objective: a package's binder becomes the plan the import adds: levels of the story tree by
// what each folder holds, a folder's own text kept as a scene (its own, or the first of its first
// chapter), empty folders kept at the level around them, cards, statuses, older versions, Sources
// albums with every text outside the manuscript as a note and its tags, the words kept and those
// the roles leave out, documents without files, and a progress call that can stop the assembly.
#include "interchange/scriv_package.h"
#include "interchange/scriv_plan.h"
#include "scriv_fixture.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// One line per chapter: "Book › Act › Chapter: scene, scene".
QStringList outline_of(const ImportPlan& plan)
{
    // A line is written per chapter, so a book without acts or an act without chapters leaves no
    // trace here. Tests about empty levels compare tree_of instead.
    QStringList lines;
    for (const PlanBook& book : plan.books)
        for (const PlanAct& act : book.acts)
            for (const PlanChapter& chapter : act.chapters) {
                // Scene names are joined in plan order, so comparing these lines checks the order
                // of scenes as well as their parent.
                QStringList scenes;
                for (const PlanScene& scene : chapter.scenes)
                    scenes.append(scene.name);
                // The four names go into one arg() call, which fills the places in a single pass.
                // Chained calls would reread a name that itself held something like "%2".
                lines.append(
                    QStringLiteral("%1 › %2 › %3: %4").arg(book.name, act.name, chapter.name, scenes.join(", ")));
            }
    return lines;
}

// Takes a fixture through the whole chain: write the package, parse it, propose roles, assemble.
// The roles are used exactly as proposed, so a test that changes a role or passes a progress
// callback has to spell the steps out itself. With with_content false the result is the preview.
ImportPlan proposed_plan(const ScrivFixture& fixture, bool with_content = true)
{
    // The package is a named local because it is needed three times: for the binder, for the
    // folders that have text, and again by assemble_plan. It must stay in scope until the assembly
    // returns.
    ScrivPackage package(fixture.write());
    const ScrivBinder& binder = package.parse();
    return assemble_plan(binder, propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles,
                         package, with_content);
}

// Needs a plan with at least one scene, since each index is taken unchecked. The result points
// into the plan: when the plan is a temporary, the caller must copy or compare within the same
// expression, as the status, snapshot and preview tests do.
const PlanScene& first_scene(const ImportPlan& plan) { return plan.books[0].acts[0].chapters[0].scenes[0]; }

// The whole outline, a line per level, indented: "Book", "  Act", "    Chapter: scene, scene".
QStringList tree_of(const ImportPlan& plan)
{
    QStringList lines;
    // Each level adds its own line before its children are visited, so an empty book, act or
    // chapter still shows up.
    for (const PlanBook& book : plan.books) {
        lines.append(book.name);
        for (const PlanAct& act : book.acts) {
            lines.append("  " + act.name);
            for (const PlanChapter& chapter : act.chapters) {
                QStringList scenes;
                for (const PlanScene& scene : chapter.scenes)
                    scenes.append(scene.name);
                // A chapter without scenes is written as its bare name with no colon, which is how
                // the expected lists tell "    Blank" from "    C1: S1".
                lines.append("    " + chapter.name + (scenes.isEmpty() ? QString() : ": " + scenes.join(", ")));
            }
        }
    }
    return lines;
}

// Works on its own copy of the item and returns it, so a folder can be given text in the middle of
// a nested binder literal.
FixtureItem with_text(FixtureItem item, const QString& text)
{
    item.content_rtf = fixture_rtf({text});
    return item;
}

using BinderShape = std::function<QList<FixtureItem>(ScrivFixture&)>;

}  // namespace

// Lets addColumn and QFETCH carry the function type as test data. The macro has to stand at global
// scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(BinderShape)

class tst_ScrivPlan : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots itself. A slot ending in _data fills the table for the slot
    // of the same name without the suffix, which then runs once per row with a fresh fixture.
    void depth_gives_levels_data();
    void depth_gives_levels();
    void chapter_folder_text_is_first_scene();
    void folders_keep_their_text_and_level_data();
    void folders_keep_their_text_and_level();
    void text_outside_the_manuscript_becomes_notes();
    void words_kept_and_left_out();
    void card_keyword_before_and_after_a_scene();
    void statuses_data();
    void statuses();
    void five_snapshots_keep_three();
    void research_fills_albums();
    void no_scenes_warns();
    void progress_can_stop_the_assembly();
    void preview_converts_no_text();
};

void tst_ScrivPlan::depth_gives_levels_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("scenes under the draft") << 0 << QStringList{"Imported Book › Act 1 › Chapter 1: Scene A, Scene B"};
    QTest::newRow("folders of scenes are chapters")
        << 1 << QStringList{"Imported Book › Act 1 › Level 1: Scene A, Scene B"};
    QTest::newRow("two levels are acts") << 2 << QStringList{"Imported Book › Level 2 › Level 1: Scene A, Scene B"};
    QTest::newRow("three levels are books") << 3 << QStringList{"Level 3 › Level 2 › Level 1: Scene A, Scene B"};
}

void tst_ScrivPlan::depth_gives_levels()
{
    QFETCH(int, depth);
    QFETCH(QStringList, outline);
    ScrivFixture fixture;
    QList<FixtureItem> items{fixture.doc("Scene A"), fixture.doc("Scene B")};
    // Each pass wraps the previous list in one more folder, so Level 1 is the innermost. For depth
    // 2 the result is Level 2 holding Level 1 holding the two scenes, read as act and chapter;
    // depth 0 skips the loop and leaves the scenes directly in the draft.
    for (int level = 1; level <= depth; ++level)
        items = {fixture.folder(QStringLiteral("Level %1").arg(level), items)};
    fixture.roots = {fixture.draft(items)};
    const ImportPlan plan = proposed_plan(fixture);
    QCOMPARE(outline_of(plan), outline);
    QVERIFY(plan.warnings.isEmpty());
    // Checks the text that the fixture gives a document when none is passed: its title followed by
    // "text".
    QVERIFY(first_scene(plan).content_html.contains("Scene A text"));
}

void tst_ScrivPlan::chapter_folder_text_is_first_scene()
{
    ScrivFixture fixture;
    FixtureItem chapter = fixture.folder("The Storm", {fixture.doc("Landfall")});
    chapter.content_rtf = fixture_rtf({"Rain at last."});
    chapter.synopsis = "Chapter synopsis";
    // An untitled folder has no name to lend. Its chapter becomes Chapter 1, although it stands
    // second in the act, and the scene made from its text becomes Opening, whereas the titled
    // folder names both its chapter and its scene The Storm.
    FixtureItem quiet = fixture.folder("", {fixture.doc("Calm")});
    quiet.content_rtf = "{\\rtf1 }";  // no visible words, still a text
    fixture.roots = {fixture.draft({chapter, quiet})};
    const ImportPlan plan = proposed_plan(fixture);
    QCOMPARE(outline_of(plan), (QStringList{"Imported Book › Act 1 › The Storm: The Storm, Landfall",
                                            "Imported Book › Act 1 › Chapter 1: Opening, Calm"}));
    // The folder's synopsis belongs to the chapter alone. The scene made from the same folder's
    // text must have an empty summary, or the synopsis would arrive twice.
    QCOMPARE(plan.books[0].acts[0].chapters[0].summary, QString("Chapter synopsis"));
    QCOMPARE(first_scene(plan).summary, QString());
    QVERIFY(first_scene(plan).content_html.contains("Rain at last."));
}

void tst_ScrivPlan::folders_keep_their_text_and_level_data()
{
    // The column holds a function, not finished items, because the items are made by a fixture and
    // that fixture exists only once the test itself runs.
    QTest::addColumn<BinderShape>("shape");
    QTest::addColumn<QStringList>("tree");
    // The sums add up the words of each text. A document without given text counts two, as "A
    // text" does, so the first row is 2 for A plus 3 for "Between the wars".
    QTest::addColumn<int>("words");
    QTest::newRow("text beside chapters is a chapter") << BinderShape([](ScrivFixture& f) {
        return QList{f.folder("One", {f.doc("A")}), with_text(f.folder("Interlude", {}), "Between the wars")};
    }) << QStringList{"Imported Book", "  Act 1", "    One: A", "    Interlude: Interlude"}
                                                       << 2 + 3;
    QTest::newRow("text among scenes is a scene") << BinderShape([](ScrivFixture& f) {
        return QList{with_text(f.folder("Prologue", {}), "Long ago"), f.doc("S")};
    }) << QStringList{"Imported Book", "  Act 1", "    Chapter 1: Prologue, S"}
                                                  << 2 + 2;
    // An act has no text of its own in the plan, so the words become a scene named after the act
    // folder, ahead of S1 in C1.
    QTest::newRow("an act's text opens its first chapter") << BinderShape([](ScrivFixture& f) {
        return QList{with_text(f.folder("Part One", {f.folder("C1", {f.doc("S1")})}), "An epigraph here")};
    }) << QStringList{"Imported Book", "  Part One", "    C1: Part One, S1"}
                                                           << 3 + 2;
    // Texts from two levels land in the same chapter with the outer one first: Saga, then Part,
    // then the real scene.
    QTest::newRow("book and act text ahead of the first chapter") << BinderShape([](ScrivFixture& f) {
        return QList{
            with_text(f.folder("Saga", {with_text(f.folder("Part", {f.folder("Ch", {f.doc("S")})}), "Part words")}),
                      "Saga words")};
    }) << QStringList{"Saga", "  Part", "    Ch: Saga, Part, S"} << 2 + 2 + 2;
    // An empty folder takes the level of its neighbours: Blank sits beside the chapter C1, Quiet
    // beside the act One, and Sequel beside the book Saga. Only S1 has words, hence 2.
    QTest::newRow("empty folders keep their level") << BinderShape([](ScrivFixture& f) {
        return QList{f.folder("Saga", {f.folder("One", {f.folder("C1", {f.doc("S1")}), f.folder("Blank", {})}),
                                       f.folder("Quiet", {})}),
                     f.folder("Sequel", {})};
    }) << QStringList{"Saga", "  One", "    C1: S1", "    Blank", "  Quiet", "Sequel"}
                                                    << 2;
    QTest::newRow("an empty folder among scenes is a scene") << BinderShape([](ScrivFixture& f) {
        return QList{f.folder("Ch", {f.doc("S1"), f.folder("Later", {})})};
    }) << QStringList{"Imported Book", "  Act 1", "    Ch: S1, Later"}
                                                             << 2;
}

void tst_ScrivPlan::folders_keep_their_text_and_level()
{
    QFETCH(BinderShape, shape);
    QFETCH(QStringList, tree);
    QFETCH(int, words);
    ScrivFixture fixture;
    // The row's function gets this run's fixture, the same one that then writes the package.
    fixture.roots = {fixture.draft(shape(fixture))};
    const ImportPlan plan = proposed_plan(fixture);
    QCOMPARE(tree_of(plan), tree);
    QCOMPARE(plan.tally.words, words);
    // No folder text may be reported as left out. A folder whose words were neither kept nor
    // listed would show up in the word count above.
    QCOMPARE(plan.tally.left_out, QList<LeftOutText>());
    // The preview counts the same words.
    QCOMPARE(proposed_plan(fixture, false).tally.words, words);
}

void tst_ScrivPlan::text_outside_the_manuscript_becomes_notes()
{
    ScrivFixture fixture;
    FixtureItem tagged = fixture.doc("Tagged", "Clue");
    // The item carries an ordinary keyword and the one that marks cards. Only the first may come
    // out as a tag, which the check for "mystery" alone proves.
    tagged.keywords = {2, CARD_KEYWORD_ID};
    FixtureItem appendices =
        with_text(fixture.folder("Appendices", {fixture.doc("Appendix A", "Tables")}), "About the appendices");
    FixtureItem front =
        with_text(fixture.folder("Front Matter", {fixture.doc("Preface", "Why I wrote it")}), "Front words");
    // Front matter is a root beside the draft, neither in the manuscript nor in research, yet its
    // texts still have to arrive as notes.
    fixture.roots = {fixture.draft({fixture.doc("Scene")}), fixture.research({tagged, appendices}), front};
    const ImportPlan plan = proposed_plan(fixture);
    QStringList albums;
    for (const PlanAlbum& album : plan.sources) {
        QStringList items;
        for (const PlanSourceItem& item : album.items)
            items.append(item.name);
        albums.append(album.album + ": " + items.join(", "));
    }
    // A folder inside research gets an album of its own instead of being nested under Research.
    // Its own text comes first, as a note bearing the folder's name, followed by its documents.
    QCOMPARE(albums, (QStringList{"Research: Tagged", "Appendices: Appendices, Appendix A",
                                  "Front Matter: Front Matter, Preface"}));
    QVERIFY(plan.sources[1].items[0].html.contains("About the appendices"));
    QVERIFY(plan.sources[2].items[0].html.contains("Front words"));
    QCOMPARE(plan.sources[0].items[0].tags, QStringList{"mystery"});
    QCOMPARE(plan.tally.words, 2 + 1 + 3 + 1 + 2 + 4);
}

void tst_ScrivPlan::words_kept_and_left_out()
{
    ScrivFixture fixture;
    FixtureItem dropped = fixture.doc("Dropped", "Three lost words");
    FixtureItem ghost = fixture.doc("Ghost");
    ghost.content_rtf.clear();  // listed in the binder, no files in the package
    FixtureItem old = fixture.doc("Old", "Thrown away");
    fixture.roots = {fixture.draft({fixture.folder("C", {fixture.doc("Kept", "One two three four"), dropped, ghost})}),
                     fixture.folder("Trash", {old, fixture.doc("Older", "Also gone")}, "TrashFolder")};
    // The chain is written out here because one role has to be changed between the proposal and
    // the assembly.
    ScrivPackage package(fixture.write());
    const ScrivBinder& binder = package.parse();
    ScrivRoles roles = propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles;
    // The item copied into the binder keeps its uuid, so the local variable still identifies the
    // document whose role is overridden.
    roles[dropped.uuid] = ScrivRole::Ignore;
    const ImportPlan plan = assemble_plan(binder, roles, package, false);
    QCOMPARE(plan.tally.words, 4);
    // A document ignored by itself is listed under its own name. The two in the trash are added up
    // under their folder: 2 words plus 2 gives Trash 4.
    QCOMPARE(plan.tally.left_out, (QList<LeftOutText>{{"Dropped", 3}, {"Trash", 4}}));
    QCOMPARE(plan.tally.without_data, QStringList{"Ghost"});
    // The total is 3 + 4 = 7. The texts also pin singular and plural forms, here "1 document has"
    // and below "1 word".
    QCOMPARE(plan.tally.warnings(),
             (QStringList{"7 words left out by the chosen roles: “Dropped” (3 words), “Trash” (4 words).",
                          "1 document has no files in the project and arrives empty: “Ghost”."}));

    // A long list names the first few and counts the rest.
    ImportTally many;
    for (int i = 1; i <= 10; ++i)
        many.left_out.append({QStringLiteral("T%1").arg(i), 1});
    // Ten texts of one word each: eight are named and 10 - 8 = 2 are only counted, while the total
    // still covers all ten. value(0) yields an empty string if there is no warning, so the
    // comparison fails cleanly.
    QCOMPARE(many.warnings().value(0), QString("10 words left out by the chosen roles: “T1” (1 word), “T2” (1 word), "
                                               "“T3” (1 word), “T4” (1 word), “T5” (1 word), “T6” (1 word), “T7” (1 "
                                               "word), “T8” (1 word) and 2 more texts."));
}

void tst_ScrivPlan::card_keyword_before_and_after_a_scene()
{
    ScrivFixture fixture;
    FixtureItem early = fixture.card("Early beat");
    FixtureItem late = fixture.card("Late beat");
    // Appending keeps the keywords the fixture gave the card, so it remains a card and gains a
    // tag.
    late.keywords.append(2);
    late.label_id = 8;
    fixture.roots = {fixture.draft({fixture.folder("One", {early, fixture.doc("Scene"), late})})};
    const ImportPlan plan = proposed_plan(fixture);
    // A card attaches to the scene before it. Early beat has none, so it becomes a scene itself,
    // while Late beat vanishes from the outline and is found on Scene, now at index 1.
    QCOMPARE(outline_of(plan), QStringList{"Imported Book › Act 1 › One: Early beat, Scene"});
    const PlanScene& scene = plan.books[0].acts[0].chapters[0].scenes[1];
    QCOMPARE(scene.cards.size(), 1);
    QVERIFY(scene.cards[0].text_html.contains("Late beat"));
    QCOMPARE(scene.cards[0].tags, QStringList{"mystery"});
    QCOMPARE(scene.cards[0].theme, 3);
}

// The rows show that case and surrounding spaces do not matter, and that "Revised Draft" counts as
// Revision despite containing "Draft". An unknown or empty name falls back to Draft.
void tst_ScrivPlan::statuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status");
    QTest::newRow("first draft") << "First Draft"
                                 << "Draft";
    QTest::newRow("upper case") << "FIRST DRAFT"
                                << "Draft";
    QTest::newRow("done") << "Done"
                          << "Final";
    QTest::newRow("to do") << " to do "
                           << "Idea";
    QTest::newRow("revised") << "Revised Draft"
                             << "Revision";
    QTest::newRow("unknown") << "Polished"
                             << "Draft";
    QTest::newRow("none") << ""
                          << "Draft";
}

void tst_ScrivPlan::statuses()
{
    QFETCH(QString, name);
    QFETCH(QString, status);
    ScrivFixture fixture;
    // The status table holds only id 7, and the scene refers to it by that id, so the row's name
    // is the one being translated. The preview is enough, as statuses are filled in without
    // converting text.
    fixture.statuses = {{7, name}};
    FixtureItem scene = fixture.doc("Scene");
    scene.status_id = 7;
    fixture.roots = {fixture.draft({scene})};
    QCOMPARE(first_scene(proposed_plan(fixture, false)).status, status);
}

void tst_ScrivPlan::five_snapshots_keep_three()
{
    ScrivFixture fixture;
    FixtureItem scene = fixture.doc("Scene");
    for (int i = 1; i <= 5; ++i)
        scene.snapshots.append(fixture_rtf({QStringLiteral("Older %1").arg(i)}));
    fixture.roots = {fixture.draft({scene})};
    const QStringList versions = first_scene(proposed_plan(fixture)).versions;
    QCOMPARE(versions.size(), 3);
    // The first three in fixture order are kept in that order: versions[0] holds "Older 1" and
    // versions[2] "Older 3", while the fourth and fifth are dropped. A failure prints the
    // version's text.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(versions[i].contains(QStringLiteral("Older %1").arg(i + 1)), qPrintable(versions[i]));
}

void tst_ScrivPlan::research_fills_albums()
{
    ScrivFixture fixture;
    FixtureItem map = fixture.image("Map", "png-bytes");
    FixtureItem photo = fixture.image("Photo", "jpg-bytes", ".JPG");
    photo.type = "Text";  // some converters give pictures no type of their own
    FixtureItem pdf = fixture.doc("Paper");
    // The item keeps its document type, so the extension alone has to make it a pdf.
    pdf.file_extension = "pdf";
    FixtureItem typed_pdf = fixture.doc("Typed paper");
    typed_pdf.type = "PDF";  // the tool's own type, without an extension
    fixture.roots = {fixture.draft({fixture.doc("Scene")}),
                     fixture.research({fixture.doc("Loose note", "Note text"), fixture.folder("Pictures", {map, photo}),
                                       pdf, typed_pdf}),
                     fixture.folder("Trash", {fixture.doc("Gone")}, "TrashFolder")};
    const ImportPlan plan = proposed_plan(fixture);
    // Research and its Pictures subfolder give one album each; the trash gives none.
    QCOMPARE(plan.sources.size(), 2);
    QCOMPARE(plan.sources[0].album, QString("Research"));
    // The pictures went to their own album, which leaves the loose note and the two papers.
    QCOMPARE(plan.sources[0].items.size(), 3);
    QCOMPARE(plan.sources[0].items[0].type, QString("note"));
    QVERIFY(plan.sources[0].items[0].html.contains("Note text"));
    QCOMPARE(plan.sources[0].items[1].type, QString("pdf"));
    QCOMPARE(plan.sources[0].items[2].type, QString("pdf"));
    QCOMPARE(plan.sources[1].album, QString("Pictures"));
    QCOMPARE(plan.sources[1].items[0].type, QString("image"));
    QCOMPARE(plan.sources[1].items[0].ext, QString("png"));
    QCOMPARE(plan.sources[1].items[1].type, QString("image"));
    // The extension was written as ".JPG" and must come out in lower case without its dot.
    QCOMPARE(plan.sources[1].items[1].ext, QString("jpg"));
    QCOMPARE(plan.counts().scenes, 1);
}

void tst_ScrivPlan::no_scenes_warns()
{
    ScrivFixture fixture;
    fixture.roots = {fixture.draft({}), fixture.research({fixture.doc("Note")})};
    const ImportPlan plan = proposed_plan(fixture);
    QVERIFY(plan.books.isEmpty());
    QCOMPARE(plan.warnings, QStringList{"No manuscript scenes were found — nothing to import into the outline."});
}

void tst_ScrivPlan::progress_can_stop_the_assembly()
{
    ScrivFixture fixture;
    fixture.roots = {fixture.draft({fixture.doc("A"), fixture.doc("B"), fixture.doc("C")})};
    ScrivPackage package(fixture.write());
    const ScrivBinder& binder = package.parse();
    const ScrivRoles roles = propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles;
    QList<int> calls;
    // The count is recorded before the throw, so the list shows the call that stopped the work
    // too.
    const auto stop_at_two = [&](int done) {
        calls.append(done);
        if (done == 2)
            throw std::runtime_error("stop");
    };
    // The exception must pass through assemble_plan to the caller. The calls 1 and 2 show that
    // progress starts at one and that nothing is reported for C after the stop.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, assemble_plan(binder, roles, package, true, stop_at_two));
    QCOMPARE(calls, (QList<int>{1, 2}));
}

void tst_ScrivPlan::preview_converts_no_text()
{
    ScrivFixture fixture;
    FixtureItem scene = fixture.doc("Scene", "Body words");
    scene.synopsis = "  A synopsis  ";
    scene.notes_rtf = fixture_rtf({"A note"});
    fixture.roots = {fixture.draft({scene})};
    // Copied by value, because the plan it comes from is a temporary that is gone after this line.
    const PlanScene preview = first_scene(proposed_plan(fixture, false));
    // The synopsis is plain text, so the preview carries it too, with the outer spaces trimmed;
    // body and notes stay empty until a full assembly.
    QCOMPARE(preview.summary, QString("A synopsis"));
    QVERIFY(preview.content_html.isEmpty());
    QVERIFY(preview.notes.isEmpty());
    const PlanScene full = first_scene(proposed_plan(fixture, true));
    QVERIFY(full.notes.contains("A note"));
}

// The class with Q_OBJECT is declared in this source file, so its generated .moc has to be
// included here, after the class.
TORVEL_TEST_GUILESS_MAIN(tst_ScrivPlan)
#include "tst_scriv_plan.moc"
