/*
 * These free functions carry a new item from a tool's press to its release. begin_creation puts it
 * in the scene and pushes an AddCommand; afterwards the item is either registered on a layer and
 * handed to the Select tool, or taken out again by cancel_creation or discard_creation. The
 * functions keep no state: the scene, the window and the undo stack are reached through the view.
 * Calling off a creation undoes the latest step, so a tool must push nothing between
 * begin_creation and that call.
 */
#include "designer/tool_creation.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_assets.h"
#include "designer/designer_commands.h"
#include "designer/designer_log.h"
#include "designer/draw_main_window.h"

#include <QGraphicsScene>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>

QCursor tool_cursor(const QString& file_name, int hot_x, int hot_y)
{
    const QPixmap pixmap(_resource({QStringLiteral("cursors"), file_name}));
    return pixmap.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pixmap, hot_x, hot_y);
}

void begin_creation(CanvasView& view, QGraphicsItem& item, bool stack_on_top)
{
    DrawMainWindow& window = view.designer_window();
    if (auto* design = dynamic_cast<BaseItem*>(&item))
        design->mode = window.mode;
    // The item joins the scene before its step is pushed; push() runs the step's redo at once, so
    // that first redo meets an item that is already in the scene.
    view.scene()->addItem(&item);
    if (stack_on_top && window.content_manager)
        item.setZValue(window.content_manager->peek_next_z());
    if (QUndoStack* stack = view.undo_stack())
        stack->push(new AddCommand(&item, *view.scene()));
}

void register_on_release_layer(CanvasView& view, QGraphicsItem& item)
{
    DrawMainWindow& window = view.designer_window();
    ContentManager* contents = window.content_manager;
    const ContentRecord* content = contents ? contents->current_content() : nullptr;
    if (!content)
        return;
    // Stays empty when the content has no layers. With layers a and b, a chosen b gives b, while a
    // chosen c, or no colour panel, gives a.
    std::optional<QString> layer;
    if (!content->layers.isEmpty()) {
        const QString chosen = window.color_panel ? window.color_panel->selected_layer_id() : QString();
        const bool in_content = std::any_of(content->layers.cbegin(), content->layers.cend(),
                                            [&](const LayerRecord& record) { return record.id == chosen; });
        layer = in_content ? chosen : content->layers.first().id;
    }
    // A refused registration is only logged: the item stays in the scene and its step stays on the
    // stack.
    try {
        contents->add_managed_item(&item, layer);
    } catch (const ContentRegistrationError& e) {
        qCWarning(lcDesigner).noquote() << "A new item found no layer:" << e.what();
    }
}

void hand_over_to_select(CanvasView& view, QGraphicsItem& item)
{
    // Qt ignores setSelected() on an item that is hidden or not selectable, so both are settled
    // before the selection below.
    item.setVisible(true);
    item.setFlag(QGraphicsItem::ItemIsSelectable, true);
    view.set_tool(std::make_unique<SelectTool>());
    view.scene()->clearSelection();
    item.setSelected(true);
    view.on_selection_changed();
}

void cancel_creation(CanvasView& view, QGraphicsItem& item)
{
    if (item.scene())
        item.scene()->removeItem(&item);
    if (QUndoStack* stack = view.undo_stack())
        stack->undo();  // the step holds the item from here on
    else
        delete &item;
}

void show_tool_status(CanvasView& view, const QString& text, int timeout_ms)
{
    auto* shown_window = qobject_cast<QMainWindow*>(view.window());
    QMainWindow& target = shown_window ? *shown_window : static_cast<QMainWindow&>(view.designer_window());
    target.statusBar()->showMessage(text, timeout_ms);
}

void discard_creation(CanvasView& view, QGraphicsItem& item)
{
    QUndoStack* stack = view.undo_stack();
    // index() counts the steps done, so with an index of 3 the latest one is command(2). command()
    // hands out a const pointer, hence the cast.
    if (stack && stack->index() > 0)
        if (const auto* step = dynamic_cast<const AddCommand*>(stack->command(stack->index() - 1)))
            const_cast<AddCommand*>(step)->setObsolete(true);  // an obsolete step leaves the stack when undone
    cancel_creation(view, item);
}
