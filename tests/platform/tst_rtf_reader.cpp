// Objective: RTF from word processors, text editors and writing tools reads as the book editor's
// paste HTML: headings by size, lists, tables and bold, italic and underline kept; every control
// word that stands for a character read as that character, escaped bytes in the document's code
// page, and a field's shown text kept; pictures, footnotes, field instructions, fonts and colours
// left out, and what text was left out counted in the log; the documents the writing tool writes
// on Windows and on the Mac read whole; damaged, cut-off and deeply nested input read without a
// crash or a hang.
#include "platform/rtf_reader.h"
#include "support/reader_mutations.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_RtfReader : public QObject {
    Q_OBJECT
private slots:
    void snippets_data();
    void snippets();
    void writing_tool_documents_data();
    void writing_tool_documents();
    void left_out_text_is_counted_in_the_log();
    void a_cut_off_document_keeps_the_text_before_the_cut();
    void deep_nesting_keeps_its_text();
    void bytes_read_as_utf8_or_windows_1252_data();
    void bytes_read_as_utf8_or_windows_1252();
    void readers_survive_mutations_data();
    void readers_survive_mutations();
};

void tst_RtfReader::snippets_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("html");
    const auto row = [](const char* name, const char* rtf, const QString& html) {
        QTest::newRow(name) << QString::fromUtf8(rtf) << html;
    };
    row("empty", "", "<p>&nbsp;</p>");
    row("no blocks", "{\\rtf1}", "<p>&nbsp;</p>");
    row("size 31 is heading 1", "{\\rtf1\\fs31 Title\\par\\fs24 Body\\par}", "<h1>Title</h1><p>Body</p>");
    row("size 28 is heading 2", "{\\rtf1\\fs28 Part\\par}", "<h2>Part</h2>");
    row("size 26 is a paragraph", "{\\rtf1\\fs26 Text\\par}", "<p>Text</p>");
    row("heading keeps no bold", "{\\rtf1\\b\\i\\fs31 Title\\par}", "<h1><i>Title</i></h1>");
    row("heading size with a line break", "{\\rtf1\\fs31 One\\line Two\\par}", "<p>One</p><p>Two</p>");
    row("two line breaks", "{\\rtf1 First\\line\\line Second\\par}", "<p>First</p><p>&nbsp;</p><p>Second</p>");
    row("empty paragraph kept", "{\\rtf1 A\\par\\par B\\par}", "<p>A</p><p>&nbsp;</p><p>B</p>");
    row("unicode with a stand-in", "{\\rtf1 Caf\\u233?\\par}", "<p>Caf\u00e9</p>");
    row("unicode with a hex stand-in", "{\\rtf1 Caf\\u233\\'e9 au lait\\par}", "<p>Caf\u00e9 au lait</p>");
    row("unicode skip of two", "{\\rtf1\\uc2 A\\u8212??B\\par}", "<p>A\u2014B</p>");
    row("negative unicode", "{\\rtf1 \\u-3913?\\par}", "<p>\uf0b7</p>");
    row("surrogate pair", "{\\rtf1 x\\u-10179?\\u-8704?y\\par}", QStringLiteral("<p>x\U0001F600y</p>"));
    row("lone high surrogate", "{\\rtf1 x\\u-10179?y\\par}", "<p>x\ufffdy</p>");
    row("windows-1252 escapes", "{\\rtf1 \\'93quoted\\'94 \\'80 \\'81\\par}",
        "<p>\u201cquoted\u201d \u20ac \ufffd</p>");
    row("escaped symbols", "{\\rtf1 a\\~b\\_c \\{d\\} e\\\\f\\par}", "<p>a\u00a0b-c {d} e\\f</p>");
    row("quotes and dashes as words",
        "{\\rtf1 It\\rquote s \\lquote a\\rquote  \\ldblquote b\\rdblquote  \\emdash  c\\endash d\\par}",
        "<p>It\u2019s \u2018a\u2019 \u201cb\u201d \u2014 c\u2013d</p>");
    row("spaces, bullet and optional hyphen", "{\\rtf1 a\\emspace b\\enspace c\\qmspace d \\bullet  e\\-f\\par}",
        "<p>a\u2003b\u2002c\u2005d \u2022 e\u00adf</p>");
    row("a symbol in a left-out group", "{\\rtf1 A{\\*\\bkmkstart x\\rquote}B\\par}", "<p>AB</p>");
    row("code page 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}",
        "<p>\u041f\u0440\u0438\u0432\u0435\u0442</p>");
    row("code page 932, two bytes a character", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2!\\par}",
        "<p>\u3042\u3044!</p>");
    row("Mac Roman", "{\\rtf1\\ansi\\ansicpg10000 It\\'d5s\\par}", "<p>It\u2019s</p>");
    // As the writing tool writes them on Windows and on the Mac.
    row("Windows: a character as \\u with its code page byte after it",
        "{\\rtf1\\ansi\\ansicpg1252\\uc1 It\\u8217\\'92s \\u8220\\'93a\\u8221\\'94\\par}",
        "<p>It\u2019s \u201ca\u201d</p>");
    row("Windows: an apostrophe in a run of its own",
        "{\\rtf1\\ansi\\ansicpg1252\\uc1 {\\f0\\fs24 don}{\\f0\\fs24\\rquote}{\\f0\\fs24 t}\\par}", "<p>don\u2019t</p>");
    row("Mac: characters as \\u with nothing after them",
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761 \\uc0\\u8220 Hi\\uc0\\u8221  \\uc0\\u8212  ok\\par}",
        "<p>\u201cHi\u201d \u2014 ok</p>");
    row("Mac: a backslash at each line end", "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761 One\\\nTwo\\\n}",
        "<p>One</p><p>Two</p>");
    row("Mac: a link with its own colour and underline",
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761 See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}"
        "{\\fldrslt \\cf3 \\ul \\ulc3 the site}} now.\\par}",
        "<p>See <u>the site</u> now.</p>");
    row("unicode stand-in in the code page", "{\\rtf1\\ansicpg1251\\uc1 \\u1046\\'c6a\\par}", "<p>\u0416a</p>");
    row("picture dropped", "{\\rtf1 Before{\\pict\\pngblip 89504e47}After\\par}", "<p>BeforeAfter</p>");
    row("binary picture dropped", "{\\rtf1 Before{\\pict\\bin4 }}{{}After\\par}", "<p>BeforeAfter</p>");
    row("footnote dropped", "{\\rtf1 Text{\\footnote\\pard Note text}.\\par}", "<p>Text.</p>");
    row("field keeps its shown text", "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} here\\par}",
        "<p>See link here</p>");
    row("field instruction without a star",
        "{\\rtf1 See {\\field{\\fldinst{HYPERLINK \"x\"}}{\\fldrslt {\\ul link}}} here\\par}",
        "<p>See <u>link</u> here</p>");
    row("starred group dropped", "{\\rtf1 A{\\*\\unknown hidden}B\\par}", "<p>AB</p>");
    row("fonts, colours and alignment dropped",
        "{\\rtf1{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red255\\green0\\blue0;}\\qc\\f0\\cf1 Centre\\par}",
        "<p>Centre</p>");
    row("bold, italic and underline nest", "{\\rtf1 \\b\\i\\ul all\\ul0\\i0\\b0  plain\\par}",
        "<p><b><i><u>all</u></i></b> plain</p>");
    row("ulnone and plain", "{\\rtf1 \\ul u\\ulnone  n \\b b\\plain  p\\par}", "<p><u>u</u> n <b>b</b> p</p>");
    row("group restores", "{\\rtf1 {\\b in} out\\par}", "<p><b>in</b> out</p>");
    row("quotes and markup escaped", "{\\rtf1 a \"b\" & <c>\\par}", "<p>a &quot;b&quot; &amp; &lt;c&gt;</p>");
    row("tab as a blank", "{\\rtf1 a\\tab b\\par}", "<p>a b</p>");
    row("backslash line break ends a paragraph", "{\\rtf1 One\\\nTwo}", "<p>One</p><p>Two</p>");
    row("bulleted list",
        "{\\rtf1\\pard\\li720\\fi-360 \\'b7\\tab One\\par\\pard\\li720\\fi-360 \\'b7\\tab Two\\par\\pard After\\par}",
        "<ul><li>One</li><li>Two</li></ul><p>After</p>");
    row("numbered list", "{\\rtf1\\pard\\li720\\fi-360 1.\\tab First\\par 2)\\tab Second\\par}",
        "<ol><li>First</li><li>Second</li></ol>");
    row("indented item without a marker", "{\\rtf1\\pard\\li720\\fi-360 Plain\\par}", "<ul><li>Plain</li></ul>");
    row("list kinds switch", "{\\rtf1\\pard\\li720\\fi-360 1.\\tab A\\par \\'b7\\tab B\\par}",
        "<ol><li>A</li></ol><ul><li>B</li></ul>");
    row("table",
        "{\\rtf1 Before\\par\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row\\trowd\\cellx1000\\cellx2000 "
        "C\\cell\\cell\\row\\pard After\\par}",
        "<p>Before</p><table><tr><td>A</td><td>B</td></tr><tr><td>C</td><td>&nbsp;</td></tr></table><p>After</p>");
    row("table cut off before its row ends", "{\\rtf1\\trowd A\\cell B",
        "<table><tr><td>A</td><td>B</td></tr></table>");
    row("inline link", "{\\rtf1 See [the site](http://example.com/a) now\\par}", "<p>See the site now</p>");
    row("reference link and definition", "{\\rtf1 See [text][ref] now\\par [ref]: http://example.com\\par}",
        "<p>See text now</p>");
    row("link in a table cell", "{\\rtf1\\trowd [a](b)\\cell\\row}", "<table><tr><td>a</td></tr></table>");
    row("run-together numbered list", "{\\rtf1 Steps: 1. Mix 2. Bake\\par}",
        "<p>Steps:</p><ol><li>Mix</li><li>Bake</li></ol>");
    row("run-together starred list", "{\\rtf1 Needs: * flour, * salt\\par}",
        "<p>Needs:</p><ul><li>flour,</li><li>salt</li></ul>");
    row("one number stays", "{\\rtf1 Chapter 1. begins\\par}", "<p>Chapter 1. begins</p>");
    row("numbered paragraph", "{\\rtf1 3) \\b Third\\par}", "<ol><li><b>Third</b></li></ol>");
    row("dashed paragraph", "{\\rtf1 - item\\par}", "<ul><li>item</li></ul>");
    row("inline footnote markup", "{\\rtf1 Before {\\Scrv_fn=note text\\end_Scrv_fn} after\\par}",
        "<p>Before  after</p>");
    row("inline annotation markup", "{\\rtf1 Keep\\Scrv_an=remark\\end_Scrv_an \\par}", "<p>Keep</p>");
    row("style range markers", "{\\rtf1 <$Scr_Ps::0>Text<!$Scr_Ps::0><>\\par}", "<p>Text</p>");
    row("image link", "{\\rtf1 A{$SCRImageLink pic.png}B $SCRImageLink=x.png C\\par}", "<p>AB  C</p>");
}

void tst_RtfReader::snippets()
{
    QFETCH(QString, rtf);
    QFETCH(QString, html);
    QCOMPARE(rtf_to_html(rtf), html);
}

// A document as the writing tool writes it on Windows: every run in a group of its own, typographic
// quotes and dashes as control words, accents as "\\u" with a byte after it, and an internal
// link as a hyperlink field.
const char* const WINDOWS_DOCUMENT = R"rtf({\rtf1\ansi\ansicpg1252\uc1\deff0
{\fonttbl{\f0\fnil\fcharset0\fprq2 Times New Roman;}{\f1\fswiss\fcharset0\fprq2 Arial;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}
\paperw12240\paperh15840\margl1800\margr1800\margt1440\margb1440\fet2\ftnbj\aenddoc
\pgnrestart\pgnstarts0
\pard\plain \ltrch\loch {\f0\fs24\b0\i0 It\rquote s \ldblquote quoted\rdblquote  \emdash  a dash.}\par
\pard\plain \ltrch\loch {\f0\fs24\b0\i0 See the }{\field{\*\fldinst{HYPERLINK "scrivlnk://7E3B1C2A-0D4F-4A8B-9C1E-2F3A4B5C6D7E"}}{\fldrslt{\f0\fs24\ul\cf2 Lists}}}{\f0\fs24\b0\i0  chapter.}\par
\pard\plain \ltrch\loch {\f0\fs24\b0\i0 Caf\u233\'e9 au lait, }{\f0\fs24\b0\i1 na\u239\'efve}{\f0\fs24\b0\i0 , \u8470\'3f 5.}\par
})rtf";

// The same document as the writing tool writes it on the Mac, through the system's RTF writer:
// the code page's bytes for quotes and dashes, "\\uc0" characters, and a backslash at each line end.
const char* const MAC_DOCUMENT = R"rtf({\rtf1\ansi\ansicpg1252\cocoartf2761
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\froman\fcharset0 Palatino-Roman;\f1\froman\fcharset0 Palatino-Italic;}
{\colortbl;\red255\green255\blue255;\red0\green0\blue0;\red0\green0\blue233;}
{\*\expandedcolortbl;;\cssrgb\c0\c0\c0;\cssrgb\c0\c0\c93333;}
\pard\tx360\fi360\sl264\slmult1\pardirnatural\partightenfactor0

\f0\fs26 \cf2 \expnd0\expndtw0\kerning0
It\'92s \'93quoted\'94 \'97 a dash.\
See the {\field{\*\fldinst{HYPERLINK "scrivlnk://7E3B1C2A-0D4F-4A8B-9C1E-2F3A4B5C6D7E"}}{\fldrslt \cf3 \ul \ulc3 Lists}} chapter.\
Caf\'e9 au lait, \f1\i na\'efve\f0\i0 , \uc0\u8470  5.})rtf";

void tst_RtfReader::writing_tool_documents_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("html");
    const QString html =
        QStringLiteral("<p>It\u2019s \u201cquoted\u201d \u2014 a dash.</p><p>See the <u>Lists</u> chapter.</p>"
                       "<p>Caf\u00e9 au lait, <i>na\u00efve</i>, \u2116 5.</p>");
    QTest::newRow("Windows") << QString::fromUtf8(WINDOWS_DOCUMENT) << html;
    QTest::newRow("Mac") << QString::fromUtf8(MAC_DOCUMENT) << html;
}

void tst_RtfReader::writing_tool_documents()
{
    QFETCH(QString, rtf);
    QFETCH(QString, html);
    QCOMPARE(rtf_to_html(rtf), html);
}

void tst_RtfReader::left_out_text_is_counted_in_the_log()
{
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("characters left out: .*8 in footnote"));
    QCOMPARE(rtf_to_html("{\\rtf1 Text{\\footnote Note text}{\\fonttbl{\\f0 Times;}}\\par}"), "<p>Text</p>");
}

void tst_RtfReader::a_cut_off_document_keeps_the_text_before_the_cut()
{
    const QString document = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\fs31 Heading\\par\\fs24 {\\b First} words\\par"
                             "\\trowd A\\cell B\\cell\\row\\pard Last words\\par}";
    for (qsizetype cut = 0; cut <= document.size(); ++cut) {
        const QString html = rtf_to_html(document.first(cut));
        QVERIFY2(html.startsWith('<') && html.endsWith('>'), qPrintable(html));
    }
    const qsizetype after_last_words = document.indexOf("Last words") + 10;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("ends inside 1 open group"));
    QCOMPARE(rtf_to_html(document.first(after_last_words)),
             "<h1>Heading</h1><p><b>First</b> words</p><table><tr><td>A</td><td>B</td></tr></table><p>Last words</p>");
}

void tst_RtfReader::deep_nesting_keeps_its_text()
{
    const QString deep = QString(100'000, '{') + "\\b deep" + QString(100'000, '}') + " flat";
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("nested deeper than 256"));
    QCOMPARE(rtf_to_html(deep), "<p><b>deep</b> flat</p>");
}

void tst_RtfReader::bytes_read_as_utf8_or_windows_1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("{\\rtf1 a}") << "{\\rtf1 a}";
    QTest::newRow("utf-8 with a mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 \xC3\xA9}") << "{\\rtf1 \u00e9}";
    // "\xE9t" is no UTF-8.
    QTest::newRow("windows-1252") << QByteArray("{\\rtf1 \xE9t\xE9 \x93\x81}") << "{\\rtf1 \u00e9t\u00e9 \u201c\ufffd}";
}

void tst_RtfReader::bytes_read_as_utf8_or_windows_1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(rtf_text_from_bytes(bytes), text);
    QVERIFY(looks_like_rtf(rtf_text_from_bytes(bytes)));
}

void tst_RtfReader::readers_survive_mutations_data()
{
    reader_mutations::add_corpus_rows({{"rtf", [](const QByteArray& input, const QString&) {
                                            const QString html = rtf_to_html(rtf_text_from_bytes(input));
                                            QVERIFY(!html.isEmpty());
                                        }}});
}

void tst_RtfReader::readers_survive_mutations()
{
    QFETCH(QString, seed);
    QFETCH(reader_mutations::Reader, reader);
    const QTemporaryDir work;
    QVERIFY(work.isValid());
    reader_mutations::replay_with_mutations(seed, reader, work.filePath("work"));
}

TORVEL_TEST_GUILESS_MAIN(tst_RtfReader)
#include "tst_rtf_reader.moc"
