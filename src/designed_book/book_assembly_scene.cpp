/*
 * Puts the live designer into the state one book row needs and prints part of its scene as a
 * one-page PDF. A caller first calls save_state, then for each row prepare followed by
 * render_rect, and at the end restore_state. Drawing changes visibility, caching and background in
 * the designer's own scene, which is why they are remembered. The page number reaches the designer
 * through a process-wide override that prepare sets, and the outline row through the shared
 * selection model, whose signals are held back until announce_selection.
 */
#include "designed_book/book_assembly_scene.h"

#include "designer/base_item.h"
#include "designer/content_manager.h"
#include "designer/designer_item_types.h"
#include "designer/designer_units.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_codes.h"
#include "designer/dynamic_text_item.h"
#include "designer/frame_item.h"
#include "designer/frame_queries.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/text_items.h"
#include "model/outline_object.h"
#include "outline/outliner_model.h"

#include <QFontInfo>
#include <QGraphicsScene>
#include <QItemSelectionModel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QSignalBlocker>

Q_LOGGING_CATEGORY(lcPublishBook, "publish_book")

namespace {

// The single entry that the installed page-start function reads and PageNumberOverride writes. As
// a function static it exists from the first call on, whoever makes it.
std::optional<std::pair<QString, int>>& override_entry()
{
    static std::optional<std::pair<QString, int>> entry;
    return entry;
}

bool is_layout_item(QGraphicsItem* item)
{
    const BaseItem* design = dynamic_cast<BaseItem*>(item);
    return design && design->mode == LAYOUT_MODE;
}

// What the designer draws for the user alone (the sample text over pages, selection handles):
// every top-level item that is neither a design item nor a plain group of them.
bool is_designer_aid(QGraphicsItem* item)
{
    return !item->parentItem() && !dynamic_cast<BaseItem*>(item) && item->type() != QGraphicsItemGroup::Type;
}

}  // namespace

// At 72 dots per inch one painter unit is one point, so the size in mm divided by MM_PER_POINT is
// the page rectangle: 210 x 297 mm gives about 595 x 842. ExactMatch keeps the size as given
// instead of snapping to a near standard paper.
void write_single_page_pdf(const QString& path, QSizeF size_mm, const QString& title,
                           const std::function<void(QPainter& painter, const QRectF& page)>& paint)
{
    QPdfWriter writer(path);
    writer.setResolution(int(POINTS_PER_INCH));
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setPageLayout(QPageLayout(QPageSize(size_mm, QPageSize::Millimeter, title, QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Torvel"));
    writer.setTitle(title);
    // Declared after the writer, so if `paint` throws the painter is destroyed first, while its
    // device still exists.
    QPainter painter;
    if (!painter.begin(&writer))
        throw AssemblyRowError("cannot write " + path.toStdString());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(painter, QRectF(QPointF(), size_mm / MM_PER_POINT));
    painter.end();
}

// --- page-number override -------------------------------------------------------------------------

void PageNumberOverride::install()
{
    // The static's initialiser runs once per process. A second run would wrap the override around
    // itself.
    static const bool installed = [] {
        PageStartFunction& slot = page_start_slot();
        // The capture copies the earlier function before the slot is overwritten, so other outline
        // objects still get the normal estimate and the lambda does not call itself.
        slot = [estimate = slot](const OutlineRecord& record, const QString& id) {
            const std::optional<std::pair<QString, int>>& entry = override_entry();
            return entry && entry->first == id ? entry->second : estimate(record, id);
        };
        return true;
    }();
    Q_UNUSED(installed);
}

void PageNumberOverride::set(const QString& outline_id, int page_number)
{
    override_entry() = std::pair{outline_id, page_number};
}

void PageNumberOverride::clear() { override_entry().reset(); }

std::optional<std::pair<QString, int>> PageNumberOverride::current() { return override_entry(); }

// --- the scene --------------------------------------------------------------------------------------

AssemblyScene::AssemblyScene(DrawMainWindow& designer, OutlinerModel& outliner_model,
                             QItemSelectionModel& outliner_selection)
    : designer_(&designer), outliner_model_(outliner_model), outliner_selection_(outliner_selection)
{
}

// The selection model is used here, so it must outlive this object. The items' visibility is not
// given back here; that takes restore_state.
AssemblyScene::~AssemblyScene() { announce_selection(); }

// Has to run before the first prepare or render_rect, or their changes would be remembered as the
// user's state. The item pointers are not owned.
void AssemblyScene::save_state()
{
    QGraphicsScene& scene = *designer_->scene;
    saved_background_ = scene.backgroundBrush();
    saved_items_.clear();
    for (QGraphicsItem* item : scene.items())
        saved_items_.append({item, item->isVisible(), int(item->cacheMode())});
    _watch_selection_shown();
}

bool AssemblyScene::restore_state()
{
    // Nothing saved, already restored, or the designer closed: there is nothing to give back,
    // which counts as success.
    if (!saved_background_ || !designer_)
        return true;
    try {
        QGraphicsScene& scene = *designer_->scene;
        // The user may have replaced the design meanwhile: only items still in the scene come back.
        const QList<QGraphicsItem*> present = scene.items();
        const QSet<QGraphicsItem*> still_there(present.cbegin(), present.cend());
        for (const SavedItem& saved : std::as_const(saved_items_)) {
            // An item that left the scene may have been deleted, so its pointer is only looked up
            // and not followed.
            if (!still_there.contains(saved.item))
                continue;
            saved.item->setVisible(saved.visible);
            saved.item->setCacheMode(QGraphicsItem::CacheMode(saved.cache_mode));
        }
        scene.setBackgroundBrush(*saved_background_);
        // Cleared only after everything was given back: after an exception the saved state stays
        // and a later call can try again.
        saved_background_.reset();
        saved_items_.clear();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcPublishBook) << "Scene state restore failed at end of publish — designer may need a manual"
                                    " content/layout switch:"
                                 << e.what();
        return false;
    }
}

// The content is looked up before anything is touched, so an unknown name throws with the designer
// unchanged. The switch follows, then page number and outline row, then the visibility update.
// Dynamic texts are hidden last, so that no earlier step can show them again.
void AssemblyScene::prepare(const QString& content_name, const QString& outline_id, int page_number, bool page_render)
{
    DrawMainWindow& designer = *designer_;
    ContentManager& contents = *designer.content_manager;
    const ContentRecord* content = nullptr;
    QStringList names;
    for (const ContentRecord& record : contents.contents) {
        names.append(record.name);
        // With duplicate names the first record wins; the loop still runs on to collect the names
        // for the error message.
        if (!content && record.name == content_name)
            content = &record;
    }
    if (!content)
        throw AssemblyRowError(QStringLiteral("Content '%1' not found. Available: %2")
                                   .arg(content_name, names.join(QStringLiteral(", ")))
                                   .toStdString());
    // Copied out, so nothing after the switch reads through the pointer into the manager's
    // records.
    const QString content_id = content->id;
    const std::optional<QString> layout_id = content->layout_id;
    // Switching walks the whole scene more than once: rows of one template in a row skip it. What
    // the designer shows is compared, so a frame drawn in between is switched away from again.
    const bool shown = prepared_ && prepared_->content_id == content_id && prepared_->layout_id == layout_id;
    // Three page renders in a row of one content and layout switch once and add 1 to the count.
    // With page_render false the switch is always made, and what it showed is recorded too.
    if (!(page_render && shown)) {
        designer.set_mode(DESIGNER_MODE);
        contents.switch_content(content_id);
        if (layout_id)
            designer.layout_manager->switch_layout(layout_id);
        prepared_ = Prepared{content_id, layout_id};
        ++switches_;
    }
    PageNumberOverride::set(outline_id, page_number);
    _select_outline_row(outline_id);
    contents._update_visibility();
    _hide_dynamic_texts();
}

void AssemblyScene::_select_outline_row(const QString& outline_id)
{
    const QModelIndex row = _outline_row(outline_id);
    if (!row.isValid())
        throw AssemblyRowError(
            QStringLiteral("Outliner item with id '%1' not found in project").arg(outline_id).toStdString());
    // Already the current and only selected row: nothing to do.
    const QModelIndexList selected = outliner_selection_.selectedRows();
    if (outliner_selection_.currentIndex() == row && selected.size() == 1 && selected.first() == row)
        return;
    // The designer reads the selection itself. The window's views would follow every row: the
    // Writer alone loaded each row's scene, most of the assembly's time. They hear of the last one.
    const QSignalBlocker quiet(&outliner_selection_);
    outliner_selection_.setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The current index is kept as a persistent one, so it still names the same row after rows are
// inserted or moved.
AssemblyScene::OutlineSelection AssemblyScene::OutlineSelection::of(const QItemSelectionModel& model)
{
    return {model.currentIndex(), model.selection()};
}

// Records what the views know now and on each later change they hear of. The assembly's own
// selections are made with signals blocked and so do not reach these handlers. The connections
// have no context object and capture `this`, so they must be cut by hand before this object goes;
// announce_selection does that.
void AssemblyScene::_watch_selection_shown()
{
    shown_selection_ = OutlineSelection::of(outliner_selection_);
    // Only a change the assembly did not make is heard while it runs.
    const auto note_shown = [this] { shown_selection_ = OutlineSelection::of(outliner_selection_); };
    selection_watch_ = {QObject::connect(&outliner_selection_, &QItemSelectionModel::currentChanged, note_shown),
                        QObject::connect(&outliner_selection_, &QItemSelectionModel::selectionChanged, note_shown)};
}

// The model already holds the last row, so selecting it again would emit nothing. It is therefore
// set back silently to what the views last heard of and then forward with signals on. If they last
// heard of row 2 and the assembly ended on row 9, they see one step from 2 to 9.
void AssemblyScene::announce_selection()
{
    // Cut first, or the selections made below would be noted as the user's.
    for (const QMetaObject::Connection& watch : std::as_const(selection_watch_))
        QObject::disconnect(watch);
    selection_watch_.clear();
    if (!shown_selection_)
        return;
    const OutlineSelection last = OutlineSelection::of(outliner_selection_);
    // Emptied as it is read, so a second call, such as the destructor's, does nothing.
    const OutlineSelection shown = *std::exchange(shown_selection_, std::nullopt);
    if (last == shown)
        return;
    {
        const QSignalBlocker quiet(&outliner_selection_);
        outliner_selection_.select(shown.rows, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current index alone and leaves the selection just restored as it is,
        // even when it spans several rows.
        outliner_selection_.setCurrentIndex(shown.current, QItemSelectionModel::NoUpdate);
    }
    outliner_selection_.select(last.rows, QItemSelectionModel::ClearAndSelect);
    outliner_selection_.setCurrentIndex(last.current, QItemSelectionModel::NoUpdate);
}

// The first call walks the whole tree with an explicit stack and indexes it by id; later calls
// only look up. Rows added after that walk are not found. An unknown id gives an invalid index,
// which the caller turns into an error.
QModelIndex AssemblyScene::_outline_row(const QString& wanted)
{
    if (!rows_indexed_) {
        rows_indexed_ = true;
        QList<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeLast();
            for (int row = outliner_model_.rowCount(parent) - 1; row >= 0; --row) {
                const QModelIndex index = outliner_model_.index(row, 0, parent);
                const QString id = outline_id(OutlinerModel::object_at(index));
                // The first row met keeps a repeated id. Siblings are visited from the last up, so
                // among them the lowest row wins.
                if (!id.isEmpty() && !rows_by_id_.contains(id))
                    rows_by_id_.insert(id, index);
                pending.append(index);
            }
        }
    }
    return rows_by_id_.value(wanted);
}

void AssemblyScene::_hide_dynamic_texts()
{
    for (QGraphicsItem* item : designer_->scene->items())
        if (auto* text = dynamic_cast<DynamicTextItem*>(item)) {
            text->setVisible(false);
            // The item that holds the text is hidden on its own as well; it may be absent.
            if (text->text_item)
                text->text_item->setVisible(false);
        }
}

PageItem* AssemblyScene::page_named(const QString& name) const
{
    // Ascending order runs from the bottom of the stack up, so of two pages with one name the
    // lower is returned. The type check is what permits the static_cast.
    for (QGraphicsItem* item : designer_->scene->items(Qt::AscendingOrder))
        if (item->type() == PAGE_ITEM_TYPE)
            if (auto* page = static_cast<PageItem*>(item); page->name == name)
                return page;
    return nullptr;
}

FrameItem* AssemblyScene::frame_named(const QString& name) const
{
    return find_frame_item_by_name(designer_->scene, name);
}

std::optional<QString> AssemblyScene::content_with_frame(const QString& frame_name) const
{
    LayoutManager& layouts = *designer_->layout_manager;
    for (const ContentRecord& content : designer_->content_manager->contents) {
        // Contents without a layout, or whose layout id finds no record, are passed over.
        const LayoutRecord* layout = content.layout_id ? layouts.get_layout_by_id(*content.layout_id) : nullptr;
        if (!layout)
            continue;
        for (const LayoutItemRef& ref : layout->items)
            if (ref.type == QLatin1String("frame") && ref.item_id == frame_name)
                return content.name;
    }
    return std::nullopt;
}

// The factor turns one logical unit into mm: 612 x 792 pt and 8.5 x 11 in both give 215.9 x 279.4.
// An unknown unit is logged and taken as mm.
QSizeF AssemblyScene::page_size_mm(const PageItem& page)
{
    double factor = 1.0;
    if (page.unit == QLatin1String("pt"))
        factor = MM_PER_POINT;
    else if (page.unit == QLatin1String("in"))
        factor = MM_PER_INCH;
    else if (page.unit != QLatin1String("mm"))
        qCWarning(lcPublishBook).noquote() << QStringLiteral("Unknown page unit '%1'; assuming mm").arg(page.unit);
    return QSizeF(page.logical_width, page.logical_height) * factor;
}

// Leaves the items hidden, the caching off and the background empty; a later prepare updates
// visibility for its row, and restore_state gives back the rest.
void AssemblyScene::render_rect(const QRectF& rect, QSizeF size_mm, const QString& title, const QString& path,
                                const std::optional<QColor>& background)
{
    QGraphicsScene& scene = *designer_->scene;
    // Selected items could otherwise print with their selection outline.
    scene.clearSelection();
    const ContentRecord* content = designer_->content_manager->current_content();
    for (QGraphicsItem* item : scene.items()) {
        const std::optional<ContentTag> tag = content_tag(*item);
        // Only tagged design items count. With no current content every one of them belongs to
        // another content and is hidden.
        const bool other_content = tag && dynamic_cast<BaseItem*>(item) && (!content || tag->content_id != content->id);
        if (is_layout_item(item) || other_content || is_designer_aid(item))
            item->setVisible(false);
        // A cached item would print as a picture of the screen's pixels.
        if (item->type() == SVG_ITEM_TYPE)
            item->setCacheMode(QGraphicsItem::NoCache);
    }
    // The scene would paint its own background into the page; the colour passed in, if any, is
    // filled in beneath the items instead.
    scene.setBackgroundBrush(Qt::NoBrush);

    write_single_page_pdf(path, size_mm, title, [&](QPainter& painter, const QRectF& page) {
        if (background)
            painter.fillRect(page, *background);
        // Each axis is scaled on its own, so the rectangle fills the page without a strip left at
        // an edge.
        scene.render(&painter, page, rect, Qt::IgnoreAspectRatio);
    });
}

QList<std::pair<QString, QString>> AssemblyScene::newly_missing_fonts() const
{
    // Shared by all instances and never emptied. Families that are present are entered too, so
    // each is looked up once.
    static QSet<QString> reported;
    QList<std::pair<QString, QString>> missing;
    const auto check = [&](const QString& family) {
        if (family.isEmpty() || reported.contains(family))
            return;
        reported.insert(family);
        // QFontInfo tells the family Qt really uses. A difference in case alone, as between
        // "arial" and "Arial", is not a missing font.
        const QString drawn = QFontInfo(QFont(family)).family();
        if (drawn.compare(family, Qt::CaseInsensitive) != 0)
            missing.append({family, drawn});
    };
    for (QGraphicsItem* item : designer_->scene->items()) {
        if (auto* text = dynamic_cast<DynamicTextItem*>(item))
            check(text->font_family);
        else if (auto* plain = dynamic_cast<TextItem*>(item))
            check(plain->font().family());
    }
    return missing;
}
