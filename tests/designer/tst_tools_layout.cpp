// Objective: the node editor reshapes its polygon the way the writer's hand asks, measured in view
// pixels: Shift deletes a node only above three (selecting the node before) and inserts one within
// 34 pixels of a side but not at 35, a (0, 0) handle counts for nothing, Ctrl smooths a node or
// switches a side, a press near a node selects it, and a node drag lands on the grid and is one
// undo step. Entering needs a polygon ("Select a PolygonItem first."); selecting another polygon
// moves the editor to it, and its markers keep their size on screen at any zoom. The page, spread
// and frame tools drag out named layout items: a click gives a 1 by 1 page or a 100 by 100 frame,
// the second spread is spread2 with its right half beside it, and page3 with page10 make the next
// page page11. Inputs are gestures on the real canvas of a designer window.
#include "canvas_gestures.h"
#include "designer_window_fixture.h"

#include "designer/designer_units.h"
#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/left_tool_bar.h"
#include "designer/page_item.h"
#include "designer/tools_layout.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QtTest>

#include <cmath>

namespace {

// Corners in the polygon's own coordinates, clockwise from the top left. Side i runs from node i
// to the next, so side 0 is the top one, from (0, 0) to (200, 0).
const QList<QPointF> SQUARE_NODES{{0, 0}, {200, 0}, {200, 200}, {0, 200}};
// Three nodes is the fewest the editor leaves. No corner lies near (0, 0), which the test of
// absent handles needs.
const QList<QPointF> TRIANGLE_NODES{{100, 100}, {300, 100}, {200, 300}};
// Not the origin, so item and scene coordinates differ and a test that mixes them up misses by
// (300, 200).
const QPointF POLYGON_POS(300, 200);

// A registered polygon at POLYGON_POS, selected, with the node editor current on it.
PolygonItem* edit_polygon(DesignerWindowFixture& f, const QList<QPointF>& nodes)
{
    // The polygon goes straight into the scene, which owns it from then on, and not through a
    // drawing tool. No undo step arises, so the tests count steps from 0.
    auto* polygon = new PolygonItem(nodes);
    polygon->setPos(POLYGON_POS);
    f.scene().addItem(polygon);
    f.window->content_manager->add_managed_item(polygon);
    // Selection has to come before the tool: the editor takes its polygon from the selection and
    // refuses to start without one. Items selected earlier stay selected at this point.
    polygon->setSelected(true);
    f.canvas().set_tool_by_class(QStringLiteral("NodeEditorTool"));
    return polygon;
}

// Presses are given in scene points, so (100, 0) on the polygon becomes (400, 200).
QPointF on_polygon(const PolygonItem& polygon, const QPointF& item_point) { return polygon.mapToScene(item_point); }

// Returns null when no page has the name; callers check that before they read the page.
PageItem* page_named(const QGraphicsScene& scene, const QString& name)
{
    for (PageItem* page : gestures::items_of<PageItem>(scene))
        if (page->name == name)
            return page;
    return nullptr;
}

}  // namespace

class tst_ToolsLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    // Runs before each test and each data row, so the prompts recorded in one do not count in the
    // next.
    void init() { prompts_ = &ScriptedPrompts::install(); }

    void entering_needs_a_polygon();
    void entering_shows_nodes_and_leaving_hides_them();
    void selecting_another_polygon_edits_it();
    void markers_keep_their_screen_size();
    void shift_on_node_deletes_above_three_data();
    void shift_on_node_deletes_above_three();
    void shift_near_side_inserts_within_reach_data();
    void shift_near_side_inserts_within_reach();
    void absent_handle_counts_for_nothing();
    void ctrl_on_side_switches_it();
    void ctrl_on_node_smooths_it();
    void press_near_node_selects_it_data();
    void press_near_node_selects_it();
    void node_drag_snaps_and_is_one_step();

    void click_without_drag_data();
    void click_without_drag();
    void page_drag_sets_logical_size();
    void second_spread_is_spread2();
    void next_numbered_name_data();
    void next_numbered_name();
    void page_tool_takes_next_number();

private:
    // Points to what install() returned and owns nothing; it is set anew before each test.
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_ToolsLayout::entering_needs_a_polygon()
{
    DesignerWindowFixture f;
    // A selection is there but of the wrong kind: a rectangle must be refused just as an empty
    // selection would be.
    f.add_rect(QPointF(100, 100))->setSelected(true);
    f.window->left_toolbar->on_tool_selected(QStringLiteral("Node Editor"), QStringLiteral("NodeEditorTool"));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QStringLiteral("information"));
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Node Editor"));
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Select a PolygonItem first."));
}

// While nodes are edited the polygon has no selection grips; they come back with the Select tool.
void tst_ToolsLayout::entering_shows_nodes_and_leaving_hides_them()
{
    DesignerWindowFixture f;
    // The rectangle is still selected when edit_polygon selects the polygon, so entering the
    // editor has to cut two selected items down to the polygon alone.
    RectItem* rect = f.add_rect(QPointF(50, 50));
    rect->setSelected(true);
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    QCOMPARE(f.canvas().current_tool().name, NODE_EDITOR_TOOL);
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{polygon});
    QCOMPARE(static_cast<NodeEditorTool&>(f.canvas().current_tool()).editing_item, polygon);
    QVERIFY(polygon->nodes_visible());
    // Entering selects node 0 at once; -1, checked further down, means that no node is selected.
    QCOMPARE(polygon->selected_node_idx, 0);
    QVERIFY(!f.canvas().selection_handler());

    f.canvas().set_tool(std::make_unique<SelectTool>());
    QVERIFY(!polygon->nodes_visible());
    QCOMPARE(polygon->selected_node_idx, -1);
    // The polygon stayed selected throughout, so the Select tool has something to put its grips
    // on.
    QVERIFY(f.canvas().selection_handler());
}

// Selecting another polygon while nodes are edited moves the editor to it; the first one's nodes go.
void tst_ToolsLayout::selecting_another_polygon_edits_it()
{
    DesignerWindowFixture f;
    PolygonItem* first = edit_polygon(f, SQUARE_NODES);
    auto* second = new PolygonItem(TRIANGLE_NODES);
    f.scene().addItem(second);
    f.window->content_manager->add_managed_item(second);
    // For a moment nothing is selected. The editor has to outlast that, since no tool is set again
    // before the second polygon is selected, and the cast below counts on it being current.
    f.scene().clearSelection();
    second->setSelected(true);

    QCOMPARE(static_cast<NodeEditorTool&>(f.canvas().current_tool()).editing_item, second);
    QVERIFY(second->nodes_visible());
    QCOMPARE(second->selected_node_idx, 0);
    QVERIFY(!first->nodes_visible());
    QCOMPARE(first->selected_node_idx, -1);
    QVERIFY(!f.canvas().selection_handler());
}

// Ctrl+wheel zooms; the node markers stay 8 pixels wide on screen.
void tst_ToolsLayout::markers_keep_their_screen_size()
{
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    // Taken at zoom 1, where a scene unit is a pixel. At zoom 2 the same marker has to be half as
    // wide in scene units.
    const double before = polygon->node_items().first()->rect().width();
    QWidget* viewport = f.canvas().viewport();
    const QPoint centre = viewport->rect().center();
    for (int notch = 0; notch < 5; ++notch) {
        // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the viewport
        // because a scroll area receives its mouse and wheel input there.
        QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    const double zoom = f.canvas().transform().m11();
    // Without this check the width comparison would also pass if the wheel had done nothing and
    // the zoom were still 1.
    QVERIFY(zoom > 1.5);
    // The marker is fetched again rather than kept from before the zoom, so the check holds even
    // if the markers were rebuilt.
    QCOMPARE(polygon->node_items().first()->rect().width() * zoom, before);
}

void tst_ToolsLayout::shift_on_node_deletes_above_three_data()
{
    QTest::addColumn<QList<QPointF>>("nodes");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("count_after");
    QTest::addColumn<int>("selected_after");
    // With three nodes the press removes nothing but still selects the node it hit, so node 1 is
    // selected afterwards.
    QTest::newRow("triangle keeps its corners") << TRIANGLE_NODES << 1 << 3 << 1;
    QTest::newRow("square, node 2") << SQUARE_NODES << 2 << 3 << 1;
    // Node 0 has no node before it, so the selection stays at index 0, which is now the former
    // node 1 at (200, 0).
    QTest::newRow("square, node 0") << SQUARE_NODES << 0 << 3 << 0;
}

void tst_ToolsLayout::shift_on_node_deletes_above_three()
{
    QFETCH(QList<QPointF>, nodes);
    QFETCH(int, pressed);
    QFETCH(int, count_after);
    QFETCH(int, selected_after);
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, nodes);
    gestures::click(f.canvas(), on_polygon(*polygon, nodes[pressed]), Qt::ShiftModifier);

    QCOMPARE(polygon->nodes.size(), count_after);
    QCOMPARE(polygon->selected_node_idx, selected_after);
    QVERIFY(polygon->isSelected());
    QVERIFY(polygon->nodes_visible());
    QList<QPointF> expected = nodes;
    if (count_after < nodes.size())
        expected.removeAt(pressed);
    QCOMPARE(polygon->nodes, expected);
    QCOMPARE(f.undo_stack.count(), count_after < nodes.size() ? 1 : 0);
    // undo() on an empty QUndoStack does nothing, so the last comparison holds for the triangle
    // too, where no step was made.
    f.undo_stack.undo();
    QCOMPARE(polygon->nodes, nodes);
}

void tst_ToolsLayout::shift_near_side_inserts_within_reach_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("pixels");  // above the middle of the top side
    QTest::addColumn<bool>("inserts");
    QTest::newRow("34 pixels") << 1.0 << 34.0 << true;
    QTest::newRow("35 pixels") << 1.0 << 35.0 << false;
    // At zoom 2 the 34 pixels are 17 units and the 35 are 17.5. A reach measured in scene units
    // would accept both.
    QTest::newRow("34 pixels at zoom 2") << 2.0 << 34.0 << true;
    QTest::newRow("35 pixels at zoom 2") << 2.0 << 35.0 << false;
}

void tst_ToolsLayout::shift_near_side_inserts_within_reach()
{
    QFETCH(double, zoom);
    QFETCH(double, pixels);
    QFETCH(bool, inserts);
    DesignerWindowFixture f;
    f.canvas().scale(zoom, zoom);
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    // Dividing by the zoom turns view pixels into item units. The press is above the middle of a
    // side 200 long, so no node is near enough to be taken for the target instead.
    gestures::click(f.canvas(), on_polygon(*polygon, QPointF(100, -pixels / zoom)), Qt::ShiftModifier);

    QCOMPARE(polygon->nodes.size(), inserts ? 5 : 4);
    if (inserts) {
        // The new node lands on the side, straight below the press, not at the press itself. It
        // sits between the old nodes 0 and 1, so it takes index 1 and becomes the selected node.
        QCOMPARE(polygon->nodes[1], QPointF(100, 0));
        QCOMPARE(polygon->selected_node_idx, 1);
        QCOMPARE(f.undo_stack.count(), 1);
    } else {
        QCOMPARE(f.undo_stack.count(), 0);
    }
}

// A curve whose handles are (0, 0) runs straight between its nodes, and the origin draws no press.
void tst_ToolsLayout::absent_handle_counts_for_nothing()
{
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, TRIANGLE_NODES);
    // As a record may hold them: the polygon's own rebuilds would fill in handles of their own.
    polygon->handles = QList<HandlePair>(3);
    polygon->segment_types[0] = SegmentType::Curve;
    // The lists were written directly and not through set_geometry, so the path has to be rebuilt
    // by hand before the clicks.
    polygon->_rebuild_path();

    // The press is about 7 pixels from (0, 0) and some 134 from the nearest corner. If an absent
    // handle counted as a point at the origin, this press would be near it.
    gestures::click(f.canvas(), on_polygon(*polygon, QPointF(5, 5)), Qt::ShiftModifier);
    QCOMPARE(polygon->nodes.size(), 3);
    QCOMPARE(f.undo_stack.count(), 0);

    gestures::click(f.canvas(), on_polygon(*polygon, QPointF(200, 80)), Qt::ShiftModifier);
    QCOMPARE(polygon->nodes.size(), 4);
    // Taken as real control points, two (0, 0) handles would bend the side through (50, 25) at its
    // middle. A y of exactly 100 shows that it runs straight from (100, 100) to (300, 100), and x
    // has 3 units of play around the press.
    QCOMPARE(polygon->nodes[1].y(), 100.0);
    QVERIFY(std::abs(polygon->nodes[1].x() - 200) < 3);
}

void tst_ToolsLayout::ctrl_on_side_switches_it()
{
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    gestures::click(f.canvas(), on_polygon(*polygon, QPointF(100, -10)), Qt::ControlModifier);
    QCOMPARE(polygon->segment_types[0], SegmentType::Curve);
    // The side from node 0 to node 1 is shaped by the `out` handle of node 0 and the `in` handle
    // of node 1, so switching to Curve has to fill in a handle at the far node too.
    QVERIFY(!is_absent_handle(polygon->handles[1].in));
    // handle_items gives pointers, so `out` is tested before it is asked whether it is visible.
    const auto [in, out] = polygon->handle_items(0);
    QVERIFY(out && out->isVisible());  // node 0 is the selected node
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Toggle Segment"));
    f.undo_stack.undo();
    QCOMPARE(polygon->segment_types[0], SegmentType::Line);
}

void tst_ToolsLayout::ctrl_on_node_smooths_it()
{
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    QList<HandlePair> handles(4);
    // Node 0 is at (0, 0), so these positions are also the vectors from the node: `in` points
    // down, `out` to the right, both 50 long.
    handles[0] = {QPointF(0, 50), QPointF(50, 0)};  // a right angle at node 0
    // Sides 3 and 0 meet at node 0 and are both curves, so both handles take part in the outline.
    const PolygonGeometry kinked{
        SQUARE_NODES, handles, {SegmentType::Curve, SegmentType::Line, SegmentType::Line, SegmentType::Curve}};
    polygon->set_geometry(kinked);

    gestures::click(f.canvas(), on_polygon(*polygon, SQUARE_NODES[0]), Qt::ControlModifier);
    const HandlePair smoothed = polygon->handles[0];
    // The cross product is 0 when both handles lie on one line through the node. Before the click
    // it is 0 * 0 - 50 * 50 = -2500.
    const double cross = smoothed.in.x() * smoothed.out.y() - smoothed.in.y() * smoothed.out.x();
    QVERIFY(std::abs(cross) < 1e-9);
    // Smoothing turns the `out` handle but keeps its length.
    QCOMPARE(std::hypot(smoothed.out.x(), smoothed.out.y()), 50.0);
    // Only the click is a step: set_geometry above left nothing on the stack, so one undo leads
    // back to the kinked handles.
    QCOMPARE(f.undo_stack.count(), 1);
    f.undo_stack.undo();
    QCOMPARE(polygon->handles[0], handles[0]);
}

// The pixels in the row names are the sum of both offsets: 15 + 10 = 25 is within reach and 20 +
// 12 = 32 is not. The second row keeps node 0, which was selected on entering, so a miss changes
// nothing.
void tst_ToolsLayout::press_near_node_selects_it_data()
{
    QTest::addColumn<QPointF>("offset");  // view pixels from node 2
    QTest::addColumn<int>("selected");
    QTest::newRow("25 pixels") << QPointF(15, 10) << 2;
    QTest::newRow("32 pixels") << QPointF(20, 12) << 0;
}

void tst_ToolsLayout::press_near_node_selects_it()
{
    QFETCH(QPointF, offset);
    QFETCH(int, selected);
    DesignerWindowFixture f;
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    gestures::click(f.canvas(), on_polygon(*polygon, SQUARE_NODES[2] + offset));
    QCOMPARE(polygon->selected_node_idx, selected);
    QCOMPARE(polygon->nodes, SQUARE_NODES);
    // Selecting a node changes no geometry and must not become a step.
    QCOMPARE(f.undo_stack.count(), 0);
}

void tst_ToolsLayout::node_drag_snaps_and_is_one_step()
{
    DesignerWindowFixture f;
    f.canvas().toggle_snap(true);
    const double grid = f.canvas().get_grid_size();
    PolygonItem* polygon = edit_polygon(f, SQUARE_NODES);
    const QPointF node = on_polygon(*polygon, SQUARE_NODES[2]);
    gestures::drag(f.canvas(), node, node + QPointF(23, 31));

    const QPointF landed_at = polygon->mapToScene(polygon->nodes[2]);
    // Snapping is done in scene coordinates, so the node is mapped to the scene first; a landed
    // point that is already on the grid equals its own rounding.
    QCOMPARE(landed_at, QPointF(std::round(landed_at.x() / grid) * grid, std::round(landed_at.y() / grid) * grid));
    // Rounding to the nearest line moves the point by at most half a grid step along either axis,
    // about 0.71 of a step in all. This rules out a node that sits on the grid but far from the
    // pointer.
    QVERIFY(QLineF(landed_at, node + QPointF(23, 31)).length() < grid);
    QCOMPARE(f.undo_stack.count(), 1);
    f.undo_stack.undo();
    QCOMPARE(polygon->nodes, SQUARE_NODES);
    f.undo_stack.redo();
    // The redo has to bring back the snapped position, not the raw one under the pointer.
    QCOMPARE(polygon->mapToScene(polygon->nodes[2]), landed_at);
}

void tst_ToolsLayout::click_without_drag_data()
{
    QTest::addColumn<QString>("tool_class");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("page") << "PageTool"
                          << "page1" << QSizeF(1, 1);
    QTest::newRow("frame") << "FrameTool"
                           << "frame1" << QSizeF(100, 100);
}

// The item is registered with the layout, the only selection of the Select tool, one step.
void tst_ToolsLayout::click_without_drag()
{
    QFETCH(QString, tool_class);
    QFETCH(QString, name);
    QFETCH(QSizeF, size);
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    f.canvas().set_tool_by_class(tool_class);
    gestures::click(f.canvas(), QPointF(400, 300));

    const QList<QGraphicsItem*> selected = f.scene().selectedItems();
    QCOMPARE(selected.size(), 1);
    // Pages and frames are both RectItems, so one test can read the name, size, mode and id of
    // either.
    auto* item = dynamic_cast<RectItem*>(selected.first());
    QVERIFY(item);
    QCOMPARE(item->item_name(), name);
    QCOMPARE(item->rect().size(), size);
    QCOMPARE(item->pos(), gestures::landed(f.canvas(), QPointF(400, 300)));
    QCOMPARE(item->mode, LAYOUT_MODE);
    // The manager keeps its items by id, while the layout refers to them by name, so both are
    // checked.
    QVERIFY(f.window->layout_manager->managed_items.contains(item->id));
    QVERIFY(f.window->layout_manager->current_layout()->references(name));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Add Item"));
}

void tst_ToolsLayout::page_drag_sets_logical_size()
{
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    f.canvas().set_tool(std::make_unique<PageTool>());
    // Dragged up and to the left, so the release point becomes the page's corner and the size is
    // 400 - 300 by 400 - 256, that is 100 by 144.
    gestures::drag(f.canvas(), QPointF(400, 400), QPointF(300, 256));

    // value(0) gives null for an empty selection where indexing would go out of range, and the
    // cast passes the null on to the check below.
    auto* page = dynamic_cast<PageItem*>(f.scene().selectedItems().value(0));
    QVERIFY(page);
    QCOMPARE(page->pos(), gestures::landed(f.canvas(), QPointF(300, 256)));
    QCOMPARE(page->rect().size(), QSizeF(100, 144));
    QCOMPARE(page->unit, QStringLiteral("mm"));
    // The logical size is the drawn size converted to the page's unit, so it has to follow from
    // the drag and not from a default page format.
    QCOMPARE(page->logical_width, _from_px(100, QStringLiteral("mm"), 72));
    QCOMPARE(page->logical_height, _from_px(144, QStringLiteral("mm"), 72));
    QCOMPARE(page->logical_margins, PageMargins{});
}

// Both halves are paired, mirrored, 10 units apart, selected, and each is one "Add Item" step.
void tst_ToolsLayout::second_spread_is_spread2()
{
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    f.canvas().set_tool(std::make_unique<SpreadTool>());
    gestures::drag(f.canvas(), QPointF(100, 100), QPointF(200, 250));
    QVERIFY(page_named(f.scene(), QStringLiteral("spread1")));
    QVERIFY(page_named(f.scene(), QStringLiteral("spread1-right_side_of_spread")));
    // The first spread handed over to the Select tool, so the second one needs the Spread tool
    // again.
    f.canvas().set_tool_by_class(QStringLiteral("SpreadTool"));
    gestures::drag(f.canvas(), QPointF(500, 100), QPointF(620, 280));

    PageItem* left = page_named(f.scene(), QStringLiteral("spread2"));
    PageItem* right = page_named(f.scene(), QStringLiteral("spread2-right_side_of_spread"));
    QVERIFY(left && right);
    QVERIFY(left->is_spread && left->is_left);
    QVERIFY(right->is_spread && !right->is_left);
    QCOMPARE(left->spread_partner(), right);
    QCOMPARE(right->spread_partner(), left);
    QCOMPARE(left->rect().size(), QSizeF(120, 180));
    QCOMPARE(right->rect().size(), left->rect().size());
    // The left half is 120 wide with its corner where the drag began, so the right half starts 120
    // plus the gap of 10 further on, 130 to the right at the same height.
    QCOMPARE(right->pos(), left->pos() + QPointF(120 + PageItem::SPREAD_GAP, 0));
    QCOMPARE(right->logical_width, left->logical_width);
    // Mirrored means that the inner margins match: the left margin of the right page is the right
    // margin of the left page.
    QCOMPARE(right->margins.left, left->margins.right);
    QVERIFY(left->isSelected() && right->isSelected());
    // Two spreads with two halves each make four steps, so undoing a whole spread takes two undos.
    QCOMPARE(f.undo_stack.count(), 4);
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QVERIFY(f.window->layout_manager->current_layout()->references(right->name));
}

void tst_ToolsLayout::next_numbered_name_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    // The next number is the highest found plus one, so the gap at 4 is not filled. Numbers are
    // compared as numbers: as text, page3 would come after page10.
    QTest::newRow("page3 and page10") << QStringList{"page3", "page10"} << "page"
                                      << ""
                                      << "page11";
    QTest::newRow("none yet") << QStringList{} << "page"
                              << ""
                              << "page1";
    // page7 and spread4 have another prefix, and frame2x goes on after its number, so nothing
    // counts and numbering starts at 1.
    QTest::newRow("other prefixes do not count") << QStringList{"page7", "frame2x", "spread4"} << "frame"
                                                 << ""
                                                 << "frame1";
    QTest::newRow("spreads count their right halves")
        << QStringList{"spread1", "spread1-right_side_of_spread"} << "spread"
        << "-right_side_of_spread"
        << "spread2";
    // With a suffix given, the names that end in it set the number: the highest is 1, so spread2
    // comes next. That name is taken, hence the (2); had spread2 itself been counted, the result
    // would be spread3.
    QTest::newRow("a name still taken") << QStringList{"spread1-right_side_of_spread", "spread2"} << "spread"
                                        << "-right_side_of_spread"
                                        << "spread2 (2)";
}

void tst_ToolsLayout::next_numbered_name()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    // The name depends on the scene alone, so a bare scene will do; it owns the pages added to it.
    QGraphicsScene scene;
    for (const QString& name : pages)
        scene.addItem(new PageItem(210, 297, PageMargins{}, QStringLiteral("mm"), 72, name));
    // The leading :: is needed because this test has the same name as the function and would hide
    // it.
    QCOMPARE(::next_numbered_name(scene, prefix, suffix), expected);
}

void tst_ToolsLayout::page_tool_takes_next_number()
{
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    // The pages are put in the scene without being registered with the layout manager, so the tool
    // has to find their numbers in the scene itself.
    for (const QString& name : {QStringLiteral("page3"), QStringLiteral("page10")})
        f.scene().addItem(new PageItem(210, 297, PageMargins{}, QStringLiteral("mm"), 72, name));
    f.canvas().set_tool(std::make_unique<PageTool>());
    gestures::drag(f.canvas(), QPointF(1000, 100), QPointF(1100, 200));
    QVERIFY(page_named(f.scene(), QStringLiteral("page11")));
}

TORVEL_TEST_MAIN(tst_ToolsLayout)
#include "tst_tools_layout.moc"
