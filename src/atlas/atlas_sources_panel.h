// The Sources panel: the Sources items that carry an Atlas item's tag, as pictures in a grid that
// snaps to whole columns; clicking one shows it in the Sources tab.
#pragma once

#include "atlas/atlas_panel.h"
#include "widgets/source_tile.h"

#include <QHash>

class QListWidget;
class QListWidgetItem;
class SourceThumbnailCache;

class AtlasSourcesPanel : public AtlasPanel {
    Q_OBJECT
public:
    static constexpr int TILE_SIDE = 170;
    static constexpr int ICON_SIDE = 160;
    static constexpr int GRID_HEIGHT = 210;

    using Open = std::function<void(const LinkedSource& source)>;

    // `albums`: the project's Sources folders, where notes and tables are read for the Sources
    // tab's thumbnails, which `thumbnails` holds once that tab is built (none before); `scoped`:
    // whether an outliner scope narrowed the items, which the empty panel says.
    AtlasSourcesPanel(const QList<LinkedSource>& sources, bool scoped, const ordered_json& albums,
                      SourceThumbnailCache* thumbnails, Open open, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // The list's width for the panel's width: whole columns of tiles, at least one and no more than
    // there are tiles.
    static int snapped_list_width(int holder_width, int tiles);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap _tile(const LinkedSource& source, const ordered_json& albums);
    void _on_thumbnail_ready(const QString& item_id);
    void _snap_width();

    QList<LinkedSource> sources_;
    QListWidget* list_ = nullptr;
    SourceThumbnailCache* thumbnails_ = nullptr;
    QHash<QString, ordered_json> waiting_items_;  // by id: the notes and tables whose thumbnails are still drawn
};
