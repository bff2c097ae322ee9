// Objective: the files around a project behave as a writer relies on: a save that is killed
// leaves the previous file whole, the recent list keeps five real paths, styles travel in the
// project without ever leaving the styles folder or replacing a local copy, new projects take
// the user's level names, and insert tokens name the styles they use.
#include "model/app_settings.h"
#include "model/embedded_styles.h"
#include "model/insert_token.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/project_file.h"
#include "model/project_template.h"
#include "model/recent_projects.h"
#include "model/style_files.h"
#include "platform/json_text.h"
#include "support/core_keys.h"
#include "support/fixture_file.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <csignal>

// Checks the file side of a project against real temporary folders: saving, the recent list, style
// restore and collection, templates, insert tokens and key settings. QtTest runs initTestCase
// first, so the test keys are in place before a project is sealed, and runs a slot once for each
// row of its _data partner. The killed-save test starts this same program again as a child, which
// never reaches QtTest but saves in a loop until it is stopped. The keys are shared by the whole
// process, so the test that spoils them has to put them back.
class tst_ProjectFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killed_save_leaves_the_previous_file();
    void save_into_a_missing_folder_fails();
    void recent_list_keeps_five_real_paths();
    void embedded_styles_restored_safely_data();
    void embedded_styles_restored_safely();
    void referenced_styles_collected();
    void template_takes_user_labels();
    void insert_tokens_data();
    void insert_tokens();
    void full_disk_named_and_previous_file_kept();
    void damaged_original_kept_aside();
    void embedded_styles_capped();
    void wrong_key_settings_stop_only_the_seal();
};

namespace {

// A project large enough that writing it takes a noticeable while.
Project large_project(int round)
{
    // A new project already holds one scene, so with the 200 added below the chapter has 201, the
    // number the killed-save test expects in a whole file.
    Project project;
    auto chapter = project.books[0]->acts[0]->chapters[0];
    for (int i = 0; i < 200; ++i) {
        auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(i));
        // The letter follows the round, so one save differs from the next: round 0 writes 'a',
        // round 1 'b', and round 26 'a' again. At 4000 letters a scene this comes to about 800,000
        // characters.
        scene->store_text(SceneTextKind::Book, 1,
                          QStringLiteral("<p>%1</p>").arg(QString(4000, QChar('a' + round % 26))));
        chapter->scenes.append(scene);
    }
    project.books[0]->summary = QString::number(round);
    return project;
}

}  // namespace

void tst_ProjectFiles::initTestCase() { configure_test_core_keys(); }

[[noreturn]] static void save_until_killed(const QString& path)
{
    // The child never runs initTestCase, so it must set the keys itself before its first save.
    configure_test_core_keys();
    // The loop has no exit; the parent ends it. Each round also builds a project, so a kill can
    // land between two writes as well as inside one.
    for (int round = 1;; ++round)
        write_project_file(path, large_project(round).to_dict());
}

void tst_ProjectFiles::killed_save_leaves_the_previous_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("novel.tvl");
    // Round 0 is saved before a child exists, so a whole file is there even if the first kill
    // comes before the child has completed a save.
    write_project_file(path, large_project(0).to_dict());
    for (int attempt = 0; attempt < 6; ++attempt) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), test_main::child_arguments({"--save-until-killed", path}));
        QVERIFY(child.waitForStarted());
        // The waits are 150, 187, 224, 261, 298 and 335 ms, so the kills fall at different points
        // of the child's work.
        QTest::qWait(150 + attempt * 37);
        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up. Waiting for
        // its end ensures that it no longer touches the file when the reading starts.
        QVERIFY(child.waitForFinished());
        try {
            // Which round survives depends on timing, so neither the summary nor the letter is
            // compared. Any complete record passes: one book, and 201 scenes in its first chapter.
            const ordered_json record = read_tvl_dict(path);
            QCOMPARE(json_array(record, "books").size(), 1u);
            QCOMPARE(record["books"][0]["acts"][0]["chapters"][0]["scenes"].size(), 201u);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("a killed save left an unreadable file: %1").arg(e.what())));
        }
    }
    // Other files may lie beside the project, since a killed child cannot clear up a write it had
    // begun; only the project's own name is required.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).contains("novel.tvl"));
}

void tst_ProjectFiles::save_into_a_missing_folder_fails()
{
    QTemporaryDir dir;
    try {
        write_project_file(dir.filePath("missing/novel.tvl"), Project().to_dict());
        // Reached only when the save returns without an exception, which would mean the missing
        // folder went unreported.
        QFAIL("the save succeeded");
    } catch (const SaveError& e) {
        // Only the start of the message is compared, so the text after the path is free to differ.
        QVERIFY(QString::fromUtf8(e.what()).startsWith("Cannot open file for writing: "
                                                       + dir.filePath("missing/novel.tvl")));
    }
}

void tst_ProjectFiles::recent_list_keeps_five_real_paths()
{
    QTemporaryDir dir;
    const RecentProjects recent(dir.filePath("recent.json"));
    QStringList paths;
    // All six files are created now because existing_entries leaves out paths that have no file.
    // Only p1 to p5 are added at first; p6 waits for the last step.
    for (int i = 1; i <= 6; ++i) {
        paths.append(dir.filePath(QStringLiteral("p%1.tvl").arg(i)));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }
    for (const QString& path : paths.mid(0, 5))
        recent.add(path);
    QCOMPARE(recent.existing_entries(), QStringList({paths[4], paths[3], paths[2], paths[1], paths[0]}));

    // A path through a link and "..", already in the list, moves to the front once.
    QFile::link(dir.path(), dir.filePath("link"));
    // The link points at the folder itself, so on disk "link/.." is the folder's parent, and
    // adding the folder's name and p2.tvl leads back to p2. Shortening the text alone would drop
    // "link/.." and give a path inside the folder that does not exist.
    recent.add(dir.filePath("link/../") + QFileInfo(dir.path()).fileName() + "/p2.tvl");
    QCOMPARE(recent.existing_entries().first(), QFileInfo(paths[1]).canonicalFilePath());
    QCOMPARE(recent.existing_entries().size(), 5);

    // Adding the first project again, as every save does, leaves the file as it is.
    const QDateTime written(QDate(2024, 3, 1), QTime(9, 0));
    // The file is given an old, fixed time so that a rewrite would show as a newer one. p2 is
    // already at the front, so adding it again has nothing to change.
    set_fixture_file_time(dir.filePath("recent.json"), written);
    recent.add(paths[1]);
    QCOMPARE(QFileInfo(dir.filePath("recent.json")).fileTime(QFileDevice::FileModificationTime), written);

    // A sixth project pushes the oldest out; a vanished file is dropped.
    QFile::remove(paths[3]);
    // Before this step the order is p2, p5, p4, p3, p1. The vanished p4 gives up its place before
    // the limit of five counts, so p1 stays and the result is p6, p2, p5, p3, p1.
    recent.add(paths[5]);
    QCOMPARE(recent.existing_entries(), QStringList({paths[5], paths[1], paths[4], paths[2], paths[0]}));
    // The stored list is counted as well, because existing_entries would hide a p4 that was still
    // in the file.
    QCOMPARE(loads(read_fixture_file(dir.filePath("recent.json")).toStdString()).size(), 5u);
    QVERIFY(read_fixture_file(dir.filePath("recent.json")).startsWith("[\"/"));
    QVERIFY(recent.clear());
    QVERIFY(recent.existing_entries().isEmpty());
}

void tst_ProjectFiles::embedded_styles_restored_safely_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("local");  // "", "user" or "shipped": where a copy already exists
    // True means that one style file is created, false that the call restores nothing, whether the
    // name is refused or a copy is already there.
    QTest::addColumn<bool>("written");
    QTest::newRow("missing style") << "Noir"
                                   << "" << true;
    QTest::newRow("user copy wins") << "Noir"
                                    << "user" << false;
    QTest::newRow("shipped copy wins") << "Noir"
                                       << "shipped" << false;
    QTest::newRow("parent folder") << "../evil"
                                   << "" << false;
    QTest::newRow("slash") << "sub/evil"
                           << "" << false;
    QTest::newRow("backslash") << "sub\\evil"
                               << "" << false;
    // Two dots are refused wherever they stand, even here, where they do not lead to a parent
    // folder.
    QTest::newRow("dots inside") << "a..b"
                                 << "" << false;
    QTest::newRow("blank") << "  "
                           << "" << false;
}

void tst_ProjectFiles::embedded_styles_restored_safely()
{
    QFETCH(QString, name);
    QFETCH(QString, local);
    QFETCH(bool, written);
    // This layout keeps the user's styles and the shipped ones in separate folders, which the
    // "user" and "shipped" rows depend on.
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString user_styles = "home/Library/Application Support/Torvel/styles/";
    if (local == "user")
        program.write(user_styles + name + ".json", R"({"mine": true})");
    if (local == "shipped")
        program.write("Apps/Torvel.app/Contents/Resources/styles/" + name + ".json", R"({"shipped": true})");
    ordered_json embedded;
    embedded[name.toStdString()] = ordered_json::parse(R"({"p": {"font": "Lora"}})");
    // The return value counts the styles written, so a refused name and an existing copy both show
    // as 0, without an exception.
    QCOMPARE(_restore_missing_styles_from_embedded(embedded), written ? 1 : 0);
    if (written)
        QCOMPARE(loads(read_fixture_file(program.path(user_styles + name + ".json")).toStdString())["p"]["font"], "Lora");
    // The user's file is compared byte for byte, so even a rewrite that kept its meaning but
    // changed its spacing would fail.
    if (local == "user")
        QCOMPARE(read_fixture_file(program.path(user_styles + name + ".json")), QByteArray(R"({"mine": true})"));
    // These are the places the unsafe names would reach: "../evil" from the styles folder gives
    // Torvel/evil.json, and "sub/evil" would need a folder styles/sub.
    QVERIFY(!QFileInfo::exists(program.path("home/Library/Application Support/Torvel/evil.json")));
    QVERIFY(!QFileInfo::exists(program.path("home/Library/Application Support/Torvel/styles/sub")));
}

void tst_ProjectFiles::referenced_styles_collected()
{
    TempProgram program;
    program.write("program/styles/Noir.json", R"({"p": {}})");
    Project project;
    // " Noir " is collected without its blanks and "Headline" as it stands, while "Designer" and
    // "default" must not appear among the names.
    project.publisher_settings = ordered_json::parse(
        R"({"styled_book": {"style_name": " Noir "}, "designed_book": {"P Style": "Designer", "H1 Style": "Headline",
            "Table Style": "default"}})");
    // Of the three tokens only the first adds a name, "Framed". The second has no style, and
    // "video" is not a known insert type, so "Film" is left out.
    project.get_flat_scenes()[0]->store_text(SceneTextKind::Book, 1,
                                             "<p>[insert:image|abc|Framed] [INSERT:note|x|] [insert:video|y|Film]</p>");
    const QSet<QString> names = _collect_referenced_style_names(project);
    QCOMPARE(names, QSet<QString>({"Noir", "Headline", "Framed"}));
    const ordered_json embedded = _collect_embedded_styles_for_save(project);
    QCOMPARE(embedded.size(), 1u);  // only Noir has a file here
    QVERIFY(embedded.contains("Noir"));
}

void tst_ProjectFiles::template_takes_user_labels()
{
    TempProgram program;
    // The template comes from the source tree, so the three scenes and the numbering expected
    // below depend on its content; editing default.tvl can break this test.
    QFile::copy(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/default.tvl",
                program.path("program/default.tvl"));
    AppSettings settings(program.path("program/app_settings.json"), QString());
    settings.values = default_settings();
    settings.values["project_type_label"] = "Novel";
    settings.values["writing_unit_label"] = "Beat";
    const Project project = new_project_from_template(settings);
    QCOMPARE(project.books[0]->name, QStringLiteral("Novel 1"));
    QCOMPARE(project.books[0]->acts[0]->name, QStringLiteral("Act 1"));
    const auto scenes = project.get_flat_scenes();
    QCOMPARE(scenes.size(), 3);
    QCOMPARE(scenes[1]->name, QStringLiteral("Beat 2"));
    QCOMPARE(scenes[2]->name, QStringLiteral("Beat 1"));  // numbered within its chapter

    // A name that is not a default name stays; a missing template gives a fresh project.
    QFile::remove(program.path("program/default.tvl"));
    // The expected warning has to be announced before the call that logs it, and QtTest fails the
    // test if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("template .* could not be read"));
    const Project fresh = new_project_from_template(settings);
    // The fresh project has one scene, not the template's three, yet its book still takes the
    // user's label.
    QCOMPARE(fresh.books[0]->name, QStringLiteral("Novel 1"));
    QCOMPARE(fresh.get_flat_scenes().size(), 1);
}

void tst_ProjectFiles::insert_tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");  // the token's text, or empty for no token
    QTest::newRow("plain") << "[insert:image|abc|Framed]"
                           << "[insert:image|abc|Framed]";
    // Blanks go from around the token and around each of its parts, but the one inside "id 1"
    // stays.
    QTest::newRow("blanks trimmed") << "  [insert: note | id 1 | Quote ]  "
                                    << "[insert:note|id 1|Quote]";
    QTest::newRow("empty style") << "[insert:table|t|]"
                                 << "[insert:table|t|default]";
    QTest::newRow("keyword in lower case only") << "[INSERT:styled_box|b|Box]"
                                                << "";
    QTest::newRow("unknown type") << "[insert:video|v|Film]"
                                  << "";
    QTest::newRow("type case matters") << "[insert:Image|v|Film]"
                                       << "";
    // A token has to be the whole text apart from outer blanks; one inside a sentence is not
    // parsed here.
    QTest::newRow("text around") << "see [insert:image|a|b]"
                                 << "";
    QTest::newRow("frame reference") << "[frame:Cover]"
                                     << "";
}

void tst_ProjectFiles::insert_tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    const auto token = InsertToken::parse(text);
    // A text that does not parse is compared as an empty string, which is how the rows with an
    // empty second column expect no token.
    QCOMPARE(token ? token->to_text() : QString(), parsed);
}

// Objective: a save onto a full disk says so in words and that the previous file is unchanged,
// and the previous file is byte for byte what it was. A small file system of our own fills up.
void tst_ProjectFiles::full_disk_named_and_previous_file_kept()
{
    QTemporaryDir dir;
    const QString mount = dir.filePath("small");
    QVERIFY(QDir().mkpath(mount));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=512k", "tmpfs", mount}) != 0)
        QSKIP("A small file system cannot be mounted here (needs root)");
    // Declared after the temporary folder, so it is destroyed first: the file system is unmounted
    // before the folder around it is removed, on a failed check too.
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mount}); });
    const QString path = mount + "/novel.tvl";
    write_project_file(path, Project().to_dict());
    const QByteArray before = read_fixture_file(path);
    Project large = large_project(1);
    // These three texts alone hold 600,000 characters, more than the 524,288 bytes of the whole
    // file system, so the new file cannot fit.
    for (int i = 0; i < 3; ++i)
        large.books[0]->acts[0]->chapters[0]->scenes[i]->store_text(SceneTextKind::Book, 1,
                                                                    QString(200'000, QChar('x' + i)));
    try {
        write_project_file(path, large.to_dict());
        QFAIL("the save succeeded on a full disk");
    } catch (const SaveError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 "Error writing file: the disk is full.\n\nThe previous file is unchanged.");
    }
    QCOMPARE(read_fixture_file(path), before);
    QCOMPARE(QDir(mount).entryList(QDir::Files), QStringList{"novel.tvl"});  // no temporary file left
}

void tst_ProjectFiles::damaged_original_kept_aside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("My Novel.tvl");
    write_project_file(path, Project().to_dict());
    // The time is passed in rather than read from the clock, so the name is known in advance: 5
    // March 2024, 14:07:09 becomes 20240305-140709, placed between base name and suffix.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString kept = keep_damaged_original(path, now);
    QCOMPARE(kept, dir.filePath("My Novel.damaged-20240305-140709.tvl"));
    // The original is still readable at its old path, so it was copied and not moved.
    QCOMPARE(read_fixture_file(kept), read_fixture_file(path));
    // A second copy within the same second gets "-2" and leaves the first one alone.
    QCOMPARE(keep_damaged_original(path, now), dir.filePath("My Novel.damaged-20240305-140709-2.tvl"));
    QVERIFY_THROWS_EXCEPTION(SaveError, keep_damaged_original(dir.filePath("missing.tvl"), now));
}

// Objective: a project carrying thousands of styles, or an enormous one, does not fill the styles
// folder: at most MAX_EMBEDDED_STYLES are restored and an oversized style is refused, both in words.
void tst_ProjectFiles::embedded_styles_capped()
{
    TempProgram program;
    ordered_json embedded = ordered_json::object();
    // The number is padded to four digits, giving "Style 0000" to "Style 2003".
    for (int i = 0; i < 2004; ++i)
        embedded[QStringLiteral("Style %1").arg(i, 4, 10, QChar('0')).toStdString()] = {{"p", {{"font", "Lora"}}}};
    // This replaces the value of an existing key, so the count stays at 2004 and the oversized
    // style keeps its place at the front.
    embedded["Style 0000"] = {{"p", {{"font", std::string(5'000'000, 'x')}}}};
    QStringList refused;
    // The oversized style does not use up one of the 100 places: the full number is still restored
    // from the other 2003.
    QCOMPARE(_restore_missing_styles_from_embedded(embedded, &refused), MAX_EMBEDDED_STYLES);
    QCOMPARE(refused.size(), 2);
    // Sizes are told in millions of bytes: just over 5,000,000 reads as 5.0 MB.
    QCOMPARE(refused[0], "The style \"Style 0000\" is 5.0 MB, more than the 4.0 MB a style may take; it was not "
                         "added to your styles.");
    // The 1903 styles beyond the limit share this one message instead of getting one each.
    QCOMPARE(refused[1], "The project carries more than 100 styles missing here; only 100 were added to your styles.");
    QCOMPARE(QDir(user_subdir(STYLES_FOLDER)).entryList(QDir::Files).size(), MAX_EMBEDDED_STYLES);
}

// Objective: with key settings of the wrong form the program still opens and saves projects: the
// wrong settings are named, a project's seal is kept as the file held it (never tarnished for the
// program's fault), and the seal works again once the key is right.
void tst_ProjectFiles::wrong_key_settings_stop_only_the_seal()
{
    const TestCoreKeys keys = configure_test_core_keys();
    Project project;
    project.runtime_minutes = 42;
    // Sealed while the keys are right, so the record holds a real blob to carry through the steps
    // below.
    const ordered_json sealed = project.to_dict();

    const QStringList problems = torvel_core::configure_from_settings("not base64!", "c2hvcnQ=");
    QCOMPARE(problems, (QStringList{"the setting integrity_seal_key must hold 32 bytes as Base64",
                                    "the setting certificate_public_key must hold 32 bytes as Base64"}));
    QVERIFY(!torvel_core::is_configured());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, torvel_core::encrypt_certificate("certificate"));
    // Without a key the blob cannot be checked, and that must not count as a failed check.
    const Project opened = Project::from_dict(sealed);
    QVERIFY(!opened.tarnished);
    const ordered_json saved = opened.to_dict();
    // The blob comes back unchanged, since no new one can be made without a key; losing it would
    // tarnish the project at its next opening.
    QCOMPARE(saved["integrity_blob"], sealed["integrity_blob"]);

    QVERIFY(torvel_core::configure_from_settings(QString::fromLatin1(keys.integrity_key.toBase64()),
                                                 QString::fromLatin1(keys.certificate_public_key.toBase64()))
                .isEmpty());
    const Project reopened = Project::from_dict(saved);
    QVERIFY(!reopened.tarnished);
    // The runtime is kept in the sealed payload, so reading 42 again shows that the carried blob
    // was really opened.
    QCOMPARE(reopened.runtime_minutes, 42.0);
}

static int project_files_main(int argc, char* argv[])
{
    // Created before the arguments are counted, because Qt takes the options it knows out of argc
    // and argv. The killed-save test also needs it to find the path of this program.
    QGuiApplication app(argc, argv);
    // Three arguments are the program, the flag and the path. The call never returns, so a child
    // does not go on to run the tests.
    if (argc == 3 && QByteArray(argv[1]) == "--save-until-killed")
        save_until_killed(QString::fromLocal8Bit(argv[2]));
    tst_ProjectFiles test;
    return QTest::qExec(&test, argc, argv);
}

TORVEL_TEST_ENTRY(tst_ProjectFiles, project_files_main)

#include "tst_project_files.moc"
