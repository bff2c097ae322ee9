/*
 * Takes an import from the menu choice to its report: launch asks the questions, start sets up the
 * job, and the job's finished signal leads to finish. The job_ pointer doubles as the running
 * flag, set in start and cleared in finish, and launch returns at once while it is set.
 */
#include "app/asset_pack_imports.h"

#include "model/asset_folders.h"
#include "model/asset_pack_import_job.h"
#include "platform/dialog_folders.h"
#include "platform/prompts.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

AssetPackImports::AssetPackImports(QMainWindow& window) : QObject(&window), window_(window) {}

AssetPackImports::~AssetPackImports()
{
    // Dropping a shared_ptr gives up only this object's share, so the stop is requested
    // explicitly.
    if (job_)
        job_->cancel();
}

void AssetPackImports::launch()
{
    if (running())
        return;
    const QString title = tr("Import Torvel Assets");
    if (!prompts().warning_proceed(&window_, title, tr("Only import asset packs from trusted sources."),
                                   tr("I understand — choose files")))
        return;
    const QStringList paths = prompts().open_file_names(&window_, title, dialog_start_folder(dialog_kind::ASSET_PACKS),
                                                        tr("Torvel Asset Pack (*.tvla);;All Files (*)"));
    if (paths.isEmpty())
        return;
    remember_dialog_folder(dialog_kind::ASSET_PACKS, paths.first());
    start(paths);
}

void AssetPackImports::start(const QStringList& paths)
{
    job_ = AssetPackImportJob::create(_data_dir(), paths);
    QProgressBar& bar = progress_bar();
    // The bar is reused, so it may still show the previous import's value.
    bar.setValue(0);
    bar.show();
    connect(job_.get(), &AssetPackImportJob::progressed, &bar, &QProgressBar::setValue);
    // The list is captured by value because it belongs to launch, which may have returned by then.
    connect(job_.get(), &AssetPackImportJob::finished, this,
            [this, paths](const AssetPackTotals& totals) { finish(paths, totals); });
    job_->start();
    emit running_changed(true);
}

void AssetPackImports::finish(const QStringList& paths, const AssetPackTotals& totals)
{
    // Cleared before the signals, so that their receivers already find running() false.
    job_.reset();
    progress_bar().hide();
    emit running_changed(false);
    emit imported();
    const AssetPackSummary summary = tvla_import_summary(paths, totals);
    if (summary.warning)
        prompts().warning(&window_, summary.title, summary.text);
    else
        prompts().information(&window_, summary.title, summary.text);
}

QProgressBar& AssetPackImports::progress_bar()
{
    // The QPointer turns null if the bar is destroyed, and the next call then makes a new one.
    if (!progress_) {
        progress_ = new QProgressBar(&window_);
        progress_->setRange(0, 100);
        progress_->setFormat(tr("Importing asset packs… %p%"));
        window_.statusBar()->addPermanentWidget(progress_);
    }
    return *progress_;
}
