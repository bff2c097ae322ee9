// Objective: a page measures its paper size in scene units for every unit; the two pages of a
// spread keep one size, mirrored margins and a 10-unit gap whichever page is changed or moved;
// a duplicated spread page brings a copy of its partner into the scene, so no half spread is
// left; and a page's record is written and read back with its spread margins re-derived.
#include "designer/item_registry.h"
#include "designer/page_item.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>

// The tests build real PageItem objects, change one of them and read back the resulting geometry,
// margins and records. Spread tests get a joined pair from add_spread in a scene of their own, so
// no state passes from one test to the next. Their tables say which page is changed, because a
// change through either page has to leave the same spread. The record tests go from save through
// to_dict and from_dict to build_item, then compare the loaded page with what was expected. The
// last test renders the scene and counts pixels.
class tst_PageItem : public QObject {
    Q_OBJECT
private slots:
    void paper_size_in_scene_units_data();
    void paper_size_in_scene_units();
    void size_change_reaches_partner_data();
    void size_change_reaches_partner();
    void margin_change_reaches_partner_data();
    void margin_change_reaches_partner();
    void margins_in_another_unit_keep_the_size();
    void moving_either_page_moves_the_spread_data();
    void moving_either_page_moves_the_spread();
    void margin_guide_visibility_is_shared();
    void duplicating_a_single_page();
    void duplicating_a_spread_page_gives_a_whole_spread_data();
    void duplicating_a_spread_page_gives_a_whole_spread();
    void record_round_trip();
    void record_defaults_and_spread_margins_on_load();
    void margin_guide_is_painted_inside_the_margins();

private:
    // A left page and its right partner in `scene`, the left one at `at`.
    static std::pair<PageItem*, PageItem*> add_spread(QGraphicsScene& scene, const QPointF& at = {});
};

// The scene owns both pages after addItem, so callers do not delete them, and the pointers last
// only as long as the scene.
std::pair<PageItem*, PageItem*> tst_PageItem::add_spread(QGraphicsScene& scene, const QPointF& at)
{
    // Margins are given as top, bottom, left, right: 15 is this left page's outer margin and 25
    // the inner one at the binding.
    auto* left = new PageItem(210, 297, PageMargins{20, 20, 15, 25}, "mm", 72, "spread1");
    auto* right = new PageItem(210, 297, {}, "mm", 72, "spread1-right_side_of_spread");
    scene.addItem(left);
    scene.addItem(right);
    left->setPos(at);
    // The side is set before the join, because join_spread is given only the partner and has no
    // argument for it.
    left->is_left = true;
    left->join_spread(*right);
    return {left, right};
}

void tst_PageItem::paper_size_in_scene_units_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("scene_width");
    QTest::addColumn<double>("scene_height");
    // 210 mm is 210 * 72 / 25.4 = 595.2756 units, which the test rounds to 595.28, so expected
    // sizes are written with two decimals.
    QTest::newRow("A4 in mm") << 210.0 << 297.0 << "mm" << 72.0 << 595.28 << 841.89;
    // A point stays one unit at 300 dpi too; scaled by 300 / 72 the width would be about 2479.
    QTest::newRow("points ignore the dpi") << 595.0 << 842.0 << "pt" << 300.0 << 595.0 << 842.0;
    QTest::newRow("inches") << 6.0 << 9.0 << "in" << 72.0 << 432.0 << 648.0;
    QTest::newRow("mm at 96 dpi") << 25.4 << 50.8 << "mm" << 96.0 << 96.0 << 192.0;
    QTest::newRow("unknown unit taken as scene units") << 100.0 << 50.0 << "px" << 72.0 << 100.0 << 50.0;
}

void tst_PageItem::paper_size_in_scene_units()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, unit);
    QFETCH(double, dpi);
    QFETCH(double, scene_width);
    QFETCH(double, scene_height);
    PageItem page(width, height, PageMargins{10, 10, 10, 10}, unit, dpi);
    QCOMPARE(std::round(page.rect().width() * 100) / 100, scene_width);
    QCOMPARE(std::round(page.rect().height() * 100) / 100, scene_height);
    QCOMPARE(page.rect().topLeft(), QPointF(0, 0));
    // Margins have to be scaled by the same factor as the paper: in the A4 row 595.28 * 10 / 210
    // is about 28.35 units.
    QCOMPARE(page.margins.top, width == 0 ? 0 : page.rect().width() * 10 / width);
    QCOMPARE(page.zValue(), -10.0);
    QCOMPARE(page.mode, QStringLiteral("layout"));
}

void tst_PageItem::size_change_reaches_partner_data()
{
    QTest::addColumn<bool>("change_left");
    QTest::newRow("left page changed") << true;
    QTest::newRow("right page changed") << false;
}

void tst_PageItem::size_change_reaches_partner()
{
    QFETCH(bool, change_left);
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene, QPointF(100, 50));
    (change_left ? left : right)->update_size(150, 200, "mm");
    for (const PageItem* page : {left, right}) {
        QCOMPARE(page->logical_width, 150.0);
        QCOMPARE(page->logical_height, 200.0);
        QCOMPARE(page->rect().width(), 150 * 72 / 25.4);
    }
    // The left page holds the spread in place: it stays at (100, 50) even when the right page was
    // the one resized.
    QCOMPARE(left->pos(), QPointF(100, 50));
    // 150 mm is about 425.2 units, so the right page has to move in to x = 100 + 425.2 + 10 =
    // 535.2 from its old 705.3.
    QCOMPARE(right->pos(), QPointF(100 + 150 * 72 / 25.4 + PageItem::SPREAD_GAP, 50));
}

void tst_PageItem::margin_change_reaches_partner_data()
{
    QTest::addColumn<bool>("change_left");
    QTest::addColumn<PageMargins>("given");
    QTest::addColumn<PageMargins>("left_margins");
    QTest::addColumn<PageMargins>("right_margins");
    // The left page's right margin and the right page's left margin lie at the binding.
    QTest::newRow("inner margin on the left page")
        << true << PageMargins{20, 20, 15, 30} << PageMargins{20, 20, 15, 30} << PageMargins{20, 20, 30, 15};
    // On a right page the left margin, 25, is the inner one, so the left page gets 40 on its left
    // and 25 on its right. Top 5 and bottom 6 differ to show that they are copied, not swapped.
    QTest::newRow("outer margin on the right page")
        << false << PageMargins{5, 6, 25, 40} << PageMargins{5, 6, 40, 25} << PageMargins{5, 6, 25, 40};
}

void tst_PageItem::margin_change_reaches_partner()
{
    QFETCH(bool, change_left);
    QFETCH(PageMargins, given);
    QFETCH(PageMargins, left_margins);
    QFETCH(PageMargins, right_margins);
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene);
    (change_left ? left : right)->update_logical_margins(given, "mm");
    QCOMPARE(left->logical_margins, left_margins);
    QCOMPARE(right->logical_margins, right_margins);
    QCOMPARE(left->logical_inner_margin, left_margins.right);
    QCOMPARE(right->logical_outer_margin, right_margins.right);
    QCOMPARE(right->margins.left, right_margins.left * 72 / 25.4);
}

void tst_PageItem::margins_in_another_unit_keep_the_size()
{
    PageItem page(210, 297);
    // The values come in points and are stored in the page's own unit, so 72 pt becomes 25.4 mm.
    // The right margin of 720 is wider than the 595.28-unit page and is still kept: margins are
    // not capped at the paper size.
    page.update_logical_margins(PageMargins{72, 36, 0, 720}, "pt");
    QCOMPARE(page.logical_width, 210.0);
    QCOMPARE(page.unit, QStringLiteral("mm"));
    QCOMPARE(page.logical_margins.top, 25.4);
    QCOMPARE(page.margins.top, 72.0);
    QCOMPARE(page.margins.right, 720.0);
}

void tst_PageItem::moving_either_page_moves_the_spread_data()
{
    QTest::addColumn<bool>("move_left");
    QTest::newRow("left page moved") << true;
    QTest::newRow("right page moved") << false;
}

void tst_PageItem::moving_either_page_moves_the_spread()
{
    QFETCH(bool, move_left);
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene);
    const double width = left->rect().width();
    (move_left ? left : right)->setPos(move_left ? QPointF(300, 40) : QPointF(300 + width + 10, 40));
    // When the right page is moved, the left one's place is worked back from it: 300 + width + 10,
    // less the gap and the width, is 300.
    QCOMPARE(left->pos(), QPointF(300, 40));
    QCOMPARE(right->pos(), QPointF(300 + width + PageItem::SPREAD_GAP, 40));
}

void tst_PageItem::margin_guide_visibility_is_shared()
{
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene);
    // Only the right page is told; the setter has to pass the change on to its partner.
    right->set_margin_visible(false);
    QVERIFY(!left->margin_visible);
    QVERIFY(!right->margin_visible);
}

void tst_PageItem::duplicating_a_single_page()
{
    QGraphicsScene scene;
    auto* page = new PageItem(100, 150, PageMargins{1, 2, 3, 4}, "in", 72, "page1");
    scene.addItem(page);
    page->setPos(12, 34);
    page->page_type = QStringLiteral("Title");
    // Title and false both differ from what a page has by default, so a copy that left them out
    // would fail below.
    page->verso = false;
    page->add_text("Chapter");
    std::unique_ptr<BaseItem> cloned = page->clone();
    auto* copy = dynamic_cast<PageItem*>(cloned.get());
    QVERIFY(copy);
    QCOMPARE(copy->name, QStringLiteral("page1 (2)"));
    QVERIFY(copy->id != page->id);
    QCOMPARE(copy->logical_margins, page->logical_margins);
    QCOMPARE(copy->rect(), page->rect());
    QCOMPARE(copy->pos(), page->pos());
    QCOMPARE(copy->page_type, QStringLiteral("Title"));
    QVERIFY(!copy->verso);
    QCOMPARE(copy->text_item->toPlainText(), QStringLiteral("Chapter"));
    QVERIFY(!copy->is_spread);
    QCOMPARE(copy->spread_partner(), nullptr);
}

void tst_PageItem::duplicating_a_spread_page_gives_a_whole_spread_data()
{
    QTest::addColumn<bool>("clone_left");
    QTest::newRow("left page duplicated") << true;
    QTest::newRow("right page duplicated") << false;
}

void tst_PageItem::duplicating_a_spread_page_gives_a_whole_spread()
{
    QFETCH(bool, clone_left);
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene);
    PageItem* original = clone_left ? left : right;
    std::unique_ptr<BaseItem> cloned = original->clone();
    // Ownership passes to the scene with addItem, so the unique_ptr gives the copy up first.
    auto* copy = static_cast<PageItem*>(cloned.release());
    // As the duplicate command does: add what the clone gave, nothing more.
    scene.addItem(copy);
    const QList<QGraphicsItem*> items = scene.items();
    // Only pages are counted, as items() also lists child items. The four are both originals, the
    // copy and the copy's partner, although the test itself adds just the copy.
    QCOMPARE(std::count_if(items.cbegin(), items.cend(),
                           [](const QGraphicsItem* item) { return item->type() == PAGE_ITEM_TYPE; }),
             4);
    PageItem* partner = copy->spread_partner();
    QVERIFY(partner);
    QCOMPARE(partner->scene(), &scene);
    // The link has to run both ways inside the new pair; a copy tied to an original page would
    // move the old spread.
    QCOMPARE(partner->spread_partner(), copy);
    QVERIFY(copy->is_spread && partner->is_spread);
    QCOMPARE(copy->is_left, clone_left);
    QCOMPARE(copy->name, original->name + " (2)");
    QCOMPARE(partner->name, original->spread_partner()->name + " (2)");
    // Each copy keeps its side's margins: the binding stays inside.
    QCOMPARE(copy->logical_margins, original->logical_margins);
    QCOMPARE(partner->logical_margins, original->spread_partner()->logical_margins);
    const PageItem* copy_left = clone_left ? copy : partner;
    const PageItem* copy_right = clone_left ? partner : copy;
    QCOMPARE(copy_right->pos(), copy_left->pos() + QPointF(copy_left->rect().width() + PageItem::SPREAD_GAP, 0));
}

void tst_PageItem::record_round_trip()
{
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene, QPointF(5, 6));
    left->page_type = QStringLiteral("Chapter");
    // The size becomes 6 by 9 inches after the join, while the logical margin numbers stay as
    // add_spread gave them, which the 20, 20, 15 and 25 below rely on.
    left->update_size(6, 9, "in");
    DesignerItemRecord saved;
    left->save(saved);
    const ordered_json d = saved.to_dict();
    QCOMPARE(d["type"], ordered_json("PageItem"));
    QCOMPARE(d["paired_with_id"], ordered_json(right->id));
    QCOMPARE(d["logical_inner_margin"], ordered_json(25.0));
    QCOMPARE(d["logical_outer_margin"], ordered_json(15.0));
    QCOMPARE(d["logical_margins"], (ordered_json{{"top", 20.0}, {"bottom", 20.0}, {"left", 15.0}, {"right", 25.0}}));
    QCOMPARE(d["name"], ordered_json("spread1"));
    // ordered_json keeps keys in the order they were put in, so the field order of the record is
    // fixed here too.
    QCOMPARE(d.items().begin().key(), "type");
    QCOMPARE((--d.end()).key(), "name");

    std::unique_ptr<BaseItem> built = build_item(DesignerItemRecord::from_dict(d));
    auto* loaded = dynamic_cast<PageItem*>(built.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->id, left->id);
    QCOMPARE(loaded->pos(), QPointF(5, 6));
    QCOMPARE(loaded->rect(), QRectF(0, 0, 432, 648));
    QCOMPARE(loaded->logical_margins, left->logical_margins);
    QCOMPARE(loaded->paired_with_id, std::optional(right->id));
    QCOMPARE(loaded->page_type, QStringLiteral("Chapter"));
    DesignerItemRecord again;
    // The loaded page knows its partner's id but is not joined to a partner, so save writes null:
    // the saved value comes from the join, not from the field that was read.
    loaded->save(again);
    ordered_json expected = d;
    expected["paired_with_id"] = nullptr;  // pairing is the design's import's work
    QCOMPARE(again.to_dict(), expected);
}

void tst_PageItem::record_defaults_and_spread_margins_on_load()
{
    // A spread page's left and right margins follow from its inner and outer margins and side,
    // whatever the record's own left and right say; the saved rectangle is not used.
    const ordered_json d{{"type", "PageItem"},
                         {"id", "p"},
                         {"zValue", -10},
                         {"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}},
                         {"logical_margins", {{"top", 7}, {"left", 1}, {"right", 2}}},
                         {"logical_inner_margin", 30},
                         {"is_spread", true},
                         {"is_left", false}};
    std::unique_ptr<BaseItem> built = build_item(DesignerItemRecord::from_dict(d));
    auto* page = dynamic_cast<PageItem*>(built.get());
    QVERIFY(page);
    QCOMPARE(page->name, QStringLiteral("page1"));
    QCOMPARE(page->unit, QStringLiteral("mm"));
    // Top 7 is read and the missing bottom becomes 20. A right page has its binding on the left,
    // so left is the inner 30 and right is the outer margin's default of 20; the record's 1 and 2
    // are dropped.
    QCOMPARE(page->logical_margins, (PageMargins{7, 20, 30, 20}));
    QCOMPARE(page->rect().width(), 210 * 72 / 25.4);
    QVERIFY(page->verso && page->recto && page->margin_visible);
    QCOMPARE(page->page_type, QStringLiteral("Referenced"));
    QCOMPARE(page->paired_with_id, std::nullopt);
}

void tst_PageItem::margin_guide_is_painted_inside_the_margins()
{
    QGraphicsScene scene;
    auto [left, right] = add_spread(scene);
    // At 72 dpi a point is one scene unit and here one image pixel, so the guide's left line falls
    // at x = 10. The right page starts at x = 110, outside the rendered area.
    left->update_size(100, 100, "pt");
    left->update_logical_margins(PageMargins{10, 10, 10, 10}, "pt");
    // Each call renders the scene anew, so a change of visibility between calls is seen. A pixel
    // counts only on an exact colour match; a blended one would not.
    const auto guide_dots_in_column = [&](int x) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
        painter.end();
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            dots += image.pixelColor(x, y) == QColor(10, 100, 80);  // the left page's dark green
        return dots;
    };
    // The limit of 10 out of 100 pixels leaves room for gaps in the line. Column 5 lies between
    // the paper's edge and the guide and must hold none.
    QVERIFY(guide_dots_in_column(10) > 10);
    QCOMPARE(guide_dots_in_column(5), 0);
    left->set_margin_visible(false);
    QCOMPARE(guide_dots_in_column(10), 0);
}

TORVEL_TEST_MAIN(tst_PageItem)
#include "tst_page_item.moc"
