// Stand-ins for the items the contents and layouts meet but do not own: a connector that, like the
// designer's own, refuses to be selected while both its ends are attached.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QGraphicsPathItem>

class JoinableConnector : public QGraphicsPathItem, public BaseItem {
public:
    explicit JoinableConnector(bool joined) : joined(joined) { setFlag(ItemIsSelectable, !joined); }

    bool joined;

    int type() const override { return CONNECTION_LINE_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("ConnectionLine"); }
    std::unique_ptr<BaseItem> clone() const override { return std::make_unique<JoinableConnector>(joined); }

protected:
    void _transform_geometry(const QTransform&) override {}
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == ItemFlagsChange && joined)
            return QVariant::fromValue(value.value<quint32>() & ~quint32(ItemIsSelectable));
        return QGraphicsPathItem::itemChange(change, value);
    }
};
