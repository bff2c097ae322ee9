// Pasting what the Sources tab copied: images and notes, laid out as a grid centred on the
// clicked point, added as one undo step and registered on the sidebar's layer.
#include "designer/canvas_view.h"

#include "designer/base_item.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/designer_host.h"
#include "designer/designer_log.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_item.h"
#include "designer/sources_paste.h"
#include "model/source_items.h"

#include <QUndoStack>

namespace {

// Closes the macro however the paste ends.
class MacroScope {
public:
    // A macro left open would swallow every later command into this undo step, so the destructor
    // closes it even when an exception leaves the block.
    MacroScope(QUndoStack& stack, const QString& text) : stack_(stack) { stack_.beginMacro(text); }
    ~MacroScope() { stack_.endMacro(); }
    MacroScope(const MacroScope&) = delete;
    MacroScope& operator=(const MacroScope&) = delete;

private:
    QUndoStack& stack_;
};

}  // namespace

void CanvasView::paste_from_sources(const QPointF& scene_point)
{
    if (!window_.main_window || !undo_stack_)
        return;
    PastedSources pasted = build_sources_paste_items(window_.main_window->sources_clipboard());
    if (pasted.items.empty())
        return;
    // Plain pointers are collected first because the loop below gives up the owning ones, while
    // the final selection still needs the items.
    QList<QGraphicsItem*> graphics;
    for (const std::unique_ptr<BaseItem>& item : pasted.items)
        graphics.append(item->graphics_item());
    arrange_pasted_items(graphics, scene_point);

    const QString layer = window_.color_panel ? window_.color_panel->selected_layer_id() : QString();
    {
        const MacroScope macro(*undo_stack_, QStringLiteral("Paste from Sources (%1)").arg(graphics.size()));
        for (std::unique_ptr<BaseItem>& owned : pasted.items) {
            BaseItem* item = owned.release();
            item->mode = window_.mode;
            // The scene takes ownership here, right after the release. The push that follows calls
            // the command's redo at once, with the item already in the scene.
            scene()->addItem(item->graphics_item());
            undo_stack_->push(new AddCommand(item->graphics_item(), *scene()));
            // Caught per item, so one failed registration leaves that item on the canvas and the
            // rest still get pasted.
            try {
                window_.content_manager->add_managed_item(
                    item->graphics_item(), layer.isEmpty() ? std::nullopt : std::optional<QString>(layer));
            } catch (const ContentRegistrationError& e) {
                qCWarning(lcDesigner).noquote() << "A pasted item found no layer:" << e.what();
            }
        }
    }
    // Notes are refreshed before they are fitted; a failed refresh is logged and the fitting still
    // runs.
    if (!pasted.notes.isEmpty()) {
        try {
            window_.refresh_dynamic_text();
        } catch (const std::exception& e) {
            qCWarning(lcDesigner).noquote() << "The pasted notes were not refreshed:" << e.what();
        }
        for (DynamicTextItem* note : std::as_const(pasted.notes))
            fit_pasted_note(*note);
    }
    // Leaves exactly the pasted items as the ones selected here, replacing the earlier selection.
    scene()->clearSelection();
    for (QGraphicsItem* item : std::as_const(graphics))
        item->setSelected(true);
}
