// The window's side of the mind map: building the Bubbles tab, rebuilding it when the story
// changed, its view stored on leaving the tab and at saves, and the outliner's choice focused on
// the canvas.
#include "app/main_window.h"

#include "app/tool_palette.h"
#include "outline/outliner_model.h"
#include "planning/card_operations.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void MainWindow::planner_edit_card(const std::shared_ptr<Card>& card) { card_operations_->edit_card(card); }

void MainWindow::sync_index_cards_text(const OutlineObject& object) { writer_->_sync_index_cards_text(object); }

MindmapTab* MainWindow::bubbles_page() const { return qobject_cast<MindmapTab*>(bubbles_tab_); }

MindmapTab* MainWindow::_make_bubbles_tab()
{
    auto* tab = new MindmapTab(*context_, *this, nullptr, StagedBuildMode::InStages);
    bubbles_dirty_ = false;
    return tab;
}

void MainWindow::_bubbles_follow_tab_change(QWidget* left, QWidget* entered)
{
    if (auto* bubbles = qobject_cast<MindmapTab*>(left); bubbles && left != entered)
        guarded(lcWindow(), "Storing the mind map's view failed", [bubbles] { bubbles->save_view_state_to_project(); });
    auto* bubbles = qobject_cast<MindmapTab*>(entered);
    if (!bubbles)
        return;
    if (std::exchange(bubbles_dirty_, false))
        bubbles->rebuild_in_stages();
    // After the tab has shown, so the centring works on its laid-out view.
    QTimer::singleShot(0, bubbles, [this] {
        if (const QModelIndex current = outliner_->currentIndex(); current.isValid())
            _focus_bubbles_on(OutlinerModel::object_at(current));
    });
}

void MainWindow::_bubbles_follow_project_replaced()
{
    if (MindmapTab* bubbles = bubbles_page())
        bubbles->_needs_view_restore = true;
    _mark_bubbles_changed();
}

void MainWindow::_bubbles_store_for_save()
{
    // Only a showing map has a view worth keeping: a hidden one stored its view when it was left,
    // and after an open it may not show the new project yet.
    if (MindmapTab* bubbles = bubbles_page(); bubbles && tabs_->currentWidget() == bubbles)
        guarded(lcWindow(), "Storing the mind map's view failed", [bubbles] { bubbles->save_view_state_to_project(); });
    guarded(lcWindow(), "Pruning the mind map's places failed",
            [this] { prune_orphan_positions(session_->project()); });
}

void MainWindow::_focus_bubbles_on(const OutlineObject& object)
{
    MindmapTab* bubbles = bubbles_page();
    if (!bubbles || bubbles->_syncing_selection)
        return;
    // A hidden, stale map is not rebuilt for every outliner click: it focuses when it is entered.
    if (tabs_->currentWidget() != bubbles && bubbles_dirty_)
        return;
    guarded(lcWindow(), "Focusing the mind map failed", [&] { bubbles->focus_model_obj(story_object_from(object)); });
}
