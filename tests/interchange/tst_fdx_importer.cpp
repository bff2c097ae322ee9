// Objective: the Final Draft import window shows what a file will become before the writer
// imports it (the strips it found or the flat sequences, the proposed title), refuses a file it
// cannot read with Import left disabled, and builds the book with the script notes as comments on
// the script side when asked, the labels and the editor the writer chose.
#include "interchange/fdx_importer.h"
#include "support/fixture_file.h"
#include "support/recording_importer_host.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text goes into the XML unescaped, so callers must pass words without markup characters such
// as < or &. The two-argument arg() fills both places in one pass, so a percent sign in the text
// is not taken for a placeholder.
QString paragraph(const QString& type, const QString& text)
{
    return QStringLiteral("<Paragraph Type=\"%1\"><Text>%2</Text></Paragraph>").arg(type, text);
}

// Length is the scene's length in pages. The default of 1 puts the four scenes of four_scenes() at
// pages 0, 1, 2 and 3, which the strip test relies on.
QString heading(const QString& slug, const QString& length = QStringLiteral("1"))
{
    return QStringLiteral("<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"%1\"/><Text>%2</Text>"
                          "</Paragraph>")
        .arg(length, slug);
}

QString title_page(const QStringList& lines)
{
    QString paragraphs;
    for (const QString& line : lines)
        paragraphs += paragraph("Action", line);
    return "<TitlePage><Content>" + paragraphs + "</Content></TitlePage>";
}

// Start and length are in pages. The placeholders are filled by number, so length goes in before
// start: act_strip("b", "Payoff", 2, 2) writes Length 2 and Number 2, a strip over pages 2 to 4.
QString act_strip(const QString& id, const QString& title, int start, int length)
{
    return QStringLiteral("<ListItem Id=\"%1\" Title=\"%2\"><SubordinateTo Length=\"%3\" Level=\"Outline 1\" "
                          "Number=\"%4\"/></ListItem>")
        .arg(id, title)
        .arg(length)
        .arg(start);
}

// Four one-page scenes; NOTE marks "the key" in the second (characters 51 to 58 of the script).
QString four_scenes()
{
    return "<Content>" + heading("INT. HALL - DAY") + paragraph("Action", "Rain.") + heading("INT. KITCHEN - DAY")
           + paragraph("Action", "She takes the key.") + heading("EXT. YARD - DAY") + paragraph("Character", "anna")
           + paragraph("Dialogue", "Gone.") + heading("EXT. ROAD - NIGHT") + "</Content>";
}

// The range counts one line end after each paragraph: 16 characters for the first heading, 6 for
// "Rain." and 19 for the second heading make 41, and "She takes " brings it to 51. The end, 58, is
// exclusive. Changing any earlier text in four_scenes() moves the phrase and breaks this range.
const QString NOTE = QStringLiteral("<ScriptNotes><ScriptNote Range=\"51,58\" Color=\"#FFFF00000000\">"
                                    "<Paragraph><Text>Which key?</Text></Paragraph></ScriptNote></ScriptNotes>");

// Chooses the file and waits until the window has read it.
bool read_in(FinalDraftImporter& window, const QString& path)
{
    window.choose_file(path);
    // qWaitFor runs the event loop until the window stops working and gives false on timeout. True
    // means only that reading ended, not that it succeeded; the tests of refused files rely on
    // this.
    return QTest::qWaitFor([&] { return !window.is_working(); });
}

// The button is found by its exact label, so a changed label or an added accelerator mark ends the
// whole run through qFatal. The window still owns the button.
QPushButton* import_button(const QWidget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == "Import")
            return button;
    qFatal("the window has no Import button");
}

}  // namespace

// Qt Test runs the private slots in the order declared and feeds each test the rows of the slot
// that has its name plus _data.
class tst_FdxImporter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void flat_script_previewed_in_sequences();
    void strips_previewed_as_acts();
    void proposed_title_data();
    void proposed_title();
    void unreadable_file_keeps_import_disabled_data();
    void unreadable_file_keeps_import_disabled();
    void import_without_a_file_is_refused();
    void oversized_file_is_refused_at_once();
    void text_left_out_is_logged();
    void import_builds_the_book_with_notes_as_comments();
    void labels_left_alone_when_unchecked();

private:
    QString write(const QString& body, const QString& name = QStringLiteral("night_train.fdx"));

    // One folder serves all the tests and goes away with the test object. Files written under the
    // same name replace each other.
    QTemporaryDir dir_;
    // Set anew by init() before each test and each data row. Tests that expect exactly one prompt
    // need the list of shown prompts to start empty.
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_FdxImporter::init() { prompts_ = &ScriptedPrompts::install(); }

void tst_FdxImporter::cleanup() { install_prompts(nullptr); }

// The default name matters: when the title page offers no title, the proposed one comes from
// night_train.fdx.
QString tst_FdxImporter::write(const QString& body, const QString& name)
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The declaration promises UTF-8, so the text is encoded to match. The file is flushed and
    // closed when the QFile goes out of scope on return, before a window opens it.
    file.write(
        ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">" + body + "</FinalDraft>")
            .toUtf8());
    return path;
}

void tst_FdxImporter::flat_script_previewed_in_sequences()
{
    FinalDraftImporter window;
    QVERIFY(read_in(window, write(four_scenes())));
    QVERIFY(window.structure_text().startsWith("No outline timeline — importing flat"));
    // The window is never shown, so isVisible() would be false for all its widgets. isVisibleTo()
    // tells whether the box would appear if the window did.
    QVERIFY(window.scenes_per_sequence_box()->isVisibleTo(&window));
    // Without any change to the box, four scenes split three to a sequence, leaving one for the
    // second.
    QCOMPARE(window.preview_text(),
             QStringLiteral("▸ Act 1\n    • Sequence 1  (3 scenes)\n    • Sequence 2  (1 scene)"));
    // The new value must regroup the scenes already read, two and two, with no second read of the
    // file.
    window.scenes_per_sequence_box()->setValue(2);
    QCOMPARE(window.preview_text(),
             QStringLiteral("▸ Act 1\n    • Sequence 1  (2 scenes)\n    • Sequence 2  (2 scenes)"));
    // The script has a Character paragraph, yet the expected count of names is 0: that paragraph
    // alone adds no name to it.
    QVERIFY(window.log_text().contains("Selected: night_train.fdx\nParsed 4 scene(s), 0 character name(s)\nNo outline "
                                       "timeline — flat import"));
}

void tst_FdxImporter::strips_previewed_as_acts()
{
    FinalDraftImporter window;
    // The strips cover pages 0 to 2 and 2 to 4, so the scenes starting at pages 0 and 1 fall to
    // Setup and those at 2 and 3 to Payoff.
    QVERIFY(read_in(window, write(four_scenes() + act_strip("a", "Setup", 0, 2) + act_strip("b", "Payoff", 2, 2))));
    QCOMPARE(window.structure_text(),
             QStringLiteral("Outline timeline found — 2 act strip(s), 0 sequence strip(s). "
                            "Acts and sequences are inferred from the strips by page overlap."));
    QVERIFY(!window.scenes_per_sequence_box()->isVisibleTo(&window));
    QCOMPARE(window.preview_text(), QStringLiteral("▸ Setup\n    • Sequence 1  (2 scenes)\n▸ Payoff\n    • Sequence 1  "
                                                   "(2 scenes)"));
    QVERIFY(window.log_text().contains("Outline timeline: 2 acts, 0 sequences"));
}

void tst_FdxImporter::proposed_title_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::newRow("title, written by, author") << QStringList{"Night Train", "written by", "Ann Lee"} << "Night Train";
    QTest::newRow("by first") << QStringList{"by", "Night Train"} << "Night Train";
    // A placeholder title counts as none, so the title falls back to the file name, with its
    // extension dropped and the underscore turned into a space.
    QTest::newRow("Untitled") << QStringList{"Untitled", "by", "Ann Lee"} << "night train";
    // An empty list still writes a TitlePage element, only with no paragraphs in it.
    QTest::newRow("no title page") << QStringList{} << "night train";
}

void tst_FdxImporter::proposed_title()
{
    QFETCH(QStringList, lines);
    RecordingHost host;
    auto* window = new FinalDraftImporter;
    window->set_host(&host);
    QSignalSpy imported(window, &FinalDraftImporter::book_imported);
    window->choose_file(write(four_scenes() + title_page(lines)));
    // Nothing waits for the read to end, so an import asked for this early must still be carried
    // out. QTRY_COMPARE then runs the event loop until the book arrives.
    window->import_script();
    QTRY_COMPARE(imported.count(), 1);
    QTEST(imported[0][0].value<std::shared_ptr<Book>>()->name, "title");
}

void tst_FdxImporter::unreadable_file_keeps_import_disabled_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");  // the first line after the message; empty: the reader's own
    QTest::newRow("another XML document")
        << QByteArray("<Document><Text>hello</Text></Document>") << "This doesn't look like a Final Draft (.fdx) file.";
    QTest::newRow("malformed XML") << QByteArray("<FinalDraft><Content><Paragraph></Content></FinalDraft>") << "";
    // Each entity repeats the one before ten times: a is 10 characters, b is 100, and h would be
    // 100 million, from less than a kilobyte of file.
    QTest::newRow("an entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY a \"aaaaaaaaaa\">"
                                                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                                  "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                                                  "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                                  "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                                                  "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                                                  "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
                                                  "<FinalDraft><Content><Paragraph><Text>&h;</Text></Paragraph>"
                                                  "</Content></FinalDraft>")
                                    << "";
    QByteArray attributes;
    // The names a0 to a49999 all differ, so the document stays well formed and it is the limit on
    // attributes that refuses it, not a duplicate name.
    for (int i = 0; i < 50'000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("a paragraph of 50,000 attributes")
        << "<FinalDraft><Content><Paragraph" + attributes + "><Text>Rain.</Text></Paragraph></Content></FinalDraft>"
        << "The XML cannot be read: an element has more than 256 attributes.";
}

void tst_FdxImporter::unreadable_file_keeps_import_disabled()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    FinalDraftImporter window;
    // A good file is read first so that Import is enabled. The check at the end then shows that
    // the bad file turned it off, not that it had never been on.
    QVERIFY(read_in(window, write(four_scenes())));
    QVERIFY(import_button(window)->isEnabled());
    const QString path = dir_.filePath("broken.fdx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file must be closed here, since the window reads it while this QFile is still in scope.
    file.close();
    QVERIFY(read_in(window, path));
    // A count of one also shows that reading the good file raised no prompt.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Error"));
    const QStringList text = prompts_->shown[0].text.split('\n');
    QCOMPARE(text[0], QStringLiteral("Failed to read .fdx file:"));
    QVERIFY(text.size() == 2 && !text[1].isEmpty());
    if (!error.isEmpty())
        QCOMPARE(text[1], error);
    QVERIFY(!import_button(window)->isEnabled());
}

void tst_FdxImporter::import_without_a_file_is_refused()
{
    FinalDraftImporter window;
    QSignalSpy imported(&window, &FinalDraftImporter::book_imported);
    window.import_script();
    // Checked without waiting, so the refusal and its prompt must come before import_script()
    // returns.
    QCOMPARE(imported.count(), 0);
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("No Final Draft file loaded."));
}

// Objective: a 50 MB file is refused by its size before a byte of it is read, and Import stays disabled.
void tst_FdxImporter::oversized_file_is_refused_at_once()
{
    const QString path = dir_.filePath("huge.fdx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\"><Content>");
    const QByteArray scene = (heading("INT. HALL - DAY") + paragraph("Action", QString(200, 'a'))).toUtf8();
    // A scene takes 351 bytes, so a block holds 2987 of them, 1,048,437 bytes, just under a
    // mebibyte. Fifty blocks fall short of 50 MiB, so the loop writes a 51st.
    const QByteArray block = scene.repeated(1024 * 1024 / scene.size());
    for (qint64 written = 0; written < 50LL * 1024 * 1024; written += block.size())
        QCOMPARE(file.write(block), block.size());
    file.write("</Content></FinalDraft>");
    file.close();

    FinalDraftImporter window;
    // Taken after the file is written and the window built, so that only the attempt to read is
    // measured. The margin of a million bytes leaves room for other reads by the process.
    const qint64 read_before = bytes_read_by_process();
    QVERIFY(read_in(window, path));
    QVERIFY2(bytes_read_by_process() - read_before < 1'000'000,
             qPrintable(QString::number(bytes_read_by_process() - read_before)));
    QCOMPARE(prompts_->shown.size(), 1);
    QVERIFY2(prompts_->shown[0].text.startsWith("Failed to read .fdx file:\n"), qPrintable(prompts_->shown[0].text));
    QVERIFY2(prompts_->shown[0].text.contains("MB"), qPrintable(prompts_->shown[0].text));
    QVERIFY(!import_button(window)->isEnabled());
}

void tst_FdxImporter::text_left_out_is_logged()
{
    FinalDraftImporter window;
    // The two kinds of paragraph differ: "Page #" is known not to be script text and is dropped,
    // while "Shot Note" is unknown and its words are kept as Action. Each is logged once per type
    // with its count.
    QVERIFY(read_in(window, write("<Content>" + heading("INT. HALL - DAY") + paragraph("Shot Note", "A crane rises.")
                                  + paragraph("Page #", "12") + paragraph("Page #", "13") + "</Content>")));
    const QString log = window.log_text();
    QVERIFY2(log.contains("Left out 2 “Page #” paragraph(s), which are not script text"), qPrintable(log));
    QVERIFY2(log.contains("Read 1 “Shot Note” paragraph(s) of an unknown type as Action"), qPrintable(log));
}

void tst_FdxImporter::import_builds_the_book_with_notes_as_comments()
{
    RecordingHost host;
    auto* window = new FinalDraftImporter;
    window->set_host(&host);
    QString log;
    std::shared_ptr<Book> book;
    connect(window, &FinalDraftImporter::book_imported, this, [&](const std::shared_ptr<Book>& built) {
        book = built;
        // The log is copied while the signal is being delivered, so the checks below do not need
        // the window to outlive the import.
        log = window->log_text();
    });
    window->choose_file(write(four_scenes() + NOTE + title_page({"Night Train"})));
    window->import_script();
    QTRY_VERIFY(book);
    QCOMPARE(book->name, QStringLiteral("Night Train"));
    QCOMPARE(book->acts.size(), 1);
    const Scene& kitchen = *book->acts[0]->chapters[0]->scenes[1];
    QCOMPARE(kitchen.name, QStringLiteral("INT. KITCHEN - DAY"));
    // The text goes to the script side only, in version 1, and the book side of the scene stays
    // empty.
    QVERIFY(kitchen.current_version_text(SceneTextKind::Book).isEmpty());
    QVERIFY(kitchen.screenplay_versions[1].contains("She takes the key."));
    const ordered_json& comments = kitchen.comments.screenplay.records(1);
    QCOMPARE(comments.size(), size_t(1));
    QCOMPARE(comments[0]["anchor_text"].get<std::string>(), "the key");
    QCOMPARE(comments[0]["text"].get<std::string>(), "Which key?");
    QVERIFY(comments[0].contains("theme"));
    // The note's color arrives as a theme; the raw value from the file is not kept in the record.
    QVERIFY(!comments[0].contains("fd_color"));
    QVERIFY(kitchen.version_stats.screenplay[1]["imported_words"] > 0);
    // No option was touched, so these checks also fix the defaults: comments on, labels applied
    // once, and the script editor chosen.
    QCOMPARE(host.modes, QStringList{"Script"});
    QCOMPARE(host.terminology_applied, 1);
    QVERIFY(log.contains("Found 1 script note(s)"));
    QVERIFY(log.contains("Imported 1 comment(s) from script notes"));
    QVERIFY(log.contains("Built “Night Train” — 1 act(s), 4 scene(s)"));
}

void tst_FdxImporter::labels_left_alone_when_unchecked()
{
    RecordingHost host;
    auto* window = new FinalDraftImporter;
    window->set_host(&host);
    // This clears every check box in the window, so one added later is switched off here too.
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        box->setChecked(false);
    // findChild takes the first combo box it meets, so a second one in the window could make this
    // pick the wrong choice. Index 1 is the book editor, as the last check shows.
    window->findChild<QComboBox*>()->setCurrentIndex(1);
    QSignalSpy imported(window, &FinalDraftImporter::book_imported);
    window->choose_file(write(four_scenes() + NOTE));
    window->import_script();
    QTRY_COMPARE(imported.count(), 1);
    const auto book = imported[0][0].value<std::shared_ptr<Book>>();
    // The file does carry a note on this scene, so an empty list shows that the cleared box kept
    // it out.
    QVERIFY(book->acts[0]->chapters[0]->scenes[1]->comments.screenplay.records(1).empty());
    QCOMPARE(host.terminology_applied, 0);
    QCOMPARE(host.modes, QStringList{"Book"});
}

// The test class is declared in a source file, so the moc output has to be included after it for
// its Q_OBJECT code to be built.
TORVEL_TEST_MAIN(tst_FdxImporter)
#include "tst_fdx_importer.moc"
