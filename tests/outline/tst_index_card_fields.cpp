// Objective: text pasted into an index card's title or summary arrives without invisible
// formatting characters (and as one line in a title), a summary never holds more than its word
// limit, and the fields leave drops to the card grid around them.
#include "outline/limited_text_edits.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

// Runs the paste cleaning first on its own, as a plain function over tables of strings, and then
// through real title and summary fields driven by keys, a menu action or direct calls. A slot
// whose name ends in _data fills the table for the slot named without that ending, which Qt Test
// then runs once per row. The tests share no fields: each one builds its own on the stack. The
// clipboard is shared by the whole application, so a paste test sets it before it pastes.
class tst_IndexCardFields : public QObject {
    Q_OBJECT
private slots:
    void sanitize_pasted_text_data();
    void sanitize_pasted_text();
    void sanitize_reads_only_plain_text();
    void paste_into_fields_data();
    void paste_into_fields();
    void title_menu_paste_is_cleaned();
    void typing_past_the_word_limit_truncates();
    void loading_a_text_is_not_an_edit();
    void fields_leave_drops_to_the_grid();
};

namespace {

// Joins "w1", "w2" and so on, with the separator only between words: a count of 3 gives "w1 w2
// w3", and 0 gives an empty string.
QString numbered_words(int count, const QString& separator = QStringLiteral(" "))
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(separator);
}

}  // namespace

void tst_IndexCardFields::sanitize_pasted_text_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("single_line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << true << QString();
    QTest::newRow("zero-width space between letters") << QStringLiteral("a\u200Bb") << true << QStringLiteral("ab");
    QTest::newRow("CR LF becomes LF") << QStringLiteral("one\r\ntwo") << false << QStringLiteral("one\ntwo");
    // The second CR ends the text and still becomes a line break, so multi-line cleaning does not
    // trim the end.
    QTest::newRow("lone CR becomes LF") << QStringLiteral("one\rtwo\r") << false << QStringLiteral("one\ntwo\n");
    QTest::newRow("multi-line keeps tabs and space runs")
        << QStringLiteral("a\t b  c\n\nd") << false << QStringLiteral("a\t b  c\n\nd");
    QTest::newRow("two lines become one") << QStringLiteral("one\ntwo") << true << QStringLiteral("one two");
    QTest::newRow("CR LF in a single line") << QStringLiteral("one\r\ntwo") << true << QStringLiteral("one two");
    QTest::newRow("tabs and runs collapse") << QStringLiteral("a\t\tb   c \n d") << true << QStringLiteral("a b c d");
    // Taking out the soft hyphen leaves two spaces side by side. They collapse to one only if
    // removal comes before the collapsing of runs.
    QTest::newRow("removed character leaves a run") << QStringLiteral("a \u00AD b") << true << QStringLiteral("a b");
    // QString::simplified() would turn the no-break space into an ordinary one, so it cannot stand
    // in for the collapsing done here.
    QTest::newRow("other white space is kept") << QStringLiteral("a\u00A0b") << true << QStringLiteral("a\u00A0b");
    // Multi-line mode keeps the collapsing of white space out of these rows, so "xy" can only come
    // from the character being removed. The code point in the row name tells which one failed.
    for (const char16_t invisible : {u'\u200B', u'\u200C', u'\u200D', u'\u200E', u'\u200F', u'\u202A', u'\u202B',
                                     u'\u202C', u'\u202D', u'\u202E', u'\u2060', u'\uFEFF', u'\u00AD'})
        QTest::addRow("U+%04X removed", unsigned(invisible))
            << QStringLiteral("x") + QChar(invisible) + QStringLiteral("y") << false << QStringLiteral("xy");
}

void tst_IndexCardFields::sanitize_pasted_text()
{
    QFETCH(QString, source);
    QFETCH(bool, single_line);
    QFETCH(QString, expected);
    QCOMPARE(_sanitize_pasted_text(source, single_line), expected);
}

void tst_IndexCardFields::sanitize_reads_only_plain_text()
{
    QMimeData html_only;
    html_only.setHtml(QStringLiteral("<b>bold</b>"));
    QCOMPARE(_sanitize_pasted_text(&html_only, false), QString());
    // The cast picks the overload that takes clipboard data; null counts as nothing to paste.
    QCOMPARE(_sanitize_pasted_text(static_cast<const QMimeData*>(nullptr), true), QString());
    QMimeData text;
    text.setText(QStringLiteral("one\r\n\u200Btwo"));
    QCOMPARE(_sanitize_pasted_text(&text, true), QStringLiteral("one two"));
}

void tst_IndexCardFields::paste_into_fields_data()
{
    QTest::addColumn<bool>("title");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    // The brackets in the expected text prove two things: the paste lands at the caret, and the
    // caret ends up behind it. Otherwise "]" would appear before or inside the pasted text.
    QTest::newRow("title: zero-width space") << true << QStringLiteral("a\u200Bb") << QStringLiteral("[ab]");
    QTest::newRow("title: two lines") << true << QStringLiteral("first\nsecond") << QStringLiteral("[first second]");
    QTest::newRow("summary: CR LF lines")
        << false << QStringLiteral("first\r\nsecond\u200D") << QStringLiteral("[first\nsecond]");
}

// Pastes with the platform's paste keys between "[" and "]" typed around it.
void tst_IndexCardFields::paste_into_fields()
{
    QFETCH(bool, title);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QGuiApplication::clipboard()->setText(clipboard);
    LimitedLineEdit line;
    LimitedTextEdit summary;
    // The two field types are unrelated pointers, so one branch is cast to give the conditional a
    // common type.
    QWidget* field = title ? static_cast<QWidget*>(&line) : &summary;
    QTest::keyClicks(field, QStringLiteral("["));
    QTest::keySequence(field, QKeySequence::Paste);
    QTest::keyClicks(field, QStringLiteral("]"));
    QCOMPARE(title ? line.text() : summary.toPlainText(), expected);
}

// The menu's Paste is a separate way in from the paste keys and must reach the same cleaning.
void tst_IndexCardFields::title_menu_paste_is_cleaned()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("one\n\u200Btwo"));
    LimitedLineEdit line;
    std::unique_ptr<QMenu> menu(line.create_context_menu());
    const QList<QAction*> actions = menu->actions();
    // Matching only the start of the label allows for a shortcut text behind it.
    const auto paste = std::find_if(actions.begin(), actions.end(),
                                    [](const QAction* action) { return action->text().startsWith("&Paste"); });
    QVERIFY(paste != actions.end());
    (*paste)->trigger();
    QCOMPARE(line.text(), QStringLiteral("one two"));
}

void tst_IndexCardFields::typing_past_the_word_limit_truncates()
{
    LimitedTextEdit summary;
    QCOMPARE(summary.max_words(), SUMMARY_WORD_LIMIT);
    // Keeps the text as a listener reads it at each change signal, to show whether an over-long
    // version was ever the last one announced.
    QStringList seen;
    connect(&summary, &QPlainTextEdit::textChanged, this, [&] { seen << summary.toPlainText(); });
    // Exactly at the limit the writer's own spacing stays.
    summary.setPlainText(numbered_words(150, QStringLiteral("  \n")));
    QCOMPARE(summary.toPlainText(), numbered_words(150, QStringLiteral("  \n")));
    summary.moveCursor(QTextCursor::End);
    // The space adds no word and leaves the count at 150; the "n" then starts word 151 and
    // triggers the cut.
    QTest::keyClicks(&summary, QStringLiteral(" n"));
    // Cutting also rewrites the spacing: the two spaces and line break between words are now
    // single spaces.
    QCOMPARE(summary.toPlainText(), numbered_words(150));
    // The caret stays at the end, at position 641 (492 letters and digits plus 149 spaces), so the
    // writer can go on from there.
    QCOMPARE(summary.textCursor().position(), int(numbered_words(150).size()));
    // Listeners see the text already cut to the limit.
    QCOMPARE(seen.last(), numbered_words(150));

    LimitedTextEdit short_summary(3);
    // Text set by the program is cut as well. The tab and the blank line each separate words,
    // which makes five words here, of which three stay.
    short_summary.setPlainText(QStringLiteral("one\ttwo\n\nthree four five"));
    QCOMPARE(short_summary.toPlainText(), QStringLiteral("one two three"));
}

void tst_IndexCardFields::loading_a_text_is_not_an_edit()
{
    LimitedTextEdit summary;
    // The spy is attached before the load, so a signal sent during it would be counted.
    QSignalSpy changes(&summary, &QPlainTextEdit::textChanged);
    summary.load_text(QStringLiteral("loaded"));
    QCOMPARE(summary.toPlainText(), QStringLiteral("loaded"));
    QCOMPARE(changes.count(), 0);
}

void tst_IndexCardFields::fields_leave_drops_to_the_grid()
{
    LimitedLineEdit line;
    LimitedTextEdit summary;
    QVERIFY(!line.acceptDrops());
    QVERIFY(!summary.acceptDrops());
    // In a scroll area the viewport is the widget under the pointer, so it has to refuse drops too
    // before Qt offers them to a parent.
    QVERIFY(!summary.viewport()->acceptDrops());
}

TORVEL_TEST_MAIN(tst_IndexCardFields)
#include "tst_index_card_fields.moc"
