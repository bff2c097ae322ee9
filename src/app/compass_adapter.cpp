/*
 * Answers the compass from the planner host and the window, keeping no state beyond the two
 * references.
 */
#include "app/compass_adapter.h"

#include "app/main_window.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "planning/planner_tab.h"

bool CompassAdapter::card_passes_planner_filter(const Card& card)
{
    // Looked up on every call, so the filter counts as soon as the tab is built.
    const PlannerTab* planner = planner_.tab();
    return !planner || planner->timeline_filter->matches(card);
}

void CompassAdapter::mark_planner_dirty() { planner_.mark_board_stale(); }

bool CompassAdapter::compass_has_sources_tab() const { return window_.tab_page(QStringLiteral("sources")) != nullptr; }

void CompassAdapter::open_source_item(const QString& album, const QString& item_id)
{
    window_.open_source_item(album, item_id);
}
