// The canvas's right-button menu: clipboard, Sources paste, boolean, stacking, alignment, lock,
// layer and delete entries for what is under the pointer and selected.
#include "designer/canvas_view.h"

#include "designer/base_item.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/designer_host.h"
#include "designer/designer_item_types.h"
#include "designer/draw_main_window.h"
#include "designer/object_manager.h"
#include "designer/sidebar_contents_panel.h"
#include "model/source_items.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// These labels are compared with the bar actions' texts, so a label changed on one side only makes
// its entry vanish from the menu without a message.
const QStringList CLIPBOARD_ACTIONS{QStringLiteral("Copy"), QStringLiteral("Cut"), QStringLiteral("Duplicate")};
const QStringList BOOLEAN_ACTIONS{QStringLiteral("Glue"), QStringLiteral("Slice")};
const QStringList ORDER_ACTIONS{QStringLiteral("To Front"), QStringLiteral("Forward"), QStringLiteral("Backward"),
                                QStringLiteral("To Back")};
const QStringList ALIGN_ACTIONS{QStringLiteral("Align Left"),        QStringLiteral("Align Right"),
                                QStringLiteral("Align Top"),         QStringLiteral("Align Bottom"),
                                QStringLiteral("Center Horizontal"), QStringLiteral("Center Vertical")};

// The object bar's visible actions of those names, in the order given.
QList<QAction*> bar_actions(const ObjectManager& bar, const QStringList& names)
{
    // Only visibility is tested, so a disabled action is listed too and appears greyed out.
    QList<QAction*> found;
    for (const QString& name : names)
        for (QAction* action : bar.actions())
            if (action->text() == name && action->isVisible())
                found.append(action);
    return found;
}

// The menu shows the bar's own QAction objects without owning them, so their enabled state and
// handlers are shared with the bar. An empty group adds no stray separator.
void add_group(QMenu& menu, const QList<QAction*>& actions)
{
    if (actions.isEmpty())
        return;
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addActions(actions);
}

// A section of entries made here, after a separator when the menu holds anything already.
void open_section(QMenu& menu)
{
    if (!menu.isEmpty())
        menu.addSeparator();
}

}  // namespace

// Settles the selection first, then adds each section only if it has something to offer. Returns
// null when no section applies, so the caller must check before showing the menu.
std::unique_ptr<QMenu> CanvasView::build_context_menu(const QPoint& view_pos, Qt::KeyboardModifiers modifiers)
{
    QGraphicsItem* under = itemAt(view_pos);
    // An anchor stands for the item it belongs to.
    if (under && under->type() == ANCHOR_ITEM_TYPE)
        under = under->parentItem();
    // Pointing at an unselected item selects it alone, so that the entries act on what was
    // clicked. An item already selected keeps the whole selection, as does holding Shift or
    // clicking empty canvas.
    if (under && (under->flags() & QGraphicsItem::ItemIsSelectable) && !under->isSelected()
        && !(modifiers & Qt::ShiftModifier))
        _select_only(under);

    // Must be read after the selection above may have changed.
    QList<QGraphicsItem*> selection = _selection_without_grips();
    selection.removeIf([](const QGraphicsItem* item) { return item->type() == ANCHOR_ITEM_TYPE; });
    const bool designer_mode = window_.mode == DESIGNER_MODE;
    ObjectManager& bar = *window_.obj_manager;
    auto menu = std::make_unique<QMenu>(this);

    if (!selection.isEmpty())
        add_group(*menu, bar_actions(bar, CLIPBOARD_ACTIONS));
    if (!window_.clipboard.is_empty()) {
        open_section(*menu);
        // Worked out now and captured by value, because the pointer will have moved by the time
        // the entry is chosen.
        const QPointF target = mapToScene(view_pos);
        menu->addAction(QStringLiteral("Paste"), this, [&bar, target] { bar.paste_selected(target); });
        menu->addAction(QStringLiteral("Paste in Place"), this, [&bar] { bar.paste_in_place(); });
    }
    const qsizetype sources = window_.main_window ? window_.main_window->sources_clipboard().size() : 0;
    if (sources > 0) {
        open_section(*menu);
        const QString text =
            sources > 1 ? QStringLiteral("Paste from Sources (%1)").arg(sources) : QStringLiteral("Paste from Sources");
        const QPointF target = mapToScene(view_pos);
        menu->addAction(text, this, [this, target] { paste_from_sources(target); });
    }
    // True for an empty selection as well, hence the separate size test below.
    const bool all_polygons = std::all_of(selection.cbegin(), selection.cend(),
                                          [](const QGraphicsItem* item) { return item->type() == POLYGON_ITEM_TYPE; });
    if (selection.size() >= 2 && all_polygons && designer_mode)
        add_group(*menu, bar_actions(bar, BOOLEAN_ACTIONS));
    if (!selection.isEmpty()) {
        add_group(*menu, bar_actions(bar, ORDER_ACTIONS));
        const QList<QAction*> align = bar_actions(bar, ALIGN_ACTIONS);
        if (!align.isEmpty()) {
            open_section(*menu);
            menu->addMenu(QStringLiteral("Align"))->addActions(align);
        }
    }

    QList<BaseItem*> design_items;
    // BaseItem is a mixin beside the Qt class, so a dynamic cast is needed to reach it; selected
    // items without it are left out of the lock and layer sections.
    for (QGraphicsItem* item : std::as_const(selection))
        if (auto* design = dynamic_cast<BaseItem*>(item))
            design_items.append(design);
    const bool any_locked =
        std::any_of(design_items.cbegin(), design_items.cend(), [](const BaseItem* item) { return item->locked; });
    // The emptiness test is needed because all_of holds for an empty list. With one locked item
    // out of three, any_locked is true and all_locked false, so both Lock and Unlock are offered.
    const bool all_locked =
        !design_items.isEmpty()
        && std::all_of(design_items.cbegin(), design_items.cend(), [](const BaseItem* item) { return item->locked; });
    if (!design_items.isEmpty()) {
        open_section(*menu);
        // The list is captured by copy because the entries run after this function has returned.
        // It holds plain pointers, so the items must still exist when an entry is triggered.
        const auto set_locked = [this, design_items](bool locked) {
            for (BaseItem* item : design_items)
                item->locked = locked;
            // Changing a lock does not change the scene's selection, so Qt sends no selection
            // signal and the handler is called by hand.
            last_selection_.clear();
            on_selection_changed();
            window_.update_lock_button_now();
            viewport()->update();
        };
        if (!all_locked)
            menu->addAction(QStringLiteral("Lock"), this, [set_locked] { set_locked(true); });
        if (any_locked)
            menu->addAction(QStringLiteral("Unlock"), this, [set_locked] { set_locked(false); });
    }

    ContentRecord* content = window_.content_manager->current_content();
    if (designer_mode && content && !design_items.isEmpty()) {
        open_section(*menu);
        QMenu* layers = menu->addMenu(QStringLiteral("Set Layer"));
        // The group makes the entries mutually exclusive and is deleted with the submenu.
        auto* group = new QActionGroup(layers);
        std::optional<QString> shared;
        for (qsizetype i = 0; i < design_items.size(); ++i) {
            const std::optional<ContentTag> tag = content_tag(*design_items[i]->graphics_item());
            const QString layer = tag ? tag->layer_id : QString();
            // Stays set only while every item so far has the same layer; once empty it stays
            // empty. Layers A, A, B, A give A, A, none, none, and then no entry is checked. An
            // untagged item counts as having an empty layer id.
            shared = i == 0 || (shared && *shared == layer) ? std::optional<QString>(layer) : std::nullopt;
        }
        for (const LayerRecord& layer : std::as_const(content->layers)) {
            QAction* action = layers->addAction(layer.name);
            action->setCheckable(true);
            action->setChecked(shared && *shared == layer.id);
            group->addAction(action);
            // The id is copied for the handler, which must not hold a reference into the content's
            // layer list.
            const QString layer_id = layer.id;
            connect(action, &QAction::triggered, this,
                    [this, layer_id] { move_selection_to_layer(window_, layer_id); });
        }
    }
    if (!selection.isEmpty()) {
        open_section(*menu);
        QAction* remove = menu->addAction(QStringLiteral("Delete"), this, &CanvasView::delete_selected);
        remove->setShortcut(QKeySequence::Delete);
    }
    if (menu->isEmpty())
        return nullptr;
    return menu;
}
