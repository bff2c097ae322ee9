// Objective: an asset pack writes only into the data folder's asset sub-folders, refuses every
// entry aimed elsewhere (traversal, absolute names, the program's own files, links out of the
// folder), refuses a damaged or over-large pack before writing anything, stops a pack whose real
// content crosses the cap at that entry, and counts what it added, replaced and created.
#include "model/asset_pack_import.h"
#include "platform/zip_archive.h"
#include "support/foreign_archive.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_AssetPackImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void entries_outside_the_asset_folders_refused_data();
    void entries_outside_the_asset_folders_refused();
    void link_out_of_the_folder_refused();
    void declared_size_over_the_cap_writes_nothing();
    void real_content_over_the_cap_stops_early();
    void second_import_counts_overwrites();
    void damaged_pack_writes_nothing();
    void not_an_archive();
    void summary_data();
    void summary();

private:
    QString save(const QByteArray& bytes);
    QString data_path(const QString& relative) const { return QDir(data_->path()).filePath(relative); }
    std::unique_ptr<QTemporaryDir> data_;
    QTemporaryDir packs_;
    int saved_ = 0;
};

namespace {

const QByteArray STYLE = R"({"p": {"font_size": 12}})";

// A stored archive written by our own writer, for names it accepts.
QByteArray stored_archive(const NamedBytes& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    for (const auto& [name, content] : entries)
        writer.add(name.toStdString(), content);
    writer.close();
    return bytes;
}

// Overwrites the little-endian 32-bit field at `offset` after every occurrence of `signature`.
void patch_after(QByteArray& archive, const QByteArray& signature, int offset, quint32 value)
{
    for (qsizetype at = archive.indexOf(signature); at >= 0; at = archive.indexOf(signature, at + 1))
        for (int i = 0; i < 4; ++i)
            archive[at + offset + i] = char((value >> (8 * i)) & 0xff);
}

const QByteArray LOCAL_HEADER("PK\x03\x04", 4);
const QByteArray CENTRAL_HEADER("PK\x01\x02", 4);
constexpr int LOCAL_SIZE_OFFSET = 22;
constexpr int CENTRAL_SIZE_OFFSET = 24;

}  // namespace

void tst_AssetPackImport::init()
{
    data_ = std::make_unique<QTemporaryDir>();
    QFile program(data_path("torvel"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("the program");
}

QString tst_AssetPackImport::save(const QByteArray& bytes)
{
    const QString path = packs_.filePath(QStringLiteral("pack%1.tvla").arg(++saved_));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the pack");
    return path;
}

void tst_AssetPackImport::entries_outside_the_asset_folders_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../evil.json";
    QTest::newRow("parent inside a folder") << "styles/../../evil.json";
    QTest::newRow("absolute") << "/tmp/evil.json";
    QTest::newRow("backslash absolute") << "\\evil.json";
    QTest::newRow("drive") << "C:/evil.json";
    QTest::newRow("the program itself") << "torvel";
    QTest::newRow("the settings") << "app_settings.json";
    QTest::newRow("another program folder") << "icons/search.svg";
}

void tst_AssetPackImport::entries_outside_the_asset_folders_refused()
{
    QFETCH(QString, name);
    const AssetPackResult result =
        AssetPackImporter(data_->path()).import_pack(save(make_archive({{"styles/good.json", STYLE}, {name, "evil"}})));
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.skipped_unsafe, QStringList{name});
    QCOMPARE(result.files_added, 1);
    QFile good(data_path("styles/good.json"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), STYLE);
    QFile program(data_path("torvel"));
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), QByteArray("the program"));
    QVERIFY(!QFile::exists(data_path("app_settings.json")));
    QVERIFY(!QFile::exists(data_path("icons/search.svg")));
    QVERIFY(!QFile::exists(QDir(data_->path()).filePath("../evil.json")));
}

void tst_AssetPackImport::link_out_of_the_folder_refused()
{
    QTemporaryDir elsewhere;
    QVERIFY(QDir().mkpath(data_path("styles")));
    QVERIFY(QFile::link(elsewhere.path(), data_path("styles/out")));
    const AssetPackResult result =
        AssetPackImporter(data_->path()).import_pack(save(make_archive({{"styles/out/evil.json", "evil"}})));
    QCOMPARE(result.skipped_unsafe, QStringList{"styles/out/evil.json"});
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void tst_AssetPackImport::declared_size_over_the_cap_writes_nothing()
{
    QByteArray archive = make_archive({{"fonts/a.ttf", "small"}, {"fonts/b.ttf", "small"}});
    patch_after(archive, CENTRAL_HEADER, CENTRAL_SIZE_OFFSET, 300u * 1024 * 1024);
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(save(archive));
    QCOMPARE(result.failure, QStringLiteral("too large (600.0 MB, cap is 500 MB)"));
    QVERIFY(!QFile::exists(data_path("fonts")));
}

// The directory is cut off, so the sizes come from the entries' own headers, and the second one
// lies: it says 100 bytes and inflates to far more than the cap.
void tst_AssetPackImport::real_content_over_the_cap_stops_early()
{
    QByteArray archive = make_archive({{"styles/a.json", STYLE}, {"styles/b.json", QByteArray(200'000, ' ')}});
    archive.truncate(archive.indexOf(CENTRAL_HEADER));
    const qsizetype second = archive.indexOf(LOCAL_HEADER, 1);
    for (int i = 0; i < 4; ++i)
        archive[second + LOCAL_SIZE_OFFSET + i] = char(i == 0 ? 100 : 0);
    const AssetPackResult result = AssetPackImporter(data_->path(), 10'000).import_pack(save(archive));
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QVERIFY(result.skipped_oversize);
    QCOMPARE(result.files_added, 1);
    QVERIFY(QFile::exists(data_path("styles/a.json")));
    QVERIFY(!QFile::exists(data_path("styles/b.json")));
}

void tst_AssetPackImport::second_import_counts_overwrites()
{
    const QString pack =
        save(stored_archive({{"templates/", {}}, {"templates/novel.tvl", "{}"}, {"styles/a.json", STYLE}}));
    const AssetPackImporter importer(data_->path());
    const AssetPackResult first = importer.import_pack(pack);
    QCOMPARE(first.files_added, 2);
    QCOMPARE(first.files_overwritten, 0);
    QCOMPARE(first.dirs_created, 1);
    const AssetPackResult second = importer.import_pack(pack);
    QCOMPARE(second.files_added, 0);
    QCOMPARE(second.files_overwritten, 2);
    QCOMPARE(second.dirs_created, 0);
}

void tst_AssetPackImport::damaged_pack_writes_nothing()
{
    QByteArray archive = stored_archive({{"styles/a.json", STYLE}, {"styles/b.json", "second style"}});
    archive[archive.indexOf("second") + 1] = 'X';
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(save(archive));
    QCOMPARE(result.failure, QStringLiteral("corrupt (bad CRC on 'styles/b.json')"));
    QVERIFY(!QFile::exists(data_path("styles/a.json")));
}

void tst_AssetPackImport::not_an_archive()
{
    const AssetPackImporter importer(data_->path());
    QCOMPARE(importer.import_pack(save("just some text, not a pack")).failure,
             QStringLiteral("not a valid Torvel asset (.tvla) file"));
    QVERIFY(importer.import_pack(packs_.filePath("missing.tvla")).failure.startsWith("could not open ("));
}

void tst_AssetPackImport::summary_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<AssetPackResult>>("results");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("text");

    const QString tip = "\n\nTip: restart Torvel so any newly-added fonts, templates, or other startup-time assets "
                        "are picked up.";
    AssetPackResult one_refused;
    one_refused.files_added = 1;
    one_refused.skipped_unsafe = {"../evil"};
    QTest::newRow("one pack, one refused")
        << QStringList{"/p/a.tvla"} << QList<AssetPackResult>{one_refused} << "Asset pack imported" << false
        << "Asset pack imported from:\na.tvla\n\n• Files added: 1\n• Files overwritten: 0\n• New folders created: 0"
           "\n\n⚠ Skipped 1 entries with unsafe paths (path-traversal attempt). They were not extracted."
               + tip;

    AssetPackResult stopped;
    stopped.skipped_oversize = true;
    AssetPackResult replaced;
    replaced.files_overwritten = 2;
    replaced.dirs_created = 1;
    QTest::newRow("three packs, one failed, one stopped")
        << QStringList{"/p/a.tvla", "/p/b.tvla", "/p/c.tvla"}
        << QList<AssetPackResult>{replaced, {"not a valid Torvel asset (.tvla) file"}, stopped} << "Asset pack imported"
        << false
        << "Imported 3 asset packs.\n\n• Files added: 0\n• Files overwritten: 2\n• New folders created: 1\n\n"
           "⚠ Stopped early on the following pack(s) — actual contents exceeded the size cap:\n   • c.tvla\n\n"
           "⚠ The following pack(s) could not be imported:\n   • b.tvla — not a valid Torvel asset (.tvla) file"
               + tip;

    QTest::newRow("nothing written")
        << QStringList{"/p/a.tvla"} << QList<AssetPackResult>{{"corrupt (bad CRC on 'x')"}} << "Import had problems"
        << true
        << "Asset pack imported from:\na.tvla\n\n• Files added: 0\n• Files overwritten: 0\n• New folders created: 0"
           "\n\n⚠ The following pack(s) could not be imported:\n   • a.tvla — corrupt (bad CRC on 'x')";
}

void tst_AssetPackImport::summary()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<AssetPackResult>, results);
    AssetPackTotals totals;
    for (qsizetype i = 0; i < paths.size(); ++i)
        totals.add(QFileInfo(paths[i]).fileName(), results[i]);
    const AssetPackSummary summary = tvla_import_summary(paths, totals);
    QTEST(summary.title, "title");
    QTEST(summary.warning, "warning");
    QTEST(summary.text, "text");
}

TORVEL_TEST_GUILESS_MAIN(tst_AssetPackImport)
#include "tst_asset_pack_import.moc"
