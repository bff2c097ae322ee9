// A frame of a layout: a named rectangle into which the designed book pours text at chosen
// points of the book, drawn with a dashed border around it and a label showing its name.
#pragma once

#include "designer/shape_items.h"

#include <QStringList>

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// Where the designed book may put a frame's text, in the order the sidebar stores them.
inline const QStringList FRAME_INSERT_POINTS{
    QStringLiteral("Book Start"),  QStringLiteral("Book End"),      QStringLiteral("Act Start"),
    QStringLiteral("Act End"),     QStringLiteral("Chapter Start"), QStringLiteral("Chapter End"),
    QStringLiteral("Scene Start"), QStringLiteral("Scene Body"),    QStringLiteral("Scene End")};

inline const QColor FRAME_LABEL_COLOR{0xc8, 0xc8, 0xc8};
inline const QColor FRAME_LABEL_BG_COLOR{0x41, 0x41, 0x41};

// The keys a frame's record holds beside those of every rectangle.
struct FrameRecord {
    QString name = QStringLiteral("frame1");
    double width_percent = 100.0;
    QString alignment = QStringLiteral("Left");  // "Left", "Right", "Center", "Alternate", "Loop"
    bool persistent = true;
    QStringList insert_at;  // of FRAME_INSERT_POINTS
    int order_num = 1;
    bool ignore_blanks = false;
    QString label_text;  // written for readers, never read back: the label shows the name
    QColor label_color = FRAME_LABEL_COLOR;
    QColor label_bg_color = FRAME_LABEL_BG_COLOR;

    static FrameRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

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
