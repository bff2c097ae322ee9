// Objective: literal assignments are read from pack files without running anything; other
// statements, and everything inside a block, are skipped, values that are not literals are
// reported, and text that is no valid sequence of statements anywhere is refused as a whole.
#include "platform/literal_statements.h"
#include "platform/statement_tokens.h"
#include "support/test_main.h"

#include <QtTest>

// Gives short Python texts to `read_literal_assignments` and checks three outcomes: the value
// read, which statements yield an entry, and LiteralSyntaxError for text that is not valid.
// `shown` turns a Literal with everything inside it into one line of text, so a table row can
// state the expected value as a string. A requested name whose value is no literal still yields an
// entry, without a value; a skipped statement yields none. The tests around the nesting limit
// build their text from MAX_STATEMENT_NESTING and follow it when it changes.
class tst_LiteralStatements : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void statements_data();
    void statements();
    void syntax_errors_data();
    void syntax_errors();
    void nesting_at_the_limit();
};

namespace {

// The names asked for. Assignments to others, such as `C = 1`, are checked as syntax but give no
// entry.
const QSet<QString> NAMES{"A", "B"};

// A compact text form of a literal, to compare whole values in a table.
QString shown(const Literal& v)
{
    // There is no default label, so a compiler can warn when a new kind has no case here.
    // Containers call `shown` again for their parts.
    switch (v.kind) {
    // Entries are joined in stored order, so a map read in another order fails the comparison.
    case Literal::Kind::Map: {
        QStringList parts;
        for (const auto& [key, value] : v.entries)
            parts.append(shown(key) + ':' + shown(value));
        return '{' + parts.join(',') + '}';
    }
    // Tuples arrive as lists and look the same here; only a set gets a prefix.
    case Literal::Kind::List:
    case Literal::Kind::Set: {
        QStringList parts;
        for (const Literal& element : v.elements)
            parts.append(shown(element));
        return (v.kind == Literal::Kind::Set ? "set[" : "[") + parts.join(',') + ']';
    }
    // The text is not escaped: a tab or line break in the value appears as itself in the expected
    // column.
    case Literal::Kind::String:
        return '"' + v.text + '"';
    case Literal::Kind::Bytes:
        return "b\"" + v.text + '"';
    case Literal::Kind::Integer:
        return QString::number(v.integer);
    // The suffix tells 1e3, shown as `1000d`, from the integer 1_000, shown as `1000`.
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
    // The signs belong to the value, 0x1F is 31, and the underscore in 1_000 is dropped.
    QTest::newRow("numbers") << "A = [-1, +2, 1.5, -0.25, 1e3, 0x1F, 1_000]"
                             << "[-1,2,1.5d,-0.25d,1000d,31,1000]";
    // The comma makes the tuple, not the parentheses: `(3,)` is a list of one, `(4)` is just 4,
    // and `()` is empty.
    QTest::newRow("tuples and parentheses") << "A = ((1, 2), (3,), (4), ())"
                                            << "[[1,2],[3],4,[]]";
    QTest::newRow("set") << "A = {1, 2}"
                         << "set[1,2]";
    QTest::newRow("escapes") << R"(A = "a\tb\n\u00e9\x41\\")"
                             << "\"a\tb\né"
                                "A\\\"";
    // With the r prefix the backslash and the n stay two characters.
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
    // A failed check leaves the slot, so the index and the dereference below are reached only with
    // one entry that has a value.
    QCOMPARE(assignments.size(), 1);
    QVERIFY2(assignments[0].value.has_value(), qPrintable(assignments[0].error));
    QCOMPARE(shown(*assignments[0].value), expected);
}

void tst_LiteralStatements::statements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("read");  // name=value, or name! for a value that is no literal

    // The unwanted statements are valid Python, so they are passed over without an error entry.
    QTest::newRow("other statements skipped unread")
        << "import os\nos.system('rm -rf /')\nC = 1\ndef f():\n    return 2\nA = 3\n"
        << QStringList{"A=3"};
    // The name was asked for, so the failure is reported as `A!` instead of being left out.
    QTest::newRow("call is no literal") << "A = open('/etc/passwd').read()" << QStringList{"A!"};
    QTest::newRow("name is no literal") << "A = B" << QStringList{"A!"};
    QTest::newRow("arithmetic is no literal") << "A = 1 + 2" << QStringList{"A!"};
    QTest::newRow("formatted string is no literal") << "A = f'{x}'" << QStringList{"A!"};
    // Both targets are requested names, yet a chained assignment gives no entry for either.
    QTest::newRow("several targets skipped") << "A = B = {}" << QStringList{};
    QTest::newRow("comparison is no assignment") << "A == 1" << QStringList{};
    QTest::newRow("attribute target skipped") << "A.x = 1" << QStringList{};
    // A repeated name gives one entry per assignment; the later value does not replace the earlier
    // one.
    QTest::newRow("both kept in order") << "B = 1; A = 2\nA = 3" << QStringList{"B=1", "A=2", "A=3"};
    // Each block assigns a different number, so a value that leaks out tells which kind of block
    // let it through.
    QTest::newRow("assignments inside blocks are not top level")
        << "def f():\n    A = 1\nif False:\n    A = 2\nelif x:\n    A = 3\nelse:\n    A = 4\nclass C:\n    A = 5\n"
           "for x in y:\n    A = 6\nwhile 0:\n    A = 7\ntry:\n    A = 8\nexcept E as e:\n    A = 9\n"
           "finally:\n    A = 10\nwith o as p:\n    if q:\n        A = 11\nB = 12\n"
        << QStringList{"B=12"};
    QTest::newRow("one-line block") << "if True: A = 1\nB = 2" << QStringList{"B=2"};
    // What follows the semicolon belongs to the body of f; only the next line is top level again.
    QTest::newRow("semicolon after a header stays in the block") << "def f(): pass; A = 1\nB = 2" << QStringList{"B=2"};
    QTest::newRow("annotated assignment skipped") << "A: dict = {}" << QStringList{};
    QTest::newRow("augmented assignment skipped") << "A += {}" << QStringList{};
    QTest::newRow("tuple target skipped") << "A, B = 1, 2" << QStringList{};
    QTest::newRow("method call is an expression") << "A.update({'x': 1})" << QStringList{};
    // Indentation counts on lines with code only. Otherwise the first comment would open a block
    // of eight spaces, and the one at two spaces would return to a level that does not exist.
    QTest::newRow("blank and comment lines open no block")
        << "def f():\n\n        # deeper comment\n    return 1\n  # shallower comment\nA = 1\n"
        << QStringList{"A=1"};
    // A single form the reader did not know would refuse the whole text and lose the final `A =
    // 1`. The A and B in `except* (A, B)` are only used there, not assigned.
    QTest::newRow("the rest of the language is valid")
        << "from __future__ import annotations\nfrom . import (a, b as c,)\nimport os.path as p, sys\n"
           "@decorate(x=1)\nasync def g(a: int, /, b=2, *args, c, **kw) -> None:\n"
           "    global z\n    async with s as (t, u):\n        await v\n"
           "    async for i in w:\n        yield i\n    x = yield from q\n"
           "    return [k for k in range(3) if k], {k: v for k, v in d.items()}, {*s}\n"
           "class K(Base, metaclass=M):\n    '''doc'''\n    n: int = 0\n    def m(self): ...\n"
           "lst[1:2, ::3] = f'{x}' r'\\d' 'y'\nx = lambda *a, k=1: a if k else not a\n"
           "y = (n := 10) > 5 and x is not None or 1 not in s\nz = -2 ** ~3 // 4 @ m | 5 ^ 6 & 7 << 1\n"
           "del lst[0], obj.attr\nassert z, 'message'\nraise E from None\nfirst, *rest = 1, 2, 3\n"
           "total = 1 + \\\n    2\ntry:\n    pass\nexcept* (A, B):\n    pass\nelse:\n    pass\n"
           "print(*args, **kw, sep='')\nvalue = 0x_1F + 0b1_0 + 0o7 + 1_000.5e-3 + 2j + .5 + 1.5.real\n"
           "with (open(a) as b, open(c) as d):\n    pass\nwith (a, b) as c:\n    pass\nA = 1\n"
        << QStringList{"A=1"};
}

void tst_LiteralStatements::statements()
{
    QFETCH(QString, text);
    QFETCH(QStringList, read);
    QStringList actual;
    for (const LiteralAssignment& a : read_literal_assignments(text, NAMES))
        actual.append(a.value ? a.name + '=' + shown(*a.value) : a.name + '!');
    // The whole list is compared, so an extra entry or a changed order fails too.
    QCOMPARE(actual, read);
}

void tst_LiteralStatements::syntax_errors_data()
{
    QTest::addColumn<QString>("text");
    // A string in single quotes may not run past its line, and the valid second line does not
    // rescue the text.
    QTest::newRow("unterminated string") << "A = 'abc\nB = 1";
    // The brace arrives while the square bracket is still open, so the kinds of bracket have to
    // match, not just their number.
    QTest::newRow("unclosed bracket") << "A = {'a': [1, 2}";
    QTest::newRow("never closed") << "A = [1, 2";
    QTest::newRow("stray closer") << "A = 1)";
    QTest::newRow("invalid character") << "A = 1 $ 2";
    // The two good lines are not returned: one error anywhere refuses everything.
    QTest::newRow("error after valid lines") << "A = 1\nB = 2\n`x`";
    QTest::newRow("words that are no statement") << "A = {'x': 1}\nthese words are no python";
    QTest::newRow("doubled equals sign") << "A = 1\nx = = 1";
    QTest::newRow("map entry without value") << "A = {\"A\": }";
    QTest::newRow("missing comma") << "A = [1 2]";
    QTest::newRow("two names side by side") << "A = B C";
    QTest::newRow("stray semicolons") << "A = 1;;";
    QTest::newRow("unexpected indent") << "A = 1\n  B = 2";
    QTest::newRow("indented first line") << "  A = 1";
    // Two spaces match neither open level, 0 or 4.
    QTest::newRow("dedent to no outer level") << "if x:\n    y = 1\n  A = 2";
    QTest::newRow("header without block") << "def f():\nA = 1";
    QTest::newRow("else without if") << "else:\n    A = 1";
    QTest::newRow("try without handler") << "try:\n    pass\nA = 1";
    // Blocks are skipped for their values only; their syntax is still checked.
    QTest::newRow("error inside a definition") << "def f():\n    return = 1\nA = 1";
    QTest::newRow("assignment to a literal") << "1 = A";
    QTest::newRow("assignment to a call") << "f() = 1";
    QTest::newRow("keyword as a name") << "class = 1";
    QTest::newRow("malformed number") << "A = 1abc";
    QTest::newRow("leading zero") << "A = 0777";
    QTest::newRow("bytes joined with text") << "A = b'x' 'y'";
    QTest::newRow("unknown string prefix") << "A = ub'x'";
    // With tab stops of eight both lines start in the same column, but the mixture is refused all
    // the same.
    QTest::newRow("tab and spaces in one block") << "if x:\n\tA = 1\n        B = 2";
    QTest::newRow("positional argument after keyword") << "A = f(a=1, 2)";
    QTest::newRow("parameter without default after one with") << "def f(a=1, b):\n    pass";
    // Nesting beyond what any data file needs is refused rather than run out of stack.
    QTest::newRow("brackets 50,000 deep") << "A = " + QString(50'000, '[') + QString(50'000, ']');
    // The parentheses hold a 1 and are balanced, so the extra level is the only thing wrong.
    QTest::newRow("brackets one past the limit")
        << "A = " + QString(statement_syntax::MAX_STATEMENT_NESTING + 1, '(') + "1" + QString(statement_syntax::MAX_STATEMENT_NESTING + 1, ')');
    // No brackets here, but each `not` takes the rest as its operand, one level deeper. Signs,
    // lambdas and the `else` part of conditionals nest in the same way.
    QTest::newRow("100,000 negations") << "A = " + QStringLiteral("not ").repeated(100'000) + "1";
    QTest::newRow("100,000 signs") << "A = " + QString(100'000, '-') + "1";
    QTest::newRow("100,000 lambdas") << "A = " + QStringLiteral("lambda: ").repeated(100'000) + "1";
    QTest::newRow("100,000 conditionals") << "A = " + QStringLiteral("1 if 2 else ").repeated(100'000) + "3";
    QString blocks;
    // The loop includes the limit and so writes one header too many. With a limit of 2 the headers
    // would have 0, 1 and 2 spaces and `pass` 3; that body keeps a missing block from being the
    // reason for refusal.
    for (int depth = 0; depth <= statement_syntax::MAX_STATEMENT_NESTING; ++depth)
        blocks += QString(depth, ' ') + "if x:\n";
    QTest::newRow("blocks past the limit") << blocks + QString(statement_syntax::MAX_STATEMENT_NESTING + 1, ' ') + "pass";
}

void tst_LiteralStatements::syntax_errors()
{
    QFETCH(QString, text);
    // Rows are not told apart by message, so each text should contain just one kind of error.
    QVERIFY_THROWS_EXCEPTION(LiteralSyntaxError, read_literal_assignments(text, NAMES));
}

// Objective: nesting up to the limit is read as usual.
void tst_LiteralStatements::nesting_at_the_limit()
{
    // B is not asked for, but its signs are still parsed: if they were refused at the limit, the
    // entry for A would be lost as well.
    const QString text = "A = " + QString(statement_syntax::MAX_STATEMENT_NESTING, '[') + QString(statement_syntax::MAX_STATEMENT_NESTING, ']')
                         + "\nB = " + QString(statement_syntax::MAX_STATEMENT_NESTING, '-') + "1";
    const QList<LiteralAssignment> read = read_literal_assignments(text, {"A"});
    QCOMPARE(read.size(), 1);
    QVERIFY(read.first().value);
    // Checking the outermost kind is enough, since a refused level would have thrown before this.
    QCOMPARE(read.first().value->kind, Literal::Kind::List);
}

TORVEL_TEST_APPLESS_MAIN(tst_LiteralStatements)
#include "tst_literal_statements.moc"
