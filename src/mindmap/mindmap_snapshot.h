// The mind map as plain geometry: one record per node with its level, tree links, place and size.
// The layout tools read a snapshot taken from the canvas and hand back target places, so the
// arithmetic never touches a graphics item and can be checked without a window.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ObstacleField;

struct LayoutNode {
    QString id;
    QString level;
    int parent = -1;
    QList<int> children;  // in model order, cards included
    QPointF position;
    bool visible = true;
    double card_height = 55;
    // The weight of the node's subtree in the model: a scene counts its cards a fifth each.
    double mass = 1;
    // A card's place in its scene's card list; cards the list does not hold sort last.
    int card_order = 0;
};

// Target places by node index; a node without one stays where it is.
using PositionMap = std::vector<std::optional<QPointF>>;

class MapSnapshot {
public:
    // Nodes come depth first, each book followed by its subtree in model order.
    QList<LayoutNode> nodes;
    QList<int> roots;

    const LayoutNode& operator[](int index) const { return nodes[index]; }
    int size() const { return int(nodes.size()); }
    bool is_card(int index) const;
    double radius(int index) const;
    // The node's bounding rectangle centred on `centre`, grown by the obstacle padding.
    QRectF obstacle_rect(int index, QPointF centre) const;
    QRectF obstacle_rect(int index) const { return obstacle_rect(index, nodes[index].position); }
    // The square of half-side (level radius + padding) around `centre`.
    QRectF obstacle_square(int index, QPointF centre) const;
    QList<int> visible_structural_children(int index) const;
    // Every descendant, depth first in child order.
    QList<int> descendants(int index) const;
    bool has_ancestor(int index, int ancestor, int max_depth = 64) const;
    // 0 for a card or a hidden node, 1 for a visible node without visible non-card children, else
    // the sum over those children.
    int visible_leaf_count(int index) const;
    // An empty map the size of the snapshot.
    PositionMap no_positions() const { return PositionMap(nodes.size()); }
    // The target, or the present place when there is none.
    QPointF place(const PositionMap& positions, int index) const;
    // The obstacle rectangles of the visible nodes `keep` accepts, at their present places.
    void add_visible_obstacles(ObstacleField& field, const std::function<bool(int)>& keep) const;
};

// A half-side square around a centre.
QRectF square_around(QPointF centre, double half_side);
// A node's outline on the canvas (a card's body or a bubble's circle, with its selection ring),
// grown by `padding` on every side.
QRectF node_padded_rect(const QString& level, double card_height, QPointF centre, double padding);
// What a node of this level (and card height) keeps clear around it: its outline grown by the
// obstacle padding.
QRectF node_obstacle_rect(const QString& level, double card_height, QPointF centre);
