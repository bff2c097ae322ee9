/*
 * Lets the user arrange contents and layers in the sidebar, edit the current content's settings
 * and move canvas items between layers. The content manager holds the records and the current ids;
 * the lists are copies rebuilt from it, with signals blocked so that a refill is not taken for an
 * edit. Clicks and edits change the records, and a switch of content through the manager makes
 * them take effect and reports back by signals that refresh the layer list and settings. The
 * functions for moving items rewrite an item's tag and its content's reference together, as both
 * name the layer.
 */
#include "designer/sidebar_contents_panel.h"

#include "designer/canvas_view.h"
#include "designer/connection_line.h"
#include "designer/content_manager.h"
#include "designer/custom_group.h"
#include "designer/designer_host.h"
#include "designer/designer_item_types.h"
#include "designer/draw_main_window.h"
#include "designer/layer_removal_command.h"
#include "designer/layout_manager.h"
#include "designer/mind_map_items.h"
#include "designer/page_tables.h"
#include "designer/sidebar_lists.h"
#include "model/project.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QUndoStack>
#include <QUuid>
#include <QVBoxLayout>

#include <functional>

namespace {

// The layer's lock, put on the row by refresh_layers_list and written back into the record by
// on_layer_selected.
constexpr int LOCKED_ROLE = Qt::UserRole + 1;
// The text a layer row showed last: a change of its tick alone is no rename.
constexpr int SHOWN_TEXT_ROLE = Qt::UserRole + 2;
constexpr int LIST_HEIGHT = 110;

// Used both to build a new name and to recognise the numbered ones; the blank at its end is part
// of the match.
const QString LAYER_NAME_STEM = QStringLiteral("Layer ");

// The result points into the content's list, so it must not be used after layers were added,
// removed or swapped. An unknown id gives null.
LayerRecord* layer_of(ContentRecord& content, const QString& layer_id)
{
    for (LayerRecord& layer : content.layers)
        if (layer.id == layer_id)
            return &layer;
    return nullptr;
}

// A rename passes the layer's own id to compare its name with the others alone.
QStringList layer_names(const ContentRecord& content, const QString& except_id = {})
{
    QStringList names;
    for (const LayerRecord& layer : content.layers)
        if (layer.id != except_id)
            names.append(layer.name);
    return names;
}

// The items of the content on that layer that still stand in the scene, found in one walk over it.
QList<QGraphicsItem*> items_on_layer(const QGraphicsScene& scene, const ContentRecord& content, const QString& layer_id)
{
    QSet<QString> ids;
    for (const ContentItemRef& ref : content.items)
        if (ref.layer_id == layer_id)
            ids.insert(ref.item_id);
    QList<QGraphicsItem*> items;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (const auto* design = dynamic_cast<const BaseItem*>(item); design && ids.contains(design->id))
            items.append(item);
    return items;
}

}  // namespace

// ---- contents and layers

ContentsLayersPanel::ContentsLayersPanel(DrawMainWindow& window, const StructureDisplayNames& names, QWidget* parent)
    : QWidget(parent), window_(window), contents_(*window.content_manager),
      contents_list_(new_record_list(window.sidebar_edits)), layers_list_(new_record_list(window.sidebar_edits))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("Content and Layers"));
    auto* column = new QVBoxLayout(group);
    column->addWidget(_build_contents_block());
    column->addWidget(_build_settings_block(names));
    column->addWidget(_build_layers_block());
    outer->addWidget(group);

    connect(&contents_, &ContentManager::current_layer_changed, this, &ContentsLayersPanel::_show_current_layer);
    // A switch brings other layers and settings but leaves the contents list alone; rebuilding
    // that list would also close a name editor open in it.
    connect(&contents_, &ContentManager::content_switched, this, [this] {
        refresh_layers_list(contents_.current_content_id.value_or(QString()));
        refresh_book_combo();
        _fill_settings();
    });
    // Comes last because it fills the combo boxes and tick boxes that the settings block created.
    refresh_contents_list();
}

QWidget* ContentsLayersPanel::_build_contents_block()
{
    contents_list_->setFixedHeight(LIST_HEIGHT);
    connect(contents_list_, &QListWidget::itemClicked, this, &ContentsLayersPanel::_on_content_clicked);
    connect(contents_list_, &QListWidget::itemChanged, this, &ContentsLayersPanel::_on_content_renamed);
    // A step of -1 moves towards the top of the list, 1 towards its end.
    return list_with_buttons(*contents_list_, {[this] { create_content(); }, [this] { remove_content(); },
                                               [this] { move_content(-1); }, [this] { move_content(1); }});
}

QWidget* ContentsLayersPanel::_build_settings_block(const StructureDisplayNames& names)
{
    auto* block = new QWidget;
    auto* form = new QFormLayout(block);
    form->setContentsMargins(0, 0, 0, 0);
    book_combo_ = new QComboBox;
    layout_combo_ = new QComboBox;
    form->addRow(names.project_type_label() + ':', book_combo_);
    form->addRow(QStringLiteral("Layout:"), layout_combo_);
    auto* boxes = new QHBoxLayout;
    publish_box_ = new QCheckBox(QStringLiteral("Publish"));
    master_box_ = new QCheckBox(QStringLiteral("Master"));
    boxes->addWidget(publish_box_);
    boxes->addWidget(master_box_);
    boxes->addStretch(1);
    form->addRow(boxes);

    // activated comes from a choice by the user and not from filling the box, so a refresh cannot
    // write a book into the record.
    connect(book_combo_, &QComboBox::activated, this, [this] {
        if (ContentRecord* content = contents_.current_content()) {
            // The "None" row carries no data, so its variant is invalid and clears the book.
            const QVariant book = book_combo_->currentData();
            content->book_id = book.isValid() ? std::optional(book.toString()) : std::nullopt;
        }
    });
    connect(layout_combo_, &QComboBox::activated, this, [this] {
        if (ContentRecord* content = contents_.current_content()) {
            // Stored in the content and shown at once; a later click on the content switches to
            // the same layout again.
            content->layout_id = layout_combo_->currentData().toString();
            window_.layout_manager->switch_layout(content->layout_id);
        }
    });
    // Unlike activated, toggled also follows setChecked, which is why _fill_settings blocks the
    // boxes.
    connect(publish_box_, &QCheckBox::toggled, this, [this](bool on) {
        if (ContentRecord* content = contents_.current_content())
            content->publish = on;
    });
    connect(master_box_, &QCheckBox::toggled, this, [this](bool on) {
        if (ContentRecord* content = contents_.current_content())
            content->master = on;
    });
    return block;
}

QWidget* ContentsLayersPanel::_build_layers_block()
{
    layers_list_->setFixedHeight(LIST_HEIGHT);
    // A click on a row's tick arrives here too, after the tick has changed. This is how visibility
    // reaches the record, since _on_layer_edited passes over a change that leaves the text alone.
    connect(layers_list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { on_layer_selected(layers_list_->row(row)); });
    connect(layers_list_, &QListWidget::itemChanged, this, &ContentsLayersPanel::_on_layer_edited);
    return list_with_buttons(*layers_list_, {[this] { create_layer(); }, [this] { remove_layer(); },
                                             [this] { move_layer(-1); }, [this] { move_layer(1); }});
}

void ContentsLayersPanel::refresh_contents_list()
{
    {
        // Held for this scope alone. Unblocked, setting up the rows could reach
        // _on_content_renamed as if the user had typed the names.
        const QSignalBlocker block(contents_list_);
        contents_list_->clear();
        for (const ContentRecord& content : std::as_const(contents_.contents))
            add_record_row(*contents_list_, content.name, content.id);
        contents_list_->setCurrentRow(record_row(*contents_list_, contents_.current_content_id));
    }
    _fill_settings();
    refresh_layers_list(contents_.current_content_id.value_or(QString()));
    refresh_book_combo();
}

void ContentsLayersPanel::refresh_layers_list(const QString& content_id)
{
    const QSignalBlocker block(layers_list_);
    layers_list_->clear();
    const ContentRecord* content = contents_.get_content_by_id(content_id);
    // The conditional gives a list by value, which the loop keeps alive; Qt shares its data, so
    // the layers are not copied. An id without a content leaves the list empty.
    for (const LayerRecord& layer : content ? content->layers : QList<LayerRecord>{}) {
        QListWidgetItem* row = add_record_row(*layers_list_, layer.name, layer.id);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(layer.is_visible() ? Qt::Checked : Qt::Unchecked);
        row->setData(LOCKED_ROLE, layer.is_locked());
        row->setData(SHOWN_TEXT_ROLE, layer.name);
    }
    layers_list_->setCurrentRow(record_row(*layers_list_, contents_.current_layer_id));
}

void ContentsLayersPanel::refresh_book_combo()
{
    const QSignalBlocker block(book_combo_);
    book_combo_->clear();
    book_combo_->addItem(QStringLiteral("None"));
    // Without a main window or an open project the box offers "None" alone.
    const Project* project = window_.main_window ? window_.main_window->current_project() : nullptr;
    for (qsizetype i = 0; project && i < project->books.size(); ++i) {
        const Book& book = *project->books[i];
        // A nameless book shows by its position, counted from 1: the one at index 0 reads "Book
        // 1".
        book_combo_->addItem(book.name.isEmpty() ? QStringLiteral("Book %1").arg(i + 1) : book.name, book.id);
    }
    const ContentRecord* content = contents_.current_content();
    const int row = content && content->book_id ? book_combo_->findData(*content->book_id) : -1;
    // A content without a book, or whose book is no longer in the project, shows row 0, "None".
    // The record keeps its id until the user picks a row.
    book_combo_->setCurrentIndex(std::max(row, 0));
}

void ContentsLayersPanel::_fill_layout_combo()
{
    const QSignalBlocker block(layout_combo_);
    layout_combo_->clear();
    for (const LayoutRecord& layout : std::as_const(window_.layout_manager->layouts))
        layout_combo_->addItem(layout.name, layout.id);
    const ContentRecord* content = contents_.current_content();
    // A content without a layout, or with one that is not in the list, shows a blank box, as -1
    // selects nothing.
    layout_combo_->setCurrentIndex(content && content->layout_id ? layout_combo_->findData(*content->layout_id) : -1);
}

void ContentsLayersPanel::_fill_settings()
{
    _fill_layout_combo();
    const ContentRecord* content = contents_.current_content();
    // The flags are optional in the record, and one that was never set shows as off. The blocker
    // keeps that display from storing an explicit false. Without a content the boxes are cleared
    // and disabled.
    for (const auto& [box, flag] : {std::pair{publish_box_, content ? content->publish : std::nullopt},
                                    std::pair{master_box_, content ? content->master : std::nullopt}}) {
        const QSignalBlocker block(box);
        box->setChecked(flag.value_or(false));
        box->setEnabled(content != nullptr);
    }
    book_combo_->setEnabled(content != nullptr);
    layout_combo_->setEnabled(content != nullptr);
}

void ContentsLayersPanel::_on_content_clicked(QListWidgetItem* row)
{
    // The delayed activation and the re-entry pass null when the content has no row.
    if (!row)
        return;
    const QString id = record_id(*row);
    const ContentRecord* content = contents_.get_content_by_id(id);
    if (!content)
        return;
    // Copied before the switch, so that nothing is read through the record pointer after the
    // manager has done its work.
    const std::optional<QString> layout = content->layout_id;
    contents_.switch_content(id);
    window_.layout_manager->switch_layout(layout);
}

void ContentsLayersPanel::_on_content_renamed(QListWidgetItem* row)
{
    const QString id = record_id(*row);
    const ContentRecord* content = contents_.get_content_by_id(id);
    // The present name is copied into the optional, so it does not change along with the record
    // during the renaming. A row whose record is gone passes no name.
    rename_record_row(*row, content ? std::optional(content->name) : std::nullopt,
                      [this, &id](const QString& name) { contents_.rename_content(id, name); });
}

void ContentsLayersPanel::create_content()
{
    const QString id = contents_.add_content(QStringLiteral("Content"));
    refresh_contents_list();
    // The name is opened for editing straight away, while the content itself becomes current only
    // when the timer below fires.
    if (QListWidgetItem* row = contents_list_->item(record_row(*contents_list_, id))) {
        set_current_row_quietly(*contents_list_, contents_list_->row(row));
        contents_list_->editItem(row);
    }
    _activate_content_later(id);
    window_.scene->clearSelection();
    window_.canvas->on_selection_changed();
}

void ContentsLayersPanel::_activate_content_later(const QString& content_id)
{
    // The row is looked up by id when the timer fires, since the list may have been rebuilt in
    // between. A content removed by then has no row, and the click handler ignores the null.
    ClockTimer::single_shot(CREATED_ROW_ACTIVATION_MS, this, [this, content_id] {
        _on_content_clicked(contents_list_->item(record_row(*contents_list_, content_id)));
    });
}

void ContentsLayersPanel::remove_content()
{
    const QListWidgetItem* row = contents_list_->currentItem();
    if (!row)
        return;
    const QMessageBox::StandardButton answer =
        prompts().question(this, QStringLiteral("Remove Content"), QStringLiteral("Remove '%1'?").arg(row->text()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    contents_.remove_content(record_id(*row));
    refresh_contents_list();
}

void ContentsLayersPanel::move_content(int step)
{
    // Moves the manager's current content, not the row highlighted. Rows and records share one
    // order, so the row serves as index into the records; from row 0 a step of -1 gives -1 and
    // nothing happens.
    const int from = record_row(*contents_list_, contents_.current_content_id);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= contents_.contents.size())
        return;
    contents_.contents.swapItemsAt(from, to);
    refresh_contents_list();
}

// Makes the row's layer current, takes the row's tick and lock into its record and enters the same
// content again so that the new state is applied. A row out of range or without a matching layer
// changes nothing.
void ContentsLayersPanel::on_layer_selected(int row)
{
    const QListWidgetItem* item = layers_list_->item(row);
    ContentRecord* content = contents_.current_content();
    LayerRecord* layer = item && content ? layer_of(*content, record_id(*item)) : nullptr;
    if (!layer)
        return;
    // Remembered besides the manager's id, so that ensure_layer_chosen can tell whether the choice
    // still belongs to the current content.
    selected_layer_id_ = layer->id;
    contents_.current_layer_id = layer->id;
    layer->visible = item->checkState() == Qt::Checked;
    layer->locked = item->data(LOCKED_ROLE).toBool();
    set_current_row_quietly(*layers_list_, row);
    // The visibility applies, the selection is cleared, and the handles stay put for the toggle.
    contents_.suppress_selection_update = true;
    contents_.switch_content(content->id);
    // Nothing between the two assignments returns early, which would leave the updates suppressed.
    contents_.suppress_selection_update = false;
}

void ContentsLayersPanel::ensure_layer_chosen()
{
    const ContentRecord* content = contents_.current_content();
    // A remembered layer that the content still has is left alone; the first layer is chosen only
    // when it has gone or belonged to another content.
    if (!content || content->layers.isEmpty() || content->has_layer(selected_layer_id_))
        return;
    refresh_layers_list(content->id);
    // The first row is highlighted at once, while choosing it, which switches the content, waits
    // until control is back in the event loop. The list may be empty by then, hence the check on
    // its count.
    set_current_row_quietly(*layers_list_, 0);
    // The receiver guards the call: a sidebar gone by then gets none.
    QTimer::singleShot(0, this, [this] {
        if (layers_list_->count() > 0)
            on_layer_selected(0);
    });
}

void ContentsLayersPanel::_on_layer_edited(QListWidgetItem* row)
{
    ContentRecord* content = contents_.current_content();
    LayerRecord* layer = content ? layer_of(*content, record_id(*row)) : nullptr;
    if (!layer || row->text() == row->data(SHOWN_TEXT_ROLE).toString())
        return;
    {
        // Setting the data sends itemChanged, which would enter this method again. The text is
        // noted before the checks below, so a rejected one is not examined again at the next tick.
        const QSignalBlocker block(layers_list_);
        row->setData(SHOWN_TEXT_ROLE, row->text());
    }
    const QString typed = row->text().trimmed();
    if (typed.isEmpty() || typed == layer->name)
        return;
    // The first list leaves out this layer and decides whether the name is taken; the second
    // includes it, so a numbered substitute also avoids the layer's name so far.
    layer->name = unique_layer_name(typed, layer_names(*content, layer->id), layer_names(*content));
}

void ContentsLayersPanel::_show_current_layer()
{
    // Keeps the panel's own note in line with a choice made elsewhere; without a current layer it
    // becomes empty.
    selected_layer_id_ = contents_.current_layer_id.value_or(QString());
    set_current_row_quietly(*layers_list_, record_row(*layers_list_, contents_.current_layer_id));
}

void ContentsLayersPanel::create_layer()
{
    ContentRecord* content = contents_.current_content();
    if (!content)
        return;
    // Id128 writes 32 hexadecimal digits without dashes, of which the first 8 are kept, so an id
    // has 14 characters.
    const QString id = QStringLiteral("layer_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    content->layers.append(LayerRecord::full(id, next_layer_name(layer_names(*content))));
    refresh_layers_list(content->id);
    // The new layer was appended, so it is the last row. Selecting it makes it the current one.
    on_layer_selected(layers_list_->count() - 1);
}

void ContentsLayersPanel::remove_layer()
{
    ContentRecord* content = contents_.current_content();
    const QListWidgetItem* row = layers_list_->currentItem();
    if (!content || !row)
        return;
    // Taken out of the row now, as the refill below deletes the row.
    const QString layer_id = record_id(*row);
    // Selected items leaving one by one would each announce a new selection.
    window_.scene->clearSelection();
    // Collected before the removal, because the search goes by the content's references to this
    // layer.
    const QList<QGraphicsItem*> items = items_on_layer(*window_.scene, *content, layer_id);
    auto removal = std::make_unique<RemoveLayerCommand>(contents_, *window_.scene, content->id, layer_id, items);
    // The step that brings the items back brings their layer back too; a layer without items in
    // the scene has nothing to undo and goes directly.
    if (QUndoStack* stack = window_.undo_stack(); stack && !items.isEmpty())
        stack->push(removal.release());
    else
        removal->redo();
    refresh_layers_list(contents_.current_content_id.value_or(QString()));
    // Falls back to the first layer; if none is left, the row is not found and the call does
    // nothing.
    on_layer_selected(0);
}

void ContentsLayersPanel::move_layer(int step)
{
    ContentRecord* content = contents_.current_content();
    // Unlike move_content, this starts from the highlighted row, which equals the layer's index in
    // the record.
    const int from = layers_list_->currentRow();
    const int to = from + step;
    if (!content || from < 0 || to < 0 || to >= content->layers.size())
        return;
    content->layers.swapItemsAt(from, to);
    contents_.switch_content(content->id);
    // Set after the switch, because content_switched refills the list and selects a row by the
    // current layer.
    set_current_row_quietly(*layers_list_, to);
}

void ContentsLayersPanel::reenter_current_content()
{
    contents_.switch_content(contents_.current_content_id);
    refresh_contents_list();
    // Looked up after the refill, which made new rows. Without a current content there is no row,
    // and the click handler returns at once.
    const int row = record_row(*contents_list_, contents_.current_content_id);
    set_current_row_quietly(*contents_list_, row);
    _on_content_clicked(contents_list_->item(row));
}

// ---- set layer

SetLayerRow::SetLayerRow(DrawMainWindow& window, QWidget* parent)
    : QWidget(parent), window_(window), combo_(new QComboBox)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Set Layer:")));
    row->addWidget(combo_, 1);
    // Sent for the user's choice only, so showing the layer of a selection does not move anything.
    connect(combo_, &QComboBox::textActivated, this, &SetLayerRow::on_set_layer_changed);
}

void SetLayerRow::fill(const QList<QGraphicsItem*>& selection)
{
    const QSignalBlocker block(combo_);
    combo_->clear();
    const ContentRecord* content = window_.content_manager->current_content();
    for (const LayerRecord& layer : content ? content->layers : QList<LayerRecord>{})
        combo_->addItem(layer.name, layer.id);
    // The first design item that is not an anchor decides which layer is shown, even if others in
    // the selection lie on different ones.
    const auto first = std::find_if(selection.cbegin(), selection.cend(), [](const QGraphicsItem* item) {
        return item->type() != ANCHOR_ITEM_TYPE && dynamic_cast<const BaseItem*>(item);
    });
    const std::optional<ContentTag> tag = first != selection.cend() ? content_tag(**first) : std::nullopt;
    // Blank when that item has no tag or lies on a layer of another content, since findData then
    // gives -1.
    combo_->setCurrentIndex(tag ? combo_->findData(tag->layer_id) : -1);
}

void SetLayerRow::on_set_layer_changed(const QString& text)
{
    const ContentRecord* content = window_.content_manager->current_content();
    if (!content)
        return;
    // The chosen row's id counts as long as its text matches. Otherwise the first layer of that
    // name is taken, and with none the id stays empty, which set_item_layer ignores.
    QString layer_id = combo_->currentText() == text ? combo_->currentData().toString() : QString();
    for (auto it = content->layers.cbegin(); layer_id.isEmpty() && it != content->layers.cend(); ++it)
        if (it->name == text)
            layer_id = it->id;
    move_selection_to_layer(window_, layer_id);
}

namespace {

// The design items of a move: each item, a mind-map node's connector and child nodes, and a
// group's descendants, each once; pages and frames belong to layouts and stay.
QList<BaseItem*> items_moving_together(const QList<QGraphicsItem*>& items)
{
    QList<BaseItem*> moving;
    QSet<QGraphicsItem*> seen;
    // A std::function so that it can call itself. An item is marked before its relatives are
    // visited, so a node reached both from the selection and from its parent is taken once and a
    // loop of links ends.
    const std::function<void(QGraphicsItem*)> take = [&](QGraphicsItem* item) {
        if (!item || seen.contains(item))
            return;
        seen.insert(item);
        auto* design = dynamic_cast<BaseItem*>(item);
        // Stops the descent as well: children of a layout item are not reached through it.
        if (!design || design->mode == LAYOUT_MODE)
            return;
        moving.append(design);
        if (auto* node = dynamic_cast<MindMapNode*>(item)) {
            // May be null for a node without a connector, which take passes over.
            take(node->connection);
            for (MindMapNode* child : std::as_const(node->children))
                take(child);
        }
        if (item->type() == CUSTOM_GROUP_TYPE)
            for (QGraphicsItem* child : item->childItems())
                take(child);
    };
    for (QGraphicsItem* item : items)
        take(item);
    return moving;
}

}  // namespace

// The references are changed in one pass over each content concerned: a selection of thousands of
// items moves without a search of the content's references per item.
void set_item_layer(ContentManager& contents, const QList<QGraphicsItem*>& items, const QString& layer_id)
{
    // The target must be a layer of the current content; otherwise tags and references stay
    // untouched.
    ContentRecord* content = contents.current_content();
    if (layer_id.isEmpty() || !content || !content->has_layer(layer_id))
        return;
    QHash<QString, QHash<QString, QString>> left_layers;  // content id -> item id -> the layer left
    QList<QString> moved_ids;
    for (BaseItem* design : items_moving_together(items)) {
        QGraphicsItem& item = *design->graphics_item();
        // The old tag is read before it is overwritten below. Only an item from another content
        // leaves a reference to delete there; within the same content its reference is redirected
        // instead.
        if (const std::optional<ContentTag> old = content_tag(item);
            old && !old->content_id.isEmpty() && !old->layer_id.isEmpty() && old->content_id != content->id)
            left_layers[old->content_id].insert(design->id, old->layer_id);
        set_content_tag(item, ContentTag{content->id, layer_id});
        moved_ids.append(design->id);
    }
    for (auto it = left_layers.cbegin(); it != left_layers.cend(); ++it)
        if (ContentRecord* previous = contents.get_content_by_id(it.key()))
            previous->items.removeIf([&left = it.value()](const ContentItemRef& ref) {
                // Item and layer must both match, so a reference to the same item on another layer
                // stays.
                const auto left_layer = left.constFind(ref.item_id);
                return left_layer != left.cend() && *left_layer == ref.layer_id;
            });
    QHash<QString, qsizetype> ref_index;
    // Walked backwards because insert overwrites: for an item referred to at 2 and 5, index 5 is
    // noted first and then replaced by 2, so the first reference is the one changed.
    for (qsizetype i = content->items.size() - 1; i >= 0; --i)
        ref_index.insert(content->items[i].item_id, i);
    for (const QString& id : std::as_const(moved_ids)) {
        if (const auto found = ref_index.constFind(id); found != ref_index.cend()) {
            content->items[*found].layer_id = layer_id;
        } else {
            // The size before the append is the index the new reference gets: with 3 references
            // present it is 3.
            ref_index.insert(id, content->items.size());
            content->items.append(ContentItemRef{id, layer_id});
        }
    }
}

void move_selection_to_layer(DrawMainWindow& window, const QString& layer_id)
{
    QList<QGraphicsItem*> items;
    for (QGraphicsItem* item : window.scene->selectedItems()) {
        auto* design = item->type() != ANCHOR_ITEM_TYPE ? dynamic_cast<BaseItem*>(item) : nullptr;
        if (!design)
            continue;
        items.append(item);
        if (item->type() != MIND_MAP_NODE_TYPE)
            continue;
        // A mind-map node takes its whole network along, with the lines between the members. A
        // line met from more than one member is listed repeatedly; items_moving_together keeps
        // one.
        for (BaseItem* member : connected_network(design)) {
            items.append(member->graphics_item());
            for (ItemConnector* connector : std::as_const(member->connections))
                if (auto* line = dynamic_cast<ConnectionLine*>(connector))
                    items.append(line);
        }
    }
    set_item_layer(*window.content_manager, items, layer_id);
    // Comes after the tags have changed, as the target layer may be hidden while the old one was
    // shown.
    window.content_manager->_update_visibility();
    window.scene->update();
}

QString unique_layer_name(const QString& typed, const QStringList& others, const QStringList& before)
{
    if (!others.contains(typed))
        return typed;
    // A taken name gets a counter in front of its last word: "Layer 2" becomes "Layer 12", and if
    // that exists too, "Layer 22". A single word has no such tail, so "Sky" becomes "Sky 1".
    const qsizetype blank = typed.lastIndexOf(' ');
    const QString stem = blank < 0 ? typed : typed.left(blank);
    const QString tail = blank < 0 ? QString() : typed.mid(blank + 1);
    QString name;
    for (int n = 1; name.isEmpty() || before.contains(name); ++n)
        name = QStringLiteral("%1 %2%3").arg(stem).arg(n).arg(tail);
    return name;
}

QString next_layer_name(const QStringList& names)
{
    static const QRegularExpression TRAILING_NUMBER(QStringLiteral("(\\d+)$"));
    // Counts on from the highest number, not from the number of layers: "Layer 1" and "Layer 3"
    // give "Layer 4". Names without the stem or a number at the end are passed over, and a number
    // too large for int counts as 0. With no match the result is "Layer 1".
    int highest = 0;
    for (const QString& name : names)
        if (name.startsWith(LAYER_NAME_STEM))
            if (const QRegularExpressionMatch match = TRAILING_NUMBER.match(name); match.hasMatch())
                highest = std::max(highest, match.captured(1).toInt());
    return LAYER_NAME_STEM + QString::number(highest + 1);
}
