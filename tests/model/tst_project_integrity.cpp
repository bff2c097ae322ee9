// Objective: the integrity seal keeps a project clean through the program's own edits and
// saves, and marks it tarnished for good when the file was changed by other means.
#include "model/project.h"
#include "model/project_integrity.h"
#include "platform/json_text.h"
#include "platform/torvel_core.h"
#include "support/core_keys.h"
#include "support/test_main.h"

#include <QtTest>

// Opens and saves projects in memory and checks when their seal holds. The encrypted
// integrity_blob carries the scene statistics, writing time and tarnish state, and opens only
// under the project's fingerprint. Most tests take a record from saved_project or to_dict, change
// the record or the project, and read the result through from_dict. The last ones compare the
// payload itself, as a record and as text. The keys set in initTestCase are needed throughout.
class tst_ProjectIntegrity : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void clean_round_trip_keeps_statistics();
    void missing_blob_tarnishes_for_good_data();
    void missing_blob_tarnishes_for_good();
    void edits_outside_the_program_tarnish_data();
    void edits_outside_the_program_tarnish();
    void reorder_in_the_program_stays_clean();
    void seal_differs_between_saves_only_in_the_blob();
    void unreadable_payload_tarnishes();
    void orphaned_statistics_dropped_on_next_save();
    void first_tarnish_reason_kept();
    void payload_form();
    void payload_has_one_entry_per_scene_id();
    void payload_text_follows_every_change();
};

namespace {

const QString MISSING_REASON = QStringLiteral("integrity block missing from project file");
const QString FAILED_PREFIX = QStringLiteral("integrity check failed on load: ");

// A saved project of two chapters with three scenes, some statistics and writing time.
ordered_json saved_project()
{
    Project project;
    auto chapter = project.books[0]->acts[0]->chapters[0];
    chapter->scenes.append(std::make_shared<Scene>("Scene 2"));
    auto second_chapter = std::make_shared<Chapter>("Chapter 2");
    second_chapter->scenes.append(std::make_shared<Scene>("Scene 3"));
    project.books[0]->acts[0]->chapters.append(second_chapter);
    // Two scenes get different counters in different versions, and Scene 3 gets none, so
    // statistics that landed on the wrong scene would show.
    chapter->scenes[0]->version_stats.book[1]["keystrokes"] = 120;
    chapter->scenes[1]->version_stats.screenplay[4]["pasted_words"] = 7;
    project.runtime_minutes = 12.75;
    // Going through text and back gives the record as a file would hold it, not as to_dict built
    // it.
    return loads(dumps(project.to_dict()));
}

// Returns a reference into the caller's record, so edits change that record. It must not outlive
// d, and adding a new key to an enclosing object can move the list and leave the reference
// dangling.
ordered_json& scenes_of_first_chapter(ordered_json& d) { return d["books"][0]["acts"][0]["chapters"][0]["scenes"]; }

}  // namespace

void tst_ProjectIntegrity::initTestCase() { configure_test_core_keys(); }

void tst_ProjectIntegrity::clean_round_trip_keeps_statistics()
{
    const Project read = Project::from_dict(saved_project());
    QVERIFY(!read.tarnished);
    QCOMPARE(read.tarnish_reason, QString());
    QCOMPARE(read.runtime_minutes, 12.75);
    QCOMPARE(read.user_usage->runtime_minutes, 12.75);
    const auto scenes = read.get_flat_scenes();
    QCOMPARE(scenes[0]->version_stats.book[1]["keystrokes"], 120);
    QCOMPARE(scenes[1]->version_stats.screenplay[4]["pasted_words"], 7);
    // A scene without counters comes back with the full set of zeros, equal to the empty
    // statistics.
    QCOMPARE(scenes[2]->version_stats, _empty_scene_stats());
}

void tst_ProjectIntegrity::missing_blob_tarnishes_for_good_data()
{
    QTest::addColumn<bool>("remove_key");
    // An absent key and an empty text count as the same fault and give the same reason.
    QTest::newRow("key absent") << true;
    QTest::newRow("empty text") << false;
}

void tst_ProjectIntegrity::missing_blob_tarnishes_for_good()
{
    QFETCH(bool, remove_key);
    ordered_json d = saved_project();
    if (remove_key)
        d.erase("integrity_blob");
    else
        d["integrity_blob"] = "";

    // Both warnings are expected from a single load, and QtTest fails the row if either does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Project tarnished: " + MISSING_REASON));
    QTest::ignoreMessage(QtWarningMsg, "Project tarnished on load: integrity_block missing");
    const Project opened = Project::from_dict(d);
    QVERIFY(opened.tarnished);
    QCOMPARE(opened.tarnish_reason, MISSING_REASON);
    // The statistics live only in the blob, so without it Scene 1 loses its 120 keystrokes and
    // starts from zero.
    QCOMPARE(opened.get_flat_scenes()[0]->version_stats, _empty_scene_stats());

    // The tarnish is sealed into the next save and read back from it.
    const Project reopened = Project::from_dict(loads(dumps(opened.to_dict())));
    QVERIFY(reopened.tarnished);
    QCOMPARE(reopened.tarnish_reason, MISSING_REASON);
}

void tst_ProjectIntegrity::edits_outside_the_program_tarnish_data()
{
    QTest::addColumn<QString>("edit");
    // Each edit either changes something the fingerprint depends on, such as scene order, scene
    // ids or created_at, or brings a blob made under another fingerprint. All therefore end with
    // the same reason.
    QTest::newRow("scenes swapped") << "swap";
    QTest::newRow("scene removed") << "remove";
    QTest::newRow("scene id changed") << "rename_id";
    QTest::newRow("created_at changed") << "created_at";
    QTest::newRow("blob from another project") << "foreign_blob";
}

void tst_ProjectIntegrity::edits_outside_the_program_tarnish()
{
    QFETCH(QString, edit);
    ordered_json d = saved_project();
    ordered_json& scenes = scenes_of_first_chapter(d);
    if (edit == "swap")
        std::swap(scenes[0], scenes[1]);
    else if (edit == "remove")
        scenes.erase(scenes.begin());
    else if (edit == "rename_id")
        scenes[0]["id"] = "00000000-0000-4000-8000-000000000000";
    else if (edit == "created_at")
        d["created_at"] = d["created_at"].get<qint64>() - 1;
    else if (edit == "foreign_blob")
        d["integrity_blob"] = saved_project()["integrity_blob"];

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Project tarnished: integrity check failed on load: "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Project tarnished on load: integrity blob "));
    const Project opened = Project::from_dict(d);
    QVERIFY(opened.tarnished);
    // The blob fails as a whole, so there is no telling which edit was made, and the writing time
    // falls back to 0.
    QCOMPARE(opened.tarnish_reason, FAILED_PREFIX + "integrity blob does not open under this project's fingerprint");
    QCOMPARE(opened.runtime_minutes, 0.0);

    // The tarnished project is sealed again under the fingerprint of its edited content. This time
    // the blob opens, and the old reason is read from it.
    const Project reopened = Project::from_dict(loads(dumps(opened.to_dict())));
    QVERIFY(reopened.tarnished);
    QCOMPARE(reopened.tarnish_reason, opened.tarnish_reason);
}

void tst_ProjectIntegrity::reorder_in_the_program_stays_clean()
{
    Project project = Project::from_dict(saved_project());
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    // The swap gives Scene 2, Scene 1; then Scene 2 moves to the end of the second chapter. The
    // story order becomes Scene 1, Scene 3, Scene 2, which is why Scene 2 is looked up at index 2
    // below.
    scenes.swapItemsAt(0, 1);
    project.books[0]->acts[0]->chapters[1]->scenes.append(scenes.takeFirst());

    const Project reopened = Project::from_dict(loads(dumps(project.to_dict())));
    QVERIFY(!reopened.tarnished);
    const auto flat = reopened.get_flat_scenes();
    QCOMPARE(flat[0]->name, "Scene 1");
    QCOMPARE(flat[0]->version_stats.book[1]["keystrokes"], 120);
    QCOMPARE(flat[2]->name, "Scene 2");
    QCOMPARE(flat[2]->version_stats.screenplay[4]["pasted_words"], 7);
}

void tst_ProjectIntegrity::seal_differs_between_saves_only_in_the_blob()
{
    const Project project = Project::from_dict(saved_project());
    ordered_json first = project.to_dict();
    ordered_json second = project.to_dict();
    // The same project sealed twice gives two different blobs, so blobs cannot be compared to find
    // out whether a project changed. Everything else must match to the letter.
    QVERIFY(first["integrity_blob"] != second["integrity_blob"]);
    first.erase("integrity_blob");
    second.erase("integrity_blob");
    QCOMPARE(dumps(first), dumps(second));
}

void tst_ProjectIntegrity::unreadable_payload_tarnishes()
{
    Project project;
    ordered_json d = project.to_dict();
    // Encrypted under the right fingerprint, so the blob opens and the load fails one step later,
    // when the payload is parsed.
    d["integrity_blob"] = torvel_core::encrypt_integrity_payload("not json", project.get_fingerprint());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Project tarnished"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Project tarnished on load: integrity payload is not"));
    const Project opened = Project::from_dict(d);
    QVERIFY(opened.tarnished);
    QVERIFY(opened.tarnish_reason.startsWith(FAILED_PREFIX + "integrity payload is not valid JSON"));
}

void tst_ProjectIntegrity::orphaned_statistics_dropped_on_next_save()
{
    Project project;
    ordered_json payload = integrity_payload(project);
    // The extra entry goes into a properly sealed payload, so only the unknown scene id is unusual
    // about this project.
    payload["scene_stats"]["no-such-scene"] = _empty_scene_stats().to_json();
    payload["scene_stats"]["no-such-scene"]["book"]["1"]["keystrokes"] = 5;
    ordered_json d = project.to_dict();
    d["integrity_blob"] = torvel_core::encrypt_integrity_payload(QString::fromStdString(dumps(payload, COMPACT_JSON)),
                                                                 project.get_fingerprint());
    const Project opened = Project::from_dict(d);
    // Statistics for a scene the project does not have are no reason to tarnish it; they are left
    // out when the payload is built again, leaving the entry of the one real scene.
    QVERIFY(!opened.tarnished);
    const ordered_json resealed = integrity_payload(opened);
    QVERIFY(!resealed["scene_stats"].contains("no-such-scene"));
    QCOMPARE(resealed["scene_stats"].size(), 1u);
}

void tst_ProjectIntegrity::first_tarnish_reason_kept()
{
    Project project;
    QTest::ignoreMessage(QtWarningMsg, "Project tarnished: first");
    project.mark_tarnished("first");
    project.mark_tarnished("second");  // logged only the first time
    QVERIFY(project.tarnished);
    QCOMPARE(project.tarnish_reason, "first");
}

void tst_ProjectIntegrity::payload_form()
{
    Project project;
    project.created_at = 1700000000;
    // Set directly and not through mark_tarnished, so the flag stays false while the text still
    // appears in the payload. The letter shows that characters outside ASCII are written as
    // escapes.
    project.tarnish_reason = "é";
    const auto scene = project.get_flat_scenes()[0];
    const QString text = QString::fromStdString(dumps(integrity_payload(project), COMPACT_JSON));
    const QString zeros = R"({"pasted_words":0,"deleted_words":0,"keystrokes":0,"paste_events":0,"imported_words":0})";
    const QString versions = QStringLiteral(R"({"1":%1,"2":%1,"3":%1,"4":%1})").arg(zeros);
    // The whole text is compared, so key order, the lack of blanks and the form 0.0 for a zero
    // runtime all count. A new counter or field changes this text.
    QCOMPARE(text, QStringLiteral(R"({"schema":1,"created_at":1700000000,"tarnished":false,"tarnish_reason":"\u00e9",)"
                                  R"("runtime_minutes":0.0,"scene_stats":{"%1":{"book":%2,"screenplay":%2}}})")
                       .arg(scene->id, versions));
}

// Objective: the payload holds one entry per scene id, in story order; scenes that share an id (a
// damaged file) give one entry, at the first one's place, holding the later one's statistics.
void tst_ProjectIntegrity::payload_has_one_entry_per_scene_id()
{
    Project project;
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    for (const char* name : {"Two", "Three", "Four"})
        scenes.append(std::make_shared<Scene>(name));
    // Four now shares the id of Two, so four scenes have three ids between them.
    scenes[3]->id = scenes[1]->id;
    // The counts 1 and 3 tell the two scenes apart: the shared entry must hold 3, from Four, yet
    // stand second, where Two is.
    scenes[1]->version_stats.book[1]["keystrokes"] = 1;
    scenes[3]->version_stats.book[1]["keystrokes"] = 3;

    const ordered_json stats = integrity_payload(project)["scene_stats"];
    QStringList ids;
    for (auto it = stats.begin(); it != stats.end(); ++it)
        ids.append(QString::fromStdString(it.key()));
    QCOMPARE(ids, QStringList({scenes[0]->id, scenes[1]->id, scenes[2]->id}));
    QCOMPARE(stats[scenes[1]->id.toStdString()]["book"]["1"]["keystrokes"], 3);
}

// Objective: the payload text, which reuses each scene's counters text while they are unchanged,
// is the payload record's text after every kind of change between saves: counters, order, a
// shared id, a scene gone, another project.
void tst_ProjectIntegrity::payload_text_follows_every_change()
{
    Project project;
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    for (const char* name : {"Two", "Three", "Four"})
        scenes.append(std::make_shared<Scene>(name));
    // The record is built anew on each call and serves as the measure; counters text left over
    // from an earlier state would make the two differ. Checking after each change also means the
    // next one meets text that has been used before.
    const auto text_matches_record = [](const Project& p) {
        return integrity_payload_text(p) == dumps(integrity_payload(p), COMPACT_JSON);
    };
    QVERIFY(text_matches_record(project));
    scenes[2]->version_stats.screenplay[4]["pasted_words"] = 12;
    QVERIFY(text_matches_record(project));
    // The order is now Four, Two, Three and the project's first scene, so index 3 below means that
    // first scene.
    scenes.swapItemsAt(0, 3);
    QVERIFY(text_matches_record(project));
    // The first scene takes the id of Two and gets its own counter, so one id stands for two
    // scenes with different statistics.
    scenes[3]->id = scenes[1]->id;
    scenes[3]->version_stats.book[2]["keystrokes"] = 7;
    QVERIFY(text_matches_record(project));
    // Two goes, and the first scene is left as the only holder of the shared id, now in last
    // place, so the entry has to move there.
    scenes.removeAt(1);
    project.runtime_minutes = 3.5;
    QVERIFY(text_matches_record(project));
    // A different project in between must not receive text kept from the one before.
    QVERIFY(text_matches_record(Project()));
    QVERIFY(integrity_payload_text(project) != integrity_payload_text(Project()));
}

TORVEL_TEST_APPLESS_MAIN(tst_ProjectIntegrity)
#include "tst_project_integrity.moc"
