/*
 * Answers questions about a tag by taking the open project, synchronising it on first use, and
 * reading the tag's item. Pictures go further: a key is made from the picture id and every setting
 * that shapes the drawing, the cache is tried, and only a miss is rendered and stored. Lookups
 * give an empty or plain answer when no project is open or the tag has no item.
 */
#include "atlas/atlas_links.h"

#include "atlas/atlas_log.h"
#include "atlas/atlas_model.h"
#include "atlas/atlas_pictures.h"
#include "model/project.h"

namespace {

QString rounded(double value) { return QString::number(value, 'f', 3); }

}  // namespace

void AtlasLinks::_ensure_atlas_synced() { _synced_project(); }

Project* AtlasLinks::_synced_project()
{
    Project* project = host_.atlas_project();
    // Projects are told apart by serial number, since a later project may be given the address of
    // a closed one.
    if (!project || _synced_project_ids.contains(project->serial()))
        return project;
    // The serial is recorded only on success. After a failure the project is still returned, so
    // the lookup answers from the record as it stands.
    if (guarded(lcAtlas(), "Atlas: synchronising the project's tags failed:", [project] {
            AtlasModel(*project)._sync_data_only();
        }))
        _synced_project_ids.insert(project->serial());
    return project;
}

bool AtlasLinks::tag_has_icon(const QString& tag)
{
    const Project* project = _synced_project();
    const AtlasItem* item = project ? project->atlas.items.find(tag) : nullptr;
    return item && item->profile_pic_id && !item->profile_pic_id->isEmpty();
}

QPixmap AtlasLinks::get_tag_pixmap(const QString& tag, int size)
{
    const Project* project = _synced_project();
    const AtlasItem* item = project ? project->atlas.items.find(tag) : nullptr;
    if (!item || !item->profile_pic_id || item->profile_pic_id->isEmpty() || item->category.isEmpty()
        || item->category == UNCATEGORISED_TAGS || size <= 0)
        return {};
    const AtlasCategory* category = project->atlas.category(item->category);
    const int shape = category ? category->shape() : 1;
    const PicturePlacement& placement = item->placement;
    // Placement is rounded to three decimals, so offsets 0.12341 and 0.12344 share one picture. A
    // new shape or placement makes a new key and so a new picture, but other pixels under the same
    // id do not: that needs clear_pixmap_cache.
    const QString key = QStringList{*item->profile_pic_id,       QString::number(shape),
                                    QString::number(size),       rounded(placement.effective_scale()),
                                    rounded(placement.offset_x), rounded(placement.offset_y)}
                            .join(QLatin1Char('|'));
    if (const auto cached = _PIXMAP_CACHE.constFind(key); cached != _PIXMAP_CACHE.cend() && !cached->isNull())
        return *cached;
    QPixmap picture;
    // On a failure the picture stays null and nothing is cached, so the next call tries again.
    guarded(lcAtlas(), "Atlas: a tag picture could not be made:", [&] { picture = _render(*project, tag, size, key); });
    return picture;
}

QPixmap AtlasLinks::_render(const Project& project, const QString& tag, int size, const QString& key)
{
    const AtlasItem& item = *project.atlas.items.find(tag);
    const AtlasCategory* category = project.atlas.category(item.category);
    const QString folder = category ? category->plural : item.category + QLatin1Char('s');
    const QImage source = source_picture(project.gallery_albums.read(), item.profile_pic_id, folder);
    // The masking is done at one fixed size and the result scaled to the size asked for.
    QImage image = render_masked(source, category ? category->shape() : 1, item.placement, PIXMAP_RENDER_SIZE);
    if (image.isNull())
        return {};
    if (size != PIXMAP_RENDER_SIZE)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A full cache is emptied whole instead of dropping single entries: with 500 held, the next
    // picture becomes the only one. Pixmaps already handed out stay valid, as each shares its
    // data.
    if (_PIXMAP_CACHE.size() >= _PIXMAP_CACHE_CAP)
        _PIXMAP_CACHE.clear();
    return _PIXMAP_CACHE[key] = QPixmap::fromImage(image);
}

QString AtlasLinks::get_tag_tooltip(const QString& tag)
{
    const Project* project = _synced_project();
    const AtlasItem* item = project ? project->atlas.items.find(tag) : nullptr;
    if (!item)
        return TagLinks::get_tag_tooltip(tag);
    const QString name = item->name.isEmpty() ? tag : item->name;
    const bool categorised = !item->category.isEmpty() && item->category != UNCATEGORISED_TAGS;
    return (categorised ? QStringLiteral("%1 (%2)").arg(name, item->category) : name) + QStringLiteral("  tag: ") + tag;
}

bool AtlasLinks::navigate_to_tag(const QString& tag) { return host_.select_atlas_tag(tag); }
