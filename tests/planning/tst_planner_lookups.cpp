// Objective: the planner's lookups find cards, work boxes, scenes and chapters by id and objects'
// parents in the order every board searches (scenes in tree order, then work boxes, then the loose
// cards), give nothing for unknown ids, and list dragged cards in project order.
#include "planning/planner_lookups.h"
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QtTest>

// Runs each lookup on the project of a freshly built CommandTestHost and compares the result with
// the object the host gives for a name. The checks compare shared pointers, so a lookup has to
// return the very object in the project and not an equal copy. Two tables try one lookup on
// several kinds of place, and the other slots check pairs of results, shared containers and the
// order of a list.
class tst_PlannerLookups : public QObject {
    Q_OBJECT
private slots:
    void find_card_by_id_data();
    void find_card_by_id();
    void scene_and_chapter_lookups();
    void parents_data();
    void parents();
    void shared_card_container();
    void project_order_of_dragged_cards();
};

void tst_PlannerLookups::find_card_by_id_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("container");
    QTest::newRow("in a scene") << "c"
                                << "S1";
    QTest::newRow("in a work box") << "q"
                                   << "W1";
    QTest::newRow("loose") << "y"
                           << "loose";
}

void tst_PlannerLookups::find_card_by_id()
{
    QFETCH(QString, card);
    QFETCH(QString, container);
    CommandTestHost host;
    // The leading :: is needed: inside this class the plain name finds the test slot, which takes
    // no arguments.
    const FoundCard found = ::find_card_by_id(host.project, host.card(card)->id);
    QVERIFY(found);
    QCOMPARE(found.card, host.card(card));
    QCOMPARE(host.container_name(found.container), container);
    QVERIFY(!::find_card_by_id(host.project, QStringLiteral("no such id")));
}

void tst_PlannerLookups::scene_and_chapter_lookups()
{
    CommandTestHost host;
    const auto [scene, chapter] = _find_scene_and_chapter(host.project, host.scene("T1")->id);
    QCOMPARE(scene, host.scene("T1"));
    QCOMPARE(chapter, host.chapter("C2"));
    const auto [found_chapter, act] = _find_chapter_and_act(host.project, host.chapter("C3")->id);
    QCOMPARE(found_chapter, host.chapter("C3"));
    QCOMPARE(act, host.act("A2"));
    // The id exists but belongs to a chapter. A lookup searches its own kind of object only, so
    // this counts as unknown.
    QVERIFY(!_find_scene_and_chapter(host.project, host.chapter("C3")->id).first);
    QCOMPARE(find_workbox_by_id(host.project, host.box("W2")->id), host.box("W2"));
    QVERIFY(!find_workbox_by_id(host.project, host.scene("S1")->id));
}

void tst_PlannerLookups::parents_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");  // empty for none
    QTest::newRow("scene card") << "Card"
                                << "a"
                                << "S1";
    // A card in a work box has a container but no parent: only a place in the story tree counts as
    // one, and the result is empty.
    QTest::newRow("work-box card") << "Card"
                                   << "p"
                                   << "";
    QTest::newRow("loose card") << "Card"
                                << "x"
                                << "";
    QTest::newRow("scene") << "Scene"
                           << "U1"
                           << "C4";
    QTest::newRow("chapter") << "Chapter"
                             << "C3"
                             << "A2";
    QTest::newRow("act") << "Act"
                         << "A1"
                         << "B1";
}

void tst_PlannerLookups::parents()
{
    QFETCH(QString, level);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    CommandTestHost host;
    StoryObject object;
    // The level picks the host's accessor, because the name alone does not tell which type the
    // StoryObject has to hold.
    if (level == QLatin1String("Card"))
        object = host.card(name);
    else if (level == QLatin1String("Scene"))
        object = host.scene(name);
    else if (level == QLatin1String("Chapter"))
        object = host.chapter(name);
    else
        object = host.act(name);
    const StoryObject found = story_parent_of(host.project, object);
    QCOMPARE(story_name(found), parent);
    // An empty name could also come from an object without a name, so this checks that no object
    // at all was found.
    QCOMPARE(is_story_object(found), !parent.isEmpty());
}

void tst_PlannerLookups::shared_card_container()
{
    CommandTestHost host;
    const auto shared = _planner_shared_card_container(host.project, host.card("a"), host.card("c"));
    // Ends the test here if nothing is shared, before the next line reads through the result.
    QVERIFY(shared);
    QCOMPARE(host.container_name(*shared), QStringLiteral("S1"));
    QVERIFY(!_planner_shared_card_container(host.project, host.card("a"), host.card("d")));
    // p is in a work box and x is loose, so two cards outside the story tree do not count as
    // sharing a container.
    QVERIFY(!_planner_shared_card_container(host.project, host.card("p"), host.card("x")));
}

void tst_PlannerLookups::project_order_of_dragged_cards()
{
    CommandTestHost host;
    auto stray = std::make_shared<Card>(QStringLiteral("stray"));
    // The cards are passed out of order and a is passed twice. a and d come first, then p from a
    // work box and y from the loose cards. a is listed once, and the stray card, which has no
    // place in the project, goes last instead of being dropped.
    const QStringList ids = card_ids_in_project_order(
        host.project, {host.card("y"), stray, host.card("p"), host.card("d"), host.card("a"), host.card("a")});
    QCOMPARE(ids,
             (QStringList{host.card("a")->id, host.card("d")->id, host.card("p")->id, host.card("y")->id, stray->id}));
}

TORVEL_TEST_MAIN(tst_PlannerLookups)
#include "tst_planner_lookups.moc"
