// Objective: a style's preview goes through the real PDF engine and MuPDF to one picture: pages
// drawn at 96 dots per inch, the page colour filling the margins, every page stacked with grey
// gaps; MuPDF draws a known PDF faithfully and refuses bytes that are none; the error and
// placeholder pictures look as the style tools expect. One renderer serves every case.
#include "model/style_lookup.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_raster.h"
#include "publishing/style_fonts.h"
#include "publishing/style_preview_picture.h"
#include "publishing/style_template.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

class tst_StylePreviewRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void known_pdf_rasterised();
    void bytes_that_are_no_pdf_refused_data();
    void bytes_that_are_no_pdf_refused();
    void shipped_style_previews_on_its_page();
    void every_page_stacked_with_grey_gaps();
    void error_picture();
    void placeholder_and_data_address();

private:
    QString image_address_;
};

namespace {

const QColor GAP_GREY("#cccccc");

// Two pages of 216 by 108 points (3 by 1.5 inches), the left half of the first red, the second
// blue all over.
QByteArray painted_pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(216, 108), QPageSize::Point));
    writer.setPageMargins({});
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 108, 108), Qt::red);
    writer.newPage();
    painter.fillRect(QRectF(0, 0, 216, 108), Qt::blue);
    painter.end();
    return bytes;
}

// Colours through the renderer and back may differ by a step of rounding per channel.
bool near(const QColor& actual, const QColor& expected)
{
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
           && qAbs(actual.blue() - expected.blue()) <= 2;
}

bool is_row_of(const QImage& image, int y, const QColor& colour)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != colour)
            return false;
    return true;
}

}  // namespace

void tst_StylePreviewRender::initTestCase()
{
    use_staged_program_folder();
    set_available_fonts(load_book_fonts());
    image_address_ = pixmap_to_data_uri(make_placeholder(QColor("#7a9eaf")));
}

void tst_StylePreviewRender::known_pdf_rasterised()
{
    const QList<QImage> pages = rasterise_pdf_pages(painted_pdf(), 96);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].size(), QSize(288, 144));
    QCOMPARE(pages[0].pixelColor(20, 70), QColor(Qt::red));
    QCOMPARE(pages[0].pixelColor(200, 70), QColor(Qt::white));
    QCOMPARE(pages[1].pixelColor(200, 70), QColor(Qt::blue));
    const QImage sharp = rasterise_pdf_pages(painted_pdf(), 192).first();
    QCOMPARE(sharp.size(), QSize(576, 288));
    QCOMPARE(sharp.pixelColor(280, 10), QColor(Qt::red));  // the half still ends at the middle
    QCOMPARE(sharp.pixelColor(296, 10), QColor(Qt::white));
}

void tst_StylePreviewRender::bytes_that_are_no_pdf_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Preview of a style");
}

void tst_StylePreviewRender::bytes_that_are_no_pdf_refused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(PdfRasterError, rasterise_pdf_pages(bytes, 96));
}

// The shipped default style on a dark page: A4 at 96 dots per inch, the page colour in the
// margin, and the sample's ink on it.
void tst_StylePreviewRender::shipped_style_previews_on_its_page()
{
    Style style = merge_defaults(load_style("default"));
    style["page"]["background"] = "#203040";
    const QPixmap preview = render_preview_pixmap(style, image_address_);
    const QImage picture = preview.toImage();
    QCOMPARE(preview.devicePixelRatio(), 1.0);
    QCOMPARE(picture.width(), 794);  // 210 mm
    QVERIFY(picture.height() >= 1123);
    QVERIFY2(near(picture.pixelColor(5, 5), QColor("#203040")), qPrintable(picture.pixelColor(5, 5).name()));
    // The heading's ink, inside the margins.
    int inked = 0;
    for (int x = 95; x < 700; ++x)
        for (int y = 76; y < 130; ++y)
            inked += !near(picture.pixelColor(x, y), QColor("#203040"));
    QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
}

// A small page makes the sample run over several pages: the picture holds all of them, each
// as MuPDF draws it, with a gap of 12 grey pixels between two pages.
void tst_StylePreviewRender::every_page_stacked_with_grey_gaps()
{
    const Style style = default_style();
    const PreviewPage page{QMarginsF(10, 10, 10, 10), QSizeF(120, 150)};
    const QList<QImage> pages = rasterise_pdf_pages(html_to_pdf_bytes(render_html(style, image_address_, page)), 96);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    const QImage picture = render_preview_pixmap(style, image_address_, page).toImage();
    int top = 0;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        QCOMPARE(picture.width(), pages[index].width());
        QCOMPARE(picture.copy(0, top, picture.width(), pages[index].height()).convertToFormat(QImage::Format_RGB888),
                 pages[index].convertToFormat(QImage::Format_RGB888));
        top += pages[index].height();
        if (index + 1 < pages.size()) {
            for (int y = top; y < top + 12; ++y)
                QVERIFY2(is_row_of(picture, y, GAP_GREY), qPrintable(QStringLiteral("row %1").arg(y)));
            top += 12;
        }
    }
    QCOMPARE(picture.height(), top);
}

void tst_StylePreviewRender::error_picture()
{
    const QImage picture = preview_error_pixmap("the renderer stopped").toImage();
    QCOMPARE(picture.size(), QSize(600, 400));
    const QColor background("#f8f0f0");
    for (int y = 0; y < 16; ++y)
        QVERIFY(is_row_of(picture, y, background));  // the inset stays clear
    int ink = 0;
    for (int y = 16; y < 120; ++y)
        for (int x = 16; x < 300; ++x)
            ink += picture.pixelColor(x, y) == QColor("#7a3a3a");
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    QCOMPARE(picture.pixelColor(590, 390), background);
}

void tst_StylePreviewRender::placeholder_and_data_address()
{
    const QPixmap placeholder = make_placeholder(QColor("#7a9eaf"), 60, 30);
    const QImage image = placeholder.toImage();
    QCOMPARE(image.size(), QSize(60, 30));
    QCOMPARE(image.pixelColor(0, 0), QColor("#7a9eaf"));                           // between two lines
    QVERIFY(image.pixelColor(12, 6).lightness() > QColor("#7a9eaf").lightness());  // on the line from (6, 0)
    const QString address = pixmap_to_data_uri(placeholder);
    QVERIFY(address.startsWith("data:image/png;base64,"));
    QCOMPARE(
        QImage::fromData(QByteArray::fromBase64(address.mid(22).toLatin1()), "PNG").convertToFormat(image.format()),
        image);
}

TORVEL_TEST_MAIN(tst_StylePreviewRender)
#include "tst_style_preview_render.moc"
