/*
 * Edits the nodes of an existing polygon and creates pages, spreads and frames by dragging. The
 * node editor works on one polygon at a time and checks that it is still in the scene before a
 * press reaches it; a press is then tried against markers, segments and nodes in a fixed order,
 * and falls back to selecting the whole polygon. A marker drag lives from press to release and
 * ends as at most one undo step. The three layout tools share a single press, move and release
 * sequence and supply their own item, cursor and finishing steps. Distances for hits are measured
 * in view pixels, so the reach of a press does not depend on the zoom.
 */
#include "designer/tools_layout.h"

#include "designer/canvas_view.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/draw_main_window.h"
#include "designer/frame_item.h"
#include "designer/page_item.h"
#include "designer/tool_creation.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Starts with a hyphen, which is where right_side_of_spread_name cuts a name.
const QString RIGHT_SIDE_SUFFIX = QStringLiteral("-right_side_of_spread");

// The view distance: Manhattan length in view pixels.
double view_distance(const QPointF& a, const QPointF& b) { return (a - b).manhattanLength(); }

// A handle at (0, 0) is absent: the node stands in for it as control point.
QPointF control_point(const QPointF& handle, const QPointF& node) { return is_absent_handle(handle) ? node : handle; }

struct SideHit {
    // Index of the node the segment starts from; -1 stands for no segment.
    int segment = -1;
    QPointF point;  // item coordinates
    // How far along the segment the point lies, from 0 at its start to 1 at its end.
    double t = 0.5;
};

// The nearest point of segment `seg` to the press, by view distance, and that distance.
std::pair<double, SideHit> nearest_on_segment(const PolygonItem& polygon, int seg, const QTransform& to_view,
                                              const QPointF& press, int samples)
{
    // The last segment leads back to node 0.
    const int end = (seg + 1) % int(polygon.nodes.size());
    const QPointF a = polygon.nodes[seg];
    const QPointF b = polygon.nodes[end];
    if (polygon.segment_types.value(seg) == SegmentType::Curve) {
        const QPointF c1 = control_point(polygon.handles[seg].out, a);
        const QPointF c2 = control_point(polygon.handles[end].in, b);
        // The infinite distance lets the first sample replace this placeholder.
        std::pair<double, SideHit> best{std::numeric_limits<double>::infinity(), {seg, a, 0.5}};
        // Both ends are left out, since they are the nodes themselves. Four samples would test t =
        // 0.25, 0.5 and 0.75.
        for (int j = 1; j < samples; ++j) {
            const double t = double(j) / samples;
            const QPointF sample = bezier_point(a, c1, c2, b, t);
            const double d = view_distance(press, to_view.map(sample));
            if (d < best.first)  // the first sample wins a tie
                best = {d, {seg, sample, t}};
        }
        return best;
    }
    const QPointF along = b - a;
    const double length_sq = QPointF::dotProduct(along, along);
    // Two nodes in the same place have no direction to project on, and the division below would be
    // by zero.
    if (length_sq == 0.0)
        return {view_distance(press, to_view.map(a)), {seg, a, 0.5}};
    const QPointF local = to_view.inverted().map(press);
    // Projects the press onto the line in item coordinates. On a side from (0, 0) to (10, 0), a
    // press at (3, 4) gives t = 0.3 and the point (3, 0); one at (13, 4) gives 1.3, which is
    // clamped to the end node.
    const double t = std::clamp(QPointF::dotProduct(local - a, along) / length_sq, 0.0, 1.0);
    const QPointF point = a + t * along;
    return {view_distance(press, to_view.map(point)), {seg, point, t}};
}

// The view distance to the segment's own handles (those that are set); infinite without any.
double handle_distance(const PolygonItem& polygon, int seg, const QTransform& to_view, const QPointF& press)
{
    const int end = (seg + 1) % int(polygon.nodes.size());
    double best = std::numeric_limits<double>::infinity();
    // The handles that shape this segment are the outgoing one of its first node and the incoming
    // one of its last.
    for (const QPointF& handle : {polygon.handles[seg].out, polygon.handles[end].in})
        if (!is_absent_handle(handle))
            best = std::min(best, view_distance(press, to_view.map(handle)));
    return best;
}

// The first segment, in order, within reach of the press.
std::optional<SideHit> first_segment_hit(const PolygonItem& polygon, const QTransform& to_view, const QPointF& press,
                                         int samples)
{
    const int n = int(polygon.nodes.size());
    // From three nodes on the outline is closed and has as many segments as nodes. Two nodes have
    // one segment, fewer have none.
    const int segments = n >= 3 ? n : std::max(0, n - 1);
    // Handles are looked up by node index, so lists of different length give no hit rather than a
    // read past the end.
    if (polygon.handles.size() != n)
        return std::nullopt;
    for (int seg = 0; seg < segments; ++seg) {
        const auto [distance, hit] = nearest_on_segment(polygon, seg, to_view, press, samples);
        // A press near one of the handles counts as a press on their segment, but the hit still
        // names the nearest point on the segment itself. The search stops at the first segment in
        // reach, even if a later one is nearer.
        if (std::min(distance, handle_distance(polygon, seg, to_view, press)) < NodeEditorTool::SEGMENT_REACH)
            return hit;
    }
    return std::nullopt;
}

QTransform item_to_view(const PolygonItem& polygon, const CanvasView& view)
{
    // Qt applies the left matrix first: item to scene, then scene to view.
    return polygon.sceneTransform() * view.viewportTransform();
}

}  // namespace

QString next_numbered_name(const QGraphicsScene& scene, const QString& prefix, const QString& suffix)
{
    // The whole name has to match, and escaping makes the prefix and suffix literal text. With the
    // prefix "page", "page12" counts and "page12a" does not.
    const QRegularExpression numbered(
        QStringLiteral("^%1(\\d+)%2$").arg(QRegularExpression::escape(prefix), QRegularExpression::escape(suffix)));
    int highest = 0;
    for (QGraphicsItem* item : scene.items())
        if (const auto* design = dynamic_cast<const BaseItem*>(item))
            if (const QRegularExpressionMatch match = numbered.match(design->item_name()); match.hasMatch())
                highest = std::max(highest, match.captured(1).toInt());
    return unique_page_or_frame_name(&scene, prefix + QString::number(highest + 1));
}

QString right_side_of_spread_name(const QString& left_name)
{
    // Keeps what stands before the first hyphen, so "spread4" becomes
    // "spread4-right_side_of_spread".
    return left_name.section(u'-', 0, 0) + RIGHT_SIDE_SUFFIX;
}

// --- node editor -------------------------------------------------------------------------------

// Pointers are compared, never followed: the polygon may have left the scene and been deleted.
bool NodeEditorTool::_still_edited(const CanvasView& view) const
{
    return editing_item && view.scene()->items().contains(editing_item);
}

void NodeEditorTool::edit(CanvasView& view, PolygonItem& polygon)
{
    // Noted before editing_item changes, because it decides below whether an old node selection is
    // dropped.
    const bool entering = !editing_item;
    if (editing_item != &polygon) {
        // The previous polygon may be deleted by now, so it is touched only if the scene still
        // lists it.
        if (_still_edited(view)) {
            editing_item->show_nodes(false);
            editing_item->deselect_node();
        }
        editing_item = &polygon;
        // A drag refers to a marker of the previous polygon and cannot go on with the new one.
        drag_.reset();
    }
    polygon.show_nodes(true);
    if (entering)
        polygon.deselect_node();
    if (polygon.selected_node_idx < 0 && !polygon.recent_op)
        polygon.select_node(0);
}

void NodeEditorTool::rescale_markers(CanvasView& view)
{
    if (_still_edited(view))
        editing_item->node_screen_size();
}

void NodeEditorTool::deactivate(CanvasView& view)
{
    // With the polygon gone from the scene there are no nodes left to hide, and the pointer may
    // not be followed.
    if (!_still_edited(view))
        return;
    editing_item->show_nodes(false);
    editing_item->deselect_node();
}

PolygonMarker* NodeEditorTool::_marker_at(const CanvasView& view, const QPoint& view_pos) const
{
    // The view lists items from the top down. Markers of other polygons are passed over.
    for (QGraphicsItem* item : view.items(view_pos))
        if (auto* marker = dynamic_cast<PolygonMarker*>(item); marker && marker->parentItem() == editing_item)
            return marker;
    return nullptr;
}

void NodeEditorTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_still_edited(view))
        return;
    PolygonItem& polygon = *editing_item;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Markers come first and handle Shift and Ctrl themselves, so the modifier cases below concern
    // only presses beside them.
    if (PolygonMarker* marker = _marker_at(view, event->pos())) {
        _press_marker(view.mapToScene(event->pos()), *marker, modifiers);
        return;
    }
    const QTransform to_view = item_to_view(polygon, view);
    // Stays in view pixels, the space that to_view maps into; the marker case above works in scene
    // coordinates instead.
    const QPointF press = event->position();
    // Tried before the nearest node, so a Shift press close to a node can still insert one. If no
    // segment is in reach, the press goes on to the cases below.
    if (modifiers & Qt::ShiftModifier) {
        if (const std::optional<SideHit> hit = first_segment_hit(polygon, to_view, press, INSERT_SAMPLES)) {
            polygon._insert_node_on_segment(hit->segment, hit->point, hit->t);
            return;
        }
    }
    // A Ctrl press in reach of a node selects that node; segments are toggled only away from the
    // nodes.
    if (const int node = _nearest_node(to_view, press); node >= 0) {
        polygon.select_node(node);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        if (const std::optional<SideHit> hit = first_segment_hit(polygon, to_view, press, TOGGLE_SAMPLES)) {
            _toggle_segment(hit->segment);
            return;
        }
    }
    _select_polygon(view);
}

void NodeEditorTool::_press_marker(const QPointF& press, PolygonMarker& marker, Qt::KeyboardModifiers modifiers)
{
    PolygonItem& polygon = *editing_item;
    const int idx = marker.node_idx();
    // Read before select_node changes it, so that the undo step receives the node that was
    // selected before the press.
    const int selected_before = polygon.selected_node_idx;
    polygon.select_node(idx);
    const PolygonGeometry before = polygon.geometry();
    if (modifiers & Qt::ShiftModifier) {
        if (!polygon._delete_node(idx))
            return;  // a triangle keeps its corners
        // Selects the node before the deleted one: after node 3 it is node 2, after node 0 the new
        // node 0.
        polygon.select_node(std::max(0, idx - 1));
        push_polygon_node_edit(polygon, before, selected_before);
        polygon.setSelected(true);
        polygon.show_nodes(true);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        polygon._smooth_node_handles(idx);
        // Smoothing that changes nothing leaves no empty step on the undo stack.
        if (polygon.geometry() != before)
            push_polygon_node_edit(polygon, before, selected_before);
        return;
    }
    // Nothing moves yet. The press and the marker's position are both kept in scene coordinates,
    // so mouseMove can preserve the offset between them.
    drag_ = MarkerDrag{&marker, press, marker.scenePos(), before, selected_before};
}

int NodeEditorTool::_nearest_node(const QTransform& to_view, const QPointF& press) const
{
    int nearest = -1;
    // Starting from the reach makes it a strict limit: a node exactly that far away is not taken.
    // Between equally near nodes the lower index wins.
    double best = NODE_REACH;
    for (int i = 0; i < editing_item->nodes.size(); ++i)
        if (const double d = view_distance(press, to_view.map(editing_item->nodes[i])); d < best) {
            best = d;
            nearest = i;
        }
    return nearest;
}

void NodeEditorTool::_toggle_segment(int segment)
{
    PolygonItem& polygon = *editing_item;
    const QList<SegmentType> before = polygon.segment_types;
    const int end = (segment + 1) % int(polygon.nodes.size());
    const bool to_curve = polygon.segment_types[segment] == SegmentType::Line;
    polygon.segment_types[segment] = to_curve ? SegmentType::Curve : SegmentType::Line;
    // A new curve needs handles at both ends. Turning back into a line leaves the handles in
    // place.
    if (to_curve) {
        polygon._create_handles_for_node(segment);
        polygon._create_handles_for_node(end);
    }
    // The selected node has its handles shown, the other one only has their positions updated.
    for (const int node : {segment, end}) {
        if (node == polygon.selected_node_idx)
            polygon._show_handles(node);
        else
            polygon._update_handles_pos(node);
    }
    polygon._rebuild_path();
    push_segment_toggle(polygon, before);
}

void NodeEditorTool::_select_polygon(CanvasView& view)
{
    PolygonItem& polygon = *editing_item;
    // Cleared first so that the polygon ends up as the only selected item.
    view.scene()->clearSelection();
    polygon.setSelected(true);
    polygon.show_nodes(true);
    if (polygon.selected_node_idx < 0 && !polygon.recent_op)
        polygon.select_node(0);
    view.on_selection_changed();
}

void NodeEditorTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    static const QCursor cursor = tool_cursor(QStringLiteral("node.png"), 2, 2);
    view.viewport()->setCursor(cursor);
    if (!drag_)
        return;
    // Measured from the press, not from the last event, so snapping errors do not add up.
    const QPointF moved = view.mapToScene(event->pos()) - drag_->press;
    // The marker's target is snapped, not the pointer. A marker at 100 gripped at 103 with the
    // pointer now at 123 aims for 120 before snapping.
    const QPointF target = snap_pos(drag_->marker_start + moved, view);
    // The marker is a child of the polygon, so its position is in the polygon's coordinates.
    drag_->marker->setPos(editing_item->mapFromScene(target));  // the polygon follows its marker
    editing_item->update();
}

void NodeEditorTool::mouseRelease(CanvasView& /*view*/, QMouseEvent* /*event*/)
{
    if (!drag_)
        return;
    // Taken out and cleared before the push, because the marker it points to does not outlive
    // that.
    const MarkerDrag drag = std::move(*drag_);
    drag_.reset();
    // One step per drag; its markers are made anew, the dragged one among them.
    if (editing_item->geometry() != drag.before)
        push_polygon_node_edit(*editing_item, drag.before, drag.selected_before);
}

// --- pages, spreads and frames -----------------------------------------------------------------

bool LayoutItemTool::_follows(const QMouseEvent* /*event*/) const { return true; }

// Does nothing by default; PageTool uses it to shrink the new page to its starting size.
void LayoutItemTool::_started(RectItem& /*item*/) {}

void LayoutItemTool::mousePress(CanvasView& view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || item_)
        return;
    press_ = snap_pos(view.mapToScene(event->pos()), view);
    item_ = _make_item(view);
    item_->setPos(press_);
    begin_creation(view, *item_, false);  // pages and frames lie under the design, drawn or not
    view.designer_window().on_page_or_frame_created(item_);
    // Comes after the window has been told of the item, so the window still sees it at the size it
    // was made with.
    _started(*item_);
}

void LayoutItemTool::mouseMove(CanvasView& view, QMouseEvent* event)
{
    view.viewport()->setCursor(_cursor());
    if (!item_ || !_follows(event))
        return;
    // Normalising lets the drag go in any direction; the item's position is then the top left
    // corner, not always the press point.
    const QRectF box = QRectF(press_, snap_pos(view.mapToScene(event->pos()), view)).normalized();
    item_->setPos(box.topLeft());
    // Never narrower than a unit: an item of no width could not be seen or picked.
    item_->setRect(0, 0, std::max(1.0, box.width()), std::max(1.0, box.height()));
}

void LayoutItemTool::mouseRelease(CanvasView& view, QMouseEvent* /*event*/)
{
    // item_ is emptied before _finish, which ends the tool and so may not be followed by a write
    // to a member.
    if (item_)
        _finish(view, *std::exchange(item_, nullptr));
}

RectItem* PageTool::_make_item(CanvasView& view)
{
    // A4 in millimetres. The drag replaces this size, and _finish takes the logical size from what
    // was drawn.
    return new PageItem(210.0, 297.0, PageMargins{}, QStringLiteral("mm"), view.designer_window().dpi,
                        next_numbered_name(*view.scene(), QStringLiteral("page")));
}

// The page grows from the press point as the pointer moves; a click leaves it 1 by 1.
void PageTool::_started(RectItem& item) { item.setRect(0, 0, 1, 1); }

QCursor PageTool::_cursor() const
{
    static const QCursor cursor = tool_cursor(QStringLiteral("page.png"), 5, 5);
    return cursor;
}

void PageTool::_finish(CanvasView& view, RectItem& item)
{
    static_cast<PageItem&>(item).set_logical_from_current();
    hand_over_to_select(view, item);
}

RectItem* SpreadTool::_make_item(CanvasView& view)
{
    // The suffix makes the count run over right pages only: with "spread3-right_side_of_spread" as
    // the highest, the new left page is asked for as "spread4".
    auto* left = new PageItem(210.0, 297.0, PageMargins{}, QStringLiteral("mm"), view.designer_window().dpi,
                              next_numbered_name(*view.scene(), QStringLiteral("spread"), RIGHT_SIDE_SUFFIX));
    left->is_spread = true;
    left->is_left = true;
    return left;
}

QCursor SpreadTool::_cursor() const
{
    static const QCursor cursor = tool_cursor(QStringLiteral("spread.png"), 5, 5);
    return cursor;
}

// Compares for equality, so the page stands still while another button is held along with the left
// one.
bool SpreadTool::_follows(const QMouseEvent* event) const { return event->buttons() == Qt::LeftButton; }

void SpreadTool::_finish(CanvasView& view, RectItem& item)
{
    auto& left = static_cast<PageItem&>(item);
    // Has to come before the right page is made, which is built from the left one's logical size.
    left.set_logical_from_current();
    auto* right = new PageItem(left.logical_width, left.logical_height, PageMargins{}, left.unit, left.dpi,
                               unique_page_or_frame_name(view.scene(), right_side_of_spread_name(left.name)));
    // Placed one gap beyond the left page's right edge, at the same height.
    right->setPos(left.pos() + QPointF(left.rect().width() + PageItem::SPREAD_GAP, 0.0));
    // Pairs the pages both ways; the right one takes the size, the margins mirrored, and its place.
    left.join_spread(*right);
    begin_creation(view, *right, false);
    view.designer_window().on_page_or_frame_created(right);
    // Runs once both pages are paired and the right one has been through begin_creation.
    left.maintain_gap();
    hand_over_to_select(view, left);  // ends this tool: nothing of it is touched after
    // Added after the handover, so that the right page joins the selection instead of being
    // replaced in it.
    right->setSelected(true);
}

RectItem* FrameTool::_make_item(CanvasView& view)
{
    return new FrameItem(next_numbered_name(*view.scene(), QStringLiteral("frame")));
}

QCursor FrameTool::_cursor() const
{
    static const QCursor cursor = tool_cursor(QStringLiteral("frame.png"), 5, 5);
    return cursor;
}

void FrameTool::_finish(CanvasView& view, RectItem& item)
{
    // mouseMove never goes below one unit, so a side of 1 or less was not really drawn. One such
    // side is enough to give the whole frame its default size.
    if (item.rect().width() <= 1.0 || item.rect().height() <= 1.0) {
        // A drag up or to the left has moved the item away, so it is put back where the press was.
        item.setPos(press_);
        item.setRect(0, 0, DEFAULT_SIZE, DEFAULT_SIZE);
    }
    hand_over_to_select(view, item);
}
