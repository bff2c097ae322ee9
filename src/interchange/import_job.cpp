#include "interchange/import_job.h"

#include <QThreadPool>

ImportJob::ImportJob(QString failure, ErasedWork work) : failure_(std::move(failure)), work_(std::move(work)) {}

std::shared_ptr<ImportJob> ImportJob::create_erased(QString failure, ErasedWork work)
{
    // Whoever lets go last, the window or the work, may be on any thread: the job itself is
    // always deleted on the GUI thread it lives on.
    return std::shared_ptr<ImportJob>(new ImportJob(std::move(failure), std::move(work)),
                                      [](ImportJob* job) { job->deleteLater(); });
}

void ImportJob::start()
{
    QThreadPool::globalInstance()->start([job = shared_from_this()] { job->run(); });
}

void ImportJob::run()
{
    const ImportLog log = [this](const QString& line) {
        if (!cancelled_)
            emit log_line(line);
    };
    try {
        result_ = work_(log);
    } catch (const std::exception& e) {
        if (!cancelled_)
            emit failed(failure_, QString::fromUtf8(e.what()));
        return;
    }
    if (!cancelled_)
        emit finished();
}

#include "moc_import_job.cpp"
