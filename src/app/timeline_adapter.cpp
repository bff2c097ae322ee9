/*
 * Passes the timeline's change reports on to the session and looks its colours up under the
 * current theme setting.
 */
#include "app/timeline_adapter.h"

#include "app/themes.h"
#include "model/app_settings.h"
#include "session/project_session.h"
#include "session/studio_context.h"

void TimelineAdapter::mark_project_changed() { context_.session().mark_project_changed(); }

QColor TimelineAdapter::theme_colour(const QString& role) const
{
    return custom_colour(context_.settings().string("theme"), role);
}
