// A frame of a layout: a named rectangle into which the designed book pours text at chosen
// points of the book, drawn with a dashed border around it and a label showing its name.
#pragma once

#include "designer/frame_records.h"
#include "designer/shape_items.h"


class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

class FrameItem : public RectItem {
public:
    explicit FrameItem(const QString& name = QStringLiteral("frame1"));

    QString name;  // unique among the scene's pages and frames: layouts refer to it
    double width_percent = 100.0;
    QString alignment = QStringLiteral("Left");
    bool persistent = true;
    QStringList insert_at;
    int order_num = 1;
    bool ignore_blanks = false;

    int type() const override { return FRAME_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("FrameItem"); }
    QString item_name() const override { return name; }

    // Label text from the name, its background fitted, its place set.
    void update_label();
    QString label_text() const;
    QGraphicsItem* label() const;

    // A frame with a unique name derived from this one's, the same settings and a new label.
    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Replaces the label by one in the given colours.
    void _build_label(const QColor& text_color, const QColor& background_color);

    QGraphicsItem* label_ = nullptr;  // a child of the frame
    QGraphicsRectItem* label_background_ = nullptr;
    QGraphicsSimpleTextItem* label_text_ = nullptr;
};
