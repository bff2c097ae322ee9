// Objective: the searches and questions the publishing passes ask of HTML text answer exactly as
// Qt's own would: a character is found by its position whatever other characters share one of its
// bytes, a word is found only whole, tag names compare in any case as Qt folds them (also beyond
// ASCII), and whether a stretch shows text is what its plain text, trimmed, says.
#include "publishing/html_tags.h"
#include "support/test_main.h"

#include <QtTest>

// Holds the HTML search helpers to the answers of the Qt calls they stand in for. Data rows give
// an input with its answer written by hand, and the test functions compare the helper both with
// that answer and with Qt's own result for the same input. A row with a wrong expectation
// therefore fails as surely as a helper that drifts from Qt. Several slots share the name of the
// function they test, so those calls need the leading ::.
class tst_HtmlTags : public QObject {
    Q_OBJECT
private slots:
    void find_char_data();
    void find_char();
    void find_last_char_data();
    void find_last_char();
    void find_text_data();
    void find_text();
    void tag_names_data();
    void tag_names();
    void shows_text_data();
    void shows_text();
};

void tst_HtmlTags::find_char_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    QTest::newRow("first") << "a<b<c" << 0 << 1;
    QTest::newRow("from a later place") << "a<b<c" << 2 << 3;
    // The start position itself is searched: from 3 finds the character at 3.
    QTest::newRow("at the very end") << "abc<" << 3 << 3;
    QTest::newRow("none after from") << "a<b" << 2 << -1;
    // A start beyond the text is allowed and finds nothing.
    QTest::newRow("from past the end") << "a<b" << 7 << -1;
    QTest::newRow("empty") << "" << 0 << -1;
    // U+013C and U+3C00 each hold the byte of "<" (0x3C), in one half or the other.
    QTest::newRow("a character sharing the low byte") << QStringLiteral("\u013Cx<") << 0 << 2;
    // Two such characters come first, so a search that matched single bytes would answer 0 instead
    // of 2.
    QTest::newRow("a character sharing the high byte") << QStringLiteral("\u3C00\u3C00<") << 0 << 2;
    QTest::newRow("only characters sharing a byte") << QStringLiteral("\u013C\u3C00\u013C") << 0 << -1;
}

void tst_HtmlTags::find_char()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, found);
    QCOMPARE(::find_char(text, u'<', from), qsizetype(found));
    QCOMPARE(::find_char(text, u'<', from), text.indexOf(u'<', from));
}

void tst_HtmlTags::find_last_char_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("found");
    QTest::newRow("the last") << "a<b<c" << 5 << 3;
    // The end is exclusive: with end 3 the "<" at 3 is out of reach and the one at 1 is found.
    QTest::newRow("not at the end itself") << "a<b<c" << 3 << 1;
    QTest::newRow("none before the end") << "ab<c" << 2 << -1;
    QTest::newRow("from the very start") << "<abc" << 0 << -1;
    // The text is 302 characters long with its "<" at 1, so the search has to go back over 300
    // letters before it meets a match.
    QTest::newRow("far back") << "x<" + QString(300, u'a') << 302 << 1;
    QTest::newRow("a character sharing a byte") << QStringLiteral("<\u013C\u3C00") << 3 << 0;
}

void tst_HtmlTags::find_last_char()
{
    QFETCH(QString, text);
    QFETCH(int, end);
    QFETCH(int, found);
    QCOMPARE(::find_last_char(text, u'<', end), qsizetype(found));
    // first(end) cuts off the same stretch for Qt to search. It requires end to be no greater than
    // the length of the text, so new rows must keep to that.
    QCOMPARE(::find_last_char(text, u'<', end), QStringView(text).first(end).lastIndexOf(u'<'));
}

void tst_HtmlTags::find_text_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("needle");
    // The anchor is the index, within the needle, of the character the search goes by: 1 in "</p"
    // is the slash, 6 in "insert-" is the hyphen. It must never change the answer.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    QTest::newRow("whole") << "<p>a</p>"
                           << "</p" << 0 << 0 << 4;
    // "</" at 5 begins "</span>", so the search has to go on to 12.
    QTest::newRow("after a near miss") << "<pre></span></p>"
                                       << "</p" << 0 << 0 << 12;
    QTest::newRow("cut off at the end") << "<p>a</"
                                        << "</p" << 0 << 0 << -1;
    QTest::newRow("at the end") << "a</p"
                                << "</p" << 0 << 0 << 1;
    QTest::newRow("past from") << "</p></p>"
                               << "</p" << 0 << 1 << 4;
    QTest::newRow("by a later character") << "<pre></span></p>"
                                          << "</p" << 1 << 0 << 12;
    QTest::newRow("by a later character, from its start") << "a</p"
                                                          << "</p" << 1 << 1 << 1;
    // The start limits where the match begins, not where its anchor lies. The slash at 2 is within
    // reach, but its match would begin at 1, before the start, so the answer is 4.
    QTest::newRow("by a later character, past from") << "a</p</p"
                                                     << "</p" << 1 << 2 << 4;
    // The first hyphen, at 4, would put the start of the word at 4 - 6 = -2, before the text. It
    // has to be passed over for the hyphen at 18, which gives 18 - 6 = 12.
    QTest::newRow("by the last character") << "text-indent insert-note-1"
                                           << "insert-" << 6 << 0 << 12;
    // The hyphen at 5 would put the start at -1, so there is no match, though the rest of the word
    // fits.
    QTest::newRow("by the last character, cut off") << "nsert-"
                                                    << "insert-" << 6 << 0 << -1;
}

void tst_HtmlTags::find_text()
{
    QFETCH(QString, html);
    QFETCH(QString, needle);
    QFETCH(int, anchor);
    QFETCH(int, from);
    QFETCH(int, found);
    // The start comes before the anchor in this call, the other way round from the columns; both
    // are integers, so a swap would compile.
    QCOMPARE(::find_text(html, needle, from, anchor), qsizetype(found));
    QCOMPARE(::find_text(html, needle, from, anchor), html.indexOf(needle, from));
}

void tst_HtmlTags::tag_names_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("one case") << "<table>"
                              << "<table>" << true;
    QTest::newRow("other case") << "<TaBlE>"
                                << "<table>" << true;
    // A name that merely begins with the other is a different name.
    QTest::newRow("longer") << "<tables>"
                            << "<table>" << false;
    QTest::newRow("same length") << "<tabla>"
                                 << "<table>" << false;
    QTest::newRow("other first letter") << "<div>"
                                        << "<dl>" << false;
    // Qt folds the long s (U+017F) to "s", as it folds any letter beyond ASCII.
    QTest::newRow("beyond ASCII") << QStringLiteral("<\u017Ftyle>") << "<style>" << true;
    QTest::newRow("beyond ASCII, other") << QStringLiteral("<\u00E9tyle>") << "<style>" << false;
}

void tst_HtmlTags::tag_names()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const std::optional<HtmlTag> mine = next_html_tag(first, 0);
    const std::optional<HtmlTag> theirs = next_html_tag(second, 0);
    // Stops the row if either text yields no tag, before the optionals are read below.
    QVERIFY(mine && theirs);
    QCOMPARE(mine->same_name(*theirs), same);
    QCOMPARE(theirs->same_name(*mine), same);
    // Kept in a variable because a QLatin1StringView does not own its bytes. The long s stands in
    // the first column for a reason: Latin-1 cannot hold it, while the second names are plain
    // ASCII and convert without loss.
    const QByteArray second_name = theirs->name.toLatin1();
    QCOMPARE(mine->is(QLatin1StringView(second_name)), same);
    QCOMPARE(mine->is(QLatin1StringView(second_name)), mine->name.compare(theirs->name, Qt::CaseInsensitive) == 0);
}

void tst_HtmlTags::shows_text_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("shows");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("blanks and line ends") << " \t\n " << false;
    QTest::newRow("an empty span") << "<span> </span>" << false;
    // The references are decoded before the question is asked, and a no-break space counts as
    // blank, whether written by name or by number.
    QTest::newRow("no-break spaces") << "&nbsp;<b>&#160;</b>&#x20;" << false;
    QTest::newRow("an ideographic space") << QStringLiteral("\u3000") << false;
    QTest::newRow("a word in tags") << "<span> <b>x</b></span>" << true;
    QTest::newRow("an ampersand") << "&amp;" << true;
    // A reference that cannot be decoded stays as the characters it is written with, and those are
    // text.
    QTest::newRow("an unknown reference") << "&bogus;" << true;
    QTest::newRow("a reference without its end") << "&nbsp" << true;
    // Read as a number this would be 32, a blank; the excess of digits keeps it from being
    // decoded, so it shows.
    QTest::newRow("a reference too long to be one") << "&#0000000000032;" << true;
    QTest::newRow("a surrogate code") << "&#xD800;" << true;
    QTest::newRow("beyond the first plane") << "&#x1F600;" << true;
    QTest::newRow("a comment is no tag") << "<!-- c -->" << true;
}

void tst_HtmlTags::shows_text()
{
    QFETCH(QString, html);
    QFETCH(bool, shows);
    QCOMPARE(html_shows_text(html), shows);
    // This is the rule that the helper has to keep: the answer is true exactly when the plain text
    // still holds something after trimming.
    QCOMPARE(html_shows_text(html), !html_plain_text(html).trimmed().isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_HtmlTags)
#include "tst_html_tags.moc"
