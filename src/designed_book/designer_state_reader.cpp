/*
 * Converts the designer JSON into plain record lists once, in from_dict, and answers later lookups
 * from those lists. A layout's references go through a name index to positions in the item list,
 * and pages_of and frames_of then build the typed record from the item found. The item and layout
 * pointers handed out point into the state's own lists, so the state must stay alive and unchanged
 * while they are in use.
 */
#include "designed_book/designer_state_reader.h"

namespace {

const QString PAGE_RECORD_TYPE = QStringLiteral("PageItem");
const QString FRAME_RECORD_TYPE = QStringLiteral("FrameItem");

template <typename Record>
QList<Record> records_of(const ordered_json& list)
{
    QList<Record> records;
    // Entries that are not objects are dropped, so a position in the result can differ from the
    // position in the JSON list.
    for (const ordered_json& entry : list)
        if (entry.is_object())
            records.append(Record::from_dict(entry));
    return records;
}

}  // namespace

DesignerState DesignerState::from_dict(const ordered_json& designer)
{
    DesignerState state;
    state.items_ = records_of<DesignerItemRecord>(json_array(designer, "items"));
    state.contents_ = records_of<ContentRecord>(json_array(json_object(designer, "content_manager"), "contents"));
    state.layouts_ = records_of<LayoutRecord>(json_array(json_object(designer, "layout_manager"), "layouts"));
    state.mode_ = json_string(designer, "mode", QStringLiteral("designer"));
    // The index stores positions, not addresses, so it still holds after the state is returned or
    // copied. Blank names stay out of it.
    for (qsizetype i = 0; i < state.items_.size(); ++i)
        if (const auto& name = state.items_[i].name; name && !name->isEmpty())
            state.item_by_name_.insert(*name, i);
    return state;
}

const DesignerItemRecord* DesignerState::item_named(const QString& name) const
{
    const auto found = item_by_name_.constFind(name);
    return found == item_by_name_.cend() ? nullptr : &items_[*found];
}

const LayoutRecord* DesignerState::layout(const QString& id) const
{
    for (const LayoutRecord& layout : layouts_)
        if (layout.id == id)
            return &layout;
    return nullptr;
}

QList<LayoutPage> DesignerState::pages_of(const LayoutRecord& layout) const
{
    QList<LayoutPage> pages;
    for (const LayoutItemRef& ref : layout.items) {
        if (ref.type != QLatin1String("page") && ref.type != QLatin1String("spread"))
            continue;
        // An unknown name, or one that now belongs to an item of another type, is passed over; a
        // page referred to twice is listed twice.
        if (const DesignerItemRecord* item = item_named(ref.item_id); item && item->type == PAGE_RECORD_TYPE)
            pages.append({item, PageRecord::from_record(*item)});
    }
    return pages;
}

QList<LayoutFrame> DesignerState::frames_of(const LayoutRecord& layout) const
{
    QList<LayoutFrame> frames;
    for (const LayoutItemRef& ref : layout.items) {
        if (ref.type != QLatin1String("frame"))
            continue;
        if (const DesignerItemRecord* item = item_named(ref.item_id); item && item->type == FRAME_RECORD_TYPE)
            frames.append({item, FrameRecord::from_record(*item)});
    }
    return frames;
}
