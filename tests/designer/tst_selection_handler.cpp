// Objective: the selection box shows its grips only where they may be used, resizes about the
// side opposite the grip (Ctrl keeping proportions by the smaller factor), rotates in 15-degree
// steps with snapping, and records each drag as one undo step that brings back the exact
// geometry baking folded into the items, even an item baking replaced. A page alone is resized by
// its rectangle and a spread pair keeps its left page and its gap; pictures keep the pivot in
// place; a user group comes back as a new group around the same children; a grip under the
// pointer shows its gesture's picture at screen size.
#include "designer/custom_group.h"
#include "designer/image_item.h"
#include "designer/object_manager.h"
#include "designer/page_item.h"
#include "designer/path_items.h"
#include "designer/polygon_item.h"
#include "designer/selection_handler.h"
#include "designer/shape_items.h"
#include "designer_window_fixture.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QUndoStack>
#include <QBuffer>
#include <QtTest>

#include <cmath>

namespace selection_tests {

// A rectangle answering the type of another kind, for the grips that depend on the kind only.
class KindOfRect : public RectItem {
public:
    KindOfRect(int kind, const QRectF& rect) : RectItem(rect), kind_(kind) {}
    // The number is the one thing that differs: geometry, locking and painting stay those of
    // RectItem, so a change in the grips comes from the kind alone.
    int type() const override { return kind_; }

private:
    int kind_;
};

// The handler is given its undo stack directly, so plain items are enough here. clear() runs while
// the scene still exists, because an undo step can hold items that were taken out of it.
struct Desk {
    QGraphicsScene scene;
    QUndoStack stack;
    ~Desk() { stack.clear(); }

    // r is in item coordinates and pos moves the item. The default outline adds 1 unit around it
    // in scene bounds, so {0, 0, 40, 40} at the origin spans (-1, -1) to (41, 41). The scene owns
    // the returned item.
    RectItem* rect(const QRectF& r, const QPointF& pos = {})
    {
        auto* item = new RectItem(r);
        item->setPos(pos);
        scene.addItem(item);
        return item;
    }
};

// The stop halfway matters: a resize is measured from the start of the drag, so the second move
// must replace the first, not add to it. From (100, 50) to (200, 100) about the origin the factor
// goes to 1.5, then to 2. end_transform() bakes the result and pushes the undo step.
void drag(SelectionHandler& handler, const QString& grip, const QPointF& from, const QPointF& to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    handler.start_transform(from, grip, modifiers);
    handler.do_transform((from + to) / 2);
    handler.do_transform(to);
    handler.end_transform(to);
}

// The same drag by the writer's hand on the canvas: press, two moves with the button held, release.
void canvas_drag(CanvasView& canvas, const QPointF& from, const QPointF& to)
{
    // Mouse events go to the viewport, which is where a QGraphicsView receives them.
    // mapFromScene() rounds positions to whole pixels, so a drag is as exact as the zoom allows.
    QWidget* viewport = canvas.viewport();
    const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint point = canvas.mapFromScene(at);
        QMouseEvent event(type, point, viewport->mapToGlobal(point), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move reports no button of its own, just the held ones; the release names the left button
    // but no longer counts it as held.
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Returns null for a grip the box does not show, for example rotate on a page. Callers use the
// result unchecked, so ask for grips the selection is known to have.
TransformHandle* grip_of(const SelectionHandler& handler, const QString& type)
{
    for (TransformHandle* handle : handler.handles())
        if (handle->handle_type() == type)
            return handle;
    return nullptr;
}

bool near(const QPointF& a, const QPointF& b) { return QLineF(a, b).length() < 1e-6; }

// Angle of the turned x axis, from -180 to 180, clockwise on screen because y grows downwards. A
// uniform scale cancels out in the quotient, so an item's own scale does not disturb it.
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
    void single_page_resized_by_rectangle_data();
    void single_page_resized_by_rectangle();
    void spread_pair_keeps_left_page_and_gap_data();
    void spread_pair_keeps_left_page_and_gap();
    void image_keeps_pivot_data();
    void image_keeps_pivot();
    void user_group_rebuilt_with_new_id();
    void hovered_grip_shows_cursor_picture();
};

void tst_SelectionHandler::grips_data()
{
    QTest::addColumn<int>("other_kind");  // 0: a second plain rectangle; -1: none
    QTest::addColumn<bool>("lock_first");
    QTest::addColumn<bool>("in_group");
    QTest::addColumn<int>("grips");
    // Eight resize grips and the rotate grip; 8 in a row below means that the rotate grip is
    // missing. A page, or one frame, dynamic text or mind-map node beside a rectangle, is enough
    // for that.
    QTest::newRow("rectangle") << -1 << false << false << 9;
    QTest::newRow("page alone") << int(PAGE_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and frame") << int(FRAME_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and dynamic text") << int(DYNAMIC_TEXT_ITEM_TYPE) << false << false << 8;
    QTest::newRow("rectangle and mind-map node") << int(MIND_MAP_NODE_TYPE) << false << false << 8;
    QTest::newRow("two rectangles") << 0 << false << false << 9;
    QTest::newRow("locked rectangle") << -1 << true << false << 0;
    QTest::newRow("group holding a locked item") << 0 << true << true << 0;
    // Locks and kinds count through the group: the handler is given a single group item and has to
    // look at its children.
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
    // The handles keep a fixed order, nw, n, ne, w, e, sw, s, se and then rotate; other tests
    // index by it.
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
    // Sizes are in scene units: at zoom 4 a width of 2 is 8 pixels on screen, and the rotate
    // grip's 3 is 12.
    QCOMPARE(handler.handles()[0]->rect().width(), 2.0);
    QCOMPARE(handler.handles()[8]->rect().width(), 3.0);
    // The rotate grip is round: its box's corner is not part of it.
    const QPointF grip_centre = handler.handles()[8]->pos();
    QVERIFY(handler.handles()[8]->contains({0, 0}));
    // (1.4, 1.4) lies inside the 3 by 3 box, but about 1.98 from its centre, beyond the radius of
    // 1.5.
    QVERIFY(!handler.handles()[8]->contains(handler.handles()[8]->mapFromScene(grip_centre + QPointF(1.4, 1.4))));
}

void tst_SelectionHandler::resize_factor_data()
{
    QTest::addColumn<QString>("grip");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QRectF>("expected");  // scene bounds of the 100 by 50 rectangle afterwards
    // The pointer asks for 200/100 = 2 across and 50/50 = 1 down; Ctrl takes 1 for both, so
    // nothing changes.
    QTest::newRow("se with Ctrl: the smaller factor") << "se" << QPointF(200, 50) << true << QRectF(0, 0, 100, 50);
    QTest::newRow("se without Ctrl") << "se" << QPointF(200, 100) << false << QRectF(0, 0, 200, 100);
    // The fixed point is the middle of the left side, (0, 25). The factor 150/100 = 1.5 applies to
    // the height too: 75, spread evenly around y = 25, so the top is 25 - 37.5 = -12.5.
    QTest::newRow("e with Ctrl: sx for both") << "e" << QPointF(150, 10) << true << QRectF(0, -12.5, 150, 75);
    QTest::newRow("nw keeps the bottom-right") << "nw" << QPointF(50, 25) << false << QRectF(50, 25, 50, 25);
    // Past the fixed edge the factor would be (100 - 300)/100 = -2 and mirror the rectangle; it is
    // held just above zero instead.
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
    // Without an outline the scene bounds equal the rectangle, so the expected values need no
    // outline width added.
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
    // Selected beforehand because the box must hand the selection back: the items pass through a
    // temporary group and come out selected.
    for (QGraphicsItem* item : items)
        item->setSelected(true);
    QList<QRectF> before;
    for (QGraphicsItem* item : items)
        before.append(item->sceneBoundingRect());
    SelectionHandler handler(desk.scene, items, desk.stack);
    const QRectF bounds = handler.update_bounding();
    // The box runs from (-1, -1) to (91, 81) with outlines, so the pointer ends at (183, 163) and
    // both factors are 2.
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
    // Steps of 15 with the nearest winning: 40/15 = 2.67 gives 3 steps, 52/15 = 3.47 gives 3, and
    // 53/15 = 3.53 gives 4. The change comes at 52.5.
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
    // Starting level with the centre puts the pointer's first angle at 0, so the angle it moves to
    // is the turn.
    const QPointF start = centre + QPointF(100, 0);
    QTransform turn;
    turn.rotate(pointer_degrees);
    handler.start_transform(start, "rotate", Qt::NoModifier);
    handler.do_transform(centre + turn.map(QPointF(100, 0)));
    // Read while the drag is still running: the turn sits in the item's transform until
    // end_transform() bakes it into the nodes.
    QVERIFY(std::abs(turned_degrees(polygon->transform()) - expected) < 1e-6);
    QVERIFY(QLineF(polygon->mapToScene(polygon->mapFromScene(centre)), centre).length() < 1e-9);
    handler.end_transform({});
}

void tst_SelectionHandler::rotate_and_bake_undo_restores_exact_path()
{
    Desk desk;
    // An uneven outline, a curve and a position off the origin: a node, handle or offset that undo
    // fails to bring back shows up in the comparison.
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
    // Baking moves the turn from the transform into nodes and handles, so resetting the transform
    // cannot undo the drag; the step has to keep the old lists.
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

// A RectItem's rectangle has its sides along the axes, so a turn of 45 degrees cannot be baked
// into it and baking puts a path item in its place.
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
    // Out of the scene but still alive: the undo step keeps it, and undo puts this very object
    // back, so pointers to it held elsewhere stay valid.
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
    // Locked after the handler was built, so its grips are there and it is the drag itself that
    // has to check the lock.
    rect->locked = true;
    drag(handler, "se", {80, 40}, {160, 80});
    QCOMPARE(rect->rect(), QRectF(0, 0, 80, 40));
    QCOMPARE(desk.stack.count(), 0);
}

void tst_SelectionHandler::single_page_resized_by_rectangle_data()
{
    QTest::addColumn<QString>("grip");
    QTest::addColumn<QPointF>("offset");  // of the pointer from the grip
    QTest::addColumn<QRectF>("page");     // the page's scene rectangle afterwards
    QTest::newRow("se grows") << "se" << QPointF(50, 20) << QRectF(0, 0, 150, 70);
    // The bottom-right corner stays at (100, 50): the origin moves to (10, 5) and 90 by 45
    // remains.
    QTest::newRow("nw moves the origin") << "nw" << QPointF(10, 5) << QRectF(10, 5, 90, 45);
    // A side grip ignores the other direction: 100 - 40 = 60 wide, and the 30 down changes
    // nothing.
    QTest::newRow("e keeps the height") << "e" << QPointF(-40, 30) << QRectF(0, 0, 60, 50);
}

void tst_SelectionHandler::single_page_resized_by_rectangle()
{
    QFETCH(QString, grip);
    QFETCH(QPointF, offset);
    QFETCH(QRectF, page);
    Desk desk;
    auto* sheet = new PageItem(100, 50, {}, QStringLiteral("pt"));
    desk.scene.addItem(sheet);
    SelectionHandler handler(desk.scene, {sheet}, desk.stack);
    QSizeF shown;
    // Called during the drag with the size to be shown; the last report must match the page's
    // final size.
    handler.page_resizing = [&](const PageItem&, const QSizeF& size) { shown = size; };
    const QPointF from = grip_of(handler, grip)->pos();
    drag(handler, grip, from, from + offset);
    QCOMPARE(shown, page.size());
    // Rectangle at the origin, no transform, the logical size following: repeated drags do not
    // grow the page by its outline.
    QCOMPARE(sheet->rect(), QRectF(QPointF(0, 0), page.size()));
    QCOMPARE(sheet->pos(), page.topLeft());
    QVERIFY(sheet->transform().isIdentity());
    QCOMPARE(sheet->logical_width, page.width());
    QCOMPARE(sheet->logical_height, page.height());
    QCOMPARE(desk.stack.count(), 1);
    desk.stack.undo();
    QCOMPARE(sheet->rect(), QRectF(0, 0, 100, 50));
    QCOMPARE(sheet->pos(), QPointF(0, 0));
    QCOMPARE(sheet->logical_width, 100.0);
}

void tst_SelectionHandler::spread_pair_keeps_left_page_and_gap_data()
{
    QTest::addColumn<QString>("grip");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("width");  // of each page afterwards
    // 225.5 is the width of the pair's box: two pages of 100, the gap of 25 and half a unit of
    // outline. Dragging by that much doubles the box, so each page goes from 100 to 200 while the
    // gap stays 25.
    QTest::newRow("se") << "se" << QPointF(225.5, 0) << 200.0;
    QTest::newRow("nw: the left page stays put") << "nw" << QPointF(-225.5, 0) << 200.0;
}

void tst_SelectionHandler::spread_pair_keeps_left_page_and_gap()
{
    QFETCH(QString, grip);
    QFETCH(QPointF, offset);
    QFETCH(double, width);
    Desk desk;
    auto* left = new PageItem(100, 100, {}, QStringLiteral("pt"), 72, QStringLiteral("left"));
    auto* right = new PageItem(100, 100, {}, QStringLiteral("pt"), 72, QStringLiteral("right"));
    desk.scene.addItem(left);
    desk.scene.addItem(right);
    left->is_left = true;
    left->join_spread(*right);
    // A pair saved with a gap of its own.
    for (PageItem* page : {left, right})
        page->set_transform_gesture(true);
    left->setPos(40, 30);
    right->setPos(40 + 100 + 25, 30);
    for (PageItem* page : {left, right})
        page->set_transform_gesture(false);

    // The right page comes first in the list, so the handler has to find the left one by itself.
    SelectionHandler handler(desk.scene, {right, left}, desk.stack);
    QList<QSizeF> shown;  // what the sidebar's page fields would show during the drag
    handler.page_resizing = [&](const PageItem& page, const QSizeF& size) {
        // A failed QCOMPARE returns from the lambda only, but then the size is not recorded and
        // the count after the drag fails too.
        QCOMPARE(&page, left);
        shown.append(size);
    };
    const QPointF from = grip_of(handler, grip)->pos();
    drag(handler, grip, from, from + offset);
    QCOMPARE(shown.size(), 2);
    QVERIFY(std::abs(shown.last().width() - width) < 0.01);
    QVERIFY(std::abs(shown.last().height() - 100) < 1e-9);
    QCOMPARE(left->pos(), QPointF(40, 30));
    QVERIFY(std::abs(left->rect().width() - width) < 0.01);
    QCOMPARE(right->rect().size(), left->rect().size());
    // Left edge 40, the new width and the unchanged gap of 25: about 265.
    QVERIFY(std::abs(right->pos().x() - (40 + left->rect().width() + 25)) < 1e-9);
    QCOMPARE(right->pos().y(), 30.0);
    QVERIFY(std::abs(left->logical_width - left->rect().width()) < 1e-9);
    QVERIFY(std::abs(right->logical_width - left->rect().width()) < 1e-9);
    QVERIFY(left->transform().isIdentity() && right->transform().isIdentity());
}

void tst_SelectionHandler::image_keeps_pivot_data()
{
    QTest::addColumn<QString>("grip");
    QTest::newRow("resized from se") << "se";
    QTest::newRow("turned") << "rotate";
}

void tst_SelectionHandler::image_keeps_pivot()
{
    QFETCH(QString, grip);
    Desk desk;
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    auto* image = new PixmapItem(picture);
    // Its own scale, beside the transform the drag changes.
    image->setScale(0.5);
    // Scaled by half, the 100-pixel picture covers about 50 units from (20, 20).
    image->setPos(20, 20);
    desk.scene.addItem(image);
    SelectionHandler handler(desk.scene, {image}, desk.stack);
    // The pivot is a corner or the centre of the bounds, smooth edges included.
    const QRectF before = image->sceneBoundingRect();
    if (grip == QLatin1String("se")) {
        handler.start_transform(before.bottomRight(), grip, Qt::NoModifier);
        handler.do_transform(before.bottomRight() + QPointF(25, 25));
        handler.do_transform(before.bottomRight() + QPointF(50, 50));
        // Checked before end_transform(), on the transform the drag sets: the corner opposite the
        // grip must not move, whatever the item's own scale adds.
        QVERIFY(near(image->sceneBoundingRect().topLeft(), before.topLeft()));
        QVERIFY(near(image->sceneBoundingRect().bottomRight(), before.bottomRight() + QPointF(50, 50)));
    } else {
        const QPointF centre = before.center();
        handler.start_transform(centre + QPointF(40, 0), grip, Qt::NoModifier);
        // From right of the centre to below it is a quarter turn clockwise, +90 with y downwards.
        handler.do_transform(centre + QPointF(0, 40));
        QVERIFY(near(image->sceneBoundingRect().center(), centre));
        QVERIFY(std::abs(turned_degrees(image->sceneTransform()) - 90) < 1e-6);
    }
    handler.end_transform({});
}

// Through the canvas: the selection box makes the group again with the object bar's grouping, so
// the new group joins the content where its children are.
void tst_SelectionHandler::user_group_rebuilt_with_new_id()
{
    DesignerWindowFixture f;
    RectItem* first = f.add_rect({100, 100}, {40, 40});
    RectItem* second = f.add_rect({160, 100}, {20, 20});
    first->setSelected(true);
    second->setSelected(true);
    f.window->obj_manager->group_selected();
    auto* group = dynamic_cast<CustomGroup*>(f.scene().selectedItems().value(0));
    QVERIFY(group);
    // The link and the z value are set on the group and not on its children, so the new group has
    // to take them over.
    group->link_id = QStringLiteral("scene-1");
    group->setZValue(4);
    f.undo_stack.clear();
    // Called directly so that the box for the group exists before it is asked for.
    f.canvas().on_selection_changed();
    const SelectionHandler* box = f.canvas().selection_handler();
    QVERIFY(box);
    const QRectF bounds = box->update_bounding();
    const QPointF se = grip_of(*box, "se")->scenePos();
    canvas_drag(f.canvas(), se, bounds.topLeft() + 2 * (se - bounds.topLeft()));

    QCOMPARE(f.scene().selectedItems().size(), 1);
    auto* rebuilt = dynamic_cast<CustomGroup*>(f.scene().selectedItems().first());
    // The old group is still held by the undo step, so its pointer can be compared and its id
    // read.
    QVERIFY(rebuilt && rebuilt != group);
    QVERIFY(rebuilt->id != group->id);
    QCOMPARE(rebuilt->name, QStringLiteral("group_") + rebuilt->id.left(8));
    QCOMPARE(rebuilt->link_id, group->link_id);
    QCOMPARE(rebuilt->zValue(), 4.0);
    // Compared as sets: the order of the children does not count, but they must be the same
    // objects.
    QCOMPARE(QSet<QGraphicsItem*>(rebuilt->childItems().cbegin(), rebuilt->childItems().cend()),
             QSet<QGraphicsItem*>({first, second}));
    QVERIFY(rebuilt->transform().isIdentity() && first->transform().isIdentity());
    QVERIFY(!group->scene());
    QCOMPARE(second->rect().size(), QSizeF(40, 40));  // doubled into the geometry
    QVERIFY(content_tag(*rebuilt).has_value());
    // managed_items is keyed by id, so a new group means a new entry and the old one removed.
    QVERIFY(f.window->content_manager->managed_items.contains(rebuilt->id));
    QVERIFY(!f.window->content_manager->managed_items.contains(group->id));
    const QRectF grown = first->sceneBoundingRect();

    QCOMPARE(f.undo_stack.count(), 1);
    f.undo_stack.undo();
    QCOMPARE(group->scene(), &f.scene());
    QVERIFY(!rebuilt->scene());
    QCOMPARE(first->parentItem(), group);
    QCOMPARE(second->parentItem(), group);
    // 100 to 140 with the outline of 1 around it: the children are back at their old size too, not
    // just under their old parent.
    QCOMPARE(first->sceneBoundingRect(), QRectF(99, 99, 42, 42));
    f.undo_stack.redo();
    QVERIFY(!group->scene());
    QCOMPARE(first->parentItem(), rebuilt);
    QCOMPARE(second->parentItem(), rebuilt);
    QCOMPARE(first->sceneBoundingRect(), grown);
}

void tst_SelectionHandler::hovered_grip_shows_cursor_picture()
{
    TempProgram program;
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    red.save(&png, "PNG");
    program.write(QStringLiteral("program/cursors/resize1.png"), png.data());  // nw and se; n has none

    Desk desk;
    // Without a set rectangle the scene's would grow with its items and could shift the view
    // between two measurements.
    desk.scene.setSceneRect(-50, -50, 300, 300);
    QGraphicsView view(&desk.scene);
    view.resize(700, 700);
    view.scale(2, 2);  // the picture keeps 24 pixels at any zoom
    RectItem* rect = desk.rect({0, 0, 100, 100});
    SelectionHandler handler(desk.scene, {rect}, desk.stack, &view);
    // dx is in screen pixels from the grip's centre. The picture is 24 wide and, centred on the
    // grip, reaches 12: pixel 10 is red, pixel 14 is not. Had it grown with the view's zoom of 2,
    // it would reach 24 and cover 14 as well.
    const auto pixel_beside = [&](const QString& grip, int dx) {
        const QPoint centre = view.mapFromScene(grip_of(handler, grip)->scenePos());
        return view.viewport()->grab().toImage().pixelColor(centre + QPoint(dx, 0));
    };
    const auto hover = [&](const QString& grip, QEvent::Type type) {
        QGraphicsSceneHoverEvent event(type);
        desk.scene.sendEvent(grip_of(handler, grip), &event);
    };
    QVERIFY(pixel_beside("se", 10) != QColor(Qt::red));
    hover("se", QEvent::GraphicsSceneHoverEnter);
    QCOMPARE(pixel_beside("se", 10), QColor(Qt::red));
    QVERIFY(pixel_beside("se", 14) != QColor(Qt::red));
    hover("se", QEvent::GraphicsSceneHoverLeave);
    QVERIFY(pixel_beside("se", 10) != QColor(Qt::red));
    hover("n", QEvent::GraphicsSceneHoverEnter);  // no picture: nothing beside the grip
    QVERIFY(pixel_beside("n", 10) != QColor(Qt::red));
}

TORVEL_TEST_MAIN(tst_SelectionHandler)

#include "tst_selection_handler.moc"
