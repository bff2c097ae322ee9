/*
 * Keeps an editable polygon as three lists with one entry per node (positions, Bézier handle pairs
 * and the type of the side that starts there) and draws the outline rebuilt from them. Child
 * markers stand for nodes and handles: a dragged marker reports to the polygon, which updates the
 * lists and rebuilds the path, while a flag silences the reports when the polygon places the
 * markers itself. Ctrl-click switches a side between line and curve, and a double click near a
 * side inserts a node; both hand the earlier state to the designer's commands. When nodes are
 * added or removed, the markers must be created anew, since each holds a fixed index.
 */
#include "designer/polygon_item.h"

#include "designer/designer_commands.h"
#include "model/records.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPen>
#include <QTimer>

#include <cmath>

namespace {

// The polygon's own record keys, kept in DesignerItemRecord::extra.
struct PolygonRecord {
    PolygonGeometry geometry;  // the square, absent handles and lines where the record holds none
    bool nodes_visible = false;
    int selected_node_idx = -1;

    static PolygonRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

const QList<QPointF> DEFAULT_SQUARE{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Sizes in pixels are divided by the view's scale before use: at scale 2 the marker is 4 scene
// units wide and still covers 8 pixels.
constexpr double NODE_MARKER_PIXELS = 8.0;
constexpr double FIRST_NODE_DRAWING_SIZE = 12.0;  // scene units, while the polygon tool draws
constexpr double MARKER_OUTLINE_PIXELS = 2.0;
constexpr double HANDLE_LINE_PIXELS = 1.5;
constexpr double NODE_MARKER_Z = 10;
constexpr double HANDLE_LINE_Z = 199;
constexpr double HANDLE_MARKER_Z = 200;
const QColor NODE_FILL(0x9a, 0xc9, 0x76);
const QColor NODE_OUTLINE(0x4b, 0x4b, 0x4b);
const QColor SELECTED_NODE_FILL(0xfe, 0xbe, 0x58);
const QColor SELECTED_NODE_OUTLINE(0x79, 0x57, 0x00);
const QColor HANDLE_FILL(0xc5, 0xea, 0xff);
const QColor HANDLE_OUTLINE(0x00, 0x2b, 0x47);
const QColor HANDLE_LINE_COLOR(0x47, 0x47, 0x47);

// Both reaches are compared with Manhattan distances, so a point 6 across and 4 down from the
// chord lies at 10 and still counts for the toggle, whose limit is inclusive; the insertion limit
// is exclusive.
constexpr double TOGGLE_REACH = 10.0;  // scene units from a side's chord
constexpr double INSERT_REACH = 35.0;  // scene units from a side
constexpr int CURVE_SAMPLES = 100;     // the curve is probed at t = 1/100 .. 99/100
constexpr double SMOOTH_EPSILON = 0.000001;

double manhattan(const QPointF& a, const QPointF& b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()); }

// The point of segment a-b nearest to p, the projection clamped to the ends.
QPointF project_on_segment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    // For a = (0, 0), b = (100, 0) and p = (130, 20) the raw fraction is 13000 / 10000 = 1.3,
    // clamped to 1, which gives b. Coinciding ends return a early, as the division would have a
    // zero divisor.
    const QPointF d = b - a;
    const double length_sq = QPointF::dotProduct(d, d);
    if (length_sq == 0.0)
        return a;
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / length_sq, 0.0, 1.0);
    return a + t * d;
}

QPointF toward(const QPointF& from, const QPointF& to, double fraction) { return from + fraction * (to - from); }

QPointF unit(const QPointF& v)
{
    // A zero vector has no direction and comes back as (0, 0) instead of being divided by zero.
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

}  // namespace

QString segment_type_name(SegmentType type)
{
    return type == SegmentType::Curve ? QStringLiteral("curve") : QStringLiteral("line");
}

// The point (0, 0) is the mark for "no handle" throughout. Handles are positions in the polygon's
// own coordinates, not offsets from their node, so a handle lying on its node is not absent unless
// the node is at the origin.
bool is_absent_handle(const QPointF& handle) { return handle.x() == 0.0 && handle.y() == 0.0; }

QPointF bezier_point(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p3, double t)
{
    // The weights add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs the four points
    // by 1/8, 3/8, 3/8 and 1/8.
    const double u = 1.0 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}

// ---- record

namespace {

ordered_json point_json(const QPointF& p) { return ordered_json::array({p.x(), p.y()}); }

std::optional<QPointF> point_from_json(const ordered_json& v)
{
    // Needs two leading numbers and ignores further entries; anything else yields no point, which
    // lets the caller choose between skipping it and a default.
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number())
        return std::nullopt;
    return QPointF(v[0].get<double>(), v[1].get<double>());
}

ordered_json handle_json(const QPointF& handle)
{
    // An absent handle is written as null, which point_from_json rejects on loading, so it turns
    // back into (0, 0).
    return is_absent_handle(handle) ? ordered_json(nullptr) : point_json(handle);
}

}  // namespace

PolygonRecord PolygonRecord::from_record(const DesignerItemRecord& record)
{
    PolygonRecord polygon;
    const ordered_json& extra = record.extra;
    for (const ordered_json& node : json_array(extra, "nodes"))
        if (const std::optional<QPointF> p = point_from_json(node))
            polygon.geometry.nodes.append(*p);
    if (polygon.geometry.nodes.isEmpty())
        polygon.geometry.nodes = DEFAULT_SQUARE;
    // An entry that cannot be read still adds an empty pair, so the pairs after it keep their
    // indexes. Unreadable nodes, in contrast, are dropped above.
    for (const ordered_json& pair : json_array(extra, "handles")) {
        HandlePair handles;
        if (pair.is_object()) {
            if (const ordered_json* in = json_find(pair, "in"))
                handles.in = point_from_json(*in).value_or(QPointF());
            if (const ordered_json* out = json_find(pair, "out"))
                handles.out = point_from_json(*out).value_or(QPointF());
        }
        polygon.geometry.handles.append(handles);
    }
    // Any value other than "curve" is read as a straight side.
    for (const ordered_json& type : json_array(extra, "segment_types"))
        polygon.geometry.segment_types.append(to_qstring(type) == QLatin1String("curve") ? SegmentType::Curve
                                                                                         : SegmentType::Line);
    polygon.nodes_visible = json_truthy(extra, "nodes_visible");
    polygon.selected_node_idx = int(json_int(extra, "selected_node_idx", -1));
    return polygon;
}

void PolygonRecord::write_to(DesignerItemRecord& record) const
{
    ordered_json node_list = ordered_json::array();
    for (const QPointF& node : geometry.nodes)
        node_list.push_back(point_json(node));
    ordered_json handle_list = ordered_json::array();
    for (const HandlePair& pair : geometry.handles)
        handle_list.push_back({{"in", handle_json(pair.in)}, {"out", handle_json(pair.out)}});
    ordered_json type_list = ordered_json::array();
    for (SegmentType type : geometry.segment_types)
        type_list.push_back(utf8_string(segment_type_name(type)));
    record.extra["nodes"] = std::move(node_list);
    record.extra["handles"] = std::move(handle_list);
    record.extra["segment_types"] = std::move(type_list);
    record.extra["nodes_visible"] = nodes_visible;
    record.extra["selected_node_idx"] = selected_node_idx;
}

// ---- markers

PolygonMarker::PolygonMarker(PolygonItem& polygon, Role role, int node_idx)
    : QGraphicsEllipseItem(&polygon), polygon_(polygon), role_(role), node_idx_(node_idx)
{
    // Qt sends ItemPositionHasChanged only to items with ItemSendsGeometryChanges; without that
    // flag, dragging a marker would not reach the polygon.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setZValue(role == Role::Node ? NODE_MARKER_Z : HANDLE_MARKER_Z);
    setCacheMode(DeviceCoordinateCache);
}

QVariant PolygonMarker::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The new position is in the parent's coordinates, which are the polygon's, so it can be
    // stored as a node or handle without mapping.
    if (change == ItemPositionHasChanged && !polygon_.placing_markers())
        polygon_._marker_moved(*this, value.toPointF());
    return QGraphicsEllipseItem::itemChange(change, value);
}

// ---- the polygon

PolygonItem::PolygonItem(const QList<QPointF>& points, QGraphicsItem* parent)
    : FilledPathItem({}, parent), nodes(points.isEmpty() ? DEFAULT_SQUARE : points),
      deferred_context_(std::make_unique<QObject>())
{
    segment_types = QList<SegmentType>(nodes.size(), SegmentType::Line);
    handles = QList<HandlePair>(nodes.size());
    _rebuild_path();
    _create_node_items();
}

PolygonItem::~PolygonItem() = default;

int PolygonItem::_segment_count() const
{
    // From three nodes on, the shape is closed and has as many sides as nodes. Two nodes make one
    // side, and one node or none makes no side.
    const int n = int(nodes.size());
    return n >= 3 ? n : std::max(0, n - 1);
}

QPointF PolygonItem::_control_out(int idx) const
{
    // A missing handle falls back to its node, so a curve with no handle at either end draws as a
    // straight side.
    return is_absent_handle(handles[idx].out) ? nodes[idx] : handles[idx].out;
}

QPointF PolygonItem::_control_in(int idx) const
{
    return is_absent_handle(handles[idx].in) ? nodes[idx] : handles[idx].in;
}

void PolygonItem::_rebuild_path()
{
    // With fewer than two nodes the previous path stays as it was. A list whose length differs
    // from the node list is replaced entirely by defaults, because the loop below indexes all
    // three by node.
    const int n = int(nodes.size());
    if (n < 2)
        return;
    if (segment_types.size() != n)
        segment_types = QList<SegmentType>(n, SegmentType::Line);
    if (handles.size() != n)
        handles = QList<HandlePair>(n);
    QPainterPath outline(nodes[0]);
    for (int seg = 0; seg < _segment_count(); ++seg) {
        const int end = _segment_end(seg);
        if (segment_types[seg] == SegmentType::Curve)
            outline.cubicTo(_control_out(seg), _control_in(end), nodes[end]);
        else
            outline.lineTo(nodes[end]);
    }
    prepareGeometryChange();
    setPath(outline);
    update();
}

QRectF PolygonItem::boundingRect() const
{
    // Half of the pen lies outside the path: with a width of 4, a box from 0 to 100 grows to -2 to
    // 102. A negative width counts as 0, so it cannot shrink the box.
    const double half = std::max(0.0, outline_width) / 2.0;
    return path().boundingRect().adjusted(-half, -half, half, half);
}

double PolygonItem::_view_scale() const
{
    // Only the first view's horizontal scale counts. The result is always positive, even for a
    // mirrored view, because callers divide by it; with no scene or no view it is 1.
    if (!scene() || scene()->views().isEmpty())
        return 1.0;
    const double scale = scene()->views().first()->transform().m11();
    return scale == 0.0 ? 1.0 : std::abs(scale);
}

void PolygonItem::_clear_markers()
{
    // Deleting a marker also takes it out of the scene and off its parent. Handle pointers are
    // null for nodes whose handles were never shown, and deleting null does nothing.
    for (PolygonMarker* marker : std::as_const(node_items_))
        delete marker;
    node_items_.clear();
    for (const HandleMarkers& markers : std::as_const(handle_items_)) {
        delete markers.in;
        delete markers.out;
        delete markers.in_line;
        delete markers.out_line;
    }
    handle_items_.clear();
}

void PolygonItem::_create_node_items()
{
    // New node markers start hidden and handle markers do not exist yet, so callers that want them
    // seen must call show_nodes afterwards. This also gives nodes without handles their default
    // ones, which changes the handles list as well as the markers.
    _clear_markers();
    handle_items_ = QList<HandleMarkers>(nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        auto* marker = new PolygonMarker(*this, PolygonMarker::Role::Node, i);
        marker->setVisible(false);
        node_items_.append(marker);
    }
    for (int i = 0; i < nodes.size(); ++i)
        _create_handles_for_node(i);
    node_screen_size();
    _place_markers();
}

void PolygonItem::_place_markers()
{
    // Without the flag, setPos calls would return through _marker_moved as if the user had dragged
    // the markers, rebuilding the path again and again.
    placing_markers_ = true;
    for (int i = 0; i < node_items_.size() && i < nodes.size(); ++i)
        node_items_[i]->setPos(nodes[i]);
    for (int i = 0; i < handle_items_.size(); ++i)
        if (handle_items_[i].in)
            _update_handles_pos(i);
    placing_markers_ = false;
}

void PolygonItem::_style_node_marker(int idx)
{
    // value() gives null for an index outside the list, so callers need not check it.
    PolygonMarker* marker = node_items_.value(idx);
    if (!marker)
        return;
    const double scale = _view_scale();
    // While the polygon is being drawn, the first node has a fixed size in scene units, so it
    // grows and shrinks with the zoom, and its red fill takes precedence over the selection
    // colour.
    const bool first_drawing = first_node_drawing_ && idx == 0;
    const double size = first_drawing ? FIRST_NODE_DRAWING_SIZE : NODE_MARKER_PIXELS / scale;
    marker->setRect(-size / 2, -size / 2, size, size);
    const bool selected = idx == selected_node_idx;
    QColor fill = selected ? SELECTED_NODE_FILL : NODE_FILL;
    if (first_drawing)
        fill = Qt::red;
    marker->setBrush(fill);
    marker->setPen(QPen(selected ? SELECTED_NODE_OUTLINE : NODE_OUTLINE, MARKER_OUTLINE_PIXELS / scale));
}

void PolygonItem::node_screen_size()
{
    // Sizes follow the scale at the time of the call, so this has to run again after a zoom for
    // the markers to keep their size on screen.
    const double scale = _view_scale();
    for (int i = 0; i < node_items_.size(); ++i)
        _style_node_marker(i);
    const double size = NODE_MARKER_PIXELS / scale;
    for (const HandleMarkers& markers : std::as_const(handle_items_)) {
        for (PolygonMarker* marker : {markers.in, markers.out}) {
            if (!marker)
                continue;
            marker->setRect(-size / 2, -size / 2, size, size);
            marker->setPen(QPen(HANDLE_OUTLINE, MARKER_OUTLINE_PIXELS / scale));
        }
        for (QGraphicsLineItem* line : {markers.in_line, markers.out_line})
            if (line)
                line->setPen(QPen(HANDLE_LINE_COLOR, HANDLE_LINE_PIXELS / scale, Qt::DashLine));
    }
}

void PolygonItem::show_nodes(bool visible)
{
    nodes_visible_ = visible;
    for (PolygonMarker* marker : std::as_const(node_items_))
        marker->setVisible(visible);
    // Handles are shown for the selected node alone, and hidden along with the nodes when
    // visibility is turned off.
    for (int i = 0; i < handle_items_.size(); ++i) {
        if (visible && i == selected_node_idx)
            _show_handles(i);
        else
            _hide_handles(i);
    }
    node_screen_size();
}

void PolygonItem::show_first_node(bool visible)
{
    first_node_drawing_ = visible;
    if (node_items_.isEmpty())
        return;
    _style_node_marker(0);
    // Ending the drawing state hides the marker only if the nodes are not being shown anyway.
    node_items_[0]->setVisible(visible || nodes_visible_);
}

void PolygonItem::select_node(int idx)
{
    if (idx < 0 || idx >= nodes.size())
        return;
    const int previous = selected_node_idx;
    // The index changes before the previous marker is restyled, because _style_node_marker
    // compares against it to pick the colours; the other way round, the old node would keep its
    // selected look.
    selected_node_idx = idx;
    if (previous >= 0 && previous < nodes.size()) {
        _hide_handles(previous);
        _style_node_marker(previous);
    }
    for (int i = 0; i < nodes.size(); ++i)
        _create_handles_for_node(i);
    _show_handles(idx);
    node_screen_size();
    _place_markers();
}

void PolygonItem::deselect_node()
{
    // As in select_node, the index is cleared first so that the restyling below sees the node as
    // unselected.
    const int previous = selected_node_idx;
    selected_node_idx = -1;
    if (previous >= 0 && previous < nodes.size()) {
        _hide_handles(previous);
        _style_node_marker(previous);
    }
}

void PolygonItem::_create_handles_for_node(int idx)
{
    const int n = int(nodes.size());
    if (idx < 0 || idx >= n || handles.size() != n || n < 2)
        return;
    // Defaults are given only when both handles are absent; a pair with one handle set is left
    // alone. They lie a third of the way to the neighbours, wrapping round the list: for the
    // default square's node (100, 0), in becomes about (66.7, 0) and out about (100, 33.3).
    HandlePair& pair = handles[idx];
    if (!is_absent_handle(pair.in) || !is_absent_handle(pair.out))
        return;
    const QPointF& node = nodes[idx];
    pair.in = toward(node, nodes[(idx - 1 + n) % n], 1.0 / 3.0);
    pair.out = toward(node, nodes[(idx + 1) % n], 1.0 / 3.0);
}

void PolygonItem::_show_handles(int idx)
{
    if (idx < 0 || idx >= handle_items_.size())
        return;
    HandleMarkers& markers = handle_items_[idx];
    // The two markers and two lines of a node are created together on first use, so testing `in`
    // alone tells whether all four exist. They get their sizes from node_screen_size, which is why
    // it runs right after.
    if (!markers.in) {
        markers.in = new PolygonMarker(*this, PolygonMarker::Role::HandleIn, idx);
        markers.out = new PolygonMarker(*this, PolygonMarker::Role::HandleOut, idx);
        for (PolygonMarker* marker : {markers.in, markers.out})
            marker->setBrush(HANDLE_FILL);
        markers.in_line = new QGraphicsLineItem(this);
        markers.out_line = new QGraphicsLineItem(this);
        for (QGraphicsLineItem* line : {markers.in_line, markers.out_line})
            line->setZValue(HANDLE_LINE_Z);
        node_screen_size();
    }
    _update_handles_pos(idx);
    const int n = int(nodes.size());
    // The in handle shapes the side arriving from the previous node and the out handle the one
    // leaving, so each appears only if its side exists and is a curve. With two nodes there is one
    // side: node 0 gets arriving = 1, which is not below 1, and shows no in handle.
    const int arriving = (idx - 1 + n) % n;
    const bool in_shown = arriving < _segment_count() && segment_types.value(arriving) == SegmentType::Curve;
    const bool out_shown = idx < _segment_count() && segment_types.value(idx) == SegmentType::Curve;
    markers.in->setVisible(in_shown);
    markers.in_line->setVisible(in_shown);
    markers.out->setVisible(out_shown);
    markers.out_line->setVisible(out_shown);
}

void PolygonItem::_hide_handles(int idx)
{
    if (idx < 0 || idx >= handle_items_.size() || !handle_items_[idx].in)
        return;
    const HandleMarkers& markers = handle_items_[idx];
    markers.in->hide();
    markers.out->hide();
    markers.in_line->hide();
    markers.out_line->hide();
}

void PolygonItem::_update_handles_pos(int idx)
{
    if (idx < 0 || idx >= handle_items_.size() || idx >= handles.size() || !handle_items_[idx].in)
        return;
    const HandleMarkers& markers = handle_items_[idx];
    // The former flag value is put back rather than false, since _place_markers calls this in a
    // loop while its own placing is still under way.
    const bool was_placing = std::exchange(placing_markers_, true);
    markers.in->setPos(handles[idx].in);
    markers.out->setPos(handles[idx].out);
    markers.in_line->setLine(QLineF(nodes[idx], handles[idx].in));
    markers.out_line->setLine(QLineF(nodes[idx], handles[idx].out));
    placing_markers_ = was_placing;
}

void PolygonItem::_smooth_node_handles(int idx)
{
    const int n = int(nodes.size());
    if (idx < 0 || idx >= n || n < 3)
        return;
    // Smoothing applies only where two curves meet; a straight side on either side leaves the
    // handles untouched.
    const int arriving = (idx - 1 + n) % n;
    if (segment_types[arriving] != SegmentType::Curve || segment_types[idx] != SegmentType::Curve)
        return;
    _create_handles_for_node(idx);
    const QPointF node = nodes[idx];
    HandlePair& pair = handles[idx];
    const double in_length = std::hypot(node.x() - pair.in.x(), node.y() - pair.in.y());
    const double out_length = std::hypot(pair.out.x() - node.x(), pair.out.y() - node.y());
    if (in_length < SMOOTH_EPSILON || out_length < SMOOTH_EPSILON)
        return;
    // Turns both handles onto one line through the node, keeping their lengths. For node (50, 50),
    // in (20, 50) and out (50, 90), the directions (1, 0) and (0, 1) average to about (0.71,
    // 0.71), so in moves to about (28.8, 28.8) and out to about (78.3, 78.3). If the directions
    // cancel out, the out handle's direction is used.
    const QPointF out_direction = unit(pair.out - node);
    const QPointF sum = unit(node - pair.in) + out_direction;
    const QPointF direction = std::hypot(sum.x(), sum.y()) > 0 ? unit(sum) : out_direction;
    pair.in = node - in_length * direction;
    pair.out = node + out_length * direction;
    _update_handles_pos(idx);
    _rebuild_path();
}

void PolygonItem::_insert_node_on_segment(int seg_idx, const QPointF& insert_pos, double t)
{
    if (seg_idx < 0 || seg_idx >= _segment_count())
        return;
    // Copied before anything changes, since the command pushed below needs the geometry and
    // selection from before the insertion.
    const PolygonGeometry before = geometry();
    const int old_selected = selected_node_idx;
    recent_op = true;

    const int end = _segment_end(seg_idx);
    const SegmentType type = segment_types[seg_idx];
    HandlePair new_handles;
    QPointF new_node = insert_pos;
    if (type == SegmentType::Curve) {
        // de Casteljau: the two halves draw exactly the curve they replace.
        const QPointF p0 = nodes[seg_idx], c1 = _control_out(seg_idx), c2 = _control_in(end), p3 = nodes[end];
        // For p0 = (0, 0), c1 = (0, 40), c2 = (100, 40), p3 = (100, 0) and t = 0.5: a1 = (0, 20),
        // b1 = (50, 40), c = (100, 20), a2 = (25, 30), b2 = (75, 30), and the new node is (50,
        // 30). It replaces insert_pos, so it sits on the curve itself.
        const QPointF a1 = toward(p0, c1, t), b1 = toward(c1, c2, t), c = toward(c2, p3, t);
        const QPointF a2 = toward(a1, b1, t), b2 = toward(b1, c, t);
        new_node = toward(a2, b2, t);
        handles[seg_idx].out = a1;
        handles[end].in = c;
        new_handles = {a2, b2};
    }
    // On the closing side the new node goes to index 0 and the others move up by one. With four
    // nodes and types t0 to t3, the types become t3, t0, t1, t2, t3: the first side leaves the new
    // node and the last arrives at it. Splitting side 1 instead gives t0, t1, t1, t2, t3 with the
    // node at index 2.
    const bool closing = end == 0;
    const int at = closing ? 0 : seg_idx + 1;
    nodes.insert(at, new_node);
    handles.insert(at, new_handles);
    // Both halves keep the side's type: one more entry of it where the new segment starts.
    segment_types.insert(closing ? 0 : seg_idx, type);
    if (closing)
        segment_types.last() = type;
    // Keeps the index on the same node as before; the new node is selected only after the command
    // has been pushed.
    if (selected_node_idx >= at)
        ++selected_node_idx;

    // A node inserted on a straight side has no handles yet and gets its defaults here. The
    // markers come back hidden, hence the show_nodes call.
    _create_node_items();
    _rebuild_path();
    show_nodes(true);
    push_polygon_node_edit(*this, before, old_selected);
    select_node(at);
    setSelected(true);
    _defer([this] { recent_op = false; });
}

bool PolygonItem::_delete_node(int idx)
{
    const int n = int(nodes.size());
    // A polygon of three nodes is the smallest that stays closed, so the deletion is refused and
    // the caller gets false.
    if (n <= 3 || idx < 0 || idx >= n)
        return false;
    const int previous = (idx - 1 + n) % n;
    // The side that now spans the gap takes the type of the side that left the deleted node. With
    // types line, curve, line, line, deleting node 1 leaves curve, line, line. This must precede
    // removeAt, which discards that type and shifts the indexes.
    segment_types[previous] = segment_types[idx];
    segment_types.removeAt(idx);
    nodes.removeAt(idx);
    handles.removeAt(idx);
    if (selected_node_idx == idx)
        selected_node_idx = -1;
    else if (selected_node_idx > idx)
        --selected_node_idx;
    // The new markers start hidden, so the earlier visibility is applied again once they exist.
    const bool shown = nodes_visible_;
    _create_node_items();
    _rebuild_path();
    show_nodes(shown);
    return true;
}

void PolygonItem::set_geometry(const PolygonGeometry& geometry)
{
    nodes = geometry.nodes;
    handles = geometry.handles;
    segment_types = geometry.segment_types;
    // An index still in range is kept as a plain number; it is not matched to the node it pointed
    // at before.
    if (selected_node_idx >= nodes.size())
        selected_node_idx = -1;
    const bool shown = nodes_visible_;
    _create_node_items();
    _rebuild_path();
    show_nodes(shown);
}

QPair<PolygonMarker*, PolygonMarker*> PolygonItem::handle_items(int idx) const
{
    // Both pointers are null for an index out of range and for a node whose handles have not been
    // shown since the markers were last created.
    if (idx < 0 || idx >= handle_items_.size())
        return {};
    return {handle_items_[idx].in, handle_items_[idx].out};
}

void PolygonItem::_marker_moved(const PolygonMarker& marker, const QPointF& pos)
{
    const int idx = marker.node_idx();
    if (idx < 0 || idx >= nodes.size())
        return;
    switch (marker.role()) {
    case PolygonMarker::Role::Node: {
        // The handles hold positions of their own, so they are shifted with the node: moving it
        // from (100, 0) to (110, 5) adds (10, 5) to both. Dragging a handle, in contrast, changes
        // that handle alone.
        const QPointF delta = pos - nodes[idx];
        nodes[idx] = pos;
        handles[idx].in += delta;
        handles[idx].out += delta;
        break;
    }
    case PolygonMarker::Role::HandleIn:
        handles[idx].in = pos;
        break;
    case PolygonMarker::Role::HandleOut:
        handles[idx].out = pos;
        break;
    }
    _rebuild_path();
    _update_handles_pos(idx);
    if (selected_node_idx >= 0 && selected_node_idx != idx)
        _update_handles_pos(selected_node_idx);
}

void PolygonItem::_transform_geometry(const QTransform& trans)
{
    for (QPointF& node : nodes)
        node = trans.map(node);
    // An absent handle must stay at (0, 0): mapped by a shift of (10, 10), it would become (10,
    // 10) and count as a real handle.
    for (HandlePair& pair : handles) {
        if (!is_absent_handle(pair.in))
            pair.in = trans.map(pair.in);
        if (!is_absent_handle(pair.out))
            pair.out = trans.map(pair.out);
    }
    _rebuild_path();
    _place_markers();
}

std::unique_ptr<BaseItem> PolygonItem::clone() const
{
    auto copy = std::make_unique<PolygonItem>(nodes);
    // The constructor made straight sides and default handles from the nodes alone, so after the
    // lists are replaced the path and markers are built a second time.
    copy->segment_types = segment_types;
    copy->handles = handles;
    _copy_common_to(*copy);
    copy->_rebuild_path();
    copy->_create_node_items();
    copy->show_nodes(nodes_visible_);
    return copy;
}

void PolygonItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    record.transform_form = TransformForm::Object;
    record.fill_color = fill_color;
    record.name = QStringLiteral("PolygonItem_") + id.left(8);
    PolygonRecord{geometry(), nodes_visible_, selected_node_idx}.write_to(record);
}

void PolygonItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    // The missing id and z value are filled in on a copy, so the caller's record stays as it was.
    DesignerItemRecord completed = record;
    if (completed.id.isEmpty())
        completed.id = new_uuid();
    if (!completed.z_value)
        completed.z_value = 0.0;
    BaseItem::load(completed, apply_pos, apply_transform);
    const PolygonRecord polygon = PolygonRecord::from_record(record);
    nodes = polygon.geometry.nodes;
    handles = polygon.geometry.handles;
    segment_types = polygon.geometry.segment_types;
    // An index into the former nodes means nothing for the loaded ones, so show_nodes runs without
    // a selection. A recorded selection is applied later from the event loop, and only if the
    // nodes are visible; select_node checks the range again at that time.
    selected_node_idx = -1;
    _rebuild_path();
    _create_node_items();
    show_nodes(polygon.nodes_visible);
    const int selected = polygon.selected_node_idx;
    if (polygon.nodes_visible && selected >= 0 && selected < nodes.size())
        _defer([this, selected] { select_node(selected); });
}

// ---- mouse

std::optional<PolygonItem::SegmentHit> PolygonItem::_insertion_hit(const QPointF& scene_pos) const
{
    std::optional<SegmentHit> best;
    for (int seg = 0; seg < _segment_count(); ++seg) {
        const int end = _segment_end(seg);
        const QPointF start_scene = mapToScene(nodes[seg]);
        const QPointF end_scene = mapToScene(nodes[end]);
        const QPointF projection = project_on_segment(scene_pos, start_scene, end_scene);
        // Distances are measured in scene units, while the point is mapped back to the polygon's
        // coordinates, in which nodes are stored.
        SegmentHit hit{seg, manhattan(scene_pos, projection), mapFromScene(projection), 0.5};
        if (segment_types[seg] == SegmentType::Curve) {
            const QPointF c1 = _control_out(seg), c2 = _control_in(end);
            // The chord nearer than every sample counts, at the middle of the curve.
            hit.point = bezier_point(nodes[seg], c1, c2, nodes[end], 0.5);
            bool on_sample = false;  // a sample as near as the chord wins; among samples, the first
            // The samples leave out t = 0 and t = 1, the curve's two end nodes.
            for (int j = 1; j < CURVE_SAMPLES; ++j) {
                const double t = double(j) / CURVE_SAMPLES;
                const QPointF sample = bezier_point(nodes[seg], c1, c2, nodes[end], t);
                const double distance = manhattan(scene_pos, mapToScene(sample));
                if (distance < hit.distance || (!on_sample && distance == hit.distance)) {
                    hit = {seg, distance, sample, t};
                    on_sample = true;
                }
            }
        } else {
            // The projection lies on the chord, so the ratio of Manhattan lengths equals the true
            // fraction: on a chord from (0, 0) to (100, 50), the projection (40, 20) gives 60 /
            // 150 = 0.4.
            const double length = manhattan(start_scene, end_scene);
            hit.t = length > 0 ? manhattan(start_scene, projection) / length : 0.5;
        }
        // The strict comparison leaves a tie between sides to the lower index.
        if (hit.distance < INSERT_REACH && (!best || hit.distance < best->distance))
            best = hit;
    }
    return best;
}

int PolygonItem::_segment_near_chord(const QPointF& scene_pos) const
{
    // Returns the first side within reach, not the nearest. A curved side is judged by the
    // straight line between its nodes, not by the curve as drawn.
    for (int seg = 0; seg < _segment_count(); ++seg) {
        const QPointF a = mapToScene(nodes[seg]);
        const QPointF b = mapToScene(nodes[_segment_end(seg)]);
        if (manhattan(scene_pos, project_on_segment(scene_pos, a, b)) <= TOGGLE_REACH)
            return seg;
    }
    return -1;
}

void PolygonItem::_toggle_segment(int seg_idx)
{
    // Takes an index that _segment_near_chord found and does not check it. Turning a curve back
    // into a line leaves its handles in place, so switching again brings back the same curve.
    const QList<SegmentType> before = segment_types;
    const bool to_curve = segment_types[seg_idx] == SegmentType::Line;
    segment_types[seg_idx] = to_curve ? SegmentType::Curve : SegmentType::Line;
    // The new curve uses the out handle of its start and the in handle of its end, so both nodes
    // need handles before the path is rebuilt.
    if (to_curve) {
        _create_handles_for_node(seg_idx);
        _create_handles_for_node(_segment_end(seg_idx));
    }
    _rebuild_path();
    if (selected_node_idx >= 0)
        _show_handles(selected_node_idx);
    push_segment_toggle(*this, before);
}

void PolygonItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        // A hit ends the handling here, so the base class does not also treat the press as a
        // selection or the start of a move.
        if (const int seg = _segment_near_chord(event->scenePos()); seg >= 0) {
            _toggle_segment(seg);
            event->accept();
            return;
        }
    }
    FilledPathItem::mousePressEvent(event);
}

void PolygonItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        FilledPathItem::mouseDoubleClickEvent(event);
        return;
    }
    const std::optional<SegmentHit> hit = _insertion_hit(event->scenePos());
    // A double click at 35 units or more from every side edits nothing: it selects the polygon and
    // shows its nodes.
    if (!hit) {
        setSelected(true);
        show_nodes(true);
        FilledPathItem::mouseDoubleClickEvent(event);
        return;
    }
    _insert_node_on_segment(hit->segment, hit->point, hit->t);
    event->accept();
}

void PolygonItem::_defer(std::function<void()> action)
{
    // The action runs once control is back in the event loop. deferred_context_ belongs to the
    // polygon, and Qt drops the call when that object is destroyed, so an action that captured
    // `this` does not run on a deleted polygon.
    QTimer::singleShot(0, deferred_context_.get(), std::move(action));
}
