// Objective: the mentions of an Atlas item are found as a writer reads the scene: the full name
// across a line break and in any case, each other name on its own, never a name's first word or a
// longer word, punctuation in a name taken literally; excerpts keep 22 words on either side,
// windows that meet become one, and the excerpt is safe rich text. The search's text cache reads a
// scene again after any edit, and a cancelled search stops.
#include "atlas/atlas_mentions.h"
#include "atlas/mention_search.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// "w1 w2 ... wN" with `name` put in place of the words at the given (0-based) positions.
QString words_with(int count, const QString& name, const QList<int>& at)
{
    // Numbering starts at w0, so a word's number equals its position and the expected windows can
    // be read straight off the positions in `at`.
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << (at.contains(i) ? name : QStringLiteral("w%1").arg(i));
    return words.join(u' ');
}

// The words from `first` to `last` of words_with, the name bold, with the cut marks.
QString excerpt_of(int count, const QString& name, const QList<int>& at, int first, int last)
{
    QStringList words;
    // Both ends are included, and positions in `at` outside first..last play no part, so one
    // excerpt of several is described by its own hit alone.
    for (int i = first; i <= last; ++i)
        words << (at.contains(i) ? QStringLiteral("<b>%1</b>").arg(name) : QStringLiteral("w%1").arg(i));
    // A cut mark stands only on a side where words were left out: first = 0 gives none in front,
    // last = count - 1 none behind.
    return (first > 0 ? QStringLiteral("… ") : QString()) + words.join(u' ')
           + (last < count - 1 ? QStringLiteral(" …") : QString());
}

// Runs the whole chain as one step: names to terms, terms to pattern, book text to plain text,
// plain text to excerpts. The screenplay side stays empty.
QStringList excerpts_for(const QString& name, const QString& nicknames, const QString& book_html)
{
    const std::optional<QRegularExpression> pattern = mention_pattern(mention_terms(name, nicknames));
    // The marker text keeps a missing pattern apart from a search without hits, so rows that
    // expect no excerpts cannot pass merely because no pattern was built.
    return pattern ? mention_excerpts(mention_plain_text(book_html, {}), *pattern) : QStringList{"(no pattern)"};
}

}  // namespace

// Qt Test runs each private slot as a test and fills the table for a slot X from X_data first.
// Column names and types there must agree with the QFETCH lines in X.
class tst_AtlasMentions : public QObject {
    Q_OBJECT
private slots:
    void terms_data();
    void terms();
    void excerpts_data();
    void excerpts();
    void screenplay_text_is_searched_too();
    void cache_reads_an_edited_scene_again();
    void cache_starts_over_when_full();
    void cancelled_search_stops();
};

void tst_AtlasMentions::terms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nicknames");
    QTest::addColumn<QStringList>("terms");
    QTest::newRow("name and other names")
        << "Grey Tower"
        << "Spire, the Old Keep" << QStringList{"Grey Tower", "Spire", "the Old Keep"};
    QTest::newRow("markup left out of the name") << "<b>Grey</b> Tower"
                                                 << "" << QStringList{"Grey Tower"};
    // A blank name adds no term, so the list starts with the first usable other name.
    QTest::newRow("empty parts dropped") << "  "
                                         << " , Spire,," << QStringList{"Spire"};
    // The first spelling is the one kept: "SPIRE" and "spire" both give way to the name "Spire",
    // and the order stays.
    QTest::newRow("repeats dropped ignoring case") << "Spire"
                                                   << "SPIRE, spire, Keep" << QStringList{"Spire", "Keep"};
    QTest::newRow("inner white space one blank") << "Grey   Tower"
                                                 << "" << QStringList{"Grey Tower"};
    QTest::newRow("nothing") << ""
                             << "" << QStringList{};
}

void tst_AtlasMentions::terms()
{
    QFETCH(QString, name);
    QFETCH(QString, nicknames);
    QFETCH(QStringList, terms);
    QCOMPARE(mention_terms(name, nicknames), terms);
    // No terms must mean no pattern, and one or more terms must give one; the later tests that
    // dereference the optional directly depend on this.
    QCOMPARE(mention_pattern(terms).has_value(), !terms.isEmpty());
}

void tst_AtlasMentions::excerpts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nicknames");
    QTest::addColumn<QString>("html");  // the scene's book text
    QTest::addColumn<QStringList>("excerpts");

    // The line break counts as the blank between the two words. The excerpt shows the scene's own
    // lower case, not the spelling of the name.
    QTest::newRow("full name across a line break, in lower case")
        << "Grey Tower"
        << "Spire"
        << "<p>They reached the grey<br>tower at dusk.</p>"
        << QStringList{"They reached the <b>grey tower</b> at dusk."};
    QTest::newRow("full name across paragraphs")
        << "Grey Tower"
        << "Spire"
        << "<p>the Grey</p><p>Tower</p>" << QStringList{"the <b>Grey Tower</b>"};
    QTest::newRow("the other name alone") << "Grey Tower"
                                          << "Spire"
                                          << "<p>The Spire rose.</p>" << QStringList{"The <b>Spire</b> rose."};
    // Both words of the name occur, but not next to each other, so neither counts.
    QTest::newRow("the first word alone is no mention") << "Grey Tower"
                                                        << "Spire"
                                                        << "<p>Grey skies over the tower.</p>" << QStringList{};
    // Covers a letter after the name, letters on both sides ("inspired" contains "spire") and a
    // digit in front.
    QTest::newRow("a longer word is no mention") << "Grey Tower"
                                                 << "Spire"
                                                 << "<p>Spires and inspired 2Spire</p>" << QStringList{};
    QTest::newRow("punctuation may follow") << "Grey Tower"
                                            << "Spire"
                                            << "<p>(Spire's bell)</p>" << QStringList{"(<b>Spire</b>'s bell)"};
    // An unescaped dot would also match the X in "StX Ives" and make a second hit.
    QTest::newRow("a dot is a dot") << "St. Ives"
                                    << ""
                                    << "<p>StX Ives, then St. Ives</p>"
                                    << QStringList{"StX Ives, then <b>St. Ives</b>"};
    // Unescaped, "[North]" would be a character class and "Gate N" would match. These names also
    // begin or end with a bracket, where a plain \b next to a blank finds no word boundary.
    QTest::newRow("brackets are brackets") << "Gate [North]"
                                           << "(Old) Gate"
                                           << "<p>Gate N and Gate [North] or (Old) Gate</p>"
                                           << QStringList{"Gate N and <b>Gate [North]</b> or <b>(Old) Gate</b>"};
    // The shorter term comes first in the list, and a regular expression takes the first
    // alternative that fits, so list order alone would mark only "Spire" in "Spire Hall".
    QTest::newRow("the longest name wins") << "Spire"
                                           << "Spire Hall"
                                           << "<p>at Spire Hall</p>" << QStringList{"at <b>Spire Hall</b>"};
    // The entities are decoded for searching and escaped again in the excerpt, so the bold tags
    // are its only real markup.
    QTest::newRow("ampersand and angle brackets escaped")
        << "Spire"
        << ""
        << "<p>Tom &amp; Spire &lt;3 &gt;</p>" << QStringList{"Tom &amp; <b>Spire</b> &lt;3 &gt;"};
    // Text without tags is not decoded: "&amp;" is five literal characters, and its ampersand is
    // escaped once more.
    QTest::newRow("plain text taken as it is") << "Spire"
                                               << ""
                                               << "Spire &amp; sea" << QStringList{"<b>Spire</b> &amp;amp; sea"};

    const QString spire = QStringLiteral("Spire");
    // The windows are 40 - 22 = 18 to 62 and 48 to 70 + 22 = 92. They overlap, so one excerpt
    // covers 18 to 92.
    QTest::newRow("30 words apart: one excerpt")
        << spire << "" << words_with(100, spire, {40, 70}) << QStringList{excerpt_of(100, spire, {40, 70}, 18, 92)};
    // 10 - 22 is cut off at 0, giving 0 to 32; the second window is 38 to 82. Words 33 to 37
    // appear in neither.
    QTest::newRow("50 words apart: two excerpts")
        << spire << "" << words_with(120, spire, {10, 60})
        << QStringList{excerpt_of(120, spire, {10}, 0, 32), excerpt_of(120, spire, {60}, 38, 82)};
    // The second window starts at 54 - 22 = 32, the last word of the first, and one shared word is
    // enough to join them.
    QTest::newRow("windows that just meet: one excerpt")
        << spire << "" << words_with(100, spire, {10, 54}) << QStringList{excerpt_of(100, spire, {10, 54}, 0, 76)};
    // Here the second window starts at 33, right after 32. No word is lost between them, yet
    // without a shared word they stay apart.
    QTest::newRow("windows one word apart: two excerpts")
        << spire << "" << words_with(100, spire, {10, 55})
        << QStringList{excerpt_of(100, spire, {10}, 0, 32), excerpt_of(100, spire, {55}, 33, 77)};
    // The window is cut off at both ends of the text, so neither cut mark appears.
    QTest::newRow("the whole text") << spire << "" << words_with(10, spire, {5})
                                    << QStringList{excerpt_of(10, spire, {5}, 0, 9)};
}

void tst_AtlasMentions::excerpts()
{
    QFETCH(QString, name);
    QFETCH(QString, nicknames);
    QFETCH(QString, html);
    QFETCH(QStringList, excerpts);
    QCOMPARE(excerpts_for(name, nicknames, html), excerpts);
}

void tst_AtlasMentions::screenplay_text_is_searched_too()
{
    const QRegularExpression pattern = *mention_pattern({QStringLiteral("Spire")});
    // The book text comes first, then the screenplay text, with white space between them;
    // otherwise "the" and "SPIRE" would run together and the name would not be found.
    const QString text = mention_plain_text(QStringLiteral("<p>North of the</p>"), QStringLiteral("<p>SPIRE</p>"));
    QCOMPARE(mention_excerpts(text, pattern), QStringList{"North of the <b>SPIRE</b>"});
}

// A scene edited to a text of the same length is read again, not taken from the cache.
void tst_AtlasMentions::cache_reads_an_edited_scene_again()
{
    MentionTextCache cache;
    MentionScene scene{QStringLiteral("s1"), 1, QStringLiteral("<p>Spire</p>"), {}};
    QVERIFY(cache.plain_text(scene).contains(QLatin1String("Spire")));
    // Id, version and length all stay the same here, so only the content tells the cache that its
    // text is out of date.
    scene.book_html = QStringLiteral("<p>Sprie</p>");
    QVERIFY(cache.plain_text(scene).contains(QLatin1String("Sprie")));
    scene.version = 2;
    scene.book_html = QStringLiteral("<p>Other</p>");
    QVERIFY(cache.plain_text(scene).contains(QLatin1String("Other")));
    // Three reads leave two entries: the edit under version 1 took the place of the first text,
    // while version 2 added an entry.
    QCOMPARE(cache.size(), 2);
}

void tst_AtlasMentions::cache_starts_over_when_full()
{
    MentionTextCache cache;
    for (int i = 0; i < MentionTextCache::MAX_ENTRIES; ++i)
        cache.plain_text({QString::number(i), 1, QStringLiteral("x"), {}});
    // Reaching the limit exactly drops nothing yet.
    QCOMPARE(cache.size(), MentionTextCache::MAX_ENTRIES);
    cache.plain_text({QString::number(0), 1, QStringLiteral("x"), {}});  // held already: kept
    QCOMPARE(cache.size(), MentionTextCache::MAX_ENTRIES);
    // A scene not yet held, arriving at a full cache, clears all the entries before it is stored,
    // so the count falls to 1 rather than staying at the limit.
    cache.plain_text({QStringLiteral("new"), 1, QStringLiteral("x"), {}});
    QCOMPARE(cache.size(), 1);
}

void tst_AtlasMentions::cancelled_search_stops()
{
    MentionTextCache cache;
    const QList<MentionScene> scenes{{QStringLiteral("a"), 1, QStringLiteral("Spire"), {}},
                                     {QStringLiteral("b"), 1, QStringLiteral("Spire"), {}}};
    const QRegularExpression pattern = *mention_pattern({QStringLiteral("Spire")});
    std::atomic_bool cancelled = false;
    QCOMPARE(find_mentions(scenes, pattern, cache, cancelled).size(), 2);
    cancelled = true;
    // The flag is set before the call and the same scenes gave two results above, so the empty
    // list can only come from the cancellation.
    QVERIFY(find_mentions(scenes, pattern, cache, cancelled).isEmpty());
}

TORVEL_TEST_MAIN(tst_AtlasMentions)
#include "tst_atlas_mentions.moc"
