/*
 * Carries the Writer's requests to the main window, the outline adapter and the mind map follower.
 * It keeps nothing but references to these three, so they must outlive it. Apart from mirroring
 * the outliner's choice, which compares and updates the planner's selection, the methods read or
 * forward and leave the decisions to their targets.
 */
#include "app/writer_adapter.h"

#include "app/main_window.h"
#include "app/mindmap_follower.h"
#include "app/outline_adapter.h"
#include "app/tool_palette.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "platform/guarded.h"

#include <QLoggingCategory>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

QTreeView* WriterAdapter::outliner_view() { return window_.outliner(); }

IndexCardHost& WriterAdapter::index_card_host() { return outline_; }

// False as well while the window has no tab widget.
bool WriterAdapter::writer_tab_is_current() const
{
    const QTabWidget* tabs = window_.tabs();
    return tabs && tabs->currentWidget() == window_.tab_page(QStringLiteral("writer"));
}

bool WriterAdapter::writer_sidebar_wanted() const { return window_.tool_palette().workarea_btn->isChecked(); }

void WriterAdapter::mirror_outliner_choice(const OutlineObject& object)
{
    // The mind map follows first and outside the guarded block, so trouble in the planner cannot
    // keep it from moving.
    mindmap_.focus_on(object);
    PlannerHost& planner = window_.components().planner;
    guarded(lcWindow(), "Mirroring the outliner's choice into the planner failed", [&] {
        std::optional<std::pair<StoryObject, PlannerLevel>> choice;
        if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
            choice.emplace(StoryObject(*scene), PlannerLevel::Scene);
        else if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
            choice.emplace(StoryObject(*chapter), PlannerLevel::Chapter);
        // An object that is neither scene nor chapter leaves the planner's selection and scroll
        // position alone.
        if (!choice)
            return;
        const auto& [story_object, level] = *choice;
        // The selection is set only if it differs in count, object or level: two selected scenes
        // shrink to the chosen one, while a lone match is not set again.
        const QList<StoryObject> selected = planner.planner_selection_items();
        if (selected.size() != 1 || !planner.planner_is_selected(story_object)
            || planner.planner_selection_level() != level)
            planner.planner_set_single_selection(story_object, level);
        // The selection's mirror back into the outliner keeps the outliner's own signal from
        // scrolling the board, so the choice scrolls it here.
        planner._scroll_planner_to_object(story_object);
    });
}

bool WriterAdapter::planner_moves_outliner() const { return window_.components().planner._syncing_selection; }

void WriterAdapter::refresh_planner() { outline_.refresh_planner(); }

void WriterAdapter::refresh_current_dynamic_texts() { outline_.refresh_current_dynamic_texts(); }

CommandHost& WriterAdapter::command_host() { return outline_; }

void WriterAdapter::show_status_message(const QString& text, int timeout_ms)
{
    window_.statusBar()->showMessage(text, timeout_ms);
}
