// Objective: a card's text is stored as lean HTML made from the card editor's own document (the
// paragraphs' content joined by line breaks, bold and italic as <b> and <i>, nothing at either
// end), typed "<" and "&" stay text, and the editor takes pasted and dropped text as plain text
// only.
#include "planning/card_html.h"
#include "planning/plain_text_paste_edit.h"
#include "support/drag_events.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QtTest>

// Runs _sanitize_card_html and convert_to_tags over table rows, and pastes and drops into a
// PlainTextPasteEdit. editor_documents covers the whole path: editor_html types paragraphs into an
// editor, the editor's HTML goes through the sanitizer, and a QTextDocument reads the result back.
// The sanitize_steps and styled_spans rows use hand-written HTML instead, so one rule can fail
// without the editor being involved. Each _data slot fills the columns that its partner slot
// fetches, and Qt Test runs the partner once per row, so column names and types must agree in
// both.
class tst_CardHtml : public QObject {
    Q_OBJECT
private slots:
    void editor_documents_data();
    void editor_documents();
    void sanitize_steps_data();
    void sanitize_steps();
    void styled_spans_data();
    void styled_spans();
    void paste_and_drop_are_plain_data();
    void paste_and_drop_are_plain();
};

namespace {

// One paragraph of a test document: its text and whether it is bold and italic.
struct Paragraph {
    QString text;
    bool bold = false;
    bool italic = false;
};

// The HTML the card editor writes for the paragraphs, typed as a writer types them.
QString editor_html(const QList<Paragraph>& paragraphs)
{
    PlainTextPasteEdit editor;
    QTextCursor cursor(editor.document());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A new document already holds one empty block, so a block is added only from the second
        // paragraph on. Three entries give three blocks, and an entry with no text leaves its
        // block empty.
        if (i > 0)
            cursor.insertBlock();
        QTextCharFormat format;
        // Weight and slant are set in both cases and passed along with the text, so a plain
        // paragraph after a bold one does not inherit bold from the cursor.
        format.setFontWeight(paragraphs[i].bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(paragraphs[i].italic);
        cursor.insertText(paragraphs[i].text, format);
    }
    return editor.toHtml();
}

// The opening tag of an ordinary paragraph, blanks included. The rows below expect exactly this
// tag to vanish, while a paragraph with another style keeps its own.
const QString PLAIN_P = QStringLiteral(
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;\">");
const QString EMPTY_P = QStringLiteral(
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
    "-qt-block-indent:0; text-indent:0px;\">");

}  // namespace

// Lets the list travel through addColumn and QFETCH. The macro has to stand at global scope, so it
// comes after the unnamed namespace closes.
Q_DECLARE_METATYPE(QList<Paragraph>)

void tst_CardHtml::editor_documents_data()
{
    QTest::addColumn<QList<Paragraph>>("paragraphs");
    QTest::addColumn<QString>("stored");

    QTest::newRow("one plain paragraph") << QList<Paragraph>{{"Storm at sea"}} << "Storm at sea";
    // Three paragraphs need two breaks: "Storm", break, nothing, break, bold "Harbour". The empty
    // one survives as two breaks in a row because it is not at an end.
    QTest::newRow("plain, empty, bold") << QList<Paragraph>{{"Storm"}, {""}, {"Harbour", true}}
                                        << "Storm<br />\n<br />\n<b>Harbour</b>";
    QTest::newRow("bold italic") << QList<Paragraph>{{"Both", true, true}} << "<b><i>Both</i></b>";
    QTest::newRow("italic only") << QList<Paragraph>{{"Lean", false, true}} << "<i>Lean</i>";
    QTest::newRow("empty paragraphs at both ends dropped")
        << QList<Paragraph>{{""}, {"Middle"}, {""}, {""}} << "Middle";
    QTest::newRow("typed markup stays text")
        << QList<Paragraph>{{"a < b & <b>c</b>"}} << "a &lt; b &amp; &lt;b&gt;c&lt;/b&gt;";
    QTest::newRow("nothing") << QList<Paragraph>{{""}} << "";
    // Blanks and breaks at the ends go together: three blanks followed by the break of an empty
    // second paragraph leave nothing.
    QTest::newRow("blanks only") << QList<Paragraph>{{"   "}, {""}} << "";
}

void tst_CardHtml::editor_documents()
{
    QFETCH(QList<Paragraph>, paragraphs);
    QFETCH(QString, stored);
    const QString html = _sanitize_card_html(editor_html(paragraphs));
    QCOMPARE(html, stored);
    // The stored form reads back as the same words.
    QTextDocument reread;
    reread.setHtml(html);
    QStringList typed;
    for (const Paragraph& paragraph : paragraphs)
        typed.append(paragraph.text);
    // Both sides are trimmed because the stored form has lost its outer empty paragraphs: typed
    // "\nMiddle\n\n" has to equal "Middle". toPlainText gives a newline for each <br />, which
    // matches the join.
    QCOMPARE(reread.toPlainText().trimmed(), typed.join(QLatin1Char('\n')).trimmed());
}

void tst_CardHtml::sanitize_steps_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("stored");

    QTest::newRow("no body: the whole text") << "  plain words  "
                                             << "plain words";
    QTest::newRow("only the body's content")
        << "<html><head><style>p { x }</style></head><body style=\"font-size:9pt;\">\n" + PLAIN_P
               + "Kept</p></body></html>"
        << "Kept";
    // Without newlines between the paragraphs the result has none either, so the newline after
    // each break in editor_documents comes from the editor's HTML.
    QTest::newRow("empty paragraph without a break") << PLAIN_P + "a</p>" + EMPTY_P + "</p>" + PLAIN_P + "b</p>"
                                                     << "a<br /><br />b";
    // Only the opening tag, which carries the alignment, stays. The closing tag is gone and leaves
    // no break at the end.
    QTest::newRow("paragraph of another style keeps its tag")
        << "<p align=\"center\" style=\" margin-top:12px;\">Centred</p>"
        << "<p align=\"center\" style=\" margin-top:12px;\">Centred";
    QTest::newRow("breaks of any spelling at the ends") << "<br> <br/>\n<BR /> x <br  /><br>"
                                                        << "x";
    // A break between words keeps its spelling; it is not rewritten as <br />.
    QTest::newRow("breaks inside kept") << "one<br>two"
                                        << "one<br>two";
}

void tst_CardHtml::sanitize_steps()
{
    QFETCH(QString, html);
    QFETCH(QString, stored);
    QCOMPARE(_sanitize_card_html(html), stored);
}

void tst_CardHtml::styled_spans_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("tagged");

    QTest::newRow("weight 700") << "<span style=\" font-weight:700;\">B</span>"
                                << "<b>B</b>";
    QTest::newRow("weight bold") << "<span style=\"font-weight:bold\">B</span>"
                                 << "<b>B</b>";
    // Bold is the outer tag and italic the inner one, the same nesting that the "bold italic" row
    // of editor_documents expects.
    QTest::newRow("italic inside bold") << "x <span style=\" font-weight:700; font-style:italic;\">BI</span> y"
                                        << "x <b><i>BI</i></b> y";
    QTest::newRow("other properties dropped") << "<span style=\" color:#ff0000; font-size:20pt;\">red</span>"
                                              << "red";
    QTest::newRow("escaped text stays escaped") << "<span style=\" font-style:italic;\">&lt;i&gt; &amp;</span>"
                                                << "<i>&lt;i&gt; &amp;</i>";
    // A span is converted only when its content is free of tags; the break inside this one leaves
    // it whole, style included.
    QTest::newRow("span with inner tags left") << "<span style=\" font-weight:700;\">a<br />b</span>"
                                               << "<span style=\" font-weight:700;\">a<br />b</span>";
    QTest::newRow("span without style left") << "<span>plain</span>"
                                             << "<span>plain</span>";
}

void tst_CardHtml::styled_spans()
{
    QFETCH(QString, html);
    QFETCH(QString, tagged);
    QCOMPARE(convert_to_tags(html), tagged);
}

void tst_CardHtml::paste_and_drop_are_plain_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("paste") << false;
    QTest::newRow("drop") << true;
}

void tst_CardHtml::paste_and_drop_are_plain()
{
    QFETCH(bool, dropped);
    PlainTextPasteEdit editor;
    editor.resize(300, 200);
    QTextCursor cursor(editor.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Mine "), bold);
    // Puts the editor's own cursor behind "Mine ", where the paste goes in and where the drop is
    // aimed through cursorRect.
    editor.setTextCursor(cursor);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // Formatted text from another program, then data without text.
    const auto rich = [] {
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<span style=\"color:#ff0000; font-size:30pt\"><i>Theirs</i></span>"));
        data->setText(QStringLiteral("Theirs"));
        return data;
    };
    const auto picture = [] {
        auto* data = new QMimeData;
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        return data;
    };
    // The two lambdas have different types, so std::function gives the list one element type. Each
    // call makes a new data object, and the picture comes second, when "Theirs" is already in the
    // text.
    for (const auto& make : {std::function<QMimeData*()>(rich), std::function<QMimeData*()>(picture)}) {
        if (dropped) {
            // The drop only borrows the data, so it is freed here. In the other branch the
            // clipboard takes ownership and nothing may delete it.
            const std::unique_ptr<QMimeData> data(make());
            drop(editor.viewport(), editor.cursorRect().center(), *data);
        } else {
            QGuiApplication::clipboard()->setMimeData(make());
            editor.paste();
        }
    }
    // One comparison covers both rounds: the formatted text arrives as its words, and the picture
    // adds nothing.
    QCOMPARE(editor.toPlainText(), QStringLiteral("Mine Theirs"));
    const QString stored = _sanitize_card_html(editor.toHtml());
    QVERIFY2(!stored.contains(QLatin1String("color")) && !stored.contains(QLatin1String("<i>"))
                 && !stored.contains(QLatin1String("30pt")),
             qPrintable(stored));
    // Only the start is compared: the writer's own bold must survive, while the weight given to
    // "Theirs" is left open.
    QVERIFY2(stored.startsWith(QLatin1String("<b>Mine")), qPrintable(stored));
}

TORVEL_TEST_MAIN(tst_CardHtml)
#include "tst_card_html.moc"
