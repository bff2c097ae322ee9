// Objective: a plan applied to a project adds each book as one undo step with its scenes' text,
// older versions, statuses (an empty version shows the scene's own), cards and imported-word
// counts, files Sources items with their tags and 180 px thumbnails, turns bookmarks between
// scenes and sources into one link each, skips items whose file is missing, and undo takes the
// book away again; a writer's package as the tool writes it on Windows arrives with every word
// of every text, folders' own text and texts outside the manuscript included.
#include "interchange/scriv_package.h"
#include "model/source_items.h"
#include "model/text_statistics.h"
#include "scriv_fixture.h"
#include "scriv_test_host.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QImage>
#include <QTest>

namespace {

ScrivImportCounts import_fixture(const ScrivFixture& fixture, ScrivTestHost& host)
{
    ScrivPackage package(fixture.write());
    const ScrivBinder& binder = package.parse();
    const ImportPlan plan =
        assemble_plan(binder, propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles, package);
    return apply_plan(plan, host, package);
}

QImage decoded(const ordered_json& item, const char* key)
{
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(item[key].get<std::string>())));
}

}  // namespace

class tst_ScrivImport : public QObject {
    Q_OBJECT
private slots:
    void books_arrive_as_undo_steps();
    void sources_and_links();
    void a_writers_package_arrives_whole();
};

void tst_ScrivImport::books_arrive_as_undo_steps()
{
    ScrivFixture fixture;
    FixtureItem scene = fixture.doc("Arrival", "Five words in this scene.");
    scene.status_id = 5;  // "Done"
    scene.include_in_compile = false;
    scene.synopsis = "She arrives.";
    scene.notes_rtf = fixture_rtf({"Check the train times."});
    scene.snapshots = {fixture_rtf({"Oldest take"}), "{\\rtf1 }", fixture_rtf({"Second take"})};
    scene.children = {fixture.card("A beat")};
    FixtureItem drafted = fixture.doc("Drafted", "Still rough");
    drafted.status_id = 2;  // "First Draft"
    fixture.roots = {fixture.draft({fixture.folder("Part", {fixture.folder("Chapter", {scene, drafted})})}),
                     fixture.draft({fixture.folder("Second", {fixture.folder("Ch", {fixture.doc("Other")})})})};
    fixture.roots[1].type = "Folder";  // a second manuscript-like root is source material
    ScrivTestHost host;
    const ScrivImportCounts counts = import_fixture(fixture, host);
    // The words of both scenes, the card and the source note.
    QCOMPARE(counts, (ScrivImportCounts{1, 2, 1, 5 + 2 + 2 + 2, {}}));
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(host.stack.undoText(), QString("Import Scrivener Project"));
    QCOMPARE(host.commands.project.books.size(), 2);
    const auto& book = host.commands.project.books.last();
    QCOMPARE(book->name, QString("Imported Book"));
    QCOMPARE(book->acts[0]->name, QString("Part"));
    const Scene& imported = *book->acts[0]->chapters[0]->scenes[0];
    QCOMPARE(imported.name, QString("Arrival"));
    QCOMPARE(imported.summary, QString("She arrives."));
    QVERIFY(imported.notes.contains("Check the train times."));
    QVERIFY(imported.book_versions[1].contains("Five words in this scene."));
    QCOMPARE(imported.current_version, 1);
    QCOMPARE(imported.version_statuses[1], QString("Final"));
    QVERIFY(imported.book_versions[2].contains("Oldest take"));
    QVERIFY(imported.book_versions[3].contains("Second take"));  // the empty take is not a version
    QCOMPARE(imported.version_statuses[2], QString("Draft"));
    QCOMPARE(imported.version_statuses[4], QString("Final"));
    const Scene& rough = *book->acts[0]->chapters[0]->scenes[1];
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(rough.version_statuses[slot], QString("Draft"));
    QVERIFY(!imported.publish);
    QCOMPARE(imported.cards.size(), 1);
    QVERIFY(imported.cards[0]->text.contains("A beat"));
    QCOMPARE(imported.version_stats.book[1]["imported_words"], qint64(5));
    QCOMPARE(host.gallery_loads, 1);
    host.stack.undo();
    QCOMPARE(host.commands.project.books.size(), 1);
}

void tst_ScrivImport::sources_and_links()
{
    ScrivFixture fixture;
    FixtureItem scene = fixture.doc("Scene");
    FixtureItem map = fixture.image("Map", encoded_picture(QSize(400, 200), "png"));
    FixtureItem lost = fixture.image("Lost", {});  // its file is missing
    FixtureItem note = fixture.doc("Note", "Research note");
    note.keywords = {2};
    scene.bookmarks = {map.uuid, note.uuid};
    map.bookmarks = {scene.uuid};  // both ways: still one link
    fixture.roots = {fixture.draft({scene}), fixture.research({fixture.folder("Maps", {map, lost}), note})};
    ScrivTestHost host;
    host.gallery_albums_for_edit()["Maps"] = ordered_json::array({new_source_item(SOURCE_NOTE, "Kept")});
    const ScrivImportCounts counts = import_fixture(fixture, host);
    QCOMPARE(counts.sources, 2);
    const QString scene_id = host.commands.project.books.last()->acts[0]->chapters[0]->scenes[0]->id;
    const ordered_json& maps = host.albums()["Maps"];
    QCOMPARE(maps.size(), size_t(2));
    QCOMPARE(maps[0]["name"].get<std::string>(), std::string("Kept"));
    const ordered_json& picture = maps[1];
    QCOMPARE(picture["type"].get<std::string>(), std::string("image"));
    QCOMPARE(QString::fromStdString(picture["id"].get<std::string>()).size(), 32);
    QCOMPARE(decoded(picture, "b64").size(), QSize(400, 200));
    QCOMPARE(decoded(picture, "thumb_b64").size(), QSize(180, 90));
    QCOMPARE(picture["links"], ordered_json::array({scene_id.toStdString()}));
    const ordered_json& research = host.albums()["Research"];
    QCOMPARE(research.size(), size_t(1));
    QVERIFY(QString::fromStdString(research[0]["html"].get<std::string>()).contains("Research note"));
    QCOMPARE(research[0]["links"], ordered_json::array({scene_id.toStdString()}));
    QCOMPARE(research[0]["tags"], ordered_json::array({"mystery"}));
    QCOMPARE(picture["tags"], ordered_json::array());
}

void tst_ScrivImport::a_writers_package_arrives_whole()
{
    ScrivFixture fixture;
    const QList<WrittenText> texts = fill_writers_package(fixture, 2);
    QCOMPARE(texts.size(), 2 * 6 + 6);  // six in each part, three before the manuscript and three after
    QStringList written;
    int words = 0;
    for (const WrittenText& text : texts) {
        written += text.paragraphs;
        for (const QString& paragraph : text.paragraphs)
            words += count_words(paragraph);
    }
    ScrivTestHost host;
    const ScrivImportCounts counts = import_fixture(fixture, host);
    QCOMPARE(counts.words, words);
    QCOMPARE(counts.warnings, QStringList());

    QStringList imported;
    for (const auto& act : host.commands.project.books.last()->acts)
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                imported += paragraphs_of(scene->current_version_text(SceneTextKind::Book));
    for (const auto& [album, items] : host.albums().items())
        for (const ordered_json& item : items)
            imported += paragraphs_of(json_string(item, "html"));
    written.sort();
    imported.sort();
    QCOMPARE(imported, written);
}

TORVEL_TEST_MAIN(tst_ScrivImport)
#include "tst_scriv_import.moc"
