// Chapters typeset in worker processes: our own program started in its worker mode takes one
// marked document as JSON on its standard input and answers with the frame rows and the PDF on
// its standard output. Each process has its own renderer and MuPDF context and shares nothing
// with the studio, so a crash or a hang costs only that chapter.
#pragma once

#include "designed_book/frame_markers.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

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
// The worker mode: one task as JSON on standard input, the result as JSON on standard output.
int run_render_chapter_worker_command(const QStringList& arguments);

// How worker processes are started: our own program in its worker mode by default.
struct WorkerProcessSettings {
    QString program;  // empty: this program
    QStringList arguments{QStringLiteral("render_chapter_worker")};
    std::optional<int> workers = PARALLEL_RENDER_WORKERS;
    int processor_count = 0;  // 0: as reported
    int timeout_ms = 120'000;
    // Told each worker's process id once it runs (tests watch them).
    std::function<void(qint64)> started;
};

// A task's end in the pool: the worker's answer, or why there is none (it crashed, was killed,
// answered garbage or ran out of time).
struct PoolOutcome {
    std::optional<RenderResult> result;
    QString crash;
};

// Worker processes that cannot be started at all.
class WorkerStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `tasks` in at most `process_count` processes at once, telling `completed` each task's index
// and outcome in the order they end. `cancelled` is asked before every start and while waiting;
// once it says yes, nothing more starts and every running worker is killed and reaped. Throws
// WorkerStartError when a worker cannot be started.
void run_render_pool(const QList<RenderTask>& tasks, const WorkerProcessSettings& settings, int process_count,
                     const std::function<bool()>& cancelled,
                     const std::function<void(int index, const PoolOutcome& outcome)>& completed);
