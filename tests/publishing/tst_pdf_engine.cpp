// Objective: HTML renders to PDF through the warm renderer: a page-size token sets the page size
// and keeps the document's margins, an empty one leaves the size to the document; a render can
// keep only its first pages and put a cover in front at the cover's own size; remote addresses
// are refused without touching the network, and local files unless they lie in the studio's
// folders or in a folder made for the one document; book and screenplay faces reach the PDF as their
// real files. Checked on real PDFs read back with qpdf.
#include "model/paper_sizes.h"
#include "publishing/font_face_css.h"
#include "publishing/pdf_engine.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "pdf_facts.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <thread>

class tst_PdfEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void first_renders_at_once_start_one_renderer();
    void page_size_token_data();
    void page_size_token();
    void paper_list_matches_rendered_pages();
    void override_keeps_document_margins_data();
    void override_keeps_document_margins();
    void max_pages_data();
    void max_pages();
    void cover_in_front_data();
    void cover_in_front();
    void remote_addresses_refused_data();
    void remote_addresses_refused();
    void document_folder_let_in_for_its_render_only();
    void real_faces_embedded_data();
    void real_faces_embedded();
};

namespace {

// Pages alternate between two named page sizes, so the order of kept pages shows.
QString alternating_pages(int count)
{
    QString html = QStringLiteral("<style>@page narrow { size: A5 } @page wide { size: A4 }"
                                  ".n { page: narrow } .w { page: wide } div { break-after: page }</style>");
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<div class='%1'>Page %2</div>").arg(i % 2 ? "w" : "n").arg(i + 1);
    return html;
}

QString pages_of(int count, const QString& page_rule)
{
    QString html = QStringLiteral("<style>@page { %1 } div { break-after: page }</style>").arg(page_rule);
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<div>Page %1</div>").arg(i + 1);
    return html;
}

// A cover as the designer paints one: Qt's own PDF writer, at a size of its own.
QByteArray painted_cover(int pages, QSizeF size_pt)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(size_pt, QPageSize::Point));
    writer.setPageMargins({});
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, 100, 100), Qt::darkBlue);
    }
    painter.end();
    return bytes;
}

QList<QSizeF> sizes(std::initializer_list<std::pair<QSizeF, int>> runs)
{
    QList<QSizeF> list;
    for (const auto& [size, count] : runs)
        for (int i = 0; i < count; ++i)
            list.append(size);
    return list;
}

void compare_sizes(const QList<QSizeF>& actual, const QList<QSizeF>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        QVERIFY2(same_size(actual[i], expected[i]),
                 qPrintable(QStringLiteral("page %1 is %2 x %3 pt, expected %4 x %5 pt")
                                .arg(i + 1)
                                .arg(actual[i].width())
                                .arg(actual[i].height())
                                .arg(expected[i].width())
                                .arg(expected[i].height())));
}

const QSizeF A4_PT = millimetres(210, 297);
const QSizeF A5_PT = millimetres(148, 210);

}  // namespace

void tst_PdfEngine::initTestCase() { use_staged_program_folder(); }

// Runs first, before anything has started the renderer.
void tst_PdfEngine::first_renders_at_once_start_one_renderer()
{
    QCOMPARE(pdf_renderer().launch_count(), 0);
    QByteArray first, second;
    std::thread one([&] { first = html_to_pdf_bytes(pages_of(1, "size: A5"), "A5"); });
    std::thread two([&] { second = html_to_pdf_bytes(pages_of(2, "size: A5"), "A5"); });
    one.join();
    two.join();
    QCOMPARE(read_pdf(first).page_count(), 1);
    QCOMPARE(read_pdf(second).page_count(), 2);
    QCOMPARE(pdf_renderer().launch_count(), 1);
}

void tst_PdfEngine::page_size_token_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("none: the document's own size") << "" << millimetres(150, 200);
    QTest::newRow("A4") << "A4" << A4_PT;
    QTest::newRow("A5") << "A5" << A5_PT;
    QTest::newRow("A3") << "A3" << millimetres(297, 420);
    QTest::newRow("Letter") << "Letter" << QSizeF(612, 792);
    QTest::newRow("Legal") << "Legal" << QSizeF(612, 1008);
    QTest::newRow("Tabloid") << "Tabloid" << QSizeF(792, 1224);
    QTest::newRow("6x9") << "6x9" << QSizeF(432, 648);
    QTest::newRow("millimetres") << "mm:129x198" << millimetres(129, 198);
    QTest::newRow("fractional millimetres") << "mm:152.4x228.6" << QSizeF(432, 648);
    QTest::newRow("malformed: A4") << "mm:148" << A4_PT;
    QTest::newRow("unknown: A4") << "B5" << A4_PT;
}

void tst_PdfEngine::page_size_token()
{
    QFETCH(QString, token);
    QFETCH(QSizeF, size);
    if (token == "mm:148" || token == "B5")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("page size '" + token + "'; using A4"));
    const QByteArray pdf = html_to_pdf_bytes(pages_of(2, "size: 150mm 200mm; margin: 20mm"), token);
    compare_sizes(read_pdf(pdf).page_sizes, {size, size});
}

// The preview draws each sheet of the paper box at 96 pixels per inch: the rendered page agrees
// to within a pixel.
void tst_PdfEngine::paper_list_matches_rendered_pages()
{
    for (const PaperSize& paper : PAPER_SIZES) {
        const QSizeF page = read_pdf(html_to_pdf_bytes(pages_of(1, ""), paper.token)).page_sizes.value(0);
        QVERIFY2(same_size(page, QSizeF(paper.width_px, paper.height_px) * 0.75, 0.75), qPrintable(paper.label));
    }
}

// Ten lines of 10 mm do not fit between margins of 60 mm on an A5 page (90 mm are left), so
// they run over two pages while the document's margins hold; with margins of 10 mm they fit one.
void tst_PdfEngine::override_keeps_document_margins_data()
{
    QTest::addColumn<int>("margin_mm");
    QTest::addColumn<int>("pages");
    QTest::newRow("wide margins") << 60 << 2;
    QTest::newRow("narrow margins") << 10 << 1;
}

void tst_PdfEngine::override_keeps_document_margins()
{
    QFETCH(int, margin_mm);
    QFETCH(int, pages);
    QString html =
        QStringLiteral("<style>@page { size: 300mm 400mm; margin: %1mm } p { height: 10mm; margin: 0 }</style>")
            .arg(margin_mm);
    for (int line = 0; line < 10; ++line)
        html += QStringLiteral("<p>Line</p>");
    const PdfFacts facts = read_pdf(html_to_pdf_bytes(html, "A5"));
    compare_sizes(facts.page_sizes, QList<QSizeF>(pages, A5_PT));
}

void tst_PdfEngine::max_pages_data()
{
    QTest::addColumn<int>("max_pages");
    QTest::addColumn<int>("pages");
    QTest::newRow("first three") << 3 << 3;
    QTest::newRow("first one") << 1 << 1;
    QTest::newRow("zero keeps all") << 0 << 10;
    QTest::newRow("negative keeps all") << -2 << 10;
    QTest::newRow("as many as there are") << 10 << 10;
    QTest::newRow("more than there are") << 12 << 10;
}

void tst_PdfEngine::max_pages()
{
    QFETCH(int, max_pages);
    QFETCH(int, pages);
    const PdfFacts facts = read_pdf(html_to_pdf_bytes(alternating_pages(10), QString(), {.max_pages = max_pages}));
    QList<QSizeF> expected;
    for (int i = 0; i < pages; ++i)
        expected.append(i % 2 ? A4_PT : A5_PT);
    compare_sizes(facts.page_sizes, expected);
}

void tst_PdfEngine::cover_in_front_data()
{
    const QSizeF cover_size(300, 450);
    QTest::addColumn<QByteArray>("cover");
    QTest::addColumn<int>("max_pages");
    QTest::addColumn<QList<QSizeF>>("sizes");
    QTest::newRow("two cover pages at their own size")
        << painted_cover(2, cover_size) << 0 << sizes({{cover_size, 2}, {A5_PT, 3}});
    QTest::newRow("cover before the kept pages")
        << painted_cover(1, cover_size) << 2 << sizes({{cover_size, 1}, {A5_PT, 2}});
    QTest::newRow("no cover") << QByteArray() << 0 << sizes({{A5_PT, 3}});
    QTest::newRow("cover that is no PDF") << QByteArray("not a PDF") << 0 << sizes({{A5_PT, 3}});
}

void tst_PdfEngine::cover_in_front()
{
    QFETCH(QByteArray, cover);
    QFETCH(int, max_pages);
    QFETCH(QList<QSizeF>, sizes);
    if (cover.startsWith("not"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cover PDF merge failed; returning body only: "));
    const QString body = QStringLiteral("<h1>Chapter One</h1>") + pages_of(3, "margin: 20mm");
    const PdfFacts facts = read_pdf(html_to_pdf_bytes(body, "A5", {.cover_pdf_bytes = cover, .max_pages = max_pages}));
    compare_sizes(facts.page_sizes, sizes);
    QCOMPARE(facts.outline_titles, QStringList{"Chapter One"});  // the body's bookmarks survive
}

// Each row refers to `{server}`, a listening local port that must see no connection.
void tst_PdfEngine::remote_addresses_refused_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("image over http") << "<img src='http://{server}/a.png'>" << QStringList{"http://{server}/a.png"};
    QTest::newRow("style sheet over https")
        << "<link rel='stylesheet' href='https://{server}/b.css'>" << QStringList{"https://{server}/b.css"};
    QTest::newRow("imported style sheet")
        << "<style>@import url('http://{server}/c.css');</style>" << QStringList{"http://{server}/c.css"};
    QTest::newRow("web font")
        << "<style>@font-face { font-family: Far; src: url('http://{server}/d.ttf') } p { font-family: Far }</style>"
           "<p>x</p>"
        << QStringList{"http://{server}/d.ttf"};
    QTest::newRow("background over ftp") << "<div style=\"background: url('ftp://{server}/e.png')\">x</div>"
                                         << QStringList{"ftp://{server}/e.png"};
    QTest::newRow("file on another host")
        << "<img src='file://{server}/f.png'>" << QStringList{"file://{server}/f.png"};
    QTest::newRow("inline data is fetched")
        << "<img src='data:image/svg+xml;utf8,<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>'>"
        << QStringList{};
}

void tst_PdfEngine::remote_addresses_refused()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, refused);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    const RenderReply reply = render_html_document(markup.replace("{server}", address) + "<p>Body</p>", "A5");
    QCOMPARE(read_pdf(reply.pdf).page_count(), 1);
    QCOMPARE(reply.refused_addresses, refused.replaceInStrings("{server}", address));
    QVERIFY2(!server.waitForNewConnection(100), "the renderer connected to the network");
}

// A folder of files made for one document is read for that document's render, and only then;
// a file beside it stays refused.
void tst_PdfEngine::document_folder_let_in_for_its_render_only()
{
    QTemporaryDir folders;
    QVERIFY(QDir(folders.path()).mkdir("document"));
    const QString picture = folders.filePath("document/picture.png");
    const QString beside = folders.filePath("beside.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture) && image.save(beside));
    const QString picture_address = QUrl::fromLocalFile(picture).toString();
    const QString beside_address = QUrl::fromLocalFile(beside).toString();
    const QString html = QStringLiteral("<img src='%1'><img src='%2'>").arg(picture_address, beside_address);

    QCOMPARE(render_html_document(html, "A5", {folders.filePath("document")}).refused_addresses,
             QStringList{beside_address});
    QCOMPARE(render_html_document(html, "A5").refused_addresses, QStringList({picture_address, beside_address}));
}

// A bold or italic run takes its real face, never one synthesised from the regular: the PDF
// embeds one font per face file used, named after the family and the face. The families are
// ones no system font answers to, so each face can only come from the rules.
void tst_PdfEngine::real_faces_embedded_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QStringList>("fonts");
    QTest::newRow("book family, four faces") << build_book_font_face_css("Torvel Lora") << "Lora"
                                             << "Plain <b>bold</b> <i>italic</i> <b><i>both</i></b>"
                                             << QStringList{"Lora", "Lora-Bold", "Lora-Bold-Italic", "Lora-Italic"};
    QTest::newRow("screenplay family, two faces")
        << build_screenplay_font_face_css("Torvel Clarity") << "Torvel Clarity"
        << "PLAIN <b>BOLD</b>" << QStringList{"Torvel-Clarity", "Torvel-Clarity-Bold"};
}

void tst_PdfEngine::real_faces_embedded()
{
    QFETCH(QString, css);
    QFETCH(QString, family);
    QFETCH(QString, markup);
    QFETCH(QStringList, fonts);
    const QString html =
        QStringLiteral("<style>%1\nbody { font-family: '%2' }</style><p>%3</p>").arg(css, family, markup);
    QCOMPARE(read_pdf(html_to_pdf_bytes(html, "A5")).font_names, fonts);
}

TORVEL_TEST_MAIN(tst_PdfEngine)
#include "tst_pdf_engine.moc"
