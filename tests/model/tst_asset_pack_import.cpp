// Objective: an asset pack writes only below the data folder's asset sub-folders, refuses every
// entry aimed elsewhere (traversal, absolute names, the program's own files, links out of the
// folder, a file named like an asset folder itself) and lists it by what it is, takes a folder
// entry for an asset folder as that folder, refuses a damaged pack or one
// whose declared sizes add up past the cap (zip64 sizes that would wrap a sum included) before
// writing anything, stops a pack whose real content crosses the cap at that entry, reports each
// entry as it goes, writes nothing when stopped or when a file cannot be kept for placing, and
// counts what it added, replaced and created.
#include "model/asset_pack_import.h"
#include "platform/file_faults.h"
#include "platform/zip_archive.h"
#include "support/foreign_archive.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <optional>

class tst_AssetPackImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void entries_outside_the_asset_folders_refused_data();
    void entries_outside_the_asset_folders_refused();
    void entries_named_like_an_asset_folder_refused_data();
    void entries_named_like_an_asset_folder_refused();
    void asset_folder_entries_taken_data();
    void asset_folder_entries_taken();
    void link_out_of_the_folder_refused();
    void declared_size_over_the_cap_writes_nothing();
    void declared_sizes_wrapping_past_the_cap_write_nothing_data();
    void declared_sizes_wrapping_past_the_cap_write_nothing();
    void real_content_over_the_cap_stops_early();
    void second_import_counts_overwrites();
    void damaged_pack_writes_nothing_data();
    void damaged_pack_writes_nothing();
    void progress_and_stopping_data();
    void progress_and_stopping();
    void unwritable_data_folder_writes_nothing();
    void not_an_archive();
    void summary_data();
    void summary();

private:
    QString save(const QByteArray& bytes);
    QString data_path(const QString& relative) const { return QDir(data_->path()).filePath(relative); }
    // Everything at the top of the data folder, hidden names included.
    QStringList data_folder_listing() const
    {
        return QDir(data_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QByteArray data_file(const QString& relative) const
    {
        QFile file(data_path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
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

// One entry of a hand-made stored archive. Its directory may declare a size it does not hold (in
// a zip64 field when the size does not fit 32 bits), and its checksum may be wrong.
struct CraftedEntry {
    QByteArray name;
    QByteArray bytes;
    quint64 declared_size = quint64(bytes.size());
    bool damaged = false;
};

void put_le(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

QByteArray crafted_archive(const QList<CraftedEntry>& entries)
{
    constexpr quint32 ZIP64_MARK = 0xFFFFFFFF;
    QByteArray archive;
    QByteArray directory;
    for (const CraftedEntry& entry : entries) {
        const bool zip64 = entry.declared_size >= ZIP64_MARK;
        QByteArray extra;
        if (zip64) {
            put_le(extra, 0x0001, 2);  // the zip64 field, holding only the size marked in the header
            put_le(extra, 8, 2);
            put_le(extra, entry.declared_size, 8);
        }
        const auto crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.constData()), uInt(entry.bytes.size())));
        // The fields local header and directory share, from "version needed" to the extra's length.
        const auto put_common = [&](QByteArray& out) {
            put_le(out, zip64 ? 45 : 20, 2);
            put_le(out, 0, 2);  // flags
            put_le(out, 0, 2);  // stored
            put_le(out, 0, 4);  // time and date
            put_le(out, entry.damaged ? ~crc : crc, 4);
            put_le(out, quint64(entry.bytes.size()), 4);
            put_le(out, zip64 ? ZIP64_MARK : entry.declared_size, 4);
            put_le(out, quint64(entry.name.size()), 2);
            put_le(out, quint64(extra.size()), 2);
        };
        const auto offset = quint64(archive.size());
        put_le(archive, 0x04034b50, 4);
        put_common(archive);
        archive += entry.name + extra + entry.bytes;
        put_le(directory, 0x02014b50, 4);
        put_le(directory, 45, 2);  // made by
        put_common(directory);
        put_le(directory, 0, 2);  // comment length
        put_le(directory, 0, 2);  // disk
        put_le(directory, 0, 2);  // internal attributes
        put_le(directory, 0, 4);  // external attributes
        put_le(directory, offset, 4);
        directory += entry.name + extra;
    }
    const auto directory_offset = quint64(archive.size());
    archive += directory;
    put_le(archive, 0x06054b50, 4);
    put_le(archive, 0, 4);  // disk numbers
    put_le(archive, quint64(entries.size()), 2);
    put_le(archive, quint64(entries.size()), 2);
    put_le(archive, quint64(directory.size()), 4);
    put_le(archive, directory_offset, 4);
    put_le(archive, 0, 2);  // comment length
    return archive;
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
    QTest::addColumn<bool>("leads_out");  // else it stays put, outside the asset folders
    QTest::newRow("parent folder") << "../evil.json" << true;
    QTest::newRow("parent inside a folder") << "styles/../../evil.json" << true;
    QTest::newRow("absolute") << "/tmp/evil.json" << true;
    QTest::newRow("backslash absolute") << "\\evil.json" << true;
    QTest::newRow("drive") << "C:/evil.json" << true;
    QTest::newRow("the program itself") << "torvel" << false;
    QTest::newRow("the settings") << "app_settings.json" << false;
    QTest::newRow("another program folder") << "icons/search.svg" << false;
}

void tst_AssetPackImport::entries_outside_the_asset_folders_refused()
{
    QFETCH(QString, name);
    QFETCH(bool, leads_out);
    const AssetPackResult result =
        AssetPackImporter(data_->path()).import_pack(save(make_archive({{"styles/good.json", STYLE}, {name, "evil"}})));
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.skipped_unsafe, leads_out ? QStringList{name} : QStringList{});
    QCOMPARE(result.skipped_outside, leads_out ? QStringList{} : QStringList{name});
    QCOMPARE(result.skipped_folder_names, QStringList{});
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

void tst_AssetPackImport::entries_named_like_an_asset_folder_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "presets";
    QTest::newRow("another file") << "templates";
    QTest::newRow("the folder the pack fills") << "styles";
    QTest::newRow("other case") << "Presets";
    QTest::newRow("other case, folder") << "TEMPLATES/";
}

// A file named like an asset folder would stand where the folder belongs and block it; a folder in
// another letter case would be another folder beside it on most systems, and the same on others.
void tst_AssetPackImport::entries_named_like_an_asset_folder_refused()
{
    QFETCH(QString, name);
    const AssetPackResult result =
        AssetPackImporter(data_->path())
            .import_pack(save(make_archive({{name, "in the way"}, {"styles/good.json", STYLE}})));
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.skipped_folder_names, QStringList{name});
    QCOMPARE(result.skipped_unsafe, QStringList{});
    QCOMPARE(result.skipped_outside, QStringList{});
    QCOMPARE(result.files_added, 1);
    QCOMPARE(result.dirs_created, 0);
    QCOMPARE(data_folder_listing(), (QStringList{"styles", "torvel"}));
    QCOMPARE(data_file("styles/good.json"), STYLE);
}

void tst_AssetPackImport::asset_folder_entries_taken_data()
{
    QTest::addColumn<bool>("folder_exists");
    QTest::newRow("new folder") << false;
    QTest::newRow("folder already there") << true;
}

// Objective: the folder entries a packing tool writes for the folders themselves ("styles/",
// "fonts/") are what they say: the folder, made when it is missing, never a refusal.
void tst_AssetPackImport::asset_folder_entries_taken()
{
    QFETCH(bool, folder_exists);
    if (folder_exists)
        QVERIFY(QDir().mkpath(data_path("fonts")));
    const AssetPackResult result =
        AssetPackImporter(data_->path())
            .import_pack(save(make_archive({{"fonts/", {}}, {"styles/", {}}, {"styles/good.json", STYLE}})));
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.skipped_unsafe + result.skipped_outside + result.skipped_folder_names, QStringList{});
    QCOMPARE(result.files_added, 1);
    QCOMPARE(result.dirs_created, folder_exists ? 1 : 2);
    QCOMPARE(data_folder_listing(), (QStringList{"fonts", "styles", "torvel"}));
    QCOMPARE(data_file("styles/good.json"), STYLE);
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

void tst_AssetPackImport::declared_sizes_wrapping_past_the_cap_write_nothing_data()
{
    QTest::addColumn<int>("huge_entries");
    QTest::addColumn<QString>("huge_folder");
    QTest::newRow("one") << 1 << "styles";
    QTest::newRow("two, past the largest sum") << 2 << "styles";
    QTest::newRow("four, summing to nothing") << 4 << "styles";
    QTest::newRow("four, summing to nothing, refused names") << 4 << "elsewhere";
}

// Zip64 entries each declaring 2^62 bytes, then an intact entry and a damaged one: however the
// huge sizes add up, the pack is refused as too large and nothing is written.
void tst_AssetPackImport::declared_sizes_wrapping_past_the_cap_write_nothing()
{
    QFETCH(int, huge_entries);
    QFETCH(QString, huge_folder);
    QList<CraftedEntry> entries;
    for (int i = 0; i < huge_entries; ++i)
        entries.append({.name = QStringLiteral("%1/huge%2.bin").arg(huge_folder).arg(i).toUtf8(),
                        .declared_size = quint64(1) << 62});
    entries.append({.name = "styles/good.json", .bytes = STYLE});
    entries.append({.name = "styles/damaged.json", .bytes = STYLE, .damaged = true});
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(save(crafted_archive(entries)));
    QVERIFY2(result.failure.startsWith("too large ("), qPrintable(result.failure));
    QCOMPARE(data_folder_listing(), QStringList{"torvel"});
    AssetPackTotals totals;
    totals.add("huge.tvla", result);
    QVERIFY(tvla_import_summary({"/p/huge.tvla"}, totals).text.contains("   • huge.tvla — too large ("));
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
        save(stored_archive({{"templates/drafts/", {}}, {"templates/novel.tvl", "{}"}, {"styles/a.json", STYLE}}));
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

void tst_AssetPackImport::damaged_pack_writes_nothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("damaged");
    QTest::newRow("last") << QStringList{"styles/a.json", "styles/b.json"} << 1;
    QTest::newRow("first") << QStringList{"fonts/a.ttf", "styles/b.json"} << 0;
    QTest::newRow("between refused ones") << QStringList{"../a.json", "styles/b.json", "elsewhere/c.json"} << 1;
    QTest::newRow("refused itself") << QStringList{"styles/a.json", "elsewhere/b.json", "styles/c.json"} << 1;
    QTest::newRow("after a folder") << QStringList{"templates/drafts/", "templates/drafts/a.tvl"} << 1;
}

// Damage anywhere, even in an entry that would not be written, refuses the whole pack, and the
// summary says why.
void tst_AssetPackImport::damaged_pack_writes_nothing()
{
    QFETCH(QStringList, names);
    QFETCH(int, damaged);
    QList<CraftedEntry> entries;
    for (const QString& name : names)
        entries.append({.name = name.toUtf8(), .bytes = name.endsWith('/') ? QByteArray() : STYLE});
    entries[damaged].damaged = true;
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(save(crafted_archive(entries)));
    QCOMPARE(result.failure, QStringLiteral("corrupt (bad CRC on '%1')").arg(names[damaged]));
    QCOMPARE(data_folder_listing(), QStringList{"torvel"});
}

void tst_AssetPackImport::progress_and_stopping_data()
{
    QTest::addColumn<int>("stop_before");  // the entry before which the import is asked to stop; -1 never
    QTest::newRow("never") << -1;
    QTest::newRow("before the first entry") << 0;
    QTest::newRow("half-way") << 2;
    QTest::newRow("before the last entry") << 3;
}

// Every entry is reported, the refused one and the folder too, and a stop writes nothing.
void tst_AssetPackImport::progress_and_stopping()
{
    QFETCH(int, stop_before);
    const QString pack = save(make_archive(
        {{"styles/a.json", STYLE}, {"elsewhere/b.json", STYLE}, {"templates/drafts/", {}}, {"fonts/c.ttf", "font"}}));
    QList<std::pair<qsizetype, qsizetype>> reports;
    int asked = 0;
    AssetPackProgress progress;
    progress.entry_done = [&](qsizetype done, qsizetype entries) { reports.append({done, entries}); };
    progress.stop_requested = [&] { return asked++ == stop_before; };
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(pack, progress);

    const qsizetype reported = stop_before < 0 ? 4 : stop_before;
    QCOMPARE(reports.size(), reported);
    for (qsizetype i = 0; i < reported; ++i)
        QCOMPARE(reports[i], (std::pair<qsizetype, qsizetype>{i + 1, 4}));
    if (stop_before >= 0) {
        QVERIFY(!result.failure.isEmpty());
        QCOMPARE(data_folder_listing(), QStringList{"torvel"});
        return;
    }
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.files_added, 2);
    QCOMPARE(result.dirs_created, 1);
    QCOMPARE(data_file("fonts/c.ttf"), QByteArray("font"));
    QCOMPARE(data_folder_listing(), (QStringList{"fonts", "styles", "templates", "torvel"}));
}

// The second file cannot be kept for moving into place: the first is not placed either.
void tst_AssetPackImport::unwritable_data_folder_writes_nothing()
{
    const QString pack = save(make_archive({{"styles/a.json", STYLE}, {"styles/b.json", STYLE}}));
    int entries_done = 0;
    std::optional<FileFault> fault;
    AssetPackProgress progress;
    progress.entry_done = [&](qsizetype, qsizetype) {
        if (++entries_done == 1)
            fault.emplace(fail_opens_under(data_->path()));
    };
    const AssetPackResult result = AssetPackImporter(data_->path()).import_pack(pack, progress);
    QVERIFY2(result.failure.startsWith("could not be unpacked ("), qPrintable(result.failure));
    QCOMPARE(entries_done, 1);
    QCOMPARE(data_folder_listing(), QStringList{"torvel"});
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

    AssetPackResult each_kind;
    each_kind.files_added = 2;
    each_kind.skipped_unsafe = {"../evil"};
    each_kind.skipped_outside = {"readme.txt", "icons/a.svg", "b", "c", "d", "e", "f"};
    each_kind.skipped_folder_names = {"presets"};
    QTest::newRow("one pack, one refused of each kind")
        << QStringList{"/p/a.tvla"} << QList<AssetPackResult>{each_kind} << "Asset pack imported" << false
        << "Asset pack imported from:\na.tvla\n\n• Files added: 2\n• Files overwritten: 0\n• New folders created: 0"
           "\n\n⚠ Skipped 1 entries with unsafe paths (path-traversal attempt). They were not extracted."
           "\n\n⚠ Skipped 7 entries outside the asset folders (styles, fonts, templates, inserts, presets): "
           "readme.txt, icons/a.svg, b, c, d and 2 more. They were not extracted."
           "\n\n⚠ Skipped 1 entries named like an asset folder, where that folder belongs: presets. They were not "
           "extracted."
               + tip;
    AssetPackResult folder_name_only;
    folder_name_only.skipped_folder_names = {"styles"};
    QTest::newRow("nothing written, one named like a folder")
        << QStringList{"/p/a.tvla"} << QList<AssetPackResult>{folder_name_only} << "Import had problems" << true
        << "Asset pack imported from:\na.tvla\n\n• Files added: 0\n• Files overwritten: 0\n• New folders created: 0"
           "\n\n⚠ Skipped 1 entries named like an asset folder, where that folder belongs: styles. They were not "
           "extracted."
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
