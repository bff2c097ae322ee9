// Objective: the inline styled box is told apart from ordinary tables in live documents and in
// saved scene HTML, recreated by Qt's HTML reader from its start-tag attributes, keeps its upper
// and lower rows single-line and italic through keys, pastes and repairs (a repair joining the
// writer's last edit, so one undo takes back both), and its saved cells read back as text lines.
#include "fake_writer_host.h"

#include "support/test_main.h"
#include "writer/inline_styled_box.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

// Checks the box helpers at three levels: plain strings of saved markup, a bare QTextDocument or
// QTextEdit, and a SceneEditor on a fake host. Qt Test pairs a slot with the one of the same name
// ending in _data and runs it once per row, so a new case is usually just a new row. The live
// tests build their box from one HTML template, find it again as the first table and then act on a
// cell. Tests share no document or editor, so their order is free. The undo tests rely on the
// loader emptying the history first.
class tst_InlineStyledBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void attribute_values_data();
    void attribute_values();
    void saved_start_tags_data();
    void saved_start_tags();
    void saved_cell_lines_data();
    void saved_cell_lines();
    void cell_lines_of_odd_markup_data();
    void cell_lines_of_odd_markup();
    void the_reader_recreates_a_box_from_its_attributes();
    void live_tables_data();
    void live_tables();
    void rows_at_the_caret();
    void the_normaliser_keeps_the_box_look_through_a_save();
    void box_look_and_row_rules();
    void paste_follows_the_row_data();
    void paste_follows_the_row();
    void paste_outside_a_box_does_nothing();
    void repair_joins_the_last_edit_data();
    void repair_joins_the_last_edit();
    void no_repair_right_after_an_undo();
    void enter_moves_through_the_box_data();
    void enter_moves_through_the_box();
    void typing_in_a_text_row_is_italic();
    void body_format_comes_from_the_scene_editor();
};

namespace {

// One table row with one cell. The text goes in unescaped, so a caller may pass markup such as a
// highlighted span.
const QString PLAIN_CELL_ROW = QStringLiteral("<tr><td>%1</td></tr>");

// A document holding "Before", a box with the three given texts, and "After".
QString box_document_html(const QString& upper, const QString& message, const QString& lower)
{
    // The four values go in through a single arg() call, which fills the markers in one pass.
    // Chained calls would scan text already inserted, and a percent sign followed by a digit there
    // would be taken for a marker. The paragraph before the table also matters: several tests use
    // the start of the document as a place outside the box.
    return QStringLiteral("<p>Before</p><table %1>%2%3%4</table><p>After</p>")
        .arg(styled_box_table_attrs(), PLAIN_CELL_ROW.arg(upper), PLAIN_CELL_ROW.arg(message),
             PLAIN_CELL_ROW.arg(lower));
}

QTextTable* first_table(const QTextDocument& document)
{
    // Looks at direct children of the root frame, so a table nested in another table's cell is not
    // found. The document keeps ownership of the result, which is valid as long as the table stays
    // in it.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// An editor showing a box in its full look, the caret at the end of row `row`.
void load_box(QTextEdit& editor, int row, const QString& upper = QStringLiteral("up"),
              const QString& message = QStringLiteral("message"), const QString& lower = QStringLiteral("down"))
{
    // The texts are read as HTML, so a plain text must not hold an unescaped bracket or ampersand.
    editor.document()->setHtml(box_document_html(upper, message, lower));
    QTextTable* table = first_table(*editor.document());
    // QVERIFY returns from the enclosing function when it fails, which is why this helper returns
    // void.
    QVERIFY(table);
    apply_styled_box_format(table);
    // Formatting the table is itself an undoable edit. With the history emptied here, a later undo
    // or step count in a test sees just what that test did.
    editor.document()->clearUndoRedoStacks();
    // The end of the cell, so pasted text lands behind the existing text: "up" and "first" become
    // "upfirst".
    editor.setTextCursor(table->cellAt(row, 0).lastCursorPosition());
}

// One entry per text block in the cell. An empty cell still holds one block and gives a list with
// one empty string, so the list length is the paragraph count that the single-line rule is about.
QStringList cell_paragraphs(QTextTable* table, int row)
{
    QStringList paragraphs;
    const QTextTableCell cell = table->cellAt(row, 0);
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        paragraphs.append(it.currentBlock().text());
    return paragraphs;
}

// Checks character formats fragment by fragment, so one upright or highlighted word is enough for
// false. A cell without text has no fragments and gives true. The cell's own background is a
// separate format and is not looked at here.
bool all_italic_without_background(const QTextTableCell& cell)
{
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        for (auto fragment = it.currentBlock().begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.fontItalic() || format.hasProperty(QTextFormat::BackgroundBrush))
                return false;
        }
    return true;
}

}  // namespace

// Qt Test calls initTestCase once before the first test, so the folder is set before a SceneEditor
// is built.
void tst_InlineStyledBox::initTestCase() { use_staged_program_folder(); }

void tst_InlineStyledBox::attribute_values_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The first row passes a whole start tag and the next one bare attributes; the reader has to
    // take both.
    QTest::newRow("double quotes, lower-cased") << R"(<table bgcolor="#F5F5F5">)"
                                                << "bgcolor"
                                                << "#f5f5f5";
    QTest::newRow("single quotes") << "width='100%' cellspacing='3'"
                                   << "cellspacing"
                                   << "3";
    QTest::newRow("unquoted, up to the bracket") << "<table cellspacing=3>"
                                                 << "cellspacing"
                                                 << "3";
    QTest::newRow("name in capitals, spaces round =") << "CellSpacing = \"2\""
                                                      << "cellspacing"
                                                      << "2";
    // A repeated attribute keeps its first value, as HTML readers do.
    QTest::newRow("the first of two") << "border=1 border=2"
                                      << "border"
                                      << "1";
    // The name has to match as a whole. A plain substring search would find bgcolor inside
    // data-bgcolor and take an unrelated table for a box.
    QTest::newRow("a longer name is another attribute") << "data-bgcolor=\"#f5f5f5\""
                                                        << "bgcolor"
                                                        << "";
    QTest::newRow("absent") << "width=\"100%\""
                            << "cellspacing"
                            << "";
}

void tst_InlineStyledBox::attribute_values()
{
    QFETCH(QString, attrs);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(styled_box_attr(attrs, name), value);
}

void tst_InlineStyledBox::saved_start_tags_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<bool>("is_box");
    QTest::newRow("as the editor saves it")
        << R"( cellspacing="3" cellpadding="8" bgcolor="#f5f5f5" width="100%")" << true;
    // Neither padding nor width is given here, yet the table counts as a box: spacing and
    // background decide.
    QTest::newRow("background in capitals") << R"(cellspacing="3" bgcolor="#F5F5F5")" << true;
    // The spacing is compared as a number with a tolerance of about 0.01: 3.005 is off by 0.005
    // and passes, while 3.1 in the next row is off by 0.1 and fails.
    QTest::newRow("spacing within a hundredth") << R"(cellspacing="3.005" bgcolor="#f5f5f5")" << true;
    QTest::newRow("spacing off by a tenth") << R"(cellspacing="3.1" bgcolor="#f5f5f5")" << false;
    QTest::newRow("no spacing attribute") << R"(cellpadding="8" bgcolor="#f5f5f5")" << false;
    // A value that cannot be read as a number is a refusal, even with the right background.
    QTest::newRow("spacing that is not a number") << R"(cellspacing="three" bgcolor="#f5f5f5")" << false;
    QTest::newRow("another background") << R"(cellspacing="3" bgcolor="#ffffff")" << false;
    QTest::newRow("a plain table") << R"(cellspacing="0" cellpadding="6" width="100%")" << false;
}

void tst_InlineStyledBox::saved_start_tags()
{
    QFETCH(QString, attrs);
    QFETCH(bool, is_box);
    QCOMPARE(is_styled_box_table_attrs(attrs), is_box);
}

void tst_InlineStyledBox::saved_cell_lines_data()
{
    QTest::addColumn<QString>("cell_html");
    QTest::addColumn<QStringList>("lines");
    // A paragraph end and four spellings of the br tag each end a line; attributes or a closing
    // slash inside the tag make no difference.
    QTest::newRow("paragraphs and line breaks") << "<p>One</p><p>Two<br>Three<BR/>Four<br class=\"x\" />Five</p>"
                                                << QStringList{"One", "Two", "Three", "Four", "Five"};
    // The picture's tag goes without leaving a space. The single space in the result is the one
    // that stood before the picture.
    QTest::newRow("formatting and pictures go") << "<p><span style=\"font-style:italic;\">Said</span> <img "
                                                   "src=\"a.png\" width=\"3\" height=\"3\" />she</p>"
                                                << QStringList{"Said she"};
    // Named, decimal and hexadecimal entities are decoded, and both forms of the no-break space
    // come out as an ordinary space.
    QTest::newRow("entities and no-break spaces")
        << "<p>&lt;Tom&gt; &amp;&nbsp;Jerry&#160;&#x2014;</p>" << QStringList{"<Tom> & Jerry \u2014"};
    // The space on either side of the removed Insert token stays, hence two spaces after "See".
    // The spaces left at the end of the line are trimmed away.
    QTest::newRow("tokens of any case go")
        << "<p>See [Insert:Map|Full] and [FRAME:Cover] [page:One]</p>" << QStringList{"See  and"};
    // The third paragraph holds just a no-break space. It is dropped like the blank one, so
    // trimming has to come after entities are decoded.
    QTest::newRow("trimmed, empty lines dropped")
        << "<p>  a  </p><p> </p><p>&nbsp;</p><p>b</p>" << QStringList{"a", "b"};
    // Pins the order of steps: tags are removed before entities are decoded. The other way round,
    // the escaped brackets would turn into a tag and be removed with the real ones.
    QTest::newRow("an escaped tag is text") << "<p>&lt;b&gt;bold&lt;/b&gt;</p>" << QStringList{"<b>bold</b>"};
}

void tst_InlineStyledBox::saved_cell_lines()
{
    QFETCH(QString, cell_html);
    QFETCH(QStringList, lines);
    QCOMPARE(styled_box_cell_lines(cell_html), lines);
}

void tst_InlineStyledBox::cell_lines_of_odd_markup_data()
{
    // Markup other writers than Qt's may save: each tag reads as it always has.
    QTest::addColumn<QString>("cell_html");
    QTest::addColumn<QStringList>("lines");
    // White space before the closing bracket is allowed, so a, b, c and d each end a line. The p
    // end tag with an extra word and the unknown tag brx are removed without a break, which joins
    // e, f and g.
    QTest::newRow("line ends in any case and spacing")
        << "<p>a</p >b</P\t>c<br\n/>d<BR>e</p x>f<brx>g</p\n>" << QStringList{"a", "b", "c", "d", "efg"};
    QTest::newRow("a \">\" in the text") << "<p>a > b</p>" << QStringList{"a > b"};
    // The break has to be seen before leftover tags are cut. Cutting from the bare bracket to the
    // next closing one would swallow " 2" together with the break and leave "1 3".
    QTest::newRow("a \"<\" in the text") << "<p>1 < 2<br>3</p>" << QStringList{"1 < 2", "3"};
    // The picture's tag runs on to the second closing bracket, so the break inside it and the x
    // vanish with it and no extra line appears.
    QTest::newRow("a line break inside a picture's tag") << "<img <br>x>y" << QStringList{"y"};
    // Without a closing bracket the last piece is not a tag and stays as text.
    QTest::newRow("a tag that never ends") << "<p>a</p><br" << QStringList{"a", "<br"};
    QTest::newRow("no tags") << "plain &amp; simple" << QStringList{"plain & simple"};
}

void tst_InlineStyledBox::cell_lines_of_odd_markup()
{
    QFETCH(QString, cell_html);
    QFETCH(QStringList, lines);
    QCOMPARE(styled_box_cell_lines(cell_html), lines);
}

// What a paste of a box from elsewhere relies on: Qt's reader turns the attributes into a live box.
void tst_InlineStyledBox::the_reader_recreates_a_box_from_its_attributes()
{
    QTextDocument document;
    // apply_styled_box_format is left out on purpose of the check: the attributes alone must be
    // enough for is_styled_box.
    document.setHtml(box_document_html(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    QTextTable* table = first_table(document);
    QVERIFY(table);
    QVERIFY(is_styled_box(table));
    QCOMPARE(cell_paragraphs(table, STYLED_BOX_MESSAGE), QStringList{"b"});

    // Ties the two recognisers together: the attribute text that makes a live box is also accepted
    // as a saved one. A change to the attributes must keep both true.
    QVERIFY(is_styled_box_table_attrs(styled_box_table_attrs()));
}

void tst_InlineStyledBox::live_tables_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("is_box");
    QTest::newRow("a box") << 3 << 1 << 3.0 << "#f5f5f5" << true;
    // The capitals do not matter here because the name passes through QColor, which keeps the
    // colour and not its spelling. The spacing is off by 0.009, inside the tolerance.
    QTest::newRow("spacing within a hundredth") << 3 << 1 << 3.009 << "#F5F5F5" << true;
    QTest::newRow("other spacing") << 3 << 1 << 2.0 << "#f5f5f5" << false;
    QTest::newRow("no background") << 3 << 1 << 3.0 << "" << false;
    // One step of blue away from the box colour is already another background; the colour has no
    // tolerance.
    QTest::newRow("other background") << 3 << 1 << 3.0 << "#f5f5f6" << false;
    QTest::newRow("four rows") << 4 << 1 << 3.0 << "#f5f5f5" << false;
    QTest::newRow("two columns") << 3 << 2 << 3.0 << "#f5f5f5" << false;
}

void tst_InlineStyledBox::live_tables()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(double, spacing);
    QFETCH(QString, background);
    QFETCH(bool, is_box);
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setCellSpacing(spacing);
    // An empty name leaves the brush unset, which is a different case from a table with some other
    // colour.
    if (!background.isEmpty())
        format.setBackground(QColor(background));
    QTextTable* table = cursor.insertTable(rows, columns, format);
    QCOMPARE(is_styled_box(table), is_box);
    // Null is a valid argument and means no box, so the result of a failed table lookup can be
    // passed straight in.
    QVERIFY(!is_styled_box(nullptr));
}

void tst_InlineStyledBox::rows_at_the_caret()
{
    QTextDocument document;
    document.setHtml(box_document_html(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    QTextTable* table = first_table(document);
    for (const int row : {STYLED_BOX_UPPER, STYLED_BOX_MESSAGE, STYLED_BOX_LOWER}) {
        const StyledBoxRow at = styled_box_row_at(table->cellAt(row, 0).firstCursorPosition());
        QCOMPARE(at.table, table);
        QCOMPARE(at.row, row);
    }
    // Outside a box the answer is a null table with row -1. Callers should test the table before
    // using the row as an index.
    const StyledBoxRow outside = styled_box_row_at(QTextCursor(document.begin()));
    QVERIFY(!outside.table);
    QCOMPARE(outside.row, -1);

    // A plain table is no box, even with the box's shape.
    QTextDocument plain;
    QTextCursor cursor(&plain);
    // Three rows and one column, but a default format without a background brush.
    QTextTable* grid = cursor.insertTable(3, 1);
    QVERIFY(!styled_box_row_at(grid->cellAt(1, 0).firstCursorPosition()).table);
}

// Saved scene text loses table borders; the reloaded box is recognised and looks as before, and
// saving it again gives the same text.
void tst_InlineStyledBox::the_normaliser_keeps_the_box_look_through_a_save()
{
    // Declared before both scene editors and so destroyed after them, since they hold a pointer to
    // it.
    FakeWriterHost host;
    SceneEditor scene(&host);
    scene.load_html(
        box_document_html(QStringLiteral("Letter"), QStringLiteral("Dear Anna,"), QStringLiteral("Paris, 1921")));
    QTextTable* table = first_table(*scene.editor->document());
    QVERIFY(is_styled_box(table));
    // The template is loaded without apply_styled_box_format in this test, so the dashed border
    // must have been put on by load_html.
    QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Dashed);
    QVERIFY(!styled_box_row_needs_repair(table->cellAt(STYLED_BOX_UPPER, 0), STYLED_BOX_UPPER));
    // Restoring the look must not mark the text as changed, or merely opening a scene would count
    // as an edit.
    QVERIFY(!scene.editor->document()->isModified());

    const QString saved = scene.editor->stored_html();
    static const QRegularExpression table_tag(QStringLiteral("<table([^>]*)>"));
    const QRegularExpressionMatch tag = table_tag.match(saved);
    QVERIFY(tag.hasMatch());
    // Captured text is the attribute part of the first table tag. The border is not stored there,
    // so recognition after a reload rests on spacing and background.
    QVERIFY(!tag.captured(1).contains(QStringLiteral("border")));
    QVERIFY(is_styled_box_table_attrs(tag.captured(1)));

    SceneEditor reopened(&host);
    reopened.load_html(saved);
    QVERIFY(is_styled_box(first_table(*reopened.editor->document())));
    // Saving is stable: a second load and save gives the same text, so reopening a scene does not
    // slowly alter it.
    QCOMPARE(reopened.editor->stored_html(), saved);
}

void tst_InlineStyledBox::box_look_and_row_rules()
{
    QTextDocument document;
    // Both the upper row and the message start with a highlight, so the checks below can show it
    // removed from one and kept in the other.
    document.setHtml(box_document_html(QStringLiteral("<span style=\"background:#ff0\">up</span>"),
                                       QStringLiteral("plain <span style=\"background:#ff0\">said</span>"),
                                       QStringLiteral("down")));
    QTextTable* table = first_table(document);
    apply_styled_box_format(table);

    const QTextTableFormat format = table->format();
    QCOMPARE(format.cellPadding(), STYLED_BOX_CELLPADDING);
    QCOMPARE(format.cellSpacing(), STYLED_BOX_CELLSPACING);
    QCOMPARE(format.border(), STYLED_BOX_BORDER_WIDTH);
    QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_Dashed);
    QCOMPARE(format.borderBrush().color().name(), QString::fromLatin1(STYLED_BOX_BORDER_COLOR));
    QCOMPARE(format.bottomMargin(), STYLED_BOX_BOTTOM_GAP);
    QCOMPARE(format.width(), QTextLength(QTextLength::PercentageLength, 100));
    QVERIFY(is_styled_box(table));

    for (const int row : {STYLED_BOX_UPPER, STYLED_BOX_MESSAGE, STYLED_BOX_LOWER}) {
        const QTextTableCell cell = table->cellAt(row, 0);
        const QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
        QCOMPARE(cell_format.topBorder(), STYLED_BOX_BORDER_WIDTH);
        QCOMPARE(cell_format.leftBorderStyle(), QTextFrameFormat::BorderStyle_Dashed);
        // The upper and lower cells carry a background of their own, while the message cell has
        // none set and shows the table's.
        QCOMPARE(cell_format.hasProperty(QTextFormat::BackgroundBrush), row != STYLED_BOX_MESSAGE);
        // The rules depend on the row, so its number is passed with the cell. The message holds
        // upright, highlighted text here and still needs no repair.
        QCOMPARE(styled_box_row_needs_repair(cell, row), false);
    }
    QVERIFY(all_italic_without_background(table->cellAt(STYLED_BOX_UPPER, 0)));
    QCOMPARE(table->cellAt(STYLED_BOX_LOWER, 0).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);
    // The message keeps what the writer typed.
    QVERIFY(!all_italic_without_background(table->cellAt(STYLED_BOX_MESSAGE, 0)));
}

void tst_InlineStyledBox::paste_follows_the_row_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("two lines into the upper row")
        << STYLED_BOX_UPPER << "first\nsecond" << QStringList{"upfirst second"};
    // Each run of white space becomes one space, the paragraph separator U+2029 included: the
    // space before a, the four characters before b and the separator before c give " a b c" behind
    // "down".
    QTest::newRow("white space runs in the lower row")
        << STYLED_BOX_LOWER << " a\r\n\r\n\tb\u2029c" << QStringList{"down a b c"};
    // The message row keeps its lines. A carriage return with a line feed counts as one break, so
    // the result has two paragraphs and no empty one between them.
    QTest::newRow("two lines into the message")
        << STYLED_BOX_MESSAGE << "first\r\nsecond" << QStringList{"messagefirst", "second"};
}

void tst_InlineStyledBox::paste_follows_the_row()
{
    QFETCH(int, row);
    QFETCH(QString, pasted);
    QFETCH(QStringList, paragraphs);
    QTextEdit editor;
    load_box(editor, row);
    QTextCharFormat body;
    // A size given just for this test, so finding 13 at the caret afterwards shows that the passed
    // body format was used.
    body.setFontPointSize(13);

    QVERIFY(styled_box_paste(editor, pasted, body));
    QTextTable* table = first_table(*editor.document());
    QCOMPARE(cell_paragraphs(table, row), paragraphs);
    QCOMPARE(editor.textCursor().charFormat().fontPointSize(), 13.0);
    if (row != STYLED_BOX_MESSAGE)
        QVERIFY(all_italic_without_background(table->cellAt(row, 0)));

    // The paste and its row rules are one step.
    editor.document()->undo();
    // Listed in row order, so the row number doubles as the index. After one undo the cell holds
    // its loaded text again; a paste recorded as several steps would leave part of itself behind.
    const QStringList before{"up", "message", "down"};
    QCOMPARE(cell_paragraphs(table, row), QStringList{before.at(row)});
}

void tst_InlineStyledBox::paste_outside_a_box_does_nothing()
{
    QTextEdit editor;
    load_box(editor, STYLED_BOX_UPPER);
    // Moves the caret to the paragraph before the table. The false result tells the caller that
    // nothing was pasted and the text is still its own to handle.
    editor.setTextCursor(QTextCursor(editor.document()->begin()));
    const QString before = editor.document()->toRawText();
    QVERIFY(!styled_box_paste(editor, QStringLiteral("text")));
    QCOMPARE(editor.document()->toRawText(), before);
}

void tst_InlineStyledBox::repair_joins_the_last_edit_data()
{
    QTest::addColumn<int>("change");
    // The number picks the branch in the test that makes the change.
    QTest::newRow("italic turned off") << 0;
    QTest::newRow("centred") << 1;
    QTest::newRow("highlighted") << 2;
}

// A change that breaks the upper row is put right by the repair, and one undo takes back the
// change and its repair together.
void tst_InlineStyledBox::repair_joins_the_last_edit()
{
    QFETCH(int, change);
    QTextEdit editor;
    load_box(editor, STYLED_BOX_UPPER, QStringLiteral("Chapter note"));
    QTextTable* table = first_table(*editor.document());
    const QTextTableCell upper = table->cellAt(STYLED_BOX_UPPER, 0);
    QTextCursor selection = upper.firstCursorPosition();
    // Selects the whole cell text. With a bare caret, italic and highlight would affect later
    // typing and leave the existing text as it was.
    selection.setPosition(upper.lastPosition(), QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);
    if (change == 0)
        editor.setFontItalic(false);
    else if (change == 1)
        editor.setAlignment(Qt::AlignCenter);
    else
        editor.setTextBackgroundColor(Qt::yellow);
    // Confirms that the change really broke a rule; otherwise the checks after the repair would
    // pass without a repair taking place.
    QVERIFY(styled_box_row_needs_repair(upper, STYLED_BOX_UPPER));

    enforce_styled_box_formatting(editor.document());
    QVERIFY(!styled_box_row_needs_repair(upper, STYLED_BOX_UPPER));
    QVERIFY(all_italic_without_background(upper));
    QCOMPARE(upper.firstCursorPosition().blockFormat().alignment(), Qt::AlignLeft);

    // Joined: one undo takes back the writer's change, and there is nothing before it.
    editor.document()->undo();
    // The history was empty after loading, so nothing may be left once the joined step is undone.
    // A repair with a step of its own would leave the writer's change still undoable.
    QVERIFY(!editor.document()->isUndoAvailable());
    QVERIFY(!styled_box_row_needs_repair(upper, STYLED_BOX_UPPER));
    QCOMPARE(cell_paragraphs(table, STYLED_BOX_UPPER), QStringList{"Chapter note"});
}

void tst_InlineStyledBox::no_repair_right_after_an_undo()
{
    QTextEdit editor;
    load_box(editor, STYLED_BOX_UPPER);
    QTextTable* table = first_table(*editor.document());
    const QTextTableCell upper = table->cellAt(STYLED_BOX_UPPER, 0);
    // An older editor's box whose upper row was never italic, then one edit elsewhere.
    QTextCursor cursor = upper.firstCursorPosition();
    cursor.setPosition(upper.lastPosition(), QTextCursor::KeepAnchor);
    QTextCharFormat upright;
    upright.setFontItalic(false);
    // Makes the row upright behind the editor's back, so it needs repair before the edit that is
    // undone below.
    cursor.mergeCharFormat(upright);
    // Forgets the upright change, so the inserted x is the one step in the history.
    editor.document()->clearUndoRedoStacks();
    QTextCursor(editor.document()->begin()).insertText(QStringLiteral("x"));
    // Leaves that step waiting to be redone, the state in which the repair must hold back.
    editor.document()->undo();

    enforce_styled_box_formatting(editor.document());
    // A new edit after an undo discards the redo steps. Repairing now would take away the writer's
    // redo, so the row is left as it is, and the next check finds it still in need of repair.
    QVERIFY(editor.document()->isRedoAvailable());
    QVERIFY(styled_box_row_needs_repair(upper, STYLED_BOX_UPPER));
}

void tst_InlineStyledBox::enter_moves_through_the_box_data()
{
    QTest::addColumn<int>("row");
    // Keys and modifiers travel as plain int and are turned back into Qt types when the event is
    // built.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("caret_paragraph");
    QTest::newRow("upper row to the message") << STYLED_BOX_UPPER << int(Qt::Key_Return) << 0 << true << "message";
    QTest::newRow("with Shift too") << STYLED_BOX_UPPER << int(Qt::Key_Enter) << int(Qt::ShiftModifier) << true
                                    << "message";
    QTest::newRow("lower row out of the box") << STYLED_BOX_LOWER << int(Qt::Key_Return) << 0 << true << "";
    // Not handled means the guard leaves both event and caret alone, and the editor can start a
    // new paragraph in the message.
    QTest::newRow("message row: the editor's own Enter")
        << STYLED_BOX_MESSAGE << int(Qt::Key_Return) << 0 << false << "message";
}

void tst_InlineStyledBox::enter_moves_through_the_box()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QFETCH(QString, caret_paragraph);
    QTextEdit editor;
    load_box(editor, row);
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QStringLiteral("\r"));
    // A new event starts out accepted. Clearing that first means the accepted state checked below
    // can only come from the guard.
    event.ignore();

    QCOMPARE(styled_box_key_guard(editor, &event), handled);
    QCOMPARE(event.isAccepted(), handled);
    QCOMPARE(editor.textCursor().block().text(), caret_paragraph);
    // The caret goes to the start of the message, not its end; the paragraph text alone could not
    // tell the two apart.
    if (row == STYLED_BOX_UPPER)
        QVERIFY(editor.textCursor().atBlockStart());
    if (row == STYLED_BOX_LOWER) {
        // A table's last position is still inside it, so one more is the first place after the
        // box.
        QCOMPARE(editor.textCursor().position(), first_table(*editor.document())->lastPosition() + 1);
        QVERIFY(!editor.textCursor().currentTable());
        // The format for the next typed text must not carry the lower row's italic or background
        // out of the box.
        QVERIFY(!editor.currentCharFormat().fontItalic());
        QVERIFY(!editor.currentCharFormat().hasProperty(QTextFormat::BackgroundBrush));
    }
    // Moving the caret is not an edit, so pressing Enter here adds no undo step.
    QCOMPARE(editor.document()->availableUndoSteps(), 0);
}

// Through a real book editor: text typed in the upper row is italic; in the message it is not.
void tst_InlineStyledBox::typing_in_a_text_row_is_italic()
{
    FakeWriterHost host;
    SceneEditor scene(&host);
    PersistentFontTextEdit& editor = *scene.editor;
    load_box(editor, STYLED_BOX_UPPER);
    QTextCharFormat upright = editor.currentCharFormat();
    // Sets the typing format to what the upper row forbids, upright and highlighted, so the guard
    // has something to correct.
    upright.setFontItalic(false);
    upright.setBackground(QColor(Qt::yellow));
    editor.setCurrentCharFormat(upright);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    // The guard corrects the format but returns false, because the editor still has to insert the
    // letter itself. No letter is typed in this test; it checks the format the next one would get.
    QVERIFY(!styled_box_key_guard(editor, &key));
    QVERIFY(editor.currentCharFormat().fontItalic());
    QVERIFY(!editor.currentCharFormat().hasProperty(QTextFormat::BackgroundBrush));

    QTextTable* table = first_table(*editor.document());
    editor.setTextCursor(table->cellAt(STYLED_BOX_MESSAGE, 0).lastCursorPosition());
    // The same forbidden format in the message row has to survive the same key.
    editor.setCurrentCharFormat(upright);
    QVERIFY(!styled_box_key_guard(editor, &key));
    QVERIFY(!editor.currentCharFormat().fontItalic());
}

void tst_InlineStyledBox::body_format_comes_from_the_scene_editor()
{
    FakeWriterHost host;
    // The book font is set before the scene editor is built, so the editor can read it from the
    // start.
    host.project.book_font_family = QStringLiteral("EB Garamond");
    host.project.book_font_size = 12;
    SceneEditor scene(&host);
    const std::optional<QTextCharFormat> body = body_char_format_for(*scene.editor);
    QVERIFY(body);
    // The 12 set above comes back as 14.4, that is 12 times 1.2, so the body format carries a
    // scaled size and not the book's own number.
    QCOMPARE(body->fontPointSize(), 14.4);
    QCOMPARE(body->fontFamilies().toStringList().value(0), QStringLiteral("EB Garamond"));
    QVERIFY(!body->fontItalic());

    // A plain QTextEdit has no scene editor behind it, so the result is empty. Callers must check
    // it before reading the format.
    QTextEdit bare;
    QVERIFY(!body_char_format_for(bare));
}

// The test class is declared in this source file, so its moc output has to be included here too;
// without it the Q_OBJECT code would not link.
TORVEL_TEST_MAIN(tst_InlineStyledBox)
#include "tst_inline_styled_box.moc"
