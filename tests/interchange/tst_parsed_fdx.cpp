// Reading a Final Draft file: scenes of the body, the strips of the outline timeline, the title
// page and script notes, and the acts, sequences and scenes they are imported as.
#include "interchange/fdx_spine.h"
#include "interchange/page_lengths.h"
#include "support/test_main.h"
#include "screenplay_fixtures.h"
#include "spine_outline.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

class FdxFile {
public:
    // `body` goes inside the root element.
    explicit FdxFile(const QString& body, const QString& root = QStringLiteral("FinalDraft"))
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fixture");
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 DocumentType=\"Script\">%2</%1>")
                       .arg(root, body)
                       .toUtf8());
    }
    QString path() const { return folder_.filePath(QStringLiteral("script.fdx")); }
    ParsedFdx parsed() const { return parse_fdx(path()); }

private:
    QTemporaryDir folder_;
};

QString paragraph(const QString& type, const QString& text)
{
    return QStringLiteral("<Paragraph Type=\"%1\"><Text>%2</Text></Paragraph>").arg(type, text);
}

QString heading(const QString& slug, const QString& length, const QString& title = {})
{
    return QStringLiteral("<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"%1\" Title=\"%2\"/>"
                          "<Text>%3</Text></Paragraph>")
        .arg(length, title, slug);
}

QString content(const QStringList& paragraphs) { return "<Content>" + paragraphs.join(QString()) + "</Content>"; }

// A list item with its strip from `start` for `length` pages at an outline level.
QString list_item(const QString& id, const QString& title, double start, double length, const QString& level)
{
    return QStringLiteral("<ListItem Id=\"%1\" Title=\"%2\" Type=\"Beat\"><SubordinateTo Length=\"%3\" "
                          "Level=\"%4\" Number=\"%5\" Type=\"PageGoal\"/></ListItem>")
        .arg(id, title)
        .arg(length)
        .arg(level)
        .arg(start);
}

// Scenes "S1", "S2", ... of the given page lengths, one after another.
QStringList scenes_of_lengths(const QList<double>& lengths)
{
    QStringList paragraphs;
    for (qsizetype i = 0; i < lengths.size(); ++i)
        paragraphs.append(heading(QStringLiteral("INT. ROOM %1").arg(i + 1), QString::number(lengths[i]),
                                  QStringLiteral("S%1").arg(i + 1)));
    return paragraphs;
}

}  // namespace

class tst_ParsedFdx : public QObject {
    Q_OBJECT
private slots:
    void page_lengths_data();
    void page_lengths();
    void action_before_any_heading_opens_a_scene();
    void dual_dialogue_is_stacked();
    void strips_by_lane_rank_or_outline_level_data();
    void strips_by_lane_rank_or_outline_level();
    void items_go_to_the_strip_they_share_most_with_data();
    void items_go_to_the_strip_they_share_most_with();
    void scripts_without_strips_are_cut_into_sequences_data();
    void scripts_without_strips_are_cut_into_sequences();
    void notes_anchor_on_their_words_data();
    void notes_anchor_on_their_words();
    void notes_anchor_where_their_paragraph_is_shown_data();
    void notes_anchor_where_their_paragraph_is_shown();
    void many_notes_in_a_long_scene_each_on_its_own_words();
    void title_page_data();
    void title_page();
    void files_that_are_not_final_draft_are_refused_data();
    void files_that_are_not_final_draft_are_refused();
    void text_left_out_is_counted();
    void entities_are_never_expanded_data();
    void entities_are_never_expanded();
};

void tst_ParsedFdx::page_lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pages");
    QTest::newRow("page and eighths") << "1 3/8" << 1.375;
    QTest::newRow("eighths") << "5/8" << 0.625;
    QTest::newRow("whole pages") << "2" << 2.0;
    QTest::newRow("decimal") << "0.500" << 0.5;
    QTest::newRow("odd spacing") << " 1   1/2 " << 1.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("words") << "two" << 0.0;
    QTest::newRow("zero denominator") << "1/0" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
}

void tst_ParsedFdx::page_lengths()
{
    QFETCH(QString, text);
    QFETCH(double, pages);
    QCOMPARE(read_page_length(text), pages);
}

// Objective: text before the first heading is a scene of its own, "OPENING", without a heading.
void tst_ParsedFdx::action_before_any_heading_opens_a_scene()
{
    const FdxFile file(content({paragraph("Action", "Darkness."), paragraph("Shot", "A light."),
                                heading("int. hall", "1", "Hall"), paragraph("Character", "maya")}));
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(parsed.scenes.size(), 2);
    QCOMPARE(parsed.scenes[0].slug, QStringLiteral("OPENING"));
    QCOMPARE(described(parsed.scenes[0].paras), (QStringList{"Action: Darkness.", "Action: A light."}));
    QCOMPARE(described(parsed.scenes[1].paras), (QStringList{"Scene Heading: INT. HALL", "Character: MAYA"}));
    QCOMPARE(outline_of(build_spine(parsed)), (QStringList{"Act 1", "  Sequence 1: OPENING, Hall"}));
}

// Objective: two speeches side by side come in body order as Character, Dialogue, Character,
// Dialogue, each a paragraph of its own in the script text.
void tst_ParsedFdx::dual_dialogue_is_stacked()
{
    const QString dual = "<Paragraph><DualDialogue>" + paragraph("Character", "Maya") + paragraph("Dialogue", "Now!")
                         + paragraph("Character", "Tom") + paragraph("Dialogue", "Never!")
                         + "</DualDialogue></Paragraph>";
    const FdxFile file(content({heading("INT. HALL", "1"), dual, paragraph("Action", "Silence.")}));
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(described(parsed.scenes[0].paras),
             (QStringList{"Scene Heading: INT. HALL", "Character: MAYA", "Dialogue: Now!", "Character: TOM",
                          "Dialogue: Never!", "Action: Silence."}));
    QCOMPARE(script_text(parsed.units), QStringLiteral("INT. HALL\nMaya\nNow!\nTom\nNever!\nSilence."));
}

// Objective: on a story map the higher-ranked lane holds the acts, whatever the outline levels
// say; without a story map the outline levels decide.
void tst_ParsedFdx::strips_by_lane_rank_or_outline_level_data()
{
    QTest::addColumn<bool>("story_map");
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<QStringList>("sequences");
    QTest::newRow("story map") << true << QStringList{"Big"} << QStringList{"Small"};
    QTest::newRow("outline levels") << false << QStringList{"Small"} << QStringList{"Big"};
}

void tst_ParsedFdx::strips_by_lane_rank_or_outline_level()
{
    QFETCH(bool, story_map);
    QFETCH(QStringList, acts);
    QFETCH(QStringList, sequences);
    const QString items = "<ListItems>" + list_item("1", "Big", 0, 2, "Outline 2")
                          + list_item("2", "Small", 0, 1, "Outline 1") + "</ListItems>";
    const QString board =
        "<DisplayBoards><DisplayBoard Type=\"StoryMap\"><Lanes>"
        "<Lane Id=\"low\" Level=\"5\"/><Lane Id=\"high\" Level=\"7\"/></Lanes>"
        "<Item Id=\"1\" LaneId=\"high\"/><Item Id=\"2\" LaneId=\"low\"/></DisplayBoard></DisplayBoards>";
    const FdxFile file(content(scenes_of_lengths({1, 1})) + items + (story_map ? board : QString()));
    const ParsedFdx parsed = file.parsed();
    QStringList act_titles;
    for (const Beat& beat : parsed.act_beats)
        act_titles.append(beat.title);
    QStringList sequence_titles;
    for (const Beat& beat : parsed.seq_beats)
        sequence_titles.append(beat.title);
    QCOMPARE(act_titles, acts);
    QCOMPARE(sequence_titles, sequences);
}

// Objective: a sequence and a scene each go to the strip they share the most pages with, the
// earlier on a tie; a sequence left empty takes a scene that overlaps it from a sequence of two
// or more.
void tst_ParsedFdx::items_go_to_the_strip_they_share_most_with_data()
{
    QTest::addColumn<QList<double>>("scenes");
    QTest::addColumn<QStringList>("strips");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("a sequence over two acts")
        << QList<double>{2, 2, 2}
        << QStringList{list_item("a1", "One", 0, 3, "Outline 1"), list_item("a2", "Two", 3, 3, "Outline 1"),
                       list_item("q1", "Bridge", 2, 3, "Outline 2"), list_item("q2", "Late", 5, 1, "Outline 2")}
        << QStringList{"One", "  Sequence 1: S1, S2", "Two", "  Bridge: S3", "  Late: "};
    QTest::newRow("a tie goes to the earlier act")
        << QList<double>{2, 2}
        << QStringList{list_item("a1", "One", 0, 3, "Outline 1"), list_item("a2", "Two", 3, 3, "Outline 1"),
                       list_item("q1", "Middle", 2, 2, "Outline 2")}
        << QStringList{"One", "  Middle: S1, S2", "Two", "  Sequence 1: "};
    QTest::newRow("an empty sequence takes an overlapping scene")
        << QList<double>{2, 2, 2}
        << QStringList{list_item("a1", "Whole", 0, 10, "Outline 1"), list_item("q1", "First", 0, 5, "Outline 2"),
                       list_item("q2", "Second", 5, 5, "Outline 2")}
        << QStringList{"Whole", "  First: S1, S2", "  Second: S3"};
}

void tst_ParsedFdx::items_go_to_the_strip_they_share_most_with()
{
    QFETCH(QList<double>, scenes);
    QFETCH(QStringList, strips);
    QFETCH(QStringList, outline);
    const FdxFile file(content(scenes_of_lengths(scenes)) + "<ListItems>" + strips.join(QString()) + "</ListItems>");
    QCOMPARE(outline_of(build_spine(file.parsed())), outline);
}

void tst_ParsedFdx::scripts_without_strips_are_cut_into_sequences_data()
{
    QTest::addColumn<int>("scene_count");
    QTest::addColumn<int>("per_sequence");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("seven by three") << 7 << 3
                                    << QStringList{"Act 1", "  Sequence 1: S1, S2, S3", "  Sequence 2: S4, S5, S6",
                                                   "  Sequence 3: S7"};
    QTest::newRow("at least one a sequence") << 2 << 0 << QStringList{"Act 1", "  Sequence 1: S1", "  Sequence 2: S2"};
    QTest::newRow("no scenes") << 0 << 3 << QStringList{"Act 1", "  Sequence 1: "};
}

void tst_ParsedFdx::scripts_without_strips_are_cut_into_sequences()
{
    QFETCH(int, scene_count);
    QFETCH(int, per_sequence);
    QFETCH(QStringList, outline);
    const FdxFile file(content(scenes_of_lengths(QList<double>(scene_count, 1.0))));
    QCOMPARE(outline_of(build_spine(file.parsed(), {}, per_sequence)), outline);
}

// Objective: a note lands on the occurrence of its phrase that it marks in the script, counted
// within its scene; a phrase that is not in the scene anchors on the heading line.
void tst_ParsedFdx::notes_anchor_on_their_words_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("start");

    // The script text is "INT. A\nDoor.\nINT. B\nSecret plan\nThe door, the door.", and the second
    // scene's laid-out text "INT. B\nThe door, the door.": a summary is never shown.
    QTest::newRow("second of two equal phrases") << "46,50"
                                                 << "door" << 21;
    QTest::newRow("first of them") << "36,40"
                                   << "door" << 11;
    QTest::newRow("phrase not shown in the scene") << "20,26"
                                                   << "INT. B" << 0;
}

void tst_ParsedFdx::notes_anchor_on_their_words()
{
    QFETCH(QString, range);
    QFETCH(QString, anchor);
    QFETCH(int, start);
    const QString note = QStringLiteral("<ScriptNotes><ScriptNote Range=\"%1\" Color=\"#FFFF00000000\">"
                                        "<Paragraph><Text>Look here</Text></Paragraph></ScriptNote></ScriptNotes>")
                             .arg(range);
    const FdxFile file(content({heading("INT. A", "1"), paragraph("Action", "Door."), heading("INT. B", "1"),
                                paragraph("Summary", "Secret plan"), paragraph("Action", "The door, the door.")})
                       + note);
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(script_text(parsed.units), QStringLiteral("INT. A\nDoor.\nINT. B\nSecret plan\nThe door, the door."));
    QVERIFY(parsed.scenes[0].comments.empty());
    QCOMPARE(parsed.scenes[1].comments.size(), 1);
    const ordered_json& comment = parsed.scenes[1].comments.first();
    QCOMPARE(json_string(comment, "anchor_text"), anchor);
    QCOMPARE(json_int(comment, "start"), start);
    QCOMPARE(json_string(comment, "text"), QStringLiteral("Look here"));
    QCOMPARE(json_string(comment, "fd_color"), QStringLiteral("#FFFF00000000"));
}

void tst_ParsedFdx::notes_anchor_where_their_paragraph_is_shown_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("start");

    // The script text is "  int. yard\nmaya\nThe  cat sat.\nHello there.\nBye." (the heading keeps
    // its leading blanks), and the scene's laid-out text "INT. YARD\nMAYA\nThe  cat sat.\nHello
    // there.\nBye.".
    QTest::newRow("in a heading shown trimmed and in capitals") << "7,11"
                                                                << "YARD" << 5;
    QTest::newRow("a cue shown in capitals") << "12,16"
                                             << "MAYA" << 10;
    QTest::newRow("after a run of blanks") << "22,25"
                                           << "cat" << 20;
    QTest::newRow("at the end of that paragraph") << "28,30"
                                                  << "t." << 26;
    QTest::newRow("across two paragraphs") << "37,45"
                                           << "there.\nB" << 35;
    QTest::newRow("starting between two paragraphs") << "30,35"
                                                     << "\nHell" << 28;
}

// Objective: a note lands on the words it marks in the paragraph it starts in, as that paragraph
// is shown: a heading trimmed and in capitals, a cue in capitals.
void tst_ParsedFdx::notes_anchor_where_their_paragraph_is_shown()
{
    QFETCH(QString, range);
    QFETCH(QString, anchor);
    QFETCH(int, start);
    const QString note = QStringLiteral("<ScriptNotes><ScriptNote Range=\"%1\"><Paragraph><Text>Look</Text>"
                                        "</Paragraph></ScriptNote></ScriptNotes>")
                             .arg(range);
    const FdxFile file(content({heading("  int. yard", "1"), paragraph("Character", "maya"),
                                paragraph("Action", "The  cat sat."), paragraph("Dialogue", "Hello there."),
                                paragraph("Action", "Bye.")})
                       + note);
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(script_text(parsed.units), QStringLiteral("  int. yard\nmaya\nThe  cat sat.\nHello there.\nBye."));
    QCOMPARE(parsed.scenes[0].comments.size(), 1);
    const ordered_json& comment = parsed.scenes[0].comments.first();
    QCOMPARE(json_string(comment, "anchor_text"), anchor);
    QCOMPARE(json_int(comment, "start"), start);
}

// Objective: every one of many notes on the same word in a long scene lands on its own occurrence.
void tst_ParsedFdx::many_notes_in_a_long_scene_each_on_its_own_words()
{
    constexpr int LINES = 3000;
    const QString line = QStringLiteral("The door opened.");
    QStringList body{heading("INT. HALL", "1")};
    QString notes = QStringLiteral("<ScriptNotes>");
    qsizetype position = QStringLiteral("INT. HALL\n").size();
    for (int i = 0; i < LINES; ++i) {
        body.append(paragraph("Action", line));
        notes += QStringLiteral("<ScriptNote Range=\"%1,%2\"><Paragraph><Text>n%3</Text></Paragraph></ScriptNote>")
                     .arg(position + 4)
                     .arg(position + 8)
                     .arg(i);
        position += line.size() + 1;
    }
    const FdxFile file(content(body) + notes + QStringLiteral("</ScriptNotes>"));
    const ParsedFdx parsed = file.parsed();
    const QList<ordered_json>& comments = parsed.scenes[0].comments;
    QCOMPARE(comments.size(), LINES);
    for (int i = 0; i < LINES; ++i) {
        QCOMPARE(json_string(comments[i], "text"), QStringLiteral("n%1").arg(i));
        QCOMPARE(json_string(comments[i], "anchor_text"), QStringLiteral("door"));
        QCOMPARE(json_int(comments[i], "start"), QStringLiteral("INT. HALL\n").size() + i * (line.size() + 1) + 4);
    }
}

void tst_ParsedFdx::title_page_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("written by") << QStringList{"Night Train", "", "Written By", "Ann Writer"} << "Night Train"
                                << "Ann Writer";
    QTest::newRow("by first") << QStringList{"by", "Ann Writer", "screenplay by"} << "Ann Writer"
                              << "Ann Writer";
    QTest::newRow("no byline") << QStringList{"Night Train"} << "Night Train"
                               << "";
}

void tst_ParsedFdx::title_page()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QString page = "<TitlePage><Content>";
    for (const QString& line : lines)
        page += paragraph("Action", line);
    const FdxFile file(content({}) + page + "</Content></TitlePage>");
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(parsed.title, title);
    QCOMPARE(parsed.author, author);
}

void tst_ParsedFdx::files_that_are_not_final_draft_are_refused_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("message");  // empty: the XML reader's own
    QTest::newRow("another root") << "<Text>hello</Text>"
                                  << "Document"
                                  << "This doesn't look like a Final Draft (.fdx) file.";
    QTest::newRow("malformed") << "<Content><Paragraph></Content>"
                               << "FinalDraft"
                               << "";
    QTest::newRow("lane level not a number") << "<DisplayBoards><DisplayBoard Type=\"StoryMap\"><Lane Id=\"a\" "
                                                "Level=\"high\"/></DisplayBoard></DisplayBoards>"
                                             << "FinalDraft"
                                             << "";
}

void tst_ParsedFdx::files_that_are_not_final_draft_are_refused()
{
    QFETCH(QString, body);
    QFETCH(QString, root);
    QFETCH(QString, message);
    const FdxFile file(body, root);
    try {
        file.parsed();
        QFAIL("the file was read");
    } catch (const std::runtime_error& e) {
        if (!message.isEmpty())
            QCOMPARE(QString::fromUtf8(e.what()), message);
        else
            QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
}

// Objective: an unknown paragraph type or body element is read as Action, and text the script
// does not show is counted, so that nothing of the file goes without a word in the log.
void tst_ParsedFdx::text_left_out_is_counted()
{
    const FdxFile file(content({heading("INT. HALL", "1"), paragraph("Shot Note", "A crane rises."),
                                "<Paragraph><Text>No type at all.</Text></Paragraph>",
                                "<Revision><Text>From another program.</Text></Revision>", paragraph("Page #", "12"),
                                paragraph("Page #", " "), paragraph("Summary", "The plan."),
                                paragraph("Shot Note", "Down again."), "<Spacer/>"}));
    const ParsedFdx parsed = file.parsed();
    QCOMPARE(described(parsed.scenes[0].paras),
             (QStringList{"Scene Heading: INT. HALL", "Action: A crane rises.", "Action: No type at all.",
                          "Action: From another program.", "Action: Down again."}));
    QCOMPARE(parsed.read_as_action, (QMap<QString, int>{{"Shot Note", 2}, {"<Revision>", 1}}));
    QCOMPARE(parsed.left_out, (QMap<QString, int>{{"Page #", 1}, {"Summary", 1}}));
}

// Objective: a document type that declares anything is refused, so that no file named by an
// entity is read into the script, no entity swells the text and no attribute default costs the
// reader time for every element; one that declares nothing is read.
void tst_ParsedFdx::entities_are_never_expanded_data()
{
    QTest::addColumn<QString>("doctype");  // "%1" stands for the URL of a file holding SECRET
    QTest::addColumn<bool>("read");
    QTest::newRow("an external entity") << "<!DOCTYPE FinalDraft [<!ENTITY s SYSTEM \"%1\">]>" << false;
    QTest::newRow("an internal entity") << "<!DOCTYPE FinalDraft [<!ENTITY s \"SECRET\">]>" << false;
    QTest::newRow("a parameter entity")
        << "<!DOCTYPE FinalDraft [<!ENTITY % p SYSTEM \"%1\"> %p; <!ENTITY s \"x\">]>" << false;
    QTest::newRow("a declared attribute default")
        << "<!DOCTYPE FinalDraft [<!ATTLIST Paragraph Type CDATA \"Action\">]>" << false;
    QTest::newRow("a document type that declares nothing") << "<!DOCTYPE FinalDraft>" << true;
}

void tst_ParsedFdx::entities_are_never_expanded()
{
    QFETCH(QString, doctype);
    QFETCH(bool, read);
    QTemporaryDir folder;
    const QString secret = folder.filePath("secret.txt");
    QFile secret_file(secret);
    QVERIFY(secret_file.open(QIODevice::WriteOnly));
    secret_file.write("SECRET");
    secret_file.close();
    const QString body = read ? QStringLiteral("Rain.") : QStringLiteral("Rain &s;");
    const QString path = folder.filePath("script.fdx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("<?xml version=\"1.0\"?>" + doctype.arg(QUrl::fromLocalFile(secret).toString())
                + "<FinalDraft><Content>" + heading("INT. HALL", "1") + paragraph("Action", body)
                + "</Content></FinalDraft>")
                   .toUtf8());
    file.close();
    try {
        const ParsedFdx parsed = parse_fdx(path);
        QVERIFY(read);
        QCOMPARE(described(parsed.scenes[0].paras), (QStringList{"Scene Heading: INT. HALL", "Action: Rain."}));
    } catch (const std::runtime_error& e) {
        QVERIFY2(!read, e.what());
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
        QVERIFY(!QString::fromUtf8(e.what()).contains("SECRET"));
    }
}

TORVEL_TEST_MAIN(tst_ParsedFdx)
#include "tst_parsed_fdx.moc"
