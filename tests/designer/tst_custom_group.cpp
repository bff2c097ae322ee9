// Objective: the designer's group writes the ids of its children and reads them back without
// placing itself (the import places it once the children are in), survives a record it cannot
// fully read, passes its moves, turns and restacking on to every child as the child's own change,
// and copies into a new group of copied children at the same places.
#include "designer/custom_group.h"
#include "designer/item_registry.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QtTest>

namespace custom_group_tests {

// A rectangle that notes the placement changes it is told of, with the value each came with.
class ChangeProbe : public RectItem {
public:
    using RectItem::RectItem;
    QList<std::pair<GraphicsItemChange, QVariant>> heard;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == ItemPositionHasChanged || change == ItemTransformHasChanged || change == ItemZValueHasChanged)
            heard.append({change, value});
        return RectItem::itemChange(change, value);
    }
};

// A group of two rectangles in a scene, made as the import makes it: children first, at the origin.
struct GroupDesk {
    QGraphicsScene scene;
    CustomGroup* group = new CustomGroup;
    RectItem* first = new RectItem({0, 0, 40, 20});
    RectItem* second = new RectItem({0, 0, 10, 10});

    GroupDesk()
    {
        first->id = QStringLiteral("first");
        second->id = QStringLiteral("second");
        first->setPos(5, 5);
        second->setPos(60, 30);
        scene.addItem(group);
        group->addToGroup(first);
        group->addToGroup(second);
    }
};

}  // namespace custom_group_tests

using namespace custom_group_tests;

class tst_CustomGroup : public QObject {
    Q_OBJECT
private slots:
    void record_round_trip_leaves_placement_to_import();
    void unreadable_record_still_names_children();
    void placement_changes_reach_children_data();
    void placement_changes_reach_children();
    void clone_copies_children_in_place();
};

void tst_CustomGroup::record_round_trip_leaves_placement_to_import()
{
    GroupDesk desk;
    desk.group->id = QStringLiteral("g1");
    desk.group->name_after_id();
    desk.group->setPos(100, 50);
    desk.group->setTransform(QTransform::fromScale(2, 1));
    desk.group->setZValue(7);
    desk.group->link_id = QStringLiteral("chapter-1");
    DesignerItemRecord saved;
    desk.group->save(saved);
    QCOMPARE(saved.type, QStringLiteral("CustomGroup"));
    QCOMPARE(saved.name, std::optional<QString>(QStringLiteral("group_g1")));

    const DesignerItemRecord read = DesignerItemRecord::from_dict(saved.to_dict());
    const std::unique_ptr<BaseItem> built = build_item(read);
    auto* loaded = dynamic_cast<CustomGroup*>(built.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->child_ids(), QStringList({"first", "second"}));
    QCOMPARE(loaded->id, QStringLiteral("g1"));
    QCOMPARE(loaded->name, QStringLiteral("group_g1"));
    QCOMPARE(loaded->zValue(), 7.0);
    QCOMPARE(loaded->link_id, std::optional<QString>(QStringLiteral("chapter-1")));
    QCOMPARE(loaded->pos(), QPointF(0, 0));
    QVERIFY(loaded->transform().isIdentity());
    const auto flags =
        QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;
    QCOMPARE(loaded->flags() & flags, flags);
}

void tst_CustomGroup::unreadable_record_still_names_children()
{
    const DesignerItemRecord record =
        DesignerItemRecord::from_dict(ordered_json::parse(R"({"type": "CustomGroup", "child_ids": ["a", 3, "b"]})"));
    CustomGroup group;
    group.load(record);  // no id and no stacking value: nothing thrown
    QCOMPARE(group.child_ids(), QStringList({"a", "b"}));
    QVERIFY(!group.id.isEmpty());
}

void tst_CustomGroup::placement_changes_reach_children_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("moved") << int(QGraphicsItem::ItemPositionHasChanged);
    QTest::newRow("turned") << int(QGraphicsItem::ItemTransformHasChanged);
    QTest::newRow("restacked") << int(QGraphicsItem::ItemZValueHasChanged);
}

void tst_CustomGroup::placement_changes_reach_children()
{
    QFETCH(int, change);
    QGraphicsScene scene;
    auto* group = new CustomGroup;
    scene.addItem(group);
    QList<ChangeProbe*> probes{new ChangeProbe({0, 0, 10, 10}), new ChangeProbe({0, 0, 5, 5})};
    probes[1]->setPos(20, 0);
    for (ChangeProbe* probe : probes) {
        group->addToGroup(probe);
        probe->setZValue(3);
        probe->heard.clear();
    }
    QTransform turn;
    turn.rotate(30);
    switch (QGraphicsItem::GraphicsItemChange(change)) {
    case QGraphicsItem::ItemPositionHasChanged:
        group->setPos(40, 40);
        break;
    case QGraphicsItem::ItemTransformHasChanged:
        group->setTransform(turn);
        break;
    default:
        group->setZValue(9);
        break;
    }
    for (ChangeProbe* probe : probes) {
        QCOMPARE(probe->heard.size(), 1);
        QCOMPARE(int(probe->heard[0].first), change);
        // Each child hears its own value, which the group's change left as it was.
        const QVariant own = change == QGraphicsItem::ItemPositionHasChanged ? QVariant(probe->pos())
                             : change == QGraphicsItem::ItemTransformHasChanged
                                 ? QVariant::fromValue(probe->transform())
                                 : QVariant(probe->zValue());
        QCOMPARE(probe->heard[0].second, own);
    }
}

void tst_CustomGroup::clone_copies_children_in_place()
{
    GroupDesk desk;
    desk.group->name_after_id();
    desk.group->setPos(100, 50);
    desk.first->set_fill_color(Qt::red);
    const std::unique_ptr<BaseItem> copy = desk.group->clone();
    auto* group_copy = dynamic_cast<CustomGroup*>(copy.get());
    QVERIFY(group_copy);
    QVERIFY(group_copy->id != desk.group->id);
    QCOMPARE(group_copy->name, QStringLiteral("group_") + group_copy->id.left(8));
    QCOMPARE(group_copy->pos(), QPointF(100, 50));
    const QList<QGraphicsItem*> children = group_copy->childItems();
    QCOMPARE(children.size(), 2);
    auto* first_copy = dynamic_cast<RectItem*>(children[0]);
    QVERIFY(first_copy);
    QVERIFY(first_copy->id != desk.first->id);
    QCOMPARE(first_copy->fill_color, QColor(Qt::red));
    QCOMPARE(children[0]->pos(), desk.first->pos());
    QCOMPARE(children[1]->pos(), desk.second->pos());
    QCOMPARE(group_copy->childrenBoundingRect(), desk.group->childrenBoundingRect());
}

TORVEL_TEST_MAIN(tst_CustomGroup)

#include "tst_custom_group.moc"
