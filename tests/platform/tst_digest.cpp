// Objective: SHA-256 gives the standard digests, and the processor's SHA instructions give what
// libsodium gives for every length around the block and padding boundaries and for a text of
// megabytes with an odd tail.
#include "platform/digest.h"
#include "platform/sha256_cpu.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <QtTest>

#include <sodium.h>

// Checks SHA-256 from two sides. Fixed texts go through sha256_hex and must give the known hex
// digests, while generated bytes go through both sha256_on_cpu and libsodium, whose answers must
// agree. The _data functions supply the rows, which Qt Test feeds to the function of the same
// name. No state passes between rows, since each builds its own input.
class tst_Digest : public QObject {
    Q_OBJECT
private slots:
    void standard_digests_data();
    void standard_digests();
    void processor_digest_matches_libsodium_data();
    void processor_digest_matches_libsodium();
};

namespace {

// The same size and seed give the same bytes on each run, so a failing length can be repeated
// exactly.
std::string random_bytes(size_t size, quint32 seed)
{
    std::string bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

Sha256Digest libsodium_digest(const std::string& bytes)
{
    Sha256Digest digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

}  // namespace

void tst_Digest::standard_digests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << QByteArray() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QTest::newRow("abc") << QByteArray("abc") << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // The text has 56 bytes; with the one marker byte and the 8-byte length that makes 65, so the
    // padding spills into a second 64-byte block.
    QTest::newRow("two blocks of padding") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                           << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    QTest::newRow("a million a's") << QByteArray(1'000'000, 'a')
                                   << "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
}

void tst_Digest::standard_digests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hex);
    QCOMPARE(QString::fromStdString(sha256_hex(std::string_view(bytes.constData(), size_t(bytes.size())))), hex);
}

void tst_Digest::processor_digest_matches_libsodium_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4096})
        QTest::addRow("%d bytes", size) << size;
    // 3,145,765 bytes: 49,152 whole blocks and 37 bytes over.
    QTest::newRow("3 MB and a tail") << 3 * 1024 * 1024 + 37;
}

void tst_Digest::processor_digest_matches_libsodium()
{
    QFETCH(int, size);
    // Runs for each row; a repeated call returns 1, which is why success is tested as >= 0.
    QVERIFY(sodium_init() >= 0);
    const std::string bytes = random_bytes(size_t(size), quint32(size) + 1);
    Sha256Digest digest;
    // False means there is no digest to compare, so the row is skipped, not failed.
    if (!sha256_on_cpu(bytes, digest))
        QSKIP("This processor has no SHA instructions; libsodium hashes alone.");
    QCOMPARE(digest, libsodium_digest(bytes));
}

TORVEL_TEST_GUILESS_MAIN(tst_Digest)
#include "tst_digest.moc"
