// The HTML-to-PDF renderer as a warm child process: our render worker script, started once and
// kept running so that repeat renders skip the interpreter's and the renderer's start-up, and
// started again when it has died. Calls may come from any thread; they are served one at a time
// on the worker's own thread, which owns the child process.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QThread;
class RendererSession;

// The renderer could not be started, failed on a document, or stopped.
class RendererError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest file a document may use (a font, an image): anything larger is refused.
inline constexpr qint64 MAX_RENDER_FILE_BYTES = 64'000'000;
// How long one document may take before the worker is stopped. A whole novel renders in well
// under a minute; a document that takes longer is stuck or hostile.
inline constexpr int DEFAULT_RENDER_TIMEOUT_MS = 180'000;

struct RenderRequest {
    QString html;
    QString stylesheet;  // extra CSS applied over the document's own; empty for none
    // The only folders whose files (file: addresses) the document may use: regular files of at
    // most `max_file_bytes`. Everything else, and every attachment, is refused.
    QStringList file_folders;
    qint64 max_file_bytes = MAX_RENDER_FILE_BYTES;
};

struct RenderReply {
    QByteArray pdf;
    // Addresses the document referred to that the worker would not fetch (anything that is not
    // a file on this machine or inline data).
    QStringList refused_addresses;
};

// Read from any thread; written by the worker's thread.
struct RendererWorkerCounters {
    std::atomic<qint64> process_id{0};
    std::atomic<int> launch_count{0};
};

class RendererWorker {
public:
    // `program` and `arguments` start the worker script; nothing runs before the first call.
    // A render that takes longer than `render_timeout_ms` stops the worker and throws; a fresh
    // one serves the next document.
    RendererWorker(const QString& program, const QStringList& arguments,
                   int render_timeout_ms = DEFAULT_RENDER_TIMEOUT_MS);
    ~RendererWorker();
    RendererWorker(const RendererWorker&) = delete;
    RendererWorker& operator=(const RendererWorker&) = delete;

    // Starts the child unless it is running and waits until the renderer is loaded.
    void start();
    // Renders one document; a child that dies during the render is started again and asked
    // once more before the failure is reported.
    RenderReply render(const RenderRequest& request);
    // Ends the child and the worker's thread; every later call throws.
    void stop();

    // The running child's process id, 0 while none runs.
    qint64 process_id() const;
    // How many times a child has been started.
    int launch_count() const;

private:
    // Runs `work` on the worker's thread and waits; its exception is rethrown here.
    void _run_on_worker_thread(const std::function<void()>& work);

    RendererWorkerCounters counters_;  // declared first: the session refers to it until it is deleted
    std::mutex calls_;
    bool stopped_ = false;
    std::unique_ptr<QThread> thread_;
    RendererSession* session_ = nullptr;  // lives on thread_, deleted when it finishes
};
