/*
 * Draws a layout's frame as a rectangle with a dashed border outside it and a label built from two
 * child items, a background and the text upon it. The label shows a copy of the name, so code that
 * changes the name must refresh the label afterwards, as load() does by rebuilding it. The label's
 * colours are kept only in the brushes of those two items, from which save() reads them.
 */
#include "designer/frame_item.h"

#include "designer/content_manager.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

namespace {

// In the frame's own coordinates: 8 to the right of its origin and 27 above it.
const QPointF FRAME_LABEL_OFFSET(8.0, -27.0);
constexpr double FRAME_LABEL_PADDING = 4.0;
constexpr double FRAME_BORDER_DISTANCE = 8.0;  // the dashed border stands this far outside
constexpr double FRAME_BORDER_WIDTH = 1.5;
constexpr int FRAME_LABEL_POINT_SIZE = 12;

}  // namespace

FrameItem::FrameItem(const QString& name) : RectItem(QRectF(0.0, 0.0, 100.0, 100.0)), name(name)
{
    mode = LAYOUT_MODE;
    fill_color = Qt::white;
    setZValue(-10);  // below every design item
    update_paint();
    _build_label(FRAME_LABEL_COLOR, FRAME_LABEL_BG_COLOR);
}

void FrameItem::_build_label(const QColor& text_color, const QColor& background_color)
{
    // Deleting the background deletes the text too, its child. On the first call label_ is null
    // and nothing is deleted.
    delete label_;
    label_background_ = new QGraphicsRectItem(this);
    label_background_->setPen(Qt::NoPen);
    label_background_->setBrush(background_color);
    label_background_->setAcceptedMouseButtons(Qt::NoButton);  // a click on the label picks the frame
    label_text_ = new QGraphicsSimpleTextItem(label_background_);
    label_text_->setBrush(text_color);
    label_ = label_background_;
    update_label();
}

void FrameItem::update_label()
{
    // The designer gives its scene the label font; a frame no one looks at yet has the default.
    QFont font;
    if (scene() && !scene()->views().isEmpty()) {
        font = scene()->font();
        font.setPointSize(FRAME_LABEL_POINT_SIZE);
    }
    label_text_->setFont(font);
    label_text_->setText(name);
    label_text_->setPos(FRAME_LABEL_PADDING, FRAME_LABEL_PADDING);
    // The background is measured from the text, so font and name must be set first. A text of 60
    // by 18 gets a background of 68 by 26.
    const QSizeF text_size = label_text_->boundingRect().size();
    label_background_->setRect(
        QRectF(0.0, 0.0, text_size.width() + 2 * FRAME_LABEL_PADDING, text_size.height() + 2 * FRAME_LABEL_PADDING));
    label_->setPos(FRAME_LABEL_OFFSET);
}

QString FrameItem::label_text() const { return label_text_->text(); }

QGraphicsItem* FrameItem::label() const { return label_; }

std::unique_ptr<BaseItem> FrameItem::clone() const
{
    auto copy = std::make_unique<FrameItem>(unique_page_or_frame_name(scene(), name));
    copy->setRect(rect());
    _copy_common_to(*copy);
    copy->width_percent = width_percent;
    copy->alignment = alignment;
    copy->persistent = persistent;
    copy->insert_at = insert_at;
    copy->order_num = order_num;
    copy->ignore_blanks = ignore_blanks;
    copy->update_label();
    return copy;
}

void FrameItem::save(DesignerItemRecord& record) const
{
    RectItem::save(record);
    FrameRecord frame;
    frame.name = name;
    frame.width_percent = width_percent;
    frame.alignment = alignment;
    frame.persistent = persistent;
    frame.insert_at = insert_at;
    frame.order_num = order_num;
    frame.ignore_blanks = ignore_blanks;
    frame.label_text = label_text();
    frame.label_color = label_text_->brush().color();
    frame.label_bg_color = label_background_->brush().color();
    frame.write_to(record);
}

void FrameItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    RectItem::load(record, apply_pos, apply_transform);
    const FrameRecord frame = FrameRecord::from_record(record);
    name = frame.name;
    width_percent = frame.width_percent;
    alignment = frame.alignment;
    persistent = frame.persistent;
    insert_at = frame.insert_at;
    order_num = frame.order_num;
    ignore_blanks = frame.ignore_blanks;
    // Comes after the name is read, because building the label copies the name into it.
    _build_label(frame.label_color, frame.label_bg_color);
}

QRectF FrameItem::boundingRect() const
{
    // The pen is centred on the border's line, so half its width lies further out: 8 + 0.75 = 8.75
    // on each side. Painting outside the bounding rectangle would leave traces when the frame
    // moves.
    const double reach = FRAME_BORDER_DISTANCE + FRAME_BORDER_WIDTH / 2;
    return RectItem::boundingRect().united(rect().adjusted(-reach, -reach, reach, reach));
}

void FrameItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    RectItem::paint(painter, option, widget);
    painter->setPen(QPen(QColor(0x80, 0x80, 0x80), FRAME_BORDER_WIDTH, Qt::DashLine));
    // The base class may leave a brush set, and drawRect() would then fill over the rectangle just
    // painted.
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(
        rect().adjusted(-FRAME_BORDER_DISTANCE, -FRAME_BORDER_DISTANCE, FRAME_BORDER_DISTANCE, FRAME_BORDER_DISTANCE));
    // A label hidden on its own comes back at the next paint.
    if (!label_->isVisibleTo(this))
        label_->show();
}

QVariant FrameItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged || change == ItemTransformHasChanged)
        label_->setPos(FRAME_LABEL_OFFSET);
    else if (change == ItemSceneHasChanged)
        update_label();
    return RectItem::itemChange(change, value);
}
