/*
 * Builds, copies, saves and reloads the designer's strokes and filled paths. A stroke with raw
 * points gets its outline by smoothing them again on every load or copy, so its record holds the
 * points and not the outline; other paths are recorded whole, centred on their middle. Colours and
 * pens are applied in update_paint, run at construction and after a load. A selected PathItem may
 * also put a child anchor into the scene, which it takes back when the selection ends.
 */
#include "designer/path_items.h"

#include "designer/freehand_smoothing.h"
#include "designer/path_list.h"

#include <QBrush>
#include <QGraphicsScene>

namespace {

constexpr auto DESIGN_ITEM_FLAGS =
    QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges;

// A path saved centred on its own middle, its position making up for the move.
void save_centred_path(const QGraphicsPathItem& item, DesignerItemRecord& record)
{
    if (item.path().isEmpty())
        return;
    // With no transform, a path boxed from (10, 20) to (50, 60) at position (5, 5) has its centre
    // at (30, 40): it is saved boxed from (-20, -20) to (20, 20), at position (35, 45).
    const CentredPath centred = centred_for_save(item.path(), item.pos(), item.transform());
    record.path = path_elements(centred.path);
    record.pos = centred.pos;
}

}  // namespace

PathItem2::PathItem2(const QPainterPath& path, QGraphicsItem* parent) : QGraphicsPathItem(path, parent)
{
    fill_color = QColor(0, 0, 0, 0);
    setFlags(DESIGN_ITEM_FLAGS);
    PathItem2::update_paint();
}

void PathItem2::update_paint()
{
    setBrush(Qt::NoBrush);
    setPen(_make_outline_pen());
}

// Replaces the whole path, so callers first check that raw points exist; a path given whole would
// otherwise be lost.
void PathItem2::apply_smoothing() { setPath(polyline_path(smoothed_freehand_points(raw_points, smoothness))); }

void PathItem2::_transform_geometry(const QTransform& trans)
{
    setPath(trans.map(path()));
    for (QPointF& point : raw_points)
        point = trans.map(point);
}

void PathItem2::_copy_stroke_to(PathItem2& copy) const
{
    copy.raw_points = raw_points;
    copy.smoothness = smoothness;
    if (raw_points.isEmpty())
        copy.setPath(path());
    else
        copy.apply_smoothing();
    _copy_common_to(copy);
}

std::unique_ptr<BaseItem> PathItem2::clone() const
{
    auto copy = std::make_unique<PathItem2>();
    _copy_stroke_to(*copy);
    return copy;
}

void PathItem2::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    if (!raw_points.isEmpty()) {
        record.raw_points = raw_points;
        record.smoothness = smoothness;
        return;
    }
    save_centred_path(*this, record);
}

void PathItem2::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    // A record without raw points empties the list, so points from an earlier load cannot win over
    // the recorded path.
    raw_points = record.raw_points.value_or(QList<QPointF>());
    smoothness = record.smoothness.value_or(0);
    if (!raw_points.isEmpty())
        apply_smoothing();
    else
        setPath(path_from_elements(record.path.value_or(QList<PathElementRecord>())));
    update_paint();
}

PathItem::PathItem(const QPainterPath& path, QGraphicsItem* parent) : PathItem2(path, parent)
{
    // A hand-drawn stroke holds thousands of curve pieces, stroked anew on every repaint of the
    // canvas: while anything else on the page moves, it is drawn from a picture of itself.
    setCacheMode(DeviceCoordinateCache);
}

PathItem::~PathItem() { _retire_anchor(); }

std::unique_ptr<BaseItem> PathItem::clone() const
{
    auto copy = std::make_unique<PathItem>();
    _copy_stroke_to(*copy);
    return copy;
}

// The anchor object outlives its use, so having one is not enough: only an anchor parented to this
// stroke counts as shown.
AnchorItem* PathItem::anchor() const { return anchor_ && anchor_->parentItem() == this ? anchor_.get() : nullptr; }

QVariant PathItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The scene already counts this stroke among its selected items here, so a size of 1 means it
    // is alone. The test comes before the anchor is selected, which adds a second item.
    if (change == ItemSelectedHasChanged) {
        if (!value.toBool())
            _retire_anchor();
        else if (AnchorItem* shown = anchor())
            shown->setSelected(true);
        else if (scene() && scene()->selectedItems().size() == 1)
            _show_anchor();
    }
    return PathItem2::itemChange(change, value);
}

void PathItem::_show_anchor()
{
    if (!anchor_)
        anchor_ = std::make_unique<AnchorItem>();
    // Parenting brings the anchor into the stroke's scene and makes its position count in the
    // stroke's own coordinates, those of the bounding rect.
    anchor_->setParentItem(this);
    anchor_->setPos(boundingRect().center());
    set_content_tag(*anchor_, content_tag(*this));
    anchor_->setSelected(true);
}

void PathItem::_retire_anchor()
{
    if (!anchor())
        return;
    // Unparenting alone would leave the anchor in the scene as a top-level item. removeItem takes
    // it out without deleting it, so anchor_ still owns it for the next selection.
    anchor_->setParentItem(nullptr);
    if (QGraphicsScene* holder = anchor_->scene())
        holder->removeItem(anchor_.get());
}

FilledPathItem::FilledPathItem(const QPainterPath& path, QGraphicsItem* parent) : PathItem2(path, parent)
{
    fill_color = QColor(0xe6, 0xe6, 0xe6);
    FilledPathItem::update_paint();
}

void FilledPathItem::update_paint()
{
    setBrush(QBrush(fill_color));
    setPen(_make_outline_pen());
}

std::unique_ptr<BaseItem> FilledPathItem::clone() const
{
    auto copy = std::make_unique<FilledPathItem>(path());
    _copy_common_to(*copy);
    return copy;
}

void FilledPathItem::save(DesignerItemRecord& record) const
{
    BaseItem::save(record);
    record.fill_color = fill_color;
    save_centred_path(*this, record);
}

void FilledPathItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    BaseItem::load(record, apply_pos, apply_transform);
    setPath(path_from_elements(record.path.value_or(QList<PathElementRecord>())));
    update_paint();
}

AnchorItem::AnchorItem(QGraphicsItem* parent) : QGraphicsRectItem(QRectF(), parent)
{
    setBrush(Qt::NoBrush);
    setPen(Qt::NoPen);
    // Without ItemIsSelectable, the setSelected call in _show_anchor would have no effect.
    setFlags(DESIGN_ITEM_FLAGS);
}
