// Objective: html_words_text finds the same words as reading the HTML into a rich-text document,
// for what the editors write (their own document HTML with style sheets, bold inside a word,
// lists, tables, line breaks) and for hand-written HTML with character references, comments and
// scripts.
#include "model/html_text.h"
#include "support/test_main.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Split at white space as the mention search splits, non-breaking spaces included.
QStringList words(const QString& text) { return text.simplified().split(u' ', Qt::SkipEmptyParts); }

// What the Writer's editor stores: a document with a heading, a word half bold, a line break, a
// list and a table, written out as the editor writes it.
QString editor_html()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Chapter One"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("The Gr"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("ey"), bold);
    cursor.insertText(QStringLiteral(" Tower"), QTextCharFormat());
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("stood & waited <here>"));
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("first item"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second item"));
    cursor.movePosition(QTextCursor::End);
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("next"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("last"));
    return document.toHtml();
}

}  // namespace

class tst_HtmlWords : public QObject {
    Q_OBJECT
private slots:
    void same_words_as_a_document_data();
    void same_words_as_a_document();
};

void tst_HtmlWords::same_words_as_a_document_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("the editor's own HTML") << editor_html();
    QTest::newRow("paragraphs keep words apart") << "<p>end</p><p>start</p>";
    QTest::newRow("inline tags keep a word whole") << "<p>Gr<b>e</b><i>y</i><span style=\"x\">s</span></p>";
    QTest::newRow("line breaks") << "one<br>two<br/>three";
    QTest::newRow("headings and quotes") << "<h1>Title</h1><blockquote>said</blockquote><h2>More</h2>";
    QTest::newRow("character references") << "<p>caf&eacute; &amp; &lt;tea&gt; &#233;t&#xE9; a&nbsp;b</p>";
    QTest::newRow("comments, styles and scripts are no text")
        << "<html><head><style>p { color: red; }</style></head><body><!-- note --><p>seen</p>"
           "<script>var hidden = 1;</script></body></html>";
    QTest::newRow("list items") << "<ul><li>one</li><li>two</li></ul><ol><li>three</li></ol>";
}

void tst_HtmlWords::same_words_as_a_document()
{
    QFETCH(QString, html);
    const QStringList expected = words(html_as_plain_text(html));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(words(html_words_text(html)), expected);
}

TORVEL_TEST_MAIN(tst_HtmlWords)
#include "tst_html_words.moc"
