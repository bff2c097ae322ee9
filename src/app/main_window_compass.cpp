// The window's side of the Writer's compass: the planner's card filter, the Sources tab, and the
// compass following card commands.
#include "app/main_window.h"

#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "planning/planner_tab.h"
#include "writer/compass_controller.h"
#include "writer/compass_panel.h"

#include <QLoggingCategory>
#include <QTabWidget>

Q_LOGGING_CATEGORY(lcWindowCompass, "app.compass")

bool MainWindow::card_passes_planner_filter(const Card& card)
{
    const PlannerTab* planner = planner_host_->tab();
    return !planner || planner->timeline_filter->matches(card);
}

bool MainWindow::compass_has_sources_tab() const { return gallery_widget_ != nullptr; }

void MainWindow::open_source_item(const QString& album, const QString& item_id)
{
    tabs_->setCurrentWidget(tab_page(QStringLiteral("sources")));
    // Choosing the folder and the item is the Sources tab's own; until it offers that, the jump
    // ends at the tab.
    qCDebug(lcWindowCompass) << "Sources tab shown for" << album << item_id;
}

void MainWindow::refresh_card_panel_for(const CardContainer& container)
{
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&container);
    if (scene && compass_->cards_panel && compass_->cards_panel->scene() == *scene)
        compass_->rebuild();
}
