// Objective: the card commands change the card lists as their undo texts say, undo and redo put
// the very same card objects back (ids unchanged), they remove cards by identity so that edits
// made outside the undo stack never make them remove or double the wrong card, and they ask the
// planner to refresh exactly the containers they touched, plus the Writer's card panel.
#include "model/card_commands.h"
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QUndoStack>
#include <QtTest>

class tst_CardCommands : public QObject {
    Q_OBJECT
private slots:
    void redo_undo_redo_data();
    void redo_undo_redo();
    void outside_edits_never_lose_or_double_a_card_data();
    void outside_edits_never_lose_or_double_a_card();
    void edit_card_sets_and_restores_seven_fields();
    void tags_stay_registered_after_undo_data();
    void tags_stay_registered_after_undo();
    void refreshes_data();
    void refreshes();
    void bulk_commands_in_a_scope_refresh_once();
};

namespace {

// The containers the tests look at, and their cards in the fixture.
const QStringList CARD_LISTS{"S1", "S2", "W1", "W2", "loose"};
const QStringList CARDS_AT_START{"S1=a,b,c", "S2=d", "W1=p,q", "W2=", "loose=x,y"};

QStringList card_lists(CommandTestHost& host)
{
    QStringList lists;
    for (const QString& name : CARD_LISTS)
        lists << name + "=" + host.card_texts(name).join(',');
    return lists;
}

// The fixture's lists with some replaced: "W1=p,a,q".
QStringList card_lists_with(const QStringList& changes)
{
    QStringList lists = CARDS_AT_START;
    for (const QString& change : changes)
        lists[CARD_LISTS.indexOf(change.section('=', 0, 0))] = change;
    return lists;
}

QList<QList<std::shared_ptr<Card>>> card_objects(CommandTestHost& host)
{
    QList<QList<std::shared_ptr<Card>>> objects;
    for (const QString& name : CARD_LISTS)
        objects << card_list(host.project, host.container(name));
    return objects;
}

QStringList card_ids(CommandTestHost& host)
{
    QStringList ids;
    for (const auto& cards : card_objects(host))
        for (const auto& card : cards)
            ids << card->id;
    return ids;
}

// Sets lists as an edit outside the undo stack would ("S1=c,a,b"); the cards are looked up
// before any list changes, so an edit can move a card between lists.
void edit_outside_the_stack(CommandTestHost& host, const QStringList& edits)
{
    QList<std::pair<CardContainer, QList<std::shared_ptr<Card>>>> assignments;
    for (const QString& edit : edits) {
        QList<std::shared_ptr<Card>> cards;
        for (const QString& text : edit.section('=', 1).split(',', Qt::SkipEmptyParts)) {
            cards << host.card(text);
            QVERIFY2(cards.last(), qPrintable("no card " + text));
        }
        assignments.append({host.container(edit.section('=', 0, 0)), cards});
    }
    for (const auto& [container, cards] : assignments)
        card_list(host.project, container) = cards;
}

// A card held by two lists, or by one list twice; empty when there is none.
QString doubled_card(CommandTestHost& host)
{
    QList<std::shared_ptr<Card>> all = host.project.get_all_cards() + host.project.uncategorized_cards;
    for (const auto& box : host.project.work_boxes)
        all += box->cards;
    for (const auto& card : all)
        if (all.count(card) > 1)
            return card->text;
    return {};
}

// Builds a command from a line: "add <text> <container>", "delete <text> <container>",
// "move <text> <source> <target> <gap>", "empty <container>", "clear <container>" (delete all
// cards) or "edit <text>".
QUndoCommand* make_command(CommandTestHost& host, const QString& line)
{
    const QStringList words = line.split(' ');
    const QString& verb = words[0];
    if (verb == "add")
        return new AddCardCommand(host, host.container(words[2]), std::make_shared<Card>(words[1]));
    if (verb == "delete")
        return new DeleteCardCommand(host, host.card(words[1]), host.container(words[2]));
    if (verb == "move")
        return new MoveCardCommand(host, host.container(words[2]), host.container(words[3]), host.card(words[1]),
                                   words[4].toInt());
    if (verb == "empty")
        return new EmptyCardsCommand(host, host.container(words[1]));
    if (verb == "clear")
        return new DeleteCardsCommand(host, host.container(words[1]));
    if (verb == "edit")
        return new EditCardCommand(host, host.card(words[1]), words[1] + "!", {"edited"}, 2, 3);
    qFatal("unknown command line %s", qPrintable(line));
}

}  // namespace

void tst_CardCommands::redo_undo_redo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");  // the lists that the redo changes

    // Gap index: the slot in the target list as it was before the move.
    QTest::newRow("move within a list, first to gap 2") << "move a S1 S1 2"
                                                        << "Move Card" << QStringList{"S1=b,a,c"};
    QTest::newRow("move within a list, last to gap 0") << "move c S1 S1 0"
                                                       << "Move Card" << QStringList{"S1=c,a,b"};
    QTest::newRow("move within a list, to the end") << "move a S1 S1 3"
                                                    << "Move Card" << QStringList{"S1=b,c,a"};
    QTest::newRow("move within a list, onto its own gap") << "move b S1 S1 2"
                                                          << "Move Card" << QStringList{};
    QTest::newRow("move within the loose cards") << "move x loose loose 2"
                                                 << "Move Card" << QStringList{"loose=y,x"};
    QTest::newRow("move to another list, middle") << "move a S1 W1 1"
                                                  << "Move Card" << QStringList{"S1=b,c", "W1=p,a,q"};
    QTest::newRow("move to another list, end") << "move c S1 W1 2"
                                               << "Move Card" << QStringList{"S1=a,b", "W1=p,q,c"};
    QTest::newRow("move into an empty box") << "move y loose W2 0"
                                            << "Move Card" << QStringList{"W2=y", "loose=x"};
    QTest::newRow("move from a box to the loose cards") << "move q W1 loose 0"
                                                        << "Move Card" << QStringList{"W1=p", "loose=q,x,y"};
    // Card moves do not clamp; a gap outside the list appends rather than crash.
    QTest::newRow("move to a gap past the end") << "move a S1 S2 99"
                                                << "Move Card" << QStringList{"S1=b,c", "S2=d,a"};
    QTest::newRow("move to a negative gap") << "move a S1 S1 -1"
                                            << "Move Card" << QStringList{"S1=b,c,a"};

    QTest::newRow("add to a scene") << "add n S1"
                                    << "Add Card" << QStringList{"S1=a,b,c,n"};
    QTest::newRow("add to an empty box") << "add n W2"
                                         << "Add Card" << QStringList{"W2=n"};
    QTest::newRow("add to the loose cards") << "add n loose"
                                            << "Add Card" << QStringList{"loose=x,y,n"};
    QTest::newRow("delete the first card") << "delete a S1"
                                           << "Delete Card" << QStringList{"S1=b,c"};
    QTest::newRow("delete the middle card") << "delete b S1"
                                            << "Delete Card" << QStringList{"S1=a,c"};
    QTest::newRow("delete the last card") << "delete q W1"
                                          << "Delete Card" << QStringList{"W1=p"};
    QTest::newRow("delete a loose card") << "delete x loose"
                                         << "Delete Card" << QStringList{"loose=y"};
    QTest::newRow("empty a scene into the loose cards") << "empty S1"
                                                        << "Empty Cards" << QStringList{"S1=", "loose=x,y,a,b,c"};
    QTest::newRow("empty a box into the loose cards") << "empty W1"
                                                      << "Empty Cards" << QStringList{"W1=", "loose=x,y,p,q"};
    QTest::newRow("empty the loose cards") << "empty loose"
                                           << "Empty Cards" << QStringList{"loose="};
    QTest::newRow("delete a scene's cards") << "clear S1"
                                            << "Delete Cards" << QStringList{"S1="};
    QTest::newRow("delete the loose cards") << "clear loose"
                                            << "Delete Cards" << QStringList{"loose="};
}

// Objective: redo changes the lists, undo restores the same objects in the same places, and a
// second redo gives the same objects as the first.
void tst_CardCommands::redo_undo_redo()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    CommandTestHost host;
    QCOMPARE(card_lists(host), CARDS_AT_START);
    const auto objects_before = card_objects(host);
    const QStringList ids_before = card_ids(host);
    QUndoStack stack;

    stack.push(make_command(host, command));
    QCOMPARE(stack.undoText(), text);
    QCOMPARE(card_lists(host), card_lists_with(after));
    const auto objects_after = card_objects(host);
    const QStringList ids_after = card_ids(host);

    stack.undo();
    QCOMPARE(card_lists(host), CARDS_AT_START);
    QCOMPARE(card_objects(host), objects_before);
    QCOMPARE(card_ids(host), ids_before);

    stack.redo();
    QCOMPARE(card_objects(host), objects_after);
    QCOMPARE(card_ids(host), ids_after);
    QCOMPARE(doubled_card(host), QString());
}

void tst_CardCommands::outside_edits_never_lose_or_double_a_card_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("before_redo");  // edits outside the stack before the first redo
    QTest::addColumn<QStringList>("before_undo");
    QTest::addColumn<QStringList>("before_second_redo");
    QTest::addColumn<QStringList>("after_redo");  // changed lists after each step
    QTest::addColumn<QStringList>("after_undo");
    QTest::addColumn<QStringList>("after_second_redo");

    QTest::newRow("add: a redo after undo puts the card back at its index, not at the end")
        << "add n S1" << QStringList{} << QStringList{} << QStringList{"S1=a,b,c,x", "loose=y"}
        << QStringList{"S1=a,b,c,n"} << QStringList{} << QStringList{"S1=a,b,c,n,x", "loose=y"};
    QTest::newRow("add: the index is the list's length at the first redo, not at construction")
        << "add n S1" << QStringList{"S1=a", "loose=x,y,b,c"} << QStringList{} << QStringList{}
        << QStringList{"S1=a,n", "loose=x,y,b,c"} << QStringList{"S1=a", "loose=x,y,b,c"}
        << QStringList{"S1=a,n", "loose=x,y,b,c"};
    QTest::newRow("delete: removes the card itself after its list was reordered")
        << "delete b S1" << QStringList{"S1=b,c,a"} << QStringList{} << QStringList{} << QStringList{"S1=c,a"}
        << QStringList{"S1=c,b,a"} << QStringList{"S1=c,a"};
    QTest::newRow("delete: undo puts the card back at its index when built, clamped to the list")
        << "delete c S1" << QStringList{} << QStringList{"S1=a", "loose=x,y,b"} << QStringList{}
        << QStringList{"S1=a,b"} << QStringList{"S1=a,c", "loose=x,y,b"} << QStringList{"S1=a", "loose=x,y,b"};
    QTest::newRow("delete: a card that left its list is neither removed nor doubled")
        << "delete a S1" << QStringList{"S1=b,c", "W2=a"} << QStringList{} << QStringList{}
        << QStringList{"S1=b,c", "W2=a"} << QStringList{"S1=b,c", "W2=a"} << QStringList{"S1=b,c", "W2=a"};
    QTest::newRow("move: the card is found after its list was reordered")
        << "move a S1 W1 0" << QStringList{"S1=c,a,b"} << QStringList{} << QStringList{}
        << QStringList{"S1=c,b", "W1=a,p,q"} << QStringList{"S1=a,c,b"} << QStringList{"S1=c,b", "W1=a,p,q"};
    // Built on a, b, c: gap 2 is between b and c, and stays there after the reorder to b, c, a.
    QTest::newRow("move: within a reordered list the card lands in the slot chosen when built")
        << "move a S1 S1 2" << QStringList{"S1=b,c,a"} << QStringList{} << QStringList{} << QStringList{"S1=b,a,c"}
        << QStringList{} << QStringList{"S1=b,a,c"};
    QTest::newRow("move: a card that left its source stays where it went")
        << "move a S1 W1 0" << QStringList{"S1=b,c", "W2=a"} << QStringList{} << QStringList{}
        << QStringList{"S1=b,c", "W2=a"} << QStringList{"S1=b,c", "W2=a"} << QStringList{"S1=b,c", "W2=a"};
    QTest::newRow("move: a card that left its target stays where it went")
        << "move a S1 W1 0" << QStringList{} << QStringList{"W1=p,q", "W2=a"} << QStringList{}
        << QStringList{"S1=b,c", "W1=a,p,q"} << QStringList{"S1=b,c", "W2=a"} << QStringList{"S1=b,c", "W2=a"};
    QTest::newRow("empty: a card that left the loose cards stays where it went")
        << "empty S1" << QStringList{} << QStringList{"loose=x,y,a,c", "W2=b"} << QStringList{}
        << QStringList{"S1=", "loose=x,y,a,b,c"} << QStringList{"S1=a,c", "W2=b"}
        << QStringList{"S1=", "W2=b", "loose=x,y,a,c"};
    QTest::newRow("delete cards: restored in front of cards added since")
        << "clear W1" << QStringList{} << QStringList{"W1=x", "loose=y"} << QStringList{} << QStringList{"W1="}
        << QStringList{"W1=p,q,x", "loose=y"} << QStringList{"W1=", "loose=y"};
}

void tst_CardCommands::outside_edits_never_lose_or_double_a_card()
{
    QFETCH(QString, command);
    QFETCH(QStringList, before_redo);
    QFETCH(QStringList, before_undo);
    QFETCH(QStringList, before_second_redo);
    QFETCH(QStringList, after_redo);
    QFETCH(QStringList, after_undo);
    QFETCH(QStringList, after_second_redo);
    CommandTestHost host;
    QUndoStack stack;
    QUndoCommand* built = make_command(host, command);

    edit_outside_the_stack(host, before_redo);
    stack.push(built);
    QCOMPARE(card_lists(host), card_lists_with(after_redo));
    QCOMPARE(doubled_card(host), QString());

    edit_outside_the_stack(host, before_undo);
    stack.undo();
    QCOMPARE(card_lists(host), card_lists_with(after_undo));
    QCOMPARE(doubled_card(host), QString());

    edit_outside_the_stack(host, before_second_redo);
    stack.redo();
    QCOMPARE(card_lists(host), card_lists_with(after_second_redo));
    QCOMPARE(doubled_card(host), QString());
}

// Objective: the edit sets all seven fields and undo gives back every old value, also when it
// runs as the child of the caller's command; it has no undo text of its own.
void tst_CardCommands::edit_card_sets_and_restores_seven_fields()
{
    CommandTestHost host;
    const auto card = host.card("p");
    card->tags = {"old"};
    card->theme = 1;
    card->image_b64 = "T0xE";
    card->image_name = "old.png";
    QUndoStack stack;

    auto* parent = new QUndoCommand("Edit card and more");
    auto* edit = new EditCardCommand(host, card, "<p>new</p>", {"n1", "n2"}, 4, 7, QString("TkVX"), QString("new.png"),
                                     QString("VEhVTUI="), parent);
    QCOMPARE(edit->text(), QString());
    stack.push(parent);
    QCOMPARE(card->text, "<p>new</p>");
    QCOMPARE(card->tags, (QStringList{"n1", "n2"}));
    QCOMPARE(card->theme, 4);
    QCOMPARE(card->icon, std::optional<int>(7));
    QCOMPARE(card->image_b64, std::optional<QString>("TkVX"));
    QCOMPARE(card->image_name, std::optional<QString>("new.png"));
    QCOMPARE(card->thumb_b64, std::optional<QString>("VEhVTUI="));

    stack.undo();
    QCOMPARE(card->text, "p");
    QCOMPARE(card->tags, QStringList{"old"});
    QCOMPARE(card->theme, 1);
    QVERIFY(!card->icon);
    QCOMPARE(card->image_b64, std::optional<QString>("T0xE"));
    QCOMPARE(card->image_name, std::optional<QString>("old.png"));
    QVERIFY(!card->thumb_b64);
    QCOMPARE(host.card_texts("W1"), (QStringList{"p", "q"}));  // the edit never moves the card
}

void tst_CardCommands::tags_stay_registered_after_undo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("registered_when_built");

    QTest::newRow("add card: on redo") << "add" << false;
    QTest::newRow("edit card: when built") << "edit" << true;
}

// Objective: each non-empty tag of the card gets a minimal atlas item, an item that exists is
// left as it is, and an undo keeps the items.
void tst_CardCommands::tags_stay_registered_after_undo()
{
    QFETCH(QString, command);
    QFETCH(bool, registered_when_built);
    CommandTestHost host;
    host.project.add_or_get_tag("hero", UNCATEGORISED_TAGS, QString("Known Hero"));
    const QStringList tags{"hero", "", "villain"};
    const auto items = [&]() -> const auto& { return host.project.atlas.items; };
    const qsizetype items_before = items().size();
    QVERIFY(!items().contains("villain"));

    QUndoStack stack;
    QUndoCommand* built = nullptr;
    if (command == "add")
        built = new AddCardCommand(host, host.container("S1"), std::make_shared<Card>("n", tags));
    else
        built = new EditCardCommand(host, host.card("a"), "a", tags, 0, std::nullopt);
    QCOMPARE(items().contains("villain"), registered_when_built);

    stack.push(built);
    stack.undo();
    QCOMPARE(items().size(), items_before + 1);
    QCOMPARE(items().find("villain")->name, "Untitled Villain");
    QCOMPARE(items().find("hero")->name, "Known Hero");
    QVERIFY(!items().contains(""));
}

void tst_CardCommands::refreshes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("writer_scene");
    QTest::addColumn<QStringList>("log");  // the same after redo and after undo

    QTest::newRow("add to the Writer's scene") << "add n S1"
                                               << "S1" << QStringList{"cards: S1", "panel"};
    QTest::newRow("add to a box") << "add n W1"
                                  << "S1" << QStringList{"cards: W1"};
    QTest::newRow("delete from the Writer's scene") << "delete b S1"
                                                    << "S1" << QStringList{"cards: S1", "panel"};
    QTest::newRow("delete from another scene") << "delete d S2"
                                               << "S1" << QStringList{"cards: S2"};
    QTest::newRow("move out of the Writer's scene") << "move a S1 W1 0"
                                                    << "S1" << QStringList{"cards: S1, W1", "panel"};
    QTest::newRow("move into the Writer's scene") << "move p W1 S2 0"
                                                  << "S2" << QStringList{"cards: W1, S2", "panel"};
    QTest::newRow("move within the Writer's scene") << "move a S1 S1 2"
                                                    << "S1" << QStringList{"cards: S1", "panel"};
    QTest::newRow("move between lists the Writer does not show") << "move p W1 loose 0"
                                                                 << "S1" << QStringList{"cards: W1, loose"};
    QTest::newRow("empty the Writer's scene") << "empty S1"
                                              << "S1" << QStringList{"cards: S1, loose", "panel"};
    QTest::newRow("empty the loose cards") << "empty loose"
                                           << "S1" << QStringList{"cards: loose"};
    QTest::newRow("delete a box's cards") << "clear W1"
                                          << "S1" << QStringList{"cards: W1"};
    QTest::newRow("delete the Writer's scene's cards") << "clear S1"
                                                       << "S1" << QStringList{"cards: S1", "panel"};
    QTest::newRow("edit a card of the Writer's scene") << "edit b"
                                                       << "S1" << QStringList{"cards: S1"};
    QTest::newRow("edit a loose card") << "edit y"
                                       << "S1" << QStringList{"cards: loose"};
}

// Objective: every redo and undo asks the planner for a targeted refresh of exactly the
// containers it touched, and rebuilds the Writer's card panel only when it shows one of them.
void tst_CardCommands::refreshes()
{
    QFETCH(QString, command);
    QFETCH(QString, writer_scene);
    QFETCH(QStringList, log);
    CommandTestHost host;
    host.writer_scene = host.scene(writer_scene);
    QUndoStack stack;

    stack.push(make_command(host, command));
    QCOMPARE(host.log, log);
    host.log.clear();
    stack.undo();
    QCOMPARE(host.log, log);
}

// Objective: a bulk operation inside nested suspension scopes ends with one targeted refresh of
// the distinct containers, none at the inner end; undo of its macro, outside any scope, refreshes
// command by command.
void tst_CardCommands::bulk_commands_in_a_scope_refresh_once()
{
    CommandTestHost host;
    QUndoStack stack;
    {
        const auto outer = host.refresh.suspend_planner_refresh();
        stack.beginMacro("Tidy cards");
        stack.push(make_command(host, "delete a S1"));
        {
            const auto inner = host.refresh.suspend_planner_refresh();
            stack.push(make_command(host, "move p W1 S2 0"));
            stack.push(make_command(host, "delete q W1"));
        }
        QCOMPARE(host.log, QStringList{});
        stack.push(make_command(host, "add n S1"));
        stack.endMacro();
    }
    QCOMPARE(host.log, QStringList{"cards: S1, W1, S2"});
    QCOMPARE(stack.count(), 1);

    host.log.clear();
    stack.undo();
    QCOMPARE(host.log, (QStringList{"cards: S1", "cards: W1", "cards: W1, S2", "cards: S1"}));
    QCOMPARE(card_lists(host), CARDS_AT_START);
}

TORVEL_TEST_GUILESS_MAIN(tst_CardCommands)
#include "tst_card_commands.moc"
