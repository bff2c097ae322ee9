/*
 * Carries one import from the picker to the status bar. The picker works on the session's project;
 * the outliner, planner, designer and publisher are then brought up to date, and the project is
 * marked as changed after them.
 */
#include "app/designer_template_import.h"

#include "app/designer_tab_host.h"
#include "app/main_window.h"
#include "designer/designer_templates_picker.h"
#include "outline/outliner_model.h"
#include "planning/planner_host.h"
#include "publishing/publisher_widget.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int TEMPLATE_MESSAGE_MS = 5000;
// The Publisher reloads the template's settings at once and once more after its own deferred
// loading, which would otherwise bring back what it held.
constexpr int PUBLISHER_RELOAD_AGAIN_MS = 150;

}  // namespace

DesignerTemplateImport::DesignerTemplateImport(MainWindow& window, StudioContext& context, DesignerTabHost& designer)
    : QObject(&window), window_(window), context_(context), designer_(designer)
{
}

void DesignerTemplateImport::import_template()
{
    ProjectSession& session = context_.session();
    const std::optional<AppliedDesignerTemplate> applied = import_designer_template(&window_, &session.project());
    // With no template applied, nothing is refreshed and the project is not marked as changed.
    if (!applied)
        return;
    if (applied->replaced_designer_book) {
        context_.outliner_model().build_tree();
        window_.components().planner.commands().planner_refresh().refresh_planner();
    }
    designer_.take_template_design();
    if (PublisherWidget* publisher = window_.publisher_page(); publisher && applied->replaced_publisher_settings) {
        publisher->forget_stashed_panels();
        // Both reloads run from the event loop, not inside this call. The publisher is the context
        // of both timers, so if the page is deleted within the 150 ms, the pending reload goes
        // with it.
        QTimer::singleShot(0, publisher, &PublisherWidget::load_settings_from_project);
        QTimer::singleShot(PUBLISHER_RELOAD_AGAIN_MS, publisher, &PublisherWidget::load_settings_from_project);
    }
    session.mark_project_changed();
    window_.statusBar()->showMessage(tr("Designer Template imported."), TEMPLATE_MESSAGE_MS);
}
