/*
 * Looks up a scene's frames by name and tells which of the book's scenes have something to show in
 * a given frame. For the latter the outline is flattened into scenes with their ancestors' ids,
 * the links of the design items over the frame are collected, and the two are matched.
 */
#include "designer/frame_queries.h"

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/frame_item.h"

#include <QGraphicsScene>
#include <QSet>

namespace {

// A scene of the book with the ids it is shown under: its book's, act's, chapter's and its own.
struct OutlineScene {
    QString id;
    QSet<QString> ids;
};

QList<OutlineScene> scenes_in_outline_order(const ordered_json& book)
{
    QList<OutlineScene> scenes;
    const QString book_id = json_string(book, "id");
    for (const ordered_json& act : json_array(book, "acts")) {
        const QString act_id = json_string(act, "id");
        for (const ordered_json& chapter : json_array(act, "chapters")) {
            const QString chapter_id = json_string(chapter, "id");
            for (const ordered_json& scene : json_array(chapter, "scenes")) {
                const QString scene_id = json_string(scene, "id");
                if (!scene_id.isEmpty())
                    scenes.append({scene_id, {book_id, act_id, chapter_id, scene_id}});
            }
        }
    }
    return scenes;
}

bool counts_as_design(const QGraphicsItem& item)
{
    // Leaves out plain graphics items, such as the parts of a frame's label, and also pages and
    // frames. Otherwise the frame would count as lying over itself.
    return dynamic_cast<const BaseItem*>(&item) && item.type() != FRAME_ITEM_TYPE && item.type() != PAGE_ITEM_TYPE;
}

}  // namespace

FrameItem* find_frame_item_by_name(const QGraphicsScene* scene, const QString& name)
{
    if (!scene || name.isEmpty())
        return nullptr;
    // The match is exact, case included; of several frames with the name, the topmost is returned.
    for (QGraphicsItem* item : scene->items())
        if (item->type() == FRAME_ITEM_TYPE && static_cast<FrameItem*>(item)->name == name)
            return static_cast<FrameItem*>(item);
    return nullptr;
}

QStringList compute_frame_non_blank_scene_ids(const QGraphicsScene* scene, const FrameItem* frame,
                                              const ordered_json& book)
{
    if (!scene || !frame || !book.is_object())
        return {};
    const QRectF frame_rect = frame->sceneBoundingRect();
    if (frame_rect.isEmpty())
        return {};
    const QList<OutlineScene> scenes = scenes_in_outline_order(book);
    if (scenes.isEmpty())
        return {};

    // scene->items() lists every item, hidden ones and group children included.
    QSet<QString> link_ids;
    bool unlinked_overlap = false;
    for (const QGraphicsItem* item : scene->items()) {
        if (!counts_as_design(*item))
            continue;
        // Bounding rectangles are compared, not shapes, and rectangles that merely share an edge
        // do not intersect.
        const QRectF bounds = item->sceneBoundingRect();
        if (bounds.isEmpty() || !bounds.intersects(frame_rect))
            continue;
        const std::optional<QString>& link = dynamic_cast<const BaseItem*>(item)->link_id;
        if (!link || link->isEmpty()) {
            // An item without a link shows for every scene, so the other items no longer matter.
            unlinked_overlap = true;
            break;
        }
        link_ids.insert(*link);
    }
    QStringList ids;
    // A link to a chapter with scenes s1 and s2 yields both, since each carries the chapter's id.
    // The result follows the outline's order, not that of the items.
    for (const OutlineScene& outline_scene : scenes)
        if (unlinked_overlap || outline_scene.ids.intersects(link_ids))
            ids.append(outline_scene.id);
    return ids;
}
