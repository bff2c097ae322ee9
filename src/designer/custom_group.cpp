#include "designer/custom_group.h"

#include "designer/item_transforms.h"

namespace {

constexpr auto GROUP_FLAGS =
    QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;
constexpr int GROUP_NAME_ID_LENGTH = 8;

// itemChange is protected: a pointer to it, taken inside a class derived from QGraphicsItem, lets
// the group hand a change to a child of any class.
struct ItemChangeRelay : QGraphicsItem {
    static void relay(QGraphicsItem& child, GraphicsItemChange change, const QVariant& value)
    {
        (child.*(&ItemChangeRelay::itemChange))(change, value);
    }
};

// The child's own value for a change its group went through.
QVariant own_value(const QGraphicsItem& child, QGraphicsItem::GraphicsItemChange change)
{
    switch (change) {
    case QGraphicsItem::ItemPositionHasChanged:
        return child.pos();
    case QGraphicsItem::ItemTransformHasChanged:
        return QVariant::fromValue(child.transform());
    default:
        return child.zValue();
    }
}

}  // namespace

CustomGroup::CustomGroup(QGraphicsItem* parent) : QGraphicsItemGroup(parent) { setFlags(GROUP_FLAGS); }

void CustomGroup::name_after_id() { name = QStringLiteral("group_") + id.left(GROUP_NAME_ID_LENGTH); }

std::unique_ptr<BaseItem> CustomGroup::clone() const
{
    auto copy = std::make_unique<CustomGroup>();
    // The copy still stands at the origin untransformed, so a child added keeps its place
    // relative to the group.
    for (QGraphicsItem* child : childItems()) {
        const auto* design = dynamic_cast<const BaseItem*>(child);
        if (!design)
            continue;
        QGraphicsItem* child_copy = design->clone().release()->graphics_item();
        child_copy->setPos(child->pos());
        child_copy->setZValue(child->zValue());
        copy->addToGroup(child_copy);
    }
    _copy_common_to(*copy);
    copy->setZValue(zValue());
    copy->link_id = link_id;
    if (!name.isEmpty())
        copy->name_after_id();
    return copy;
}

void CustomGroup::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    QStringList ids;
    for (const QGraphicsItem* child : childItems())
        if (const auto* design = dynamic_cast<const BaseItem*>(child); design && !design->id.isEmpty())
            ids.append(design->id);
    record.extra["child_ids"] = ids;
    if (!name.isEmpty())
        record.name = name;
}

void CustomGroup::load(const DesignerItemRecord& record, bool, bool)
{
    try {
        BaseItem::load(record, false, false);
    } catch (const InvalidItemRecord&) {
        // A group is rebuilt from its children; a record short of its id or stacking value still
        // gives the group whatever else it holds.
    }
    child_ids_ = json_string_list(record.extra, "child_ids");
    name = record.name.value_or(QString());
    setFlags(GROUP_FLAGS);
}

QVariant CustomGroup::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const QVariant result = QGraphicsItemGroup::itemChange(change, value);
    if (change == ItemPositionHasChanged || change == ItemTransformHasChanged || change == ItemZValueHasChanged)
        for (QGraphicsItem* child : childItems())
            ItemChangeRelay::relay(*child, change, own_value(*child, change));
    return result;
}

void CustomGroup::_transform_geometry(const QTransform& trans)
{
    apply_linear_transform_to_subtree_except_root_pos(this, create_linear_transform(trans));
}
