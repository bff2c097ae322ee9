/*
 * Keeps a page's size and margins as logical values in the page's own unit and derives the pixel
 * rectangle and pixel margins from them. A change normally lands in the logical fields, passes
 * through _apply_logical_geometry, then reaches the other page of a spread through
 * _change_partner, and maintain_gap settles the distance between the two. Paired pages hold plain
 * pointers to each other, and itemChange feeds moves and resizes from the scene back into the same
 * path. The flags updating_ and syncing_ mark changes the code makes itself, so that two pages
 * answering each other do not loop.
 */
#include "designer/page_item.h"

#include "designer/content_manager.h"
#include "designer/designer_units.h"
#include "designer/page_content_overlay.h"

#include <QGraphicsScene>
#include <QPainter>

namespace {

// The margin guide tells the sides of a spread apart.
QColor margin_guide_color(const PageItem& page)
{
    if (!page.is_spread)
        return QColor(128, 128, 128);
    return page.is_left ? QColor(10, 100, 80) : QColor(200, 160, 80);
}

// Leaves the partner's rectangle and margins as they were; they follow once
// _apply_logical_geometry runs on it, which _change_partner sees to.
void copy_page_size(const PageItem& from, PageItem& to)
{
    to.logical_width = from.logical_width;
    to.logical_height = from.logical_height;
    to.unit = from.unit;
    to.dpi = from.dpi;
}

}  // namespace

PageItem::PageItem(double logical_width, double logical_height, const PageMargins& logical_margins, const QString& unit,
                   double dpi, const QString& name)
    : name(name), logical_width(logical_width), logical_height(logical_height), unit(unit), dpi(dpi),
      logical_margins(logical_margins)
{
    mode = LAYOUT_MODE;
    fill_color = Qt::white;
    outline_color = Qt::black;
    outline_width = 0.5;
    setZValue(-10);  // below every design item
    _apply_logical_geometry();
    update_paint();
}

// Clears the partner's pointer so it does not dangle. The partner keeps is_spread set, so spread
// code has to test the pointer as well as the flag.
PageItem::~PageItem()
{
    delete content_overlay_;
    if (paired_with)
        paired_with->paired_with = nullptr;
}

// This page leads: the partner takes the opposite side and has its size and margins overwritten.
// The inner and outer margins must be captured before the sync, which copies them across.
void PageItem::join_spread(PageItem& partner)
{
    is_spread = partner.is_spread = true;
    partner.is_left = !is_left;
    paired_with = &partner;
    partner.paired_with = this;
    _capture_spread_sides();
    sync_to_paired();
}

void PageItem::update_size(double width, double height, const QString& new_unit)
{
    logical_width = width;
    logical_height = height;
    unit = new_unit;
    _apply_logical_geometry();
    _give_partner_size();
    maintain_gap();
}

void PageItem::update_logical_margins(const PageMargins& new_margins, const QString& margins_unit)
{
    const auto in_page_unit = [&](double value) { return _from_px(_to_px(value, margins_unit, dpi), unit, dpi); };
    logical_margins = PageMargins{in_page_unit(new_margins.top), in_page_unit(new_margins.bottom),
                                  in_page_unit(new_margins.left), in_page_unit(new_margins.right)};
    // Left and right are turned into outer and inner first, because those mean the same on both
    // pages; the partner then works out its own left and right from its side.
    if (is_spread) {
        _capture_spread_sides();
        _change_partner([this](PageItem& partner) {
            partner.logical_margins.top = logical_margins.top;
            partner.logical_margins.bottom = logical_margins.bottom;
            partner.logical_inner_margin = logical_inner_margin;
            partner.logical_outer_margin = logical_outer_margin;
            partner._derive_spread_sides();
        });
    }
    _apply_logical_geometry();
}

void PageItem::set_margin_visible(bool visible)
{
    margin_visible = visible;
    update();
    // The partner's fields are set directly, since calling its setter would come straight back
    // here without end.
    if (paired_with) {
        paired_with->margin_visible = visible;
        paired_with->update();
    }
}

// Works in the reverse direction: the current rectangle is the source and the logical size follows
// it. The logical margins stay unchanged.
void PageItem::set_logical_from_current()
{
    logical_width = _from_px(rect().width(), unit, dpi);
    logical_height = _from_px(rect().height(), unit, dpi);
    _apply_logical_geometry();
    _give_partner_size();
    maintain_gap();
}

void PageItem::sync_to_paired()
{
    if (!_partner_free())
        return;
    _change_partner([this](PageItem& partner) {
        copy_page_size(*this, partner);
        // PageMargins takes top, bottom, left, right, so passing right before left mirrors them:
        // left 20 and right 10 here become left 10 and right 20 on the partner.
        partner.logical_margins =
            PageMargins{logical_margins.top, logical_margins.bottom, logical_margins.right, logical_margins.left};
        partner.logical_inner_margin = logical_inner_margin;
        partner.logical_outer_margin = logical_outer_margin;
    });
    maintain_gap();
}

// The left page is the anchor even when called on the right one. With the left page at x 100 and
// 600 wide, the right page goes to 700 plus SPREAD_GAP, at the same y.
void PageItem::maintain_gap()
{
    if (!is_spread || !paired_with)
        return;
    const PageItem& left = is_left ? *this : *paired_with;
    PageItem& right = is_left ? *paired_with : *this;
    right._place(left.pos() + QPointF(left.rect().width() + SPREAD_GAP, 0.0));
}

// Here the page that moved leads, so moving the right page pulls the left one along, where
// maintain_gap would push the right page back.
void PageItem::_keep_gap_after_move()
{
    if (!is_spread || !_partner_free())
        return;
    if (is_left)
        maintain_gap();
    else
        paired_with->_place(pos() - QPointF(paired_with->rect().width() + SPREAD_GAP, 0.0));
}

// The flag is raised on the page being moved, so its own position notice finds _partner_free false
// and does not move the other page in turn.
void PageItem::_place(const QPointF& pos)
{
    syncing_ = true;
    setPos(pos);
    syncing_ = false;
}

bool PageItem::_partner_free() const { return paired_with && !syncing_ && !paired_with->syncing_; }

void PageItem::_give_partner_size()
{
    _change_partner([this](PageItem& partner) { copy_page_size(*this, partner); });
}

// Does nothing without a partner or while either page is already syncing. The change only needs to
// set logical fields, as the partner's geometry is applied afterwards, still under the flag.
void PageItem::_change_partner(const std::function<void(PageItem&)>& change)
{
    if (!_partner_free())
        return;
    syncing_ = true;
    change(*paired_with);
    paired_with->_apply_logical_geometry();
    syncing_ = false;
}

void PageItem::_apply_logical_geometry()
{
    // While this is set, itemChange neither reads the size back nor shifts the partner.
    updating_ = true;
    setRect(0.0, 0.0, _to_px(logical_width, unit, dpi), _to_px(logical_height, unit, dpi));
    margins = PageMargins{_to_px(logical_margins.top, unit, dpi), _to_px(logical_margins.bottom, unit, dpi),
                          _to_px(logical_margins.left, unit, dpi), _to_px(logical_margins.right, unit, dpi)};
    updating_ = false;
    update();
    PageContentOverlay::follow_page(*this, ItemTransformHasChanged);  // the rectangle changed
}

void PageItem::_derive_spread_sides()
{
    logical_margins.left = is_left ? logical_outer_margin : logical_inner_margin;
    logical_margins.right = is_left ? logical_inner_margin : logical_outer_margin;
}

// Inverse of _derive_spread_sides: a left page with left 20 and right 10 gives outer 20 and inner
// 10.
void PageItem::_capture_spread_sides()
{
    logical_outer_margin = is_left ? logical_margins.left : logical_margins.right;
    logical_inner_margin = is_left ? logical_margins.right : logical_margins.left;
}

// The copy is not yet part of a spread; clone pairs it through join_spread.
std::unique_ptr<PageItem> PageItem::_copy_named(const QString& copy_name) const
{
    auto copy = std::make_unique<PageItem>(logical_width, logical_height, logical_margins, unit, dpi, copy_name);
    _copy_common_to(*copy);
    copy->logical_inner_margin = logical_inner_margin;
    copy->logical_outer_margin = logical_outer_margin;
    copy->is_left = is_left;
    copy->margin_visible = margin_visible;
    copy->page_type = page_type;
    copy->verso = verso;
    copy->recto = recto;
    copy->_apply_logical_geometry();
    return copy;
}

std::unique_ptr<BaseItem> PageItem::clone() const
{
    std::unique_ptr<PageItem> copy = _copy_named(unique_page_or_frame_name(scene(), name));
    if (is_spread && paired_with) {
        // The partner's copy is named against the scene and the new page alike, and each copy
        // keeps its own side, so inner and outer margins stay at the binding and the edge.
        std::unique_ptr<PageItem> partner =
            paired_with->_copy_named(unique_page_or_frame_name(scene(), paired_with->name, nullptr, {copy->name}));
        copy->join_spread(*partner);
        // The caller receives one page, which owns its partner until it enters a scene. Moving the
        // pointer does not move the object, so the links made by join_spread stay valid.
        copy->partner_copy_ = std::move(partner);
    }
    return copy;
}

void PageItem::save(DesignerItemRecord& record) const
{
    RectItem::save(record);
    PageRecord page;
    page.logical_width = logical_width;
    page.logical_height = logical_height;
    page.unit = unit;
    page.dpi = dpi;
    page.name = name;
    page.logical_margins = logical_margins;
    page.logical_inner_margin = logical_inner_margin;
    page.logical_outer_margin = logical_outer_margin;
    page.is_spread = is_spread;
    page.is_left = is_left;
    page.margin_visible = margin_visible;
    page.page_type = page_type;
    page.verso = verso;
    page.recto = recto;
    // The partner is saved by id; load restores that id but does not set the pointer.
    if (paired_with)
        page.paired_with_id = paired_with->id;
    page.write_to(record);
}

void PageItem::load(const DesignerItemRecord& record, bool apply_pos, bool apply_transform)
{
    RectItem::load(record, apply_pos, apply_transform);
    // Read after the base load, so these values replace anything that load wrote into the logical
    // fields.
    const PageRecord page = PageRecord::from_record(record);
    logical_width = page.logical_width;
    logical_height = page.logical_height;
    unit = page.unit;
    dpi = page.dpi;
    name = page.name;
    logical_margins = page.logical_margins;
    logical_inner_margin = page.logical_inner_margin;
    logical_outer_margin = page.logical_outer_margin;
    is_spread = page.is_spread;
    is_left = page.is_left;
    margin_visible = page.margin_visible;
    page_type = page.page_type;
    verso = page.verso;
    recto = page.recto;
    paired_with_id = page.paired_with_id;
    // In a spread the saved inner and outer margins override the saved left and right; a single
    // page keeps its left and right.
    if (is_spread)
        _derive_spread_sides();
    _apply_logical_geometry();  // the saved `rect` gives way to the logical size
}

void PageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    RectItem::paint(painter, option, widget);
    if (!margin_visible)
        return;
    const QRectF inner = rect().adjusted(margins.left, margins.top, -margins.right, -margins.bottom);
    // Margins that use up the page leave no guide: 300 on both sides of a 600 wide page gives
    // width 0.
    if (inner.width() <= 0.0 || inner.height() <= 0.0)
        return;
    painter->setPen(QPen(margin_guide_color(*this), 1.0, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(inner);
}

QVariant PageItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const bool own_change = updating_ || transforming_;
    switch (change) {
    case ItemPositionHasChanged:
        if (!own_change)
            _keep_gap_after_move();
        break;
    case ItemTransformHasChanged:
        if (!own_change)
            set_logical_from_current();
        break;
    case ItemSceneHasChanged:
        // The scene takes ownership of the partner, and release empties the pointer, so a later
        // scene change does not add it again.
        if (scene() && partner_copy_)
            scene()->addItem(partner_copy_.release());
        if (scene() && !own_change)
            set_logical_from_current();
        break;
    default:
        break;
    }
    // Comes after the page has settled its own geometry, so the overlay follows the final
    // rectangle.
    PageContentOverlay::follow_page(*this, change);
    return RectItem::itemChange(change, value);
}

// Names the other half of the spread, so that a removal can take both pages; the list is empty for
// an unpaired page.
QList<QGraphicsItem*> PageItem::removal_companions() const
{
    return paired_with ? QList<QGraphicsItem*>{paired_with} : QList<QGraphicsItem*>{};
}
