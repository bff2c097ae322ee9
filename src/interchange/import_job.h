// Work of an import window that runs on the application's thread pool, so that a long file never
// stops the window: reading the chosen file, and building the book from what was read. The job
// lives on the GUI thread and speaks only through queued signals. The window and the running work
// share it, and it is deleted on the GUI thread once both have let it go, so a window closed
// meanwhile leaves nothing behind.
#pragma once

#include "interchange/import_log.h"

#include <QObject>

#include <any>
#include <atomic>
#include <memory>

class ImportJob : public QObject, public std::enable_shared_from_this<ImportJob> {
    Q_OBJECT
public:
    // `work(log)` runs on the pool, tells what it does through `log` and returns what it made, or
    // throws; `failure` is then the first line of the error box. Connect to the signals, then
    // start.
    template <typename Work>
    static std::shared_ptr<ImportJob> create(QString failure, Work work)
    {
        return create_erased(std::move(failure),
                             [work = std::move(work)](const ImportLog& log) -> std::any { return work(log); });
    }
    void start();
    // The work reports nothing more; what it makes is dropped.
    void cancel() { cancelled_ = true; }

    // What the work made, once `finished` has come; it is moved out.
    template <typename Result>
    Result take_result()
    {
        return std::any_cast<Result>(std::move(result_));
    }

signals:
    void log_line(const QString& line);
    // `message` is the first line of the error box, `error` the reason.
    void failed(const QString& message, const QString& error);
    void finished();

private:
    using ErasedWork = std::function<std::any(const ImportLog& log)>;

    ImportJob(QString failure, ErasedWork work);
    static std::shared_ptr<ImportJob> create_erased(QString failure, ErasedWork work);
    void run();

    const QString failure_;
    const ErasedWork work_;
    std::any result_;  // written by the work before `finished` is sent, read after it arrives
    std::atomic<bool> cancelled_ = false;
};
