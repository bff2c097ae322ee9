// Objective: literal assignments are read from pack files without running anything; other
// statements are skipped, values that are not literals are reported, and text that is no
// valid sequence of statements is refused as a whole.
#include "platform/literal_statements.h"

#include <QtTest>

class tst_LiteralStatements : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void statements_data();
    void statements();
    void syntax_errors_data();
    void syntax_errors();
};

namespace {

const QSet<QString> NAMES{"A", "B"};

// A compact text form of a literal, to compare whole values in a table.
QString shown(const Literal& v)
{
    switch (v.kind) {
    case Literal::Kind::Map: {
        QStringList parts;
        for (const auto& [key, value] : v.entries)
            parts.append(shown(key) + ':' + shown(value));
        return '{' + parts.join(',') + '}';
    }
    case Literal::Kind::List:
    case Literal::Kind::Set: {
        QStringList parts;
        for (const Literal& element : v.elements)
            parts.append(shown(element));
        return (v.kind == Literal::Kind::Set ? "set[" : "[") + parts.join(',') + ']';
    }
    case Literal::Kind::String:
        return '"' + v.text + '"';
    case Literal::Kind::Bytes:
        return "b\"" + v.text + '"';
    case Literal::Kind::Integer:
        return QString::number(v.integer);
    case Literal::Kind::Decimal:
        return QString::number(v.decimal) + 'd';
    case Literal::Kind::Bool:
        return v.truth ? "True" : "False";
    case Literal::Kind::None:
        return "None";
    }
    return {};
}

}  // namespace

void tst_LiteralStatements::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nested map") << R"(A = {"Lora": {"regular": 'fonts/a.ttf'}})"
                                << R"({"Lora":{"regular":"fonts/a.ttf"}})";
    QTest::newRow("multi-line with comments and trailing commas") << "A = {\n  'x': 1,  # one\n  'y': [2, 3,],\n}\n"
                                                                  << R"({"x":1,"y":[2,3]})";
    QTest::newRow("numbers") << "A = [-1, +2, 1.5, -0.25, 1e3, 0x1F, 1_000]"
                             << "[-1,2,1.5d,-0.25d,1000d,31,1000]";
    QTest::newRow("tuples and parentheses") << "A = ((1, 2), (3,), (4), ())"
                                            << "[[1,2],[3],4,[]]";
    QTest::newRow("set") << "A = {1, 2}"
                         << "set[1,2]";
    QTest::newRow("escapes") << R"(A = "a\tb\n\u00e9\x41\\")"
                             << "\"a\tb\né"
                                "A\\\"";
    QTest::newRow("raw string") << R"(A = r"C:\n")"
                                << R"("C:\n")";
    QTest::newRow("adjacent strings join") << R"(A = "ab" 'cd')"
                                           << R"("abcd")";
    QTest::newRow("triple-quoted string") << "A = '''two\nlines'''"
                                          << "\"two\nlines\"";
    QTest::newRow("bytes") << "A = b'x'"
                           << "b\"x\"";
    QTest::newRow("truth values") << "A = [True, False, None]"
                                  << "[True,False,None]";
    QTest::newRow("backslash continuation") << "A = \\\n  5"
                                            << "5";
}

void tst_LiteralStatements::values()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto assignments = read_literal_assignments(text, NAMES);
    QCOMPARE(assignments.size(), 1);
    QVERIFY2(assignments[0].value.has_value(), qPrintable(assignments[0].error));
    QCOMPARE(shown(*assignments[0].value), expected);
}

void tst_LiteralStatements::statements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("read");  // name=value, or name! for a value that is no literal

    QTest::newRow("other statements skipped unread")
        << "import os\nos.system('rm -rf /')\nC = 1\ndef f():\n    return 2\nA = 3\n"
        << QStringList{"A=3"};
    QTest::newRow("call is no literal") << "A = open('/etc/passwd').read()" << QStringList{"A!"};
    QTest::newRow("name is no literal") << "A = B" << QStringList{"A!"};
    QTest::newRow("arithmetic is no literal") << "A = 1 + 2" << QStringList{"A!"};
    QTest::newRow("formatted string is no literal") << "A = f'{x}'" << QStringList{"A!"};
    QTest::newRow("several targets skipped") << "A = B = {}" << QStringList{};
    QTest::newRow("comparison is no assignment") << "A == 1" << QStringList{};
    QTest::newRow("attribute target skipped") << "A.x = 1" << QStringList{};
    QTest::newRow("both kept in order") << "B = 1; A = 2\nA = 3" << QStringList{"B=1", "A=2", "A=3"};
}

void tst_LiteralStatements::statements()
{
    QFETCH(QString, text);
    QFETCH(QStringList, read);
    QStringList actual;
    for (const LiteralAssignment& a : read_literal_assignments(text, NAMES))
        actual.append(a.value ? a.name + '=' + shown(*a.value) : a.name + '!');
    QCOMPARE(actual, read);
}

void tst_LiteralStatements::syntax_errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unterminated string") << "A = 'abc\nB = 1";
    QTest::newRow("unclosed bracket") << "A = {'a': [1, 2}";
    QTest::newRow("never closed") << "A = [1, 2";
    QTest::newRow("stray closer") << "A = 1)";
    QTest::newRow("invalid character") << "A = 1 $ 2";
    QTest::newRow("error after valid lines") << "A = 1\nB = 2\n`x`";
}

void tst_LiteralStatements::syntax_errors()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(LiteralSyntaxError, read_literal_assignments(text, NAMES));
}

QTEST_APPLESS_MAIN(tst_LiteralStatements)
#include "tst_literal_statements.moc"
