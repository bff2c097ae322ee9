// The rectangle and the ellipse: a box in item coordinates drawn with the item's fill and
// outline. The rectangle is also the base of pages, frames and mind-map nodes.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>

// What the two share: `Graphics` is the Qt rectangle or ellipse item.
template <typename Graphics>
class BoxShapeItem : public Graphics, public BaseItem {
public:
    explicit BoxShapeItem(const QRectF& rect, QGraphicsItem* parent);

    QGraphicsItem* graphics_item() override { return this; }
    void update_paint() override;
    // Adds `rect` and the fill, always written.
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

protected:
    // Takes the bounding rectangle of the mapped rectangle.
    void _transform_geometry(const QTransform& trans) override;
};

extern template class BoxShapeItem<QGraphicsRectItem>;
extern template class BoxShapeItem<QGraphicsEllipseItem>;

class RectItem : public BoxShapeItem<QGraphicsRectItem> {
public:
    explicit RectItem(const QRectF& rect = {}, QGraphicsItem* parent = nullptr) : BoxShapeItem(rect, parent) {}

    int type() const override { return RECT_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("RectItem"); }
    std::unique_ptr<BaseItem> clone() const override;
};

class EllipseItem : public BoxShapeItem<QGraphicsEllipseItem> {
public:
    explicit EllipseItem(const QRectF& rect = {}, QGraphicsItem* parent = nullptr) : BoxShapeItem(rect, parent) {}

    int type() const override { return ELLIPSE_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("EllipseItem"); }
    std::unique_ptr<BaseItem> clone() const override;
};
