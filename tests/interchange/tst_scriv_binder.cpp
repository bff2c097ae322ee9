// Objective: the binder index is read liberally (either id attribute, metadata in any case, ids
// that are no numbers skipped), and a package never leads a read outside itself: an item whose
// UUID or extension could name another place is refused, and a file linked to a place outside
// reads as missing.
#include "interchange/scriv_binder_reader.h"
#include "interchange/scriv_package.h"
#include "interchange/scriv_plan.h"
#include "scriv_fixture.h"
#include "support/test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

// The first test hands XML straight to parse_scrivx(); the others open a ScrivPackage on disk, so
// they cover the index and the files beside it together. Where a test needs a damaged or linked
// package, it prepares the files first and opens the package afterwards.
class tst_ScrivBinder : public QObject {
    Q_OBJECT
private slots:
    void reads_items_and_tables();
    void refuses_names_that_leave_the_package_data();
    void refuses_names_that_leave_the_package();
    void link_outside_reads_as_missing();
    void missing_index_and_broken_xml_fail();
    void missing_files_read_empty();
};

void tst_ScrivBinder::reads_items_and_tables()
{
    // The XML mixes good and bad values on purpose: the folder carries ID and the scene UUID, the
    // label tables use ID, and "x", "z" and "q" stand where numbers belong.
    const ScrivBinder binder = parse_scrivx(R"(<?xml version="1.0"?>
<ScrivenerProject><Binder>
  <BinderItem ID="7" Type="DraftFolder"><Title> Draft </Title><Children>
    <BinderItem UUID="AB-1"><Title>Scene</Title>
      <MetaData><LabelID>9</LabelID><StatusID>x</StatusID><IncludeInCompile>NO</IncludeInCompile>
        <FileExtension>rtf</FileExtension><Keywords><KeywordID>2</KeywordID><KeywordID>z</KeywordID></Keywords></MetaData>
      <Bookmarks><Bookmark BinderUUID="CD-2">Map</Bookmark></Bookmarks></BinderItem>
  </Children></BinderItem></Binder>
  <LabelSettings><Labels><Label ID="9" Color="1 0 0">Red</Label><Label ID="q">Bad</Label></Labels></LabelSettings>
  <StatusSettings><StatusItems><Status ID="3">Done</Status></StatusItems></StatusSettings>
  <Keywords><Keyword ID="2"><Title>clue</Title></Keyword></Keywords>
</ScrivenerProject>)");
    QCOMPARE(binder.roots.size(), 1);
    const ScrivNode& draft = binder.roots[0];
    // The number in the ID attribute is kept as text in the same field that holds a UUID.
    QCOMPARE(draft.uuid, QString("7"));
    QCOMPARE(draft.title, QString("Draft"));
    QVERIFY(draft.is_folder());
    const ScrivNode& scene = draft.children[0];
    // The scene's BinderItem has no Type attribute, so "Text" is the default the reader fills in.
    QCOMPARE(scene.type, QString("Text"));
    QCOMPARE(scene.label_id, 9);
    // StatusID "x" is no number and reads as 0, while LabelID 9 beside it is kept: one bad value
    // does not cost the item its other metadata.
    QCOMPARE(scene.status_id, 0);
    QVERIFY(!scene.include_in_compile);
    QCOMPARE(scene.file_extension, QString("rtf"));
    QCOMPARE(scene.keywords, QList<int>{2});
    QCOMPARE(scene.bookmarks, QStringList{"CD-2"});
    // The label with ID "q" is dropped whole, name included, which leaves the one with ID 9.
    QCOMPARE(binder.labels.size(), 1);
    QCOMPARE(binder.labels[9].name, QString("Red"));
    QCOMPARE(binder.statuses[3], QString("Done"));
    QCOMPARE(binder.keywords[2], QString("clue"));
}

// Qt pairs this table with the test of the same name without _data. An empty extension marks a row
// whose UUID is the bad part, and the test branches on that.
void tst_ScrivBinder::refuses_names_that_leave_the_package_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("extension");
    QTest::newRow("parent in uuid") << "../../../outside"
                                    << "";
    QTest::newRow("dots alone") << ".."
                                << "";
    QTest::newRow("separator") << "a/b"
                               << "";
    QTest::newRow("backslash") << "a\\b"
                               << "";
    // This UUID climbs nowhere by itself, yet it is refused too: two dots in a row are enough.
    QTest::newRow("dots inside") << "x..y"
                                 << "";
    // The UUID is harmless here, so the refusal can come from the extension alone.
    QTest::newRow("extension climbs") << "SAFE-1"
                                      << "png/../../x";
    QTest::newRow("absolute") << "/etc"
                              << "";
}

void tst_ScrivBinder::refuses_names_that_leave_the_package()
{
    QFETCH(QString, uuid);
    QFETCH(QString, extension);
    ScrivFixture fixture;
    FixtureItem bad = fixture.doc("Bad");
    bad.uuid = uuid;
    bad.file_extension = extension;
    // The child has a good name of its own. The checks below expect one refused item and one
    // remaining scene, so a refused item takes its children with it and they are not counted
    // apart.
    bad.children = {fixture.doc("Inside bad")};
    fixture.roots = {fixture.draft({fixture.doc("Good"), bad})};
    // Where the bad name would lead if it were followed: a file waits there.
    const QString target = QDir::cleanPath(fixture.path() + "/Files/Data/" + uuid + "/content.rtf");
    if (extension.isEmpty()) {
        QDir().mkpath(QFileInfo(target).path());
        write_fixture_file(target, fixture_rtf({"SECRET"}).toUtf8());
    }
    ScrivPackage package(fixture.write());
    const ScrivBinder& binder = package.parse();
    QCOMPARE(binder.refused_items, 1);
    QCOMPARE(binder.roots[0].children.size(), 1);
    QCOMPARE(binder.roots[0].children[0].title, QString("Good"));
    const ImportPlan plan =
        assemble_plan(binder, propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles, package);
    // The refusal has to reach the writer as a warning in the plan, not just as a count in the
    // binder.
    QCOMPARE(plan.warnings, QStringList{"1 binder item left out: a UUID or extension that leads outside the project."});
    QCOMPARE(plan.counts().scenes, 1);
    if (extension.isEmpty()) {
        // The binder has already dropped the item, so these calls pass the bad UUID directly: the
        // package's own reads must refuse it without help from the parser.
        QVERIFY(!package.content_html(uuid).contains("SECRET"));
        QVERIFY(package.read_text(uuid, "content.rtf").isEmpty());
    } else {
        QVERIFY(!package.image_bytes(uuid, extension));
    }
}

void tst_ScrivBinder::link_outside_reads_as_missing()
{
    ScrivFixture fixture;
    FixtureItem scene = fixture.doc("Scene", "Inside");
    fixture.roots = {fixture.draft({scene})};
    const QString path = fixture.write();
    QTemporaryDir elsewhere;
    write_fixture_file(elsewhere.filePath("secret.rtf"), fixture_rtf({"SECRET"}).toUtf8());
    const QString synopsis = path + "/Files/Data/" + scene.uuid + "/synopsis.txt";
    // The link can be made only after write() has laid out the scene's data folder, and the
    // package is opened after that.
    QVERIFY(QFile::link(elsewhere.filePath("secret.rtf"), synopsis));
    ScrivPackage package(path);
    package.parse();
    QVERIFY(package.synopsis(scene.uuid).isEmpty());
    // The scene's real text still arrives, so the empty synopsis comes from the link and not from
    // a package that failed to read as a whole.
    QVERIFY(package.content_html(scene.uuid).contains("Inside"));
}

void tst_ScrivBinder::missing_index_and_broken_xml_fail()
{
    QTemporaryDir empty;
    ScrivPackage none(empty.path());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, none.parse());
    // The macro above checks the exception's type but not its words, so parse() is called again to
    // compare the message.
    try {
        none.parse();
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString(e.what()), QString("no .scrivx in package"));
    }
    write_fixture_file(empty.filePath("Broken.SCRIVX"), "<ScrivenerProject><Binder>");
    ScrivPackage broken(empty.path());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, broken.parse());
}

void tst_ScrivBinder::missing_files_read_empty()
{
    ScrivFixture fixture;
    FixtureItem bare = fixture.doc("Bare");
    // Without RTF the scene is listed in the index but has nothing stored for it, which the last
    // check on the data folder confirms.
    bare.content_rtf.clear();
    fixture.roots = {fixture.draft({bare})};
    ScrivPackage package(fixture.write());
    package.parse();
    // Missing content reads as one blank paragraph, whereas missing notes, synopsis and snapshots
    // read as empty.
    QCOMPARE(package.content_html(bare.uuid), QString("<p>&nbsp;</p>"));
    QVERIFY(package.notes_html(bare.uuid).isEmpty());
    QVERIFY(package.synopsis(bare.uuid).isEmpty());
    QVERIFY(package.snapshots(bare.uuid).isEmpty());
    QVERIFY(!package.image_bytes(bare.uuid, "png"));
    QVERIFY(!package.has_data_folder(bare.uuid));
}

TORVEL_TEST_GUILESS_MAIN(tst_ScrivBinder)
#include "tst_scriv_binder.moc"
