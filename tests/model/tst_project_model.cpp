// Objective: the project model writes every record in the file's key order, reads it back
// unchanged, reads older and damaged files leniently, and builds projects from templates. A scene
// compares as unchanged with another only when both write the same record, whatever key differs.
#include "model/compass_sections.h"
#include "model/project.h"
#include "model/project_copy_in_turns.h"
#include "model/story_walk.h"
#include "platform/json_text.h"
#include "support/core_keys.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <QSet>

#include <functional>

// The slots build projects and scenes in memory or from short JSON literals, send them through the
// model's writers, readers and copies, and compare the outcome, often as JSON text so that key
// order counts as well as values. Qt Test runs the private slots as tests, with initTestCase
// first; a slot ending in _data fills the table for the slot of the same name without the suffix,
// which fetches its columns by name. No state passes from one slot to another, since the projects
// are local to the slots. Helpers in the anonymous namespaces supply a filled project, its text
// form and the addresses of its objects, which the copy tests use to detect sharing.
class tst_ProjectModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fresh_project_shape();
    void populated_project_round_trips();
    void taking_the_record_moves_only_the_image_records();
    void detached_copy_shares_no_object();
    void copy_in_turns_is_the_project_when_taken();
    void copy_in_turns_without_edits_follows_the_story_order();
    void lenient_project_keys_data();
    void lenient_project_keys();
    void lenient_scene_keys_data();
    void lenient_scene_keys();
    void timelines_kept_under_their_keys();
    void required_keys_fail_the_read_data();
    void required_keys_fail_the_read();
    void blank_first_version_filled_from_mirror();
    void add_or_get_tag_naming_data();
    void add_or_get_tag_naming();
    void add_or_get_tag_returns_existing_item();
    void reading_gives_every_tag_an_atlas_item();
    void compass_sections_merge_with_defaults();
    void user_usage_written_empty_and_rebuilt();
    void template_gives_new_story_ids();
    void template_without_books_keeps_fresh_book();
    void thumbnail_made_once_and_kept();
    void scene_records_differ_whatever_key_changes();
};

namespace {

using Probe = std::function<QString(const Project&)>;

// The parsed object keeps the keys in the order of the literal, so an expected record can be
// compared with a written one in order as well as in content.
ordered_json parse(const QByteArray& text) { return loads(text.toStdString()); }

// The project dictionary without the seal, which differs from save to save, and without the
// designer state, which the main window restores rather than the model.
ordered_json without_seal(ordered_json d)
{
    // The record is taken by value, so erasing here leaves the caller's record whole; erasing a
    // key that is absent does nothing.
    d.erase("integrity_blob");
    d.erase("designer");
    return d;
}

// The returned pointer shares the scene with the project, so an edit through it changes the
// project even when the project is const. With no scenes at all, value(0) gives a null pointer,
// and the callers dereference the result without a check; use it on projects that have a scene.
std::shared_ptr<Scene> first_scene(const Project& project) { return project.get_flat_scenes().value(0); }

// The project's text as a save writes it, the seal left out.
QByteArray text_of(const Project& project)
{
    // The record is built anew on each call, so the text shows the project as it stands at that
    // moment. The copy tests rely on this when they take the text before and after their edits.
    return QByteArray::fromStdString(dumps(without_seal(project.to_dict()), {.indent = 1}));
}

// A chapter of enough scenes for a copy in three turns, added to the project's first act.
std::shared_ptr<Chapter> add_long_chapter(Project& project)
{
    auto chapter = std::make_shared<Chapter>("Long chapter");
    // The populated project already holds two scenes, so with N scenes per turn it comes to 2N +
    // 2: two full turns and a third for the remainder.
    for (int i = 0; i < 2 * ProjectCopyInTurns::SCENES_PER_TURN; ++i) {
        // Numbering starts at 3 because the populated project already has a first and a second
        // scene: i = 0 gives "Scene 3".
        auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(i + 3));
        // The text differs from scene to scene, so a copy that swaps or repeats scenes shows up in
        // the project's text.
        scene->book_versions[1] = QStringLiteral("<p>Text %1</p>").arg(i);
        chapter->scenes.append(scene);
    }
    // The project and the caller hold the same chapter, so the tests can move and remove its
    // scenes through the returned pointer.
    project.books[0]->acts[0]->chapters.append(chapter);
    return chapter;
}

// Every object of the project's story tree, cards and work boxes.
QSet<const void*> objects_of(const Project& project)
{
    // Addresses are stored as untyped pointers so that objects of different classes fit in one
    // set. Comparing two such sets makes sense while both projects are alive, since a freed
    // address can be used again. Timeline strips are not collected; the detached copy test edits
    // one instead.
    QSet<const void*> objects;
    const auto add_cards = [&objects](const QList<std::shared_ptr<Card>>& cards) {
        for (const auto& card : cards)
            objects.insert(card.get());
    };
    for (const auto& book : project.books)
        objects.insert(book.get());
    // The callback gets the parents before the object itself, here the book and then the act. The
    // parents are ignored because books are inserted by the loop above.
    for_each_act(project.books, [&](const auto&, const auto& act) { objects.insert(act.get()); });
    for_each_chapter(project.books, [&](const auto&, const auto&, const auto& chapter) {
        objects.insert(chapter.get());
        for (const auto& scene : chapter->scenes) {
            objects.insert(scene.get());
            add_cards(scene->cards);
        }
    });
    // Cards live in three places: in scenes, loose in the project and in work boxes. All three go
    // through the same lambda, so a card shared from any of them is found.
    add_cards(project.uncategorized_cards);
    for (const auto& box : project.work_boxes) {
        objects.insert(box.get());
        add_cards(box->cards);
    }
    return objects;
}

// Encodes a plain image of the given size as PNG in memory and returns it as base64 text, the form
// in which a card holds its picture and its thumbnail.
QString png_base64(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    // The buffer writes straight into png, so the bytes are complete once save returns and can be
    // read without closing the buffer.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Fills the project with values that differ from what the reader falls back to, so that a key lost
// on the way shows: font size 14 where the fallback is 12, scope "Chapter" where it is "Scene",
// separator lines off where they are on by default.
Project populated_project()
{
    Project project;
    auto scene = first_scene(project);
    scene->summary = "Summary";
    scene->notes = "<p>Notes</p>";
    // Slots 1 and 3 get text while 2 and 4 stay empty, so the written record must show empty slots
    // in their place, not leave them out.
    scene->book_versions[1] = "<p>Now</p>";
    scene->book_versions[3] = "<p>Later</p>";
    scene->screenplay_versions[1] = "<p>EXT. SEA</p>";
    scene->screenplay_versions[2] = "<p>INT. ROOM</p>";
    scene->version_statuses[2] = "Revision";
    scene->current_version = 3;
    scene->publish = false;
    scene->comments.book[3].push_back(parse(R"({"id":"abcdef012345","start":0,"end":5,"anchor_text":"Later",
                                               "text":"Check","theme":2})"));
    // Number 6 lies outside the four version slots. Comment lists under such numbers have to
    // survive a save, and the round trip and the detached copy both look this one up again.
    scene->comments.screenplay[6].push_back(parse(R"({"id":"0123456789ab","start":1,"end":2})"));
    // This card has an icon and no image, while the loose card below has an image, an image name
    // and a thumbnail but no icon. Between them the optional fields are written both set and
    // unset.
    scene->cards.append(std::make_shared<Card>("<p>Scene card</p>", QStringList{"hero"}, 2, 4));
    project.books[0]->summary = "Book summary";
    project.books[0]->acts[0]->summary = "Act summary";
    project.books[0]->acts[0]->chapters[0]->summary = "Chapter summary";
    // The name holds a dash and accented letters outside ASCII, so the round trip also covers the
    // way text is encoded and decoded.
    auto second = std::make_shared<Scene>("Scene 2 — ünïcode");
    project.books[0]->acts[0]->chapters[0]->scenes.append(second);

    project.uncategorized_cards.append(
        std::make_shared<Card>("loose", QStringList{"idea"}, 1, std::nullopt, "aW1n", "pic.png", "dGh1bWI="));
    auto box = std::make_shared<WorkBox>("Box");
    box->stack_with_previous = true;
    box->cards.append(std::make_shared<Card>("boxed"));
    project.work_boxes.append(box);
    // The record is changed through edit() and looked at through read(). Reading leaves it shared
    // between copies, whereas editing has to part it from them first.
    project.gallery_albums.edit()["Folder"] = parse(R"([{"id":"0123","name":"n","type":"note"}])");
    Timeline timeline("Plot line");
    timeline.max_scene = 7;
    timeline.strips.append(std::make_shared<Strip>("Hero", 3, "hero"));
    timeline.strips.last()->collapsed = true;
    // The key is passed beside the timeline and here equals its name. A key that differs from the
    // name is covered by timelines_kept_under_their_keys.
    project.timelines.insert(timeline.name, timeline);
    project.reports.append(Report("Report", parse(R"({"x":1})")));
    project.book_font_family = "Lora";
    project.book_font_size = 14;
    project.screenplay_font_family = "Courier Prime Sans";
    project.spell_check_enabled = true;
    project.fixed_width_enabled = true;
    project.display_scope = "Chapter";
    project.aggregate_separator_lines = false;
    project.publisher_settings = parse(R"({"quick":{"paper":"A5"}})");
    project.writing_goals = parse(R"({"daily":500})");
    project.bubbles_data = parse(R"({"id":{"x":1}})");
    project.bubbles_view_state = parse(R"({"zoom":1.5})");
    project.designer_state_cached = parse(R"({"mode":"page"})");
    // As the program keeps it: every tag has an item, every category an order list.
    for (const char* tag : {"hero", "idea"})
        project.add_or_get_tag(tag);
    // The call is made for its effect. A fresh atlas has six categories but two order lists, and
    // the reader adds the lists that are missing; without this loop the record written after a
    // read would hold lists that the one before it lacks.
    for (const AtlasCategory& category : project.atlas.categories)
        project.atlas.order(category.singular);
    return project;
}

}  // namespace

// Qt Test calls this slot once before the others, so the keys are set up before any project is
// written or read.
void tst_ProjectModel::initTestCase() { configure_test_core_keys(); }

void tst_ProjectModel::fresh_project_shape()
{
    // The time is taken before the project is made, so created_at can be equal or later. Both
    // count whole seconds and usually agree, hence the >= further down.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Project project;
    QCOMPARE(project.books.size(), 1);
    QCOMPARE(project.books[0]->name, "Book 1");
    QCOMPARE(project.books[0]->acts[0]->name, "Act 1");
    QCOMPARE(project.books[0]->acts[0]->chapters[0]->name, "Chapter 1");
    const auto scene = first_scene(project);
    QCOMPARE(scene->name, "Scene 1");
    // 36 characters is the length of a UUID written with hyphens and without braces; the next
    // check asks for lower-case digits.
    QCOMPARE(scene->id.size(), 36);
    QCOMPARE(scene->id, scene->id.toLower());
    // A scene made by the program starts as "Final" in its version slots, whereas one read from a
    // record without statuses gets "Draft". The two defaults differ on purpose of the tests, so do
    // not unify them without changing both.
    for (const QString& status : scene->version_statuses)
        QCOMPARE(status, "Final");
    QCOMPARE(project.timelines.size(), 1);
    QCOMPARE(project.timelines.begin()->key, "Timeline 1");
    QCOMPARE(project.timelines.begin()->timeline.name, "Timeline 1");
    // Six categories come with two order lists. Another category gets its list when the first tag
    // is added to it, as the add_or_get_tag tests show for "Location".
    QCOMPARE(project.atlas.categories.size(), 6);
    QCOMPARE(project.atlas.orders.size(), 2);
    QVERIFY(project.created_at >= before);
    // A new project has no usage at all, while a project that was read or made from a template has
    // one.
    QVERIFY(!project.user_usage.has_value());
    QVERIFY(!project.tarnished);
}

void tst_ProjectModel::populated_project_round_trips()
{
    const Project original = populated_project();
    const ordered_json written = original.to_dict();
    // The record goes through text, as it does in a file, so a value that does not survive being
    // written out and parsed would be noticed.
    const Project read = Project::from_dict(loads(dumps(written)));

    // Both sides are compared as text, which makes a change of key order fail too. The designer
    // state is cut from both and checked on its own below.
    QCOMPARE(QByteArray::fromStdString(dumps(without_seal(read.to_dict()), {.indent = 1})),
             QByteArray::fromStdString(dumps(without_seal(written), {.indent = 1})));
    QVERIFY(!read.tarnished);

    const auto scenes = read.get_flat_scenes();
    QCOMPARE(scenes.size(), 2);
    QCOMPARE(scenes[0]->id, first_scene(original)->id);
    QCOMPARE(scenes[0]->book_versions[3], "<p>Later</p>");
    QCOMPARE(scenes[0]->version_statuses[2], "Revision");
    QCOMPARE(scenes[0]->current_version, 3);
    // The comment list under 6 comes back although the scene has four version slots.
    QCOMPARE(scenes[0]->comments.screenplay[6][0]["id"], "0123456789ab");
    QCOMPARE(scenes[0]->cards[0]->icon, std::optional<int>(4));
    QCOMPARE(scenes[1]->name, "Scene 2 — ünïcode");
    QCOMPARE(read.uncategorized_cards[0]->image_name, std::optional<QString>("pic.png"));
    // A plain read keeps the stored ids, in contrast to a project made from a template, whose
    // story objects get new ones.
    QCOMPARE(read.work_boxes[0]->cards[0]->id, original.work_boxes[0]->cards[0]->id);
    QVERIFY(read.timelines.find("Plot line"));
    QCOMPARE(read.timelines.find("Plot line")->strips[0]->collapsed, true);
    QCOMPARE(written["designer"]["mode"], "page");

    // The file's key order is part of the format.
    QStringList keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // A key added to the project record, dropped from it or moved within it fails here, so this
    // list has to change together with the writer.
    QCOMPARE(keys, QStringList({"books",
                                "uncategorized_cards",
                                "work_boxes",
                                "gallery_albums",
                                "timelines",
                                "atlas",
                                "reports",
                                "user_usage",
                                "integrity_blob",
                                "created_at",
                                "designer",
                                "book_font_family",
                                "book_font_size",
                                "screenplay_font_family",
                                "spell_check_enabled",
                                "fixed_width_enabled",
                                "display_scope",
                                "aggregate_separator_lines",
                                "publisher_settings",
                                "compass_settings",
                                "writing_goals",
                                "bubbles_data",
                                "bubbles_view_state"}));
    const ordered_json& scene_record = written["books"][0]["acts"][0]["chapters"][0]["scenes"][0];
    // Version slots are written as an object with the slot numbers as text keys, in rising order,
    // and an empty slot appears as an empty text.
    QCOMPARE(QByteArray::fromStdString(dumps(scene_record["book_versions"], COMPACT_JSON)),
             QByteArray(R"({"1":"<p>Now</p>","2":"","3":"<p>Later</p>","4":""})"));
}

void tst_ProjectModel::taking_the_record_moves_only_the_image_records()
{
    Project original = populated_project();
    // This replaces the folders of the populated project with a single one whose record carries
    // image data, so there is something large to be moved out.
    original.gallery_albums = parse(R"({"Pictures": [{"id": "a", "type": "image", "b64": "iVBORw0KGgo="}]})");
    const ordered_json written = loads(dumps(original.to_dict()));
    // take_from_dict changes the record it is given, so it works on a copy. The untouched record
    // is needed afterwards for the comparing read and for the expected remainder.
    ordered_json taken = written;
    const Project read = Project::take_from_dict(taken);

    // Taking the record and copying from it must lead to the same project; the two differ in what
    // they do to the caller's record.
    QCOMPARE(QByteArray::fromStdString(dumps(without_seal(read.to_dict()), {.indent = 1})),
             QByteArray::fromStdString(dumps(without_seal(Project::from_dict(written).to_dict()), {.indent = 1})));
    QCOMPARE(read.gallery_albums.read()["Pictures"][0]["b64"], "iVBORw0KGgo=");
    QCOMPARE(read.designer_state_cached.value_or(SharedRecord()).read()["mode"], "page");
    // The caller keeps everything else, in its order, for the view state and the embedded styles.
    ordered_json rest = written;
    // The two moved entries stay behind as empty objects. Assigning to a key that exists keeps its
    // position, so the expected text also checks that the order of the caller's record did not
    // change.
    rest["gallery_albums"] = ordered_json::object();
    rest["designer"] = ordered_json::object();
    QCOMPARE(QByteArray::fromStdString(dumps(taken, COMPACT_JSON)),
             QByteArray::fromStdString(dumps(rest, COMPACT_JSON)));
}

void tst_ProjectModel::detached_copy_shares_no_object()
{
    Project original = populated_project();
    const Project copy = original.detached_copy();
    // The starting text is taken from the original and matched with the copy first; the last line
    // can then show that the copy still reads the same after the edits.
    const QByteArray before = text_of(original);
    QCOMPARE(text_of(copy), before);
    // The large records are not copied until one side changes them.
    QCOMPARE(&copy.gallery_albums.read(), &original.gallery_albums.read());
    QCOMPARE(&copy.designer_state_cached->read(), &original.designer_state_cached->read());
    QCOMPARE(&first_scene(copy)->comments.book.records(3), &first_scene(original)->comments.book.records(3));

    // A background save reads the copy while the writer edits the original at every level.
    original.books[0]->name = "Renamed book";
    original.books[0]->acts[0]->chapters[0]->summary = "Changed";
    first_scene(original)->store_text(SceneTextKind::Book, 1, "<p>Typed on</p>");
    first_scene(original)->cards[0]->tags.append("new tag");
    original.books[0]->acts[0]->chapters[0]->scenes.append(std::make_shared<Scene>("Added"));
    original.uncategorized_cards[0]->text = "<p>Changed</p>";
    original.work_boxes[0]->cards[0]->theme = 3;
    original.timelines.find("Plot line")->strips[0]->tags = "changed";
    // The folder record was shared a moment ago. Should edit() write in place and not part the two
    // sides first, the copy would show "renamed" too and the final comparison would fail.
    original.gallery_albums.edit()["Folder"][0]["name"] = "renamed";
    original.designer_state_cached->edit()["mode"] = "spread";
    // Comment lists can be changed by appending through the index, by replacing a whole list and
    // by clearing one. The three ways are tried separately because each has to leave the copy's
    // lists alone.
    first_scene(original)->comments.book[3].push_back(ordered_json{{"id", "added"}});
    first_scene(original)->comments.screenplay.replace(1, ordered_json::array({ordered_json{{"id", "replaced"}}}));
    // Replacing the list of version 1 must not disturb the one under 6. This has to be checked
    // before the next line empties that list.
    QCOMPARE(first_scene(original)->comments.screenplay.records(6)[0]["id"], "0123456789ab");
    first_scene(original)->comments.screenplay[6].clear();
    // Shows that the edits did reach the original's text; without this the last check would also
    // pass if they had no effect.
    QVERIFY(text_of(original) != before);
    QCOMPARE(text_of(copy), before);
}

// A save's copy made over turns is the project as it stands when the copy is taken: scenes copied
// ahead and changed after (their text, cards, comments or counters only), moved, removed or added
// meanwhile are all as the project then holds them, and the copy shares no object with it.
void tst_ProjectModel::copy_in_turns_is_the_project_when_taken()
{
    Project original = populated_project();
    auto first_chapter = original.books[0]->acts[0]->chapters[0];
    auto chapter = add_long_chapter(original);
    // This list keeps the story order from before the edits and holds the scenes alive. scenes[i]
    // therefore means the same scene after moves, and the scene removed from the chapter still
    // exists.
    const QList<std::shared_ptr<Scene>> scenes = original.get_flat_scenes();
    ProjectCopyInTurns copying(original);
    // One slice is copied before the edits begin, and the result true says that more remains. The
    // edits below thus fall both on scenes already copied and on scenes still to come.
    QVERIFY(copying.copy_next_slice());

    // The writer works on between the turns, where the copy has been and where it has not.
    scenes[0]->store_text(SceneTextKind::Book, 1, "<p>Typed on</p>");
    scenes[0]->cards[0]->tags.append("new tag");
    scenes[0]->comments.book[3].push_back(ordered_json{{"id", "added"}});
    // A counter changes while the scene's text stays as it is, so a copy that looked at the text
    // alone to find changed scenes would miss this one.
    scenes[1]->version_stats.book[1]["keystrokes"] = 7;
    // After the move the chapter reads Scene 4, 5, 6 and so on, with Scene 3 last. Removing index
    // 1 drops Scene 5, and the insertion gives Scene 4, Scene 6, Added, Scene 7.
    chapter->scenes.move(0, chapter->scenes.size() - 1);
    chapter->scenes.removeAt(1);
    chapter->scenes.insert(2, std::make_shared<Scene>("Added"));
    // Index 10 is now Scene 14, which moves to the other chapter. The chapter must hold at least
    // 11 scenes for this, so SCENES_PER_TURN cannot go below 6 without changing the test.
    first_chapter->scenes.append(chapter->scenes.takeAt(10));
    // Taken from the earlier list, this is the scene that ended the chapter before the moves. It
    // lies in the last turn, so the new name is there before the scene is copied.
    scenes.last()->name = "Renamed before its slice";
    // The copying happens in the condition, which is why the body is empty; the loop ends when no
    // slice is left.
    while (copying.copy_next_slice()) {
    }
    // Index SCENES_PER_TURN + 5 falls in the second turn. The change comes after the slices are
    // finished, so the last step has to notice it.
    scenes[ProjectCopyInTurns::SCENES_PER_TURN + 5]->summary = "Changed after its slice";
    first_chapter->summary = "Changed after every slice";
    // The argument tells the copier whether the project was edited since the copying began. It is
    // true here, and false in the test that merely moves, removes and adds objects.
    const Project copy = copying.take_copy(true);

    // The copy is measured against the original as it stands now, with all edits in it, not as it
    // stood when the copying began.
    QCOMPARE(text_of(copy), text_of(original));
    QCOMPARE(first_scene(copy)->book_versions[1], "<p>Typed on</p>");
    // The first chapter kept its two scenes at the front, so index 1 is still the scene whose
    // counter was raised.
    QCOMPARE(copy.get_flat_scenes()[1]->version_stats.book[1]["keystrokes"], 7);
    // Equal text would not reveal a scene, chapter or card that both projects point to; comparing
    // the sets of addresses does.
    QVERIFY(!objects_of(copy).intersects(objects_of(original)));
    const QByteArray taken = text_of(copy);
    for (const auto& scene : original.get_flat_scenes()) {
        scene->store_text(SceneTextKind::Book, 1, "<p>Later</p>");
        // Comment lists are not among the collected addresses. Appending to them in the original
        // shows whether the copy's lists are independent once one side changes.
        scene->comments.screenplay[1].push_back(ordered_json{{"id", "later"}});
    }
    QVERIFY(text_of(original) != taken);
    QCOMPARE(text_of(copy), taken);
}

// Without an edit since the copy began, scenes moved, removed or added meanwhile (as a structure
// command's undo does) are still where the project has them, each copied once.
void tst_ProjectModel::copy_in_turns_without_edits_follows_the_story_order()
{
    Project original = populated_project();
    auto chapter = add_long_chapter(original);
    ProjectCopyInTurns copying(original);
    // The test needs a copy of more than one turn, otherwise there would be no moment between
    // slices at which to rearrange the scenes.
    QVERIFY(!copying.fits_one_turn());
    QVERIFY(copying.copy_next_slice());
    chapter->scenes.move(0, chapter->scenes.size() - 1);
    chapter->scenes.removeAt(1);
    chapter->scenes.insert(2, std::make_shared<Scene>("Added"));
    // The act holds the short chapter and the long one, so this swaps them. Scenes copied early
    // now stand behind scenes copied later, and the copy has to follow the new order.
    original.books[0]->acts[0]->chapters.move(0, 1);
    while (copying.copy_next_slice()) {
    }
    // With false the copier is told that there were no edits, so the story order alone has changed
    // since the scenes were copied.
    const Project copy = copying.take_copy(false);
    QCOMPARE(text_of(copy), text_of(original));
    QVERIFY(!objects_of(copy).intersects(objects_of(original)));
}

void tst_ProjectModel::lenient_project_keys_data()
{
    QTest::addColumn<QByteArray>("record");
    // The probe column names an entry in the table of functions in lenient_project_keys, which
    // turns one field into text. A row with a new probe name needs an entry there as well.
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    QTest::newRow("font size text") << QByteArray(R"({"book_font_size": "x"})") << "book_font_size"
                                    << "12";
    // A fraction is refused, not rounded: 13.5 gives the default 12, while 14.0 in the next row
    // has a whole value and is read as 14.
    QTest::newRow("font size fraction") << QByteArray(R"({"book_font_size": 13.5})") << "book_font_size"
                                        << "12";
    QTest::newRow("font size whole float") << QByteArray(R"({"book_font_size": 14.0})") << "book_font_size"
                                           << "14";
    QTest::newRow("font family wrong type") << QByteArray(R"({"book_font_family": 3})") << "book_font_family"
                                            << "Alegreya Sans";
    // A null and an empty text both fall back to "Scene"; a text with content is kept, as the
    // "Act" row shows.
    QTest::newRow("scope null") << QByteArray(R"({"display_scope": null})") << "display_scope"
                                << "Scene";
    QTest::newRow("scope empty") << QByteArray(R"({"display_scope": ""})") << "display_scope"
                                 << "Scene";
    QTest::newRow("scope kept") << QByteArray(R"({"display_scope": "Act"})") << "display_scope"
                                << "Act";
    QTest::newRow("spell check truthy number") << QByteArray(R"({"spell_check_enabled": 1})") << "spell_check"
                                               << "1";
    // A missing key gives the default, which is on, while a key that is present with an empty text
    // counts as off. The next row covers that second case.
    QTest::newRow("separator lines missing") << QByteArray("{}") << "separator_lines"
                                             << "1";
    QTest::newRow("separator lines empty text")
        << QByteArray(R"({"aggregate_separator_lines": ""})") << "separator_lines"
        << "0";
    QTest::newRow("publisher settings array") << QByteArray(R"({"publisher_settings": [1]})") << "publisher_settings"
                                              << "{}";
    QTest::newRow("writing goals text") << QByteArray(R"({"writing_goals": "x"})") << "writing_goals"
                                        << "{}";
    QTest::newRow("bubbles data number") << QByteArray(R"({"bubbles_data": 5})") << "bubbles_data"
                                         << "{}";
    // A plain read does not invent a book: without the key the project has none. A template
    // without books behaves differently and keeps the fresh one.
    QTest::newRow("no books") << QByteArray("{}") << "books"
                              << "0";
    // The expected text is key/name. A missing key gives the default timeline, but an empty object
    // is taken at its word and leaves the project with none.
    QTest::newRow("timelines missing") << QByteArray("{}") << "timelines"
                                       << "Timeline 1/Timeline 1";
    QTest::newRow("timelines empty") << QByteArray(R"({"timelines": {}})") << "timelines"
                                     << "";
    // The end of a category record, the same for each category in the expected texts below,
    // including its closing brace.
    const QString unplaced = R"("template":[],"profile_pic_id":null,"image_scale":1.0,"image_offset_x":0.0,)"
                             R"("image_offset_y":0.0})";
    // A record without an atlas gets two categories, each with an empty order list, and not the
    // six of a fresh project.
    QTest::newRow("legacy atlas")
        << QByteArray("{}") << "atlas"
        << R"({"categories":[{"singular":"Uncategorised Tags","plural":"Uncategorised Tags",)"
           R"("icon":null,)"
               + unplaced + R"(,{"singular":"Character","plural":"Characters","icon":1,)" + unplaced
               + R"(],"items":{},"orders":{"Uncategorised Tags":[],"Character":[]},"filters":{}})";
    // The reader fills in what is missing: the plural of "Place" becomes "Places", an order list
    // is added, and the entry without a singular is dropped.
    QTest::newRow("atlas completed") << QByteArray(R"({"atlas": {"categories": [{"singular": "Place"}, {}]}})")
                                     << "atlas"
                                     << R"({"categories":[{"singular":"Place","plural":"Places","icon":null,)"
                                            + unplaced + R"(],"items":{},"orders":{"Place":[]},"filters":{}})";
    // A creation time that is a text or zero is ignored, so the project keeps the time at which it
    // was made. The probe therefore gives 1 for a time no earlier than the start of the test.
    QTest::newRow("created_at text keeps now") << QByteArray(R"({"created_at": "x"})") << "created_is_recent"
                                               << "1";
    QTest::newRow("created_at zero keeps now") << QByteArray(R"({"created_at": 0})") << "created_is_recent"
                                               << "1";
    // The fraction is cut off, not rounded: 1700000000.9 becomes 1700000000.
    QTest::newRow("created_at fraction cut") << QByteArray(R"({"created_at": 1700000000.9})") << "created_at"
                                             << "1700000000";
    QTest::newRow("sources folders array") << QByteArray(R"({"gallery_albums": [1]})") << "gallery_albums"
                                           << "{}";
    QTest::newRow("sources folders kept") << QByteArray(R"({"gallery_albums": {"A": []}})") << "gallery_albums"
                                          << R"({"A":[]})";
    // A missing designer state and one of the wrong type both come out as an empty object.
    QTest::newRow("designer missing") << QByteArray("{}") << "designer"
                                      << "{}";
    QTest::newRow("designer text") << QByteArray(R"({"designer": "x"})") << "designer"
                                   << "{}";
    QTest::newRow("designer kept") << QByteArray(R"({"designer": {"mode": "page"}})") << "designer"
                                   << R"({"mode":"page"})";
    QTest::newRow("unknown keys ignored") << QByteArray(R"({"mystery": 1, "book_font_size": 9})") << "book_font_size"
                                          << "9";
}

void tst_ProjectModel::lenient_project_keys()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    // Taken before the read, because the created_is_recent probe compares the project's time with
    // it.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto json = [](const ordered_json& v) { return QString::fromStdString(dumps(v, COMPACT_JSON)); };
    // Each probe turns one field into text, so a single table with text columns can cover numbers,
    // flags, lists and JSON records alike. Flags print as 1 or 0.
    const QHash<QString, Probe> probes{
        {"book_font_size", [](const Project& p) { return QString::number(p.book_font_size); }},
        {"book_font_family", [](const Project& p) { return p.book_font_family; }},
        {"display_scope", [](const Project& p) { return p.display_scope; }},
        {"spell_check", [](const Project& p) { return QString::number(p.spell_check_enabled); }},
        {"separator_lines", [](const Project& p) { return QString::number(p.aggregate_separator_lines); }},
        {"publisher_settings", [&](const Project& p) { return json(p.publisher_settings); }},
        {"writing_goals", [&](const Project& p) { return json(p.writing_goals); }},
        {"bubbles_data", [&](const Project& p) { return json(p.bubbles_data); }},
        {"gallery_albums", [&](const Project& p) { return json(p.gallery_albums.read()); }},
        {"designer",
         [&](const Project& p) { return json(p.designer_state_cached.value_or(SharedRecord(ordered_json())).read()); }},
        {"books", [](const Project& p) { return QString::number(p.books.size()); }},
        {"timelines",
         [](const Project& p) {
             QStringList names;
             for (const auto& [key, timeline] : p.timelines)
                 names.append(key + '/' + timeline.name);
             return names.join(',');
         }},
        {"atlas", [&](const Project& p) { return json(p.atlas.to_dict()); }},
        {"created_at", [](const Project& p) { return QString::number(p.created_at); }},
        {"created_is_recent", [&](const Project& p) { return QString::number(p.created_at >= before); }},
    };
    // On a const hash an unknown name gives an empty function, and calling that throws. Checking
    // first turns a misspelt probe name into a plain test failure.
    QVERIFY(probes.contains(probe));
    QCOMPARE(probes[probe](Project::from_dict(parse(record))), expected);
    // The moving read has to be as lenient as the copying one. It needs a named record of its own
    // because it alters what it is given.
    ordered_json taken = parse(record);
    QCOMPARE(probes[probe](Project::take_from_dict(taken)), expected);
}

void tst_ProjectModel::lenient_scene_keys_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    QTest::newRow("statuses missing") << QByteArray(R"({"name": "s"})") << "statuses"
                                      << "Draft,Draft,Draft,Draft";
    // Slots are judged one by one: the text for 2 is kept, the number for 3 is refused, and the
    // rest are missing, so those three become "Draft".
    QTest::newRow("statuses partial") << QByteArray(R"({"name": "s", "version_statuses": {"2": "Idea", "3": 5}})")
                                      << "statuses"
                                      << "Draft,Idea,Draft,Draft";
    // The key "x" is not a slot number and is dropped. The four slots joined by commas are empty,
    // b, empty, empty, which gives ",b,,".
    QTest::newRow("versions partial") << QByteArray(R"({"name": "s", "book_versions": {"2": "b", "x": "y"}})")
                                      << "book_versions"
                                      << ",b,,";
    // The version has to be one of the four slots, so 9 falls back to 1. A number given as text is
    // not converted either, as the next row shows.
    QTest::newRow("current version out of range")
        << QByteArray(R"({"name": "s", "current_version": 9})") << "current_version"
        << "1";
    QTest::newRow("current version text") << QByteArray(R"({"name": "s", "current_version": "2"})") << "current_version"
                                          << "1";
    QTest::newRow("publish missing") << QByteArray(R"({"name": "s"})") << "publish"
                                     << "1";
    QTest::newRow("publish zero") << QByteArray(R"({"name": "s", "publish": 0})") << "publish"
                                  << "0";
    QTest::newRow("comments not an object") << QByteArray(R"({"name": "s", "comments": "x"})") << "comments"
                                            << R"({"book":{"1":[],"2":[],"3":[],"4":[]},)"
                                               R"("screenplay":{"1":[],"2":[],"3":[],"4":[]}})";
    // The list under "2" is kept and the one under "x" dropped, while a screenplay part that is an
    // array counts as missing and gets four empty lists.
    QTest::newRow("comments odd slots") << QByteArray(R"({"name": "s", "comments": {"book": {"2": [{"id": "a"}],
                                                          "x": [1]}, "screenplay": []}})")
                                        << "comments"
                                        << R"({"book":{"1":[],"2":[{"id":"a"}],"3":[],"4":[]},)"
                                           R"("screenplay":{"1":[],"2":[],"3":[],"4":[]}})";
    // Keys that are whole numbers survive outside 1 to 4. "07" is read as 7, "2.5" is dropped, and
    // "-1" is kept with an empty list because its value is not a list. The output is ordered by
    // number, so -1 and 0 stand before 1.
    QTest::newRow("comments other whole-number slots kept")
        << QByteArray(R"({"name": "s", "comments": {"book": {"5": [{"id": "f"}], "0": [{"id": "z"}], "-1": "x",
                          "2.5": [1], "07": [{"id": "s"}]}}})")
        << "comments"
        << R"({"book":{"-1":[],"0":[{"id":"z"}],"1":[],"2":[],"3":[],"4":[],"5":[{"id":"f"}],"7":[{"id":"s"}]},)"
           R"("screenplay":{"1":[],"2":[],"3":[],"4":[]}})";
    // Values of the wrong type are replaced one at a time, and the card itself stays: the text for
    // the theme gives 0, the text "3" for the icon gives null and the text for the tags gives an
    // empty list.
    QTest::newRow("card wrong types") << QByteArray(R"({"name": "s", "cards": [{"text": "t", "theme": "x",
                                                        "icon": "3", "tags": "a", "image_b64": 5}]})")
                                      << "card"
                                      << R"({"text":"t","tags":[],"theme":0,"icon":null,"image_b64":null})";
    // A card's icon names a picture file: only 1 to 9 are icons.
    for (const auto& [icon, kept] : {std::pair{"1", "1"},
                                     {"9", "9"},
                                     {"0", "null"},
                                     {"10", "null"},
                                     {"-3", "null"},
                                     {"4.0", "4"},
                                     {"4.5", "null"}}) {
        // The icon is pasted into the record as bare JSON, so 4.0 and 4.5 arrive as numbers. The
        // first has a whole value and is kept as 4, the second gives null.
        QTest::addRow("card icon %s", icon)
            << QByteArray(R"({"name": "s", "cards": [{"text": "t", "icon": )") + icon + "}]}"
            << "card" << QStringLiteral(R"({"text":"t","tags":[],"theme":0,"icon":%1,"image_b64":null})").arg(kept);
    }
    QTest::newRow("id kept") << QByteArray(R"({"name": "s", "id": "kept-id"})") << "id"
                             << "kept-id";
}

void tst_ProjectModel::lenient_scene_keys()
{
    QFETCH(QByteArray, scene);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    // Joins the four slots in order. The commas keep empty slots visible, so a text in the wrong
    // slot does not pass for the right one.
    const auto slots_text = [](const VersionSlots<QString>& versions) {
        return QStringList(versions.begin(), versions.end()).join(',');
    };
    const QHash<QString, std::function<QString(const Scene&)>> probes{
        {"statuses", [&](const Scene& s) { return slots_text(s.version_statuses); }},
        {"book_versions", [&](const Scene& s) { return slots_text(s.book_versions); }},
        {"current_version", [](const Scene& s) { return QString::number(s.current_version); }},
        {"publish", [](const Scene& s) { return QString::number(s.publish); }},
        {"comments", [](const Scene& s) { return QString::fromStdString(dumps(s.comments.to_dict(), COMPACT_JSON)); }},
        {"card",
         [](const Scene& s) {
             // Rows with this probe must supply a card, since value(0) gives a null pointer for an
             // empty list. They give the card no id, so the id is removed before comparing,
             // together with two fields the rows do not set.
             ordered_json d = s.cards.value(0)->to_dict();
             d.erase("id");
             d.erase("image_name");
             d.erase("thumb_b64");
             return QString::fromStdString(dumps(d, COMPACT_JSON));
         }},
        {"id", [](const Scene& s) { return s.id; }},
    };
    QVERIFY(probes.contains(probe));
    QCOMPARE(probes[probe](*Scene::from_dict(parse(scene))), expected);
}

// A timeline is identified by the key it is stored under, not by the name inside its record:
// a key that differs from the inner name saves back unchanged, and two records with the same
// inner name both survive a save.
void tst_ProjectModel::timelines_kept_under_their_keys()
{
    // "Plot" differs from its inner name, and A and B share the inner name X. The fields stand in
    // the writer's order, because objects of this JSON type are equal only when their keys come in
    // the same order.
    const ordered_json timelines = parse(R"({
        "Plot": {"name": "Old plot", "strips": [], "max_scene": 2},
        "A": {"name": "X", "strips": [{"name": "one", "theme": 1, "tags": "", "collapsed": false}], "max_scene": 0},
        "B": {"name": "X", "strips": [{"name": "two", "theme": 2, "tags": "", "collapsed": false}], "max_scene": 0}})");
    ordered_json file;
    file["timelines"] = timelines;
    const Project project = Project::from_dict(file);

    QStringList keys;
    for (const auto& entry : project.timelines)
        keys.append(entry.key);
    QCOMPARE(keys, QStringList({"Plot", "A", "B"}));
    QVERIFY(project.timelines.find("Plot") && project.timelines.find("B"));
    QCOMPARE(project.timelines.find("Plot")->name, "Old plot");
    // Looking up "B" must give the strip "two"; if the records were stored by inner name, A and B
    // would fall together.
    QCOMPARE(project.timelines.find("B")->strips[0]->name, "two");
    QCOMPARE(project.to_dict()["timelines"], timelines);
    // A second pass through text shows that the model reads its own output without renaming or
    // merging timelines.
    QCOMPARE(Project::from_dict(loads(dumps(project.to_dict()))).to_dict()["timelines"], timelines);
}

void tst_ProjectModel::required_keys_fail_the_read_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    QTest::newRow("book without name") << QByteArray(R"({"books": [{"acts": []}]})")
                                       << "book record lacks the required key 'name'";
    // The missing name sits four levels down. The error has to come up through chapter, act and
    // book unchanged, and the reader may not skip the scene.
    QTest::newRow("deep scene without name")
        << QByteArray(R"({"books": [{"name": "b", "acts": [{"name": "a", "chapters": [{"name": "c",
                          "scenes": [{"id": "x"}]}]}]}]})")
        << "scene record lacks the required key 'name'";
    QTest::newRow("card without text") << QByteArray(R"({"uncategorized_cards": [{"tags": []}]})")
                                       << "card record lacks the required key 'text'";
    QTest::newRow("strip without theme") << QByteArray(
        R"({"timelines": {"T": {"name": "T", "strips": [{"name": "s"}]}}})")
                                         << "strip record lacks the required key 'theme'";
    QTest::newRow("report without settings")
        << QByteArray(R"({"reports": [{"name": "r"}]})") << "report record lacks the required key 'settings'";
    // An entry that is not an object is reported as lacking its first required key. A project
    // record that is not an object has a message of its own, which the loop below tests.
    QTest::newRow("work box not an object")
        << QByteArray(R"({"work_boxes": ["box"]})") << "work box record lacks the required key 'name'";
    for (const char* value : {"[1, 2, 3]", "\"text\"", "42", "null"})
        QTest::addRow("project record %s", value) << QByteArray(value) << "the project record is not a JSON object";
}

void tst_ProjectModel::required_keys_fail_the_read()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    try {
        // The failure line directly after this is reached when nothing is thrown, so a read that
        // has become too lenient fails the test and does not pass quietly.
        Project::from_dict(parse(record));
        QFAIL("the read succeeded");
    } catch (const ModelReadError& e) {
        // The message is compared in full, so rewording it in the model means changing the table
        // as well.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void tst_ProjectModel::blank_first_version_filled_from_mirror()
{
    // In the raw literal the \n and \t are JSON escapes, so slot 1 holds nothing but white space
    // and counts as blank. The old text then comes from "content". The screenplay has no versions
    // at all and is filled from its own key in the same way.
    const auto scene = Scene::from_dict(parse(R"({"name": "s", "content": "<p>old</p>",
        "book_versions": {"1": " \n\t"}, "screenplay_content": "<p>INT.</p>"})"));
    QCOMPARE(scene->book_versions[1], "<p>old</p>");
    QCOMPARE(scene->screenplay_versions[1], "<p>INT.</p>");

    // A first version with text in it wins over "content", so an older copy in the record cannot
    // overwrite newer work.
    const auto kept = Scene::from_dict(parse(R"({"name": "s", "content": "<p>old</p>",
        "book_versions": {"1": "<p>new</p>"}})"));
    QCOMPARE(kept->book_versions[1], "<p>new</p>");
}

void tst_ProjectModel::add_or_get_tag_naming_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected_name");
    QTest::addColumn<QString>("expected_category");

    // The first letter is raised and the rest lowered, so "sKY" becomes "Sky". The next row shows
    // that this applies to the tag as a whole and not to each word: "old TOWN" gives "Old town".
    QTest::newRow("capitalised") << "sKY"
                                 << ""
                                 << ""
                                 << "Untitled Sky"
                                 << "Uncategorised Tags";
    QTest::newRow("multi word") << "old TOWN"
                                << ""
                                << ""
                                << "Untitled Old town"
                                << "Uncategorised Tags";
    QTest::newRow("known category") << "ann"
                                    << "Character"
                                    << ""
                                    << "Untitled Ann"
                                    << "Character";
    // A category the atlas does not know is replaced by the uncategorised one and is not created.
    QTest::newRow("unknown category") << "ship"
                                      << "Spaceship"
                                      << ""
                                      << "Untitled Ship"
                                      << "Uncategorised Tags";
    // Categories are found by their singular name, so "Characters" is as unknown as "Spaceship"
    // above.
    QTest::newRow("plural is not a category") << "ann"
                                              << "Characters"
                                              << ""
                                              << "Untitled Ann"
                                              << "Uncategorised Tags";
    // A name that is given is used as it is, without "Untitled" and without a change of capitals.
    QTest::newRow("given name") << "ann"
                                << "Character"
                                << "Ann Lee"
                                << "Ann Lee"
                                << "Character";
}

void tst_ProjectModel::add_or_get_tag_naming()
{
    QFETCH(QString, tag);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, expected_name);
    QFETCH(QString, expected_category);
    Project project;
    // An empty column stands for an argument left out: the category becomes the uncategorised one,
    // and the name becomes no value, which is not the same as an empty name.
    const AtlasItem item = project.add_or_get_tag(tag, category.isEmpty() ? UNCATEGORISED_TAGS : category,
                                                  name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    QCOMPARE(item.name, expected_name);
    QCOMPARE(item.category, expected_category);
    // The first two fields, name and category, were checked above, so section(',', 2) skips them
    // and compares the rest. This works because no expected name contains a comma.
    QCOMPARE(QString::fromStdString(dumps(item.to_dict(), COMPACT_JSON)).section(',', 2),
             R"("nicknames":"","description":"","notes":"","profile_pic_id":null,)"
             R"("image_scale":1.0,"image_offset_x":0.0,"image_offset_y":0.0,"custom_fields":{}})");
    // The order list holds the tag as it was typed, not the name made from it: "sKY", not
    // "Untitled Sky".
    QCOMPARE(project.atlas.order(expected_category), QStringList{tag});
}

void tst_ProjectModel::add_or_get_tag_returns_existing_item()
{
    Project project;
    // The call returns a reference to the stored item, so the description set here lands in the
    // atlas, as the next call confirms.
    project.add_or_get_tag("ann", "Character").description = "kept";
    // For a tag that exists, the category and the name passed are ignored: the item stays in
    // "Character", and no order list is made for "Location".
    const AtlasItem again = project.add_or_get_tag("ann", "Location", QString("Other"));
    QCOMPARE(again.description, "kept");
    QCOMPARE(again.category, "Character");
    QCOMPARE(*project.atlas.orders.find("Character"), QStringList{"ann"});
    QVERIFY(!project.atlas.orders.contains("Location"));

    // A category without an order list gets one.
    project.add_or_get_tag("home", "Location");
    QCOMPARE(*project.atlas.orders.find("Location"), QStringList{"home"});
}

void tst_ProjectModel::reading_gives_every_tag_an_atlas_item()
{
    // The tags come from a scene card, a loose card and a card in a work box. "sKY" occurs twice,
    // one tag is empty, and "boxed" already has an item, so repeats, blanks and known tags are
    // covered together.
    const Project project = Project::from_dict(parse(R"({
        "books": [{"name": "b", "acts": [{"name": "a", "chapters": [{"name": "c", "scenes": [
            {"name": "s", "cards": [{"text": "t", "tags": ["sKY", ""]}]}]}]}]}],
        "uncategorized_cards": [{"text": "t", "tags": ["loose"]}],
        "work_boxes": [{"name": "w", "cards": [{"text": "t", "tags": ["boxed", "sKY"]}]}],
        "atlas": {"categories": [{"singular": "Uncategorised Tags"}], "items": {
            "boxed": {"name": "Boxed", "category": "Uncategorised Tags"}}}})"));
    const auto& items = project.atlas.items;
    QCOMPARE(items.find("sKY")->name, "Untitled Sky");
    QCOMPARE(items.find("sKY")->category, "Uncategorised Tags");
    QCOMPARE(items.find("boxed")->name, "Boxed");
    QVERIFY(!items.contains(""));
    // New tags join the order list once, those of scene cards before those of loose cards. "boxed"
    // is not in the list because reading adds the tags for which it had to make an item.
    QCOMPARE(*project.atlas.orders.find("Uncategorised Tags"), QStringList({"sKY", "loose"}));
}

void tst_ProjectModel::compass_sections_merge_with_defaults()
{
    // The first "sources" entry decides, so its visible: false beats the later true. Its label
    // "Mine" gives way to the default "Sources", and the unknown section is dropped.
    const Project project = Project::from_dict(parse(R"({"compass_settings": {"sections": [
        {"key": "sources", "label": "Mine", "visible": false},
        {"key": "cards", "visible": true},
        {"key": "unknown", "label": "X", "visible": true},
        {"key": "sources", "visible": true}]}})"));
    QStringList shown;
    for (const auto& section : project.compass_settings["sections"])
        shown.append(QStringLiteral("%1:%2:%3")
                         .arg(json_string(section, "key"), json_string(section, "label"))
                         .arg(json_truthy(section, "visible")));
    // Sections named in the file come first, in the file's order; the missing ones follow in the
    // default order with their default visibility.
    QCOMPARE(shown, QStringList({"sources:Sources:0", "cards:Scene Cards:1", "notes:Scene Notes:0", "tags:Tags:0",
                                 "status_version:Status & Version:0", "writing_progress:Writing Progress:0",
                                 "scene_summary:Scene Summary:1", "chapter_summary:Chapter Summary:0",
                                 "act_summary:Act Summary:0", "book_summary:Book Summary:0"}));

    Project empty;
    // An empty settings object is replaced on writing too, so the saved record holds the full list
    // of sections.
    empty.compass_settings = ordered_json::object();
    QCOMPARE(empty.to_dict()["compass_settings"], default_compass_settings());
}

void tst_ProjectModel::user_usage_written_empty_and_rebuilt()
{
    Project project;
    // The usage holds 3.0 minutes and the project 42.5. The values differ so that the end of the
    // test can tell which one the rebuilt usage takes.
    project.user_usage = UserUsage{.book_pasted_words = 10, .runtime_minutes = 3.0, .book_words = 99};
    project.runtime_minutes = 42.5;
    const ordered_json written = project.to_dict();
    // The counts are not written in plain form: the key is present, but its object is empty
    // whatever the usage holds.
    QCOMPARE(written["user_usage"], ordered_json::object());

    const Project read = Project::from_dict(written);
    QVERIFY(read.user_usage.has_value());
    QCOMPARE(read.user_usage->book_pasted_words, 0);
    QCOMPARE(read.user_usage->book_words, 0);
    // The minutes come from the project's own runtime, while the word counts start again from
    // zero.
    QCOMPARE(read.user_usage->runtime_minutes, 42.5);
}

void tst_ProjectModel::template_gives_new_story_ids()
{
    // The template has ids at the story levels and on a card and a work box, an old creation time
    // and a seal that does not belong to it. The checks below show which of these a new project
    // keeps.
    const ordered_json tmpl = parse(R"({
        "books": [{"name": "One", "id": "b1", "acts": [{"name": "A", "id": "a1", "chapters": [{"name": "C",
                   "id": "c1", "scenes": [{"name": "S", "id": "s1", "cards": [{"text": "t", "id": "card1"}]}]}]}]},
                  {"name": "Two", "id": "b2"}],
        "work_boxes": [{"name": "W", "id": "w1"}],
        "created_at": 5, "integrity_blob": "junk",
        "compass_settings": {"sections": [{"key": "tags", "visible": true}]},
        "bubbles_data": {"x": 1}, "writing_goals": {"daily": 100}, "display_scope": "Book"})");
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Project first = Project::from_template_dict(tmpl);
    // The same template is used twice because two projects made from it must not share story ids
    // with each other, nor with the template.
    const Project second = Project::from_template_dict(tmpl);

    QCOMPARE(first.books.size(), 2);
    QCOMPARE(first.books[1]->name, "Two");
    const QStringList template_ids{"b1", "a1", "c1", "s1", "b2"};
    // Gathers the ids of books, acts, chapters and scenes. Cards and work boxes are left out
    // because they keep the ids from the template, as the checks after the loop show.
    const auto ids_of = [](const Project& p) {
        QStringList ids;
        for (const auto& book : p.books) {
            ids.append(book->id);
            for (const auto& act : book->acts) {
                ids.append(act->id);
                for (const auto& chapter : act->chapters) {
                    ids.append(chapter->id);
                    for (const auto& scene : chapter->scenes)
                        ids.append(scene->id);
                }
            }
        }
        return ids;
    };
    for (const QString& id : ids_of(first)) {
        QVERIFY(!template_ids.contains(id));
        QVERIFY(!ids_of(second).contains(id));
    }
    QCOMPARE(first_scene(first)->cards[0]->id, "card1");
    QCOMPARE(first.work_boxes[0]->id, "w1");
    // The template's creation time of 5 must not carry over; the new project dates from when it
    // was made.
    QVERIFY(first.created_at >= before);
    // The template's seal is not held against the new project, so the flag stays down although the
    // seal is junk.
    QVERIFY(!first.tarnished);
    // Compass sections and bubbles start afresh, although the template has its own, while the
    // writing goals and the display scope below are taken from it.
    QCOMPARE(first.compass_settings, default_compass_settings());
    QCOMPARE(first.bubbles_data, ordered_json::object());
    QCOMPARE(first.writing_goals["daily"], 100);
    QCOMPARE(first.display_scope, "Book");
    QVERIFY(first.user_usage.has_value());
}

void tst_ProjectModel::template_without_books_keeps_fresh_book()
{
    // An empty list of books counts as none given, so the fresh book with its one scene stays. An
    // atlas of the wrong type leaves the six fresh categories in place, and not the two a plain
    // read falls back to.
    const Project project = Project::from_template_dict(parse(R"({"books": [], "atlas": "x"})"));
    QCOMPARE(project.books.size(), 1);
    QCOMPARE(first_scene(project)->name, "Scene 1");
    QCOMPARE(project.atlas.categories.size(), 6);
    QCOMPARE(project.timelines.begin()->key, "Timeline 1");
}

void tst_ProjectModel::thumbnail_made_once_and_kept()
{
    Card card("c");
    card.image_b64 = png_base64(400, 200);
    const QPixmap first = card.get_thumb_pixmap();
    // The picture is scaled to a width of 180 with its proportions kept: 180 / 400 = 0.45, and 200
    // * 0.45 = 90.
    QCOMPARE(first.size(), QSize(180, 90));
    // Asking for the pixmap also stores the thumbnail in the card, so the call changes the card's
    // record.
    QVERIFY(card.thumb_b64.has_value());

    // The stored thumbnail is returned as it stands, whatever size is asked for now.
    const QString stored = *card.thumb_b64;
    QCOMPARE(card.get_thumb_pixmap(QSize(50, 50)).size(), QSize(180, 90));
    QCOMPARE(*card.thumb_b64, stored);

    Card plain("no image");
    // Without an image the result is a null pixmap, and nothing is stored, so the card's record
    // does not gain an empty thumbnail.
    QVERIFY(plain.get_thumb_pixmap().isNull());
    QVERIFY(!plain.thumb_b64.has_value());
}

namespace {

// The value with its first leaf changed: a text gains a letter, a flag flips, a number grows, a
// missing value becomes a text; lists and objects change their first member. False when there is
// no leaf to change (an empty list or object).
bool change_first_leaf(ordered_json& value)
{
    // A container is handled by calling the function on its first member until a leaf is reached:
    // {"book":{"1":[{"id":"c1"}]}} ends with "c1x". Emptiness is tested before that step, because
    // an empty container has no first member to go to.
    if (value.is_string())
        value = value.get<std::string>() + "x";
    else if (value.is_boolean())
        value = !value.get<bool>();
    else if (value.is_number_integer())
        value = value.get<qint64>() + 1;
    else if (value.is_null())
        value = "x";
    else if (value.is_array() || value.is_object())
        return !value.empty() && change_first_leaf(value.begin().value());
    return true;
}

}  // namespace

void tst_ProjectModel::scene_records_differ_whatever_key_changes()
{
    Scene scene(QStringLiteral("Arrival"));
    scene.summary = QStringLiteral("She comes home.");
    scene.notes = QStringLiteral("<p>Rain.</p>");
    scene.book_versions[1] = QStringLiteral("<p>The door was open.</p>");
    scene.screenplay_versions[1] = QStringLiteral("INT. HALL - NIGHT");
    scene.comments.book[1].push_back(ordered_json{{"id", "c1"}, {"text", "Too short"}});
    // All of the card's fields are set, the optional ones included, so the loop over the card's
    // keys works on real values.
    auto card = std::make_shared<Card>(QStringLiteral("<p>Key</p>"), QStringList{QStringLiteral("clue")}, 1, 2,
                                       png_base64(4, 4), QStringLiteral("key.png"), png_base64(2, 2));
    scene.cards.append(card);
    const ordered_json record = scene.to_dict();

    // Every stored key, and every key of a card, in turn: a change that reaches the record
    // makes the scenes differ, and a copy of the scene compares as the same.
    QVERIFY(Scene(scene).same_record_as(scene));
    std::vector<std::pair<std::string, ordered_json>> changed;
    for (const auto& [key, value] : record.items()) {
        ordered_json other = record;
        // The change is made in a copy, so the loop's own record stays as it was. A key whose
        // value has no leaf to change is left out of the list.
        if (change_first_leaf(other[key]))
            changed.emplace_back(key, other);
    }
    // The loop above reaches just the first leaf of the card list, so the card's keys need a loop
    // of their own. The prefix tells them from scene keys in a failure message.
    for (const auto& [key, value] : record["cards"][0].items()) {
        ordered_json other = record;
        if (change_first_leaf(other["cards"][0][key]))
            changed.emplace_back("cards/" + key, other);
    }
    int differing = 0;
    for (const auto& [key, other] : changed) {
        const std::shared_ptr<Scene> read = Scene::from_dict(other);
        if (read->to_dict() == record)
            continue;  // a key the reader derives from others, such as the current text's mirror
        ++differing;
        // The comparison is asked in both directions, since an answer that depended on which scene
        // is asked would be wrong for one of them.
        QVERIFY2(!read->same_record_as(scene), key.c_str());
        QVERIFY2(!scene.same_record_as(*read), key.c_str());
    }
    // At most two of the changed keys may vanish on reading. Without this limit a reader that
    // ignored its input would skip all the checks above and the test would still pass.
    QVERIFY2(differing >= int(changed.size()) - 2, qPrintable(QString::number(differing)));
}

// Because the class with Q_OBJECT is defined in this source file, the generated moc code is
// included after it. The tests also make pixmaps, which need a running GUI application object.
TORVEL_TEST_MAIN(tst_ProjectModel)
#include "tst_project_model.moc"
