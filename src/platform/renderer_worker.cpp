#include "platform/renderer_worker.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcRenderer, "platform.renderer")

namespace {

// Loading the renderer pulls in font, hyphenation and CSS machinery: seconds on a cold disk.
constexpr int RENDERER_LOAD_TIMEOUT_MS = 120'000;
constexpr int WORKER_EXIT_GRACE_MS = 3'000;

// The child ended (or broke the protocol) before answering; the request may be sent again.
class WorkerGone : public RendererError {
public:
    using RendererError::RendererError;
};

}  // namespace

int RenderTimeout::for_html_bytes(qint64 html_bytes) const
{
    const qint64 allowance = qint64(base_ms) + qint64(ms_per_megabyte) * std::max<qint64>(html_bytes, 0) / 1'000'000;
    return int(std::min<qint64>(allowance, std::numeric_limits<int>::max()));
}

// Owns the child process; lives on the worker's thread, so every call on it runs there.
class RendererSession : public QObject {
public:
    RendererSession(const QString& program, const QStringList& arguments, RenderTimeout timeout,
                    RendererWorkerCounters& counters)
        : counters_(counters), timeout_(timeout)
    {
        process_ = new QProcess(this);
        process_->setProgram(program);
        process_->setArguments(arguments);
        process_->setReadChannel(QProcess::StandardOutput);
        connect(process_, &QProcess::readyReadStandardError, this, &RendererSession::_forward_log);
        connect(process_, &QProcess::finished, this, [this] {
            counters_.process_id = 0;
            qCInfo(lcRenderer).noquote() << "render worker" << _how_it_ended();
        });
    }

    void start()
    {
        if (process_->state() != QProcess::NotRunning)
            return;
        _launch();
    }

    RenderReply render(const RenderRequest& request)
    {
        for (int attempt = 1;; ++attempt) {
            start();
            try {
                return _exchange(request);
            } catch (const WorkerGone& gone) {
                _abandon();  // make sure it is gone, so that `start` launches a fresh one
                if (attempt == 2)
                    throw;  // a document that brings the worker down twice is reported, not retried
                qCWarning(lcRenderer) << "render worker stopped during a render; starting it again:" << gone.what();
            }
        }
    }

    void stop()
    {
        if (process_->state() == QProcess::NotRunning)
            return;
        process_->closeWriteChannel();  // end of input: the worker leaves its request loop
        if (!process_->waitForFinished(WORKER_EXIT_GRACE_MS)) {
            process_->kill();
            process_->waitForFinished();
        }
    }

private:
    void _launch()
    {
        process_->start();
        if (!process_->waitForStarted()) {
            throw RendererError("cannot start the renderer " + process_->program().toStdString() + ": "
                                + process_->errorString().toStdString());
        }
        ++counters_.launch_count;
        counters_.process_id = process_->processId();
        nlohmann::json ready;
        try {
            _start_waiting(RENDERER_LOAD_TIMEOUT_MS);
            ready = _read_header();
        } catch (const WorkerGone& gone) {
            throw RendererError(std::string("the renderer exited while loading: ") + gone.what());
        }
        if (!ready.value("ready", false)) {
            process_->waitForFinished(WORKER_EXIT_GRACE_MS);
            throw RendererError("the renderer could not be loaded: " + ready.value("error", std::string("no reason")));
        }
        qCInfo(lcRenderer).noquote() << QStringLiteral("renderer loaded (WeasyPrint %1, process %2)")
                                            .arg(QString::fromStdString(ready.value("version", std::string("?"))))
                                            .arg(process_->processId());
    }

    RenderReply _exchange(const RenderRequest& request)
    {
        const QByteArray html = request.html.toUtf8();
        _start_waiting(timeout_.for_html_bytes(html.size()));
        _send(request, html);
        const nlohmann::json reply = _read_header();
        if (!reply.value("ok", false))
            throw RendererError(reply.value("error", std::string("the renderer failed without a reason")));
        RenderReply result;
        result.pdf = _read_exactly(reply.value("pdf_bytes", qint64(0)));
        for (const auto& address : reply.value("refused", nlohmann::json::array()))
            result.refused_addresses.append(QString::fromStdString(address.get<std::string>()));
        return result;
    }

    void _send(const RenderRequest& request, const QByteArray& html)
    {
        nlohmann::json folders = nlohmann::json::array();
        for (const QString& folder : request.file_folders)
            folders.push_back(folder.toStdString());
        const nlohmann::json header{{"html_bytes", html.size()},
                                    {"stylesheet", request.stylesheet.toStdString()},
                                    {"file_folders", std::move(folders)},
                                    {"max_file_bytes", request.max_file_bytes}};
        process_->write(QByteArray::fromStdString(header.dump()) + '\n');
        process_->write(html);
        while (process_->bytesToWrite() > 0) {
            if (process_->waitForBytesWritten(int(deadline_.remainingTime())))
                continue;
            if (process_->state() == QProcess::NotRunning)
                throw WorkerGone("the render worker stopped reading its request");
            _stop_stuck_worker();
        }
    }

    // One JSON header line before the wait runs out. Progress reports on the way are no header:
    // each starts the wait afresh.
    nlohmann::json _read_header()
    {
        for (;;) {
            nlohmann::json line = _read_line();
            if (!line.is_object() || !line.contains("progress"))
                return line;
            deadline_.setRemainingTime(waiting_ms_);
        }
    }

    nlohmann::json _read_line()
    {
        while (!process_->canReadLine()) {
            if (process_->waitForReadyRead(int(deadline_.remainingTime())) || process_->canReadLine())
                continue;
            if (process_->state() == QProcess::NotRunning)
                throw WorkerGone("the render worker " + _how_it_ended().toStdString());
            _stop_stuck_worker();
        }
        try {
            return nlohmann::json::parse(process_->readLine().toStdString());
        } catch (const nlohmann::json::exception&) {
            _abandon();  // out of step with the worker: only a fresh one can be trusted
            throw WorkerGone("the render worker wrote something that is not a reply");
        }
    }

    QByteArray _read_exactly(qint64 size)
    {
        while (process_->bytesAvailable() < size) {
            if (process_->waitForReadyRead(int(deadline_.remainingTime())) || process_->bytesAvailable() >= size)
                continue;
            if (process_->state() == QProcess::NotRunning)
                throw WorkerGone("the render worker exited in the middle of its reply");
            _stop_stuck_worker();
        }
        return process_->read(size);
    }

    // A worker past its deadline may be stuck for good: it is ended, and the next call starts a
    // fresh one. The document is not tried again.
    [[noreturn]] void _stop_stuck_worker()
    {
        _abandon();
        const double seconds = double(waiting_ms_) / 1000;
        throw RendererTimedOut(QStringLiteral("the renderer did not answer within %1 seconds and was stopped; the "
                                              "document may be too large or refer to something that never ends")
                                   .arg(seconds)
                                   .toStdString(),
                               seconds);
    }

    QString _how_it_ended() const
    {
        return process_->exitStatus() == QProcess::CrashExit
                   ? QStringLiteral("crashed")
                   : QStringLiteral("exited with code %1").arg(process_->exitCode());
    }

    void _abandon()
    {
        process_->kill();
        process_->waitForFinished();
    }

    // The worker's standard error is its log; each line goes to ours.
    void _forward_log()
    {
        log_buffer_ += process_->readAllStandardError();
        qsizetype end;
        while ((end = log_buffer_.indexOf('\n')) >= 0) {
            const QByteArray line = log_buffer_.left(end).trimmed();
            log_buffer_.remove(0, end + 1);
            if (!line.isEmpty())
                qCWarning(lcRenderer).noquote() << "renderer:" << QString::fromUtf8(line);
        }
    }

    void _start_waiting(int ms)
    {
        waiting_ms_ = ms;
        deadline_.setRemainingTime(ms);
    }

    RendererWorkerCounters& counters_;
    const RenderTimeout timeout_;
    int waiting_ms_ = 0;       // how long the wait under way may go without a word from the worker
    QDeadlineTimer deadline_;  // when it runs out
    QProcess* process_ = nullptr;
    QByteArray log_buffer_;
};

RendererWorker::RendererWorker(const QString& program, const QStringList& arguments, RenderTimeout timeout)
    : thread_(std::make_unique<QThread>()), session_(new RendererSession(program, arguments, timeout, counters_))
{
    thread_->setObjectName(QStringLiteral("RendererWorker"));
    session_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, session_, &QObject::deleteLater);
    thread_->start();
}

RendererWorker::~RendererWorker() { stop(); }

void RendererWorker::start()
{
    _run_on_worker_thread([this] { session_->start(); });
}

RenderReply RendererWorker::render(const RenderRequest& request)
{
    RenderReply reply;
    _run_on_worker_thread([&] { reply = session_->render(request); });
    return reply;
}

void RendererWorker::stop()
{
    std::lock_guard lock(calls_);
    if (stopped_)
        return;
    stopped_ = true;
    QMetaObject::invokeMethod(
        session_, [this] { session_->stop(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    session_ = nullptr;
}

qint64 RendererWorker::process_id() const { return counters_.process_id; }

int RendererWorker::launch_count() const { return counters_.launch_count; }

void RendererWorker::_run_on_worker_thread(const std::function<void()>& work)
{
    // One call at a time: the worker serves one request at a time anyway, and the lock keeps
    // a call from being queued to a thread that `stop` is ending.
    std::lock_guard lock(calls_);
    if (stopped_)
        throw RendererError("the PDF renderer has been shut down");
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        session_,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
