// Objective: two records share a fingerprint exactly when a save would write them the same, so a
// scene's text is reused for an unchanged record and never for a changed one.
#include "platform/json_fingerprint.h"
#include "support/test_main.h"

#include <QtTest>

// Parses pairs of JSON texts, takes the fingerprint of each and checks whether the two are equal,
// in both directions: some pairs must match and others must differ. A last test builds numbers
// directly, because parsed text alone would not give a positive number held as signed.
class tst_JsonFingerprint : public QObject {
    Q_OBJECT
private slots:
    void equal_exactly_when_written_the_same_data();
    void equal_exactly_when_written_the_same();
    void whole_numbers_by_value_signed_or_unsigned();
};

void tst_JsonFingerprint::equal_exactly_when_written_the_same_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("key order") << QByteArray(R"({"a":1,"b":[true,null]})") << QByteArray(R"({"b":[true,null],"a":1})")
                               << true;
    QTest::newRow("nested key order") << QByteArray(R"([{"x":{"p":"1","q":"2"}}])")
                                      << QByteArray(R"([{"x":{"q":"2","p":"1"}}])") << true;
    QTest::newRow("one letter") << QByteArray(R"({"text":"<p>word</p>"})") << QByteArray(R"({"text":"<p>ward</p>"})")
                                << false;
    // Both objects hold the same keys and the same values, so the fingerprint has to tie each
    // value to its key.
    QTest::newRow("values swapped between keys")
        << QByteArray(R"({"a":1,"b":2})") << QByteArray(R"({"a":2,"b":1})") << false;
    QTest::newRow("key renamed") << QByteArray(R"({"a":1})") << QByteArray(R"({"b":1})") << false;
    QTest::newRow("array order") << QByteArray(R"([1,2])") << QByteArray(R"([2,1])") << false;
    // Joined end to end both arrays give "abc", so where each string ends must count too.
    QTest::newRow("strings split elsewhere") << QByteArray(R"(["ab","c"])") << QByteArray(R"(["a","bc"])") << false;
    // Both texts hold three arrays and nothing else; only where each one closes tells them apart.
    QTest::newRow("nesting") << QByteArray(R"([[],[]])") << QByteArray(R"([[[]]])") << false;
    // The two numbers are equal in value, but one is parsed as an integer and the other as
    // floating point, and they are written differently.
    QTest::newRow("whole and float") << QByteArray("[1]") << QByteArray("[1.0]") << false;
    QTest::newRow("null and false") << QByteArray("[null]") << QByteArray("[false]") << false;
    QTest::newRow("empty string and null") << QByteArray(R"({"a":""})") << QByteArray(R"({"a":null})") << false;
    // Neither container has members to tell them apart, so the kind of container must count by
    // itself.
    QTest::newRow("empty object and array") << QByteArray("{}") << QByteArray("[]") << false;
    QTest::newRow("member added") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1,"b":0})") << false;
}

void tst_JsonFingerprint::equal_exactly_when_written_the_same()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);
    // parse() throws on malformed text, so each row must hold valid JSON.
    const JsonFingerprint a = json_fingerprint(ordered_json::parse(first.toStdString()));
    const JsonFingerprint b = json_fingerprint(ordered_json::parse(second.toStdString()));
    QCOMPARE(a == b, same);
}

void tst_JsonFingerprint::whole_numbers_by_value_signed_or_unsigned()
{
    // The parser reads a positive number unsigned; the model holds it signed.
    QVERIFY(json_fingerprint(ordered_json(std::int64_t(7))) == json_fingerprint(ordered_json(std::uint64_t(7))));
    // Converted to unsigned 64 bits, -1 becomes UINT64_MAX, so a fingerprint of the raw bits alone
    // would wrongly match these two.
    QVERIFY(!(json_fingerprint(ordered_json(std::int64_t(-1))) == json_fingerprint(ordered_json(UINT64_MAX))));
}

TORVEL_TEST_APPLESS_MAIN(tst_JsonFingerprint)
#include "tst_json_fingerprint.moc"
