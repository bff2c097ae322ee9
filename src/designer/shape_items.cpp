/*
 * Gives a movable box shape its fill, outline, record and geometry handling once, as a template
 * made for Qt's rectangle and ellipse items; the concrete shapes add their cloning. Construction
 * and loading both finish in update_paint, which hands the stored fill and outline to Qt, so a
 * change to those fields shows after that call.
 */
#include "designer/shape_items.h"

#include <QBrush>

// Flags every design item shares: moved and selected by the user, and telling of its moves so
// that connectors and handles follow.
template <typename Graphics>
BoxShapeItem<Graphics>::BoxShapeItem(const QRectF& rect, QGraphicsItem* parent) : Graphics(rect, parent)
{
    this->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                   | QGraphicsItem::ItemSendsGeometryChanges);
    BoxShapeItem::update_paint();
}

template <typename Graphics>
void BoxShapeItem<Graphics>::update_paint()
{
    this->setBrush(QBrush(fill_color));
    this->setPen(_make_outline_pen());
}

template <typename Graphics>
void BoxShapeItem<Graphics>::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    record.rect = this->rect();
    record.fill_color = fill_color;
}

template <typename Graphics>
void BoxShapeItem<Graphics>::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    // A record without a rectangle keeps the present one.
    if (record.rect)
        this->setRect(*record.rect);
    update_paint();
}

template <typename Graphics>
void BoxShapeItem<Graphics>::_transform_geometry(const QTransform& trans)
{
    // A 10 by 10 square turned by 45 degrees becomes a box of about 14.1 by 14.1.
    this->setRect(trans.mapRect(this->rect()));
}

// The header's extern declarations rely on these for linking.
template class BoxShapeItem<QGraphicsRectItem>;
template class BoxShapeItem<QGraphicsEllipseItem>;

std::unique_ptr<BaseItem> RectItem::clone() const
{
    auto copy = std::make_unique<RectItem>(rect());
    _copy_common_to(*copy);
    return copy;
}

std::unique_ptr<BaseItem> EllipseItem::clone() const
{
    auto copy = std::make_unique<EllipseItem>(rect());
    _copy_common_to(*copy);
    return copy;
}
