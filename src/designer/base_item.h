// What every design item of the page designer shares beside its Qt graphics class: identity,
// mode, fill and outline, an optional text child, the connectors attached to it, the outline
// link and the lock; the common keys of its saved record; and the folding of transforms into
// its geometry, so that resized and rotated shapes keep clean geometry.
#pragma once

#include "designer/item_record.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <stdexcept>

class BaseItem;
class QGraphicsItem;
class QGraphicsTextItem;

// A connector line as the items it joins see it: restyled by their outline setters, handed over
// when an item is replaced, re-routed when an end changes.
class ItemConnector {
public:
    virtual ~ItemConnector() = default;
    virtual void set_connector_pen(const QPen& pen) = 0;
    // The end that was `old_end` is `new_end` from now on.
    virtual void replace_end(BaseItem* old_end, BaseItem* new_end) = 0;
    virtual void update_connector() = 0;
};

// A record the designer cannot build an item from (no id, no stacking value).
class InvalidItemRecord : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QString DESIGNER_MODE = QStringLiteral("designer");
inline const QString LAYOUT_MODE = QStringLiteral("layout");

// A mixin, not a QObject: each design class derives from its Qt graphics item first and from
// BaseItem after it.
class BaseItem {
public:
    BaseItem();
    virtual ~BaseItem();
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;

    // How many design items this run has destroyed: work spread over several turns that holds
    // items tells by it that one it holds may be gone.
    static quint64 destroyed_count();

    virtual QGraphicsItem* graphics_item() = 0;
    const QGraphicsItem* graphics_item() const;
    // The record's `type`: a key of ITEM_REGISTRY.
    virtual QString record_type() const = 0;

    QString id;
    QString mode = DESIGNER_MODE;  // "designer", or "layout" for pages, frames and layout text
    QColor fill_color{0xe6, 0xe6, 0xe6};
    QColor outline_color{0x8b, 0x8b, 0x8b};
    double outline_width = 2.0;  // scene units
    Qt::PenStyle outline_style = Qt::SolidLine;
    QGraphicsTextItem* text_item = nullptr;  // owned by the graphics item as its child
    QList<ItemConnector*> connections;
    std::optional<QString> link_id;  // the outline object (book, act, chapter, scene) linked to
    bool locked = false;

    virtual void set_fill_color(const QColor& color);
    // These three also restyle every attached connector; the colour is also the text child's.
    void set_outline_color(const QColor& color);
    void set_outline_width(double width);
    void set_outline_style(Qt::PenStyle style);

    // A copy with a new id.
    virtual std::unique_ptr<BaseItem> clone() const = 0;
    // Applies brush and pen; each class knows its own.
    virtual void update_paint() {}
    // Folds a transform into the item's geometry.
    virtual void apply_transform(const QTransform& trans);
    // Folds the item's own transform into its geometry and resets it.
    virtual void bake_local_transform();
    // Writes the common keys.
    virtual void save(DesignerItemRecord& record) const;
    // Restores the common keys; groups place themselves and pass false for both flags. Throws
    // InvalidItemRecord for a record without id or stacking value.
    virtual void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true);

    // Text, list, image and SVG items keep a transform instead of having it folded into them.
    virtual bool holds_transform() const { return false; }
    // Whether bake_transform folds the item's transform into it.
    virtual bool bakes_transform() const { return !holds_transform(); }

    // The outline as drawn: no pen at all (not a hairline, so published pages stroke nothing
    // either) for a width that is not above 0 or a fully transparent colour.
    QPen _make_outline_pen() const;
    // The pen connectors get from the outline setters, whatever the width and colour.
    QPen connector_pen() const;

    // Replaces the text child's text, or makes an editable, movable, selectable text child.
    void add_text(const QString& text = QStringLiteral("Text"));
    void center_text();
    // Gives every attached connector the outline's pen and lets it re-route.
    void update_connectors();

    // The name layouts refer to kinds that carry one (pages, frames, text) by; empty otherwise.
    virtual QString item_name() const { return {}; }
    // Items that leave the scene with this one and come back with it (a page's spread partner,
    // a mind-map node's connectors).
    virtual QList<QGraphicsItem*> removal_companions() const { return {}; }

protected:
    // Maps the geometry the item keeps (a rectangle, a path) by the transform.
    virtual void _transform_geometry(const QTransform& trans) = 0;
    // Scales what the geometry does not carry (a font, an image's pixels, an SVG's scale); called
    // only when a factor differs from 1 by more than 0.01.
    virtual void _scale_content(double sx, double sy);
    // Copies position, transform, look, mode and text onto `copy`, which keeps its own new id.
    void _copy_common_to(BaseItem& copy) const;
};

// The item's ContentTag, kept in its first data slot; none when it has none.
std::optional<ContentTag> content_tag(const QGraphicsItem& item);
void set_content_tag(QGraphicsItem& item, const std::optional<ContentTag>& tag);
