// Objective: the story edits and pointer gestures of the mind map as the writer makes them on the
// canvas: adding, deleting, merging, splitting, reparenting and reordering each one undo step that
// keeps every id through undo and redo; Alt+click refusals with their messages; Set Order reading
// the clock around the parent and card rows; drags, subtree drags and rotations through the real
// view as single undo steps; and an act moved to another book counting as unsaved work.
#include "mindmap_fixture.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_node_menu.h"
#include "mindmap/mindmap_view.h"
#include "support/test_main.h"

#include <QMenu>

// Each test opens its own MindmapFixture, acts on the tab through keys, mouse events or entries of
// the node menu, and then compares the project tree, the undo stack, the status text and the
// bubbles' positions. The helpers below turn names into bubbles and bubbles into viewport points.
// An edit may rebuild the canvas over several event loop turns, so the helpers and tests settle
// the tab before they read results, and look bubbles up again by name or id rather than trust a
// pointer from before the edit.
class tst_MindmapEdits : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. Settling waits for posted steps and staged rebuilds, not
    // for animations, so positions read afterwards must not depend on one.
    void initTestCase() { set_mindmap_animations_enabled(false); }
    void structure_edit_is_one_undo_step_keeping_ids_data();
    void structure_edit_is_one_undo_step_keeping_ids();
    void reparent_refusals_data();
    void reparent_refusals();
    void alt_right_click_keeps_places();
    void alt_click_finds_free_spots_and_one_undo_puts_them_back();
    void set_order_by_clock_data();
    void set_order_by_clock();
    void card_rows_data();
    void card_rows();
    void drag_through_view_data();
    void drag_through_view();
    void shift_drag_rotates_children_as_one_step();
    void act_to_another_book_marks_project_changed();
};

namespace {

// Every book, act, chapter, scene and card, depth first, as "name#id" (cards by their text).
QStringList tree_signature(const Project& project)
{
    QStringList signature;
    // A std::function, because the lambda calls itself. Each object is appended before its
    // children, so the list changes when something is added, removed, moved, reordered or given
    // another id, while positions on the canvas leave it alone.
    std::function<void(const StoryObject&)> visit = [&](const StoryObject& object) {
        const auto* card = std::get_if<std::shared_ptr<Card>>(&object);
        signature.append((card ? (*card)->text : story_name(object)) + '#' + story_id(object));
        for (const StoryObject& child : _children_attr_of(object))
            visit(child);
    };
    for (const auto& book : project.books)
        visit(book);
    return signature;
}

// The children of the scene, chapter or act of that name, cards by their text.
QStringList child_names(const Project& project, const QString& name)
{
    // A lookup that finds nothing gives a value is_story_object refuses, and the next level is
    // tried: "C1" is no scene, so it comes from find_chapter. A name used on two levels would give
    // the scene.
    StoryObject container = find_scene(project, name);
    if (!is_story_object(container))
        container = find_chapter(project, name);
    if (!is_story_object(container))
        container = find_act(project, name);
    QStringList names;
    for (const StoryObject& child : _children_attr_of(container)) {
        const auto* card = std::get_if<std::shared_ptr<Card>>(&child);
        names.append(card ? (*card)->text : story_name(child));
    }
    return names;
}

// Selects exactly these nodes: one-letter names are cards, the others story objects.
void select(MindmapFixture& f, const QStringList& names)
{
    // Starts from an empty selection, then adds to it. The names can't go to select_only directly,
    // since that finds bubbles by story name and cards are looked up by their text.
    f.select_only({});
    // "a" has one character and goes to card_node, "S1" has two and goes to node_named.
    for (const QString& name : names)
        (name.size() == 1 ? f.card_node(name) : f.node_named(name))->setSelected(true);
    f.settle();
}

QPoint view_point(const MindmapTab& tab, const StoryNode* node)
{
    // Scrolls first and maps afterwards: scrolling changes where the bubble lies in the viewport,
    // and a mouse event needs a point inside the visible part.
    tab.view()->centerOn(node);
    return tab.view()->mapFromScene(node->pos());
}

void trigger_menu_entry(MindmapTab& tab, StoryNode* node, const QString& text)
{
    QMenu menu;
    // The menu is filled but never shown, so no popup waits for input; the entry is triggered
    // directly by its exact text.
    fill_node_menu(menu, tab, *node);
    for (QAction* action : menu.actions())
        if (action->text() == text) {
            action->trigger();
            return;
        }
    // QFAIL marks the test as failed and returns from this helper, not from the test that called
    // it.
    QFAIL(qPrintable("no menu entry " + text));
}

void alt_click(MindmapTab& tab, StoryNode* target, Qt::MouseButton button = Qt::LeftButton)
{
    // The point is taken once, before any event, so the target is not touched again after the
    // click, which may rebuild the canvas.
    const QPoint point = view_point(tab, target);
    if (button == Qt::LeftButton) {
        QTest::mouseClick(tab.view()->viewport(), button, Qt::AltModifier, point);
    } else {
        QTest::mousePress(tab.view()->viewport(), button, Qt::AltModifier, point);
        QTest::mouseRelease(tab.view()->viewport(), button, Qt::AltModifier, point);
    }
    MindmapFixture::settle(tab);
    // Settling ends with another round of posted steps, which could start a new staged rebuild;
    // this waits for that one too.
    QTRY_VERIFY(!tab.rebuilding_in_stages());
}

// Moves the node and its subtree well away from the rest, where nothing else lies on top of it.
void isolate(MindmapTab& tab, StoryNode* node)
{
    // The descendants do not include the node itself, so it is put in front.
    QList<StoryNode*> subtree = tab._all_descendants(node);
    subtree.prepend(node);
    for (StoryNode* moved : std::as_const(subtree)) {
        moved->setPos(moved->pos() + QPointF(-3000, -2000));
        // Stores the new place as well as showing it, so that a later rebuild keeps the bubble
        // there. Writing through the tab directly puts nothing on the undo stack, whose count the
        // tests check.
        tab._write_position(moved->model_id, moved->pos());
    }
}

void drag(MindmapTab& tab, StoryNode* node, QPoint by, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* viewport = tab.view()->viewport();
    // Scrolls the view to the node, so it has to come before the press and the offsets counted
    // from it.
    const QPoint start = view_point(tab, node);
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
    // Moves in quarters: for (60, 40) the offsets are (15, 10), (30, 20), (45, 30) and (60, 40).
    // Multiplying before dividing makes the last one exactly the whole distance, where the release
    // follows.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, start + by * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, start + by);
    MindmapFixture::settle(tab);
}

}  // namespace

void tst_MindmapEdits::structure_edit_is_one_undo_step_keeping_ids_data()
{
    // A verb followed by names. For "reparent" the last name is the target and those before it are
    // the selection.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected_names");  // under the container the edit changed
    QTest::addColumn<QString>("container");
    QTest::newRow("Tab on a chapter adds a scene") << "tab C2" << QStringList{"T1", "T2", "New Scene"} << "C2";
    // The new card goes behind "b", at the end of the scene, not directly after the selected "a".
    QTest::newRow("Tab on a card adds a sibling card") << "tab a" << QStringList{"a", "b", "Untitled"} << "S1";
    QTest::newRow("Delete key on a scene") << "delete S2" << QStringList{"S1", "S3"} << "C1";
    QTest::newRow("deleting two scenes at once") << "delete T1 T2" << QStringList{} << "C2";
    QTest::newRow("merging two scenes") << "merge S2 S3" << QStringList{"S1", "S2"} << "C1";
    // The second half stands right after C1 and before C2, so the container to look at is the act.
    QTest::newRow("splitting a chapter") << "split C1" << QStringList{"C1", "C1 A", "C2"} << "A1";
    QTest::newRow("Alt+click moves two scenes") << "reparent T1 T2 C1"
                                                << QStringList{"S1", "S2", "S3", "T1", "T2"} << "C1";
    // Looks at S1, the scene that loses the card; the tree signatures cover where it went.
    QTest::newRow("Alt+click moves a card") << "reparent b U1" << QStringList{"a"} << "S1";
}

void tst_MindmapEdits::structure_edit_is_one_undo_step_keeping_ids()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, expected_names);
    QFETCH(QString, container);
    MindmapFixture f;
    ScriptedPrompts& prompts = f.fixture.prompts;
    const QStringList before = tree_signature(f.project());
    const QStringList words = edit.split(' ');
    const QString verb = words.first();
    MindmapTab& tab = *f.tab();
    if (verb == "tab" || verb == "delete") {
        select(f, words.mid(1));
        // The answer to the confirmation has to be queued before the key is pressed, since the
        // prompt comes up while the key is handled.
        if (verb == "delete")
            prompts.proceeds.enqueue(true);
        press_in_view(tab, verb == "tab" ? QKeySequence(Qt::Key_Tab) : QKeySequence(QKeySequence::Delete));
    } else if (verb == "merge") {
        f.select_only(words.mid(1));
        trigger_menu_entry(tab, f.node_named(words[1]), "Merge 2 Scenes");
    } else if (verb == "split") {
        // Queued ahead of the menu entry for the same reason: 2 is the number of parts, which
        // become "C1" and "C1 A".
        prompts.numbers.enqueue(2);
        trigger_menu_entry(tab, f.node_named(words[1]), QString::fromUtf8("Split…"));
    } else if (verb == "reparent") {
        // Drops the verb and the target: "reparent T1 T2 C1" has four words, so mid(1, 2) leaves
        // T1 and T2.
        select(f, words.mid(1, words.size() - 2));
        alt_click(tab, f.node_named(words.last()));
    }
    // Waits, as the edit may reach the stack some event loop turns later; exactly one entry must
    // be there.
    QTRY_COMPARE(f.stack().count(), 1);
    f.settle();
    const QStringList after = tree_signature(f.project());
    // Without this check an edit that changed nothing would pass the undo and redo comparisons
    // below.
    QVERIFY(after != before);
    QCOMPARE(child_names(f.project(), container), expected_names);

    f.stack().undo();
    f.settle();
    QCOMPARE(tree_signature(f.project()), before);
    f.stack().redo();
    f.settle();
    // The signature holds ids, so a redo that made new objects with the same names would fail
    // here.
    QCOMPARE(tree_signature(f.project()), after);
}

void tst_MindmapEdits::reparent_refusals_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing selected") << QStringList{} << "C1"
                                      << "Select one or more nodes first, then Alt+click a parent.";
    QTest::newRow("a chapter onto a scene") << QStringList{"C2"} << "S1"
                                            << "Scene only accepts Card children (selected: Chapter).";
    // The message names the kinds as Card, then Scene, although the scene is selected first.
    QTest::newRow("mixed levels onto an act") << QStringList{"S2", "a"} << "A2"
                                              << "Act only accepts Chapter children (selected: Card, Scene).";
    QTest::newRow("onto a card") << QStringList{"a"} << "b"
                                 << "Card can't have children.";
    QTest::newRow("already its children") << QStringList{"S2", "S3"} << "C1"
                                          << "Already children of that node.";
}

void tst_MindmapEdits::reparent_refusals()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, target);
    QFETCH(QString, message);
    MindmapFixture f;
    select(f, selected);
    const QStringList before = tree_signature(f.project());
    alt_click(*f.tab(), target.size() == 1 ? f.card_node(target) : f.node_named(target));
    QCOMPARE(f.status(), message);
    // A refusal leaves neither an undo step nor a change in the tree, just the status message.
    QCOMPARE(f.stack().count(), 0);
    QCOMPARE(tree_signature(f.project()), before);
}

void tst_MindmapEdits::alt_right_click_keeps_places()
{
    MindmapFixture f;
    select(f, {"T1", "T2"});
    const QPointF t1 = f.node_named("T1")->pos();
    const QPointF t2 = f.node_named("T2")->pos();
    alt_click(*f.tab(), f.node_named("C1"), Qt::RightButton);
    QCOMPARE(child_names(f.project(), "C1"), (QStringList{"S1", "S2", "S3", "T1", "T2"}));
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.node_named("T1")->pos(), t1);
    QCOMPARE(f.node_named("T2")->pos(), t2);
    // The bubble hangs under its new parent although it has not moved.
    QCOMPARE(f.node_named("T1")->parent_node, f.node_named("C1"));
    QCOMPARE(f.status(), QString::fromUtf8("Reparented 2 scenes → Chapter 1: C1 (kept in place — drag to taste)"));
}

void tst_MindmapEdits::alt_click_finds_free_spots_and_one_undo_puts_them_back()
{
    MindmapFixture f;
    QHash<QString, QPointF> before;
    // Records every bubble on the map, not just the two that will move, and keys them by id, which
    // stays valid when undo replaces the bubbles.
    for (StoryNode* root : f.tab()->roots()) {
        before.insert(root->model_id, root->pos());
        for (const StoryNode* node : f.tab()->_all_descendants(root))
            before.insert(node->model_id, node->pos());
    }
    select(f, {"T1", "T2"});
    alt_click(*f.tab(), f.node_named("C1"));
    QTRY_COMPARE(f.stack().count(), 1);
    f.settle();
    // One entry covers both the new parent and the new places, so the single undo below has to
    // bring back both.
    QCOMPARE(f.stack().undoText(), QStringLiteral("Move 2 items"));
    const StoryNode* c1 = f.node_named("C1");
    QList<const StoryNode*> movers{f.node_named("T1"), f.node_named("T2")};
    for (const StoryNode* mover : std::as_const(movers)) {
        // On one of the search's rings round the chapter, where the bubble meets nothing else.
        const double distance = QLineF(c1->pos(), mover->pos()).length();
        // The rings lie from 200 to 380 units out; the hundredth on either side absorbs floating
        // point error.
        QVERIFY2(distance > 199.99 && distance < 380.01, qPrintable(QString::number(distance)));
        // A square of 140 centred on the bubble: for one at (300, 0) it spans 230 to 370 across
        // and -70 to 70 down.
        const QRectF spot(mover->pos() - QPointF(70, 70), QSizeF(140, 140));
        for (QGraphicsItem* item : f.tab()->canvas()->items()) {
            const auto* other = dynamic_cast<const StoryNode*>(item);
            if (other && other != mover && other != c1)
                QVERIFY2(!spot.intersects(other->sceneBoundingRect()),
                         qPrintable(mover->title() + " meets " + other->title()));
        }
        // The found spot is stored too, not merely shown.
        QCOMPARE(*f.tab()->_read_position(mover->model_id), mover->pos());
    }

    f.stack().undo();
    f.settle();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(f.tab()->node(it.key())->pos(), it.value());
    QCOMPARE(child_names(f.project(), "C2"), (QStringList{"T1", "T2"}));
}

void tst_MindmapEdits::set_order_by_clock_data()
{
    // Where S1, S2 and S3 stand around C1, as clock hours, and the order Set Order gives them.
    QTest::addColumn<QList<int>>("hours");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("message");
    // The hours belong to S1, S2 and S3 in turn. Reading starts at 12, so S2 at 12 comes first,
    // then S1 at 3 and S3 at 7.
    QTest::newRow("3, 12 and 7 o'clock") << QList<int>{3, 12, 7} << QStringList{"S2", "S1", "S3"}
                                         << "Set order of 3 scenes.";
    // S1 at 11 is read last, although it stands nearer to 12 than S3 does: only the clockwise way
    // round counts.
    QTest::newRow("11, 1 and 6 o'clock") << QList<int>{11, 1, 6} << QStringList{"S2", "S3", "S1"}
                                         << "Set order of 3 scenes.";
    QTest::newRow("already clockwise") << QList<int>{1, 2, 4} << QStringList{"S1", "S2", "S3"}
                                       << "Already in that order.";
}

void tst_MindmapEdits::set_order_by_clock()
{
    QFETCH(QList<int>, hours);
    QFETCH(QStringList, order);
    QFETCH(QString, message);
    MindmapFixture f;
    const QPointF centre = f.node_named("C1")->pos();
    for (int i = 0; i < 3; ++i) {
        // An hour is 30 degrees. 3 o'clock gives 90 - 90 = 0, a point 300 to the right; as y grows
        // downward on screen, larger angles run clockwise.
        const double angle = hours[i] * M_PI / 6 - M_PI / 2;  // 12 o'clock straight up
        f.node_named(QStringLiteral("S%1").arg(i + 1))->setPos(centre + 300 * QPointF(std::cos(angle), std::sin(angle)));
    }
    // Taken before the reordering, to check that undo leaves each scene with a bubble under the
    // same id.
    const QStringList ids = {find_scene(f.project(), "S1")->id, find_scene(f.project(), "S2")->id,
                             find_scene(f.project(), "S3")->id};
    trigger_menu_entry(*f.tab(), f.node_named("C1"), "Set Scene Order");
    QCOMPARE(f.status(), message);
    QCOMPARE(child_names(f.project(), "C1"), order);
    // Only the messages starting with "Set" report a change; "Already in that order." must leave
    // the stack empty.
    QCOMPARE(f.stack().count(), message.startsWith("Set") ? 1 : 0);
    if (f.stack().count()) {
        f.stack().undo();
        QCOMPARE(child_names(f.project(), "C1"), (QStringList{"S1", "S2", "S3"}));
        // The undo may start a staged rebuild, during which a bubble can still be absent.
        QTRY_VERIFY(!f.tab()->rebuilding_in_stages());
        for (const QString& id : ids)
            QVERIFY(f.tab()->node(id));
    }
}

void tst_MindmapEdits::card_rows_data()
{
    QTest::addColumn<double>("b_height");  // b's centre below a's
    QTest::addColumn<QStringList>("order");
    // b lies 250 to the left in both rows. At 20 lower it shares a's row and is read first; at 40
    // lower it starts a second row and comes after a.
    QTest::newRow("20 apart: one row, left to right") << 20.0 << QStringList{"b", "a"};
    QTest::newRow("40 apart: two rows") << 40.0 << QStringList{"a", "b"};
}

void tst_MindmapEdits::card_rows()
{
    QFETCH(double, b_height);
    QFETCH(QStringList, order);
    MindmapFixture f;
    // b stands left of a; only the height decides whether it reads first.
    const QPointF a = f.card_node("a")->pos();
    f.card_node("b")->setPos(a + QPointF(-250, b_height));
    trigger_menu_entry(*f.tab(), f.node_named("S1"), "Set Card Order");
    QCOMPARE(child_names(f.project(), "S1"), order);
}

void tst_MindmapEdits::drag_through_view_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("grabbed");
    // In viewport pixels, not scene units.
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("undo_text");  // empty: nothing on the undo stack
    QTest::addColumn<QStringList>("moved");
    QTest::newRow("three scenes") << QStringList{"S1", "S2", "S3"} << "S1" << QPoint(60, 40) << false
                                  << "Move 3 bubble(s)" << QStringList{"S1", "S2", "S3"};
    // S1 does shift by the 3 pixels, so it counts as moved, but no step is recorded and the
    // rebuild at the end puts it back.
    QTest::newRow("a drag of 3 is no move") << QStringList{"S1"} << "S1" << QPoint(3, 0) << false << ""
                                            << QStringList{"S1"};
    QTest::newRow("a book alone keeps its place without a step")
        << QStringList{"Saga"} << "Saga" << QPoint(80, 0) << false << "" << QStringList{"Saga"};
    // Three bubbles move, yet the text says 2: the book's new place is kept outside the undo
    // stack, so undo does not return it.
    QTest::newRow("a book with scenes: only the scenes go on the stack")
        << QStringList{"Saga", "T1", "T2"} << "Saga" << QPoint(80, 0) << false << "Move 2 bubble(s)"
        << QStringList{"Saga", "T1", "T2"};
    // T1 and T2 are not selected; they move because Ctrl is held over their chapter.
    QTest::newRow("Ctrl+drag carries the subtree") << QStringList{"C2"} << "C2" << QPoint(70, 30) << true
                                                   << "Move bubble and children" << QStringList{"C2", "T1", "T2"};
}

void tst_MindmapEdits::drag_through_view()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, grabbed);
    QFETCH(QPoint, by);
    QFETCH(bool, ctrl);
    QFETCH(QString, undo_text);
    QFETCH(QStringList, moved);
    MindmapFixture f;
    MindmapTab& tab = *f.tab();
    // Done before the starting places are read, so they already include the shift.
    isolate(tab, f.node_named("C2"));
    select(f, selected);
    QHash<QString, QPointF> start;
    // Also watches bubbles outside the selection, which must not move at all.
    for (const QString name : {"Saga", "C2", "S1", "S2", "S3", "T1", "T2"})
        start.insert(name, f.node_named(name)->pos());
    // Pixels divided by the view's scale give scene units: at a scale of 0.5, a drag of 60 pixels
    // moves a bubble by 120.
    const double zoom = tab.view()->transform().m11();
    drag(tab, f.node_named(grabbed), by, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    for (auto it = start.cbegin(); it != start.cend(); ++it) {
        const QPointF now = f.node_named(it.key())->pos();
        QCOMPARE(now != it.value(), moved.contains(it.key()));
        if (moved.contains(it.key()))
            QCOMPARE(now - it.value(), QPointF(by) / zoom);
    }
    QCOMPARE(f.stack().count(), undo_text.isEmpty() ? 0 : 1);
    if (!undo_text.isEmpty()) {
        QCOMPARE(f.stack().undoText(), undo_text);
        f.stack().undo();
    }
    // After an undo and a rebuild, only a book stays where it was dropped.
    tab.rebuild_from_project();
    // The rebuild reads stored places. Undone moves have theirs restored and the 3 pixel drag
    // stored none, so just a dragged book differs from its start.
    for (auto it = start.cbegin(); it != start.cend(); ++it)
        QCOMPARE(f.node_named(it.key())->pos() != it.value(), it.key() == "Saga" && moved.contains("Saga"));
}

void tst_MindmapEdits::shift_drag_rotates_children_as_one_step()
{
    MindmapFixture f;
    MindmapTab& tab = *f.tab();
    StoryNode* chapter = f.node_named("C2");
    isolate(tab, chapter);
    const QPointF pivot = chapter->pos();
    const QPointF t1 = f.node_named("T1")->pos();
    const QPointF t2 = f.node_named("T2")->pos();
    // Straight down from the chapter's centre; with Shift held the chapter serves as a fixed pivot
    // and its children turn.
    drag(tab, chapter, QPoint(0, 120), Qt::ShiftModifier);
    QCOMPARE(chapter->pos(), pivot);
    QVERIFY(f.node_named("T1")->pos() != t1);
    // Turning keeps each child's distance from the chapter.
    QCOMPARE(qRound(QLineF(pivot, f.node_named("T2")->pos()).length()), qRound(QLineF(pivot, t2).length()));
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.stack().undoText(), QStringLiteral("Rotate children"));
    QVERIFY(f.status().startsWith("Rotated 2 bubbles around Chapter 2: C2."));
    // A single undo returns both children, so the turn is not recorded bubble by bubble.
    f.stack().undo();
    QCOMPARE(f.node_named("T1")->pos(), t1);
    QCOMPARE(f.node_named("T2")->pos(), t2);
}

void tst_MindmapEdits::act_to_another_book_marks_project_changed()
{
    MindmapFixture f;
    auto second = std::make_shared<Book>(QStringLiteral("Sequel"));
    // Added straight to the project, so the book has no bubble to click until show_bubbles
    // rebuilds the map.
    f.project().books.append(second);
    f.show_bubbles();
    // Has to follow the setup above: from a clean state, the unsaved mark checked later can only
    // come from moving the act.
    f.window->session()._mark_project_clean();
    QVERIFY(!f.window->session()._is_project_dirty());
    select(f, {"A2"});
    alt_click(*f.tab(), f.node_named("Sequel"));
    QCOMPARE(names_of(second->acts), QStringList{"A2"});
    QCOMPARE(f.stack().count(), 0);  // no undo step records it
    // With an empty stack the mark has to come from the move itself, not from a count of undo
    // steps.
    QVERIFY(f.window->session()._is_project_dirty());
    // Close asks before the move is lost.
    f.fixture.prompts.answers.enqueue(QMessageBox::Cancel);
    // The queued Cancel answers the question, and confirm_save passes it on as false.
    QVERIFY(!f.window->session().confirm_save());
}

TORVEL_TEST_MAIN(tst_MindmapEdits)
#include "tst_mindmap_edits.moc"
