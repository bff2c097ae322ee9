/*
 * Passes the Atlas's requests on to the planner, the Timeline, the gallery, the card editor and
 * the Sources tab, looking each one up through the window at the time of the call.
 */
#include "app/atlas_adapter.h"

#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "model/command_host.h"
#include "planning/card_operations.h"
#include "planning/planner_host.h"
#include "platform/guarded.h"
#include "timeline/timeline_widget.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

void AtlasAdapter::atlas_tag_renamed()
{
    guarded(lcWindow(), "Atlas: the planner did not follow a tag rename:", [this] {
        window_.components().planner.commands().planner_refresh().refresh_planner();
    });
    // The Timeline page can be absent. Its refresh has a guard of its own, so that it is reported
    // separately from the planner's.
    if (TimelineWidget* timeline = window_.timeline_page())
        guarded(lcWindow(),
                "Atlas: the Timeline did not follow a tag rename:", [timeline] { timeline->refresh_from_project(); });
}

void AtlasAdapter::atlas_pictures_added()
{
    if (GalleryWidget* gallery = window_.gallery_page())
        gallery->load_gallery();
}

CommandHost& AtlasAdapter::command_host() { return window_.components().planner.commands(); }

void AtlasAdapter::atlas_edit_card(const std::shared_ptr<Card>& card, QWidget* anchor)
{
    window_.components().card_operations.edit_card(card, anchor);
}

void AtlasAdapter::atlas_open_source(const QString& folder, const QString& item_id)
{
    window_.open_source_item(folder, item_id);
}

SourceThumbnailCache* AtlasAdapter::atlas_source_thumbnails()
{
    GalleryWidget* gallery = window_.gallery_page();
    // Callers get null while there is no gallery page and have to test for it.
    return gallery ? &gallery->thumbnails() : nullptr;
}
