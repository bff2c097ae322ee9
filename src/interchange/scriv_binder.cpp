/*
 * Walks the binder tree depth first to decide which items open expanded and which text document is
 * selected, with one result object passed by reference through the whole recursion.
 */
#include "interchange/scriv_binder.h"

#include "interchange/scriv_format.h"

namespace scriv {
namespace {

void collect_targets(const BinderItem& item, InterfaceTargets& targets)
{
    if (item.is_folder_like() || !item.children.isEmpty())
        targets.expanded.append(item.uuid);
    // An item is tested before its children, so a text document wins over its own subdocuments.
    if (!targets.selected && item.type == TYPE_TEXT)
        targets.selected = item.uuid;
    for (const BinderItem& child : item.children)
        collect_targets(child, targets);
}

}  // namespace

bool BinderItem::is_folder_like() const
{
    return type == TYPE_DRAFT_FOLDER || type == TYPE_FOLDER || type == TYPE_RESEARCH_FOLDER
           || type == TYPE_TRASH_FOLDER;
}

InterfaceTargets interface_targets(const QList<BinderItem>& top)
{
    InterfaceTargets targets;
    for (const BinderItem& item : top)
        collect_targets(item, targets);
    return targets;
}

}  // namespace scriv
