/*
 * Owns the scene and ties the canvas, palette, object bar, sidebar and the layout and content
 * managers together. The constructor makes and connects the parts; setup_draw_app later moves them
 * into the host's tab and creates the colour panel, which is null until then. The mode decides
 * which items are seen and which are locked, and also which manager a new item goes to. An import
 * clears the old design in a fixed order, builds the new one, applies mode, layout and content to
 * it, and joins mind maps and connectors in a later turn of the event loop.
 */
#include "designer/draw_main_window.h"

#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_assets.h"
#include "designer/designer_commands.h"
#include "designer/designer_host.h"
#include "designer/designer_item_types.h"
#include "designer/designer_log.h"
#include "designer/designer_state.h"
#include "designer/dynamic_text_item.h"
#include "designer/fonts_browser.h"
#include "designer/frame_item.h"
#include "designer/item_transforms.h"
#include "designer/layout_manager.h"
#include "designer/left_tool_bar.h"
#include "designer/object_manager.h"
#include "designer/page_item.h"
#include "designer/preview_fonts.h"
#include "designer/selection_handler.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/text_item_records.h"
#include "designer/text_items.h"
#include "designer/tools_drawing.h"
#include "designer/tools_layout.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

namespace {

// The semibold cut when a font pack brings it, else the regular one the program ships.
const QStringList LABEL_FONT_FILES{QStringLiteral("nunito-sans.semibold.ttf"),
                                   QStringLiteral("nunito-sans.regular.ttf")};
// Used for the window's label font, for new text, and when the selected text has no point size of
// its own.
constexpr int TEXT_POINT_SIZE = 12;

// Callers cast whatever passes here to TextItem unless it is a DynamicTextItem, so a type added to
// this test must be one of the two.
bool is_text_like(const QGraphicsItem& item)
{
    return item.type() == TEXT_ITEM_TYPE || item.type() == LIST_ITEM_TYPE || item.type() == DYNAMIC_TEXT_ITEM_TYPE;
}

QString general_font(const QString& category, const QString& file)
{
    return _resource({QStringLiteral("fonts"), QStringLiteral("general"), category, file});
}

// Locked items neither move, nor take part in selection, nor report geometry changes; their text
// cannot be edited.
void set_item_locked_by_mode(QGraphicsItem& item, bool locked)
{
    item.setFlag(QGraphicsItem::ItemIsMovable, !locked);
    item.setFlag(QGraphicsItem::ItemIsSelectable, !locked);
    item.setFlag(QGraphicsItem::ItemSendsGeometryChanges, !locked);
    const Qt::TextInteractionFlags interaction = locked ? Qt::NoTextInteraction : Qt::TextEditorInteraction;
    // The flags above act on the outer item only. The text inside has its own interaction flags,
    // and without this step a locked item could still be typed into.
    if (auto* design = dynamic_cast<BaseItem*>(&item); design && design->text_item)
        design->text_item->setTextInteractionFlags(interaction);
}

}  // namespace

// Members are initialised in the order of their declaration, whatever the order written here. The
// scene must be declared before the canvas and the managers that take it, and layout_manager
// before content_manager.
DrawMainWindow::DrawMainWindow(QWidget* parent)
    : QMainWindow(parent), scene(new QGraphicsScene(0, 0, 4000, 2500, this)),
      canvas(new CanvasView(*scene, *this, this)), left_toolbar(new LeftToolBar(this)),
      obj_manager(new ObjectManager(*this, this)), layout_manager(new LayoutManager(*scene, this)),
      content_manager(new ContentManager(*scene, layout_manager, this))
{
    setWindowTitle(QStringLiteral("Torvel Designer"));
    resize(1200, 800);
    scene->setBackgroundBrush(SCENE_BACKGROUND);
    canvas->toolbar = left_toolbar;
    left_toolbar->set_scene(scene);
    // Sets nunito_font, which the next line reads.
    _register_fonts();
    scene->setFont(nunito_font);

    connect(left_toolbar, &LeftToolBar::tool_requested, canvas, &CanvasView::set_tool_by_class);
    // The palette sends a single count, which goes to a different argument for stars:
    // `custom_star` with 5 makes ShapesTool(shape, 0, 5), any other shape with 6 makes
    // ShapesTool(shape, 6, 0).
    connect(left_toolbar, &LeftToolBar::shape_tool_requested, canvas, [this](const QString& shape_type, int count) {
        const bool star = shape_type == QLatin1String("custom_star");
        canvas->set_tool(std::make_unique<ShapesTool>(shape_type, star ? 0 : count, star ? count : 0));
    });
    connect(left_toolbar, &LeftToolBar::snap_toggled, canvas, &CanvasView::toggle_snap);
    // Locking changes what may be selected, so the canvas drops the items it remembers before it
    // works out the selection again.
    connect(left_toolbar, &LeftToolBar::locks_changed, canvas, [this] {
        canvas->forget_scene_items();
        canvas->on_selection_changed();
    });
    left_toolbar->set_visibility_pass([this] { content_manager->_update_visibility(); });
    // update has several overloads; qOverload<> picks the one without arguments, which repaints
    // the whole viewport.
    connect(layout_manager, &LayoutManager::layout_switched, canvas->viewport(), qOverload<>(&QWidget::update));
    connect(content_manager, &ContentManager::content_switched, canvas->viewport(), qOverload<>(&QWidget::update));
    connect(content_manager, &ContentManager::selection_handles_stale, canvas, &CanvasView::on_selection_changed);
    // The layout manager does not delete items itself. With a history the removal becomes a
    // command, which push() carries out at once and which can be undone; without one nothing could
    // bring the item back, so it is deleted.
    layout_manager->set_item_remover([this](QGraphicsItem* item) {
        if (undo_stack_)
            undo_stack_->push(new RemoveCommand({item}, *scene));
        else
            delete item;
    });
    connect(scene, &QGraphicsScene::focusItemChanged, this,
            [this](QGraphicsItem* focused, QGraphicsItem*, Qt::FocusReason) { _follow_typing(focused); });
    // Registering every preview family at once would hold the window; they come in small turns.
    QTimer::singleShot(PREVIEW_FONTS_DELAY_MS, this, [] { load_preview_fonts_in_turns(); });
}

// Only a text with the focus can be typed into: its document is followed while it has it.
void DrawMainWindow::_follow_typing(QGraphicsItem* focused)
{
    // Drops the text followed before, so only one document reports typing at a time. On the first
    // call there is no connection yet and this does nothing.
    disconnect(typing_);
    // toGraphicsObject gives null for plain graphics items and qobject_cast accepts null, so a
    // lost focus and a focused shape both end here with nothing followed.
    QGraphicsObject* object = focused ? focused->toGraphicsObject() : nullptr;
    if (auto* text = qobject_cast<QGraphicsTextItem*>(object))
        typing_ = connect(text->document(), &QTextDocument::contentsChanged, this, &DrawMainWindow::text_typed);
}

// The undo history holds items of this scene: it goes before the scene deletes them. The tab's
// widgets, the canvas among them, refer to this window and go with it.
DrawMainWindow::~DrawMainWindow()
{
    if (undo_stack_)
        undo_stack_->clear();
    // Must come before the container is deleted, because the canvas was moved into that container
    // and goes with it.
    canvas->forget_scene_items();
    // Null if setup_draw_app never ran, and deleting null does nothing.
    delete draw_container.data();
    scene->clear();
}

void DrawMainWindow::_register_fonts()
{
    const QString serif = general_font(DEFAULT_FONT_CATEGORY, DEFAULT_FONT_FILE);
    // If the font is missing or does not load, last_font_path stays unset and get_current_font
    // falls back to the design family.
    if (QFileInfo::exists(serif) && font_browser_family(serif))
        last_font_path = serif;
    std::optional<QString> label_family;
    for (const QString& file : LABEL_FONT_FILES) {
        const QString path = general_font(FIRST_FONT_CATEGORY, file);
        // The assignment inside the test is intended: a file that exists but gives no family
        // leaves label_family empty and the next file is tried. If none loads, the label font is
        // `sans-serif`.
        if (QFileInfo::exists(path) && (label_family = font_browser_family(path)))
            break;
    }
    nunito_font = QFont(label_family.value_or(QStringLiteral("sans-serif")), TEXT_POINT_SIZE);
}

// Builds the tab as three columns: palette, object bar over canvas, and sidebar. The container is
// returned to the caller, while sidebar_container and draw_container keep hold of the parts that
// the window later hides or deletes.
QWidget* DrawMainWindow::setup_draw_app(DesignerHost& host, QWidget* parent, StagedBuildMode mode)
{
    // Set first because the palette's callbacks and refresh_dynamic_text reach the project and the
    // outliner through it.
    main_window = &host;
    // Each part is made inside the page it ends in: moving a built panel under another parent
    // would polish all its controls again.
    auto* container = new QWidget(parent);
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* palette_column = new QWidget(container);
    palette_column->setFixedWidth(PALETTE_WIDTH);
    auto* palette_layout = new QVBoxLayout(palette_column);
    palette_layout->setContentsMargins(0, 0, 0, 0);
    // Adding a widget to a layout also moves it under the layout's parent. The palette, the object
    // bar and the canvas therefore belong to the container from here on and are destroyed with it.
    palette_layout->addWidget(left_toolbar);
    row->addWidget(palette_column);

    auto* middle = new QWidget(container);
    auto* middle_layout = new QVBoxLayout(middle);
    middle_layout->setContentsMargins(0, 0, 0, 0);
    middle_layout->setSpacing(0);
    middle_layout->addWidget(obj_manager);
    // The stretch gives all spare height to the canvas and leaves the object bar at its own
    // height.
    middle_layout->addWidget(canvas, 1);
    row->addWidget(middle, 1);

    auto* sidebar = new QWidget(container);
    sidebar->setFixedWidth(ColorPanel::PANEL_WIDTH);
    auto* sidebar_layout = new QVBoxLayout(sidebar);
    sidebar_layout->setContentsMargins(0, 0, 0, 0);
    color_panel = new ColorPanel(*this, sidebar, mode);
    sidebar_layout->addWidget(color_panel);
    row->addWidget(sidebar);

    sidebar_container = sidebar;
    draw_container = container;
    content_manager->initialize_ui();
    _wire_palette_to_host();
    connect(color_panel, &ColorPanel::font_selected, this, &DrawMainWindow::apply_selected_font);
    apply_ui_font_to_panels();
    // Waits for the event loop, so the tab is returned before this work starts. Errors are caught
    // inside because Qt does not support exceptions leaving a slot.
    QTimer::singleShot(0, this, [this] {
        try {
            // Passing through the layout mode runs the set-up of both modes once and ends in the
            // designer mode.
            set_mode(LAYOUT_MODE);
            set_mode(DESIGNER_MODE);
            layout_manager->switch_layout(QStringLiteral("default"));
        } catch (const std::exception& e) {
            qCWarning(lcDesigner).noquote() << "Deferred designer set_mode init failed:" << e.what();
        }
    });
    return container;
}

// The palette's Link button links to what the outliner has selected, and its drawing tools first
// make sure a layer of the current content is chosen to draw on.
void DrawMainWindow::_wire_palette_to_host()
{
    left_toolbar->set_outliner_selection([this]() -> std::optional<QString> {
        // Asked at each call, so the Link button follows the outliner's present selection. An
        // object without an identity gives none.
        const OutlineObject selected = main_window->first_selected_outline_object();
        if (!identity(selected))
            return std::nullopt;
        return outline_id(selected);
    });
    left_toolbar->set_layer_check([this] {
        // color_panel and its contents panel are looked up at each call and either may still be
        // null; then no layer is chosen here.
        if (ContentsLayersPanel* layers = color_panel ? color_panel->contents_panel() : nullptr)
            layers->ensure_layer_chosen();
    });
}

// The window uses the stack for added pages, for items the layout manager removes and for clearing
// on import. The canvas gets the same one, so all changes share one history.
void DrawMainWindow::set_undo_stack(QUndoStack* stack)
{
    undo_stack_ = stack;
    canvas->set_undo_stack(stack);
}

// --- modes -------------------------------------------------------------------------------------

void DrawMainWindow::set_mode(const QString& new_mode)
{
    mode = new_mode;
    left_toolbar->update_for_mode(mode);
    obj_manager->update_for_mode(mode);
    const bool designing = mode == DESIGNER_MODE;
    for (QGraphicsItem* item : scene->items()) {
        auto* design = dynamic_cast<BaseItem*>(item);
        // Only top-level items are handled; an item inside a group follows its parent.
        if (!design || item->parentItem())
            continue;
        // In designer mode everything is shown and layout items are locked as a fixed background.
        // In layout mode layout items can be moved and all others are hidden.
        const bool layout_item = design->mode == LAYOUT_MODE;
        item->setVisible(designing || layout_item);
        set_item_locked_by_mode(*item, designing && layout_item);
        // TextItem keeps a lock of its own besides the item flags, so it has to be told
        // separately.
        if (auto* text = dynamic_cast<TextItem*>(item); text && layout_item)
            text->set_locked_by_mode(designing);
    }
    scene->clearSelection();
    // The loop has just shown every top-level design item. The content manager then hides what its
    // own rules exclude, so it must run after the loop.
    if (designing)
        content_manager->_update_visibility();
    canvas->viewport()->update();
    canvas->on_selection_changed();
}

// --- state -------------------------------------------------------------------------------------

ordered_json DrawMainWindow::export_state() const
{
    // The leading `::` is needed: inside the class the plain name means this method, which hides
    // the free function.
    return ::export_state(DesignerParts{*scene, *content_manager, *layout_manager}, mode);
}

std::unique_ptr<StateExport> DrawMainWindow::start_state_export() const
{
    // The mode is copied now, but the parts are references to this window's scene and managers, so
    // the export must not outlive the window.
    return std::make_unique<StateExport>(DesignerParts{*scene, *content_manager, *layout_manager}, mode);
}

void DrawMainWindow::import_state(const ordered_json& state, PrebuiltItems* prebuilt)
{
    // Anything but an object with content leaves the present design untouched.
    if (!state.is_object() || state.empty())
        return;
    // A tool in the middle of a gesture holds items of the design that goes.
    canvas->set_tool(std::make_unique<SelectTool>());
    // The old design goes in a fixed order: the history, whose commands hold items, then the
    // canvas's own pointers, then the items themselves. page_item is reset because its page was
    // deleted with the scene.
    if (undo_stack_)
        undo_stack_->clear();
    canvas->forget_scene_items();
    scene->clear();
    page_item = nullptr;

    // Shared because the timer below still needs the item pointers after this method has returned.
    auto design = std::make_shared<ImportedDesign>(
        ::import_state(state, DesignerParts{*scene, *content_manager, *layout_manager}, prebuilt));
    // A design that brings its own items must not get a default page as well.
    if (design->had_items)
        add_default_page_called = true;
    // Each import takes a number. If a second one starts before the timer fires, the first one's
    // items are already deleted; its number 1 no longer equals imports_, now 2, and its rebuild is
    // skipped.
    const int import = ++imports_;
    QTimer::singleShot(0, this, [this, design, import] {
        if (import == imports_)
            _rebuild_mindmap_and_connections(*design);
    });
    // Needs the new items in the scene, since it sets visibility and locks on each of them.
    // Switching to the layout and content that are already current then applies both to the fresh
    // items.
    set_mode(design->mode);
    if (layout_manager->current_layout_id)
        layout_manager->switch_layout(layout_manager->current_layout_id);
    if (content_manager->current_content_id)
        content_manager->switch_content(content_manager->current_content_id);
    // The window is the timer's context, so nothing is called if it closes within this tenth of a
    // second.
    QTimer::singleShot(100, this, &DrawMainWindow::force_lm_label_refresh);
    content_manager->initialize_ui();
    if (color_panel)
        color_panel->refresh_organising_lists();
    canvas->show_design();
    canvas->viewport()->update();
    canvas->on_selection_changed();
}

// Every item in the record must still be alive, which the import number checked by the caller
// ensures. The selection is worked out again afterwards because joining can change what the
// handles surround.
void DrawMainWindow::_rebuild_mindmap_and_connections(const ImportedDesign& design)
{
    rebuild_connections(design, *content_manager);
    scene->update();
    canvas->viewport()->update();
    canvas->on_selection_changed();
}

// --- pages -------------------------------------------------------------------------------------

void DrawMainWindow::add_default_page()
{
    if (add_default_page_called)
        return;
    // An A4 page, upright, given in millimetres. The name is numbered against those in the scene,
    // so it does not clash.
    auto* page = new PageItem(210.0, 297.0, PageMargins{}, QStringLiteral("mm"), dpi,
                              next_numbered_name(*scene, QStringLiteral("page")));
    page->mode = LAYOUT_MODE;
    scene->addItem(page);
    // Comes after addItem, since centring works in scene coordinates.
    center_item(page);
    // push() runs the command's redo at once, at a time when the page is already in the scene.
    if (undo_stack_)
        undo_stack_->push(new AddCommand(page, *scene));
    const QString previous_mode = mode;
    // Sets the field directly instead of calling set_mode, which would change visibility and locks
    // across the scene and clear the selection.
    mode = LAYOUT_MODE;  // a page belongs to a layout, whichever mode the window is in
    on_page_or_frame_created(page);
    mode = previous_mode;
    page_item = page;
}

void DrawMainWindow::on_page_or_frame_created(QGraphicsItem* item)
{
    // A new item needs a current layout and a current content to belong to, so the defaults are
    // switched to when none is chosen.
    if (!layout_manager->current_layout_id)
        layout_manager->switch_layout(QStringLiteral("default"));
    if (!content_manager->current_content_id)
        content_manager->switch_content(QStringLiteral("content_default"));
    if (mode == LAYOUT_MODE) {
        // The layout now holds something of the user's and no longer counts as fresh.
        if (LayoutRecord* layout = layout_manager->current_layout())
            layout->fresh = false;
        layout_manager->add_managed_item(item);
    } else {
        try {
            // If no layer takes the item, it stays in the scene unregistered and the event is
            // logged. Other errors pass on to the caller.
            content_manager->add_managed_item(item);
        } catch (const ContentRegistrationError& e) {
            qCWarning(lcDesigner).noquote() << "A new item found no layer:" << e.what();
        }
    }
}

void DrawMainWindow::center_item(QGraphicsItem* item)
{
    const QRectF bounds = item->sceneBoundingRect();
    // Moves by the distance between the two centres, so the item's own origin does not matter. In
    // a scene of 4000 by 2500, an item centred at (50, 50) moves by (1950, 1200).
    item->moveBy(scene->sceneRect().center().x() - bounds.center().x(),
                 scene->sceneRect().center().y() - bounds.center().y());
}

void DrawMainWindow::show_top_of_first_page()
{
    // Room above the page's edge, in pixels on the screen, so the edge reads as an edge.
    constexpr int ROOM_ABOVE_PX = 24;
    std::optional<QRectF> first;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() != PAGE_ITEM_TYPE || !item->isVisible())
            continue;
        const QRectF bounds = item->sceneBoundingRect();
        // Pairs compare the top edge first and the left edge second, so of two pages at the same
        // height the left one wins.
        if (!first || std::pair(bounds.top(), bounds.left()) < std::pair(first->top(), first->left()))
            first = bounds;
    }
    if (!first)
        return;
    const QRectF shown = canvas->mapToScene(canvas->viewport()->rect()).boundingRect();
    // Turns screen pixels into scene units at the present zoom: a viewport 600 pixels high that
    // shows 1200 units gives 24 * 1200 / 600 = 48. The max avoids dividing by zero before the
    // viewport has a height.
    const double room = ROOM_ABOVE_PX * shown.height() / std::max(1, canvas->viewport()->height());
    // centerOn wants the middle of the view, so half the shown height is added. With the page's
    // top at 100 the middle is 100 - 48 + 600 = 652, and the view then begins at 52, just above
    // the page.
    canvas->centerOn(first->center().x(), first->top() - room + shown.height() / 2.0);
}

// --- visibility and refreshes ----------------------------------------------------------------

void DrawMainWindow::force_full_visibility_filter()
{
    const ContentRecord* content = content_manager->current_content();
    for (QGraphicsItem* item : scene->items()) {
        // Pages and frames belong to layouts and keep their visibility; children follow their
        // parent.
        if (item->parentItem() || !dynamic_cast<BaseItem*>(item) || item->type() == PAGE_ITEM_TYPE
            || item->type() == FRAME_ITEM_TYPE)
            continue;
        const std::optional<ContentTag> tag = content_tag(*item);
        // An item is shown only if it carries a tag of the current content and that tag's layer
        // exists and is visible. Without a current content, all items that reach this test are
        // hidden.
        bool shown = tag && !tag->content_id.isEmpty() && content && tag->content_id == content->id;
        if (shown) {
            const LayerRecord* layer = content->layer(tag->layer_id);
            shown = layer && layer->is_visible();
        }
        item->setVisible(shown);
    }
    canvas->viewport()->update();
}

void DrawMainWindow::refresh_dynamic_text()
{
    const Project* project = main_window ? main_window->current_project() : nullptr;
    const OutlineObject current = main_window ? main_window->current_outline_object() : OutlineObject{};
    const std::optional<QString> content_id = content_manager->current_content_id;
    for (QGraphicsItem* item : scene->items()) {
        auto* text = dynamic_cast<DynamicTextItem*>(item);
        if (!text)
            continue;
        // Each text has its own try, so one that fails is logged and the others are still
        // refreshed.
        try {
            if (project)
                text->set_project(project);
            // Opacity, visibility and clipping are set afresh, so a text left faded or hidden
            // comes back if it belongs to the current content.
            text->setOpacity(1.0);
            const std::optional<ContentTag> tag = content_tag(*text);
            text->setVisible(content_id && tag && tag->content_id == *content_id);
            text->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
            if (text->text_item) {
                text->text_item->setVisible(true);
                text->text_item->setOpacity(1.0);
            }
            // Must come before update_content, which fills in the text. Without a current object
            // the text keeps the one it had.
            if (identity(current))
                text->set_current_obj(current);
            // Hidden texts receive the project and the object above but skip the costly part; they
            // need another refresh once they are shown.
            if (text->isVisible()) {
                text->update_content();
                text->update_alignment();
                text->update_clipping();
                text->update();
            }
        } catch (const std::exception& e) {
            qCWarning(lcDesigner).noquote() << "A dynamic text was not refreshed:" << e.what();
        }
    }
    // repaint draws immediately, whereas update would wait for the event loop.
    canvas->viewport()->repaint();
}

void DrawMainWindow::force_lm_label_refresh()
{
    // Switching to the layout that is already current applies it again; the labels of the frames
    // it manages are then redrawn.
    layout_manager->switch_layout(layout_manager->current_layout_id);
    for (QGraphicsItem* item : scene->items())
        if (auto* frame = dynamic_cast<FrameItem*>(item); frame && layout_manager->managed_items.contains(frame->id))
            frame->update_label();
    canvas->viewport()->update();
}

void DrawMainWindow::update_link_button_from_selection() { left_toolbar->update_link_button_state(); }

void DrawMainWindow::update_link_button_now() { left_toolbar->update_link_button_state(); }

void DrawMainWindow::update_lock_button_now() { left_toolbar->update_lock_button_state(); }

void DrawMainWindow::apply_ui_font_to_panels()
{
    const QFont font = QApplication::font();
    // color_panel is null before setup_draw_app has run, hence the test for each panel.
    for (QWidget* panel : std::initializer_list<QWidget*>{left_toolbar, obj_manager, color_panel, canvas})
        if (panel)
            panel->setFont(font);
}

void DrawMainWindow::toggle_sidebar(std::optional<bool> visible)
{
    if (!sidebar_container)
        return;
    // Without a value the sidebar flips between shown and hidden. Before the tab is built there is
    // no sidebar and the call does nothing.
    sidebar_container->setVisible(visible.value_or(!sidebar_container->isVisible()));
}

// --- fonts -------------------------------------------------------------------------------------

// Topmost first: the scene's own list of selected items has no stable order, and the first of
// them gives its size to the others.
QList<QGraphicsItem*> DrawMainWindow::_selected_text_items() const
{
    QList<QGraphicsItem*> texts;
    // With nothing selected this spares a walk through the whole scene.
    if (scene->selectedItems().isEmpty())
        return texts;
    // scene->items() runs from the topmost item down, and that gives the result its order.
    for (QGraphicsItem* item : scene->items())
        if (item->isSelected() && is_text_like(*item))
            texts.append(item);
    return texts;
}

void DrawMainWindow::apply_selected_font(const QString& font_path)
{
    const QList<QGraphicsItem*> texts = _selected_text_items();
    if (texts.isEmpty())
        return;
    const std::optional<QString> family = font_browser_family(font_path);
    // No family means the file did not load, and the user is told. An empty family name is passed
    // over silently.
    if (!family) {
        prompts().warning(this, QStringLiteral("Font Error"),
                          QStringLiteral("Failed to load font: ") + QFileInfo(font_path).fileName());
        return;
    }
    if (family->isEmpty())
        return;
    // The first text's size goes to all of them, so a mixed selection ends up at one size. A font
    // sized in pixels reports -1 points, and the default of 12 then stays.
    double size = TEXT_POINT_SIZE;
    if (const auto* dynamic = dynamic_cast<const DynamicTextItem*>(texts.first()))
        size = dynamic->font_size;
    else if (const double points = static_cast<const TextItem*>(texts.first())->font().pointSizeF(); points > 0)
        size = points;
    for (QGraphicsItem* item : texts) {
        if (auto* dynamic = dynamic_cast<DynamicTextItem*>(item)) {
            // The size is handed on uncut here, while the other branch keeps whole points only:
            // 10.5 becomes 10 there.
            dynamic->set_font(*family, size);
        } else {
            QFont font(*family);
            font.setPointSize(int(size));
            static_cast<TextItem*>(item)->setFont(font);
        }
    }
    // A new font changes the size of the texts, so the handles are placed again.
    if (canvas->selection_handler())
        canvas->selection_handler()->update_handles();
    // Reached only after the font has loaded, so a broken file never becomes the font for new
    // text.
    last_font_path = font_path;
    if (color_panel && color_panel->fonts_browser())
        color_panel->fonts_browser()->highlight_family(*family);
}

void DrawMainWindow::sync_fonts_browser_to_selection()
{
    if (!color_panel || !color_panel->fonts_browser())
        return;
    const QList<QGraphicsItem*> texts = _selected_text_items();
    // Stays empty when no text is selected, and is passed on like that.
    QString family;
    if (!texts.isEmpty()) {
        if (const auto* dynamic = dynamic_cast<const DynamicTextItem*>(texts.first()))
            family = dynamic->font_family;
        else
            family = static_cast<const TextItem*>(texts.first())->font().family();
    }
    color_panel->fonts_browser()->highlight_family(family);
}

// With no font chosen yet, the design family is used. A chosen font that loads gives its own
// family, and one that no longer loads gives the application's font.
QFont DrawMainWindow::get_current_font() const
{
    if (!last_font_path)
        return QFont(DESIGN_TEXT_FAMILY, TEXT_POINT_SIZE);
    if (const std::optional<QString> family = font_browser_family(*last_font_path); family && !family->isEmpty())
        return QFont(*family, TEXT_POINT_SIZE);
    return QApplication::font();
}

// --- baking ------------------------------------------------------------------------------------

void DrawMainWindow::bake_all_transforms()
{
    // Items inside a group are left out, as their place depends on the parent.
    for (QGraphicsItem* item : scene->selectedItems())
        if (!item->parentItem() && dynamic_cast<BaseItem*>(item))
            bake_transform(item);
    // Gets every item of the scene, not just the baked ones, so a connector outside the selection
    // is updated as well.
    obj_manager->update_connections_for_items(scene->items());
    if (canvas->selection_handler())
        canvas->selection_handler()->update_handles();
    canvas->viewport()->update();
}

// Works on the whole scene regardless of selection. Groups are left out, and so are their children
// through the parent test, so a grouped item keeps its transform.
void DrawMainWindow::bake_all_but_groups()
{
    for (QGraphicsItem* item : scene->items())
        if (!item->parentItem() && item->type() != CUSTOM_GROUP_TYPE && dynamic_cast<BaseItem*>(item))
            bake_transform(item);
    obj_manager->update_connections_for_items(scene->items());
    if (canvas->selection_handler())
        canvas->selection_handler()->update_handles();
    canvas->viewport()->update();
}
