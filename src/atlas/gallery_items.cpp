// The Sources tab's item commands: adding, importing, renaming, reordering, moving, deleting,
// insert styles, the sources clipboard, tags and outline links.
#include "atlas/gallery_widget.h"

#include "atlas/atlas_log.h"
#include "atlas/gallery_host.h"
#include "atlas/note_import.h"
#include "atlas/note_paste_html.h"
#include "atlas/source_file_imports.h"
#include "atlas/sources_tool_button.h"
#include "model/pending_edits.h"
#include "model/source_items.h"
#include "model/style_lookup.h"
#include "platform/dialog_folders.h"
#include "platform/prompts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The texts are plain literals because the table is built at compile time, before any translator
// exists; add_item passes them through tr when it asks for the name.
struct AddPrompt {
    const char* type;
    const char* title;
    const char* label;
};
constexpr AddPrompt ADD_PROMPTS[]{
    {SOURCE_NOTE, "New Note", "Note name:"},
    {SOURCE_TABLE, "New Table", "Table name:"},
    {SOURCE_STYLED_BOX, "New Styled Box", "Styled box name:"},
};

// Qt splits the filters at the double semicolon. The first one gathers the patterns of all the
// others, so a new extension has to be added there as well as in its own group.
const QString ADD_FILE_FILTERS = QStringLiteral(
    "All Supported (*.png *.jpg *.jpeg *.bmp *.gif *.txt *.rtf *.docx *.csv *.pdf);;"
    "Images (*.png *.jpg *.jpeg *.bmp *.gif);;Text (*.txt *.rtf);;Word (*.docx);;CSV (*.csv);;PDF (*.pdf)");

}  // namespace

// Looks the selected ids up in the current folder and returns pointers into the record itself.
// They hold until that folder's array grows, shrinks or is replaced, so callers finish with them,
// or copy the items, before such a change. An id that belongs to another folder, which can be
// listed while the folder filter is off, is left out, so the result may be shorter than the
// selection.
QList<ordered_json*> GalleryWidget::_selected_items_in_folder()
{
    QList<ordered_json*> items;
    ordered_json* folder = source_folder(album_images_to_edit(), get_current_album().value_or(QString()));
    if (!folder)
        return items;
    for (const QString& id : selected_ids())
        for (ordered_json& item : *folder)
            if (json_string(item, "id") == id) {
                items.append(&item);
                break;
            }
    return items;
}

// Handles the types in ADD_PROMPTS; any other type is a mistake in the calling code and throws
// instead of warning the user. A cancelled prompt and a blank name both add nothing.
void GalleryWidget::add_item(const QString& type)
{
    const std::optional<QString> folder = get_current_album();
    if (!folder) {
        prompts().warning(this, tr("Error"), tr("Select a folder first"));
        return;
    }
    const auto prompt = std::find_if(std::begin(ADD_PROMPTS), std::end(ADD_PROMPTS),
                                     [&](const AddPrompt& p) { return type == QLatin1String(p.type); });
    if (prompt == std::end(ADD_PROMPTS))
        throw std::invalid_argument("add_item: no such item type " + type.toStdString());
    const QString name = prompts().text_input(this, tr(prompt->title), tr(prompt->label)).value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    source_folder(album_images_to_edit(), *folder)->push_back(new_source_item(type, name));
    _changed();
    update_images();
}

void GalleryWidget::add_file()
{
    const std::optional<QString> folder = get_current_album();
    if (!folder) {
        prompts().warning(this, tr("Error"), tr("Select a folder first"));
        return;
    }
    const QStringList paths =
        prompts().open_file_names(this, tr("Add File"), dialog_start_folder(dialog_kind::SOURCES), ADD_FILE_FILTERS);
    if (paths.isEmpty())
        return;
    remember_dialog_folder(dialog_kind::SOURCES, paths.first());
    // Read once, so every file of this choice is held to the same limits even if the settings
    // change while the imports run.
    const SourceImportLimits limits = SourceImportLimits::from_settings(host_.settings_values());
    for (const QString& path : paths)
        file_imports_->start(*folder, path, limits);
}

void GalleryWidget::_add_arrived_files()
{
    // A message box waits in an event loop of its own, where the next file may arrive: it waits
    // its turn, so the writer reads the messages in the order the files were chosen.
    if (adding_imports_)
        return;
    adding_imports_ = true;
    // The guard also clears the flag when adding a file throws; left set, it would turn away every
    // later arrival.
    const auto done = qScopeGuard([this] { adding_imports_ = false; });
    // A file that arrives while a message is open has its own signal turned away above, so this
    // loop has to keep asking until nothing is left.
    while (std::optional<SourceFileOutcome> outcome = file_imports_->take_arrived())
        _add_imported_file(std::move(*outcome));
}

// Puts one finished import into the folder it was started for, which need not be the current one
// by now. An unsupported or refused file ends in a message; otherwise the outcome holds either a
// document to be split into notes or one ready item. It is taken by value so that its contents can
// be moved on instead of copied.
void GalleryWidget::_add_imported_file(SourceFileOutcome outcome)
{
    if (outcome.unsupported) {
        prompts().warning(this, tr("Unsupported"), tr("Cannot import: ") + outcome.file_name);
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        // Both values go into one arg() call, which fills the places in a single pass: a file name
        // that itself contains "%2" is shown as it is.
        prompts().warning(this, tr("Import Error"),
                          tr("Failed to import %1: %2").arg(outcome.file_name, outcome.refusal));
        return;
    }
    QList<ordered_json> new_items;
    if (outcome.notes_document) {
        // The split dialog waits in an event loop of its own: the folder is looked up after it.
        std::optional<QList<ordered_json>> notes = import_document_as_notes(std::move(*outcome.notes_document), this);
        // No value means that the import was given up, so nothing is added and no message follows.
        if (!notes)
            return;
        new_items = std::move(*notes);
    } else {
        new_items.append(std::move(outcome.item));  // a picture or PDF item holds megabytes
    }
    ordered_json* items = source_folder(album_images_to_edit(), outcome.folder);
    if (!items || new_items.isEmpty())
        return;  // the folder was deleted meanwhile
    for (ordered_json& item : new_items)
        items->push_back(std::move(item));
    _changed();
    update_images();
}

// Runs on itemChanged. The record takes the trimmed name, and an empty one brings the stored name
// back into the row, so no item loses its name through this edit.
void GalleryWidget::_on_item_renamed(QListWidgetItem* row)
{
    const QString id = row->data(Qt::UserRole).toString();
    ordered_json* item = _item_to_edit(id);
    if (!item)
        return;
    const QString name = row->text().trimmed();
    // Both setText calls below would send itemChanged again and re-enter this method.
    const QSignalBlocker blocker(image_list_);
    if (name.isEmpty()) {
        row->setText(json_string(*item, "name"));
        return;
    }
    row->setText(name);
    if (name == json_string(*item, "name"))
        return;
    (*item)["name"] = name;
    _changed();
}

// Moves the row within the listed order and stores that order in the folder. Gaps are counted
// before the row is taken out, so the gap just before it and the one just after it both mean no
// move.
void GalleryWidget::move_listed_row(int from, int gap)
{
    QStringList order = listed_ids();
    if (from < 0 || from >= order.size() || gap == from || gap == from + 1)
        return;
    const QString moved = order.takeAt(from);
    // Taking the row out shifts later gaps down by one. In a, b, c, d, moving row 1 to gap 3
    // leaves a, c, d and inserts b at 2: a, c, b, d.
    order.insert(gap > from ? gap - 1 : gap, moved);
    ordered_json* folder = source_folder(album_images_to_edit(), get_current_album().value_or(QString()));
    if (!folder)
        return;
    reorder_listed_items(*folder, order);
    _changed();
    update_images();
    _reselect({moved});
}

// Selects the rows of these ids after a relisting has cleared the selection. The tiles are added
// in steps, so the listing is finished first; otherwise rows still to come would be missed. Ids
// without a row are passed over.
void GalleryWidget::_reselect(const QStringList& ids)
{
    finish_listing();
    for (const QString& id : ids)
        if (QListWidgetItem* row = rows_by_id_.value(id))
            row->setSelected(true);
}

void GalleryWidget::delete_selected()
{
    const QStringList ids = selected_ids();
    ordered_json* folder = source_folder(album_images_to_edit(), get_current_album().value_or(QString()));
    if (!folder || ids.isEmpty())
        return;
    ordered_json kept = ordered_json::array();
    for (ordered_json& item : *folder)
        if (!ids.contains(json_string(item, "id")))
            kept.push_back(std::move(item));
    if (kept.size() != folder->size()) {
        *folder = std::move(kept);
        _changed();
    }
    update_images();
}

// Appends the selected items of the current folder to the end of the target. Moving into the same
// folder, or into one that no longer exists, does nothing.
void GalleryWidget::move_selected_to(const QString& target)
{
    const std::optional<QString> current = get_current_album();
    if (!current || *current == target || !source_folder(album_images(), target))
        return;
    // Whole items are copied while both folders are still untouched, since the pointers end as
    // soon as the source array is replaced.
    ordered_json moved = ordered_json::array();
    for (ordered_json* item : _selected_items_in_folder())
        moved.push_back(*item);
    if (moved.empty())
        return;
    QStringList ids;
    for (const ordered_json& item : moved)
        ids.append(json_string(item, "id"));
    ordered_json& from = *source_folder(album_images_to_edit(), *current);
    ordered_json kept = ordered_json::array();
    for (ordered_json& item : from)
        if (!ids.contains(json_string(item, "id")))
            kept.push_back(std::move(item));
    from = std::move(kept);
    ordered_json& to = *source_folder(album_images_to_edit(), target);
    for (ordered_json& item : moved)
        to.push_back(std::move(item));
    _changed();
    update_images();
}

// Gives the selected items a default style, or removes it when no style is passed. Items of a type
// that can't be inserted are skipped. With two items selected, one of them already set to "Quote",
// choosing "Quote" writes just the other; if both had it, nothing is marked or relisted.
void GalleryWidget::set_insert_style(const std::optional<QString>& style)
{
    bool changed = false;
    for (ordered_json* item : _selected_items_in_folder()) {
        if (!source_type_is_insertable(source_item_type(*item)))
            continue;
        if (style && json_string(*item, "default_style") != *style) {
            (*item)["default_style"] = *style;
            changed = true;
        } else if (!style && item->contains("default_style")) {
            item->erase("default_style");
            changed = true;
        }
    }
    if (!changed)
        return;
    _changed();
    // The ids are read before update_images, which empties the list and the selection with it.
    const QStringList selected = selected_ids();
    update_images();
    _reselect(selected);
}

// Copies pictures with their stored data and notes with their HTML made ready for pasting; other
// types are skipped. If nothing in the selection can be copied, the clipboard keeps what it had.
void GalleryWidget::copy_selected_to_sources_clipboard()
{
    QList<SourcesClipboardEntry> entries;
    for (const ordered_json* item : _selected_items_in_folder()) {
        const QString type = source_item_type(*item);
        const QString name = json_string(*item, "name");
        if (type == QLatin1String(SOURCE_IMAGE))
            entries.append({type, name, json_string(*item, "b64"), {}});
        else if (type == QLatin1String(SOURCE_NOTE))
            entries.append({type, name, {}, _sanitize_note_html_for_paste(json_string(*item, "html"))});
    }
    if (!entries.isEmpty())
        host_.set_sources_clipboard(entries);
}

void GalleryWidget::_show_item_menu(QPoint position)
{
    // A right click on an unselected row selects that row alone, while one on a selected row keeps
    // the whole selection, so the commands act on what the user sees marked.
    if (QListWidgetItem* row = image_list_->itemAt(position); row && !row->isSelected()) {
        image_list_->clearSelection();
        row->setSelected(true);
    }
    QMenu menu(this);
    // These pointers serve to build the menu. The actions keep names and types by value and look
    // the items up again when chosen, as a command may change the record.
    const QList<ordered_json*> selected = _selected_items_in_folder();
    if (image_list_->selectedItems().isEmpty()) {
        menu.addAction(tr("Add Folder"), this, &GalleryWidget::add_folder);
        for (const AddPrompt& prompt : ADD_PROMPTS) {
            const QString type = QString::fromLatin1(prompt.type);
            const QString label = type == QLatin1String(SOURCE_NOTE)    ? tr("Add Note")
                                  : type == QLatin1String(SOURCE_TABLE) ? tr("Add Table")
                                                                        : tr("Add Styled Box");
            menu.addAction(label, this, [this, type] { add_item(type); });
        }
        menu.addAction(tr("Add File"), this, &GalleryWidget::add_file);
    } else {
        const bool copyable = std::any_of(selected.begin(), selected.end(), [](const ordered_json* item) {
            const QString type = source_item_type(*item);
            return type == QLatin1String(SOURCE_IMAGE) || type == QLatin1String(SOURCE_NOTE);
        });
        if (copyable) {
            menu.addAction(tr("Copy"), this, &GalleryWidget::copy_selected_to_sources_clipboard);
            menu.addSeparator();
        }
        QStringList others = source_folder_names(album_images());
        // With a single folder there is nowhere to move to, so the submenu is left out.
        if (others.size() >= 2) {
            others.removeAll(get_current_album().value_or(QString()));
            others.sort();
            QMenu* move = menu.addMenu(tr("Move to Folder"));
            for (const QString& folder : others)
                move->addAction(folder, this, [this, folder] { move_selected_to(folder); });
        }
        QList<ordered_json*> insertable;
        for (ordered_json* item : selected)
            if (source_type_is_insertable(source_item_type(*item)))
                insertable.append(item);
        _add_style_menu(menu, insertable);
        menu.addAction(tr("Delete"), this, &GalleryWidget::delete_selected);
    }
    menu.exec(image_list_->viewport()->mapToGlobal(position));
}

void GalleryWidget::_add_style_menu(QMenu& menu, const QList<ordered_json*>& insertable)
{
    // Without this return the all_of below would be true for an empty list and tick every style.
    if (insertable.isEmpty())
        return;
    const QStringList styles = list_styles();
    if (styles.isEmpty())
        return;
    QMenu* submenu = menu.addMenu(tr("Set Insert Style"));
    submenu->addAction(tr("(none — use default)"), this, [this] { set_insert_style(std::nullopt); });
    submenu->addSeparator();
    for (const QString& style : styles) {
        QAction* action = submenu->addAction(style, this, [this, style] { set_insert_style(style); });
        action->setCheckable(true);
        // A style is ticked when all the insertable items share it; a mixed selection ticks none.
        action->setChecked(std::all_of(insertable.begin(), insertable.end(), [&](const ordered_json* item) {
            return json_string(*item, "default_style") == style;
        }));
    }
}

// Called when the field finishes editing and by its PendingEdit when a save or close needs the
// words. The tags go to the one selected item; with none or several selected nothing is stored.
void GalleryWidget::_on_tags_edited()
{
    // The wait ends before anything else, so a later save doesn't store the same words a second
    // time.
    tags_pending_->forget();
    const QStringList selected = selected_ids();
    ordered_json* item = selected.size() == 1 ? _item_to_edit(selected.first()) : nullptr;
    if (!item)
        return;
    const QStringList tags = parse_item_tags(tags_field_->text());
    if (tags == json_string_list(*item, "tags"))
        return;
    (*item)["tags"] = tags;
    _changed();
    // New tags may take the item out of the filtered list. Relisting clears the selection and
    // hides the tags bar, so it waits until the field has finished handling its own event.
    if (tag_filter_->isChecked())
        QTimer::singleShot(0, this, &GalleryWidget::update_images);
}

// Adds or removes the outliner's current object in the links of every selected item, following the
// state the click gave the button.
void GalleryWidget::_on_link_clicked(bool checked)
{
    const QStringList outline = host_.outliner_current_ids();
    if (outline.isEmpty()) {
        prompts().warning(this, tr("Link"), tr("Select an item in the Outliner first"));
        const QSignalBlocker blocker(link_button_);
        // The click has already switched the button, so refusing means switching it back.
        link_button_->setChecked(!checked);
        return;
    }
    const QString target = outline.first();
    const QStringList selected = selected_ids();
    bool changed = false;
    for (const QString& id : selected) {
        ordered_json* item = _item_to_edit(id);
        if (!item)
            continue;
        QStringList links = json_string_list(*item, "links");
        // The item is already as asked: linked when linking, or not linked when unlinking.
        if (checked == links.contains(target))
            continue;
        if (checked)
            links.append(target);
        else
            links.removeAll(target);
        (*item)["links"] = links;
        changed = true;
    }
    if (changed)
        _changed();
    // Runs even when no link changed, because the listing also sets the button again from the
    // record.
    update_images();
    _reselect(selected);
}

// The button is down when exactly one item is selected and it is linked to the outliner's current
// object. With several selected it stays up, so the next click asks to link them all.
void GalleryWidget::_update_link_button()
{
    const QStringList selected = selected_ids();
    const QStringList outline = host_.outliner_current_ids();
    const ordered_json* item = selected.size() == 1 ? _item(selected.first()) : nullptr;
    const QSignalBlocker blocker(link_button_);
    link_button_->setChecked(item && !outline.isEmpty() && json_string_list(*item, "links").contains(outline.first()));
}
