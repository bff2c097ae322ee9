// Mind-map nodes of the designer: boxes with centred text that fits itself, each hanging from a
// parent node by a connector and placing new children in the widest free angle around it.
#pragma once

#include "designer/shape_items.h"

#include <QFont>

class ConnectionLine;

class MindMapNode : public RectItem {
public:
    explicit MindMapNode(const QString& text = QStringLiteral("Idea"), const QRectF& rect = QRectF(0, 0, 80, 30),
                         QGraphicsItem* parent = nullptr);
    ~MindMapNode() override;

    MindMapNode* parent_node = nullptr;
    QList<MindMapNode*> children;          // in order of creation
    ConnectionLine* connection = nullptr;  // to the parent node
    double layout_radius = 130.0;
    double _min_width = 80.0;
    double _min_height = 30.0;
    // Read from a record, for the links to be rebuilt once every item of the design exists.
    QStringList child_ids;
    std::optional<QString> connection_id;

    int type() const override { return MIND_MAP_NODE_TYPE; }
    QString record_type() const override { return QStringLiteral("MindMapNode"); }

    // The connectors attached to the node, to the parent and to each child.
    QList<ConnectionLine*> connector_lines() const;
    // A node leaves the scene with its connectors.
    QList<QGraphicsItem*> removal_companions() const override;

    // A new child in the widest free gap around the node, joined by a connector in this node's
    // outline, selected, its text taking the focus. Not an undo step.
    MindMapNode* add_child(const QString& text = QStringLiteral("Sub Idea"));
    // The largest font whose one line fits 68 % of the box's width and 37 % of its height.
    void scale_font_to_fit();
    // The box around the text, never below the minimum size, keeping its centre.
    void _resize_to_fit_text();

    // Also gives the connectors of every descendant this node's outline.
    void update_paint() override;

    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _make_text_child(const QString& text);
    void _text_changed();
    void _reroute_connectors();
    // Where a new child's centre goes, in scene coordinates.
    QPointF _free_child_centre(const QList<MindMapNode*>& earlier) const;
    QString _one_line_text() const;
};

// Rebuilds the links of loaded mind maps: children and parents from `child_ids`, connector ends
// from their ids. A connector left with an end missing is hidden.
void rebuild_mind_map_links(const QList<BaseItem*>& items);
