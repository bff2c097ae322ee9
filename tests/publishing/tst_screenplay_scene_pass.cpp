// Objective: the screenplay pass lays out stored screenplay text exactly: a scene heading prints
// upper case in the chosen heading style with its number in the gutter, numbers run on across
// the scenes of one document, blank lines next to headings go (others stay), action lines move
// into the gutter while indented lines keep their place, and the editor's font family goes. A
// heading is known by the element it carries, else by its slug; a transition, known the same way,
// prints against the right margin in capitals.
// Inputs are scene bodies in the form the screenplay editor stores them.
#include "model/screenplay_elements.h"
#include "publishing/screenplay_scene_pass.h"
#include "support/test_main.h"

#include <QtTest>

// Runs stored screenplay paragraphs through a ScreenplayScenePass and compares the laid-out HTML,
// mostly as whole strings. The helper stored() builds the input, while heading() and line() build
// what should come out, so a change in the pass's markup is followed up in those two. A pass
// object carries the running scene number from one apply() call to the next, which is why tests
// create their own pass and why the order of calls within a test matters.
// ScreenplayParagraph::read_all() is also checked directly, since its fields tell what kind of
// paragraph was read.
class tst_ScreenplayScenePass : public QObject {
    Q_OBJECT
private slots:
    void heading_styles_data();
    void heading_styles();
    void scene_laid_out();
    void numbers_run_across_scenes();
    void blank_lines_next_to_headings_go();
    void paragraphs_read();
    void headings_by_the_element_they_carry_data();
    void headings_by_the_element_they_carry();
    void body_without_paragraphs_unchanged();
    void transitions_print_right_in_capitals_data();
    void transitions_print_right_in_capitals();
};

namespace {

// A paragraph as the screenplay editor writes it.
QString stored(const QString& text, int left = 0, int top = 12)
{
    // The text must already be HTML, with & written as &amp;. It is filled in last, so a percent
    // sign followed by a digit in it isn't taken for another placeholder.
    return QStringLiteral("<p style=\" margin-top:%1px; margin-bottom:0px; margin-left:%2px; margin-right:0px; "
                          "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Courier Prime';\">%3"
                          "</span></p>")
        .arg(top)
        .arg(left)
        .arg(text);
}

// The left margin of 0 matters: a blank line that survives the pass is moved to 38px just like an
// action line.
const QString EMPTY_LINE = QStringLiteral(
    "<p style=\"-qt-paragraph-type:empty; margin-top:12px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\"><br /></p>");

// Expected markup of a heading. The caller passes the text in capitals because the pass rewrites
// the letters themselves, and a number of 0 stands for a heading without a gutter number.
QString heading(int number, const QString& text, const QString& style = QStringLiteral("font-weight: bold;"))
{
    // The number is placed absolutely against the paragraph, which is position: relative for that
    // reason. Its 30px width fits inside the paragraph's 38px left padding, leaving 8px before the
    // heading text.
    const QString gutter =
        number > 0 ? QStringLiteral("<span class=\"scene-num\" style=\"position: absolute; left: 0; top: 0; "
                                    "width: 30px; text-align: left; font-family: 'Courier Prime', "
                                    "'Courier New', monospace; font-weight: bold;\">%1.</span>")
                         .arg(number)
                   : QString();
    // With no heading style the span carries no style attribute at all, not an empty one.
    const QString span = style.isEmpty() ? QStringLiteral("<span>%1</span>").arg(text)
                                         : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    return QStringLiteral("<p style=\"position: relative; margin: 1em 0 1em 0; padding: 0 0 0 38px;\">") + gutter + span
           + QStringLiteral("</p>");
}

// Expected markup of a paragraph that isn't a heading: the stored style with the margin it should
// end up with, and a span that has lost its font family and with it the style attribute. Pass 38
// for a line stored at 0, and the stored value for an indented one.
QString line(const QString& text, int left, int top = 12)
{
    return QStringLiteral("<p style=\" margin-top:%1px; margin-bottom:0px; margin-left:%2px; margin-right:0px; "
                          "-qt-block-indent:0; text-indent:0px;\"><span>%3</span></p>")
        .arg(top)
        .arg(left)
        .arg(text);
}

}  // namespace

void tst_ScreenplayScenePass::heading_styles_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("style");
    QTest::newRow("Bold") << "Bold"
                          << "font-weight: bold;";
    QTest::newRow("Underlined") << "Underlined"
                                << "text-decoration: underline;";
    QTest::newRow("both") << "Bold & Underlined"
                          << "font-weight: bold; text-decoration: underline;";
    // An empty style is a valid choice, and heading() answers it with a bare span.
    QTest::newRow("None") << "None"
                          << "";
}

void tst_ScreenplayScenePass::heading_styles()
{
    QFETCH(QString, choice);
    QFETCH(QString, style);
    QCOMPARE(screenplay_heading_style(choice), style);
}

// One scene with a heading, a blank line, an action line, a character name and a line of dialogue,
// so that each layout rule meets its neighbours.
void tst_ScreenplayScenePass::scene_laid_out()
{
    // Capitals must reach the accented letter but not the entity: é becomes É, while &amp; may not
    // turn into &AMP;.
    const QString body = QStringList{stored("ext. café &amp; bar - night", 0, 0), EMPTY_LINE,
                                     stored("Rain &amp; wind."), stored("MARA", 211), stored("Go home.", 134, 0)}
                             .join('\n');
    ScreenplayScenePass pass(screenplay_heading_style("Bold"), true);
    // The empty string stands where the blank line was. The paragraph is removed but the line
    // breaks on both sides of it stay. The action line moves from 0 to 38, while 211 and 134 are
    // kept.
    const QString expected = QStringList{heading(1, "EXT. CAFÉ &amp; BAR - NIGHT"), QString(),
                                         line("Rain &amp; wind.", 38), line("MARA", 211), line("Go home.", 134, 0)}
                                 .join('\n');
    QCOMPARE(pass.apply(body), expected);
}

void tst_ScreenplayScenePass::numbers_run_across_scenes()
{
    // The same object must serve all scenes of a document. The first call uses number 1, so the
    // two headings of the second call get 2 and 3; a new pass would begin at 1 again.
    ScreenplayScenePass numbered(screenplay_heading_style("Underlined"), true);
    QCOMPARE(numbered.apply(stored("INT. DOCK")), heading(1, "INT. DOCK", "text-decoration: underline;"));
    QCOMPARE(numbered.apply(stored("INT. HALL") + stored("EXT. ROOF")),
             heading(2, "INT. HALL", "text-decoration: underline;")
                 + heading(3, "EXT. ROOF", "text-decoration: underline;"));
    // Turning the numbers off removes the gutter span only; the heading is still put in capitals.
    ScreenplayScenePass plain(screenplay_heading_style("None"), false);
    QCOMPARE(plain.apply(stored("int. dock")), heading(0, "INT. DOCK", QString()));
}

// Of the four blank lines, the two before the heading and the one after it go. The one between the
// two action lines touches no heading, so it stays and moves to 38px.
void tst_ScreenplayScenePass::blank_lines_next_to_headings_go()
{
    const QString body =
        EMPTY_LINE + EMPTY_LINE + stored("INT. DOCK") + EMPTY_LINE + stored("Waves.") + EMPTY_LINE + stored("Gulls.");
    ScreenplayScenePass pass(QString(), false);
    QCOMPARE(pass.apply(body), heading(0, "INT. DOCK", QString()) + line("Waves.", 38)
                                   + QString(EMPTY_LINE).replace("margin-left:0px", "margin-left:38px")
                                   + line("Gulls.", 38));
}

void tst_ScreenplayScenePass::paragraphs_read()
{
    // Paragraphs are found with or without a line break between them. The plain text comes out
    // trimmed, with the no-break space at its end gone too.
    const QList<ScreenplayParagraph> paragraphs =
        ScreenplayParagraph::read_all(stored("  int. dock&nbsp;") + "\n" + EMPTY_LINE + "<p>Interior</p>");
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[0].text, QStringLiteral("int. dock"));
    QCOMPARE(paragraphs[0].upper_text, QStringLiteral("INT. DOCK"));
    QVERIFY(paragraphs[0].heading);
    QVERIFY(paragraphs[1].empty);
    QVERIFY(!paragraphs[1].heading);
    QVERIFY(!paragraphs[2].heading);  // "INT" without the full stop is no slug here
    // The opening tag and the inner HTML are kept as written, unlike the text field, which is
    // trimmed.
    QCOMPARE(paragraphs[2].open_tag, QStringLiteral("<p>"));
    QCOMPARE(paragraphs[2].inner_html, QStringLiteral("Interior"));
}

// A paragraph is a heading by the element it carries, whatever its text says; without one, by
// its slug.
void tst_ScreenplayScenePass::headings_by_the_element_they_carry_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("heading");
    // Adds the element by replacing a piece of what stored() writes. If that piece is reworded
    // there, the replacement silently does nothing and these rows fall back to testing the slug.
    const auto carrying = [](ElementType element, const QString& text) {
        return stored(text).replace(
            "text-indent:0px;", QStringLiteral("text-indent:0px; -qt-user-state:%1;").arg(element_user_state(element)));
    };
    QTest::newRow("heading without a slug") << carrying(ElementType::SCENE, "OPENING TITLES") << true;
    QTest::newRow("heading with a compound slug") << carrying(ElementType::SCENE, "INT./EXT. CAR") << true;
    // The carried element wins in both directions: this text begins with a slug and is still an
    // action line.
    QTest::newRow("action reading like a heading") << carrying(ElementType::ACTION, "INT. is on the sign.") << false;
    // Carrying the heading element isn't enough when there is no text, so no number is spent on
    // it.
    QTest::newRow("blank heading") << carrying(ElementType::SCENE, "") << false;
    QTest::newRow("a slug, nothing carried") << stored("EXT. ROOF") << true;
    QTest::newRow("no slug, nothing carried") << stored("OPENING TITLES") << false;
}

void tst_ScreenplayScenePass::headings_by_the_element_they_carry()
{
    QFETCH(QString, paragraph);
    // This local hides the helper function heading() for the rest of the slot.
    QFETCH(bool, heading);
    QCOMPARE(ScreenplayParagraph::read_all(paragraph).first().heading, heading);
    // Numbering has to be on here, because the gutter span is what shows that the pass treated the
    // paragraph as a heading.
    ScreenplayScenePass pass(screenplay_heading_style("Bold"), true);
    QCOMPARE(pass.apply(paragraph).contains("class=\"scene-num\""), heading);
}

// The first call must hand the text back unchanged and must not use up a number: the same pass
// then gives the next real heading number 1.
void tst_ScreenplayScenePass::body_without_paragraphs_unchanged()
{
    ScreenplayScenePass pass(screenplay_heading_style("Bold"), true);
    QCOMPARE(pass.apply("<div>INT. DOCK</div>"), QStringLiteral("<div>INT. DOCK</div>"));
    QCOMPARE(pass.apply("<p>INT. ROOF</p>"), heading(1, "INT. ROOF"));
}

void tst_ScreenplayScenePass::transitions_print_right_in_capitals_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("transition");
    // "cut to" has neither capitals nor a colon, so nothing but the carried element can mark it as
    // a transition. As in the heading rows, this depends on the exact wording stored() writes.
    const QString carried = stored("cut to").replace(
        "text-indent:0px;",
        QStringLiteral("text-indent:0px; -qt-user-state:%1;").arg(element_user_state(ElementType::TRANSITION)));
    QTest::newRow("carried, as typed") << QString(carried).replace("<p style", "<p align=\"right\" style") << true;
    QTest::newRow("by its colon") << stored("DISSOLVE TO:") << true;
    QTest::newRow("action") << stored("She waits.") << false;
}

void tst_ScreenplayScenePass::transitions_print_right_in_capitals()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, transition);
    ScreenplayScenePass pass(screenplay_heading_style("Bold"), true);
    const QString laid_out = pass.apply(paragraph);
    // A transition gets its capitals from CSS and keeps its letters as typed, whereas a heading's
    // letters are rewritten.
    QCOMPARE(laid_out.contains(QLatin1String("text-align: right; text-transform: uppercase;")), transition);
    // Both kinds are stored at margin 0, so the shift to 38px must happen for transitions as well
    // as for action lines.
    QVERIFY2(laid_out.contains(QLatin1String("margin-left:38px")), qPrintable(laid_out));
}

TORVEL_TEST_GUILESS_MAIN(tst_ScreenplayScenePass)
#include "tst_screenplay_scene_pass.moc"
