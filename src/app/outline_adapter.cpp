/*
 * Passes requests from the outliner, the index cards, the Jotter and the story's commands on to
 * the window, its components and the studio context. It keeps no copy of the story: the model,
 * project and undo stack are looked up on each call. A move in the tree flows from the outliner's
 * model into the project, then to the planner and the mind map.
 */
#include "app/outline_adapter.h"

#include "app/main_window.h"
#include "app/mindmap_follower.h"
#include "model/app_settings.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/compass_controller.h"
#include "writer/compass_panel.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

QTreeView* OutlineAdapter::outliner_view() { return window_.outliner(); }

QString OutlineAdapter::get_structure_label(const QString& internal_name) const
{
    return context_.settings().get_structure_label(internal_name);
}

QUndoStack& OutlineAdapter::undo_stack() { return context_.undo_stack(); }

int OutlineAdapter::words_per_page() const { return context_.settings().words_per_page(); }

void OutlineAdapter::sync_after_outliner_move()
{
    qCDebug(lcWindow) << "Syncing project after outliner move";
    // The project must match the moved tree before the planner is refreshed for it.
    context_.outliner_model().rebuild_project_from_tree();
    planner_refresh_.refresh_planner_for_tree();
    // Marked stale, not changed: even a showing map waits until it is next entered.
    mindmap_.mark_stale();
}

void OutlineAdapter::refresh_current_dynamic_texts() { window_.refresh_current_dynamic_texts(); }

void OutlineAdapter::refresh_current_index_cards() { window_.components().writer.refresh_current_index_cards(); }

void OutlineAdapter::mark_planner_dirty() { window_.components().planner.mark_board_stale(); }

OutlinerModel& OutlineAdapter::outliner_model() { return context_.outliner_model(); }

void OutlineAdapter::mark_project_changed() { context_.session().mark_project_changed(); }

PendingEdits& OutlineAdapter::pending_edits() { return context_.session().pending_edits(); }

Project& OutlineAdapter::command_project() { return context_.session().project(); }

OutlineTree* OutlineAdapter::outline_tree() { return &context_.outliner_model(); }

std::function<void()> OutlineAdapter::keep_outliner_expansion()
{
    // The expanded rows are recorded now, so call this before changing the tree and run the
    // returned function afterwards. That function holds a reference to the editor, which must
    // outlive it.
    OutlineEditor& editor = window_.components().outline_editor;
    return [&editor, snapshot = editor.snapshot_expansion()] { editor.restore_expansion(snapshot); };
}

void OutlineAdapter::refresh_card_panel_for(const CardContainer& container)
{
    CompassController& compass = window_.components().compass;
    // Null when the container holds something other than a scene. The compass is rebuilt only if
    // its panel exists and shows this same scene.
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container);
    if (scene && compass.cards_panel && compass.cards_panel->scene() == *scene)
        compass.rebuild();
}
