// Objective: the screenplay editor moves between elements on Tab and Enter as screenwriters
// expect, lays each element out on the character grid, stores its text so that every element is
// recognised again after a zoom or a font change, zooms its grid, and keeps its own undo history.
// Runs on real documents with the shipped screenplay fonts registered from the staged folder.
#include "screenplay_fixture.h"

#include "interchange/screenplay_html.h"
#include "model/font_tables.h"
#include "support/test_main.h"
#include "writer/screenplay_fonts.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QtTest>

namespace {

// One paragraph for each of the six elements, plus a second action at the end. Other tests address
// it by position: paragraph 2 is the cue whose margin they measure, and paragraph 6 is the last
// action, so a change of order here breaks them.
const QStringList WHOLE_SCENE{
    "Scene Heading: INT. DOCK - NIGHT", "Action: Rain on the boards.", "Character: ANN",  "Parenthetical: (quietly)",
    "Dialogue: Not tonight.",           "Transition: CUT TO:",         "Action: Morning."};

// Records the key presses first and the typed text after them; nothing reaches an editor until the
// list is simulated. A key that must follow the typed text has to be added by the caller, as the
// rows with enter_b_tab and bracketed do.
QTestEventList clicks(const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys, const QString& typed = {})
{
    QTestEventList events;
    for (const auto& [key, modifiers] : keys)
        events.addKeyClick(key, modifiers);
    if (!typed.isEmpty())
        events.addKeyClicks(typed);
    return events;
}

constexpr Qt::KeyboardModifiers NONE = Qt::NoModifier;
constexpr Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier;

// The elements of stored text as another reader of the project sees them.
QStringList read_back(const QString& html, const ScreenplayMetrics& metrics)
{
    // The lines are built as "element: text", the form WHOLE_SCENE is written in, so the result
    // compares with it directly and no editor takes part in the reading.
    QStringList lines;
    for (const Para& para : screenplay_html_to_paras(html, metrics))
        lines.append(para.type + QStringLiteral(": ") + para.text());
    return lines;
}

// The zoom test measures this font and expects exactly the editor's character width and line
// height. Families, size and style hint therefore have to resolve to the font the editor measures
// its grid with.
QFont base_font(int point_size)
{
    QFont font;
    font.setFamilies({"Courier Prime", "Courier New", "Menlo", "Monaco", "Courier", "monospace"});
    font.setPointSize(point_size);
    font.setStyleHint(QFont::Monospace);
    return font;
}

}  // namespace

// Each test builds its own editors or history, so no text, zoom or undo state passes from one test
// or data row to the next. A slot ending in _data supplies the rows for the slot of the same name.
class tst_ScreenplayEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void a_new_editor_starts_with_a_bold_heading();
    void element_keys_data();
    void element_keys();
    void element_layout_data();
    void element_layout();
    void stored_text_is_recognised_after_zoom_and_font_change_data();
    void stored_text_is_recognised_after_zoom_and_font_change();
    void loaded_lower_case_cue_is_upper_cased_in_place();
    void refreshing_elements_changes_no_text();
    void zoom_data();
    void zoom();
    void zoom_sizes_a_fixed_page();
    void font_change_reaches_every_paragraph();
    void without_screenplay_fonts_only_the_stub_is_offered();
    void undo_and_redo_data();
    void undo_and_redo();
    void undo_recognises_elements_after_a_zoom();
    void loading_another_text_starts_a_new_history();
    void history_keeps_two_hundred_snapshots();
};

// The staged folder has to be chosen before the first editor is built, since the tests expect
// shipped families such as Courier Prime to be found.
void tst_ScreenplayEdit::initTestCase() { use_staged_program_folder(); }

void tst_ScreenplayEdit::a_new_editor_starts_with_a_bold_heading()
{
    ScreenplayFixture fixture;
    QCOMPARE(fixture.described(), QStringList{"Scene Heading: "});
    // Typing takes its look from the current character format, so an empty heading has to carry
    // the bold weight here before there is a letter to hold it.
    QCOMPARE(fixture.editor->currentCharFormat().fontWeight(), int(QFont::Bold));
    // Laying out the first empty heading must not count as an edit, or an untouched editor would
    // look as if it had unsaved work.
    QVERIFY(!fixture.editor->document()->isModified());
    // Qt's own undo stack stays off because the editor answers Ctrl+Z from its own snapshots; two
    // histories would compete for the same key.
    QVERIFY(!fixture.editor->document()->isUndoRedoEnabled());
    QVERIFY(fixture.editor->font_families.contains(QStringLiteral("Courier Prime")));
    QCOMPARE(fixture.editor->current_font_family, QStringLiteral("Courier Prime"));
}

// Each row gives a script, a caret position, the keys to press and the script and caret expected
// afterwards. The expected caret is written "paragraph:offset", both counted from 0, so "1:0" is
// the start of the second paragraph.
void tst_ScreenplayEdit::element_keys_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("caret_paragraph");
    QTest::addColumn<int>("caret_offset");  // -1: the paragraph's end
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("caret");

    const auto tab = clicks({{Qt::Key_Tab, NONE}});
    const auto enter = clicks({{Qt::Key_Return, NONE}});
    const auto shift_enter = clicks({{Qt::Key_Return, SHIFT}});

    QTest::newRow("Tab: heading to action")
        << QStringList{"Scene Heading: INT. BAR"} << 0 << -1 << tab << QStringList{"Action: INT. BAR"} << "0:8";
    // The caret starts inside the word, at offset 2 of "john", to show that replacing the text
    // with capitals does not throw it to the start or the end.
    QTest::newRow("Tab: action to upper-cased cue")
        << QStringList{"Action: john"} << 0 << 2 << tab << QStringList{"Character: JOHN"} << "0:2";
    QTest::newRow("Tab: cue to dialogue")
        << QStringList{"Character: JOHN"} << 0 << -1 << tab << QStringList{"Dialogue: JOHN"} << "0:4";
    QTest::newRow("Tab: dialogue to action")
        << QStringList{"Dialogue: Hi."} << 0 << -1 << tab << QStringList{"Action: Hi."} << "0:3";
    QTest::newRow("Tab: parenthetical to action")
        << QStringList{"Parenthetical: (beat)"} << 0 << -1 << tab << QStringList{"Action: (beat)"} << "0:6";
    QTest::newRow("Tab: transition to action")
        << QStringList{"Transition: CUT TO:"} << 0 << -1 << tab << QStringList{"Action: CUT TO:"} << "0:7";
    QTest::newRow("Enter after a heading: action") << QStringList{"Scene Heading: INT. BAR"} << 0 << -1 << enter
                                                   << QStringList{"Scene Heading: INT. BAR", "Action: "} << "1:0";
    // One Enter adds two paragraphs: number 1 stays blank as the gap and number 2 takes the caret,
    // hence "2:0".
    QTest::newRow("Enter after action leaves a blank line")
        << QStringList{"Action: A dog runs."} << 0 << -1 << enter
        << QStringList{"Action: A dog runs.", "Action: ", "Action: "} << "2:0";
    // Enter leaves the caret in paragraph 2 below the blank one. Tab makes that paragraph a cue
    // and removes the blank, so the cue moves up to paragraph 1.
    QTest::newRow("then Tab takes the blank line back for a cue")
        << QStringList{"Action: A dog runs."} << 0 << -1 << clicks({{Qt::Key_Return, NONE}, {Qt::Key_Tab, NONE}})
        << QStringList{"Action: A dog runs.", "Character: "} << "1:0";
    // The paragraph holding the caret is already blank, so Enter adds one paragraph and not two.
    QTest::newRow("Enter on a blank action: no blank line")
        << QStringList{"Action: Run.", "Action: "} << 1 << -1 << enter
        << QStringList{"Action: Run.", "Action: ", "Action: "} << "2:0";
    QTest::newRow("Shift+Enter on an action: no blank line")
        << QStringList{"Action: Run."} << 0 << -1 << shift_enter << QStringList{"Action: Run.", "Action: "} << "1:0";
    QTest::newRow("Enter after a cue: dialogue")
        << QStringList{"Character: ANN"} << 0 << -1 << enter << QStringList{"Character: ANN", "Dialogue: "} << "1:0";
    // Tab on a cue normally gives dialogue, as the row "Tab: cue to dialogue" shows. Directly
    // after the Enter that ended a dialogue line it gives an action instead, so the writer can
    // leave the conversation with two keys.
    QTest::newRow("Enter after dialogue: a cue, which Tab turns to action")
        << QStringList{"Character: ANN", "Dialogue: Hi."} << 1 << -1
        << clicks({{Qt::Key_Return, NONE}, {Qt::Key_Tab, NONE}})
        << QStringList{"Character: ANN", "Dialogue: Hi.", "Action: "} << "2:0";
    // The "b" comes between Enter and Tab and uses up the special case of the row above. Tab then
    // follows the ordinary rule from cue to dialogue, and the letter stays the capital it became
    // while the paragraph was a cue.
    QTestEventList enter_b_tab = clicks({{Qt::Key_Return, NONE}}, QStringLiteral("b"));
    enter_b_tab.addKeyClick(Qt::Key_Tab);
    QTest::newRow("the dialogue flag lasts one key")
        << QStringList{"Character: ANN", "Dialogue: Hi."} << 1 << -1 << enter_b_tab
        << QStringList{"Character: ANN", "Dialogue: Hi.", "Dialogue: B"} << "2:1";
    // The paragraph changes its element but keeps its lower-case text, and the action after it
    // comes without the blank line that Enter on an ordinary action leaves.
    QTest::newRow("Enter on an action ending in a colon: transition")
        << QStringList{"Action: cut to:"} << 0 << -1 << enter << QStringList{"Transition: cut to:", "Action: "}
        << "1:0";
    // The caret stands at offset 3, inside "she", yet the line is not split: the colon at the
    // paragraph's end decides, and the new action opens below the whole text.
    QTest::newRow("any words and a colon") << QStringList{"Action: she says:"} << 0 << 3 << enter
                                           << QStringList{"Transition: she says:", "Action: "} << "1:0";
    // "(quietly)" has nine characters, so its closing bracket sits at offset 8. Enter from offset
    // 2 only moves the caret there and adds no paragraph.
    QTest::newRow("Enter inside a parenthetical goes to its bracket")
        << QStringList{"Parenthetical: (quietly)"} << 0 << 2 << enter << QStringList{"Parenthetical: (quietly)"}
        << "0:8";
    // The caret is still in front of the closing bracket. The bracket must stay with its own
    // paragraph and not be carried down into the new cue.
    QTest::newRow("Enter at the bracket: a cue") << QStringList{"Parenthetical: (quietly)"} << 0 << 8 << enter
                                                 << QStringList{"Parenthetical: (quietly)", "Character: "} << "1:0";
    QTest::newRow("Shift+Enter at the bracket: dialogue")
        << QStringList{"Parenthetical: (quietly)"} << 0 << 8 << shift_enter
        << QStringList{"Parenthetical: (quietly)", "Dialogue: "} << "1:0";
    // The new paragraph comes with both brackets and the caret between them, at offset 1, ready
    // for the words.
    QTest::newRow("Shift+Enter in dialogue opens a parenthetical")
        << QStringList{"Dialogue: Hi."} << 0 << -1 << shift_enter << QStringList{"Dialogue: Hi.", "Parenthetical: ()"}
        << "1:1";
    // An empty dialogue line is converted where it stands; adding a paragraph would leave an empty
    // line between the cue and the parenthetical.
    QTest::newRow("Shift+Enter on an empty dialogue line makes it the parenthetical")
        << QStringList{"Character: ANN", "Dialogue: "} << 1 << 0 << shift_enter
        << QStringList{"Character: ANN", "Parenthetical: ()"} << "1:1";
    // Typing begins in paragraph 2. Recognising the heading removes the blank paragraph 1, so the
    // heading becomes paragraph 1, and "INT. K" puts the caret at offset 6.
    QTest::newRow("int. makes a heading and drops the blank line above")
        << QStringList{"Action: He waits.", "Action: ", "Action: "} << 2 << 0 << clicks({}, QStringLiteral("int. k"))
        << QStringList{"Action: He waits.", "Scene Heading: INT. K"} << "1:6";
    // Shift+Enter opens "()", the writer then types a full pair of brackets, and the last
    // Shift+Enter leaves the parenthetical. One pair has to remain, not "((whispering))".
    QTestEventList bracketed = clicks({{Qt::Key_Return, SHIFT}}, QStringLiteral("(whispering)"));
    bracketed.addKeyClick(Qt::Key_Return, SHIFT);
    QTest::newRow("brackets typed into a parenthetical step over its own")
        << QStringList{"Dialogue: Hi."} << 0 << -1 << bracketed
        << QStringList{"Dialogue: Hi.", "Parenthetical: (whispering)", "Dialogue: "} << "2:0";
    // Offset 3 lies between "(as" and "ide)", away from the paragraph's own brackets, so both
    // typed brackets go in as text and the caret moves on three places to 6.
    QTest::newRow("a bracket inside a parenthetical is typed")
        << QStringList{"Parenthetical: (aside)"} << 0 << 3 << clicks({}, QStringLiteral("(x)"))
        << QStringList{"Parenthetical: (as(x)ide)"} << "0:6";
    QTest::newRow("cues are typed in capitals")
        << QStringList{"Character: "} << 0 << 0 << clicks({}, QStringLiteral("ann")) << QStringList{"Character: ANN"}
        << "0:3";
}

void tst_ScreenplayEdit::element_keys()
{
    QFETCH(QStringList, script);
    QFETCH(int, caret_paragraph);
    QFETCH(int, caret_offset);
    QFETCH(QTestEventList, events);
    QFETCH(QStringList, expected);
    QFETCH(QString, caret);
    ScreenplayFixture fixture;
    fixture.write(script);
    fixture.place_caret(caret_paragraph, caret_offset);

    // The events go to the widget as key presses, so they pass through the editor's own key
    // handling and act in the order they were recorded.
    events.simulate(fixture.editor.get());

    QCOMPARE(fixture.described(), expected);
    QCOMPARE(fixture.caret(), caret);
}

// Objective: each element takes its margins, space above, alignment and weight from the grid.
void tst_ScreenplayEdit::element_layout_data()
{
    // Margins are given in character columns and the space above in text lines, so the expected
    // values hold whatever pixel size the font has on the machine.
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("left_columns");
    QTest::addColumn<int>("right_columns");
    QTest::addColumn<double>("top_lines");
    QTest::addColumn<bool>("aligned_right");
    QTest::addColumn<bool>("bold");

    QTest::newRow("heading") << "Scene Heading: EXT. SEA" << 0 << 0 << 1.0 << false << true;
    QTest::newRow("action after action") << "Action: Waves." << 0 << 0 << 0.0 << false << false;
    QTest::newRow("cue") << "Character: ANN" << 22 << 0 << 0.5 << false << false;
    // On the sixty-column line that the fixed page test measures, 11 columns on the left and 13 on
    // the right leave 60 - 11 - 13 = 36 columns for dialogue. The parenthetical below keeps 60 -
    // 15 - 13 = 32.
    QTest::newRow("dialogue") << "Dialogue: Hello." << 11 << 13 << 0.0 << false << false;
    QTest::newRow("parenthetical") << "Parenthetical: (softly)" << 15 << 13 << 0.0 << false << false;
    QTest::newRow("transition") << "Transition: CUT TO:" << 0 << 0 << 0.0 << true << false;
}

void tst_ScreenplayEdit::element_layout()
{
    QFETCH(QString, paragraph);
    QFETCH(int, left_columns);
    QFETCH(int, right_columns);
    QFETCH(double, top_lines);
    QFETCH(bool, aligned_right);
    QFETCH(bool, bold);
    ScreenplayFixture fixture;
    // An action goes in first so that the paragraph under test follows another one; its space
    // above is then the space between two elements, not that at the top of the page.
    fixture.write({"Action: Before.", paragraph});

    const QTextBlock block = fixture.editor->document()->lastBlock();
    const QTextBlockFormat format = block.blockFormat();
    const ScreenplayGrid& grid = fixture.editor->grid();
    QCOMPARE(format.leftMargin(), left_columns * grid.char_width);
    QCOMPARE(format.rightMargin(), right_columns * grid.char_width);
    QCOMPARE(format.topMargin(), top_lines * grid.line_height);
    QCOMPARE(format.bottomMargin(), 0.0);
    QCOMPARE(bool(format.alignment() & Qt::AlignRight), aligned_right);
    // A cursor reports the format of the character before it, so it moves one place into the
    // paragraph to read the format of the first letter.
    QTextCursor inside(block);
    inside.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(inside.charFormat().fontWeight() == QFont::Bold, bold);
    QCOMPARE(inside.charFormat().fontFamilies().toStringList(), QStringList{"Courier Prime"});
}

// Objective: whatever the zoom and font when the text is stored, both the editor and the other
// readers of stored text recognise every element again, also when reading at another zoom.
void tst_ScreenplayEdit::stored_text_is_recognised_after_zoom_and_font_change_data()
{
    // The rows vary the zoom at storing, the font and the zoom at reading apart from each other,
    // and the last one changes the three together.
    QTest::addColumn<int>("zoom_when_stored");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("zoom_when_read");

    QTest::newRow("as at start") << 100 << "Courier Prime" << 100;
    QTest::newRow("stored zoomed in") << 175 << "Courier Prime" << 100;
    QTest::newRow("stored zoomed out") << 50 << "Courier Prime" << 100;
    QTest::newRow("another font") << 100 << "Torvel Nova" << 100;
    QTest::newRow("another font, zoomed, read zoomed") << 150 << "Courier Prime Sans" << 75;
}

// One editor writes and stores, a second one that has never seen the text reads it. The elements
// can therefore come only from the stored HTML, not from anything the first editor still holds.
void tst_ScreenplayEdit::stored_text_is_recognised_after_zoom_and_font_change()
{
    QFETCH(int, zoom_when_stored);
    QFETCH(QString, font);
    QFETCH(int, zoom_when_read);
    ScreenplayFixture writer;
    writer.write(WHOLE_SCENE);
    writer.editor->set_zoom_level(zoom_when_stored);
    writer.editor->_on_font_changed(font);
    QCOMPARE(writer.editor->current_font_family, font);

    const QString stored = writer.editor->stored_html();

    // The stored margins are those of the stored grid, whatever the zoom.
    QTextDocument as_stored;
    // A plain document has no grid and no zoom of its own, so it shows the margins just as the
    // HTML carries them.
    as_stored.setHtml(stored);
    const QTextBlock cue = as_stored.findBlockByNumber(2);
    // The comparison is with stored_grid() and not grid(), which follows the zoom. The tolerance
    // of under one pixel leaves room for a margin written in rounded pixels.
    QVERIFY(std::abs(cue.blockFormat().leftMargin() - writer.editor->stored_grid().character_left_px()) < 1);

    ScreenplayFixture reader;
    // The zoom is set before loading, so the text arrives in an editor whose grid already differs
    // from the stored one. Recognition has to work from the stored widths and not from those on
    // screen.
    reader.editor->set_zoom_level(zoom_when_read);
    reader.editor->load_stored_html(stored);
    // Loading comes first because this step works out each paragraph's element from the margins
    // that were loaded.
    reader.editor->restore_block_data_from_margins();
    QCOMPARE(reader.described(), WHOLE_SCENE);
    // The second reader gets the same HTML without an editor. If its rules drift from the
    // editor's, the same scene would be read as different elements in different places.
    QCOMPARE(read_back(stored, writer.editor->screenplay_metrics()), WHOLE_SCENE);
}

// Shows both ways an element is found: the middle paragraph is a cue by its left margin, while
// "int. bar" has no margin and is a heading by its opening word. Both are turned into capitals,
// and the plain action is left alone.
void tst_ScreenplayEdit::loaded_lower_case_cue_is_upper_cased_in_place()
{
    ScreenplayFixture fixture;
    const int cue_left = qRound(fixture.editor->stored_grid().character_left_px());
    fixture.editor->setHtml(
        QStringLiteral("<p>He turns.</p><p style=\"margin-left:%1px\">john (o.s.)</p><p>int. bar</p>").arg(cue_left));
    fixture.editor->restore_block_data_from_margins();
    QCOMPARE(fixture.described(),
             (QStringList{"Action: He turns.", "Character: JOHN (O.S.)", "Scene Heading: INT. BAR"}));
}

// The counterpart of the test above: the same kinds of paragraph are recognised, but "int. bar"
// and "john" keep their lower case. After an undo the text must be what the snapshot held, so this
// path may only label paragraphs.
void tst_ScreenplayEdit::refreshing_elements_changes_no_text()
{
    ScreenplayFixture fixture;
    const int cue_left = qRound(fixture.editor->stored_grid().character_left_px());
    const QString html =
        QStringLiteral(
            "<p>int. bar</p><p style=\"-qt-paragraph-type:empty\"><br /></p><p style=\"margin-left:%1px\">john</p>")
            .arg(cue_left);
    fixture.editor->setHtml(html);
    // Taken after setHtml, because Qt writes HTML in its own form; comparing with the source
    // string would show differences that the refresh did not cause.
    const QString before = fixture.editor->document()->toHtml();

    fixture.editor->refresh_block_data_after_undo();

    QCOMPARE(fixture.described(), (QStringList{"Scene Heading: int. bar", "Action: ", "Character: john"}));
    // Only the elements the paragraphs now carry are new.
    static const QRegularExpression CARRIED(QStringLiteral(" -qt-user-state:\\d+;"));
    // The carried element shows up in Qt's HTML as the block's user state, so it is taken out of
    // both sides. The remove call changes its string in place, hence the copy of the constant
    // before.
    QCOMPARE(fixture.editor->document()->toHtml().remove(CARRIED), QString(before).remove(CARRIED));
}

void tst_ScreenplayEdit::zoom_data()
{
    // The expected sizes follow from 12 points at 100 %: 150 % gives 18. Requests are held between
    // 50 and 200, so 30 is treated as 50 and gives 6 points, and 400 as 200 and gives 24.
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("point_size");
    QTest::addColumn<bool>("modified");

    QTest::newRow("150 %") << 150 << 150 << 18 << false;
    QTest::newRow("below the range") << 30 << 50 << 6 << true;
    QTest::newRow("above the range") << 400 << 200 << 24 << false;
    QTest::newRow("a half point rounds to even") << 110 << 110 << 13 << true;
}

void tst_ScreenplayEdit::zoom()
{
    QFETCH(int, percent);
    QFETCH(int, zoom);
    QFETCH(int, point_size);
    QFETCH(bool, modified);
    ScreenplayFixture fixture;
    fixture.write(WHOLE_SCENE);
    // Set after writing the script, which changes the document itself. The rows use both values,
    // so neither a zoom that marks the text as changed nor one that wipes an existing mark would
    // pass.
    fixture.editor->document()->setModified(modified);

    fixture.editor->set_zoom_level(percent);

    QCOMPARE(fixture.editor->zoom_percent(), zoom);
    QCOMPARE(fixture.editor->current_font_point_size, double(point_size));
    // Measured here independently of the editor, so the grid is checked against real font metrics
    // and not against its own numbers.
    const QFontMetricsF metrics(base_font(point_size));
    QCOMPARE(fixture.editor->char_width(), metrics.averageCharWidth());
    QCOMPARE(fixture.editor->line_height(), metrics.lineSpacing());
    QCOMPARE(fixture.editor->document()->isModified(), modified);
    // Margins and text follow the new grid.
    const QTextBlock cue = fixture.editor->document()->findBlockByNumber(2);
    QCOMPARE(cue.blockFormat().leftMargin(), 22 * metrics.averageCharWidth());
    QCOMPARE(QTextCursor(cue).block().begin().fragment().charFormat().fontPointSize(), double(point_size));
    // The space left of the text scales with the zoom from 80 pixels at 100 %: 120 at 150 %, 40 at
    // 50 %. The frame's width is taken off first because it does not scale.
    QCOMPARE(fixture.editor->viewport()->geometry().left() - fixture.editor->frameWidth(), qRound(80 * zoom / 100.0));
}

void tst_ScreenplayEdit::zoom_sizes_a_fixed_page()
{
    // Declared before the page so that it is destroyed after it: the page deletes the editor as
    // its child, and the editor was given a pointer to this host.
    FakeWriterHost host;
    QWidget page;
    // The policy is set before the editor is created, so the page is already fixed in width when
    // the editor first meets it.
    page.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* editor = new ScreenplayEdit(&host, &page);
    editor->set_zoom_level(150);
    // Sixty character columns at the zoomed width plus 190 pixels scaled by the same zoom, which
    // is 285 at 150 %. Minimum and maximum both take this value, so the page can neither shrink
    // nor grow.
    const int expected = qRound(60 * editor->char_width() + 190 * 1.5);
    QCOMPARE(page.minimumWidth(), expected);
    QCOMPARE(page.maximumWidth(), expected);
    // Sixty columns fit on a line, and the sixty-first wraps.
    page.show();
    // 58 letters, a space and "y" make exactly 60 columns. The space gives the line a place to
    // break, so in the 61-column text below the "y" alone moves to a second line.
    editor->setPlainText(QString(58, 'x') + QStringLiteral(" y"));
    // Asking for the size makes Qt finish the layout; without it the line count could be read
    // before the lines exist.
    editor->document()->size();
    QCOMPARE(editor->document()->begin().layout()->lineCount(), 1);
    editor->setPlainText(QString(59, 'x') + QStringLiteral(" y"));
    editor->document()->size();
    QCOMPARE(editor->document()->begin().layout()->lineCount(), 2);
}

void tst_ScreenplayEdit::font_change_reaches_every_paragraph()
{
    ScreenplayFixture fixture;
    fixture.write(WHOLE_SCENE);
    // An unknown name has to leave the current family as it was, so a font that is no longer
    // offered cannot strip the script of its look.
    fixture.editor->_on_font_changed(QStringLiteral("No Such Font"));
    QCOMPARE(fixture.editor->current_font_family, QStringLiteral("Courier Prime"));

    fixture.editor->_on_font_changed(QStringLiteral("Torvel Nova"));

    // The family name a font file registers under can differ from the name the writer picks, so
    // the expected name is asked for. The check for an empty name keeps the loop below from
    // comparing against nothing.
    const QString family = screenplay_font_faces(QStringLiteral("Torvel Nova")).regular_family;
    QVERIFY(!family.isEmpty());
    for (QTextBlock block = fixture.editor->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontFamilies().toStringList(), QStringList{family});
    // Covers text not yet typed: new letters take the current format, which must change along with
    // the existing paragraphs.
    QCOMPARE(fixture.editor->currentCharFormat().fontFamilies().toStringList(), QStringList{family});
}

void tst_ScreenplayEdit::without_screenplay_fonts_only_the_stub_is_offered()
{
    // Two ways for a family to be incomplete: the first names files in a folder that is not there,
    // the second has a regular face but no bold one. Neither is offered, and the stub name stands
    // in so that the list is not empty.
    const FontTable missing{{"Courier Prime", {{"regular", "fonts/none/a.ttf"}, {"bold", "fonts/none/b.ttf"}}},
                            {"Half There", {{"regular", "fonts/screenplay/Courier Prime/Courier-Prime Regular.ttf"}}}};
    QCOMPARE(available_screenplay_fonts(missing), QStringList{"System Mono"});
    QVERIFY(!screenplay_font_faces(QStringLiteral("System Mono")).loaded());
    QCOMPARE(screenplay_font_families().size(), font_tables().SCREENPLAY_FONTS.entries().size());
    // Every shipped family registers when it is first asked for.
    for (const QString& family : screenplay_font_families())
        QVERIFY2(screenplay_font_faces(family).loaded(), qPrintable(family));
}

// Objective: Ctrl+Z returns to the snapshot taken before the last Tab, Enter, Delete, Backspace
// or Space, with the elements and the caret of then; Ctrl+Shift+Z and Ctrl+Y go forward again;
// an edit after an undo forgets what was undone.
void tst_ScreenplayEdit::undo_and_redo_data()
{
    // The rows start from two actions, "john" and "He runs.", with the caret after "john" at
    // "0:4".
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("caret");

    // Adds Ctrl to a key, with room for a further modifier, so that Ctrl+Shift+Z can be written in
    // the same list as plain keys.
    const auto ctrl = [](Qt::Key key, Qt::KeyboardModifiers more = Qt::NoModifier) {
        return std::pair{key, Qt::KeyboardModifiers(Qt::ControlModifier | more)};
    };
    QTest::newRow("Tab undone") << clicks({{Qt::Key_Tab, NONE}, ctrl(Qt::Key_Z)})
                                << QStringList{"Action: john", "Action: He runs."} << "0:4";
    QTest::newRow("Tab undone and redone with Ctrl+Shift+Z")
        << clicks({{Qt::Key_Tab, NONE}, ctrl(Qt::Key_Z), ctrl(Qt::Key_Z, SHIFT)})
        << QStringList{"Character: JOHN", "Action: He runs."} << "0:4";
    QTest::newRow("redone with Ctrl+Y") << clicks({{Qt::Key_Tab, NONE}, ctrl(Qt::Key_Z), ctrl(Qt::Key_Y)})
                                        << QStringList{"Character: JOHN", "Action: He runs."} << "0:4";
    // Tab makes the cue and Enter opens a dialogue line below it, each behind its own snapshot.
    // The first undo takes back the Enter and the second the Tab.
    QTest::newRow("two steps back") << clicks(
        {{Qt::Key_Tab, NONE}, {Qt::Key_Return, NONE}, ctrl(Qt::Key_Z), ctrl(Qt::Key_Z)})
                                    << QStringList{"Action: john", "Action: He runs."} << "0:4";
    QTest::newRow("Backspace undone") << clicks({{Qt::Key_Backspace, NONE}, ctrl(Qt::Key_Z)})
                                      << QStringList{"Action: john", "Action: He runs."} << "0:4";
    // Space takes a new snapshot after the undo, which drops the undone Tab. Ctrl+Y then finds
    // nothing, and the typed space and the caret at offset 5 remain.
    QTest::newRow("an edit after an undo forgets the redo")
        << clicks({{Qt::Key_Tab, NONE}, ctrl(Qt::Key_Z), {Qt::Key_Space, NONE}, ctrl(Qt::Key_Y)})
        << QStringList{"Action: john ", "Action: He runs."} << "0:5";
    // Also shows that filling the editor with the script leaves no snapshot behind; otherwise
    // Ctrl+Z would take the script away.
    QTest::newRow("nothing to undo") << clicks({ctrl(Qt::Key_Z), ctrl(Qt::Key_Y)})
                                     << QStringList{"Action: john", "Action: He runs."} << "0:4";
}

void tst_ScreenplayEdit::undo_and_redo()
{
    QFETCH(QTestEventList, events);
    QFETCH(QStringList, expected);
    QFETCH(QString, caret);
    ScreenplayFixture fixture;
    fixture.write({"Action: john", "Action: He runs."});
    fixture.place_caret(0, -1);

    events.simulate(fixture.editor.get());

    QCOMPARE(fixture.described(), expected);
    QCOMPARE(fixture.caret(), caret);
}

// The snapshot holds margins from the 100 % grid while the editor stands at 175 % when it comes
// back. Undo has to recognise the elements by the old widths and then lay them out by the new
// ones.
void tst_ScreenplayEdit::undo_recognises_elements_after_a_zoom()
{
    ScreenplayFixture fixture;
    fixture.write(WHOLE_SCENE);
    fixture.place_caret(6, -1);
    QTest::keyClick(fixture.editor.get(), Qt::Key_Return);  // snapshot at 100 %
    fixture.editor->set_zoom_level(175);
    // Cleared so that the last check proves the undo itself marks the document as changed.
    fixture.editor->document()->setModified(false);

    QTest::keyClick(fixture.editor.get(), Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(fixture.described(), WHOLE_SCENE);
    const QTextBlock cue = fixture.editor->document()->findBlockByNumber(2);
    // Compared with grid(), the grid on screen, because the restored cue must line up at the
    // present zoom and not at that of the snapshot.
    QCOMPARE(cue.blockFormat().leftMargin(), fixture.editor->grid().character_left_px());
    QVERIFY(fixture.editor->document()->isModified());
}

void tst_ScreenplayEdit::loading_another_text_starts_a_new_history()
{
    ScreenplayFixture fixture;
    fixture.write({"Action: First scene."});
    QTest::keyClick(fixture.editor.get(), Qt::Key_Space);
    // Makes sure there is something to undo. With an empty history the last check would pass even
    // if loading kept the old one.
    QCOMPARE(fixture.editor->undo_history().undo_count(), 1);

    ScreenplayFixture other;
    other.write({"Character: BOB"});
    const QString second_scene = other.editor->stored_html();
    fixture.editor->load_stored_html(second_scene);
    fixture.editor->restore_block_data_from_margins();
    // Cleared last, once the new text and its elements are in place. A snapshot left over from the
    // first scene would let Ctrl+Z put that scene's text into the second.
    fixture.editor->_clear_undo_history();
    QTest::keyClick(fixture.editor.get(), Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(fixture.described(), QStringList{"Character: BOB"});
}

void tst_ScreenplayEdit::history_keeps_two_hundred_snapshots()
{
    ScreenplayUndoHistory history;
    // The loop includes the limit itself, so it pushes 201 different texts, "0" to "200", one more
    // than the history holds.
    for (int i = 0; i <= ScreenplayUndoHistory::_undo_max; ++i)
        history.push({QString::number(i), i, {}});
    // The text equals the newest snapshot and only the caret differs, 0 in place of 200, so a
    // caret movement alone does not use up a step.
    history.push({QString::number(ScreenplayUndoHistory::_undo_max), 0, {}});  // unchanged text: no snapshot
    QCOMPARE(history.undo_count(), 200);

    QString oldest;
    // Each undo hands in the present state, which is kept for redo, and the loop ends when no
    // snapshot is left. The 200 successful steps give 200 redo entries; the last, empty call adds
    // none.
    while (const std::optional<ScreenplaySnapshot> snapshot = history.undo({QStringLiteral("now"), 0, {}}))
        oldest = snapshot->html;
    QCOMPARE(oldest, QStringLiteral("1"));  // the first of 201 was dropped
    QCOMPARE(history.redo_count(), 200);
    // A new edit makes the undone states unreachable, so the redo side must be empty at once.
    history.push({QStringLiteral("edit"), 0, {}});
    QCOMPARE(history.redo_count(), 0);
}

TORVEL_TEST_MAIN(tst_ScreenplayEdit)
#include "tst_screenplay_edit.moc"
