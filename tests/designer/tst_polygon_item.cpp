// Objective: a polygon draws its outline from its nodes, sides and handles; Ctrl-click toggles a
// side, a double-click inserts a node on the nearest side within reach (exactly, on curves),
// deleting keeps at least a triangle, and each edit is one undo step that restores the exact
// lists; the record brings everything back, the selected node included.
#include "design_outlines.h"
#include "designer/designer_commands.h"
#include "designer/item_registry.h"
#include "designer/polygon_item.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>
#include <QtTest>

using design_outlines::outline_gap;

namespace polygon_tests {

// Side i runs from node i to node i + 1, and side 3 closes back to node 0. An empty point list and
// a record without nodes must both produce these same four points.
const QList<QPointF> SQUARE{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Hands the event straight to the item through the scene, with no hit test in between, so a click
// beside the outline reaches the polygon too and its own reach decides. Both positions are filled
// in by hand because nothing derives one from the other here.
void send_mouse(QGraphicsScene& scene, QGraphicsItem& item, QEvent::Type type, const QPointF& scene_pos,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scene_pos);
    event.setPos(item.mapFromScene(scene_pos));
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    event.setModifiers(modifiers);
    scene.sendEvent(&item, &event);
}

// A scene whose items push their edits onto the test's own stack. The stack goes before the
// scene, as the program clears its history before it deletes a design.
struct Canvas {
    QGraphicsScene scene;
    QUndoStack stack;
    Canvas() { set_scene_undo_stack(scene, &stack); }
    ~Canvas() { stack.clear(); }
};

}  // namespace polygon_tests

using namespace polygon_tests;

class tst_PolygonItem : public QObject {
    Q_OBJECT
private slots:
    void outline_opens_and_closes_data();
    void outline_opens_and_closes();
    void absent_handle_uses_node();
    void ctrl_click_toggles_segment_with_thirds();
    void insertion_keeps_outline_data();
    void insertion_keeps_outline();
    void line_versus_curve_hit_data();
    void line_versus_curve_hit();
    void delete_node_data();
    void delete_node();
    void insert_and_delete_undo_redo_exact();
    void record_round_trip();
    void record_defaults();
    void transform_maps_nodes_and_handles();
};

void tst_PolygonItem::outline_opens_and_closes_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("elements");
    QTest::addColumn<bool>("closed");
    QTest::newRow("two nodes: one open side") << QList<QPointF>{{0, 0}, {50, 0}} << 2 << false;
    QTest::newRow("three nodes close") << QList<QPointF>{{0, 0}, {50, 0}, {0, 50}} << 4 << true;
    QTest::newRow("default square") << QList<QPointF>{} << 5 << true;
}

void tst_PolygonItem::outline_opens_and_closes()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, elements);
    QFETCH(bool, closed);
    PolygonItem polygon(points);
    const QPainterPath path = polygon.path();
    QCOMPARE(path.elementCount(), elements);
    QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)) == QPointF(path.elementAt(0)), closed);
    if (points.isEmpty())
        QCOMPARE(polygon.nodes, SQUARE);
}

void tst_PolygonItem::absent_handle_uses_node()
{
    PolygonItem polygon(SQUARE);
    // Writing the public lists does not touch the drawn path, so _rebuild_path() has to follow
    // before path() is read. A null point in a handle means that it is absent.
    polygon.segment_types[0] = SegmentType::Curve;
    polygon.handles[0] = {QPointF(), QPointF()};
    polygon.handles[1] = {QPointF(), QPointF()};
    polygon._rebuild_path();
    // Both control points are the nodes themselves: the curve runs along the side.
    QCOMPARE(QPointF(polygon.path().elementAt(1)), QPointF(0, 0));
    // Node 1 is the telling one: an absent handle taken as a real point would put the control
    // point at (0, 0), which for node 0 is the node itself.
    QCOMPARE(QPointF(polygon.path().elementAt(2)), QPointF(100, 0));
    // Rebuilding the markers gives the nodes default handles again.
    polygon._create_node_items();
    QCOMPARE(polygon.handles[0].out, QPointF(100.0 / 3, 0));
}

void tst_PolygonItem::ctrl_click_toggles_segment_with_thirds()
{
    Canvas canvas;
    auto* polygon = new PolygonItem(SQUARE);
    canvas.scene.addItem(polygon);
    // Moves the item away from the origin so that scene and item coordinates differ: the click at
    // (70, 36) is (50, 6) in the polygon, the later one at (70, 41) is (50, 11).
    polygon->setPos(20, 30);
    // 6 units below the top side's chord, in scene coordinates.
    send_mouse(canvas.scene, *polygon, QEvent::GraphicsSceneMousePress, {70, 36}, Qt::ControlModifier);
    QCOMPARE(polygon->segment_types[0], SegmentType::Curve);
    QCOMPARE(QPointF(polygon->path().elementAt(1)), QPointF(100.0 / 3, 0));
    QCOMPARE(QPointF(polygon->path().elementAt(2)), QPointF(200.0 / 3, 0));
    QCOMPARE(canvas.stack.count(), 1);
    QCOMPARE(canvas.stack.text(0), QStringLiteral("Toggle Segment"));
    canvas.stack.undo();
    QCOMPARE(polygon->segment_types[0], SegmentType::Line);
    // 11 units from every chord: nothing toggles and nothing is pushed.
    send_mouse(canvas.scene, *polygon, QEvent::GraphicsSceneMousePress, {70, 41}, Qt::ControlModifier);
    QCOMPARE(polygon->segment_types, QList<SegmentType>(4, SegmentType::Line));
    QCOMPARE(canvas.stack.count(), 1);
}

void tst_PolygonItem::insertion_keeps_outline_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("new_index");
    QTest::newRow("curve at t = 0.5") << 1 << 0.5 << 2;
    QTest::newRow("curve at t = 0.2") << 1 << 0.2 << 2;
    // Side 3 runs from node 3 to node 0. Its new node goes to the front of the list and the old
    // node 0 becomes node 1, so the nodes keep their order around the polygon.
    QTest::newRow("closing curve: new node first") << 3 << 0.5 << 0;
}

void tst_PolygonItem::insertion_keeps_outline()
{
    QFETCH(int, segment);
    QFETCH(double, t);
    QFETCH(int, new_index);
    Canvas canvas;
    auto* polygon = new PolygonItem(SQUARE);
    canvas.scene.addItem(polygon);
    polygon->segment_types = QList<SegmentType>(4, SegmentType::Curve);
    // Side i bends by handles[i].out and handles[i + 1].in, in the polygon's own coordinates, so
    // these four values pull sides 1 and 3 out of shape while sides 0 and 2 keep their default
    // handles. (130, 20) lies 30 units right of the side at x = 100.
    polygon->handles[1].out = {130, 20};
    polygon->handles[2].in = {140, 90};
    polygon->handles[3].out = {-20, 80};
    polygon->handles[0].in = {-40, 10};
    polygon->_rebuild_path();
    const QPainterPath before = polygon->path();
    const QPointF first_node = polygon->nodes[0];

    // The point argument stays empty: on a curve t alone has to place the node. Taking the point
    // instead would bend the outline towards (0, 0).
    polygon->_insert_node_on_segment(segment, {}, t);

    QCOMPARE(polygon->nodes.size(), 5);
    QCOMPARE(polygon->segment_types, QList<SegmentType>(5, SegmentType::Curve));
    QCOMPARE(polygon->selected_node_idx, new_index);
    if (new_index == 0)
        QCOMPARE(polygon->nodes[1], first_node);
    // Cutting a cubic at t gives two cubics that trace the same curve, so the shapes must agree
    // although the paths differ in element count. That is why a distance is measured and the paths
    // are not compared for equality.
    QVERIFY2(outline_gap(before, polygon->path()) < 0.05, "the outline moved");
    QCOMPARE(canvas.stack.count(), 1);
    QCOMPARE(canvas.stack.text(0), QStringLiteral("Insert Node"));
}

void tst_PolygonItem::line_versus_curve_hit_data()
{
    QTest::addColumn<bool>("top_is_curve");
    QTest::addColumn<int>("expected_index");
    QTest::addColumn<QPointF>("expected_node");
    // The click is 20 units from the top side and 30 from the bottom one.
    QTest::newRow("line at 20 beats curve at 30") << false << 1 << QPointF(100, 0);
    QTest::newRow("curve at 20 beats line at 30") << true << 1 << QPointF(100, 0);
}

void tst_PolygonItem::line_versus_curve_hit()
{
    QFETCH(bool, top_is_curve);
    QFETCH(int, expected_index);
    QFETCH(QPointF, expected_node);
    Canvas canvas;
    // At (100, 20) the top side is 20 away, the bottom one 30 and the ends 100, so the top side
    // must win whichever of the two is curved.
    auto* polygon = new PolygonItem({{0, 0}, {200, 0}, {200, 50}, {0, 50}});
    canvas.scene.addItem(polygon);
    // A curve whose handles lie on its chord runs straight, so distances are easy to read.
    const int curved = top_is_curve ? 0 : 2;
    polygon->segment_types[curved] = SegmentType::Curve;
    polygon->_rebuild_path();
    const QList<SegmentType> types_before = polygon->segment_types;

    send_mouse(canvas.scene, *polygon, QEvent::GraphicsSceneMouseDoubleClick, {100, 20});

    QCOMPARE(polygon->nodes.size(), 5);
    // The node sits where the click meets the side at a right angle, (100, 0), not at the click
    // itself. The 1.5 units leave room for an approximate nearest point on a curve.
    QVERIFY(QLineF(polygon->nodes[expected_index], expected_node).length() < 1.5);
    QCOMPARE(polygon->segment_types[0], types_before[0]);
    QCOMPARE(polygon->segment_types[1], types_before[0]);
    QCOMPARE(canvas.stack.count(), 1);
    // 36 units from every side: no node, the polygon shows its nodes instead.
    auto* far = new PolygonItem({{0, 0}, {200, 0}, {200, 80}, {0, 80}});
    canvas.scene.addItem(far);
    // The top side is the nearest at 36 units; the bottom one is 44 away. With the first click
    // this puts the reach somewhere between 20 and 36.
    send_mouse(canvas.scene, *far, QEvent::GraphicsSceneMouseDoubleClick, {100, 36});
    QCOMPARE(far->nodes.size(), 4);
    QVERIFY(far->nodes_visible());
}

void tst_PolygonItem::delete_node_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<SegmentType>>("types_after");
    using enum SegmentType;
    QTest::newRow("triangle refuses") << QList<QPointF>{{0, 0}, {50, 0}, {0, 50}} << 0 << false
                                      << QList<SegmentType>{Curve, Line, Line};
    // The side that closes the hole takes the type of the side that left the deleted node. Without
    // node 0 the sides are 1-2, 2-3 and 3-1, and 3-1 inherits the curve of side 0, now at the end
    // of the list.
    QTest::newRow("square node 0, segment 0 curved") << SQUARE << 0 << true << QList<SegmentType>{Line, Line, Curve};
    // Side 0-2 takes the type of side 1, a line, so the curve of side 0 disappears with node 1.
    QTest::newRow("square node 1 takes the leaving side's type")
        << SQUARE << 1 << true << QList<SegmentType>{Line, Line, Line};
}

void tst_PolygonItem::delete_node()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, deleted);
    QFETCH(bool, done);
    QFETCH(QList<SegmentType>, types_after);
    PolygonItem polygon(points);
    polygon.segment_types[0] = SegmentType::Curve;
    // The last node is selected so that deleting an earlier one shifts it: in the square, index 3
    // becomes 2 for the same node. A refused deletion leaves the index alone.
    polygon.select_node(polygon.nodes.size() - 1);
    const int selected_before = polygon.selected_node_idx;
    QCOMPARE(polygon._delete_node(deleted), done);
    QCOMPARE(polygon.segment_types, types_after);
    QCOMPARE(polygon.nodes.size(), done ? points.size() - 1 : points.size());
    QCOMPARE(polygon.node_items().size(), polygon.nodes.size());
    QCOMPARE(polygon.selected_node_idx, done ? selected_before - 1 : selected_before);
}

void tst_PolygonItem::insert_and_delete_undo_redo_exact()
{
    Canvas canvas;
    auto* polygon = new PolygonItem(SQUARE);
    canvas.scene.addItem(polygon);
    const PolygonGeometry start = polygon->geometry();
    polygon->_insert_node_on_segment(0, {40, 0}, 0.4);
    const PolygonGeometry inserted = polygon->geometry();
    const PolygonGeometry before_delete = polygon->geometry();
    polygon->_delete_node(3);
    // _delete_node() changes the polygon without pushing anything, so the caller records the step
    // from geometries taken before and after it. QUndoStack::push() runs redo() at once, on a
    // polygon already in its final state, and that first redo must leave it as it is.
    canvas.stack.push(new NodeEditCommand(*polygon, before_delete, polygon->geometry(), 1));
    const PolygonGeometry deleted = polygon->geometry();
    QCOMPARE(canvas.stack.text(1), QStringLiteral("Delete Node"));
    QCOMPARE(polygon->geometry(), deleted);  // the push itself changed nothing

    canvas.stack.undo();
    QCOMPARE(polygon->geometry(), inserted);
    QCOMPARE(polygon->selected_node_idx, 1);
    canvas.stack.undo();
    QCOMPARE(polygon->nodes, start.nodes);
    QCOMPARE(polygon->segment_types, start.segment_types);
    canvas.stack.redo();
    QCOMPARE(polygon->geometry(), inserted);
    canvas.stack.redo();
    QCOMPARE(polygon->geometry(), deleted);
    // The command kept its own copies: later edits of the polygon do not reach them.
    polygon->nodes[0] = {-500, -500};
    canvas.stack.undo();
    QCOMPARE(polygon->geometry(), inserted);
}

void tst_PolygonItem::record_round_trip()
{
    PolygonItem polygon({{0, 0}, {120, 10}, {90, 80}, {10, 60}});
    polygon.segment_types[1] = SegmentType::Curve;
    polygon.handles[1].out = {150, 30};
    polygon.handles[2].in = {0, 0};  // absent: written as null, read back absent
    polygon._rebuild_path();
    polygon.link_id = QStringLiteral("scene-7");
    polygon.locked = true;
    polygon.setPos(15, 25);
    polygon.setZValue(4);
    polygon.show_nodes(true);
    polygon.select_node(2);

    DesignerItemRecord record;
    polygon.save(record);
    const ordered_json written = record.to_dict();
    QCOMPARE(QString::fromStdString(written["type"].get<std::string>()), QStringLiteral("PolygonItem"));
    QVERIFY(written["transform"].is_object());
    QVERIFY(written["handles"][2]["in"].is_null());
    QCOMPARE(QString::fromStdString(written["name"].get<std::string>()), "PolygonItem_" + polygon.id.left(8));

    // Goes through the JSON text and not just the object, so numbers and nulls are checked in
    // their written form. loaded owns the item that copy points to.
    std::unique_ptr<BaseItem> loaded = build_item(DesignerItemRecord::from_dict(ordered_json::parse(written.dump())));
    auto* copy = dynamic_cast<PolygonItem*>(loaded.get());
    QVERIFY(copy);
    QCOMPARE(copy->geometry(), polygon.geometry());
    QCOMPARE(copy->link_id, polygon.link_id);
    QVERIFY(copy->locked);
    QCOMPARE(copy->pos(), QPointF(15, 25));
    QCOMPARE(copy->path(), polygon.path());
    QVERIFY(copy->nodes_visible());
    // Loading leaves nothing selected; the recorded selection is applied later from the event
    // loop, which QTRY_COMPARE keeps running until node 2 is selected or the wait times out. Code
    // that needs the selection cannot read it right after build_item().
    QCOMPARE(copy->selected_node_idx, -1);
    QTRY_COMPARE(copy->selected_node_idx, 2);
}

void tst_PolygonItem::record_defaults()
{
    DesignerItemRecord record;
    record.type = QStringLiteral("PolygonItem");
    record.outline_style = 42;
    // Starts with three nodes of its own to show that load() replaces the node list even when the
    // record brings none.
    PolygonItem polygon({{5, 5}, {6, 6}, {7, 5}});
    polygon.load(record);
    QCOMPARE(polygon.nodes, SQUARE);
    QCOMPARE(polygon.segment_types, QList<SegmentType>(4, SegmentType::Line));
    QCOMPARE(polygon.outline_style, Qt::SolidLine);
    QCOMPARE(polygon.id.size(), 36);
    QVERIFY(!polygon.nodes_visible());
}

void tst_PolygonItem::transform_maps_nodes_and_handles()
{
    PolygonItem polygon(SQUARE);
    polygon.segment_types[0] = SegmentType::Curve;
    polygon.select_node(0);
    const QPointF out_before = polygon.handles[0].out;
    polygon.handles[3] = {};  // absent handles stay absent
    QTransform turn;
    turn.rotate(90);
    polygon.apply_transform(turn);
    // A quarter turn maps (x, y) to (-y, x): node 1 goes from (100, 0) to (0, 100), and the handle
    // at (33.3, 0) to (0, 33.3).
    QCOMPARE(polygon.nodes[1], turn.map(QPointF(100, 0)));
    QCOMPARE(polygon.handles[0].out, turn.map(out_before));
    QVERIFY(is_absent_handle(polygon.handles[3].in));
    QCOMPARE(polygon.node_items()[1]->pos(), polygon.nodes[1]);
}

TORVEL_TEST_MAIN(tst_PolygonItem)

#include "tst_polygon_item.moc"
