// Objective: merging acts, chapters, scenes and cards folds the consumed objects into the first in
// every version of both modes, moves their children and Sources links to it, and undo and redo
// give back exactly the same objects, ids and texts; splitting an act or chapter cuts its
// children into even runs in new pieces that keep their ids across undo and redo.
#include "model/html_text.h"
#include "outline/outliner_model.h"
#include "planning/merge_split_commands.h"
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QTextDocument>
#include <QtTest>

// Pushes MergeBubblesCmd and SplitBubblesCmd onto a QUndoStack over the small book in
// CommandTestHost, then compares names, ids and texts after push, undo and redo. A push runs the
// command's redo at once, so snapshots of the old state are taken before it. The helper functions
// _concat_card_text, _join_plain_text, _dominant_card_theme and _suffix_letters are also checked
// directly, with no command involved. The expected lists rely on the host's book: A1 holds C1 and
// C2, A2 holds C3 and C4, C1 holds S1 to S3, and S1 holds cards a, b and c. Changing that book
// changes the rows here.
class tst_MergeSplitCommands : public QObject {
    Q_OBJECT
private slots:
    void merge_scene_versions_data();
    void merge_scene_versions();
    void merge_levels_data();
    void merge_levels();
    void merge_card_text_data();
    void merge_card_text();
    void merge_card_tags_and_theme();
    void dominant_theme_data();
    void dominant_theme();
    void merge_moves_source_links_and_undo_restores_them();
    void merge_refreshes_outliner_and_planner();
    void split_data();
    void split();
    void split_keeps_pieces_across_undo_redo();
    void suffix_letters_data();
    void suffix_letters();
};

namespace {

// Reduces HTML to its words, so tests can compare content without depending on the markup of a
// merged document. Plain text passed in is parsed as HTML too, which folds its newlines into
// blanks.
QString plain(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Looks an object up by level and name. A level other than Act, Chapter or Scene falls through to
// the cards, which are found by their text.
StoryObject object_named(CommandTestHost& host, const QString& level, const QString& name)
{
    if (level == QLatin1String("Act"))
        return host.act(name);
    if (level == QLatin1String("Chapter"))
        return host.chapter(name);
    if (level == QLatin1String("Scene"))
        return host.scene(name);
    return host.card(name);
}

QStringList names_of(const QList<StoryObject>& objects)
{
    QStringList names;
    // A card is listed by its text, so a merged card shows up in the sibling lists as its joined
    // text.
    for (const StoryObject& object : objects)
        names << (std::holds_alternative<std::shared_ptr<Card>>(object) ? std::get<std::shared_ptr<Card>>(object)->text
                                                                        : story_name(object));
    return names;
}

// Ids tell whether undo brought back the same objects; equal names alone would also pass for fresh
// copies.
QStringList ids_of(const QList<StoryObject>& objects)
{
    QStringList ids;
    for (const StoryObject& object : objects)
        ids << story_id(object);
    return ids;
}

// Returns a reference, so a test can write a version through it. A mode other than "book" means
// the screenplay.
VersionSlots<QString>& versions(Scene& scene, const QString& mode)
{
    return mode == QLatin1String("book") ? scene.book_versions : scene.screenplay_versions;
}

}  // namespace

void tst_MergeSplitCommands::merge_scene_versions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("texts");  // versions of S1, S2, S3
    QTest::addColumn<QString>("merged");     // the survivor's version as plain text

    const QStringList middle_only{"", "<p>Only the middle</p>", ""};
    QTest::newRow("book v1 all") << "book" << 1 << QStringList{"<p>One</p>", "<p>Two</p>", "<p>Three</p>"}
                                 << "One\nTwo\nThree";
    // The only text belongs to a consumed scene, so the survivor's empty version must take it over
    // exactly as it was.
    QTest::newRow("book v2 middle only") << "book" << 2 << middle_only << "Only the middle";
    QTest::newRow("book v4 empty everywhere") << "book" << 4 << QStringList{"", "", ""} << "";
    // A paragraph of blanks counts as empty: the middle scene adds no line between the other two.
    QTest::newRow("screenplay v3 first and last")
        << "screenplay" << 3 << QStringList{"<p>INT. HALL</p>", "<p>  </p>", "<p>EXT. YARD</p>"}
        << "INT. HALL\nEXT. YARD";
    QTest::newRow("screenplay v1 escaped text")
        << "screenplay" << 1 << QStringList{"<p>a &lt; b &amp; c</p>", "", "<p><b>bold</b></p>"} << "a < b & c\nbold";
}

void tst_MergeSplitCommands::merge_scene_versions()
{
    QFETCH(QString, mode);
    QFETCH(int, slot);
    QFETCH(QStringList, texts);
    QFETCH(QString, merged);

    CommandTestHost host;
    const auto s1 = host.scene("S1"), s2 = host.scene("S2"), s3 = host.scene("S3");
    const QList<std::shared_ptr<Scene>> scenes{s1, s2, s3};
    for (int i = 0; i < 3; ++i)
        versions(*scenes[i], mode)[slot] = texts[i];
    // Makes the tested slot the current one, so current_version_text below reads the version that
    // the merge has just written.
    s1->current_version = slot;
    const QStringList ids{s1->id, s2->id, s3->id};

    QUndoStack stack;
    // The arguments are host, survivor, consumed scenes and their parent. The stack owns the
    // command and runs it during the push.
    stack.push(new MergeBubblesCmd(host, s1, {s2, s3}, host.chapter("C1")));
    QCOMPARE(stack.text(0), QStringLiteral("Merge Scenes"));
    const QString first_result = versions(*s1, mode)[slot];
    QCOMPARE(plain(first_result), merged);
    QStringList filled = texts;
    // Counts the versions that have content. With exactly one, the result must be that very
    // string, not a rebuilt document; with none, this check is skipped.
    filled.removeIf(_html_is_empty);
    if (filled.size() == 1)
        QCOMPARE(first_result, filled.first());  // a single fragment comes back unchanged
    QCOMPARE(s1->current_version_text(mode == QLatin1String("book") ? SceneTextKind::Book : SceneTextKind::Screenplay),
             first_result);
    QCOMPARE(host.scene_names("C1"), QStringList{"S1"});
    // Card d came from S2 and goes behind the survivor's own cards; S3 brings none.
    QCOMPARE(host.card_texts("S1"), (QStringList{"a", "b", "c", "d"}));

    stack.undo();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(versions(*scenes[i], mode)[slot], texts[i]);
    QCOMPARE(host.scene_names("C1"), (QStringList{"S1", "S2", "S3"}));
    QCOMPARE(host.card_texts("S1"), (QStringList{"a", "b", "c"}));
    QCOMPARE(host.card_texts("S2"), QStringList{"d"});
    // The scenes are looked up again by name, so this fails if undo puts back copies with new ids.
    QCOMPARE((QStringList{host.scene("S1")->id, host.scene("S2")->id, host.scene("S3")->id}), ids);

    stack.redo();
    // Redo must give the same text as the first run; joining onto an already merged version would
    // make it longer.
    QCOMPARE(versions(*s1, mode)[slot], first_result);
    QCOMPARE(host.scene("S1")->id, ids[0]);
}

void tst_MergeSplitCommands::merge_levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("survivor");
    QTest::addColumn<QStringList>("consumed");
    QTest::addColumn<QString>("parent");  // "Act:A1", ...
    QTest::addColumn<QStringList>("siblings_after");
    QTest::addColumn<QStringList>("children_after");
    QTest::addColumn<QString>("undo_text");

    QTest::newRow("acts") << "Act"
                          << "A1" << QStringList{"A2"} << "Book" << QStringList{"A1"}
                          << QStringList{"C1", "C2", "C3", "C4"} << "Merge Acts";
    QTest::newRow("chapters") << "Chapter"
                              << "C1" << QStringList{"C2"} << "Act:A1" << QStringList{"C1"}
                              << QStringList{"S1", "S2", "S3", "T1"} << "Merge Chapters";
    QTest::newRow("chapter with an empty one")
        << "Chapter"
        << "C3" << QStringList{"C4"} << "Act:A2" << QStringList{"C3"} << QStringList{"U1"} << "Merge Chapters";
    // S2 lies between the merged scenes and is not consumed, so it stays in C1 behind the
    // survivor.
    QTest::newRow("scenes not adjacent") << "Scene"
                                         << "S1" << QStringList{"S3"} << "Chapter:C1" << QStringList{"S1", "S2"}
                                         << QStringList{"a", "b", "c"} << "Merge Scenes";
    // The single sibling is the merged text itself, with a blank line between the parts. Cards
    // have no children, so the children column stays empty and unchecked.
    QTest::newRow("cards") << "Card"
                           << "a" << QStringList{"b", "c"} << "Scene:S1" << QStringList{"a\n\nb\n\nc"} << QStringList{}
                           << "Merge Cards";
}

void tst_MergeSplitCommands::merge_levels()
{
    QFETCH(QString, level);
    QFETCH(QString, survivor);
    QFETCH(QStringList, consumed);
    QFETCH(QString, parent);
    QFETCH(QStringList, siblings_after);
    QFETCH(QStringList, children_after);
    QFETCH(QString, undo_text);

    CommandTestHost host;
    // "Act:A1" splits at the colon into level "Act" and name "A1". "Book" has no name part and
    // stands for the first book.
    const StoryObject parent_object = parent == QLatin1String("Book")
                                          ? StoryObject(host.project.books.first())
                                          : object_named(host, parent.section(':', 0, 0), parent.section(':', 1));
    const StoryObject survivor_object = object_named(host, level, survivor);
    QList<StoryObject> consumed_objects;
    for (const QString& name : consumed)
        consumed_objects << object_named(host, level, name);
    // Taken before the push, which changes these lists. The children of all siblings are kept, so
    // undo is also checked on those the merge does not touch.
    const QList<StoryObject> siblings_before = _children_attr_of(parent_object);
    QList<QList<StoryObject>> children_before;
    for (const StoryObject& object : siblings_before)
        children_before << _children_attr_of(object);

    QUndoStack stack;
    stack.push(new MergeBubblesCmd(host, survivor_object, consumed_objects, parent_object));
    QCOMPARE(stack.text(0), undo_text);
    QCOMPARE(names_of(_children_attr_of(parent_object)), siblings_after);
    if (level != QLatin1String("Card"))
        QCOMPARE(names_of(_children_attr_of(survivor_object)), children_after);
    // Children move instead of being shared: a consumed object must end up empty, or the same
    // child would hang under two parents.
    for (const StoryObject& object : consumed_objects)
        QVERIFY(_children_attr_of(object).isEmpty());

    stack.undo();
    QCOMPARE(ids_of(_children_attr_of(parent_object)), ids_of(siblings_before));
    for (qsizetype i = 0; i < siblings_before.size(); ++i)
        QCOMPARE(ids_of(_children_attr_of(siblings_before[i])), ids_of(children_before[i]));

    stack.redo();
    QCOMPARE(names_of(_children_attr_of(parent_object)), siblings_after);
    // Names could match by chance, so the first sibling is also compared as an object. This holds
    // because each row's survivor is the first child of its parent.
    QVERIFY(same_story_object(_children_attr_of(parent_object).first(), survivor_object));
}

void tst_MergeSplitCommands::merge_card_text_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("html");      // the result is a rich-text document
    QTest::addColumn<QString>("shown");  // what the merged card shows, as plain text

    // The expected text has one blank because plain() reads the merged text as HTML, which folds
    // the gap between the parts. The exact join is compared with _join_plain_text in the test.
    QTest::newRow("two plain") << QStringList{"  first  ", "second"} << false << "first second";
    QTest::newRow("blank dropped") << QStringList{"only", "   "} << false << "only";
    QTest::newRow("plain and html") << QStringList{"plain\nlines", "<b>bold</b> text"} << true
                                    << "plain\nlines\nbold text";
    // One part with tags makes the whole result rich text, so the plain part has to be escaped;
    // otherwise its "<" would be read as markup.
    QTest::newRow("typed markup survives") << QStringList{"a < b & c", "<i>x</i>"} << true << "a < b & c\nx";
    // The first part already holds an entity. Escaping it again would show "Tom &amp; Jerry" to
    // the reader.
    QTest::newRow("stored entity kept once") << QStringList{"Tom &amp; Jerry", "<b>x</b>"} << true << "Tom & Jerry\nx";
}

void tst_MergeSplitCommands::merge_card_text()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, html);
    QFETCH(QString, shown);

    const QString merged = _concat_card_text(texts);
    // The "<html" tag tells the two forms apart: plain parts stay plain text, and one part with
    // markup turns the result into a full document.
    QCOMPARE(merged.contains(QLatin1String("<html")), html);
    if (!html)
        QCOMPARE(merged, _join_plain_text(texts));
    QCOMPARE(plain(merged).replace(QChar::LineSeparator, '\n'), shown);
}

void tst_MergeSplitCommands::merge_card_tags_and_theme()
{
    CommandTestHost host;
    const auto a = host.card("a"), b = host.card("b");
    a->tags = {"x", "y"};
    a->theme = 3;
    // The repeated "y" and the empty tag must both disappear: x, y plus y, empty, z gives x, y, z
    // in order of first appearance.
    b->tags = {"y", "", "z"};
    b->theme = 3;
    QUndoStack stack;
    stack.push(new MergeBubblesCmd(host, a, {b}, host.scene("S1")));
    QCOMPARE(a->tags, (QStringList{"x", "y", "z"}));
    QCOMPARE(a->theme, 3);
    QCOMPARE(host.card_texts("S1"), (QStringList{"a\n\nb", "c"}));
    stack.undo();
    QCOMPARE(a->tags, (QStringList{"x", "y"}));
    QCOMPARE(a->text, QStringLiteral("a"));
    QCOMPARE(host.card_texts("S1"), (QStringList{"a", "b", "c"}));
    // Compares pointers, so undo has to put back the very card that was consumed.
    QCOMPARE(host.card("b"), b);
}

void tst_MergeSplitCommands::dominant_theme_data()
{
    QTest::addColumn<QList<int>>("card_themes");
    QTest::addColumn<int>("theme");
    QTest::newRow("majority") << QList<int>{3, 5, 5} << 5;
    QTest::newRow("tie takes first") << QList<int>{3, 5} << 3;
    // 7 and 2 both occur twice; 7 wins because it comes first in the list.
    QTest::newRow("tie among three") << QList<int>{7, 2, 2, 7, 1} << 7;
    QTest::newRow("one value") << QList<int>{4, 4} << 4;
    // 12 has the most cards but is not a valid theme, so the result is 1.
    QTest::newRow("winner outside table") << QList<int>{1, 12, 12} << 1;
}

void tst_MergeSplitCommands::dominant_theme()
{
    QFETCH(QList<int>, card_themes);
    QFETCH(int, theme);
    QCOMPARE(_dominant_card_theme(card_themes), theme);
}

void tst_MergeSplitCommands::merge_moves_source_links_and_undo_restores_them()
{
    CommandTestHost host;
    const auto s1 = host.scene("S1"), s2 = host.scene("S2"), s3 = host.scene("S3");
    // The survivor's id stands behind that of S2 on purpose. S2 turns into S1 at the first place,
    // and the later S1 and S3 would repeat it, so the list shrinks to S1, "other".
    const ordered_json links = {s2->id, "other", s1->id, s3->id};
    // In nlohmann JSON a braced list of pairs that start with a string becomes an object. array()
    // makes sure the outer list and the list with a single link stay arrays.
    host.project.gallery_albums.edit()["Folder"] = ordered_json::array(
        {{{"id", "item1"}, {"links", links}}, {{"id", "item2"}, {"links", ordered_json::array({"other"})}}});

    QUndoStack stack;
    stack.push(new MergeBubblesCmd(host, s1, {s2, s3}, host.chapter("C1")));
    QCOMPARE(host.project.gallery_albums.read()["Folder"][0]["links"], (ordered_json{s1->id, "other"}));
    QCOMPARE(host.project.gallery_albums.read()["Folder"][1]["links"], ordered_json::array({"other"}));
    stack.undo();
    // Undo must return the old list with its order and all four entries, which cannot be worked
    // out from the shortened one.
    QCOMPARE(host.project.gallery_albums.read()["Folder"][0]["links"], links);
    stack.redo();
    QCOMPARE(host.project.gallery_albums.read()["Folder"][0]["links"], (ordered_json{s1->id, "other"}));
}

void tst_MergeSplitCommands::merge_refreshes_outliner_and_planner()
{
    CommandTestHost host;
    OutlinerModel outliner(&host.project);
    host.outliner = &outliner;
    // Set up after the model is built, so it counts just the resets caused by the commands: one
    // for the push and one for the undo.
    QSignalSpy builds(&outliner, &QAbstractItemModel::modelReset);
    QUndoStack stack;
    stack.push(new MergeBubblesCmd(host, host.scene("S1"), {host.scene("S2")}, host.chapter("C1")));
    QCOMPARE(builds.count(), 1);
    QCOMPARE(outline_tree_mismatch(outliner, host.project), QString());
    // One merge asks the planner for one full refresh, not one per consumed object.
    QCOMPARE(host.log, QStringList{"full"});
    stack.undo();
    QCOMPARE(builds.count(), 2);
    QCOMPARE(outline_tree_mismatch(outliner, host.project), QString());

    // Cards have no outliner rows: only the planner follows.
    host.log.clear();
    // The undone scene merge is dropped from the stack by this push. The reset count must stay at
    // 2, while the planner log gains one entry.
    stack.push(new MergeBubblesCmd(host, host.card("a"), {host.card("b")}, host.scene("S1")));
    QCOMPARE(builds.count(), 2);
    QCOMPARE(host.log, QStringList{"full"});
}

void tst_MergeSplitCommands::split_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QStringList>("siblings_after");
    QTest::addColumn<QList<int>>("sizes_after");

    const QStringList seven{"1", "2", "3", "4", "5", "6", "7"};
    // Seven scenes in three pieces: 7 / 3 is 2 with 1 left over, and the earliest piece takes the
    // extra one, giving 3, 2, 2. The original keeps its name and the new pieces get letters.
    QTest::newRow("7 scenes into 3") << "Chapter" << seven << 3 << QStringList{"C1", "C1 A", "C1 B", "C2"}
                                     << QList<int>{3, 2, 2};
    // Two scenes can fill only two pieces, so a request for five makes one new chapter and no
    // empty ones.
    QTest::newRow("more pieces than scenes")
        << "Chapter" << QStringList{"1", "2"} << 5 << QStringList{"C1", "C1 A", "C2"} << QList<int>{1, 1};
    // The children column is unused for an act: the test splits the host's own A1 with its two
    // chapters.
    QTest::newRow("act into 2") << "Act" << QStringList{} << 2 << QStringList{"A1", "A1 A", "A2"} << QList<int>{1, 1};
}

void tst_MergeSplitCommands::split()
{
    QFETCH(QString, level);
    QFETCH(QStringList, children);
    QFETCH(int, pieces);
    QFETCH(QStringList, siblings_after);
    QFETCH(QList<int>, sizes_after);

    CommandTestHost host;
    StoryObject target;
    StoryObject parent;
    if (level == QLatin1String("Chapter")) {
        auto chapter = host.chapter("C1");
        // The host's scenes give way to the row's own, so the run sizes depend on the row alone.
        chapter->scenes.clear();
        for (const QString& name : children)
            chapter->scenes << std::make_shared<Scene>(name);
        chapter->summary = QStringLiteral("Summary");
        target = chapter;
        parent = host.act("A1");
    } else {
        target = host.act("A1");  // chapters C1 and C2
        parent = host.project.books.first();
    }
    const QList<StoryObject> before = _children_attr_of(target);

    QUndoStack stack;
    stack.push(new SplitBubblesCmd(host, target, pieces, parent));
    QCOMPARE(stack.text(0), QStringLiteral("Split %1").arg(level));
    const QList<StoryObject> siblings = _children_attr_of(parent);
    QCOMPARE(names_of(siblings), siblings_after);
    QList<int> sizes;
    QList<StoryObject> joined;
    // The target is the first child of its parent, so its pieces are the first siblings. The
    // untouched neighbour behind them, C2 or A2, is left out of the sizes.
    for (qsizetype i = 0; i < sizes_after.size(); ++i) {
        sizes << int(_children_attr_of(siblings[i]).size());
        joined += _children_attr_of(siblings[i]);
    }
    QCOMPARE(sizes, sizes_after);
    QCOMPARE(ids_of(joined), ids_of(before));  // the children keep their order
    // siblings[1] is the first new piece; it must carry the summary of the chapter it was cut
    // from.
    if (level == QLatin1String("Chapter"))
        QCOMPARE(*story_summary(siblings[1]), QStringLiteral("Summary"));

    stack.undo();
    QCOMPARE(ids_of(_children_attr_of(target)), ids_of(before));
    // siblings_after[1] is the name of the first new piece, such as "C1 A", which must be gone
    // from the parent after undo.
    QVERIFY(!names_of(_children_attr_of(parent)).contains(siblings_after[1]));
}

void tst_MergeSplitCommands::split_keeps_pieces_across_undo_redo()
{
    CommandTestHost host;
    OutlinerModel outliner(&host.project);
    host.outliner = &outliner;
    const auto chapter = host.chapter("C1");
    QUndoStack stack;
    // The plain pointer is kept to ask for the new pieces later. The stack owns the command, and
    // undo does not delete it, but another push after the undo would.
    auto* command = new SplitBubblesCmd(host, chapter, 3, host.act("A1"));
    stack.push(command);
    const QStringList piece_ids = ids_of(command->new_pieces());
    // Three pieces means the original chapter plus two new ones.
    QCOMPARE(piece_ids.size(), 2);
    QCOMPARE(outline_tree_mismatch(outliner, host.project), QString());
    stack.undo();
    QCOMPARE(host.chapter_names("A1"), (QStringList{"C1", "C2"}));
    QCOMPARE(outline_tree_mismatch(outliner, host.project), QString());
    stack.redo();
    // Redo has to put the first run's pieces back, not make new ones, because anything that refers
    // to a piece by id would lose it.
    QCOMPARE(ids_of(command->new_pieces()), piece_ids);
    QCOMPARE(story_id(_children_attr_of(host.act("A1"))[1]), piece_ids[0]);
    // C1 has three scenes for three pieces, so the run sizes are 1, 1, 1 and the first new piece
    // gets S2.
    QCOMPARE(host.scene_names("C1 A"), QStringList{"S2"});
    QCOMPARE(outline_tree_mismatch(outliner, host.project), QString());
}

void tst_MergeSplitCommands::suffix_letters_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letters");
    QTest::newRow("first") << 0 << "A";
    QTest::newRow("Z") << 25 << "Z";
    // Numbering starts at 0 and no letter acts as a zero, so after Z comes AA. One letter covers 0
    // to 25, and two letters cover the next 26 * 26 = 676 values, 26 to 701; 702 therefore starts
    // at AAA.
    QTest::newRow("27th piece") << 26 << "AA";
    QTest::newRow("AB") << 27 << "AB";
    QTest::newRow("ZZ") << 701 << "ZZ";
    QTest::newRow("AAA") << 702 << "AAA";
}

void tst_MergeSplitCommands::suffix_letters()
{
    QFETCH(int, n);
    QFETCH(QString, letters);
    QCOMPARE(_suffix_letters(n), letters);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
TORVEL_TEST_MAIN(tst_MergeSplitCommands)
#include "tst_merge_split_commands.moc"
