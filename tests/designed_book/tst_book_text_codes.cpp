// Objective: a designed book's dynamic texts print what the staged project and the page plan say:
// every code of the book's table in its title, lower and upper case; numbers in words; positions
// counted over the whole project and within the parent; the plan's page number, and nothing for a
// page without one; named codes by outline name; hide markers; codes outside the table removed;
// numeric character references as characters; a value never read for codes again.
#include "designed_book/book_text_codes.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

ordered_json story_record(const char* id, const char* name, const char* summary = "")
{
    return {{"id", id}, {"name", name}, {"summary", summary}};
}

ordered_json scene_record(const char* id, const char* name, const char* summary = "")
{
    ordered_json made = story_record(id, name, summary);
    made["content"] = "<html><head><style>p{}</style></head><body><p><span style=\"font-weight:700\">Bold</span> "
                      "text</p></body></html>";
    made["screenplay_content"] = "<p>INT. HALL</p>";
    return made;
}

// Book "Tom & Jerry" (by Ann Author) > "Part One" with chapters "Chapter 1" … "Chapter 20" of one
// scene each, and "Part Two" with chapter "Prologue" (the project's 21st) holding the scenes
// "Arrival", "Storm" and "Calm" (the 21st to 23rd); a second book "Sequel" > "Part Three" >
// chapter "Later" > the scenes "Prologue" and "[Page0]".
ordered_json codes_project()
{
    ordered_json first_act = story_record("a1", "Part One", "Setup");
    first_act["chapters"] = ordered_json::array();
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        ordered_json chapter = {{"id", "c" + n}, {"name", "Chapter " + n}, {"summary", ""}};
        chapter["scenes"] = {scene_record(("s" + n).c_str(), ("Scene " + n).c_str())};
        first_act["chapters"].push_back(chapter);
    }
    ordered_json prologue = story_record("c21", "Prologue", "Before it all");
    prologue["scenes"] = {scene_record("s21", "Arrival"), scene_record("s22", "Storm"),
                          scene_record("s23", "Calm", "It calms down")};
    ordered_json second_act = story_record("a2", "Part Two", "Turn");
    second_act["chapters"] = {prologue};
    ordered_json book = story_record("b1", "Tom & Jerry", "A chase");
    book["author"] = {{"name", "Ann Author"}};
    book["acts"] = {first_act, second_act};

    ordered_json later = story_record("c22", "Later");
    later["scenes"] = {scene_record("s24", "Prologue", "The scene, not the chapter"), scene_record("s25", "[Page0]")};
    ordered_json third_act = story_record("a3", "Part Three");
    third_act["chapters"] = {later};
    ordered_json sequel = story_record("b2", "Sequel");
    sequel["acts"] = {third_act};
    return {{"books", {book, sequel}}};
}

const HideCondition NOTHING_HIDES = [](const QString&) { return false; };

QString printed(const QString& templ, const QString& outline_id, int page, const HideCondition& hides = NOTHING_HIDES)
{
    const OutlineRecord outline = book_outline_of(codes_project());
    return _resolve_template(templ, outline, _build_current_item(outline, outline_id, page), hides);
}

}  // namespace

class tst_BookTextCodes : public QObject {
    Q_OBJECT
private slots:
    void table_holds_the_books_codes();
    void codes_data();
    void codes();
    void hide_markers_data();
    void hide_markers();
};

void tst_BookTextCodes::table_holds_the_books_codes()
{
    const QHash<QString, DynamicCode>& codes = book_dynamic_codes();
    QCOMPARE(codes.size(), 57);
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        QVERIFY2(bool(it.value()), qPrintable(it.key()));
    for (const char* designer_only : {"[Content]", "[Script]", "[SceneCards]", "[BookCardList]"})
        QVERIFY(!codes.contains(QLatin1String(designer_only)));
}

void tst_BookTextCodes::codes_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("outline_id");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const char* templ, const char* id, int page, const QString& expected) {
        QTest::newRow(name) << QString::fromUtf8(templ) << QString::fromLatin1(id) << page << expected;
    };
    // The name codes in their three cases; the value is escaped once for the rich text.
    row("author", "[Author]", "s23", 1, "Ann Author");
    row("author lower", "[author]", "s23", 1, "ann author");
    row("author upper", "[AUTHOR]", "s23", 1, "ANN AUTHOR");
    row("book title", "[BookTitle]", "s23", 1, "Tom &amp; Jerry");
    row("book title lower", "[booktitle]", "s23", 1, "tom &amp; jerry");
    row("book title upper", "[BOOKTITLE]", "s23", 1, "TOM &amp; JERRY");
    row("part", "[Part] [part] [PART]", "s23", 1, "Part Two part two PART TWO");
    row("chapter", "[Chapter] [chapter] [CHAPTER]", "s23", 1, "Prologue prologue PROLOGUE");
    row("scene", "[Scene] [scene] [SCENE]", "s23", 1, "Calm calm CALM");
    // Numbers: plain, padded and in words, in the code's case.
    row("second book", "[Book0] [Book00] [BookNumber] [booknumber] [BOOKNUMBER]", "s24", 1, "2 02 Two two TWO");
    row("part numbers", "[Part0] [Part00] [PartNumber] [partnumber] [PARTNUMBER]", "c21", 1, "2 02 Two two TWO");
    row("21st chapter", "[Chapter0] [Chapter00] [ChapterNumber] [chapternumber]", "c21", 1,
        "21 21 Twenty-One twenty-one");
    row("21st chapter in capitals", "[CHAPTERNUMBER]", "c21", 1, "TWENTY-ONE");
    row("chapter in its act", "[RelChapter0] [RelChapter00] [RelChapterNumber] [relchapternumber] [RELCHAPTERNUMBER]",
        "s22", 1, "1 01 One one ONE");
    row("scene in the project", "[Scene0] [Scene00] [Scene000] [SceneNumber] [scenenumber] [SCENENUMBER]", "s23", 1,
        "23 23 023 Twenty-Three twenty-three TWENTY-THREE");
    row("third scene of its chapter",
        "[RelScene0] [RelScene00] [RelScene000] [RelSceneNumber] [relscenenumber] [RELSCENENUMBER]", "s23", 1,
        "3 03 003 Three three THREE");
    row("no scene above a chapter", "[Scene]|[Scene0]|[Scene00]|[SceneNumber]|[RelScene0]", "c21", 1, "|0|00|Zero|0");
    // The page number comes from the plan, not from an estimate.
    row("page 7", "[Page0] [Page00] [Page000] [PageNumber] [pagenumber] [PAGENUMBER]", "s23", 7,
        "7 07 007 Seven seven SEVEN");
    row("page 0 prints nothing", "[Page0]|[Page00]|[Page000]|[PageNumber]|[pagenumber]|[PAGENUMBER]", "s23", 0,
        "|||||");
    row("a negative page prints nothing", "[Page00]", "s23", -1, "");
    row("page 1205 in words", "[PageNumber]", "s23", 1205, "One Thousand Two Hundred Five");
    row("a page without an outline object", "[Page00] [Chapter] [Chapter0]", "gone", 7, "07  0");
    // Summaries.
    row("scene summary", "[SceneSummary]", "s23", 1, "It calms down");
    row("scene summary of a chapter", "[SceneSummary]", "c21", 1, "");
    row("summaries above", "[ChapterSummary] / [PartSummary] / [BookSummary]", "s23", 1,
        "Before it all / Turn / A chase");
    // Named codes: the first book, act, chapter or scene of the name, in reading order.
    row("summary by name", "[Summary:Prologue]", "s1", 1, "Before it all");
    row("content by name", "[Content:Storm]", "s1", 1, "<b>Bold</b> text<br>");
    row("script by name", "[Script:Storm]", "s1", 1, "INT. HALL<br>");
    row("content of a chapter", "[Content:Prologue]", "s1", 1, "");
    row("content of nothing", "[Content:Nowhere]", "s1", 1, "");
    row("other named field", "[Cards:Prologue]|[Page00:Prologue]", "s1", 1, "|");
    // What is not a code disappears; literal text stays.
    row("not a code", "A [Note] B", "s23", 7, "A  B");
    row("designer-only codes", "[Content][SceneCards][ChapterCardList]", "s23", 7, "");
    row("running head", "[Chapter0] · [BookTitle]", "s23", 7, "21 · Tom &amp; Jerry");
    row("empty template", "", "s23", 7, "");
    // One pass: a name that looks like a code is printed as it is.
    row("a value is not read again", "[Scene]", "s25", 7, "[Page0]");
    // Numeric character references become characters; invalid ones and escapes stay.
    row("numeric references", "[Page0]&#160;&#x2014;&#xZZ;&amp;", "s23", 7, QStringLiteral("7\u00a0\u2014&#xZZ;&amp;"));
}

void tst_BookTextCodes::codes()
{
    QFETCH(QString, templ);
    QFETCH(QString, outline_id);
    QFETCH(int, page);
    QFETCH(QString, expected);
    QCOMPARE(printed(templ, outline_id, page), expected);
}

void tst_BookTextCodes::hide_markers_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("firing");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("chapter start fires") << "[hide:chapterstart][Chapter]" << QStringList{"chapterstart"} << ""
                                         << QStringList{"chapterstart"};
    QTest::newRow("chapter start does not fire")
        << "[hide:chapterstart][Chapter]" << QStringList{} << "Prologue" << QStringList{"chapterstart"};
    QTest::newRow("any firing marker hides") << "[hide:bookstart]x[hide:ChapterEnd]" << QStringList{"ChapterEnd"} << ""
                                             << QStringList{"bookstart", "ChapterEnd"};
    QTest::newRow("an unknown word is removed")
        << "[hide:pagestart][Page0]" << QStringList{} << "7" << QStringList{"pagestart"};
    QTest::newRow("not a marker without letters") << "[hide:]|[hide:chapter1]" << QStringList{} << "|" << QStringList{};
}

void tst_BookTextCodes::hide_markers()
{
    QFETCH(QString, templ);
    QFETCH(QStringList, firing);
    QFETCH(QString, expected);
    QFETCH(QStringList, asked);
    QStringList words;
    const HideCondition hides = [&](const QString& word) {
        words.append(word);
        return firing.contains(word);
    };
    QCOMPARE(printed(templ, QStringLiteral("s23"), 7, hides), expected);
    QCOMPARE(words, asked);
}

TORVEL_TEST_GUILESS_MAIN(tst_BookTextCodes)
#include "tst_book_text_codes.moc"
