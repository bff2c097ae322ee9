// The window's side of the Publisher: its page and Quick Publish from anywhere in the window.
#include "app/main_window.h"

#include "app/designer_tab_host.h"
#include "app/lazy_tabs.h"
#include "app/publisher_adapter.h"
#include "designed_book/designed_book_panel.h"
#include "session/project_session.h"
#include "publishing/publisher_commands.h"
#include "publishing/publisher_widget.h"

PublisherWidget* MainWindow::publisher_page() const { return qobject_cast<PublisherWidget*>(publisher_widget_); }

PublisherWidget* MainWindow::_make_publisher()
{
    // The tab's own stages load the project's settings; a tab needed at once runs them in a row.
    auto* publisher = new PublisherWidget(*publisher_adapter_, nullptr, StagedBuildMode::InStages);
    publisher->apply_preview_limits(read_preview_limits(settings_.values));
    designed_book_ = new DesignedBookPublishing(publisher, _designed_book_access());
    publisher->set_designed_book_mode(designed_book_);
    return publisher;
}

DesignedBookAccess MainWindow::_designed_book_access()
{
    return {.app_settings_file = [this] { return settings_.file_path(); },
            .project = [this]() -> const Project& { return session_->project(); },
            .outliner_selection = [this] { return publisher_adapter_->outliner_selection(); },
            .current_scene = [this] { return publisher_adapter_->writer_current_scene(); },
            .ensure_designer =
                [this] {
                    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(designer_tab_))
                        placeholder->materialize();
                    designer_tab_host_->import_pending_state();
                },
            .designer = [this]() -> DrawMainWindow* {
                DesignerWidget* designer = designer_tab_host_->widget();
                return designer ? &designer->draw_main() : nullptr;
            },
            .outliner_model = outliner_model_,
            .outliner_selection_model = outliner_selection_,
            .dialog_parent = [this]() -> QWidget* { return this; }};
}

void MainWindow::_stop_designed_book_run()
{
    if (designed_book_)
        designed_book_->run().stop();
}

PublisherWidget* MainWindow::_built_publisher_page()
{
    // The tab is built on demand rather than telling the writer to come back once it is.
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(publisher_widget_))
        placeholder->materialize();
    return publisher_page();
}

void MainWindow::run_quick_publish()
{
    designer_tab_host_->ensure_preview_fonts_flushed();
    quick_publish(*publisher_adapter_, _built_publisher_page());
}

void MainWindow::export_word_document() { ::export_word_document(*publisher_adapter_, _built_publisher_page()); }
