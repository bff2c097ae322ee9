// Objective: the drawing tools make what the writer drew. Every parametric outline stays in its box
// and lies flat in a box without width or height; regular polygons and stars start at the top
// centre; the heart touches all four sides with notch and tip on the centre line; a square or
// circle drag keeps its top-left corner, and a click draws no flat shape. The polygon closes near
// its first point in scene units (at any zoom), even after two points, and an open polygon goes
// when another tool comes. Freehand strokes follow each other, all selected, each drawn from a
// picture of itself; a click or Escape leaves no stroke and no step behind. Inputs are gestures on
// the real canvas of a designer window.
#include "canvas_gestures.h"
#include "designer_window_fixture.h"

#include "designer/left_tool_bar.h"
#include "designer/path_items.h"
#include "designer/tools_drawing.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QtTest>

#include <cmath>

namespace {

// Two data functions walk this list, so a type added here gets one row in the box test and two in
// the flat box test, 17 and 32 rows as it stands. A curved type must also go into the list behind
// `curved`, or it is held to straight sides.
const QStringList SHAPE_TYPES{"rect",     "square",  "ellipse",   "circle",     "pentagon",    "hexagon",
                              "heptagon", "octagon", "nonagon",   "decagon",    "custom_ngon", "heart",
                              "arrow",    "cross",   "lightning", "custom_star"};

// The box every node and handle of the outline lies in.
QRectF outline_bounds(const PolygonGeometry& outline)
{
    // Handles are positions in the outline's own coordinates, not offsets from their node, so they
    // can join the nodes in one polygon. A straight shape's default pair adds the point (0, 0),
    // which is the box's own corner and so never widens the result past the box.
    QPolygonF points(outline.nodes);
    for (const HandlePair& pair : outline.handles)
        points << pair.in << pair.out;
    return points.boundingRect();
}

// Leaves the handles out: a default pair would pull the bounds to (0, 0) even where no node lies
// there.
QRectF node_bounds(const PolygonGeometry& outline) { return QPolygonF(outline.nodes).boundingRect(); }

bool all_finite(const PolygonGeometry& outline)
{
    const QRectF bounds = outline_bounds(outline);
    return std::isfinite(bounds.left()) && std::isfinite(bounds.right()) && std::isfinite(bounds.top())
           && std::isfinite(bounds.bottom());
}

bool fuzzy_point(const QPointF& a, const QPointF& b)
{
    // The bound is absolute, on the sum of both differences. Sines and cosines may give 1e-15
    // where 0 is expected, and a relative comparison such as qFuzzyCompare fails when one side is
    // 0.
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) < 1e-9;
}

}  // namespace

// Qt Test runs each slot ending in _data before the test of the same name, then that test once per
// row. The first group calls shape_outline directly and needs no window; the later tests build
// their own DesignerWindowFixture, so no canvas, scene or undo stack carries over between rows.
class tst_ToolsDrawing : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the call is in force before any designer window is
    // built.
    void initTestCase() { use_staged_program_folder(); }

    void outline_stays_in_its_box_data();
    void outline_stays_in_its_box();
    void flat_box_gives_flat_outline_data();
    void flat_box_gives_flat_outline();
    void regular_outline_starts_at_top_centre_data();
    void regular_outline_starts_at_top_centre();
    void star_alternates_radii_with_handles_on_nodes();
    void heart_touches_every_side();
    void ellipse_handles_follow_the_tangent();

    void shape_drag_sets_its_box_data();
    void shape_drag_sets_its_box();
    void shape_click_draws_nothing_data();
    void shape_click_draws_nothing();
    void shapes_menu_makes_a_shapes_tool();

    void polygon_closes_after_two_points();
    void polygon_closes_in_scene_units_data();
    void polygon_closes_in_scene_units();
    void open_polygon_goes_with_another_tool();

    void strokes_follow_each_other();
    void click_leaves_no_stroke_data();
    void click_leaves_no_stroke();
};

void tst_ToolsDrawing::outline_stays_in_its_box_data()
{
    QTest::addColumn<QString>("type");
    for (const QString& type : SHAPE_TYPES)
        QTest::newRow(qPrintable(type)) << type;
    // A type shape_outline does not know comes out as the plain rectangle, which the last check of
    // the test compares corner by corner.
    QTest::newRow("unknown type") << QStringLiteral("blob");
}

// Nodes lie in the box; straight shapes have no handles, curved ones curves throughout.
void tst_ToolsDrawing::outline_stays_in_its_box()
{
    QFETCH(QString, type);
    const double w = 120;
    const double h = 80;
    // The 7 is the side count read by custom_ngon and the 6 the point count read by custom_star,
    // which makes 12 nodes; both are passed for all types.
    const PolygonGeometry outline = shape_outline(type, w, h, 7, 6);
    QVERIFY(outline.nodes.size() >= 4);
    // The three lists run in parallel: handles[i] belongs to node i, and segment_types[i] to the
    // side from node i to the next one, the last side leading back to node 0. A list of another
    // length would break code that walks them with one index.
    QCOMPARE(outline.handles.size(), outline.nodes.size());
    QCOMPARE(outline.segment_types.size(), outline.nodes.size());
    const QRectF nodes = node_bounds(outline);
    // The 1e-9 of slack takes up rounding in computed corners; the message prints left, top, right
    // and bottom, so a failing row shows which side was crossed.
    QVERIFY2(
        nodes.left() >= -1e-9 && nodes.top() >= -1e-9 && nodes.right() <= w + 1e-9 && nodes.bottom() <= h + 1e-9,
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(nodes.left()).arg(nodes.top()).arg(nodes.right()).arg(nodes.bottom())));
    // The star counts as curved although its sides look straight: its segments are curves whose
    // handles rest on the nodes.
    const bool curved = QStringList{"ellipse", "circle", "heart", "custom_star"}.contains(type);
    for (qsizetype i = 0; i < outline.nodes.size(); ++i) {
        QCOMPARE(outline.segment_types[i], curved ? SegmentType::Curve : SegmentType::Line);
        if (!curved)
            QCOMPARE(outline.handles[i], HandlePair{});
    }
    // The corners run clockwise from the top left. The outer parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    if (type == QLatin1String("rect") || type == QLatin1String("blob"))
        QCOMPARE(outline.nodes, (QList<QPointF>{{0, 0}, {w, 0}, {w, h}, {0, h}}));
}

void tst_ToolsDrawing::flat_box_gives_flat_outline_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSizeF>("box");
    for (const QString& type : SHAPE_TYPES) {
        QTest::newRow(qPrintable(type + " no width")) << type << QSizeF(0, 50);
        QTest::newRow(qPrintable(type + " no height")) << type << QSizeF(50, 0);
    }
}

void tst_ToolsDrawing::flat_box_gives_flat_outline()
{
    QFETCH(QString, type);
    QFETCH(QSizeF, box);
    const PolygonGeometry outline = shape_outline(type, box.width(), box.height(), 5, 5);
    // This comes before the bounds: an empty polygon has a null bounding rectangle, which would
    // pass the width and height checks below without a single node.
    QVERIFY(!outline.nodes.isEmpty());
    QVERIFY(all_finite(outline));
    // Handles are measured too, so a curve whose nodes lie on the line but whose handles leave it
    // fails as well.
    const QRectF bounds = outline_bounds(outline);
    if (box.width() == 0)
        QVERIFY(qFuzzyIsNull(bounds.width()));
    else
        QVERIFY(qFuzzyIsNull(bounds.height()));
}

void tst_ToolsDrawing::regular_outline_starts_at_top_centre_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("n_sides");
    QTest::addColumn<int>("nodes");
    QTest::newRow("custom triangle") << "custom_ngon" << 3 << 3;
    // A side count below three is raised to three, the fewest that enclose an area.
    QTest::newRow("custom below three") << "custom_ngon" << 2 << 3;
    QTest::newRow("custom 12") << "custom_ngon" << 12 << 12;
    // The named polygons carry their own count, so the 0 passed as n_sides must not matter.
    QTest::newRow("pentagon") << "pentagon" << 0 << 5;
    QTest::newRow("decagon") << "decagon" << 0 << 10;
}

// The radius is half the shorter side, about the box's centre.
void tst_ToolsDrawing::regular_outline_starts_at_top_centre()
{
    QFETCH(QString, type);
    QFETCH(int, n_sides);
    QFETCH(int, nodes);
    // With a 100 by 80 box the centre is (50, 40) and the radius 80 / 2 = 40, so the first node is
    // at (50, 40 - 40) = (50, 0). The longer side adds no size: the polygon stays within x 10 to
    // 90.
    const PolygonGeometry outline = shape_outline(type, 100, 80, n_sides);
    QCOMPARE(outline.nodes.size(), nodes);
    QVERIFY(fuzzy_point(outline.nodes.first(), QPointF(50, 0)));
    for (const QPointF& node : outline.nodes)
        QCOMPARE(std::hypot(node.x() - 50, node.y() - 40), 40.0);
    // Clockwise on screen: the second node lies right of the first.
    QVERIFY(outline.nodes[1].x() > 50);
}

void tst_ToolsDrawing::star_alternates_radii_with_handles_on_nodes()
{
    // The fifth argument is the number of points, and a point takes an outer and an inner node, so
    // 5 gives 10 nodes. The side count before it is 0 and plays no part.
    const PolygonGeometry star = shape_outline(QStringLiteral("custom_star"), 100, 100, 0, 5);
    QCOMPARE(star.nodes.size(), 10);
    QVERIFY(fuzzy_point(star.nodes.first(), QPointF(50, 0)));
    for (qsizetype i = 0; i < star.nodes.size(); ++i) {
        const QPointF node = star.nodes[i];
        // Even nodes are tips at the full radius of 50, odd ones the inner corners at half of it,
        // 25.
        QCOMPARE(std::hypot(node.x() - 50, node.y() - 50), i % 2 ? 25.0 : 50.0);
        // A Bezier curve whose control points sit on its ends is a straight line, so the star
        // looks straight while its segments are of type Curve.
        QCOMPARE(star.handles[i].in, node);
        QCOMPARE(star.handles[i].out, node);
        QCOMPARE(star.segment_types[i], SegmentType::Curve);
    }
}

void tst_ToolsDrawing::heart_touches_every_side()
{
    const double w = 90;
    const double h = 70;
    const PolygonGeometry heart = shape_outline(QStringLiteral("heart"), w, h);
    QCOMPARE(heart.nodes.size(), 56);
    // It is the nodes that span the whole box, not merely the curve between them, so the outline
    // has to be scaled by the extent of its nodes.
    QCOMPARE(node_bounds(heart), QRectF(0, 0, w, h));
    // Node 0 is the notch and node 28, half of 56, the tip. Nodes i and 56 - i face each other
    // across the centre line, which is why 14 and 42 are paired below: their x values add up to
    // the width, 90.
    const QPointF notch = heart.nodes[0];
    const QPointF tip = heart.nodes[28];
    QCOMPARE(notch.x(), w / 2);
    // y grows downwards, so the notch lies below the top edge but in the upper half, and the tip
    // at y = h is on the bottom edge.
    QVERIFY(notch.y() > 0 && notch.y() < h / 2);
    QCOMPARE(tip.x(), w / 2);
    QCOMPARE(tip.y(), h);
    // Mirror image about the centre line.
    QCOMPARE(heart.nodes[14].x() + heart.nodes[42].x(), w);
}

// Handles lie on the tangent, a third (0.33) of the way to each neighbouring node.
void tst_ToolsDrawing::ellipse_handles_follow_the_tangent()
{
    const double w = 200;
    const double h = 100;
    const PolygonGeometry ellipse = shape_outline(QStringLiteral("ellipse"), w, h);
    QCOMPARE(ellipse.nodes.size(), 32);
    // The ellipse starts at the right-hand end, unlike the polygons and stars, which start at the
    // top. Its 32 nodes are 11.25 degrees apart.
    QVERIFY(fuzzy_point(ellipse.nodes[0], QPointF(w, h / 2)));
    const QPointF next = ellipse.nodes[1];
    // Node 1 is near (198.1, 59.8), about 9.94 away, so the handles reach 0.33 * 9.94 = 3.28 up
    // and down from (200, 50). The same length serves the `in` handle because the node before is
    // the mirror image of the one after.
    const double to_next = std::hypot(next.x() - w, next.y() - h / 2);
    QVERIFY(fuzzy_point(ellipse.handles[0].out, QPointF(w, h / 2 + 0.33 * to_next)));
    QVERIFY(fuzzy_point(ellipse.handles[0].in, QPointF(w, h / 2 - 0.33 * to_next)));
    // Eight steps of 11.25 degrees make a quarter turn, and it ends at the bottom: the nodes run
    // clockwise on screen.
    QVERIFY(fuzzy_point(ellipse.nodes[8], QPointF(w / 2, h)));
}

void tst_ToolsDrawing::shape_drag_sets_its_box_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("box");  // in the scene
    // The longer side of the drag wins: 40 by 100 grows to 100 by 100 to the right, with the
    // top-left corner kept.
    QTest::newRow("square 40 by 100") << "square" << QPointF(200, 200) << QPointF(240, 300)
                                      << QRectF(200, 200, 100, 100);
    QTest::newRow("circle 100 by 40") << "circle" << QPointF(200, 200) << QPointF(300, 240)
                                      << QRectF(200, 200, 100, 100);
    QTest::newRow("rect keeps both sides")
        << "rect" << QPointF(200, 200) << QPointF(240, 300) << QRectF(200, 200, 40, 100);
    // The drag spans (260, 200) to (300, 300). The square grows from that box's top-left corner,
    // not from the press point, so it reaches x = 360, past where the press was.
    QTest::newRow("square dragged up and left")
        << "square" << QPointF(300, 300) << QPointF(260, 200) << QRectF(260, 200, 100, 100);
}

// The shape ends as the only selection of the Select tool, registered, with one "Add Item" step.
void tst_ToolsDrawing::shape_drag_sets_its_box()
{
    QFETCH(QString, type);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QRectF, box);
    DesignerWindowFixture f;
    f.canvas().set_tool(std::make_unique<ShapesTool>(type));
    gestures::drag(f.canvas(), from, to);

    const QList<PolygonItem*> shapes = gestures::items_of<PolygonItem>(f.scene());
    QCOMPARE(shapes.size(), 1);
    PolygonItem* shape = shapes.first();
    // Position and size are checked apart: the item's pos carries the corner of the box, while its
    // nodes carry the size.
    QCOMPARE(shape->pos(), gestures::landed(f.canvas(), box.topLeft()));
    QCOMPARE(node_bounds(shape->geometry()).size(), box.size());
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{shape});
    QVERIFY(content_tag(*shape).has_value());
    QVERIFY(!shape->nodes_visible());
    // The node markers exist from the start, one per node, and are only hidden until the nodes are
    // edited.
    QCOMPARE(shape->node_items().size(), shape->nodes.size());
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Add Item"));
    QCOMPARE(shape->brush().color(), f.canvas().fill_color);
}

void tst_ToolsDrawing::shape_click_draws_nothing_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::newRow("click") << QPointF(200, 200);
    // This drag is 100 wide and 0 high: one side without length is enough for the shape to go.
    QTest::newRow("drag along a line") << QPointF(300, 200);
}

// A flat shape could be neither seen nor picked: it goes, and so does its step.
void tst_ToolsDrawing::shape_click_draws_nothing()
{
    QFETCH(QPointF, to);
    DesignerWindowFixture f;
    f.canvas().set_tool(std::make_unique<ShapesTool>(QStringLiteral("heart")));
    gestures::drag(f.canvas(), QPointF(200, 200), to);
    QVERIFY(gestures::items_of<PolygonItem>(f.scene()).isEmpty());
    // QUndoStack::count() includes steps that were undone, so 0 means the step was taken off the
    // stack, not just undone.
    QCOMPARE(f.undo_stack.count(), 0);
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
}

void tst_ToolsDrawing::shapes_menu_makes_a_shapes_tool()
{
    DesignerWindowFixture f;
    emit f.window->left_toolbar->shape_tool_requested(QStringLiteral("custom_star"), 7);
    // current_tool() gives a reference to the base type. The pointer form of the cast yields null
    // for another tool, which the next check reports before the fields are read.
    const auto* tool = dynamic_cast<const ShapesTool*>(&f.canvas().current_tool());
    QVERIFY(tool);
    QCOMPARE(tool->name, QStringLiteral("Shapes"));
    QCOMPARE(tool->shape_type, QStringLiteral("custom_star"));
    QCOMPARE(tool->n_points, 7);
    // The fields of `tool` are read before this drag because a finished shape makes the Select
    // tool current, after which the pointer may no longer be valid. Seven points give 14 nodes.
    gestures::drag(f.canvas(), QPointF(100, 100), QPointF(200, 200));
    QCOMPARE(gestures::items_of<PolygonItem>(f.scene()).first()->nodes.size(), 14);
}

void tst_ToolsDrawing::polygon_closes_after_two_points()
{
    DesignerWindowFixture f;
    f.canvas().set_tool_by_class(QStringLiteral("PolygonTool"));
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Polygon"));
    gestures::click(f.canvas(), QPointF(100, 100));
    gestures::click(f.canvas(), QPointF(200, 100));
    QCOMPARE(f.undo_stack.count(), 0);  // an open polygon is no step yet
    // This click is (4, 3) from the first point, near enough to close. It ends the polygon without
    // adding a node, so two nodes remain.
    gestures::click(f.canvas(), QPointF(104, 103));

    const QList<PolygonItem*> polygons = gestures::items_of<PolygonItem>(f.scene());
    QCOMPARE(polygons.size(), 1);
    // The nodes hold the clicked scene points themselves, whereas a dragged shape has its place in
    // pos.
    QCOMPARE(polygons.first()->nodes, (QList<QPointF>{gestures::landed(f.canvas(), QPointF(100, 100)),
                                                      gestures::landed(f.canvas(), QPointF(200, 100))}));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Add Item"));
    QVERIFY(content_tag(*polygons.first()).has_value());
    f.undo_stack.undo();
    QVERIFY(gestures::items_of<PolygonItem>(f.scene()).isEmpty());
}

// The units in the row names are the sum of both offsets: (5, 4) is 9 and (6, 6) is 12. The
// straight-line distance of (6, 6) is only about 8.5, so a limit on that distance would need other
// rows. The limit on the sum lies from 9 up to 12.
void tst_ToolsDrawing::polygon_closes_in_scene_units_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("offset");  // scene units from the first point
    QTest::addColumn<bool>("closes");
    QTest::newRow("zoom 1, 9 units") << 1.0 << QPointF(5, 4) << true;
    QTest::newRow("zoom 1, 12 units") << 1.0 << QPointF(6, 6) << false;
    // At zoom 4 the 9 units are 36 pixels on screen and still close, while 12 units at zoom 0.5
    // are just 6 pixels and do not: a limit in pixels would get both wrong.
    QTest::newRow("zoom 4, 9 units (36 pixels)") << 4.0 << QPointF(5, 4) << true;
    QTest::newRow("zoom 4, 12 units") << 4.0 << QPointF(6, 6) << false;
    QTest::newRow("zoom 0.5, 8 units") << 0.5 << QPointF(4, 4) << true;
    QTest::newRow("zoom 0.5, 12 units (6 pixels)") << 0.5 << QPointF(6, 6) << false;
}

void tst_ToolsDrawing::polygon_closes_in_scene_units()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, offset);
    QFETCH(bool, closes);
    DesignerWindowFixture f;
    f.canvas().scale(zoom, zoom);
    // Brings the points, which lie between 140 and 180, to the middle of the view; at zoom 4 they
    // could otherwise fall outside it.
    f.canvas().centerOn(QPointF(150, 150));
    f.canvas().set_tool(std::make_unique<PolygonTool>());
    const QPointF start(140, 140);
    for (const QPointF& point : {start, QPointF(180, 140), QPointF(160, 170)})
        gestures::click(f.canvas(), point);
    // The fourth click either closes the polygon, leaving three nodes and the Select tool, or
    // becomes a fourth node with the Polygon tool still current.
    gestures::click(f.canvas(), start + offset);
    QCOMPARE(f.canvas().current_tool().name, closes ? SELECT_TOOL : QStringLiteral("Polygon"));
    QCOMPARE(gestures::items_of<PolygonItem>(f.scene()).first()->nodes.size(), closes ? 3 : 4);
}

void tst_ToolsDrawing::open_polygon_goes_with_another_tool()
{
    DesignerWindowFixture f;
    f.canvas().set_tool(std::make_unique<PolygonTool>());
    gestures::click(f.canvas(), QPointF(100, 100));
    gestures::click(f.canvas(), QPointF(200, 100));
    // A move with no button held is enough to add the provisional third node at the pointer.
    gestures::move(f.canvas(), QPointF(150, 180), Qt::NoButton);
    // The static cast holds only while the Polygon tool is current. `open` is not used after the
    // tool changes below, since the polygon goes with the tool.
    const PolygonItem* open = static_cast<const PolygonTool&>(f.canvas().current_tool()).open_polygon();
    QVERIFY(open);
    QCOMPARE(open->nodes.size(), 3);  // the pointer shows where the next point would go
    f.window->left_toolbar->on_tool_selected(QStringLiteral("Select"), QStringLiteral("SelectTool"));
    QVERIFY(gestures::items_of<PolygonItem>(f.scene()).isEmpty());
    QCOMPARE(f.undo_stack.count(), 0);
}

// Each stroke is drawn in the stroke colour and width, keeps the points drawn and stays selected.
void tst_ToolsDrawing::strokes_follow_each_other()
{
    DesignerWindowFixture f;
    f.window->left_toolbar->on_tool_selected(QStringLiteral("Draw"), QStringLiteral("DrawTool"));
    QCOMPARE(f.canvas().current_tool().name, DRAW_TOOL);
    gestures::drag(f.canvas(), QPointF(100, 100), QPointF(160, 130));
    // No tool is set again between the two drags: the Draw tool stays current after a stroke,
    // where the shape tools hand over to Select.
    gestures::drag(f.canvas(), QPointF(300, 100), QPointF(260, 180));

    QCOMPARE(f.canvas().current_tool().name, DRAW_TOOL);
    const QList<PathItem*> strokes = gestures::items_of<PathItem>(f.scene());
    QCOMPARE(strokes.size(), 2);
    for (PathItem* stroke : strokes) {
        QVERIFY(stroke->isSelected());
        QVERIFY(content_tag(*stroke).has_value());
        // One drag leaves three points, counted from the stroke's own pos, so the first is (0, 0)
        // and pos plus the last is where the button was released.
        QCOMPARE(stroke->raw_points.size(), 3);
        QCOMPARE(stroke->raw_points.first(), QPointF(0, 0));
        QCOMPARE(stroke->smoothness, 0);
        QCOMPARE(stroke->pen().color(), DrawTool::STROKE_COLOR);
        QCOMPARE(stroke->pen().widthF(), DrawTool::STROKE_WIDTH);
        // Repainted from a picture of itself at the view's resolution while other items move.
        QCOMPARE(stroke->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
        // The order in which the scene returns the strokes is not relied on: the one starting at x
        // = 100 must end at (160, 130), the one starting at 300 at (260, 180).
        QCOMPARE(stroke->pos() + stroke->raw_points.last(),
                 gestures::landed(f.canvas(), stroke->pos().x() < 200 ? QPointF(160, 130) : QPointF(260, 180)));
    }
    QCOMPARE(f.undo_stack.count(), 2);
}

void tst_ToolsDrawing::click_leaves_no_stroke_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click") << "click";
    QTest::newRow("right release while drawing") << "right";
    QTest::newRow("escape while drawing") << "escape";
}

// Nothing stays behind: no stroke, no step a redo could bring back.
void tst_ToolsDrawing::click_leaves_no_stroke()
{
    QFETCH(QString, gesture);
    DesignerWindowFixture f;
    f.canvas().set_tool(std::make_unique<DrawTool>());
    gestures::press(f.canvas(), QPointF(100, 100));
    QCOMPARE(gestures::items_of<PathItem>(f.scene()).size(), 1);
    // The stroke and its undo step exist from the press on, before a single move. Whatever
    // abandons the stroke therefore has to remove the item and the step together.
    QCOMPARE(f.undo_stack.count(), 1);
    if (gesture == QLatin1String("click")) {
        gestures::release(f.canvas(), QPointF(100, 100));
    } else if (gesture == QLatin1String("right")) {
        // The move gives the stroke some length, so it goes because of the right button and not
        // for being too short.
        gestures::move(f.canvas(), QPointF(150, 150));
        gestures::release(f.canvas(), QPointF(150, 150), {}, Qt::RightButton);
    } else {
        gestures::move(f.canvas(), QPointF(150, 150));
        QTest::keyClick(&f.canvas(), Qt::Key_Escape);
        QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    }
    QVERIFY(gestures::items_of<PathItem>(f.scene()).isEmpty());
    // A plain undo() would leave the count at 1 and the stroke open to redo; the step itself has
    // to leave the stack.
    QCOMPARE(f.undo_stack.count(), 0);
    QVERIFY(!f.undo_stack.canRedo());
}

// The Q_OBJECT class is defined in this .cpp, so the output of moc is included here, after the
// class it refers to.
TORVEL_TEST_MAIN(tst_ToolsDrawing)
#include "tst_tools_drawing.moc"
