/*
 * Works out which frames or pages each content item refers to by joining three parts of the
 * designer's state. The names of suitable items are gathered first. Each content item is then
 * followed through its layout_id to a layout, whose references are kept when both their type and
 * their name match.
 */
#include "model/designer_insert_refs.h"

#include <QSet>

namespace {

// The names of the design's frames, or of its Referenced pages.
QSet<QString> insertable_item_names(const ordered_json& designer_state, const QString& kind)
{
    const bool frames = kind == QLatin1String("frame");
    QSet<QString> names;
    for (const ordered_json& item : json_array(designer_state, "items")) {
        const QString type = json_string(item, "type");
        const QString name = json_string(item, "name");
        if (name.isEmpty())
            continue;
        // A page that states no page_type counts as Referenced.
        if (frames ? type == QLatin1String("FrameItem")
                   : type == QLatin1String("PageItem")
                         && json_string(item, "page_type", QStringLiteral("Referenced")) == QLatin1String("Referenced"))
            names.insert(name);
    }
    return names;
}

const ordered_json* layout_by_id(const ordered_json& designer_state, const QString& layout_id)
{
    for (const ordered_json& layout : json_array(json_object(designer_state, "layout_manager"), "layouts"))
        if (json_string(layout, "id") == layout_id)
            return &layout;
    return nullptr;
}

bool reference_kind_matches(const QString& reference_type, const QString& kind)
{
    // Anything but "frame" is treated as the page kind, as in insertable_item_names. The two must
    // agree, or the references of one kind would be compared with the item names of the other.
    if (kind == QLatin1String("frame"))
        return reference_type == QLatin1String("frame");
    return reference_type == QLatin1String("page") || reference_type == QLatin1String("spread");
}

}  // namespace

QList<DesignerContentRefs> designer_insert_refs(const ordered_json& designer_state, const QString& kind)
{
    const QSet<QString> item_names = insertable_item_names(designer_state, kind);
    QList<DesignerContentRefs> found;
    if (item_names.isEmpty())
        return found;
    for (const ordered_json& content : json_array(json_object(designer_state, "content_manager"), "contents")) {
        const QString layout_id = json_string(content, "layout_id");
        const ordered_json* layout = layout_id.isEmpty() ? nullptr : layout_by_id(designer_state, layout_id);
        if (!layout)
            continue;
        // A set, because a layout may refer to the same item more than once.
        QSet<QString> names;
        for (const ordered_json& reference : json_array(*layout, "items")) {
            const QString name = json_string(reference, "item_id");
            if (!name.isEmpty() && reference_kind_matches(json_string(reference, "type"), kind)
                && item_names.contains(name))
                names.insert(name);
        }
        if (names.isEmpty())
            continue;
        // The set has no dependable order, so the names are sorted to give the same list for the
        // same design.
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        found.append({json_string(content, "name"), sorted});
    }
    return found;
}
