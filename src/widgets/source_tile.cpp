/*
 * Finds gallery items by their links or tags and shows each as a clickable tile. Both searches
 * share one walk over the albums, which copies the fields of matching items into LinkedSource
 * values, so a tile needs no access to the project afterwards. A tile turns its value into a
 * picture through source_thumbnail() and hands the same value to the host's callbacks.
 */
#include "widgets/source_tile.h"

#include "model/asset_folders.h"
#include "model/project.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One shared id is enough. An empty scope matches nothing here, so callers that want it to mean
// "no limit" must test for it themselves.
bool links_scope(const ordered_json& item, const QSet<QString>& scope)
{
    for (const QString& link : json_string_list(item, "links"))
        if (scope.contains(link))
            return true;
    return false;
}

QPixmap fitted(const QPixmap& picture, QSize bound)
{
    // Small pictures keep their size; only larger ones are scaled, since enlarging would blur
    // them.
    if (picture.width() <= bound.width() && picture.height() <= bound.height())
        return picture;
    // Both sides stay within the bound: in 140 x 350 a 280 x 280 picture becomes 140 x 140.
    return picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The items of every folder, in folder and item order, that `keep` picks.
template <typename Keep>
QList<LinkedSource> sources_where(const Project& project, Keep keep)
{
    QList<LinkedSource> found;
    const ordered_json& albums = project.gallery_albums.read();
    // The albums are loose JSON, so anything of the wrong shape is passed over here and below and
    // the rest is still searched.
    if (!albums.is_object())
        return found;
    for (const auto& [album, items] : albums.items()) {
        if (!items.is_array())
            continue;
        for (const ordered_json& item : items)
            if (item.is_object() && keep(item)) {
                // Without a stored thumbnail the full image data is carried instead, and
                // source_thumbnail() scales it down when it draws.
                const QString thumb = json_string(item, "thumb_b64");
                found.append({QString::fromStdString(album), json_string(item, "id"), json_string(item, "name"),
                              json_string(item, "type"), thumb.isEmpty() ? json_string(item, "b64") : thumb});
            }
    }
    return found;
}

}  // namespace

QList<LinkedSource> linked_sources(const Project& project, const QSet<QString>& scope)
{
    return sources_where(project, [&scope](const ordered_json& item) { return links_scope(item, scope); });
}

QList<LinkedSource> tagged_sources(const Project& project, const QString& tag, const QSet<QString>& scope)
{
    return sources_where(project, [&](const ordered_json& item) {
        // The tag is tested first, then the scope; an empty scope lets every item with the tag
        // through.
        return json_string_list(item, "tags").contains(tag) && (scope.isEmpty() || links_scope(item, scope));
    });
}

QPixmap generic_source_tile(const QString& type, int side)
{
    QPixmap tile(side, side);
    tile.fill(QColor(QStringLiteral("#eeeeee")));
    QPainter painter(&tile);
    painter.setPen(QColor(QStringLiteral("#666666")));
    // A one-pixel outline is drawn along the right and bottom edges of its rectangle, so the
    // rectangle is one smaller to stay inside: for side 140 the last line falls on pixel 139.
    painter.drawRect(tile.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    painter.setFont(font);
    // A type "table" is shown as "TAB"; a shorter type is shown whole.
    painter.drawText(tile.rect(), Qt::AlignCenter, type.left(3).toUpper());
    return tile;
}

QPixmap source_thumbnail(const LinkedSource& source, QSize bound)
{
    if (source.type == QLatin1String("image")) {
        QPixmap picture;
        // Data that does not decode falls through to the generic tile at the end, which then reads
        // "IMA".
        if (picture.loadFromData(QByteArray::fromBase64(source.thumb_b64.toLatin1())))
            return fitted(picture, bound);
    } else if (source.type == QLatin1String("pdf")) {
        const QPixmap icon(resolve_asset(QStringLiteral("icons/pdf_thumb.png")));
        // The fallback tile is square, with the bound's width as its side; the bound's height
        // plays no part.
        return icon.isNull() ? generic_source_tile(QStringLiteral("PDF"), bound.width()) : fitted(icon, bound);
    }
    // Notes, tables and styled boxes are drawn by the Sources tab's renderers, which lie above the
    // boards; they show the generic tile, as anything that cannot be drawn does.
    return generic_source_tile(source.type, bound.width());
}

SourceTile::SourceTile(LinkedSource source, std::function<void(const LinkedSource&)> open, MenuExtension extend_menu,
                       QWidget* parent)
    : QWidget(parent), source_(std::move(source)), open_(std::move(open)), extend_menu_(std::move(extend_menu))
{
    // The tile is the 140 of the name label plus the layout's margin of 2 on each side, so
    // TILE_WIDTH and THUMB_WIDTH must change together.
    setFixedWidth(TILE_WIDTH);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("background: transparent;"));  // the panel's paper under either theme
    setToolTip(tr("in %1").arg(source_.album));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* picture = new QLabel;
    // Uses the default bound of source_thumbnail(), whose width matches the label below.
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

void SourceTile::mousePressEvent(QMouseEvent* event)
{
    // The item opens on the press, not the release. Other buttons go to the base class.
    if (event->button() == Qt::LeftButton)
        _open();
    else
        QWidget::mousePressEvent(event);
}

void SourceTile::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() blocks until the menu closes, so the menu can live on the stack. Filling it is a
    // separate method, which lets a caller get the entries without showing a menu.
    QMenu menu(this);
    fill_menu(menu);
    menu.exec(event->globalPos());
}

void SourceTile::fill_menu(QMenu& menu)
{
    // Called before the tile's own entry is added, which puts the host's entries on top.
    if (extend_menu_)
        extend_menu_(menu, source_);
    connect(menu.addAction(tr("Open in Sources tab")), &QAction::triggered, this, &SourceTile::_open);
}

// Called without a test, so the host must pass a callable; an empty std::function would throw.
void SourceTile::_open() { open_(source_); }

#include "moc_source_tile.cpp"
