/*
 * Copies what an export needs out of the project and writes the package on the global thread pool.
 * create() makes the job, start() queues run(), and run() ends with either written() or failed().
 * The ids and counts are stored before written() is emitted, so its receiver can read them.
 */
#include "interchange/scriv_export_job.h"

#include "interchange/scriv_package_writer.h"

#include <QThreadPool>

Project export_snapshot(const Project& project)
{
    Project snapshot;
    snapshot.books = project.detached_books();
    snapshot.atlas = project.atlas;
    snapshot.gallery_albums = project.gallery_albums;  // shared until either side changes it
    // Of the publisher settings only the earlier export ids are copied, so known objects can keep
    // their ids.
    if (const ordered_json* ids = json_find(project.publisher_settings, "scriv_export"))
        snapshot.publisher_settings["scriv_export"] = *ids;
    return snapshot;
}

std::shared_ptr<ScrivExportJob> ScrivExportJob::create(Project copy, scriv::ExportOptions options,
                                                       std::optional<scriv::Skeleton> skeleton, QString dest)
{
    // Whoever lets go last may be on any thread: the job is always deleted on the GUI thread.
    return std::shared_ptr<ScrivExportJob>(
        new ScrivExportJob(std::move(copy), std::move(options), std::move(skeleton), std::move(dest)),
        [](ScrivExportJob* job) { job->deleteLater(); });
}

ScrivExportJob::ScrivExportJob(Project copy, scriv::ExportOptions options, std::optional<scriv::Skeleton> skeleton,
                               QString dest)
    : project_(std::move(copy)), options_(std::move(options)), skeleton_(std::move(skeleton)), dest_(std::move(dest))
{
}

void ScrivExportJob::start()
{
    // The lambda's shared pointer keeps the job alive until run() returns, even if the exporter
    // lets go of it; this requires a job made by create().
    QThreadPool::globalInstance()->start([job = shared_from_this()] { job->run(); });
}

void ScrivExportJob::run()
{
    try {
        scriv::ScrivenerExporter exporter(*project_, options_, skeleton_);
        // Starts below 0 so that a first report of 0 percent is also sent.
        int shown = -1;
        // Whole percents only: a signal per scene would flood the GUI thread's queue.
        const QString path = exporter.export_package(dest_, [this, &shown](int done, int total) {
            // With 300 steps, steps 3 to 5 all give 1 percent and only step 3 is signalled. A
            // total of 0 counts as 100 percent and avoids dividing by zero.
            const int percent = total > 0 ? done * 100 / total : 100;
            if (percent != shown) {
                shown = percent;
                emit progress(done, total);
            }
        });
        ids_ = exporter.id_map().to_json();
        stats_ = exporter.stats();
        project_.reset();
        emit written(path);
    } catch (const std::exception& e) {
        project_.reset();
        emit failed(QString::fromUtf8(e.what()));
    }
}

#include "moc_scriv_export_job.cpp"
