// The Sources tab: the writer's research material in named folders (images, notes, tables,
// styled boxes and PDF files), listed as thumbnails through the folder, outliner, tag and type
// filters, linked to the outline, tagged, copied for the designer, and shown and edited in the
// preview pane. Every change edits the project's `gallery_albums` in place.
#pragma once

#include "atlas/source_file_imports.h"
#include "atlas/sources_listing.h"
#include "model/shared_record.h"
#include "platform/json.h"
#include "platform/staged_build.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

#include <optional>

class GalleryHost;
class GalleryItemList;
class PendingEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class SlicedSteps;
class SourceThumbnailCache;
class SourcesPreviewPane;
class SourcesToolButton;

class GalleryWidget : public QWidget, public StagedBuild {
    Q_OBJECT
public:
    // The type selector's entries: label and stored type (empty for every type).
    static const QList<std::pair<QString, QString>> TYPE_CHOICES;

    // Built in stages, the constructor makes the empty shell and the one stage lists the folders.
    explicit GalleryWidget(GalleryHost& host, QWidget* parent = nullptr, StagedBuildMode build = StagedBuildMode::Whole);
    // What the tab asks of the window it lives in.
    GalleryHost& host() const { return host_; }

    bool build_next_stage() override;

    // The folder map the tab shows and edits: the project's own. album_images_to_edit() may hand
    // over storage of its own while a save shares the map, so every change takes it afresh.
    const ordered_json& album_images() const { return album_images_->read(); }
    ordered_json& album_images_to_edit() { return album_images_->edit(); }
    // Files still being imported for the folders it replaces are forgotten.
    void set_album_images(SharedRecord& albums);

    // Completes every item, lists the folders in stored order and selects the first.
    void load_gallery();
    // Follows folders added or removed behind the tab's back, keeping the selected folder.
    void sync_albums_from_project();
    // Lists the items the filters let through. The tiles are made over a few turns of the event
    // loop; a listing started meanwhile replaces the one still filling.
    void update_images();
    // Makes the tiles still waiting now, for whatever reads the whole list.
    void finish_listing();
    void show_preview();
    // Shows the item of `id` in `folder` with the outliner and tag filters off; true only when
    // its row was selected.
    bool select_source_item(const QString& folder, const QString& id);
    std::optional<QString> get_current_album() const;
    void on_outliner_selection_changed();
    // The window's Sidebar button shows or hides the preview side of the splitter.
    void set_sidebar_visible(bool visible);

    // Folder commands.
    void add_folder();
    void delete_folder(int row);
    void move_folder(int row, int step);
    // Item commands on the selected folder.
    void add_item(const QString& type);
    // The chosen files are imported on a worker; each becomes an item, or a message, as it arrives.
    void add_file();
    void delete_selected();
    void move_selected_to(const QString& folder);
    // No value removes the style.
    void set_insert_style(const std::optional<QString>& style);
    void copy_selected_to_sources_clipboard();
    // Drops the listed row `from` into `gap` among the listed rows.
    void move_listed_row(int from, int gap);

    QListWidget* albums_list() const { return albums_list_; }
    QListWidget* image_list() const;
    QSplitter* splitter() const { return splitter_; }
    SourcesPreviewPane* preview() const { return preview_; }
    SourceThumbnailCache& thumbnails() const { return *thumbnails_; }
    SourceFileImports& file_imports() const { return *file_imports_; }
    SourcesToolButton* folder_filter_button() const { return folder_filter_; }
    SourcesToolButton* outliner_filter_button() const { return outliner_filter_; }
    SourcesToolButton* tag_filter_button() const { return tag_filter_; }
    SourcesToolButton* link_button() const { return link_button_; }
    QLineEdit* tag_filter_field() const { return tag_filter_text_; }
    QComboBox* type_selector() const { return type_selector_; }
    QLineEdit* tags_field() const { return tags_field_; }
    QWidget* tags_bar() const { return tags_bar_; }
    // The ids of the listed items in order, the tiles still to make included.
    QStringList listed_ids() const;
    // The ids of the selected rows in selection order.
    QStringList selected_ids() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* _build_tool_bar();
    QWidget* _build_folder_panel();
    QWidget* _build_preview_side(QWidget& parent);
    void _rebuild_folder_rows(const QStringList& folders);
    void _append_folder_row(const QString& folder);
    // The folder pictures in the colours of the text beside them, again after a change of theme.
    void _tint_folder_icons();
    void _select_folder_row(const QString& folder);
    SourcesFilter _current_filter() const;
    void _append_tile(const ListedSourceItem& listed);
    void _set_row_icon(QListWidgetItem* row, const ordered_json& item);
    void _on_thumbnail_ready(const QString& id);
    void _on_item_edited(const QString& id);
    void _on_folder_renamed(QListWidgetItem* row);
    void _on_item_renamed(QListWidgetItem* row);
    void _store_folder_order_from_list();
    void _show_folder_menu(QPoint position);
    void _show_item_menu(QPoint position);
    void _add_style_menu(QMenu& menu, const QList<ordered_json*>& insertable);
    void _on_tags_edited();
    void _on_link_clicked(bool checked);
    void _update_link_button();
    // Selects the listed rows of the ids again after a refresh.
    void _reselect(const QStringList& ids);
    void _add_arrived_files();
    void _add_imported_file(SourceFileOutcome outcome);
    // The selected rows' items in the selected folder, in selection order.
    QList<ordered_json*> _selected_items_in_folder();
    const ordered_json* _item(const QString& id) const;
    ordered_json* _item_to_edit(const QString& id);
    // The listed item of the id, found from where it was listed when it is still there.
    const ordered_json* _listed_item(const QString& id) const;
    void _changed();
    // Runs `step` with the folder list's signals blocked.
    template <typename Step>
    void _quietly(Step&& step);

    GalleryHost& host_;
    SharedRecord* album_images_;
    SourceThumbnailCache* thumbnails_;
    SourceFileImports* file_imports_;
    bool adding_imports_ = false;
    QListWidget* albums_list_ = nullptr;
    GalleryItemList* image_list_ = nullptr;
    QSplitter* splitter_ = nullptr;
    SourcesPreviewPane* preview_ = nullptr;
    QWidget* folder_panel_ = nullptr;
    QLabel* folders_heading_icon_ = nullptr;
    QIcon folder_icon_;
    QWidget* tags_bar_ = nullptr;
    QLineEdit* tags_field_ = nullptr;
    PendingEdit* tags_pending_ = nullptr;
    SourcesToolButton* folder_filter_ = nullptr;
    SourcesToolButton* outliner_filter_ = nullptr;
    SourcesToolButton* tag_filter_ = nullptr;
    SourcesToolButton* link_button_ = nullptr;
    QLineEdit* tag_filter_text_ = nullptr;
    QComboBox* type_selector_ = nullptr;
    SlicedSteps* tile_steps_ = nullptr;  // the tiles of the listing still to make
    QHash<QString, QListWidgetItem*> rows_by_id_;
    QHash<QString, ListedSourceItem> listed_places_;  // where each listed item was when listed
    QStringList listed_order_;
    QIcon placeholder_icon_;  // shown until a row's thumbnail is drawn
    bool loaded_ = false;
};
