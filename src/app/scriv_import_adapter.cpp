/*
 * Connects the Scrivener import to the window, the session and the settings. The book goes in
 * through the window with its undo text, while albums are edited in place and then shown by
 * load_gallery().
 */
#include "app/scriv_import_adapter.h"

#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "model/app_settings.h"
#include "session/project_session.h"
#include "session/studio_context.h"

void ScrivImportAdapter::add_imported_book(std::shared_ptr<Book> book, const QString& undo_text)
{
    window_.add_imported_book(std::move(book), undo_text);
}

ordered_json& ScrivImportAdapter::gallery_albums_for_edit()
{
    return context_.session().project().gallery_albums.edit();
}

void ScrivImportAdapter::load_gallery()
{
    // Filed without an undo step, so the project is marked changed here.
    context_.session().mark_project_changed();
    // The page can be null; the reload is then skipped, but the project is already marked changed.
    if (GalleryWidget* gallery = window_.gallery_page())
        gallery->load_gallery();
}

QString ScrivImportAdapter::dialog_start_folder() const { return context_.session()._dialog_start_folder(); }

QString ScrivImportAdapter::get_structure_label(const QString& internal_name) const
{
    return context_.settings().get_structure_label(internal_name);
}
