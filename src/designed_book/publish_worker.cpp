#include "designed_book/publish_worker.h"

#include "designed_book/book_plan.h"
#include "designed_book/chapter_renderers.h"
#include "designed_book/designed_book_settings_form.h"
#include "designed_book/drop_caps.h"
#include "designed_book/master_settings.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/records.h"
#include "platform/guarded.h"
#include "platform/real_path.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLoggingCategory>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcPublishWorker, "torvel.designed_book.worker")

// How often a worker waiting for the GUI thread looks at its cancel flag.
constexpr int HANDOFF_POLL_MS = 50;

// The run's own model of the staged project: its books and the pictures their inserts draw.
// The staged copy lacks the unpublished scenes, so its integrity seal no longer matches by design;
// it is never opened, as the copy is ours and no project of the writer's.
Project run_copy(const ordered_json& staged)
{
    Project project;
    project.books = read_shared_records<Book>(staged, "books");
    project.gallery_albums = json_object(staged, "gallery_albums");
    return project;
}

QHash<QString, QString> drop_cap_slugs()
{
    QHash<QString, QString> slugs;
    for (const DropCapDesign& design : drop_cap_designs())
        slugs.insert(design.label, design.slug);
    return slugs;
}

}  // namespace

int run_progress(std::string_view step, double fraction)
{
    double before = 0;
    for (const StepWeight& weight : STEP_WEIGHTS) {
        if (step == weight.step)
            return int(std::lround(before + weight.weight * std::clamp(fraction, 0.0, 1.0)));
        before += weight.weight;
    }
    return int(std::lround(before));
}

int assembly_progress(int rows_done, int row_count)
{
    const double share = row_count == 0 ? 1.0 : double(rows_done) / row_count;
    return std::clamp(run_progress("assemble_book", 0) + int(std::lround(45.0 * share)), 0, 100);
}

StepProgress step_three_progress(double current, double total, const QString& detail)
{
    const double fraction = total == 0 ? 1.0 : std::clamp(current / total, 0.0, 1.0);
    if (!detail.isEmpty())
        return {fraction, detail};
    return {fraction, QStringLiteral("Chapter PDF %1/%2").arg(qint64(current) + 1).arg(qint64(total))};
}

PublishWorker::PublishWorker(PublishRunRequest request, BlankDetection blank_detection, QObject* parent)
    : QThread(parent), request_(std::move(request)), blank_detection_(std::move(blank_detection))
{
    files_.compile_dir = request_.compile_dir;
    files_.protected_path = real_path(request_.project_path);
}

PublishWorker::~PublishWorker()
{
    // The owner waits for the run before letting go of it; this is the last guard.
    cancel();
    wait();
}

RunFiles PublishWorker::run_files() const
{
    const QMutexLocker lock(&files_mutex_);
    return files_;
}

void PublishWorker::run()
{
    try {
        if (_run_steps())
            emit ready_for_assembly(request_.compile_dir);
    } catch (const std::exception& e) {
        qCWarning(lcPublishWorker, "Designed Book publish failed: %s", e.what());
        const QString message = QString::fromUtf8(e.what());
        emit finished_err(message, QStringLiteral("Designed Book publish failed.\n\n%1").arg(message));
    }
}

void PublishWorker::_report(std::string_view step, double fraction, const QString& text)
{
    emit progress(run_progress(step, fraction));
    if (!text.isEmpty())
        emit status(text);
}

bool PublishWorker::_run_steps()
{
    const QString& compile_dir = request_.compile_dir;
    if (!QDir().mkpath(compile_dir))
        throw std::runtime_error(
            QStringLiteral("Cannot create the compile directory %1").arg(compile_dir).toStdString());
    const QString project_path = stage_project(request_.project_path, compile_dir);
    {
        const QMutexLocker lock(&files_mutex_);
        // The user's own file when staging failed: the clean-up never removes it.
        files_.staged_project = project_path;
    }

    _report("user_settings", 0, QStringLiteral("Writing user settings…"));
    write_user_settings(run_user_settings(request_.user_settings, request_.kind), compile_dir);
    _report("user_settings", 1, QStringLiteral("User settings written"));
    if (_checkpoint())
        return false;

    _report("master_settings", 0, QStringLiteral("Building master settings…"));
    build_master_settings(project_path, compile_dir);
    _detect_blanks();
    _report("master_settings", 1, QStringLiteral("Master settings built"));
    if (_checkpoint())
        return false;

    _report("publish_pdfs", 0, QStringLiteral("Publishing chapter PDFs…"));
    const Project project = run_copy(read_tvl_dict(project_path));
    QStringList written;
    const auto note_written = [&] {
        const QMutexLocker lock(&files_mutex_);
        files_.content_pdfs = written;
    };
    try {
        _designed_run_pdf_publish(
            {.compile_dir = compile_dir,
             .project = &project,
             .drop_cap_slugs = drop_cap_slugs(),
             .single_chapter_id = request_.kind == RunKind::Section ? request_.single_chapter_id : QString(),
             .one_off = request_.kind == RunKind::OneOff,
             .callbacks = {[this](double current, double total, const QString& detail) {
                               const StepProgress step = step_three_progress(current, total, detail);
                               _report("publish_pdfs", step.fraction, step.detail);
                           },
                           &control_},
             .workers = request_.workers},
            written);
    } catch (...) {
        note_written();
        throw;
    }
    note_written();
    _report("publish_pdfs", 1, QStringLiteral("Chapter PDFs complete"));
    if (_checkpoint())
        return false;

    _report("book_plan", 0, QStringLiteral("Building book plan…"));
    // Only this run's pages: an earlier run's PDFs of the same names may still lie in the folder.
    build_plan(compile_dir, project_path, QDir(compile_dir).filePath(BOOK_PLAN_FILE_NAME), false, written);
    _report("book_plan", 1, QStringLiteral("Book plan built"));
    // The last safe point: the book is not handed over while the writer decides about a cancel.
    return !_checkpoint();
}

void PublishWorker::_detect_blanks()
{
    if (!blank_detection_)
        return;
    std::optional<BlankFrameDetection> read =
        BlankFrameDetection::read(request_.compile_dir, run_files().staged_project);
    if (!read)
        return;
    if (!read->needs_designer()) {
        qCInfo(lcPublishWorker, "Blank detection: no frame skips blank pages");
        return;
    }
    struct Handoff {
        explicit Handoff(BlankFrameDetection detection) : detection(std::move(detection)) {}
        BlankFrameDetection detection;
        QMutex mutex;
        QWaitCondition done_changed;
        bool done = false;
    };
    // Shared: a cancelled run stops waiting, and the call may still come afterwards.
    auto handoff = std::make_shared<Handoff>(*std::move(read));
    // This object lives on the GUI thread, so the call runs there; once the object is gone the
    // queued call is dropped, and a cancelled run's call touches nothing.
    QMetaObject::invokeMethod(
        this,
        [this, handoff] {
            if (!control_.is_cancelled())
                guarded(lcPublishWorker(),
                        "Designed Book blank detection failed:", [&] { blank_detection_(handoff->detection); });
            const QMutexLocker lock(&handoff->mutex);
            handoff->done = true;
            handoff->done_changed.wakeAll();
        },
        Qt::QueuedConnection);
    {
        // The GUI thread may be waiting for this thread to end (the window closing): a cancel ends
        // the wait, so the two never wait for each other.
        QMutexLocker lock(&handoff->mutex);
        while (!handoff->done && !control_.is_cancelled())
            handoff->done_changed.wait(&handoff->mutex, QDeadlineTimer(HANDOFF_POLL_MS));
        if (!handoff->done)
            return;
    }
    handoff->detection.write(request_.compile_dir);
}
