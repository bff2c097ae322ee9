// Objective: a save that would write a part larger than the reader takes back fails with the
// reason in the writer's words before the old file is replaced: the file, its previous save, its
// numbered backups and their state stay byte for byte as they were, no temporary file is left,
// and the file still opens with every Sources item it held. A save after a save, or after an open,
// makes again only the scenes changed since, and the file holds every change.
#include "model/project.h"
#include "model/project_container.h"
#include "model/scene_text_cache.h"
#include "platform/json_text.h"
#include "platform/file_limits.h"
#include "session/backup_files.h"
#include "session/save_job.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

// Drives write_snapshot end to end on small projects in a temporary folder, then reads the folder
// or the saved file back and compares it with what was expected. The refusal test and the change
// test are data driven: the slot ending in _data fills the rows, and its partner runs once for
// each with a fresh folder. The tests work on snapshots holding a detached copy of the project, so
// an edit made after the copy belongs to the next save. The change test also looks into the
// snapshot's record after writing, to count the scenes that were not made again.
class tst_SaveJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oversized_save_leaves_file_and_backups_data();
    void oversized_save_leaves_file_and_backups();
    void save_writes_the_snapshots_shared_records();
    void a_save_writes_every_change_since_the_last_data();
    void a_save_writes_every_change_since_the_last();
};

namespace {

// The saves of the refusal test lie 3600 seconds apart, twice this frequency.
const BackupSettings BACKUPS_ON{.keep_previous_save = true, .incremental_enabled = true, .frequency_seconds = 1800};
// A fixed UTC start keeps the backup times independent of the clock and time zone of the machine
// running the test.
const QDateTime FIRST_SAVE(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

// Only the eight signature bytes are real PNG; the rest is `fill` repeated, so this suits code
// that stores pictures but not code that decodes them. For 900 bytes the data is 908 bytes long
// and its base64 text 1212 characters. Different fills give different pictures.
std::string png_base64(char fill, qsizetype bytes)
{
    return (QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(bytes, fill)).toBase64().toStdString();
}

ordered_json source_item(const char* name, const std::string& base64) { return {{"name", name}, {"b64", base64}}; }

// Saves as the session does, with both kinds of backup, at `time`.
SaveOutcome save_with_backups(const Project& project, const QString& path, const QDateTime& time,
                              const ContainerLimits& limits = {})
{
    SaveSnapshot snapshot{.project = project.detached_copy(),
                          .path = path,
                          .companion = std::make_shared<BackupFiles>(BACKUPS_ON, time),
                          .limits = limits};
    return write_snapshot(snapshot);
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> files_in(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    // Hidden files are listed too, so a leftover temporary file with a hidden name would also show
    // up in the comparison.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        // A file that can't be opened keeps its name in the map with empty bytes, so it still
        // counts in the comparison of names.
        contents[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return contents;
}

}  // namespace

void tst_SaveJob::initTestCase() { configure_test_core_keys(); }

void tst_SaveJob::oversized_save_leaves_file_and_backups_data()
{
    // LimitField is a pointer to a member of ContainerLimits, which lets each row choose the one
    // limit the test lowers.
    QTest::addColumn<LimitField>("limit");
    QTest::addColumn<qint64>("limit_bytes");
    QTest::addColumn<ordered_json>("added_item");
    QTest::addColumn<QString>("refused_part");
    // The note alone has 60,000 characters against a limit of 50,000, and the item carries no
    // picture, so the text is what gets refused.
    QTest::newRow("a long note") << &ContainerLimits::section_bytes << qint64(50'000)
                                 << ordered_json{{"name", "Map"}, {"notes", std::string(60'000, 'n')}}
                                 << "The Sources folders (gallery/albums.json) is ";
    // The new picture is 20,008 bytes against a limit of 10,000, while the two already saved are
    // 908 and 708 bytes and stay below it. The expected text stops after "assets/", so the name
    // given to the picture isn't pinned.
    QTest::newRow("a large picture") << &ContainerLimits::image_bytes << qint64(10'000)
                                     << source_item("Map", png_base64('m', 20'000))
                                     << "An image of the Sources folders (assets/";
}

void tst_SaveJob::oversized_save_leaves_file_and_backups()
{
    QFETCH(LimitField, limit);
    QFETCH(qint64, limit_bytes);
    QFETCH(ordered_json, added_item);
    QFETCH(QString, refused_part);
    QTemporaryDir dir;
    const QString path = dir.filePath("novel.tvl");
    Project project;
    const ordered_json places = ordered_json::array(
        {source_item("Harbour", png_base64('h', 900)), source_item("Lighthouse", png_base64('l', 700))});
    project.gallery_albums = ordered_json{{"Places", places}};
    QVERIFY(save_with_backups(project, path, FIRST_SAVE).written());
    // The rename makes the second save differ from the first, and the name is looked for again
    // after the refused save.
    project.books[0]->name = "Second Draft";
    QVERIFY(save_with_backups(project, path, FIRST_SAVE.addSecs(3600)).written());
    const QMap<QString, QByteArray> before = files_in(dir.path());
    // Both backups must exist before the refusal, or the comparison further down would pass
    // without having covered them.
    QVERIFY(before.contains("novel-previous.TVB"));
    QVERIFY(before.contains("novel-backup2.TVB"));

    project.gallery_albums.edit()["Places"].push_back(added_item);
    ContainerLimits limits;
    // The other limits keep their defaults, so the refusal can be traced to this one.
    limits.*limit = limit_bytes;
    const SaveOutcome outcome = save_with_backups(project, path, FIRST_SAVE.addSecs(7200), limits);

    QVERIFY(!outcome.written());
    // QVERIFY leaves the test when it fails, so the failure is read only once the save is known
    // not to have been written.
    QVERIFY2(outcome.failure->startsWith(refused_part), qPrintable(*outcome.failure));
    QVERIFY2(outcome.failure->endsWith(
                 QStringLiteral("more than the %1 it may take, so a project file holding it could not be opened "
                                "again.\n\nThe previous file is unchanged.")
                     .arg(size_in_words(limit_bytes))),
             qPrintable(*outcome.failure));
    const QMap<QString, QByteArray> after = files_in(dir.path());
    // Comparing the names catches a file added or lost; the loop below walks only the names from
    // before and would miss a new one.
    QCOMPARE(after.keys(), before.keys());
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QVERIFY2(after[file.key()] == file.value(), qPrintable(file.key() + " changed"));
    const ordered_json reopened = read_tvl_dict(path);
    QCOMPARE(reopened["books"][0]["name"], "Second Draft");
    const ordered_json& held = reopened["gallery_albums"]["Places"];
    // Two items are expected, not three: the refused one lives only in the project in memory.
    QCOMPARE(held.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        QCOMPARE(held[i]["name"], places[i]["name"]);
        QCOMPARE(held[i]["b64"], places[i]["b64"]);
    }
}

// The Sources folders and the designer state are shared with the snapshot, not copied: what the
// writer changes after the snapshot was taken reaches the project, and only the next save.
void tst_SaveJob::save_writes_the_snapshots_shared_records()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("novel.tvl");
    Project project;
    const std::string harbour = png_base64('h', 900);
    project.gallery_albums = ordered_json{{"Places", ordered_json::array({source_item("Harbour", harbour)})}};
    project.designer_state_cached = ordered_json{{"mode", "page"}};
    // The snapshot has to be taken before the edits below; the shared records are then changed
    // through edit() while it still holds them.
    SaveSnapshot snapshot{.project = project.detached_copy(), .path = path};

    project.gallery_albums.edit()["Places"][0]["name"] = "Old Harbour";
    project.gallery_albums.edit()["Places"].push_back(source_item("Lighthouse", png_base64('l', 700)));
    project.designer_state_cached->edit()["mode"] = "spread";
    QVERIFY(write_snapshot(snapshot).written());

    const ordered_json written = read_tvl_dict(path);
    QCOMPARE(written["gallery_albums"]["Places"].size(), std::size_t(1));
    QCOMPARE(written["gallery_albums"]["Places"][0]["name"], "Harbour");
    QCOMPARE(written["gallery_albums"]["Places"][0]["b64"], harbour);
    QCOMPARE(written["designer"]["mode"], "page");
    // The other half of the check: the project must keep its edits even though the snapshot was
    // written without them.
    QCOMPARE(project.gallery_albums.read()["Places"].size(), std::size_t(2));
    QCOMPARE(project.gallery_albums.read()["Places"][0]["name"], "Old Harbour");
    QCOMPARE(project.designer_state_cached->read()["mode"], "spread");
}

using ProjectChange = std::function<void(Project&)>;
// Lets a test data column hold the std::function. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespaces.
Q_DECLARE_METATYPE(ProjectChange)

namespace {

// One book of two chapters of three scenes; the first scene holds a card and a comment.
Project six_scene_project()
{
    Project project;
    const std::shared_ptr<Act> act = project.books[0]->acts[0];
    act->chapters.append(std::make_shared<Chapter>(QStringLiteral("Chapter 2")));
    // A new Project is relied on to bring a book, an act and a chapter; its scenes are dropped so
    // that exactly six remain.
    act->chapters[0]->scenes.clear();
    for (int i = 0; i < 6; ++i) {
        auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(i + 1));
        scene->book_versions[1] = QStringLiteral("<p>Words of scene %1.</p>").arg(i + 1);
        // Integer division puts scenes 0 to 2 in the first chapter and 3 to 5 in the second.
        act->chapters[i / 3]->scenes.append(scene);
    }
    const std::shared_ptr<Scene> first = act->chapters[0]->scenes[0];
    first->cards.append(std::make_shared<Card>(QStringLiteral("<p>A clue</p>")));
    first->comments.book[1].push_back(ordered_json{{"id", "c1"}, {"text", "Tighten"}});
    return project;
}

// The index counts through the whole project from 0 and must be in range. The scene is returned by
// shared pointer, so a change made through it reaches the project.
std::shared_ptr<Scene> scene_at(const Project& project, int index) { return project.get_flat_scenes()[index]; }

int stand_ins_in(const ordered_json& books)
{
    int count = 0;
    for (const ordered_json& book : books)
        for (const ordered_json& act : book["acts"])
            for (const ordered_json& chapter : act["chapters"])
                for (const ordered_json& scene : chapter["scenes"])
                    count += scene.contains(SCENE_STAND_IN_KEY) ? 1 : 0;
    return count;
}

}  // namespace

void tst_SaveJob::a_save_writes_every_change_since_the_last_data()
{
    QTest::addColumn<ProjectChange>("change");
    QTest::addColumn<int>("stand_ins");
    const std::vector<std::tuple<const char*, ProjectChange, int>> changes{
        {"nothing", [](Project&) {}, 6},
        {"a word typed", [](Project& p) { scene_at(p, 4)->book_versions[1] += QStringLiteral("More."); }, 5},
        {"a later version written", [](Project& p) { scene_at(p, 4)->book_versions[3] = QStringLiteral("<p>V3</p>"); },
         5},
        {"the current version", [](Project& p) { scene_at(p, 1)->current_version = 2; }, 5},
        {"a version's status", [](Project& p) { scene_at(p, 1)->version_statuses[1] = QStringLiteral("Draft"); }, 5},
        {"a scene renamed", [](Project& p) { scene_at(p, 5)->name = QStringLiteral("Departure"); }, 5},
        {"left out of publishing", [](Project& p) { scene_at(p, 5)->publish = false; }, 5},
        {"a card's text", [](Project& p) { scene_at(p, 0)->cards[0]->text = QStringLiteral("<p>Two clues</p>"); }, 5},
        {"a card added",
         [](Project& p) { scene_at(p, 3)->cards.append(std::make_shared<Card>(QStringLiteral("New"))); }, 5},
        {"a comment added",
         [](Project& p) {
             scene_at(p, 2)->comments.book[1].push_back(ordered_json{{"id", "c2"}});
         },
         5},
        {"a scene moved to the other chapter",
         [](Project& p) {
             const std::shared_ptr<Act> act = p.books[0]->acts[0];
             act->chapters[1]->scenes.prepend(act->chapters[0]->scenes.takeFirst());
         },
         6},
        {"a scene given another scene's id", [](Project& p) { scene_at(p, 5)->id = scene_at(p, 0)->id; }, 5},
    };
    // Each change runs in both situations. The test picks its path by the start of the row's name,
    // so this wording and the check there must stay the same.
    for (const bool opened : {false, true})
        for (const auto& [name, change, stand_ins] : changes)
            QTest::addRow("%s, %s", opened ? "after an open" : "after a save", name) << change << stand_ins;
}

// Stand-ins take the place of the unchanged scenes in the save's record, never of a changed one,
// and the file holds the project as it is, whether the scenes were last written by a save or
// learnt from the file just opened.
void tst_SaveJob::a_save_writes_every_change_since_the_last()
{
    QFETCH(ProjectChange, change);
    QFETCH(int, stand_ins);
    QTemporaryDir dir;
    const QString path = dir.filePath("novel.tvl");
    Project project = six_scene_project();
    SaveSnapshot first{.project = project.detached_copy(), .path = path};
    QVERIFY(write_snapshot(first).written());
    if (QString(QTest::currentDataTag()).startsWith(QLatin1String("after an open"))) {
        write_tvl_dict(dir.filePath("other.tvl"), Project().to_dict(), true);  // another project's save
        const ProjectRead read = read_project_file(path);
        project = Project::from_dict(read.record);
        // Learning comes before the change is applied, so what is learnt matches the file and the
        // change still counts as new.
        learn_story_text(read.story_text, project.detached_scenes());
    }

    change(project);
    SaveSnapshot second{.project = project.detached_copy(), .path = path};
    QVERIFY(write_snapshot(second).written());

    // Read after the write, from the record the snapshot holds; this count shows that unchanged
    // scenes were not made again, which the file's content can't show.
    QCOMPARE(stand_ins_in(second.record["books"]), stand_ins);
    const ordered_json written = read_tvl_dict(path);
    QCOMPARE(dumps(written["books"], CANONICAL_JSON), dumps(project.to_dict()["books"], CANONICAL_JSON));
}

TORVEL_TEST_GUILESS_MAIN(tst_SaveJob)
#include "tst_save_job.moc"
