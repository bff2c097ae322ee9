// Objective: the Fountain export classifies each screenplay line by its shape (scene heading,
// transition, character cue, parenthetical, dialogue, action) and writes it in Fountain's form,
// with a title page from the Screenplay settings; what it writes re-imports through our own
// Fountain reader to the same elements the writer typed.
#include "interchange/fountain_lines.h"
#include "interchange/fountain_script.h"
#include "publishing/fountain_text.h"
#include "publish_fixture.h"
#include "support/test_main.h"

#include <QtTest>

Q_DECLARE_METATYPE(FountainLineShape)

class tst_FountainExport : public QObject {
    Q_OBJECT
private slots:
    void line_shapes_data();
    void line_shapes();
    void scenes_to_fountain_data();
    void scenes_to_fountain();
    void empty_script_has_title_page_and_fade_in();
    void title_page_from_settings();
    void export_reimports_to_the_same_elements();
};

void tst_FountainExport::line_shapes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<FountainLineShape>("shape");
    using S = FountainLineShape;
    QTest::newRow("heading") << "INT. HOUSE - DAY" << S::SceneHeading;
    QTest::newRow("heading in lower case") << "ext. quay - night" << S::SceneHeading;
    QTest::newRow("heading both ways") << "INT./EXT. CAR" << S::SceneHeading;
    QTest::newRow("heading I/E") << "I/E TRAIN" << S::SceneHeading;
    QTest::newRow("establishing") << "EST. HARBOUR" << S::SceneHeading;
    QTest::newRow("word starting INT is no heading") << "INTERIOR decorators arrive." << S::Other;
    QTest::newRow("cue with extension") << "JOHN (V.O.)" << S::CharacterCue;
    QTest::newRow("cue") << "MARY-ANNE O'NEIL" << S::CharacterCue;
    QTest::newRow("name with full stop") << "JOHN." << S::Other;
    QTest::newRow("cue starting with a digit") << "2ND MAN" << S::Other;
    QTest::newRow("cue too long") << QString(41, u'A') << S::Other;
    QTest::newRow("cut to") << "CUT TO:" << S::Transition;
    QTest::newRow("cut to, more") << "CUT TO: THE SEA" << S::Transition;
    QTest::newRow("ends in TO:") << "SMASH CUT TO:" << S::Transition;
    QTest::newRow("fade in with colon") << "FADE IN:" << S::Other;
    QTest::newRow("fade in") << "FADE IN" << S::Transition;
    QTest::newRow("fade out") << "FADE OUT" << S::Transition;
    QTest::newRow("fade to black.") << "FADE TO BLACK." << S::Transition;
    QTest::newRow("mixed case to:") << "Cut to:" << S::Other;
    QTest::newRow("parenthetical") << "(quietly)" << S::Parenthetical;
    QTest::newRow("action") << "He runs." << S::Other;
}

void tst_FountainExport::line_shapes()
{
    QFETCH(QString, line);
    QFETCH(FountainLineShape, shape);
    QCOMPARE(_fountain_line_shape(line), shape);
}

void tst_FountainExport::scenes_to_fountain_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("fountain");
    QTest::newRow("speech, then prose")
        << "<p>int. house - day</p><p>JOHN (V.O.)</p><p>Hello there.</p><p>He leaves.</p>"
        << "INT. HOUSE - DAY\n\nJOHN (V.O.)\nHello there.\n\nHe leaves.";
    QTest::newRow("name with full stop is action") << "<p>JOHN.</p><p>He waits.</p>"
                                                   << "JOHN.\n\nHe waits.";
    QTest::newRow("transition") << "<p>He waits.</p><p>CUT TO:</p><p>EXT. SEA</p>"
                                << "He waits.\n\n> CUT TO:\n\nEXT. SEA";
    QTest::newRow("fade in is action") << "<P>FADE IN:</P><p>ext. sea</p>"
                                       << "FADE IN:\n\nEXT. SEA";
    QTest::newRow("parenthetical and shouted line stay in the speech")
        << "<p>MARA</p><p>(softly)</p><p>Come back.</p><p>AND STAY.</p><p>Silence.</p>"
        << "MARA\n(softly)\nCome back.\nAND STAY.\n\nSilence.";
    QTest::newRow("breaks, entities and blanks")
        << "<p><span>A&nbsp;&amp;\t B</span><br/>C &lt;D&gt; &quot;E&quot; &#39;F&#39; &amp;lt;</p>"
        << "A & B\n\nC <D> \"E\" 'F' &lt;";
    QTest::newRow("empty lines end a speech, never doubled")
        << "<p></p><p>BOB</p><p>Hi.</p><p></p><p></p><p>Rain.</p><p><br /></p>"
        << "BOB\nHi.\n\nRain.";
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
    settings.title = QStringLiteral(" \t ");
    settings.written_by = QString();
    settings.info = QStringLiteral("\n  \n");
    settings.contact_info = QString();
    const QString expected = "Title: Untitled\nCredit: Written by\nAuthor: Anonymous\n\nFADE IN:\n";
    QCOMPARE(_build_fountain_text(nullptr, settings), expected);
    Book book(QStringLiteral("Empty"));
    book.acts = {story_act("Act", {written_chapter("Ch", {written_scene("Blank", {"words"}, {{"&nbsp;", 0}})})})};
    QCOMPARE(_build_fountain_text(&book, settings), expected);
}

void tst_FountainExport::title_page_from_settings()
{
    ScreenplaySettings settings;
    settings.title = QStringLiteral("  The\tSea ");
    settings.written_by = QStringLiteral(" Ann Lee ");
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
    auto extra = written_scene("Cellar", {"prose"},
                               {{"INT. CELLAR - NIGHT", 0},
                                {"Water drips.", 0},
                                {"MARA (O.S.)", 211},
                                {"(whispering)", 150},
                                {"Who is there?", 100},
                                {"CUT TO:", 400}});
    project.books.first()->acts.last()->chapters.first()->scenes.append(extra);
    const QString text = _build_fountain_text(project.books.first().get(), ScreenplaySettings());
    QVERIFY(text.endsWith("\n") && !text.endsWith("\n\n"));

    QStringList read;
    for (const FountainElement& element : parse_fountain_lines(fountain_text_lines(text)))
        read.append(element_name(element.etype) + u'|' + element.text);
    const QStringList expected{
        "Scene Heading|INT. BOAT - DUSK",
        "Action|Waves slap the hull.",
        "Scene Heading|EXT. QUAY - NIGHT",
        "Action|MARA",  // a cue with no speech after it is no cue to a reader
        "Scene Heading|EXT. ROCKS - NIGHT",
        "Action|Lightning.",
        "Scene Heading|INT. CELLAR - NIGHT",
        "Action|Water drips.",
        "Character|MARA (O.S.)",
        "Parenthetical|(whispering)",
        "Dialogue|Who is there?",
        "Transition|CUT TO:",
    };
    QCOMPARE(read, expected);
}

TORVEL_TEST_MAIN(tst_FountainExport)
#include "tst_fountain_export.moc"
