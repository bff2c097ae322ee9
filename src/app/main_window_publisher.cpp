// The window's side of the Publisher: its page and Quick Publish from anywhere in the window.
#include "app/main_window.h"

#include "app/designer_tab_host.h"
#include "app/lazy_tabs.h"
#include "app/publisher_adapter.h"
#include "app/designed_book_adapter.h"
#include "designed_book/designed_book_panel.h"
#include "publishing/publisher_commands.h"
#include "publishing/publisher_widget.h"

PublisherWidget* MainWindow::publisher_page() const { return qobject_cast<PublisherWidget*>(publisher_widget_); }

PublisherWidget* MainWindow::_make_publisher()
{
    // The tab's own stages load the project's settings; a tab needed at once runs them in a row.
    auto* publisher = new PublisherWidget(*publisher_adapter_, nullptr, StagedBuildMode::InStages);
    publisher->apply_preview_limits(read_preview_limits(settings_.values));
    publisher->set_designed_book_mode(designed_book_adapter_->make_mode(publisher));
    return publisher;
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
