/*
 * Reads the saved designer record and the user settings into plain records that the planner
 * queries. from_designer stores the page templates first, then the layouts that refer to them, and
 * derives the slots from both. Slots point at the stored templates, so they are valid only while
 * the design lives. Queries for an unknown layout give an empty result or null instead of
 * throwing.
 */
#include "designed_book/book_plan_design.h"

#include "designed_book/designer_state_reader.h"

#include <QSet>

#include <cstdio>

namespace {

const QString PAGE_TEMPLATE_ITEM_TYPE = QStringLiteral("PageItem");

PageDef page_def_of(const DesignerItemRecord& item)
{
    const ordered_json& d = item.extra;
    // Filled by position, so the order must follow the fields of PageDef. Two swapped flags would
    // still compile.
    return PageDef{item.id,
                   item.name.value_or(QString()),
                   json_string(d, "page_type"),
                   json_truthy(d, "verso"),
                   json_truthy(d, "recto"),
                   json_truthy(d, "is_spread"),
                   json_truthy(d, "is_left"),
                   json_optional_string(d, "paired_with_id")};
}

// A page set for both sides or for neither may sit on either.
Slot single_page_slot(const PageDef& page)
{
    if (page.verso == page.recto)
        return {&page, &page};
    return page.verso ? Slot{&page, nullptr} : Slot{nullptr, &page};
}

}  // namespace

void print_plan_notice(const QString& line) { std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stderr); }

bool Slot::has_page_type(const QString& page_type) const
{
    // A side without a template counts as no match, so one-sided slots can be asked too.
    return (left && left->page_type == page_type) || (right && right->page_type == page_type);
}

std::optional<Slot> preferred_slot(const QList<Slot>& page_slots)
{
    // A two-sided slot beats an earlier one-sided one: for a verso-only slot followed by a
    // two-sided slot, the second is returned.
    for (const Slot& slot : page_slots)
        if (slot.left && slot.right)
            return slot;
    if (page_slots.isEmpty())
        return std::nullopt;
    return page_slots.first();
}

PlanDesign PlanDesign::from_designer(const ordered_json& designer)
{
    const DesignerState state = DesignerState::from_dict(designer);
    PlanDesign design;
    // emplace keeps an existing entry, so of two page items with the same id the first stands.
    for (const DesignerItemRecord& item : state.items())
        if (item.type == PAGE_TEMPLATE_ITEM_TYPE)
            design.pages_.emplace(item.id, page_def_of(item));
    for (const LayoutRecord& record : state.layouts()) {
        LayoutDef layout{record.id, record.name, {}};
        // Only ids present in pages_ get into page_ids. The later pages_.at calls rely on this, as
        // they would throw for an unknown id.
        for (const LayoutPage& page : state.pages_of(record))
            if (design.pages_.contains(page.item->id))
                layout.page_ids.append(page.item->id);
        design.layouts_.append(layout);
    }
    for (const LayoutDef& layout : design.layouts_)
        design.add_layout_slots(layout);
    // Counts unpublished items too, so the numbers may have gaps once a caller filters the list.
    int order = 0;
    for (const ContentRecord& record : state.contents())
        design.contents_.append(ContentItem{record.id, record.name, record.layout_id.value_or(QString()),
                                            record.master.value_or(false), record.publish.value_or(true),
                                            record.book_id, order++});
    return design;
}

// A spread page whose partner is in the same layout makes one slot with its partner, the page
// marked left on the verso; every other page makes a slot of its own.
void PlanDesign::add_layout_slots(const LayoutDef& layout)
{
    // The lookup creates the entry if needed. The reference stays valid because nothing else is
    // inserted into the hash during this call.
    QList<Slot>& page_slots = slots_by_layout_[layout.id];
    if (!page_slots.isEmpty())
        return;  // a second layout of the same id: the first one's slots stand
    QSet<QString> paired;
    for (const QString& id : layout.page_ids) {
        if (paired.contains(id))
            continue;
        const PageDef& page = pages_.at(id);
        // A page naming itself, or a partner outside this layout, is treated as a single page, and
        // its verso and recto flags then decide the side.
        const bool partner_here = page.is_spread && page.paired_with_id && *page.paired_with_id != id
                                  && layout.page_ids.contains(*page.paired_with_id);
        if (!partner_here) {
            page_slots.append(single_page_slot(page));
            continue;
        }
        const PageDef& partner = pages_.at(*page.paired_with_id);
        // Keeps the partner from opening a second slot when the loop reaches it.
        paired.insert(partner.id);
        // The order is turned only when the partner alone is marked left: a right page listed
        // before its left partner still gives left, right. If both or neither are marked, the page
        // listed first takes the verso.
        page_slots.append(partner.is_left && !page.is_left ? Slot{&partner, &page} : Slot{&page, &partner});
    }
}

const LayoutDef* PlanDesign::layout(const QString& id) const
{
    for (const LayoutDef& layout : layouts_)
        if (layout.id == id)
            return &layout;
    return nullptr;
}

QList<Slot> PlanDesign::slots_of(const QString& layout_id) const { return slots_by_layout_.value(layout_id); }

QList<Slot> PlanDesign::slots_of_type(const QString& layout_id, const QString& page_type) const
{
    QList<Slot> matching;
    // A spread that matches on one side is returned whole, together with its other page.
    for (const Slot& slot : slots_by_layout_.value(layout_id))
        if (slot.has_page_type(page_type))
            matching.append(slot);
    return matching;
}

bool PlanDesign::has_page_type(const QString& layout_id, const QString& page_type) const
{
    const LayoutDef* found = layout(layout_id);
    if (!found)
        return false;
    for (const QString& id : found->page_ids)
        if (pages_.at(id).page_type == page_type)
            return true;
    return false;
}

PlanSettings PlanSettings::from_dict(const ordered_json& user)
{
    PlanSettings settings;
    settings.chapter_breaks = json_truthy(user, "Chapter Breaks", true);
    // Only the beginning counts, after trimming and lowercasing, so " Verso page" gives Left.
    // Other text, or none, leaves the side unset.
    const QString force = json_string(user, "Chapter Force Side").trimmed().toLower();
    if (force.startsWith(QLatin1String("verso")))
        settings.chapter_force_side = PageSide::Left;
    else if (force.startsWith(QLatin1String("recto")))
        settings.chapter_force_side = PageSide::Right;
    settings.single_instance_pages = json_truthy(user, "Single Instance Pages", true);
    settings.only_frames_pages = json_truthy(user, "Only Frames Pages", true);
    settings.referenced_pages = json_truthy(user, "Referenced Pages", true);
    settings.act_start_pages = json_truthy(user, "Act Start Pages", true);
    settings.chapter_start_pages = json_truthy(user, "Chapter Start Pages", true);
    settings.within_scene_pages = json_truthy(user, "Within Scene Pages", true);
    // The struct's own default is passed in, so a missing key leaves "Book".
    settings.page_count = json_string(user, "Page Count", settings.page_count);
    // A whole number, accepted as text too; empty text counts as 0.
    if (const ordered_json* offset = json_find(user, "Page Count Offset"); offset && offset->is_string())
        settings.page_count_offset = to_qstring(*offset).trimmed().toInt();
    else
        settings.page_count_offset = int(json_int(user, "Page Count Offset", 0));
    return settings;
}
