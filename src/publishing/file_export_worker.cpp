/*
 * Runs one export job and reports its outcome through the shared carrier: the path once the write
 * returns, or the exception's text, logged first, when it throws.
 */
#include "publishing/file_export_worker.h"

#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"

FileExportWorker::FileExportWorker(FileExportJob job, std::shared_ptr<PublisherSignals> carrier)
    : job_(std::move(job)), carrier_(std::move(carrier))
{
}

void FileExportWorker::run()
{
    try {
        job_.write(job_.output_path);
        emit carrier_->file_written(job_.output_path);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << job_.failure_log << e.what();
        emit carrier_->error(QString::fromUtf8(e.what()));
    }
}
