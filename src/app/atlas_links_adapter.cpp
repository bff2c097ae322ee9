/*
 * Gives the Atlas links the session's project, and turns a tag into a visit to the Atlas tab.
 */
#include "app/atlas_links_adapter.h"

#include "app/main_window.h"
#include "atlas/inventory_app.h"
#include "session/project_session.h"

#include <QTabWidget>

Project* AtlasLinksAdapter::atlas_project() { return &window_.session().project(); }

bool AtlasLinksAdapter::select_atlas_tag(const QString& tag)
{
    QTabWidget* tabs = window_.tabs();
    QWidget* page = window_.tab_page(QStringLiteral("atlas"));
    if (!tabs || !page || tabs->indexOf(page) < 0)
        return false;
    // The tab stays switched even when the selection below gives false.
    tabs->setCurrentWidget(page);
    InventoryApp* atlas = window_.atlas_page();
    return atlas && atlas->select_tag(tag);
}
