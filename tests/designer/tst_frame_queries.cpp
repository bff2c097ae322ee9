// Objective: the designed book learns which scenes show design inside a frame: every scene when
// an unlinked item overlaps it, the scenes under the book, act, chapter or scene an overlapping
// item is linked to (a grouped item and its group each by their own link), nothing when nothing
// overlaps; hidden items count, pages and the frame itself never do. Frames are found by name.
#include "designer/custom_group.h"
#include "designer/frame_item.h"
#include "designer/frame_queries.h"
#include "designer/page_item.h"
#include "designer/shape_items.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QtTest>

namespace frame_query_tests {

// Book b: act a1 (chapter c1: s1, s2; chapter c2: s3, a scene without id), act a2 (chapter c3: s4).
ordered_json two_act_book()
{
    return ordered_json::parse(R"({"name": "Book", "id": "b", "acts": [
        {"name": "One", "id": "a1", "chapters": [
            {"name": "c1", "id": "c1", "scenes": [{"name": "s1", "id": "s1"}, {"name": "s2", "id": "s2"}]},
            {"name": "c2", "id": "c2", "scenes": [{"name": "s3", "id": "s3"}, {"name": "blank"}]}]},
        {"name": "Two", "id": "a2", "chapters": [
            {"name": "c3", "id": "c3", "scenes": [{"name": "s4", "id": "s4"}]}]}]})");
}

const QStringList ALL_SCENES{"s1", "s2", "s3", "s4"};

// A frame at (0, 0) 100 by 100 in a scene.
struct FrameDesk {
    QGraphicsScene scene;
    FrameItem* frame = new FrameItem(QStringLiteral("body"));

    FrameDesk()
    {
        frame->setRect(0, 0, 100, 100);
        scene.addItem(frame);
    }

    RectItem* shape(const QPointF& pos, const QString& link = {})
    {
        auto* rect = new RectItem({0, 0, 20, 20});
        rect->setPos(pos);
        if (!link.isEmpty())
            rect->link_id = link;
        scene.addItem(rect);
        return rect;
    }
};

}  // namespace frame_query_tests

using namespace frame_query_tests;

class tst_FrameQueries : public QObject {
    Q_OBJECT
private slots:
    void scenes_showing_design_data();
    void scenes_showing_design();
    void linked_item_inside_group_counts_with_its_group();
    void nothing_to_ask_gives_nothing();
    void frame_found_by_name();
};

void tst_FrameQueries::scenes_showing_design_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unlinked shape overlaps") << QPointF(50, 50) << QString() << false << ALL_SCENES;
    QTest::newRow("hidden unlinked shape overlaps") << QPointF(50, 50) << QString() << true << ALL_SCENES;
    QTest::newRow("chapter-linked shape") << QPointF(90, 90) << "c1" << false << QStringList{"s1", "s2"};
    QTest::newRow("act-linked shape") << QPointF(0, 0) << "a2" << false << QStringList{"s4"};
    QTest::newRow("scene-linked shape") << QPointF(10, 10) << "s3" << false << QStringList{"s3"};
    QTest::newRow("book-linked shape") << QPointF(10, 10) << "b" << false << ALL_SCENES;
    QTest::newRow("linked elsewhere") << QPointF(10, 10) << "other-book" << false << QStringList();
    QTest::newRow("nothing overlaps") << QPointF(300, 0) << QString() << false << QStringList();
}

void tst_FrameQueries::scenes_showing_design()
{
    QFETCH(QPointF, pos);
    QFETCH(QString, link);
    QFETCH(bool, hidden);
    QFETCH(QStringList, expected);
    FrameDesk desk;
    desk.shape(pos, link)->setVisible(!hidden);
    // A page under the frame never counts, linked or not.
    auto* page = new PageItem(300, 300, {}, QStringLiteral("pt"));
    desk.scene.addItem(page);
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, desk.frame, two_act_book()), expected);
}

void tst_FrameQueries::linked_item_inside_group_counts_with_its_group()
{
    FrameDesk desk;
    RectItem* inside = desk.shape({40, 40}, QStringLiteral("c2"));
    RectItem* beside = desk.shape({400, 0}, QStringLiteral("c3"));
    auto* group = new CustomGroup;
    desk.scene.addItem(group);
    group->addToGroup(inside);
    group->addToGroup(beside);
    group->link_id = QStringLiteral("s1");
    // The group overlaps by its child inside; the child beside lies outside the frame.
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, desk.frame, two_act_book()), QStringList({"s1", "s3"}));
    group->link_id.reset();
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, desk.frame, two_act_book()), ALL_SCENES);
}

void tst_FrameQueries::nothing_to_ask_gives_nothing()
{
    FrameDesk desk;
    desk.shape({10, 10});
    QCOMPARE(compute_frame_non_blank_scene_ids(nullptr, desk.frame, two_act_book()), QStringList());
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, nullptr, two_act_book()), QStringList());
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, desk.frame, ordered_json()), QStringList());
    QCOMPARE(compute_frame_non_blank_scene_ids(&desk.scene, desk.frame, ordered_json::parse(R"({"id": "b"})")),
             QStringList());
}

void tst_FrameQueries::frame_found_by_name()
{
    FrameDesk desk;
    auto* second = new FrameItem(QStringLiteral("margin"));
    desk.scene.addItem(second);
    desk.shape({0, 0});
    QCOMPARE(find_frame_item_by_name(&desk.scene, QStringLiteral("margin")), second);
    QCOMPARE(find_frame_item_by_name(&desk.scene, QStringLiteral("body")), desk.frame);
    QCOMPARE(find_frame_item_by_name(&desk.scene, QStringLiteral("missing")), nullptr);
    QCOMPARE(find_frame_item_by_name(&desk.scene, QString()), nullptr);
    QCOMPARE(find_frame_item_by_name(nullptr, QStringLiteral("body")), nullptr);
}

TORVEL_TEST_MAIN(tst_FrameQueries)

#include "tst_frame_queries.moc"
