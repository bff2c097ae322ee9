// The designer's group item: the user's groups, and the temporary group that carries several
// selected items through one resize or rotation. A group draws nothing of its own; moving,
// turning or restacking it is passed on to its children, so that they refresh what hangs on
// their placement (connectors, logical sizes).
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QGraphicsItemGroup>
#include <QStringList>

class CustomGroup : public QGraphicsItemGroup, public BaseItem {
public:
    explicit CustomGroup(QGraphicsItem* parent = nullptr);

    QString name;  // "group_" and the start of the id for the user's groups; empty for a drag's group

    int type() const override { return CUSTOM_GROUP_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("CustomGroup"); }

    // Names the group after its own id, as every user group is named.
    void name_after_id();
    // The ids a loaded record named as the group's children; the designer's import assembles them.
    const QStringList& child_ids() const { return child_ids_; }

    // A new group with a fresh id holding copies of the children at their places.
    std::unique_ptr<BaseItem> clone() const override;
    // Adds `child_ids` (the direct children that carry an id) and the name.
    void save(DesignerItemRecord& record) const override;
    // Takes the common keys but the position and transform, which the import sets once the
    // children are in; a record without id or stacking value loads what it can.
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Maps the children's geometry and places; the group's own position stays.
    void _transform_geometry(const QTransform& trans) override;

private:
    QStringList child_ids_;
};
