// The Atlas tab's pictures: drawn through their category's shape for the tree, the profile and
// the template editor, chosen from a file (read and scaled on a worker), and adjusted in place.
#include "atlas/atlas_host.h"
#include "atlas/atlas_log.h"
#include "atlas/atlas_pictures.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_tree.h"
#include "atlas/category_template_editor.h"
#include "atlas/inventory_app.h"
#include "atlas/picture_adjuster.h"
#include "model/project.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace {

// Pictures are drawn from the record through a PictureOwner, which names an item or a category;
// the shape comes from the category in both cases. Tree icons are kept in icons_ under a key made
// of all that changes their look, and rows whose picture isn't drawn yet wait in icon_queue_,
// which is worked off in short turns on the window's thread. Choosing a file hands the decoding to
// a worker; back on the window's thread the result is stored, the rows and shown pictures are
// redrawn, and adjusting starts if the owner is still shown. Uncategorised Tags has no pictures at
// any of these steps.
constexpr int ICON_TURN_BUDGET_MS = 8;

// Picture p1 in shape 2 at scale 1.25 with offsets 3 and -4.5 gives "p1|2|1.2500|3.00|-4.50". The
// fixed decimals let placements that differ by less than can be seen share an icon: scales 1 and
// 1.00004 both become 1.0000. Anything new that changes how an icon looks must be added here, or
// rows would keep showing the old one.
QString icon_key(const std::optional<QString>& picture_id, int shape, const PicturePlacement& placement)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(picture_id.value_or(QString()))
        .arg(shape)
        .arg(placement.effective_scale(), 0, 'f', 4)
        .arg(placement.offset_x, 0, 'f', 2)
        .arg(placement.offset_y, 0, 'f', 2);
}

}  // namespace

// The pointer leads into the record itself, so writing through it changes the project. It is null
// when the owner no longer exists, and it should be fetched anew for each use, because edits to
// the record can invalidate it.
PicturePlacement* InventoryApp::placement_of(const PictureOwner& owner)
{
    AtlasRecord& atlas = project().atlas;
    if (owner.is_category) {
        AtlasCategory* category = atlas.category(owner.key);
        return category ? &category->placement : nullptr;
    }
    AtlasItem* item = atlas.items.find(owner.key);
    return item ? &item->placement : nullptr;
}

// A category is drawn with its own picture and placement. An item also uses its own picture and
// placement, but takes the shape and the picture folder from its category. The result is a null
// image when the owner or its category isn't found, or when the category is Uncategorised Tags.
QImage InventoryApp::_render_masked_from_stored(const PictureOwner& owner, int size)
{
    const AtlasRecord& atlas = project().atlas;
    const AtlasCategory* category = nullptr;
    std::optional<QString> picture_id;
    PicturePlacement placement;
    if (owner.is_category) {
        category = atlas.category(owner.key);
        if (category) {
            picture_id = category->profile_pic_id;
            placement = category->placement;
        }
    } else if (const AtlasItem* item = atlas.items.find(owner.key)) {
        category = atlas.category(item->category);
        picture_id = item->profile_pic_id;
        placement = item->placement;
    }
    if (!category || category->singular == UNCATEGORISED_TAGS)
        return {};
    const QImage picture = source_picture_at(project().gallery_albums.read(), picture_id,
                                             picture_folder_name(category->plural), size, placement);
    return render_masked(picture, category->shape(), placement, size);
}

// A null image clears the label, so the picture of the entity shown before doesn't stay behind.
void InventoryApp::render_profile_pic_into(QLabel& label, const PictureOwner& owner)
{
    const QImage picture = _render_masked_from_stored(owner, AtlasProfilePage::PICTURE_SIDE);
    if (picture.isNull())
        label.clear();
    else
        label.setPixmap(QPixmap::fromImage(picture));
}

QIcon InventoryApp::get_category_icon(const QString& category)
{
    const AtlasCategory* found = project().atlas.category(category);
    if (!found || category == UNCATEGORISED_TAGS)
        return {};
    const QString key = icon_key(found->profile_pic_id, found->shape(), found->placement);
    if (const auto cached = icons_.constFind(key); cached != icons_.cend())
        return *cached;
    // The size isn't part of the key, so only icons of ICON_SIDE may go into icons_.
    return icons_[key] = QIcon(QPixmap::fromImage(_render_masked_from_stored({category, true}, AtlasTree::ICON_SIDE)));
}

// The shape in the key comes from the category passed in, while the drawing uses the item's stored
// category. Callers must pass the category the item is in, or the icon would be kept under the
// wrong shape.
QIcon InventoryApp::get_item_icon(const QString& tag, const QString& category)
{
    const AtlasItem* item = project().atlas.items.find(tag);
    const AtlasCategory* found = project().atlas.category(category);
    if (!item || !found || category == UNCATEGORISED_TAGS)
        return {};
    const QString key = icon_key(item->profile_pic_id, found->shape(), item->placement);
    if (const auto cached = icons_.constFind(key); cached != icons_.cend())
        return *cached;
    return icons_[key] = QIcon(QPixmap::fromImage(_render_masked_from_stored({tag, false}, AtlasTree::ICON_SIDE)));
}

void InventoryApp::_set_row_icon(QTreeWidgetItem* row, const QString& tag, const QString& category)
{
    const AtlasItem* item = project().atlas.items.find(tag);
    const AtlasCategory* found = project().atlas.category(category);
    if (!item || !found || category == UNCATEGORISED_TAGS) {
        // Clears an icon the row may still have from a category that shows pictures.
        row->setIcon(0, {});
        return;
    }
    // A row without a picture of its own shows its shape in grey, the same for every such row.
    if (!item->profile_pic_id || item->profile_pic_id->isEmpty()) {
        row->setIcon(0, get_item_icon(tag, category));
        return;
    }
    // The same key as in get_item_icon, so a picture drawn there once is found here when the tree
    // is rebuilt.
    const QString key = icon_key(item->profile_pic_id, found->shape(), item->placement);
    if (const auto cached = icons_.constFind(key); cached != icons_.cend()) {
        row->setIcon(0, *cached);
        return;
    }
    // Drawing hundreds of pictures would hold the window: they follow a few at a time.
    if (icon_queue_.isEmpty())
        QTimer::singleShot(0, this, &InventoryApp::_draw_queued_icons);
    // The tag is queued and not the row, because a row may be deleted before its turn comes.
    icon_queue_.append(tag);
}

void InventoryApp::_draw_queued_icons()
{
    QElapsedTimer turn;
    turn.start();
    // The time is checked before each picture, so a turn can run over by the last one. With
    // pictures of 3 ms each the checks come at 0, 3 and 6 ms, and the turn ends at 9 ms with three
    // drawn.
    while (!icon_queue_.isEmpty() && turn.elapsed() < ICON_TURN_BUDGET_MS) {
        const QString tag = icon_queue_.takeFirst();
        QTreeWidgetItem* row = tree_->find_item_by_tag(tag);
        const AtlasItem* item = project().atlas.items.find(tag);
        // A tag whose row or item has gone meanwhile is simply dropped. The category is read now
        // and not when the tag was queued, so a moved item gets its present shape.
        if (row && item)
            row->setIcon(0, get_item_icon(tag, item->category));
    }
    // A timer of zero lets waiting input and painting run before the next turn.
    if (!icon_queue_.isEmpty())
        QTimer::singleShot(0, this, &InventoryApp::_draw_queued_icons);
}

// Items are drawn through their category's shape, so a change to the category reaches its item
// rows, the template editor and the open profile. Rows whose key hasn't changed get their icon
// straight from icons_.
void InventoryApp::redraw_category_pictures(const QString& category)
{
    if (QTreeWidgetItem* row = tree_->category_row(category)) {
        row->setIcon(0, get_category_icon(category));
        for (int i = 0; i < row->childCount(); ++i)
            _set_row_icon(row->child(i), AtlasTree::key_of(row->child(i)), category);
    }
    if (template_editor_->category() == category)
        template_editor_->redraw_picture();
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    if (item && item->category == category)
        render_profile_pic_into(*profile_->picture(), {*current_tag_, false});
}

// ---- choosing a picture ----

void InventoryApp::change_profile_pic()
{
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    if (!item)
        return;
    if (item->category == UNCATEGORISED_TAGS) {
        prompts().information(this, tr("Categorise first"),
                              tr("Uncategorised tags don't have profiles. Convert this tag to a category first."));
        return;
    }
    _change_picture({*current_tag_, false});
}

void InventoryApp::change_profile_pic_for_category(const QString& category)
{
    // Called for a category that is gone or is Uncategorised Tags, this does nothing, without a
    // message.
    if (category != UNCATEGORISED_TAGS && project().atlas.has_category(category))
        _change_picture({category, true});
}

void InventoryApp::_change_picture(const PictureOwner& owner)
{
    const QString path =
        prompts().open_file_name(this, tr("Select Image"), {}, tr("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    // A photograph takes longer to decode and scale than the window may wait; the project may be
    // another one by the time it is ready, and then the picture is dropped.
    // The picture, or why it was refused.
    using Prepared = std::variant<PreparedPicture, QString>;
    // The watcher belongs to this widget, and so does the connection below, so the handler can't
    // run once the widget is destroyed.
    auto* watcher = new QFutureWatcher<Prepared>(this);
    const quint64 serial = project().serial();
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, owner, serial] {
        // Deleted later because its own signal is being handled; the result can still be read
        // below.
        watcher->deleteLater();
        const Prepared prepared = watcher->result();
        if (project().serial() != serial)
            return;
        if (const QString* refusal = std::get_if<QString>(&prepared)) {
            prompts().warning(this, tr("Image error"), tr("Couldn't read that image file.") + "\n\n" + *refusal);
            return;
        }
        _store_picture(owner, std::get<PreparedPicture>(prepared));
    });
    // Started after the handler is connected, so even a quick read is noticed. The worker gets
    // only a copy of the path and touches neither widgets nor the project, which belong to the
    // window's thread.
    watcher->setFuture(QtConcurrent::run([path]() -> Prepared {
        try {
            return prepare_profile_picture(path);
        } catch (const PictureFileError& e) {
            // The refusal travels back as text in the variant, since a message box may only be
            // opened on the window's thread.
            return picture_refusal_text(path, e);
        }
    }));
}

// The owner is looked up afresh by its key, because the record may have been edited while the
// worker was reading.
void InventoryApp::_store_picture(const PictureOwner& owner, const PreparedPicture& picture)
{
    AtlasRecord& atlas = project().atlas;
    AtlasCategory* category = nullptr;
    std::optional<QString>* picture_id = nullptr;
    QString name;
    if (owner.is_category) {
        category = atlas.category(owner.key);
        if (category) {
            picture_id = &category->profile_pic_id;
            name = category->plural + QStringLiteral(" category icon");
        }
    } else if (AtlasItem* item = atlas.items.find(owner.key)) {
        category = atlas.category(item->category);
        picture_id = &item->profile_pic_id;
        // An item named only with spaces is filed as "Unnamed (Atlas icon)".
        const QString item_name = item->name.trimmed().isEmpty() ? QStringLiteral("Unnamed") : item->name.trimmed();
        name = item_name + QStringLiteral(" (Atlas icon)");
    }
    PicturePlacement* placement = placement_of(owner);
    // All the checks come before the picture is stored, so the gallery doesn't gain a picture that
    // no owner points to.
    if (!category || !picture_id || !placement || category->singular == UNCATEGORISED_TAGS)
        return;
    *picture_id =
        store_prepared_picture(project().gallery_albums.edit(), picture_folder_name(category->plural), name, picture);
    *placement = initial_placement(picture.size);
    persist_atlas();
    guarded(lcAtlas(), "Atlas: the Sources tab did not reload:", [this] { host_.atlas_pictures_added(); });
    redraw_category_pictures(category->singular);
    emit picture_changed(owner.key);
    // Adjusting follows at once, unless the writer has moved on to another entity meanwhile.
    const bool shown = owner.is_category ? template_editor_->category() == owner.key : current_tag_ == owner.key;
    // Starts after the redraw, so the writer adjusts the new picture with its initial placement
    // and not the old one.
    if (shown)
        (owner.is_category ? template_editor_->adjuster() : profile_adjuster_)->start();
}

// The profile and the template editor are built in stages, so either may still be missing here.
void InventoryApp::_end_adjustments()
{
    if (profile_adjuster_)
        profile_adjuster_->finish();
    if (template_editor_)
        template_editor_->adjuster()->finish();
}

// The adjuster reaches the record only through these callbacks. While it works just the profile's
// label is redrawn; the tree row gets its new icon, and the project is marked for saving, once
// adjusting has finished.
PictureAdjuster* InventoryApp::_make_profile_adjuster()
{
    return new PictureAdjuster(*profile_->picture(),
                               {.shown = [this] { return current_tag_.value_or(QString()); },
                                .placement =
                                    [this](const QString& key) {
                                        return placement_of({key, false});
                                    },
                                .has_picture =
                                    [this](const QString& key) {
                                        const AtlasItem* item = project().atlas.items.find(key);
                                        return item && item->profile_pic_id && !item->profile_pic_id->isEmpty();
                                    },
                                .redraw =
                                    [this] {
                                        if (current_tag_)
                                            render_profile_pic_into(*profile_->picture(), {*current_tag_, false});
                                    },
                                .finished =
                                    [this](const QString& key) {
                                        // The item is found by the key passed in and not by
                                        // current_tag_, as another item may be selected by the
                                        // time adjusting finishes.
                                        const AtlasItem* item = project().atlas.items.find(key);
                                        if (QTreeWidgetItem* row = item ? tree_->find_item_by_tag(key) : nullptr)
                                            _set_row_icon(row, key, item->category);
                                        persist_atlas();
                                    }},
                               false, this);
}
