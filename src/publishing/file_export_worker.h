// A Word or Fountain export's work off the GUI thread: build the file from the run's copies,
// write it, and report through the run's signal carrier.
#pragma once

#include <QRunnable>
#include <QString>

#include <functional>
#include <memory>

class PublisherSignals;

struct FileExportJob {
    // Builds the file from copies only and writes it to the path; throws with the reason.
    std::function<void(const QString& path)> write;
    QString output_path;
    QString failure_log;  // what the log says before the reason: "DOCX publish failed"
};

class FileExportWorker : public QRunnable {
public:
    FileExportWorker(FileExportJob job, std::shared_ptr<PublisherSignals> carrier);

    // Emits file_written with the path, or error with the reason.
    void run() override;

private:
    FileExportJob job_;
    std::shared_ptr<PublisherSignals> carrier_;
};
