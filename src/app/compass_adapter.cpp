#include "app/compass_adapter.h"

#include "app/main_window.h"
#include "model/app_settings.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "planning/planner_tab.h"
#include "session/studio_context.h"

int CompassAdapter::words_per_page() const { return context_.settings().words_per_page(); }

bool CompassAdapter::card_passes_planner_filter(const Card& card)
{
    const PlannerTab* planner = planner_.tab();
    return !planner || planner->timeline_filter->matches(card);
}

void CompassAdapter::mark_planner_dirty() { planner_.mark_board_stale(); }

bool CompassAdapter::compass_has_sources_tab() const { return window_.tab_page(QStringLiteral("sources")) != nullptr; }

void CompassAdapter::open_source_item(const QString& album, const QString& item_id)
{
    window_.open_source_item(album, item_id);
}
