// Objective: baking folds a transform into the geometry without moving what the user sees: a
// rotated rectangle becomes an identical filled path that takes over its place, look and
// connectors; a scaled rectangle grows while text keeps its transform; content ignores scales
// within 1 % of 1; groups pass their transform to their children; and an outline of no width or
// no colour draws no pen at all.
#include "design_fixtures.h"
#include "designer/item_transforms.h"
#include "designer/path_items.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QtTest>

#include <cmath>

// Each slot builds items on the stack or in a local scene, folds a transform in through
// bake_transform or apply_transform, and checks what is left on the item and what went into its
// geometry. Where the item may be replaced, the test first records its outline in scene
// coordinates, then compares it with the outline of whatever item came back. Items held by a scene
// are therefore reached afterwards through the returned pointer or the group's child list, not
// through the old one. The slots share no state, and Qt Test runs a slot once per row of the
// function named like it with "_data" added.
class tst_TransformBaking : public QObject {
    Q_OBJECT
private slots:
    void outline_pen_rule_data();
    void outline_pen_rule();
    void rotated_rectangle_becomes_identical_filled_path();
    void rotated_rectangle_in_group_is_replaced_in_place();
    void scale_widens_rectangle_and_text_keeps_transform();
    void content_scale_threshold_data();
    void content_scale_threshold();
    void rotation_keeps_text_transform();
    void group_passes_scale_to_children();
    void turned_group_keeps_its_rectangles_turned();
    void freehand_stroke_keeps_transform();
    void rotation_test_data();
    void rotation_test();
};

void tst_TransformBaking::outline_pen_rule_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("stroked");
    QTest::newRow("width 2") << 2.0 << QColor(Qt::black) << true;
    QTest::newRow("hairline-thin") << 0.1 << QColor(Qt::black) << true;
    QTest::newRow("width 0") << 0.0 << QColor(Qt::black) << false;
    QTest::newRow("negative width") << -1.0 << QColor(Qt::black) << false;
    // NaN compares false with everything, so a rule written as "width greater than 0" rejects it
    // along with zero and negative widths, while "not less than or equal to 0" would let it
    // through.
    QTest::newRow("not a number") << std::nan("") << QColor(Qt::black) << false;
    QTest::newRow("transparent") << 2.0 << QColor(0, 0, 0, 0) << false;
    // Alpha 1 of 255 still draws. Together with the row before, this pins the limit at exactly
    // alpha 0.
    QTest::newRow("nearly transparent") << 2.0 << QColor(0, 0, 0, 1) << true;
}

void tst_TransformBaking::outline_pen_rule()
{
    QFETCH(double, width);
    QFETCH(QColor, color);
    QFETCH(bool, stroked);
    RectItem rect(QRectF(0, 0, 10, 10));
    RecordingConnector connector(&rect);
    rect.connections.append(&connector);
    // The style goes in first and the width last, so the final pen has to combine values from
    // three separate setters. The dash style must also survive any moment in which nothing is
    // drawn.
    rect.set_outline_style(Qt::DashLine);
    rect.set_outline_color(color);
    rect.set_outline_width(width);
    QCOMPARE(rect.pen().style() != Qt::NoPen, stroked);
    if (stroked) {
        QCOMPARE(rect.pen().widthF(), width);
        QCOMPARE(rect.pen().style(), Qt::DashLine);
    }
    // Connectors take the outline as it is set, drawn or not.
    QCOMPARE(connector.pen.style(), Qt::DashLine);
    QCOMPARE(connector.pen.color(), color);
    // The negative row and the NaN row both fail this test and skip the width check. The row of
    // width 0 passes it, so the connector must then report 0.
    if (width >= 0.0)
        QCOMPARE(connector.pen.widthF(), width);
}

void tst_TransformBaking::rotated_rectangle_becomes_identical_filled_path()
{
    QGraphicsScene scene;
    // The rectangle does not start at the item's origin, so code that turned it about its own
    // corner or centre would give a different outline.
    auto* rect = new RectItem(QRectF(-10, 5, 100, 40));
    scene.addItem(rect);
    rect->setPos(200, 150);
    rect->setZValue(7);
    rect->set_fill_color(QColor(0x11, 0x22, 0x33, 0x44));
    rect->set_outline_color(QColor(Qt::red));
    rect->set_outline_width(3);
    rect->set_outline_style(Qt::DotLine);
    rect->mode = LAYOUT_MODE;
    // QTransform's calls put the newest step first, so points are turned by 30° and then moved.
    // The corner (-10, 5) turns to about (-11.16, -0.67), moves to (-6.16, -8.67), and with the
    // position (200, 150) added lands at (193.84, 141.33) in the scene.
    rect->setTransform(QTransform().translate(5, -8).rotate(30));
    RecordingConnector connector(rect);
    rect->connections.append(&connector);
    rect->setSelected(true);
    QPainterPath local;
    local.addRect(rect->rect());
    const QList<QPolygonF> seen_before = scene_outline(*rect, local);

    QGraphicsItem* baked = bake_transform(rect);
    auto* path = dynamic_cast<FilledPathItem*>(baked);
    QVERIFY(path);
    // One item means that the path has entered the scene and the rectangle has left it.
    QCOMPARE(scene.items().size(), 1);
    QVERIFY(path->transform().isIdentity());
    QVERIFY(same_outline(scene_outline(*path, path->path()), seen_before));
    QCOMPARE(path->pos(), QPointF(200, 150));
    QCOMPARE(path->zValue(), 7.0);
    QCOMPARE(path->brush().color(), QColor(0x11, 0x22, 0x33, 0x44));
    QCOMPARE(path->pen().color(), QColor(Qt::red));
    QCOMPARE(path->pen().widthF(), 3.0);
    QCOMPARE(path->pen().style(), Qt::DotLine);
    QCOMPARE(path->mode, LAYOUT_MODE);
    QVERIFY(path->isSelected());
    // The link runs both ways: the new item must list the connector, and the connector's end must
    // point at the new item. Moving only one side would leave the connector tied to the item that
    // was replaced.
    QCOMPARE(path->connections, QList<ItemConnector*>{&connector});
    QCOMPARE(connector.end, static_cast<BaseItem*>(path));
}

void tst_TransformBaking::rotated_rectangle_in_group_is_replaced_in_place()
{
    QGraphicsScene scene;
    auto* group = new QGraphicsItemGroup;
    scene.addItem(group);
    auto* below = new RectItem(QRectF(0, 0, 10, 10));
    auto* rotated = new EllipseItem(QRectF(0, 0, 60, 30));
    auto* above = new RectItem(QRectF(0, 0, 10, 10));
    // The casts give the braced list a single element type, which the loop cannot deduce from a
    // mix of RectItem and EllipseItem pointers.
    for (QGraphicsItem* child :
         {static_cast<QGraphicsItem*>(below), static_cast<QGraphicsItem*>(rotated), static_cast<QGraphicsItem*>(above)})
        group->addToGroup(child);
    // The position is set after the item joined the group, so it is in the group's coordinates.
    rotated->setPos(40, 40);
    rotated->setTransform(QTransform().rotate(-45));
    QPainterPath local;
    local.addEllipse(rotated->rect());
    const QList<QPolygonF> seen_before = scene_outline(*rotated, local);

    QGraphicsItem* baked = bake_transform(rotated);
    QCOMPARE(baked->type(), int(FILLED_PATH_ITEM_TYPE));
    QCOMPARE(baked->parentItem(), group);
    // Children of equal z value are listed in stacking order. A replacement simply added at the
    // end would come after "above" and be drawn over it.
    QCOMPARE(group->childItems(), (QList<QGraphicsItem*>{below, baked, above}));
    QVERIFY(same_outline(scene_outline(*baked, static_cast<FilledPathItem*>(baked)->path()), seen_before));
}

void tst_TransformBaking::scale_widens_rectangle_and_text_keeps_transform()
{
    QGraphicsScene scene;
    auto* rect = new RectItem(QRectF(0, 0, 50, 20));
    auto* text = new TransformKeepingText;
    scene.addItem(rect);
    scene.addItem(text);
    rect->setPos(10, 10);
    const QTransform wider = QTransform::fromScale(2, 1);
    rect->setTransform(wider);
    text->setTransform(wider);

    QCOMPARE(bake_transform(rect), rect);
    // The width goes from 50 to 50 × 2 = 100 and the height stays at 20 × 1, while the position is
    // left alone because the transform holds no move.
    QCOMPARE(rect->rect(), QRectF(0, 0, 100, 20));
    QVERIFY(rect->transform().isIdentity());
    QCOMPARE(rect->pos(), QPointF(10, 10));
    QCOMPARE(bake_transform(text), text);
    QCOMPARE(text->transform(), wider);
    QCOMPARE(text->font().pointSizeF(), 12.0);
}

void tst_TransformBaking::content_scale_threshold_data()
{
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("point_size");
    QTest::addColumn<int>("stretch");
    QTest::newRow("1.005 does nothing") << 1.005 << 12.0 << int(QFont::AnyStretch);
    QTest::newRow("0.995 does nothing") << 0.995 << 12.0 << int(QFont::AnyStretch);
    // QFont's stretch is a percentage, so 1.5 becomes 150. The vertical scale is 1, which leaves
    // the size at 12 points.
    QTest::newRow("1.5 widens the font") << 1.5 << 12.0 << 150;
}

void tst_TransformBaking::content_scale_threshold()
{
    QFETCH(double, sx);
    QFETCH(double, point_size);
    QFETCH(int, stretch);
    TransformKeepingText text;
    text.apply_transform(QTransform::fromScale(sx, 1.0));
    QCOMPARE(text.font().pointSizeF(), point_size);
    QCOMPARE(text.font().stretch(), stretch);
    // The scale ends up in the font or is dropped; it must not also stay on the item, or it would
    // count twice.
    QVERIFY(text.transform().isIdentity());
}

void tst_TransformBaking::rotation_keeps_text_transform()
{
    TransformKeepingText text;
    text.setTransform(QTransform::fromScale(2, 2));
    const QTransform turn = QTransform().translate(30, 40).rotate(90);
    text.apply_transform(turn);
    // In Qt the left factor of a product is applied first, so the text's own scaling comes before
    // the turn. The move by (30, 40) must not appear in the item's transform.
    QCOMPARE(text.transform(), QTransform::fromScale(2, 2) * create_linear_transform(turn));
    QCOMPARE(text.font().pointSizeF(), 12.0);
}

void tst_TransformBaking::group_passes_scale_to_children()
{
    QGraphicsScene scene;
    auto* group = new QGraphicsItemGroup;
    scene.addItem(group);
    group->setPos(100, 100);
    auto* rect = new RectItem(QRectF(0, 0, 20, 10));
    auto* text = new TransformKeepingText;
    group->addToGroup(rect);
    group->addToGroup(text);
    rect->setPos(5, 5);
    text->setPos(30, 0);
    // Points are moved by (3, 4) first and then doubled. The rectangle at (5, 5) goes to ((5 + 3)
    // × 2, (5 + 4) × 2) = (16, 18), and the text at (30, 0) goes to (66, 8).
    group->setTransform(QTransform::fromScale(2, 2).translate(3, 4));
    const QRectF seen_before = rect->mapRectToScene(rect->rect());

    QCOMPARE(bake_transform(group), group);
    QVERIFY(group->transform().isIdentity());
    QCOMPARE(rect->rect(), QRectF(0, 0, 40, 20));
    QVERIFY(rect->transform().isIdentity());
    QCOMPARE(rect->pos(), QPointF(16, 18));
    QCOMPARE(rect->mapRectToScene(rect->rect()), seen_before);
    QCOMPARE(text->transform(), QTransform::fromScale(2, 2));
    QCOMPARE(text->pos(), QPointF(66, 8));
    // The group's own move has gone into the children's positions, so adding it to the group as
    // well would shift everything twice.
    QCOMPARE(group->pos(), QPointF(100, 100));
    // QGraphicsItemGroup updates its bounds when children are added or removed, not when one grows
    // or moves. The baked rectangle spans (16, 18) to (56, 38) in the group, so the bounds have to
    // be brought up to date after baking.
    QVERIFY(group->boundingRect().contains(rect->mapRectToParent(rect->rect())));
}

// Objective: a rectangle inside a turned group stays turned when the group is baked: it becomes
// the filled path it was drawn as, in its place, instead of its upright bounding box.
void tst_TransformBaking::turned_group_keeps_its_rectangles_turned()
{
    QGraphicsScene scene;
    auto* group = new QGraphicsItemGroup;
    scene.addItem(group);
    auto* rect = new RectItem(QRectF(0, 0, 60, 20));
    rect->setPos(30, 10);
    group->addToGroup(rect);
    // The turn comes after addToGroup, which keeps an item's place in the scene. Joining a group
    // that was already turned would have given the rectangle an opposite turn, and it would have
    // looked upright.
    group->setTransform(QTransform().rotate(30));
    QPainterPath local;
    local.addRect(rect->rect());
    const QList<QPolygonF> seen_before = scene_outline(*rect, local);

    QCOMPARE(bake_transform(group), group);
    QVERIFY(group->transform().isIdentity());
    QCOMPARE(group->childItems().size(), 1);
    QGraphicsItem* baked = group->childItems().first();
    QCOMPARE(baked->type(), int(FILLED_PATH_ITEM_TYPE));
    QVERIFY(same_outline(scene_outline(*baked, static_cast<FilledPathItem*>(baked)->path()), seen_before));
}

void tst_TransformBaking::freehand_stroke_keeps_transform()
{
    PathItem stroke;
    stroke.raw_points = {{0, 0}, {10, 0}, {10, 10}};
    stroke.apply_smoothing();
    stroke.setTransform(QTransform().rotate(20));
    QCOMPARE(bake_transform(&stroke), &stroke);
    QCOMPARE(stroke.transform(), QTransform().rotate(20));
    // Had the turn been folded into the points, this one would now be near (9.40, 3.42).
    QCOMPARE(stroke.raw_points[1], QPointF(10, 0));
}

void tst_TransformBaking::rotation_test_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("rotates");
    QTest::newRow("identity") << QTransform() << false;
    // A mirror image has a negative scale but no off-diagonal terms, so it does not count as
    // rotation.
    QTest::newRow("scale and move") << QTransform::fromScale(3, -1).translate(4, 5) << false;
    QTest::newRow("1 degree") << QTransform().rotate(1) << true;
    // This shear fills only one of the two off-diagonal terms, so either one alone must be enough.
    QTest::newRow("shear") << QTransform().shear(0.2, 0) << true;
    QTest::newRow("below the epsilon") << QTransform(1, 0.0000004, 0.0000004, 1, 0, 0) << false;
}

void tst_TransformBaking::rotation_test()
{
    QFETCH(QTransform, transform);
    QFETCH(bool, rotates);
    QCOMPARE(has_rotation(transform), rotates);
}

TORVEL_TEST_MAIN(tst_TransformBaking)
#include "tst_transform_baking.moc"
