/*
 * Creates the Designed Book mode and hands it callbacks, so that a run reads the window's state
 * when it needs it rather than when the mode is made. The QPointer to the mode clears itself when
 * the publisher deletes its child, so the two calls that end a run do nothing before make_mode()
 * or after that.
 */
#include "app/designed_book_adapter.h"

#include "app/designer_tab_host.h"
#include "app/publisher_adapter.h"
#include "designed_book/designed_book_panel.h"
#include "designed_book/designed_book_run.h"
#include "model/app_settings.h"
#include "session/project_session.h"

DesignedBookPublishing* DesignedBookAdapter::make_mode(QObject* publisher)
{
    mode_ = new DesignedBookPublishing(publisher, access());
    return mode_;
}

void DesignedBookAdapter::stop_run()
{
    if (mode_)
        mode_->run().stop();
}

void DesignedBookAdapter::end_run_for_closed_project()
{
    if (mode_)
        mode_->run().end_for_closed_project();
}

DesignedBookAccess DesignedBookAdapter::access() const
{
    // The callbacks hold a reference to parts_, so this adapter must outlive every access object
    // it gives out.
    const DesignedBookWindowParts& parts = parts_;
    return {.app_settings_file = [&parts] { return parts.settings.file_path(); },
            .project = [&parts]() -> const Project& { return parts.session.project(); },
            .outliner_selection = [&parts] { return parts.publisher.outliner_selection(); },
            .current_scene = [&parts] { return parts.publisher.writer_current_scene(); },
            .ensure_designer =
                [&parts] {
                    // The tab comes first because the import does nothing without a built page.
                    parts.build_designer_tab();
                    parts.designer_tab_host.import_pending_state();
                },
            .designer = [&parts]() -> DrawMainWindow* {
                DesignerWidget* designer = parts.designer_tab_host.widget();
                return designer ? &designer->draw_main() : nullptr;
            },
            .outliner_model = &parts.outliner_model,
            .outliner_selection_model = &parts.outliner_selection,
            .dialog_parent = [&parts]() -> QWidget* { return &parts.dialog_parent; }};
}
