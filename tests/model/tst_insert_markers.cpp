// Insert tokens and their marker addresses: the grammar, the address scheme both ways, and the
// conversion of stored HTML to marker HTML and back, escaping and tags included.
#include "model/insert_markers.h"
#include "model/insert_token.h"
#include "support/test_main.h"

#include <QTest>

class tst_InsertMarkers : public QObject {
    Q_OBJECT
private slots:
    void marker_addresses_data();
    void marker_addresses();
    void decoding_addresses_data();
    void decoding_addresses();
    void designer_references_data();
    void designer_references();
    void markers_in_html_data();
    void markers_in_html();
    void tokens_across_tags_stay_text();
    void escaped_attributes_survive_a_round_trip();
    void foreign_images_are_kept();
    void style_names_only_from_text();
};

// Objective: a token text encodes to the address that carries it, and the address decodes to the
// token's canonical text; text that is no valid token encodes to nothing and so stays text.
void tst_InsertMarkers::marker_addresses_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("url");       // empty: stays text
    QTest::addColumn<QString>("canonical");  // what the marker saves back as
    QTest::newRow("insert") << "[insert:image|abc|Noir]"
                            << "torvel-insert:image|abc|Noir"
                            << "[insert:image|abc|Noir]";
    QTest::newRow("spaces trimmed") << "[insert:image| abc | Noir ]"
                                    << "torvel-insert:image|abc|Noir"
                                    << "[insert:image|abc|Noir]";
    QTest::newRow("blank style is default") << "[insert:image|abc| ]"
                                            << "torvel-insert:image|abc|default"
                                            << "[insert:image|abc|default]";
    QTest::newRow("style with a bar") << "[insert:note|abc|A|B]"
                                      << "torvel-insert:note|abc|A|B"
                                      << "[insert:note|abc|A|B]";
    QTest::newRow("page keyword any case") << "[Page:Cover]"
                                           << "torvel-insert:page|Cover|"
                                           << "[page:Cover]";
    QTest::newRow("qualified frame") << "[frame:Book/Side bar]"
                                     << "torvel-insert:frame|Book/Side bar|"
                                     << "[frame:Book/Side bar]";
    QTest::newRow("frame keyword lower case only") << "[Frame:Cover]" << "" << "";
    QTest::newRow("unknown type") << "[insert:video|a|b]" << "" << "";
    QTest::newRow("type in other case") << "[insert:Image|a|b]" << "" << "";
    QTest::newRow("insert keyword lower case only") << "[INSERT:image|a|b]" << "" << "";
    QTest::newRow("frame without a name") << "[frame: ]" << "" << "";
    QTest::newRow("quotes and angle brackets") << "[insert:note|a\"<b|Sty&le]"
                                               << "torvel-insert:note|a\"<b|Sty&le"
                                               << "[insert:note|a\"<b|Sty&le]";
}

void tst_InsertMarkers::marker_addresses()
{
    QFETCH(QString, token);
    QFETCH(QString, url);
    QFETCH(QString, canonical);
    QCOMPARE(_encode_marker_url(token), url);
    if (!url.isEmpty())
        QCOMPARE(_decode_marker_url(url).value_or(QString()), canonical);
}

// Objective: addresses from outside (older files, pastes) decode leniently where they are whole and
// never where they are not.
void tst_InsertMarkers::decoding_addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("token");  // empty: no marker
    QTest::newRow("upper %7C") << "torvel-insert:image%7Cabc%7CNoir"
                               << "[insert:image|abc|Noir]";
    QTest::newRow("lower %7c") << "torvel-insert:note%7cabc%7cA%7cB"
                               << "[insert:note|abc|A|B]";
    QTest::newRow("empty style") << "torvel-insert:table|t|"
                                 << "[insert:table|t|default]";
    QTest::newRow("frame rest ignored") << "torvel-insert:frame|Cover|whatever|more"
                                        << "[frame:Cover]";
    QTest::newRow("other scheme") << "file:///tmp/a.png" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one part") << "torvel-insert:image" << "";
    QTest::newRow("insert needs three parts") << "torvel-insert:image|abc" << "";
    QTest::newRow("unknown kind") << "torvel-insert:video|a|b" << "";
    QTest::newRow("page without a name") << "torvel-insert:page| |" << "";
}

void tst_InsertMarkers::decoding_addresses()
{
    QFETCH(QString, url);
    QFETCH(QString, token);
    QCOMPARE(_decode_marker_url(url).value_or(QString()), token);
}

// Objective: a designer reference splits a qualified name at its first "/" only.
void tst_InsertMarkers::designer_references_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("ref");
    QTest::newRow("bare") << " [page: Cover ] " << "page" << "" << "Cover";
    QTest::newRow("qualified") << "[frame:Book/Side/bar]" << "frame" << "Book" << "Side/bar";
    QTest::newRow("no reference") << "[insert:image|a|b]" << "" << "" << "";
}

void tst_InsertMarkers::designer_references()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, content);
    QFETCH(QString, ref);
    const std::optional<DesignerReference> reference = DesignerReference::parse(text);
    QCOMPARE(reference ? reference->kind : QString(), kind);
    QCOMPARE(reference ? reference->content_name() : QString(), content);
    QCOMPARE(reference ? reference->ref_name() : QString(), ref);
    if (reference && !content.isEmpty())
        QCOMPARE(DesignerReference::qualified(kind, content, ref), *reference);
}

// Objective: tokens in text become marker elements with escaped attributes, and markers become
// the tokens again; what does not encode stays exactly as it was.
void tst_InsertMarkers::markers_in_html_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("saved");
    QTest::newRow("one token")
        << "<p>See [insert:image|abc|Noir] here</p>"
        << "<p>See <img src=\"torvel-insert:image|abc|Noir\" alt=\"[insert:image|abc|Noir]\" /> here</p>"
        << "<p>See [insert:image|abc|Noir] here</p>";
    QTest::newRow("unknown kinds stay text")
        << "<p>[Frame:Cover] and [insert:video|a|b]</p>"
        << "<p>[Frame:Cover] and [insert:video|a|b]</p>"
        << "<p>[Frame:Cover] and [insert:video|a|b]</p>";
    QTest::newRow("escaped quote and angle bracket in a name")
        << "<p>[insert:note|a&quot;&lt;b|S]</p>"
        << "<p><img src=\"torvel-insert:note|a&quot;&lt;b|S\" alt=\"[insert:note|a&quot;&lt;b|S]\" /></p>"
        << "<p>[insert:note|a\"&lt;b|S]</p>";
    QTest::newRow("style sheet is no text")
        << "<style>p[insert:image|a|b] {}</style><p>x</p>"
        << "<style>p[insert:image|a|b] {}</style><p>x</p>"
        << "<style>p[insert:image|a|b] {}</style><p>x</p>";
}

void tst_InsertMarkers::markers_in_html()
{
    QFETCH(QString, stored);
    QFETCH(QString, marked);
    QFETCH(QString, saved);
    QCOMPARE(tokens_to_marker_html(stored), marked);
    QCOMPARE(marker_html_to_tokens(marked), saved);
}

// Objective: a token whose text is cut by formatting is not recognised, so no marker element is
// ever written into the middle of a tag or across an element boundary.
void tst_InsertMarkers::tokens_across_tags_stay_text()
{
    const QString html = "<p>[insert:image|<b>abc</b>|Noir] <span style=\"x\">[page:</span>Cover]</p>";
    QCOMPARE(tokens_to_marker_html(html), html);
    const QString in_attribute = "<p title=\"[insert:image|abc|Noir]\">text</p>";
    QCOMPARE(tokens_to_marker_html(in_attribute), in_attribute);
}

// Objective: a marker element written by Qt, whose src holds entity-escaped quotes and other
// attributes before and after it, decodes to the raw token, escaped as text.
void tst_InsertMarkers::escaped_attributes_survive_a_round_trip()
{
    const QString qt_written =
        "<p>a<img width=\"150\" src='torvel-insert:table|t&amp;1|Say &quot;hi&quot;' height=\"40\" />b</p>";
    QCOMPARE(marker_html_to_tokens(qt_written), QStringLiteral("<p>a[insert:table|t&amp;1|Say \"hi\"]b</p>"));
}

// Objective: pictures that are no markers, and markers that do not decode, are saved untouched.
void tst_InsertMarkers::foreign_images_are_kept()
{
    const QString html = "<p><img src=\"file:///a.png\" /><IMG SRC=\"torvel-insert:video|a|b\" /></p>"
                         "<img src=\"torvel-insert:image|x|y\">";
    QCOMPARE(marker_html_to_tokens(html),
             QStringLiteral("<p><img src=\"file:///a.png\" /><IMG SRC=\"torvel-insert:video|a|b\" /></p>[insert:image|x|y]"));
}

// Objective: only the text's tokens name styles, references read as characters.
void tst_InsertMarkers::style_names_only_from_text()
{
    const QString html = "<p title=\"[insert:note|a|InTitle]\">[insert:note|a|Tom &amp; Jerry] "
                         "[insert:image|b|default] [INSERT:image|c|Upper] [insert:video|d|Film]</p>";
    QCOMPARE(extract_insert_style_names_from_html(html), QSet<QString>{QStringLiteral("Tom & Jerry")});
    QVERIFY(extract_insert_style_names_from_html(QString()).isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_InsertMarkers)
#include "tst_insert_markers.moc"
