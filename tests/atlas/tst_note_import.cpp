// Objective: Word documents and RTF files become Sources notes as a writer expects: a short Word
// document or any RTF file is one note; a Word document of 1,500 words or more with split points
// offers them (headings, ornaments, marker lines, isolated capitals) and splits into named notes;
// the note HTML has its exact shape; unreadable files are reported and add nothing.
#include "atlas/note_import.h"
#include "atlas/note_import_dialog.h"
#include "support/docx_builder.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Exercises note import at three depths: files written to a temporary directory and read back with
// read_notes_document, paragraph lists built in memory for the divider, splitting and HTML
// functions, and NoteImportDialog worked through its buttons and check boxes. The path behind them
// runs from a file to a NotesDocument, which holds a failure text, finished notes, or paragraphs
// with split candidates; the dialog's answer then decides how the paragraphs become JSON notes.
// Prompts are scripted, so an answer has to be queued before the call that opens the dialog.
class tst_NoteImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void split_offered_from_1500_words_data();
    void split_offered_from_1500_words();
    void divider_kinds_data();
    void divider_kinds();
    void heading_first_document_splits_at_every_heading();
    void ornament_sections_are_numbered_parts();
    void intro_section_names_data();
    void intro_section_names();
    void paragraphs_html_has_its_shape();
    void runs_nest_bold_inside_italic_inside_underline_data();
    void runs_nest_bold_inside_italic_inside_underline();
    void rtf_is_one_note();
    void unreadable_files_are_reported_data();
    void unreadable_files_are_reported();
    void dialog_counts_and_answers();
    void dialog_cuts_long_labels_data();
    void dialog_cuts_long_labels();

private:
    QString write_docx(const QString& name, const DocxBuilder& builder) const;

    // QtTest runs all the test functions on one object, so this directory and its files last for
    // the whole run. Data rows that use the same file name therefore write to the same path.
    QTemporaryDir dir_;
    // Borrowed: install() returns a reference and nothing here deletes it. init sets it before
    // each test row, and no test uses it after cleanup has called install_prompts(nullptr).
    ScriptedPrompts* prompts_ = nullptr;
};

namespace {

// The level is joined on without a space, so heading(1) asks for "Heading1". The result goes in as
// the third argument of DocxBuilder::paragraph.
QString heading(int level) { return docx::style(QStringLiteral("Heading%1").arg(level)); }

// Keeps the order of the notes, so a comparison with a list of names checks their order and number
// as well.
QStringList names(const QList<ordered_json>& notes)
{
    QStringList list;
    for (const ordered_json& note : notes)
        list.append(json_string(note, "name"));
    return list;
}

// An empty string becomes a paragraph with no runs at all, which is how these tests write a blank
// line.
WordParagraphs paragraphs(const QStringList& texts)
{
    QList<DocxParagraph> all;
    for (const QString& text : texts) {
        DocxParagraph paragraph;
        if (!text.isEmpty())
            paragraph.runs = {DocxRun{text}};
        all.append(paragraph);
    }
    return WordParagraphs(std::move(all));
}

}  // namespace

void tst_NoteImport::init()
{
    // A failed check in init makes QtTest skip the test function, so no test runs without its
    // directory or with prompts_ unset.
    QVERIFY(dir_.isValid());
    prompts_ = &ScriptedPrompts::install();
}

// QtTest calls this after each row, also after a failed check has left the test early, so scripted
// prompts do not stay installed between tests.
void tst_NoteImport::cleanup() { install_prompts(nullptr); }

// The name matters beyond the path, because the reader derives note names from it: "My_Novel.docx"
// becomes "My Novel".
QString tst_NoteImport::write_docx(const QString& name, const DocxBuilder& builder) const
{
    const QString path = dir_.filePath(name);
    builder.write(path);
    return path;
}

void tst_NoteImport::split_offered_from_1500_words_data()
{
    QTest::addColumn<int>("body_words");
    QTest::addColumn<bool>("offered");
    // Two headings of two words each beside the body.
    QTest::newRow("1,499 words") << 1495 << false;
    // 1,496 body words and 4 heading words make 1,500, the smallest total that gets an offer. The
    // row before has 1,495 + 4 = 1,499 and gets none, so the limit is inclusive and headings count
    // towards it.
    QTest::newRow("1,500 words") << 1496 << true;
}

void tst_NoteImport::split_offered_from_1500_words()
{
    QFETCH(int, body_words);
    QFETCH(bool, offered);
    DocxBuilder builder;
    builder.paragraph("Chapter One", {}, heading(1)).paragraph(docx::words(700));
    // The second chapter takes what the first left over: in the 1,500 row that is 1,496 - 700 =
    // 796 words.
    builder.paragraph("Chapter Two", {}, heading(1)).paragraph(docx::words(body_words - 700, 1));
    NotesDocument document = read_notes_document(write_docx("My_Novel.docx", builder));
    QVERIFY(document.failure.isEmpty());
    // Whether paragraphs holds a value is itself the sign of an offer. Without one, the finished
    // note is already in document.notes.
    QCOMPARE(document.paragraphs.has_value(), offered);
    if (!offered) {
        QCOMPARE(names(document.notes), QStringList{"My Novel"});
        // The second heading has to be inside the single note, which shows that the whole text
        // went in and not just the first chapter.
        QVERIFY(json_string(document.notes.first(), "html").contains("Chapter Two"));
        return;
    }
    QCOMPARE(document.paragraphs->total_words(), 1500);
    QCOMPARE(document.candidates.size(), 2);
    // The writer takes the offer as it stands.
    prompts_->dialog_answers.enqueue(
        [](QDialog& dialog) { static_cast<NoteImportDialog&>(dialog).separate_button()->click(); });
    // The document is moved into the call, so its counts are checked before this line. The call
    // opens the dialog, which takes the answer queued above; an empty optional would mean that
    // nothing is to be imported.
    const std::optional<QList<ordered_json>> notes = import_document_as_notes(std::move(document), nullptr);
    QVERIFY(notes);
    QCOMPARE(names(*notes), (QStringList{"Chapter One", "Chapter Two"}));
}

void tst_NoteImport::divider_kinds_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("kind");  // of the middle paragraph; empty for none
    const QStringList around{"Words before.", "", "Words after."};
    // Sets the text between blank paragraphs, at index 2 of 5. The rows without blanks have it at
    // index 1 of 3, so in both forms it is the middle entry.
    const auto isolated = [](const QString& text) { return QStringList{"Before.", "", text, "", "After."}; };
    // This row and the next spell the style "heading 2" and "Heading3": neither upper or lower
    // case nor the space may matter to the match.
    QTest::newRow("heading style") << QStringList{"Before.", "Arrival", "After."} << "heading 2"
                                   << "heading";
    QTest::newRow("heading style without a blank") << QStringList{"Before.", "Arrival", "After."} << "Heading3"
                                                   << "heading";
    QTest::newRow("ornament") << isolated("* * *") << ""
                              << "ornament";
    // An ornament needs no blank lines around it, and the spaces beside it are ignored.
    QTest::newRow("ornament between text") << QStringList{"Before.", "  ###  ", "After."} << ""
                                           << "ornament";
    QTest::newRow("marker") << QStringList{"Before.", "chapter 12: the storm", "After."} << ""
                            << "marker";
    QTest::newRow("INTERLUDE is a marker") << isolated("INTERLUDE") << ""
                                           << "marker";
    // "Partly" begins with the letters of the marker word "Part" but goes on as another word, so
    // it must not count.
    QTest::newRow("marker needs a word boundary") << QStringList{"Before.", "Partly cloudy", "After."} << ""
                                                  << "";
    // This line does begin with the whole word "Part". Its length, 4 + 12 = 16 words, is what
    // makes it prose and not a marker.
    QTest::newRow("long marker line") << QStringList{"Before.", "Part of the crew " + docx::words(12), "After."} << ""
                                      << "";
    QTest::newRow("isolated capitals") << isolated("THE HARBOUR") << ""
                                       << "allcaps";
    // The same words as in the row above. Capitals alone are no divider; they need the blank
    // paragraphs around them.
    QTest::newRow("capitals between text") << QStringList{"Before.", "THE HARBOUR", "After."} << ""
                                           << "";
    // Set apart by blanks just as "THE HARBOUR" is, so its shortness is what rules it out.
    QTest::newRow("short capitals") << isolated("END") << ""
                                    << "";
    QTest::newRow("prose") << isolated("The rain fell.") << ""
                           << "";
}

void tst_NoteImport::divider_kinds()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, style);
    QFETCH(QString, kind);
    QList<DocxParagraph> all;
    for (const QString& text : texts) {
        DocxParagraph paragraph;
        if (!text.isEmpty())
            paragraph.runs = {DocxRun{text}};
        all.append(paragraph);
    }
    // Integer division finds the tested paragraph in both layouts: 3 / 2 = 1 and 5 / 2 = 2. The
    // style has to be set before the list goes into WordParagraphs.
    const qsizetype middle = texts.size() / 2;
    all[middle].style_name = style;
    const QList<DividerCandidate> candidates = find_divider_candidates(WordParagraphs(all));
    if (kind.isEmpty()) {
        // The message may be worked out even when the check passes, and first() must not be called
        // on an empty list, hence the condition inside it.
        QVERIFY2(candidates.isEmpty(), qPrintable(candidates.isEmpty() ? QString() : candidates.first().kind));
        return;
    }
    QCOMPARE(candidates.size(), 1);
    // The index counts paragraphs that have text. In the five-entry layout the divider is entry 2,
    // but one of the two before it is blank, so it is still number 1.
    QCOMPARE(candidates.first().index, 1);
    QCOMPARE(candidates.first().kind, kind);
    QCOMPARE(candidates.first().text, texts[middle].trimmed());
    // An ornament only separates, so it is left out of the notes. Headings, markers and capitals
    // stay, as they name the section they open.
    QCOMPARE(candidates.first().dropped, kind == "ornament");
}

void tst_NoteImport::heading_first_document_splits_at_every_heading()
{
    DocxBuilder builder;
    for (const char* title : {"Arrival", "The Storm", "Departure"})
        builder.paragraph(title, {}, heading(1)).paragraph(docx::words(600));
    // Three chapters of 600 words and 4 title words make 1,804, well past the 1,500 needed for
    // candidates to be offered.
    NotesDocument document = read_notes_document(write_docx("book.docx", builder));
    QCOMPARE(document.candidates.size(), 3);
    NoteImportDialog dialog(document.candidates, document.paragraphs->total_words(), document.file_name);
    // Three dividers give three notes, not four, because the first one opens the document and
    // leaves no text before it for an intro note.
    QCOMPARE(dialog.count_label()->text(), "Will create <b>3</b> notes.");
    const QList<ordered_json> notes = split_into_notes(*document.paragraphs, document.candidates, document.base_name);
    QCOMPARE(names(notes), (QStringList{"Arrival", "The Storm", "Departure"}));
    for (const ordered_json& note : notes) {
        QCOMPARE(json_string(note, "type"), "note");
        QCOMPARE(note["links"], ordered_json::array());
        QCOMPARE(note["tags"], ordered_json::array());
        QCOMPARE(json_string(note, "id").size(), 32);
    }
    QVERIFY(json_string(notes[1], "html").contains("The Storm"));
    // A heading belongs to the section it starts, so the next title must not appear at the end of
    // this note.
    QVERIFY(!json_string(notes[1], "html").contains("Departure"));
}

void tst_NoteImport::ornament_sections_are_numbered_parts()
{
    // The opening section has no divider before it and takes its first line as its name. The later
    // ones follow ornaments, which offer no title, so they get the base name and a number; the
    // opening counts as part 1.
    const WordParagraphs document =
        paragraphs({"Opening words.", "More opening.", "* * *", "Middle words.", "* * *", "* * *", "Last words."});
    const QList<ordered_json> notes = split_into_notes(document, find_divider_candidates(document), "Log Book");
    // The empty section between two ornaments makes no note and takes no number.
    QCOMPARE(names(notes), (QStringList{"Opening words.", "Log Book (part 2)", "Log Book (part 3)"}));
    for (const ordered_json& note : notes)
        QVERIFY(!json_string(note, "html").contains("* * *"));
    QVERIFY(json_string(notes[1], "html").contains("Middle words."));
}

void tst_NoteImport::intro_section_names_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("name");
    QTest::newRow("60 characters") << QString(60, 'a') << QString(60, 'a');
    // 60 characters is the longest first line that can serve as a name. One more and the intro
    // falls back to the base name, here "Notes", with "(intro)" after it.
    QTest::newRow("61 characters") << QString(61, 'a') << "Notes (intro)";
}

void tst_NoteImport::intro_section_names()
{
    QFETCH(QString, first);
    QFETCH(QString, name);
    const WordParagraphs document = paragraphs({first, "CHAPTER ONE", "Text."});
    const QList<ordered_json> notes = split_into_notes(document, find_divider_candidates(document), "Notes");
    QCOMPARE(names(notes), (QStringList{name, "CHAPTER ONE"}));
}

void tst_NoteImport::paragraphs_html_has_its_shape()
{
    QList<DocxParagraph> all(6);
    all[0].runs = {DocxRun{"First & <one>"}};
    all[1].runs = {DocxRun{"Second"}, DocxRun{"\tline\r\nbreak"}};
    all[2].runs = {DocxRun{"  "}};  // blank: counts as empty
    // all[3] empty
    all[4].runs = {DocxRun{"After the gap"}};
    all[5].runs = {DocxRun{"Close"}};
    const WordParagraphs document(all);
    // A paragraph straight after another gets a leading tab, while the first one and the one after
    // a gap do not. Each blank paragraph keeps its own empty element, so the two in a row give
    // two. The line end "\r\n" becomes a single break, and the tab typed inside the text stays.
    QCOMPARE(_paragraphs_to_html(document, document.everything()),
             "<html><head><meta charset=\"utf-8\" /></head>\n"
             "<body style=\"font-family:'Arial'; font-size:12pt;\">\n"
             "<p>First &amp; &lt;one&gt;</p>\n"
             "<p>\tSecond\tline<br />break</p>\n"
             "<p style=\"-qt-paragraph-type:empty;\"><br /></p>\n"
             "<p style=\"-qt-paragraph-type:empty;\"><br /></p>\n"
             "<p>After the gap</p>\n"
             "<p>\tClose</p>\n"
             "</body></html>");
    // A span is a first index and an end index that is not included, counted over paragraphs with
    // text: "After the gap" is 2 and "Close" is 3. So {2, 2} is empty and gives the bare shell
    // without head or body style, and {3, 4} below is "Close" alone.
    QCOMPARE(_paragraphs_to_html(document, {2, 2}), "<html><body></body></html>");
    // A span starting inside the document starts a block: no tab.
    QVERIFY(_paragraphs_to_html(document, {3, 4}).contains("\n<p>Close</p>\n"));
}

void tst_NoteImport::runs_nest_bold_inside_italic_inside_underline_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("html");
    // The nesting is fixed whatever the mix of flags: underline outermost, then italic, then bold.
    // A flag that is off leaves no empty tag behind.
    QTest::newRow("bold and italic") << true << true << false << "<i><b>x</b></i>";
    QTest::newRow("all three") << true << true << true << "<u><i><b>x</b></i></u>";
    QTest::newRow("italic and underline") << false << true << true << "<u><i>x</i></u>";
}

void tst_NoteImport::runs_nest_bold_inside_italic_inside_underline()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(QString, html);
    DocxRun run{"x"};
    run.bold = bold;
    run.italic = italic;
    run.underline = underline;
    DocxParagraph paragraph;
    paragraph.runs = {run};
    const WordParagraphs document({paragraph});
    // The only paragraph opens a block and so has no tab, which lets the search text start right
    // at the paragraph tag. On failure the full HTML is printed.
    QVERIFY2(_paragraphs_to_html(document, document.everything()).contains("<p>" + html + "</p>"),
             qPrintable(_paragraphs_to_html(document, document.everything())));
}

void tst_NoteImport::rtf_is_one_note()
{
    const QString path = dir_.filePath("field_notes_2.rtf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A typographic apostrophe as a control word and a link's text are words of the note too.
    file.write("{\\rtf1\\ansi \\b Bold\\b0  words, it\\rquote s {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt "
               "here}}\\par\\fs31 Not split\\par}");
    // Closing writes out the buffered bytes; the reader opens the file again by its path.
    file.close();
    const NotesDocument document = read_notes_document(path);
    QVERIFY(document.failure.isEmpty());
    QVERIFY(!document.paragraphs);
    QCOMPARE(names(document.notes), QStringList{"field notes 2"});
    // RTF gives sizes in half-points, so \fs31 is 15.5 pt, and that line comes out as a heading
    // without causing a split. The first space after \b0 ends the control word and just the second
    // is text. The link's address is left out and its visible text is kept.
    QCOMPARE(json_string(document.notes.first(), "html"), "<html><head><meta charset=\"utf-8\" /></head>\n"
                                                          "<body style=\"font-family:'Arial'; font-size:12pt;\">\n"
                                                          "<p><b>Bold</b> words, it\u2019s here</p><h1>Not split</h1>\n"
                                                          "</body></html>");
}

void tst_NoteImport::unreadable_files_are_reported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a Word document") << "broken.docx" << QByteArray("not a zip at all") << "Could not read .docx: ";
    // The first 200 bytes begin like a real package, but a ZIP file keeps its directory at the
    // end, so the cut removes what is needed to find the parts.
    QTest::newRow("cut-off Word document")
        << "cut.docx" << DocxBuilder().paragraph("Words").package().first(200) << "Could not read .docx: ";
    QTest::newRow("not RTF") << "plain.rtf" << QByteArray("Just some text") << "Could not read RTF: plain.rtf";
}

void tst_NoteImport::unreadable_files_are_reported()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = dir_.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    NotesDocument document = read_notes_document(path);
    QVERIFY2(document.failure.startsWith(message), qPrintable(document.failure));
    // For Word files the message must go on after the fixed prefix and give a reason. The RTF
    // message is longer than that prefix through its file name.
    QVERIFY(document.failure.size() > QStringLiteral("Could not read .docx: ").size());
    // The failed document yields an empty optional. The single recorded prompt covers reading and
    // importing together, so the writer is told once.
    QVERIFY(!import_document_as_notes(std::move(document), nullptr));
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().title, "Import failed");
    QVERIFY(prompts_->shown.first().text.startsWith(message));
}

void tst_NoteImport::dialog_counts_and_answers()
{
    const QList<DividerCandidate> candidates{
        {0, "Prologue", "marker"}, {4, "* * *", "ornament", true}, {9, "Epilogue", "marker"}};
    // The word count is just handed in for the header text; the dialog does not need the document
    // itself.
    NoteImportDialog dialog(candidates, 12345, "Diary.docx");
    QCOMPARE(dialog.windowTitle(), "Import 'Diary.docx'");
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    // The header label has no accessor, so it is looked for among all labels by its exact text,
    // including the thousands separator.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text()
               == "<b>Diary.docx</b> is 12,345 words long.<br>Found 3 possible split points. "
                  "Uncheck any you don't want.";
    }));
    QCOMPARE(dialog.candidate_list()->item(1)->text(), "[***]  * * *");
    QCOMPARE(dialog.count_label()->text(), "Will create <b>3</b> notes.");
    dialog.candidate_list()->item(0)->setCheckState(Qt::Unchecked);
    // Still three: without the divider at paragraph 0, the text before the ornament becomes an
    // intro note, followed by the sections from 4 and 9.
    QCOMPARE(dialog.count_label()->text(), "Will create <b>3</b> notes.");
    dialog.candidate_list()->item(1)->setCheckState(Qt::Unchecked);
    dialog.candidate_list()->item(2)->setCheckState(Qt::Unchecked);
    // With nothing checked the whole document is one note, and the label changes to the singular.
    QCOMPARE(dialog.count_label()->text(), "Will create <b>1</b> note.");
    QVERIFY(dialog.separate_button()->isDefault());
    dialog.candidate_list()->item(2)->setCheckState(Qt::Checked);
    dialog.separate_button()->click();
    // The answer holds just the candidates still checked, here the last one after it was checked
    // again.
    QVERIFY(dialog.get_result() == std::optional(QList<DividerCandidate>{candidates[2]}));

    NoteImportDialog single(candidates, 2000, "Diary.docx");
    single.single_button()->click();
    // One note for everything is an answer too: an optional that holds an empty list. Cancelling
    // below gives an optional with no value, and callers must keep the two apart.
    QVERIFY(single.get_result() == std::optional(QList<DividerCandidate>{}));
    NoteImportDialog cancelled(candidates, 2000, "Diary.docx");
    cancelled.reject();
    QVERIFY(!cancelled.get_result());
}

void tst_NoteImport::dialog_cuts_long_labels_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("79 characters") << 79 << "[Heading]  " + QString(79, 'w');
    // From 80 characters on, the text is cut to 77 and an ellipsis is added, 78 in all. The kind
    // in brackets and its spaces are not counted in the limit.
    QTest::newRow("80 characters") << 80 << "[Heading]  " + QString(77, 'w') + "\u2026";
}

void tst_NoteImport::dialog_cuts_long_labels()
{
    QFETCH(int, length);
    QFETCH(QString, label);
    QCOMPARE(NoteImportDialog::candidate_label({0, QString(length, 'w'), "heading"}), label);
}

// The moc include after this must stay: the Q_OBJECT class is defined in this .cpp, so its
// generated code has to be compiled here, where the class is known.
TORVEL_TEST_MAIN(tst_NoteImport)
#include "tst_note_import.moc"
