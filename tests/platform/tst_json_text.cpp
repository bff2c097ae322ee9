// Objective: `dumps` produces exactly the byte forms the file formats need, `loads` reports
// malformed text as JsonError, and the lenient getters turn wrong types into fallbacks.
#include "platform/json_text.h"
#include "support/test_main.h"

#include <QtTest>

// Checks the JSON helpers on small texts, mostly by comparing whole results. Qt Test runs a
// `_data` slot first and then the slot of the same name once per row, so the column names and
// types must agree in both. Where writing or lenient reading is tested, the input is parsed by the
// JSON library directly; `loads` is called where reading, nesting or the round trip is the
// subject. The slots share only constants, so each can run alone.
class tst_JsonText : public QObject {
    Q_OBJECT
private slots:
    void byte_forms_data();
    void byte_forms();
    void invalid_utf8_written_as_replacement();
    void round_trip_keeps_key_order();
    void loads_rejects_malformed_text();
    void nesting_limit_data();
    void nesting_limit();
    void lenient_getters_data();
    void lenient_getters();
    void truth_values_data();
    void truth_values();
    void utf8_form_as_qt_gives_it_data();
    void utf8_form_as_qt_gives_it();
};

// Lets a table column hold a JsonFormat. The macro specializes a template, so it has to stay at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(JsonFormat)

namespace {

ordered_json parse(const char* text) { return ordered_json::parse(text); }

// Each format below differs from this one in a single field; the designated initializers leave the
// others at their defaults.
const JsonFormat DEFAULT{};
const JsonFormat INDENT_2{.indent = 2};
const JsonFormat RAW_UTF8{.ensure_ascii = false};
const JsonFormat SORTED{.sort_keys = true};

}  // namespace

void tst_JsonText::byte_forms_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<JsonFormat>("format");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("default separators") << QByteArray(R"({"b":1,"a":[1,2]})") << DEFAULT
                                        << QByteArray(R"({"b": 1, "a": [1, 2]})");
    QTest::newRow("compact") << QByteArray(R"({"b":1,"a":[1,2]})") << COMPACT_JSON
                             << QByteArray(R"({"b":1,"a":[1,2]})");
    // Each level adds two spaces, so `"x"` at the third level gets six. Empty containers stay on
    // one line, and no space is left after the comma at a line's end.
    QTest::newRow("indent 2") << QByteArray(R"({"a":[1,{"x":null}],"e":{},"f":[]})") << INDENT_2
                              << QByteArray("{\n  \"a\": [\n    1,\n    {\n      \"x\": null\n    }\n  ],\n"
                                            "  \"e\": {},\n  \"f\": []\n}");
    // Zero is a real indent: the lines still break, unlike the default form, which stays on one
    // line.
    QTest::newRow("indent 0") << QByteArray(R"([1,2])") << JsonFormat{.indent = 0} << QByteArray("[\n1,\n2\n]");
    // A separator given explicitly is kept whole, so its space remains before the line break.
    QTest::newRow("indent with explicit item separator")
        << QByteArray(R"([1,2])") << JsonFormat{.indent = 1, .item_separator = ", "} << QByteArray("[\n 1, \n 2\n]");
    QTest::newRow("sorted keys, nested") << QByteArray(R"({"b":{"z":1,"y":2},"a":true,"É":0})") << SORTED
                                         << QByteArray(R"({"a": true, "b": {"y": 2, "z": 1}, "\u00c9": 0})");
    QTest::newRow("kept key order") << QByteArray(R"({"z":1,"a":2})") << DEFAULT << QByteArray(R"({"z": 1, "a": 2})");
    // Characters past U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600: its upper bits
    // 0x3D give d83d, its lower ten bits 0x200 give de00.
    QTest::newRow("ascii escapes") << QByteArray("[\"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80\"]") << DEFAULT
                                   << QByteArray(R"(["caf\u00e9 \u2014 \ud83d\ude00"])");
    QTest::newRow("raw utf-8") << QByteArray("[\"caf\xc3\xa9 \xf0\x9f\x98\x80\"]") << RAW_UTF8
                               << QByteArray("[\"caf\xc3\xa9 \xf0\x9f\x98\x80\"]");
    QTest::newRow("control characters") << QByteArray(R"(["q\" b\\ \n\r\t\b\f \u0001 \u001f"])") << DEFAULT
                                        << QByteArray(R"(["q\" b\\ \n\r\t\b\f \u0001 \u001f"])");
    // 0x7F is itself ASCII, so a test for bytes above 0x7F would miss it.
    QTest::newRow("delete escaped only in ascii") << QByteArray("[\"\x7f\"]") << DEFAULT << QByteArray(R"(["\u007f"])");
    QTest::newRow("delete raw") << QByteArray("[\"\x7f\"]") << RAW_UTF8 << QByteArray("[\"\x7f\"]");
    QTest::newRow("slash not escaped") << QByteArray(R"(["a/b"])") << DEFAULT << QByteArray(R"(["a/b"])");
    // The ends of the unsigned and signed 64-bit ranges. Passing through a double would round
    // 18446744073709551615 up to 2^64.
    QTest::newRow("integers") << QByteArray("[0,-7,18446744073709551615,-9223372036854775808]") << DEFAULT
                              << QByteArray("[0, -7, 18446744073709551615, -9223372036854775808]");
    // Whole values keep `.0`, and negative zero keeps its sign. The exponent form starts at 1e16
    // and below 0.0001, with a sign and at least two digits: 1e15 is written out, while -2.5e-7
    // becomes -2.5e-07.
    QTest::newRow("floats") << QByteArray("[1.0,0.5,-0.0,0.0001,1e-05,1e16,1e15,1.5e17,-2.5e-7,3.14,123.456,"
                                          "1e100,5e-324,0.1,12.75]")
                            << DEFAULT
                            << QByteArray("[1.0, 0.5, -0.0, 0.0001, 1e-05, 1e+16, 1000000000000000.0, 1.5e+17, "
                                          "-2.5e-07, 3.14, 123.456, 1e+100, 5e-324, 0.1, 12.75]");
    QTest::newRow("literals") << QByteArray("[true,false,null]") << DEFAULT << QByteArray("[true, false, null]");
    QTest::newRow("scalar string") << QByteArray(R"("x")") << DEFAULT << QByteArray(R"("x")");
}

void tst_JsonText::byte_forms()
{
    QFETCH(QByteArray, input);
    QFETCH(JsonFormat, format);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(dumps(ordered_json::parse(input.toStdString()), format)), expected);
}

void tst_JsonText::invalid_utf8_written_as_replacement()
{
    // The literal is split because `\xff` would otherwise take the following b as another hex
    // digit. The lone 0xFF gives one replacement, and the unfinished sequence E2 82 gives two, one
    // per byte. The library's own `dump()` throws on such text by default.
    const ordered_json value = std::string("a\xff"
                                           "b\xe2\x82");
    QCOMPARE(QByteArray::fromStdString(dumps(value)), QByteArray(R"("a\ufffdb\ufffd\ufffd")"));
}

void tst_JsonText::round_trip_keeps_key_order()
{
    const ordered_json value = parse(R"({"zeta":{"b":[1,"two",{"c":null}],"a":1.5},"alpha":"é"})");
    // SORTED is left out: it would put "alpha" before "zeta" and so change the order this test
    // protects.
    for (const JsonFormat& format : {DEFAULT, COMPACT_JSON, INDENT_2, RAW_UTF8}) {
        const ordered_json back = loads(dumps(value, format));
        QCOMPARE(QByteArray::fromStdString(back.dump()), QByteArray::fromStdString(value.dump()));
    }
}

void tst_JsonText::loads_rejects_malformed_text()
{
    // The library has its own exception type for bad text; callers of `loads` must get JsonError
    // instead, for cut-off, empty and trailing-comma input alike.
    QVERIFY_THROWS_EXCEPTION(JsonError, loads("{\"a\": "));
    QVERIFY_THROWS_EXCEPTION(JsonError, loads(""));
    QVERIFY_THROWS_EXCEPTION(JsonError, loads("[1,]"));
    QCOMPARE(loads(" {\"a\": [1]} ")["a"][0].get<int>(), 1);
}

void tst_JsonText::lenient_getters_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QStringList>("list");

    // The fallbacks "fb", -1, -1.0 and the empty list differ from the values stored in the rows,
    // so a fallback cannot pass for a value that was read.
    const QStringList none;
    QTest::newRow("all present") << QByteArray(R"({"k": "v", "n": 5, "f": 2.5, "l": ["a", "b"]})") << "v" << qint64(5)
                                 << 2.5 << QStringList{"a", "b"};
    QTest::newRow("all missing") << QByteArray("{}") << "fb" << qint64(-1) << -1.0 << none;
    QTest::newRow("wrong types") << QByteArray(R"({"k": 3, "n": "5", "f": "x", "l": "ab"})") << "fb" << qint64(-1)
                                 << -1.0 << none;
    QTest::newRow("nulls") << QByteArray(R"({"k": null, "n": null, "f": null, "l": null})") << "fb" << qint64(-1)
                           << -1.0 << none;
    // The conversion works both ways when nothing is lost: 12.0 is read as the integer 12, and the
    // integer 3 as 3.0.
    QTest::newRow("whole float counts as int")
        << QByteArray(R"({"n": 12.0, "f": 3})") << "fb" << qint64(12) << 3.0 << none;
    QTest::newRow("fraction is not an int") << QByteArray(R"({"n": 12.5})") << "fb" << qint64(-1) << -1.0 << none;
    QTest::newRow("bool is not an int") << QByteArray(R"({"n": true})") << "fb" << qint64(-1) << -1.0 << none;
    QTest::newRow("mixed list keeps text")
        << QByteArray(R"({"l": ["a", 1, null, "b"]})") << "fb" << qint64(-1) << -1.0 << QStringList{"a", "b"};
    // Here the record itself has the wrong type, and each getter still answers with its fallback.
    QTest::newRow("not an object") << QByteArray(R"([1, 2])") << "fb" << qint64(-1) << -1.0 << none;
}

void tst_JsonText::lenient_getters()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(double, fraction);
    QFETCH(QStringList, list);
    const ordered_json d = ordered_json::parse(record.toStdString());
    // Every row goes through all four getters, so a row that sets only "n" also checks three
    // fallbacks.
    QCOMPARE(json_string(d, "k", "fb"), text);
    QCOMPARE(json_int(d, "n", -1), number);
    QCOMPARE(json_double(d, "f", -1.0), fraction);
    QCOMPARE(json_string_list(d, "l"), list);
}

void tst_JsonText::truth_values_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("truth");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("zero float") << QByteArray("0.0") << false;
    QTest::newRow("number") << QByteArray("2") << true;
    QTest::newRow("empty text") << QByteArray(R"("")") << false;
    QTest::newRow("text") << QByteArray(R"("no")") << true;
    QTest::newRow("empty list") << QByteArray("[]") << false;
    // Only the length of a list counts, not its elements: one zero makes it true.
    QTest::newRow("list") << QByteArray("[0]") << true;
    QTest::newRow("empty object") << QByteArray("{}") << false;
    // A key that is present with null counts as false and does not bring in the fallback.
    QTest::newRow("null") << QByteArray("null") << false;
}

void tst_JsonText::truth_values()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, truth);
    ordered_json d;
    d["v"] = ordered_json::parse(value.toStdString());
    // The fallback is the opposite of the expected answer, so returning it by mistake fails. For
    // null the fallback is true and the answer must be false.
    QCOMPARE(json_truthy(d, "v", !truth), truth);
    QCOMPARE(json_truthy(d, "missing", true), true);
}

// Objective: text nested beyond the fixed depth is refused with its own error before anything is
// built (a record that deep would end the program in the first copy or write of it); brackets
// inside strings do not count, and the deepest allowed text reads and writes back.
void tst_JsonText::nesting_limit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");
    const auto nested = [](int depth, char open, char close) {
        return QByteArray(depth, open) + QByteArray(depth, close);
    };
    // The limit is inclusive: MAX_JSON_DEPTH open brackets are read, one more is refused.
    QTest::newRow("arrays at the limit") << nested(MAX_JSON_DEPTH, '[', ']') << false;
    QTest::newRow("arrays past the limit") << nested(MAX_JSON_DEPTH + 1, '[', ']') << true;
    QTest::newRow("100,000 arrays") << nested(100'000, '[', ']') << true;
    // The text is well formed, so depth is the only reason to refuse it.
    QTest::newRow("objects") << QByteArray("{\"a\":").repeated(60'000) + "1" + QByteArray(60'000, '}') << true;
    // The real depth is 1. The escaped quote after the brackets must not end the string.
    QTest::newRow("brackets in a string") << "[\"" + QByteArray(100'000, '[') + "\\\"\"]" << false;
}

void tst_JsonText::nesting_limit()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, refused);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(JsonTooDeepError, loads(text.toStdString()));
        return;
    }
    const ordered_json value = loads(text.toStdString());
    // The accepted rows are already in compact form, so writing must give back the input bytes.
    QCOMPARE(dumps(value, COMPACT_JSON), text.toStdString());
}

void tst_JsonText::utf8_form_as_qt_gives_it_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("<p>plain</p>");
    QTest::newRow("accents and a pair") << QStringLiteral("Café \u2014 na\u00efve \U0001F600 end");
    // A lone surrogate has no UTF-8 form. The expected bytes come from Qt's own conversion, so the
    // table needs none.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("lone low surrogate") << QStringLiteral("x") + QString(QChar(0xDC00));
    // Longer than any text before it, then shorter again: the buffer is reused, never read past.
    QTest::newRow("long") << QString(20000, QChar(0x00E9));
    // Must stay after the long row, whose 20,000 letters take 40,000 bytes: a leftover length
    // would show here.
    QTest::newRow("short after long") << QStringLiteral("ab");
}

void tst_JsonText::utf8_form_as_qt_gives_it()
{
    QFETCH(QString, text);
    QCOMPARE(utf8_string(text), text.toStdString());
    // A JSON value built directly from a QString must store the same bytes.
    QCOMPARE(ordered_json(text).get<std::string>(), text.toStdString());
}

TORVEL_TEST_APPLESS_MAIN(tst_JsonText)
#include "tst_json_text.moc"
