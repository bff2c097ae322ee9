// The designer's editable closed shape: a list of nodes joined by straight or cubic sides, each
// curve shaped by a handle at either end. The node list is the truth; the path is rebuilt from it,
// and small marker items (children of the polygon) show the nodes and the selected node's handles
// for the node editor.
#pragma once

#include "designer/path_items.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QObject>

#include <memory>
#include <optional>

class QUndoStack;

enum class SegmentType { Line, Curve };

// "line" or "curve".
QString segment_type_name(SegmentType type);

// The handles of one node: `in` shapes the curve arriving at the node, `out` the one leaving it.
// A handle at exactly (0, 0) counts as absent, and the node itself is then the control point.
struct HandlePair {
    QPointF in;
    QPointF out;

    bool operator==(const HandlePair&) const = default;
};

bool is_absent_handle(const QPointF& handle);

// The point at `t` of the cubic Bezier curve from p0 to p3 with the control points c1 and c2.
QPointF bezier_point(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p3, double t);

// What a polygon's outline is made of; segment i runs from node i to node i + 1, the last one
// back to node 0 once there are 3 nodes or more.
struct PolygonGeometry {
    QList<QPointF> nodes;
    QList<HandlePair> handles;
    QList<SegmentType> segment_types;

    bool operator==(const PolygonGeometry&) const = default;
};

class PolygonItem;

// A node or handle marker: an ellipse that tells its polygon when the user drags it.
class PolygonMarker : public QGraphicsEllipseItem {
public:
    enum class Role { Node, HandleIn, HandleOut };

    PolygonMarker(PolygonItem& polygon, Role role, int node_idx);

    Role role() const { return role_; }
    int node_idx() const { return node_idx_; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    PolygonItem& polygon_;
    Role role_;
    int node_idx_;
};

class PolygonItem : public FilledPathItem {
public:
    // Without points: the square (0, 0), (100, 0), (100, 100), (0, 100).
    explicit PolygonItem(const QList<QPointF>& points = {}, QGraphicsItem* parent = nullptr);
    ~PolygonItem() override;

    QList<QPointF> nodes;
    QList<SegmentType> segment_types;
    QList<HandlePair> handles;
    int selected_node_idx = -1;
    bool recent_op = false;  // an insertion is being finished

    int type() const override { return POLYGON_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("PolygonItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    // Missing keys take their defaults (even a missing id or stacking value); with markers shown
    // and a valid selected node, that node is selected on the next turn of the event loop.
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;
    // The path's bounds widened by half the outline: the markers do not count, so that group and
    // selection outlines fit the shape.
    QRectF boundingRect() const override;

    PolygonGeometry geometry() const { return {nodes, handles, segment_types}; }
    // Takes copies of the lists, then rebuilds markers and path and puts every marker in place.
    void set_geometry(const PolygonGeometry& geometry);

    void _rebuild_path();
    // Removes every marker and line, then makes one hidden node marker per node and default
    // handles for every node.
    void _create_node_items();
    bool nodes_visible() const { return nodes_visible_; }
    void show_nodes(bool visible);
    // Keeps markers the same size on screen at the view's zoom, and refreshes their colours.
    void node_screen_size();
    // The look of the first node while the polygon tool draws: red and larger.
    void show_first_node(bool visible);
    void select_node(int idx);
    void deselect_node();

    void _create_handles_for_node(int idx);
    void _show_handles(int idx);
    void _hide_handles(int idx);
    void _update_handles_pos(int idx);
    // Makes the node's two handles collinear, each keeping its distance; only between two curves.
    void _smooth_node_handles(int idx);

    // Inserts a node on segment `seg_idx` at `t` (exactly on a curve, by de Casteljau's split, so
    // the outline stays) and records it as one undo step on the scene's stack.
    void _insert_node_on_segment(int seg_idx, const QPointF& insert_pos, double t = 0.5);
    // False, changing nothing, with 3 nodes or fewer.
    bool _delete_node(int idx);

    const QList<PolygonMarker*>& node_items() const { return node_items_; }
    // The node's (in, out) handle markers once they were made.
    QPair<PolygonMarker*, PolygonMarker*> handle_items(int idx) const;

    // A marker was dragged to `pos` (item coordinates).
    void _marker_moved(const PolygonMarker& marker, const QPointF& pos);
    bool placing_markers() const { return placing_markers_; }

protected:
    void _transform_geometry(const QTransform& trans) override;
    // Ctrl with a left click on a side toggles it between line and curve.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    // A left double-click near a side inserts a node there.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    struct HandleMarkers {
        PolygonMarker* in = nullptr;
        PolygonMarker* out = nullptr;
        QGraphicsLineItem* in_line = nullptr;
        QGraphicsLineItem* out_line = nullptr;
    };
    struct SegmentHit {
        int segment = -1;
        double distance = 0.0;
        QPointF point;  // item coordinates
        double t = 0.5;
    };

    void _clear_markers();
    void _place_markers();
    void _style_node_marker(int idx);
    double _view_scale() const;
    QPointF _control_out(int idx) const;
    QPointF _control_in(int idx) const;
    int _segment_end(int seg_idx) const { return (seg_idx + 1) % int(nodes.size()); }
    int _segment_count() const;
    std::optional<SegmentHit> _insertion_hit(const QPointF& scene_pos) const;
    int _segment_near_chord(const QPointF& scene_pos) const;
    void _toggle_segment(int seg_idx);
    // Runs `action` on the next turn of the event loop, unless the polygon is gone by then.
    void _defer(std::function<void()> action);

    QList<PolygonMarker*> node_items_;
    QList<HandleMarkers> handle_items_;
    bool nodes_visible_ = false;
    bool first_node_drawing_ = false;
    bool placing_markers_ = false;
    std::unique_ptr<QObject> deferred_context_;
};
