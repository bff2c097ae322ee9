// Pages composed of other PDF files: base pages keep their sizes, stamped pages land where they
// are placed at the scale asked, and missing pages are refused without harm.
#include "pdf_facts.h"
#include "pdf_text.h"
#include "publishing/pdf_pages.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace composer_test {

// Qt's PDF writer gives pages their size in whole points.
constexpr double WHOLE_POINT = 0.51;

// A PDF of `pages` pages of `size_mm`, each with `word` and its page number at (x_pt, y_pt).
QString write_pdf(const QString& path, QSizeF size_mm, const QString& word, QPointF at_pt = {10, 20}, int pages = 1)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so `at_pt` and the distances the tests
    // expect need no conversion.
    writer.setResolution(72);
    // An exact match keeps odd sizes such as 40 x 20 mm from turning into a nearby standard paper,
    // and the empty margins put the origin at the paper's corner.
    writer.setPageLayout(QPageLayout(QPageSize(size_mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    for (int page = 1; page <= pages; ++page) {
        // The writer starts with its first page already open, so only later pages ask for a new
        // one; asking on page 1 would leave a blank page in front.
        if (page > 1)
            writer.newPage();
        // The point is where the baseline starts, not the top of the glyphs. Page 1 of "Alpha"
        // reads "Alpha1", which tells the pages of one file apart.
        painter.drawText(at_pt, word + QString::number(page));
    }
    painter.end();
    return path;
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const PdfTextLine* line_with(const std::vector<PdfTextLine>& lines, const QString& text)
{
    // The first match wins. The pointer leads into the caller's vector, so it holds only while
    // that vector lives unchanged; null means no line has the text.
    for (const PdfTextLine& line : lines)
        if (line.text.contains(text))
            return &line;
    return nullptr;
}

class tst_PdfPageComposer : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void pages_keep_their_own_sizes_and_order()
    {
        PdfPageComposer composer;
        composer.append_page(write_pdf(dir_.filePath("a.pdf"), {100, 150}, QStringLiteral("Alpha")));
        composer.append_page(write_pdf(dir_.filePath("b.pdf"), {120, 80}, QStringLiteral("Beta"), {10, 20}, 3));
        composer.append_page(dir_.filePath("a.pdf"));
        const QString out = dir_.filePath("book.pdf");
        composer.write(out);

        QCOMPARE(composer.page_count(), 3);
        const QByteArray bytes = read_all(out);
        const PdfFacts facts = read_pdf(bytes);
        QCOMPARE(facts.page_count(), 3);
        // 100 mm is about 283.46 pt and whole points make it 283, hence a tolerance just above
        // half a point.
        QVERIFY(same_size(facts.page_sizes[0], QSizeF(100, 150) * POINTS_PER_MM, WHOLE_POINT));
        QVERIFY(same_size(facts.page_sizes[1], QSizeF(120, 80) * POINTS_PER_MM, WHOLE_POINT));
        const QStringList texts = pdf_page_texts(bytes);
        QVERIFY(texts[0].contains("Alpha1"));
        QVERIFY(texts[1].contains("Beta1"));  // only the first page of a base file
        QVERIFY(!texts[1].contains("Beta2"));
        QVERIFY(texts[2].contains("Alpha1"));
    }

    void stamps_land_at_their_place_and_scale_data()
    {
        QTest::addColumn<double>("width_mm");
        QTest::addColumn<double>("scale");
        // The stamp's page is 40 mm wide, so a width of 80 doubles it and 20 halves it; a width of
        // 0 leaves it at its own size.
        QTest::newRow("own size") << 0.0 << 1.0;
        QTest::newRow("doubled") << 80.0 << 2.0;
        QTest::newRow("halved") << 20.0 << 0.5;
    }

    void stamps_land_at_their_place_and_scale()
    {
        QFETCH(double, width_mm);
        QFETCH(double, scale);
        PdfPageComposer composer;
        composer.append_page(write_pdf(dir_.filePath("base.pdf"), {100, 150}, QStringLiteral("Base")));
        // The word sits 20 pt below the stamp's top-left corner, 10 pt right of it.
        write_pdf(dir_.filePath("stamp.pdf"), {40, 20}, QStringLiteral("Stamp"));
        QVERIFY(composer.stamp_last_page(dir_.filePath("stamp.pdf"), 1, 30, 50, width_mm));
        const QString out = dir_.filePath("stamped.pdf");
        composer.write(out);

        const QList<std::vector<PdfTextLine>> pages = pdf_page_lines(read_all(out));
        QCOMPARE(pages.size(), 1);
        const PdfTextLine* stamp = line_with(pages[0], QStringLiteral("Stamp1"));
        const PdfTextLine* base = line_with(pages[0], QStringLiteral("Base1"));
        QVERIFY(stamp && base);
        // Offsets inside the stamp scale with it while its corner stays put: doubled, the word
        // starts at 30 mm + 2 x 10 pt, about 105 pt; halved, at about 90 pt.
        QCOMPARE_LE(qAbs(stamp->left - (30 * POINTS_PER_MM + 10 * scale)), 1.0);
        // The baseline is 20 pt (scaled) below the corner: the glyphs' box ends a little below it.
        const double baseline = 50 * POINTS_PER_MM + 20 * scale;
        QVERIFY2(stamp->bottom > baseline - 1 && stamp->top < baseline,
                 qPrintable(QStringLiteral("%1..%2 around %3").arg(stamp->top).arg(stamp->bottom).arg(baseline)));
        QCOMPARE_LE(qAbs(base->left - 10.0), 1.0);  // the page's own drawing stays put
    }

    void one_file_serves_many_stamps_and_a_missing_page_is_refused()
    {
        write_pdf(dir_.filePath("text.pdf"), {100, 150}, QStringLiteral("Text"), {10, 20}, 2);
        // Drawn 300 pt down, because the stamp covers the same area from the same corner and puts
        // its own word at 20 pt; the two would otherwise overlap.
        write_pdf(dir_.filePath("base.pdf"), {100, 150}, QStringLiteral("Base"), {10, 300});
        PdfPageComposer composer;
        for (int page = 1; page <= 3; ++page) {
            composer.append_page(dir_.filePath("base.pdf"));
            // The text file has two pages, so the third round must return false and leave the base
            // page just appended in the book.
            QCOMPARE(composer.stamp_last_page(dir_.filePath("text.pdf"), page, 0, 0), page <= 2);
        }
        // Pages count from 1, so 0 is refused like a page past the end.
        QVERIFY(!composer.stamp_last_page(dir_.filePath("text.pdf"), 0, 0, 0));
        const QString out = dir_.filePath("joined.pdf");
        composer.write(out);
        const QStringList texts = pdf_page_texts(read_all(out));
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].contains("Text1") && !texts[0].contains("Text2"));
        QVERIFY(texts[1].contains("Text2"));
        QVERIFY(!texts[2].contains("Text") && texts[2].contains("Base1"));
    }

    void unreadable_files_and_stamps_without_a_page_throw()
    {
        PdfPageComposer composer;
        QVERIFY_THROWS_EXCEPTION(std::exception, composer.append_page(dir_.filePath("nowhere.pdf")));
        write_pdf(dir_.filePath("s.pdf"), {40, 20}, QStringLiteral("S"));
        // The failed append above left the composer empty, so there is no last page to stamp,
        // though the stamp file itself can be read.
        QVERIFY_THROWS_EXCEPTION(std::exception, composer.stamp_last_page(dir_.filePath("s.pdf"), 1, 0, 0));
        QFile junk(dir_.filePath("junk.pdf"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a pdf at all");
        // Closing flushes the bytes, so the composer meets the junk text and not an empty file.
        junk.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, composer.append_page(junk.fileName()));
        QCOMPARE(composer.page_count(), 0);
    }

private:
    // One folder serves all the tests, so a name used twice, as base.pdf is, is written over by
    // the later test.
    QTemporaryDir dir_;
};

}  // namespace composer_test

using composer_test::tst_PdfPageComposer;
TORVEL_TEST_MAIN(tst_PdfPageComposer)
#include "tst_pdf_page_composer.moc"
