// Objective: the designer reads words per page and the largest import width straight from the
// settings file, each as a whole number with its fallback for a missing file, bad JSON, a missing
// key or a value that is no whole number, and with the width never below 1.
#include "designer/designer_settings.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Feeds a table of small settings files to the two readers, then checks the path they use when
// called without one. Qt Test pairs whole_numbers_data with whole_numbers by the _data suffix, and
// each row runs in its own temporary folder, so no row sees another's file. The last test sets up
// a program folder instead and lets designer_settings_path find the file there.
class tst_DesignerSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("designer.warning=false")); }
    void whole_numbers_data();
    void whole_numbers();
    void reads_the_data_folder_file();
};

void tst_DesignerSettings::whole_numbers_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no file at all
    QTest::addColumn<int>("words_per_page");
    QTest::addColumn<int>("max_import_width");
    QTest::newRow("missing file") << QByteArray() << 250 << 800;
    QTest::newRow("bad JSON") << QByteArray("{\"words_per_page\": ") << 250 << 800;
    QTest::newRow("keys missing") << QByteArray("{}") << 250 << 800;
    QTest::newRow("a word") << QByteArray(R"({"words_per_page": "abc", "gallery_max_import_width": "abc"})") << 250
                            << 800;
    // The keys treat zero and below differently: words per page goes back to 250, while the width
    // is raised to 1 rather than replaced by 800.
    QTest::newRow("zero") << QByteArray(R"({"words_per_page": 0, "gallery_max_import_width": 0})") << 250 << 1;
    QTest::newRow("negative") << QByteArray(R"({"words_per_page": -3, "gallery_max_import_width": -40})") << 250 << 1;
    QTest::newRow("whole numbers") << QByteArray(R"({"words_per_page": 300, "gallery_max_import_width": 1200})") << 300
                                   << 1200;
    // The fraction is dropped, not rounded: 275.9 must give 275, so a rounding reader would return
    // 276 and fail.
    QTest::newRow("fractions cut") << QByteArray(R"({"words_per_page": 275.9, "gallery_max_import_width": 640.5})")
                                   << 275 << 640;
    QTest::newRow("numbers as text") << QByteArray(R"({"words_per_page": " 320", "gallery_max_import_width": "900"})")
                                     << 320 << 900;
    // This parses as valid JSON, but an array has no keys to look up.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << 250 << 800;
}

void tst_DesignerSettings::whole_numbers()
{
    QFETCH(QByteArray, file);
    QFETCH(int, words_per_page);
    QFETCH(int, max_import_width);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("app_settings.json"));
    if (!file.isEmpty()) {
        QFile settings(path);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The write may stay buffered until the QFile is destroyed at the end of this block, so
        // the readers must run after it.
        settings.write(file);
    }
    QCOMPARE(get_words_per_page(path), words_per_page);
    QCOMPARE(get_gallery_max_import_width(path), max_import_width);
}

void tst_DesignerSettings::reads_the_data_folder_file()
{
    TempProgram program;
    program.write(QStringLiteral("program/app_settings.json"), R"({"words_per_page": 333})");
    QCOMPARE(designer_settings_path(), program.path(QStringLiteral("program/app_settings.json")));
    QCOMPARE(get_words_per_page(), 333);
    // The file exists but lacks this key, so the width still takes its fallback.
    QCOMPARE(get_gallery_max_import_width(), 800);
}

TORVEL_TEST_GUILESS_MAIN(tst_DesignerSettings)
#include "tst_designer_settings.moc"
