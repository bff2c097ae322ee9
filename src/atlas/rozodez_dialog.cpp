/*
 * Captures a new note, table, styled box or image from one form and files it in a folder of the
 * albums. The type selector switches between the pages where the contents are entered. accept()
 * checks the input, builds the item from the current page, adds style, tags and link, files it and
 * then shows it in the other views. Until then the contents stay in the dialog, but a folder made
 * on the way goes into the albums at once.
 */
#include "atlas/rozodez_dialog.h"

#include "atlas/atlas_log.h"
#include "atlas/gallery_host.h"
#include "atlas/gallery_widget.h"
#include "atlas/rozodez_host.h"
#include "atlas/source_import.h"
#include "atlas/styled_box_page.h"
#include "atlas/table_preview_page.h"
#include "model/pending_edits.h"
#include "model/source_items.h"
#include "model/style_files.h"
#include "model/style_lookup.h"
#include "platform/dialog_folders.h"
#include "platform/prompts.h"
#include "writer/inserts_controller.h"
#include "writer/note_scene_editor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct TypeChoice {
    const char* label;
    const char* type;
    const char* default_name;
};
// In the order of the type selector and of its pages.
constexpr TypeChoice TYPE_CHOICES[]{
    {"Note", SOURCE_NOTE, "Untitled Note"},
    {"Table", SOURCE_TABLE, "Untitled Table"},
    {"Styled Box", SOURCE_STYLED_BOX, "Untitled Styled Box"},
    {"Image", SOURCE_IMAGE, "Untitled Image"},
};

const QString TITLE = QStringLiteral("Rozodez");
const QString IMAGE_FILTER = QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)");

QStringList tag_list(const QString& field)
{
    // " war, , magic," gives "war" and "magic": blanks around a tag and empty parts go.
    QStringList tags;
    for (const QString& part : field.split(u','))
        if (const QString tag = part.trimmed(); !tag.isEmpty())
            tags.append(tag);
    return tags;
}

}  // namespace

const QString RozodezDialog::NEW_FOLDER_ENTRY = QStringLiteral("\u2795  New folder\u2026");

RozodezDialog::RozodezDialog(RozodezHost& host, QWidget* parent)
    : QDialog(parent), host_(host), table_edits_(std::make_unique<PendingEdits>()),
      table_item_(new_source_item(SOURCE_TABLE, {}))
{
    setWindowTitle(TITLE);
    resize(560, 560);
    // Folders are looked up and added by name, so albums of another JSON type are replaced by an
    // empty object first.
    if (SharedRecord& albums = host_.sources_host().gallery_albums(); !albums.read().is_object())
        albums = ordered_json::object();

    note_editor_ = new NoteSceneEditor(host_.sources_host().note_editor_host());
    note_editor_->set_note_html(QString());
    // The page works on table_item_, which belongs to the dialog; _build_item copies its rows out
    // on accepting.
    table_page_ = new TablePreviewPage(*table_edits_, [this] { return &table_item_; });
    table_page_->load(table_item_);
    table_page_->grid()->horizontalHeader()->hide();
    table_page_->grid()->verticalHeader()->hide();
    styled_box_page_ = new StyledBoxPage;
    styled_box_page_->load(new_source_item(SOURCE_STYLED_BOX, {}));
    pages_ = new QStackedWidget;
    // The order must match TYPE_CHOICES, because _on_type_chosen uses the selector's row as the
    // page number.
    for (QWidget* page : {static_cast<QWidget*>(note_editor_), static_cast<QWidget*>(table_page_),
                          static_cast<QWidget*>(styled_box_page_), _build_image_page()})
        pages_->addWidget(page);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Goes to the dialog's own accept(), which leaves it open when something is missing.
    connect(buttons, &QDialogButtonBox::accepted, this, &RozodezDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_build_form());
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);
}

// Defined here, where PendingEdits is a complete type, as deleting it through table_edits_ needs.
RozodezDialog::~RozodezDialog() = default;

QWidget* RozodezDialog::_build_form()
{
    auto* form = new QWidget;
    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    name_field_ = new QLineEdit;
    name_field_->setPlaceholderText(tr("(optional \u2014 a name is generated if left blank)"));
    tags_field_ = new QLineEdit;
    tags_field_->setPlaceholderText(tr("comma, separated, tags"));
    type_selector_ = new QComboBox;
    for (const TypeChoice& choice : TYPE_CHOICES)
        type_selector_->addItem(tr(choice.label), QString::fromLatin1(choice.type));
    // Connected after the entries are added; the first one becoming current would otherwise call
    // the handler.
    connect(type_selector_, &QComboBox::currentIndexChanged, this, &RozodezDialog::_on_type_chosen);
    folder_selector_ = new QComboBox;
    _fill_folders({});
    // Picked, not changed: the new-folder entry is current from the start when there is no folder.
    connect(folder_selector_, &QComboBox::activated, this, &RozodezDialog::_on_folder_chosen);
    style_selector_ = new QComboBox;
    const QStringList styles = list_styles();
    // Offers at least the default style when list_styles() finds none.
    style_selector_->addItems(styles.isEmpty() ? QStringList{DEFAULT_STYLE_NAME} : styles);
    layout->addRow(tr("Name:"), name_field_);
    layout->addRow(tr("Tags:"), tags_field_);
    layout->addRow(tr("Type:"), type_selector_);
    layout->addRow(tr("Folder:"), folder_selector_);
    layout->addRow(tr("Style:"), style_selector_);
    return form;
}

QWidget* RozodezDialog::_build_image_page()
{
    auto* page = new QWidget;
    image_label_ = new QLabel(tr("No image selected."));
    auto* choose = new QPushButton(tr("Choose Image\u2026"));
    connect(choose, &QPushButton::clicked, this, &RozodezDialog::choose_image);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(image_label_);
    layout->addWidget(choose, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

void RozodezDialog::choose_image()
{
    const QString path =
        prompts().open_file_name(this, tr("Choose Image"), dialog_start_folder(dialog_kind::SOURCES), IMAGE_FILTER);
    // A cancelled choice keeps the image picked before.
    if (path.isEmpty())
        return;
    remember_dialog_folder(dialog_kind::SOURCES, path);
    // Just the path is kept; the file is read in _build_item on accepting.
    image_path_ = path;
    image_label_->setText(QFileInfo(path).fileName());
}

void RozodezDialog::_on_type_chosen(int index)
{
    pages_->setCurrentIndex(index);
    // Asks while no image is chosen, so coming back to this type later keeps the earlier pick.
    if (_chosen_type() == QLatin1String(SOURCE_IMAGE) && image_path_.isEmpty())
        choose_image();
}

QString RozodezDialog::_chosen_type() const { return type_selector_->currentData().toString(); }

// ---- Folders ----

void RozodezDialog::_fill_folders(const QString& selected)
{
    const QSignalBlocker quiet(folder_selector_);
    folder_selector_->clear();
    // The name is stored as data too; the new-folder entry has none, which is how _chosen_folder
    // tells it from a folder.
    for (const QString& folder : source_folder_names(host_.sources_host().gallery_albums().read()))
        folder_selector_->addItem(folder, folder);
    folder_selector_->addItem(NEW_FOLDER_ENTRY);
    const int index = selected.isEmpty() ? 0 : folder_selector_->findData(selected);
    // findData gives -1 for a name not in the list, which falls back to the first row. With no
    // folders that row is the new-folder entry.
    folder_selector_->setCurrentIndex(std::max(index, 0));
    if (const std::optional<QString> folder = _chosen_folder())
        last_folder_ = *folder;
}

std::optional<QString> RozodezDialog::_chosen_folder() const
{
    const QVariant folder = folder_selector_->currentData();
    return folder.isValid() ? std::optional(folder.toString()) : std::nullopt;
}

void RozodezDialog::_on_folder_chosen(int)
{
    // last_folder_ is what a cancelled new folder returns to: with "People" selected, picking the
    // new-folder entry and cancelling selects "People" again.
    if (const std::optional<QString> folder = _chosen_folder())
        last_folder_ = *folder;
    else
        _create_folder();
}

void RozodezDialog::_select_folder_quietly(const QString& folder)
{
    const QSignalBlocker quiet(folder_selector_);
    const int index = folder_selector_->findData(folder);
    // The new-folder entry is the last row and the fallback when the folder is not found, as when
    // there is none yet.
    folder_selector_->setCurrentIndex(index >= 0 ? index : folder_selector_->count() - 1);
}

void RozodezDialog::_create_folder()
{
    const QString name =
        source_name_from_text(prompts().text_input(this, tr("New Folder"), tr("Folder name:")).value_or(QString()));
    // A cancelled prompt and a blank name come out alike: the selection goes back.
    if (name.isEmpty()) {
        _select_folder_quietly(last_folder_);
        return;
    }
    SharedRecord& albums = host_.sources_host().gallery_albums();
    if (source_folder(albums.read(), name)) {
        prompts().information(this, tr("Folder Exists"),
                              tr("A folder named \u201c%1\u201d already exists; selecting it.").arg(name));
    } else {
        // Made at once: the folder stays even when the capture is cancelled.
        albums.edit()[name.toStdString()] = ordered_json::array();
        host_.sources_host().mark_sources_changed();
    }
    // Both branches end here: the list is built again from the albums with the name selected,
    // which also updates last_folder_.
    _fill_folders(name);
}

// ---- Accepting ----

void RozodezDialog::accept()
{
    // The checks come before anything is built, and a refusal returns without closing, so what the
    // writer entered stays.
    const std::optional<QString> folder = _chosen_folder();
    if (!folder) {
        prompts().warning(this, TITLE, tr("Choose a folder for the new source (or create one)."));
        return;
    }
    const QString type = _chosen_type();
    if (type == QLatin1String(SOURCE_IMAGE) && image_path_.isEmpty()) {
        prompts().warning(this, TITLE, tr("No image selected. Click \u201cChoose Image\u2026\u201d first."));
        return;
    }
    QString name = name_field_->text().trimmed();
    if (name.isEmpty()) {
        // A blank name takes the default of its type, such as "Untitled Table" for a table.
        const auto choice = std::find_if(std::begin(TYPE_CHOICES), std::end(TYPE_CHOICES),
                                         [&](const TypeChoice& c) { return type == QLatin1String(c.type); });
        name = tr(choice != std::end(TYPE_CHOICES) ? choice->default_name : "Untitled Source");
    }
    ordered_json item;
    try {
        item = _build_item(name);
    } catch (const std::exception& error) {
        // Nothing has been filed yet, so the dialog stays open for another try.
        prompts().warning(this, TITLE, tr("Could not create the source:") + '\n' + QString::fromUtf8(error.what()));
        return;
    }
    // Style, tags and links are written when there is something to record; the default style adds
    // no "default_style" key.
    if (const QString style = style_selector_->currentText(); style != DEFAULT_STYLE_NAME)
        item["default_style"] = style;
    if (const QStringList tags = tag_list(tags_field_->text()); !tags.isEmpty())
        item["tags"] = tags;
    if (const QString current = host_.outliner_current_id(); !current.isEmpty())
        item["links"] = ordered_json::array({current});
    // Read now, because the item is moved away in the next call.
    const QString id = json_string(item, "id");
    _file_item(std::move(item), *folder);
    _show_item(id, type, *folder);
    // The base class's accept() closes the dialog; this class's own would start over.
    QDialog::accept();
}

ordered_json RozodezDialog::_build_item(const QString& name)
{
    const QString type = _chosen_type();
    ordered_json item = new_source_item(type, name);
    if (type == QLatin1String(SOURCE_NOTE)) {
        guarded(lcAtlas(), "Rozodez: reading note html failed", [&] { item["html"] = note_editor_->get_note_html(); });
    } else if (type == QLatin1String(SOURCE_TABLE)) {
        // Stored first, so that edits still held in table_edits_ are in table_item_ when its rows
        // are copied.
        table_edits_->store_all();
        item["rows"] = table_item_["rows"];
        item["cell_fmt"] = table_item_["cell_fmt"];
    } else if (type == QLatin1String(SOURCE_STYLED_BOX)) {
        styled_box_page_->store_into(item);
    } else if (type == QLatin1String(SOURCE_IMAGE)) {
        // An exception from the import reaches accept(), which shows its text. The imported item
        // gives its picture data alone; the name comes from the form.
        const ordered_json picture =
            import_source_file(image_path_, SourceImportLimits::from_settings(host_.sources_host().settings_values()));
        item["b64"] = picture["b64"];
        item["thumb_b64"] = picture["thumb_b64"];
    }
    return item;
}

void RozodezDialog::_file_item(ordered_json item, const QString& folder)
{
    // Taken afresh: the folders may get storage of their own while a save shares them.
    ordered_json& albums = host_.sources_host().gallery_albums().edit();
    // Makes the folder when the albums lack it, so that the lookup below finds a list to add to.
    if (!source_folder(albums, folder))
        albums[folder.toStdString()] = ordered_json::array();
    source_folder(albums, folder)->push_back(std::move(item));
    host_.sources_host().mark_sources_changed();
}

// The new item where the writer looks: the Sources tab's list, the scene's text, the compass.
void RozodezDialog::_show_item(const QString& id, const QString& type, const QString& folder)
{
    // The item is already filed when these steps run. Each has a guarded call of its own, with a
    // log message that names the step.
    guarded(lcAtlas(), "Rozodez: gallery refresh failed", [&] {
        if (GalleryWidget* sources = host_.built_sources_tab()) {
            sources->sync_albums_from_project();
            // The list is updated when it shows the folder the item went into.
            if (sources->get_current_album() == folder)
                sources->update_images();
        }
    });
    guarded(lcAtlas(), "Rozodez: book insert failed", [&] {
        // When the host gives no inserts controller, the item is filed without being put into the
        // text.
        if (InsertsController* inserts = host_.shown_book_inserts())
            inserts->insert_source(id, type);
    });
    guarded(lcAtlas(), "Rozodez: compass refresh failed", [&] { host_.rebuild_compass(); });
}

#include "moc_rozodez_dialog.cpp"
