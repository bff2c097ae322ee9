/*
 * Lays out linked sources as a grid of clickable tiles and keeps the list's size in step with the
 * panel's width. The constructor makes one row per source, in order; clicks and late thumbnails
 * both match rows to sources_ by number, so the two must stay aligned. A note or table whose
 * thumbnail is not drawn yet gets a general picture and waits until the cache signals. With no
 * sources no list is made, and list_ stays null.
 */
#include "atlas/atlas_sources_panel.h"

#include "atlas/source_thumbnail_cache.h"
#include "model/source_items.h"

#include <QListWidget>
#include <QResizeEvent>

namespace {

constexpr int PITCH = SOURCE_THUMB_GRID_W + SIDE_GUTTER;
constexpr int LIST_FRAME = 24;

bool drawn_by_sources_tab(const QString& type)
{
    return type == QLatin1String(SOURCE_NOTE) || type == QLatin1String(SOURCE_TABLE);
}

// The longer side becomes TILE_SIDE: 340 by 170 turns into 170 by 85, and a smaller picture is
// scaled up.
QPixmap fitted_tile(const QPixmap& picture)
{
    return picture.scaled(AtlasSourcesPanel::TILE_SIDE, AtlasSourcesPanel::TILE_SIDE, Qt::KeepAspectRatio,
                          Qt::SmoothTransformation);
}

}  // namespace

AtlasSourcesPanel::AtlasSourcesPanel(const QList<LinkedSource>& sources, bool scoped, const ordered_json& albums,
                                     SourceThumbnailCache* thumbnails, Open open, QWidget* parent)
    : AtlasPanel(AtlasPanelKind::Sources, parent), sources_(sources), thumbnails_(thumbnails)
{
    add_count_chip(int(sources.size()));
    if (sources.isEmpty()) {
        add_note(scoped ? tr("No sources in scope tagged with this.") : tr("No sources tagged with this."));
        return;
    }
    list_ = new QListWidget;
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(ICON_SIDE, ICON_SIDE));
    list_->setGridSize(QSize(SOURCE_THUMB_GRID_W, GRID_HEIGHT));
    list_->setSpacing(6);
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    // Static movement keeps tiles from being dragged out of the order sources_ has.
    list_->setMovement(QListView::Static);
    list_->setWordWrap(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no scroll bar, the list must be tall enough for its rows, which _snap_width sees to.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: white; color: #222222; }"));
    for (const LinkedSource& source : sources) {
        auto* row = new QListWidgetItem(QIcon(_tile(source, albums)),
                                        source.name.isEmpty() ? tr("(unnamed)") : source.name, list_);
        row->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->setToolTip(tr("in %1").arg(source.album));
    }
    if (thumbnails_)
        connect(thumbnails_, &SourceThumbnailCache::thumbnail_ready, this, &AtlasSourcesPanel::_on_thumbnail_ready);
    connect(list_, &QListWidget::itemClicked, this,
            [this, open = std::move(open)](QListWidgetItem* row) { open(sources_.at(list_->row(row))); });
    body()->addWidget(list_);
    _snap_width();
}

QPixmap AtlasSourcesPanel::_tile(const LinkedSource& source, const ordered_json& albums)
{
    if (drawn_by_sources_tab(source.type) && thumbnails_) {
        const ordered_json* item = source_item_by_id(albums, source.id);
        if (item) {
            const QIcon drawn = thumbnails_->thumbnail(*item);
            if (!drawn.isNull())
                return fitted_tile(drawn.pixmap(SOURCE_THUMB_GRID_W, SOURCE_THUMB_GRID_W));
            // The item is copied, so the later redraw does not need `albums`, which the panel does
            // not keep.
            waiting_items_.insert(source.id, *item);
        }
    }
    return source_thumbnail(source, QSize(TILE_SIDE, TILE_SIDE));
}

void AtlasSourcesPanel::_on_thumbnail_ready(const QString& item_id)
{
    const auto waiting = waiting_items_.constFind(item_id);
    if (waiting == waiting_items_.cend())
        return;
    const QIcon drawn = thumbnails_->thumbnail(*waiting);
    // Still nothing drawn: the item stays waiting for a later signal.
    if (drawn.isNull())
        return;
    // The loop goes on after a match, because a source listed twice has two rows to update.
    for (int row = 0; row < sources_.size(); ++row)
        if (sources_[row].id == item_id)
            list_->item(row)->setIcon(QIcon(fitted_tile(drawn.pixmap(SOURCE_THUMB_GRID_W, SOURCE_THUMB_GRID_W))));
    waiting_items_.erase(waiting);
}

int AtlasSourcesPanel::snapped_list_width(int holder_width, int tiles)
{
    const int available = holder_width - 4;
    const int usable = std::max(PITCH, available - LIST_FRAME);
    // Were PITCH 200, a holder of 700 would leave 672, so 3 columns and a width of 624; with only
    // 2 tiles it would be 424.
    const int columns = std::clamp(usable / PITCH, 1, std::max(1, tiles));
    return columns * PITCH + LIST_FRAME;
}

void AtlasSourcesPanel::resizeEvent(QResizeEvent* event)
{
    AtlasPanel::resizeEvent(event);
    _snap_width();
}

void AtlasSourcesPanel::_snap_width()
{
    // A panel without sources is resized too, but has no list.
    if (!list_)
        return;
    const int width = snapped_list_width(this->width(), int(sources_.size()));
    const int columns = (width - LIST_FRAME) / PITCH;
    // Rounds up: 7 tiles in 3 columns need 3 rows, so the height is 3 * (210 + 2 * 6) + 24 = 690.
    const int rows = (int(sources_.size()) + columns - 1) / columns;
    list_->setFixedSize(width, rows * (GRID_HEIGHT + 2 * list_->spacing()) + LIST_FRAME);
}
