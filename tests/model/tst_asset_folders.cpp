// Objective: shipped and user folders are found per platform layout, the user's copy wins by
// file name, nothing shipped is reported as the user's, and a bundle's data folder is seeded
// from the right settings file exactly once.
#include "model/asset_folders.h"
#include "support/fixture_file.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

// Checks where the program looks for shipped and user files, in a flat layout with a single folder
// and in a macOS bundle with its data in the user's Library. The lookup functions take no folder
// argument: they answer from shared state that is in place once a TempProgram exists, so each test
// creates one first. Files are then added to the temporary tree, and the same functions are asked
// again to see which copy wins or what gets seeded.
class tst_AssetFolders : public QObject {
    Q_OBJECT
private slots:
    void flat_layout_is_one_folder();
    void resolve_asset_passes_empty_and_absolute_paths();
    void user_subdir_creates_only_when_asked();
    void bundle_layout_data_folder_in_library();
    void bundle_user_copy_wins();
    void bundle_resource_fallback_without_sentinel();
    void bundle_seeds_from_legacy_settings_once();
    void bundle_seeds_from_factory_settings();
    void path_diagnostics_lines();
};

void tst_AssetFolders::flat_layout_is_one_folder()
{
    TempProgram program;
    const QString folder = program.path("program");
    QCOMPARE(_app_dir(), folder);
    QCOMPARE(_resource_dir(), folder);
    QCOMPARE(_data_dir(), folder);
    QCOMPARE(_log_dir(), folder + "/crashlogs");
    // Shipped and user folders coincide here, so the merged list holds the folder once, not twice.
    QCOMPARE(merged_dirs("styles"), QStringList{folder + "/styles"});
    QCOMPARE(asset_roots(), QStringList{folder});
    // No such file was written; a path is still returned, pointing to where the file would belong.
    QCOMPARE(resolve_asset("fonts/book/Lora/lora.regular.ttf"), folder + "/fonts/book/Lora/lora.regular.ttf");
    const QString shipped = program.write("program/styles/default.json", "{}");
    // In a flat layout shipped and user files cannot be told apart by folder, so nothing is
    // reported as built in, not even the program folder itself.
    QVERIFY(!is_builtin_path(shipped));
    QVERIFY(!is_builtin_path(folder));
}

void tst_AssetFolders::resolve_asset_passes_empty_and_absolute_paths()
{
    TempProgram program;
    QCOMPARE(resolve_asset(QString()), QString());
    // An absolute path is returned unchanged even though nothing exists there; it is not joined to
    // a program folder.
    QCOMPARE(resolve_asset("/elsewhere/x.png"), QStringLiteral("/elsewhere/x.png"));
}

void tst_AssetFolders::user_subdir_creates_only_when_asked()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    // With false the path is only worked out. Leaving the argument out, as below, also creates the
    // folder.
    const QString not_created = user_subdir("inserts", false);
    QVERIFY(!QFileInfo::exists(not_created));
    const QString created = user_subdir("styles");
    QVERIFY(QFileInfo(created).isDir());
    QCOMPARE(created, program.path("home/Library/Application Support/Torvel/styles"));
}

void tst_AssetFolders::bundle_layout_data_folder_in_library()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString resources = program.path("Apps/Torvel.app/Contents/Resources");
    const QString data = program.path("home/Library/Application Support/Torvel");
    // The program folder is the one that holds the bundle, not a folder inside it.
    QCOMPARE(_app_dir(), program.path("Apps"));
    QCOMPARE(_resource_dir(), resources);
    QCOMPARE(_data_dir(), data);
    QVERIFY(QFileInfo(data).isDir());
    QCOMPARE(_log_dir(), program.path("home/Library/Logs/Torvel"));
    // The order matters to callers: shipped files come first and the user's second.
    QCOMPARE(asset_roots(), QStringList({resources, data}));
    QCOMPARE(merged_dirs("styles"), QStringList({resources + "/styles", data + "/styles"}));
    QVERIFY(!QFileInfo::exists(data + "/styles"));  // listing never creates the user folder
}

void tst_AssetFolders::bundle_user_copy_wins()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString relative = "fonts/book/Lora/lora.regular.ttf";
    const QString shipped_path = program.path("Apps/Torvel.app/Contents/Resources/" + relative);
    // The three lookups in this test use the same relative path while files appear between them,
    // so an answer remembered from an earlier call would fail.
    QCOMPARE(resolve_asset(relative), shipped_path);  // neither exists: where the shipped file belongs

    const QString shipped = program.write("Apps/Torvel.app/Contents/Resources/" + relative, "shipped");
    QCOMPARE(resolve_asset(relative), shipped);
    const QString user = program.write("home/Library/Application Support/Torvel/" + relative, "user");
    QCOMPARE(resolve_asset(relative), user);

    QVERIFY(is_builtin_path(shipped));
    QVERIFY(!is_builtin_path(user));
}

void tst_AssetFolders::bundle_resource_fallback_without_sentinel()
{
    TempProgram program(TempProgram::Layout::MacBundleWithoutInserts);
    QCOMPARE(_resource_dir(), program.path("Apps/Torvel.app/Contents/Resources"));
}

void tst_AssetFolders::bundle_seeds_from_legacy_settings_once()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    // Two sources compete: the old file beside the bundle says Light and the factory file inside
    // it says Dark, so the seeded theme shows which one was used.
    const QString legacy = program.write("Apps/app_settings.json", R"({"theme": "Light"})");
    program.write("Apps/Torvel.app/Contents/Resources/default_settings.json", R"({"theme": "Dark"})");
    QFile legacy_file(legacy);
    // Qt sets file times only on an open file. The old date makes a copy that keeps the time
    // distinguishable from one stamped now.
    QVERIFY(legacy_file.open(QIODevice::ReadWrite));
    QVERIFY(legacy_file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    legacy_file.close();

    // Asking for the data folder is what brings the seeded file into being, so both source files
    // and the old date must be in place before this call.
    const QString seeded = _data_dir() + "/app_settings.json";
    QCOMPARE(read_fixture_file(seeded), QByteArray(R"({"theme": "Light"})"));
    QCOMPARE(QFileInfo(seeded).lastModified(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

    // A later start finds the user's file and copies nothing over it.
    program.write("home/Library/Application Support/Torvel/app_settings.json", R"({"theme": "Mine"})");
    // Installing the folders again over the same home acts as the later start. The next
    // _data_dir() call then meets an existing settings file, and Mine must survive although both
    // sources are still there.
    install_asset_folders(
        {program.path("Apps/Torvel.app/Contents/MacOS/torvel"), true, program.path("home"), std::nullopt});
    QCOMPARE(read_fixture_file(_data_dir() + "/app_settings.json"), QByteArray(R"({"theme": "Mine"})"));
}

void tst_AssetFolders::bundle_seeds_from_factory_settings()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write("Apps/Torvel.app/Contents/Resources/default_settings.json", R"({"theme": "Dark"})");
    // With no old file beside the bundle, the factory file is the source, and its bytes are copied
    // as they are.
    QCOMPARE(read_fixture_file(_data_dir() + "/app_settings.json"), QByteArray(R"({"theme": "Dark"})"));
}

void tst_AssetFolders::path_diagnostics_lines()
{
    TempProgram program;
    const QStringList lines = asset_folders().path_diagnostics();
    // The checks below pick lines by position, so the count is verified first; adding or moving a
    // line means updating these indexes.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[3], "[torvel] _app_dir()      : " + program.path("program"));
    QCOMPARE(lines[6], QStringLiteral("[torvel] bundled inserts               : True"));
    // This test writes no settings file, and asking for the diagnostics must not create one.
    QCOMPARE(lines[9], QStringLiteral("[torvel] user app_settings.json exists: False"));
}

TORVEL_TEST_APPLESS_MAIN(tst_AssetFolders)
#include "tst_asset_folders.moc"
