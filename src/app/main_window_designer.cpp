// The window's side of the Designer: designer templates applied from the File menu.
#include "app/main_window.h"

#include "app/designer_tab_host.h"
#include "app/outline_adapter.h"
#include "designer/designer_templates_picker.h"
#include "outline/outliner_model.h"
#include "publishing/publisher_widget.h"
#include "session/project_session.h"

#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int TEMPLATE_MESSAGE_MS = 5000;
// The Publisher reloads the template's settings at once and once more after its own deferred
// loading, which would otherwise bring back what it held.
constexpr int PUBLISHER_RELOAD_AGAIN_MS = 150;

}  // namespace

void MainWindow::import_designer_template()
{
    const std::optional<AppliedDesignerTemplate> applied = ::import_designer_template(this, &session_->project());
    if (!applied)
        return;
    if (applied->replaced_designer_book) {
        outliner_model_->build_tree();
        outline_adapter_->refresh_planner();
    }
    designer_tab_host_->take_template_design();
    if (PublisherWidget* publisher = publisher_page(); publisher && applied->replaced_publisher_settings) {
        publisher->forget_stashed_panels();
        QTimer::singleShot(0, publisher, &PublisherWidget::load_settings_from_project);
        QTimer::singleShot(PUBLISHER_RELOAD_AGAIN_MS, publisher, &PublisherWidget::load_settings_from_project);
    }
    session_->mark_project_changed();
    statusBar()->showMessage(tr("Designer Template imported."), TEMPLATE_MESSAGE_MS);
}

void MainWindow::refresh_current_dynamic_texts() { designer_tab_host_->refresh_dynamic_texts(); }
