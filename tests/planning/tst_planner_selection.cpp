// Objective: the planner selection follows the click rules — a plain click selects one object,
// Ctrl adds or removes and never mixes levels, Shift ranges over the cards of one list from a
// fixed anchor — and reports exactly the objects whose look changed and the one to mirror into
// the outliner; a prune keeps only objects still in the project.
#include "planning/planner_selection.h"
#include "support/test_main.h"

#include <QtTest>

// Plays clicks on a PlannerSelection and reads back its level, its items, its anchor and the
// change that the last call reported. A click is a short string such as "ctrl card 4", which
// becomes a call of set_single, toggle or extend_to on an object of a small story. The anchor
// decides where a range starts and can outlive the items: the last two slots check that a prune
// leaves it in place and that clear resets it only when something was selected.
class tst_PlannerSelection : public QObject {
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void prune_empties_level_with_last_item();
    void clear_of_empty_selection_keeps_anchor();
};

namespace {

// Chapter "C1" holds scene "S1" with cards 1 to 5 and scene "S2" with card 6.
struct Story {
    Story()
    {
        auto book = std::make_shared<Book>("B");
        auto act = std::make_shared<Act>("A");
        chapter = std::make_shared<Chapter>("C1");
        for (const char* name : {"S1", "S2"})
            chapter->scenes.append(std::make_shared<Scene>(name));
        // Cards 1 to 5 give a list to range over, and card 6 gives a target outside that list. In
        // S1 a card's index is its number less one.
        for (int i = 1; i <= 6; ++i)
            chapter->scenes[i <= 5 ? 0 : 1]->cards.append(std::make_shared<Card>(QString::number(i)));
        act->chapters = {chapter};
        book->acts = {act};
        // The story is built up to the project because extend_to takes the project, not a scene.
        project.books = {book};
    }

    StoryObject object(const QString& name) const
    {
        // All levels share one set of names, searched from the chapter down, so a name used twice
        // would find only the first object.
        if (name == chapter->name)
            return chapter;
        for (const auto& scene : chapter->scenes) {
            if (scene->name == name)
                return scene;
            for (const auto& card : scene->cards)
                if (card->text == name)
                    return card;
        }
        // The empty object marks a misspelt step in clicks() and a card that has left the story in
        // the prune test.
        return {};
    }

    static QString name_of(const StoryObject& object)
    {
        // Cards are known by their text here. Everything else goes to story_name, also the empty
        // object, for which the tables expect an empty string.
        if (const auto* card = std::get_if<std::shared_ptr<Card>>(&object))
            return (*card)->text;
        return story_name(object);
    }

    static QStringList names(const QList<StoryObject>& objects)
    {
        QStringList list;
        for (const StoryObject& object : objects)
            list << name_of(object);
        return list;
    }

    Project project;
    // This is the same object the project holds, so a card removed through it leaves the project
    // too.
    std::shared_ptr<Chapter> chapter;
};

PlannerLevel level_of(const QString& name)
{
    if (name == QLatin1String("card"))
        return PlannerLevel::Card;
    return name == QLatin1String("scene") ? PlannerLevel::Scene : PlannerLevel::Chapter;
}

}  // namespace

void tst_PlannerSelection::clicks_data()
{
    QTest::addColumn<QStringList>("steps");  // "plain|ctrl|shift level object"
    QTest::addColumn<QString>("level");      // empty for none
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QStringList>("changed");  // by the last step
    QTest::addColumn<QString>("mirrored");     // by the last step

    QTest::newRow("plain") << QStringList{"plain card 2", "plain card 4"} << "card" << QStringList{"4"} << "4"
                           << QStringList{"2", "4"} << "4";
    // The second click changes no object's look, so it reports nothing, and there is nothing to
    // mirror either.
    QTest::newRow("plain on the one selected")
        << QStringList{"plain card 2", "plain card 2"} << "card" << QStringList{"2"} << "2" << QStringList{} << "";
    QTest::newRow("ctrl adds and anchors") << QStringList{"plain card 2", "ctrl card 4"} << "card"
                                           << QStringList{"2", "4"} << "4" << QStringList{"4"} << "4";
    // Adding 1 moves the anchor to it, and removing it moves the anchor to the last item left, 3.
    // The removed card is still the one to mirror.
    QTest::newRow("ctrl on the anchor") << QStringList{"plain card 2", "ctrl card 3", "ctrl card 1", "ctrl card 1"}
                                        << "card" << QStringList{"2", "3"} << "3" << QStringList{"1"} << "1";
    // When the last item goes, the level and the anchor go with it.
    QTest::newRow("ctrl removes the last")
        << QStringList{"plain card 2", "ctrl card 2"} << "" << QStringList{} << "" << QStringList{"2"} << "2";
    // The cards are dropped, not kept beside the scene, and are reported with it because they lose
    // their selected look.
    QTest::newRow("ctrl on a scene while cards are selected")
        << QStringList{"plain card 2", "ctrl card 3", "ctrl scene S1"} << "scene" << QStringList{"S1"} << "S1"
        << QStringList{"2", "3", "S1"} << "S1";
    QTest::newRow("ctrl on a chapter while scenes are selected")
        << QStringList{"plain scene S1", "ctrl chapter C1"} << "chapter" << QStringList{"C1"} << "C1"
        << QStringList{"S1", "C1"} << "C1";
    // Card 2 was selected before and still is, so it is not reported. The anchor stays on it and
    // does not follow the click.
    QTest::newRow("shift down") << QStringList{"plain card 2", "shift card 5"} << "card"
                                << QStringList{"2", "3", "4", "5"} << "2" << QStringList{"3", "4", "5"} << "5";
    // The range is built anew from anchor 2: cards 3, 4 and 5 go, 1 comes and 2 stays. The items
    // stand in list order, although 1 was clicked last.
    QTest::newRow("shift again up from the same anchor")
        << QStringList{"plain card 2", "shift card 5", "shift card 1"} << "card" << QStringList{"1", "2"} << "2"
        << QStringList{"3", "4", "5", "1"} << "1";
    // Card 6 is in S2, so there is no common list to range over. The click acts as a plain one and
    // moves the anchor.
    QTest::newRow("shift into another scene") << QStringList{"plain card 2", "shift card 6"} << "card"
                                              << QStringList{"6"} << "6" << QStringList{"2", "6"} << "6";
    QTest::newRow("shift on a scene") << QStringList{"plain card 2", "shift scene S1"} << "scene" << QStringList{"S1"}
                                      << "S1" << QStringList{"2", "S1"} << "S1";
    QTest::newRow("shift without anchor")
        << QStringList{"shift card 3"} << "card" << QStringList{"3"} << "3" << QStringList{"3"} << "3";
    QTest::newRow("shift from a scene selection") << QStringList{"plain scene S1", "shift card 3"} << "card"
                                                  << QStringList{"3"} << "3" << QStringList{"S1", "3"} << "3";
    // The Ctrl click put the anchor on 4, so the range is 4 to 5. Card 2 was selected but lies
    // outside it and is dropped.
    QTest::newRow("shift from the ctrl anchor") << QStringList{"plain card 2", "ctrl card 4", "shift card 5"} << "card"
                                                << QStringList{"4", "5"} << "4" << QStringList{"2", "5"} << "5";
}

void tst_PlannerSelection::clicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, level);
    QFETCH(QStringList, items);
    QFETCH(QString, anchor);
    QFETCH(QStringList, changed);
    QFETCH(QString, mirrored);

    Story story;
    PlannerSelection selection;
    SelectionChange change;
    for (const QString& step : steps) {
        const QStringList parts = step.split(' ');
        const StoryObject object = story.object(parts[2]);
        // Stops on a name the story does not have and prints the step, since a row can hold
        // several.
        QVERIFY2(is_story_object(object), qPrintable(step));
        if (parts[0] == QLatin1String("plain"))
            change = selection.set_single(object, level_of(parts[1]));
        else if (parts[0] == QLatin1String("ctrl"))
            change = selection.toggle(object, level_of(parts[1]));
        else
            change = selection.extend_to(object, level_of(parts[1]), story.project);
    }
    QCOMPARE(selection.level() ? planner_level_name(*selection.level()) : QString(), level);
    QCOMPARE(Story::names(selection.items()), items);
    QCOMPARE(Story::name_of(selection.anchor()), anchor);
    QStringList changed_names = Story::names(change.changed);
    // The order of the reported objects is left open, so both sides are sorted. The items above
    // are compared as they come, so their order does count.
    changed_names.sort();
    changed.sort();
    QCOMPARE(changed_names, changed);
    QCOMPARE(Story::name_of(change.mirrored), mirrored);
}

void tst_PlannerSelection::prune_empties_level_with_last_item()
{
    Story story;
    PlannerSelection selection;
    selection.set_single(story.object("2"), PlannerLevel::Card);
    // This also moves the anchor to card 3, the one about to leave.
    selection.toggle(story.object("3"), PlannerLevel::Card);
    // Fetched before the removal, since the story cannot find the card afterwards. The pointer
    // keeps it alive for the comparison with the anchor.
    const StoryObject three = story.object("3");
    story.chapter->scenes[0]->cards.removeAt(2);  // card 3 leaves the project
    // The story is captured by reference and searched at each call, so the same check also serves
    // the second prune, when no cards are left.
    const auto still_there = [&](const StoryObject& object) {
        return is_story_object(story.object(Story::name_of(object)));
    };
    selection.prune(still_there);
    QCOMPARE(Story::names(selection.items()), QStringList{"2"});
    QCOMPARE(selection.level(), PlannerLevel::Card);
    QVERIFY(same_story_object(selection.anchor(), three));  // a prune leaves the anchor

    // An anchor that is no longer selected starts no range: Shift acts as a plain click.
    selection.extend_to(story.object("5"), PlannerLevel::Card, story.project);
    QCOMPARE(Story::names(selection.items()), QStringList{"5"});
    QCOMPARE(Story::name_of(selection.anchor()), QStringLiteral("5"));

    story.chapter->scenes[0]->cards.clear();
    story.chapter->scenes[1]->cards.clear();
    selection.prune(still_there);
    QVERIFY(selection.is_empty());
    QVERIFY(!selection.level());
}

void tst_PlannerSelection::clear_of_empty_selection_keeps_anchor()
{
    Story story;
    PlannerSelection selection;
    selection.set_single(story.object("2"), PlannerLevel::Card);
    // Keeping nothing empties the selection but leaves the anchor on 2, which is the state the
    // next check needs.
    selection.prune([](const StoryObject&) { return false; });
    QVERIFY(selection.clear().isEmpty());
    QCOMPARE(Story::name_of(selection.anchor()), QStringLiteral("2"));

    selection.set_single(story.object("4"), PlannerLevel::Card);
    // With something selected, clear returns the objects it dropped, and this time the anchor goes
    // too.
    QCOMPARE(Story::names(selection.clear()), QStringList{"4"});
    QVERIFY(!is_story_object(selection.anchor()));
}

TORVEL_TEST_MAIN(tst_PlannerSelection)
#include "tst_planner_selection.moc"
