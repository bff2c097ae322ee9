/*
 * Drives an export from the GUI side: it asks for options and a destination, copies the project
 * into a ScrivExportJob and shows progress until the job reports back. A non-null job_ is what
 * marks an export as running, and export_to() refuses to start another until _on_written() or
 * _on_failed() has released it. The job's signals arrive through queued connections, so the slots
 * here run on this object's thread, not on the worker's. The project's serial, noted at the start,
 * decides at the end whether the new ids may be stored.
 */
#include "interchange/scriv_export.h"

#include "interchange/scriv_export_dialog.h"
#include "interchange/scriv_export_job.h"
#include "interchange/scriv_format.h"
#include "interchange/scriv_package_writer.h"
#include "model/project.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProgressDialog>

Q_LOGGING_CATEGORY(lcScrivExport, "interchange.scriv_export")

namespace {

constexpr int PROGRESS_WIDTH = 380;

// "{stem}.scriv" beside the project file, or "Project.scriv" in the home folder.
QString proposed_destination(const Project& project)
{
    // Only the last suffix is dropped: a project file "my.novel.json" proposes "my.novel" plus the
    // package suffix.
    if (project.file_path) {
        const QFileInfo file(*project.file_path);
        return file.absoluteDir().filePath(file.completeBaseName() + scriv::PROJECT_SUFFIX);
    }
    return QDir::home().filePath(QStringLiteral("Project") + scriv::PROJECT_SUFFIX);
}

}  // namespace

ScrivenerExport::ScrivenerExport(ScrivenerExportHost& host, QObject* parent) : QObject(parent), host_(host) {}

// The dialog's parent is the host's window, not this object, so it would otherwise stay open after
// the export object is gone.
ScrivenerExport::~ScrivenerExport() { _close_progress(); }

QProgressDialog* ScrivenerExport::progress_dialog() const { return progress_.data(); }

void ScrivenerExport::export_scrivener()
{
    if (running())
        return;
    if (!host_.scrivener_project()) {
        prompts().warning(host_.dialog_parent(), tr("No Project"),
                          tr("Open or create a project before exporting to Scrivener."));
        return;
    }
    ScrivExportDialog dialog(host_.dialog_parent());
    if (prompts().exec_dialog(dialog) == QDialog::Accepted)
        export_with_options(dialog.options());
}

void ScrivenerExport::export_with_options(const scriv::ExportOptions& options)
{
    const QString chosen = _ask_destination();
    if (!chosen.isEmpty())
        export_to(chosen, options);
}

// Needs an open project, since the proposed path is worked out from it.
QString ScrivenerExport::_ask_destination()
{
    return prompts().save_file_name(host_.dialog_parent(), tr("Export Scrivener Project"),
                                    proposed_destination(*host_.scrivener_project()),
                                    tr("Scrivener Project (*.scriv)"));
}

bool ScrivenerExport::_may_replace(const QString& dest)
{
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // tested as well.
    if (!QFileInfo::exists(dest) && !QFileInfo(dest).isSymLink())
        return true;
    return prompts().warning_question(
               host_.dialog_parent(), tr("Replace Scrivener Project?"),
               tr("Something named %1 already exists in that folder.").arg(QFileInfo(dest).fileName()) + u'\n'
                   + tr("Replace it? The new package is written first; the old one is deleted only once the new one "
                        "is in place."),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ScrivenerExport::export_to(const QString& chosen, const scriv::ExportOptions& chosen_options)
{
    Project* project = host_.scrivener_project();
    if (running() || !project)
        return;
    // The suffix is added before the replace question, so the question is about the path that will
    // really be written.
    const QString dest = QFileInfo(scriv::with_scriv_suffix(chosen)).absoluteFilePath();
    if (!_may_replace(dest))
        return;
    // Must come before export_snapshot(), or edits still pending in the editors would be missing
    // from the copy.
    host_.commit_pending_edits();
    scriv::ExportOptions options = chosen_options;
    QStringList candidates = host_.skeleton_candidates();
    // A skeleton folder given in the options goes ahead of the host's own candidates.
    if (options.skeleton_dir)
        candidates.prepend(*options.skeleton_dir);
    project_serial_ = project->serial();
    job_ = ScrivExportJob::create(export_snapshot(*project), options, scriv::find_skeleton(candidates), dest);
    connect(job_.get(), &ScrivExportJob::progress, this, &ScrivenerExport::_on_progress, Qt::QueuedConnection);
    connect(job_.get(), &ScrivExportJob::written, this, &ScrivenerExport::_on_written, Qt::QueuedConnection);
    connect(job_.get(), &ScrivExportJob::failed, this, &ScrivenerExport::_on_failed, Qt::QueuedConnection);

    // Modal to the window, so that nothing changes the project while its copy is written.
    progress_ = new QProgressDialog(tr("Exporting to Scrivener…"), QString(), 0, 0, host_.dialog_parent());
    progress_->setWindowTitle(tr("Export Scrivener Project"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumWidth(PROGRESS_WIDTH);
    // Without this, Qt would hold the dialog back for a few seconds to see whether the work ends
    // soon.
    progress_->setMinimumDuration(0);
    // With closing and resetting off, reaching the maximum leaves the dialog up until the job
    // reports its outcome.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->show();
    // Started last, so the connections and the dialog are in place before the first signal can be
    // sent.
    job_->start();
}

void ScrivenerExport::_on_progress(int done, int total)
{
    if (!progress_)
        return;
    // Replaces the initial 0 to 0 range, which shows a busy indicator. The maximum goes first
    // because setValue() on a modal dialog processes events, and the export may finish and close
    // the dialog inside that call.
    progress_->setMaximum(total);
    progress_->setValue(done);
}

void ScrivenerExport::_close_progress()
{
    if (QProgressDialog* dialog = progress_.data()) {
        // Cleared first, so a repeated call finds nothing to do. Deletion is deferred because this
        // can run from within the dialog's own setValue().
        progress_.clear();
        dialog->hide();
        dialog->deleteLater();
    }
}

void ScrivenerExport::_on_written(const QString& path)
{
    // Taking the job out makes running() false at once, while the local pointer keeps it alive for
    // its id map and counts below.
    std::shared_ptr<ScrivExportJob> job = std::exchange(job_, nullptr);
    _close_progress();
    // The project may have been closed or replaced meanwhile; the ids then belong to no one.
    if (Project* project = host_.scrivener_project(); project && project->serial() == project_serial_) {
        scriv::store_id_map(project->publisher_settings, job->take_id_map());
        host_.mark_project_changed();
    }
    const scriv::ExportStats& stats = job->stats();
    const QString scenes = stats.scenes == 1 ? tr("1 scene") : tr("%1 scenes").arg(stats.scenes);
    const QString books = stats.books == 1 ? tr("1 book") : tr("%1 books").arg(stats.books);
    prompts().information(host_.dialog_parent(), tr("Scrivener Export Complete"),
                          tr("%1 across %2 exported.").arg(scenes, books));
    emit finished(path);
}

// The project's stored ids stay as they were, since the id map is taken only after a successful
// export.
void ScrivenerExport::_on_failed(const QString& error)
{
    job_.reset();
    _close_progress();
    qCWarning(lcScrivExport).noquote() << "Scrivener export failed:" << error;
    prompts().critical(host_.dialog_parent(), tr("Export Failed"),
                       tr("Could not export the Scrivener project:") + QStringLiteral("\n\n") + error);
    emit finished(QString());
}

#include "moc_scriv_export.cpp"
