// Objective: the ZIP layer writes stored and deflated entries that read back byte for byte, lists
// only entries whose names stay inside their folder, never reads more of an entry than the caller
// allows (whatever the archive claims), reports a damaged entry as damaged, and still finds the
// whole entries of an archive whose end is cut off.
#include "platform/file_limits.h"
#include "platform/zip_archive.h"
#include "support/fixture_file.h"
#include "support/foreign_archive.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

class tst_ZipArchive : public QObject {
    Q_OBJECT
private slots:
    void entries_read_back_data();
    void entries_read_back();
    void safe_entry_names_data();
    void safe_entry_names();
    void unsafe_entries_left_out();
    void entry_size_limit_data();
    void entry_size_limit();
    void damaged_entry_reported();
    void claimed_size_not_reserved_data();
    void claimed_size_not_reserved();
    void copied_entries_read_back_data();
    void copied_entries_read_back();
    void damaged_copy_fails_the_write();
    void cut_off_archive_salvaged_data();
    void cut_off_archive_salvaged();
    void capped_file_reads();
    void refusals_tell_size_and_limit_apart_data();
    void refusals_tell_size_and_limit_apart();

private:
    QString save(const QByteArray& bytes);
    QTemporaryDir dir_;
    int saved_ = 0;
};

namespace {

const QByteArray TEXT = QByteArray("It was a dark and stormy night; the rain fell in torrents. ").repeated(200);
const QByteArray NOISE = [] {
    QByteArray bytes(5000, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = char(state >> 24);
    }
    return bytes;
}();

QByteArray archive_of(ZipCompression compression)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    writer.add("story/text.txt", TEXT, compression);
    writer.add("pictures/noise.bin", NOISE, compression);
    writer.add("empty", QByteArray(), compression);
    writer.close();
    return bytes;
}

// Every behaviour holds for stored and for deflated entries alike.
void add_compression_rows()
{
    QTest::addColumn<int>("compression");
    QTest::newRow("stored") << int(ZipCompression::Stored);
    QTest::newRow("deflated") << int(ZipCompression::Deflated);
}

QStringList names_of(const ZipReader& reader)
{
    QStringList names;
    for (const ZipEntryInfo& entry : reader.entries())
        names.append(QString::fromStdString(entry.name));
    return names;
}

// The first bytes of an entry's data as the archive holds them (compressed or not), found by its
// local header: the first place the name occurs, as local headers come before the directory.
QByteArray entry_data_start(const QByteArray& archive, const QByteArray& name)
{
    const qsizetype header = archive.indexOf(name) - 30;
    const int extra_length = quint8(archive[header + 28]) | quint8(archive[header + 29]) << 8;
    return archive.mid(header + 30 + name.size() + extra_length, 200);
}

// Writes `value` little-endian over the four bytes at `at`.
void put_le32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Makes the entry `name` claim `size` bytes uncompressed, in its local header and in the directory:
// the name's first occurrence follows its local header, its second its directory record.
void claim_size(QByteArray& archive, const QByteArray& name, quint32 size)
{
    constexpr int LOCAL_SIZE_AT = 22, LOCAL_NAME_AT = 30, DIRECTORY_SIZE_AT = 24, DIRECTORY_NAME_AT = 46;
    const qsizetype local = archive.indexOf(name) - LOCAL_NAME_AT;
    const qsizetype directory = archive.indexOf(name, local + LOCAL_NAME_AT + 1) - DIRECTORY_NAME_AT;
    put_le32(archive, local + LOCAL_SIZE_AT, size);
    put_le32(archive, directory + DIRECTORY_SIZE_AT, size);
}

// While it lives, the process may map only `spare` bytes more than it has mapped now.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 spare)
    {
        getrlimit(RLIMIT_AS, &before_);
        rlimit limit = before_;
        limit.rlim_cur = rlim_t(mapped_bytes() + spare);
        active_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
    bool active() const { return active_; }

private:
    static qint64 mapped_bytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        return 0;
    }

    rlimit before_{};
    bool active_ = false;
};

}  // namespace

QString tst_ZipArchive::save(const QByteArray& bytes)
{
    const QString path = dir_.filePath(QStringLiteral("archive-%1.zip").arg(++saved_));
    write_fixture_file(path, bytes);
    return path;
}

void tst_ZipArchive::entries_read_back_data()
{
    add_compression_rows();
}

void tst_ZipArchive::entries_read_back()
{
    QFETCH(int, compression);
    const QByteArray archive = archive_of(ZipCompression(compression));
    if (ZipCompression(compression) == ZipCompression::Deflated)
        QVERIFY(archive.size() < TEXT.size());  // the text really was compressed
    ZipReader reader(save(archive));
    QVERIFY(!reader.salvaged());
    QCOMPARE(names_of(reader), (QStringList{"story/text.txt", "pictures/noise.bin", "empty"}));
    QCOMPARE(reader.entries()[0].size, TEXT.size());
    QCOMPARE(reader.read("story/text.txt", TEXT.size(), "text").value(), TEXT);
    QCOMPARE(reader.read("pictures/noise.bin", 1'000'000, "noise").value(), NOISE);
    QCOMPARE(reader.read("empty", 0, "empty").value(), QByteArray());
    QVERIFY(!reader.read("no/such/entry", 10, "nothing"));
    QVERIFY(reader.contains("empty") && !reader.contains("Empty"));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    QVERIFY_THROWS_EXCEPTION(ZipError, writer.add("../outside", TEXT));
}

void tst_ZipArchive::safe_entry_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "project.json" << true;
    QTest::newRow("nested") << "word/media/image1.png" << true;
    QTest::newRow("folder entry") << "assets/" << true;
    QTest::newRow("dots inside a name") << "a..b/c.d" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("parent") << "../settings.json" << false;
    QTest::newRow("parent inside") << "styles/../../x" << false;
    QTest::newRow("current") << "./x" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("drive") << "C:x" << false;
    QTest::newRow("double slash") << "a//b" << false;
    QTest::newRow("control character") << "a\nb" << false;
}

void tst_ZipArchive::safe_entry_names()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(is_safe_entry_name(name.toStdString()), safe);
}

void tst_ZipArchive::unsafe_entries_left_out()
{
    ZipReader reader(save(make_archive({{"good.txt", "good"}, {"../evil.txt", "evil"}, {"/abs.txt", "abs"}})));
    QCOMPARE(names_of(reader), QStringList{"good.txt"});
    QCOMPARE(reader.unsafe_names(), (std::vector<std::string>{"../evil.txt", "/abs.txt"}));
    QVERIFY(!reader.read("../evil.txt", 100, "evil"));
}

// Objective: the declared size is checked before anything is read, and the real size while
// reading; the refusal says in words what was too large.
void tst_ZipArchive::entry_size_limit_data()
{
    add_compression_rows();
}

void tst_ZipArchive::entry_size_limit()
{
    QFETCH(int, compression);
    ZipReader reader(save(archive_of(ZipCompression(compression))));
    try {
        reader.read("story/text.txt", 1000, QStringLiteral("The story text"));
        QFAIL("the read did not fail");
    } catch (const TooLargeError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "The story text is 12 KB, more than the 1.0 KB it may take");
    }
}

void tst_ZipArchive::damaged_entry_reported()
{
    QByteArray archive = archive_of(ZipCompression::Stored);
    archive[archive.indexOf("stormy") + 2] = 'X';
    ZipReader reader(save(archive));
    QVERIFY_THROWS_EXCEPTION(ZipEntryDamagedError, reader.read("story/text.txt", TEXT.size(), "text"));
    QCOMPARE(reader.read("pictures/noise.bin", NOISE.size(), "noise").value(), NOISE);
}

void tst_ZipArchive::claimed_size_not_reserved_data()
{
    add_compression_rows();
}

// Objective: the size an entry's headers claim is no memory taken on trust: an entry of a few
// kilobytes that claims a gigabyte reads as damaged, in a process that could not map that gigabyte.
void tst_ZipArchive::claimed_size_not_reserved()
{
    QFETCH(int, compression);
    constexpr quint32 CLAIMED = 1u << 30;
    QByteArray archive = archive_of(ZipCompression(compression));
    claim_size(archive, "story/text.txt", CLAIMED);
    ZipReader reader(save(archive));
    const AddressSpaceLimit limit(256 << 20);
    QVERIFY(limit.active());
    QVERIFY_THROWS_EXCEPTION(ZipEntryDamagedError, reader.read("story/text.txt", CLAIMED, "text"));
    QCOMPARE(reader.read("pictures/noise.bin", NOISE.size(), "noise").value(), NOISE);
}

void tst_ZipArchive::copied_entries_read_back_data()
{
    add_compression_rows();
}

// Objective: an entry copied from another archive keeps its bytes, compression and checksum, and
// an archive written over a longer one in the same device ends where it should.
void tst_ZipArchive::copied_entries_read_back()
{
    QFETCH(int, compression);
    const QByteArray source_archive = archive_of(ZipCompression(compression));
    ZipReader source(save(source_archive));
    QByteArray bytes = QByteArray(source_archive.size() * 2, 'x');  // stale bytes past the new end
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    ZipWriter writer(buffer);
    QVERIFY(writer.add_copy("story/text.txt", source));
    QVERIFY(writer.add_copy("empty", source));
    QVERIFY(!writer.add_copy("no/such/entry", source));
    writer.add("fresh.txt", "new");
    writer.close();

    // A stored entry's bytes move as they are; libzip compresses a deflated one again.
    if (ZipCompression(compression) == ZipCompression::Stored)
        QVERIFY(bytes.contains(entry_data_start(source_archive, "story/text.txt")));
    ZipReader copy(save(bytes));
    QVERIFY(!copy.salvaged());
    QCOMPARE(names_of(copy), (QStringList{"story/text.txt", "empty", "fresh.txt"}));
    QCOMPARE(copy.read("story/text.txt", TEXT.size(), "text").value(), TEXT);
    QCOMPARE(copy.read("empty", 0, "empty").value(), QByteArray());
    QCOMPARE(copy.read("fresh.txt", 3, "fresh").value(), QByteArray("new"));
}

// Objective: a copied entry that does not read back intact fails the write as damage, so the
// caller can write that entry afresh; nothing damaged passes into the new archive.
void tst_ZipArchive::damaged_copy_fails_the_write()
{
    QByteArray source_archive = archive_of(ZipCompression::Stored);
    source_archive[source_archive.indexOf("stormy") + 2] = 'X';
    ZipReader source(save(source_archive));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    QVERIFY(writer.add_copy("story/text.txt", source));
    QVERIFY_THROWS_EXCEPTION(ZipEntryDamagedError, writer.close());
}

// Objective: without its directory (the end of the file is gone) an archive still gives every
// entry that is whole; the entry the cut runs through is damaged, later ones are missing.
void tst_ZipArchive::cut_off_archive_salvaged_data()
{
    add_compression_rows();
}

void tst_ZipArchive::cut_off_archive_salvaged()
{
    QFETCH(int, compression);
    const QByteArray archive = archive_of(ZipCompression(compression));
    const qsizetype noise = archive.indexOf("pictures/noise.bin");
    ZipReader reader(save(archive.left(noise + 18 + 100)));
    QVERIFY(reader.salvaged());
    QCOMPARE(names_of(reader), (QStringList{"story/text.txt", "pictures/noise.bin"}));
    QCOMPARE(reader.read("story/text.txt", TEXT.size(), "text").value(), TEXT);
    QVERIFY_THROWS_EXCEPTION(ZipEntryDamagedError, reader.read("pictures/noise.bin", NOISE.size(), "noise"));
    QVERIFY(!reader.read("empty", 10, "empty"));
    QVERIFY_THROWS_EXCEPTION(TooLargeError, reader.read("story/text.txt", 100, "text"));

    // A flipped byte in a salvaged stored entry is found by its checksum.
    if (ZipCompression(compression) == ZipCompression::Stored) {
        QByteArray flipped = archive.left(noise + 18 + 100);
        flipped[archive.indexOf("stormy")] = 'S';
        ZipReader damaged(save(flipped));
        QVERIFY_THROWS_EXCEPTION(ZipEntryDamagedError, damaged.read("story/text.txt", TEXT.size(), "text"));
    }

    QVERIFY_THROWS_EXCEPTION(ZipError, ZipReader(save("PK\x03\x04 nothing")));
}

// Objective: a file read with a limit stops at the limit even when it never ends or claims no
// size, and a file that fits is read whole.
void tst_ZipArchive::capped_file_reads()
{
    QCOMPARE(read_file_capped(save(TEXT), TEXT.size(), "text"), TEXT);
    try {
        read_file_capped(QStringLiteral("/dev/zero"), 1'000'000, QStringLiteral("The settings file"));
        QFAIL("the read did not stop");
    } catch (const TooLargeError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "The settings file is larger than the 1.0 MB it may take");
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, read_file_capped(dir_.filePath("missing"), 10, "missing"));
    QCOMPARE(size_in_words(930), "930 bytes");
    QCOMPARE(size_in_words(12'345), "12 KB");
    QCOMPARE(size_in_words(1'234'567'890), "1.2 GB");
}

void tst_ZipArchive::refusals_tell_size_and_limit_apart_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("words");
    QTest::newRow("far apart") << qint64(30'000'000'000) << qint64(500'000'000) << "30 GB, more than the 500 MB";
    QTest::newRow("apart at one decimal")
        << qint64(16'400'000) << qint64(16'000'000) << "16.4 MB, more than the 16.0 MB";
    QTest::newRow("apart at two decimals")
        << qint64(16'777'216) << qint64(16'770'000) << "16.78 MB, more than the 16.77 MB";
    QTest::newRow("one byte apart") << qint64(16'000'001) << qint64(16'000'000)
                                    << "16000001 bytes, more than the 16000000 bytes";
    QTest::newRow("in bytes already") << qint64(931) << qint64(930) << "931 bytes, more than the 930 bytes";
}

// Objective: a refusal never says a size is more than the same figure: both take the fewest
// decimals that tell them apart.
void tst_ZipArchive::refusals_tell_size_and_limit_apart()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(QString, words);
    try {
        throw_too_large(QStringLiteral("The file"), size, limit);
    } catch (const TooLargeError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "The file is " + words + " it may take");
    }
}

TORVEL_TEST_GUILESS_MAIN(tst_ZipArchive)
#include "tst_zip_archive.moc"
