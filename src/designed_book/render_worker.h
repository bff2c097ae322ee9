// Chapters typeset in worker processes: our own program started in its worker mode reads marked
// documents as JSON, one a line, on its standard input and answers each with the frame rows and
// the PDF, one line each and in order, on its standard output. Each process has its own renderer
// and MuPDF context and shares nothing with the studio, so a crash or a hang costs only that
// chapter. A run keeps its processes for all its chapters: starting one costs about a second of
// renderer loading.
#pragma once

#include "designed_book/frame_markers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;

// How many worker processes render chapters: none set chooses by the processor count; 1 turns the
// parallel renderer off; another number fixes the count.
inline constexpr std::optional<int> PARALLEL_RENDER_WORKERS = std::nullopt;

// One marked document to typeset, as a worker process receives it.
struct RenderTask {
    QString html;
    QList<FrameInfo> frames;
    QString pdf_name;

    ordered_json to_dict() const;
    static RenderTask from_dict(const ordered_json& d);
};

// What typesetting one marked document gives: the frame rows and the PDF without markers, or
// the error (empty rows and bytes then).
struct RenderResult {
    QList<FrameRow> rows;
    QByteArray pdf;
    QString error;  // the message, then its detail on further lines

    ordered_json to_dict() const;
    static RenderResult from_dict(const ordered_json& d);
};

// Renders and extracts in this process; throws on failure.
ExtractedFrames render_marked_document(const RenderTask& task);
// The same, never throwing: what a worker process does.
RenderResult render_chapter_worker(const RenderTask& task);
// Answers every task line of `requests` with a result line on `answers`, in order, until
// `requests` ends. A line that is no task is answered with an error.
void serve_render_tasks(QIODevice& requests, QIODevice& answers);
// The worker mode: loads the renderer at once, then serves standard input to standard output.
int run_render_chapter_worker_command(const QStringList& arguments);

// How many of the processors this process may run on (its affinity) were idle over a moment's
// look (a fifth of a second): what worker processes can have without slowing anything else
// down, and without being slowed down by it. Where the system does not tell, the processor count.
double free_processors();

// How worker processes are started: our own program in its worker mode by default.
struct WorkerProcessSettings {
    QString program;  // empty: this program
    QStringList arguments{QStringLiteral("render_chapter_worker")};
    std::optional<int> workers = PARALLEL_RENDER_WORKERS;
    double free_processors = 0;  // 0: measured when a run first needs it
    int timeout_ms = 120'000;
    // Told each worker's process id once it runs (tests watch them).
    std::function<void(qint64)> started;
};

// A task's end in the pool: the worker's answer, or why there is none (it crashed, was killed,
// answered garbage or ran out of time).
struct PoolOutcome {
    std::optional<RenderResult> result;
    QString crash;
    qint64 process_id = 0;  // the worker that had the task
};

// Worker processes that cannot be started at all.
class WorkerStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PoolCompleted = std::function<void(int index, const PoolOutcome& outcome)>;

// Up to `process_count` worker processes, each started once and serving task after task. A worker
// that dies or runs out of time is ended, costs its task and is replaced for the tasks left. A
// worker is ended with everything it started (its renderer), and the pool waits for it.
class RenderPool {
public:
    RenderPool(WorkerProcessSettings settings, int process_count);
    ~RenderPool();  // ends every worker and waits for it
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Starts every worker now, so that they load their renderers while the caller builds the
    // documents. Throws WorkerStartError.
    void start();
    // Hands the largest waiting task to whichever worker is free until every task has ended,
    // telling `completed` each task's index and outcome in the order they end. `cancelled` is
    // asked before every hand-out and while waiting; once it says yes, nothing more is handed
    // out and every worker is killed and reaped. While `held` says yes, the workers finish the
    // tasks they have and get no new one. Throws WorkerStartError when a worker cannot be
    // started.
    void run(const QList<RenderTask>& tasks, const std::function<bool()>& cancelled, const PoolCompleted& completed,
             const std::function<bool()>& held = {});

private:
    struct Worker;
    struct Batch;

    Worker& spawn();
    void hand_out();
    void give(Worker& worker, int task);
    void read_answers(Worker& worker);
    void worker_ended(Worker& worker);
    void check_clocks();
    void settle(Worker& worker, PoolOutcome outcome);
    void retire(Worker& worker);
    void end_all();
    // Runs a step of the pool from a Qt signal, through which nothing may be thrown.
    void step(const std::function<void()>& work);

    WorkerProcessSettings settings_;
    int process_count_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // Ended workers whose process may still be inside one of its own signals.
    std::vector<std::unique_ptr<Worker>> retired_;
    Batch* batch_ = nullptr;  // the run under way
};

// One pool for one list of tasks: `RenderPool::run`, then every worker ended.
void run_render_pool(const QList<RenderTask>& tasks, const WorkerProcessSettings& settings, int process_count,
                     const std::function<bool()>& cancelled, const PoolCompleted& completed,
                     const std::function<bool()>& held = {});
