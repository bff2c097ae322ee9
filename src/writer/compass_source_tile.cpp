/*
 * Finds the gallery items linked to a scene or to the chapter, act and book around it, and shows
 * such an item as a small tile with a picture and a name. The search copies what a tile needs into
 * LinkedSource records, so a tile never goes back to the project's JSON. The picture falls back to
 * a plain lettered square when nothing better can be drawn. Clicks and menu entries act through
 * the host, which opens the item or supplies the controller that inserts it.
 */
#include "writer/compass_source_tile.h"

#include "model/asset_folders.h"
#include "model/project.h"
#include "model/source_items.h"
#include "writer/compass_host.h"
#include "writer/inserts_controller.h"
#include "writer/scene_ancestry.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int GENERIC_SIDE = 140;

bool links_scope(const ordered_json& item, const QSet<QString>& scope)
{
    for (const QString& link : json_string_list(item, "links"))
        if (scope.contains(link))
            return true;
    return false;
}

QPixmap fitted(const QPixmap& picture)
{
    // Small pictures are never enlarged. One that is twice THUMB_WIDTH wide and exactly
    // THUMB_HEIGHT high comes out at THUMB_WIDTH by half of THUMB_HEIGHT.
    if (picture.width() <= CompassSourceTile::THUMB_WIDTH && picture.height() <= CompassSourceTile::THUMB_HEIGHT)
        return picture;
    return picture.scaled(CompassSourceTile::THUMB_WIDTH, CompassSourceTile::THUMB_HEIGHT, Qt::KeepAspectRatio,
                          Qt::SmoothTransformation);
}

}  // namespace

QList<LinkedSource> linked_sources(const Project& project, const QSet<QString>& scope)
{
    QList<LinkedSource> found;
    if (!project.gallery_albums.is_object())
        return found;
    // Albums come in their stored order and items in their order within the album. An item is
    // added once, however many of its links are in scope, and entries of the wrong JSON type are
    // passed over.
    for (const auto& [album, items] : project.gallery_albums.items()) {
        if (!items.is_array())
            continue;
        for (const ordered_json& item : items)
            if (item.is_object() && links_scope(item, scope)) {
                const QString thumb = json_string(item, "thumb_b64");
                // Without a stored thumbnail the full picture data takes its place, which is why
                // source_thumbnail still scales what it decodes.
                found.append({QString::fromStdString(album), json_string(item, "id"), json_string(item, "name"),
                              json_string(item, "type"), thumb.isEmpty() ? json_string(item, "b64") : thumb});
            }
    }
    return found;
}

QList<LinkedSource> sources_linked_to_scene(const Project& project, const Scene& scene)
{
    const SceneAncestry ancestry = scene_ancestry(project, scene);
    QSet<QString> scope{scene.id};
    // The act and book are read without a check of their own, so an ancestry with a chapter must
    // carry both. Without a chapter, only links to the scene itself count.
    if (ancestry.chapter)
        scope.unite({ancestry.chapter->id, ancestry.act->id, ancestry.book->id});
    return linked_sources(project, scope);
}

QPixmap generic_source_tile(const QString& type)
{
    QPixmap tile(GENERIC_SIDE, GENERIC_SIDE);
    tile.fill(QColor(QStringLiteral("#eeeeee")));
    QPainter painter(&tile);
    painter.setPen(QColor(QStringLiteral("#666666")));
    // The outline is drawn one pixel beyond the rectangle's width and height, so a 140 pixel tile
    // needs a rectangle of 139 to keep its right and bottom edges visible.
    painter.drawRect(tile.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(tile.rect(), Qt::AlignCenter, type.left(3).toUpper());
    return tile;
}

QPixmap source_thumbnail(const LinkedSource& source)
{
    if (source.type == QLatin1String("image")) {
        QPixmap picture;
        // Data that does not decode falls through to the generic tile at the end, which then reads
        // "IMA".
        if (picture.loadFromData(QByteArray::fromBase64(source.thumb_b64.toLatin1())))
            return fitted(picture);
    } else if (source.type == QLatin1String("pdf")) {
        const QPixmap icon(resolve_asset(QStringLiteral("icons/pdf_thumb.png")));
        return icon.isNull() ? generic_source_tile(QStringLiteral("PDF")) : fitted(icon);
    }
    // Notes, tables and styled boxes are drawn by the Sources tab's renderers, which the compass
    // does not reach; they show the generic tile, as anything that cannot be drawn does.
    return generic_source_tile(source.type);
}

CompassSourceTile::CompassSourceTile(LinkedSource source, CompassHost& host, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), host_(host)
{
    // From here on only source_ may be read; the parameter has been moved from.
    setFixedWidth(TILE_WIDTH);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("background: transparent;"));  // the compass's paper under either theme
    setToolTip(tr("in %1").arg(source_.album));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* picture = new QLabel;
    picture->setPixmap(source_thumbnail(source_));
    picture->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(source_.name.isEmpty() ? tr("(unnamed)") : source_.name);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    name->setFixedWidth(THUMB_WIDTH);
    name->setStyleSheet(QStringLiteral("font-size: 8pt; color: #333; background: transparent;"));
    layout->addWidget(picture);
    layout->addWidget(name);
}

void CompassSourceTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _open();
    else
        QWidget::mousePressEvent(event);
}

void CompassSourceTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fill_menu(menu);
    menu.exec(event->globalPos());
}

void CompassSourceTile::fill_menu(QMenu& menu)
{
    static const QHash<QString, const char*> type_labels{
        {SOURCE_IMAGE, QT_TR_NOOP("Insert Image")},
        {SOURCE_NOTE, QT_TR_NOOP("Insert Note")},
        {SOURCE_TABLE, QT_TR_NOOP("Insert Table")},
        {SOURCE_STYLED_BOX, QT_TR_NOOP("Insert Styled Box")}};
    // A type outside the table, such as a PDF, gives a null label; the host is then not asked for
    // its inserts and the menu holds only the entry that opens the item.
    const char* insert_label = type_labels.value(source_.type);
    if (InsertsController* inserts = insert_label ? host_.book_inserts() : nullptr) {
        connect(menu.addAction(tr(insert_label)), &QAction::triggered, inserts,
                [inserts, id = source_.id, type = source_.type] { inserts->insert_source(id, type); });
        menu.addSeparator();
    }
    connect(menu.addAction(tr("Open in Sources tab")), &QAction::triggered, this, &CompassSourceTile::_open);
}

void CompassSourceTile::_open() { host_.open_source(source_.album, source_.id); }
