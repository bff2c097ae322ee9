// Objective: the certificate page holds, in order, the heading, the explanation, the code and the
// closing paragraph, with the maker's logo inlined; a scoped document keeps the code block out of
// the content scope; without an author or a book name there is no page and nothing to report, and
// a tarnished project or a missing key leaves the page out with the reason. Pictures of the fixed
// texts are inlined from the asset folders, any other source stays as written.
#include "publish_fixture.h"

#include "publishing/certificate_code.h"
#include "publishing/certificate_section.h"
#include "publishing/publish_snapshot.h"
#include "support/core_keys.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

// Calls certificate_section_html with different requests and compares the page it returns: html
// when the page is made, problem when it had to be left out, neither when there was nothing to
// certify. initTestCase sets up the program folder and the keys and then fills source_, which
// later tests read; the test that needs another state works on a copy. The last tests look at the
// two neighbours of that function, the inlining of pictures and the snapshot that decides whether
// a source is passed along at all.
class tst_CertificateSection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void no_page_without_author_or_title_data();
    void no_page_without_author_or_title();
    void page_in_order_with_its_code();
    void scoped_page_keeps_the_code_unscoped();
    void unmade_page_says_why();
    void inline_assets_data();
    void inline_assets();
    void snapshot_takes_the_certificate_when_asked();

private:
    CertificateSource source_;
};

namespace {

QImage picture_of(const QString& data_uri)
{
    // The prefix is cut off by its length alone; if what follows is no PNG, the image is null and
    // its size fails the comparison.
    const QString prefix = QStringLiteral("data:image/png;base64,");
    return QImage::fromData(QByteArray::fromBase64(data_uri.mid(prefix.size()).toLatin1()), "PNG");
}

}  // namespace

void tst_CertificateSection::initTestCase()
{
    // Comes first so that assets are looked up in the staged folder by everything after it.
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    configure_test_core_keys();
    source_ = CertificateSource::from_project(lighthouse_project());
}

void tst_CertificateSection::no_page_without_author_or_title_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::newRow("no author") << ""
                               << "The Lighthouse";
    // Spaces alone count as no author, as they do for the book name below.
    QTest::newRow("blank author") << "   "
                                  << "The Lighthouse";
    QTest::newRow("no book name") << "Mara"
                                  << " ";
}

void tst_CertificateSection::no_page_without_author_or_title()
{
    QFETCH(QString, author);
    QFETCH(QString, title);
    const CertificatePage page = certificate_section_html(&source_, title, {QStringLiteral("ebook"), author});
    QVERIFY(page.html.isEmpty());
    // An empty problem sets this case apart from a page that failed: there is nothing to tell the
    // user.
    QVERIFY(page.problem.isEmpty());
    QVERIFY(
        certificate_section_html(nullptr, QStringLiteral("Title"), {QStringLiteral("ebook"), QStringLiteral("Mara")})
            .html.isEmpty());
}

void tst_CertificateSection::page_in_order_with_its_code()
{
    CertificateRequest request{QStringLiteral("ebook"), QStringLiteral("Mara")};
    // On an unscoped page the request's style is appended to the heading's own, so the colour
    // follows the margin in the same attribute.
    request.heading_style = QStringLiteral("color: #112233;");
    const CertificatePage page = certificate_section_html(&source_, QStringLiteral("The Lighthouse"), request);
    QVERIFY(page.problem.isEmpty());
    const QString& html = page.html;
    QVERIFY(html.startsWith(
        QStringLiteral("<div style=\"page-break-before: always; box-sizing: border-box; padding: 0;\">"
                       "<h1 style=\"text-align: center; margin-bottom: 24px;color: #112233;\">Human Authorship "
                       "Certificate</h1><p>This certificate is a cryptographic attestation")));
    // The group captures the picture's data address up to its closing quote, and the match
    // positions serve below to check what stands on either side.
    static const QRegularExpression CODE(QStringLiteral(
        "<div style=\"text-align: center; margin: 36px 0;\"><img src=\"(data:image/png;base64,[^\"]+)\" "
        "alt=\"Authorship certificate QR code\" style=\"width: 250px; height: 250px; image-rendering: pixelated; "
        "image-rendering: crisp-edges; object-fit: contain;\"/></div>"));
    const QRegularExpressionMatch code = CODE.match(html);
    QVERIFY(code.hasMatch());
    // The embedded picture keeps its full 1450 pixels a side; only the style shrinks it to 250.
    QCOMPARE(picture_of(code.captured(1)).size(), QSize(1450, 1450));
    // 21 is the length of the searched text, so the code must begin right where the paragraph
    // ends. A missing paragraph gives -1 + 21 = 20, which is inside the opening div and fails too.
    QCOMPARE(html.indexOf(QStringLiteral("integrity record.</p>")) + 21, code.capturedStart());
    QVERIFY(QStringView(html).mid(code.capturedEnd()).startsWith(QStringLiteral("<p>Scanning the QR code")));
    QVERIFY(!html.contains(QStringLiteral("qr_page/logo.png")));
    QVERIFY(html.contains(QStringLiteral("<img src=\"data:image/png;base64,")));
    QVERIFY(html.endsWith(QStringLiteral("</div></div>")));
}

void tst_CertificateSection::scoped_page_keeps_the_code_unscoped()
{
    CertificateRequest request{QStringLiteral("styled_book"), QStringLiteral("Mara")};
    request.scope_class = QStringLiteral("styled-book");
    request.content_scope = QStringLiteral("sb-content");
    // The empty declarations between the semicolons are dropped, leaving "color: red;".
    request.heading_style = QStringLiteral(" ; ;color: red;");
    const QString html = certificate_section_html(&source_, QStringLiteral("The Lighthouse"), request).html;
    QVERIFY(html.startsWith(QStringLiteral("<div class=\"styled-book\" style=\"page-break-before: always;")));
    // With a content scope the heading carries only the requested style; the centring and margin
    // of the unscoped page are absent.
    QVERIFY(html.contains(
        QStringLiteral("<div class=\"sb-content\"><h1 style=\"color: red;\">Human Authorship Certificate</h1></div>"
                       "<div class=\"sb-content\"><p>This certificate")));
    // The content scope closes before the code and opens again after it, so style rules under
    // sb-content do not reach the picture.
    QVERIFY(html.contains(QStringLiteral("</p></div><div style=\"text-align: center; margin: 36px 0;\"><img")));
    QVERIFY(html.contains(QStringLiteral("object-fit: contain;\"/></div><div class=\"sb-content\"><p>Scanning")));

    // Without a requested style the attribute is left out altogether.
    request.heading_style.clear();
    QVERIFY(certificate_section_html(&source_, QStringLiteral("The Lighthouse"), request)
                .html.contains(QStringLiteral("<div class=\"sb-content\"><h1>Human Authorship Certificate</h1>")));
}

void tst_CertificateSection::unmade_page_says_why()
{
    CertificateSource tarnished = source_;
    tarnished.tarnished = true;
    const CertificateRequest request{QStringLiteral("ebook"), QStringLiteral("Mara")};
    const CertificatePage refused = certificate_section_html(&tarnished, QStringLiteral("Book"), request);
    QVERIFY(refused.html.isEmpty());
    QCOMPARE(refused.problem, QStringLiteral("The certificate page was left out: this project's writing record was "
                                             "altered outside Torvel (integrity check failed)."));

    // The first call is made for the keys it returns; the second then configures the integrity key
    // alone, without the key that certificates need.
    const TestCoreKeys keys = configure_test_core_keys();
    torvel_core::configure_from_settings(QString::fromLatin1(keys.integrity_key.toBase64()), QString());
    const CertificatePage unsealed = certificate_section_html(&source_, QStringLiteral("Book"), request);
    // The keys come back before the checks, because a failing QVERIFY returns at once and would
    // leave the later tests without them.
    configure_test_core_keys();
    QVERIFY(unsealed.html.isEmpty());
    QVERIFY2(unsealed.problem.startsWith(QStringLiteral("The certificate page was left out: certificates cannot be "
                                                        "made until the setting certificate_public_key")),
             qPrintable(unsealed.problem));
}

void tst_CertificateSection::inline_assets_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");  // "*" stands for the logo's data address
    // Only the src of a picture is replaced; the same path in running text stays.
    QTest::newRow("no picture") << "<p>qr_page/logo.png</p>"
                                << "<p>qr_page/logo.png</p>";
    QTest::newRow("asset, double quotes") << "<img src=\"qr_page/logo.png\"/>"
                                          << "<img src=\"*\"/>";
    // Tag and attribute names match in either case, either quote is accepted, and both pictures
    // are handled.
    QTest::newRow("asset, single quotes, twice") << "<IMG alt='x' SRC='qr_page/logo.png'><img src='qr_page/logo.png'>"
                                                 << "<IMG alt='x' SRC='*'><img src='*'>";
    QTest::newRow("web") << "<img src=\"HTTPS://example.org/a.png\">"
                         << "<img src=\"HTTPS://example.org/a.png\">";
    QTest::newRow("data") << "<img src=\"data:image/png;base64,AA==\">"
                          << "<img src=\"data:image/png;base64,AA==\">";
    QTest::newRow("absolute") << "<img src=\"/tmp/a.png\">"
                              << "<img src=\"/tmp/a.png\">";
    QTest::newRow("empty") << "<img src=\"\">"
                           << "<img src=\"\">";
    // A file that cannot be found keeps its source instead of failing the page.
    QTest::newRow("missing file stays") << "<img src=\"qr_page/none.png\">"
                                        << "<img src=\"qr_page/none.png\">";
}

void tst_CertificateSection::inline_assets()
{
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QFile logo(resolve_asset(QStringLiteral("qr_page/logo.png")));
    QVERIFY(logo.open(QIODevice::ReadOnly));
    const QString logo_uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(logo.readAll().toBase64());
    QCOMPARE(_certificate_inline_html_assets(fragment), QString(expected).replace(u'*', logo_uri));
}

void tst_CertificateSection::snapshot_takes_the_certificate_when_asked()
{
    Project project = lighthouse_project();
    project.mark_tarnished(QStringLiteral("edited elsewhere"));
    const auto snapshot_with = [&project](const ordered_json& settings) {
        return publish_snapshot(project, publishing_copy(*project.books.first()), settings, QStringLiteral("Chapter"));
    };
    QVERIFY(!snapshot_with(ordered_json::object()).request.certificate_source);
    // The switch is read from the section of the content type being published: the ebook's does
    // not count for a screenplay.
    QVERIFY(!snapshot_with({{"ebook", {{"include_certificate", true}}}, {"content_type", "Screenplay"}})
                 .request.certificate_source);
    const PublishSnapshot asked =
        snapshot_with({{"screenplay", {{"include_certificate", true}}}, {"content_type", "Screenplay"}});
    QVERIFY(asked.request.certificate_source);
    // The mark and its reason travel with the source, so the page can be refused later without the
    // project at hand.
    QVERIFY(asked.request.certificate_source->tarnished);
    QCOMPARE(asked.request.certificate_source->tarnish_reason, QStringLiteral("edited elsewhere"));
    QVERIFY(asked.request.certificate_source->book_texts.size() >= 6);
}

TORVEL_TEST_GUILESS_MAIN(tst_CertificateSection)
#include "tst_certificate_section.moc"
