/*
 * Builds the Sources tab and keeps its lists in step with the project's folders. update_images is
 * the centre: it gathers the items that pass the filters, notes their ids and places, and queues
 * one step per tile, so a long list fills in pieces. Code that needs every row calls
 * finish_listing first. Edits go straight into the record behind album_images_ and are reported
 * through _changed. Widget signals lead back into the same methods, so rows and buttons are mostly
 * changed with signals blocked, and the relisting is then called by hand.
 */
#include "atlas/gallery_widget.h"

#include "atlas/atlas_log.h"
#include "atlas/gallery_host.h"
#include "atlas/gallery_item_list.h"
#include "atlas/source_file_imports.h"
#include "atlas/source_thumbnail_cache.h"
#include "atlas/sources_preview_pane.h"
#include "atlas/sources_tool_button.h"
#include "model/asset_folders.h"
#include "model/pending_edits.h"
#include "model/source_items.h"
#include "platform/sliced_steps.h"
#include "platform/svg_tint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcAtlas, "atlas")

const QList<std::pair<QString, QString>> GalleryWidget::TYPE_CHOICES{
    {QStringLiteral("All Items"), {}},
    {QStringLiteral("Notes"), QString::fromLatin1(SOURCE_NOTE)},
    {QStringLiteral("Tables"), QString::fromLatin1(SOURCE_TABLE)},
    {QStringLiteral("Images"), QString::fromLatin1(SOURCE_IMAGE)},
    {QStringLiteral("PDFs"), QString::fromLatin1(SOURCE_PDF)},
    {QStringLiteral("Styled Boxes"), QString::fromLatin1(SOURCE_STYLED_BOX)},
};

namespace {

// A blank of the thumbnails' size, so a tile keeps its shape while its picture is still to come.
QIcon transparent_icon()
{
    QPixmap blank(SOURCE_THUMB_SIDE, SOURCE_THUMB_SIDE);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

// Every part is made as a child of its final parent: giving a finished subtree a parent later
// would style and resolve the whole subtree again.
GalleryWidget::GalleryWidget(GalleryHost& host, QWidget* parent, StagedBuildMode build)
    : QWidget(parent), host_(host), album_images_(&host.gallery_albums()), thumbnails_(new SourceThumbnailCache(this)),
      file_imports_(new SourceFileImports(this)), tile_steps_(new SlicedSteps(this)), placeholder_icon_(transparent_icon())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_build_tool_bar());

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    body->addWidget(_build_folder_panel());
    splitter_ = new QSplitter(Qt::Horizontal, this);
    image_list_ = new GalleryItemList(splitter_);
    // Looks through the whole record instead of taking the current folder, since with the folder
    // filter off the dragged item may come from another one.
    image_list_->set_drag_folder_source([this](const QString& id) { return find_source_item(album_images(), id).folder; });
    splitter_->addWidget(image_list_);
    splitter_->addWidget(_build_preview_side(*splitter_));
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    splitter_->setSizes({600, 400});
    body->addWidget(splitter_, 1);

    // Connected once every part exists, as the handlers reach across them: a change of selection,
    // for example, touches the tags bar and the preview.
    connect(thumbnails_, &SourceThumbnailCache::thumbnail_ready, this, &GalleryWidget::_on_thumbnail_ready);
    connect(file_imports_, &SourceFileImports::arrived, this, &GalleryWidget::_add_arrived_files);
    connect(image_list_, &QListWidget::itemSelectionChanged, this, &GalleryWidget::show_preview);
    connect(image_list_, &QListWidget::itemChanged, this, &GalleryWidget::_on_item_renamed);
    connect(image_list_, &GalleryItemList::row_dropped, this, &GalleryWidget::move_listed_row);
    connect(image_list_, &GalleryItemList::whole_list_needed, this, &GalleryWidget::finish_listing);
    connect(image_list_, &QWidget::customContextMenuRequested, this, &GalleryWidget::_show_item_menu);
    connect(preview_, &SourcesPreviewPane::item_edited, this, &GalleryWidget::_on_item_edited);
    if (build == StagedBuildMode::Whole)
        while (build_next_stage()) {
        }
}

// Tells whether another stage is left. Loading is the single stage, so the first call does the
// work and already returns false, and later calls do nothing. The flag is set after load_gallery,
// so a load that throws can be tried again.
bool GalleryWidget::build_next_stage()
{
    if (loaded_)
        return false;
    load_gallery();
    loaded_ = true;
    return false;
}

QWidget* GalleryWidget::_build_tool_bar()
{
    auto* bar = new QToolBar(this);
    const auto button = [&](const char* icon, const QString& tooltip, const QString& fallback, bool checkable) {
        auto* made = new SourcesToolButton(QStringLiteral("icons/") + QLatin1String(icon), tooltip, fallback, bar);
        made->setCheckable(checkable);
        bar->addWidget(made);
        return made;
    };
    folder_filter_ = button("filter-folder.svg", tr("Filter by Folder"), tr("Folder"), true);
    // Checked before the signal is connected: the handler uses the folder panel and the lists, and
    // none of them is made yet.
    folder_filter_->setChecked(true);
    connect(folder_filter_, &QToolButton::toggled, this, [this](bool on) {
        folder_panel_->setVisible(on);
        update_images();
    });
    connect(button("folder.svg", tr("Add Folder"), tr("+ Folder"), false), &QToolButton::clicked, this,
            &GalleryWidget::add_folder);

    // Filled before its signal is connected too, because adding the first entry makes it current
    // and would call update_images without any list to fill. Each entry carries its type as data;
    // "All Items" carries an empty one.
    type_selector_ = new QComboBox(bar);
    for (const auto& [label, type] : TYPE_CHOICES)
        type_selector_->addItem(tr(qPrintable(label)), type);
    type_selector_->setToolTip(tr("Filter by item type"));
    connect(type_selector_, &QComboBox::currentIndexChanged, this, &GalleryWidget::update_images);
    bar->addWidget(type_selector_);

    const std::pair<const char*, const char*> ADDERS[]{{"note.svg", SOURCE_NOTE},
                                                       {"table.svg", SOURCE_TABLE},
                                                       {"stylebox.svg", SOURCE_STYLED_BOX}};
    const QStringList ADDER_TIPS{tr("Add Note"), tr("Add Table"), tr("Add Styled Box")};
    // The two lists are matched by position, so a new adder needs an entry in both and a higher
    // count here.
    for (int i = 0; i < 3; ++i) {
        const QString type = QString::fromLatin1(ADDERS[i].second);
        connect(button(ADDERS[i].first, ADDER_TIPS[i], ADDER_TIPS[i], false), &QToolButton::clicked, this,
                [this, type] { add_item(type); });
    }
    connect(button("file-plus.svg", tr("Add File"), tr("Add File"), false), &QToolButton::clicked, this,
            &GalleryWidget::add_file);
    bar->addSeparator();

    outliner_filter_ = button("filter-outliner.svg", tr("Filter by Outliner"), tr("Outliner"), true);
    connect(outliner_filter_, &QToolButton::toggled, this, &GalleryWidget::update_images);
    link_button_ = button("clip.svg", tr("Link to Outliner"), tr("Link"), true);
    // Uses clicked, which setChecked doesn't send, so showing an item's state on the button can't
    // edit its links.
    connect(link_button_, &QToolButton::clicked, this, &GalleryWidget::_on_link_clicked);
    bar->addSeparator();

    tag_filter_ = button("filter-tag.svg", tr("Filter by Tag"), tr("Tag"), true);
    connect(tag_filter_, &QToolButton::toggled, this, &GalleryWidget::update_images);
    tag_filter_text_ = new QLineEdit(bar);
    tag_filter_text_->setPlaceholderText(tr("tag, tag, …"));
    tag_filter_text_->setMaximumWidth(160);
    // While the tag filter is off the words are merely kept; switching the filter on lists the
    // items by them.
    connect(tag_filter_text_, &QLineEdit::editingFinished, this, [this] {
        if (tag_filter_->isChecked())
            update_images();
    });
    bar->addWidget(tag_filter_text_);
    return bar;
}

QWidget* GalleryWidget::_build_folder_panel()
{
    folder_panel_ = new QWidget(this);
    folder_panel_->setMaximumWidth(200);
    auto* layout = new QVBoxLayout(folder_panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(folder_panel_);
    // The folder sign is shown when the drawn icon is missing. Otherwise the label stays empty
    // until _tint_folder_icons colours the icon when the tab is shown.
    if (!QFileInfo::exists(resolve_asset(QStringLiteral("icons/folders-header.svg"))))
        icon->setText(QStringLiteral("📂"));
    folders_heading_icon_ = icon;
    auto* title = new QLabel(tr("Folders"), folder_panel_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    albums_list_ = new QListWidget(folder_panel_);
    albums_list_->setMaximumWidth(180);
    albums_list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    albums_list_->setDragDropMode(QAbstractItemView::InternalMove);
    albums_list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(albums_list_, 1);
    connect(albums_list_, &QListWidget::currentRowChanged, this, &GalleryWidget::update_images);
    connect(albums_list_, &QListWidget::itemChanged, this, &GalleryWidget::_on_folder_renamed);
    // Comes from the model, which reports a row dragged to a new place; the menu's moves store the
    // order themselves.
    connect(albums_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &GalleryWidget::_store_folder_order_from_list);
    connect(albums_list_, &QWidget::customContextMenuRequested, this, &GalleryWidget::_show_folder_menu);
    return folder_panel_;
}

QWidget* GalleryWidget::_build_preview_side(QWidget& parent)
{
    auto* side = new QWidget(&parent);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    tags_bar_ = new QWidget(side);
    auto* tags = new QHBoxLayout(tags_bar_);
    tags->setContentsMargins(4, 2, 4, 2);
    tags->addWidget(new QLabel(tr("Tags:"), tags_bar_));
    tags_field_ = new QLineEdit(tags_bar_);
    tags_field_->setPlaceholderText(tr("comma, separated, tags"));
    // Typed tags wait for Return or leaving the field, or are stored by a save or close first.
    tags_pending_ = new PendingEdit(host_.pending_edits(), *tags_field_, [this] { _on_tags_edited(); });
    connect(tags_field_, &QLineEdit::textEdited, tags_pending_, &PendingEdit::mark_waiting);
    connect(tags_field_, &QLineEdit::editingFinished, this, &GalleryWidget::_on_tags_edited);
    tags->addWidget(tags_field_, 1);
    tags_bar_->hide();
    layout->addWidget(tags_bar_);
    // The pane asks for the record at each use instead of keeping a reference, so it follows
    // album_images_ when another project takes its place.
    preview_ = new SourcesPreviewPane(
        host_.pending_edits(), host_.note_editor_host(), [this]() -> SharedRecord& { return *album_images_; }, side);
    layout->addWidget(preview_, 1);
    return side;
}

QListWidget* GalleryWidget::image_list() const { return image_list_; }

// Runs a step while the folder list's own signals are blocked, so that changing rows calls neither
// update_images nor _on_folder_renamed. The caller relists afterwards where it matters. The
// model's signals still pass, which the view needs to draw the rows. The block ends with the
// scope, even if the step throws.
template <typename Step>
void GalleryWidget::_quietly(Step&& step)
{
    const QSignalBlocker blocker(albums_list_);
    step();
}

// Points the tab at another record and drops the imports under way: their outcomes know their
// folder by name alone, and the new record may have a folder of the same name. Nothing is relisted
// here; load_gallery does that.
void GalleryWidget::set_album_images(SharedRecord& albums)
{
    album_images_ = &albums;
    file_imports_->cancel();
}

// Completes the stored items in place before anything is shown, passing over entries that aren't
// arrays, then lists the folders and selects the first.
void GalleryWidget::load_gallery()
{
    if (album_images().is_object())
        for (auto& [name, items] : album_images_to_edit().items())
            if (items.is_array())
                for (ordered_json& item : items)
                    complete_source_item(item);
    const QStringList folders = source_folder_names(album_images());
    // Clearing the rows and choosing the first would each start a listing; held back, they leave
    // the one call below.
    _quietly([&] {
        _rebuild_folder_rows(folders);
        if (!folders.isEmpty())
            albums_list_->setCurrentRow(0);
    });
    update_images();
}

void GalleryWidget::_rebuild_folder_rows(const QStringList& folders)
{
    albums_list_->clear();
    for (const QString& folder : folders)
        _append_folder_row(folder);
}

// Call it inside _quietly: the row joins the list as it is made, so setting its data and flags
// afterwards sends itemChanged, which would be taken for a rename.
void GalleryWidget::_append_folder_row(const QString& folder)
{
    auto* row = new QListWidgetItem(folder_icon_, folder, albums_list_);
    row->setData(Qt::UserRole, folder);  // the stored name, which a rename that fails puts back
    row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
}

// Draws the folder icons in the palette's text colours, so it has to run again whenever the style
// or palette changes. It also renews folder_icon_, which later rows are made with.
void GalleryWidget::_tint_folder_icons()
{
    if (!albums_list_)
        return;
    const QString heading = resolve_asset(QStringLiteral("icons/folders-header.svg"));
    if (QFileInfo::exists(heading))
        folders_heading_icon_->setPixmap(
            tinted_svg_pixmap(heading, QSize(20, 20), folder_panel_->palette().color(QPalette::WindowText)));
    const QString folder = resolve_asset(QStringLiteral("icons/folder.svg"));
    const QPalette& colours = albums_list_->palette();
    const QSize side = albums_list_->iconSize().isValid() ? albums_list_->iconSize() : QSize(16, 16);
    folder_icon_ = QIcon(tinted_svg_pixmap(folder, side, colours.color(QPalette::Text)));
    // A selected row is painted on the highlight colour, so it gets a second picture in the
    // matching text colour.
    folder_icon_.addPixmap(tinted_svg_pixmap(folder, side, colours.color(QPalette::HighlightedText)), QIcon::Selected);
    // Each setIcon sends itemChanged; _on_folder_renamed finds the text equal to the stored name
    // and does nothing.
    for (int row = 0; row < albums_list_->count(); ++row)
        albums_list_->item(row)->setIcon(folder_icon_);
}

void GalleryWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Once the new sheet has reached the folder list too.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, &GalleryWidget::_tint_folder_icons);
}

// Brings the folder rows in line with the project after changes made elsewhere. If the host's
// record has a new address, the project was replaced and all rows are made again. Otherwise names
// are compared: with rows A, B, C and folders A, C, D, row B goes and D is added at the end. When
// nothing differs, the items aren't listed again.
void GalleryWidget::sync_albums_from_project()
{
    // Read before any row goes, since removing rows may change or clear the current one.
    const std::optional<QString> selected = get_current_album();
    bool changed = false;
    if (&host_.gallery_albums() != album_images_) {
        album_images_ = &host_.gallery_albums();
        _quietly([&] { _rebuild_folder_rows(source_folder_names(album_images())); });
        changed = true;
    }
    const QStringList folders = source_folder_names(album_images());
    _quietly([&] {
        // Goes from the last row up, so that taking one out doesn't shift the rows still to be
        // checked.
        for (int row = albums_list_->count() - 1; row >= 0; --row)
            if (!folders.contains(albums_list_->item(row)->text())) {
                delete albums_list_->takeItem(row);
                changed = true;
            }
        QStringList listed;
        for (int row = 0; row < albums_list_->count(); ++row)
            listed.append(albums_list_->item(row)->text());
        for (const QString& folder : folders)
            if (!listed.contains(folder)) {
                _append_folder_row(folder);
                changed = true;
            }
        // Leaves just this step; the method goes on to its last check.
        if (!changed)
            return;
        // The folder chosen before stays chosen if it still exists; otherwise the first row takes
        // over.
        if (selected && folders.contains(*selected))
            _select_folder_row(*selected);
        else if (albums_list_->count() > 0)
            albums_list_->setCurrentRow(0);
    });
    if (changed)
        guarded(lcAtlas(), "Gallery: refresh after folder sync failed", [this] { update_images(); });
}

void GalleryWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _tint_folder_icons();
    guarded(lcAtlas(), "Gallery: folder sync on show failed", [this] { sync_albums_from_project(); });
}

void GalleryWidget::_select_folder_row(const QString& folder)
{
    const QList<QListWidgetItem*> rows = albums_list_->findItems(folder, Qt::MatchExactly);
    if (!rows.isEmpty())
        albums_list_->setCurrentItem(rows.first());
}

// Reads the row's text, which _on_folder_renamed keeps equal to the stored name. Without a current
// row there is no value, and callers have to allow for that.
std::optional<QString> GalleryWidget::get_current_album() const
{
    const QListWidgetItem* row = albums_list_->currentItem();
    return row ? std::optional<QString>(row->text()) : std::nullopt;
}

SourcesFilter GalleryWidget::_current_filter() const
{
    SourcesFilter filter;
    filter.by_folder = folder_filter_->isChecked();
    filter.folder = get_current_album().value_or(QString());
    filter.by_outliner = outliner_filter_->isChecked();
    // The outliner is asked only when its filter is on. The object's ancestors are in the set as
    // well as the object itself.
    if (filter.by_outliner) {
        const QStringList ids = host_.outliner_current_ids();
        filter.outline_ids = QSet<QString>(ids.begin(), ids.end());
    }
    filter.by_tag = tag_filter_->isChecked();
    filter.tag_text = tag_filter_text_->text();
    filter.type = type_selector_->currentData().toString();
    return filter;
}

// Lists the items again from the record and the filters. The selection is lost, so callers that
// want it back read the ids first and pass them to _reselect.
void GalleryWidget::update_images()
{
    // Steps left from the previous listing would add its tiles to the new one.
    tile_steps_->drop();
    {
        const QSignalBlocker blocker(image_list_);
        image_list_->clear();
    }
    // Clearing the list deleted its rows, so these pointers have to go before anything looks one
    // up.
    rows_by_id_.clear();
    listed_places_.clear();
    listed_order_.clear();
    for (const ListedSourceItem& listed : gather_visible_items(album_images(), _current_filter())) {
        listed_places_.insert(listed.id, listed);
        listed_order_.append(listed.id);
        // Each step keeps its own copy, because it may run long after the gathered list is gone.
        tile_steps_->add([this, listed] { _append_tile(listed); });
    }
    // Called by hand because the blocked clear sent no change of selection; the preview would
    // otherwise go on showing an item that is no longer selected.
    show_preview();
    tile_steps_->start();
}

// Adds the tiles still waiting, all at once. Anything that needs every row, such as select all, a
// drop or a lookup in rows_by_id_, has to come after it.
void GalleryWidget::finish_listing() { tile_steps_->finish(); }

void GalleryWidget::_append_tile(const ListedSourceItem& listed)
{
    const ordered_json* item = _listed_item(listed.id);
    if (!item)
        return;  // removed since it was listed; the removal lists the folder again
    // Filled in before it joins the list, which would otherwise announce each field apart.
    auto* row = new QListWidgetItem(json_string(*item, "name"));
    row->setData(Qt::UserRole, listed.id);
    row->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    _set_row_icon(row, *item);
    const QSignalBlocker blocker(image_list_);
    image_list_->addItem(row);
    rows_by_id_.insert(listed.id, row);
}

// A null thumbnail means that there is none to show yet, so the blank stands in until
// _on_thumbnail_ready comes back here for the same row.
void GalleryWidget::_set_row_icon(QListWidgetItem* row, const ordered_json& item)
{
    const QIcon thumbnail = thumbnails_->thumbnail(item);
    row->setIcon(thumbnail.isNull() ? placeholder_icon_ : thumbnail);
}

void GalleryWidget::_on_thumbnail_ready(const QString& id)
{
    QListWidgetItem* row = rows_by_id_.value(id);
    const ordered_json* item = _listed_item(id);
    // The tile may still be waiting its turn; _append_tile then asks the cache for the picture
    // itself.
    if (!row || !item)
        return;
    const QSignalBlocker blocker(image_list_);  // an icon is no rename
    _set_row_icon(row, *item);
}

// Marks the change even if the item has no row at the moment, as the edit is in the record either
// way.
void GalleryWidget::_on_item_edited(const QString& id)
{
    _changed();
    if (QListWidgetItem* row = rows_by_id_.value(id); row && _item(id)) {
        const QSignalBlocker blocker(image_list_);
        _set_row_icon(row, *_item(id));
    }
}

const ordered_json* GalleryWidget::_item(const QString& id) const { return source_item_by_id(album_images(), id); }

ordered_json* GalleryWidget::_item_to_edit(const QString& id) { return source_item_by_id(album_images_to_edit(), id); }

// Finds a listed item by the place noted when it was gathered, which spares a search through the
// record for every tile. The place can be out of date, so the id found there is compared: if an
// item before place 3 was deleted, another one stands at 3 now, and the search by id takes over.
// Null means that the item is gone.
const ordered_json* GalleryWidget::_listed_item(const QString& id) const
{
    const ListedSourceItem place = listed_places_.value(id);
    const ordered_json* folder = source_folder(album_images(), place.folder);
    if (folder && place.index >= 0 && std::size_t(place.index) < folder->size()) {
        const ordered_json& item = (*folder)[std::size_t(place.index)];
        if (json_string(item, "id") == id)
            return &item;
    }
    return _item(id);
}

void GalleryWidget::_changed() { host_.mark_sources_changed(); }

// Taken from the gathered order and not from the rows, so it is complete even while tiles are
// still being added.
QStringList GalleryWidget::listed_ids() const
{
    return listed_order_;
}

// Knows just the rows added so far. Qt promises no order for selected rows, so don't take this for
// the listed order.
QStringList GalleryWidget::selected_ids() const
{
    QStringList ids;
    for (const QListWidgetItem* row : image_list_->selectedItems())
        ids.append(row->data(Qt::UserRole).toString());
    return ids;
}

// Shows tags and preview for exactly one selected item; none or several leave the pane empty. The
// link button is set again in both cases.
void GalleryWidget::show_preview()
{
    const QStringList selected = selected_ids();
    if (selected.size() != 1) {
        tags_bar_->hide();
        preview_->show_empty();
        _update_link_button();
        return;
    }
    const ordered_json* item = _item(selected.first());
    // Words still waiting belong to the item shown before, and a later save would store them under
    // the new selection.
    tags_pending_->forget();
    // setText doesn't send textEdited, so filling the field doesn't mark it as waiting.
    tags_field_->setText(item ? json_string_list(*item, "tags").join(QStringLiteral(", ")) : QString());
    tags_bar_->show();
    preview_->show_item(selected.first());
    _update_link_button();
}

// Opens a folder and selects one item in it. The outliner and tag filters are switched off, but
// the type filter stays, so an item it hides isn't found. False means that the folder is missing
// or that no row was selected; with an empty id the folder is still shown.
bool GalleryWidget::select_source_item(const QString& folder, const QString& id)
{
    if (!source_folder(album_images(), folder))
        return false;
    for (SourcesToolButton* off : {outliner_filter_, tag_filter_}) {
        const QSignalBlocker blocker(off);
        off->setChecked(false);
    }
    {
        const QSignalBlocker blocker(folder_filter_);
        folder_filter_->setChecked(true);
        // The blocked toggle would have done this, so the panel is shown by hand.
        folder_panel_->setVisible(true);
    }
    _quietly([&] { _select_folder_row(folder); });
    update_images();
    // The wanted row may be among the tiles still to come.
    finish_listing();
    QListWidgetItem* row = id.isEmpty() ? nullptr : rows_by_id_.value(id);
    if (!row)
        return false;
    image_list_->clearSelection();
    image_list_->setCurrentItem(row);
    row->setSelected(true);
    image_list_->scrollToItem(row);
    return true;
}

// The preview side was added to the splitter second, so it is widget 1; the item list is widget 0.
void GalleryWidget::set_sidebar_visible(bool visible) { splitter_->widget(1)->setVisible(visible); }

// The link button depends on the outliner's current object whatever the filters say, while the
// listing does so only when the outliner filter is on.
void GalleryWidget::on_outliner_selection_changed()
{
    _update_link_button();
    if (outliner_filter_->isChecked())
        update_images();
}

#include "moc_gallery_widget.cpp"
