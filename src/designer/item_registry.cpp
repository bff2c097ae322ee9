/*
 * Turns a record into a live item in two steps: a table lookup by type name gives a factory for an
 * empty item, and the item's `load` then fills it. Either step can fail, and both failures end in
 * a logged warning and a null result, so a caller reading many records can pass over one and go
 * on.
 */
#include "designer/item_registry.h"

#include "designer/connection_line.h"
#include "designer/custom_group.h"
#include "designer/designer_log.h"
#include "designer/dynamic_text_item.h"
#include "designer/frame_item.h"
#include "designer/image_item.h"
#include "designer/mind_map_items.h"
#include "designer/page_item.h"
#include "designer/path_items.h"
#include "designer/polygon_item.h"
#include "designer/shape_items.h"
#include "designer/svg_item.h"
#include "designer/text_items.h"

namespace {

// Each registered class needs a constructor callable without arguments; the record's content
// arrives later through `load`.
template <typename Item>
std::unique_ptr<BaseItem> make_item()
{
    return std::make_unique<Item>();
}

}  // namespace

// A key has to equal the type text found in saved records, as "PixmapItem" equals what
// PixmapItem's `record_type` returns. The table is built during static initialisation, so static
// objects of other source files cannot rely on it being filled.
const QMap<QString, ItemFactory> ITEM_REGISTRY{
    {QStringLiteral("FilledPathItem"), make_item<FilledPathItem>},
    {QStringLiteral("PathItem2"), make_item<PathItem>},
    {QStringLiteral("PathItem"), make_item<PathItem>},
    {QStringLiteral("RectItem"), make_item<RectItem>},
    {QStringLiteral("EllipseItem"), make_item<EllipseItem>},
    {QStringLiteral("PixmapItem"), make_item<PixmapItem>},
    {QStringLiteral("MindMapNode"), make_item<MindMapNode>},
    {QStringLiteral("ConnectionLine"), make_item<ConnectionLine>},
    {QStringLiteral("SvgItem"), make_item<SvgItem>},
    {QStringLiteral("PageItem"), make_item<PageItem>},
    {QStringLiteral("FrameItem"), make_item<FrameItem>},
    {QStringLiteral("CustomGroup"), make_item<CustomGroup>},
    {QStringLiteral("PolygonItem"), make_item<PolygonItem>},
    {QStringLiteral("TextItem"), make_item<TextItem>},
    {QStringLiteral("ListItem"), make_item<ListItem>},
    {QStringLiteral("DynamicTextItem"), make_item<DynamicTextItem>},
};

std::unique_ptr<BaseItem> build_item(const DesignerItemRecord& record)
{
    // For a missing key `value` returns an empty function, which tests false; unlike `operator[]`,
    // it adds no entry.
    const ItemFactory factory = ITEM_REGISTRY.value(record.type);
    if (!factory) {
        qCWarning(lcDesigner).noquote() << "Skipping an item of the unknown type" << record.type;
        return nullptr;
    }
    std::unique_ptr<BaseItem> item = factory();
    try {
        // `load` reports an unusable record by throwing, as PixmapItem does without `orig_size`.
        // The partly loaded item is then destroyed by its unique_ptr on the way out.
        item->load(record);
    } catch (const std::exception& e) {
        qCWarning(lcDesigner).noquote() << "Skipping an item of type" << record.type << ":" << e.what();
        return nullptr;
    }
    return item;
}
