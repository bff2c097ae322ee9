/*
 * Turns mouse gestures into vector items: polygons from single presses, strokes from a drag, and
 * parametric shapes from a dragged box. The shape functions depend only on a type, a box size and
 * counts, so the shape tool computes the whole outline anew for each move instead of scaling an
 * item. Each tool holds its unfinished item in a pointer that is null between gestures, and that
 * pointer is cleared before the finishing steps run. This order matters because the polygon and
 * shape tools finish by switching to Select, which ends them, while the freehand tool stays
 * current for the next stroke.
 */
#include "designer/tools_drawing.h"

#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/designer_log.h"
#include "designer/draw_main_window.h"
#include "designer/path_items.h"
#include "designer/tool_creation.h"

#include <QGraphicsScene>
#include <QHash>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// With a neighbour 100 units away the handle lies 33 units from its node.
constexpr double HANDLE_REACH = 0.33;  // of the distance to the neighbouring node
constexpr int ELLIPSE_NODES = 32;
constexpr int HEART_SAMPLES = 56;

// A node of a smooth outline with the direction the outline runs through it.
struct TangentNode {
    // A node in the coordinates of the outline's box, except in the heart's first pass, where it
    // is in the units of the curve.
    QPointF node;
    // Only the direction counts, as smooth_outline normalises it. A zero tangent puts both handles
    // on the node and so leaves a corner there.
    QPointF tangent;
};

// Gives each node a default handle pair and a Line segment, so that the three lists have the same
// length.
PolygonGeometry straight_outline(const QList<QPointF>& nodes)
{
    return {nodes, QList<HandlePair>(nodes.size()), QList<SegmentType>(nodes.size(), SegmentType::Line)};
}

QPointF unit_vector(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    // A zero vector stays zero instead of being divided by its length; star nodes and outlines in
    // a flat box depend on this.
    return length > 0 ? v / length : QPointF();
}

// Every segment a curve whose handles lie on the tangent, a third of the way to each neighbour.
PolygonGeometry smooth_outline(const QList<TangentNode>& points)
{
    PolygonGeometry outline;
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF node = points[i].node;
        const QPointF u = unit_vector(points[i].tangent);
        // The outline is closed, so neighbours wrap around: the last node is followed by node 0.
        // Adding n below keeps the index of the previous node from going negative; for i = 0 and n
        // = 32 it gives 31.
        const double to_next = QLineF(node, points[(i + 1) % n].node).length();
        const double from_previous = QLineF(points[(i - 1 + n) % n].node, node).length();
        outline.nodes.append(node);
        // The pair is the incoming handle, then the outgoing one. For a node at (0, 0) running to
        // the right, with the previous node 30 away and the next 60 away, they lie at (-9.9, 0)
        // and (19.8, 0).
        outline.handles.append({node - u * HANDLE_REACH * from_previous, node + u * HANDLE_REACH * to_next});
    }
    outline.segment_types = QList<SegmentType>(n, SegmentType::Curve);
    return outline;
}

// `count` points around the box's centre, the first at the top, clockwise on screen; odd points
// at `odd_radius` times the radius.
QList<QPointF> star_points(double w, double h, int count, double odd_radius = 1.0)
{
    const QPointF centre(w / 2, h / 2);
    // The shorter side sets the radius, so the figure is never stretched: in a box of 200 by 100
    // it has radius 50 around (100, 50).
    const double radius = std::min(w, h) / 2;
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        // Since y grows downwards, the start at minus a quarter turn is the top, and growing
        // angles run clockwise. Four points in a box of 100 by 100 come out as (50, 0), (100, 50),
        // (50, 100) and (0, 50).
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / count;
        const double r = i % 2 ? radius * odd_radius : radius;
        points.append(centre + r * QPointF(std::cos(angle), std::sin(angle)));
    }
    return points;
}

PolygonGeometry ellipse_outline(double w, double h)
{
    QList<TangentNode> points;
    for (int i = 0; i < ELLIPSE_NODES; ++i) {
        const double theta = 2 * std::numbers::pi * i / ELLIPSE_NODES;
        // The second point is the derivative of the first by theta, which is the direction of
        // travel. The first node is the middle of the right side, (w, h / 2).
        points.append({QPointF(w / 2 + w / 2 * std::cos(theta), h / 2 + h / 2 * std::sin(theta)),
                       QPointF(-w / 2 * std::sin(theta), h / 2 * std::cos(theta))});
    }
    return smooth_outline(points);
}

// The classic heart curve, stretched to fill the box; y of the curve points up, the box's down.
PolygonGeometry heart_outline(double w, double h)
{
    QList<TangentNode> curve;
    for (int i = 0; i < HEART_SAMPLES; ++i) {
        const double t = 2 * std::numbers::pi * i / HEART_SAMPLES;
        const double s = std::sin(t);
        // Again the second point is the derivative of the first. At t = 0 both its parts are zero,
        // so the node in the notch at the top gets its handles on itself and stays a corner.
        curve.append(
            {QPointF(16 * s * s * s, 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)),
             QPointF(48 * s * s * std::cos(t),
                     -13 * s + 10 * std::sin(2 * t) + 6 * std::sin(3 * t) + 4 * std::sin(4 * t))});
    }
    // minmax_element returns iterators that are dereferenced below, so the curve may not be empty
    // and may not change in between.
    const auto [min_x, max_x] = std::minmax_element(
        curve.cbegin(), curve.cend(), [](const auto& a, const auto& b) { return a.node.x() < b.node.x(); });
    const auto [min_y, max_y] = std::minmax_element(
        curve.cbegin(), curve.cend(), [](const auto& a, const auto& b) { return a.node.y() < b.node.y(); });
    const double left = min_x->node.x();
    const double top = max_y->node.y();
    // The fallback of 1.0 keeps the divisions below from dividing by zero.
    const double range_x = max_x->node.x() - left > 0 ? max_x->node.x() - left : 1.0;
    const double range_y = top - min_y->node.y() > 0 ? top - min_y->node.y() : 1.0;
    QList<TangentNode> fitted;
    // The nodes are shifted and scaled, but the tangents are only scaled, as a direction has no
    // position; both have y flipped. The curve runs from -16 to 16 in x, so its axis at x = 0
    // lands on 16 / 32 of the width, the middle of the box.
    for (const TangentNode& point : std::as_const(curve))
        fitted.append({QPointF((point.node.x() - left) / range_x * w, (top - point.node.y()) / range_y * h),
                       QPointF(point.tangent.x() / range_x * w, -point.tangent.y() / range_y * h)});
    return smooth_outline(fitted);
}

// Stretches corners given as fractions of the box, so (0.5, 0.05) in a box of 200 by 100 becomes
// (100, 5).
QList<QPointF> box_points(const QList<QPointF>& fractions, double w, double h)
{
    QList<QPointF> points;
    for (const QPointF& f : fractions)
        points.append(QPointF(f.x() * w, f.y() * h));
    return points;
}

QList<QPointF> cross_points(double w, double h)
{
    // Half the width of an arm, taken from the shorter side so that both arms are equally thick.
    // In a box of 100 by 100 it is 18 and the upright arm runs from x = 32 to 68.
    const double a = 0.18 * std::min(w, h);
    const double cx = w / 2;
    const double cy = h / 2;
    return {{cx - a, 0}, {cx + a, 0}, {cx + a, cy - a}, {w, cy - a}, {w, cy + a}, {cx + a, cy + a},
            {cx + a, h}, {cx - a, h}, {cx - a, cy + a}, {0, cy + a}, {0, cy - a}, {cx - a, cy - a}};
}

// value() gives 0 for a name that is not listed, which lets shape_outline go on to its other
// types.
const QHash<QString, int> REGULAR_SIDES{{QStringLiteral("pentagon"), 5}, {QStringLiteral("hexagon"), 6},
                                        {QStringLiteral("heptagon"), 7}, {QStringLiteral("octagon"), 8},
                                        {QStringLiteral("nonagon"), 9},  {QStringLiteral("decagon"), 10}};

void set_outline(PolygonItem& polygon, const PolygonGeometry& outline)
{
    polygon.nodes = outline.nodes;
    polygon.handles = outline.handles;
    polygon.segment_types = outline.segment_types;
    // The path is derived from the three lists, so it is rebuilt only once all of them belong to
    // the same outline.
    polygon._rebuild_path();
}

bool left_button(const QMouseEvent* event) { return event->button() == Qt::LeftButton; }

QPointF snapped_scene_pos(const CanvasView& view, const QMouseEvent* event)
{
    return Tool::snap_pos(view.mapToScene(event->pos()), view);
}

void style_from_canvas(BaseItem& item, const CanvasView& view)
{
    item.set_fill_color(view.fill_color);
    item.set_outline_color(view.outline_color);
    item.set_outline_width(view.outline_width);
    item.set_outline_style(view.outline_style);
}

}  // namespace

PolygonGeometry shape_outline(const QString& shape_type, double w, double h, int n_sides, int n_points)
{
    if (const int sides = REGULAR_SIDES.value(shape_type); sides > 0)
        return straight_outline(star_points(w, h, sides));
    // The count is raised to 3 here, so the default of 0 sides gives a triangle.
    if (shape_type == QLatin1String("custom_ngon"))
        return straight_outline(star_points(w, h, std::max(3, n_sides)));
    if (shape_type == QLatin1String("ellipse") || shape_type == QLatin1String("circle"))
        return ellipse_outline(w, h);
    if (shape_type == QLatin1String("heart"))
        return heart_outline(w, h);
    if (shape_type == QLatin1String("arrow"))
        return straight_outline(box_points(
            {{0.15, 0.9}, {0.15, 0.55}, {0, 0.55}, {0.5, 0.05}, {1, 0.55}, {0.85, 0.55}, {0.85, 0.9}}, w, h));
    if (shape_type == QLatin1String("cross"))
        return straight_outline(cross_points(w, h));
    if (shape_type == QLatin1String("lightning"))
        return straight_outline(
            box_points({{0.35, 0}, {0.55, 0}, {0.4, 0.45}, {0.65, 0.45}, {0.15, 1}, {0.35, 0.55}, {0.2, 0.55}}, w, h));
    if (shape_type == QLatin1String("custom_star")) {
        // Curves with their handles on the nodes: straight edges until the writer pulls them.
        QList<TangentNode> points;
        // Tips and inner corners alternate, hence twice the count: five points give ten nodes,
        // with the odd ones at half the radius.
        for (const QPointF& point : star_points(w, h, 2 * std::max(3, n_points), 0.5))
            points.append({point, QPointF()});
        return smooth_outline(points);
    }
    // "square" arrives here too; its equal sides come from ShapesTool::_fit, not from the outline.
    return straight_outline({{0, 0}, {w, 0}, {w, h}, {0, h}});
}

// --- polygon -----------------------------------------------------------------------------------

void PolygonTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (!left_button(event))
        return;
    const QPointF point = snapped_scene_pos(view, event);
    if (!polygon_) {
        // The first press only starts the polygon. Each later press either closes it or adds a
        // point.
        points_ = {point};
        polygon_ = new PolygonItem(points_);
        polygon_->mode = view.designer_window().mode;
        // Unselectable until closed: nothing else may take the open polygon away from the tool.
        polygon_->setFlag(QGraphicsItem::ItemIsSelectable, false);
        view.scene()->addItem(polygon_);
        polygon_->show_nodes(false);
        // The first node is the only one shown, because it marks where a press closes the polygon.
        polygon_->show_first_node(true);
        return;
    }
    // Tested before appending, so the closing press adds no second point on top of the first.
    if (_closes_at(point)) {
        _close(view);
        return;
    }
    points_.append(point);
    _show_outline(points_);
}

bool PolygonTool::_closes_at(const QPointF& point) const
{
    // With only one point placed, a press close to it adds a point instead of closing. From a
    // first point at (100, 100), a press at (104, 105) is 9 away and closes, while one at (105,
    // 105) is 10 away and does not.
    return points_.size() >= 2 && (point - points_.first()).manhattanLength() < CLOSING_DISTANCE;
}

void PolygonTool::_show_outline(const QList<QPointF>& points)
{
    // Only the nodes change while the polygon is open; _close sets handles and segment types to
    // match them.
    polygon_->nodes = points;
    polygon_->_rebuild_path();
}

void PolygonTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("poly.png"), 6, 6);
    view.viewport()->setCursor(cursor);
    if (!polygon_)
        return;
    const QPointF pointer = snapped_scene_pos(view, event);
    // The pointer is shown as a provisional last node and is not stored in points_. Within closing
    // distance the first point stands in for it, so the outline looks closed before the press.
    _show_outline(points_ + QList<QPointF>{_closes_at(pointer) ? points_.first() : pointer});
}

void PolygonTool::_close(CanvasView& view)
{
    // Cleared first because the switch to Select at the end runs deactivate, which deletes
    // whatever polygon_ still points to.
    PolygonItem* polygon = std::exchange(polygon_, nullptr);
    const qsizetype n = points_.size();
    // Built from points_, which drops the provisional node of the last move.
    polygon->set_geometry({points_, QList<HandlePair>(n), QList<SegmentType>(n, SegmentType::Line)});
    polygon->show_nodes(false);
    polygon->show_first_node(false);
    polygon->setFlag(QGraphicsItem::ItemIsSelectable, true);
    DrawMainWindow& window = view.designer_window();
    // The sidebar's layer as it is: the content manager falls back when it is not the content's.
    const QString layer = window.color_panel ? window.color_panel->selected_layer_id() : QString();
    // When no layer is found the polygon stays in the scene and still gets its undo step.
    try {
        window.content_manager->add_managed_item(polygon,
                                                 layer.isEmpty() ? std::nullopt : std::optional<QString>(layer));
    } catch (const ContentRegistrationError& e) {
        qCWarning(lcDesigner).noquote() << "A new polygon found no layer:" << e.what();
    }
    // A view may have no undo stack. Pushing runs the command's redo at once, at a moment when the
    // polygon is already in the scene.
    if (QUndoStack* stack = view.undo_stack())
        stack->push(new AddCommand(polygon, *view.scene()));
    view.set_tool(std::make_unique<SelectTool>());  // ends this tool: nothing of it is touched after
}

// A polygon left open would stay in the scene unregistered and without an undo step.
void PolygonTool::deactivate(CanvasView& view)
{
    if (!polygon_)
        return;
    // removeItem gives ownership back to the caller, which is why the polygon is deleted here.
    view.scene()->removeItem(polygon_);
    delete std::exchange(polygon_, nullptr);
    points_.clear();
}

// --- freehand ----------------------------------------------------------------------------------

void DrawTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (!left_button(event) || stroke_)
        return;
    // The press point becomes the item's position, and the points are stored relative to it,
    // starting with (0, 0).
    origin_ = snapped_scene_pos(view, event);
    stroke_ = new PathItem();
    stroke_->setPos(origin_);
    style_from_canvas(*stroke_, view);
    // These two replace the colour and width just taken from the canvas; its fill and outline
    // style remain.
    stroke_->set_outline_color(STROKE_COLOR);
    stroke_->set_outline_width(STROKE_WIDTH);
    points_ = {QPointF()};
    path_ = QPainterPath(QPointF());
    begin_creation(view, *stroke_);
}

void DrawTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("draw.png"), 2, 2);
    view.viewport()->setCursor(cursor);
    if (!stroke_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF point = snapped_scene_pos(view, event) - origin_;
    // The list and the path grow together: the path is what is shown during the drag, the list is
    // what _finish hands to the stroke.
    points_.append(point);
    path_.lineTo(point);
    stroke_->setPath(path_);
}

void DrawTool::mouseRelease(CanvasView& view, QMouseEvent* event)
{
    if (!stroke_)
        return;
    // The press stores one point, so fewer than two means the pointer never moved. A right release
    // drops the stroke even while the left button is held; other buttons leave it running.
    if (event->button() == Qt::RightButton || (left_button(event) && points_.size() < 2))
        cancel_gesture(view);  // a click would leave a dot nobody can see or pick
    else if (left_button(event))
        _finish(view);
}

void DrawTool::_finish(CanvasView& view)
{
    // With stroke_ empty again the next press can start a new stroke, since this tool stays
    // current.
    PathItem* stroke = std::exchange(stroke_, nullptr);
    stroke->raw_points = std::exchange(points_, {});
    stroke->smoothness = 0;
    // Takes no arguments, so the raw points and the smoothness have to be set on the stroke before
    // it.
    stroke->apply_smoothing();
    path_ = QPainterPath();
    register_on_release_layer(view, *stroke);
    stroke->setVisible(true);
    stroke->setFlag(QGraphicsItem::ItemIsSelectable, true);
    stroke->setSelected(true);  // joins the strokes drawn before
    view.on_selection_changed();
}

void DrawTool::cancel_gesture(CanvasView& view)
{
    if (!stroke_)
        return;
    // The pointer is cleared in the same step, so a second call finds no stroke and returns.
    discard_creation(view, *std::exchange(stroke_, nullptr));
    points_.clear();
    path_ = QPainterPath();
}

// --- shapes ------------------------------------------------------------------------------------

void ShapesTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (!left_button(event) || shape_)
        return;
    corner_ = snapped_scene_pos(view, event);
    shape_ = new PolygonItem();
    // A box of zero size gives a flat outline, which mouseRelease discards if no move widens it.
    set_outline(*shape_, shape_outline(shape_type, 0, 0, n_sides, n_points));
    shape_->setPos(corner_);
    style_from_canvas(*shape_, view);
    shape_->show_nodes(false);
    begin_creation(view, *shape_);
}

void ShapesTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("shapes.png"), 5, 5);
    view.viewport()->setCursor(cursor);
    if (shape_)
        _fit(snapped_scene_pos(view, event));
}

void ShapesTool::_fit(const QPointF& pointer)
{
    // Normalising lets the drag go in any direction while the box keeps a positive size.
    QRectF box = QRectF(corner_, pointer).normalized();
    if (shape_type == QLatin1String("square") || shape_type == QLatin1String("circle")) {
        // The longer side wins: a square pulled from (0, 0) to (80, 50) becomes 80 by 80.
        const double side = std::max(box.width(), box.height());
        box.setSize(QSizeF(side, side));
    }
    shape_->setPos(box.topLeft());
    set_outline(*shape_, shape_outline(shape_type, box.width(), box.height(), n_sides, n_points));
}

void ShapesTool::mouseRelease(CanvasView& view, QMouseEvent* /*event*/)
{
    if (!shape_)
        return;
    PolygonItem* shape = std::exchange(shape_, nullptr);
    // A rectangle counts as empty as soon as one of its sides is zero, so a perfectly straight
    // drag is discarded like a click.
    if (shape->path().boundingRect().isEmpty()) {
        // A click, or a drag along one line: a flat shape nobody could see or pick.
        discard_creation(view, *shape);
        view.set_tool(std::make_unique<SelectTool>());
        return;
    }
    shape->_create_node_items();  // the drag only reshaped the outline
    register_on_release_layer(view, *shape);
    hand_over_to_select(view, *shape);  // ends this tool: nothing of it is touched after
    shape->show_nodes(false);
}
