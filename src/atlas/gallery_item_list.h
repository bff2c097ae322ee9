// The Sources tab's item list: thumbnails in wrapping rows whose single dragged row is dropped
// before or after the row under the pointer, and whose drags carry the item for other drop targets.
#pragma once

#include <QListWidget>

#include <functional>

// The drag format of one Sources item: UTF-8 JSON {"album": folder, "image_id": id}.
inline const QString GALLERY_ITEM_MIME = QStringLiteral("application/x-fernwright-gallery-image");

class GalleryItemList : public QListWidget {
    Q_OBJECT
public:
    explicit GalleryItemList(QWidget* parent = nullptr);

    // The folder the listed rows come from, for the drag payload.
    void set_drag_folder_source(std::function<QString(const QString& id)> folder_of);
    // The gap a drop at `position` lands in: before the row under it when left of its middle,
    // after it otherwise, at the end over empty space.
    int drop_gap_at(QPoint position) const;

signals:
    // The row at `from` was dropped into the gap `gap` (0 = before the first row).
    void row_dropped(int from, int gap);
    // A key or a drag is about to act on the list as a whole (select all, go to the end, drop
    // after the last row), so any row still to come is wanted now.
    void whole_list_needed();

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<QString(const QString& id)> folder_of_;
};
