// Objective: the Fountain export writes each paragraph of a scene's stored screenplay text as the
// element it is stored as (the writer's own cases are in the interchange tests), with a title page
// from the Screenplay settings; what it writes re-imports through our own Fountain reader to the
// same elements and, exported again, to the same file.
#include "interchange/fountain_lines.h"
#include "interchange/fountain_script.h"
#include "interchange/screenplay_html.h"
#include "publishing/fountain_text.h"
#include "publish_fixture.h"
#include "support/test_main.h"

#include <QtTest>

// Checks the Fountain text made from stored screenplay HTML, first for single scenes through
// _html_to_fountain, then for whole scripts with a title page through _build_fountain_text. The
// scene rows pair HTML with the exact text expected. Two of the script tests also feed the export
// to the Fountain reader and check what comes back, so a change in the writer's layout has to stay
// readable there.
class tst_FountainExport : public QObject {
    Q_OBJECT
private slots:
    void scenes_to_fountain_data();
    void scenes_to_fountain();
    void empty_script_has_title_page_and_fade_in();
    void title_page_from_settings();
    void export_reimports_to_the_same_elements();
};

void tst_FountainExport::scenes_to_fountain_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("fountain");
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    const auto stored = [&](const QList<Para>& paras) { return paras_to_screenplay_html(paras, metrics); };
    // Each text has a shape that would suggest another element, so the writer forces the stored
    // one with a mark: "." for a heading without INT. or EXT., "!" for action that starts with a
    // line in capitals, ">" for a transition in lower case. Speech follows its cue without an
    // empty line.
    QTest::newRow("stored elements, whatever the text's shape")
        << stored({{"Scene Heading", {{"OPENING TITLES"}}},
                   {"Action", {{"THE DOOR\nIt opens."}}},
                   {"Character", {{"EDWARD (V.O.)(CONT'D)"}}},
                   {"Dialogue", {{"Hello.\nIs anyone there?"}}},
                   {"Transition", {{"cut to:"}}}})
        << ".OPENING TITLES\n\n!THE DOOR\nIt opens.\n\nEDWARD (V.O.)(CONT'D)\nHello.\nIs anyone there?\n\n>cut to:";
    // Plain paragraphs with margins: 211px on the left makes a cue, and 110px with 130px on the
    // right makes the speech under it.
    QTest::newRow("text stored without its elements is read by its margins")
        << "<p>INT. HALL - DAY</p><p style=\"margin-left:211px\">MARA</p>"
           "<p style=\"margin-left:110px; margin-right:130px\">Come back.</p>"
        << "INT. HALL - DAY\n\nMARA\nCome back.";
    // The star in the text gets a backslash so that it cannot open emphasis, while weight 700
    // becomes real ** marks.
    QTest::newRow("references decoded, emphasis and markup written")
        << "<p><span>A&nbsp;&amp; &lt;B&gt; f*ck </span><span style=\" font-weight:700;\">loud</span></p>"
        << "A & <B> f\\*ck **loud**";
    // However many empty paragraphs lie between two elements, one empty line separates them in the
    // output.
    QTest::newRow("empty paragraphs only space elements")
        << "<p></p><p>Rain.</p><p><br /></p><p></p><p>Wind.</p><p><br /></p>"
        << "Rain.\n\nWind.";
    QTest::newRow("nothing") << "<p> </p><br>"
                             << "";
}

void tst_FountainExport::scenes_to_fountain()
{
    QFETCH(QString, html);
    QFETCH(QString, fountain);
    QCOMPARE(_html_to_fountain(html), fountain);
}

void tst_FountainExport::empty_script_has_title_page_and_fade_in()
{
    ScreenplaySettings settings;
    // Settings of blanks alone count as empty: title and author fall back to "Untitled" and
    // "Anonymous", and the Notes and Contact entries are left out altogether.
    settings.title = QStringLiteral(" \t ");
    settings.written_by = QString();
    settings.info = QStringLiteral("\n  \n");
    settings.contact_info = QString();
    const QString expected = "Title: Untitled\nCredit: Written by\nAuthor: Anonymous\n\nFADE IN:\n";
    QCOMPARE(_build_fountain_text(nullptr, settings), expected);
    Book book(QStringLiteral("Empty"));
    // The scene has prose but its screenplay text is a lone no-break space, so this book must
    // export exactly as no book at all does.
    book.acts = {story_act("Act", {written_chapter("Ch", {written_scene("Blank", {"words"}, {{"&nbsp;", 0}})})})};
    QCOMPARE(_build_fountain_text(&book, settings), expected);
}

void tst_FountainExport::title_page_from_settings()
{
    ScreenplaySettings settings;
    settings.title = QStringLiteral("  The\tSea ");
    settings.written_by = QStringLiteral(" Ann Lee ");
    // The empty line must not reach the output, since an empty line ends a Fountain title page.
    // Later lines of a value are indented by three blanks, which marks them as its continuation.
    settings.info = QStringLiteral("Draft 2\n\n  Based on a story  ");
    settings.contact_info = QStringLiteral("Harbour Films\nann@example.com");
    const QString text = _build_fountain_text(nullptr, settings);
    QCOMPARE(text, QString("Title: The        Sea\nCredit: Written by\nAuthor: Ann Lee\nNotes: Draft 2\n"
                           "   Based on a story\nContact: Harbour Films\n   ann@example.com\n\nFADE IN:\n"));
    const FountainTitlePage title_page = read_fountain_title_page(fountain_text_lines(text));
    QCOMPARE(title_page.title, QString("The        Sea"));
    QCOMPARE(title_page.author, QString("Ann Lee"));
}

void tst_FountainExport::export_reimports_to_the_same_elements()
{
    Project project = lighthouse_project();
    // The number beside each text decides how it is read back below: 211 gives a cue, 150 a
    // parenthetical, 400 a transition, while 100 falls in no speech column and gives action.
    auto extra = written_scene("Cellar", {"prose"},
                               {{"INT. CELLAR - NIGHT", 0},
                                {"Water drips.", 0},
                                {"MARA (O.S.)", 211},
                                {"(whispering)", 150},
                                {"Who is there?", 100},
                                {"CUT TO:", 400}});
    // Added to the last act, so its elements close the expected list after those of the fixture.
    project.books.first()->acts.last()->chapters.first()->scenes.append(extra);
    const QString text = _build_fountain_text(project.books.first().get(), ScreenplaySettings());
    // The file ends with exactly one line end.
    QVERIFY(text.endsWith("\n") && !text.endsWith("\n\n"));

    QStringList read;
    // Type and text are joined into one string per element, so a single list comparison checks
    // kind, wording, order and number together.
    for (const FountainElement& element : parse_fountain_lines(fountain_text_lines(text)))
        read.append(element_name(element.etype) + u'|' + element.text);
    const QStringList expected{
        "Scene Heading|int. boat - dusk",
        "Action|Waves slap the hull.",
        "Scene Heading|ext. quay - night",
        "Character|MARA",  // a cue with no speech keeps an empty line of speech, which reads as empty dialogue
        "Dialogue|",
        "Scene Heading|ext. rocks - night",
        "Action|Lightning.",
        "Scene Heading|INT. CELLAR - NIGHT",
        "Action|Water drips.",
        "Character|MARA (O.S.)",
        "Parenthetical|(whispering)",
        "Action|Who is there?",  // stored without its element, at no column of a speech
        "Transition|CUT TO:",
    };
    QCOMPARE(read, expected);
}

TORVEL_TEST_MAIN(tst_FountainExport)
#include "tst_fountain_export.moc"
