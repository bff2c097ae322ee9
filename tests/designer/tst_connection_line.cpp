// Objective: a connector runs between the centres of its ends, lies just below the lowest item of
// its network (also inside groups), cannot be clicked, selected or moved while joined, becomes an
// ordinary selectable line when an end goes, and never draws thinner than one unit.
#include "designer/connection_line.h"
#include "designer/mind_map_items.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>

// Checks how a connector follows the two items it joins: its path, stacking value, pen, mode and
// content tag come from them, and the ends keep the connector in their connections. Joining and
// letting go must keep both sides in step, so tests delete ends, replace them or copy the
// connector and then look at flags and connection sets. Where items live on the stack, the scene
// is declared first and so destroyed last; a scene deletes the items it still holds, which must
// not happen to stack objects.
class tst_ConnectionLine : public QObject {
    Q_OBJECT

private slots:
    void path_between_centres();
    void click_passes_through_a_joined_connector();
    void a_deleted_end_of_any_kind_is_let_go();
    void flags_refused_while_joined();
    void z_below_the_lowest_node_data();
    void z_below_the_lowest_node();
    void z_counts_the_group();
    void thin_pens_widened();
    void mode_and_tag_from_the_ends();
    void copy_is_detached();
};

void tst_ConnectionLine::path_between_centres()
{
    QGraphicsScene scene;
    RectItem a(QRectF(0, 0, 20, 20));
    RectItem b(QRectF(0, 0, 40, 40));
    scene.addItem(&a);
    scene.addItem(&b);
    b.setPos(100, 50);
    ConnectionLine line(&a, &b, &scene);
    // The first end is 20 by 20 at the origin, so its centre is (10, 10). The second is 40 by 40
    // at (100, 50), which puts its centre at (120, 70).
    QCOMPARE(line.path().elementAt(0), QPainterPath::Element({10, 10, QPainterPath::MoveToElement}));
    QCOMPARE(QPointF(line.path().elementAt(1)), QPointF(120, 70));
    // The path is kept in the connector's own coordinates. Moving the connector by (5, 5) must
    // therefore shift the path back, 120 - 5 = 115 and 70 - 5 = 65, to keep it on the centres.
    line.setPos(5, 5);
    QCOMPARE(QPointF(line.path().elementAt(1)), QPointF(115, 65));
    QVERIFY(a.connections.contains(&line));
    QVERIFY(b.connections.contains(&line));
    scene.removeItem(&line);
}

void tst_ConnectionLine::click_passes_through_a_joined_connector()
{
    QGraphicsScene scene(0, 0, 400, 200);
    auto* left = new MindMapNode();
    auto* right = new MindMapNode();
    scene.addItem(left);
    scene.addItem(right);
    right->setPos(300, 0);
    auto* line = new ConnectionLine(left, right, &scene);
    QGraphicsView view(&scene);
    view.resize(500, 300);
    view.show();
    // The view has to be on screen before the click, so that its size and the mapping from scene
    // to viewport are settled.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint middle = view.mapFromScene(QPointF(190, 15));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, middle);
    QVERIFY(!line->isSelected());
    QVERIFY(scene.selectedItems().isEmpty());

    delete right;  // the connector is loose now, and an ordinary line
    QVERIFY(!line->joined());
    QVERIFY(line->flags() & QGraphicsItem::ItemIsSelectable);
}

void tst_ConnectionLine::a_deleted_end_of_any_kind_is_let_go()
{
    QGraphicsScene scene;
    auto* node = new MindMapNode();
    // One end is a mind map node and the other a plain shape, so letting go cannot depend on the
    // node class.
    auto* shape = new RectItem(QRectF(0, 0, 40, 40));
    scene.addItem(node);
    scene.addItem(shape);
    auto* line = new ConnectionLine(node, shape, &scene);
    delete shape;
    // The pointer must be cleared by the time the deletion returns; otherwise the connector's own
    // destructor would reach a dead item.
    QCOMPARE(line->item2, nullptr);
    QVERIFY(!line->joined());
    delete line;  // leaves the end that is still there, and only that one
    QVERIFY(node->connections.isEmpty());
}

void tst_ConnectionLine::flags_refused_while_joined()
{
    RectItem a, b;
    ConnectionLine line(&a, &b);
    // The flags are set straight through Qt's own setter, so the connector has to turn them down
    // itself as long as both ends are there.
    line.setFlag(QGraphicsItem::ItemIsSelectable);
    line.setFlag(QGraphicsItem::ItemIsMovable);
    QCOMPARE(line.flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable), 0);
    QCOMPARE(line.acceptedMouseButtons(), Qt::NoButton);
    // Losing one end is enough to make the connector loose. The end that was dropped must also
    // forget it, or it would keep a stale pointer.
    line.set_ends(&a, nullptr);
    QVERIFY(line.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!b.connections.contains(&line));
}

void tst_ConnectionLine::z_below_the_lowest_node_data()
{
    QTest::addColumn<double>("grandchild_z");
    QTest::addColumn<double>("expected");
    // The value is the lowest node of the network minus 0.5. With root and child at 0, a
    // grandchild at -7 gives -7.5, while one at 9 leaves the lowest at 0 and gives -0.5.
    QTest::newRow("level network") << 0.0 << -0.5;
    QTest::newRow("one node sent to the back") << -7.0 << -7.5;
    QTest::newRow("one node brought forward") << 9.0 << -0.5;
}

void tst_ConnectionLine::z_below_the_lowest_node()
{
    QFETCH(double, grandchild_z);
    QFETCH(double, expected);
    QGraphicsScene scene;
    auto* root = new MindMapNode();
    scene.addItem(root);
    MindMapNode* child = root->add_child();
    MindMapNode* grandchild = child->add_child();
    grandchild->setZValue(grandchild_z);
    // This connector joins root and child, neither of which was moved; it follows the grandchild
    // because the whole network counts.
    QCOMPARE(child->connection->zValue(), expected);
    QCOMPARE(grandchild->connection->zValue(), expected);
}

void tst_ConnectionLine::z_counts_the_group()
{
    QGraphicsScene scene;
    auto* group = new QGraphicsItemGroup;
    scene.addItem(group);
    group->setZValue(10);
    auto* a = new RectItem(QRectF(0, 0, 10, 10));
    auto* b = new RectItem(QRectF(0, 0, 10, 10));
    a->setZValue(2);
    group->addToGroup(a);
    scene.addItem(b);
    b->setZValue(4);
    ConnectionLine line(a, b, &scene);
    // Inside the group the first item stands at 10 + 2 = 12, so the other one at 4 is the lowest
    // and the result is 3.5. Without the group's value it would be 2 - 0.5 = 1.5.
    QCOMPARE(line.zValue(), 3.5);
    scene.removeItem(&line);
}

void tst_ConnectionLine::thin_pens_widened()
{
    RectItem a, b;
    ConnectionLine line(&a, &b, nullptr, QPen(Qt::red, 0.2));
    QCOMPARE(line.pen().widthF(), 1.0);
    a.set_outline_width(0);  // outline setters pass their pen on, still widened
    QCOMPARE(line.pen().widthF(), 1.0);
    a.set_outline_width(4);
    QCOMPARE(line.pen().widthF(), 4.0);
    // A connector without ends or a given pen must still have a usable grey one.
    QCOMPARE(ConnectionLine().pen().color(), QColor(0x5e, 0x5e, 0x5e));
}

void tst_ConnectionLine::mode_and_tag_from_the_ends()
{
    RectItem a, b;
    b.mode = LAYOUT_MODE;
    set_content_tag(b, ContentTag{QStringLiteral("c"), QStringLiteral("l")});
    ConnectionLine first(&a, &b);
    // The first end decides the mode even though the second is in layout mode. The tag comes from
    // the second, the one end that was given a tag.
    QCOMPARE(first.mode, DESIGNER_MODE);
    QCOMPARE(content_tag(first), content_tag(b));
    ConnectionLine second(nullptr, &b);
    QCOMPARE(second.mode, LAYOUT_MODE);
}

void tst_ConnectionLine::copy_is_detached()
{
    QGraphicsScene scene;
    RectItem a(QRectF(0, 0, 10, 10)), b(QRectF(50, 0, 10, 10));
    scene.addItem(&a);
    scene.addItem(&b);
    ConnectionLine line(&a, &b, &scene, QPen(Qt::green, 3, Qt::DashLine));
    // The copy keeps the look and the place but not the ties: it has a new id and no ends, which
    // makes it selectable. The connection count below shows that it did not register with the
    // original's ends.
    const std::unique_ptr<BaseItem> copy = line.clone();
    auto* connector = dynamic_cast<ConnectionLine*>(copy.get());
    QVERIFY(connector);
    QVERIFY(connector->id != line.id);
    QVERIFY(!connector->item1 && !connector->item2);
    QCOMPARE(connector->path(), line.path());
    QCOMPARE(connector->pen(), line.pen());
    QCOMPARE(connector->zValue(), line.zValue());
    QVERIFY(connector->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(a.connections.size(), 1);
    scene.removeItem(&line);
}

TORVEL_TEST_MAIN(tst_ConnectionLine)
#include "tst_connection_line.moc"
