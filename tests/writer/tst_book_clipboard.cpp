// Objective: what a copy out of a book editor carries and what a paste into one becomes. Pasted
// text keeps only the editor's own structure (paragraphs, two heading levels, flat lists, tables,
// bold, italic, underline) in the project's typography; the application's own copies also keep
// alignment, images and white space; a heading copied from the middle of a scene stays a heading;
// a paste into a styled box is plain text; and a pasted structure survives the Writer's save and
// reopening. (What pastes count: tst_book_editor.)
#include "book_fixture.h"
#include "writer_fixture.h"

#include "support/test_main.h"
#include "writer/book_paste_html.h"
#include "writer/inline_styled_box.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/text_preparation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// A styled box as scene text stores it, between two paragraphs.
constexpr char SAVED_BOX[] = "<p>Before</p><table cellspacing=\"3\" cellpadding=\"8\" bgcolor=\"#f5f5f5\" width=\"100%\">"
                             "<tr><td><p><i>up</i></p></td></tr><tr><td><p>msg</p></td></tr>"
                             "<tr><td><p><i>low</i></p></td></tr></table><p>After</p>";

// Empty `html` leaves the clipboard with no HTML format, so the paste has just the plain text to
// work from. Neither format carries the book editor's own mark, so a paste sees this as another
// program's copy.
void put_on_clipboard(const QString& html, const QString& text)
{
    auto* data = new QMimeData;
    if (!html.isEmpty())
        data->setHtml(html);
    data->setText(text);
    // The clipboard takes ownership of the mime data here, so nothing in the tests deletes it.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Qt's own rich text, as a book editor copies it: white space kept in paragraphs and list items.
QString qt_rich_text(const QString& body)
{
    // The `pre-wrap` rule sits in the style sheet and not on the paragraphs, so the sanitiser has
    // to read it there to know that tabs and double spaces in the body count.
    return QStringLiteral("<html><head><style type=\"text/css\">\np, li { white-space: pre-wrap; }\n</style></head>"
                          "<body style=\" font-family:'Sans'; font-size:12pt;\">%1</body></html>")
        .arg(body);
}

// Both the length of the paste and the number of its last paragraph, which the tests look up by
// this constant. It has to stay high enough for the length check in put_long_paste_on_clipboard to
// hold.
constexpr int LONG_PASTE_PARAGRAPHS = 600;

// A word processor's copy of a long text, past the length that is made ready on a worker: a heading,
// then paragraphs in their own face, size and colour.
void put_long_paste_on_clipboard()
{
    QString html = QStringLiteral("<html><body><h1 style='color:#2F5496'>Part One</h1>\n");
    QString text = QStringLiteral("Part One");
    // Counting starts at 1 because the heading comes first: pasted with its heading in block 1,
    // paragraph n lands in block n + 1.
    for (int paragraph = 1; paragraph <= LONG_PASTE_PARAGRAPHS; ++paragraph) {
        const QString words = QStringLiteral("Paragraph %1 of rain over the quiet town where lamps burned late").arg(paragraph);
        html += QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'><span style='font-size:20pt;"
                               "font-family:Georgia;color:#ff0000'>%1</span></p>\n").arg(words);
        text += u'\n' + words;
    }
    // Guards the premise of the long paste tests: a shorter text would not go to the worker, and
    // `paste_pending()` would not hold after Ctrl+V. On failure this returns from the helper
    // alone, before the clipboard is set.
    QVERIFY(html.size() > PREPARED_LOAD_MIN_HTML);
    put_on_clipboard(html + QStringLiteral("</body></html>"), text);
}

}  // namespace

// Tests the paste at three depths. The sanitiser tests call `_build_sanitised_paste_html` directly
// and compare its HTML; the BookFixture tests press Ctrl+C and Ctrl+V in one editor and look at
// the document; the WriterFixture tests add saving, reopening and the worker. The clipboard is
// shared by the whole process, so each paste test fills it before it pastes.
class tst_BookClipboard : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the first test, so the folders are in place before a
    // fixture builds an editor.
    void initTestCase() { use_staged_program_folder(); }
    void sanitiser_data();
    void sanitiser();
    void sanitiser_first_block_shape();
    void white_space_survives_only_a_book_editor_copy_data();
    void white_space_survives_only_a_book_editor_copy();
    void word_processor_paste_takes_the_project_typography();
    void heading_copied_mid_document_stays_a_heading();
    void copied_list_item_pasted_into_a_blank_paragraph_stays_in_a_list();
    void multi_paragraph_paste_into_a_heading_makes_it_plain();
    void paste_is_one_undo_step();
    void paste_into_a_styled_box_row_is_plain_text_data();
    void paste_into_a_styled_box_row_is_plain_text();
    void copied_styled_box_pastes_as_a_box();
    void pasted_structure_survives_save_and_reopen();
    void long_paste_lands_at_the_caret_as_one_undo_step();
    void long_paste_under_way_is_stored_by_a_save();
};

// Each row gives the HTML, whether it is the application's own copy, and the exact string
// expected. The comparison is literal, so attribute order, quote style and the way a blank is
// written are part of the expectation.
void tst_BookClipboard::sanitiser_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("internal");
    QTest::addColumn<QString>("expected");

    // Bold, italic and underline count whether they come from a tag or from CSS, and are written
    // in the fixed order b, i, u. Alignment, face, size and colours go, and the empty `o:p` leaves
    // nothing behind.
    QTest::newRow("word-processor styling gives b, i and u only")
        << "<p class=MsoNormal style='margin:0cm;text-align:center;font-family:\"Times New Roman\";color:red'>"
           "<span style='font-size:20pt;color:#ff0000;background:yellow;font-family:Georgia'>Red </span>"
           "<b><span style='color:blue'>bold</span></b> <i>it</i> <u>under</u> "
           "<span style='font-weight:700;font-style:italic;text-decoration:underline'>all</span><o:p></o:p></p>"
        << false << "<p>Red <b>bold</b> <i>it</i> <u>under</u> <b><i><u>all</u></i></b></p>";
    // Just two heading levels exist, so a deeper heading keeps its emphasis as bold text in an
    // ordinary paragraph.
    QTest::newRow("a level-3 heading becomes a paragraph")
        << "<h3>Part three</h3><p>text</p>" << false << "<p><b>Part three</b></p><p>text</p>";
    // The bold is dropped both as a tag inside the heading and as a style on the heading itself.
    QTest::newRow("a bold level-1 heading loses its bold")
        << "<h1><b>Title</b></h1><h2 style='font-weight:bold'>Sub</h2>" << false << "<h1>Title</h1><h2>Sub</h2>";
    // Depth is lost but order is kept. "two" joins the list of "one" because both are bulleted;
    // the numbered "deep" ends that list, so "three" has to open a new one.
    QTest::newRow("nested lists come out flat")
        << "<ul><li>one<ul><li>two<ol><li>deep</li></ol></li></ul></li><li>three</li></ul>" << false
        << "<ul><li>one</li><li>two</li></ul><ol><li>deep</li></ol><ul><li>three</li></ul>";
    // Neither the line break between the lists nor the different bullet shape keeps them apart.
    QTest::newRow("two adjacent bulleted lists become one")
        << "<ul><li>a</li></ul>\n<ul style='list-style-type:square'><li>b</li></ul>" << false
        << "<ul><li>a</li><li>b</li></ul>";
    // What decides a join is the kind of list, numbered or bulleted; the lettering of the first
    // list is lost.
    QTest::newRow("lettered and numbered lists join, bullets stay apart")
        << "<ol type='a'><li>a</li></ol><ol><li>1</li></ol><ul><li>x</li></ul>" << false
        << "<ol><li>a</li><li>1</li></ol><ul><li>x</li></ul>";
    QTest::newRow("images are dropped from another program")
        << "<p>a<img src='pic.png' width='40' height='20'>b</p>" << false << "<p>ab</p>";
    // The `src` comes through unchanged, while the fractional width is written as a whole number:
    // 40.4 becomes 40.
    QTest::newRow("images and alignment come from the application's own copy")
        << "<p align='center'>a<img src='torvel-insert:note|n1|default' width='40.4' height='20'>b</p>" << true
        << "<p align=\"center\">a<img src=\"torvel-insert:note|n1|default\" width=\"40\" height=\"20\">b</p>";
    QTest::newRow("scripts, styles and hidden text of a web page are dropped")
        << "<html><head><title>Page</title><style>p{color:red}</style><script>alert(1)</script></head>"
           "<body><script>var x = 1;</script><p>Text &amp; more</p><noscript>enable scripts</noscript>"
           "<!--StartFragment--><p>Second</p><!--EndFragment--></body></html>"
        << false << "<p>Text &amp; more</p><p>Second</p>";
    // The outer `b` has normal weight, so it must not make its contents bold; the weights on the
    // inner spans decide, 700 giving bold and 400 plain.
    QTest::newRow("a page that unbolds its whole body keeps its inner bold")
        << "<b style='font-weight:normal' id='docs-internal-guid-1'><p dir='ltr'><span style='font-weight:700'>Bold"
           "</span><span style='font-weight:400'> plain</span></p></b>"
        << false << "<p><b>Bold</b> plain</p>";
    // A nested division splits the text around it: "division", "inner" and "tail" each become a
    // paragraph of their own.
    QTest::newRow("quotes, preformatted blocks and divisions become paragraphs")
        << "<blockquote>quote</blockquote><div>division<div>inner</div>tail</div><pre>code</pre>" << false
        << "<p>quote</p><p>division</p><p>inner</p><p>tail</p><p>code</p>";
    // A header cell becomes an ordinary cell with bold text. Paragraphs in a cell turn into line
    // breaks, the empty one into `&nbsp;` between two breaks, and the image goes even though this
    // is the application's own copy.
    QTest::newRow("a table keeps its cells and loses its look")
        << "<table border='3' style='border-color:black'><tr><th>Head</th><td><p>a</p><p></p><p>b</p></td></tr>"
           "<tr><td><img src='x.png'>c</td></tr></table>"
        << true
        << "<table border='1' cellpadding='6' cellspacing='0' width='100%'><tr><td><b>Head</b></td>"
           "<td>a<br>&nbsp;<br>b</td></tr><tr><td>c</td></tr></table>";
    // Unlike the plain table above, the box keeps its background, in lower case, and its cell
    // spacing of 3, with a padding of 8 where the table gets 6.
    QTest::newRow("a styled box stays a box")
        << "<table border='2' cellspacing='3' bgcolor='#F5F5F5'><tr><td><i>up</i></td></tr><tr><td>msg</td></tr>"
           "<tr><td>low</td></tr></table>"
        << true
        << "<table border='1' cellpadding='8' cellspacing='3' bgcolor='#f5f5f5' width='100%'><tr><td><i>up</i></td></tr>"
           "<tr><td>msg</td></tr><tr><td>low</td></tr></table>";
    // An empty paragraph is written with the entity `&nbsp;`, while a no-break space that was
    // already in the source comes out as the character itself. The literal comparison tells the
    // two apart.
    QTest::newRow("empty paragraphs stay, white space between blocks does not")
        << "<p>one</p>\n  <p></p>\n<p>&nbsp;</p><p>two</p>" << false
        << "<p>one</p><p>&nbsp;</p><p>\u00a0</p><p>two</p>";
    // A tab or a run of two spaces is wrapped in a span that preserves it; the single spaces
    // around the tab in "a \t b" need no span.
    QTest::newRow("white space kept where the page's style sheet keeps it")
        << qt_rich_text(QStringLiteral("<p>\tOne  two</p><ul><li>a \t b</li></ul>")) << true
        << "<p><span style=\"white-space:pre\">\t</span>One<span style=\"white-space:pre\">  </span>two</p>"
           "<ul><li>a <span style=\"white-space:pre\">\t</span> b</li></ul>";
    // The leading tab disappears, and the double space and the line break each shrink to one
    // space.
    QTest::newRow("white space collapsed in ordinary HTML")
        << "<p>\tOne  two\n three</p>" << false << "<p>One two three</p>";
    QTest::newRow("nothing to paste gives one empty paragraph") << "<div> </div>" << false << "<p>&nbsp;</p>";
    QTest::newRow("markup characters stay text") << "<p>a &lt;b&gt; \"q\"</p>" << false
                                                 << "<p>a &lt;b&gt; &quot;q&quot;</p>";
}

void tst_BookClipboard::sanitiser()
{
    QFETCH(QString, html);
    QFETCH(bool, internal);
    QFETCH(QString, expected);
    // The plain text argument stays empty because each row supplies HTML.
    QCOMPARE(_build_sanitised_paste_html(html, QString(), internal).html, expected);
}

// Checks the description of the first pasted block that comes back beside the HTML: heading level,
// alignment, list tag and whether it is empty.
void tst_BookClipboard::sanitiser_first_block_shape()
{
    const PastedBlockShape heading =
        _build_sanitised_paste_html(QStringLiteral("<h1 align='right'>T</h1><p>x</p>"), QString(), true).first_block;
    QCOMPARE(heading.heading_level, 1);
    QCOMPARE(heading.alignment, Qt::AlignRight);
    QVERIFY(!heading.is_empty);

    // The same heading from outside loses its right alignment, so the shape follows the same rule
    // as the HTML.
    const PastedBlockShape outside =
        _build_sanitised_paste_html(QStringLiteral("<h1 align='right'>T</h1>"), QString(), false).first_block;
    QCOMPARE(outside.alignment, Qt::AlignLeft);

    const PastedBlockShape item =
        _build_sanitised_paste_html(QStringLiteral("<ol><li>one</li></ol>"), QString(), false).first_block;
    QCOMPARE(item.list_tag, QStringLiteral("ol"));
    QCOMPARE(item.heading_level, 0);

    // Without HTML the plain text is used: it is escaped, and each line becomes a paragraph. The
    // two `\r\n` pairs give three paragraphs, "a <b>", an empty one and "c", with no stray
    // carriage returns.
    const SanitisedPaste plain = _build_sanitised_paste_html(std::nullopt, QStringLiteral("a <b>\r\n\r\nc"), false);
    QCOMPARE(plain.html, QStringLiteral("<p>a &lt;b&gt;</p><p>&nbsp;</p><p>c</p>"));
    QVERIFY(!plain.first_block.is_empty);
}

void tst_BookClipboard::white_space_survives_only_a_book_editor_copy_data()
{
    // Both rows paste the same characters, a tab, "One", two spaces and "two"; the expected text
    // differs only by where the copy was made.
    QTest::addColumn<bool>("from_book_editor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("copied in a book editor") << true << "\tOne  two";
    QTest::newRow("plain text from another program") << false << "One two";
}

void tst_BookClipboard::white_space_survives_only_a_book_editor_copy()
{
    QFETCH(bool, from_book_editor);
    QFETCH(QString, expected);
    BookFixture fixture;
    if (from_book_editor) {
        fixture.set_text(QStringLiteral("<p>x</p>"), 0, 1);
        // Inserted through the cursor, replacing the selected "x", so the tab and the double space
        // reach the document without passing through HTML, which could collapse them.
        fixture.editor()->textCursor().insertText(QStringLiteral("\tOne  two"));
        fixture.copy_block(0);
    } else {
        put_on_clipboard(QString(), QStringLiteral("\tOne  two"));
    }
    // Reloading the editor leaves the clipboard alone. "first" takes positions 0 to 5 and the
    // paragraph separator one more, so 6 is the start of the empty second paragraph.
    fixture.set_text(QStringLiteral("<p>first</p><p></p>"), 6, 6);
    fixture.paste();
    QCOMPARE(fixture.document()->findBlockByNumber(1).text(), expected);
}

void tst_BookClipboard::word_processor_paste_takes_the_project_typography()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<p>Before</p><p></p>"), 7, 7);
    // The project's body format is read before the paste and serves as the yardstick for the
    // pasted text.
    const QTextCharFormat body = fixture.scene->_body_char_format();
    put_on_clipboard(QStringLiteral("<p style='text-align:right'><span style='font-family:Georgia;font-size:30pt;"
                                    "color:#ff0000;background:yellow'>Loud </span><b>strong</b></p>"),
                     QStringLiteral("Loud strong"));
    fixture.paste();

    const QTextBlock pasted = fixture.document()->findBlockByNumber(1);
    QCOMPARE(pasted.text(), QStringLiteral("Loud strong"));
    QCOMPARE(pasted.blockFormat().alignment(), Qt::AlignLeft);
    for (auto it = pasted.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QCOMPARE(format.fontPointSize(), body.fontPointSize());
        QCOMPARE(format.fontFamilies(), body.fontFamilies());
        // Tests for the property and not for a colour: even an explicit black would be a format of
        // its own on the text.
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
        // Bold must hold for the fragment "strong" and for no other, so this also fails if the
        // bold spreads to "Loud ".
        QCOMPARE(format.fontWeight() >= QFont::DemiBold, it.fragment().text() == QLatin1String("strong"));
    }
    // The pasted text ends in bold, yet the caret after it must be back at body weight, or the
    // next typed words would be bold.
    QCOMPARE(fixture.editor()->currentCharFormat().fontWeight(), body.fontWeight());
}

void tst_BookClipboard::heading_copied_mid_document_stays_a_heading()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<p>Intro</p><h1 align=\"center\">Chapter Two</h1><p>After</p>"), 0, 0);
    // Selects the heading's text without the paragraph breaks around it, so the heading level has
    // to travel by some other way than a whole copied paragraph.
    fixture.copy_block(1);
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(TORVEL_BOOK_MIME)));

    // "Other scene" has 11 characters, so 12 is the start of the second paragraph, which holds
    // nothing but white space.
    fixture.set_text(QStringLiteral("<p>Other scene</p><p>&nbsp; </p><p>end</p>"), 12, 12);
    fixture.paste();

    // Still three paragraphs: the heading takes over the blank one instead of being added beside
    // it, and "end" below keeps its level of 0.
    QCOMPARE(fixture.document()->blockCount(), 3);
    const QTextBlock pasted = fixture.document()->findBlockByNumber(1);
    QCOMPARE(pasted.text(), QStringLiteral("Chapter Two"));
    QCOMPARE(pasted.blockFormat().headingLevel(), 1);
    QCOMPARE(pasted.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(fixture.document()->findBlockByNumber(2).blockFormat().headingLevel(), 0);
}

void tst_BookClipboard::copied_list_item_pasted_into_a_blank_paragraph_stays_in_a_list()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<p>Intro</p><ol><li>first</li><li>second</li></ol>"), 0, 0);
    // Block 0 is "Intro", so block 2 is the second list item, copied without its neighbour.
    fixture.copy_block(2);

    fixture.set_text(QStringLiteral("<p>Other</p><p></p>"), 6, 6);
    fixture.paste();

    const QTextBlock pasted = fixture.document()->lastBlock();
    QCOMPARE(pasted.text(), QStringLiteral("second"));
    QVERIFY(pasted.textList());
    QCOMPARE(pasted.textList()->format().style(), QTextListFormat::ListDecimal);
    // The paragraph above the caret must not be drawn into the new list.
    QVERIFY(!fixture.document()->firstBlock().textList());
}

void tst_BookClipboard::multi_paragraph_paste_into_a_heading_makes_it_plain()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<h1>Head</h1>"), 4, 4);
    put_on_clipboard(QString(), QStringLiteral("one\ntwo"));
    fixture.paste();

    QCOMPARE(fixture.document()->blockCount(), 2);
    // The first line joins the text at the caret, "Head" + "one". As the paste brings more than
    // one paragraph, the joined block gives up its heading level.
    QCOMPARE(fixture.document()->firstBlock().text(), QStringLiteral("Headone"));
    QCOMPARE(fixture.document()->firstBlock().blockFormat().headingLevel(), 0);
    QCOMPARE(fixture.document()->lastBlock().text(), QStringLiteral("two"));
}

void tst_BookClipboard::paste_is_one_undo_step()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<p>Keep</p><p></p>"), 5, 5);
    put_on_clipboard(QStringLiteral("<h1>Big</h1><ul><li>a</li><li>b</li></ul>"), QStringLiteral("Big\na\nb"));
    fixture.paste();
    // "Keep", "Big", "a" and "b": the heading fills the empty paragraph, and the two items add two
    // more.
    QCOMPARE(fixture.document()->blockCount(), 4);

    fixture.document()->undo();
    QCOMPARE(fixture.document()->toPlainText(), QStringLiteral("Keep\n"));
    // The text alone would not show this: the empty paragraph had become a heading, and the same
    // undo must take that back too.
    QCOMPARE(fixture.document()->lastBlock().blockFormat().headingLevel(), 0);
}

void tst_BookClipboard::paste_into_a_styled_box_row_is_plain_text_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // The upper row holds a single line, so the line break becomes a space. In the message row it
    // makes a paragraph, which `selectedText()` reports as U+2029.
    QTest::newRow("upper row: one line") << int(STYLED_BOX_UPPER) << "uptwo lines";
    QTest::newRow("message row: paragraphs") << int(STYLED_BOX_MESSAGE) << "msgtwo\u2029lines";
}

void tst_BookClipboard::paste_into_a_styled_box_row_is_plain_text()
{
    QFETCH(int, row);
    QFETCH(QString, expected);
    BookFixture fixture;
    fixture.set_text(QString::fromLatin1(SAVED_BOX), 0, 0);
    // Block 0 is "Before", so block 1 is the first block inside the box, and a cursor there finds
    // the table.
    QTextTable* box = QTextCursor(fixture.document()->findBlockByNumber(1)).currentTable();
    QVERIFY(is_styled_box(box));
    // The caret goes to the end of the cell, so the pasted words are expected right after the text
    // already there, as in "up" + "two lines".
    fixture.editor()->setTextCursor(box->cellAt(row, 0).lastCursorPosition());
    put_on_clipboard(QStringLiteral("<p><b>two</b></p><p>lines</p>"), QStringLiteral("two\nlines"));
    fixture.paste();

    QTextCursor cell = box->cellAt(row, 0).firstCursorPosition();
    cell.setPosition(box->cellAt(row, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(cell.selectedText(), expected);
    // No weight set at all counts as plain, as does a weight below DemiBold; the clipboard's HTML
    // had "two" in bold.
    QVERIFY(!cell.charFormat().hasProperty(QTextFormat::FontWeight) || cell.charFormat().fontWeight() < QFont::DemiBold);
}

void tst_BookClipboard::copied_styled_box_pastes_as_a_box()
{
    BookFixture fixture;
    fixture.set_text(QString::fromLatin1(SAVED_BOX), 0, 0);
    fixture.editor()->selectAll();
    QTest::keyClick(fixture.editor(), Qt::Key_C, Qt::ControlModifier);

    fixture.set_text(QStringLiteral("<p>Other</p><p></p>"), 6, 6);
    fixture.paste();

    QTextTable* pasted = nullptr;
    // `currentTable()` gives null outside a table, so the walk passes the paragraphs before the
    // box and stops at the first block that lies in one.
    for (QTextBlock block = fixture.document()->begin(); block.isValid() && !pasted; block = block.next())
        pasted = QTextCursor(block).currentTable();
    QVERIFY(pasted);
    QVERIFY(is_styled_box(pasted));
    QCOMPARE(pasted->cellAt(STYLED_BOX_MESSAGE, 0).firstCursorPosition().block().text(), QStringLiteral("msg"));
}

// Objective: a paste through the Writer is stored into the scene, saved, and shows again with its
// heading and list after the project is opened again.
void tst_BookClipboard::pasted_structure_survives_save_and_reopen()
{
    WriterFixture fixture;
    PersistentFontTextEdit* editor = fixture.page().book_editor->editor;
    editor->setFocus();
    put_on_clipboard(QStringLiteral("<h1 style='color:red'>Chapter One</h1><ul><li>bread</li><li>salt</li></ul>"),
                     QStringLiteral("Chapter One\nbread\nsalt"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);

    const QString path = fixture.program.path("pasted.tvl");
    // The file name is queued before the save, which needs it for a project that has no file yet.
    fixture.prompts.file_names.enqueue(path);
    QVERIFY(fixture.session.save_project());
    fixture.session.open_project_with_path(path);
    fixture.window.outliner_host.view.expandAll();
    // The scene and, below, the editor's document are asked for again after the reopening;
    // pointers taken from the old project would not show what was read from the file.
    fixture.select(fixture.scene(0));

    const QTextDocument* reopened = fixture.page().book_editor->editor->document();
    QCOMPARE(reopened->toPlainText(), QStringLiteral("Chapter One\nbread\nsalt"));
    QCOMPARE(reopened->firstBlock().blockFormat().headingLevel(), 1);
    const QTextBlock bread = reopened->findBlockByNumber(1);
    QVERIFY(bread.textList());
    // Comparing the list objects shows that the two items share one list and are not two lists of
    // one item each.
    QCOMPARE(bread.textList(), reopened->findBlockByNumber(2).textList());
    QCOMPARE(bread.textList()->format().style(), QTextListFormat::ListDisc);
}

// Objective: a long word-processor paste is made ready off the GUI thread, then lands where the
// caret was, with its heading, in the project's typography, and goes with one undo.
void tst_BookClipboard::long_paste_lands_at_the_caret_as_one_undo_step()
{
    WriterFixture fixture;
    SceneEditor& book = *fixture.page().book_editor;
    PersistentFontTextEdit* editor = book.editor;
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Before"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The state to come back to: "Before" and an empty paragraph with the caret in it.
    const QString typed = editor->document()->toPlainText();
    put_long_paste_on_clipboard();

    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // The key press returns while the text is still being made ready, and until it is, the
    // document must stay exactly as typed.
    QVERIFY(editor->paste_pending());
    QCOMPARE(editor->document()->toPlainText(), typed);
    // Runs the event loop while it waits, which lets the finished text reach the editor on the GUI
    // thread.
    QTRY_VERIFY(!editor->paste_pending());

    const QTextDocument* document = editor->document();
    // "Before", the heading and 600 paragraphs make 602 blocks; the heading fills the empty
    // paragraph, so no blank one is left over.
    QCOMPARE(document->blockCount(), 2 + LONG_PASTE_PARAGRAPHS);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("Before"));
    const QTextBlock heading = document->findBlockByNumber(1);
    QCOMPARE(heading.text(), QStringLiteral("Part One"));
    QCOMPARE(heading.blockFormat().headingLevel(), 1);
    const QTextCharFormat body = book._body_char_format();
    // The first and the last paragraph stand for the rest: they are blocks 2 and 601.
    for (const int paragraph : {1, LONG_PASTE_PARAGRAPHS}) {
        const QTextBlock pasted = document->findBlockByNumber(1 + paragraph);
        // The space after the number matters: without it "Paragraph 1" would also match "Paragraph
        // 10".
        QVERIFY(pasted.text().startsWith(QStringLiteral("Paragraph %1 ").arg(paragraph)));
        QCOMPARE(pasted.blockFormat().headingLevel(), 0);
        const QTextCharFormat format = pasted.begin().fragment().charFormat();
        QCOMPARE(format.fontPointSize(), body.fontPointSize());
        QCOMPARE(format.fontFamilies(), body.fontFamilies());
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
    }
    QCOMPARE(editor->textCursor().block(), document->lastBlock());

    // A single undo removes the whole paste but not the typing before it, so the late insertion
    // must be a step of its own.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->document()->toPlainText(), typed);
}

// Objective: no word is lost to a paste still being made ready: a save stores it with the scene.
void tst_BookClipboard::long_paste_under_way_is_stored_by_a_save()
{
    WriterFixture fixture;
    PersistentFontTextEdit* editor = fixture.page().book_editor->editor;
    editor->setFocus();
    put_long_paste_on_clipboard();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Nothing waits between this check and the save, so it is the save that has to bring the
    // unfinished paste in.
    QVERIFY(editor->paste_pending());

    const QString path = fixture.program.path("long paste.tvl");
    fixture.prompts.file_names.enqueue(path);
    QVERIFY(fixture.session.save_project());
    QVERIFY(!editor->paste_pending());
    const std::shared_ptr<Scene> scene = fixture.scene(0);
    const QString stored = scene->current_version_text(SceneTextKind::Book);
    // Looks for the last paragraph, number 600, because finding the beginning would not show that
    // the text was stored to its end.
    QVERIFY(stored.contains(QStringLiteral("Paragraph %1 of rain").arg(LONG_PASTE_PARAGRAPHS)));
    // The paste has to be in the scene before the project is marked clean; landing afterwards, it
    // would leave unsaved changes.
    QVERIFY(!fixture.session._is_project_dirty());
}

TORVEL_TEST_MAIN(tst_BookClipboard)
#include "tst_book_clipboard.moc"
