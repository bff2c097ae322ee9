// Objective: a Fountain file becomes a book as the writer set it up in the window: the text read
// whatever its line ends and byte-order mark, scenes measured in counted lines, every scene placed
// in an act by where it ends (scenes before the first act's start join the first act), short
// scenes merged forward within their act, sequences cut by the chosen size and named by the
// file's sections, and the script landing on the script side of each scene credited as imported
// words, its emphasis as formatting and its notes as comments.
#include "interchange/fountain_importer.h"
#include "interchange/screenplay_html.h"
#include "spine_outline.h"
#include "support/recording_importer_host.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

// One scene of `lines` counted lines: its heading and one action line per further line.
QStringList scene_lines(const QString& heading, int lines)
{
    // Returns the heading, a blank line, lines - 1 short action lines and a closing blank. For
    // ("INT. ONE", 10) that is 12 strings that measure as 10 counted lines, because blank lines
    // between elements add nothing and the heading is one of the ten.
    QStringList text{heading, ""};
    // Starts at 1 because the heading already stands for the first counted line; starting at 0
    // would make each scene one line longer than its expected "(lines)" figure.
    for (int i = 1; i < lines; ++i)
        text.append(QStringLiteral("Line %1 of %2.").arg(i).arg(heading));
    // The closing blank ends the action block, so lists can be added together and the next heading
    // or section starts cleanly.
    text.append("");
    return text;
}

// Writes scenes in the "name (lines)" form that the expected columns of scenes_fill_acts_data()
// use; the two formats must change together.
QStringList names_of(const QList<FountainScene>& scenes)
{
    QStringList names;
    for (const FountainScene& scene : scenes)
        names.append(QStringLiteral("%1 (%2)").arg(scene.name()).arg(scene.lines));
    return names;
}

}  // namespace

// The tests work at three depths: the parsing and act functions called directly, a window on the
// stack for the act grid and the errors, and a whole import through import_file(). A slot ending
// in _data fills the table for the slot of the same name, which Qt Test then runs once per row.
// All of them share the folder dir_ and the prompts installed by init().
class tst_FountainImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void line_ends_and_byte_order_mark_read_the_same_data();
    void line_ends_and_byte_order_mark_read_the_same();
    void counted_lines_data();
    void counted_lines();
    void scenes_fill_acts_data();
    void scenes_fill_acts();
    void act_grid_follows_the_estimate();
    void sections_name_acts_and_sequences_data();
    void sections_name_acts_and_sequences();
    void imported_book_through_the_window();
    void title_page_names_the_book_and_the_author_data();
    void title_page_names_the_book_and_the_author();
    void notes_and_emphasis_reach_the_scene();
    void errors_are_reported_data();
    void errors_are_reported();
    void settings_left_alone_without_a_host();

private:
    // With the default name each call overwrites the file of the call before. The name also
    // matters to the result: "the_harbour" is what a book without a title is named after.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("the_harbour.fountain"));
    // Loads the file into a fresh window and imports; the book handed out, or none.
    std::shared_ptr<Book> import_file(const QString& path, RecordingHost* host, QString* log = nullptr);

    // One folder for the whole run, removed when the test object is destroyed. Files written by
    // earlier rows are still there, so a test that needs an absent file must use a name that no
    // other test writes.
    QTemporaryDir dir_;
    // Set again by init() before each test function and row; tests read its shown list to learn
    // which message boxes the window asked for.
    ScriptedPrompts* prompts_ = nullptr;
};

// Qt Test calls this before each data row as well as each plain test. The checks on shown.first()
// and shown.isEmpty() rely on install() handing out a recorder with no prompts from an earlier
// row.
void tst_FountainImport::init() { prompts_ = &ScriptedPrompts::install(); }

void tst_FountainImport::cleanup() { install_prompts(nullptr); }

QString tst_FountainImport::write(const QByteArray& bytes, const QString& name)
{
    // Opened without QIODevice::Text, so the bytes reach the disk unchanged on each platform. The
    // file is closed, and its buffer flushed, when it goes out of scope on return, before the
    // caller hands the path to a window.
    const QString path = dir_.filePath(name);
    QFile file(path);
    // The open must come first in the condition, since the write depends on it. A short write
    // counts as a failure too, and qFatal ends the run rather than letting a test judge half a
    // script.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::shared_ptr<Book> tst_FountainImport::import_file(const QString& path, RecordingHost* host, QString* log)
{
    // The QPointer turns null if the window is destroyed during the import, which is what makes
    // the later tests of window and the final delete valid.
    const QPointer<FountainImporter> window = new FountainImporter;
    window->set_host(host);
    std::shared_ptr<Book> book;
    // The log is copied inside the slot, while the window surely exists. It therefore holds only
    // what was written before book_imported was emitted, so a log line that a test looks for must
    // be written before that signal.
    connect(window, &FountainImporter::book_imported, this, [&](const std::shared_ptr<Book>& built) {
        book = built;
        if (log)
            *log = window->log_text();
    });
    // The order counts: the signal is connected first, then the file chosen, then the import
    // started, so a book that arrives at once is still caught.
    window->choose_file(path);
    // The wait below runs the event loop until the window is gone or idle, testing for a null
    // window before calling it. Its result is dropped because a timeout shows up as an empty book,
    // which the callers check.
    window->import_script();
    (void)QTest::qWaitFor([&] { return !window || !window->is_working(); });
    // Without a book the window is deleted here; if it is already gone the pointer is null and
    // delete does nothing. With a book this function leaves the window alone.
    if (!book)
        delete window;
    return book;
}

void tst_FountainImport::line_ends_and_byte_order_mark_read_the_same_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Must stay the same text as plain in the test below, which parses it with LF ends as the
    // expected result.
    const QByteArray plain = "Title: Harbour\n\nINT. DOCK - NIGHT\n\nRain.\n\nANNA\nWe go.\n";
    // replace() changes the array it is called on, so each row works on its own copy of plain.
    QTest::newRow("CR LF") << QByteArray(plain).replace("\n", "\r\n");
    QTest::newRow("lone CR") << QByteArray(plain).replace("\n", "\r");
    // The replace() call binds tighter than the +, so the mark is put in front of the already
    // converted text.
    QTest::newRow("byte-order mark and CR LF") << "\xEF\xBB\xBF" + QByteArray(plain).replace("\n", "\r\n");
}

void tst_FountainImport::line_ends_and_byte_order_mark_read_the_same()
{
    QFETCH(QByteArray, bytes);
    const QByteArray plain = "Title: Harbour\n\nINT. DOCK - NIGHT\n\nRain.\n\nANNA\nWe go.\n";
    const auto expected = parse_fountain_lines(fountain_text_lines(QString::fromUtf8(plain)));
    // Heading, action, cue and speech make four; the title line is passed over. Without this check
    // two empty results would compare equal and the test would prove nothing.
    QCOMPARE(expected.size(), 4);
    QCOMPARE(parse_fountain_lines(fountain_text_lines(QString::fromUtf8(bytes))), expected);
}

void tst_FountainImport::counted_lines_data()
{
    // The type travels through the table as an int, and counted_lines() casts it back to
    // ElementType.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("short action") << int(ElementType::ACTION) << "He runs." << 1;
    // One character over the width: 61 letters without a blank fill one line of 60 and put 1
    // letter on a second.
    QTest::newRow("action wraps at 60") << int(ElementType::ACTION) << QString(61, 'a') << 2;
    // Speech has the narrower column, so 34 letters already need two lines (33 + 1) where an
    // action would need one.
    QTest::newRow("dialogue wraps at 33") << int(ElementType::DIALOGUE) << QString(34, 'a') << 2;
    // Each piece between line breaks is measured by itself and the empty one still takes a line:
    // "One.", "" and "Three." give 1 + 1 + 1 = 3.
    QTest::newRow("line breaks and an empty piece") << int(ElementType::ACTION) << "One.\n\nThree." << 3;
}

void tst_FountainImport::counted_lines()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    // The leading :: is needed because this slot has the same name as the function under test and
    // would hide it. QTEST compares the result with the row's "lines" column.
    QTEST(::counted_lines({ElementType(type), text}), "lines");
}

void tst_FountainImport::scenes_fill_acts_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QStringList>("acts");  // per act: its scenes as "name (lines)", joined by " | "

    // An act that receives no scene is still returned, as an empty list, so the result has one
    // entry for each start page and the empty acts read as "".
    QTest::newRow("one short scene, three acts")
        << scene_lines("INT. ONE", 10) << QList<int>{1, 2, 3} << QStringList{"INT. ONE (10)", "", ""};
    // Merging goes on until the scene is long enough: A + B is 30 and still short, adding C gives
    // 45 and stops. D has nothing after it to merge with, so it stays at 10. The merged scene
    // keeps the name of its first part.
    QTest::newRow("short scenes merged forward")
        << scene_lines("INT. A", 15) + scene_lines("INT. B", 15) + scene_lines("INT. C", 15) + scene_lines("INT. D", 10)
        << QList<int>{1} << QStringList{"INT. A (45) | INT. D (10)"};
    // The line before the heading forms a scene of its own with the fallback name "Scene 1". At 1
    // line it is short, so it takes in the 45 lines of EXT. SEA, giving 46 under the first name.
    QTest::newRow("action before the first heading") << QStringList{"A gull cries.", ""} + scene_lines("EXT. SEA", 45)
                                                     << QList<int>{1} << QStringList{"Scene 1 (46)"};
    // The first act starts on page 2: the scene ending on page 1 joins it instead of being lost.
    QTest::newRow("scenes before the first act's start")
        << scene_lines("INT. A", 50) + scene_lines("INT. B", 50) + scene_lines("INT. C", 50) << QList<int>{2, 3}
        << QStringList{"INT. A (50) | INT. B (50)", "INT. C (50)"};
    QTest::newRow("an act that would get nothing takes the next scene")
        << scene_lines("INT. A", 30) + scene_lines("INT. B", 100) << QList<int>{1, 2, 3}
        << QStringList{"INT. A (30)", "INT. B (100)", ""};
}

void tst_FountainImport::scenes_fill_acts()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, starts);
    QStringList acts;
    // The same chain the import depends on: lines to elements, elements to scenes with their
    // counted lengths, scenes to acts by start page.
    for (const QList<FountainScene>& act : fountain_acts(fountain_script(parse_fountain_lines(lines)), starts))
        acts.append(names_of(act).join(QStringLiteral(" | ")));
    QTEST(acts, "acts");
}

void tst_FountainImport::act_grid_follows_the_estimate()
{
    QStringList lines;
    // Ten scenes of 54 lines make 540 counted lines, exactly 10 pages, so no rounding of the page
    // count blurs the start pages expected below.
    for (int scene = 1; scene <= 10; ++scene)
        lines += scene_lines(QStringLiteral("INT. ROOM %1").arg(scene), 54);
    FountainImporter window;
    window.choose_file(write(lines.join('\n').toUtf8()));
    // Choosing a file starts work that ends later; the start pages and the log are read only once
    // the window is idle.
    QTRY_VERIFY(!window.is_working());
    // Acts are spaced by whole pages: 10 pages over 3 acts gives steps of 3, hence 1, 4, 7.
    QCOMPARE(window.act_start_pages(), (QList<int>{1, 4, 7}));
    // A start typed by hand does not outlive a change in the number of acts. With four acts the
    // grid is laid out afresh in steps of 2 (10 / 4 rounded down), giving 1, 3, 5, 7, and the 5
    // set here leaves no trace in the second act.
    window.act_start_box(1)->setValue(5);
    window.acts_box()->setValue(4);
    QCOMPARE(window.act_start_pages(), (QList<int>{1, 3, 5, 7}));
    QVERIFY(window.log_text().contains("Estimated screenplay length: 540 counted lines → 10 pages (≈54 lines/page)"));
}

void tst_FountainImport::sections_name_acts_and_sequences_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QStringList>("outline");

    // Scenes of 50 lines are long enough not to merge, and they end on pages 1, 2, 3 and 4, so
    // only D reaches the act starting on page 4. With two scenes to a sequence the first act
    // splits into A, B and C. Level 1 names acts and level 2 names sequences; "# Ending" has no
    // level 2 below it, so its sequence gets the numbered name.
    QTest::newRow("acts and sequences named by their sections")
        << QStringList{"# Setup", "", "## Arrival", ""} + scene_lines("INT. A", 50) + scene_lines("INT. B", 50)
               + QStringList{"## Trouble", ""} + scene_lines("INT. C", 50) + QStringList{"# Ending", ""}
               + scene_lines("INT. D", 50)
        << QList<int>{1, 4}
        << QStringList{"Setup", "  Arrival: INT. A, INT. B", "  Trouble: INT. C", "Ending", "  Sequence 1: INT. D"};
    // The section opens before A, which lies in the first act. B falls in the second act with no
    // section of its own, so that act gets its number as its name, and sequence numbers start
    // again at 1.
    QTest::newRow("a section over two acts names the first")
        << QStringList{"# Only", ""} + scene_lines("INT. A", 50) + scene_lines("INT. B", 50) << QList<int>{1, 2}
        << QStringList{"Only", "  Sequence 1: INT. A", "Act 2", "  Sequence 1: INT. B"};
    QTest::newRow("deeper sections name nothing")
        << QStringList{"### Beat", ""} + scene_lines("INT. A", 50) << QList<int>{1}
        << QStringList{"Act 1", "  Sequence 1: INT. A"};
}

void tst_FountainImport::sections_name_acts_and_sequences()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, starts);
    const FountainScript script = fountain_script(parse_fountain_lines(lines));
    // The 2 is the sequence size, in scenes; the rows' expected outlines depend on it.
    QTEST(outline_of(fountain_spine("Harbour", fountain_acts(script, starts), 2)), "outline");
}

void tst_FountainImport::imported_book_through_the_window()
{
    const QByteArray script =
        "Title: The Harbour\n\nINT. DOCK - NIGHT\n\nRain on the boards.\n\nANNA (V.O.)\n(quietly)\n"
        "We go tonight.\n\nCUT TO:\n\nEXT. SEA - DAWN\n\nThe boat is gone.\n";
    RecordingHost host;
    QString log;
    const auto book = import_file(write(script), &host, &log);
    QVERIFY(book);
    QCOMPARE(book->name, QStringLiteral("The Harbour"));
    // Three acts come from the window's own settings, although this script has scenes for the
    // first act only.
    QCOMPARE(book->acts.size(), 3);
    QCOMPARE(book->acts[0]->name, QStringLiteral("Act 1"));
    QCOMPARE(book->acts[0]->chapters.size(), 1);
    QCOMPARE(book->acts[0]->chapters[0]->name, QStringLiteral("Sequence 1"));
    QVERIFY(book->acts[1]->chapters.isEmpty());
    const auto& scenes = book->acts[0]->chapters[0]->scenes;
    // Both scenes are only a few counted lines long, so the second is merged into the first, whose
    // heading becomes the scene's name.
    QCOMPARE(scenes.size(), 1);  // two short scenes merged
    const Scene& scene = *scenes[0];
    QCOMPARE(scene.name, QStringLiteral("INT. DOCK - NIGHT"));
    // The script belongs on the screenplay side only; the book side of the scene must stay empty.
    QVERIFY(scene.current_version_text(SceneTextKind::Book).isEmpty());
    const QList<Para> paras =
        screenplay_html_to_paras(scene.current_version_text(SceneTextKind::Screenplay), resolve_screenplay_metrics());
    QStringList types;
    for (const Para& para : paras)
        types.append(para.type);
    // The heading of the merged second scene stays in the text as a paragraph, so merging loses no
    // line of the script.
    QCOMPARE(types, (QStringList{"Scene Heading", "Action", "Character", "Parenthetical", "Dialogue", "Transition",
                                 "Scene Heading", "Action"}));
    QTextDocument document;
    document.setHtml(scene.current_version_text(SceneTextKind::Screenplay));
    // Counted from the laid-out text, so HTML tags do not count as words. A lone hyphen in a
    // heading does: INT. DOCK - NIGHT is 4 words.
    const qint64 words = document.toPlainText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size();
    QCOMPARE(words, 24);  // the words of the script, headings and cues included
    // Imported words are credited as pasted words as well, in a single paste event and with no
    // keystrokes, so they do not pass for typing.
    QCOMPARE(scene.version_stats.screenplay[1]["imported_words"], words);
    QCOMPARE(scene.version_stats.screenplay[1]["pasted_words"], words);
    QCOMPARE(scene.version_stats.screenplay[1]["paste_events"], 1);
    QCOMPARE(scene.version_stats.screenplay[1]["keystrokes"], 0);
    QCOMPARE(host.modes, QStringList{"Script"});
    QCOMPARE(host.terminology_applied, 1);
    QVERIFY(log.contains("Parsed 8 elements"));
    QVERIFY(log.contains("Applied screenplay terminology: Screenplay › Act › Sequence › Scene"));
    // A successful import shows no message box.
    QVERIFY(prompts_->shown.isEmpty());
}

// Objective: the title page's Title names the book and its Author or Authors the author, values
// running on over indented lines and without their emphasis marks; without a title the book is
// named after the file.
void tst_FountainImport::title_page_names_the_book_and_the_author_data()
{
    QTest::addColumn<QByteArray>("title_page");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("author");
    QTest::newRow("title and author") << QByteArray("Title: The Harbour\nAuthor: Ann Lee\n") << "The Harbour"
                                      << "Ann Lee";
    // Title lines are joined with a blank, author lines with a comma. A continuation line may be
    // indented with blanks or a tab, and the Credit and Draft date keys must not leak into either
    // value.
    QTest::newRow("values on indented lines, with emphasis")
        << QByteArray("Title:\n    _**BRICK & STEEL**_\n    _**FULL RETIRED**_\nCredit: Written by\n"
                      "Authors: Stu Maschwitz\n\tAnn Lee\nDraft date: 1/20/2012\n")
        << "BRICK & STEEL FULL RETIRED"
        << "Stu Maschwitz, Ann Lee";
    // The fallback is the file's name without its extension and with the underscore turned into a
    // blank: the_harbour.fountain gives "the harbour".
    QTest::newRow("a title page without a title")
        << QByteArray("Author: Ann Lee\nContact: ann@example.com\n") << "the harbour"
        << "Ann Lee";
    QTest::newRow("no title page") << QByteArray() << "the harbour"
                                   << "";
}

void tst_FountainImport::title_page_names_the_book_and_the_author()
{
    QFETCH(QByteArray, title_page);
    QFETCH(QString, book);
    QFETCH(QString, author);
    const QByteArray script = "INT. DOCK - NIGHT\n\nRain on the boards.\n";
    RecordingHost host;
    QString log;
    // Each title page ends with a line break, so the added "\n" makes the blank line that closes
    // it. With no title page the script is written alone, starting at its heading.
    const auto imported = import_file(write(title_page.isEmpty() ? script : title_page + "\n" + script), &host, &log);
    QVERIFY(imported);
    QCOMPARE(imported->name, book);
    // Shows that the title page stayed out of the script: read as action before the first heading,
    // it would have made a first scene named "Scene 1".
    QCOMPARE(imported->acts[0]->chapters[0]->scenes[0]->name, QStringLiteral("INT. DOCK - NIGHT"));
    // Comparing the whole filtered list checks for exactly one author line, or for none when the
    // author is unknown.
    const QStringList named = log.split(QLatin1Char('\n')).filter(QStringLiteral("Author from the title page"));
    QCOMPARE(named, author.isEmpty() ? QStringList() : QStringList{"Author from the title page: " + author});
}

// Objective: a note becomes a comment on the words of the line it was written on, the second of
// two equal lines when it was written there, and emphasis becomes bold and underlined text
// without its marks.
void tst_FountainImport::notes_and_emphasis_reach_the_scene()
{
    // "The boat." stands here twice, first as Anna's speech and then as action. The second note,
    // on a line of its own, belongs to the line above it, which is the later of the two.
    const QByteArray script = "INT. DOCK - NIGHT\n\nRain on the boards.[[louder]]\n\nANNA\nThe boat.\n\n"
                              "He **slams** the _door_.\nThe boat.\n[[which boat?]]\n";
    RecordingHost host;
    QString log;
    const auto book = import_file(write(script), &host, &log);
    QVERIFY(book);
    const Scene& scene = *book->acts[0]->chapters[0]->scenes[0];
    QTextDocument document;
    document.setHtml(scene.current_version_text(SceneTextKind::Screenplay));
    const QString laid_out = document.toPlainText();
    QVERIFY2(!laid_out.contains('*') && !laid_out.contains('_') && !laid_out.contains("[["), qPrintable(laid_out));

    // Read from version 1 of the scene, the version the import creates and the one the word counts
    // are kept under.
    const ordered_json& comments = scene.comments.screenplay.records(1);
    QCOMPARE(comments.size(), size_t(2));
    QCOMPARE(json_string(comments[0], "anchor_text"), QStringLiteral("Rain on the boards."));
    QCOMPARE(json_string(comments[0], "text"), QStringLiteral("louder"));
    QCOMPARE(json_string(comments[1], "anchor_text"), QStringLiteral("The boat."));
    QCOMPARE(json_string(comments[1], "text"), QStringLiteral("which boat?"));
    // The start is a character position in the laid-out text, not in the HTML or the file.
    // lastIndexOf finds the action line; a search from the top would stop at Anna's speech.
    QCOMPARE(json_int(comments[1], "start"), laid_out.lastIndexOf("The boat."));
    QCOMPARE(json_int(comments[1], "theme"), 0);
    QVERIFY(log.contains("Imported 2 comment(s) from notes"));

    QStringList styled;
    for (const Para& para :
         screenplay_html_to_paras(scene.current_version_text(SceneTextKind::Screenplay), resolve_screenplay_metrics()))
        for (const Run& run : para.runs)
            if (run.bold || run.underline)
                styled.append((run.bold ? "bold " : "underlined ") + run.text);
    // Only the two marked words carry run formatting; the heading and the cue come back with
    // neither flag set.
    QCOMPARE(styled, (QStringList{"bold slams", "underlined door"}));
}

void tst_FountainImport::errors_are_reported_data()
{
    QTest::addColumn<QString>("file");  // "" none chosen; "missing" a file that is not there; else its text
    QTest::addColumn<QString>("text");
    QTest::newRow("no file") << ""
                             << "No fountain file selected";
    QTest::newRow("nothing in it") << "\n\n"
                                   << "was read, but it holds no scene heading, action or dialogue to import.";
    // What the file holds is said, not that it could not be read.
    QTest::newRow("notes and a title page only")
        << "Title: Harbour\n\n[[rewrite all]]\n[[and this]]\n\n# ACT ONE\n"
        << "was read, but it holds no scene heading, action or dialogue to import, only a title page, 2 notes and "
           "1 section.";
    // Only the fixed start of the message is given, since the test looks for it with contains()
    // and the rest may vary.
    QTest::newRow("missing") << "missing"
                             << "Failed to read file:";
}

void tst_FountainImport::errors_are_reported()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    FountainImporter window;
    // Connected before the import starts, so a book sent out by mistake would be counted.
    QSignalSpy imported(&window, &FountainImporter::book_imported);
    if (file == "missing")
        window.choose_file(dir_.filePath("missing.fountain"));
    else if (!file.isEmpty())
        window.choose_file(write(file.toUtf8()));
    window.import_script();
    QTRY_VERIFY(!window.is_working());
    QCOMPARE(imported.count(), 0);
    // Must precede the calls to first() and last(), which may not be used on an empty list;
    // QVERIFY leaves the function when it fails.
    QVERIFY(!prompts_->shown.isEmpty());
    QCOMPARE(prompts_->shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Error"));
    QVERIFY2(prompts_->shown.first().text.contains(text), qPrintable(prompts_->shown.first().text));
}

void tst_FountainImport::settings_left_alone_without_a_host()
{
    QString log;
    // The import must still deliver a book with a null host; only the two settings steps are
    // skipped, each with its own log line.
    QVERIFY(import_file(write("INT. DOCK\n\nRain.\n"), nullptr, &log));
    QVERIFY(log.contains("Skipped terminology change: no host app settings reachable."));
    QVERIFY(log.contains("Skipped writer-mode change: no host app reachable."));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// without that the meta-object is undefined at link time.
TORVEL_TEST_MAIN(tst_FountainImport)
#include "tst_fountain_import.moc"
