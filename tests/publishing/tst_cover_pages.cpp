// Objective: covers and the text title page open the book as the writer chose them. An image
// cover fills the first page inside the margins and the book starts on the next page; a cover
// that cannot be read is left out with a reason for the writer; a designer reference is kept for
// painting and its page size follows its unit; the text title page steps its sizes down from the
// title's, falls back to the book's name and escapes what it prints. Inputs are pictures and
// settings made here; the documents are read as text and, rendered, as pictures and page sizes.
#include "pdf_facts.h"
#include "pdf_text.h"
#include "publish_fixture.h"

#include "publishing/cover_pages.h"
#include "publishing/designer_cover.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_raster.h"
#include "support/fixture_file.h"
#include "support/picture_bytes.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class tst_CoverPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void title_page_sizes_data();
    void title_page_sizes();
    void title_page_falls_back_to_the_book_name_data();
    void title_page_falls_back_to_the_book_name();
    void title_page_alignment_data();
    void title_page_alignment();
    void image_cover_data_data();
    void image_cover_data();
    void unreadable_cover_gives_a_reason();
    void damaged_or_huge_cover_gives_a_reason_data();
    void damaged_or_huge_cover_gives_a_reason();
    void designer_reference_data();
    void designer_reference();
    void designer_page_size_data();
    void designer_page_size();
    void image_cover_fills_the_first_page();
    void title_page_is_one_page();

private:
    QTemporaryDir temp_;
};

namespace {

TextTitlePageSettings title_page(const ordered_json& record)
{
    ordered_json enabled = record;
    enabled["text_title_enabled"] = true;
    return TextTitlePageSettings::from_dict(enabled);
}

bool is_red(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
bool is_white(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }

}  // namespace

void tst_CoverPages::initTestCase()
{
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.*=false"));
    QVERIFY(temp_.isValid());
}

void tst_CoverPages::title_page_sizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("subtitle");
    QTest::addColumn<int>("author");
    QTest::newRow("36") << 36 << 36 << 19 << 14;
    QTest::newRow("12: never below 10") << 12 << 12 << 10 << 10;
    QTest::newRow("72") << 72 << 72 << 39 << 28;
    QTest::newRow("out of range: clamped") << 500 << 72 << 39 << 28;
}

void tst_CoverPages::title_page_sizes()
{
    QFETCH(int, size);
    QFETCH(int, title);
    QFETCH(int, subtitle);
    QFETCH(int, author);
    const QString html = _text_title_page_html(
        title_page({{"text_title_subtitle", "A Novel"}, {"text_title_author", "Mara Quay"}, {"text_title_size", size}}),
        "The Lighthouse", 257);
    QVERIFY(html.contains(QStringLiteral("font-size: %1pt; font-weight: bold; margin-bottom: 18px;\">The Lighthouse<")
                              .arg(title)));
    QVERIFY(html.contains(
        QStringLiteral("font-size: %1pt; font-style: italic; margin-bottom: 36px;\">A Novel<").arg(subtitle)));
    QVERIFY(html.contains(QStringLiteral("font-size: %1pt;\">Mara Quay<").arg(author)));
    // The page is as tall as the paper inside the margins, in millimetres: viewport units are
    // not understood by the renderer.
    QVERIFY(html.contains("height: 257.00mm; page-break-after: always;"));
    QVERIFY(!html.contains("vh"));
}

void tst_CoverPages::title_page_falls_back_to_the_book_name_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("book_name");
    QTest::addColumn<QString>("printed");  // empty: no page
    QTest::newRow("no title: the book's name") << "  " << "The Lighthouse & <the> Sea"
                                               << ">The Lighthouse &amp; &lt;the&gt; Sea<";
    QTest::newRow("own title wins") << " Low Tide " << "The Lighthouse" << ">Low Tide<";
    QTest::newRow("nothing at all") << "" << "" << "";
}

void tst_CoverPages::title_page_falls_back_to_the_book_name()
{
    QFETCH(QString, title);
    QFETCH(QString, book_name);
    QFETCH(QString, printed);
    const QString html = _text_title_page_html(title_page({{"text_title_text", title}}), book_name, 257);
    if (printed.isEmpty())
        QCOMPARE(html, QString());
    else
        QVERIFY2(html.contains(printed), qPrintable(html));
    // A page switched off prints nothing, whatever it holds.
    QCOMPARE(_text_title_page_html(TextTitlePageSettings::from_dict({{"text_title_text", "Low Tide"}}), book_name, 257),
             QString());
}

void tst_CoverPages::title_page_alignment_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("css");
    QTest::newRow("left") << "Left" << "text-align: left;";
    QTest::newRow("right") << "Right" << "text-align: right;";
    QTest::newRow("center") << "Center" << "text-align: center;";
    QTest::newRow("no choice of the list") << "Justified" << "text-align: center;";
}

void tst_CoverPages::title_page_alignment()
{
    QFETCH(QString, align);
    QFETCH(QString, css);
    const QString html =
        _text_title_page_html(title_page({{"text_title_align", align}, {"text_title_font", "Lora"}}), "Book", 100);
    QVERIFY2(html.contains(css + " font-family: 'Lora', serif;"), qPrintable(html));
}

void tst_CoverPages::image_cover_data_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("type");
    QTest::newRow("png") << "cover.png" << "image/png";
    QTest::newRow("jpeg in upper case") << "cover.JPEG" << "image/jpeg";
    QTest::newRow("webp") << "cover.webp" << "image/webp";
    QTest::newRow("unknown ending") << "cover.art" << "image/png";
}

void tst_CoverPages::image_cover_data()
{
    QFETCH(QString, file_name);
    QFETCH(QString, type);
    const QString path = temp_.filePath(file_name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("picture bytes");
    file.close();
    const CoverFragment cover = _cover_page_html(path, 170);
    QCOMPARE(cover.problem, QString());
    QCOMPARE(cover.pending_designer_cover, QString());
    QVERIFY2(cover.html.contains(QStringLiteral("<img src=\"data:%1;base64,%2\" alt=\"Cover page\"")
                                     .arg(type, QString::fromLatin1(QByteArray("picture bytes").toBase64()))),
             qPrintable(cover.html));
    QVERIFY(cover.html.contains("height: 170.00mm; page-break-after: always;"));
}

void tst_CoverPages::unreadable_cover_gives_a_reason()
{
    const QString missing = temp_.filePath("gone.png");
    const CoverFragment cover = _cover_page_html(missing, 170);
    QCOMPARE(cover.html, QString());
    QVERIFY(cover.problem.startsWith("The cover image could not be read, so the PDF has no cover page:\n" + missing));
    // A folder is no picture either.
    QVERIFY(!_cover_page_html(temp_.path(), 170).problem.isEmpty());
    // No cover chosen is no problem.
    QCOMPARE(_cover_page_html(QString(), 170).problem, QString());
}

void tst_CoverPages::damaged_or_huge_cover_gives_a_reason_data()
{
    const QByteArray photo = encoded_picture(QSize(90, 120), "jpg");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a photograph cut short")
        << photo.first(photo.size() / 2) << "The picture is damaged: its data ends before the picture does";
    QTest::newRow("sixty thousand pixels a side")
        << png_declaring(QSize(60000, 60000))
        << "The picture is 60000 x 60000 pixels, longer than the 30000 pixels a side may measure";
}

// The renderer is never handed a picture that would take it minutes or print grey rows.
void tst_CoverPages::damaged_or_huge_cover_gives_a_reason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = temp_.filePath(QStringLiteral("cover.jpg"));
    write_fixture_file(path, bytes);
    const CoverFragment cover = _cover_page_html(path, 170);
    QCOMPARE(cover.html, QString());
    QCOMPARE(cover.problem,
             "The cover image could not be read, so the PDF has no cover page:\n" + path + "\n" + reason);
}

void tst_CoverPages::designer_reference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("page");  // "-": no target
    QTest::newRow("content and page") << "designer://c1/Front" << "c1" << "Front";
    QTest::newRow("a slash in the page name") << "designer://c1/Front/Back" << "c1" << "Front/Back";
    QTest::newRow("no page") << "designer://c1" << "" << "-";
    QTest::newRow("an image path") << "/covers/designer://c1/x.png" << "" << "-";
}

void tst_CoverPages::designer_reference()
{
    QFETCH(QString, reference);
    QFETCH(QString, content);
    QFETCH(QString, page);
    const auto target = designer_cover_target(reference);
    QCOMPARE(target.has_value(), page != "-");
    if (target) {
        QCOMPARE(target->first, content);
        QCOMPARE(target->second, page);
    }
    // A designer reference is painted apart from the document; the document prints no cover.
    if (reference.startsWith(DESIGNER_COVER_PREFIX)) {
        const CoverFragment cover = _cover_page_html(reference, 170);
        QCOMPARE(cover.pending_designer_cover, reference);
        QCOMPARE(cover.html, QString());
    }
}

void tst_CoverPages::designer_page_size_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QSizeF>("millimetres");
    QTest::newRow("points") << 432.0 << 648.0 << "pt" << QSizeF(152.4, 228.6);
    QTest::newRow("inches") << 6.0 << 9.0 << "in" << QSizeF(152.4, 228.6);
    QTest::newRow("millimetres") << 148.0 << 210.0 << "mm" << QSizeF(148, 210);
    QTest::newRow("unknown unit: millimetres") << 100.0 << 200.0 << "cm" << QSizeF(100, 200);
    // The scene rectangle is 720 by 360 points.
    QTest::newRow("no size: the scene rectangle") << 0.0 << 210.0 << "mm" << QSizeF(254, 127);
}

void tst_CoverPages::designer_page_size()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, unit);
    QFETCH(QSizeF, millimetres);
    const QSizeF size = designer_cover_size_mm({width, height, unit, QRectF(10, 10, 720, 360)});
    QVERIFY2(qAbs(size.width() - millimetres.width()) < 1e-9 && qAbs(size.height() - millimetres.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

// A red picture on A5 with 20 mm margins: page 1 is red inside the margins and white outside,
// and the book's first text is on page 2.
void tst_CoverPages::image_cover_fills_the_first_page()
{
    QImage picture(60, 90, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = temp_.filePath("red.png");
    QVERIFY(picture.save(path));
    const Project project = lighthouse_project();
    const ordered_json settings{{"paper_size", "A5"},        {"margin_top", 20},    {"margin_bottom", 20},
                                {"margin_left", 20},         {"margin_right", 20},  {"ebook", {{"cover_path", path}}}};
    const PublishDocument document = get_quick_publish_content(request_for(project, settings));
    const QByteArray pdf = html_to_pdf_bytes(document.html, document.page_size);
    const QList<QImage> pages = rasterise_pdf_pages(pdf, 72);
    QVERIFY(pages.size() >= 3);
    const QImage& cover = pages[0];
    const double mm = 72 / 25.4;
    const int left = int(20 * mm), top = int(20 * mm);
    const int right = int((148 - 20) * mm), bottom = int((210 - 20) * mm);
    for (const QPoint inside : {QPoint(left + 3, top + 3), QPoint(right - 3, bottom - 3), QPoint(left + 3, bottom - 3),
                                QPoint(cover.width() / 2, cover.height() / 2)})
        QVERIFY2(is_red(cover.pixel(inside)), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
    for (const QPoint outside : {QPoint(left - 4, top - 4), QPoint(right + 4, bottom + 4)})
        QVERIFY2(is_white(cover.pixel(outside)), qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
    // After the cover: the contents (no title block), then the dedication.
    QVERIFY(!is_red(pages[1].pixel(pages[1].width() / 2, pages[1].height() / 2)));
    QCOMPARE(read_pdf(pdf).page_count(), pages.size());
}

// The title page fills one page whatever the paper and margins, its three parts on lines of
// their own, and the book goes on after it.
void tst_CoverPages::title_page_is_one_page()
{
    Project project = lighthouse_project();
    project.books[0]->acts.removeFirst();  // no paratext pages
    for (const char* paper : {"A4", "A5", "6x9 in (Trade)"}) {
        const ordered_json title{{"text_title_enabled", true},
                                 {"text_title_text", "Low Tide"},
                                 {"text_title_subtitle", "A Novel"},
                                 {"text_title_author", "Mara Quay"},
                                 {"include_contents", false}};
        const ordered_json settings{{"paper_size", paper}, {"margin_top", 30}, {"ebook", title}};
        const PublishDocument document = get_quick_publish_content(request_for(project, settings));
        const QByteArray pdf = html_to_pdf_bytes(document.html, document.page_size);
        // The title page and the three chapters running on.
        QVERIFY2(read_pdf(pdf).page_count() == 2, qPrintable(QStringLiteral("%1: %2 pages").arg(paper).arg(read_pdf(pdf).page_count())));
        QCOMPARE(pdf_page_texts(pdf)[0], QString("Low Tide\nA Novel\nMara Quay"));
    }
}

TORVEL_TEST_GUILESS_MAIN(tst_CoverPages)
#include "tst_cover_pages.moc"
