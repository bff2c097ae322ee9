// Objective: the word and non-blank line counts of scene HTML are the counts of the text Qt's
// rich-text document shows for it (block tags split words and lines, inline tags do not, references
// and images are characters, the head, scripts, styles and comments are not text), without Qt
// building a document.
#include "model/text_statistics.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

QString plain_text_as_qt_renders(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// What the counts must agree with: the words and the non-blank lines of the plain text Qt renders.
int words_as_qt_renders(const QString& html)
{
    int words = 0;
    bool in_word = false;
    for (const QChar c : plain_text_as_qt_renders(html)) {
        if (!c.isSpace() && !in_word)
            ++words;
        in_word = !c.isSpace();
    }
    return words;
}

int lines_as_qt_renders(const QString& html)
{
    const QString plain = plain_text_as_qt_renders(html);
    const QList<QStringView> lines = QStringView(plain).split(u'\n');
    return int(std::count_if(lines.begin(), lines.end(), [](QStringView line) { return !line.trimmed().isEmpty(); }));
}

// A well-formed document of the kinds a scene holds: paragraphs, headings, lists, tables, quotes
// and divisions, with inline markup, line breaks, images, references and comments, optionally
// inside the document frame Qt's editors write.
QString generated_document(QRandomGenerator& random)
{
    static const QStringList WORDS{"word",        "x",     "café", "&amp;", "&nbsp;", "&#160;", "<img src=\"a.png\">",
                                   "don&#8217;t", "a&lt;b"};
    static const QStringList SPACES{" ", "\n", "  ", "", " "};
    static const QStringList INLINE{"b", "i", "u", "em", "sub", "span style=\"font-weight:600;\"", "a href=\"x\""};
    const auto pick = [&](const QStringList& list) { return list[random.bounded(list.size())]; };
    const auto inline_text = [&] {
        QString html;
        for (int i = random.bounded(8); i > 0; --i) {
            const int kind = random.bounded(10);
            if (kind < 6) {
                html += pick(WORDS) + pick(SPACES);
            } else if (kind < 8) {
                const QString tag = pick(INLINE);
                html += '<' + tag + '>' + pick(WORDS) + pick(SPACES) + "</" + tag.section(' ', 0, 0) + '>';
            } else {
                html += kind == 8 ? "<br />" : "<!-- note -->";
            }
        }
        return html;
    };
    QString body;
    for (int i = random.bounded(1, 6); i > 0; --i) {
        switch (random.bounded(6)) {
        case 0:
            body += "<ul><li>" + inline_text() + "</li><li>" + inline_text() + "</li></ul>";
            break;
        case 1:
            body += "<table><tr><td>" + inline_text() + "</td><td>" + inline_text() + "</td></tr></table>";
            break;
        case 2:
            body += "<h2>" + inline_text() + "</h2>";
            break;
        case 3:
            body += "<blockquote>" + inline_text() + "</blockquote>";
            break;
        case 4:
            body += "<div>" + inline_text() + "</div>";
            break;
        default:
            body += "<p style=\"margin:0\">" + inline_text() + "</p>\n";
            break;
        }
    }
    if (random.bounded(2) == 0)
        return body;
    return "<!DOCTYPE HTML><html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">p, li { "
           "white-space: pre-wrap; }</style></head><body>\n"
           + body + "</body></html>";
}

}  // namespace

class tst_TextStatistics : public QObject {
    Q_OBJECT

private slots:
    void counts_what_qt_shows_data();
    void counts_what_qt_shows();
    void counts_an_editors_html();
    void counts_generated_documents_as_qt_does();
};

void tst_TextStatistics::counts_what_qt_shows_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("plain text") << "one two\tthree\nfour" << 4 << 1;
    QTest::newRow("paragraphs") << "<p>one two</p><p>three</p>" << 3 << 2;
    QTest::newRow("inline tags join") << "<p>un<b>break</b>able</p>" << 1 << 1;
    QTest::newRow("block tags split") << "one<p>two</p>three" << 3 << 3;
    QTest::newRow("line break") << "one<br>two<br/>three" << 3 << 3;
    QTest::newRow("references") << "one&nbsp;two&amp;three &#160;four&#x20;five" << 4 << 1;
    QTest::newRow("no reference") << "fish & chips &nbspfree" << 4 << 1;
    QTest::newRow("non-ASCII") << "<p>café naïve — über</p>" << 4 << 1;
    QTest::newRow("images are characters") << "<img src=\"a.png\"> and<img src=\"b.png\">" << 2 << 1;
    QTest::newRow("head, style, script, comment")
        << "<html><head><title>A title</title><style>p { }</style></head><body><!-- a note -->text<script>var "
           "x;</script></body></html>"
        << 1 << 1;
    QTest::newRow("white space after a comment") << "one<!-- note --> two" << 1 << 1;
    QTest::newRow("'>' in a quoted attribute") << "<span title=\"a > b\">word</span>s" << 1 << 1;
    QTest::newRow("closing tag without its opening") << "one</p>two" << 1 << 1;
    QTest::newRow("table cells") << "<table><tr><td>a</td><td>b</td></tr></table>c" << 3 << 3;
    QTest::newRow("list items") << "<ul><li>a b</li><li>c</li></ul>" << 3 << 2;
    QTest::newRow("Qt's own HTML drops source line breaks")
        << "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body><p>one\ntwo</p></body></html>" << 1 << 1;
    QTest::newRow("blank lines") << "<p>one</p><p></p><p>&nbsp; </p><p>two<br><br>three</p>" << 3 << 3;
}

void tst_TextStatistics::counts_what_qt_shows()
{
    QFETCH(QString, html);
    QFETCH(int, words);
    QFETCH(int, lines);
    QCOMPARE(words_as_qt_renders(html), words);
    QCOMPARE(count_words_in_html(html), words);
    QCOMPARE(lines_as_qt_renders(html), lines);
    QCOMPARE(count_nonblank_lines_in_html(html), lines);
}

// Objective: the HTML a rich-text editor writes, with formats, a list, a table, an image and a
// non-breaking space, counts as it reads.
void tst_TextStatistics::counts_an_editors_html()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Once upon a ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("time", bold);
    cursor.insertText(QStringLiteral(",\u00a0there was"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText("first item");
    cursor.insertBlock();
    cursor.insertText("second");
    cursor.insertBlock(QTextBlockFormat());
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("left cell");
    table->cellAt(0, 1).firstCursorPosition().insertText("right");
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("The end");
    cursor.insertImage("picture.png");
    cursor.insertText(QString(QChar::LineSeparator) + "really.");
    const QString html = document.toHtml();

    QCOMPARE(words_as_qt_renders(html), 15);
    QCOMPARE(count_words_in_html(html), 15);
    QCOMPARE(lines_as_qt_renders(html), 7);
    QCOMPARE(count_nonblank_lines_in_html(html), 7);
}

// Objective: documents built at random from the pieces scenes hold count as Qt renders them.
void tst_TextStatistics::counts_generated_documents_as_qt_does()
{
    QRandomGenerator random(5);
    for (int i = 0; i < 300; ++i) {
        const QString html = generated_document(random);
        QCOMPARE(count_words_in_html(html), words_as_qt_renders(html));
        QCOMPARE(count_nonblank_lines_in_html(html), lines_as_qt_renders(html));
    }
}

TORVEL_TEST_MAIN(tst_TextStatistics)
#include "tst_text_statistics.moc"
