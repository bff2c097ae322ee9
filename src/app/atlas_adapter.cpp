#include "app/atlas_adapter.h"

#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "model/command_host.h"
#include "planning/planner_host.h"
#include "platform/guarded.h"
#include "timeline/timeline_widget.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void AtlasAdapter::atlas_tag_renamed()
{
    guarded(lcWindow(), "Atlas: the planner did not follow a tag rename:", [this] {
        window_.components().planner.commands().planner_refresh().refresh_planner();
    });
    if (TimelineWidget* timeline = window_.timeline_page())
        guarded(lcWindow(),
                "Atlas: the Timeline did not follow a tag rename:", [timeline] { timeline->refresh_from_project(); });
}

void AtlasAdapter::atlas_pictures_added()
{
    if (GalleryWidget* gallery = window_.gallery_page())
        gallery->load_gallery();
}
