// Paths of the designer: the freehand stroke, which keeps the points the user drew and rebuilds
// its outline from them at an adjustable smoothness; the filled path that rotated rectangles and
// ellipses become when their transform is baked (and the polygon builds on); and the invisible
// anchor a selected stroke hands to the selection handles.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPainterPath>

// A freehand stroke as older designs saved it ("PathItem2"), and the shared part of every stroke
// and filled path: outline pen, no fill.
class PathItem2 : public QGraphicsPathItem, public BaseItem {
public:
    explicit PathItem2(const QPainterPath& path = {}, QGraphicsItem* parent = nullptr);

    QList<QPointF> raw_points;  // as drawn; empty for a path given whole
    int smoothness = 0;         // 0..100

    int type() const override { return PATH_ITEM2_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("PathItem2"); }
    std::unique_ptr<BaseItem> clone() const override;
    void update_paint() override;
    // The raw points and smoothness when there are raw points; else the path, saved centred.
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

    // Rebuilds the path from the raw points at the present smoothness.
    void apply_smoothing();

protected:
    // Maps the path and the raw points alike, so that smoothing again keeps the new shape.
    void _transform_geometry(const QTransform& trans) override;
    // Copies the geometry and the common state onto a stroke of the caller's class.
    void _copy_stroke_to(PathItem2& copy) const;
};

class AnchorItem;

// A stroke drawn with the freehand tool. It keeps its transform when baked, and while it is the
// only selected item it holds an anchor for the selection handles.
class PathItem : public PathItem2 {
public:
    explicit PathItem(const QPainterPath& path = {}, QGraphicsItem* parent = nullptr);
    ~PathItem() override;

    int type() const override { return PATH_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("PathItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    bool bakes_transform() const override { return false; }

    // The anchor while the stroke is selected; none otherwise.
    AnchorItem* anchor() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _show_anchor();
    void _retire_anchor();

    // Kept when the stroke is deselected rather than deleted: the scene may still be walking the
    // list of selected items it sat in.
    std::unique_ptr<AnchorItem> anchor_;
};

// A closed path with fill and outline.
class FilledPathItem : public PathItem2 {
public:
    explicit FilledPathItem(const QPainterPath& path = {}, QGraphicsItem* parent = nullptr);

    int type() const override { return FILLED_PATH_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("FilledPathItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    void update_paint() override;
    // The fill and the path, saved centred.
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;
};

// An invisible point of zero size that is selected along with its item.
class AnchorItem : public QGraphicsRectItem {
public:
    explicit AnchorItem(QGraphicsItem* parent = nullptr);
    int type() const override { return ANCHOR_ITEM_TYPE; }
};
