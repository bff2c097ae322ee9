// Objective: the selection box shows its grips only where they may be used, resizes about the
// side opposite the grip (Ctrl keeping proportions by the smaller factor), rotates in 15-degree
// steps with snapping, and records each drag as one undo step that brings back the exact
// geometry baking folded into the items, even an item baking replaced.
#include "designer/path_items.h"
#include "designer/polygon_item.h"
#include "designer/selection_handler.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace selection_tests {

// A rectangle answering the type of another kind, for the grips that depend on the kind only.
class KindOfRect : public RectItem {
public:
    KindOfRect(int kind, const QRectF& rect) : RectItem(rect), kind_(kind) {}
    int type() const override { return kind_; }

private:
    int kind_;
};

struct Desk {
    QGraphicsScene scene;
    QUndoStack stack;
    ~Desk() { stack.clear(); }

    RectItem* rect(const QRectF& r, const QPointF& pos = {})
    {
        auto* item = new RectItem(r);
        item->setPos(pos);
        scene.addItem(item);
        return item;
    }
};

void drag(SelectionHandler& handler, const QString& grip, const QPointF& from, const QPointF& to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    handler.start_transform(from, grip, modifiers);
    handler.do_transform((from + to) / 2);
    handler.do_transform(to);
    handler.end_transform(to);
}

double turned_degrees(const QTransform& t) { return qRadiansToDegrees(std::atan2(t.m12(), t.m11())); }

}  // namespace selection_tests

using namespace selection_tests;

class tst_SelectionHandler : public QObject {
    Q_OBJECT
private slots:
    void grips_data();
    void grips();
    void grips_keep_screen_size();
    void resize_factor_data();
    void resize_factor();
    void three_item_resize_is_one_step();
    void rotation_snaps_data();
    void rotation_snaps();
    void rotate_and_bake_undo_restores_exact_path();
    void replaced_item_comes_back_on_undo();
    void locked_selection_does_not_drag();
};

void tst_SelectionHandler::grips_data()
{
    QTest::addColumn<int>("other_kind");  // 0: a second plain rectangle; -1: none
    QTest::addColumn<bool>("lock_first");
    QTest::addColumn<bool>("in_group");
    QTest::addColumn<int>("grips");
    QTest::newRow("rectangle") << -1 << false << false << 9;
    QTest::newRow("page alone") << int(PAGE_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and frame") << int(FRAME_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and dynamic text") << int(DYNAMIC_TEXT_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and mind-map node") << int(MIND_MAP_NODE_TYPE) << false << false << 8;
    QTest::newRow("two rectangles") << 0 << false << false << 9;
    QTest::newRow("locked rectangle") << -1 << true << false << 0;
    QTest::newRow("group holding a locked item") << 0 << true << true << 0;
    QTest::newRow("group holding a frame") << int(FRAME_ITEM_TYPE) << false << true << 8;
}

void tst_SelectionHandler::grips()
{
    QFETCH(int, other_kind);
    QFETCH(bool, lock_first);
    QFETCH(bool, in_group);
    QFETCH(int, grips);
    Desk desk;
    QList<QGraphicsItem*> items;
    RectItem* first = nullptr;
    if (other_kind != int(PAGE_ITEM_TYPE)) {
        first = desk.rect({0, 0, 50, 50});
        first->locked = lock_first;
        items.append(first);
    }
    if (other_kind >= 0) {
        auto* other = other_kind == 0 ? new RectItem({0, 0, 40, 40}) : new KindOfRect(other_kind, {0, 0, 40, 40});
        other->setPos(80, 0);
        desk.scene.addItem(other);
        items.append(other);
    }
    if (in_group)
        items = {desk.scene.createItemGroup(items)};
    SelectionHandler handler(desk.scene, items, desk.stack);
    QCOMPARE(handler.handles().size(), grips);
    if (grips == 0)
        return;
    QCOMPARE(handler.handles()[0]->handle_type(), QStringLiteral("nw"));
    QCOMPARE(handler.handles()[7]->handle_type(), QStringLiteral("se"));
    QCOMPARE(handler.handles()[7]->pos(), handler.update_bounding().bottomRight());
    for (const QGraphicsItem* item : items)
        QVERIFY(handler.handles()[0]->zValue() > item->zValue());
}

void tst_SelectionHandler::grips_keep_screen_size()
{
    Desk desk;
    QGraphicsView view(&desk.scene);
    view.scale(4, 4);
    RectItem* rect = desk.rect({0, 0, 50, 50});
    SelectionHandler handler(desk.scene, {rect}, desk.stack, &view);
    QCOMPARE(handler.handles()[0]->rect().width(), 2.0);
    QCOMPARE(handler.handles()[8]->rect().width(), 3.0);
    // The rotate grip is round: its box's corner is not part of it.
    const QPointF grip_centre = handler.handles()[8]->pos();
    QVERIFY(handler.handles()[8]->contains({0, 0}));
    QVERIFY(!handler.handles()[8]->contains(handler.handles()[8]->mapFromScene(grip_centre + QPointF(1.4, 1.4))));
}

void tst_SelectionHandler::resize_factor_data()
{
    QTest::addColumn<QString>("grip");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QRectF>("expected");  // scene bounds of the 100 by 50 rectangle afterwards
    QTest::newRow("se with Ctrl: the smaller factor") << "se" << QPointF(200, 50) << true << QRectF(0, 0, 100, 50);
    QTest::newRow("se without Ctrl") << "se" << QPointF(200, 100) << false << QRectF(0, 0, 200, 100);
    QTest::newRow("e with Ctrl: sx for both") << "e" << QPointF(150, 10) << true << QRectF(0, -12.5, 150, 75);
    QTest::newRow("nw keeps the bottom-right") << "nw" << QPointF(50, 25) << false << QRectF(50, 25, 50, 25);
    QTest::newRow("w past the right edge stays thin")
        << "w" << QPointF(300, 0) << false << QRectF(100 - 1e-6, 0, 1e-6, 50);
}

void tst_SelectionHandler::resize_factor()
{
    QFETCH(QString, grip);
    QFETCH(QPointF, to);
    QFETCH(bool, ctrl);
    QFETCH(QRectF, expected);
    Desk desk;
    RectItem* rect = desk.rect({0, 0, 100, 50});
    rect->outline_width = 0;
    rect->update_paint();
    SelectionHandler handler(desk.scene, {rect}, desk.stack);
    const QPointF from =
        handler.handles()[QStringList{"nw", "n", "ne", "w", "e", "sw", "s", "se"}.indexOf(grip)]->pos();
    drag(handler, grip, from, to, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QVERIFY(rect->transform().isIdentity());  // baked into the rectangle
    const QRectF bounds = rect->sceneBoundingRect();
    QVERIFY2(std::abs(bounds.left() - expected.left()) < 1e-3 && std::abs(bounds.top() - expected.top()) < 1e-3
                 && std::abs(bounds.width() - expected.width()) < 1e-3
                 && std::abs(bounds.height() - expected.height()) < 1e-3,
             qPrintable(QStringLiteral("got %1,%2 %3x%4")
                            .arg(bounds.left())
                            .arg(bounds.top())
                            .arg(bounds.width())
                            .arg(bounds.height())));
}

void tst_SelectionHandler::three_item_resize_is_one_step()
{
    Desk desk;
    QList<QGraphicsItem*> items{desk.rect({0, 0, 40, 40}), desk.rect({0, 0, 30, 30}, {60, 0}),
                                desk.rect({0, 0, 20, 20}, {0, 60})};
    for (QGraphicsItem* item : items)
        item->setSelected(true);
    QList<QRectF> before;
    for (QGraphicsItem* item : items)
        before.append(item->sceneBoundingRect());
    SelectionHandler handler(desk.scene, items, desk.stack);
    const QRectF bounds = handler.update_bounding();
    drag(handler, "se", bounds.bottomRight(), bounds.topLeft() + 2 * (bounds.bottomRight() - bounds.topLeft()));

    QCOMPARE(desk.stack.count(), 1);
    QCOMPARE(desk.stack.text(0), QStringLiteral("Transform"));
    for (QGraphicsItem* item : items) {
        QVERIFY(!item->parentItem());  // the temporary group is gone
        QVERIFY(item->isSelected());
        QVERIFY(item->transform().isIdentity());
    }
    // Doubled about the box's top-left (-1, -1), outlines included: the corner at (60, 0) goes to
    // (121, 1), and the outline keeps its width.
    const auto* second = static_cast<RectItem*>(items[1]);
    QCOMPARE(second->mapToScene(second->rect().topLeft()), QPointF(121, 1));
    QList<QRectF> after;
    for (QGraphicsItem* item : items)
        after.append(item->sceneBoundingRect());
    desk.stack.undo();
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->sceneBoundingRect(), before[i]);
    desk.stack.redo();
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->sceneBoundingRect(), after[i]);
}

void tst_SelectionHandler::rotation_snaps_data()
{
    QTest::addColumn<double>("pointer_degrees");  // turn of the pointer around the centre
    QTest::addColumn<bool>("snapping");
    QTest::addColumn<double>("expected");
    QTest::newRow("40 snaps to 45") << 40.0 << true << 45.0;
    QTest::newRow("52 snaps to 45") << 52.0 << true << 45.0;
    QTest::newRow("53 snaps to 60") << 53.0 << true << 60.0;
    QTest::newRow("without snapping 40 stays") << 40.0 << false << 40.0;
}

void tst_SelectionHandler::rotation_snaps()
{
    QFETCH(double, pointer_degrees);
    QFETCH(bool, snapping);
    QFETCH(double, expected);
    Desk desk;
    auto* polygon = new PolygonItem;
    desk.scene.addItem(polygon);
    SelectionHandler handler(desk.scene, {polygon}, desk.stack);
    handler.set_snapping(snapping, 10);
    QCOMPARE(handler.handles().size(), 9);
    const QPointF centre = handler.update_bounding().center();
    const QPointF start = centre + QPointF(100, 0);
    QTransform turn;
    turn.rotate(pointer_degrees);
    handler.start_transform(start, "rotate", Qt::NoModifier);
    handler.do_transform(centre + turn.map(QPointF(100, 0)));
    QVERIFY(std::abs(turned_degrees(polygon->transform()) - expected) < 1e-6);
    QVERIFY(QLineF(polygon->mapToScene(polygon->mapFromScene(centre)), centre).length() < 1e-9);
    handler.end_transform({});
}

void tst_SelectionHandler::rotate_and_bake_undo_restores_exact_path()
{
    Desk desk;
    auto* polygon = new PolygonItem({{0, 0}, {120, 10}, {90, 80}, {10, 60}});
    polygon->segment_types[1] = SegmentType::Curve;
    polygon->_rebuild_path();
    polygon->setPos(30, 40);
    desk.scene.addItem(polygon);
    const PolygonGeometry geometry_before = polygon->geometry();
    const QPainterPath path_before = polygon->path();
    const QPointF pos_before = polygon->pos();

    SelectionHandler handler(desk.scene, {polygon}, desk.stack);
    const QPointF centre = handler.update_bounding().center();
    QTransform turn;
    turn.rotate(30);
    drag(handler, "rotate", centre + QPointF(50, 0), centre + turn.map(QPointF(50, 0)));
    QVERIFY(polygon->transform().isIdentity());
    QVERIFY(polygon->geometry() != geometry_before);
    const PolygonGeometry geometry_after = polygon->geometry();
    const QPointF pos_after = polygon->pos();

    desk.stack.undo();
    QCOMPARE(polygon->geometry(), geometry_before);
    QCOMPARE(polygon->path(), path_before);
    QCOMPARE(polygon->pos(), pos_before);
    QVERIFY(polygon->transform().isIdentity());
    desk.stack.redo();
    QCOMPARE(polygon->geometry(), geometry_after);
    QCOMPARE(polygon->pos(), pos_after);
}

void tst_SelectionHandler::replaced_item_comes_back_on_undo()
{
    Desk desk;
    RectItem* rect = desk.rect({0, 0, 80, 40}, {10, 10});
    SelectionHandler handler(desk.scene, {rect}, desk.stack);
    const QPointF centre = handler.update_bounding().center();
    QTransform turn;
    turn.rotate(45);
    drag(handler, "rotate", centre + QPointF(50, 0), centre + turn.map(QPointF(50, 0)));
    // The rotated rectangle became a filled path; the rectangle waits with the undo step.
    QCOMPARE(handler.selected_items().size(), 1);
    auto* replacement = dynamic_cast<FilledPathItem*>(handler.selected_items().first());
    QVERIFY(replacement);
    QVERIFY(!rect->scene());

    desk.stack.undo();
    QCOMPARE(rect->scene(), &desk.scene);
    QCOMPARE(rect->rect(), QRectF(0, 0, 80, 40));
    QCOMPARE(rect->pos(), QPointF(10, 10));
    QVERIFY(!replacement->scene());
    desk.stack.redo();
    QVERIFY(!rect->scene());
    QCOMPARE(replacement->scene(), &desk.scene);
}

void tst_SelectionHandler::locked_selection_does_not_drag()
{
    Desk desk;
    RectItem* rect = desk.rect({0, 0, 80, 40});
    SelectionHandler handler(desk.scene, {rect}, desk.stack);
    rect->locked = true;
    drag(handler, "se", {80, 40}, {160, 80});
    QCOMPARE(rect->rect(), QRectF(0, 0, 80, 40));
    QCOMPARE(desk.stack.count(), 0);
}

TORVEL_TEST_MAIN(tst_SelectionHandler)

#include "tst_selection_handler.moc"
