// Objective: each designer command is one undo step with its own text; a snapshot scope records
// only what changed and folds nested scopes into one; items the history may bring back stay
// alive when the shared stack drops its oldest step; removal takes companions along and brings
// them back; Glue and Slice turn outlines into polygons with the right styles, stacking and
// layers, and undo brings the sources back.
#include "design_fixtures.h"
#include "designer/connection_line.h"
#include "designer/designer_commands.h"
#include "designer/mind_map_items.h"
#include "designer/page_item.h"
#include "designer/path_boolean.h"
#include "designer/polygon_item.h"
#include "designer/shape_items.h"
#include "session/project_session.h"
#include "support/test_main.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace command_tests {

// Records what joins and leaves the contents, as the content manager would keep it.
class RecordingContents : public ContentRegister {
public:
    // Registering an item again replaces its layer, so the map holds one entry for an item however
    // often undo and redo put it back.
    void register_item(QGraphicsItem& item, const ContentTag& tag) override { layers[&item] = tag.layer_id; }
    void unregister_item(QGraphicsItem& item) override { layers.remove(&item); }
    QHash<QGraphicsItem*, QString> layers;
};

// A connector line between two items, as a mind-map node's link to its parent.
class LinkLine : public QGraphicsLineItem, public RecordingConnector {
public:
    // The line is given only the parent's end. The tests read that end again after an undo, and
    // the update count to see that the line was refreshed.
    explicit LinkLine(BaseItem* end) : RecordingConnector(end) {}
};

// An item that takes others along when it is removed: a page and its spread partner, a node
// and its connector.
class Companioned : public RectItem {
public:
    using RectItem::RectItem;
    // Set by the test, and may name items that name this one in return, as the two pages of a
    // spread do.
    QList<QGraphicsItem*> companions;
    QList<QGraphicsItem*> removal_companions() const override { return companions; }
};

// The scene, undo stack and contents that a command works on, in one place. The commands keep
// references to the scene and a pointer to the contents, so both must outlive whatever is on the
// stack.
struct Board {
    QGraphicsScene scene;
    QUndoStack stack;
    RecordingContents contents;
    // QUndoStack accepts a limit only while it is empty, so it is set before the first push.
    Board() { stack.setUndoLimit(ProjectSession::UNDO_LIMIT); }
    // Deletes the commands while all members are still there. Left to the members' own
    // destruction, the contents would go first, as the last one declared, and the commands would
    // outlive the register they point to.
    ~Board() { stack.clear(); }

    // Makes a rectangle as a four-cornered polygon that the scene owns, and puts the same tag on
    // the item and in the register. Commands that take an item out of the contents and bring it
    // back can then be checked against both.
    PolygonItem* square(const QRectF& r, double z, const QString& layer)
    {
        auto* polygon = new PolygonItem({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        polygon->setZValue(z);
        scene.addItem(polygon);
        const ContentTag tag{QStringLiteral("c1"), layer};
        set_content_tag(*polygon, tag);
        contents.register_item(*polygon, tag);
        return polygon;
    }
};

}  // namespace command_tests

using namespace command_tests;

class tst_DesignerCommands : public QObject {
    Q_OBJECT
private slots:
    void command_texts_data();
    void command_texts();
    void fill_change_is_one_step();
    void nested_scope_pushes_once();
    void exception_pushes_nothing();
    void ninth_step_evicts_first();
    void removal_takes_companions_and_relinks_data();
    void removal_takes_companions_and_relinks();
    void spread_pages_and_mind_map_nodes_leave_together();
    void move_of_group_and_child_records_group();
    void add_push_changes_nothing();
    void cut_hides_and_leaves_content();
    void glue_averages_z();
    void slice_gives_dashed_overlap();
    void slice_keeps_overlap_in_either_order_data();
    void slice_keeps_overlap_in_either_order();
    void douglas_peucker_thins_data();
    void douglas_peucker_thins();
    void components_keep_closed_rings_only();
};

// Each row names the command to build and the text the user sees in the history. "cut" and "slice"
// are different commands with the same text, and the three node rows share one command class.
void tst_DesignerCommands::command_texts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("move") << "move"
                          << "Move";
    QTest::newRow("transform") << "transform"
                               << "Transform";
    QTest::newRow("add") << "add"
                         << "Add Item";
    QTest::newRow("paste") << "paste"
                           << "Paste Items";
    QTest::newRow("remove") << "remove"
                            << "Remove Items";
    QTest::newRow("cut") << "cut"
                         << "Cut";
    QTest::newRow("glue") << "glue"
                          << "Glue";
    QTest::newRow("slice") << "slice"
                           << "Cut";
    QTest::newRow("node moved") << "edit"
                                << "Edit Node";
    QTest::newRow("node gone") << "delete"
                               << "Delete Node";
    QTest::newRow("node added") << "insert"
                                << "Insert Node";
    QTest::newRow("side toggled") << "toggle"
                                  << "Toggle Segment";
}

void tst_DesignerCommands::command_texts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Board board;
    PolygonItem* polygon = board.square({0, 0, 50, 50}, 0, "l1");
    // The square has 4 nodes, so this geometry has 5 and the next one 3. The node command gets one
    // of them as its state afterwards.
    PolygonGeometry more = polygon->geometry();
    more.nodes.append({25, 70});
    PolygonGeometry fewer = polygon->geometry();
    fewer.nodes.removeLast();
    QList<QGraphicsItem*> items{polygon};
    // The command is built but never pushed, so this pointer owns it and deletes it before the
    // board, declared earlier, goes away.
    std::unique_ptr<QUndoCommand> command;
    if (kind == "move")
        command = std::make_unique<MoveCommand>(items, QList<QPointF>{{}}, QList<QPointF>{{}}, board.scene);
    else if (kind == "transform")
        command = std::make_unique<TransformCommand>(items, board.scene);
    else if (kind == "add")
        command = std::make_unique<AddCommand>(polygon, board.scene);
    else if (kind == "paste")
        command = std::make_unique<PasteCommand>(items, board.scene);
    else if (kind == "remove")
        command = std::make_unique<RemoveCommand>(items, board.scene);
    else if (kind == "cut")
        command = std::make_unique<CutCommand>(items, board.scene, &board.contents);
    else if (kind == "glue" || kind == "slice")
        command = std::make_unique<BooleanOpCommand>(QList<PolygonItem*>{polygon},
                                                     kind == "glue" ? BooleanOpCommand::Operation::Glue
                                                                    : BooleanOpCommand::Operation::Slice,
                                                     board.scene, &board.contents);
    else if (kind == "toggle")
        command = std::make_unique<SegmentTypeCommand>(*polygon, polygon->segment_types, polygon->segment_types);
    else
        command = std::make_unique<NodeEditCommand>(*polygon, polygon->geometry(),
                                                    kind == "edit"     ? polygon->geometry()
                                                    : kind == "delete" ? fewer
                                                                       : more);
    QCOMPARE(command->text(), text);
    // QUndoStack tries to merge two commands only if their ids are equal and not -1, so this value
    // keeps two quick moves as two steps.
    QCOMPARE(command->id(), -1);  // no designer command merges with another
}

void tst_DesignerCommands::fill_change_is_one_step()
{
    Board board;
    QList<RectItem*> rects;
    for (int i = 0; i < 3; ++i) {
        auto* rect = new RectItem({0, 0, 20, 20});
        // The fills differ, with red at 0, 10 and 20, so undo has to restore each rectangle's own
        // colour. One colour shared by all would fail the check.
        rect->set_fill_color(QColor(10 * i, 0, 0));
        board.scene.addItem(rect);
        // Selected before the scope opens, which here gets no list of items, unlike the scopes in
        // the tests below.
        rect->setSelected(true);
        rects.append(rect);
    }
    {
        // The scope compares and pushes when it is destroyed, at the closing brace, so the stack
        // may be checked only after the block.
        UndoActionScope step(board.scene, board.stack, QStringLiteral("Change Fill Color"));
        for (RectItem* rect : rects)
            rect->set_fill_color(Qt::blue);
    }
    QCOMPARE(board.stack.count(), 1);
    QCOMPARE(board.stack.text(0), QStringLiteral("Change Fill Color"));
    board.stack.undo();
    // Reads the brush and not the stored colour, so the restored fill must have reached what is
    // painted.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rects[i]->brush().color(), QColor(10 * i, 0, 0));
    board.stack.redo();
    for (RectItem* rect : rects)
        QCOMPARE(rect->brush().color(), QColor(Qt::blue));
    {
        // The rectangles are blue already, so the state before and after is the same and no second
        // step may appear. An empty step would cost the user an undo that does nothing.
        UndoActionScope same(board.scene, board.stack, QStringLiteral("Change Fill Color"));
        for (RectItem* rect : rects)
            rect->set_fill_color(Qt::blue);
    }
    QCOMPARE(board.stack.count(), 1);
}

void tst_DesignerCommands::nested_scope_pushes_once()
{
    Board board;
    auto* rect = new RectItem({0, 0, 20, 20});
    board.scene.addItem(rect);
    // Stays out of the scene until the outer scope is open, so the step has to record its arrival
    // as well as the changes to the first rectangle.
    auto* made = new RectItem({0, 0, 5, 5});
    {
        UndoActionScope outer(board.scene, board.stack, QStringLiteral("Outer"), QList<QGraphicsItem*>{rect});
        rect->set_fill_color(Qt::red);
        {
            // Opened while the outer scope still holds the scene. It pushes nothing itself, and
            // its move becomes part of the outer step, under the outer text.
            UndoActionScope inner(board.scene, board.stack, QStringLiteral("Inner"), QList<QGraphicsItem*>{rect});
            QVERIFY(inner.nested());
            rect->setPos(40, 0);
        }
        board.scene.addItem(made);
        // The scope was opened with a list that names only the first rectangle, so a new item must
        // be handed to it. Undo then takes the item out of the scene.
        outer.add_item(made);
    }
    QCOMPARE(board.stack.count(), 1);
    QCOMPARE(board.stack.text(0), QStringLiteral("Outer"));
    board.stack.undo();
    // One undo reverts both the move made in the inner scope and the fill set in the outer one.
    // The grey two lines below is the fill a new rectangle starts with.
    QCOMPARE(rect->pos(), QPointF());
    QCOMPARE(rect->fill_color, QColor(0xe6, 0xe6, 0xe6));
    // Out of the scene, the item is no longer owned by it. The step has to keep it alive, both for
    // this check and for the redo.
    QVERIFY(!made->scene());
    board.stack.redo();
    QCOMPARE(made->scene(), &board.scene);
    QCOMPARE(rect->pos(), QPointF(40, 0));
}

void tst_DesignerCommands::exception_pushes_nothing()
{
    Board board;
    auto* rect = new RectItem({0, 0, 20, 20});
    board.scene.addItem(rect);
    bool thrown = false;
    try {
        // The throw unwinds the block, so the scope's destructor has run before the catch body
        // starts. It has to notice the exception there and leave the stack alone, though the
        // rectangle did move.
        UndoActionScope step(board.scene, board.stack, QStringLiteral("Edit"), QList<QGraphicsItem*>{rect});
        rect->setPos(10, 10);
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(board.stack.count(), 0);
    // The scene is free for the next step.
    {
        // A scope that ended by an exception must still give up its hold on the scene. Otherwise
        // this one would count as nested and its change would never be pushed.
        UndoActionScope next(board.scene, board.stack, QStringLiteral("Edit"), QList<QGraphicsItem*>{rect});
        QVERIFY(!next.nested());
        rect->setPos(20, 20);
    }
    QCOMPARE(board.stack.count(), 1);
}

void tst_DesignerCommands::ninth_step_evicts_first()
{
    Board board;
    auto* rect = new RectItem({0, 0, 20, 20});
    board.scene.addItem(rect);
    // With the Remove step and the seven moves this makes nine pushes. The stack keeps eight, so
    // the last push deletes this command.
    board.stack.push(new AddCommand(rect, board.scene));
    // From here on the rectangle is in no scene and only the commands hold it. If the Add step
    // deleted it on being dropped, the Remove step would be left with a dangling pointer.
    board.stack.push(new RemoveCommand({rect}, board.scene));
    auto* other = new RectItem({0, 0, 10, 10});
    board.scene.addItem(other);
    for (int i = 0; i < 7; ++i) {
        // The place is read before the move and the command pushed after it, so each step covers
        // one unit: 0 to 1, then 1 to 2, up to 6 to 7.
        const QPointF from = other->pos();
        other->setPos(i + 1, 0);
        board.stack.push(new MoveCommand({other}, {from}, {other->pos()}, board.scene));
    }
    QCOMPARE(board.stack.count(), 8);
    QCOMPARE(board.stack.text(0), QStringLiteral("Remove Items"));
    // The dropped Add step held the rectangle too; the Remove step still brings it back.
    while (board.stack.canUndo())
        board.stack.undo();
    // The eight undos run through the seven moves, which bring the other rectangle back to 0, and
    // then the removal. Reading the size as well shows that the rectangle is a live object.
    QCOMPARE(rect->scene(), &board.scene);
    QCOMPARE(rect->rect(), QRectF(0, 0, 20, 20));
    QCOMPARE(other->pos(), QPointF());
}

void tst_DesignerCommands::removal_takes_companions_and_relinks_data()
{
    // In the second row the partner is both listed and named as a companion, so the command must
    // not remove it, or put it back, twice.
    QTest::addColumn<bool>("partner_listed");
    QTest::newRow("one page of a spread and a node") << false;
    QTest::newRow("both pages listed") << true;
}

void tst_DesignerCommands::removal_takes_companions_and_relinks()
{
    QFETCH(bool, partner_listed);
    Board board;
    auto* parent_node = new RectItem({0, 0, 30, 30});
    auto* child = new Companioned(QRectF(0, 0, 30, 30));
    auto* partner = new Companioned(QRectF(0, 0, 30, 30));
    auto* link = new LinkLine(parent_node);
    for (QGraphicsItem* item : QList<QGraphicsItem*>{parent_node, child, partner, link})
        board.scene.addItem(item);
    child->setPos(100, 0);
    child->setZValue(3);
    partner->setPos(200, 0);
    // Both ends list the line among their connections, while the line itself knows only the parent
    // as its end. Undo has to leave both directions in place.
    child->connections.append(link);
    parent_node->connections.append(link);
    // The child and its partner name each other, so collecting companions of companions has to
    // stop at items it already has. The parent is named by neither and stays in the scene.
    child->companions = {link, partner};
    partner->companions = {child};
    QList<QGraphicsItem*> listed{child};
    if (partner_listed)
        listed.append(partner);
    board.stack.push(new RemoveCommand(listed, board.scene));
    QVERIFY(!child->scene());
    QVERIFY(!partner->scene());
    QVERIFY(!link->scene());
    QCOMPARE(parent_node->scene(), &board.scene);

    // Read after the removal and before the undo, so any increase comes from the undo. Without
    // that refresh, the line could come back drawn to an old place.
    const int updates = link->updates;
    board.stack.undo();
    QCOMPARE(child->scene(), &board.scene);
    QCOMPARE(partner->scene(), &board.scene);
    QCOMPARE(link->scene(), &board.scene);
    QCOMPARE(child->pos(), QPointF(100, 0));
    QCOMPARE(child->zValue(), 3.0);
    QVERIFY(child->connections.contains(link));
    QCOMPARE(link->end, parent_node);
    QVERIFY(link->updates > updates);
    board.stack.redo();
    // A redo has to take the companions out again, not just the items that were listed.
    QVERIFY(!link->scene());
}

// Objective: the kinds that have companions name them: a spread page leaves the scene with its
// partner, a mind-map child with its connector, and undo brings every one back.
void tst_DesignerCommands::spread_pages_and_mind_map_nodes_leave_together()
{
    Board board;
    auto* left = new PageItem;
    auto* right = new PageItem;
    auto* root = new MindMapNode;
    for (QGraphicsItem* item : QList<QGraphicsItem*>{left, right, root})
        board.scene.addItem(item);
    // Only the left page and the child are listed for removal further down. The right page and the
    // connector have to come from the items' own companions.
    left->join_spread(*right);
    MindMapNode* child = root->add_child();
    const QList<ConnectionLine*> lines = child->connector_lines();
    // Checked before lines[0] is used. The list is a copy taken while the child is connected, so
    // the line can still be reached after it has left the scene.
    QCOMPARE(lines.size(), 1);

    board.stack.push(new RemoveCommand({left, child}, board.scene));
    for (QGraphicsItem* item : QList<QGraphicsItem*>{left, right, child, lines[0]})
        QVERIFY(!item->scene());
    QCOMPARE(root->scene(), &board.scene);
    board.stack.undo();
    for (QGraphicsItem* item : QList<QGraphicsItem*>{left, right, child, lines[0]})
        QCOMPARE(item->scene(), &board.scene);
    // Being back in the scene isn't enough: the two pages must still be joined as a spread after
    // the undo.
    QCOMPARE(left->spread_partner(), right);
}

void tst_DesignerCommands::move_of_group_and_child_records_group()
{
    Board board;
    auto* a = new RectItem({0, 0, 10, 10});
    auto* b = new RectItem({0, 0, 10, 10});
    board.scene.addItem(a);
    board.scene.addItem(b);
    QGraphicsItemGroup* group = board.scene.createItemGroup({a, b});
    group->setPos(50, 50);
    // A child's position is relative to its group, so (5, 5) here is (55, 55) in the scene.
    a->setPos(5, 5);
    // The command is told of both moves: the group from (0, 0) to (50, 50) and the child from (0,
    // 0) to (5, 5). As the child's group is in the list too, the child's own entry is dropped, or
    // undo would shift it twice.
    board.stack.push(new MoveCommand({group, a}, {{0, 0}, {0, 0}}, {{50, 50}, {5, 5}}, board.scene));
    board.stack.undo();
    QCOMPARE(group->pos(), QPointF(0, 0));
    QCOMPARE(a->pos(), QPointF(5, 5));  // the child moved only with its group
}

void tst_DesignerCommands::add_push_changes_nothing()
{
    Board board;
    auto* rect = new RectItem({0, 0, 10, 10});
    board.scene.addItem(rect);
    // push() calls redo() at once, though the rectangle is in the scene already. That first redo
    // must leave it there as it is, and only a redo after an undo adds it again.
    board.stack.push(new AddCommand(rect, board.scene));
    QCOMPARE(board.scene.items().size(), 1);
    board.stack.undo();
    QVERIFY(!rect->scene());
    board.stack.redo();
    QCOMPARE(rect->scene(), &board.scene);
}

void tst_DesignerCommands::cut_hides_and_leaves_content()
{
    Board board;
    PolygonItem* polygon = board.square({0, 0, 40, 40}, 1, "l2");
    // The cut takes away both the tag and the register's entry, so the command has to remember the
    // layer itself. After the undo "l2" can come from nowhere else.
    board.stack.push(new CutCommand({polygon}, board.scene, &board.contents));
    QVERIFY(!polygon->isVisible());
    QVERIFY(!content_tag(*polygon));
    QVERIFY(!board.contents.layers.contains(polygon));
    board.stack.undo();
    QVERIFY(polygon->isVisible());
    QCOMPARE(content_tag(*polygon)->layer_id, QStringLiteral("l2"));
    QCOMPARE(board.contents.layers.value(polygon), QStringLiteral("l2"));
}

void tst_DesignerCommands::glue_averages_z()
{
    Board board;
    PolygonItem* a = board.square({0, 0, 100, 100}, 2, "lower");
    PolygonItem* b = board.square({50, 50, 100, 100}, 6, "upper");
    a->set_fill_color(Qt::green);
    // Copied before the push, to compare with the source as it comes back from the undo.
    const PolygonGeometry a_geometry = a->geometry();
    auto* glue = new BooleanOpCommand({a, b}, BooleanOpCommand::Operation::Glue, board.scene, &board.contents);
    // The stack owns the command from here on. The plain pointer stays usable because nothing is
    // pushed after an undo, which would delete it.
    board.stack.push(glue);

    QCOMPARE(glue->results().size(), 1);
    PolygonItem* result = glue->results().first();
    // The mean of the sources' 2 and 6. The fill and the layer are taken from the first source in
    // the list.
    QCOMPARE(result->zValue(), 4.0);
    QCOMPARE(result->fill_color, QColor(Qt::green));
    QCOMPARE(board.contents.layers.value(result), QStringLiteral("lower"));
    QVERIFY(result->isSelected());
    QVERIFY(!a->scene() && !b->scene());
    // The union of the two squares: an L-shaped outline of 8 corners around (100, 100).
    QCOMPARE(result->nodes.size(), 8);
    // The bounding rectangle reaches 1 unit past the shape on every side, for the outline, so it
    // is trimmed before the comparison. The squares span 0 to 100 and 50 to 150, together 0 to
    // 150. Each gives 3 of the 8 corners, and the edges cross at (100, 50) and (50, 100).
    QCOMPARE(result->sceneBoundingRect().adjusted(1, 1, -1, -1), QRectF(0, 0, 150, 150));

    board.stack.undo();
    QCOMPARE(a->scene(), &board.scene);
    QCOMPARE(b->scene(), &board.scene);
    QCOMPARE(a->geometry(), a_geometry);
    QCOMPARE(board.contents.layers.value(a), QStringLiteral("lower"));
    QCOMPARE(board.contents.layers.value(b), QStringLiteral("upper"));
    QVERIFY(!result->scene());
    QVERIFY(!board.contents.layers.contains(result));
    board.stack.redo();
    // Redo must not add a second result to the one from the first run.
    QCOMPARE(glue->results().size(), 1);
}

// Objective: the overlap piece does not depend on which square comes first; Qt may hand back an
// intersection whose outline stops short of its start.
void tst_DesignerCommands::slice_keeps_overlap_in_either_order_data()
{
    QTest::addColumn<bool>("upper_left_first");
    QTest::newRow("upper-left square first") << true;
    QTest::newRow("lower-right square first") << false;
}

void tst_DesignerCommands::slice_keeps_overlap_in_either_order()
{
    QFETCH(bool, upper_left_first);
    Board board;
    PolygonItem* upper_left = board.square({100, 100, 100, 100}, 1, "first");
    PolygonItem* lower_right = board.square({150, 150, 100, 100}, 2, "second");
    const QList<PolygonItem*> order =
        upper_left_first ? QList<PolygonItem*>{upper_left, lower_right} : QList<PolygonItem*>{lower_right, upper_left};
    // The squares span 100 to 200 and 150 to 250 both ways, so they share 150 to 200, a piece of
    // 50 by 50.
    auto* slice = new BooleanOpCommand(order, BooleanOpCommand::Operation::Slice, board.scene, &board.contents);
    board.stack.push(slice);
    const QList<PolygonItem*> pieces = slice->results();
    QCOMPARE(pieces.size(), 3);
    // The overlap is the last piece in either order, after what is left of the two sources, and it
    // is white whatever their fills.
    QCOMPARE(pieces[2]->fill_color, QColor(Qt::white));
    QCOMPARE(pieces[2]->sceneBoundingRect().adjusted(1, 1, -1, -1), QRectF(150, 150, 50, 50));
}

void tst_DesignerCommands::slice_gives_dashed_overlap()
{
    Board board;
    // The first rectangle spans x 0 to 100 and the second 60 to 160. That leaves 0 to 60 of the
    // first, 100 to 160 of the second, and 60 to 100 shared.
    PolygonItem* a = board.square({0, 0, 100, 60}, 1, "first");
    PolygonItem* b = board.square({60, 0, 100, 60}, 1, "second");
    a->set_fill_color(Qt::red);
    b->set_fill_color(Qt::blue);
    auto* slice = new BooleanOpCommand({a, b}, BooleanOpCommand::Operation::Slice, board.scene, &board.contents);
    board.stack.push(slice);

    const QList<PolygonItem*> pieces = slice->results();
    QCOMPARE(pieces.size(), 3);
    // What is left of each source keeps that source's fill and comes in the order the sources were
    // given. The overlap gets a fixed look of its own.
    QCOMPARE(pieces[0]->fill_color, QColor(Qt::red));
    QCOMPARE(pieces[0]->sceneBoundingRect().adjusted(1, 1, -1, -1), QRectF(0, 0, 60, 60));
    QCOMPARE(pieces[1]->fill_color, QColor(Qt::blue));
    QCOMPARE(pieces[1]->sceneBoundingRect().adjusted(1, 1, -1, -1), QRectF(100, 0, 60, 60));
    const PolygonItem* overlap = pieces[2];
    QCOMPARE(overlap->fill_color, QColor(Qt::white));
    QCOMPARE(overlap->outline_color, QColor(Qt::black));
    QCOMPARE(overlap->outline_style, Qt::DashLine);
    QCOMPARE(overlap->outline_width, 2.0);
    // Both sources lie at 1, so the overlap comes out above them and its dashed outline isn't
    // covered. It joins the layer of the second source.
    QCOMPARE(overlap->zValue(), 2.0);
    QCOMPARE(board.contents.layers.value(const_cast<PolygonItem*>(overlap)), QStringLiteral("second"));
    QCOMPARE(overlap->sceneBoundingRect().adjusted(1, 1, -1, -1), QRectF(60, 0, 40, 60));
    board.stack.undo();
    QCOMPARE(a->scene(), &board.scene);
    // The piece is read after it has left the scene, so the command must keep its results alive
    // while they are undone.
    QVERIFY(!pieces[2]->scene());
}

void tst_DesignerCommands::douglas_peucker_thins_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QList<QPointF>>("kept");
    // The inner points lie 0.1 from the line between the ends, well within the tolerance of 1, so
    // both go.
    QTest::newRow("nearly straight") << QList<QPointF>{{0, 0}, {5, 0.1}, {10, -0.1}, {20, 0}} << 1.0
                                     << QList<QPointF>{{0, 0}, {20, 0}};
    // The corner lies about 7.07 from the diagonal between the ends, far over the tolerance of 1,
    // so it stays.
    QTest::newRow("corner kept") << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}} << 1.0
                                 << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}};
    // The ends are kept whatever the tolerance: these two are about 1.41 apart, less than the 5
    // allowed, and still both stay.
    QTest::newRow("two points as they are") << QList<QPointF>{{0, 0}, {1, 1}} << 5.0 << QList<QPointF>{{0, 0}, {1, 1}};
}

void tst_DesignerCommands::douglas_peucker_thins()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, tolerance);
    QFETCH(QList<QPointF>, kept);
    QCOMPARE(douglas_peucker(points, tolerance), kept);
}

void tst_DesignerCommands::components_keep_closed_rings_only()
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 200, 100));  // curves: one closed ring of many points
    // moveTo starts a new subpath, so the line can't be taken for a part of the ellipse. Its last
    // point, (350, 50), isn't its first, so it encloses nothing.
    path.moveTo(300, 0);                      // an open line: no component
    path.lineTo(350, 0);
    path.lineTo(350, 50);
    const QList<PathComponent> components = split_into_components(path);
    QCOMPARE(components.size(), 1);
    const PathComponent& ellipse = components.first();
    QVERIFY(QLineF(ellipse.centre, QPointF(100, 50)).length() < 1);
    // A closed ring has as many segments as nodes, the last one leading back to the first, and all
    // of them must be curves here.
    QCOMPARE(ellipse.geometry.segment_types, QList<SegmentType>(ellipse.geometry.nodes.size(), SegmentType::Curve));
    // Nodes are relative to the component's centre, so they go into the ellipse equation without
    // an offset, with half axes of 100 and 50. A node at (102, 0) gives 0.0404 and passes, while
    // one at (103, 0) gives 0.0609 and fails.
    for (const QPointF& node : ellipse.geometry.nodes)
        QVERIFY(std::abs(std::pow(node.x() / 100, 2) + std::pow(node.y() / 50, 2) - 1) < 0.05);
}

TORVEL_TEST_MAIN(tst_DesignerCommands)

#include "tst_designer_commands.moc"
