// Objective: a mind-map node fits its font and its box to its text, places each new child in the
// widest free angle (the first 1.5 box heights to the right, the next opposite), joins it by a
// connector in its outline, restyles the connectors of its descendants, copies as a mind-map
// node, and its links come back after saving and reading a design.
#include "design_fixtures.h"
#include "designer/connection_line.h"
#include "designer/item_registry.h"
#include "designer/mind_map_items.h"
#include "support/test_main.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtTest>

namespace {

// Middle of the box in scene coordinates, so the node's position and its rect both count. A box of
// 80 by 30 at position (200, 100) has its centre at (240, 115).
QPointF centre(const MindMapNode& node) { return node.mapToScene(node.rect().center()); }

}  // namespace

// The slots share no state: each builds its own nodes, and nodes added to a scene are deleted with
// it.
class tst_MindMapItems : public QObject {
    Q_OBJECT

private slots:
    void children_go_to_the_widest_gap_data();
    void children_go_to_the_widest_gap();
    void crowded_child_moves_outward();
    void child_joined_selected_and_focused();
    void font_fits_the_box();
    void box_follows_the_text();
    void outline_restyles_descendant_connectors();
    void copy_is_a_mind_map_node();
    void links_rebuilt_after_reading();
    void deleted_node_leaves_its_connector_loose();
};

void tst_MindMapItems::children_go_to_the_widest_gap_data()
{
    // count is how many children are added, and offset is where the last one's centre must lie as
    // seen from the root's centre. The distance is 1.5 times the box height: 1.5 * 30 = 45.
    QTest::addColumn<int>("count");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("first to the right") << 1 << QPointF(45, 0);
    QTest::newRow("second opposite") << 2 << QPointF(-45, 0);
    // Children to the right and left leave two gaps of 180 degrees each. The tie goes to the lower
    // one, and as y grows downwards in a scene, that is +45.
    QTest::newRow("third in the lower half") << 3 << QPointF(0, 45);
}

void tst_MindMapItems::children_go_to_the_widest_gap()
{
    QFETCH(int, count);
    QFETCH(QPointF, offset);
    QGraphicsScene scene;
    auto* root = new MindMapNode(QStringLiteral("Idea"), QRectF(0, 0, 80, 30));
    scene.addItem(root);
    // Away from the origin, so a child placed in absolute coordinates instead of relative to its
    // parent would be noticed.
    root->setPos(200, 100);
    MindMapNode* child = nullptr;
    for (int i = 0; i < count; ++i)
        child = root->add_child();
    const QPointF actual = centre(*child) - centre(*root);
    // The position comes from an angle, so a distance under 0.01 counts as equal; the message
    // prints the actual offset.
    QVERIFY2(QLineF(actual, offset).length() < 0.01,
             qPrintable(QStringLiteral("%1,%2").arg(actual.x()).arg(actual.y())));
}

// A box that still overlaps an earlier child at the widest gap moves outward until it is clear.
void tst_MindMapItems::crowded_child_moves_outward()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode(QStringLiteral("Idea"), QRectF(0, 0, 80, 30));
    scene.addItem(root);
    for (int i = 0; i < 4; ++i)
        root->add_child();
    MindMapNode* fifth = root->add_child();
    // Only the boxes of the siblings are compared with the fifth one; whether a child overlaps the
    // root is not part of this rule.
    for (MindMapNode* sibling : root->children)
        if (sibling != fifth)
            QVERIFY(!fifth->sceneBoundingRect().intersects(sibling->sceneBoundingRect()));
    // 45 is the normal distance for a box 30 high, so a greater one proves that the child was
    // pushed out along its way.
    QVERIFY(QLineF(centre(*fifth), centre(*root)).length() > 45);
}

void tst_MindMapItems::child_joined_selected_and_focused()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode();
    scene.addItem(root);
    // Tag, colour and width are set before the child is added, because the test wants to see the
    // child and its connector take them over at creation.
    set_content_tag(*root, ContentTag{QStringLiteral("c1"), QStringLiteral("l1")});
    root->set_outline_color(QColor(Qt::darkRed));
    root->set_outline_width(3);
    MindMapNode* child = root->add_child(QStringLiteral("Plot"));
    QCOMPARE(child->text_item->toPlainText(), QStringLiteral("Plot"));
    QCOMPARE(child->parent_node, root);
    QCOMPARE(root->children, QList<MindMapNode*>{child});
    QVERIFY(child->connection);
    // The connector has a direction: item1 is the parent and item2 the child. Saving and
    // rebuilding use the same two ends.
    QCOMPARE(child->connection->item1, root);
    QCOMPARE(child->connection->item2, child);
    QCOMPARE(child->connection->pen().color(), QColor(Qt::darkRed));
    QCOMPARE(child->connection->pen().widthF(), 3.0);
    QCOMPARE(child->connection->scene(), &scene);
    QCOMPARE(content_tag(*child), content_tag(*root));
    QCOMPARE(content_tag(*child->connection), content_tag(*root));
    // The new child replaces the previous selection, and its text takes the focus, so typing goes
    // straight into the new node.
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem*>{child});
    QCOMPARE(scene.focusItem(), child->text_item);
    // The connector has to lie below the node, or its line would be drawn across the box.
    QVERIFY(child->connection->zValue() < child->zValue());
}

void tst_MindMapItems::font_fits_the_box()
{
    MindMapNode node(QStringLiteral("Idea"), QRectF(0, 0, 80, 30));
    node.scale_font_to_fit();
    QFont whole = node.text_item->font();
    // Cuts the point size down to a whole number, so 9.7 becomes 9. The limits are then checked
    // for that size and for one point more.
    whole.setPointSize(int(whole.pointSizeF()));
    const QFontMetricsF metrics(whole);
    // 54.4 is 0.68 of the box width of 80, the same share of the width that box_follows_the_text
    // divides by.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("Idea")) <= 54.4);
    QVERIFY(metrics.height() <= 11.1);
    // The largest size that fits: a point more does not.
    QFont larger = whole;
    larger.setPointSize(whole.pointSize() + 1);
    const QFontMetricsF larger_metrics(larger);
    // Either limit may be the one that stops the growth, width for a long text or height for a
    // short one, so breaking one of them is enough.
    QVERIFY(larger_metrics.horizontalAdvance(QStringLiteral("Idea")) > 54.4 || larger_metrics.height() > 11.1);
    const QPointF text_centre = node.text_item->mapToParent(node.text_item->boundingRect().center());
    QVERIFY(QLineF(text_centre, node.rect().center()).length() < 0.01);
}

void tst_MindMapItems::box_follows_the_text()
{
    MindMapNode node(QStringLiteral("Idea"), QRectF(0, 0, 80, 30));
    QCOMPARE(node.rect().size(), QSizeF(80, 30));
    // The text is changed on the text item alone; the node has to notice it and resize its box
    // without a further call.
    node.text_item->setPlainText(QStringLiteral("A very much longer idea than fits"));
    const QFontMetricsF metrics(node.text_item->font());
    // The box is as wide as needed for the text to take up 0.68 of it: a text 136 wide gives a box
    // of 200.
    QCOMPARE(node.rect().width(), metrics.horizontalAdvance(node.text_item->toPlainText()) / 0.68);
    node.text_item->setPlainText(QString());
    // With no text the box goes back to 80 by 30 and does not shrink to nothing.
    QCOMPARE(node.rect().size(), QSizeF(80, 30));
}

void tst_MindMapItems::outline_restyles_descendant_connectors()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode();
    scene.addItem(root);
    // add_child returns the new node, so the chain builds two levels. The changes made to the root
    // below must reach the second level as well.
    MindMapNode* grandchild = root->add_child()->add_child();
    root->set_outline_style(Qt::DotLine);
    root->set_outline_color(QColor(Qt::blue));
    QCOMPARE(grandchild->connection->pen().style(), Qt::DotLine);
    QCOMPARE(grandchild->connection->pen().color(), QColor(Qt::blue));
}

void tst_MindMapItems::copy_is_a_mind_map_node()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode(QStringLiteral("Idea"), QRectF(0, 0, 120, 40));
    scene.addItem(root);
    root->text_item->setHtml(QStringLiteral("<b>Bold</b> plan"));
    // Changing the text can resize the box, so the rect is set again to give the copy a known size
    // to match.
    root->setRect(0, 0, 120, 40);
    root->layout_radius = 150;
    root->add_child();
    const std::unique_ptr<BaseItem> copy = root->clone();
    // clone() returns the base class; the cast shows that the copy really is a mind-map node and
    // not some simpler item.
    auto* node = dynamic_cast<MindMapNode*>(copy.get());
    QVERIFY(node);
    QVERIFY(node->id != root->id);
    QCOMPARE(node->rect(), root->rect());
    QCOMPARE(node->text_item->toPlainText(), QStringLiteral("Bold plan"));
    // The plain text alone would not show whether the bold formatting came along.
    QVERIFY(node->text_item->toHtml().contains("font-weight"));
    QCOMPARE(node->layout_radius, 150.0);
    // The copy starts alone, with no children, no connector and a new id, although its source has
    // a child. Links between copied nodes have to be made separately.
    QVERIFY(node->children.isEmpty());
    QVERIFY(!node->connection);
    QVERIFY(node->connections.isEmpty());
}

void tst_MindMapItems::links_rebuilt_after_reading()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode();
    scene.addItem(root);
    MindMapNode* child = root->add_child(QStringLiteral("Plot"));
    // The order matters: the records, and later the loaded items, are addressed as 0 for the root,
    // 1 for the child and 2 for the connector.
    QList<DesignerItemRecord> records{record_round_trip(*root), record_round_trip(*child),
                                      record_round_trip(*child->connection)};
    QCOMPARE(json_string_list(records[0].extra, "child_ids"), QStringList{child->id});

    QGraphicsScene reopened;
    std::vector<std::unique_ptr<BaseItem>> items;
    QList<BaseItem*> loaded;
    for (const DesignerItemRecord& record : records) {
        items.push_back(build_item(record));
        QVERIFY(items.back());
        reopened.addItem(items.back()->graphics_item());
        loaded.append(items.back().get());
    }
    // Has to wait until all items are built, since a node refers to others by id and the record it
    // names may come later in the list.
    rebuild_mind_map_links(loaded);
    auto* root2 = dynamic_cast<MindMapNode*>(loaded[0]);
    auto* child2 = dynamic_cast<MindMapNode*>(loaded[1]);
    auto* line2 = dynamic_cast<ConnectionLine*>(loaded[2]);
    QVERIFY(root2 && child2 && line2);
    QCOMPARE(child2->parent_node, root2);
    QCOMPARE(child2->connection, line2);
    QCOMPARE(child2->text_item->toPlainText(), QStringLiteral("Plot"));
    QCOMPARE(child2->pos(), child->pos());
    QVERIFY(line2->joined());
    QVERIFY(line2->isVisible());
    // Compares a point of the rebuilt path with the same point of the first one, so the line must
    // be drawn again between the nodes and not merely joined to them.
    QCOMPARE(line2->path().elementAt(1), child->connection->path().elementAt(1));
    // The unique_ptrs own these items while addItem gave them to the scene as well. Taking them
    // out leaves one owner before the clean-up.
    for (auto& item : items)
        reopened.removeItem(item->graphics_item());
}

void tst_MindMapItems::deleted_node_leaves_its_connector_loose()
{
    QGraphicsScene scene;
    auto* root = new MindMapNode();
    scene.addItem(root);
    MindMapNode* child = root->add_child();
    // Fetched before the delete, because the child's connection member cannot be read afterwards.
    ConnectionLine* line = child->connection;
    delete child;
    QVERIFY(root->children.isEmpty());
    // The connector outlives the child: it keeps the root as its first end, has null as its second
    // and can still be selected.
    QCOMPARE(line->item1, root);
    QVERIFY(!line->item2);
    QVERIFY(line->flags() & QGraphicsItem::ItemIsSelectable);

    const DesignerItemRecord record = record_round_trip(*line);
    QVERIFY(json_find(record.extra, "item2_id")->is_null());
    std::unique_ptr<BaseItem> reopened = build_item(record);
    // release() leaves this node to the scene, while the connector stays with its unique_ptr. The
    // two are therefore cleaned up differently at the end.
    auto* root_again = build_item(record_round_trip(*root)).release();
    QGraphicsScene again;
    again.addItem(root_again->graphics_item());
    again.addItem(reopened->graphics_item());
    rebuild_mind_map_links({root_again, reopened.get()});
    // With one end missing there is nothing to draw a line to, so the rebuilt connector is hidden.
    QVERIFY(!reopened->graphics_item()->isVisible());
    // The scene is declared after the unique_ptr and is destroyed first. It would delete the
    // connector, and the pointer would then delete it a second time.
    again.removeItem(reopened->graphics_item());
}

TORVEL_TEST_MAIN(tst_MindMapItems)
#include "tst_mind_map_items.moc"
