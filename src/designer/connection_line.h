// A straight connector between the centres of two design items, drawn just below the lowest item
// of the network it belongs to. While both ends are attached it can be neither selected nor moved:
// clicks pass through it to what lies beneath.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QGraphicsPathItem>
#include <QSet>

class QGraphicsScene;

class ConnectionLine : public QGraphicsPathItem, public BaseItem, public ItemConnector {
public:
    // Joins the two ends (either may be none): enters both ends' connector lists, joins `scene`
    // when it stands in none, and takes the content tag of its first end that has one.
    explicit ConnectionLine(BaseItem* item1 = nullptr, BaseItem* item2 = nullptr, QGraphicsScene* scene = nullptr,
                            const QPen& pen = default_pen());
    ~ConnectionLine() override;

    static QPen default_pen();

    BaseItem* item1 = nullptr;
    BaseItem* item2 = nullptr;
    // The ends' ids as last read, for the links to be rebuilt once every item of a design exists.
    std::optional<QString> item1_id;
    std::optional<QString> item2_id;

    int type() const override { return CONNECTION_LINE_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("ConnectionLine"); }

    bool joined() const { return item1 && item2; }
    // Attaches both ends anew, entering their connector lists (and leaving the old ends' lists).
    void set_ends(BaseItem* first, BaseItem* second);

    void update_path();
    // Just below the lowest item of the network the two ends belong to.
    void update_z_from_endpoints();
    // Joined: neither selectable, movable nor focusable; loose: selectable and movable.
    void enforce_selectability();

    // Pens narrower than 1 are widened to 1, so that a connector never vanishes.
    void set_connector_pen(const QPen& pen) override;
    void replace_end(BaseItem* old_end, BaseItem* new_end) override;
    void update_connector() override { update_path(); }

    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    bool sceneEvent(QEvent* event) override;
    void _transform_geometry(const QTransform& trans) override;

private:
    void _leave(BaseItem* end);
};

// Stacking values summed over the item and its ancestors: items inside groups compare fairly.
double effective_z(const QGraphicsItem& item);

// Every item reachable from `start` through connectors (both ends of each) and mind-map links,
// `start` included; the connectors themselves are not members.
QSet<BaseItem*> connected_network(BaseItem* start);
// Restacks every connector of the network `member` belongs to, after a member changed its z.
void restack_network_connectors(BaseItem* member);
