/*
 * Maps a result row to the picture drawn at its left. _resolve_icon_path picks a file name from
 * the row's kind, and for scenes and sources also from its labels or subtype; finder_row_icon
 * loads that file through a cache, and finder_row_picture puts an atlas item's own picture ahead
 * of it. A kind with no entry yields an empty path and a null pixmap.
 */
#include "finder/finder_icons.h"

#include "finder/finder_result.h"
#include "widgets/tag_links.h"

#include <QHash>

namespace {

const QHash<QString, QString> ICON_OF_KIND{
    {QStringLiteral("writer_book"), QStringLiteral("book.png")},
    {QStringLiteral("writer_act"), QStringLiteral("act.png")},
    {QStringLiteral("writer_chapter"), QStringLiteral("chapter.png")},
    {QStringLiteral("planner_card"), QStringLiteral("card.png")},
    {QStringLiteral("planner_workbox"), QStringLiteral("workbox.png")},
    {QStringLiteral("timeline"), QStringLiteral("timeline.png")},
    {QStringLiteral("timeline_strip"), QStringLiteral("strip.png")},
    {QStringLiteral("source_album"), QStringLiteral("source-folder.png")},
};

const QHash<QString, QString> ICON_OF_SOURCE_TYPE{
    {QStringLiteral("note"), QStringLiteral("source-note.png")},
    {QStringLiteral("table"), QStringLiteral("source-table.png")},
    {QStringLiteral("pdf"), QStringLiteral("source-pdf.png")},
};

QString scene_icon(const FinderResult& result)
{
    // The first label naming a mode wins, so a row labelled "Scene name, Book v2, Script content"
    // gets scene-book.png.
    for (const QString& label : result.match_labels()) {
        if (label.startsWith(QLatin1String("Script")))
            return QStringLiteral("scene-script.png");
        if (label.startsWith(QLatin1String("Book")))
            return QStringLiteral("scene-book.png");
    }
    return QStringLiteral("scene.png");
}

QString icon_file(const FinderResult& result)
{
    if (result.kind == u"writer_scene")
        return scene_icon(result);
    // An atlas category carries no target id, which is what sets it apart from a tag of the same
    // kind.
    if (result.kind == u"atlas_tag")
        return result.target.id.isEmpty() ? QStringLiteral("atlas-category.png") : QStringLiteral("atlas-tag.png");
    // Images, a missing subtype and unlisted types share the fallback picture.
    if (result.kind == u"source_item")
        return ICON_OF_SOURCE_TYPE.value(result.subtype.value_or(QString()), QStringLiteral("source-image.png"));
    return ICON_OF_KIND.value(result.kind);
}

}  // namespace

QString _resolve_icon_path(const FinderResult& result)
{
    const QString file = icon_file(result);
    return file.isEmpty() ? QString() : QStringLiteral("icons/finder/") + file;
}

QPixmap finder_row_icon(const FinderResult& result)
{
    static QHash<QString, QPixmap> cache;
    const QString path = _resolve_icon_path(result);
    if (path.isEmpty())
        return {};
    // A null pixmap is stored too, so a file that fails to load is not tried again.
    auto found = cache.constFind(path);
    if (found == cache.cend())
        found = cache.insert(path, QPixmap(path));
    return *found;
}

QPixmap finder_row_picture(const FinderResult& result)
{
    const QString& tag = result.target.id;
    // Other kinds keep object ids or names in target.id, so the kind is tested before the id is
    // used as a tag.
    if (result.kind == u"atlas_tag" && !tag.isEmpty() && tag_links().tag_has_icon(tag))
        if (QPixmap picture = tag_links().get_tag_pixmap(tag, PIXMAP_RENDER_SIZE); !picture.isNull())
            return picture;
    return finder_row_icon(result);
}
