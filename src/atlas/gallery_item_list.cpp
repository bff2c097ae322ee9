/*
 * Shows items as tiles and turns a drag within the list into a request instead of moving the row
 * itself. startDrag lets a single selected row go, dropEvent works out the gap with drop_gap_at
 * and emits row_dropped, and whoever listens does the reordering. Drags that began elsewhere are
 * ignored. Rows may still be arriving, so key presses and drags first emit whole_list_needed, and
 * the listener has to fill the list before that signal returns.
 */
#include "atlas/gallery_item_list.h"

#include "platform/json.h"

#include <QDropEvent>
#include <QMimeData>

GalleryItemList::GalleryItemList(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSpacing(5);
    setUniformItemSizes(true);  // thousands of rows lay out in moments
    setIconSize(QSize(180, 180));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void GalleryItemList::set_drag_folder_source(std::function<QString(const QString&)> folder_of)
{
    folder_of_ = std::move(folder_of);
}

QStringList GalleryItemList::mimeTypes() const { return QListWidget::mimeTypes() << GALLERY_ITEM_MIME; }

QMimeData* GalleryItemList::mimeData(const QList<QListWidgetItem*>& items) const
{
    QMimeData* data = QListWidget::mimeData(items);
    // The extra format describes one item, so a drag of several, or one without a folder source,
    // carries just Qt's own list data.
    if (items.size() == 1 && folder_of_) {
        const QString id = items.first()->data(Qt::UserRole).toString();
        const ordered_json payload{{"album", folder_of_(id)}, {"image_id", id}};
        data->setData(GALLERY_ITEM_MIME, QByteArray::fromStdString(payload.dump()));
    }
    return data;
}

void GalleryItemList::keyPressEvent(QKeyEvent* event)
{
    emit whole_list_needed();
    QListWidget::keyPressEvent(event);
}

void GalleryItemList::startDrag(Qt::DropActions actions)
{
    if (selectedItems().size() != 1)
        return;
    emit whole_list_needed();
    QListWidget::startDrag(actions);
}

// With the middle of row 4 at x = 150, a drop at 140 gives gap 4 and one at 150 gives gap 5.
int GalleryItemList::drop_gap_at(QPoint position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return count();
    return position.x() < visualRect(index).center().x() ? index.row() : index.row() + 1;
}

void GalleryItemList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void GalleryItemList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void GalleryItemList::dropEvent(QDropEvent* event)
{
    const QList<QListWidgetItem*> dragged = selectedItems();
    if (event->source() != this || dragged.size() != 1) {
        event->ignore();
        return;
    }
    // The list's own move would drop the row wherever the view likes; the tab reorders the
    // folder and lists it again.
    event->setDropAction(Qt::IgnoreAction);
    // accept() keeps the IgnoreAction just set; acceptProposedAction() would bring back the move,
    // after which the base class removes the dragged row itself.
    event->accept();
    emit row_dropped(row(dragged.first()), drop_gap_at(event->position().toPoint()));
}

#include "moc_gallery_item_list.cpp"
