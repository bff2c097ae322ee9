// Objective: the entry point opens the first existing ".tvl" file its command line names (relative
// paths against the folder it was started from, folders reported) and knows the splash child's
// "--splash-mode <image>", takes the start-up look from the settings the window uses so the first
// run looks like every later one, runs the splash child (with the shared logging) until its pipe
// closes, refuses a broken installation with status 1 before any window or splash appears, also
// without a display, and starts the studio with its start-up milestones.
#include "app/command_line.h"
#include "app/splash_child.h"
#include "app/startup.h"
#include "model/app_settings.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void startup_request_data();
    void startup_request();
    void splash_arguments();
    void ui_font_size_clamp_data();
    void ui_font_size_clamp();
    void startup_look_data();
    void startup_look();
    void retina_variant_names();
    void splash_child_without_image_exits_at_once();
    void splash_child_ends_when_its_pipe_closes();
    void missing_inserts_ends_with_status_one();
    void missing_inserts_without_display_data();
    void missing_inserts_without_display();
    void studio_starts_with_milestones();
    void studio_opens_a_relative_path_from_its_start_folder();
    void studio_reports_a_folder();

private:
    // A program folder holding a copy of the studio and the named parts of the staged resources.
    QString make_program_folder(const QTemporaryDir& dir, const QStringList& resources);
    // Starts the studio of a full program folder in `dir` from `start_folder` with `arguments`;
    // its home folder is inside `dir`.
    void start_studio(QProcess& studio, const QTemporaryDir& dir, const QString& start_folder,
                      const QStringList& arguments);
};

namespace {

QString program_dir() { return qEnvironmentVariable("TORVEL_PROGRAM_DIR"); }

#ifdef Q_OS_MACOS
constexpr int START_UI_FONT_SIZE = 11;
#else
constexpr int START_UI_FONT_SIZE = 10;
#endif

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

QString tst_Startup::make_program_folder(const QTemporaryDir& dir, const QStringList& resources)
{
    const QString program = dir.filePath("torvel");
    QFile::copy(QDir(program_dir()).filePath("torvel"), program);
    QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner);
    for (const QString& name : resources)
        copy_tree(QDir(program_dir()).filePath(name), dir.filePath(name));
    return program;
}

void tst_Startup::startup_request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("project");  // file name in the temporary folder, or empty for none
    QTest::addColumn<QString>("folder");   // folder name in the temporary folder, or empty for none
    QTest::newRow("first existing tvl, any case") << QStringList{"notes.txt", "Draft.TVL", "b.tvl"} << "Draft.TVL"
                                                  << "";
    QTest::newRow("missing tvl skipped") << QStringList{"missing.tvl", "b.tvl"} << "b.tvl"
                                         << "";
    QTest::newRow("no tvl") << QStringList{"notes.txt"} << ""
                            << "";
    QTest::newRow("folder named like a project") << QStringList{"folder.tvl"} << ""
                                                 << "folder.tvl";
    QTest::newRow("folder") << QStringList{"chapters"} << ""
                            << "chapters";
    QTest::newRow("path into a folder") << QStringList{"chapters/../b.tvl"} << "b.tvl"
                                        << "";
}

void tst_Startup::startup_request()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, project);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    for (const char* name : {"notes.txt", "Draft.TVL", "b.tvl"})
        touch(dir.filePath(name));
    QDir(dir.path()).mkdir("folder.tvl");
    QDir(dir.path()).mkdir("chapters");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const StartupRequest request = ::startup_request(QStringList{"torvel"} + arguments);
    QDir::setCurrent(saved);
    QCOMPARE(request.project_path.value_or(QString()), project.isEmpty() ? QString() : dir.filePath(project));
    QCOMPARE(request.folder.value_or(QString()), folder.isEmpty() ? QString() : dir.filePath(folder));
}

void tst_Startup::splash_arguments()
{
    QCOMPARE(splash_mode_image({"torvel", "--splash-mode", "a.png"}), std::optional<QString>("a.png"));
    QCOMPARE(splash_mode_image({"torvel", "a.png", "--splash-mode"}), std::nullopt);
    QCOMPARE(splash_mode_image({"torvel", "--splash-mode"}), std::nullopt);
}

void tst_Startup::ui_font_size_clamp_data()
{
    QTest::addColumn<QByteArray>("value");  // empty: no value
    QTest::addColumn<int>("size");
    QTest::newRow("too large") << QByteArray("30") << 18;
    QTest::newRow("too small") << QByteArray("5") << 8;
    QTest::newRow("in range") << QByteArray("12") << 12;
    QTest::newRow("whole float") << QByteArray("12.0") << 12;
    QTest::newRow("fraction") << QByteArray("12.5") << 10;
    QTest::newRow("text") << QByteArray("\"big\"") << 10;
    QTest::newRow("missing") << QByteArray() << 10;
}

void tst_Startup::ui_font_size_clamp()
{
    QFETCH(QByteArray, value);
    QFETCH(int, size);
    if (value.isEmpty()) {
        QCOMPARE(clamp_ui_font_size(nullptr, 10), size);
        return;
    }
    const ordered_json parsed = ordered_json::parse(value.toStdString());
    QCOMPARE(clamp_ui_font_size(&parsed, 10), size);
}

void tst_Startup::startup_look_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no settings file, as on the very first run
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("size");
    QTest::newRow("first run") << QByteArray() << "serif"
                               << "Dark" << START_UI_FONT_SIZE;
    QTest::newRow("no theme key") << QByteArray(R"({"ui_font_role": "sans", "ui_font_size": 12})") << "sans"
                                  << "Dark" << 12;
    QTest::newRow("light, size clamped") << QByteArray(R"({"theme": "Light", "ui_font_size": 30})") << "serif"
                                         << "Light" << 18;
    // The window reads a theme of the wrong kind as no theme, which is the light look.
    QTest::newRow("values of the wrong kind")
        << QByteArray(R"({"theme": 5, "ui_font_role": null, "ui_font_size": "big"})") << "serif"
        << "" << START_UI_FONT_SIZE;
    QTest::newRow("not JSON") << QByteArray(R"({"theme": "Light",)") << "serif"
                              << "Dark" << START_UI_FONT_SIZE;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "serif"
                                   << "Dark" << START_UI_FONT_SIZE;
}

// Objective: the look set before the window exists comes from the settings the window then uses,
// so the first run, before any settings file exists, looks exactly like the second.
void tst_Startup::startup_look()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, role);
    QFETCH(QString, theme);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("app_settings.json");
    if (!file.isEmpty()) {
        QFile settings(path);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(file);
    }
    const auto look_of_a_run = [&] {
        AppSettings settings(path, dir.filePath("default_settings.json"));
        settings.load();
        return std::pair(::startup_look(settings), settings.string("theme"));
    };
    const auto [first, first_window_theme] = look_of_a_run();
    QCOMPARE(first.font_role, role);
    QCOMPARE(first.theme, theme);
    QCOMPARE(first.ui_font_size, size);
    QCOMPARE(first.theme, first_window_theme);
    const auto [second, second_window_theme] = look_of_a_run();
    QCOMPARE(second.font_role, first.font_role);
    QCOMPARE(second.theme, first.theme);
    QCOMPARE(second.ui_font_size, first.ui_font_size);
}

void tst_Startup::retina_variant_names()
{
    QCOMPARE(retina_variant_path("/r/welcome/img.png"), QStringLiteral("/r/welcome/img_retina.png"));
    QCOMPARE(retina_variant_path("/r/welcome/img"), QStringLiteral("/r/welcome/img_retina"));
}

void tst_Startup::splash_child_without_image_exits_at_once()
{
    QProcess child;
    child.start(QDir(program_dir()).filePath("torvel"), {"--splash-mode", "/no/such/image.png"});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child prepares logging as the studio does.
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(errors.contains(
                 QRegularExpression(R"(\[INFO\] MainThread app\.startup: Logging initialized; crash log dir = )")),
             qPrintable(errors));
}

void tst_Startup::splash_child_ends_when_its_pipe_closes()
{
    QProcess child;
    child.start(QDir(program_dir()).filePath("torvel"),
                {"--splash-mode", QDir(program_dir()).filePath("welcome/img.png")});
    QVERIFY(child.waitForStarted());
    QVERIFY(!child.waitForFinished(1500));  // still showing while the pipe is open
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void tst_Startup::missing_inserts_ends_with_status_one()
{
    QTemporaryDir dir;
    const QString program = make_program_folder(dir, {"welcome", "default_settings.json"});
    QProcess studio;
    studio.start(program, {});
    QVERIFY(studio.waitForFinished(20000));
    QCOMPARE(studio.exitCode(), 1);
    const QString errors = QString::fromUtf8(studio.readAllStandardError());
    QVERIFY2(errors.contains("Torvel can't find its data files."), qPrintable(errors));
    QVERIFY(errors.contains("Expected to find: " + dir.filePath("inserts")));
    QVERIFY(!errors.contains("splash subprocess spawned"));
    QVERIFY(!errors.contains("constructing MainWindow"));
}

void tst_Startup::missing_inserts_without_display_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("unknown platform plugin") << "no-such-platform";
    QTest::newRow("X11 without a display") << "xcb";
}

void tst_Startup::missing_inserts_without_display()
{
    QFETCH(QString, platform);
    QTemporaryDir dir;
    const QString program = make_program_folder(dir, {"welcome", "default_settings.json"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess studio;
    studio.setProcessEnvironment(environment);
    studio.start(program, {});
    QVERIFY(studio.waitForFinished(20000));
    const QString errors = QString::fromUtf8(studio.readAllStandardError());
    QCOMPARE(studio.exitStatus(), QProcess::NormalExit);
    QVERIFY2(studio.exitCode() == 1, qPrintable(errors));
    QVERIFY2(errors.contains("Torvel: installation incomplete. Could not find required folder:\n  "
                             + dir.filePath("inserts")
                             + "\n\nPlease keep Torvel inside its original folder alongside its data files.\n"),
             qPrintable(errors));
    QVERIFY(!errors.contains("Torvel can't find its data files."));
    QVERIFY(!errors.contains("splash subprocess spawned"));
}

void tst_Startup::studio_starts_with_milestones()
{
    QTemporaryDir dir;
    const QString program = make_program_folder(dir, {"inserts", "welcome", "icons", "tabs", "default_settings.json"});
    QProcess studio;
    studio.start(program, {});
    QVERIFY(studio.waitForStarted());
    QString errors;
    QTRY_VERIFY_WITH_TIMEOUT(
        (errors += QString::fromUtf8(studio.readAllStandardError())).contains("all bundled fonts registered"), 30000);
    studio.kill();
    studio.waitForFinished();
    const QStringList stamps = errors.split('\n').filter(QRegularExpression(R"(^\[STARTUP\] +\d+\.\d{3}s  )"));
    QVERIFY2(stamps.size() >= 4, qPrintable(errors));
    QVERIFY(errors.contains("splash subprocess spawned (pid="));
    QVERIFY(errors.contains("MainWindow constructed"));
    QVERIFY(QFileInfo::exists(dir.filePath("app_settings.json")));  // the data folder is the program folder
}

void tst_Startup::start_studio(QProcess& studio, const QTemporaryDir& dir, const QString& start_folder,
                               const QStringList& arguments)
{
    const QString program =
        make_program_folder(dir, {"inserts", "welcome", "icons", "tabs", "default_settings.json", "default.tvl"});
    QDir().mkpath(dir.filePath("home"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", dir.filePath("home"));
    studio.setProcessEnvironment(environment);
    studio.setWorkingDirectory(start_folder);
    studio.start(program, arguments);
    QVERIFY(studio.waitForStarted());
}

// Objective: `torvel novel.tvl` typed in a shell opens the novel in the shell's folder, although
// start-up then moves into the program's folder.
void tst_Startup::studio_opens_a_relative_path_from_its_start_folder()
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    QDir().mkpath(work);
    QFile novel(QDir(work).filePath("novel.tvl"));
    QVERIFY(novel.open(QIODevice::WriteOnly));
    novel.write(R"({"books": [{"name": "Harbour", "acts": []}]})");
    novel.close();
    QProcess studio;
    start_studio(studio, dir, work, {"novel.tvl"});

    // An opened project goes to the recent projects in the home folder.
    const QString recent = dir.filePath("home/.fernwright_recent.json");
    const auto recent_text = [&] {
        QFile file(recent);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += QString::fromUtf8(studio.readAllStandardError()),
                              recent_text().contains(QDir(work).filePath("novel.tvl"))),
                             30000);
    studio.kill();
    studio.waitForFinished();
    // What the studio wrote before it was stopped, the polls above may not have read yet.
    errors += QString::fromUtf8(studio.readAllStandardError());
    QVERIFY2(errors.contains("Loading project from command line: " + QDir(work).filePath("novel.tvl")),
             qPrintable(errors));
    QVERIFY2(!errors.contains("Failed to open"), qPrintable(errors));
}

// Objective: a folder named on the command line is reported to the writer in words, and start-up
// goes on.
void tst_Startup::studio_reports_a_folder()
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    QDir().mkpath(work + "/chapters");
    QProcess studio;
    start_studio(studio, dir, work, {"chapters"});

    QString errors;
    const QString report = "[warning] Not a Torvel Project: This is a folder, not a Torvel project:\n"
                           + QDir(work).filePath("chapters");
    QTRY_VERIFY_WITH_TIMEOUT((errors += QString::fromUtf8(studio.readAllStandardError())).contains(report), 30000);
    studio.kill();
    studio.waitForFinished();
}

TORVEL_TEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
