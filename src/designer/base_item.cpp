/*
 * Keeps an item's identity, look and links in plain fields and carries them over to its Qt
 * graphics item and its connectors. The setters write a field first and then call the virtual
 * update_paint, which the concrete class fills in; the outline setters also pass the new pen to
 * the attached connectors. A transform is either multiplied onto the Qt item or folded into the
 * geometry. Saving, loading and copying move the same fields through a record or straight into
 * another item.
 */
#include "designer/base_item.h"

#include "designer/designer_log.h"
#include "designer/item_transforms.h"
#include "model/records.h"

#include <QGraphicsItem>
#include <QGraphicsTextItem>
#include <QVariantMap>

#include <cmath>
#include <utility>

namespace {

// Scale factors closer to 1 than this leave fonts, pictures and SVG scales alone: handles that
// barely moved must not re-render content.
constexpr double CONTENT_SCALE_THRESHOLD = 0.01;

// Qt's pen styles from no pen to a custom dash.
bool is_pen_style(int style) { return style >= Qt::NoPen && style <= Qt::CustomDashLine; }

quint64 items_destroyed = 0;

}  // namespace

BaseItem::BaseItem() : id(new_uuid()) {}

// By now the derived part is gone, so a connector may use the pointer it gets only to recognise
// its end, not to call graphics_item(). The list is emptied before the loop, so a connector that
// edits it does not disturb the iteration.
BaseItem::~BaseItem()
{
    ++items_destroyed;
    // A connector outliving one of its ends must not keep pointing at it.
    for (ItemConnector* connector : std::exchange(connections, {}))
        connector->replace_end(this, nullptr);
}

quint64 BaseItem::destroyed_count() { return items_destroyed; }

const QGraphicsItem* BaseItem::graphics_item() const { return const_cast<BaseItem*>(this)->graphics_item(); }

// Connectors are left alone because their pen is built from the outline fields only.
void BaseItem::set_fill_color(const QColor& color)
{
    fill_color = color;
    update_paint();
}

void BaseItem::set_outline_color(const QColor& color)
{
    outline_color = color;
    if (text_item)
        text_item->setDefaultTextColor(color);
    update_paint();
    update_connectors();
}

void BaseItem::set_outline_width(double width)
{
    outline_width = width;
    update_paint();
    update_connectors();
}

void BaseItem::set_outline_style(Qt::PenStyle style)
{
    outline_style = style;
    update_paint();
    update_connectors();
}

QPen BaseItem::_make_outline_pen() const
{
    // NaN compares false with everything, so the width test alone would let it through; Qt draws a
    // pen of width 0 one pixel wide, not invisible.
    if (!std::isfinite(outline_width) || outline_width <= 0.0 || outline_color.alpha() == 0)
        return QPen(Qt::NoPen);
    return connector_pen();
}

QPen BaseItem::connector_pen() const { return QPen(outline_color, outline_width, outline_style); }

void BaseItem::add_text(const QString& text)
{
    if (text_item) {
        text_item->setPlainText(text);
    } else {
        // The graphics item is the Qt parent and deletes the text child with itself.
        text_item = new QGraphicsTextItem(text, graphics_item());
        text_item->setTextInteractionFlags(Qt::TextEditorInteraction);
        text_item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        text_item->setDefaultTextColor(outline_color);
    }
    center_text();
}

void BaseItem::center_text()
{
    if (!text_item)
        return;
    const QRectF bounds = graphics_item()->boundingRect();
    const QRectF text_bounds = text_item->boundingRect();
    // The text's position is in its parent's coordinates. With bounds of 100 × 40 and text of 30 ×
    // 20, both starting at (0, 0), it is (50, 20) - (15, 10) = (35, 10).
    text_item->setPos(bounds.center() - text_bounds.center());
}

void BaseItem::update_connectors()
{
    const QPen pen = connector_pen();
    // The member list itself is walked here, so connectors must not attach or detach during these
    // calls.
    for (ItemConnector* connector : std::as_const(connections)) {
        connector->set_connector_pen(pen);
        connector->update_connector();
    }
}

void BaseItem::apply_transform(const QTransform& trans)
{
    if (trans.isIdentity())
        return;
    QGraphicsItem* item = graphics_item();
    // The item's present transform comes first in the product, so the new one acts on the already
    // transformed shape. Without rotation even a transform-holding item takes the geometry route.
    if (has_rotation(trans) && holds_transform()) {
        item->setTransform(item->transform() * create_linear_transform(trans));
    } else {
        _transform_geometry(trans);
        // The sign is dropped, so a pure mirroring (-1) counts as factor 1 and leaves the content
        // alone. A factor of 1.005 is also ignored, while 1.5 scales it.
        const double sx = std::abs(trans.m11());
        const double sy = std::abs(trans.m22());
        if (std::abs(sx - 1.0) > CONTENT_SCALE_THRESHOLD || std::abs(sy - 1.0) > CONTENT_SCALE_THRESHOLD)
            _scale_content(sx, sy);
    }
    update_paint();
    update_connectors();
}

void BaseItem::bake_local_transform()
{
    QGraphicsItem* item = graphics_item();
    const QTransform own = item->transform();
    if (own.isIdentity())
        return;
    // Read before folding, so the final position does not depend on what folding does to it. An
    // item at (10, 10) whose transform moves its origin by (5, 0) ends at (15, 10).
    const QPointF pos = item->pos();
    const QPointF translation = own.map(QPointF(0, 0));
    apply_transform(create_linear_transform(own));
    item->setPos(pos + translation);
    item->resetTransform();
    // Needed again: apply_transform worked with the old position and the transform still set, and
    // for a pure translation it may have returned without doing anything.
    update_paint();
    update_connectors();
}

void BaseItem::_scale_content(double, double) {}

void BaseItem::save(DesignerItemRecord& record) const
{
    const QGraphicsItem* item = graphics_item();
    record.type = record_type();
    record.id = id;
    record.pos = item->pos();
    record.z_value = item->zValue();
    record.mode = mode;
    record.transform = item->transform();
    record.transform_form = TransformForm::Array;
    record.fill_color = fill_color.isValid() ? std::optional<QColor>(fill_color) : std::nullopt;
    record.outline_color = outline_color.isValid() ? std::optional<QColor>(outline_color) : std::nullopt;
    record.outline_width = outline_width;
    record.outline_style = int(outline_style);
    record.link = link_id;
    record.locked = locked;
}

void BaseItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    // Checked before the first assignment, so a rejected record leaves the item unchanged.
    if (record.id.isEmpty() || !record.z_value)
        throw InvalidItemRecord("A designer item record needs an id and a stacking value");
    QGraphicsItem* item = graphics_item();
    id = record.id;
    if (record.pos && apply_pos)
        item->setPos(*record.pos);
    item->setZValue(*record.z_value);
    mode = record.mode;
    link_id = record.link;
    locked = record.locked;
    // A missing colour or width keeps the item's present value, whereas a missing outline style
    // falls back to solid.
    if (record.fill_color)
        fill_color = *record.fill_color;
    if (record.outline_color)
        outline_color = *record.outline_color;
    if (record.outline_width)
        outline_width = *record.outline_width;
    outline_style = Qt::SolidLine;
    if (record.outline_style && is_pen_style(*record.outline_style))
        outline_style = Qt::PenStyle(*record.outline_style);
    else if (record.outline_style)
        qCWarning(lcDesigner) << "Item" << id << "has no pen style" << *record.outline_style << "; drawn solid";
    if (record.transform && apply_transform)
        item->setTransform(*record.transform);
    update_paint();
}

// The link, lock, stacking value and connectors are not copied.
void BaseItem::_copy_common_to(BaseItem& copy) const
{
    const QGraphicsItem* item = graphics_item();
    QGraphicsItem* copied = copy.graphics_item();
    copied->setPos(item->pos());
    copied->setTransform(item->transform());
    copy.fill_color = fill_color;
    copy.outline_color = outline_color;
    copy.outline_width = outline_width;
    copy.outline_style = outline_style;
    copy.mode = mode;
    // Comes after the outline colour, which add_text gives to the new text child. The text is
    // centred on the copy's bounds, so the copy needs its geometry before this call.
    if (text_item)
        copy.add_text(text_item->toPlainText());
    copy.update_paint();
}

std::optional<ContentTag> content_tag(const QGraphicsItem& item)
{
    // A slot never set yields an empty map and so no tag; a map with empty ids still counts as a
    // tag.
    const QVariantMap tag = item.data(0).toMap();
    if (tag.isEmpty())
        return std::nullopt;
    return ContentTag{tag.value(QStringLiteral("content_id")).toString(),
                      tag.value(QStringLiteral("layer_id")).toString()};
}

void set_content_tag(QGraphicsItem& item, const std::optional<ContentTag>& tag)
{
    if (!tag) {
        item.setData(0, QVariant());
        return;
    }
    item.setData(
        0, QVariantMap{{QStringLiteral("content_id"), tag->content_id}, {QStringLiteral("layer_id"), tag->layer_id}});
}
