// Objective: a scene's text becomes the blocks of a designed page: frame references split their
// paragraph around the frame (and only names without blanks count), "Scene Body" frames spread by
// words, a drop cap spans whole lines, and screenplay paragraphs are dressed by their element with
// heading numbers running on across calls.
#include "designed_book/scene_bodies.h"
#include "designed_fixture.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a 140 by 200 page with margins of 10, which leaves the 120 of content width that
// frame_references passes on. Two frames share the name "Map": the master layout's is 60 by 30,
// the one in layout "Maps" 40 by 40. Their differing sizes let a test tell which of the two a
// reference was resolved to.
ordered_json master_with_map()
{
    ordered_json master =
        master_json(140, 200, 10, 10, 10, 10, ordered_json::array({frame_json(u"Map"_s, 60, 30, {})}));
    master["other_frames"] =
        ordered_json::array({{{"layout_id", "l2"},
                              {"layout_name", "Maps"},
                              {"frames", ordered_json::array({frame_json(u"Map"_s, 40, 40, {})})}}});
    return master;
}

// Frames and blocks named by their text, the order the interleaving gave.
QStringList names_of(const QStringList& blocks)
{
    // A block that opens with a bare <p> is cut to the two characters after the tag, so "<p>P1 w
    // w</p>" gives "P1"; frames and "<hr>" pass unchanged. Labels must therefore stay two
    // characters long, and a tenth paragraph would read as "P1".
    QStringList names;
    for (const QString& block : blocks)
        names.append(block.startsWith(u"<p>") ? block.mid(3, 2) : block);
    return names;
}

}  // namespace

// Qt Test runs a slot once for each row its "_data" partner adds. A column's name and type must
// match the QFETCH that reads it, and each row must stream its values in column order.
class tst_SceneBodies : public QObject {
    Q_OBJECT
private slots:
    void frame_references_data();
    void frame_references();
    void interleaving_data();
    void interleaving();
    void drop_cap_data();
    void drop_cap();
    void screenplay_elements_data();
    void screenplay_elements();
    void screenplay_numbers_run_on();
    void screenplay_action_survives_the_editor_margins();
};

void tst_SceneBodies::frame_references_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("referenced");
    QTest::addColumn<QString>("expected");  // {Map} and {Maps/Map} stand for those frames' placeholders
    QTest::newRow("splits the paragraph") << u"<p class=\"x\">She said [frame:Map] and left.</p>"_s << true
                                          << u"<p class=\"x\">She said </p>{Map}<p class=\"x\"> and left.</p>"_s;
    // Switching references off removes the frame but not the split: the tag still goes and the
    // paragraph still ends where it stood.
    QTest::newRow("references off") << u"<p>She said [frame:Map] and left.</p>"_s << false
                                    << u"<p>She said </p><p> and left.</p>"_s;
    QTest::newRow("a blank in the name is no reference")
        << u"<p>See [frame:My Map] here.</p>"_s << true << u"<p>See [frame:My Map] here.</p>"_s;
    // A paragraph that holds nothing but the reference leaves no empty <p></p> on either side of
    // the frame.
    QTest::newRow("layout and frame") << u"<p>[frame:Maps/Map]</p>"_s << true << u"{Maps/Map}"_s;
    // The expected frame is the master layout's 60 by 30 "Map", not the namesake in "Maps". As no
    // text follows the reference, no second paragraph is opened.
    QTest::newRow("unknown layout falls back to the frame")
        << u"<p>A [frame:Atlas/Map]</p>"_s << true << u"<p>A </p>{Map}"_s;
    QTest::newRow("unknown frame vanishes") << u"<p>A [frame:Nope] B</p>"_s << true << u"<p>A </p><p> B</p>"_s;
    QTest::newRow("outside paragraphs") << u"<div>[frame:Map]</div>"_s << true << u"<div>{Map}</div>"_s;
    // Only the tag itself is cut, so the spaces on both sides of it remain and "Look  here" keeps
    // two. A page reference does not split its paragraph as a frame reference does.
    QTest::newRow("page references and blank paragraphs go")
        << u"<p>Look [PAGE:Cover] here</p><p>  </p>"_s << true << u"<p>Look  here</p>"_s;
}

void tst_SceneBodies::frame_references()
{
    QFETCH(QString, html);
    QFETCH(bool, referenced);
    QFETCH(QString, expected);
    const ordered_json master = master_with_map();
    const ordered_json user{{"Referenced Frames", referenced}};
    const QList<FrameDescription> none;
    FrameAlignmentCounters counters;
    // The content width is given twice, in pixels at 96 to the inch (120 * 96 / 25.4, about 453.5)
    // and in millimetres; both must describe the same 120.
    const FrameContext context{none, user, counters, 120 * 96 / 25.4, 120};
    const FrameNameIndex index(master);
    // The placeholders are filled by the same builder, context and scene id as the code under
    // test, so this test checks where frames land and which one is chosen, not their markup. Both
    // lookups are dereferenced on every row, so the master must hold both frames even where a row
    // uses neither.
    expected.replace(u"{Maps/Map}"_s, _designed_build_frame_div(*index.find(u"Maps/Map"_s), context, u"s1"_s, 0));
    expected.replace(u"{Map}"_s, _designed_build_frame_div(*index.find(u"Map"_s), context, u"s1"_s, 0));
    QCOMPARE(_designed_process_inline_frame_refs(html, index, context, u"s1"_s), expected);
}

void tst_SceneBodies::interleaving_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("expected");
    // The label counts as a word too: paragraph(1, 9) holds ten.
    const auto paragraph = [](int n, int words) {
        return u"<p>P%1 "_s.arg(n) + QStringList(words, u"w"_s).join(u' ') + u"</p>"_s;
    };
    // The four paragraphs make 40 words, and three frames divide them at 10, 20 and 30, which is
    // exactly where the first three paragraphs end.
    QTest::newRow("three frames in four equal paragraphs")
        << QStringList{paragraph(1, 9), paragraph(2, 9), paragraph(3, 9), paragraph(4, 9)} << 3
        << QStringList{u"P1"_s, u"F1"_s, u"P2"_s, u"F2"_s, u"P3"_s, u"F3"_s, u"P4"_s};
    QTest::newRow("one paragraph: the frame first")
        << QStringList{paragraph(1, 20)} << 1 << QStringList{u"F1"_s, u"P1"_s};
    QTest::newRow("no blocks: the frames") << QStringList{} << 2 << QStringList{u"F1"_s, u"F2"_s};
    // The texts hold 101, 2 and 2 words, 105 in all. The thirds, 35 and 70, both lie inside the
    // first paragraph, so both frames follow it, in their own order and without splitting it.
    QTest::newRow("one long paragraph takes both") << QStringList{paragraph(1, 100), paragraph(2, 1), paragraph(3, 1)}
                                                   << 2 << QStringList{u"P1"_s, u"F1"_s, u"F2"_s, u"P2"_s, u"P3"_s};
    QTest::newRow("no words: even shares of blocks")
        << QStringList{u"<hr>"_s, u"<hr>"_s, u"<hr>"_s, u"<hr>"_s} << 3
        << QStringList{u"<hr>"_s, u"F1"_s, u"<hr>"_s, u"F2"_s, u"<hr>"_s, u"F3"_s, u"<hr>"_s};
}

void tst_SceneBodies::interleaving()
{
    QFETCH(QStringList, blocks);
    QFETCH(int, frames);
    QStringList frame_htmls;
    for (int i = 1; i <= frames; ++i)
        frame_htmls.append(u"F%1"_s.arg(i));
    QFETCH(QStringList, expected);
    QCOMPARE(names_of(_designed_interleave_scene_body_frames(blocks, frame_htmls)), expected);
}

void tst_SceneBodies::drop_cap_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("side");  // empty: no drop cap
    QTest::addColumn<QString>("rest");
    // 12 pt at a line height of 1.5 is 18 pt, or 6.35 mm, and two such lines make 12.700. The
    // leading blanks go together with the letter, so the rest starts at "he".
    QTest::newRow("two lines of 6.35 mm")
        << u"<p style=\"color: red\">&nbsp; The sun</p>"_s << 1.0 << u"Serif"_s << u"12.700"_s << u"he sun</p>"_s;
    // The side of 50.800 is eight lines of 6.35 mm. The letter is taken from inside the bold tag,
    // which stays around what is left of the word.
    QTest::newRow("scale 9 counts as 5") << u"<p><b>The</b> sun</p>"_s << 9.0 << u"Serif"_s << u"50.800"_s
                                         << u"<b>he</b> sun</p>"_s;
    QTest::newRow("a quotation mark first") << u"<p>&quot;The sun</p>"_s << 1.0 << u"Serif"_s << QString() << QString();
    QTest::newRow("unlisted design") << u"<p>The sun</p>"_s << 1.0 << u"Gothic"_s << QString() << QString();
    // The test writes a picture for T alone, so a paragraph starting with S has none to use.
    QTest::newRow("no picture for the letter") << u"<p>Sun</p>"_s << 1.0 << u"Serif"_s << QString() << QString();
}

void tst_SceneBodies::drop_cap()
{
    QFETCH(QString, paragraph);
    QFETCH(double, scale);
    QFETCH(QString, design);
    QFETCH(QString, side);
    QFETCH(QString, rest);
    const TempProgram program;
    // The picture sets its colour twice, as an attribute and inside its style, because a style
    // overrides the attribute: if only one were recoloured, the old colour could still show. The
    // folder "serif" is the one the design name "Serif" is mapped to in the call below.
    program.write(
        u"program/fonts/caps/serif/T.svg"_s,
        R"(<svg xmlns="http://www.w3.org/2000/svg"><path fill="#123456" stroke="none" style="fill:#abcdef" d="M0 0"/></svg>)");
    const ordered_json user{{"Drop Caps Design", design}, {"Drop Caps Scale", scale}, {"Drop Caps Color", "#aa0000"}};
    const ordered_json content{{"font_size_pt", 12}, {"line_height", 1.5}};
    const std::optional<QString> capped =
        _designed_apply_drop_cap_to_first_paragraph(paragraph, user, 100, content, {{u"Serif"_s, u"serif"_s}});
    QCOMPARE(capped.has_value(), !side.isEmpty());
    // Rows with an empty side expect no drop cap and end here, since there is no value to look
    // into.
    if (!capped)
        return;
    QVERIFY(capped->startsWith(
        u"<p style=\"text-indent:0 !important;padding-left:0 !important;margin-left:0 !important;"_s));
    QVERIFY(capped->contains(u"width:%1mm;height:%1mm;"_s.arg(side)));
    // Both fills take the user's colour while the stroke stays "none", so recolouring must not
    // give the letter an outline.
    QVERIFY(capped->contains(u"<path fill=\"#aa0000\" stroke=\"none\" style=\"fill:#aa0000\""_s));
    QVERIFY2(capped->endsWith(u"</svg></span>"_s + rest), qPrintable(*capped));
}

void tst_SceneBodies::screenplay_elements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("look");
    QTest::newRow("transition") << u"CUT TO:"_s << u"sp-transition"_s << u"text-align: right;"_s;
    QTest::newRow("fade out") << u"FADE OUT."_s << u"sp-transition"_s << u"text-transform: uppercase;"_s;
    QTest::newRow("character with extension") << u"JOHN (V.O.)"_s << u"sp-character"_s << u"margin-left: 20.000ch;"_s;
    QTest::newRow("parenthetical") << u"(beat)"_s << u"sp-parenthetical"_s << u"font-style: italic;"_s;
    QTest::newRow("dialogue") << u"Yes."_s << u"sp-dialogue"_s << u"max-width: 35.000ch;"_s;
    // The one row that shows numbering: the counter starts at 0, so the heading gets 1, then one
    // &nbsp; for each unit of the number gap of 2, and its text in capitals.
    QTest::newRow("heading") << u"int. house - day"_s << u"sp-scene"_s << u"1.&nbsp;&nbsp;INT. HOUSE - DAY"_s;
}

void tst_SceneBodies::screenplay_elements()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, look);
    const ordered_json content{{"type", "Screenplay"},
                               {"numbered", true},
                               {"number_gap", 2},
                               {"dialogue_width", 35},
                               {"indents", {{"character", 20}, {"dialogue", 10}, {"parenthetical", 15}}}};
    // A fresh counter for each row keeps the heading's number at 1 whatever rows ran before it.
    int counter = 0;
    const ScreenplayBody body =
        _designed_render_scene_body_screenplay(u"<p style=\"font-size:12pt\">"_s + text + u"</p>"_s, content, counter);
    QCOMPARE(body.blocks.size(), 1);
    QVERIFY2(body.blocks[0].contains(u"class=\"%1\""_s.arg(kind)), qPrintable(body.blocks[0]));
    QVERIFY2(body.blocks[0].contains(look), qPrintable(body.blocks[0]));
}

void tst_SceneBodies::screenplay_numbers_run_on()
{
    const ordered_json content{{"type", "Screenplay"}, {"numbered", true}, {"number_gap", 0}};
    int counter = 0;
    const QString chapter = u"<p>INT. ONE</p><p>Hello.</p><p>EXT. TWO</p>"_s;
    // The returned count covers this call alone, while the counter, passed by reference, carries
    // the running total. The dialogue between the two headings takes no number.
    QCOMPARE(_designed_render_scene_body_screenplay(chapter, content, counter).scene_headings, 2);
    QCOMPARE(counter, 2);
    const ScreenplayBody next = _designed_render_scene_body_screenplay(u"<p>INT. THREE</p>"_s, content, counter);
    // With a gap of 0 nothing stands between the number and the heading.
    QVERIFY(next.blocks[0].contains(u"<span>3.INT. THREE</span>"_s));
    QCOMPARE(counter, 3);
}

// The editor marks an action paragraph only by its left margin of 0, which goes with the rest of
// its typography: the paragraph must still print as action, not as dialogue.
void tst_SceneBodies::screenplay_action_survives_the_editor_margins()
{
    ordered_json master = master_json(210, 297, 25, 25, 38, 25);
    master["page"]["content"] = {{"type", "Screenplay"}, {"indents", {{"action", 0}, {"dialogue", 10}}}};
    auto scene = std::make_shared<Scene>(u"s1"_s);
    // The margins are in the form the editor saves: 0 for the action, 240px for the dialogue. The
    // result must take its indents from the page's settings, so the 240px has to come out as 10ch.
    scene->store_text(SceneTextKind::Screenplay, 1,
                      u"<p style=\" margin-top:0px; margin-left:0px; -qt-block-indent:0;\">John walks in.</p>"
                      u"<p style=\" margin-top:0px; margin-left:240px;\">Yes.</p>"_s);
    DesignedRun run;
    const QList<FrameDescription> none;
    // The context is built on the run's own user settings and alignment counters, the same run the
    // renderer is given.
    const FrameContext frames{none, run.user, run.alignment_counters, 600, 160};
    SceneBodyRenderer bodies(master, run, frames, 160, false);
    bool drop_cap_pending = true;
    const QStringList blocks = bodies.chapter_scene_blocks(*scene, drop_cap_pending);
    QCOMPARE(blocks.size(), 2);
    // The action's margin is matched without a space after the colon and the dialogue's with one,
    // so these checks depend on the exact spelling of the styles.
    QVERIFY2(blocks[0].contains(u"class=\"sp-action\""_s) && blocks[0].contains(u"margin-left:0.000ch"_s),
             qPrintable(blocks[0]));
    QVERIFY2(blocks[1].contains(u"class=\"sp-dialogue\""_s) && blocks[1].contains(u"margin-left: 10.000ch;"_s),
             qPrintable(blocks[1]));
}

TORVEL_TEST_GUILESS_MAIN(tst_SceneBodies)
#include "tst_scene_bodies.moc"
