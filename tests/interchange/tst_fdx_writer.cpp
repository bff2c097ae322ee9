// The Final Draft document of a book: the screenplay as typed paragraphs, the acts and chapters
// as strips that tile the script, scene properties, the title page, the cast list and comments as
// script notes; read back, it gives the same acts, sequences, scenes, summaries and comments.
#include "interchange/fdx_spine.h"
#include "interchange/fdx_writer.h"
#include "interchange/note_colors.h"
#include "interchange/page_lengths.h"
#include "interchange/spine_book.h"
#include "interchange/xml_text.h"
#include "interchange/xml_tree.h"
#include "support/fixture_file.h"
#include "support/test_main.h"
#include "screenplay_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString HEADING = QStringLiteral("Scene Heading");
const QString ACTION = QStringLiteral("Action");
const QString CHARACTER = QStringLiteral("Character");
const QString DIALOGUE = QStringLiteral("Dialogue");
const QString PARENTHETICAL = QStringLiteral("Parenthetical");
const QString TRANSITION = QStringLiteral("Transition");

// A scene of every element, with dual dialogue as it is kept: two speeches stacked.
QList<Para> arrival_paras()
{
    Para action{ACTION,
                {Run{QStringLiteral("A door "), true}, Run{QStringLiteral("slams"), false, false, true},
                 Run{QStringLiteral(". Another door creaks.")}}};
    return {para(HEADING, QStringLiteral("INT. STATION - NIGHT")),
            action,
            para(CHARACTER, QStringLiteral("MAYA")),
            para(PARENTHETICAL, QStringLiteral("(quietly)")),
            para(DIALOGUE, QStringLiteral("Close the door.")),
            para(CHARACTER, QStringLiteral("TOM")),
            para(DIALOGUE, QStringLiteral("I never left.")),
            para(CHARACTER, QStringLiteral("MAYA")),
            para(DIALOGUE, QStringLiteral("Then where were you?")),
            para(TRANSITION, QStringLiteral("CUT TO:"))};
}

// Fifty-six lines, a page by the estimate: the heading, ten paragraphs of four lines and one of a
// line, a blank line above each, and the three lines that end a scene.
QList<Para> page_of_action(const QString& heading)
{
    QList<Para> paras{para(HEADING, heading)};
    for (int i = 0; i < 10; ++i)
        paras.append(para(ACTION, QStringLiteral("The clock ticks on and on. ").repeated(8).trimmed()));
    paras.append(para(ACTION, QStringLiteral("Still nothing.")));
    return paras;
}

// Two acts, an act and chapters without scenes, a long chapter whose scenes run past page thirty,
// a scene without text, summaries and comments.
std::shared_ptr<Book> story_book()
{
    auto arrival = screenplay_scene(QStringLiteral("Arrival"), arrival_paras(), QStringLiteral("Maya is back."));
    arrival->comments.screenplay[1].push_back(comment_on(*arrival, QStringLiteral("door"), 1, "Which door?", 3));
    arrival->comments.screenplay[1].push_back(comment_on(*arrival, QStringLiteral("door"), 2, "Say it softer.", 7));
    auto platform =
        screenplay_scene(QStringLiteral("Platform"), {para(HEADING, QStringLiteral("EXT. PLATFORM - NIGHT")),
                                                      para(ACTION, QStringLiteral("Steam."))});
    QList<std::shared_ptr<Scene>> waiting;
    for (int i = 1; i <= 30; ++i)
        waiting.append(screenplay_scene(QStringLiteral("Wait %1").arg(i),
                                        page_of_action(QStringLiteral("INT. WAITING ROOM - %1").arg(i))));
    auto showdown = screenplay_scene(
        QStringLiteral("Showdown"),
        {para(HEADING, QStringLiteral("EXT. TRACKS - DAWN")), para(ACTION, QStringLiteral("They face each other."))},
        QStringLiteral("The truth."));
    auto ending = std::make_shared<Scene>(QStringLiteral("Quiet ending"));

    auto book = std::make_shared<Book>(QStringLiteral("Night Train"));
    book->acts = {
        act_of(QStringLiteral("Act One"),
               {chapter_of(QStringLiteral("Arrival"), {arrival, platform}, QStringLiteral("She comes home.")),
                chapter_of(QStringLiteral("Nothing yet"), {}), chapter_of(QStringLiteral("Long wait"), waiting)},
               QStringLiteral("Maya returns.")),
        act_of(QStringLiteral("Empty act"), {chapter_of(QStringLiteral("Unwritten"), {})}),
        act_of(QStringLiteral("Act Two"),
               {chapter_of(QStringLiteral("Reckoning"), {showdown, ending}, QStringLiteral("It ends."))})};
    return book;
}

QStringList outline_with_summaries(const Spine& spine)
{
    QStringList lines;
    for (const SpineAct& act : spine.acts) {
        lines.append(QStringLiteral("act %1 | %2").arg(act.name, act.summary));
        for (const SpineChapter& chapter : act.chapters) {
            lines.append(QStringLiteral("  sequence %1 | %2").arg(chapter.name, chapter.summary));
            for (const SpineScene& scene : chapter.scenes)
                lines.append(QStringLiteral("    scene %1 | %2").arg(scene.name, scene.summary));
        }
    }
    return lines;
}

const SpineScene* spine_scene_named(const Spine& spine, const QString& name)
{
    for (const SpineAct& act : spine.acts)
        for (const SpineChapter& chapter : act.chapters)
            for (const SpineScene& scene : chapter.scenes)
                if (scene.name == name)
                    return &scene;
    return nullptr;
}

// start, end, phrase, text and theme of each comment.
QStringList comments_described(const QList<ordered_json>& comments)
{
    QStringList lines;
    for (const ordered_json& c : comments)
        lines.append(QStringLiteral("%1-%2 %3: %4 (%5)")
                         .arg(json_int(c, "start"))
                         .arg(json_int(c, "end"))
                         .arg(json_string(c, "anchor_text"), json_string(c, "text"))
                         .arg(json_int(c, "theme")));
    return lines;
}

ParsedFdx written_and_read(const Book& book, const FdxBuildOptions& options = {})
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("script.fdx"));
    write_fdx_file(path, build_fdx_xml(book, options));
    return parse_fdx(path);
}

const XmlElement& child_of(const XmlElement& element, const QString& name)
{
    const XmlElement* found = element.child(name);
    if (!found)
        throw std::runtime_error(("no " + name).toStdString());
    return *found;
}

QList<const XmlElement*> headings_of(const XmlElement& root)
{
    QList<const XmlElement*> headings;
    for (const XmlElement* paragraph : child_of(root, QStringLiteral("Content")).children_named("Paragraph"))
        if (paragraph->attribute(QStringLiteral("Type")) == HEADING)
            headings.append(paragraph);
    return headings;
}

// Name=value of every attribute, in the order written.
QString attributes_of(const XmlElement& element)
{
    QStringList pairs;
    for (const auto& [name, value] : element.attributes)
        pairs.append(name + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char(' '));
}

// A script as another program writes it, `scenes` scenes long: action before the first heading,
// headings that open with neither INT nor EXT, action ending in a colon or opening with a bracket,
// speech opening with a bracket, dual dialogue, a shot, transitions without a colon, and bold and
// underlined runs.
QByteArray third_party_script(int scenes)
{
    const auto text = [](const QString& words, const QString& style = {}) {
        return style.isEmpty() ? QStringLiteral("<Text>%1</Text>").arg(words)
                               : QStringLiteral("<Text Style=\"%1\">%2</Text>").arg(style, words);
    };
    QString body;
    const auto paragraph = [&](const QString& type, const QString& texts) {
        body += QStringLiteral("<Paragraph Type=\"%1\">%2</Paragraph>").arg(type, texts);
    };
    paragraph(ACTION, text("FADE IN:"));
    paragraph(ACTION, text("Rain, and the harbour wakes."));
    for (int scene = 1; scene <= scenes; ++scene) {
        const QString heading = scene % 3 == 0   ? QStringLiteral("OPENING TITLES %1").arg(scene)
                                : scene % 3 == 1 ? QStringLiteral("INT./EXT. CAR %1 - MOVING").arg(scene)
                                                 : QStringLiteral("EXT. DOCK %1 - NIGHT").arg(scene);
        body += QStringLiteral("<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"1\"/>%1</Paragraph>")
                    .arg(text(heading));
        paragraph(ACTION, text("She makes a heated phone call:"));
        paragraph(ACTION, text("(The line goes dead.)"));
        paragraph(ACTION, text("He is ") + text("very", "Bold") + text(" tired", "Underline") + text(" and ")
                              + text("late", "Bold+Underline") + text(", ") + text("again", "Italic") + text("."));
        paragraph(ACTION, text(""));
        paragraph(CHARACTER, text("Ann (V.O.)"));
        paragraph(DIALOGUE, text("(to herself) Not again."));
        paragraph(PARENTHETICAL, text("(beat)"));
        paragraph(DIALOGUE, text("We go tonight."));
        body += QStringLiteral("<Paragraph><DualDialogue>"
                               "<Paragraph Type=\"Character\"><Text>TOM</Text></Paragraph>"
                               "<Paragraph Type=\"Dialogue\"><Text>Now?</Text></Paragraph>"
                               "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                               "<Paragraph Type=\"Dialogue\"><Text>Now.</Text></Paragraph>"
                               "</DualDialogue></Paragraph>");
        paragraph(QStringLiteral("Shot"), text("CLOSE ON the rope."));
        paragraph(TRANSITION, text(scene % 2 == 1 ? "FADE OUT." : "CUT TO BLACK."));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                          "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\"><Content>%1</Content>"
                          "</FinalDraft>")
        .arg(body)
        .toUtf8();
}

// "Type: text" of each paragraph, bold runs in *stars*, underlined ones in _underscores_ and
// italic ones in /slashes/.
QStringList styled_lines(const QList<Para>& paras)
{
    QStringList lines;
    for (const Para& p : paras) {
        QString text;
        for (const Run& run : p.runs) {
            const QString mark = QString(run.bold ? QStringLiteral("*") : QString())
                                 + (run.underline ? QStringLiteral("_") : QString())
                                 + (run.italic ? QStringLiteral("/") : QString());
            text += mark + run.text + mark;
        }
        lines.append(p.type + QStringLiteral(": ") + text);
    }
    return lines;
}

std::shared_ptr<Book> book_of_scenes(const QList<std::shared_ptr<Scene>>& scenes)
{
    auto book = std::make_shared<Book>(QStringLiteral("B"));
    book->acts = {act_of(QStringLiteral("A"), {chapter_of(QStringLiteral("C"), scenes)})};
    return book;
}

}  // namespace

class tst_FdxWriter : public QObject {
    Q_OBJECT
private slots:
    void export_reads_back_into_the_same_book();
    void title_page_and_cast_list_read_back();
    void document_form();
    void strips_skip_empty_chapters_and_tile_the_script();
    void every_heading_of_a_scene_is_numbered_data();
    void every_heading_of_a_scene_is_numbered();
    void scene_lengths_data();
    void scene_lengths();
    void eighths_texts_data();
    void eighths_texts();
    void empty_scene_is_headed_by_its_name_data();
    void empty_scene_is_headed_by_its_name();
    void scene_version_data();
    void scene_version();
    void comments_become_script_notes_data();
    void comments_become_script_notes();
    void run_styles_are_written();
    void own_export_reads_back_the_same_every_time();
    void characters_xml_forbids_are_dropped_data();
    void characters_xml_forbids_are_dropped();
    void control_characters_in_a_scene_leave_a_valid_file();
};

// Objective: exporting and reading back keeps the acts, sequences, scene names, summaries,
// paragraphs and comments, also for the scenes at the end of an act thirty pages long.
void tst_FdxWriter::export_reads_back_into_the_same_book()
{
    const auto book = story_book();
    const ParsedFdx parsed = written_and_read(*book);
    const Spine spine = build_spine(parsed, book->name);

    QStringList expected{QStringLiteral("act Act One | Maya returns."),
                         QStringLiteral("  sequence Arrival | She comes home."),
                         QStringLiteral("    scene Arrival | Maya is back."), QStringLiteral("    scene Platform | "),
                         QStringLiteral("  sequence Long wait | ")};
    for (int i = 1; i <= 30; ++i)
        expected.append(QStringLiteral("    scene Wait %1 | ").arg(i));
    expected << QStringLiteral("act Act Two | ") << QStringLiteral("  sequence Reckoning | It ends.")
             << QStringLiteral("    scene Showdown | The truth.") << QStringLiteral("    scene Quiet ending | ");
    QCOMPARE(outline_with_summaries(spine), expected);

    const SpineScene* arrival = spine_scene_named(spine, QStringLiteral("Arrival"));
    QVERIFY(arrival);
    QCOMPARE(described(arrival->paras), described(arrival_paras()));
    const Scene& original = *book->acts[0]->chapters[0]->scenes[0];
    QCOMPARE(comments_described(arrival->comments),
             comments_described(
                 {original.comments.screenplay.records(1).begin(), original.comments.screenplay.records(1).end()}));
    const SpineScene* ending = spine_scene_named(spine, QStringLiteral("Quiet ending"));
    QVERIFY(ending);
    QCOMPARE(described(ending->paras), QStringList{HEADING + QStringLiteral(": QUIET ENDING")});
}

// Objective: the title page carries the book's name and the author, and the cast list every
// speaking character once.
void tst_FdxWriter::title_page_and_cast_list_read_back()
{
    const ParsedFdx parsed = written_and_read(*story_book(), {.author = QStringLiteral("  Ann Writer ")});
    QCOMPARE(parsed.title, QStringLiteral("Night Train"));
    QCOMPARE(parsed.author, QStringLiteral("Ann Writer"));
    QCOMPARE(parsed.characters, (QStringList{QStringLiteral("MAYA"), QStringLiteral("TOM")}));
}

// Objective: the declaration, the root's attributes, the order of the sections and of the
// attributes, and two blanks of indentation a level.
void tst_FdxWriter::document_form()
{
    const QByteArray xml = build_fdx_xml(*story_book());
    const QList<QByteArray> lines = xml.split('\n');
    QCOMPARE(lines[0], QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)"));
    QCOMPARE(lines[1], QByteArray(R"(<FinalDraft DocumentType="Script" Template="No" Version="6">)"));
    QCOMPARE(lines[2], QByteArray("  <Content>"));

    const XmlElement root = read_xml_tree(xml);
    QStringList sections;
    for (const XmlElement& section : root.children)
        sections.append(section.name);
    QCOMPARE(sections, (QStringList{"Content", "TitlePage", "SmartType", "ListItems", "DisplayBoards", "ScriptNotes"}));

    const XmlElement& heading = *headings_of(root).first();
    QCOMPARE(attributes_of(heading), QStringLiteral("Type=Scene Heading Number=1"));
    const XmlElement& properties = child_of(heading, QStringLiteral("SceneProperties"));
    QStringList property_names;
    for (const auto& [name, value] : properties.attributes)
        property_names.append(name);
    QCOMPARE(property_names, (QStringList{"Length", "Page", "Title"}));
    QCOMPARE(properties.attribute(QStringLiteral("Title")), QStringLiteral("Arrival"));
    const XmlElement& item = child_of(root, QStringLiteral("ListItems")).children.first();
    QVERIFY(attributes_of(item).startsWith(QStringLiteral("Color=#8F8FC3C36A6A Id=")));
    QVERIFY(attributes_of(item).endsWith(QStringLiteral(" Title=Act One Type=Beat")));
    QCOMPARE(attributes_of(child_of(item, QStringLiteral("SubordinateTo"))).section(QLatin1Char(' '), 1),
             QStringLiteral("Level=Outline 1 Number=0.000 Order=0 Type=PageGoal"));
    const XmlElement& note = child_of(root, QStringLiteral("ScriptNotes")).children.first();
    QCOMPARE(note.attributes.first().first, QStringLiteral("Range"));
    QCOMPARE(note.attributes.last(), (std::pair{QStringLiteral("Color"), theme_to_fd_color(3)}));
}

// Objective: chapters without scenes give no strip and acts without scenes none either; the
// sequence columns of the beat board stay contiguous; strips tile the script in eighths.
void tst_FdxWriter::strips_skip_empty_chapters_and_tile_the_script()
{
    const auto scene = [](const char* name) {
        return screenplay_scene(QString::fromUtf8(name), page_of_action(QStringLiteral("INT. HALL")));
    };
    auto book = std::make_shared<Book>(QStringLiteral("B"));
    book->acts = {act_of(QStringLiteral("A"),
                         {chapter_of(QStringLiteral("c1"), {scene("s1")}), chapter_of(QStringLiteral("empty"), {}),
                          chapter_of(QStringLiteral("c3"), {scene("s2"), scene("s3")})}),
                  act_of(QStringLiteral("B"), {chapter_of(QStringLiteral("nothing"), {})}),
                  act_of(QString(), {chapter_of(QString(), {scene("s4")})})};
    const XmlElement root = read_xml_tree(build_fdx_xml(*book));

    QStringList strips;
    double previous_sequence_end = 0.0;
    for (const XmlElement* item : child_of(root, QStringLiteral("ListItems")).children_named("ListItem")) {
        const XmlElement& goal = child_of(*item, QStringLiteral("SubordinateTo"));
        const double number = goal.attribute(QStringLiteral("Number")).toDouble();
        const double length = goal.attribute(QStringLiteral("Length")).toDouble();
        strips.append(item->attribute(QStringLiteral("Title")) + QLatin1Char(' ') + goal.attribute("Level"));
        QCOMPARE(std::fmod(number * 8, 1.0), 0.0);
        QCOMPARE(std::fmod(length * 8, 1.0), 0.0);
        QVERIFY(length >= 0.125);
        if (goal.attribute(QStringLiteral("Level")) == QLatin1String("Outline 2")) {
            QCOMPARE(number, previous_sequence_end);
            previous_sequence_end = number + length;
        }
    }
    QCOMPARE(strips,
             (QStringList{"A Outline 1", "c1 Outline 2", "c3 Outline 2", "Act Outline 1", "Sequence Outline 2"}));

    QStringList cards;
    const XmlElement* beat_board = nullptr;
    for (const XmlElement* board : child_of(root, QStringLiteral("DisplayBoards")).children_named("DisplayBoard"))
        if (board->attribute(QStringLiteral("Type")) == QLatin1String("Beat"))
            beat_board = board;
    QVERIFY(beat_board);
    for (const XmlElement* card : beat_board->children_named(QStringLiteral("Item")))
        cards.append(QStringLiteral("%1,%2 %3x%4")
                         .arg(card->attribute("Left"), card->attribute("Top"), card->attribute("Width"),
                              card->attribute("Height")));
    QCOMPARE(cards,
             (QStringList{"20,20 440x120", "20,180 200x200", "260,180 200x200", "500,20 200x120", "500,180 200x200"}));
}

// Objective: a scene whose text holds two headings gives two headings, numbered when numbering is
// on, each with the scene's name and the length of its own part, so that the parts read back
// end to end with the scenes after them.
void tst_FdxWriter::every_heading_of_a_scene_is_numbered_data()
{
    QTest::addColumn<bool>("number_scenes");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("numbered") << true << QStringList{"1", "2", "3"};
    QTest::newRow("not numbered") << false << QStringList{"", "", ""};
}

void tst_FdxWriter::every_heading_of_a_scene_is_numbered()
{
    QFETCH(bool, number_scenes);
    QFETCH(QStringList, numbers);
    QList<Para> two_places = page_of_action(QStringLiteral("INT. HOUSE - DAY"));
    two_places += page_of_action(QStringLiteral("EXT. GARDEN - DAY"));
    const auto book = book_of_scenes({screenplay_scene(QStringLiteral("Chase"), two_places, QStringLiteral("Run.")),
                                      screenplay_scene(QStringLiteral("After"), page_of_action("INT. CAR"))});
    const FdxBuildOptions options{.number_scenes = number_scenes};
    const XmlElement root = read_xml_tree(build_fdx_xml(*book, options));

    QStringList written_numbers;
    QStringList titles;
    for (const XmlElement* heading : headings_of(root)) {
        written_numbers.append(heading->attribute(QStringLiteral("Number")));
        titles.append(child_of(*heading, QStringLiteral("SceneProperties")).attribute(QStringLiteral("Title")));
    }
    QCOMPARE(written_numbers, numbers);
    QCOMPARE(titles, (QStringList{"Chase", "Chase", "After"}));

    QTemporaryDir folder;
    write_fdx_file(folder.filePath("s.fdx"), build_fdx_xml(*book, options));
    const ParsedFdx parsed = parse_fdx(folder.filePath("s.fdx"));
    QCOMPARE(parsed.scenes.size(), 3);
    QCOMPARE(parsed.scenes[0].summary, QStringLiteral("Run."));
    QCOMPARE(parsed.scenes[1].summary, QString());
    QCOMPARE(parsed.scenes[1].start, parsed.scenes[0].end());
    QCOMPARE(parsed.scenes[2].start, parsed.scenes[1].end());
    QCOMPARE(parsed.seq_beats.size(), 1);
    QCOMPARE(parsed.seq_beats[0].end, parsed.scenes[2].end());
    QCOMPARE(child_of(*headings_of(root)[1], QStringLiteral("SceneProperties")).attribute("Page"),
             QString::number(int(parsed.scenes[1].start) + 1));
}

// Objective: a scene is at least an eighth of a page long, even when its estimate is smaller.
void tst_FdxWriter::scene_lengths_data()
{
    QTest::addColumn<QList<Para>>("paras");
    QTest::addColumn<QString>("length");
    QTest::newRow("a heading of ten characters")
        << QList<Para>{para(HEADING, QStringLiteral("INT. HALL."))} << QStringLiteral("1/8");
    QTest::newRow("an estimated page") << page_of_action(QStringLiteral("INT. HALL")) << QStringLiteral("1");
    // Final Draft prints more lines a page than the estimate counts.
    QTest::newRow("two estimated pages") << page_of_action(QStringLiteral("INT. HALL")) + page_of_action("").mid(1)
                                         << QStringLiteral("1 7/8");
}

void tst_FdxWriter::scene_lengths()
{
    QFETCH(QList<Para>, paras);
    QFETCH(QString, length);
    const auto book = book_of_scenes({screenplay_scene(QStringLiteral("S"), paras)});
    const XmlElement root = read_xml_tree(build_fdx_xml(*book));
    QCOMPARE(child_of(*headings_of(root).first(), QStringLiteral("SceneProperties")).attribute("Length"), length);
}

void tst_FdxWriter::eighths_texts_data()
{
    QTest::addColumn<int>("eighths");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0";
    QTest::newRow("one eighth") << 1 << "1/8";
    QTest::newRow("five eighths") << 5 << "5/8";
    QTest::newRow("a page") << 8 << "1";
    QTest::newRow("a page and three eighths") << 11 << "1 3/8";
    QTest::newRow("two pages") << 16 << "2";
}

void tst_FdxWriter::eighths_texts()
{
    QFETCH(int, eighths);
    QFETCH(QString, text);
    QCOMPARE(eighths_text(eighths), text);
    QCOMPARE(read_page_length(text), eighths / 8.0);
}

// Objective: a scene without text is written as one Scene Heading of its name in capitals; a scene
// whose text does not open with a heading gets one when a scene comes before it, and a note on it
// says it was added. The script's first scene needs none.
void tst_FdxWriter::empty_scene_is_headed_by_its_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("named") << "Kitchen fight"
                           << "" << QStringList{"Scene Heading: KITCHEN FIGHT"};
    QTest::newRow("nameless") << ""
                              << "" << QStringList{"Scene Heading: SCENE"};
    QTest::newRow("blank text") << "Kitchen fight"
                                << "<p> </p>" << QStringList{"Scene Heading: KITCHEN FIGHT"};
    QTest::newRow("action without a heading")
        << "Kitchen fight" << stored_screenplay({para(ACTION, QStringLiteral("Plates fly."))})
        << QStringList{"Scene Heading: KITCHEN FIGHT", "Action: Plates fly."};
}

void tst_FdxWriter::empty_scene_is_headed_by_its_name()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, paragraphs);
    auto opening = screenplay_scene(QStringLiteral("Opening"), {para(ACTION, QStringLiteral("FADE IN:"))});
    auto scene = std::make_shared<Scene>(name);
    scene->screenplay_versions[1] = text;
    const ParsedFdx parsed = written_and_read(*book_of_scenes({opening, scene}));
    QCOMPARE(described(parsed.paragraphs()), QStringList{"Action: FADE IN:"} + paragraphs);
    QCOMPARE(parsed.scenes.size(), 2);
    QCOMPARE(parsed.script_notes.size(), 1);
    QCOMPARE(parsed.script_notes[0].text, QStringLiteral("Scene heading added on export: this scene had none."));
    const QString script = script_text(parsed.units);
    QCOMPARE(script.mid(parsed.script_notes[0].start, parsed.script_notes[0].end - parsed.script_notes[0].start),
             paragraphs.first().section(QStringLiteral(": "), 1));
}

// Objective: the chosen version of every scene is written with that version's comments; an empty
// version gives the current version's text.
void tst_FdxWriter::scene_version_data()
{
    QTest::addColumn<int>("current_version");
    QTest::addColumn<int>("chosen");  // 0: each scene's current version
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::newRow("current version") << 3 << 0 << "Third."
                                     << "on three";
    QTest::newRow("chosen version") << 3 << 2 << "Second."
                                    << "on two";
    QTest::newRow("empty version") << 1 << 4 << "First."
                                   << "";
    QTest::newRow("current version outside the slots") << 7 << 0 << "First."
                                                       << "on one";
}

void tst_FdxWriter::scene_version()
{
    QFETCH(int, current_version);
    QFETCH(int, chosen);
    QFETCH(QString, action);
    QFETCH(QString, note);
    auto scene = std::make_shared<Scene>(QStringLiteral("S"));
    const QStringList actions{"First.", "Second.", "Third."};
    const QStringList notes{"on one", "on two", "on three"};
    for (int slot = 1; slot <= 3; ++slot) {
        scene->screenplay_versions[slot] =
            stored_screenplay({para(HEADING, QStringLiteral("INT. A")), para(ACTION, actions[slot - 1])});
        ordered_json comment{{"start", 0}, {"end", 3}, {"anchor_text", "INT"}, {"text", notes[slot - 1]}, {"theme", 1}};
        scene->comments.screenplay[slot].push_back(comment);
    }
    scene->current_version = current_version;
    FdxBuildOptions options;
    if (chosen != 0)
        options.version_mode = chosen;
    const ParsedFdx parsed = written_and_read(*book_of_scenes({scene}), options);
    QCOMPARE(described(parsed.paragraphs()), (QStringList{"Scene Heading: INT. A", "Action: " + action}));
    QStringList written_notes;
    for (const ScriptNote& written : parsed.script_notes)
        written_notes.append(written.text);
    QCOMPARE(written_notes, note.isEmpty() ? QStringList() : QStringList{note});
}

// Objective: a comment becomes a note on the same words of the script: the occurrence of its
// phrase that it marks, in the same case when possible; the scene's start when the phrase is
// gone; a comment without readable offsets is left out.
void tst_FdxWriter::comments_become_script_notes_data()
{
    QTest::addColumn<QString>("anchor_text");
    QTest::addColumn<QVariant>("start");  // an offset in the laid-out text, or something else
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("marked");  // the script text the note covers; empty: no note
    QTest::addColumn<int>("occurrence");  // of the marked text before the note in the script

    const QString text = QStringLiteral("INT. HALL\nThe door opens. The door closes.");
    const int second_door = int(text.indexOf("door", text.indexOf("door") + 1));
    QTest::newRow("first of two equal phrases") << "door" << QVariant(int(text.indexOf("door"))) << 4 << "door" << 0;
    QTest::newRow("second of two equal phrases") << "door" << QVariant(second_door) << 4 << "door" << 1;
    // Occurrences before the comment count in its own case, none of which there are here.
    QTest::newRow("phrase in another case") << "DOOR" << QVariant(second_door) << 4 << "door" << 0;
    QTest::newRow("phrase not in the scene") << "zebra" << QVariant(12) << 5 << "INT. " << 0;
    QTest::newRow("phrase from the offsets") << "" << QVariant(second_door) << 11 << "door closes" << 0;
    QTest::newRow("offset as text") << "door" << QVariant(QString::number(second_door)) << 4 << "door" << 1;
    QTest::newRow("offset not a number") << "door" << QVariant(QStringLiteral("near the door")) << 4 << "" << 0;
}

void tst_FdxWriter::comments_become_script_notes()
{
    QFETCH(QString, anchor_text);
    QFETCH(QVariant, start);
    QFETCH(int, length);
    QFETCH(QString, marked);
    QFETCH(int, occurrence);
    auto opening = screenplay_scene(QStringLiteral("Opening"), {para(HEADING, QStringLiteral("EXT. ROAD"))});
    auto hall =
        screenplay_scene(QStringLiteral("Hall"), {para(HEADING, QStringLiteral("INT. HALL")),
                                                  para(ACTION, QStringLiteral("The door opens. The door closes."))});
    QCOMPARE(stored_plain_text(*hall), QStringLiteral("INT. HALL\nThe door opens. The door closes."));
    ordered_json comment{{"anchor_text", anchor_text.toStdString()}, {"text", "Note"}, {"theme", 2}};
    if (start.typeId() == QMetaType::Int) {
        comment["start"] = start.toInt();
        comment["end"] = start.toInt() + length;
    } else {
        bool numeric = false;
        const int start_number = start.toString().toInt(&numeric);
        comment["start"] = start.toString().toStdString();
        comment["end"] = numeric ? QString::number(start_number + length).toStdString() : "later";
    }
    hall->comments.screenplay[1].push_back(comment);

    const ParsedFdx parsed = written_and_read(*book_of_scenes({opening, hall}));
    if (marked.isEmpty()) {
        QVERIFY(parsed.script_notes.isEmpty());
        return;
    }
    QCOMPARE(parsed.script_notes.size(), 1);
    const ScriptNote& note = parsed.script_notes.first();
    const QString script = script_text(parsed.units);
    const qsizetype hall_start = script.indexOf(QStringLiteral("INT. HALL"));
    QCOMPARE(script.mid(note.start, note.end - note.start), marked);
    QVERIFY(note.start >= hall_start);
    QCOMPARE(script.mid(hall_start, note.start - hall_start).count(marked), occurrence);
    QCOMPARE(note.color, theme_to_fd_color(2));
}

// Objective: bold, italic and underlined runs carry their styles.
void tst_FdxWriter::run_styles_are_written()
{
    Para styled{ACTION,
                {Run{"plain"}, Run{"bold", true}, Run{"under", false, false, true}, Run{"both", true, true, true},
                 Run{"italic", false, true}}};
    const auto book = book_of_scenes({screenplay_scene("S", {para(HEADING, "INT. A"), styled})});
    const XmlElement root = read_xml_tree(build_fdx_xml(*book));
    const XmlElement& action = *child_of(root, QStringLiteral("Content")).children_named("Paragraph")[1];
    QStringList runs;
    for (const XmlElement* text : action.children_named(QStringLiteral("Text")))
        runs.append(text->text + (text->has_attribute("Style") ? "=" + text->attribute("Style") : QString()));
    QCOMPARE(runs, (QStringList{"plain", "bold=Bold", "under=Underline", "both=Bold+Italic+Underline", "italic=Italic"}));
}

// Objective: a script imported from another program and exported reads back with the paragraphs,
// elements, text, empty paragraphs and run styles it was imported with, whichever element its
// text alone would suggest; the opening, which had no heading, still has none, as Final Draft
// needs none there. Exported and imported twice more, the file reads back the same: nothing is
// written twice or lost.
void tst_FdxWriter::own_export_reads_back_the_same_every_time()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.fdx"));
    write_fixture_file(source, third_party_script(12));
    const ParsedFdx imported = parse_fdx(source);
    ParsedFdx parsed = imported;
    QList<QStringList> read_back;
    for (int round_trip = 0; round_trip < 3; ++round_trip) {
        const Spine spine = build_spine(parsed, QStringLiteral("Harbour"));
        parsed = written_and_read(*spine_book(spine, resolve_screenplay_metrics(), true).book);
        read_back.append(styled_lines(parsed.paragraphs()));
    }
    QCOMPARE(read_back[0], styled_lines(imported.paragraphs()));
    QVERIFY(read_back[0].contains(QStringLiteral("Action: He is *very*_ tired_ and *_late*_, /again/.")));
    QVERIFY(read_back[0].contains(QStringLiteral("Action: ")));
    QVERIFY(read_back[0].contains(QStringLiteral("Dialogue: (to herself) Not again.")));
    QCOMPARE(read_back[1], read_back[0]);
    QCOMPARE(read_back[2], read_back[0]);
}

void tst_FdxWriter::characters_xml_forbids_are_dropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ordinary text") << QStringLiteral("Café – ok") << QStringLiteral("Café – ok");
    QTest::newRow("tab and line ends") << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
    QTest::newRow("control characters") << QStringLiteral("a\x01"
                                                          "b\x0B"
                                                          "c\x1F"
                                                          "d")
                                        << QStringLiteral("abcd");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "x" << QStringLiteral("x");
    QTest::newRow("lone low surrogate") << "x" + QString(QChar(0xDE00)) << QStringLiteral("x");
    QTest::newRow("surrogate pair") << QStringLiteral("smile 😀") << QStringLiteral("smile 😀");
    QTest::newRow("non-characters") << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xFFFD) << QString(QChar(0xFFFD));
}

void tst_FdxWriter::characters_xml_forbids_are_dropped()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(xml_safe_text(text), kept);
}

// Objective: a control character or half a surrogate pair, typed or pasted anywhere the file
// carries text, leaves a file that any XML reader opens, with the character left out.
void tst_FdxWriter::control_characters_in_a_scene_leave_a_valid_file()
{
    const QString stray = QStringLiteral("\x07") + QChar(0xD800);
    auto scene = screenplay_scene("Kitchen" + stray + " fight",
                                  {para(HEADING, "INT. KITCHEN" + stray), para(ACTION, "Plates" + stray + " fly.")},
                                  "Tense" + stray + ".");
    scene->comments.screenplay[1].push_back(
        comment_on(*scene, QStringLiteral("fly"), 0, "Why" + QStringLiteral("\x07") + "?", 1));
    auto book = book_of_scenes({scene});
    book->name = "Night" + stray + " Train";
    book->acts[0]->name = "Act" + stray + " One";

    const QByteArray xml = build_fdx_xml(*book, {.author = "Ann" + stray});
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(!xml.contains('\x07'));
    QVERIFY(!xml.contains("\xED\xA0\x80"));
    QVERIFY(!xml.contains("&#7;"));

    const ParsedFdx parsed = written_and_read(*book, {.author = "Ann" + stray});
    QCOMPARE(parsed.title, QStringLiteral("Night Train"));
    QCOMPARE(parsed.author, QStringLiteral("Ann"));
    QCOMPARE(parsed.scenes[0].title, QStringLiteral("Kitchen fight"));
    QCOMPARE(parsed.scenes[0].summary, QStringLiteral("Tense."));
    QCOMPARE(parsed.act_beats[0].title, QStringLiteral("Act One"));
    QCOMPARE(parsed.script_notes[0].text, QStringLiteral("Why?"));
    QVERIFY(!described(parsed.paragraphs()).join(QString()).contains(stray));
}

TORVEL_TEST_MAIN(tst_FdxWriter)
#include "tst_fdx_writer.moc"
