// Steps 1 to 4 of a Designed Book run on a thread of their own: the staged project and the user
// settings, the master settings (with the blank hints of step 2b, read from the live designer on
// the GUI thread), the content PDFs and the book plan. The worker reads nothing live: it works on
// the values handed to it and on the compile directory's files. Step 5, the assembly, follows on
// the GUI thread after `ready_for_assembly`.
#pragma once

#include "designed_book/blank_frames.h"
#include "designed_book/publish_staging.h"
#include "designed_book/render_worker.h"
#include "designed_book/run_control.h"
#include "platform/json.h"

#include <QMutex>
#include <QThread>

#include <functional>
#include <string_view>

// The whole-number progress of a run: the weights of the steps before `step` and the step's weight
// times `fraction` (clamped to 0..1), to the nearest whole.
int run_progress(std::string_view step, double fraction);
// The bar during the assembly: the first four steps' weights and the assembly's share of the
// rows done (a total of 0 counts as done), clamped to 0..100.
int assembly_progress(int rows_done, int row_count);

// What step 3 reports as the share of its own step and the status line.
struct StepProgress {
    double fraction = 0;
    QString detail;
};
// From (current, total, detail): current ÷ total (1 for a total of 0) within 0..1, and the detail,
// or "Chapter PDF {n}/{total}" when it is empty.
StepProgress step_three_progress(double current, double total, const QString& detail);

struct PublishRunRequest {
    QString project_path;  // the saved project file
    QString compile_dir;
    ordered_json user_settings;  // the form's settings at the press
    RunKind kind = RunKind::WholeBook;
    QString single_chapter_id;  // a section run's chapter
    WorkerProcessSettings workers;
};

// Step 2b's look at the live designer, on the GUI thread (blank_frames.h).
using BlankDetection = std::function<void(BlankFrameDetection& detection)>;

class PublishWorker : public QThread {
    Q_OBJECT
public:
    PublishWorker(PublishRunRequest request, BlankDetection blank_detection, QObject* parent = nullptr);
    ~PublishWorker() override;

    // Asks the run to stop at its next checkpoint; the GUI thread calls it.
    void cancel() { control_.cancel(); }
    bool is_cancelled() const { return control_.is_cancelled(); }
    // While the writer is asked whether to cancel, the run waits at its next checkpoint, and its
    // worker processes take no new chapter; `release` lets it go on.
    void hold() { control_.hold(); }
    void release() { control_.release(); }

    const PublishRunRequest& request() const { return request_; }
    // What the run wrote so far: the project file it reads (the staged copy once staging
    // succeeded), the resolved user's project file and the content PDFs of step 3.
    RunFiles run_files() const;

signals:
    void progress(int value);
    void status(const QString& text);
    // Steps 1 to 4 are done; step 5 may assemble from `compile_dir`.
    void ready_for_assembly(const QString& compile_dir);
    void finished_err(const QString& message, const QString& detail);

protected:
    void run() override;

private:
    // Runs the steps; false when a cancel stopped them.
    bool _run_steps();
    // Between steps: waits while the run is held; true when it is cancelled.
    bool _checkpoint() { return control_.checkpoint(); }
    void _report(std::string_view step, double fraction, const QString& text = {});
    // Step 2b: its files read and written here, its look at the designer handed to the GUI thread
    // and waited for, or for a cancel.
    void _detect_blanks();

    PublishRunRequest request_;
    BlankDetection blank_detection_;
    RunControl control_;
    mutable QMutex files_mutex_;
    RunFiles files_;
};
