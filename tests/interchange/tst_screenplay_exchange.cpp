// The common ground of screenplay exchange: typed paragraphs to stored screenplay text and back,
// the metrics that text is written with, the page estimate, the cast list and the note colours.
#include "interchange/note_colors.h"
#include "interchange/screenplay_grid.h"
#include "interchange/screenplay_html.h"
#include "screenplay_fixtures.h"
#include "model/app_settings.h"
#include "model/project.h"
#include "support/test_main.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// A grid of 10-pixel columns and 20-pixel lines.
ScreenplayMetrics round_metrics()
{
    // A whole 10 pixels per column keeps the expected margins readable in the tests below: 22
    // columns for a cue come out as 220, 15 for a parenthetical as 150, and 11 and 13 for the two
    // sides of dialogue as 110 and 130.
    ScreenplayGrid grid;
    grid.char_width = 10.0;
    grid.line_height = 20.0;
    return metrics_of_grid(grid, QStringLiteral("Courier Prime"), 12, QStringLiteral("default"));
}

// `user_state`: the block user state the paragraph carries, as Qt's HTML writes it; -1 for none.
QString paragraph_html(const QString& text, int left, int right, bool aligned_right = false, int user_state = -1)
{
    // Each arg() fills the lowest marker still left, so the calls must follow the order of the
    // markers. The text goes in last, so a percent sign within it is not taken for a marker. It is
    // not escaped either, so callers pass text that is already valid HTML.
    return QStringLiteral("<p%1 style=\"margin-left:%2px; margin-right:%3px;%4\">%5</p>")
        .arg(aligned_right ? QStringLiteral(" align=\"right\"") : QString())
        .arg(left)
        .arg(right)
        .arg(user_state == -1 ? QString() : QStringLiteral(" -qt-user-state:%1;").arg(user_state))
        .arg(text);
}

// Gives the paragraph the block state of its element, so that a test can set text and margins that
// point to another type and see which of them wins.
QString carrying(ElementType element, const QString& text, int left, int right)
{
    return paragraph_html(text, left, right, false, element_user_state(element));
}

// Stands in for the live screenplay editor, which readers find by its class name alone.
class ScreenplayEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant screenplay_metrics READ screenplay_metrics)
public:
    using QObject::QObject;
    // While this is empty the property reads as an invalid QVariant, which is how a test plays an
    // editor whose metrics cannot be read.
    std::optional<ScreenplayMetrics> offered;
    QVariant screenplay_metrics() const { return offered ? QVariant::fromValue(*offered) : QVariant(); }
};

}  // namespace

// Qt Test runs each private slot as a test of its own, apart from those ending in _data, which
// fill the table for the slot of the same name.
class tst_ScreenplayExchange : public QObject {
    Q_OBJECT
private slots:
    void document_head_is_the_one_qt_writes();
    // The pair is matched by name: the _data slot runs first, then paragraph_layout() once for
    // each row. Rename one without the other and the test loses its rows.
    void paragraph_layout_data();
    void paragraph_layout();
    void run_styles_data();
    void run_styles();
    void recognition_data();
    void recognition();
    void paragraphs_survive_a_round_trip();
    void runs_read_back_with_their_weight();
    void blank_text_gives_no_paragraphs_data();
    void blank_text_gives_no_paragraphs();
    void blank_paragraphs_kept_with_their_element();
    void page_estimate_data();
    void page_estimate();
    void characters_collected_once();
    void note_colours_data();
    void note_colours();
    void theme_to_note_colour_data();
    void theme_to_note_colour();
    void metrics_from_a_live_editor();
    void metrics_fall_back_when_the_editor_cannot_be_read();
    void metrics_fall_back_to_the_preferred_font_data();
    void metrics_fall_back_to_the_preferred_font();
};

void tst_ScreenplayExchange::document_head_is_the_one_qt_writes()
{
    // An empty document with the same default font as round_metrics() yields the head to match, so
    // the expectation follows the Qt in use instead of a copied string.
    QTextDocument qt_document;
    QFont font(QStringLiteral("Courier Prime"));
    font.setPointSize(12);
    qt_document.setDefaultFont(font);
    const QString qt_html = qt_document.toHtml();
    const QString ours = paras_to_screenplay_html({para("Action", "x")}, round_metrics());
    // Both texts are cut just before the first place where this marker stands, at the end of the
    // body tag's style. The comparison therefore takes in the default font family and size as well
    // as the head itself.
    const QString head_end = QStringLiteral("font-style:normal;\">");
    QCOMPARE(ours.left(ours.indexOf(head_end)), qt_html.left(qt_html.indexOf(head_end)));
    QVERIFY(ours.endsWith(QStringLiteral("</p>\n</body></html>")));
}

// Objective: each type takes its margins from the grid and its top margin from the type before it.
void tst_ScreenplayExchange::paragraph_layout_data()
{
    QTest::addColumn<QString>("previous");  // empty: the paragraph opens the scene
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("aligned_right");

    // Top margins are in pixels of the 20-pixel line: 20 is a full line, 10 is half a line and 0
    // is none.
    QTest::newRow("scene heading") << ""
                                   << "Scene Heading" << 20 << 0 << 0 << false;
    QTest::newRow("action opening the scene") << ""
                                              << "Action" << 20 << 0 << 0 << false;
    QTest::newRow("action after a heading") << "Scene Heading"
                                            << "Action" << 10 << 0 << 0 << false;
    // Successive actions sit close together, while the same type gets 10 after a heading and 20
    // after dialogue. The type before it decides, not the type alone.
    QTest::newRow("action after action") << "Action"
                                         << "Action" << 0 << 0 << 0 << false;
    QTest::newRow("action after dialogue") << "Dialogue"
                                           << "Action" << 20 << 0 << 0 << false;
    // 22 columns of 10 pixels give the left margin of 220.
    QTest::newRow("character") << "Action"
                               << "Character" << 10 << 220 << 0 << false;
    // Dialogue is indented on both sides, 11 columns on the left and 13 on the right, and has no
    // gap below its cue.
    QTest::newRow("dialogue") << "Character"
                              << "Dialogue" << 0 << 110 << 130 << false;
    QTest::newRow("parenthetical") << "Character"
                                   << "Parenthetical" << 0 << 150 << 130 << false;
    QTest::newRow("transition") << "Dialogue"
                                << "Transition" << 20 << 0 << 0 << true;
    // An unknown type is laid out flush with a full line above it, even after an action, where a
    // known action would get 0.
    QTest::newRow("another program's type") << "Action"
                                            << "Shot" << 20 << 0 << 0 << false;
}

void tst_ScreenplayExchange::paragraph_layout()
{
    QFETCH(QString, previous);
    QFETCH(QString, type);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, aligned_right);
    QList<Para> paras;
    // An empty previous type leaves the tested paragraph first in the list, which is the case of
    // opening the scene.
    if (!previous.isEmpty())
        paras.append(para(previous, "before"));
    paras.append(para(type, "this"));

    // Loading the HTML into a real document checks what Qt makes of the margins, the alignment and
    // the state, not merely how the markup is spelt.
    QTextDocument document;
    document.setHtml(paras_to_screenplay_html(paras, round_metrics()));

    const QTextBlockFormat format = document.lastBlock().blockFormat();
    // Some types are written in capitals, so the text is compared in lower case. This also makes
    // sure that the last block is the paragraph under test.
    QCOMPARE(document.lastBlock().text().toLower(), QStringLiteral("this"));
    QCOMPARE(int(format.topMargin()), top);
    QCOMPARE(int(format.leftMargin()), left);
    QCOMPARE(int(format.rightMargin()), right);
    // Alignment is a set of flags that may also hold a vertical part, so the one flag is masked
    // out instead of comparing the whole value.
    QCOMPARE(bool(format.alignment() & Qt::AlignRight), aligned_right);
    QCOMPARE(int(format.bottomMargin()), 0);
    // Each element is carried as Qt reads it back; another program's type carries none.
    const std::optional<ElementType> element = element_from_name(type);
    // Qt reports -1 for a block without a user state, which is what the "Shot" row must give.
    QCOMPARE(document.lastBlock().userState(), element ? element_user_state(*element) : -1);
}

void tst_ScreenplayExchange::run_styles_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");

    // The flags of a Run come in the order bold, italic, underline.
    QTest::newRow("bold action") << "Action" << Run{"Boom", true} << "font-weight:700;\">Boom<"
                                 << "";
    // With the font family in the expected text, nothing can slip in between it and the underline,
    // such as a weight.
    QTest::newRow("underlined action") << "Action" << Run{"Look", false, false, true}
                                       << "'Courier Prime'; text-decoration:underline;\">Look<"
                                       << "font-weight";
    // The cue keeps the run's italic but drops its bold, and its text is put in capitals. Weight
    // in a cue or heading belongs to the element, so it must not be written on the run.
    QTest::newRow("bold italic cue") << "Character" << Run{"Ann", true, true}
                                     << "'Courier Prime'; font-style:italic;\">ANN<"
                                     << "font-weight:700";
    QTest::newRow("italic action") << "Action" << Run{"Softly", false, true} << "font-style:italic;\">Softly<"
                                   << "font-weight";
    QTest::newRow("bold heading") << "Scene Heading" << Run{"int. bar", true} << ">INT. BAR<"
                                  << "font-weight:700";
    // Quotation marks and apostrophes stay as they are, because the text stands between tags and
    // not inside an attribute.
    QTest::newRow("escapes only &, < and >") << "Action" << Run{"Tom & \"Jo\" <3 'x'"} << ">Tom &amp; \"Jo\" &lt;3 'x'<"
                                             << "&quot;";
    QTest::newRow("line feed in a run") << "Dialogue" << Run{"one\ntwo"} << ">one<br />two<"
                                        << "";
}

void tst_ScreenplayExchange::run_styles()
{
    QFETCH(QString, type);
    QFETCH(Run, run);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    const QString html = paras_to_screenplay_html({Para{type, {run}}}, round_metrics());
    // The search starts at the first paragraph, since the body tag has font styles of its own and
    // would upset the checks for absent ones.
    const QString body = html.mid(html.indexOf(QLatin1String("<p ")));
    QVERIFY2(body.contains(present), qPrintable(body));
    // Every string contains the empty string, so a row with nothing to exclude has to skip this
    // check or it would fail.
    if (!absent.isEmpty())
        QVERIFY2(!body.contains(absent), qPrintable(body));
    // Runs for all rows: italic must appear exactly when the run asks for it, even where the row
    // does not mention it.
    QCOMPARE(body.contains(QLatin1String("italic")), run.italic);
}

// Objective: stored paragraphs are typed by the element they carry, whatever their text and
// margins say; without one, by text first, then by margins, with a tolerance of one column (at
// least 6 px) and the lenient rules for text from other programs.
void tst_ScreenplayExchange::recognition_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("type");

    QTest::newRow("parenthetical by its bracket") << paragraph_html("(softly)", 0, 0) << "Parenthetical";
    // The left margin of 220 is the cue column, so this row shows that the text is looked at
    // before the margins.
    QTest::newRow("heading by its slug") << paragraph_html("ext. road", 220, 0) << "Scene Heading";
    QTest::newRow("I/E. heading") << paragraph_html("I/E. CAR", 0, 0) << "Scene Heading";
    // The slug needs its full stop; a word that merely begins with the same letters falls through
    // to the margins, which are flush here.
    QTest::newRow("INTERIOR is no slug") << paragraph_html("INTERIOR", 0, 0) << "Action";
    QTest::newRow("two words and a colon") << paragraph_html("She says:", 0, 0) << "Transition";
    QTest::newRow("right aligned") << paragraph_html("FADE OUT.", 0, 0, true) << "Transition";
    // Both margins are 5 pixels off the grid's 110 and 130, within the tolerance of 10 that a
    // 10-pixel column gives.
    QTest::newRow("on the dialogue grid") << paragraph_html("Hello.", 115, 125) << "Dialogue";
    // These margins are far from 110 and 130, yet an indent on both sides is enough for dialogue
    // when no element is carried.
    QTest::newRow("indented both sides, off the grid") << paragraph_html("Hello.", 40, 40) << "Dialogue";
    QTest::newRow("at the cue column") << paragraph_html("JOHN", 225, 0) << "Character";
    // 160 is more than the tolerance beyond the dialogue's 110 and there is no right margin, so it
    // counts as a cue although it is 60 short of the cue column.
    QTest::newRow("past the dialogue, flush right") << paragraph_html("JOHN", 160, 0) << "Character";
    // 9 is below the tolerance of 10 and so counts as no indent.
    QTest::newRow("just inside the tolerance of nothing") << paragraph_html("He runs.", 9, 0) << "Action";
    QTest::newRow("flush") << paragraph_html("He runs.", 0, 0) << "Action";
    // From here on the paragraphs carry their element, and their text or margins would give
    // another type without it.
    QTest::newRow("carried heading without a slug")
        << carrying(ElementType::SCENE, "OPENING TITLES", 0, 0) << "Scene Heading";
    QTest::newRow("carried heading with a compound slug")
        << carrying(ElementType::SCENE, "INT./EXT. CAR - MOVING", 0, 0) << "Scene Heading";
    QTest::newRow("carried action ending in a colon")
        << carrying(ElementType::ACTION, "She makes a heated phone call:", 0, 0) << "Action";
    QTest::newRow("carried action opening with a bracket")
        << carrying(ElementType::ACTION, "(The line goes dead.)", 0, 0) << "Action";
    QTest::newRow("carried speech opening with a bracket")
        << carrying(ElementType::DIALOGUE, "(to herself) Not again.", 110, 130) << "Dialogue";
    QTest::newRow("carried transition without a colon")
        << carrying(ElementType::TRANSITION, "CUT TO BLACK.", 0, 0) << "Transition";
    QTest::newRow("carried action, indented") << carrying(ElementType::ACTION, "He runs.", 40, 40) << "Action";
    // 77 is not the state of an element, so recognition goes on to the text and ends at the same
    // type as the row with these words and no state.
    QTest::newRow("another program's state carries nothing")
        << paragraph_html("She says:", 0, 0, false, 77) << "Transition";
}

void tst_ScreenplayExchange::recognition()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, type);
    const QList<Para> paras = screenplay_html_to_paras(paragraph, round_metrics());
    QCOMPARE(paras.size(), 1);
    QCOMPARE(paras.first().type, type);
}

// Several paragraphs are chosen to mislead recognition by text: an action ending in a colon,
// speech and an action opening with a bracket, a heading without a slug. They keep their types
// because the written HTML carries the element. Headings and cues come back in capitals, so the
// trip does not restore their case.
void tst_ScreenplayExchange::paragraphs_survive_a_round_trip()
{
    const QList<Para> scene{para("Scene Heading", "int. kitchen - night"),
                            para("Action", "Rain."),
                            para("Action", "Ann waits:"),
                            para("Character", "ann (v.o.)"),
                            para("Parenthetical", "(quietly)"),
                            para("Dialogue", "(to Tom) Not now."),
                            para("Transition", "FADE OUT."),
                            para("Scene Heading", "opening titles"),
                            para("Action", "(Morning.)")};
    const QList<Para> read =
        screenplay_html_to_paras(paras_to_screenplay_html(scene, round_metrics()), round_metrics());
    QCOMPARE(described(read), (QStringList{"Scene Heading: INT. KITCHEN - NIGHT", "Action: Rain.",
                                           "Action: Ann waits:", "Character: ANN (V.O.)", "Parenthetical: (quietly)",
                                           "Dialogue: (to Tom) Not now.", "Transition: FADE OUT.",
                                           "Scene Heading: OPENING TITLES", "Action: (Morning.)"}));
}

void tst_ScreenplayExchange::runs_read_back_with_their_weight()
{
    // Neighbouring runs differ in style, and spaces sit at their edges, so that merged runs or
    // trimmed text would show.
    const QList<Para> scene{
        Para{"Action", {Run{"Plain "}, Run{"loud", true}, Run{" under", false, false, true}, Run{" soft", false, true}}},
        Para{"Character", {Run{"ANN", true}}},
    };
    const QList<Para> read =
        screenplay_html_to_paras(paras_to_screenplay_html(scene, round_metrics()), round_metrics());
    QCOMPARE(read.size(), 2);
    const QList<Run>& runs = read[0].runs;
    // Four runs in, four out: a run ends where the style changes.
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs[0].text, QStringLiteral("Plain "));
    QVERIFY(!runs[0].bold && !runs[0].underline && !runs[0].italic);
    QVERIFY(runs[1].bold && !runs[1].underline && !runs[1].italic);
    QVERIFY(!runs[2].bold && runs[2].underline && !runs[2].italic);
    QVERIFY(!runs[3].bold && !runs[3].underline && runs[3].italic);
    // A cue's weight belongs to the element, never to its runs.
    QVERIFY(!read[1].runs.first().bold);
}

void tst_ScreenplayExchange::blank_text_gives_no_paragraphs_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("empty") << "";
    QTest::newRow("white space") << " \n\t ";
    // The no-break space and the zero-width U+FEFF count as blank too, though neither is an
    // ordinary space.
    QTest::newRow("blank paragraphs") << "<p> </p><p>\u00a0\ufeff</p><p></p>";
}

void tst_ScreenplayExchange::blank_text_gives_no_paragraphs()
{
    QFETCH(QString, html);
    QVERIFY(screenplay_html_to_paras(html, round_metrics()).isEmpty());
}

// Objective: blank paragraphs can be kept, without runs, typed by the element they carry.
void tst_ScreenplayExchange::blank_paragraphs_kept_with_their_element()
{
    // The dialogue has no runs, so it is written as an empty paragraph that still carries its
    // element.
    const QString html = paras_to_screenplay_html(
        {Para{"Character", {Run{"ANN"}}}, Para{"Dialogue", {}}, Para{"Action", {Run{"Rain."}}}}, round_metrics());
    // By default the blank paragraph is dropped, and its neighbours are read as if it were not
    // there.
    QCOMPARE(described(screenplay_html_to_paras(html, round_metrics())), (QStringList{"Character: ANN", "Action: Rain."}));
    const QList<Para> kept = screenplay_html_to_paras(html, round_metrics(), BlankParagraphs::Kept);
    QCOMPARE(described(kept), (QStringList{"Character: ANN", "Dialogue: ", "Action: Rain."}));
    QVERIFY(kept[1].runs.isEmpty());
    // Without a carried element a blank paragraph has neither text nor margins to go by, and ends
    // as an action.
    QCOMPARE(described(screenplay_html_to_paras("<p></p>", round_metrics(), BlankParagraphs::Kept)),
             QStringList{"Action: "});
}

void tst_ScreenplayExchange::page_estimate_data()
{
    QTest::addColumn<QList<Para>>("paras");
    QTest::addColumn<double>("pages");

    // An empty list gives exactly zero, without the three lines that the other rows count once on
    // top of their paragraphs.
    QTest::newRow("no paragraphs") << QList<Para>{} << 0.0;
    // An action line holds 58 characters, so 59 wrap to two lines: 3 + 2 = 5 lines of a 56-line
    // page. The next row stays at one line, 3 + 1 = 4.
    QTest::newRow("one action of 59 characters") << QList<Para>{para("Action", QString(59, 'a'))} << 5.0 / 56;
    QTest::newRow("one action of 58 characters") << QList<Para>{para("Action", QString(58, 'a'))} << 4.0 / 56;
    // Heading 1; cue 1 + 1 blank; dialogue of 36 characters wraps to 2, no blank; parenthetical 1.
    QTest::newRow("speech") << QList<Para>{para("Scene Heading", "INT. BAR"), para("Character", "ANN"),
                                           para("Dialogue", QString(36, 'w')), para("Parenthetical", "(beat)")}
                            << (3.0 + 1 + 2 + 2 + 1) / 56;
    // An empty segment between line feeds counts one line; another program's type wraps at 60.
    QTest::newRow("line feeds and other types")
        << QList<Para>{para("Action", "one\n\nthree"), para("Shot", QString(61, 's'))} << (3.0 + 3 + 1 + 2) / 56;
}

void tst_ScreenplayExchange::page_estimate()
{
    QFETCH(QList<Para>, paras);
    QFETCH(double, pages);
    // QCOMPARE compares doubles with a small relative tolerance, which absorbs rounding in the
    // division; against 0.0 the result has to be exactly zero.
    QCOMPARE(estimate_pages(paras), pages);
}

// Names are compared in capitals and without what stands in brackets: "Ann (V.O.)", "ann" and
// "ANN" are one entry, and "JOHN (CONT'D) (O.S.)" loses both of its brackets. A cue made of a
// bracket alone leaves no name and adds nothing.
void tst_ScreenplayExchange::characters_collected_once()
{
    const QList<Para> scene{para("Character", "Ann (V.O.)"), para("Dialogue", "JOHN"),
                            para("Character", "ann"),        para("Character", "JOHN (CONT'D) (O.S.)"),
                            para("Character", "ANN"),        para("Character", "(whispering)")};
    QCOMPARE(collect_characters(scene), (QStringList{"ANN", "JOHN"}));
}

void tst_ScreenplayExchange::note_colours_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("theme");

    // The 48-bit form has four digits per channel. Pure red is no theme's own colour, so the
    // closest theme is given.
    QTest::newRow("48-bit pure red") << "#FFFF00000000" << 6;
    QTest::newRow("48-bit of a theme colour") << "#F2F2E8E8A3A3" << 3;
    QTest::newRow("6 digits without #, spaced") << "  96bca7 " << 4;
    // Theme 9 is F0CFDA, so this colour is one step off in red and one in blue, and still finds
    // it.
    QTest::newRow("nearest of a theme colour") << "#f1cfdb" << 9;
    // Text that cannot be read as a colour gives theme 0, the same answer as for a colour that
    // belongs to the first theme; callers cannot tell the two apart by the result.
    QTest::newRow("too short") << "#fff" << 0;
    QTest::newRow("not hexadecimal") << "#zz0000" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_ScreenplayExchange::note_colours()
{
    QFETCH(QString, colour);
    QFETCH(int, theme);
    QCOMPARE(fd_color_to_theme(colour), theme);
}

void tst_ScreenplayExchange::theme_to_note_colour_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("colour");
    // Each 8-bit channel is written twice to make 16 bits: E7, C9 and 90 become E7E7, C9C9 and
    // 9090.
    QTest::newRow("first theme") << 0 << "#E7E7C9C99090";
    QTest::newRow("last theme") << 9 << "#F0F0CFCFDADA";
    // An index outside 0 to 9 gives the colour of theme 0 on either side of the range.
    QTest::newRow("past the themes") << 12 << "#E7E7C9C99090";
    QTest::newRow("negative") << -1 << "#E7E7C9C99090";
}

void tst_ScreenplayExchange::theme_to_note_colour()
{
    QFETCH(int, theme);
    QFETCH(QString, colour);
    QCOMPARE(theme_to_fd_color(theme), colour);
    // The way back is checked for real themes alone: 12 and -1 are written as theme 0's colour and
    // so would be read back as 0.
    if (theme >= 0 && theme < 10)
        QCOMPARE(fd_color_to_theme(colour), theme);
}

void tst_ScreenplayExchange::metrics_from_a_live_editor()
{
    // The editor sits two levels below the window, so the search has to go through all descendants
    // and not just direct children. The window owns both objects and deletes them at the end of
    // the test.
    QObject window;
    auto* pane = new QObject(&window);
    auto* editor = new ScreenplayEdit(pane);
    editor->offered = round_metrics();
    // round_metrics() marks its source as "default"; a mark of its own proves that the result came
    // from the editor and not from a fallback.
    editor->offered->source = QStringLiteral("live_editor");
    int log_lines = 0;

    const ScreenplayMetrics metrics =
        resolve_screenplay_metrics({&window, nullptr, nullptr}, [&log_lines](const QString&) { ++log_lines; });

    QCOMPARE(metrics.source, QStringLiteral("live_editor"));
    QCOMPARE(metrics.character_left, 220);
    QCOMPARE(metrics.parenthetical_left, 150);
    // Reading the editor succeeded, so there is nothing to log.
    QCOMPARE(log_lines, 0);
}

void tst_ScreenplayExchange::metrics_fall_back_when_the_editor_cannot_be_read()
{
    // The editor is found here but offers an invalid value, which is a different case from having
    // no editor: it is logged before the fallback.
    QObject window;
    new ScreenplayEdit(&window);  // offers nothing
    QStringList log;
    const ScreenplayMetrics metrics =
        resolve_screenplay_metrics({&window, nullptr, nullptr}, [&log](const QString& line) { log.append(line); });

    // A window was given, so the source is named after the project settings even though neither a
    // project nor settings were passed.
    QCOMPARE(metrics.source, QStringLiteral("project_settings"));
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().startsWith(QStringLiteral("Live editor metrics unreadable, falling back: ")));
    // A log that fails does not stop the fallback.
    QCOMPARE(resolve_screenplay_metrics({&window}, [](const QString&) { throw std::runtime_error("full"); }).source,
             QStringLiteral("project_settings"));
}

void tst_ScreenplayExchange::metrics_fall_back_to_the_preferred_font_data()
{
    QTest::addColumn<bool>("with_window");
    QTest::addColumn<QString>("settings_family");  // empty: the settings lack the key
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("source");

    // The test passes its project and settings in this row too, yet the window is missing, and the
    // built-in font is expected instead of the project's.
    QTest::newRow("nothing given") << false << ""
                                   << "Courier Prime"
                                   << "default";
    QTest::newRow("the project's font") << true << ""
                                        << "Torvel Nova"
                                        << "project_settings";
    // Where both name a font, the one in the settings goes before the project's "Torvel Nova".
    QTest::newRow("the settings' default wins") << true << "Torvel Drafted"
                                                << "Torvel Drafted"
                                                << "project_settings";
}

void tst_ScreenplayExchange::metrics_fall_back_to_the_preferred_font()
{
    QFETCH(bool, with_window);
    QFETCH(QString, settings_family);
    QFETCH(QString, family);
    QFETCH(QString, source);
    QObject window;
    Project project;
    project.screenplay_font_family = QStringLiteral("Torvel Nova");
    AppSettings settings{QString(), QString()};
    // The key is left out rather than stored as an empty string, so the row tests a missing
    // setting.
    if (!settings_family.isEmpty())
        settings.values["default_screenplay_font_family"] = settings_family.toStdString();

    // The window has no editor in it, so nothing can be read live and the font choice decides the
    // metrics.
    const ScreenplayMetrics metrics =
        resolve_screenplay_metrics({with_window ? &window : nullptr, &project, &settings});

    QCOMPARE(metrics.font_family, family);
    QCOMPARE(metrics.source, source);
    QCOMPARE(metrics.font_point_size, 12);
    // The expected widths come from the stored grid of the same family, not from fixed pixel
    // figures, so the test follows whatever width that grid gives.
    const ScreenplayGrid grid = ScreenplayGrid::stored(QFont(family));
    QCOMPARE(metrics.char_width, grid.char_width);
    // Margins are rounded once, after multiplying. With a column of 9.6 pixels, 22 columns are
    // 211.2 and give 211, whereas a column rounded first to 10 would give 220.
    QCOMPARE(metrics.character_left, qRound(22 * grid.char_width));
    QCOMPARE(metrics.dialogue_right, qRound(13 * grid.char_width));
}

// The classes with Q_OBJECT are declared in this source file, so their moc output has to be
// included below them; without it the build lacks their meta-objects.
TORVEL_TEST_MAIN(tst_ScreenplayExchange)
#include "tst_screenplay_exchange.moc"
