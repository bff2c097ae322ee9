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

// The renderer went silent on a document for longer than its allowance and was stopped.
class RendererTimedOut : public RendererError {
public:
    RendererTimedOut(const std::string& what, double seconds) : RendererError(what), seconds_(seconds) {}
    // How long it was given without a word.
    double seconds() const { return seconds_; }

private:
    double seconds_;
};

// The largest file a document may use (a font, an image): anything larger is refused.
inline constexpr qint64 MAX_RENDER_FILE_BYTES = 64'000'000;

// How long the renderer may work on one document without a word before it counts as stuck or
// hostile and is stopped: a base for any document and an allowance that grows with its HTML, so
// that a book of thousands of pages has the time it takes. Every progress report from the
// renderer (it reports each page it lays out) starts the wait afresh, so a render that is still
// getting on is never stopped; the allowance alone covers a whole render that reports nothing.
struct RenderTimeout {
    int base_ms = 0;
    int ms_per_megabyte = 0;  // of UTF-8 HTML

    // The allowance for a document of `html_bytes`; at most what a wait can be given.
    int for_html_bytes(qint64 html_bytes) const;
};

// A novel's Quick Publish HTML takes about 3.6 KB a page (2,002 pages from 7.3 MB), and a busy
// machine lays out 7.6 pages a second (818 pages in 108 s): some 36 s a megabyte. 100 s a
// megabyte leaves room for prose of shorter words or a plainer style, which put more pages in a
// megabyte, on a slower machine: with the 3 minutes any document gets, the book of 2,002 pages
// gets 15 minutes, and took 2.5 to 3.5 on a busy machine. While the renderer reports progress,
// what the allowance must cover is its longest silence: 40 s for that book, writing its PDF.
inline constexpr RenderTimeout DEFAULT_RENDER_TIMEOUT{.base_ms = 180'000, .ms_per_megabyte = 100'000};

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
    // A render that stays silent for longer than `timeout` allows stops the worker and throws; a
    // fresh one serves the next document.
    RendererWorker(const QString& program, const QStringList& arguments,
                   RenderTimeout timeout = DEFAULT_RENDER_TIMEOUT);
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
