// Objective: text escaped for HTML keeps its meaning wherever it is put. In element text the
// markup characters become entities and quotes stay, so rich-text round trips are unchanged; in
// quoted attributes and in documents built for the renderer both quote characters become entities
// too, so no text can end an attribute. Inputs: short texts of each character class. A decoding of
// numeric references only turns them into characters and leaves markup escapes as they stand.
#include "platform/html_escape.h"
#include "support/test_main.h"

#include <QtTest>

Q_DECLARE_METATYPE(HtmlEscapeMode)

class tst_HtmlEscape : public QObject {
    Q_OBJECT
private slots:
    void escaped_data();
    void escaped();
    void numeric_references_only_data();
    void numeric_references_only();
};

void tst_HtmlEscape::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<HtmlEscapeMode>("mode");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("markup, text") << "<b>&</b>" << HtmlEscapeMode::Text << "&lt;b&gt;&amp;&lt;/b&gt;";
    QTest::newRow("quotes stay in text") << R"(say "hi" it's)" << HtmlEscapeMode::Text << R"(say "hi" it's)";
    QTest::newRow("quotes escaped") << R"(say "hi" it's)" << HtmlEscapeMode::Quotes << "say &quot;hi&quot; it&#x27;s";
    QTest::newRow("an attribute cannot be ended")
        << R"(x" onload="steal())" << HtmlEscapeMode::Quotes << "x&quot; onload=&quot;steal()";
    QTest::newRow("entities are escaped again") << "&amp;" << HtmlEscapeMode::Quotes << "&amp;amp;";
    QTest::newRow("other characters as they are") << "Été — 3 ½" << HtmlEscapeMode::Quotes << "Été — 3 ½";
    QTest::newRow("first and last") << "<a & b>" << HtmlEscapeMode::Text << "&lt;a &amp; b&gt;";
    QTest::newRow("side by side") << "<<>>" << HtmlEscapeMode::Text << "&lt;&lt;&gt;&gt;";
    QTest::newRow("nothing") << "" << HtmlEscapeMode::Quotes << "";
}

void tst_HtmlEscape::escaped()
{
    QFETCH(QString, text);
    QFETCH(HtmlEscapeMode, mode);
    QFETCH(QString, escaped);
    QCOMPARE(html_escape(text, mode), escaped);
    QCOMPARE(decode_html_entities(html_escape(text, mode)), text);
}

void tst_HtmlEscape::numeric_references_only_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("decimal and hexadecimal") << "&#8212;&#x2014;&#X41;"
                                             << "——A";
    QTest::newRow("named escapes stay") << "&amp;&lt;b&gt;&nbsp;"
                                        << "&amp;&lt;b&gt;&nbsp;";
    QTest::newRow("an escaped reference stays escaped") << "&amp;#65;"
                                                        << "&amp;#65;";
    QTest::newRow("invalid ones stay") << "&#0;&#xD800;&#x110000;&#12a;&#;"
                                       << "&#0;&#xD800;&#x110000;&#12a;&#;";
}

void tst_HtmlEscape::numeric_references_only()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(decode_html_entities(text, HtmlReferences::NumericOnly), decoded);
}

TORVEL_TEST_GUILESS_MAIN(tst_HtmlEscape)
#include "tst_html_escape.moc"
