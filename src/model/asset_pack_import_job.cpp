/*
 * Runs a batch of pack imports on a pool thread and reports through signals. start() queues run(),
 * which imports the packs in order and sums their results in totals it alone holds. Other threads
 * reach it meanwhile through the atomic cancel flag.
 */
#include "model/asset_pack_import_job.h"

#include "model/model_log.h"

#include <QFileInfo>
#include <QThreadPool>

#include <exception>

AssetPackImportJob::AssetPackImportJob(QString data_dir, QStringList paths)
    : data_dir_(std::move(data_dir)), paths_(std::move(paths))
{
}

std::shared_ptr<AssetPackImportJob> AssetPackImportJob::create(QString data_dir, QStringList paths)
{
    // Whoever lets go last, the window or the work, may be on any thread: the job itself is
    // always deleted on the GUI thread it lives on.
    return std::shared_ptr<AssetPackImportJob>(new AssetPackImportJob(std::move(data_dir), std::move(paths)),
                                               [](AssetPackImportJob* job) { job->deleteLater(); });
}

void AssetPackImportJob::start()
{
    // The captured pointer keeps the job alive until run() returns, even when the window lets go
    // first.
    QThreadPool::globalInstance()->start([job = shared_from_this()] { job->run(); });
}

void AssetPackImportJob::run()
{
    const AssetPackImporter importer(data_dir_);
    AssetPackTotals totals;
    for (qsizetype pack = 0; pack < paths_.size() && !cancelled_; ++pack) {
        const QString& path = paths_[pack];
        const AssetPackProgress progress{
            .entry_done = [this, pack](qsizetype done, qsizetype entries) { report_progress(pack, done, entries); },
            .stop_requested = [this] { return cancelled_.load(); }};
        const QString name = QFileInfo(path).fileName();
        // An exception becomes this pack's failure and the loop goes on; escaping run(), it would
        // end the program.
        try {
            totals.add(name, importer.import_pack(path, progress));
        } catch (const std::exception& e) {
            qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1 failed: %2").arg(path, e.what());
            totals.add(name, {QStringLiteral("unexpected error: %1").arg(QString::fromUtf8(e.what()))});
        }
        report_progress(pack, 1, 1);
    }
    // Packs imported before a cancel stay in place, though no totals are sent.
    if (!cancelled_)
        emit finished(totals);
}

void AssetPackImportJob::report_progress(qsizetype pack, qsizetype done, qsizetype entries)
{
    // With pack index 1 of 4 packs at entry 5 of 10: 100 * 1.5 / 4 = 37.5, cut to 37.
    const int percent = int(100 * (double(pack) + double(done) / double(entries)) / double(paths_.size()));
    if (percent <= percent_shown_ || cancelled_)
        return;
    percent_shown_ = percent;
    emit progressed(percent);
}

#include "moc_asset_pack_import_job.cpp"
