// Objective: pages that will carry the book's text show sample prose or a screenplay in their
// layout's typography, drawn by an overlay above the design that follows its page and never
// catches a click; other pages, pages in no layout and pages without room show nothing; the book
// sample counts the words it placed; emphasis markers and scene numbers come out as set.
#include "designer/layout_manager.h"
#include "designer/page_content_overlay.h"
#include "designer/page_item.h"
#include "designer/preview_fonts.h"
#include "designer/shape_items.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

#include <memory>

// Lets a list of runs travel through the QVariant cells of a Qt Test data table. It has to stand
// at global scope and before the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(QList<EmphasisRun>)

namespace {

// The colour is set to full black so that the sample's strokes fall below the grey level of 128
// that ink_inside_margins() counts as ink.
const ordered_json BOOK_PREVIEW{{"mode", "Book"}, {"book", {{"size", 12}, {"color", "#000000"}}}};
const ordered_json SCREENPLAY_PREVIEW{{"mode", "Screenplay"}, {"screenplay", {{"size", 12}}}};

// A scene with layouts and one A5 page at the origin, referred to by the default layout.
struct PageFixture {
    // Declaration order matters: the layout manager is constructed from the scene, so the scene
    // must come first and is destroyed last. The page is a raw pointer because the scene owns it
    // once it is added, and the scene deletes it unless a test has done so already.
    QGraphicsScene scene;
    LayoutManager layouts{scene};
    PageItem* page;

    // Passing std::nullopt as the preview leaves the layout without settings, which is a different
    // case from settings whose mode is Clear. The default height of 210 with the fixed width of
    // 148 gives A5.
    explicit PageFixture(const QString& page_type, const std::optional<ordered_json>& preview = BOOK_PREVIEW,
                         double height_mm = 210.0, const PageMargins& margins = {15, 15, 15, 15})
        : page(new PageItem(148.0, height_mm, margins, QStringLiteral("mm"), 72.0, QStringLiteral("page1")))
    {
        page->page_type = page_type;
        scene.addItem(page);
        // Relies on the layout manager starting out with at least one layout, since first() on an
        // empty list is invalid. The reference is made by page name, so a test that unlinks the
        // page passes the same name to remove_refs().
        layouts.layouts.first().items.append({QStringLiteral("page"), page->name});
        layouts.layouts.first().preview_settings = preview;
    }

    // Paints the page's part of the scene into an image of the page's size, about one pixel per
    // scene unit, so page coordinates can serve as pixel coordinates. Rendering also runs the
    // overlay's painting, so tests call this before they read last_rendered_word_count().
    QImage render()
    {
        QImage image(page->rect().size().toSize(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so without the white fill leftover memory could be
        // counted as ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(), image.size()), page->sceneBoundingRect());
        return image;
    }

    // Dark pixels well inside the margins, away from the margin guide.
    int ink_inside_margins()
    {
        const QImage image = render();
        // When the margins leave less than the inset of 3 on each side, this rectangle turns
        // inside out, the loops below do not run, and the result is 0.
        const QRect inside = page->rect()
                                 .adjusted(page->margins.left + 3, page->margins.top + 3, -page->margins.right - 3,
                                           -page->margins.bottom - 3)
                                 .toRect();
        int ink = 0;
        // The bounds are clamped to the image because the page size and the inner rectangle are
        // rounded separately, and QImage::pixel() must not be asked for a position outside the
        // image.
        for (int y = std::max(inside.top(), 0); y <= std::min(inside.bottom(), image.height() - 1); ++y)
            for (int x = std::max(inside.left(), 0); x <= std::min(inside.right(), image.width() - 1); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    }
};

}  // namespace

// Qt Test finds the slots through the meta-object and pairs each test with the slot of the same
// name plus "_data". Renaming one without the other leaves the test without its rows.
class tst_PageContentOverlay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fonts_scale_with_dpi_data();
    void fonts_scale_with_dpi();
    void emphasis_markers_data();
    void emphasis_markers();
    void scene_headings_numbered_data();
    void scene_headings_numbered();
    void sample_shown_only_where_book_text_goes_data();
    void sample_shown_only_where_book_text_goes();
    void book_sample_counts_the_words_it_placed();
    void first_layout_referring_to_the_page_decides();
    void settings_keep_only_the_chosen_mode();
    void overlay_follows_its_page();
    void overlay_never_catches_a_click();
    void overlay_survives_either_deletion_order();
};

void tst_PageContentOverlay::initTestCase()
{
    // Qt Test runs this slot once, ahead of every other. The fonts have to be loaded by then
    // because fonts_scale_with_dpi() compares against a registered family and the ink tests need
    // glyphs to draw.
    use_staged_program_folder();
    ensure_preview_fonts_loaded();
}

void tst_PageContentOverlay::fonts_scale_with_dpi_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("book_points");
    QTest::addColumn<double>("screenplay_points");
    // The expected sizes are size * dpi / 104 for the book and size * dpi / 96 for the screenplay:
    // 12 * 72 / 104 = 8.3077 and 12 * 72 / 96 = 9. The other rows hit each divisor exactly, where
    // the size comes back unchanged.
    QTest::newRow("12 at 72 dpi") << 12.0 << 72.0 << 8.3077 << 9.0;
    QTest::newRow("12 at 104 dpi") << 12.0 << 104.0 << 12.0 << 13.0;
    QTest::newRow("10 at 96 dpi") << 10.0 << 96.0 << 9.2308 << 10.0;
}

void tst_PageContentOverlay::fonts_scale_with_dpi()
{
    QFETCH(double, size);
    QFETCH(double, dpi);
    QFETCH(double, book_points);
    QFETCH(double, screenplay_points);
    BookPreviewSettings book;
    book.size = size;
    ScreenplayPreviewSettings screenplay;
    screenplay.size = size;
    // The tolerance of 0.01 covers the expected values being rounded to four decimals.
    QVERIFY(qAbs(book_preview_font(book, dpi).pointSizeF() - book_points) < 0.01);
    QVERIFY(qAbs(screenplay_preview_font(screenplay, dpi).pointSizeF() - screenplay_points) < 0.01);
    // The families are the registered preview families of the default display families.
    QCOMPARE(std::optional<QString>(screenplay_preview_font(screenplay, dpi).family()),
             preview_family_for(SCREENPLAY_FONT_CATEGORY, QStringLiteral("Courier Prime")));
}

void tst_PageContentOverlay::emphasis_markers_data()
{
    using E = PreviewEmphasis;
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<EmphasisRun>>("runs");
    QTest::newRow("plain") << "no markers" << QList<EmphasisRun>{{"no markers", E::Plain}};
    QTest::newRow("bold") << "a **b** c" << QList<EmphasisRun>{{"a ", E::Plain}, {"b", E::Bold}, {" c", E::Plain}};
    QTest::newRow("bold italic") << "***x*** y" << QList<EmphasisRun>{{"x", E::BoldItalic}, {" y", E::Plain}};
    QTest::newRow("underline") << "__u__" << QList<EmphasisRun>{{"u", E::Underline}};
    QTest::newRow("italic") << "*i* j" << QList<EmphasisRun>{{"i", E::Italic}, {" j", E::Plain}};
    // Two asterisks without a closing pair meet the single-asterisk rule: an empty italic span.
    QTest::newRow("unclosed double asterisk") << "**word" << QList<EmphasisRun>{{"word", E::Plain}};
    // A single marker with no partner is ordinary text and stays in the run, so the line comes
    // back whole.
    QTest::newRow("lone asterisk") << "5 * 3" << QList<EmphasisRun>{{"5 * 3", E::Plain}};
    QTest::newRow("bold before italic") << "**a** and *b*"
                                        << QList<EmphasisRun>{{"a", E::Bold}, {" and ", E::Plain}, {"b", E::Italic}};
    QTest::newRow("lone underscores") << "snake_case __x" << QList<EmphasisRun>{{"snake_case __x", E::Plain}};
}

void tst_PageContentOverlay::emphasis_markers()
{
    QFETCH(QString, line);
    QFETCH(QList<EmphasisRun>, runs);
    const QList<EmphasisRun> parsed = parse_preview_emphasis(line);
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
    // at(i) below from reading past the end of a shorter result.
    QCOMPARE(parsed.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(parsed.at(i).text, runs.at(i).text);
        // The enum values are compared as int so that a failure can report them as plain numbers.
        QCOMPARE(int(parsed.at(i).emphasis), int(runs.at(i).emphasis));
    }
}

void tst_PageContentOverlay::scene_headings_numbered_data()
{
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("first_prefix");
    QTest::addColumn<QString>("second_prefix");
    QTest::newRow("default") << true << "." << 1 << "1. "
                             << "2. ";
    QTest::newRow("parenthesis, three spaces") << true << ")" << 3 << "1)   "
                                               << "2)   ";
    // A negative gap acts as no gap: the heading text follows the suffix directly.
    QTest::newRow("negative gap") << true << "." << -2 << "1."
                                  << "2.";
    QTest::newRow("not numbered") << false << "." << 1 << ""
                                  << "";
}

void tst_PageContentOverlay::scene_headings_numbered()
{
    QFETCH(bool, numbered);
    QFETCH(QString, suffix);
    QFETCH(int, gap);
    QFETCH(QString, first_prefix);
    QFETCH(QString, second_prefix);
    ScreenplayPreviewSettings settings;
    settings.numbered = numbered;
    settings.number_suffix = suffix;
    settings.number_gap = gap;
    // The unnumbered sample is the baseline. Both lists are walked with one index, so numbering
    // may change the text of a heading but must not add, drop or move lines.
    const QList<ScreenplaySampleLine> plain = screenplay_sample_lines(ScreenplayPreviewSettings{.numbered = false});
    const QList<ScreenplaySampleLine> lines = screenplay_sample_lines(settings);
    QStringList headings;
    QStringList plain_headings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).element != ScreenplayElement::SceneHeading)
            continue;
        headings.append(lines.at(i).text);
        plain_headings.append(plain.at(i).text);
    }
    QCOMPARE(headings.size(), 2);
    // Guards the baseline itself: if the plain headings already began with a number, the prefix
    // comparisons below would prove little.
    QVERIFY(!plain_headings.first().at(0).isDigit());
    QCOMPARE(headings.at(0), first_prefix + plain_headings.at(0));
    QCOMPARE(headings.at(1), second_prefix + plain_headings.at(1));
    QCOMPARE(lines.last().element, ScreenplayElement::Transition);
}

void tst_PageContentOverlay::sample_shown_only_where_book_text_goes_data()
{
    QTest::addColumn<QString>("page_type");
    QTest::addColumn<bool>("in_layout");
    QTest::addColumn<ordered_json>("preview");  // null: the layout has no settings
    QTest::addColumn<bool>("shows_text");
    QTest::newRow("main content, book") << "Main Content" << true << BOOK_PREVIEW << true;
    QTest::newRow("paratext, screenplay") << "Paratext" << true << SCREENPLAY_PREVIEW << true;
    QTest::newRow("main content, screenplay") << "Main Content" << true << SCREENPLAY_PREVIEW << true;
    QTest::newRow("referenced, book") << "Referenced" << true << BOOK_PREVIEW << false;
    QTest::newRow("main content in no layout") << "Main Content" << false << BOOK_PREVIEW << false;
    QTest::newRow("layout without settings") << "Main Content" << true << ordered_json() << false;
    QTest::newRow("clear") << "Main Content" << true << ordered_json{{"mode", "Clear"}} << false;
}

void tst_PageContentOverlay::sample_shown_only_where_book_text_goes()
{
    QFETCH(QString, page_type);
    QFETCH(bool, in_layout);
    QFETCH(ordered_json, preview);
    QFETCH(bool, shows_text);
    // A null JSON value in the table stands for a missing setting and becomes an empty optional
    // here, while the Clear row passes a real object.
    PageFixture fixture(page_type, preview.is_null() ? std::nullopt : std::optional(preview));
    if (!in_layout)
        fixture.layouts.layouts.first().remove_refs(fixture.page->name);
    // Text must leave clearly more than 500 dark pixels. The exact zero required next closes the
    // gap between 1 and 500, so a few stray marks on a page that should be empty also fail.
    QCOMPARE(fixture.ink_inside_margins() > 500, shows_text);
    if (!shows_text)
        QCOMPARE(fixture.ink_inside_margins(), 0);
}

void tst_PageContentOverlay::book_sample_counts_the_words_it_placed()
{
    // Too short for one line: nothing drawn, nothing counted, and no margin guide either when the
    // margins leave no room at all.
    PageFixture tiny(QStringLiteral("Main Content"), BOOK_PREVIEW, 12.0, {5, 5, 5, 5});
    QCOMPARE(tiny.ink_inside_margins(), 0);
    QCOMPARE(tiny.page->content_overlay()->last_rendered_word_count(), 0);

    // Both pages have the same width and the same margins, so halving the height from 210 to 105
    // more than halves the height left for text. That is why the full page must hold over one and
    // a half times the words.
    PageFixture half(QStringLiteral("Main Content"), BOOK_PREVIEW, 105.0);
    half.render();
    const int half_words = half.page->content_overlay()->last_rendered_word_count();
    PageFixture full(QStringLiteral("Main Content"), BOOK_PREVIEW, 210.0);
    full.render();
    const int full_words = full.page->content_overlay()->last_rendered_word_count();
    // The lower bound gives the ratio check below something to work on, since a count of 0 for the
    // half page would let almost any full page pass.
    QVERIFY2(half_words > 20, qPrintable(QString::number(half_words)));
    QVERIFY2(full_words > half_words * 3 / 2, qPrintable(QStringLiteral("%1 %2").arg(half_words).arg(full_words)));

    // A larger size places fewer words on the same page.
    PageFixture large(QStringLiteral("Main Content"), ordered_json{{"mode", "Book"}, {"book", {{"size", 20}}}}, 210.0);
    large.render();
    QVERIFY(large.page->content_overlay()->last_rendered_word_count() < full_words);

    // Without room for the text, the overlay counts none and draws nothing.
    PageFixture no_room(QStringLiteral("Main Content"), BOOK_PREVIEW, 210.0, {110, 110, 80, 80});
    QCOMPARE(no_room.ink_inside_margins(), 0);
    QCOMPARE(no_room.page->content_overlay()->last_rendered_word_count(), 0);
}

void tst_PageContentOverlay::first_layout_referring_to_the_page_decides()
{
    PageFixture fixture(QStringLiteral("Main Content"), std::nullopt);
    // The page is now referred to by two layouts, and only the later one has settings. The first
    // match decides even when it has none; the search does not go on to the next layout.
    LayoutRecord second;
    second.id = QStringLiteral("second");
    second.items.append({QStringLiteral("page"), fixture.page->name});
    second.preview_settings = BOOK_PREVIEW;
    fixture.layouts.layouts.append(second);
    // The default layout comes first and has no settings.
    QVERIFY(!page_preview_settings(*fixture.page));
    QCOMPARE(fixture.ink_inside_margins(), 0);
    // Only the layout data changes here, with no call to refresh the page, yet the next lookup and
    // the next render must already follow the second layout.
    fixture.layouts.layouts.first().remove_refs(fixture.page->name);
    QCOMPARE(page_preview_settings(*fixture.page)->mode, PREVIEW_MODE_BOOK);
    QVERIFY(fixture.ink_inside_margins() > 500);
}

void tst_PageContentOverlay::settings_keep_only_the_chosen_mode()
{
    // The input carries a book section although the mode is Screenplay, so the checks on the
    // written result can show that the section of the other mode is dropped.
    PagePreviewSettings settings = PagePreviewSettings::from_dict(
        {{"mode", "Screenplay"}, {"screenplay", {{"size", 11}, {"number_suffix", ")"}}}, {"book", {{"size", 30}}}});
    QCOMPARE(settings.screenplay.size, 11.0);
    QCOMPARE(settings.screenplay.number_suffix, QStringLiteral(")"));
    QCOMPARE(settings.screenplay.character_indent, 37.0);  // missing keys take their defaults
    const ordered_json written = settings.to_dict();
    QVERIFY(written.contains("screenplay"));
    QVERIFY(!written.contains("book"));
    QCOMPARE(PagePreviewSettings::from_dict(written).screenplay.to_dict(), settings.screenplay.to_dict());
    // The screenplay values are still held in the object at this point; the mode alone decides
    // what to_dict() writes, and Clear writes nothing but itself.
    settings.mode = PREVIEW_MODE_CLEAR;
    QCOMPARE(settings.to_dict(), ordered_json({{"mode", "Clear"}}));
}

void tst_PageContentOverlay::overlay_follows_its_page()
{
    PageFixture fixture(QStringLiteral("Main Content"));
    PageItem& page = *fixture.page;
    PageContentOverlay* overlay = page.content_overlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->scene(), &fixture.scene);
    QCOMPARE(overlay->zValue(), PageContentOverlay::OVERLAY_Z);
    QCOMPARE(overlay->boundingRect(), page.rect());

    page.setPos(40, 70);
    // An item's pos() is relative to its parent, so a child of the page would report 0, 0 here.
    // The overlay is an item of its own, and its position, transform, size and visibility must be
    // carried over from the page.
    QCOMPARE(overlay->pos(), QPointF(40, 70));
    page.setTransform(QTransform::fromScale(1.5, 1.0));
    QCOMPARE(overlay->transform(), page.transform());
    page.update_size(100.0, 100.0, QStringLiteral("mm"));
    QCOMPARE(overlay->boundingRect(), page.rect());
    page.setVisible(false);
    QVERIFY(!overlay->isVisible());
    page.setVisible(true);
    QVERIFY(overlay->isVisible());

    // A design item drawn over the page stays below the sample text.
    auto* shape = new RectItem(page.rect());
    fixture.scene.addItem(shape);
    shape->setZValue(500);
    // The overlay's shape is empty, so the default search by shape would miss it. Searching by
    // bounding rectangle finds it, and descending order puts the topmost item first.
    QCOMPARE(fixture.scene.items(page.sceneBoundingRect().center(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)
                 .first(),
             overlay);

    // removeItem() hands ownership to the caller, so the page has to be added back below for the
    // scene to delete it. From here the old overlay pointer is only compared as an address and not
    // dereferenced, and the overlay is fetched anew after the page returns.
    fixture.scene.removeItem(&page);
    QVERIFY(!page.content_overlay());
    QVERIFY(!fixture.scene.items().contains(overlay));
    fixture.scene.addItem(&page);
    QVERIFY(page.content_overlay());
    QCOMPARE(page.content_overlay()->scene(), &fixture.scene);
}

void tst_PageContentOverlay::overlay_never_catches_a_click()
{
    PageFixture fixture(QStringLiteral("Main Content"));
    const PageContentOverlay* overlay = fixture.page->content_overlay();
    QVERIFY(overlay->shape().isEmpty());
    QVERIFY(!(overlay->flags()
              & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable)));
    QCOMPARE(overlay->acceptedMouseButtons(), Qt::NoButton);
    // The item under a click inside the margins is the page.
    const QList<QGraphicsItem*> hit = fixture.scene.items(fixture.page->sceneBoundingRect().center());
    QCOMPARE(hit, QList<QGraphicsItem*>{fixture.page});
}

void tst_PageContentOverlay::overlay_survives_either_deletion_order()
{
    {
        PageFixture fixture(QStringLiteral("Main Content"));
        // Deleting the page must take its overlay out of the scene too, leaving no items. The
        // fixture's page pointer is dangling afterwards and must not be used again in this block.
        delete fixture.page;
        QCOMPARE(fixture.scene.items().size(), 0);
    }
    {
        // The scene deletes its items in its own order, the overlay possibly first.
        auto scene = std::make_unique<QGraphicsScene>();
        for (int i = 0; i < 4; ++i)
            scene->addItem(new PageItem(100.0, 100.0, {}, QStringLiteral("mm"), 72.0, QStringLiteral("p%1").arg(i)));
        // Each of the four pages brings one overlay, so the scene holds eight items.
        QCOMPARE(scene->items().size(), 8);
        // No check follows because getting past this line is the test: page and overlay must cope
        // with the other being destroyed first, without a double delete or a use after deletion.
        scene.reset();
    }
}

// The test class is declared in a source file, so the moc output has to be included below it,
// under this file's own base name, for the class to get its meta-object.
TORVEL_TEST_MAIN(tst_PageContentOverlay)
#include "tst_page_content_overlay.moc"
