// Objective: the content documents carry the designer's frames where the story triggers them:
// sized to the page's content width with their drawn proportions, cycling alignments, frames
// spread through a scene's body, boundaries in a flow, the second pass's page breaks, and no frame
// at all when frames are switched off.
#include "designed_book/content_documents.h"
#include "designed_book/content_pdf_names.h"
#include "designed_book/frame_markers.h"
#include "designed_fixture.h"
#include "model/project.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Collects the values in document order and keeps duplicates, so callers can compare the whole
// sequence. The attribute goes into the pattern unescaped and must hold no regular expression
// metacharacters. No match gives an empty list.
QStringList attribute_values(const QString& html, const QString& attribute)
{
    QStringList values;
    // The iterator holds its own copy of the expression and the subject, so the temporary
    // expression may end with this statement.
    QRegularExpressionMatchIterator it = QRegularExpression(attribute + u"=\"([^\"]*)\""_s).globalMatch(html);
    while (it.hasNext())
        values.append(it.next().captured(1));
    return values;
}

// Puts the document through the same marking step that numbers its frames, then flattens each
// entry to "kind:name", such as "frame:Opener" or "boundary_act:__boundary_act__". One list
// comparison thus checks kind, name, order and count together.
QStringList frame_kinds(const QString& html)
{
    QStringList kinds;
    for (const FrameInfo& info : _designed_number_and_mark_frames(html).frames)
        kinds.append(info.kind + u':' + info.frame_name);
    return kinds;
}

}  // namespace

// Qt Test runs the private slots in declaration order and pairs each slot ending in _data with the
// slot of the same name, which it calls once per row; renaming one of a pair means renaming the
// other. The class has no data members, so the tests share no state: each builds its own book,
// master and run.
class tst_ContentDocuments : public QObject {
    Q_OBJECT
private slots:
    void frame_size_data();
    void frame_size();
    void alternating_frames();
    void chapter_walk();
    void scene_body_frames_between_paragraphs();
    void frames_switched_off();
    void flow_boundaries();
    void flow_scene_without_text();
    void pass_two_diagnosis_data();
    void pass_two_diagnosis();
    void forced_break_in_document();
    void matter_document();
    void only_frames_document();
    void preview_data();
    void preview();
};

void tst_ContentDocuments::frame_size_data()
{
    QTest::addColumn<double>("width_percent");
    QTest::addColumn<QString>("width_mm");
    QTest::addColumn<QString>("height_mm");
    QTest::addColumn<QString>("placement");
    // Width is 50 % of 120 mm, so 60 mm. The frame is drawn 100 by 40, so the height is 60 * 40 /
    // 100 = 24 mm.
    QTest::newRow("half of 120 mm") << 50.0 << u"60.0000"_s << u"24.0000"_s << u"float: left; margin: 0;"_s;
    // Width is 0.995 * 120 = 119.4 mm and height 119.4 * 0.4 = 47.76 mm. The frame is aligned
    // Left, yet a block is expected instead of a float, so the cutoff for full width lies at or
    // below 99.5 %, not at exactly 100 %.
    QTest::newRow("99.5 % is a block") << 99.5 << u"119.4000"_s << u"47.7600"_s
                                       << u"display: block; clear: both; margin: 0;"_s;
}

void tst_ContentDocuments::frame_size()
{
    QFETCH(double, width_percent);
    // The trigger list can stay empty because the div is built directly below, without going
    // through the trigger lookup.
    const FrameDescription frame =
        FrameDescription::from_dict(frame_json(u"Map"_s, 100, 40, {}, u"Left"_s, width_percent));
    const ordered_json user = ordered_json::object();
    const QList<FrameDescription> none;
    FrameAlignmentCounters counters;
    // A 150 mm page with 15 mm margins leaves 120 mm.
    const PageGeometry page = PageGeometry::of(master_json(150, 200, 10, 10, 15, 15)["page"], PageSide::Left);
    // The two widths are bare numbers, pixels first and millimetres second. Keep that order, as
    // swapped values would distort the sizes without any complaint from the compiler.
    const FrameContext context{none, user, counters, page.content_width_px(), page.content_width_mm()};
    const QString div = _designed_build_frame_div(frame, context, u"s1"_s, 0);
    QFETCH(QString, width_mm);
    QCOMPARE(attribute_values(div, u"data-width-mm"_s), QStringList{width_mm});
    QFETCH(QString, height_mm);
    QCOMPARE(attribute_values(div, u"data-height-mm"_s), QStringList{height_mm});
    QFETCH(QString, placement);
    QVERIFY2(div.contains(placement), qPrintable(div));
}

// Two frames on one trigger must mirror each other and swap sides from scene to scene. A goes
// left, right, left while B goes right, left, right, so they do not land on the same side of a
// scene.
void tst_ContentDocuments::alternating_frames()
{
    const QList<FrameDescription> frames{
        FrameDescription::from_dict(frame_json(u"A"_s, 40, 20, {SCENE_START}, u"Alternate"_s, 30, 1)),
        FrameDescription::from_dict(frame_json(u"B"_s, 40, 20, {SCENE_START}, u"Alternate"_s, 30, 2)),
    };
    const ordered_json user = ordered_json::object();
    // Declared outside the loop because the alternation is carried from call to call through these
    // counters. Fresh counters for each scene would put A on the left three times.
    FrameAlignmentCounters counters;
    const FrameContext context{frames, user, counters, 400, 100};
    QStringList a_sides;
    QStringList b_sides;
    for (int scene = 0; scene < 3; ++scene) {
        const QStringList htmls = _designed_frame_htmls_for_trigger(context, SCENE_START, u"s%1"_s.arg(scene));
        // QCOMPARE leaves the test function on failure, which keeps the two index accesses below
        // in range.
        QCOMPARE(htmls.size(), 2);
        a_sides.append(htmls[0].contains(u"float: right"_s) ? u"right"_s : u"left"_s);
        b_sides.append(htmls[1].contains(u"float: right"_s) ? u"right"_s : u"left"_s);
    }
    QCOMPARE(a_sides, (QStringList{u"left"_s, u"right"_s, u"left"_s}));
    QCOMPARE(b_sides, (QStringList{u"right"_s, u"left"_s, u"right"_s}));
}

// The book holds four chapters, but two entries are expected: c2 has no scenes and drops out, and
// the Paratext act is left to the matter documents. The positions are then worked out over what
// remains, so c3 closes the book although another act follows it.
void tst_ContentDocuments::chapter_walk()
{
    const auto book = book_with({
        act_with(u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"Café: Part 1"_s, {scene_with(u"s1"_s, u"<p>x</p>"_s)})}),
        act_with(u"a2"_s, QString(),
                 {chapter_with(u"c2"_s, QString(), {}),
                  chapter_with(u"c3"_s, QString(), {scene_with(u"s3"_s, u"<p>y</p>"_s)})}),
        act_with(u"p"_s, u"Paratext"_s,
                 {chapter_with(u"f"_s, u"Front Matter"_s, {scene_with(u"s9"_s, u"<p>z</p>"_s)})}),
    });
    const QList<ChapterEntry> entries = _designed_all_chapters(*book);
    QCOMPARE(entries.size(), 2);
    QStringList names;
    for (const ChapterEntry& entry : entries)
        names.append(_designed_pdf_filename(book->name, entry.act->name, entry.position.act_index, entry.chapter->name,
                                            entry.position.chapter_index, PageSide::Left));
    // In the first name the accented letter and the colon are gone and the blanks have folded to
    // one. In the second, c3 is the second chapter of its act but is named Ch1, because the
    // skipped c2 uses up no number.
    QCOMPARE(names, (QStringList{u"Novel - One - Caf Part 1 - L.pdf"_s, u"Novel - Act 2 - Ch1 - L.pdf"_s}));
    // c1 is the only chapter of its act, so it is both the act's start and its end.
    QVERIFY(entries[0].position.is_book_start && entries[0].position.is_act_start && entries[0].position.is_act_end);
    QVERIFY(!entries[0].position.is_book_end && entries[1].position.is_book_end);
    // Asking for one chapter makes it a whole book of its own: c3 is both start and end, and its
    // act index is 0 although its act comes second in the book. An unknown id gives an empty list,
    // not the full book.
    const QList<ChapterEntry> single = _designed_all_chapters(*book, u"c3"_s);
    QCOMPARE(single.size(), 1);
    QVERIFY(single[0].position.is_book_start && single[0].position.is_book_end);
    QCOMPARE(single[0].position.act_index, 0);
    QVERIFY(_designed_all_chapters(*book, u"nowhere"_s).isEmpty());
    // No book has the id "other", so the match has to come from the name.
    QCOMPARE(_designed_find_target_book(ordered_json{{"book", {{"id", "other"}, {"name", "Novel"}}}}, {book}), book);
}

// Three Scene Body frames in four equal paragraphs follow the first, second and third.
void tst_ContentDocuments::scene_body_frames_between_paragraphs()
{
    const ordered_json master =
        master_json(140, 200, 10, 10, 10, 10,
                    ordered_json::array({frame_json(u"F1"_s, 30, 20, {SCENE_BODY}, u"Left"_s, 30, 1),
                                         frame_json(u"F2"_s, 30, 20, {SCENE_BODY}, u"Left"_s, 30, 2),
                                         frame_json(u"F3"_s, 30, 20, {SCENE_BODY}, u"Left"_s, 30, 3)}));
    // Equal paragraphs matter here. With three frames the quarter points of the text coincide with
    // the paragraph ends, which leaves one clear place for each frame; uneven lengths would shift
    // the expected order.
    const auto book = book_with(
        {act_with(u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, paragraphs(4, 12))})})});
    DesignedRun run;
    const QList<ChapterEntry> entries = _designed_all_chapters(*book);
    const QString body = _designed_build_chapter_html(master, run, *book, entries[0], PageSide::Left, {}, true);
    QStringList order;
    // Matches either the opening of a paragraph or a frame's name, in document order. The word
    // boundary keeps out longer tag names such as pre. Only the second alternative fills the
    // capture, so an empty capture means a paragraph.
    QRegularExpressionMatchIterator it = QRegularExpression(u"<p\\b|data-frame=\"(F\\d)\""_s).globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        order.append(match.captured(1).isEmpty() ? u"P"_s : match.captured(1));
    }
    QCOMPARE(order, (QStringList{u"P"_s, u"F1"_s, u"P"_s, u"F2"_s, u"P"_s, u"F3"_s, u"P"_s}));
}

void tst_ContentDocuments::frames_switched_off()
{
    const ordered_json master = master_json(
        140, 200, 10, 10, 10, 10,
        ordered_json::array({frame_json(u"Opener"_s, 30, 20, {CHAPTER_START, SCENE_START, SCENE_END, CHAPTER_END})}));
    const auto book = book_with({act_with(
        u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, u"<p>Hi [frame:Opener]</p>"_s)})})});
    DesignedRun run;
    const ChapterEntry entry = _designed_all_chapters(*book).first();
    // Four triggers fire once each in a book of one chapter and one scene, and the reference in
    // the text adds a fifth frame: 4 + 1 = 5.
    QCOMPARE(frame_kinds(_designed_build_chapter_html(master, run, *book, entry, PageSide::Left)).size(), 5);
    run.user = ordered_json{{"Include Frames", false}};
    // A reference places its frame whatever "Include Frames" says.
    QCOMPARE(frame_kinds(_designed_build_chapter_html(master, run, *book, entry, PageSide::Left)),
             QStringList{u"frame:Opener"_s});
    // Both settings are now off, so the reference goes as well. The run is reused on purpose: the
    // second setting is added to the first rather than replacing it.
    run.user["Referenced Frames"] = false;
    QVERIFY(frame_kinds(_designed_build_chapter_html(master, run, *book, entry, PageSide::Left)).isEmpty());
}

void tst_ContentDocuments::flow_boundaries()
{
    const auto book = book_with(
        {act_with(u"a1"_s, u"One"_s,
                  {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, u"<p>First.</p>"_s)}),
                   chapter_with(u"c2"_s, u"Two"_s, {scene_with(u"s2"_s, u"<p>Second.</p><p>More.</p>"_s)})})});
    DesignedRun run;
    const QString flow = _designed_build_flow_html(master_json(140, 200, 10, 10, 10, 10), run, *book,
                                                   _designed_all_chapters(*book), PageSide::Left);
    // Book and act boundaries appear once, at the first chapter. The second chapter is in the same
    // act, so it adds only its own chapter and scene markers. Outer levels come before inner ones.
    QCOMPARE(frame_kinds(flow),
             (QStringList{u"boundary_book:__boundary_book__"_s, u"boundary_act:__boundary_act__"_s,
                          u"boundary_chapter:__boundary_chapter__"_s, u"boundary_scene:__boundary_scene__"_s,
                          u"boundary_chapter:__boundary_chapter__"_s, u"boundary_scene:__boundary_scene__"_s}));
    // The markers follow the first paragraph's last glyph, never any text of the writer's.
    QVERIFY(flow.contains(u"Second.<span class=\"designed-boundary\""_s));
    // Each marker carries the id of the book, act, chapter or scene that it opens, in the same
    // order as the kinds above.
    QCOMPARE(attribute_values(flow, u"data-context-id"_s),
             (QStringList{u"book-1"_s, u"a1"_s, u"c1"_s, u"s1"_s, u"c2"_s, u"s2"_s}));
    // Without fixes from a second pass, the flow must put no page break between chapters.
    QVERIFY(!flow.contains(u"break-before: page"_s));
}

// A scene without text has no paragraph to hold the boundaries: they follow its body frames.
void tst_ContentDocuments::flow_scene_without_text()
{
    const ordered_json master =
        master_json(140, 200, 10, 10, 10, 10,
                    ordered_json::array({frame_json(u"F1"_s, 30, 20, {SCENE_BODY}, u"Left"_s, 30, 1),
                                         frame_json(u"F2"_s, 30, 20, {SCENE_BODY}, u"Left"_s, 30, 2)}));
    // The scene has no text but does exist, and that is enough to keep its chapter in the walk; a
    // chapter without scenes would be dropped and leave nothing to test.
    const auto book =
        book_with({act_with(u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, QString())})})});
    DesignedRun run;
    // The order is the reverse of a scene with text: both frames come first and the four markers
    // after them, still from book down to scene.
    QCOMPARE(frame_kinds(_designed_build_flow_html(master, run, *book, _designed_all_chapters(*book), PageSide::Left)),
             (QStringList{u"frame:F1"_s, u"frame:F2"_s, u"boundary_book:__boundary_book__"_s,
                          u"boundary_act:__boundary_act__"_s, u"boundary_chapter:__boundary_chapter__"_s,
                          u"boundary_scene:__boundary_scene__"_s}));
}

void tst_ContentDocuments::pass_two_diagnosis_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<double>("y_mm");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("suppressed");
    // Content from 20 to 200 mm: 180 mm high, so at least 30 mm below a Scene Start frame, and
    // Scene End frames down to 42.5 mm open a page.
    QTest::newRow("start frame 20 mm above the bottom") << u"Start"_s << 160.0 << true << false;
    QTest::newRow("start frame 40 mm above the bottom") << u"Start"_s << 140.0 << false << false;
    // 25 mm lies above the 42.5 mm limit, so the frame has been pushed to the top of a page and is
    // dropped. At 60 mm, in the next row, it stays.
    QTest::newRow("end frame at the top") << u"End"_s << 25.0 << false << true;
    QTest::newRow("end frame lower down") << u"End"_s << 60.0 << false << false;
}

void tst_ContentDocuments::pass_two_diagnosis()
{
    QFETCH(QString, frame);
    QFETCH(double, y_mm);
    const ordered_json master = master_json(140, 220, 20, 20, 10, 10,
                                            ordered_json::array({frame_json(u"Start"_s, 50, 20, {SCENE_START}),
                                                                 frame_json(u"End"_s, 50, 20, {SCENE_END})}));
    // The first row is the frame under test, owned by s1. The second is the zero-sized marker of
    // the next scene, with only 200 - 190 = 10 mm below it. That is under the 30 mm limit, but a
    // marker is no Scene Start frame, so the last check expects no break for s2.
    const QList<FrameRow> rows{{u"x.pdf"_s, 1, 10, y_mm, 50, 20, frame, u"s1"_s, u"frame"_s},
                               {u"x.pdf"_s, 1, 10, 190, 0, 0, u"__boundary_scene__"_s, u"s2"_s, u"boundary_scene"_s}};
    // A row carries the frame's name but not its trigger, which stands only in the master. The
    // names in both must therefore agree for the diagnosis to tell Start from End.
    const PassTwoFixes fixes = _designed_diagnose_scene_frame_placement(rows, master, PageSide::Left);
    QFETCH(bool, forced);
    QCOMPARE(fixes.force_break_scene_ids.contains(u"s1"_s), forced);
    QFETCH(bool, suppressed);
    QCOMPARE(fixes.suppressed_scene_end_ids.contains(u"s1"_s), suppressed);
    QVERIFY(!fixes.force_break_scene_ids.contains(u"s2"_s));
}

void tst_ContentDocuments::forced_break_in_document()
{
    const ordered_json master =
        master_json(140, 200, 10, 10, 10, 10, ordered_json::array({frame_json(u"End"_s, 50, 20, {SCENE_END})}));
    const auto book = book_with(
        {act_with(u"a1"_s, u"One"_s,
                  {chapter_with(u"c1"_s, u"One"_s,
                                {scene_with(u"s1"_s, u"<p>One.</p>"_s), scene_with(u"s2"_s, u"<p>Two.</p>"_s)})})});
    DesignedRun run;
    // The first set forces a page break before s2, the second suppresses the Scene End frame of
    // s1. Both take scene ids, so swapping them would compile and change the result.
    const PassTwoFixes fixes{{u"s2"_s}, {u"s1"_s}};
    const QString html =
        _designed_build_chapter_html(master, run, *book, _designed_all_chapters(*book).first(), PageSide::Left, fixes);
    // Both scenes would fire the End frame. Only the one of s2 is left, which shows that the
    // suppression applies to a single scene and not to the frame as a whole.
    QCOMPARE(attribute_values(html, u"data-context-id"_s), QStringList{u"s2"_s});
    // A missing break gives -1 and fails the first comparison. The full stops in the search texts
    // matter: the act and the chapter are also called One, without a stop.
    const qsizetype page_break = html.indexOf(u"break-before: page"_s);
    QVERIFY(page_break > html.indexOf(u"One."_s) && page_break < html.indexOf(u"Two."_s));
}

// Front matter: one page a scene, the matter page's own frames with the Paratext act's ids, and the
// master's typography when the matter page has none of its own.
void tst_ContentDocuments::matter_document()
{
    ordered_json master =
        master_json(140, 200, 10, 10, 10, 10, ordered_json::array({frame_json(u"Body"_s, 30, 20, {CHAPTER_START})}));
    // The matter page differs from the master in size, sets only a top margin and has an empty
    // content object. The margins it leaves out are expected as 0 in the page rule, while the
    // empty content takes its font from the master.
    master["paratext"] = {
        {"content_item", {{"id", "m1"}, {"name", "Matter"}}},
        {"page",
         {{"width_mm", 120}, {"height_mm", 180}, {"margins_mm", {{"top", 5}}}, {"content", ordered_json::object()}}},
        {"frames", ordered_json::array({frame_json(u"Crest"_s, 20, 20, {BOOK_START, SCENE_END, BOOK_END})})}};
    // Resolving comes first: the document below is built from this resolved page, not from the
    // master.
    const ordered_json matter = _designed_resolve_paratext_master(master);
    QCOMPARE(to_qstring(matter["page"]["content"]["font"]), u"EB Garamond"_s);
    const auto book = book_with(
        {act_with(u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, u"<p>Body.</p>"_s)})}),
         act_with(
             u"pa"_s, u"Paratext"_s,
             {chapter_with(u"fm"_s, u"Front Matter"_s,
                           {scene_with(u"t1"_s, u"<p>Title</p>"_s), scene_with(u"t2"_s, u"<p>Dedication</p>"_s)})})});
    DesignedRun run;
    const QString html = _designed_build_paratext_html(matter, run, *book, ParatextPosition::Front, PageSide::Left);
    QVERIFY(html.contains(u"@page { size: 120.0000mm 180.0000mm; margin: 5.0000mm 0.0000mm 0.0000mm 0.0000mm; }"_s));
    // The first scene must not ask for a break, since that would put an empty page in front of it;
    // the second scene opens its own page.
    QVERIFY(html.contains(u"<div class=\"paratext-scene\" style=\"page-break-before: avoid;\">"_s));
    QVERIFY(html.contains(u"<div class=\"paratext-scene\" style=\"page-break-before: always;\">"_s));
    // Crest fires at the book's start, after t1, after t2 and at the book's end. The book triggers
    // carry the book's id and the scene triggers the scene's. The master's Body frame would have
    // added the chapter id fm, so its absence shows that only the matter page's own frames fire.
    QCOMPARE(attribute_values(html, u"data-context-id"_s), (QStringList{u"book-1"_s, u"t1"_s, u"t2"_s, u"book-1"_s}));
    QVERIFY(!html.contains(u"Body."_s));
    // The Paratext act holds no back matter chapter, and the result is then an empty string, not
    // an empty page.
    QVERIFY(_designed_build_paratext_html(matter, run, *book, ParatextPosition::Back, PageSide::Left).isEmpty());
}

// An only-frames page fires its frames through the whole book, its cycling frames starting afresh.
void tst_ContentDocuments::only_frames_document()
{
    const ordered_json item{
        {"content_item", {{"id", "of1"}, {"name", "Margins"}}},
        {"page", {{"width_mm", 100}, {"height_mm", 100}}},
        {"frames", ordered_json::array({frame_json(u"Tab"_s, 10, 10, {CHAPTER_START}, u"Loop"_s, 10)})}};
    const auto book = book_with({act_with(u"a1"_s, u"One"_s,
                                          {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, u"<p>x</p>"_s)}),
                                           chapter_with(u"c2"_s, u"Two"_s, {}),
                                           chapter_with(u"c3"_s, u"Three"_s, {scene_with(u"s3"_s, u"<p>y</p>"_s)}),
                                           chapter_with(u"c4"_s, u"Four"_s, {scene_with(u"s4"_s, u"<p>z</p>"_s)})})});
    DesignedRun run;
    // A counter left over from other documents. Were it used, a cycle of three would start at 5 %
    // 3 = 2, the right side, instead of on the left.
    run.alignment_counters.insert(u"Tab"_s, 5);
    const QString html = _designed_build_only_frames_html(run, *book, item, PageSide::Right);
    // c2 has no scenes, so it fires no Chapter Start and takes no step in the cycle. Otherwise c3
    // would be on the right and not centred.
    QCOMPARE(attribute_values(html, u"data-context-id"_s), (QStringList{u"c1"_s, u"c3"_s, u"c4"_s}));
    QStringList placements;
    QRegularExpressionMatchIterator it =
        QRegularExpression(u"(float: left|margin: 0 auto|float: right)"_s).globalMatch(html);
    while (it.hasNext())
        placements.append(it.next().captured(1));
    QCOMPARE(placements, (QStringList{u"float: left"_s, u"margin: 0 auto"_s, u"float: right"_s}));
    QVERIFY(!html.contains(u"x</p>"_s));
}

// One row for the successful preview and one for each message shown in its place. The shown text
// also tells the test which outcome to expect: only the successful row starts with a paragraph
// tag.
void tst_ContentDocuments::preview_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QString>("book_id");
    QTest::addColumn<bool>("publishable");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first chapter") << true << u"book-1"_s << true << u"<p>Opening line.</p>"_s;
    QTest::newRow("no settings") << false << u"book-1"_s << true << u"Settings not loaded."_s;
    QTest::newRow("no such book") << true << u"other"_s << true
                                  << u"Couldn't find the book referenced in master_settings"_s;
    QTest::newRow("nothing to publish") << true << u"book-1"_s << false
                                        << u"The target book has no chapters to publish."_s;
}

void tst_ContentDocuments::preview()
{
    QFETCH(bool, settings);
    QFETCH(QString, book_id);
    QFETCH(bool, publishable);
    QFETCH(QString, shown);
    Project project;
    auto scene = scene_with(u"s1"_s, u"<p>Opening line.</p>"_s);
    // This is the project's only scene, so withholding it leaves its chapter nothing to publish,
    // and the target book is found but has no chapters.
    scene->publish = publishable;
    project.books = {book_with({act_with(u"a1"_s, u"One"_s, {chapter_with(u"c1"_s, u"One"_s, {scene})})})};
    project.books.first()->id = book_id;
    project.books.first()->name = u"First"_s;  // found by its id or not at all
    // With a second book that matches neither by id nor by name, the "no such book" row has two
    // candidates to turn down.
    project.books.append(book_with({}));
    project.books.last()->id = u"book-2"_s;
    project.books.last()->name = u"Other"_s;
    const ordered_json master = settings ? master_json(140, 200, 10, 10, 10, 10) : ordered_json::object();
    const ordered_json user = settings ? ordered_json{{"Auto Tab", false}} : ordered_json::object();
    const QString html = get_designer_book_content(master, user, project, {});
    QVERIFY2(html.contains(shown), qPrintable(html));
    // Success must give a complete HTML document, while a message must not begin with a doctype.
    QCOMPARE(html.startsWith(u"<!doctype html>"_s), shown.startsWith(u"<p>"_s));
}

// The moc include after this line is needed because a Q_OBJECT class is declared in a source file,
// not in a header.
TORVEL_TEST_GUILESS_MAIN(tst_ContentDocuments)
#include "tst_content_documents.moc"
