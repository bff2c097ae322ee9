// The Publisher's PDF runs: Publish PDF and Quick Publish. Each asks for the file, copies what its
// document needs from the project (the GUI thread's only share, besides a designer cover), and
// hands building, rendering and writing to a runnable on the global thread pool, whose reports
// come back queued through the run's signal carrier.
#include "publishing/publisher_widget.h"

#include "model/project.h"
#include "platform/prompts.h"
#include "publishing/designer_cover.h"
#include "publishing/mode_panel.h"
#include "publishing/paged_preview.h"
#include "publishing/publish_folder.h"
#include "publishing/publish_progress.h"
#include "publishing/publish_scope.h"
#include "publishing/publish_snapshot.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_signals.h"
#include "publishing/publisher_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

namespace {

const QString PDF_SUFFIX = QStringLiteral("pdf");

}  // namespace

void PublisherWidget::set_pdf_render(PdfRender render)
{
    // The preview is given the function first; after the move below, `render` no longer holds
    // anything to pass on.
    paged_preview_->set_pdf_render(render);
    pdf_render_ = std::move(render);
}

void PublisherWidget::publish_pdf()
{
    // Leaves without a message, before a path is asked for or the bar starts.
    if (content_type() == DESIGNED_BOOK)
        return;
    const QString path = _ask_pdf_path(tr("Save PDF"), QString());
    if (path.isEmpty())
        return;
    _start_publish_progress(tr("Publishing PDF…"));
    try {
        window_.commit_pending_edits();
        const std::shared_ptr<Book> book = _book_to_publish();
        // The book and settings are fixed at this moment; `job.build` later works from this
        // snapshot on the worker, not from the widget.
        const PublishSnapshot snapshot = _snapshot(book ? publishing_copy(*book) : nullptr);
        PdfWriteJob job;
        job.output_path = path;
        // Drawn here rather than inside `job.build`, so it is ready before the worker starts.
        // Without a mode panel the reference is empty. `job.notes` is filled by reference and must
        // therefore be written before the job is moved away below.
        job.cover_pdf_bytes = _designer_cover_pdf(panel_ ? covers_.value(panel_->mode_key()) : QString(), job.notes);
        job.build = [snapshot] { return get_combined_content(snapshot.request); };
        // Publish PDF and Quick Publish keep separate carriers, so starting one does not replace
        // the carrier of the other.
        _start_pdf_write(std::move(job), publish_signals_);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "PDF publish failed:" << e.what();
        _on_publish_error(QString::fromUtf8(e.what()));
    }
}

// Publishes only `selection`, in the mode named by `kind`. The tab is switched to that mode for
// the duration of the call, the scope is collected, the file is asked for, and the snapshot is
// taken while the mode is still switched. The switch back comes as the function is left.
void PublisherWidget::quick_publish_pdf(const StoryObject& selection, const QString& kind)
{
    QWidget* parent = window_.publisher_dialog_parent();
    // Lowered once, so that "Screenplay" and "screenplay" choose the same mode.
    const QString kind_key = kind.toLower();
    if (kind_key != QLatin1StringView("ebook") && kind_key != QLatin1StringView("screenplay")) {
        prompts().warning(parent, tr("Quick Publish"),
                          tr("Quick Publish only supports Book (Quick Publish) and Script (Screenplay) modes."));
        return;
    }
    const bool script = kind_key == QLatin1StringView("screenplay");
    // The writer sees the settings the run takes while choosing the file; the tab then goes back
    // to the mode and paper it showed, whatever happens.
    const QString shown = content_type();
    // Remembered apart from the mode, because the way back has to set both.
    const QString paper = paper_box_->currentText();
    const QString target = script ? SCREENPLAY : QUICK_PUBLISH;
    if (shown != target)
        guarded(lcPublisher(), "Quick Publish could not show its mode:",
                [&] { _switch_content_type_quietly(target); });
    // Runs on every way out: the early returns, the normal end and the rethrow. It reads `shown`
    // and `paper` by reference, so it must stay declared after them.
    const auto restore = qScopeGuard([&] {
        // Nothing is switched when mode and paper are already as they were, for example when the
        // tab showed the target mode from the start.
        if (content_type() != shown || paper_box_->currentText() != paper)
            guarded(lcPublisher(), "Quick Publish could not go back to the mode shown:",
                    [&] { _switch_content_type_quietly(shown, paper); });
    });

    // Stands outside the `try` below: the bar has not started yet, so an exception here can go
    // straight to the caller.
    window_.commit_pending_edits();
    const PublishScope scope =
        _qp_collect_acts_chapters_scenes(window_.publisher_project(), selection, _book_to_publish());
    // Checked before the file dialog, so that nobody picks a file for a document without content.
    if (scope.isEmpty()) {
        prompts().information(parent, tr("Quick Publish"),
                              tr("Nothing to publish — the selection has no scenes with content (or all scenes are "
                                 "flagged as do-not-publish)."));
        return;
    }
    const QString path = _ask_pdf_path(tr("Quick Publish PDF"), quick_publish_file_name(selection));
    if (path.isEmpty())
        return;
    _start_publish_progress(tr("Quick Publishing PDF…"));
    try {
        // Has to happen before the scope guard runs, because `_snapshot` collects the tab's
        // settings as they are at the time of the call.
        const PublishSnapshot snapshot = _snapshot(publishing_copy(scope));
        // Taken from the requested kind, not from the mode the tab shows, so the document follows
        // the request.
        const QuickPublishKind document_kind = script ? QuickPublishKind::Screenplay : QuickPublishKind::Book;
        PdfWriteJob job;
        job.output_path = path;
        job.build = [snapshot, document_kind] { return _build_quick_publish_html(snapshot.request, document_kind); };
        _start_pdf_write(std::move(job), quick_signals_);
    } catch (const std::exception& e) {
        // Only the bar is closed here. `_on_publish_error` is left out because it would show a
        // message of its own besides the caller's. Failures on the worker do arrive there.
        progress_->finish_error(QString::fromUtf8(e.what()));
        throw;  // the window's command tells the writer
    }
}

// Works out the book from the outliner's selection and the Writer's scene. The result can be null,
// which is why callers test it before copying.
std::shared_ptr<Book> PublisherWidget::_book_to_publish() const
{
    return _active_book(window_.publisher_project(), window_.outliner_selection(), window_.writer_current_scene());
}

// The folder of the last accepted file, shared by the PDF runs and the exports; the project's
// default folder serves until there is one.
QString PublisherWidget::_publish_folder() const
{
    return last_publish_folder_.isEmpty() ? default_publish_folder(window_.publisher_project()) : last_publish_folder_;
}

QString PublisherWidget::_ask_pdf_path(const QString& caption, const QString& file_name)
{
    // A name typed without an ending still becomes a PDF file.
    return _ask_output_path(caption, file_name, tr("PDF (*.pdf)"), [](const QString& path) {
        // "novel" becomes "novel.pdf"; a name that already has a suffix is left as typed.
        return QFileInfo(path).suffix().isEmpty() ? path + u'.' + PDF_SUFFIX : path;
    });
}

// Common file question of all runs. `complete` turns the typed name into the final one, and an
// empty result tells the caller to stop.
QString PublisherWidget::_ask_output_path(const QString& caption, const QString& file_name, const QString& filter,
                                          const std::function<QString(const QString&)>& complete)
{
    QWidget* parent = window_.publisher_dialog_parent();
    const QString folder = _publish_folder();
    const QString start = file_name.isEmpty() ? folder : QDir(folder).filePath(file_name);
    const QString typed = prompts().save_file_name(parent, caption, start, filter);
    if (typed.isEmpty())
        return typed;
    const QString path = complete(typed);
    // The dialog dealt with the typed name only. If "book" was completed to "book.pdf" and that
    // file exists, the writer has not yet been asked about it. No is the default, and any answer
    // but Yes gives up the run.
    if (path != typed && QFileInfo::exists(path)
        && prompts().question(parent, caption,
                              tr("A file with this name already exists:") + u'\n' + path + u'\n' + tr("Replace it?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return QString();
    // Reached only with an accepted path, so a cancelled dialog or a refused replacement leaves
    // the remembered folder as it was.
    last_publish_folder_ = QFileInfo(path).absolutePath();
    return path;
}

// Reads settings, label and project at the time of the call, so pending edits must be committed
// and the wanted mode shown beforehand. `book` may be null.
PublishSnapshot PublisherWidget::_snapshot(std::shared_ptr<Book> book)
{
    PublishSnapshot snapshot = publish_snapshot(window_.publisher_project(), std::move(book), collect_settings_dict(),
                                                window_.get_structure_label(QStringLiteral("Chapter")));
    snapshot.request.picture_store = picture_store_;
    return snapshot;
}

// Returns the cover's PDF bytes, or empty bytes when there is nothing to draw or drawing failed. A
// failure does not stop the run; it adds a note that `_on_publish_pdf_written` shows with the
// success message.
QByteArray PublisherWidget::_designer_cover_pdf(const QString& reference, QStringList& notes)
{
    // An image cover is the document's own first page; a designer reference without a page
    // names nothing to draw.
    const auto target = designer_cover_target(reference);
    if (!target)
        return {};
    const auto cover = _render_designer_cover_to_pdf(window_.designer_cover_source(), target->first, target->second);
    if (cover)
        return cover->pdf;
    qCWarning(lcPublisher) << "Cover PDF render failed; publishing without cover";
    notes.append(tr("The cover page from the Designer could not be drawn, so the PDF has no cover page."));
    return {};
}

// `carrier` refers to the caller's member, which is replaced by a new carrier here. The
// connections come first and the start last, so that no report can be sent before someone listens.
void PublisherWidget::_start_pdf_write(PdfWriteJob job, std::shared_ptr<PublisherSignals>& carrier)
{
    carrier = new_publisher_signals();
    connect(carrier.get(), &PublisherSignals::pdf_done, this, &PublisherWidget::_on_publish_pdf_written,
            Qt::QueuedConnection);
    connect(carrier.get(), &PublisherSignals::error, this, &PublisherWidget::_on_publish_error, Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(new PdfWriteWorker(std::move(job), pdf_render_, carrier));
}

void PublisherWidget::_start_publish_progress(const QString& action)
{
    // The estimate for the bar comes from the calibration, begun with the preview's current
    // sample. `_on_publish_pdf_written` completes it; a run that fails does not.
    progress_->start(action, calibration_.begin(paged_preview_->sample()));
}

void PublisherWidget::_on_publish_pdf_written(const QString& path, const QStringList& notes)
{
    calibration_.complete();
    progress_->finish_ok(path);
    const QString saved = tr("PDF saved:") + u'\n' + path;
    QWidget* parent = window_.publisher_dialog_parent();
    // What the document had to leave out is told with the success, never dropped silently.
    if (notes.isEmpty())
        prompts().information(parent, tr("Success"), saved);
    else
        prompts().warning(parent, tr("Success"), saved + QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n")));
    emit publish_finished(true);
}

// Common end of failed runs, whether the exports or `publish_pdf` caught an exception while
// preparing or a worker reported an error.
void PublisherWidget::_on_publish_error(const QString& message)
{
    progress_->finish_error(message);
    prompts().critical(window_.publisher_dialog_parent(), tr("Publish failed"), message);
    emit publish_finished(false);
}
