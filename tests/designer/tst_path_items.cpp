// Objective: a freehand stroke keeps fewer points the smoother it is and rounds its corners in
// passes; paths are saved as Qt's element list centred on their middle and read back to the same
// outline in the same place; a baked ellipse and a duplicate keep their curves; a selected stroke
// alone holds an anchor for the handles.
#include "design_fixtures.h"
#include "designer/freehand_smoothing.h"
#include "designer/item_registry.h"
#include "designer/item_transforms.h"
#include "designer/path_items.h"
#include "designer/path_list.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QtTest>

#include <cmath>

namespace {

// The points are 3 units apart in x but not along the wave, so samples at equal distances do not
// simply fall on raw points.
QList<QPointF> wavy_stroke(int count)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append({i * 3.0, 20.0 * std::sin(i / 5.0)});
    return points;
}

// The record as saved, written out and read back.
DesignerItemRecord saved_and_read(const BaseItem& item)
{
    // Going through JSON text, not just the dictionary, also tests that coordinates survive being
    // written as numbers and parsed.
    DesignerItemRecord record;
    item.save(record);
    return DesignerItemRecord::from_dict(ordered_json::parse(record.to_dict().dump()));
}

}  // namespace

// The first tests check the point functions and the element list by exact numbers. The later ones
// build an item, save it or copy it, and compare outlines in scene coordinates, because a saved
// path may have other local points and another position and still has to look the same. A stroke
// with raw points takes a different way from other paths: its record holds no path, and loading
// smooths the points again.
class tst_PathItems : public QObject {
    Q_OBJECT
private slots:
    void smoothing_data();
    void smoothing();
    void coinciding_points_repeat();
    void corner_cutting_pass();
    void path_list_reading_data();
    void path_list_reading();
    void filled_path_saved_centred();
    void transformed_stroke_saved_centred_stays_in_place();
    void baked_ellipse_survives_round_trip();
    void duplicate_of_baked_path_has_same_shape();
    void stroke_round_trip_rebuilds_from_raw_points();
    void scaled_stroke_keeps_shape_when_smoothed_again();
    void selected_stroke_holds_anchor();
};

void tst_PathItems::smoothing_data()
{
    QTest::addColumn<int>("raw_count");
    QTest::addColumn<int>("smoothness");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("outline_points");  // after the corner-cutting passes
    // The sample count falls evenly from 100 at smoothness 0 to 4 at 100, so 50 gives 4 + 96 * 0.5
    // = 52. A cutting pass turns n points into 2 * (n - 1): 52 becomes 102, then 202.
    QTest::newRow("100 at 50: 52 samples, cut twice") << 100 << 50 << 52 << 202;
    QTest::newRow("100 at 100: 4 samples, cut four times") << 100 << 100 << 4 << 34;
    QTest::newRow("100 at 25: 76 samples, cut once") << 100 << 25 << 76 << 150;
    QTest::newRow("100 at 0: the raw polyline") << 100 << 0 << 100 << 100;
    // A stroke of fewer than four points is not thinned. Three points cut twice give 4 and then 6,
    // while two points stay two however often they are cut.
    QTest::newRow("3 at 50 keeps 3") << 3 << 50 << 3 << 6;
    QTest::newRow("2 at 100 keeps 2") << 2 << 100 << 2 << 2;
    QTest::newRow("1 point: nothing") << 1 << 50 << 1 << 0;
}

void tst_PathItems::smoothing()
{
    QFETCH(int, raw_count);
    QFETCH(int, smoothness);
    QFETCH(int, samples);
    QFETCH(int, outline_points);
    const QList<QPointF> raw = wavy_stroke(raw_count);
    QCOMPARE(freehand_sample_count(raw_count, smoothness), samples);
    PathItem stroke;
    stroke.raw_points = raw;
    stroke.smoothness = smoothness;
    // The path is built only by this call, so the raw points and the smoothness have to be set
    // before it.
    stroke.apply_smoothing();
    // A polyline path has one element per point, the first a move and the rest lines, so this
    // counts outline points.
    QCOMPARE(stroke.path().elementCount(), outline_points);
    if (smoothness == 0)
        QCOMPARE(stroke.path().toSubpathPolygons().value(0), QPolygonF(raw));
    if (samples >= 2) {
        // Resampling keeps both ends; cutting stays inside the stroke's box.
        const QList<QPointF> resampled = resample_polyline(raw, samples);
        QCOMPARE(resampled.first(), raw.first());
        // The last sample is reached by adding up distances, so it is compared with a tolerance,
        // while the first has to match exactly.
        QVERIFY(QLineF(resampled.last(), raw.last()).length() < 1e-9);
        QVERIFY(
            QPolygonF(raw).boundingRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(stroke.path().boundingRect()));
    }
}

void tst_PathItems::coinciding_points_repeat()
{
    const QList<QPointF> raw(10, QPointF(5, 7));
    QCOMPARE(resample_polyline(raw, 4), QList<QPointF>(4, QPointF(5, 7)));
    // Ten points at 80 give 5 samples and three passes: 8, 14, then 26 points. With a total length
    // of zero the result must still be the same point repeated.
    QCOMPARE(smoothed_freehand_points(raw, 80), QList<QPointF>(2 * (2 * (2 * (5 - 1) - 1) - 1), QPointF(5, 7)));
}

void tst_PathItems::corner_cutting_pass()
{
    const QList<QPointF> cut = cut_corners({{0, 0}, {4, 0}, {4, 8}}, 1);
    // Each segment is replaced by the points at a quarter and three quarters of it: (0, 0) to (4,
    // 0) gives (1, 0) and (3, 0). The stroke's own ends are therefore lost.
    QCOMPARE(cut, (QList<QPointF>{{1, 0}, {3, 0}, {4, 2}, {4, 6}}));
    // Samples at equal distances along the polyline, a zero-length segment giving its start.
    QCOMPARE(resample_polyline({{0, 0}, {0, 0}, {10, 0}, {10, 10}}, 3), (QList<QPointF>{{0, 0}, {10, 0}, {10, 10}}));
}

void tst_PathItems::path_list_reading_data()
{
    QTest::addColumn<QList<PathElementRecord>>("elements");
    QTest::addColumn<int>("element_count");
    QTest::addColumn<QRectF>("bounds");
    // A record holds Qt's element type and a point: 0 moves, 1 draws a line, 2 starts a cubic with
    // its first control point, and two of type 3 give the second control point and the end.
    QTest::newRow("lines") << QList<PathElementRecord>{{0, 0, 0}, {1, 10, 0}, {1, 10, 5}} << 3 << QRectF(0, 0, 10, 5);
    QTest::newRow("cubic") << QList<PathElementRecord>{{0, 0, 0}, {2, 0, 10}, {3, 10, 10}, {3, 10, 0}} << 4
                           << QRectF(0, 0, 10, 7.5);
    // A cubic needs two data elements after its start; with only one, the whole curve is dropped
    // and the bounds stay at 4 by 4.
    QTest::newRow("curve-to without its data")
        << QList<PathElementRecord>{{0, 0, 0}, {1, 4, 4}, {2, 9, 9}, {3, 9, 9}} << 2 << QRectF(0, 0, 4, 4);
    QTest::newRow("stray curve data") << QList<PathElementRecord>{{0, 0, 0}, {3, 50, 50}, {1, 4, 0}} << 2
                                      << QRectF(0, 0, 4, 0);
}

void tst_PathItems::path_list_reading()
{
    QFETCH(QList<PathElementRecord>, elements);
    QFETCH(int, element_count);
    QFETCH(QRectF, bounds);
    const QPainterPath path = path_from_elements(elements);
    QCOMPARE(path.elementCount(), element_count);
    QCOMPARE(path.boundingRect(), bounds);
    // Writing the path out again can match the input only where reading dropped nothing, so the
    // two broken lists are left out.
    if (element_count == elements.size())
        QCOMPARE(path_elements(path), elements);
}

void tst_PathItems::filled_path_saved_centred()
{
    QPainterPath square;
    square.addRect(QRectF(250, 150, 100, 100));  // centred at (300, 200)
    FilledPathItem item(square);
    item.setPos(10, 10);
    DesignerItemRecord record;
    item.save(record);
    // The path's middle (300, 200) goes into the position, 10 + 300 and 10 + 200, and the path
    // itself is shifted to lie around the origin.
    QCOMPARE(*record.pos, QPointF(310, 210));
    QCOMPARE(path_from_elements(*record.path).boundingRect(), QRectF(-50, -50, 100, 100));

    const std::unique_ptr<BaseItem> loaded = build_item(DesignerItemRecord::from_dict(record.to_dict()));
    auto* read = dynamic_cast<FilledPathItem*>(loaded.get());
    QVERIFY(read);
    QVERIFY(same_outline(scene_outline(*read, read->path()), scene_outline(item, item.path())));
}

void tst_PathItems::transformed_stroke_saved_centred_stays_in_place()
{
    QPainterPath line;
    line.moveTo(100, 100);
    line.lineTo(140, 130);
    PathItem stroke(line);
    stroke.setPos(5, 5);
    // The transform acts on the shift as well: moving the middle (120, 115) to the origin has to
    // change the position by about (150.3, 219.6), its scaled and turned value. Adding the plain
    // middle would misplace the stroke.
    stroke.setTransform(QTransform().rotate(30).scale(2, 1));
    const std::unique_ptr<BaseItem> loaded = build_item(saved_and_read(stroke));
    auto* read = dynamic_cast<PathItem*>(loaded.get());
    QVERIFY(read);
    QVERIFY(read->path().boundingRect().center().manhattanLength() < 1e-9);
    QVERIFY(same_outline(scene_outline(*read, read->path()), scene_outline(stroke, stroke.path())));
}

void tst_PathItems::baked_ellipse_survives_round_trip()
{
    QGraphicsScene scene;
    auto* ellipse = new EllipseItem(QRectF(0, 0, 120, 60));
    scene.addItem(ellipse);
    ellipse->setPos(300, 200);
    ellipse->setTransform(QTransform().rotate(40));
    QPainterPath local;
    local.addEllipse(ellipse->rect());
    // The outline is taken before the bake, as the measure for what the baked and reloaded path
    // must still look like.
    const QList<QPolygonF> seen = scene_outline(*ellipse, local);
    auto* baked = dynamic_cast<FilledPathItem*>(bake_transform(ellipse));
    QVERIFY(baked);

    const std::unique_ptr<BaseItem> loaded = build_item(saved_and_read(*baked));
    auto* read = dynamic_cast<FilledPathItem*>(loaded.get());
    QVERIFY(read);
    QCOMPARE(read->path().elementCount(), baked->path().elementCount());
    // Element 0 is the move to the start, so element 1 shows whether the ellipse is still made of
    // curves and was not flattened into lines.
    QCOMPARE(read->path().elementAt(1).type, QPainterPath::CurveToElement);
    QVERIFY(same_outline(scene_outline(*read, read->path()), seen));
    QCOMPARE(read->id, baked->id);
    QCOMPARE(read->fill_color, baked->fill_color);
}

void tst_PathItems::duplicate_of_baked_path_has_same_shape()
{
    QGraphicsScene scene;
    auto* rect = new RectItem(QRectF(0, 0, 80, 30));
    scene.addItem(rect);
    rect->setPos(40, 50);
    rect->setTransform(QTransform().rotate(15));
    auto* baked = dynamic_cast<FilledPathItem*>(bake_transform(rect));
    QVERIFY(baked);
    baked->set_fill_color(QColor(Qt::blue));
    const std::unique_ptr<BaseItem> copy = baked->clone();
    auto* duplicate = dynamic_cast<FilledPathItem*>(copy.get());
    QVERIFY(duplicate);
    QVERIFY(duplicate->id != baked->id);
    QCOMPARE(duplicate->brush().color(), QColor(Qt::blue));
    QVERIFY(same_outline(scene_outline(*duplicate, duplicate->path()), scene_outline(*baked, baked->path())));
}

void tst_PathItems::stroke_round_trip_rebuilds_from_raw_points()
{
    PathItem stroke;
    stroke.raw_points = wavy_stroke(40);
    stroke.smoothness = 60;
    stroke.apply_smoothing();
    stroke.setPos(12, 34);
    const DesignerItemRecord record = saved_and_read(stroke);
    // With raw points the record leaves the path out, and the position is saved as it is, without
    // centring.
    QVERIFY(!record.path);
    QCOMPARE(*record.pos, QPointF(12, 34));
    const std::unique_ptr<BaseItem> loaded = build_item(record);
    auto* read = dynamic_cast<PathItem*>(loaded.get());
    QVERIFY(read);
    QCOMPARE(read->smoothness, 60);
    QVERIFY(same_outline(scene_outline(*read, read->path()), scene_outline(stroke, stroke.path())));
}

void tst_PathItems::scaled_stroke_keeps_shape_when_smoothed_again()
{
    PathItem stroke;
    stroke.raw_points = wavy_stroke(30);
    stroke.smoothness = 50;
    stroke.apply_smoothing();
    // A similar shape (turned and scaled alike both ways) resamples at the same places.
    stroke.apply_transform(QTransform().rotate(30).scale(2, 2));
    // This copy is taken before smoothing runs again. The raw points must have been transformed
    // too, or the second run would bring back the small, unturned stroke.
    const QPainterPath scaled = stroke.path();
    stroke.apply_smoothing();  // as the sidebar's smoothness slider does
    QVERIFY(same_outline(stroke.path().toSubpathPolygons(), scaled.toSubpathPolygons()));
}

void tst_PathItems::selected_stroke_holds_anchor()
{
    QGraphicsScene scene;
    auto* stroke = new PathItem;
    stroke->raw_points = {{0, 0}, {40, 0}, {40, 20}};
    stroke->apply_smoothing();
    scene.addItem(stroke);
    stroke->setPos(100, 100);
    set_content_tag(*stroke, ContentTag{QStringLiteral("c"), QStringLiteral("l")});
    auto* other = new RectItem(QRectF(0, 0, 10, 10));
    scene.addItem(other);

    stroke->setSelected(true);
    AnchorItem* anchor = stroke->anchor();
    QVERIFY(anchor);
    QVERIFY(anchor->isSelected());
    // The middle of the points' box, (20, 10), plus the stroke's position (100, 100) gives (120,
    // 110).
    QCOMPARE(anchor->scenePos(), QPointF(120, 110));
    QCOMPARE(content_tag(*anchor), content_tag(*stroke));

    scene.clearSelection();
    QVERIFY(!stroke->anchor());
    // Only the address is compared here, so the check holds even if the anchor has already been
    // deleted.
    QVERIFY(!scene.items().contains(anchor));

    // The rectangle is selected first; selected first and alone, the stroke would get an anchor at
    // once.
    other->setSelected(true);
    stroke->setSelected(true);  // not alone in the selection: no anchor
    QVERIFY(!stroke->anchor());
}

TORVEL_TEST_MAIN(tst_PathItems)
#include "tst_path_items.moc"
