// Objective: the entry point opens the first existing ".tvl" file its command line names and
// knows the splash child's "--splash-mode <image>", reads the start-up look without touching the
// settings file, runs the splash child (with the shared logging) until its pipe closes, refuses a
// broken installation with status 1 before any window or splash appears, also without a display,
// and starts the studio with its start-up milestones.
#include "app/command_line.h"
#include "app/splash_child.h"
#include "app/startup.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void startup_project_path_data();
    void startup_project_path();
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

private:
    // A program folder holding a copy of the studio and the named parts of the staged resources.
    QString make_program_folder(const QTemporaryDir& dir, const QStringList& resources);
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

bool copy_tree(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (source.isFile())
        return QFile::copy(from, to);
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!copy_tree(entry.absoluteFilePath(), QDir(to).filePath(entry.fileName())))
            return false;
    return true;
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

void tst_Startup::startup_project_path_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");  // file name in the temporary folder, or empty for none
    QTest::newRow("first existing tvl, any case") << QStringList{"notes.txt", "Draft.TVL", "b.tvl"} << "Draft.TVL";
    QTest::newRow("missing tvl skipped") << QStringList{"missing.tvl", "b.tvl"} << "b.tvl";
    QTest::newRow("no tvl") << QStringList{"notes.txt"} << "";
    QTest::newRow("folder named like a project") << QStringList{"folder.tvl"} << "";
}

void tst_Startup::startup_project_path()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const char* name : {"notes.txt", "Draft.TVL", "b.tvl"})
        touch(dir.filePath(name));
    QDir(dir.path()).mkdir("folder.tvl");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const auto found = ::startup_project_path(QStringList{"torvel"} + arguments);
    QDir::setCurrent(saved);
    QCOMPARE(found.value_or(QString()), expected.isEmpty() ? QString() : dir.filePath(expected));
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
    QTest::addColumn<QByteArray>("file");  // empty: no settings file
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("size");
    QTest::newRow("no file") << QByteArray() << "serif"
                             << "Light" << START_UI_FONT_SIZE;
    QTest::newRow("no theme key") << QByteArray(R"({"ui_font_role": "sans", "ui_font_size": 12})") << "sans"
                                  << "Light" << 12;
    QTest::newRow("dark, size clamped") << QByteArray(R"({"theme": "Dark", "ui_font_size": 30})") << "serif"
                                        << "Dark" << 18;
    QTest::newRow("values of the wrong kind")
        << QByteArray(R"({"theme": 5, "ui_font_role": null, "ui_font_size": "big"})") << "serif"
        << "Light" << START_UI_FONT_SIZE;
    QTest::newRow("not JSON") << QByteArray(R"({"theme": "Dark",)") << "serif"
                              << "Light" << START_UI_FONT_SIZE;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "serif"
                                   << "Light" << START_UI_FONT_SIZE;
}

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
    const StartupLook look = read_startup_look(path);
    QCOMPARE(look.font_role, role);
    QCOMPARE(look.theme, theme);
    QCOMPARE(look.ui_font_size, size);
    // Only read: neither created, completed nor replaced.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             file.isEmpty() ? QStringList() : QStringList{"app_settings.json"});
    if (!file.isEmpty()) {
        QFile settings(path);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), file);
    }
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

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
