// Fountain lines to screenplay elements: each test of the line ladder, the blocks that gather
// several lines, and the title page.
#include "interchange/fountain_emphasis.h"
#include "interchange/fountain_lines.h"
#include "support/test_main.h"

#include <QtTest>

#include <time.h>

#include <algorithm>
#include <limits>

namespace {

// The CPU time this thread has taken, which other work on a busy machine does not add to.
double thread_cpu_ms()
{
    // A wall clock would also count the time this thread spends waiting for a processor. The
    // thread clock makes two readings comparable on a loaded machine, but only when both are taken
    // on the same thread.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Both parts are turned into milliseconds: 2 s and 500,000,000 ns give 2000 + 500 = 2500.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// "Type: text" for each element, the type as its element name.
QStringList described(const QList<FountainElement>& elements)
{
    // Line breaks inside an element's text are kept, so an expected "\n" in the tables means one
    // element of several lines rather than two elements.
    QStringList lines;
    for (const FountainElement& element : elements)
        lines.append(element_name(element.etype) + QStringLiteral(": ") + element.text);
    return lines;
}

// As described(), each element also listing the sections opened before it, "{2 The chase}", and its
// notes with their line, "[[fix this]@0]".
QStringList described_with_unprinted(const QList<FountainElement>& elements)
{
    // Sections come before the type and notes after the text, in stored order, so a comparison
    // also checks their order. An element with neither reads exactly as in described().
    QStringList lines;
    for (const FountainElement& element : elements) {
        QString line;
        for (const FountainSection& section : element.sections)
            line += QStringLiteral("{%1 %2} ").arg(section.level).arg(section.title);
        line += element_name(element.etype) + QStringLiteral(": ") + element.text;
        // The number after the @ is the index of the line within the element's text, counted from
        // 0; it is not a line of the file.
        for (const FountainNote& note : element.notes)
            line += QStringLiteral(" [[%1]@%2]").arg(note.text).arg(note.line);
        lines.append(line);
    }
    return lines;
}

// "b:text" bold, "i:" italic, "u:" underline, combined as "bi:"; plain runs bare.
QStringList described(const QList<Run>& runs)
{
    // This overload takes runs, the one above elements; the argument's type picks between them.
    QStringList parts;
    for (const Run& run : runs) {
        // The letters have a fixed order, b then i then u, so bold underlined text reads "bu:"
        // however its marks were nested in the source.
        const QString style = QString(run.bold ? "b" : "") + (run.italic ? "i" : "") + (run.underline ? "u" : "");
        parts.append(style.isEmpty() ? run.text : style + ':' + run.text);
    }
    return parts;
}

}  // namespace

// Each table row gives raw lines and the elements expected from them in the text form of the
// helpers above, so a failing comparison shows readable strings. The rows call the parser
// directly, without a window or a file; only the cost test measures time.
class tst_FountainLines : public QObject {
    Q_OBJECT
private slots:
    void lines_to_elements_data();
    void lines_to_elements();
    void fountain_syntax_data();
    void fountain_syntax();
    void title_page_data();
    void title_page();
    void title_page_read_after_notes();
    void notes_and_sections_are_kept_aside_data();
    void notes_and_sections_are_kept_aside();
    void notes_cost_in_proportion_to_their_number();
    void emphasis_becomes_runs_data();
    void emphasis_becomes_runs();
};

void tst_FountainLines::lines_to_elements_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("elements");

    QTest::newRow("scene heading, trimmed")
        << QStringList{"  INT. PARK - DAY  "} << QStringList{"Scene Heading: INT. PARK - DAY"};
    // The heading prefix is matched in either case, and the text keeps the case it was written in.
    QTest::newRow("lower-case int. is a heading")
        << QStringList{"int. kitchen"} << QStringList{"Scene Heading: int. kitchen"};
    QTest::newRow("EST and a full stop") << QStringList{"EST. CITY"} << QStringList{"Scene Heading: EST. CITY"};
    QTest::newRow("I/E and a blank") << QStringList{"I/E CAR"} << QStringList{"Scene Heading: I/E CAR"};
    // The prefix has to be followed by a full stop or a blank, as in the two rows above; matching
    // the bare letters would turn this sentence into a heading.
    QTest::newRow("a word that merely begins with EST")
        << QStringList{"ESTIMATE the damage."} << QStringList{"Action: ESTIMATE the damage."};
    // Familiar wordings count as transitions in any case, "smash to:" included.
    QTest::newRow("transitions")
        << QStringList{"CUT TO:", "", "fade out.", "", "Fade to black:", "", "BACK TO:", "", "smash to:"}
        << QStringList{"Transition: CUT TO:", "Transition: fade out.",
                       "Transition: Fade to black:", "Transition: BACK TO:", "Transition: smash to:"};
    // Other wordings count only when the line is all in capitals and ends in TO:, which is what
    // keeps the mixed-case sentence of the next row an action.
    QTest::newRow("any words in capitals then TO:")
        << QStringList{"BACK IN TIME TO:"} << QStringList{"Transition: BACK IN TIME TO:"};
    QTest::newRow("a sentence ending in to: is action")
        << QStringList{"She points to:"} << QStringList{"Action: She points to:"};
    // Under a cue each line of speech becomes a Dialogue element of its own. The empty first line
    // matters, since a cue is recognised only after a blank line.
    QTest::newRow("cue, parenthetical and speech")
        << QStringList{"", "JOHN (O.S.)", "(quietly)", "Come here.", "Now."}
        << QStringList{"Character: JOHN (O.S.)", "Parenthetical: (quietly)", "Dialogue: Come here.", "Dialogue: Now."};
    // The exclamation mark rules the line out as a name, so it opens an action and the line below
    // joins it.
    QTest::newRow("a shout is no cue") << QStringList{"", "STOP!", "He stops."}
                                       << QStringList{"Action: STOP!\nHe stops."};
    QTest::newRow("camera talk is no cue")
        << QStringList{"", "CLOSE UP ON JOHN", "His eyes."} << QStringList{"Action: CLOSE UP ON JOHN\nHis eyes."};
    // A cue needs speech under it; a line in capitals followed by an empty line has none and stays
    // action.
    QTest::newRow("a cue-like line before a blank line is action")
        << QStringList{"JOHN", "", "He waits."} << QStringList{"Action: JOHN", "Action: He waits."};
    // Two rules meet here. MARY looks like a cue, which is enough to end the action above, but no
    // blank line precedes it, so it starts a new action that takes in "Hello." as well.
    QTest::newRow("a cue-like line ends an action, but is a cue only after a blank line")
        << QStringList{"He turns.", "MARY", "Hello."} << QStringList{"Action: He turns.", "Action: MARY\nHello."};
    QTest::newRow("a lone parenthetical") << QStringList{"(beat)"} << QStringList{"Parenthetical: (beat)"};
    // A tab or four blanks open a speech without a cue. Its lines are joined into one element, the
    // unindented "so." included, until an empty line ends it; speech under a cue keeps its lines
    // apart instead.
    QTest::newRow("indented speech joined with single blanks")
        << QStringList{"\tWell,", "    I think", "so.", "", "JOHN", "Yes."}
        << QStringList{"Dialogue: Well, I think so.", "Character: JOHN", "Dialogue: Yes."};
    // Trailing blanks of an action line are kept, and a heading ends the action even with no empty
    // line between them.
    QTest::newRow("action keeps its lines and ends at a heading")
        << QStringList{"A dog runs.  ", "It barks.", "EXT. STREET - DAY"}
        << QStringList{"Action: A dog runs.  \nIt barks.", "Scene Heading: EXT. STREET - DAY"};
    // JOHN ends the indented speech but becomes action, again for want of a blank line before it.
    QTest::newRow("indented speech ends at a cue-like line")
        << QStringList{"    Wait", "JOHN", "No."} << QStringList{"Dialogue: Wait", "Action: JOHN\nNo."};
    // A line of blanks opens nothing by itself; it counts only inside a block that is already
    // open, as the next two rows show.
    QTest::newRow("blank lines only") << QStringList{"", "  ", "\t"} << QStringList{};
    // A line of two blanks keeps the block open and leaves an empty line in it, while the truly
    // empty line after "It barks." ends it.
    QTest::newRow("two blanks keep an empty line inside an action")
        << QStringList{"A dog runs.", "  ", "It barks.", "", "Rain."}
        << QStringList{"Action: A dog runs.\n\nIt barks.", "Action: Rain."};
    // Within speech the two-blank line becomes an empty Dialogue element. Under MARA it is the
    // only speech, and it is enough to keep her line a cue where an empty line would have made it
    // action.
    QTest::newRow("two blanks keep an empty line of speech, and a cue with no other")
        << QStringList{"", "JOHN", "Hello.", "  ", "Bye.", "", "MARA", "  ", "", "He goes."}
        << QStringList{"Character: JOHN", "Dialogue: Hello.", "Dialogue: ", "Dialogue: Bye.", "Character: MARA",
                       "Dialogue: ", "Action: He goes."};
    // Only the exclamation mark is removed: the blanks before and after it stay. The mark
    // overrides the heading test, and the forced line below joins the same action.
    QTest::newRow("a forced line keeps its blanks")
        << QStringList{"  !INT. NOT A HEADING  ", "!BANG", "more"}
        << QStringList{"Action:   INT. NOT A HEADING  \nBANG\nmore"};
}

void tst_FountainLines::lines_to_elements()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, elements);
    QCOMPARE(described(parse_fountain_lines(lines)), elements);
}

// The rest of the Fountain syntax: what is never printed stays out of the script, and forced
// elements keep their type without their marks.
void tst_FountainLines::fountain_syntax_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("elements");

    // The text before and after the cut is joined into one line, each side keeping its own blank,
    // hence the two blanks before "He stops.". The cut may hold whole lines, even headings.
    QTest::newRow("boneyard across lines")
        << QStringList{"He runs. /* cut", "INT. GONE - DAY", "*/ He stops.", "", "/*", "EXT. ALSO GONE", "*/", "",
                       "She waits."}
        << QStringList{"Action: He runs.  He stops.", "Action: She waits."};
    // With no closing mark nothing is cut; otherwise one stray mark would swallow the rest of the
    // script.
    QTest::newRow("an unclosed boneyard is text") << QStringList{"A /* b"} << QStringList{"Action: A /* b"};
    // A note on its own line vanishes together with its line, so it neither ends the action nor
    // leaves an empty line in it.
    QTest::newRow("inline and whole-line notes")
        << QStringList{"He sits.[[fix this]]", "[[a note of its own]]", "She stands.", "", "[[", "long note", "]]"}
        << QStringList{"Action: He sits.\nShe stands."};
    QTest::newRow("a note inside a speech") << QStringList{"", "JOHN", "Hello [[warmer?]]there."}
                                            << QStringList{"Character: JOHN", "Dialogue: Hello there."};
    QTest::newRow("sections, synopses and page breaks")
        << QStringList{"# ACT ONE", "", "## The chase", "= He runs away.", "", "INT. HALL - DAY", "",
                       "===",       "", "He runs."}
        << QStringList{"Scene Heading: INT. HALL - DAY", "Action: He runs."};
    // One leading dot forces a heading and is dropped; a line that starts with several dots is
    // ordinary text.
    QTest::newRow("forced scene heading")
        << QStringList{".OPENING TITLES", "", "...and then he left."}
        << QStringList{"Scene Heading: OPENING TITLES", "Action: ...and then he left."};
    QTest::newRow("forced action") << QStringList{"", "!SCANNING THE AISLES...", "Nothing."}
                                   << QStringList{"Action: SCANNING THE AISLES...\nNothing."};
    // The name has a lower-case letter and would fail the test for capitals; the @ makes it a cue
    // and is not kept.
    QTest::newRow("forced character") << QStringList{"", "@McCLANE", "Yippee ki-yay."}
                                      << QStringList{"Character: McCLANE", "Dialogue: Yippee ki-yay."};
    // The mark and the blank after it are both dropped. With a closing < as in the next row, the
    // line is centred text and becomes action instead.
    QTest::newRow("forced transition") << QStringList{"> Burn to white."} << QStringList{"Transition: Burn to white."};
    QTest::newRow("centred text") << QStringList{">THE END<"} << QStringList{"Action: THE END"};
    // Lyrics have no element type of their own here: the lines lose their marks and gather into
    // one action.
    QTest::newRow("lyrics") << QStringList{"~Willy Wonka! Willy Wonka!", "~The amazing chocolatier!"}
                            << QStringList{"Action: Willy Wonka! Willy Wonka!\nThe amazing chocolatier!"};
    // The ^ is removed from the cue and the speeches follow one another; the elements keep no sign
    // that they were spoken together.
    QTest::newRow("dual dialogue keeps both speeches in order")
        << QStringList{"", "BRICK", "Screw retirement.", "", "STEEL ^", "Screw retirement."}
        << QStringList{"Character: BRICK", "Dialogue: Screw retirement.", "Character: STEEL",
                       "Dialogue: Screw retirement."};
    // Capitals are judged by the letters' case in any script, not by A to Z; the next row does the
    // same with Greek.
    QTest::newRow("a cue in Cyrillic capitals")
        << QStringList{"", "НАТАША", "Привет."} << QStringList{"Character: НАТАША", "Dialogue: Привет."};
    QTest::newRow("a cue in Greek capitals")
        << QStringList{"", "ΕΛΕΝΗ (V.O.)", "Γεια."} << QStringList{"Character: ΕΛΕΝΗ (V.O.)", "Dialogue: Γεια."};
    QTest::newRow("a cue with a number sign")
        << QStringList{"", "MAN #1", "Hey."} << QStringList{"Character: MAN #1", "Dialogue: Hey."};
    QTest::newRow("a cue with an ampersand") << QStringList{"", "BRICK & STEEL", "Together!"}
                                             << QStringList{"Character: BRICK & STEEL", "Dialogue: Together!"};
    // Only the name has to be in capitals; the extension in brackets may be in any case. The last
    // row has it the other way round and is no cue.
    QTest::newRow("a lower-case extension") << QStringList{"", "HANS (on the radio)", "Achtung."}
                                            << QStringList{"Character: HANS (on the radio)", "Dialogue: Achtung."};
    QTest::newRow("a name in lower case is no cue")
        << QStringList{"", "Hans (on the radio)", "Achtung."} << QStringList{"Action: Hans (on the radio)\nAchtung."};
}

void tst_FountainLines::fountain_syntax()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, elements);
    QCOMPARE(described(parse_fountain_lines(lines)), elements);
}

void tst_FountainLines::title_page_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("skip_title_page");
    QTest::addColumn<QStringList>("elements");

    // The leading empty line and the blank before the colon in "Author :" must not hide the title
    // page.
    const QStringList script{"", "Title: Harbour", "Author : Ann Lee", "", "INT. DOCK - NIGHT"};
    QTest::newRow("skipped") << script << true << QStringList{"Scene Heading: INT. DOCK - NIGHT"};
    // With skipping off the keys have no special meaning, and the two lines form an ordinary
    // action.
    QTest::newRow("kept as action") << script << false
                                    << QStringList{"Action: Title: Harbour\nAuthor : Ann Lee",
                                                   "Scene Heading: INT. DOCK - NIGHT"};
    // Notes and boneyard are removed before the first line is judged, so the title page may follow
    // them.
    QTest::newRow("after a note and the boneyard")
        << QStringList{"[[second draft]]", "/* old", "opening */", "Title: Harbour", "", "INT. DOCK - NIGHT"} << true
        << QStringList{"Scene Heading: INT. DOCK - NIGHT"};
    // The first line with text decides: it has no key, so there is no title page and the later
    // "Title:" is part of an action.
    QTest::newRow("no key on the first line")
        << QStringList{"Harbour", "Title: later", "", "EXT. SEA"} << true
        << QStringList{"Action: Harbour\nTitle: later", "Scene Heading: EXT. SEA"};
}

void tst_FountainLines::title_page()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, skip_title_page);
    QFETCH(QStringList, elements);
    QCOMPARE(described(parse_fountain_lines(lines, skip_title_page)), elements);
}

// Objective: the title page is read where the reader passes over it: also after notes and the
// boneyard, which print nothing; a file without text says what it holds instead.
void tst_FountainLines::title_page_read_after_notes()
{
    const QStringList lines{"[[second draft]]", "/* cut */", "Title: **Harbour**", "Author: Ann Lee", "", "[[a note]]",
                            "# ACT ONE", "= The storm comes."};
    const FountainTitlePage page = read_fountain_title_page(lines);
    // The value comes back without its emphasis marks.
    QCOMPARE(page.title, QStringLiteral("Harbour"));
    QCOMPARE(page.author, QStringLiteral("Ann Lee"));
    // Uses the parser's default, which passes over the title page; what remains prints nothing, so
    // no element is left.
    QVERIFY(parse_fountain_lines(lines).isEmpty());
    // Both notes are counted, the one before the title page included. The boneyard is not
    // mentioned, since it is cut text rather than something the file holds.
    QCOMPARE(fountain_unprinted_contents(lines), QStringLiteral("a title page, 2 notes, 1 section and 1 synopsis"));
    QCOMPARE(fountain_unprinted_contents({"", ""}), QString());
}

// Notes and sections never print, but the import keeps them: a note on the line it was written
// on, a note on a line of its own on the line above it in its block (else on the next element),
// and sections on the element they open before.
void tst_FountainLines::notes_and_sections_are_kept_aside_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("elements");

    // Notes are listed in the order written. Both in the action sit on its second line, hence @1,
    // and the blank before the note in the speech stays in the text.
    QTest::newRow("inline notes on their lines")
        << QStringList{"He sits.", "She[[who?]] stands.[[slower]]", "", "JOHN", "Hello [[warmer?]]there."}
        << QStringList{"Action: He sits.\nShe stands. [[who?]@1] [[slower]@1]", "Character: JOHN",
                       "Dialogue: Hello there. [[warmer?]@0]"};
    // The note goes to the line above it, @0, and not to "She stands.", although it was written
    // between the two.
    QTest::newRow("a note of its own after a line of its block")
        << QStringList{"He sits.", "[[too slow]]", "She stands."}
        << QStringList{"Action: He sits.\nShe stands. [[too slow]@0]"};
    // Nothing stands above the note in its block, so it waits for the next element, past the empty
    // line. The line break inside it is kept, those next to the brackets are not.
    QTest::newRow("a note block before a scene")
        << QStringList{"[[", "rewrite", "this scene", "]]", "", "INT. HALL - DAY"}
        << QStringList{"Scene Heading: INT. HALL - DAY [[rewrite\nthis scene]@0]"};
    // With no further element to wait for, the note falls back to the last one instead of being
    // lost.
    QTest::newRow("a note after the last element")
        << QStringList{"He runs.", "", "[[end here?]]"} << QStringList{"Action: He runs. [[end here?]@0]"};
    // The boneyard wins over a note inside it; the blank before the cut stays at the end of the
    // line.
    QTest::newRow("a note in the boneyard is cut with it")
        << QStringList{"He runs. /* [[old note]] */", "She waits."} << QStringList{"Action: He runs. \nShe waits."};
    QTest::newRow("a boneyard after notes") << QStringList{"He[[one]] runs.[[two]]", "/* cut */She waits."}
                                            << QStringList{"Action: He runs.\nShe waits. [[one]@0] [[two]@0]"};
    QTest::newRow("a boneyard opened in a note is the note's text")
        << QStringList{"He [[see /* here]] runs. */ now."}
        << QStringList{"Action: He  runs. */ now. [[see /* here]@0]"};
    // Sections gather until an element appears and are then attached to it in order. The synopsis
    // is dropped, and "He runs." has no sections because the heading before it took them.
    QTest::newRow("sections open before the next element")
        << QStringList{"# ACT ONE", "", "## The chase", "= He runs away.", "", "INT. HALL - DAY", "", "He runs.",
                       "", "### Beat", "", "EXT. YARD"}
        << QStringList{"{1 ACT ONE} {2 The chase} Scene Heading: INT. HALL - DAY", "Action: He runs.",
                       "{3 Beat} Scene Heading: EXT. YARD"};
}

void tst_FountainLines::notes_and_sections_are_kept_aside()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, elements);
    QCOMPARE(described_with_unprinted(parse_fountain_lines(lines)), elements);
}

// Objective: reading notes takes time in proportion to their number. Eight times the notes take
// about eight times as long; when each note searched the rest of the file for a boneyard it was
// sixty-four (20,000 notes took 7 s, 100,000 over a minute). The best of three runs, in the
// thread's own CPU time, keeps a busy machine from deciding.
void tst_FountainLines::notes_cost_in_proportion_to_their_number()
{
    const auto best_read_ms = [](int notes) {
        QStringList lines;
        // An empty line after each noted line makes it a block of its own, so the number of
        // elements equals the number of notes, which the check below relies on. The arg(i) call
        // fills both places: "He waits 7.[[note 7]]".
        for (int i = 0; i < notes; ++i)
            lines << QStringLiteral("He waits %1.[[note %1]]").arg(i) << QString();
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < 3; ++run) {
            // Started after the lines are built, so only the parsing is timed; the end is read
            // before the results are checked.
            const double start = thread_cpu_ms();
            const QList<FountainElement> elements = parse_fountain_lines(lines);
            best = std::min(best, thread_cpu_ms() - start);
            // Ensures that the time measured is for real work: a parser that dropped notes or
            // merged lines could look fast.
            if (elements.size() != notes || elements.last().notes.size() != 1)
                qFatal("%d notes did not read as as many noted lines", notes);
        }
        // A floor of 1 ms keeps the ratio meaningful, since a reading near 0 for the small file
        // would make the limit near 0 as well.
        return std::max(best, 1.0);
    };
    const double few = best_read_ms(4'000);
    const double many = best_read_ms(32'000);
    qInfo("4,000 notes: %.0f ms; 32,000 notes: %.0f ms", few, many);
    // The limit of 24 lies between the two growths: eight times the notes cost about 8 times as
    // much in proportion and about 64 times when the cost grows with the square. That leaves a
    // factor of three for noise.
    QVERIFY2(many < 24 * few, qPrintable(QStringLiteral("%1 ms, then %2 ms").arg(few).arg(many)));
}

void tst_FountainLines::emphasis_becomes_runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");

    // The text between marked words comes back as plain runs of its own, blanks included, so the
    // runs joined together give the whole text without its marks.
    QTest::newRow("italic, bold, bold italic, underline")
        << "a *b* **c** ***d*** _e_" << QStringList{"a ", "i:b", " ", "b:c", " ", "bi:d", " ", "u:e"};
    // The inner mark adds to the outer one: "odd" is bold and italic, and the outer italic goes on
    // after it.
    QTest::newRow("nested") << "*an **odd** one*" << QStringList{"i:an ", "bi:odd", "i: one"};
    QTest::newRow("underlined bold") << "_**STOP**_" << QStringList{"bu:STOP"};
    QTest::newRow("escaped marks are text") << "\\*not\\* \\_this\\_" << QStringList{"*not* _this_"};
    // A mark without a partner is printed as it stands, so sums and file names come through
    // unchanged.
    QTest::newRow("a lone mark is text") << "2 * 3 = 6, file_name" << QStringList{"2 * 3 = 6, file_name"};
    // The first star is followed by a blank and cannot open, so the last one has nothing to close
    // and both stay as text.
    QTest::newRow("a mark before a blank opens nothing") << "a * b *" << QStringList{"a * b *"};
    // The search for a closing mark stops at the line break; the stars on both lines stay as text.
    QTest::newRow("emphasis ends with its line")
        << "*one\ntwo* three" << QStringList{"*one\ntwo* three"};
    QTest::newRow("lines keep their breaks") << "**A**\nb" << QStringList{"b:A", "\nb"};
    // Of the three stars in the middle, the first two close the bold and the third opens the
    // italic.
    QTest::newRow("touching marks close before they open") << "**bold***italic*" << QStringList{"b:bold", "i:italic"};
    // The backslash is dropped before #, = and ~, but \! keeps it and comes through as two
    // characters.
    QTest::newRow("escaped line marks are text") << "\\#1 \\= \\~ \\!" << QStringList{"#1 = ~ \\!"};
    // Empty text gives no runs at all, not one empty run.
    QTest::newRow("empty") << "" << QStringList{};
}

void tst_FountainLines::emphasis_becomes_runs()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    QCOMPARE(described(fountain_runs(text)), runs);
}

// The main without a GUI is enough, since these tests create no window or widget.
TORVEL_TEST_GUILESS_MAIN(tst_FountainLines)
#include "tst_fountain_lines.moc"
