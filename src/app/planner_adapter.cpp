/*
 * Carries the planner's requests to the rest of the window: the outliner, the Writer, the
 * timeline, the mind map and the Atlas. Going to an object runs through the outliner, whose
 * current row decides what the Writer loads. Pages that may not exist are checked before they are
 * told of a change.
 */
#include "app/planner_adapter.h"
#include "atlas/inventory_app.h"

#include "app/main_window.h"
#include "app/mindmap_follower.h"
#include "app/outline_adapter.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/card_operations.h"
#include "session/studio_context.h"
#include "timeline/timeline_widget.h"
#include "writer/aggregate_view.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>
#include <QStatusBar>
#include <QTabWidget>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

CommandHost& PlannerAdapter::command_host() { return outline_; }

QTreeView* PlannerAdapter::outliner_view() { return window_.outliner(); }

void PlannerAdapter::show_status_message(const QString& text, int timeout_ms)
{
    window_.statusBar()->showMessage(text, timeout_ms);
}

QWidget* PlannerAdapter::planner_dialog_parent() { return &window_; }

std::shared_ptr<Scene> PlannerAdapter::writer_current_scene() const
{
    return window_.components().writer.current_scene();
}

void PlannerAdapter::navigate_to_outliner_object(const OutlineObject& object)
{
    OutlinerTreeView* outliner = window_.outliner();
    // An empty object or a missing outliner leaves the selection and the shown tab as they are.
    if (std::holds_alternative<std::monostate>(object) || !outliner)
        return;
    const QModelIndex index = window_.context().outliner_model()._find_index(object);
    // An object without a row in the tree is only logged, and the user stays on the current tab.
    if (!index.isValid()) {
        qCDebug(lcWindow).noquote() << "navigate_to_outliner_object: no outliner item for" << outline_name(object);
        return;
    }
    // Walks from the row's parent up to the top level, where the parent index becomes invalid. The
    // row itself is not expanded.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        outliner->expand(ancestor);
    // Making another row current loads it into the Writer; a row the planner had made current
    // already is loaded as the Writer's tab is shown. Row first, tab second: the Writer loads
    // only the row gone to.
    outliner->setCurrentIndex(index);
    outliner->scrollTo(index);
    window_.tabs()->setCurrentWidget(window_.tab_page(QStringLiteral("writer")));
    // Comes last, when the row is current and the Writer's tab is in front.
    window_.components().writer.reveal_current_scene();
}

// Unlike a move in the outliner, which only marks the map stale, this rebuilds a showing map at
// once.
void PlannerAdapter::_mark_bubbles_changed() { mindmap_.mark_changed(); }

void PlannerAdapter::planner_refreshed()
{
    WriterController& writer = window_.components().writer;
    // The continuous view is rebuilt only while it is shown; the timeline below is told whenever
    // its page exists.
    if (AggregateView* view = writer.aggregate_view(); view && writer.continuous_view_shown())
        view->rebuild_if_active();
    if (TimelineWidget* timeline = window_.timeline_page())
        timeline->follow_planner_refresh();
}

void PlannerAdapter::sync_index_cards_text(const OutlineObject& object)
{
    window_.components().writer._sync_index_cards_text(object);
}

void PlannerAdapter::planner_edit_card(const std::shared_ptr<Card>& card)
{
    window_.components().card_operations.edit_card(card);
}

void PlannerAdapter::open_source_item(const QString& album, const QString& item_id)
{
    window_.open_source_item(album, item_id);
}

void PlannerAdapter::atlas_cards_changed()
{
    // Without an Atlas page there is nothing to update, so the card edit passes without effect
    // here.
    if (InventoryApp* atlas = window_.atlas_page())
        guarded(lcWindow(), "Atlas: following a card edit failed:", [atlas] { atlas->follow_card_edit(); });
}
