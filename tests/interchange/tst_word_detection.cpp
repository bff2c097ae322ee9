// Objective: the Word import finds a document's title and structure as a writer would read them:
// the title from the look of its first lines; headings from paragraphs that look unlike the body
// text, grouped by look and classed as acts, chapters or scene breaks by their words or spacing;
// dividers by the writer's rules; long stretches cut into scenes by word count; and scenes written
// as the book editor's stored text, credited as imported words.
#include "interchange/formatting_signature.h"
#include "interchange/manual_detection.h"
#include "interchange/smart_detection.h"
#include "interchange/title_proposal.h"
#include "interchange/word_book.h"
#include "interchange/word_scene_html.h"
#include "model/text_statistics.h"
#include "support/docx_builder.h"
#include "support/test_main.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// The looks of a typical manuscript: body text, chapter headings, part headings.
struct Look {
    // The order of the fields matters: the looks below are filled by position.
    QString font = QStringLiteral("Georgia");
    double size = 12;
    bool bold = false;
    bool italic = false;
    // Unset means the paragraph names no alignment, which a signature shows as "align=none".
    std::optional<DocxAlignment> alignment;
};
// Fills the manuscripts in these tests, so its look is the common one from which headings must
// differ.
const Look BODY;
const Look CHAPTER{QStringLiteral("Georgia"), 18, true};
const Look PART{QStringLiteral("Georgia"), 24, true, false, DocxAlignment::Center};
// Differs from BODY in alignment alone, which is enough for another signature.
const Look CENTRED_BODY{QStringLiteral("Georgia"), 12, false, false, DocxAlignment::Center};

// One run in one look. The style name stays "Normal", so nothing made here passes for a heading by
// its style unless a test changes the name.
DocxParagraph paragraph(const QString& text, const Look& look = BODY)
{
    DocxParagraph p;
    p.style_name = QStringLiteral("Normal");
    p.alignment = look.alignment;
    // Filled by position: text, bold, italic, underline, font, size, and a last field left empty.
    p.runs.append({text, look.bold, look.italic, false, look.font, look.size, QString()});
    return p;
}

// `count` paragraphs of `words` words each.
QList<DocxParagraph> prose(int count, int words = 100)
{
    // The paragraphs all have the look of BODY, so prose(12) stands for 1,200 words of body text.
    QList<DocxParagraph> paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(paragraph(docx::words(words, i)));
    return paragraphs;
}

// "Act", "  Chapter", "    Scene (words)" lines of a structure.
QStringList outline(const QList<StructureAct>& acts)
{
    // The indent shows the level: none for an act, two blanks for a chapter, four for a scene.
    // Tests compare these lines, so a heading put at the wrong level shows up as a different
    // indent.
    QStringList lines;
    for (const StructureAct& act : acts) {
        lines.append(act.title);
        for (const StructureChapter& chapter : act.chapters) {
            lines.append("  " + chapter.title);
            for (const StructureScene& scene : chapter.scenes)
                lines.append(QStringLiteral("    %1 (%2)").arg(scene.title).arg(scene.word_count));
        }
    }
    return lines;
}
QStringList outline(const WordStructure& structure) { return outline(structure.acts); }

// The scene text as the editor shows it: one line per paragraph.
QStringList shown_text(const QString& html)
{
    // Goes through Qt's own HTML reader, so line breaks that exist just in the source do not
    // appear. A break inside a paragraph stays within its string as U+2028.
    QTextDocument document;
    document.setHtml(html);
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block.text());
    return blocks;
}

// Shared by the tests through LOG. init() empties it before each test function and data row; a
// test that runs detection twice must clear it in between.
QStringList logged;
const ImportLog LOG = [](const QString& line) { logged.append(line); };

}  // namespace

class tst_WordDetection : public QObject {
    Q_OBJECT
private slots:
    void init() { logged.clear(); }

    void signature_of_first_visible_run();
    void title_proposal_data();
    void title_proposal();
    void split_by_word_count_data();
    void split_by_word_count();
    void scene_html_as_the_editor_stores_it();
    void scene_html_reads_back_in_the_editor();

    void body_text_only_becomes_one_chapter();
    void chapter_headings_by_their_words();
    void parts_become_acts_over_chapters();
    void lone_family_of_parts_becomes_chapters();
    void words_inside_other_words_cast_no_vote();
    void families_without_words_classed_by_spacing_data();
    void families_without_words_classed_by_spacing();
    void two_line_title_is_one_heading();
    void ornament_starts_a_numbered_scene();
    void text_before_first_heading_kept_when_much();
    void document_without_body_text_falls_back();

    void automatic_dividers_data();
    void automatic_dividers();
    void marker_dividers_name_chapters();
    void last_chapter_appears_once();
    void text_after_last_act_is_final_chapter();
    void heading_level_dividers();
    void no_dividers_gives_one_chapter();

    void book_carries_scenes_as_imported_text();
};

void tst_WordDetection::signature_of_first_visible_run()
{
    // The first run is blank, so its bold 18 pt look must not count; font, size and emphasis come
    // from the second run, and the alignment from the paragraph.
    DocxParagraph p = paragraph("  ", CHAPTER);
    p.runs.append({"Chapter", false, true, true, "Garamond", 14, "C00000"});
    p.alignment = DocxAlignment::Right;
    const FormattingSignature signature = signature_of(p);
    QCOMPARE(signature.font_name, QString("Garamond"));
    QVERIFY(!signature.bold && signature.italic && signature.underline);
    QCOMPARE(signature.text(), QString("Garamond 14pt IU align=right"));
    // Without a run the font is "default" and the size "?". Two blanks follow "pt" because the
    // letters for bold, italic and underline stand between them and there are none.
    QCOMPARE(signature_of(DocxParagraph{}).text(), QString("default ?pt  align=none"));
    QVERIFY(signature_of(paragraph("x", BODY)) != signature_of(paragraph("x", CENTRED_BODY)));
    // The text is no part of a signature, so paragraphs in one look fall into one family.
    QCOMPARE(qHash(signature_of(paragraph("a"))), qHash(signature_of(paragraph("b"))));
}

void tst_WordDetection::title_proposal_data()
{
    QTest::addColumn<QList<DocxParagraph>>("paragraphs");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("score");
    // capitals 6, centred 4, 18 pt or more 5, bold 2, eight words or fewer 2
    QTest::newRow("title page") << QList{paragraph("THE SALT ROAD", PART), paragraph("a novel", CENTRED_BODY)}
                                << "THE SALT ROAD" << 19;
    // 6 for capitals and 2 for being short make 8, just enough for a strong proposal.
    QTest::newRow("capitals alone") << QList{paragraph("THE SALT ROAD")} << "THE SALT ROAD" << 8;
    // 4 for being centred and 2 for being short make 6, which is proposed but not strong.
    QTest::newRow("weak") << QList{paragraph("The Salt Road", CENTRED_BODY)} << "The Salt Road" << 6;
    QTest::newRow("earlier wins a tie") << QList{paragraph("First Line"), paragraph("Second Line")} << "First Line"
                                        << 2;
    // By its look the long line would score 6 + 4 + 5 + 2 = 17 against 2; with 21 words it is not
    // considered at all.
    QTest::newRow("long lines skipped")
        << QList{paragraph(docx::words(21).toUpper(), PART), paragraph("Short")} << "Short" << 2;
    // Ten paragraphs of 25 words are too long for a title and use up the ten places, so the
    // eleventh is not looked at. An empty title stands for no proposal.
    QTest::newRow("only the first ten") << prose(10, 25) + QList{paragraph("LATE TITLE", PART)} << "" << 0;
}

void tst_WordDetection::title_proposal()
{
    QFETCH(QList<DocxParagraph>, paragraphs);
    QFETCH(QString, title);
    QFETCH(int, score);
    const std::optional<TitleProposal> proposal = propose_title(WordParagraphs(paragraphs));
    QCOMPARE(proposal.has_value(), !title.isEmpty());
    if (proposal) {
        QCOMPARE(proposal->title, title);
        QCOMPARE(proposal->score, score);
        QCOMPARE(proposal->is_strong(), score >= 8);
    }
}

void tst_WordDetection::split_by_word_count_data()
{
    QTest::addColumn<QList<int>>("paragraph_words");
    QTest::addColumn<QList<int>>("scene_words");
    const QList<int> hundreds25(25, 100);
    const QList<int> hundreds30(30, 100);
    // A cut at 2,000 would leave 500 words, under the Min of 800, so they join the scene before,
    // which may then exceed Max.
    QTest::newRow("2,500 words: the short end joins") << hundreds25 << QList<int>{2500};
    // Here the rest is 1,000 words, at least Min, so it stays a scene.
    QTest::newRow("3,000 words: 2,000 and 1,000") << hundreds30 << QList<int>{2000, 1000};
    QTest::newRow("at most Max: one scene") << QList<int>(20, 100) << QList<int>{2000};
    QTest::newRow("no paragraphs") << QList<int>{} << QList<int>{};
    // A paragraph is not cut in two, however long; the 100 words after it are too few for a scene
    // and join it.
    QTest::newRow("one huge paragraph") << QList<int>{5000, 100} << QList<int>{5100};
    // 700 + 1,500 passes Max, but a cut before the second paragraph would leave a scene of 700,
    // under Min. The cut comes after 2,200, and the last 900 stand alone.
    QTest::newRow("cut only once Min is reached") << QList<int>{700, 1500, 900} << QList<int>{2200, 900};
}

void tst_WordDetection::split_by_word_count()
{
    QFETCH(QList<int>, paragraph_words);
    QFETCH(QList<int>, scene_words);
    QList<DocxParagraph> paragraphs;
    for (const int words : paragraph_words)
        paragraphs.append(paragraph(docx::words(words)));
    const WordParagraphs document(paragraphs);
    QList<int> words;
    // The pair is Min and Max, in words.
    for (const StructureScene& scene : scenes_by_word_count(document, document.everything(), {800, 2000}))
        words.append(scene.word_count);
    QCOMPARE(words, scene_words);
}

void tst_WordDetection::scene_html_as_the_editor_stores_it()
{
    DocxParagraph styled = paragraph("Plain ");
    styled.runs.append({"bold-italic", true, true, false, {}, {}, {}});
    // A CR LF pair must give one line break, not two; the single LF at the end gives another. The
    // angle brackets and the ampersand must come out as entities.
    styled.runs.append({" <under> & line\r\nbreak\n", false, false, true, {}, {}, {}});
    // Blank paragraphs are kept as blank lines but take no index: "First." is 0, the styled
    // paragraph 1 and "After." 2, as the spans further down show.
    const WordParagraphs document({paragraph("First."), styled, DocxParagraph{}, DocxParagraph{}, paragraph("After.")});
    const QString html = word_scene_text(document, {document.everything()}).html;
    const QString paragraph_start = "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                                    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">";
    const QString empty = "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
                          "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p>";
    // 20 is the length of the text searched for, so the comparison starts right behind the body
    // tag, with the line break that follows it.
    const QStringList body = html.mid(html.indexOf("font-style:normal;\">") + 20).split('\n');
    // The tab stands just before the paragraph that directly follows another one with text. The
    // first paragraph and the one after the blank lines have none.
    QCOMPARE(body, QStringList({"",
                                paragraph_start, "First.", "</p>",
                                paragraph_start, "\t",
                                "Plain <i><b>bold-italic</b></i><u> &lt;under&gt; &amp; line<br />break<br /></u>",
                                "</p>",
                                empty, empty,
                                paragraph_start, "After.", "</p>",
                                "</body></html>"}));
    QVERIFY(html.contains("<body style=\" font-family:'Arial'; font-size:12pt; font-weight:400; font-style:normal;\">"));
    const WordParagraphs nothing({});
    // A document without paragraphs still gives a complete page with an empty body.
    QVERIFY(word_scene_text(nothing, {nothing.everything()}).html.endsWith("font-style:normal;\">\n</body></html>"));
    // Each span opens a block of its own: no tab, and no blank lines carried across.
    const QString two_spans = word_scene_text(document, {{2, 3}, {0, 1}}).html;
    // A span is a half-open range of paragraph indices, and the spans are written in the order
    // given: {2, 3} is "After." and {0, 1} is "First.".
    QCOMPARE(two_spans.mid(two_spans.indexOf("font-style:normal;\">") + 20).split('\n'),
             QStringList({"", paragraph_start, "After.", "</p>", paragraph_start, "First.", "</p>", "</body></html>"}));
}

// What the editor makes of the stored text: the lines of the source are no line breaks, running
// prose starts with a tab, blank lines stay, emphasis stays.
void tst_WordDetection::scene_html_reads_back_in_the_editor()
{
    DocxParagraph emphasis = paragraph("Then ");
    emphasis.runs.append({"she", false, true, false, {}, {}, {}});
    emphasis.runs.append({" ran.", false, false, false, {}, {}, {}});
    const WordParagraphs document({paragraph("It rained."), emphasis, DocxParagraph{}, paragraph("Morning.")});
    const QString html = word_scene_text(document, {document.everything()}).html;
    QCOMPARE(shown_text(html), QStringList({"It rained.", "\tThen she ran.", "", "Morning."}));
    QTextDocument loaded;
    loaded.setHtml(html);
    const QTextBlock second = loaded.begin().next();
    QVERIFY(second.begin().fragment().charFormat().fontItalic() == false);
    bool italic_she = false;
    // Qt splits a block into fragments where the character format changes, so the italic word must
    // be a fragment of its own, without the blanks around it.
    for (auto it = second.begin(); !it.atEnd(); ++it)
        italic_she = italic_she || (it.fragment().text() == "she" && it.fragment().charFormat().fontItalic());
    QVERIFY(italic_she);
    // "It rained", "Then she ran" and "Morning" make 2 + 3 + 1 = 6; neither the tab nor the blank
    // line counts as a word.
    QCOMPARE(count_words_in_html(html), 6);
}

// A manuscript without headings: one chapter, cut at about Max words, nothing under Min.
void tst_WordDetection::body_text_only_becomes_one_chapter()
{
    const WordParagraphs document(prose(45));
    const auto acts = detect_structure_smart(document, {800, 2000}, LOG);
    // The result is optional, so it is checked before it is dereferenced; QVERIFY leaves the test
    // function when it fails.
    QVERIFY(acts);
    // 4,500 words: the last 500 are under Min and join the second scene.
    QCOMPARE(outline(*acts), QStringList({"Main Story", "  Chapter 1", "    Scene 1 (2000)", "    Scene 2 (2500)"}));
    QVERIFY(logged.contains("⚠ No structure detected, creating default single chapter"));
}

void tst_WordDetection::chapter_headings_by_their_words()
{
    QList<DocxParagraph> paragraphs;
    for (int chapter = 1; chapter <= 3; ++chapter)
        paragraphs += QList{paragraph(QStringLiteral("Chapter %1").arg(chapter), CHAPTER)} + prose(12);
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // Chapters of 12 * 100 = 1,200 words lie under the Max of 2,000, so each keeps one scene. With
    // no acts found, they hang under "Main Story".
    QCOMPARE(outline(*acts), QStringList({"Main Story", "  Chapter 1", "    Scene 1 (1200)", "  Chapter 2",
                                          "    Scene 1 (1200)", "  Chapter 3", "    Scene 1 (1200)"}));
    // The look found most often counts as body text: 3 * 12 = 36 of the 39 paragraphs. The 3
    // others are the heading candidates, and one shared look makes them one family.
    QVERIFY(logged.contains("Normal body style: Georgia 12pt  align=none (36 occurrences)"));
    QVERIFY(logged.contains("Found 3 heading candidates (from 39 paragraphs)"));
    QVERIFY(logged.contains("Found 1 unique formatting families"));
    QVERIFY(logged.contains("  Georgia 18pt B align=none → CHAPTER (3 members; votes: act 0, chapter 3, scene 0)"));
    QVERIFY(logged.contains("  CHAPTER: Chapter 2 (1 scenes)"));
}

// What stands between a part's heading and its first chapter (an epigraph) is the act's summary.
void tst_WordDetection::parts_become_acts_over_chapters()
{
    QList<DocxParagraph> paragraphs;
    for (int part = 1; part <= 2; ++part) {
        paragraphs.append(paragraph(QStringLiteral("Part %1").arg(part), PART));
        if (part == 1)
            paragraphs += QList{paragraph("The sea remembers."), paragraph("— an old saying")};
        for (int chapter = 1; chapter <= 2; ++chapter)
            paragraphs += QList{paragraph(QStringLiteral("Chapter %1").arg(chapter), CHAPTER)} + prose(5);
    }
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // Scenes of 500 words stay although Min is 800: a chapter's single scene has nothing to join.
    QCOMPARE(outline(*acts), QStringList({"Part 1", "  Chapter 1", "    Scene 1 (500)", "  Chapter 2",
                                          "    Scene 1 (500)", "Part 2", "  Chapter 1", "    Scene 1 (500)",
                                          "  Chapter 2", "    Scene 1 (500)"}));
    QCOMPARE(acts->acts[0].summary, QString("The sea remembers.\n— an old saying"));
    QVERIFY(acts->acts[1].summary.isEmpty());
    // The words of the epigraph count as used, because they went into the summary.
    QCOMPARE(acts->words_left_out, 0);
    QVERIFY(logged.contains("ACT: Part 2"));
}

// A book whose only headings say "Part" is a book of parts as long as chapters.
void tst_WordDetection::lone_family_of_parts_becomes_chapters()
{
    QList<DocxParagraph> paragraphs;
    for (int part = 1; part <= 3; ++part)
        paragraphs += QList{paragraph(QStringLiteral("Part %1").arg(part), PART)} + prose(8);
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // The same look and wording make acts when a family of chapters stands beside them; alone,
    // they move down one level under "Main Story".
    QCOMPARE(outline(*acts), QStringList({"Main Story", "  Part 1", "    Scene 1 (800)", "  Part 2",
                                          "    Scene 1 (800)", "  Part 3", "    Scene 1 (800)"}));
    QVERIFY(logged.contains("  → Only one structural family, treating as CHAPTERS"));
}

// "Character" holds "act" and "Department" holds "part": neither makes the chapters acts.
void tst_WordDetection::words_inside_other_words_cast_no_vote()
{
    QList<DocxParagraph> paragraphs;
    // Two families with votes of their own, so the parts stay acts. The second chapter follows the
    // first without a new part and must remain in "Part One".
    paragraphs += QList{paragraph("Part One", PART), paragraph("Chapter 1: The Character", CHAPTER)} + prose(5);
    paragraphs += QList{paragraph("Chapter 2: The Department", CHAPTER)} + prose(5);
    paragraphs += QList{paragraph("Part Two", PART), paragraph("Chapter 3", CHAPTER)} + prose(5);
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    QCOMPARE(outline(*acts), QStringList({"Part One", "  Chapter 1: The Character", "    Scene 1 (500)",
                                          "  Chapter 2: The Department", "    Scene 1 (500)", "Part Two",
                                          "  Chapter 3", "    Scene 1 (500)"}));
}

void tst_WordDetection::families_without_words_classed_by_spacing_data()
{
    QTest::addColumn<int>("paragraphs_between");
    QTest::addColumn<QString>("first_line");
    // 50 words a paragraph between members: over 800 words apart chapters, 8,000 acts, else scenes
    QTest::newRow("17 apart: chapters") << 17 << "  Harbour";
    // The distance is estimated from the number of paragraphs: 16 * 50 = 800 is not over 800,
    // while 17 * 50 = 850 is. The words shown are the real count, 16 * 100 = 1,600.
    QTest::newRow("16 apart: scenes") << 16 << "    Harbour (1600)";
}

void tst_WordDetection::families_without_words_classed_by_spacing()
{
    QFETCH(int, paragraphs_between);
    QFETCH(QString, first_line);
    QList<DocxParagraph> paragraphs;
    for (const char* name : {"Harbour", "Lighthouse", "Storm"})
        paragraphs += QList{paragraph(name, CHAPTER)} + prose(paragraphs_between);
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // The blanks in front are the point of the check: two for a chapter, four for a scene.
    QCOMPARE(outline(*acts).at(outline(*acts).indexOf(QRegularExpression(" *Harbour.*"))), first_line);
}

// A chapter number above its name, both centred in one look, is one heading; the name is not
// repeated as the chapter's first line.
void tst_WordDetection::two_line_title_is_one_heading()
{
    QList<DocxParagraph> paragraphs;
    // The blank paragraph between number and name must not keep the two from being merged; the
    // second chapter has them directly below each other.
    paragraphs += QList{paragraph("Chapter 1", PART), DocxParagraph{}, paragraph("The Crossing", PART)} + prose(5);
    paragraphs += QList{paragraph("Chapter 2", PART), paragraph("Landfall", PART)} + prose(5);
    const WordParagraphs document(paragraphs);
    const auto acts = detect_structure_smart(document, {800, 2000}, LOG);
    QVERIFY(acts);
    QCOMPARE(outline(*acts), QStringList({"Main Story", "  Chapter 1 The Crossing", "    Scene 1 (500)",
                                          "  Chapter 2 Landfall", "    Scene 1 (500)"}));
    // The scene has to begin after the last line of a merged heading, not after its first.
    // contains() looks for a block with exactly this text.
    QVERIFY(!shown_text(acts->acts.first().chapters.first().scenes.first().html).contains("The Crossing"));
    QVERIFY(logged.contains("After merging: 2 headings"));
}

void tst_WordDetection::ornament_starts_a_numbered_scene()
{
    QList<DocxParagraph> paragraphs;
    // 300, 400 and 200 words are all under Min, yet they stay apart: breaks set by the writer are
    // not joined the way scenes cut by word count are.
    paragraphs += QList{paragraph("Chapter 1", CHAPTER)} + prose(3);
    paragraphs += QList{paragraph("* * *", CENTRED_BODY)} + prose(4);
    paragraphs += QList{paragraph("* * *", CENTRED_BODY)} + prose(2);
    // A break at the chapter's end starts nothing.
    paragraphs += QList{paragraph("* * *", CENTRED_BODY), paragraph("Chapter 2", CHAPTER)} + prose(1);
    const auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // An ornament gives no title, so its scenes are numbered on from the chapter's first.
    QCOMPARE(outline(*acts), QStringList({"Main Story", "  Chapter 1", "    Scene 1 (300)", "    Scene 2 (400)",
                                          "    Scene 3 (200)", "  Chapter 2", "    Scene 1 (100)"}));
}

// More than a tenth of the words before the first heading: they are kept, as the last chapter's
// last scene; a short opening starts the first chapter.
void tst_WordDetection::text_before_first_heading_kept_when_much()
{
    QList<DocxParagraph> paragraphs = prose(3);
    paragraphs += QList{paragraph("Chapter 1", CHAPTER)} + prose(5);
    paragraphs += QList{paragraph("Chapter 2", CHAPTER)} + prose(5);
    auto acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QVERIFY(acts);
    // mid(3) passes over the act, the first chapter and its scene, to show where the opening went.
    QCOMPARE(outline(*acts).mid(3), QStringList({"  Chapter 2", "    Scene 1 (500)", "    Scene 2 (300)"}));
    // 304 is the 300 words of the opening and the two words of each of the two headings.
    QVERIFY(logged.contains("⚠ Warning: 304 words not captured, adding to final chapter"));
    QCOMPARE(acts->words_left_out, 0);

    // Both runs share one log; without clearing it, the check further down would find the first
    // run's warning.
    logged.clear();
    // One paragraph of the opening is left: 100 of 1,104 words, under a tenth. It goes in front of
    // the first chapter's text, making 100 + 500 = 600.
    paragraphs.removeFirst();
    paragraphs.removeFirst();
    acts = detect_structure_smart(WordParagraphs(paragraphs), {800, 2000}, LOG);
    QCOMPARE(outline(*acts),
             QStringList({"Main Story", "  Chapter 1", "    Scene 1 (600)", "  Chapter 2", "    Scene 1 (500)"}));
    QCOMPARE(shown_text(acts->acts[0].chapters[0].scenes[0].html).first(), paragraphs.first().text());
    QVERIFY(logged.filter("not captured").isEmpty());
    QCOMPARE(acts->words_left_out, 0);
}

void tst_WordDetection::document_without_body_text_falls_back()
{
    const WordParagraphs document({paragraph("Short line."), paragraph("Another short line.")});
    // An empty result, not an empty structure, says that detection found nothing to go by, so a
    // caller must test it before use.
    QVERIFY(!detect_structure_smart(document, {800, 2000}, LOG));
    QVERIFY(logged.contains("⚠ No body text found, using fallback"));
}

void tst_WordDetection::automatic_dividers_data()
{
    QTest::addColumn<DocxParagraph>("candidate");
    QTest::addColumn<bool>("divider");
    QTest::newRow("chapter and number") << paragraph("Chapter 12") << true;
    // Blanks in front of the word do not matter.
    QTest::newRow("part and word") << paragraph("  Part One") << true;
    QTest::newRow("vol. and numeral") << paragraph("Vol. IV") << true;
    // Begins with the letters of "act", but the word goes on, so it is no divider.
    QTest::newRow("word run on") << paragraph("Actually, no.") << false;
    // The same words as in the next row: here the look makes the divider, and in body text they
    // are an ordinary sentence.
    QTest::newRow("bold chapter line") << paragraph("The last chapter of it", CHAPTER) << true;
    QTest::newRow("plain chapter line") << paragraph("The last chapter of it") << false;
    QTest::newRow("numbered title") << paragraph("12. The Harbour") << true;
    QTest::newRow("roman title") << paragraph("IV: Landfall") << true;
    // No full stop or colon follows the number, unlike in the two rows above.
    QTest::newRow("number in prose") << paragraph("12 boats were lost that night.") << false;
    QTest::newRow("capitals among others") << paragraph("THE END") << false;
}

void tst_WordDetection::automatic_dividers()
{
    QFETCH(DocxParagraph, candidate);
    QFETCH(bool, divider);
    // The candidate stands at index 1 between two paragraphs of 40 words, so it is judged against
    // ordinary text around it.
    const WordParagraphs document({paragraph(docx::words(40)), candidate, paragraph(docx::words(40))});
    QCOMPARE(is_automatic_divider(document, 1), divider);
    // Alone in its document, a line in capitals stands out as well.
    QVERIFY(is_automatic_divider(WordParagraphs({paragraph("THE END")}), 0));
}

void tst_WordDetection::marker_dividers_name_chapters()
{
    ManualRules rules;
    rules.act = {DividerMethod::TextMarker, 1, "###"};
    // A line starting with "###" starts with "#" as well, so the act marker has to win; otherwise
    // "### Book One" would be taken for a chapter.
    rules.chapter = {DividerMethod::TextMarker, 1, "#"};
    QList<DocxParagraph> paragraphs{paragraph("Front matter opens the book.")};
    paragraphs += QList{paragraph("### Book One"), paragraph("An epigraph."), paragraph("# Arrival")} + prose(3);
    // A marker with no words after it still divides; the chapter is called "Untitled Chapter", and
    // a bare act marker gives the act its number, "Act 2".
    paragraphs += QList{paragraph("#")} + prose(2);
    paragraphs += QList{paragraph("# Empty")};
    paragraphs += QList{paragraph("###")} + QList{paragraph("#  Departure ")} + prose(1);
    const WordParagraphs document(paragraphs);
    const WordStructure acts = detect_structure_manual(document, rules, {800, 2000}, LOG);
    // The text before the first divider opens the first scene, as a block of its own.
    QCOMPARE(outline(acts), QStringList({"Book One", "  Arrival", "    Scene 1 (305)", "  Untitled Chapter",
                                         "    Scene 1 (200)", "Act 2", "  Departure", "    Scene 1 (100)"}));
    // Index 4 is the first paragraph of prose: before it stand the front matter, the act line, the
    // epigraph and the chapter line. The scene has 5 + 300 = 305 words.
    QCOMPARE(shown_text(acts.acts[0].chapters[0].scenes[0].html).mid(0, 2),
             QStringList({"Front matter opens the book.", document.text(4)}));
    QCOMPARE(acts.acts[0].summary, QString("An epigraph."));
    QCOMPARE(acts.words_left_out, 0);
    QVERIFY(logged.contains("⚠ Skipped chapter “Empty”: no text follows it"));
    // The log counts paragraphs from 1, so index 1 is called paragraph 2.
    QVERIFY(logged.contains("  Paragraph 2: ### Book One"));

    // A marker of nothing but blanks counts as none. Taken literally, it could match lines that
    // merely begin with blanks.
    rules.chapter.marker = "  ";
    logged.clear();
    const WordStructure without_marker = detect_structure_manual(document, rules, {800, 2000}, LOG);
    QVERIFY(logged.contains("  No marker given, so no chapter dividers"));
    // The first act holds no chapter and goes, with the words of its summary counted as left out;
    // the text after the last act is its chapter, opened by the text before the first divider.
    QCOMPARE(outline(without_marker), QStringList({"Act 2", "  Final Chapter", "    Scene 1 (107)"}));
    // In order: the epigraph 2, "# Arrival" 2, prose 300, "#" 1, prose 200, "# Empty" 2. The "#"
    // lines count as plain text now, and the act's own line is not counted. The 107 words kept are
    // 5 of front matter, 2 of "#  Departure" and 100 of prose.
    QCOMPARE(without_marker.words_left_out, 2 + 2 + 300 + 1 + 200 + 2);
}

void tst_WordDetection::last_chapter_appears_once()
{
    ManualRules rules;
    rules.chapter = {DividerMethod::SmartAutoDetect, 1, {}};
    QList<DocxParagraph> paragraphs{paragraph("Chapter 1")};
    paragraphs += prose(3);
    paragraphs += QList{paragraph("Chapter 2")} + prose(4);
    const auto acts = detect_structure_manual(WordParagraphs(paragraphs), rules, {800, 2000}, LOG);
    // The last chapter runs to the end of the document. Its 400 words must not come back as a
    // "Final Chapter".
    QCOMPARE(outline(acts), QStringList({"Main Story", "  Chapter 1", "    Scene 1 (300)", "  Chapter 2",
                                         "    Scene 1 (400)"}));
}

void tst_WordDetection::text_after_last_act_is_final_chapter()
{
    ManualRules rules;
    rules.act = {DividerMethod::SmartAutoDetect, 1, {}};
    rules.chapter = {DividerMethod::TextMarker, 1, "#"};
    QList<DocxParagraph> paragraphs{paragraph("Part One"), paragraph("# Harbour")};
    paragraphs += prose(2);
    // No "#" follows this act, so its text has no chapter to go to and gets "Final Chapter". Of
    // the 2,500 words, the last 500 are under Min and stay in the one scene.
    paragraphs += QList{paragraph("Part Two")} + prose(25);
    const auto acts = detect_structure_manual(WordParagraphs(paragraphs), rules, {800, 2000}, LOG);
    QCOMPARE(outline(acts), QStringList({"Part One", "  Harbour", "    Scene 1 (200)", "Part Two",
                                         "  Final Chapter", "    Scene 1 (2500)"}));
}

void tst_WordDetection::heading_level_dividers()
{
    // Changes the style name and nothing else; the look stays that of BODY, so the divider can be
    // found by its style alone.
    const auto styled = [](const QString& text, const QString& style) {
        DocxParagraph p = paragraph(text);
        p.style_name = style;
        return p;
    };
    ManualRules rules;
    rules.act = {DividerMethod::HeadingLevel, 1, {}};
    rules.chapter = {DividerMethod::HeadingLevel, 2, {}};
    // Style names are matched loosely: small letters, no blank before the number and, further
    // down, extra words after it all count as that heading level.
    QList<DocxParagraph> paragraphs{styled("Beginnings", "heading 1"), styled("Dawn", "Heading2")};
    paragraphs += prose(2);
    paragraphs += QList{styled("Dusk", "Heading 2 Char Custom")} + prose(1);
    const auto acts = detect_structure_manual(WordParagraphs(paragraphs), rules, {800, 2000}, LOG);
    QCOMPARE(outline(acts), QStringList({"Beginnings", "  Dawn", "    Scene 1 (200)", "  Dusk", "    Scene 1 (100)"}));
}

void tst_WordDetection::no_dividers_gives_one_chapter()
{
    ManualRules rules;  // chapters by heading level 2, and there are no headings
    const auto acts = detect_structure_manual(WordParagraphs(prose(3)), rules, {800, 2000}, LOG);
    QCOMPARE(outline(acts), QStringList({"Main Story", "  Chapter 1", "    Scene 1 (300)"}));
}

void tst_WordDetection::book_carries_scenes_as_imported_text()
{
    const WordParagraphs document(prose(2, 30));
    // Filled by position: title, chapters, summary. The range {0, 0} holds no paragraphs, so the
    // second act gets a scene without text.
    const QList<StructureAct> acts{{"Act", {{"Chapter", {scene_of(document, document.everything(), "Scene 1")}}}, "Landfall"},
                                   {"Empty act", {{"Empty chapter", {scene_of(document, {0, 0}, "Blank")}}}}};
    const std::shared_ptr<Book> book = book_from_structure("The Salt Road", acts);
    QCOMPARE(book->name, QString("The Salt Road"));
    // Building the book drops nothing: an act whose one scene is blank is still there.
    QCOMPARE(book->acts.size(), 2);
    QCOMPARE(book->acts[0]->summary, QString("Landfall"));
    // A reference into the book, so it is valid as long as `book` is held.
    const Scene& scene = *book->acts[0]->chapters[0]->scenes[0];
    QCOMPARE(scene.name, QString("Scene 1"));
    QCOMPARE(scene.current_version_text(SceneTextKind::Book), acts[0].chapters[0].scenes[0].html);
    // The text goes into version 1, which is also the current one; the next version and the
    // screenplay stay empty.
    QCOMPARE(scene.book_versions[1], acts[0].chapters[0].scenes[0].html);
    QVERIFY(scene.book_versions[2].isEmpty() && scene.current_version_text(SceneTextKind::Screenplay).isEmpty());
    QCOMPARE(scene.current_version, 1);
    QCOMPARE(scene.version_statuses[1], QString("Final"));
    QVERIFY(scene.publish);
    const VersionStats& stats = scene.version_stats.book[1];
    // Two paragraphs of 30 words. Imported text counts as pasted too, in a single paste, and adds
    // no keystrokes, so it is not taken for typed work.
    QCOMPARE(stats["imported_words"], qint64(60));
    QCOMPARE(stats["pasted_words"], qint64(60));
    QCOMPARE(stats["paste_events"], qint64(1));
    QCOMPARE(stats["keystrokes"], qint64(0));
    QCOMPARE(scene.version_stats.screenplay[1]["imported_words"], qint64(0));
    const VersionStats& blank = book->acts[1]->chapters[0]->scenes[0]->version_stats.book[1];
    // A scene without words records no paste.
    QCOMPARE(blank["paste_events"], qint64(0));
}

// As the class is defined in this .cpp file, its moc output has to be included below it for the
// program to link.
TORVEL_TEST_MAIN(tst_WordDetection)
#include "tst_word_detection.moc"
