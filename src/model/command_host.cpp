/*
 * Brings the outliner and the planner up to date in a fixed order, with the expanded rows noted
 * while the old tree still stands.
 */
#include "model/command_host.h"

#include "model/model_log.h"
#include "model/outline_tree.h"
#include "platform/guarded.h"

void refresh_story_views(CommandHost& host, const QString& command, bool rebuild_outliner)
{
    const auto step = [&](const char* what, auto action) {
        guarded(lcModel(), qPrintable(command + QLatin1String(": ") + QLatin1String(what) + " failed"), action);
    };
    if (rebuild_outliner) {
        // Declared outside the steps because one fills it and another calls it. It stays empty,
        // and the restore does nothing, when the snapshot fails.
        std::function<void()> restore;
        step("outliner snapshot", [&] { restore = host.keep_outliner_expansion(); });
        step("outliner rebuild", [&] {
            if (OutlineTree* tree = host.outline_tree())
                tree->build_tree();
        });
        step("outliner restore", [&] {
            if (restore)
                restore();
        });
    }
    step("planner refresh", [&] { host.planner_refresh().refresh_planner(); });
}
