// The window's side of the exchange with other programs: the Word, Fountain and Final Draft
// importers and the book they add, and the Final Draft export.
#include "app/main_window.h"

#include "app/importer_adapter.h"
#include "app/outline_adapter.h"
#include "app/window_chrome.h"
#include "interchange/fdx_export.h"
#include "interchange/fdx_importer.h"
#include "interchange/fountain_importer.h"
#include "interchange/word_importer.h"
#include "model/imported_book_command.h"
#include "platform/prompts.h"
#include "session/project_session.h"

#include <QStatusBar>
#include <QUndoStack>

namespace {

constexpr int IMPORTED_MESSAGE_MS = 5000;

}  // namespace

void MainWindow::launch_importer(ImporterWindow* importer)
{
    importer->set_host(importer_adapter_.get());
    connect(importer, &ImporterWindow::book_imported, this,
            [this, undo_text = importer->undo_text()](const std::shared_ptr<Book>& book) {
                add_imported_book(book, undo_text);
            });
    apply_frameless_titlebar(importer, false, false);
    importer->show();
    // Typed keys, Escape among them, go to the new window also where no window manager hands it
    // the focus.
    importer->raise();
    importer->activateWindow();
}

void MainWindow::launch_word_importer() { launch_importer(new WordImporter(this)); }

void MainWindow::launch_fountain_importer() { launch_importer(new FountainImporter(this)); }

void MainWindow::launch_fdx_importer() { launch_importer(new FinalDraftImporter(this)); }

void MainWindow::add_imported_book(std::shared_ptr<Book> book, const QString& undo_text)
{
    if (!book) {
        prompts().critical(this, tr("Import Error"), tr("Invalid book object received."));
        return;
    }
    session_->undo_stack().push(new AddImportedBookCommand(*outline_adapter_, book, undo_text));
    session_->update_window_title();
    statusBar()->showMessage(tr("Imported: %1").arg(book->name), IMPORTED_MESSAGE_MS);
}

void MainWindow::export_final_draft()
{
    session_->commit_pending_edits();
    export_fdx(session_->project(), this, session_->_dialog_start_folder());
}
