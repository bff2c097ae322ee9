// The Sources tab's folder commands: add, rename, delete and reorder, each kept in the stored
// folder order.
#include "atlas/gallery_widget.h"

#include "atlas/gallery_host.h"
#include "model/source_items.h"
#include "platform/prompts.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

void GalleryWidget::add_folder()
{
    // Cancelling the prompt and typing nothing but blanks both end as an empty name, which adds
    // nothing.
    const std::optional<QString> entered = prompts().text_input(this, tr("New Folder"), tr("Folder name:"));
    const QString name = entered.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    if (source_folder(album_images(), name)) {
        prompts().warning(this, tr("Error"), tr("Folder name already exists"));
        return;
    }
    album_images_to_edit()[name.toStdString()] = ordered_json::array();
    // A new folder is empty and adds no item to the list beside it, so no update_images call
    // follows.
    _quietly([&] { _append_folder_row(name); });
    _changed();
}

// Runs on itemChanged, which Qt also sends for a row's icon or data, so the name kept under
// UserRole decides whether this is a rename. Typing " Maps " over "Maps" trims to the stored name:
// the text is put back and nothing is marked changed.
void GalleryWidget::_on_folder_renamed(QListWidgetItem* row)
{
    const QString before = row->data(Qt::UserRole).toString();
    const QString name = row->text().trimmed();
    const auto put_back = [&] { _quietly([&] { row->setText(before); }); };
    if (name == before) {
        if (row->text() != before)
            put_back();
        return;
    }
    if (name.isEmpty()) {
        put_back();
        return;
    }
    if (source_folder(album_images(), name)) {
        prompts().warning(this, tr("Error"), tr("Folder name already exists"));
        put_back();
        return;
    }
    rename_source_folder(album_images_to_edit(), before, name);
    _quietly([&] {
        row->setText(name);
        row->setData(Qt::UserRole, name);
    });
    _changed();
}

void GalleryWidget::delete_folder(int row)
{
    QListWidgetItem* folder = albums_list_->item(row);
    if (!folder)
        return;
    album_images_to_edit().erase(folder->text().toStdString());
    // With the list's signals held, losing the current row relists nothing; update_images below
    // does it once, when record and row are both gone.
    _quietly([&] { delete albums_list_->takeItem(row); });
    _changed();
    update_images();
}

void GalleryWidget::move_folder(int row, int step)
{
    // Row 2 with step -1 gives target 1; row 0 with step -1 gives -1, and nothing moves.
    const int target = row + step;
    if (row < 0 || target < 0 || row >= albums_list_->count() || target >= albums_list_->count())
        return;
    _quietly([&] {
        QListWidgetItem* moved = albums_list_->takeItem(row);
        albums_list_->insertItem(target, moved);
        albums_list_->setCurrentItem(moved);
    });
    // Taking a row out and inserting it again sends no rowsMoved, so the order has to be stored
    // from here.
    _store_folder_order_from_list();
}

void GalleryWidget::_store_folder_order_from_list()
{
    QStringList order;
    for (int row = 0; row < albums_list_->count(); ++row)
        order.append(albums_list_->item(row)->text());
    // A row dropped back in its old place leaves the order equal, and the record stays unmarked.
    if (order == source_folder_names(album_images()))
        return;
    reorder_source_folders(album_images_to_edit(), order);
    _changed();
}

void GalleryWidget::_show_folder_menu(QPoint position)
{
    QMenu menu(this);
    menu.addAction(tr("Add Folder"), this, &GalleryWidget::add_folder);
    if (const QListWidgetItem* folder = albums_list_->itemAt(position)) {
        const int row = albums_list_->row(folder);
        menu.addAction(tr("Delete"), this, [this, row] { delete_folder(row); });
        menu.addAction(tr("Move Up"), this, [this, row] { move_folder(row, -1); });
        menu.addAction(tr("Move Down"), this, [this, row] { move_folder(row, +1); });
    }
    menu.exec(albums_list_->viewport()->mapToGlobal(position));
}
