// Objective: the mind map's move, fold and order commands store their data through the Bubbles
// tab on every redo and undo, touch only nodes that are on the canvas, animate folds as the user
// sees them (first redo and every undo), and never let a failed store escape.
#include "mindmap/mindmap_commands.h"
#include "support/test_main.h"

#include <QSet>
#include <QUndoStack>
#include <QtTest>

// Each test pushes a command on a real QUndoStack, whose push runs the first redo at once, then
// calls undo and redo and looks at what reached FakeCanvas. That class stands in for the tab: it
// keeps stored positions and fold states by id and writes node operations to a log in the order
// they come, so one comparison checks both what happened and when. The canvas is declared before
// the stack in each test, so the stack and its commands are destroyed first.
class tst_MindmapCommands : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void fold_data();
    void fold();
    void fold_store_failure_is_logged();
    void child_order_goes_through_the_tab();
};

namespace {

// The tab as the commands see it: stored records and a log of what happened to nodes.
class FakeCanvas final : public MindmapCanvas {
public:
    // Ids that has_node reports as on the canvas; the records below can hold ids that are not in
    // it.
    QSet<QString> nodes;
    QHash<QString, QPointF> stored_positions;
    QHash<QString, bool> stored_hidden;
    QStringList log;
    bool fail_hidden_store = false;

    void _write_position(const QString& id, QPointF position) override { stored_positions[id] = position; }
    void _write_hidden_state(const QString& id, bool hidden) override
    {
        // Throws before the assignment, so a failed store leaves no record behind.
        if (fail_hidden_store)
            throw std::runtime_error("disk full");
        stored_hidden[id] = hidden;
    }
    void _apply_child_order(const StoryObject& parent, const QString& level, const QList<StoryObject>& order) override
    {
        QStringList names;
        for (const StoryObject& object : order)
            names << story_name(object);
        // With parent "C", level "Scene" and scenes y and x this logs "order C Scene: y,x".
        log << QStringLiteral("order %1 %2: %3").arg(story_name(parent), level, names.join(','));
    }
    bool has_node(const QString& id) const override { return nodes.contains(id); }
    void place_node(const QString& id, QPointF position) override
    {
        log << QStringLiteral("place %1 %2,%3").arg(id).arg(position.x()).arg(position.y());
    }
    void set_children_hidden(const QString& id, bool hidden, bool animate) override
    {
        // The flag shows only as a suffix: "fold n animated" against plain "fold n".
        log << QStringLiteral("%1 %2%3").arg(hidden ? "fold" : "unfold", id, animate ? " animated" : "");
    }
};

}  // namespace

void tst_MindmapCommands::moves_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("undo_text");
    QTest::newRow("one bubble") << true << "Move bubble";
    QTest::newRow("two bubbles") << false << "Move 2 bubble(s)";
}

void tst_MindmapCommands::moves()
{
    QFETCH(bool, single);
    QFETCH(QString, undo_text);

    FakeCanvas canvas;
    canvas.nodes = {"a"};  // "b" is not on the canvas
    QUndoStack stack;
    if (single)
        stack.push(new MoveBubbleCmd(canvas, "a", {0, 0}, {10, 20}));
    else
        stack.push(new MultiMoveBubblesCmd(canvas, {{"a", {0, 0}, {10, 20}}, {"b", {1, 1}, {5, 5}}}));
    // The text counts every move handed over, so "b" is included although it has no node.
    QCOMPARE(stack.text(0), undo_text);
    // The nodes already stand where the user left them: the first redo only stores.
    QVERIFY(canvas.log.isEmpty());
    QCOMPARE(canvas.stored_positions.value("a"), QPointF(10, 20));

    stack.undo();
    QCOMPARE(canvas.stored_positions.value("a"), QPointF(0, 0));
    // Undo places "a" alone. "b" gets its stored position back but no place call, since has_node
    // denies it.
    QCOMPARE(canvas.log, QStringList{"place a 0,0"});
    if (!single)
        QCOMPARE(canvas.stored_positions.value("b"), QPointF(1, 1));

    stack.redo();
    // Unlike the first redo, a later one has to move the node as well, because undo took it away
    // from there.
    QCOMPARE(canvas.log, (QStringList{"place a 0,0", "place a 10,20"}));
    QCOMPARE(canvas.stored_positions.value("a"), QPointF(10, 20));
}

void tst_MindmapCommands::fold_data()
{
    QTest::addColumn<bool>("on_canvas");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("undo_text");
    // The three log entries come from push, undo and redo in that order; the repeated redo is the
    // one without animation.
    QTest::newRow("hide on canvas") << true << true << QStringList{"fold n animated", "unfold n animated", "fold n"}
                                    << "Hide children";
    QTest::newRow("show on canvas") << true << false << QStringList{"unfold n animated", "fold n animated", "unfold n"}
                                    << "Show children";
    QTest::newRow("off canvas stores only") << false << true << QStringList{} << "Hide children";
}

void tst_MindmapCommands::fold()
{
    QFETCH(bool, on_canvas);
    QFETCH(bool, hide);
    QFETCH(QStringList, log);
    QFETCH(QString, undo_text);

    FakeCanvas canvas;
    if (on_canvas)
        canvas.nodes = {"n"};
    QUndoStack stack;
    stack.push(new ToggleChildrenHiddenCmd(canvas, "n", hide));
    QCOMPARE(stack.text(0), undo_text);
    QCOMPARE(canvas.stored_hidden.value("n"), hide);
    stack.undo();
    QCOMPARE(canvas.stored_hidden.value("n"), !hide);
    stack.redo();
    QCOMPARE(canvas.stored_hidden.value("n"), hide);
    QCOMPARE(canvas.log, log);
}

void tst_MindmapCommands::fold_store_failure_is_logged()
{
    FakeCanvas canvas;
    canvas.nodes = {"n"};
    canvas.fail_hidden_store = true;
    QUndoStack stack;
    // Has to stand before the push that triggers the warning; QtTest also fails the test if the
    // announced message never comes.
    QTest::ignoreMessage(QtWarningMsg, "Bubbles: could not persist hidden_children state disk full");
    stack.push(new ToggleChildrenHiddenCmd(canvas, "n", true));
    // The fold still reaches the canvas after the store has thrown.
    QCOMPARE(canvas.log, QStringList{"fold n animated"});
}

void tst_MindmapCommands::child_order_goes_through_the_tab()
{
    FakeCanvas canvas;
    auto chapter = std::make_shared<Chapter>("C");
    const QList<StoryObject> old_order{std::make_shared<Scene>("x"), std::make_shared<Scene>("y")};
    const QList<StoryObject> new_order{old_order[1], old_order[0]};
    QUndoStack stack;
    stack.push(new SetChildOrderCmd(canvas, chapter, "Scene", old_order, new_order, "Set Scene order"));
    QCOMPARE(stack.text(0), QStringLiteral("Set Scene order"));
    stack.undo();
    // The first entry stems from the push: an order is applied on the first redo too, where a move
    // would only store.
    QCOMPARE(canvas.log, (QStringList{"order C Scene: y,x", "order C Scene: x,y"}));
}

TORVEL_TEST_MAIN(tst_MindmapCommands)
#include "tst_mindmap_commands.moc"
