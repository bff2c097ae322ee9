// The Publisher's Word and Fountain exports. Each asks for the file, copies what its file needs
// from the project on the GUI thread, and hands building and writing to a runnable on the global
// thread pool, whose reports come back queued through the export's signal carrier.
#include "publishing/publisher_widget.h"

#include "model/project.h"
#include "platform/prompts.h"
#include "publishing/docx_book.h"
#include "publishing/fountain_text.h"
#include "publishing/publish_progress.h"
#include "publishing/publish_snapshot.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_signals.h"
#include "publishing/publisher_window.h"

#include <QThreadPool>

namespace {

// Both files are written in moments; the bar only shows that the run is under way.
constexpr double EXPORT_ESTIMATE_SECONDS = 2.0;

// `path` with `endings.first()` added unless it ends in one of `endings`, in any case.
QString with_ending(const QString& path, const QStringList& endings)
{
    // A name that already ends in one of `endings` comes back as typed: with {".fountain",
    // ".txt"}, "act.TXT" is kept, while "draft.v2" goes on to become "draft.v2.fountain".
    for (const QString& ending : endings)
        if (path.endsWith(ending, Qt::CaseInsensitive))
            return path;
    // `endings` must hold at least one entry, and its order matters, because the first one is the
    // default.
    return path + endings.first();
}

}  // namespace

void PublisherWidget::publish_docx()
{
    QWidget* parent = window_.publisher_dialog_parent();
    if (content_type() != QUICK_PUBLISH) {
        prompts().information(parent, tr("Word Export"), tr("Word export is available for Quick Publish only."));
        return;
    }
    const QString path = _ask_output_path(tr("Save Word Document"), QString(), tr("Word Document (*.docx)"),
                                          [](const QString& typed) { return with_ending(typed, {".docx"}); });
    // Empty means that the dialog was cancelled or the replacement refused. Leaving here, before
    // the bar starts, ends the call with no message and no `publish_finished`.
    if (path.isEmpty())
        return;
    progress_->start(tr("Exporting Word document…"), EXPORT_ESTIMATE_SECONDS);
    try {
        // Must come before the settings and the book are read, since the run works from what is
        // copied below.
        window_.commit_pending_edits();
        const ordered_json settings = collect_settings_dict();
        const std::shared_ptr<Book> book = _book_to_publish();
        const PublishSnapshot snapshot = _snapshot(book ? publishing_copy(*book) : nullptr);
        DocxBook job;
        job.project = snapshot.project;
        job.book = snapshot.request.book;
        // The page setup is read from the top level of the settings, the text settings from the
        // "ebook" object inside them.
        job.page = PageSetup::from_dict(settings);
        job.settings = QuickPublishSettings::from_dict(json_object(settings, "ebook"));
        job.typography = _docx_typography(job.settings, window_.ui_font_role());
        // The lambda holds `job` by value, because it runs on a pool thread after this function's
        // locals are gone.
        _start_file_export({[job](const QString& output) { _build_docx(job).save(output); }, path,
                            QStringLiteral("DOCX publish failed:")},
                           tr("Word document saved:"));
    } catch (const std::exception& e) {
        // Catches only what fails while preparing on this thread. A failure in the runnable
        // arrives through the carrier's `error` signal, and both ways end in `_on_publish_error`,
        // which also closes the bar started above.
        qCWarning(lcPublisher) << "DOCX publish failed:" << e.what();
        _on_publish_error(QString::fromUtf8(e.what()));
    }
}

void PublisherWidget::publish_fountain()
{
    QWidget* parent = window_.publisher_dialog_parent();
    if (content_type() != SCREENPLAY) {
        prompts().information(parent, tr("Fountain Export"),
                              tr("Fountain export is only available in Screenplay mode."));
        return;
    }
    const QString path = _ask_output_path(tr("Save Fountain File"), QString(),
                                          tr("Fountain (*.fountain);;Text (*.txt)"), [](const QString& typed) {
                                              // Either ending is accepted whichever filter was
                                              // picked; a name with neither gets ".fountain".
                                              return with_ending(typed, {".fountain", ".txt"});
                                          });
    if (path.isEmpty())
        return;
    progress_->start(tr("Exporting Fountain file…"), EXPORT_ESTIMATE_SECONDS);
    try {
        window_.commit_pending_edits();
        const ordered_json settings = collect_settings_dict();
        const std::shared_ptr<Book> book = _book_to_publish();
        // With no active book the copy stays null, and the text builder is then called with a null
        // pointer.
        const std::shared_ptr<const Book> copy = book ? publishing_copy(*book) : nullptr;
        const ScreenplaySettings screenplay = ScreenplaySettings::from_dict(json_object(settings, "screenplay"));
        // Capturing the shared pointer keeps the copied book alive while the worker reads it
        // through `copy.get()`.
        _start_file_export({[copy, screenplay](const QString& output) {
                                write_published_file(output, _build_fountain_text(copy.get(), screenplay).toUtf8());
                            },
                            path, QStringLiteral("Fountain publish failed:")},
                           tr("Fountain file saved:"));
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Fountain publish failed:" << e.what();
        _on_publish_error(QString::fromUtf8(e.what()));
    }
}

// Shared last step of both exports: `job` carries the writing function, the path and the log
// prefix, and `saved` is the sentence shown above the path on success.
void PublisherWidget::_start_file_export(FileExportJob job, const QString& saved)
{
    // Each run gets a new carrier, connected before the runnable starts, so that even a run that
    // ends at once finds its receivers in place.
    export_signals_ = new_publisher_signals();
    connect(
        export_signals_.get(), &PublisherSignals::file_written, this,
        [this, saved](const QString& written) { _on_file_exported(written, saved); }, Qt::QueuedConnection);
    // Queued delivery moves the report to this widget's thread, which the progress bar and message
    // boxes need.
    connect(export_signals_.get(), &PublisherSignals::error, this, &PublisherWidget::_on_publish_error,
            Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(new FileExportWorker(std::move(job), export_signals_));
}

void PublisherWidget::_on_file_exported(const QString& path, const QString& saved)
{
    // The bar is finished before the message opens, and `publish_finished` goes out only once the
    // prompt has returned.
    progress_->finish_ok(path);
    prompts().information(window_.publisher_dialog_parent(), tr("Success"), saved + u'\n' + path);
    emit publish_finished(true);
}
