// Objective: the entry point reads its command line as specified, clamps the interface font
// size, runs the splash child until its pipe closes, refuses a broken installation with status
// 1 before any window or splash appears, and starts the studio with its start-up milestones.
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
    void retina_variant_names();
    void splash_child_without_image_exits_at_once();
    void splash_child_ends_when_its_pipe_closes();
    void missing_inserts_ends_with_status_one();
    void studio_starts_with_milestones();

private:
    // A program folder holding a copy of the studio and the named parts of the staged resources.
    QString make_program_folder(const QTemporaryDir& dir, const QStringList& resources);
};

namespace {

QString program_dir() { return qEnvironmentVariable("TORVEL_PROGRAM_DIR"); }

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
