// Objective: the Jotter reads indented text into the forest a writer means (tabs choose the level,
// a line goes under the nearest shallower line, blank and tab-only lines change nothing), and
// refuses space indents, lines past the deepest level and skipped levels with messages naming the
// line, the items and the writer's own level labels.
#include "outline/jotter_outline.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Feeds literal outlines to parse_jotter_outline and compares the result as strings, so a failing
// row shows the whole difference. Each _data slot fills a table, and Qt Test runs the slot of the
// same name once per row. A label's index in the list equals the number of tabs in front of the
// line. Accepted text has to leave the error empty and is judged by the forest's shape or
// positions, while refused text has to give the exact message.
const QStringList DEFAULT_LABELS{"Book", "Act", "Chapter", "Scene", "Card"};

// "Type:name" per node, children in brackets, siblings separated by ", ".
QString shape(const QList<JotterNode>& nodes)
{
    QStringList parts;
    // Recurses into the children, so "B\n\tA" becomes "Book:B[Act:A]"; a leaf gets no brackets and
    // an empty list gives an empty string. Names are not escaped, so a test name holding a comma
    // or bracket would make the result ambiguous.
    for (const JotterNode& node : nodes)
        parts.append(node.type + ":" + node.name + (node.children.isEmpty() ? "" : "[" + shape(node.children) + "]"));
    return parts.join(", ");
}

// "line/column" of every node, depth first.
QStringList positions(const QList<JotterNode>& nodes)
{
    QStringList found;
    // Streaming one QStringList into another appends its elements, so the children's entries land
    // flat, right after their parent's.
    for (const JotterNode& node : nodes)
        found << QStringLiteral("%1/%2").arg(node.line_no).arg(node.col) << positions(node.children);
    return found;
}

}  // namespace

class tst_JotterOutline : public QObject {
    Q_OBJECT
private slots:
    void forest_data();
    void forest();
    void line_numbers_count_skipped_lines();
    void refusals_data();
    void refusals();
};

void tst_JotterOutline::forest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("book down to card") << "B\n\tA\n\t\tC\n\t\t\tS\n\t\t\t\tK"
                                       << "Book:B[Act:A[Chapter:C[Scene:S[Card:K]]]]";
    QTest::newRow("siblings and steps back up") << "B\n\tA1\n\t\tC1\n\t\tC2\n\tA2\nB2\n\tA3"
                                                << "Book:B[Act:A1[Chapter:C1, Chapter:C2], Act:A2], Book:B2[Act:A3]";
    // The level comes from the tab count, not the depth in the forest: two tabs make a Chapter
    // even with no Book or Act above it.
    QTest::newRow("roots at a deeper column") << "\t\tC1\n\t\t\tS\n\t\tC2"
                                              << "Chapter:C1[Scene:S], Chapter:C2";
    // No line above C is shallower than its two tabs, so it becomes a second root, and T then goes
    // under C rather than S.
    QTest::newRow("a shallower line after a deep root starts a root") << "\t\t\tS\n\t\tC\n\t\t\tT"
                                                                      << "Scene:S, Chapter:C[Scene:T]";
    // The line of six tabs is past the deepest column and the one of three spaces has a space
    // indent, yet neither is refused because they hold no name.
    QTest::newRow("blank, spaces-only and tabs-only lines change nothing") << "B\n\n   \n\t\t\t\n\t\t\t\t\t\t\n\tA"
                                                                           << "Book:B[Act:A]";
    QTest::newRow("names trimmed, inner spaces kept") << "B  \n\tThe  long act \t"
                                                      << "Book:B[Act:The  long act]";
    QTest::newRow("Windows line ends") << "B\r\n\tA\r\n"
                                       << "Book:B[Act:A]";
    QTest::newRow("empty text") << ""
                                << "";
    QTest::newRow("only white space") << " \n\t\n\n"
                                      << "";
}

void tst_JotterOutline::forest()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const JotterParse parse = parse_jotter_outline(text, DEFAULT_LABELS);
    // Compared before the shape, so an unexpected refusal shows its message.
    QCOMPARE(parse.error, QString());
    QCOMPARE(shape(parse.roots), expected);
}

void tst_JotterOutline::line_numbers_count_skipped_lines()
{
    const JotterParse parse = parse_jotter_outline("\n\tA\n\n\t\t\n\t\tC\n\t\t\tS", DEFAULT_LABELS);
    QCOMPARE(parse.error, QString());
    QCOMPARE(positions(parse.roots), (QStringList{"2/1", "5/2", "6/3"}));
}

void tst_JotterOutline::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("error");

    const QString space_hint = "\n\nPlease use tabs only to indent \u2014 one tab per hierarchy level.";
    QTest::newRow("space at the start") << " B" << DEFAULT_LABELS << "Line 1: indentation uses a space." + space_hint;
    QTest::newRow("space after a tab") << "B\n\t A" << DEFAULT_LABELS
                                       << "Line 2: indentation uses a space." + space_hint;
    QTest::newRow("blank lines count") << "B\n\n\n \tA" << DEFAULT_LABELS
                                       << "Line 4: indentation uses a space." + space_hint;

    const QString depth_hint = "\n\nThe Jotter supports 5 columns (4 tabs maximum).";
    // K at four tabs is the deepest level allowed, so X fails for its depth and not for a skipped
    // level.
    QTest::newRow("five tabs") << "B\n\tA\n\t\tC\n\t\t\tS\n\t\t\t\tK\n\t\t\t\t\tX" << DEFAULT_LABELS
                               << "Line 6: indented past the deepest level (Card)." + depth_hint;
    QTest::newRow("five tabs on a first line")
        << "\t\t\t\t\tX" << DEFAULT_LABELS << "Line 1: indented past the deepest level (Card)." + depth_hint;

    // Y is in column 1 and X in column 3, so the message has to name the label of column 2.
    QTest::newRow("scene right under an act") << "\tY\n\t\t\tX" << DEFAULT_LABELS
                                              << "Line 2: 'X' is a Scene, but the previous item ('Y') is a Act.\n\n"
                                                 "There needs to be at least one Chapter between them.\n\n"
                                                 "Add a line at the Chapter indent level first.";
    // These labels differ from the defaults in four places, which shows that the message takes its
    // words from the list passed in.
    QTest::newRow("card under a chapter, in the writer's words")
        << "B\n\tA\n\t\tC\n\t\t\t\tK" << QStringList{"Volume", "Part", "Section", "Sequence", "Card"}
        << "Line 4: 'K' is a Card, but the previous item ('C') is a Section.\n\n"
           "There needs to be at least one Sequence between them.\n\n"
           "Add a line at the Sequence indent level first.";
    QTest::newRow("the first refusal wins") << "B\n\t\tC\n X" << DEFAULT_LABELS
                                            << "Line 2: 'C' is a Chapter, but the previous item ('B') is a Book.\n\n"
                                               "There needs to be at least one Act between them.\n\n"
                                               "Add a line at the Act indent level first.";
}

void tst_JotterOutline::refusals()
{
    QFETCH(QString, text);
    QFETCH(QStringList, labels);
    QFETCH(QString, error);
    const JotterParse parse = parse_jotter_outline(text, labels);
    QCOMPARE(parse.error, error);
    // Valid lines ahead of the refused one must not come back as a partial forest.
    QVERIFY(parse.roots.isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_JotterOutline)
#include "tst_jotter_outline.moc"
