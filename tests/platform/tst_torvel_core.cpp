// Objective: the native stand-in seals a payload that opens only under the same fingerprint,
// counts writing events and writing time as its callers rely on, and seals certificates that
// only the holder of the reader's secret key can open.
#include "platform/json_text.h"
#include "platform/torvel_core.h"
#include "support/core_keys.h"
#include "support/test_main.h"

#include <QtTest>

#include <optional>

// Exercises the torvel_core functions against test keys that initTestCase configures once, before
// any row or test seals something. Project ids and a creation time become a fingerprint, and the
// fingerprint is what a payload is sealed and opened under. Certificates take no fingerprint: they
// are sealed to the configured public key and opened here with the pair kept in keys_. The
// configured keys outlive a single test, so a test that replaced them would break the ones after
// it. The counter tests pass their state in as JSON text and read the returned text back.
class tst_TorvelCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fingerprint_depends_on_order_and_creation_time();
    void seal_opens_under_its_fingerprint_only();
    void damaged_blobs_raise_value_errors_data();
    void damaged_blobs_raise_value_errors();
    void bump_counts_and_advances_time_data();
    void bump_counts_and_advances_time();
    void bump_keeps_other_counters();
    void bump_rejects_malformed_stats();
    void certificate_opens_with_the_secret_key();
    void shipped_default_keys_are_usable();
    void malformed_key_settings_are_refused();
    void unusable_certificate_key_is_refused_data();
    void unusable_certificate_key_is_refused();

private:
    // Holds the same keys the core was configured with, including the certificate secret key,
    // which the tests need to open what the core seals.
    TestCoreKeys keys_;
};

void tst_TorvelCore::initTestCase() { keys_ = configure_test_core_keys(); }

void tst_TorvelCore::fingerprint_depends_on_order_and_creation_time()
{
    using torvel_core::project_fingerprint;
    const QString base = project_fingerprint({"a", "b"}, 100);
    QCOMPARE(base.size(), 64);
    QCOMPARE(project_fingerprint({"a", "b"}, 100), base);
    // Each of these three changes one thing against base: the order, the time by a single unit,
    // and the number of ids.
    QVERIFY(project_fingerprint({"b", "a"}, 100) != base);
    QVERIFY(project_fingerprint({"a", "b"}, 101) != base);
    QVERIFY(project_fingerprint({"a"}, 100) != base);
    // Joining ids differently must not collide.
    QVERIFY(project_fingerprint({"ab"}, 100) != project_fingerprint({"a", "b"}, 100));
}

void tst_TorvelCore::seal_opens_under_its_fingerprint_only()
{
    const QString fingerprint = torvel_core::project_fingerprint({"s1", "s2"}, 42);
    const QString payload = QStringLiteral(R"({"schema":1,"note":"caf\u00e9"})");
    const QString blob = torvel_core::encrypt_integrity_payload(payload, fingerprint);
    QCOMPARE(torvel_core::decrypt_integrity_payload(blob, fingerprint), payload);
    QVERIFY(torvel_core::encrypt_integrity_payload(payload, fingerprint) != blob);  // fresh every time

    // Same ids and same time; the swapped order alone must keep the blob shut.
    const QString reordered = torvel_core::project_fingerprint({"s2", "s1"}, 42);
    QVERIFY_THROWS_EXCEPTION(torvel_core::ValueError, torvel_core::decrypt_integrity_payload(blob, reordered));
}

void tst_TorvelCore::damaged_blobs_raise_value_errors_data()
{
    QTest::addColumn<QString>("blob");
    QTest::addColumn<QString>("message");
    // Must match the fingerprint the test function builds from "s" and 1; otherwise the altered
    // row would fail to open for that reason and prove nothing about the flipped bit.
    const QString fingerprint = torvel_core::project_fingerprint({"s"}, 1);
    const QString good = torvel_core::encrypt_integrity_payload("{}", fingerprint);
    QByteArray flipped = QByteArray::fromBase64(good.toLatin1());
    // XOR with 1 turns over one bit, so the byte differs whatever value the sealing gave it.
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 1);
    QByteArray other_version = QByteArray::fromBase64(good.toLatin1());
    // The first byte carries the format version. It is decoded afresh from the good blob, so the
    // flipped bit above is not in it.
    other_version[0] = 9;

    QTest::newRow("not base64") << "@@@"
                                << "integrity blob is not valid Base64";
    // Valid Base64 of six bytes, so it passes the first check and is refused for its length.
    QTest::newRow("too short") << QString::fromLatin1(QByteArray("\x01short").toBase64())
                               << "integrity blob is too short";
    QTest::newRow("altered byte") << QString::fromLatin1(flipped.toBase64())
                                  << "integrity blob does not open under this project's fingerprint";
    QTest::newRow("unknown version") << QString::fromLatin1(other_version.toBase64())
                                     << "integrity blob has an unknown format version";
}

void tst_TorvelCore::damaged_blobs_raise_value_errors()
{
    QFETCH(QString, blob);
    QFETCH(QString, message);
    try {
        torvel_core::decrypt_integrity_payload(blob, torvel_core::project_fingerprint({"s"}, 1));
        // Opening without an error is a failure too; without this line such a row would pass
        // silently.
        QFAIL("the damaged blob opened");
    } catch (const torvel_core::ValueError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void tst_TorvelCore::bump_counts_and_advances_time_data()
{
    QTest::addColumn<QString>("stats");
    // Qt Test matches the type of a cell against its column, so the rows write qint64(1) where a
    // bare 1 would be an int.
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("last_ms");
    QTest::addColumn<qint64>("now_ms");
    QTest::addColumn<qint64>("expected_count");
    QTest::addColumn<double>("expected_minutes");

    const qint64 minute = 60'000;
    // Every row starts from 10.0 running minutes, the value the test function passes: 12 minus 10
    // minutes adds 2, giving 12.0.
    QTest::newRow("empty record, two minutes") << "{}" << qint64(1) << 10 * minute << 12 * minute << qint64(1) << 12.0;
    QTest::newRow("adds to stored count")
        << R"({"book":{"2":{"keystrokes":41}}})" << qint64(1) << 0LL << 0LL << qint64(42) << 10.0;
    // The gap is 60 minutes but the cap of 300 seconds lets only 5 count, so 10.0 becomes 15.0.
    QTest::newRow("idle gap capped") << "{}" << qint64(3) << 0LL << 60 * minute << qint64(3) << 15.0;
    // Times are milliseconds within a day: from 23:59 to 00:01 the plain difference is negative,
    // and adding a day makes it 2 minutes. An amount of 0 must still leave a count of 0 that can
    // be read back.
    QTest::newRow("wraps past midnight") << "{}" << qint64(0) << (24 * 60 - 1) * minute << 1 * minute << qint64(0)
                                         << 12.0;
    // 2.9 counts as 2, and 2 + 1 = 3; rounding would give 4.
    QTest::newRow("fractional stored count cut")
        << R"({"book":{"2":{"keystrokes":2.9}}})" << qint64(1) << 0LL << 0LL << qint64(3) << 10.0;
}

void tst_TorvelCore::bump_counts_and_advances_time()
{
    QFETCH(QString, stats);
    QFETCH(qint64, amount);
    QFETCH(qint64, last_ms);
    QFETCH(qint64, now_ms);
    QFETCH(qint64, expected_count);
    QFETCH(double, expected_minutes);
    const auto result =
        torvel_core::bump_scene_stat(stats, 2, "book", "keystrokes", amount, 10.0, last_ms, now_ms, 300);
    // Parsed rather than compared as text, so spacing and key order in the result do not matter.
    const ordered_json back = loads(result.stats_json.toStdString());
    QCOMPARE(back["book"]["2"]["keystrokes"].get<qint64>(), expected_count);
    QCOMPARE(result.running_minutes, expected_minutes);
}

void tst_TorvelCore::bump_keeps_other_counters()
{
    // Both parts use the key "1", so a bump that ignored the part name would show: 3 + 2 = 5 in
    // one, 7 untouched in the other.
    const QString stats = R"({"book":{"1":{"pasted_words":7}},"screenplay":{"1":{"keystrokes":3}}})";
    const auto result = torvel_core::bump_scene_stat(stats, 1, "screenplay", "keystrokes", 2, 0.0, 0, 0, 300);
    const ordered_json back = loads(result.stats_json.toStdString());
    QCOMPARE(back["book"]["1"]["pasted_words"].get<int>(), 7);
    QCOMPARE(back["screenplay"]["1"]["keystrokes"].get<int>(), 5);
}

void tst_TorvelCore::bump_rejects_malformed_stats()
{
    // The first input is no JSON at all, the second is valid JSON but not an object; both must
    // surface as ValueError, not as the parser's own exception.
    QVERIFY_THROWS_EXCEPTION(torvel_core::ValueError,
                             torvel_core::bump_scene_stat("{", 1, "book", "keystrokes", 1, 0, 0, 0, 300));
    QVERIFY_THROWS_EXCEPTION(torvel_core::ValueError,
                             torvel_core::bump_scene_stat("[]", 1, "book", "keystrokes", 1, 0, 0, 0, 300));
}

void tst_TorvelCore::certificate_opens_with_the_secret_key()
{
    // Æ and ø lie outside ASCII, so a lossy conversion on the way in or out would show.
    const QString text = QStringLiteral("project:book;user:Ann;title:Ærø;");
    const QString certificate = torvel_core::encrypt_certificate(text);
    QCOMPARE(open_certificate(certificate, keys_.certificate_public_key, keys_.certificate_secret_key),
             std::optional<QString>(text));

    // crypto_box_keypair writes through bare pointers, so both buffers must have their full size
    // beforehand.
    QByteArray other_pk(crypto_box_PUBLICKEYBYTES, '\0'), other_sk(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(reinterpret_cast<unsigned char*>(other_pk.data()),
                       reinterpret_cast<unsigned char*>(other_sk.data()));
    // A valid pair that the certificate was not sealed to gives an empty result.
    QVERIFY(!open_certificate(certificate, other_pk, other_sk));
}

void tst_TorvelCore::shipped_default_keys_are_usable()
{
    // TORVEL_SOURCE_DIR must name the source tree; if it is unset the path starts at the root
    // directory and the open check is what normally fails.
    QFile file(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/default_settings.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ordered_json settings = loads(file.readAll().toStdString());
    // The keys are decoded but not passed to configure, so the test keys stay in use.
    const auto keys = torvel_core::keys_from_base64(json_string(settings, "integrity_seal_key"),
                                                    json_string(settings, "certificate_public_key"));
    QCOMPARE(keys.integrity_key.size(), 32);
    QCOMPARE(keys.certificate_public_key.size(), 32);
}

void tst_TorvelCore::malformed_key_settings_are_refused()
{
    // A well-formed key of 32 bytes stands beside each bad value, so the bad one is the only
    // ground for refusal.
    const QString good = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, torvel_core::keys_from_base64("", good));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, torvel_core::keys_from_base64(good, "c2hvcnQ="));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, torvel_core::keys_from_base64("%%%", good));
}

// A public key of the right size that no certificate can be sealed to (a low-order point) is
// refused when the keys are configured, and the keys already in use stay in force.
void tst_TorvelCore::unusable_certificate_key_is_refused_data()
{
    QTest::addColumn<QByteArray>("public_key");
    QTest::newRow("all zeros") << QByteArray(crypto_box_PUBLICKEYBYTES, '\0');
    // Little-endian 1, which on Curve25519 is the coordinate of a point of order four.
    QTest::newRow("order four point") << QByteArray(1, '\1') + QByteArray(crypto_box_PUBLICKEYBYTES - 1, '\0');
}

void tst_TorvelCore::unusable_certificate_key_is_refused()
{
    QFETCH(QByteArray, public_key);
    // Decoding accepts this key because its length is right; the refusal has to come from
    // configure. The integrity key is the one in use, so it cannot be the cause.
    const auto keys = torvel_core::keys_from_base64(QString::fromLatin1(keys_.integrity_key.toBase64()),
                                                    QString::fromLatin1(public_key.toBase64()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, torvel_core::configure(keys));

    // Had the refused call already swapped the certificate key, this certificate would no longer
    // open with the pair in keys_.
    const QString text = QStringLiteral("project:script;user:Bo;title:T;");
    QCOMPARE(open_certificate(torvel_core::encrypt_certificate(text), keys_.certificate_public_key,
                              keys_.certificate_secret_key),
             std::optional<QString>(text));
}

TORVEL_TEST_APPLESS_MAIN(tst_TorvelCore)
#include "tst_torvel_core.moc"
