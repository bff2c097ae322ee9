// Objective: strip filters read both stored forms (the prefixed JSON and the older comma list),
// write the exact bytes older files hold, filter cards by their three lists, follow a tag's rename
// or deletion in every strip that names the tag, and give a card moving into a strip the tags it
// needs to show there.
#include "model/strip_filter.h"
#include "model/timeline.h"
#include "support/test_main.h"

#include <QtTest>

// Runs the strip filter functions over tables of stored text, tag lists and expected results. Qt
// Test fills each table from the slot with the _data suffix and then calls the slot of the same
// name once per row, so a new case is usually just a new row. Parsing and encoding are pinned
// first, and the matching and renaming rows build on both. The rename across timelines has no
// table: it builds two timelines and renames, deletes and renames again, each step relying on the
// one before. The slots share no mutable state.
class tst_StripFilter : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void encode_data();
    void encode();
    void matches_data();
    void matches();
    void rename_tag_data();
    void rename_tag();
    void rename_across_timelines();
    void tags_for_strip_data();
    void tags_for_strip();
};

// Lets a StripFilter be a table column, since addColumn and QFETCH handle values by their meta
// type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(StripFilter)

namespace {

// Used to build inputs only. The encode rows spell the prefix out, so a changed constant fails
// there instead of changing both sides of the comparison.
const QString P = _FILTER_PREFIX;

// All three parameters have the same type, so swapped lists still compile; the order is any_of,
// at_least, exclude. The lists are taken as given, without trimming, which lets the encode rows
// pass in blanks.
StripFilter filter(const QStringList& any_of, const QStringList& at_least, const QStringList& exclude)
{
    return {any_of, at_least, exclude};
}

}  // namespace

void tst_StripFilter::parse_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<StripFilter>("parsed");

    QTest::newRow("empty") << "" << StripFilter{};
    QTest::newRow("blank") << "   " << StripFilter{};
    // The text splits at commas into " night", " rain ", an empty piece and a blank one; trimming
    // and dropping blanks leaves night and rain. They land in at_least because an older list
    // demands every tag it names.
    QTest::newRow("legacy list") << " night, rain ,, " << filter({}, {"night", "rain"}, {});
    QTest::newRow("current form") << P + R"({"any_of": ["a", " b "], "at_least": ["c"], "exclude": ["", "d"]})"
                                  << filter({"a", "b"}, {"c"}, {"d"});
    // If the blanks hid the prefix, the whole text would be read as an older comma list and its
    // JSON taken for a tag.
    QTest::newRow("leading blanks before the prefix")
        << "  " + P + R"({"at_least": ["night"]})" << filter({}, {"night"}, {});
    QTest::newRow("escaped non-ASCII") << P + R"({"any_of": ["caf\u00e9", "\u591c"]})"
                                       << filter({QStringLiteral("café"), QStringLiteral("夜")}, {}, {});
    // Text with the prefix never falls back to the comma list: when its JSON can't be read, the
    // filter is empty.
    QTest::newRow("not JSON") << P + "{any_of: [a]" << StripFilter{};
    QTest::newRow("JSON but not an object") << P + R"(["night"])" << StripFilter{};
    // Only the malformed list is lost; exclude is still read from the same object.
    QTest::newRow("a list that is not an array") << P + R"({"any_of": "night", "exclude": ["day"]})"
                                                 << filter({}, {}, {"day"});
    QTest::newRow("prefix alone") << P << StripFilter{};
}

void tst_StripFilter::parse()
{
    QFETCH(QString, raw);
    QFETCH(StripFilter, parsed);
    QCOMPARE(parse_strip_filter(raw), parsed);
}

void tst_StripFilter::encode_data()
{
    // The expected bytes fix the key order, the space after each colon and comma, and the presence
    // of all three keys even when their lists are empty.
    QTest::addColumn<StripFilter>("input");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("one tag") << filter({}, {"night"}, {})
                             << QByteArray(R"(__FILTER_V1__{"any_of": [], "at_least": ["night"], "exclude": []})");
    QTest::newRow("trimmed, blanks dropped")
        << filter({" a ", ""}, {"b", "  "}, {" c"})
        << QByteArray(R"(__FILTER_V1__{"any_of": ["a"], "at_least": ["b"], "exclude": ["c"]})");
    QTest::newRow("non-ASCII escaped") << filter({QStringLiteral("café"), QStringLiteral("夜")}, {}, {})
                                       << QByteArray(R"(__FILTER_V1__{"any_of": ["caf\u00e9", "\u591c"], )"
                                                     R"("at_least": [], "exclude": []})");
    // The moon is U+1F319, beyond four hex digits, so it is written as its UTF-16 surrogate pair:
    // 0xF319 remains after taking off 0x10000, giving d83c from the high ten bits and df19 from
    // the low ten.
    QTest::newRow("outside the basic plane") << filter({}, {}, {QStringLiteral("🌙")})
                                             << QByteArray(R"(__FILTER_V1__{"any_of": [], "at_least": [], )"
                                                           R"("exclude": ["\ud83c\udf19"]})");
    // In the older form this comma would cut the tag in two; inside a JSON string it stays part of
    // the tag.
    QTest::newRow("quotes and commas") << filter({R"(say "hi", then)"}, {}, {})
                                       << QByteArray(R"(__FILTER_V1__{"any_of": ["say \"hi\", then"], )"
                                                     R"("at_least": [], "exclude": []})");
    QTest::newRow("nothing") << StripFilter{}
                             << QByteArray(R"(__FILTER_V1__{"any_of": [], "at_least": [], "exclude": []})");
}

// The encoded text reads back as the cleaned lists, so a strip's filter survives any number of
// edits unchanged.
void tst_StripFilter::encode()
{
    QFETCH(StripFilter, input);
    QFETCH(QByteArray, bytes);
    const QString encoded = encode_strip_filter(input);
    QCOMPARE(encoded.toUtf8(), bytes);
    // The result is not compared with input, which may still hold blanks that encoding removes.
    // Encoding it again must give the same text.
    const StripFilter back = parse_strip_filter(encoded);
    QCOMPARE(encode_strip_filter(back), encoded);
    QCOMPARE(back, parse_strip_filter(QString::fromUtf8(bytes)));
}

void tst_StripFilter::matches_data()
{
    // The filter is given as stored text, so each row goes through the parser before matching.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("card_tags");
    QTest::addColumn<bool>("passes");

    const QString either = encode_strip_filter({"night", "rain"}, {}, {});
    const QString night_not_day = encode_strip_filter({}, {"night"}, {"day"});
    QTest::newRow("legacy needs both, has both") << "night, rain" << QStringList{"rain", "night"} << true;
    QTest::newRow("legacy needs both, has one") << "night, rain" << QStringList{"night"} << false;
    QTest::newRow("any of, has one") << either << QStringList{"rain"} << true;
    QTest::newRow("any of, has none") << either << QStringList{"day"} << false;
    QTest::newRow("blanks around the card's tag") << night_not_day << QStringList{" night "} << true;
    // The card has the required night, yet one excluded tag is enough to reject it.
    QTest::newRow("excluded tag present") << night_not_day << QStringList{"night", "day"} << false;
    QTest::newRow("case matters") << night_not_day << QStringList{"Night"} << false;
    QTest::newRow("empty filter, untagged card") << "" << QStringList{} << true;
    // Unreadable JSON parses to an empty filter, so a damaged strip shows its cards instead of
    // hiding them.
    QTest::newRow("bad JSON passes every card") << P + "{oops" << QStringList{"x"} << true;
    // The blank exclude entry is dropped on encoding, so it can't reject a card for its own blank
    // tags.
    QTest::newRow("empty card tags ignored") << encode_strip_filter({}, {}, {""}) << QStringList{"", " "} << true;
}

void tst_StripFilter::matches()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, card_tags);
    QFETCH(bool, passes);
    QCOMPARE(card_matches_filter(card_tags, parse_strip_filter(raw)), passes);
}

void tst_StripFilter::rename_tag_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("result");

    // A changed older list stays in the older form but is joined again with a comma and a space,
    // so "night,rain" becomes "night, storm".
    QTest::newRow("legacy rename") << "night,rain" << "rain"
                                   << "storm"
                                   << "night, storm";
    // An empty new name means deletion.
    QTest::newRow("legacy delete") << "night, rain" << "night"
                                   << ""
                                   << "rain";
    QTest::newRow("every list of the current form")
        << encode_strip_filter({"rain"}, {"rain", "night"}, {"rain"}) << "rain"
        << "storm" << encode_strip_filter({"storm"}, {"storm", "night"}, {"storm"});
    QTest::newRow("delete from the current form") << encode_strip_filter({"a", "b"}, {}, {"b"}) << "b"
                                                  << "" << encode_strip_filter({"a"}, {}, {});
    // The rename would give night twice; the duplicate is merged into one.
    QTest::newRow("renamed onto a tag already listed") << "night, rain" << "rain"
                                                       << "night"
                                                       << "night";
    QTest::newRow("legacy list without the tag keeps its bytes") << "night,rain" << "fog"
                                                                 << "mist"
                                                                 << "night,rain";
    // The encoder puts a space after each colon, so this compact text would come out different if
    // it were rewritten without need.
    const QString spaced = P + R"({"any_of":["a"],"at_least":[],"exclude":[]})";
    QTest::newRow("current form without the tag keeps its bytes") << spaced << "b"
                                                                  << "c" << spaced;
}

void tst_StripFilter::rename_tag()
{
    QFETCH(QString, raw);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, result);
    QCOMPARE(rename_strip_filter_tag(raw, from, to), result);
}

// The Atlas's rename reaches the filter of every strip of every timeline and nothing else.
void tst_StripFilter::rename_across_timelines()
{
    TimelineMap timelines;
    Timeline plot(QStringLiteral("Plot"));
    // One strip holds the older form and one the current form, and rain is required in the first
    // but excluded in the second.
    plot.strips = {std::make_shared<Strip>("Rainy", 0, "night, rain"),
                   std::make_shared<Strip>("Dry", 0, encode_strip_filter({}, {"day"}, {"rain"}))};
    Timeline people(QStringLiteral("People"));
    const QString untouched = "hero,villain";
    people.strips = {std::make_shared<Strip>("Cast", 0, untouched)};
    timelines.insert(plot.name, plot);
    timelines.insert(people.name, people);

    // The blanks around the old name are ignored. The result counts changed strips, not timelines:
    // both strips of Plot change and none of People, giving 2.
    QCOMPARE(timelines.rename_filter_tag(" rain ", "storm"), 2);
    const Timeline* renamed = timelines.find("Plot");
    QCOMPARE(renamed->strips[0]->tags, QStringLiteral("night, storm"));
    QCOMPARE(parse_strip_filter(renamed->strips[1]->tags), filter({}, {"day"}, {"storm"}));
    // A needless rewrite would show as a space after the comma.
    QCOMPARE(timelines.find("People")->strips[0]->tags, untouched);

    // Checked through the pointer found earlier, so the deletion has to reach the same strips.
    QCOMPARE(timelines.rename_filter_tag("storm", ""), 2);
    QCOMPARE(renamed->strips[0]->tags, QStringLiteral("night"));
    QCOMPARE(parse_strip_filter(renamed->strips[1]->tags), filter({}, {"day"}, {}));
    // The deletion left no strip naming storm, so nothing is counted.
    QCOMPARE(timelines.rename_filter_tag("storm", "hail"), 0);
}

void tst_StripFilter::tags_for_strip_data()
{
    QTest::addColumn<QStringList>("card_tags");
    QTest::addColumn<StripFilter>("target");
    QTest::addColumn<QStringList>("result");

    // The excluded night is taken off and the required day added.
    QTest::newRow("into a day strip that excludes night")
        << QStringList{"night"} << filter({}, {"day"}, {"night"}) << QStringList{"day"};
    // The card keeps day, because the target strip does not exclude it; only the missing night is
    // appended.
    QTest::newRow("back into a night strip keeps day")
        << QStringList{"day"} << filter({}, {"night"}, {}) << QStringList{"day", "night"};
    // The card's tags clean up to hero, which meets neither any-of tag. Rain comes first but is
    // excluded, so fog is added.
    QTest::newRow("first any-of tag that is not excluded")
        << QStringList{" hero ", ""} << filter({"rain", "fog"}, {}, {"rain"}) << QStringList{"hero", "fog"};
    // One any-of tag is enough, so rain is not added although it is listed first.
    QTest::newRow("an any-of tag held already") << QStringList{"fog"} << filter({"rain", "fog"}, {}, {})
                                                << QStringList{"fog"};
    QTest::newRow("no tag twice") << QStringList{"a", "a"} << filter({}, {"a", "b"}, {}) << QStringList{"a", "b"};
    QTest::newRow("empty filter changes nothing") << QStringList{"x"} << StripFilter{} << QStringList{"x"};
}

void tst_StripFilter::tags_for_strip()
{
    QFETCH(QStringList, card_tags);
    QFETCH(StripFilter, target);
    QFETCH(QStringList, result);
    // The leading colons are needed: inside this slot the plain name finds the slot itself, which
    // takes no arguments.
    const QStringList tags = ::tags_for_strip(card_tags, target);
    QCOMPARE(tags, result);
    // Ties the result to the matching rule itself. A row whose filter both requires and excludes
    // the same tag could not pass here.
    QVERIFY(card_matches_filter(tags, target));
}

TORVEL_TEST_APPLESS_MAIN(tst_StripFilter)
#include "tst_strip_filter.moc"
