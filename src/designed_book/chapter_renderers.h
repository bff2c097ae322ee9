// Typesetting the body of a designed book into its content PDFs: each chapter's left-hand side is
// rendered in two passes (the second only when frames landed badly), one after another or in
// worker processes of our own program, and its right-hand side is the same pages shifted by the
// difference of the inner and outer margins, never typeset again.
#pragma once

#include "designed_book/content_documents.h"
#include "designed_book/render_worker.h"
#include "designed_book/run_control.h"

#include <QList>
#include <QString>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The worker-process count for `chapter_count` chapters: the setting limited to 1..chapters, else
// the processors free (free_processors), to the nearest whole, at least 1, at most the chapters.
// Below two the chapters are typeset one after another in this process: on a busy machine
// workers would only take turns with each other and pay their start-up besides.
int _resolve_worker_count(int chapter_count, std::optional<int> setting, double free_processors);

// The pages of `pdf` moved right by `shift_mm` on pages of their own size. Throws on a document
// that does not open.
QByteArray _designed_shift_pdf_horizontally(const QByteArray& pdf, double shift_mm);

// The right-hand rows of a file: the left-hand rows in file `r_name`, moved right by `shift_mm`.
QList<FrameRow> shifted_frame_rows(const QList<FrameRow>& rows, const QString& r_name, double shift_mm);

// The one line and the first ten errors step 3 fails with; empty when there are none.
QString _designed_failure_summary(const QStringList& errors);

// What the renderers report to and ask of the run.
struct RenderCallbacks {
    std::function<void(double current_sides, double total_sides, const QString& detail)> progress;
    // Asked between files, where the run waits while it is held; none: never cancelled nor held.
    RunControl* control = nullptr;
};

// What one step-3 run gathers over all its files; every renderer extends it in place.
struct StepThreeOutput {
    QStringList written_files;
    QStringList errors;
    QList<FrameRow> rows;
    double side_offset = 0;
    double total_sides = 0;
};

// The body renderers of one run over the target book.
class ChapterRenderers {
public:
    ChapterRenderers(const ordered_json& master, DesignedRun& run, const Book& book, QString output_dir,
                     QString book_name, RenderCallbacks callbacks, StepThreeOutput& output,
                     WorkerProcessSettings workers = {});

    // Starts the worker processes `per_chapter` will render `entries` in, if any, so that they
    // load their renderers while the front matter is typeset.
    void start_workers(const QList<ChapterEntry>& entries);
    // In worker processes when there are three chapters or more and two workers or more, one
    // after another otherwise or when the processes fail as a whole.
    void per_chapter(const QList<ChapterEntry>& entries);
    // Throws when worker processes cannot render at all; per-file failures are recorded.
    void parallel(const QList<ChapterEntry>& entries);
    void sequential(const QList<ChapterEntry>& entries);
    // One document for the whole body, when chapters do not break pages.
    void flow(const QList<ChapterEntry>& entries);
    // The front or back matter; its scenes never advance the body's scene numbers.
    void paratext(ParatextPosition position);
    // An entry of `only_frames_items`, moved into its right-hand side by its own page's margins.
    void only_frames(const ordered_json& item);

private:
    struct ChapterFiles;
    using BuildHtml = std::function<QString(PageSide, const PassTwoFixes&)>;

    bool renders_in_workers(const QList<ChapterEntry>& entries) const;
    int worker_count(const QList<ChapterEntry>& entries) const;
    // Looked at once per run, when the body is about to be typeset.
    double processors_free() const;
    ChapterFiles files_of(const ChapterEntry& entry) const;
    void two_pass(const ChapterFiles& files, const BuildHtml& build, const QString& detail);
    // One pass over a document that has no second; `fractions` of its render, shift and write.
    void one_pass(const ChapterFiles& files, const QString& html, double shift_mm, const QString& detail,
                  const QList<double>& fractions);
    // Shifts the left side into the right one and writes both; a `detail` reports the step.
    void write_sides(const ChapterFiles& files, const ExtractedFrames& left, double shift_mm, const QString& detail,
                     double fraction = 0.475);
    void progress(double fraction, const QString& detail) const;
    bool cancelled() const;

    const ordered_json& master_;
    DesignedRun& run_;
    const Book& book_;
    QString output_dir_;
    QString book_name_;
    RenderCallbacks callbacks_;
    StepThreeOutput& output_;
    WorkerProcessSettings workers_;
    std::unique_ptr<RenderPool> pool_;  // the body's workers, started ahead of it
    mutable std::optional<double> processors_free_;
    double shift_mm_;
};

// Step 3 of a run: every content PDF of the target book into `compile_dir`, and "frames.json".
struct StepThreeRequest {
    QString compile_dir;
    const Project* project = nullptr;  // the run's own copy of the staged project
    QHash<QString, QString> drop_cap_slugs;
    QString single_chapter_id;  // a section run's chapter; empty for the whole book
    bool one_off = false;       // only the only-frames pages
    RenderCallbacks callbacks;
    WorkerProcessSettings workers;
};
// Throws with the message the run fails with; per-file failures end it only after every other
// file and "frames.json" are written. `written_files` receives the names of the content PDFs
// this run wrote, when it throws too: only those belong to this run's book.
void _designed_run_pdf_publish(const StepThreeRequest& request, QStringList& written_files);

// Inner less outer margin of a page block, in mm: how far the right-hand side moves.
double right_side_shift_mm(const ordered_json& page);
