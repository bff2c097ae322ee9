// Objective: page types and frame insert points show with the writer's names for the story levels
// and turn back into the stored texts; the names come from the settings file as it stands, which
// is never created or changed by reading it, and a missing or unreadable file gives the defaults.
#include "designer/frame_item.h"
#include "designer/page_tables.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

class tst_PageTables : public QObject {
    Q_OBJECT
private slots:
    void labels_show_and_store_data();
    void labels_show_and_store();
    void replacements_work_on_each_others_results();
    void missing_or_unreadable_file_gives_default_labels_data();
    void missing_or_unreadable_file_gives_default_labels();
    void tables_keep_their_order();
};

void tst_PageTables::labels_show_and_store_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("internal");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("label");
    const QByteArray part = R"({"major_division_label": "Part", "project_type_label": "Novel"})";
    QTest::newRow("act start as part start") << part << "Act Start"
                                             << "Part Start"
                                             << "Novel";
    QTest::newRow("insert point of a part") << part << "Act End"
                                            << "Part End"
                                            << "Novel";
    QTest::newRow("book start as novel start") << part << "Book Start"
                                               << "Novel Start"
                                               << "Novel";
    QTest::newRow("unlabelled level keeps its name") << part << "Chapter Start"
                                                     << "Chapter Start"
                                                     << "Novel";
    QTest::newRow("type without a level") << part << "Main Content"
                                          << "Main Content"
                                          << "Novel";
    QTest::newRow("episode for scene") << QByteArray(R"({"writing_unit_label": "Beat"})") << "Scene Body"
                                       << "Beat Body"
                                       << "Book";
}

void tst_PageTables::labels_show_and_store()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, internal);
    TempProgram program;
    program.write(QStringLiteral("program/app_settings.json"), settings);
    const StructureDisplayNames names = StructureDisplayNames::from_settings_file();
    QTEST(names.display(internal), "shown");
    QCOMPARE(names.internal(names.display(internal)), internal);
    QTEST(names.project_type_label(), "label");
}

// Each level's label is put in on the text the level before left: a book labelled "Acts of
// Faith" becomes "Parts of Faith" when acts are parts.
void tst_PageTables::replacements_work_on_each_others_results()
{
    TempProgram program;
    program.write(QStringLiteral("program/app_settings.json"),
                  R"({"project_type_label": "Acts of Faith", "major_division_label": "Part"})");
    QCOMPARE(StructureDisplayNames::from_settings_file().display(QStringLiteral("Book End")),
             QStringLiteral("Parts of Faith End"));
}

void tst_PageTables::missing_or_unreadable_file_gives_default_labels_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("write_file");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("{ major_division_label: Part") << true;
    QTest::newRow("not an object") << QByteArray(R"(["Part"])") << true;
    QTest::newRow("label not text") << QByteArray(R"({"major_division_label": 7})") << true;
}

void tst_PageTables::missing_or_unreadable_file_gives_default_labels()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, write_file);
    TempProgram program;
    const QString path = program.path(QStringLiteral("program/app_settings.json"));
    if (write_file)
        program.write(QStringLiteral("program/app_settings.json"), content);
    const StructureDisplayNames names = StructureDisplayNames::from_settings_file();
    QCOMPARE(names.display(QStringLiteral("Act Start")), QStringLiteral("Act Start"));
    QCOMPARE(names.project_type_label(), QStringLiteral("Book"));
    // Reading leaves the file exactly as it was, or absent.
    QCOMPARE(QFileInfo::exists(path), write_file);
    if (write_file) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

void tst_PageTables::tables_keep_their_order()
{
    QCOMPARE(PAGE_TYPES.first(), REFERENCED_PAGE_TYPE);
    QCOMPARE(PAGE_TYPES.size(), 9);
    QCOMPARE(PAGE_PRESETS.size(), 14);
    QCOMPARE(PAGE_PRESETS.first().name, QStringLiteral("A4"));
    QCOMPARE(PAGE_PRESETS.last().name, QStringLiteral("KDP_5.25x8"));
    // Every shown text leads back to exactly one stored text.
    const StructureDisplayNames names;
    for (const QStringList* table : {&PAGE_TYPES, &FRAME_INSERT_POINTS})
        for (const QString& internal : *table)
            QCOMPARE(names.internal(names.display(internal)), internal);
}

TORVEL_TEST_MAIN(tst_PageTables)
#include "tst_page_tables.moc"
