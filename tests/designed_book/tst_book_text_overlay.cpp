// Objective: a page's dynamic texts print into a transparent one-page PDF of the page's size, each
// where its box stands and aligned in it as the designer aligns it, lowest z value first, in its
// colour (a fully transparent one in black); what prints nothing leaves no file. Through the
// book's dynamic text: the plan's page number on its row ("07" on page 7, nothing on page 0), the
// chapter-start marker hiding a running head on the chapter's first body page only, and a frame
// on a contents page printing the page where its chapter's body begins, scaled to its placed size.
// The PDFs are read back with MuPDF.
#include "designed_book/book_dynamic_text.h"
#include "designed_book/book_text_overlay.h"
#include "publishing/pdf_raster.h"
#include "publishing/pdf_text.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr double PT = 72.0 / 25.4;  // points per millimetre
constexpr double TOLERANCE = 3.0;   // points: MuPDF's line boxes follow the font's own extents

// A file that cannot be opened gives empty bytes, not an error, so a missing overlay has to show
// up in the checks the callers make on its content.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Anything but exactly one page gives no lines, so an overlay with an extra page fails the same
// comparisons as one without its text.
std::vector<PdfTextLine> overlay_lines(const QString& path)
{
    const QList<std::vector<PdfTextLine>> pages = pdf_page_lines(file_bytes(path));
    return pages.size() == 1 ? pages[0] : std::vector<PdfTextLine>();
}

QStringList overlay_texts(const QString& path)
{
    QStringList texts;
    for (const PdfTextLine& line : overlay_lines(path))
        texts.append(line.text);
    return texts;
}

// Leaves alignment, z value, colour and font size at the defaults of DtiPlacement; tests that care
// about one of them set it afterwards.
DtiPlacement text_placement(const QString& templ, QRectF box_mm)
{
    DtiPlacement made;
    made.templ = templ;
    made.box_mm = box_mm;
    made.font_family = QStringLiteral("DejaVu Sans");
    return made;
}

ordered_json rect_json(double x, double y, double w, double h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

// Positions and sizes are given in millimetres and stored in points. The box is 108 mm wide, so at
// 20 mm from the left its middle lies at 20 + 54 = 74 mm, the middle of an A5 page 148 mm wide.
ordered_json overlay_text(const char* id, const char* templ, double x_mm, double y_mm, const char* h_align = "left")
{
    return {{"type", "DynamicTextItem"},
            {"id", id},
            {"pos", ordered_json::array({x_mm * PT, y_mm * PT})},
            {"zValue", 0},
            {"rect", rect_json(0, 0, 108 * PT, 10 * PT)},
            {"template", templ},
            {"font_family", "DejaVu Sans"},
            {"h_align", h_align}};
}

// An A5 body page "Body" with a centred folio and a running head hidden on a chapter's first
// body page; an opener page "Opener"; the frame "map", drawn 50 × 25 mm, holding "[Chapter] p.
// [Page0]" 10 mm in. Story: book b1 > act a1 > chapters "Prologue" (c1) and "Storm" (c2).
ordered_json staged_project()
{
    // The layout further down refers to a page by its name, "Body", and not by its id, "id-Body".
    const auto page = [](const char* name, const char* type, double x) {
        return ordered_json{{"type", "PageItem"},
                            {"id", std::string("id-") + name},
                            {"pos", ordered_json::array({x, 0})},
                            {"zValue", 0},
                            {"unit", "mm"},
                            {"logical_width", 148},
                            {"logical_height", 210},
                            {"page_type", type},
                            {"name", name}};
    };
    // The text stands 10 mm right of and 5 mm below the frame's corner at 1000 mm. Nothing in the
    // data ties a text to a page or frame except its position, so moving either one alone would
    // take the text out of the frame.
    ordered_json in_frame = overlay_text("in-frame", "[Chapter] p. [Page0]", 1000 + 10, 1000 + 5);
    // The default box would be wider than the frame. At 30 by 8 mm it ends 40 mm across and 13 mm
    // down, inside the 50 by 25 mm frame.
    in_frame["rect"] = rect_json(0, 0, 30 * PT, 8 * PT);
    const ordered_json items = {
        page("Body", "Main Content", 0),
        page("Opener", "Chapter Start", 2000 * PT),
        {{"type", "FrameItem"},
         {"id", "f1"},
         {"pos", ordered_json::array({1000 * PT, 1000 * PT})},
         {"zValue", 0},
         {"name", "map"},
         {"rect", rect_json(0, 0, 50 * PT, 25 * PT)}},
        overlay_text("folio", "[Page00]", 20, 190, "center"),
        overlay_text("head", "[hide:chapterstart][Chapter]", 20, 10),
        in_frame,
    };
    // The content item "Interior" lists the three texts by id. The tests ask for their overlays by
    // that item's name, and an unknown name prints nothing.
    ordered_json refs = ordered_json::array();
    for (const char* id : {"folio", "head", "in-frame"})
        refs.push_back({{"item_id", id}, {"layer_id", "l1"}});
    const ordered_json designer = {
        {"items", items},
        {"content_manager",
         {{"contents", {{{"id", "c1"}, {"name", "Interior"}, {"layout_id", "L1"}, {"items", refs}}}}}},
        {"layout_manager",
         {{"layouts",
           {{{"id", "L1"},
             {"items",
              {{{"type", "page"}, {"item_id", "Body"}},
               {{"type", "page"}, {"item_id", "Opener"}},
               {{"type", "frame"}, {"item_id", "map"}}}}}}}}}};
    // The chapters have no scenes, so the plan's rows name the chapters themselves.
    const auto chapter = [](const char* id, const char* name) {
        return ordered_json{{"id", id}, {"name", name}, {"scenes", ordered_json::array()}};
    };
    const ordered_json act = {
        {"id", "a1"}, {"name", "One"}, {"chapters", {chapter("c1", "Prologue"), chapter("c2", "Storm")}}};
    return {{"books", {{{"id", "b1"}, {"name", "Saga"}, {"acts", {act}}}}}, {"designer", designer}};
}

// Each entry holds the printed page number, the outline id and the page name. The tests pass the
// row index, which differs from the number: row 2 is page 7. Row 5 has page number 0, which stands
// for a page without a number.
QList<BookPlanPage> overlay_plan()
{
    return {{5, "c1", "Opener"}, {6, "c1", "Body"}, {7, "c1", "Body"},
            {8, "c2", "Opener"}, {9, "c2", "Body"}, {0, "c2", "Body"}};
}

const QSizeF A5_MM(148, 210);

}  // namespace

class tst_BookTextOverlay : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again for each data row, so a missing
    // temporary folder is reported there and not as a puzzling drawing failure.
    void init() { QVERIFY(dir_.isValid()); }
    void page_is_the_given_size();
    void alignment_in_the_box_data();
    void alignment_in_the_box();
    void lowest_z_value_first();
    void transparent_colour_prints_black();
    void nothing_to_print_leaves_no_file();
    void unwritable_file_throws();
    void page_numbers_and_running_heads_data();
    void page_numbers_and_running_heads();
    void frame_prints_where_its_chapter_begins();

private:
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    // One folder serves the whole test object, and data-driven tests write to the same file name
    // for each row. The folder is deleted with the object.
    QTemporaryDir dir_;
};

void tst_BookTextOverlay::page_is_the_given_size()
{
    const QString file = path("size.pdf");
    QVERIFY(_generate_dti_overlay(file, QSizeF(148, 100), {text_placement("x", QRectF(10, 10, 50, 10))},
                                  [](const QString& templ) { return templ; }));
    const QImage page = PdfPageRaster(file_bytes(file)).page(0, 72);  // one pixel a point
    // At 72 dpi one point is one pixel: 148 mm is 419.53 points and rounds to 420, and 100 mm is
    // 283.46 points and rounds to 283.
    QCOMPARE(page.width(), qRound(148 * PT));
    QCOMPARE(page.height(), qRound(100 * PT));
}

// The expected places come from a box that spans 10 to 70 mm across and 20 to 50 mm down, so its
// middles are 40 and 35 mm. Both spellings of centre are accepted, and an unknown word falls back
// to left.
void tst_BookTextOverlay::alignment_in_the_box_data()
{
    QTest::addColumn<QString>("h_align");
    QTest::addColumn<QString>("v_align");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<double>("at_mm");
    QTest::newRow("left") << "left"
                          << "top"
                          << "left" << 10.0;
    QTest::newRow("top") << "left"
                         << "top"
                         << "top" << 20.0;
    QTest::newRow("right") << "right"
                           << "top"
                           << "right" << 70.0;
    QTest::newRow("center") << "center"
                            << "top"
                            << "middle" << 40.0;
    QTest::newRow("centre") << "centre"
                            << "top"
                            << "middle" << 40.0;
    QTest::newRow("unknown is left") << "sideways"
                                     << "top"
                                     << "left" << 10.0;
    QTest::newRow("bottom") << "left"
                            << "bottom"
                            << "bottom" << 50.0;
    QTest::newRow("vertical centre") << "left"
                                     << "center"
                                     << "vertical middle" << 35.0;
}

void tst_BookTextOverlay::alignment_in_the_box()
{
    QFETCH(QString, h_align);
    QFETCH(QString, v_align);
    QFETCH(QString, edge);
    QFETCH(double, at_mm);
    DtiPlacement text = text_placement(QStringLiteral("Hello"), QRectF(10, 20, 60, 30));
    text.h_align = h_align;
    text.v_align = v_align;
    const QString file = path("aligned.pdf");
    QVERIFY(_generate_dti_overlay(file, QSizeF(100, 100), {text}, [](const QString& templ) { return templ; }));
    const std::vector<PdfTextLine> lines = overlay_lines(file);
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].text, QStringLiteral("Hello"));
    const PdfTextLine& line = lines[0];
    // The last branch catches "vertical middle" and also any misspelt edge, so a new data row must
    // use one of the names tested here.
    const double found = edge == "left"     ? line.left
                         : edge == "right"  ? line.right
                         : edge == "top"    ? line.top
                         : edge == "bottom" ? line.bottom
                         : edge == "middle" ? (line.left + line.right) / 2
                                            : (line.top + line.bottom) / 2;
    QVERIFY2(std::abs(found - at_mm * PT) < TOLERANCE, qPrintable(QStringLiteral("%1 at %2 pt").arg(edge).arg(found)));
}

// Upper is given first and stands highest on the page, yet has to be drawn last. Lower and Level
// share z value 1 and must keep the order they were given in, so the sorting has to be stable.
void tst_BookTextOverlay::lowest_z_value_first()
{
    DtiPlacement upper = text_placement(QStringLiteral("Upper"), QRectF(10, 10, 50, 10));
    upper.z_value = 5;
    DtiPlacement lower = text_placement(QStringLiteral("Lower"), QRectF(10, 40, 50, 10));
    lower.z_value = 1;
    DtiPlacement level = text_placement(QStringLiteral("Level"), QRectF(10, 70, 50, 10));
    level.z_value = 1;
    const QString file = path("z.pdf");
    QVERIFY(_generate_dti_overlay(file, QSizeF(100, 100), {upper, lower, level},
                                  [](const QString& templ) { return templ; }));
    QCOMPARE(overlay_texts(file), (QStringList{"Lower", "Level", "Upper"}));  // in drawing order
}

void tst_BookTextOverlay::transparent_colour_prints_black()
{
    // Full block characters in a large size cover whole pixels, so the ink's colour can be read
    // without the grey of smoothed edges.
    DtiPlacement text = text_placement(QStringLiteral("████"), QRectF(10, 10, 80, 30));
    text.font_size = 40;
    text.color = QColor(255, 0, 0, 0);  // the designer's default fill: transparent
    const QString file = path("colour.pdf");
    QVERIFY(_generate_dti_overlay(file, QSizeF(100, 50), {text}, [](const QString& templ) { return templ; }));
    const QImage page = PdfPageRaster(file_bytes(file)).page(0, 72);
    int darkest = 255;
    int reddest = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Black ink has a red value near 0 and no surplus of red over green. Red ink would
            // push the surplus up to 255. The darkest pixel also proves that something was
            // printed, since the surplus alone would stay 0 on an empty page.
            const QColor pixel = page.pixelColor(x, y);
            darkest = std::min(darkest, pixel.red());
            reddest = std::max(reddest, pixel.red() - pixel.green());
        }
    QVERIFY2(darkest < 40, qPrintable(QString::number(darkest)));
    QVERIFY2(reddest < 40, qPrintable(QString::number(reddest)));
}

// Both ways of having nothing to print are tried on the same path: no texts at all, and a text
// that resolves to spaces and a line break. One check at the end then covers both.
void tst_BookTextOverlay::nothing_to_print_leaves_no_file()
{
    const QString file = path("blank.pdf");
    QVERIFY(!_generate_dti_overlay(file, QSizeF(100, 100), {}, [](const QString& templ) { return templ; }));
    QVERIFY(!_generate_dti_overlay(file, QSizeF(100, 100), {text_placement(" ", QRectF(0, 0, 10, 10))},
                                   [](const QString&) { return QStringLiteral(" \n "); }));
    QVERIFY(!QFile::exists(file));
}

void tst_BookTextOverlay::unwritable_file_throws()
{
    // This has to be registered before the call that causes the warning. Qt Test also fails the
    // test if the message never comes, so the text must match Qt's wording exactly.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, _generate_dti_overlay(path("no-such-folder/x.pdf"), QSizeF(100, 100),
                                                                       {text_placement("x", QRectF(0, 0, 10, 10))},
                                                                       [](const QString& templ) { return templ; }));
}

// The row indexes point into overlay_plan. Row 1 is page 6, the first body page after the opener,
// so its head is hidden; row 2 is page 7 of the same chapter and shows it. Row 5 is the second
// body page of "Storm", so the head prints while page number 0 leaves the folio empty.
void tst_BookTextOverlay::page_numbers_and_running_heads_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("the chapter's first body page: no head") << 1 << QStringList{"06"};
    QTest::newRow("page 7 with the head") << 2 << QStringList{"Prologue", "07"};
    QTest::newRow("the next chapter's first body page") << 4 << QStringList{"09"};
    QTest::newRow("page 0: no number") << 5 << QStringList{"Storm"};
}

void tst_BookTextOverlay::page_numbers_and_running_heads()
{
    QFETCH(int, row);
    QFETCH(QStringList, printed);
    BookDynamicText book(staged_project(), overlay_plan());
    const QString file = path("page.pdf");
    QVERIFY(book.draw_page_overlay(row, "Interior", "Body", A5_MM, file));
    std::vector<PdfTextLine> lines = overlay_lines(file);
    // All texts have z value 0, so the order they are drawn in says nothing about where they
    // stand. Sorting by the top edge puts the head before the folio, as the data rows list them.
    std::sort(lines.begin(), lines.end(), [](const PdfTextLine& a, const PdfTextLine& b) { return a.top < b.top; });
    QStringList texts;
    for (const PdfTextLine& line : lines)
        texts.append(line.text);
    QCOMPARE(texts, printed);
    // The padded numbers used here, 06, 07 and 09, all start with a zero and no chapter name does,
    // which is enough to tell the two texts apart.
    for (const PdfTextLine& line : lines)
        if (line.text.startsWith(u'0')) {  // the folio, centred in its box 20 mm in, 190 mm down
            QVERIFY(std::abs((line.left + line.right) / 2 - 74 * PT) < TOLERANCE);
            QVERIFY(line.top > 190 * PT - TOLERANCE && line.bottom < 200 * PT + TOLERANCE);
        } else {  // the head, 10 mm down
            QVERIFY(std::abs(line.left - 20 * PT) < TOLERANCE && std::abs(line.top - 10 * PT) < TOLERANCE);
        }
    // The page name passed in decides which texts are drawn, even though the plan's row names
    // "Body".
    QVERIFY(!book.draw_page_overlay(row, "Interior", "Opener", A5_MM, path("opener.pdf")));  // no texts there
}

void tst_BookTextOverlay::frame_prints_where_its_chapter_begins()
{
    BookDynamicText book(staged_project(), overlay_plan());
    const QString drawn = path("frame-drawn.pdf");
    const QString doubled = path("frame-doubled.pdf");
    // Row 0 belongs to chapter c1 and is page 5, while the frame stands for c2. Both the name and
    // the number must therefore come from the frame's id: "Storm", and page 9 from row 4.
    QVERIFY(book.draw_frame_overlay(0, "map", "c2", "Interior", QSizeF(50, 25), drawn));
    QVERIFY(book.draw_frame_overlay(0, "map", "c2", "Interior", QSizeF(100, 50), doubled));
    // A failed comparison leaves the test function at once, so the first line of each overlay is
    // known to exist before it is measured below.
    QCOMPARE(overlay_texts(drawn), QStringList{"Storm p. 9"});  // not 8, the chapter's opener
    const std::vector<PdfTextLine> small = overlay_lines(drawn);
    const std::vector<PdfTextLine> large = overlay_lines(doubled);
    QCOMPARE(overlay_texts(doubled), QStringList{"Storm p. 9"});
    QVERIFY(std::abs(small[0].left - 10 * PT) < TOLERANCE);
    // The text starts 10 mm into the frame as drawn, so at twice the size it has to start at 20
    // mm.
    QVERIFY(std::abs(large[0].left - 20 * PT) < TOLERANCE);
    // Comparing the widths of the same words shows whether the letters grew; if only the box were
    // scaled, the ratio would stay near 1.
    const double ratio = (large[0].right - large[0].left) / (small[0].right - small[0].left);
    QVERIFY2(std::abs(ratio - 2) < 0.1, qPrintable(QString::number(ratio)));  // the font doubled too
    QVERIFY(!book.draw_frame_overlay(0, "map", "c2", "Nowhere", QSizeF(50, 25), path("none.pdf")));
}

// Drawing text with fonts in Qt needs a GUI application object, so a main without one would not do
// for this test.
TORVEL_TEST_MAIN(tst_BookTextOverlay)
#include "tst_book_text_overlay.moc"
