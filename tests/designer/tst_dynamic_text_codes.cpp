// Objective: the dynamic-text codes turn a template into HTML from the outline record: numbers in
// words, page estimates from the words before an object (with a words-per-page below 1 read as
// the default), relative and absolute positions, named codes, escaping done once, the scene-text
// cleaning, and one pass that never reads a value for codes again. The record is taken from a live
// project without building the project dictionary.
#include "designer/dynamic_text_codes.h"
#include "model/project.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// `words` words of scene HTML as the book editor stores it.
QString scene_html(int words)
{
    // Trimming takes off the space after the last word, so two words give "word word" inside one
    // paragraph, and zero words give an empty paragraph.
    return QStringLiteral("<p>") + QStringLiteral("word ").repeated(words).trimmed() + QStringLiteral("</p>");
}

// The id is the name with "-id" added. The tests build ids from names in the same way, so names in
// a record must be unique.
OutlineEntry entry(OutlineLevel level, const QString& name, const QString& summary = {})
{
    OutlineEntry made;
    made.level = level;
    made.id = name + QStringLiteral("-id");
    made.name = name;
    made.summary = summary;
    return made;
}

// The word count is stored beside the text, and both come from the same number. A test may change
// the count alone to move page estimates without building long texts.
OutlineEntry scene(const QString& name, int words, QList<OutlineCard> cards = {})
{
    OutlineEntry made = entry(OutlineLevel::Scene, name);
    made.content = scene_html(words);
    made.words = words;
    made.cards = std::move(cards);
    return made;
}

// Book "Tom & Jerry" > act "Part One" > chapters "Intro" (scenes s1, s2, s3) and "Middle" (s4, s5,
// s6: the third of these is the test's deep scene); a second book "Sequel" > act > chapter
// "Later" > scene s7; and an empty act "Empty" in the first book.
OutlineRecord sample_record(int words_per_scene = 100)
{
    // Entries are reached by index in the tests, in the order they are appended here: 2 is
    // "Intro", 3 is s1, 5 is s3. An entry put in before those would shift them and break the tests
    // that use them.
    OutlineRecord record;
    // append() returns the new entry's index, which its children then pass as their parent; a book
    // passes none.
    const int book = record.append(entry(OutlineLevel::Book, QStringLiteral("Tom & Jerry"), QStringLiteral("A chase")));
    const int act = record.append(entry(OutlineLevel::Act, QStringLiteral("Part One"), QStringLiteral("Setup")), book);
    const int intro =
        record.append(entry(OutlineLevel::Chapter, QStringLiteral("Intro"), QStringLiteral("Chapter summary")), act);
    // One card has tags and the other has none, so the card rows can tell how each is written out.
    record.append(scene(QStringLiteral("s1"), words_per_scene, {{QStringLiteral("Meet the envoy"), {"plot", "envoy"}}}),
                  intro);
    record.append(scene(QStringLiteral("s2"), words_per_scene, {{QStringLiteral("Salt & pepper"), {}}}), intro);
    record.append(scene(QStringLiteral("s3"), words_per_scene), intro);
    const int middle = record.append(entry(OutlineLevel::Chapter, QStringLiteral("Middle")), act);
    for (const char* name : {"s4", "s5", "s6"})
        record.append(scene(QString::fromLatin1(name), words_per_scene), middle);
    // This act has no chapters, yet it still counts as an act, so "Part Two" in the next book is
    // the third part of the project.
    record.append(entry(OutlineLevel::Act, QStringLiteral("Empty")), book);
    const int sequel = record.append(entry(OutlineLevel::Book, QStringLiteral("Sequel")));
    const int sequel_act = record.append(entry(OutlineLevel::Act, QStringLiteral("Part Two")), sequel);
    const int later = record.append(entry(OutlineLevel::Chapter, QStringLiteral("Later")), sequel_act);
    record.append(scene(QStringLiteral("s7"), words_per_scene), later);
    return record;
}

// Binds the template to the entry of that name and resolves it. An id that is not in the record
// gives a marker text, so the comparison fails with a readable value and no empty optional is
// read.
QString resolved(const OutlineRecord& record, const QString& bound_name, const QString& templ)
{
    const std::optional<DynamicTextContext> context =
        build_dynamic_text_context(record, bound_name + QStringLiteral("-id"));
    if (!context)
        return QStringLiteral("<no context>");
    return resolve_template(templ, record, *context);
}

}  // namespace

// Most tests resolve a template against sample_record(), built anew for each use, so a test may
// change its own copy freely. The last one builds its record from a real Project. The state that
// outlives a test is the function in page_start_slot(), which init() puts back.
class tst_DynamicTextCodes : public QObject {
    Q_OBJECT
private slots:
    // One test puts its own function in this slot. Setting it back before each test and row keeps
    // that one's page numbers out of the others.
    void init() { page_start_slot() = calculate_page_start; }
    void numbers_in_words_data();
    void numbers_in_words();
    void page_estimates_data();
    void page_estimates();
    void words_per_page_below_one_reads_as_default_data();
    void words_per_page_below_one_reads_as_default();
    void codes_data();
    void codes();
    void every_code_is_in_the_table();
    void values_are_never_read_for_codes_again();
    void an_unknown_id_gives_no_context();
    void the_page_slot_answers_first();
    void scene_text_cleaning_data();
    void scene_text_cleaning();
    void record_of_a_live_project();
};

void tst_DynamicTextCodes::numbers_in_words_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("letter_case");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << qint64(0) << "title"
                       << "Zero";
    QTest::newRow("13") << qint64(13) << "title"
                        << "Thirteen";
    QTest::newRow("20") << qint64(20) << "title"
                        << "Twenty";
    QTest::newRow("21") << qint64(21) << "title"
                        << "Twenty-One";
    // No "and" is put after the hundreds.
    QTest::newRow("105") << qint64(105) << "title"
                         << "One Hundred Five";
    QTest::newRow("1000") << qint64(1000) << "title"
                          << "One Thousand";
    QTest::newRow("12345") << qint64(12345) << "title"
                           << "Twelve Thousand Three Hundred Forty-Five";
    // There is no word above "Thousand": the number splits into 1000 thousands, and that 1000 is
    // written out in turn as "One Thousand".
    QTest::newRow("1000000") << qint64(1000000) << "title"
                             << "One Thousand Thousand";
    QTest::newRow("lower") << qint64(21) << "lower"
                           << "twenty-one";
    // The letter case applies to the finished words, so both halves around the hyphen change.
    QTest::newRow("upper") << qint64(21) << "upper"
                           << "TWENTY-ONE";
    // The sign becomes a word of its own in front of the number's absolute value.
    QTest::newRow("negative") << qint64(-3) << "title"
                              << "Minus Three";
}

void tst_DynamicTextCodes::numbers_in_words()
{
    QFETCH(qint64, number);
    QFETCH(QString, letter_case);
    QFETCH(QString, words);
    QCOMPARE(num_to_word(number, letter_case), words);
}

void tst_DynamicTextCodes::page_estimates_data()
{
    QTest::addColumn<int>("first_scene_words");  // the words before the second scene
    QTest::addColumn<QString>("bound");
    QTest::addColumn<int>("page");
    // The 400 words are the scene's own and nothing comes before it, so it starts on page 1.
    QTest::newRow("first scene of the project") << 400 << "s1" << 1;
    // The page is the words before the object divided by 250, rounded down, plus 1. So 249 words
    // give 0 + 1 = 1, 250 give 1 + 1 = 2, 499 still give 2, and 500 give 3.
    QTest::newRow("249 words before") << 249 << "s2" << 1;
    QTest::newRow("250 words before") << 250 << "s2" << 2;
    QTest::newRow("499 words before") << 499 << "s2" << 2;
    QTest::newRow("500 words before") << 500 << "s2" << 3;
    QTest::newRow("a chapter: its first scene") << 300 << "Middle" << 3;  // 300 + 2 × 100 before s4
    // Words are counted from the start of the project and not of the book: 550 / 250 rounds down
    // to 2, so the page is 3.
    QTest::newRow("second book counts the first") << 50 << "Later" << 3;  // 50 + 5 × 100 before s7
    // Without a scene of its own the act has no place to count from, so it reads as page 1,
    // although six scenes stand before it.
    QTest::newRow("act without chapters") << 1000 << "Empty" << 1;
    // A book starts where its first scene starts, and s1 has no words before it.
    QTest::newRow("the book") << 1000 << "Tom & Jerry" << 1;
}

void tst_DynamicTextCodes::page_estimates()
{
    QFETCH(int, first_scene_words);
    QFETCH(QString, bound);
    QFETCH(int, page);
    OutlineRecord record = sample_record();
    // Only the stored count changes while the text keeps its 100 words, so an estimate that
    // counted the text again would fail here.
    record.entries[3].words = first_scene_words;  // s1
    QCOMPARE(calculate_page_start(record, bound + QStringLiteral("-id")), page);
    // The direct call and the code in a template must agree, which holds as long as init() has put
    // calculate_page_start in the slot.
    QCOMPARE(resolved(record, bound, QStringLiteral("[Page0]")), QString::number(page));
}

void tst_DynamicTextCodes::words_per_page_below_one_reads_as_default_data()
{
    QTest::addColumn<int>("words_per_page");
    QTest::addColumn<int>("page");
    // With the default of 250, the 300 words before s4 give 300 / 250 + 1 = 2. Taken as it stands,
    // a zero would be a division by zero.
    QTest::newRow("zero") << 0 << 2;
    QTest::newRow("negative") << -5 << 2;
    // One is the smallest value taken as given: 300 / 1 + 1 = 301.
    QTest::newRow("one") << 1 << 301;
}

void tst_DynamicTextCodes::words_per_page_below_one_reads_as_default()
{
    QFETCH(int, words_per_page);
    QFETCH(int, page);
    OutlineRecord record = sample_record();
    record.words_per_page = words_per_page;
    QCOMPARE(calculate_page_start(record, QStringLiteral("s4-id")), page);  // 300 words before
}

void tst_DynamicTextCodes::codes_data()
{
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("html");
    // On a chapter, scene codes have no scene.
    QTest::newRow("Scene0 on a chapter") << "Intro"
                                         << "[Scene0]"
                                         << "0";
    // The zeros in a code give the least number of digits, so a missing scene reads "00" here and
    // "0" in the row before.
    QTest::newRow("Scene00 on a chapter") << "Intro"
                                          << "[Scene00]"
                                          << "00";
    QTest::newRow("SceneNumber on a chapter") << "Intro"
                                              << "[SceneNumber]"
                                              << "Zero";
    // The template's own tags pass through untouched; only the code between them is replaced, here
    // by nothing.
    QTest::newRow("Scene name on a chapter") << "Intro"
                                             << "<b>[Scene]</b>"
                                             << "<b></b>";
    QTest::newRow("Content on a chapter") << "Intro"
                                          << "[Content]"
                                          << "";
    QTest::newRow("chapter's own summary") << "Intro"
                                           << "[ChapterSummary]"
                                           << "Chapter summary";
    // The third scene of the second chapter of the first act.
    QTest::newRow("RelScene00") << "s6"
                                << "[RelScene00]"
                                << "03";
    // The Rel codes count within the parent: "Middle" is the second chapter of its act.
    QTest::newRow("RelChapter0") << "s6"
                                 << "[RelChapter0]"
                                 << "2";
    // Without Rel the count runs over the whole project, so the six scenes of the first book come
    // before s7.
    QTest::newRow("Scene0 counts the project") << "s7"
                                               << "[Scene0]"
                                               << "7";
    // "Later" is the third chapter of the project. The three-digit form exists for scenes and
    // pages but not for chapters, so it vanishes like an unknown code and leaves only the slash.
    QTest::newRow("Chapter000 is no code") << "s7"
                                           << "[Chapter0]/[Chapter000]"
                                           << "3/";
    // "Part Two" is the third act of the project, after "Part One" and "Empty", although it is the
    // first in its book. Writing the code in small letters gives the number in small letters.
    QTest::newRow("Book and part numbers") << "s7"
                                           << "[Book0] [PartNumber] [partnumber]"
                                           << "2 Three three";
    QTest::newRow("name cases") << "s4"
                                << "[Chapter] [chapter] [CHAPTER]"
                                << "Middle middle MIDDLE";
    QTest::newRow("scene summary on a chapter") << "Intro"
                                                << "[SceneSummary]"
                                                << "";
    // Both codes are known but have no value here, so only the bar between them is left.
    QTest::newRow("author of a project book") << "s1"
                                              << "[Author]|[AUTHOR]"
                                              << "|";
    // Named codes.
    QTest::newRow("Page000 named") << "s6"
                                   << "[Page000:Intro]"
                                   << "001";
    QTest::newRow("Page00 named") << "s6"
                                  << "[Page00:Intro]"
                                  << "01";
    // The named object replaces the bound scene: 300 words come before "Middle", so its page is 2
    // whatever scene the text is bound to.
    QTest::newRow("PageNumber named") << "s6"
                                      << "[PageNumber:Middle]"
                                      << "Two";
    // A name that is not found gives page 1 and not an empty text, unlike the other named fields
    // below.
    QTest::newRow("Page0 of nothing") << "s6"
                                      << "[Page0:Nowhere]"
                                      << "1";
    // A second colon does not end the code, so nothing of the name is left in the output.
    QTest::newRow("name with a colon") << "s6"
                                       << "[Summary:Nowhere:else]"
                                       << "";
    // Only scenes have content, so a chapter's name gives nothing here, while its summary can be
    // read in the row below.
    QTest::newRow("Content of a chapter name") << "s6"
                                               << "[Content:Intro]"
                                               << "";
    QTest::newRow("Summary of a chapter name") << "s6"
                                               << "[Summary:Intro]"
                                               << "Chapter summary";
    // The plus binds tighter than the stream operator, so the last column is the hundred words
    // with a line break added. That break is what cleaning makes of the paragraph's end.
    QTest::newRow("Content of a scene name") << "Intro"
                                             << "[Content:s3]" << QString("word ").repeated(100).trimmed() + "<br>";
    QTest::newRow("an unknown field") << "s6"
                                      << "[Colour:Intro]"
                                      << "";
    // Unknown codes vanish; the text around them stays.
    QTest::newRow("Hello vanishes") << "s1"
                                    << "Say [Hello] there"
                                    << "Say  there";
    // The unknown code in the middle goes and leaves the two spaces around it. The last bracket
    // has no opening one to pair with, so it stays as text.
    QTest::newRow("brackets inside text") << "s1"
                                          << "a [b] c]"
                                          << "a  c]";
    // Escaping happens once.
    QTest::newRow("ampersand in a book name") << "s1"
                                              << "[BookTitle]"
                                              << "Tom &amp; Jerry";
    QTest::newRow("quotes escaped") << "s1"
                                    << "[booktitle]"
                                    << "tom &amp; jerry";
    // The chapter gathers the cards of its scenes in order. The brackets for tags are written even
    // when a card has none.
    QTest::newRow("comma cards") << "Intro"
                                 << "[ChapterCards]"
                                 << "Meet the envoy (plot, envoy), Salt &amp; pepper ()";
    QTest::newRow("card list") << "s2"
                               << "[SceneCardList]"
                               << "<ul><li>Salt &amp; pepper ()</li></ul>";
    // The named form leaves out the tags together with their brackets.
    QTest::newRow("named cards without tags") << "s6"
                                              << "[Cards:Intro]"
                                              << "Meet the envoy, Salt &amp; pepper";
    QTest::newRow("cards of a scene without any") << "s3"
                                                  << "[SceneCards]"
                                                  << "";
    // From a scene the code climbs to its book and takes the cards of the scenes in it, not just
    // those of the bound scene.
    QTest::newRow("book cards from a scene")
        << "s6"
        << "[BookCardList]"
        << "<ul><li>Meet the envoy (plot, envoy)</li><li>Salt &amp; pepper ()</li></ul>";
}

void tst_DynamicTextCodes::codes()
{
    QFETCH(QString, bound);
    QFETCH(QString, templ);
    QFETCH(QString, html);
    QCOMPARE(resolved(sample_record(), bound, templ), html);
}

void tst_DynamicTextCodes::every_code_is_in_the_table()
{
    // The exact size makes a code added to or dropped from the table show up here, even if no row
    // names it.
    QCOMPARE(DYNAMIC_CODES.size(), 67);
    // The sample covers the three letter cases, the digit forms, and the card and summary codes.
    // The code itself is the failure message, so the output says which one is missing.
    for (const char* code : {"[Author]", "[booktitle]", "[PART]", "[RelChapter00]", "[RELSCENENUMBER]", "[Scene000]",
                             "[Page000]", "[pagenumber]", "[Script]", "[BookSummary]", "[PartCardList]"})
        QVERIFY2(DYNAMIC_CODES.contains(QString::fromLatin1(code)), code);
    QVERIFY(!DYNAMIC_CODES.contains(QStringLiteral("[Book000]")));
}

// A value holding a code's text is shown as written, even when the same code follows.
void tst_DynamicTextCodes::values_are_never_read_for_codes_again()
{
    // Entry 2 is "Intro", the chapter that s1 lies in.
    OutlineRecord record = sample_record();
    record.entries[2].name = QStringLiteral("[Page] and [Chapter]");
    // The template asks twice because a loop that replaced one code after another in the growing
    // text would find the "[Chapter]" inside the first value and expand it again.
    QCOMPARE(resolved(record, QStringLiteral("s1"), QStringLiteral("[Chapter] / [Chapter]")),
             QStringLiteral("[Page] and [Chapter] / [Page] and [Chapter]"));
}

void tst_DynamicTextCodes::an_unknown_id_gives_no_context()
{
    QVERIFY(!build_dynamic_text_context(sample_record(), QStringLiteral("gone")));
    // A missing id gives no context, but the page estimate still answers with page 1, so callers
    // that need only a number get one.
    QCOMPARE(calculate_page_start(sample_record(), QStringLiteral("gone")), 1);
}

// The designed book puts its own pages in front of the estimate; a record's own page wins too.
void tst_DynamicTextCodes::the_page_slot_answers_first()
{
    OutlineRecord record = sample_record();
    // Other ids go straight to calculate_page_start. Asking through the slot would call this same
    // function again without end.
    page_start_slot() = [](const OutlineRecord& r, const QString& id) {
        return id == QLatin1String("s2-id") ? 40 : calculate_page_start(r, id);
    };
    // Both the plain and the named page code ask the slot; by words alone s2 would be on page 1.
    // The two-digit form leaves 40 as it is.
    QCOMPARE(resolved(record, QStringLiteral("s2"), QStringLiteral("[Page0] [Page00:s2]")), QStringLiteral("40 40"));
    // A page set in the record comes before the slot, which would answer 1 for s3, with 200 words
    // before it.
    record.entries[5].page_start = 12;  // s3
    QCOMPARE(resolved(record, QStringLiteral("s3"), QStringLiteral("[PAGENUMBER]")), QStringLiteral("TWELVE"));
}

void tst_DynamicTextCodes::scene_text_cleaning_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("cleaned");
    // The head with its style sheet and the line breaks between paragraphs leave nothing behind;
    // each paragraph's end becomes one line break tag.
    QTest::newRow("editor document")
        << "<!DOCTYPE HTML><html><head><style>p { margin: 0 }</style></head><body style=\"font-size:12pt\">\n"
           "<p style=\"margin:0\">First</p>\n<p>Second</p></body></html>"
        << "First<br>Second<br>";
    // The weight is recognised both as a number and as a word. When a span has both styles, bold
    // goes outside italic, even though the style names italic first.
    QTest::newRow("styled spans") << "<p><span style=\" font-weight:700;\">bold</span> and <span "
                                     "style=\"font-style:italic; font-weight:bold\">both</span></p>"
                                  << "<b>bold</b> and <b><i>both</i></b><br>";
    // A link loses its tags but keeps its text, while an existing line break tag and plain bold
    // tags stay.
    QTest::newRow("other tags go") << "<p>a <a href=\"x\">link</a><br/> <b>kept</b> <b class=\"x\">b</b></p>"
                                   << "a link<br/> <b>kept</b> b</b><br>";
    // One level of block indent becomes six non-breaking spaces at the start of the line.
    QTest::newRow("block indent") << "<p style=\"-qt-block-indent:1; text-indent:0px;\">In</p>"
                                  << "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;In<br>";
    // A leading tab gives the same six spaces as an indent level, and text without any paragraph
    // still ends in a line break.
    QTest::newRow("leading tab") << "\tTab"
                                 << "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Tab<br>";
    // Empty input stays empty and does not get the closing line break.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_DynamicTextCodes::scene_text_cleaning()
{
    QFETCH(QString, html);
    QFETCH(QString, cleaned);
    QCOMPARE(clean_scene_text(html), cleaned);
}

void tst_DynamicTextCodes::record_of_a_live_project()
{
    TempProgram program;
    // The setting is written before the project and its record are made, so the record picks up
    // 100 words per page instead of the default.
    program.write(QStringLiteral("program/app_settings.json"), R"({"words_per_page": 100})");
    Project project;
    // A new project already holds one book, act, chapter and scene. With the scene added below,
    // that makes the five entries checked later, and puts the first scene at index 3.
    const std::shared_ptr<Chapter>& chapter = project.books[0]->acts[0]->chapters[0];
    chapter->scenes[0]->book_versions[1] = scene_html(260);
    chapter->scenes[0]->cards.append(std::make_shared<Card>(QStringLiteral("<p>Clue</p>"), QStringList{"x"}));
    auto second = std::make_shared<Scene>(QStringLiteral("Second"));
    second->summary = QStringLiteral("After & before");
    chapter->scenes.append(second);
    const OutlineRecord record = OutlineRecord::of(project);
    QCOMPARE(record.words_per_page, 100);
    QCOMPARE(record.entries.size(), 5);
    // The second scene was appended last and has no text, so it counts zero words.
    QCOMPARE(record.entries.last().words, 0);
    // Here the count comes from the stored HTML, whose tags do not count as words.
    QCOMPARE(record.entries[3].words, 260);
    // An empty name asks for the id "-id", which no entry of the live record has.
    QCOMPARE(resolved(record, QString(), QString()), QStringLiteral("<no context>"));
    const std::optional<DynamicTextContext> context = build_dynamic_text_context(record, second->id);
    QVERIFY(context);
    // For the second scene the page is 260 / 100 rounded down, plus 1, which is 3. The cards come
    // from the whole chapter, so the first scene's card shows although the bound scene has none.
    QCOMPARE(resolve_template(QStringLiteral("[Page0] [RelScene0] [SceneSummary] [ChapterCards]"), record, *context),
             QStringLiteral("3 2 After &amp; before <p>Clue</p> (x)"));
    // A changed text is counted afresh.
    chapter->scenes[0]->book_versions[1] = scene_html(10);
    // A count kept from the earlier record would still say 260.
    QCOMPARE(OutlineRecord::of(project).entries[3].words, 10);
}

TORVEL_TEST_MAIN(tst_DynamicTextCodes)
#include "tst_dynamic_text_codes.moc"
