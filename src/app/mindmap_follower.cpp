#include "app/mindmap_follower.h"

#include "app/main_window.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QLoggingCategory>
#include <QTabWidget>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

bool MindmapFollower::showing() const
{
    MindmapTab* map = window_.mindmap_page();
    return map && window_.tabs()->currentWidget() == map;
}

void MindmapFollower::mark_changed()
{
    stale_ = true;
    if (showing()) {
        stale_ = false;
        window_.mindmap_page()->rebuild_in_stages();
    }
}

void MindmapFollower::follow_tab_change(QWidget* left, QWidget* entered)
{
    if (auto* map = qobject_cast<MindmapTab*>(left); map && left != entered)
        guarded(lcWindow(), "Storing the mind map's view failed", [map] { map->save_view_state_to_project(); });
    auto* map = qobject_cast<MindmapTab*>(entered);
    if (!map)
        return;
    if (std::exchange(stale_, false))
        map->rebuild_in_stages();
    // After the tab has shown, so the centring works on its laid-out view.
    QTimer::singleShot(0, map, [this] {
        if (const QModelIndex current = window_.outliner()->currentIndex(); current.isValid())
            focus_on(OutlinerModel::object_at(current));
    });
}

void MindmapFollower::follow_project_replaced()
{
    if (MindmapTab* map = window_.mindmap_page())
        map->_needs_view_restore = true;
    mark_changed();
}

void MindmapFollower::store_for_save()
{
    // Only a showing map has a view worth keeping: a hidden one stored its view when it was left,
    // and after an open it may not show the new project yet.
    if (showing()) {
        MindmapTab* map = window_.mindmap_page();
        guarded(lcWindow(), "Storing the mind map's view failed", [map] { map->save_view_state_to_project(); });
    }
    guarded(lcWindow(), "Pruning the mind map's places failed",
            [this] { prune_orphan_positions(context_.session().project()); });
}

void MindmapFollower::focus_on(const OutlineObject& object)
{
    MindmapTab* map = window_.mindmap_page();
    if (!map || map->_syncing_selection)
        return;
    // A hidden, stale map is not rebuilt for every outliner click: it focuses when it is entered.
    if (!showing() && stale_)
        return;
    guarded(lcWindow(), "Focusing the mind map failed", [&] { map->focus_model_obj(story_object_from(object)); });
}
