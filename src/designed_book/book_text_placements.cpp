/*
 * Works out which dynamic texts lie on a page or in a frame of the saved design and measures them
 * from its corner. Both scans gather a content's texts as boxes in scene points, keep those that
 * touch the area and convert them to millimetres; the frame scan may then scale the result to a
 * target size. Contents, pages and frames are told apart by name. The cache sits in front of the
 * frame scan and runs it once for the same names and size.
 */
#include "designed_book/book_text_placements.h"

#include "designed_book/designer_state_reader.h"
#include "designer/designer_units.h"
#include "designer/text_item_records.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcBookTextPlacements, "designed_book.text_placements")

namespace {

const QString DYNAMIC_TEXT_TYPE = QStringLiteral("DynamicTextItem");
// A dynamic text saved without its box has the one a new text gets.
const QRectF DEFAULT_TEXT_BOX(0.0, 0.0, 200.0, 100.0);
constexpr double MIN_FRAME_SCALE = 0.05;
constexpr double MAX_FRAME_SCALE = 20.0;

struct PlacedText {
    const DesignerItemRecord* item = nullptr;
    QRectF box;  // in scene points
};

QPointF position_of(const DesignerItemRecord& item) { return item.pos.value_or(QPointF()); }

// Unless the box lies wholly outside the area: touching counts as inside.
bool touches(const QRectF& box, const QRectF& area)
{
    // Each test includes equality: a box ending at 200 touches an area starting at 200, so a text
    // on the line between two pages counts for both.
    return box.right() >= area.left() && box.left() <= area.right() && box.bottom() >= area.top()
           && box.top() <= area.bottom();
}

// The content's dynamic texts with their boxes on the scene.
QList<PlacedText> texts_of(const ContentRecord& content, const QHash<QString, const DesignerItemRecord*>& items)
{
    QList<PlacedText> texts;
    for (const ContentItemRef& ref : content.items) {
        const DesignerItemRecord* item = items.value(ref.item_id);
        // The stored rectangle is relative to the item's position: the default box on an item at
        // (50, 30) covers 50 to 250 across and 30 to 130 down.
        if (item && item->type == DYNAMIC_TEXT_TYPE)
            texts.append({item, item->rect.value_or(DEFAULT_TEXT_BOX).translated(position_of(*item))});
    }
    return texts;
}

QHash<QString, const DesignerItemRecord*> items_by_id(const DesignerState& design)
{
    QHash<QString, const DesignerItemRecord*> items;
    // With a repeated id the first item wins. The map points into the design's items, so it is
    // good only while those stay in place.
    for (const DesignerItemRecord& item : design.items())
        if (!items.contains(item.id))
            items.insert(item.id, &item);
    return items;
}

DtiPlacement placement_of(const PlacedText& text, QPointF origin)
{
    const DynamicTextRecord record = DynamicTextRecord::from_record(*text.item);
    DtiPlacement placement;
    placement.item_id = text.item->id;
    placement.templ = record.templ;
    if (!record.font_family.isEmpty())
        placement.font_family = record.font_family;
    placement.font_size = record.font_size;
    placement.h_align = record.h_align;
    placement.v_align = record.v_align;
    placement.color = text.item->fill_color.value_or(QColor(Qt::black));
    // A text that starts left of or above the area gets negative coordinates: a left edge of 90
    // against an origin of 100 gives -10 points.
    const QRectF box = text.box.translated(-origin);
    placement.box_mm =
        QRectF(box.x() * MM_PER_POINT, box.y() * MM_PER_POINT, box.width() * MM_PER_POINT, box.height() * MM_PER_POINT);
    placement.line_spacing = record.line_spacing;
    placement.char_spacing = record.char_spacing;
    placement.z_value = text.item->z_value.value_or(0.0);
    return placement;
}

// The page's rectangle on the scene: its position and its logical size in points.
QRectF page_rect(const LayoutPage& page)
{
    // The size is converted from the page's own unit because the text boxes it is compared with
    // are in scene points.
    return QRectF(position_of(*page.item), QSizeF(_to_px(page.page.logical_width, page.page.unit, POINTS_PER_INCH),
                                                  _to_px(page.page.logical_height, page.page.unit, POINTS_PER_INCH)));
}

const DesignerItemRecord* first_frame_named(const DesignerState& design, const QString& name)
{
    for (const DesignerItemRecord& item : design.items())
        if (item.type == QLatin1String("FrameItem") && item.name == name)
            return &item;
    return nullptr;
}

const ContentRecord* first_content_named(const DesignerState& design, const QString& name)
{
    for (const ContentRecord& content : design.contents())
        if (content.name == name)
            return &content;
    return nullptr;
}

bool within_frame_scale(double factor) { return factor >= MIN_FRAME_SCALE && factor <= MAX_FRAME_SCALE; }

}  // namespace

QHash<PagePlacementKey, QList<DtiPlacement>> _scan_dti_placements(const DesignerState& design)
{
    const QHash<QString, const DesignerItemRecord*> items = items_by_id(design);
    QHash<PagePlacementKey, QList<DtiPlacement>> placements;
    for (const ContentRecord& content : design.contents()) {
        const LayoutRecord* layout = content.layout_id ? design.layout(*content.layout_id) : nullptr;
        const QList<PlacedText> texts = texts_of(content, items);
        if (!layout || texts.isEmpty())
            continue;
        for (const LayoutPage& page : design.pages_of(*layout)) {
            const PagePlacementKey key{content.name, page.page.name};
            // The assembly finds a content by its name: a later content of the same name never shows.
            if (placements.contains(key))
                continue;
            const QRectF area = page_rect(page);
            QList<DtiPlacement> on_page;
            // A text reaching over two pages is placed on both, each time from that page's corner:
            // with pages starting at 0 and 400, one from 350 to 450 starts at 350 on the first and
            // at -50 on the second.
            for (const PlacedText& text : texts)
                if (touches(text.box, area))
                    on_page.append(placement_of(text, area.topLeft()));
            if (!on_page.isEmpty())
                placements.insert(key, on_page);
        }
    }
    return placements;
}

QList<DtiPlacement> _scan_dti_placements_for_frame(const DesignerState& design, const QString& content_name,
                                                   const QString& frame_name, double target_width_mm,
                                                   double target_height_mm)
{
    const DesignerItemRecord* frame = first_frame_named(design, frame_name);
    const ContentRecord* content = first_content_named(design, content_name);
    if (!frame || !content)
        return {};
    // A frame saved without a rectangle becomes an empty area at its position; texts touching that
    // point are returned unscaled by the check below.
    const QRectF area = frame->rect.value_or(QRectF()).translated(position_of(*frame));
    QList<DtiPlacement> placements;
    for (const PlacedText& text : texts_of(*content, items_by_id(design)))
        if (touches(text.box, area))
            placements.append(placement_of(text, area.topLeft()));
    if (target_width_mm <= 0 || target_height_mm <= 0 || area.isEmpty())
        return placements;
    // A frame drawn 100 by 50 mm with a target of 200 by 75 gives sx 2, sy 1.5 and sf 1.5: a box
    // 40 wide becomes 80, and a 12 point font 18.
    const double sx = target_width_mm / (area.width() * MM_PER_POINT);
    const double sy = target_height_mm / (area.height() * MM_PER_POINT);
    const double sf = std::min(sx, sy);
    // All or nothing: one factor out of range leaves every text of the frame as drawn.
    if (!within_frame_scale(sx) || !within_frame_scale(sy) || !within_frame_scale(sf)) {
        qCWarning(lcBookTextPlacements, "Frame '%s' scale factors out of range (sx=%.3f sy=%.3f); using 1.0",
                  qUtf8Printable(frame_name), sx, sy);
        return placements;
    }
    for (DtiPlacement& placement : placements) {
        const QRectF& box = placement.box_mm;
        // box refers to the field being replaced; the new rectangle is complete before it is
        // assigned, so all four products use the old numbers.
        placement.box_mm = QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy);
        // Character and line spacing are factors themselves, so they need no scaling.
        placement.font_size *= sf;
    }
    return placements;
}

// The reference points into the map and stays valid while entries are added, since std::map does
// not move its nodes; it ends with the cache. Target sizes are compared exactly, so two that
// differ in the last digit get separate entries.
const QList<DtiPlacement>& FramePlacementCache::placements(const QString& content_name, const QString& frame_name,
                                                           double target_width_mm, double target_height_mm)
{
    const auto key = std::make_tuple(content_name, frame_name, target_width_mm, target_height_mm);
    auto known = known_.find(key);
    // The scan is an argument of emplace and would run on every call without this test.
    if (known == known_.end())
        known = known_
                    .emplace(key, _scan_dti_placements_for_frame(design_, content_name, frame_name, target_width_mm,
                                                                 target_height_mm))
                    .first;
    return known->second;
}
