/*
 * Builds a book PDF from a page plan: each row becomes a page rendered from the designer's scene,
 * on which its text, frames and dynamic texts are stamped. A worker parses the inputs, the rows
 * are assembled one per turn of the event loop, and a worker writes the finished book. One future
 * watcher serves both background steps, and whether `run_` exists tells which of them ended. The
 * scene's state is saved before the first row and given back when the rows end or the object goes.
 * A blocking function at the end wraps the run in a nested event loop.
 */
#include "designed_book/book_assembly.h"

#include "designed_book/book_assembly_dialog.h"
#include "designed_book/book_assembly_scene.h"
#include "designed_book/book_dynamic_text.h"
#include "designed_book/book_plan_layout.h"
#include "designed_book/master_settings.h"
#include "designer/frame_item.h"
#include "designer/page_item.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/story_tree.h"
#include "outline/outliner_model.h"
#include "platform/file_limits.h"
#include "platform/json.h"
#include "publishing/pdf_pages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

// Named rather than anonymous: BookAssembly::Inputs holds the rows.
namespace book_assembly_rows {

// One row of the page plan as the assembly reads it.
struct AssemblyRow {
    int index = 0;
    // 0 when the plan has no whole number here.
    int page_number = 0;
    QString outliner_id;
    QString content_file_name;  // empty: no text on this page
    // Also 1 when the plan has no whole number here.
    int content_file_page = 1;
    QString content;
    QString layout;
    QString page_name;  // or "[True Blank]"
};

}  // namespace book_assembly_rows

using book_assembly_rows::AssemblyRow;
using FrameKey = std::pair<QString, int>;  // content PDF, page from 1

namespace {

// A page plan or "frames.json" holds a short record per page or frame: far beyond any book.
constexpr qint64 MAX_FRAME_INDEX_BYTES = 64'000'000;
constexpr qint64 MAX_MASTER_FILE_BYTES = 16'000'000;
// When neither the master page nor an earlier page gives a blank page its size.
constexpr QSizeF FALLBACK_PAGE_MM{148, 210};

// Spaces around the number are allowed, but the rest must be an integer that fits an int: " 12 "
// gives 12, while "12.5" and an empty text give the fallback.
int whole_number(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Yields one row per plan line, in order, so a row's position can serve as its index everywhere.
// Texts are trimmed because names are later compared exactly, and a bad number takes its fallback
// instead of rejecting the plan.
QList<AssemblyRow> read_rows(const QString& path)
{
    QList<AssemblyRow> rows;
    const QList<Row> plan = read_csv(path);
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const Row& row = plan[i];
        AssemblyRow read;
        read.index = int(i);
        read.page_number = whole_number(row.page_number, 0);
        read.outliner_id = row.outliner_id.trimmed();
        read.content_file_name = row.content_file_name.trimmed();
        read.content_file_page = read.content_file_name.isEmpty() ? 1 : whole_number(row.content_file_page, 1);
        read.content = row.designer_content_item.trimmed();
        read.layout = row.designer_layout.trimmed();
        read.page_name = row.designer_page_name.trimmed();
        rows.append(read);
    }
    return rows;
}

// The frames each content PDF page carries, in file order; boundary markers are no frames.
QHash<FrameKey, QList<FrameRow>> read_frame_index(const QString& path)
{
    QHash<FrameKey, QList<FrameRow>> index;
    const ordered_json frames = read_json_file(path, MAX_FRAME_INDEX_BYTES, FRAMES_FILE_NAME);
    for (const ordered_json& row : json_array(frames, "frames")) {
        const FrameRow frame = FrameRow::from_dict(row);
        // Looked up in the raw record, where a missing page can be told from a real one. A frame
        // without a page cannot be matched to a row and is left out.
        const std::optional<qint64> page = json_optional_int(row, "page");
        if (frame.kind.startsWith(QLatin1String("boundary_")) || frame.pdf.isEmpty() || !page || *page < 0)
            continue;
        index[{frame.pdf, frame.page}].append(frame);
    }
    return index;
}

// The master page's paper size from "master_settings.json"; none when it has none.
std::optional<QSizeF> master_page_size(const QString& compile_dir)
{
    const QString path = QDir(compile_dir).filePath(MASTER_SETTINGS_FILE_NAME);
    // The file is optional: without it _assemble_row() sizes blank pages by the page before them
    // or by FALLBACK_PAGE_MM.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const ordered_json master = read_json_file(path, MAX_MASTER_FILE_BYTES, MASTER_SETTINGS_FILE_NAME);
    const ordered_json& page = json_object(master, "page");
    const double width = json_double(page, "width_mm");
    const double height = json_double(page, "height_mm");
    // Both sides must be positive: a width of 148 with a height of 0 counts as no size.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

// Pads the row to four digits: row 7 with "_base.pdf" gives "row0007_base.pdf". Rows from 10000 on
// get longer names that still differ.
QString row_file(const QString& folder, int row, const QString& suffix)
{
    return QDir(folder).filePath(QStringLiteral("row%1%2").arg(row, 4, 10, QLatin1Char('0')).arg(suffix));
}

}  // namespace

// What the first worker task reads. The task fills it and the GUI thread looks at it only after
// the watcher reports the end, so it needs no lock.
struct BookAssembly::Inputs {
    QList<AssemblyRow> rows;
    QHash<FrameKey, QList<FrameRow>> frames;
    std::unique_ptr<BookDynamicText> dynamic_text;
    std::optional<QSizeF> master_page_mm;
};

// The state of one run on the GUI thread. It stays after the run has ended, until the next start()
// or the object's end, so designer_switches() can still be asked.
struct BookAssembly::Run {
    explicit Run(const AssemblyTargets& targets)
        : scene(targets.designer, targets.outliner_model, targets.outliner_selection)
    {
    }

    AssemblyScene scene;
    QString folder;  // "publish_book_…" in the compile directory
    // Moved into the writing task by _end_rows() and null from then on.
    std::shared_ptr<PdfPageComposer> book = std::make_shared<PdfPageComposer>();
    int next_row = 0;
    // The size of the last designer page in the book; true blank rows use it but do not set it.
    std::optional<QSizeF> last_page_mm;
    QElapsedTimer clock;
    qint64 longest_row_ms = 0;
    // Set by the first _give_back_designer(), so that a later call does not restore the scene
    // again.
    bool designer_given_back = false;
};

BookAssembly::BookAssembly(AssemblyTargets targets, AssemblyRequest request, QObject* parent)
    : QObject(parent), targets_(targets), request_(std::move(request))
{
    connect(&background_, &QFutureWatcher<BackgroundResult>::finished, this, [this] {
        if (!run_)
            _on_inputs_loaded();
        else
            _on_book_written();
    });
}

// Ends a run that is cut short. The worker is waited for first, as it may still be writing into
// the folder that is removed last. The announcement queued by _give_back_designer() is not
// delivered, because its receiver is this object.
BookAssembly::~BookAssembly()
{
    if (!running_)
        return;
    background_.waitForFinished();
    _give_back_designer();
    _remove_temporary_folder();
}

int BookAssembly::designer_switches() const { return run_ ? run_->scene.switches() : 0; }

// Checks the inputs before the run counts as running: a missing file is reported through failed()
// before start() returns, with `running_` still false.
void BookAssembly::start()
{
    if (running_)
        return;
    const QDir dir(request_.compile_dir);
    for (const QString& name : {request_.plan_file, request_.frames_file}) {
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).isFile()) {
            _fail(QStringLiteral("Required input missing: %1").arg(path));
            return;
        }
    }
    // Without a path in the request the project is read from its file on disk, so the project must
    // have been saved at least once.
    if (request_.project_path.isEmpty()) {
        const Project* project = targets_.outliner_model.project;
        if (!project || !project->file_path || project->file_path->isEmpty()) {
            _fail(QStringLiteral("No project file to read: the project has never been saved."));
            return;
        }
        request_.project_path = *project->file_path;
    }
    if (!request_.page_colour.isValid()) {
        qCWarning(lcPublishBook) << "Invalid background_color" << request_.page_colour << "— falling back to white";
        request_.page_colour = Qt::white;
    }
    running_ = true;
    cancelled_ = false;
    // Must come before the future is set: a run left over from an earlier start() would send the
    // freshly loaded inputs to _on_book_written().
    run_.reset();
    // A new object for each run. The task holds its own reference to it and a copy of the request,
    // so it uses no member of this object.
    inputs_ = std::make_shared<Inputs>();
    emit status(QStringLiteral("Reading the page plan…"));
    // The staged project of a long book takes a while to parse: it is read beside the window.
    background_.setFuture(QtConcurrent::run([inputs = inputs_, request = request_]() -> BackgroundResult {
        try {
            const QDir dir(request.compile_dir);
            inputs->rows = read_rows(dir.filePath(request.plan_file));
            inputs->frames = read_frame_index(dir.filePath(request.frames_file));
            inputs->master_page_mm = master_page_size(request.compile_dir);
            // One page per row, blank ones included, so that the row index passed to the dynamic
            // texts later means the same page there as here.
            QList<BookPlanPage> pages;
            for (const AssemblyRow& row : std::as_const(inputs->rows))
                pages.append({row.page_number, row.outliner_id, row.page_name});
            inputs->dynamic_text = std::make_unique<BookDynamicText>(read_tvl_dict(request.project_path), pages);
            return {};
        } catch (const std::exception& e) {
            // An exception is turned into text here, and the GUI thread learns of it from the
            // result; an empty error means the inputs are filled.
            return {QString::fromUtf8(e.what())};
        }
    }));
}

// Only sets a flag, which is looked at once the inputs are loaded and again before each row. After
// the writing of the book has begun it changes nothing.
void BookAssembly::cancel() { cancelled_ = true; }

// `running_` is cleared before the signal, so a slot already sees the run as ended.
void BookAssembly::_fail(const QString& message, const QString& detail)
{
    qCWarning(lcPublishBook).noquote() << "Publishing failed:" << message << detail;
    running_ = false;
    emit failed(message, detail);
}

void BookAssembly::_on_inputs_loaded()
{
    if (const QString error = background_.result().error; !error.isEmpty()) {
        _fail(QStringLiteral("The page plan could not be read."), error);
        return;
    }
    // Cancelling is no failure: it ends in finished() with an empty path, which
    // publish_book_with_main_window() returns as no book.
    if (cancelled_) {
        running_ = false;
        emit finished({});
        return;
    }
    run_ = std::make_unique<Run>(targets_);
    if (!run_->scene.alive()) {
        _fail(QStringLiteral("The designer was closed."));
        return;
    }
    for (const auto& [family, drawn] : run_->scene.newly_missing_fonts())
        qCWarning(lcPublishBook).noquote() << QStringLiteral("Font '%1' not available — Qt will substitute '%2' (%3).")
                                                  .arg(family, drawn, QStringLiteral("not installed on this system"));
    // The folder lies in the compile directory, where the final PDF goes too, so the finished book
    // only has to be renamed into place.
    QTemporaryDir folder(QDir(request_.compile_dir).filePath(QStringLiteral("publish_book_XXXXXX")));
    if (!folder.isValid()) {
        _fail(QStringLiteral("Could not create a temporary folder in %1").arg(request_.compile_dir),
              folder.errorString());
        return;
    }
    // This local object ends long before the rows do. The folder is deleted by the writing task or
    // by _remove_temporary_folder() instead.
    folder.setAutoRemove(false);
    run_->folder = folder.path();
    // From here on the designer is changed, and _give_back_designer() has to undo it. The exits
    // above come before this point and so have nothing to restore.
    PageNumberOverride::install();
    run_->scene.save_state();
    run_->clock.start();
    QTimer::singleShot(0, this, &BookAssembly::_next_row);
}

// Handles one row and queues itself again instead of looping, so that repaints and a click on
// Cancel get their turn between rows.
void BookAssembly::_next_row()
{
    if (!running_ || !run_)
        return;
    const int index = run_->next_row;
    // All three ways to end meet in _end_rows(). If the designer is gone but the run was not
    // cancelled, the pages assembled so far still become a book.
    if (cancelled_ || index >= inputs_->rows.size() || !run_->scene.alive()) {
        _end_rows();
        return;
    }
    // Counted up before the work, so a row that throws is not tried again.
    ++run_->next_row;
    const AssemblyRow& row = inputs_->rows[index];
    const int count = int(inputs_->rows.size());
    emit row_progress(index + 1, count, row.content);
    emit status(QStringLiteral("Compiling page %1/%2: %3").arg(index + 1).arg(count).arg(row.content));
    QElapsedTimer row_clock;
    row_clock.start();
    try {
        _assemble_row(index);
    } catch (const std::exception& e) {
        // A failed row costs only itself and the run goes on. The scene may have been left midway
        // through a change, so the next row must not build on what was prepared.
        qCWarning(lcPublishBook).noquote() << QStringLiteral("Row %1 failed: %2").arg(index).arg(e.what());
        run_->scene.forget_prepared();
    }
    run_->longest_row_ms = std::max(run_->longest_row_ms, row_clock.elapsed());
    QTimer::singleShot(0, this, &BookAssembly::_next_row);
}

// Renders every part of the row into files of its own, and only then appends the page and stamps
// on it. An exception from the rendering therefore leaves no half-built page in the book, only one
// page fewer.
void BookAssembly::_assemble_row(int index)
{
    const AssemblyRow& row = inputs_->rows[index];
    AssemblyScene& scene = run_->scene;
    BookDynamicText& dynamic_text = *inputs_->dynamic_text;
    const QString base = row_file(run_->folder, index, QStringLiteral("_base.pdf"));
    if (row.page_name == TRUE_BLANK_PAGE_NAME) {
        // The master page's size wins, then that of the last designer page. Without a master size,
        // a blank after a 170 by 240 mm page is 170 by 240, and a blank at the very start is 148
        // by 210.
        const QSizeF size = inputs_->master_page_mm.value_or(run_->last_page_mm.value_or(FALLBACK_PAGE_MM));
        // An empty page in the page colour keeps the pages after it on their sides.
        write_single_page_pdf(base, size, QStringLiteral("blank"), [&](QPainter& painter, const QRectF& page) {
            painter.fillRect(page, request_.page_colour);
        });
        run_->book->append_page(base);
        scene.forget_prepared();
        return;
    }

    scene.prepare(row.content, row.outliner_id, row.page_number, true);
    PageItem* page = scene.page_named(row.page_name);
    if (!page)
        throw AssemblyRowError(
            QStringLiteral("Row %1: page '%2' not found").arg(index).arg(row.page_name).toStdString());
    const QSizeF page_mm = AssemblyScene::page_size_mm(*page);
    // Rendered before the frames are, because their own prepare() calls below set the same scene
    // to other contents and outline objects.
    scene.render_rect(page->mapRectToScene(page->rect()), page_mm,
                      QStringLiteral("%1 — %2 (row %3)").arg(row.content, row.page_name).arg(index), base,
                      request_.page_colour);

    struct PlacedFrame {
        QString pdf;
        QString overlay;  // its dynamic texts; empty for none
        // Borrowed from `frame_rows` below, a constant local list, so it holds until the stamping
        // at the end.
        const FrameRow* row;
    };
    QList<PlacedFrame> frames;
    // Frames are found through the text they sit in: a row showing page 3 of "ch1.pdf" gets the
    // frames filed under that pair. A row without text has none, and an unknown pair gives an
    // empty list.
    const QList<FrameRow> frame_rows = row.content_file_name.isEmpty()
                                           ? QList<FrameRow>()
                                           : inputs_->frames.value({row.content_file_name, row.content_file_page});
    for (qsizetype f = 0; f < frame_rows.size(); ++f) {
        const FrameRow& frame = frame_rows[f];
        const FrameItem* item = scene.frame_named(frame.frame_name);
        if (!item) {
            qCWarning(lcPublishBook).noquote()
                << QStringLiteral("Frame '%1' (id=%2) not in scene; skipping").arg(frame.frame_name, frame.id);
            continue;
        }
        // The frame is drawn with the content whose layout refers to it, which need not be the
        // row's own content.
        const std::optional<QString> content = scene.content_with_frame(frame.frame_name);
        if (!content) {
            qCWarning(lcPublishBook).noquote()
                << QStringLiteral("Frame '%1' not referenced by any content's layout; skipping").arg(frame.frame_name);
            continue;
        }
        // Numbered by position in the list, skipped frames included: the third frame of row 7 goes
        // to "row0007_frame02.pdf".
        const QString suffix = QStringLiteral("_frame%1").arg(f, 2, 10, QLatin1Char('0'));
        const QString pdf = row_file(run_->folder, index, suffix + QStringLiteral(".pdf"));
        // The size comes from the frame index, not from the designer's item. Picture and overlay
        // share it, and the stamping uses the same width.
        const QSizeF frame_mm(frame.width_mm, frame.height_mm);
        // Only an AssemblyRowError skips a single frame. Any other exception goes up to
        // _next_row() and costs the whole row.
        try {
            const int page_number = dynamic_text.positions()._frame_page_number(frame.frame_name, frame.id, index);
            // A frame that stands for no outline object shows the page's own.
            scene.prepare(*content, frame.id.isEmpty() ? row.outliner_id : frame.id, page_number, false);
            // Unlike the designer page, a frame is given no page colour, as it is stamped over a
            // page that already has one.
            scene.render_rect(item->mapRectToScene(item->rect()), frame_mm,
                              QStringLiteral("%1 — frame %2 (row %3)").arg(*content, frame.frame_name).arg(index), pdf,
                              std::nullopt);
        } catch (const AssemblyRowError& e) {
            qCWarning(lcPublishBook).noquote()
                << QStringLiteral("Row %1: frame '%2' skipped: %3").arg(index).arg(frame.frame_name, e.what());
            continue;
        }
        const QString overlay = row_file(run_->folder, index, suffix + QStringLiteral("_dti.pdf"));
        const bool drew =
            dynamic_text.draw_frame_overlay(index, frame.frame_name, frame.id, *content, frame_mm, overlay);
        frames.append({pdf, drew ? overlay : QString(), &frame});
    }

    QString text;
    if (!row.content_file_name.isEmpty()) {
        text = QDir(request_.compile_dir).filePath(row.content_file_name);
        if (!QFileInfo(text).isFile()) {
            qCWarning(lcPublishBook).noquote() << QStringLiteral("Row %1: content file '%2' not found in %3")
                                                      .arg(index)
                                                      .arg(row.content_file_name, request_.compile_dir);
            // An empty path turns off only the text stamp below; the page itself and its frames
            // still go into the book.
            text.clear();
        }
    }
    const QString page_overlay = row_file(run_->folder, index, QStringLiteral("_dti.pdf"));
    // Drawn here, before the page is appended, but stamped last so that it lies on top of text and
    // frames.
    const bool page_texts = dynamic_text.draw_page_overlay(index, row.content, row.page_name, page_mm, page_overlay);

    // Bottom to top: the designer page, its text, the frames the text carries, the page's
    // dynamic texts. Anything that cannot be stamped is left off its page.
    PdfPageComposer& book = *run_->book;
    // The page is in the book from here on, so each stamp catches its own errors. One that reached
    // _next_row() would have the row logged as failed although its page is there.
    book.append_page(base);
    run_->last_page_mm = page_mm;
    if (!text.isEmpty()) {
        try {
            if (!book.stamp_last_page(text, row.content_file_page, 0, 0))
                qCWarning(lcPublishBook).noquote() << QStringLiteral("Text overlay '%1' has no page %2 — skipping")
                                                          .arg(text)
                                                          .arg(row.content_file_page);
        } catch (const std::exception& e) {
            qCWarning(lcPublishBook).noquote() << QStringLiteral("Text overlay '%1' failed: %2").arg(text, e.what());
        }
    }
    for (const PlacedFrame& frame : std::as_const(frames)) {
        const FrameRow& at = *frame.row;
        try {
            book.stamp_last_page(frame.pdf, 1, at.x_mm, at.y_mm, at.width_mm);
        } catch (const std::exception& e) {
            qCWarning(lcPublishBook).noquote()
                << QStringLiteral("Failed to overlay frame %1: %2").arg(frame.pdf, e.what());
            // Leaves out the frame's dynamic texts as well, which would otherwise stand on the
            // page without their frame.
            continue;
        }
        if (frame.overlay.isEmpty())
            continue;
        try {
            // The texts were drawn at the frame's placed size: they go exactly where the frame went.
            book.stamp_last_page(frame.overlay, 1, at.x_mm, at.y_mm, at.width_mm);
        } catch (const std::exception& e) {
            qCWarning(lcPublishBook).noquote() << QStringLiteral("Could not merge frame DTI overlay: %1").arg(e.what());
        }
    }
    if (page_texts) {
        try {
            book.stamp_last_page(page_overlay, 1, 0, 0);
        } catch (const std::exception& e) {
            qCWarning(lcPublishBook).noquote()
                << QStringLiteral("Failed to overlay DTI layer %1: %2").arg(page_overlay, e.what());
        }
    }
}

// May be called more than once: the page number override is cleared each time, but the scene is
// restored only once per run. Before a run exists only the override is cleared.
void BookAssembly::_give_back_designer()
{
    PageNumberOverride::clear();
    if (run_ && !std::exchange(run_->designer_given_back, true)) {
        run_->scene.restore_state();
        // The Writer loads the scene it is told of: a turn of its own.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A slot may have called start() again before this queued call arrives, which
                // clears `run_`.
                if (run_)
                    run_->scene.announce_selection();
            },
            Qt::QueuedConnection);
    }
}

// Gives the designer back before the book is written, since the writing needs only the files
// already rendered.
void BookAssembly::_end_rows()
{
    _give_back_designer();
    const int pages = run_->book->page_count();
    qCInfo(lcPublishBook).noquote() << QStringLiteral("Assembled %1 of %2 rows in %3 ms (longest row %4 ms)")
                                           .arg(pages)
                                           .arg(inputs_->rows.size())
                                           .arg(run_->clock.elapsed())
                                           .arg(run_->longest_row_ms);
    // No writing task is started in these cases, so the folder that task would have removed is
    // removed here.
    if (cancelled_ || pages == 0) {
        if (!cancelled_)
            qCWarning(lcPublishBook) << "No pages produced — skipping PDF write";
        _remove_temporary_folder();
        running_ = false;
        emit finished({});
        return;
    }
    emit finishing();
    emit status(QStringLiteral("Finishing up…"));
    // Writing hundreds of pages takes longer than a turn, and so does letting go of what they
    // were made of (the parsed files, the rows' files): all of it is done beside the window.
    background_.setFuture(
        QtConcurrent::run([book = std::exchange(run_->book, nullptr), folder = run_->folder,
                           final_path = QDir(request_.compile_dir).filePath(request_.output_name),
                           output_name = request_.output_name, keep_files = request_.keep_temporary_files]() mutable {
            // Written inside the temporary folder first, so that an earlier book of the same name
            // is removed only once the new one is complete.
            const QString written = QDir(folder).filePath(output_name);
            try {
                book->write(written);
            } catch (const std::exception& e) {
                return BackgroundResult{QString::fromUtf8(e.what())};
            }
            // Lets go of the composer ahead of the folder's removal. `run_->book` was moved out,
            // so this is the last reference and the release happens on the worker.
            book.reset();
            // QFile::rename() does not replace an existing file, so the earlier book has to go
            // first.
            QFile::remove(final_path);
            if (!QFile::rename(written, final_path)) {
                qCWarning(lcPublishBook).noquote()
                    << QStringLiteral("Could not move %1 to %2; it stays where it is").arg(written, final_path);
                // Still a success: the result names the book inside the temporary folder, which is
                // therefore kept.
                return BackgroundResult{{}, written};
            }
            if (!keep_files)
                QDir(folder).removeRecursively();
            return BackgroundResult{{}, final_path};
        }));
}

void BookAssembly::_on_book_written()
{
    if (!running_)
        return;
    const BackgroundResult result = background_.result();
    if (!result.error.isEmpty()) {
        _fail(QStringLiteral("The book PDF could not be written."), result.error);
        return;
    }
    running_ = false;
    // Usually the path in the compile directory, but the one in the temporary folder when the move
    // failed.
    emit finished(result.book_path);
}

void BookAssembly::_remove_temporary_folder()
{
    // The test for an empty name matters: QDir takes an empty path for the current directory,
    // which would then be removed.
    if (run_ && !run_->folder.isEmpty() && !request_.keep_temporary_files)
        QDir(run_->folder).removeRecursively();
}

// --- names ----------------------------------------------------------------------------------------

QString _cleaned_pdf_filename(const QString& name, const QString& fallback)
{
    static const QString FORBIDDEN = QStringLiteral("<>:\"/\\|?*");
    const auto cleaned = [](const QString& text) {
        QString kept;
        for (const QChar c : text)
            if (c.unicode() >= 32 && !FORBIDDEN.contains(c))
                kept.append(c);
        kept = kept.trimmed();
        // Windows does not keep dots or spaces at the end of a name. They are taken off in turn,
        // since each may uncover the other: "Draft . ." ends as "Draft".
        while (kept.endsWith(u'.') || kept.endsWith(u' '))
            kept.chop(1);
        return kept;
    };
    // Upper and lower case count as the same, so "Draft.PDF" does not become "Draft.PDF.pdf".
    const auto with_pdf = [](const QString& text) {
        return text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? text : text + QStringLiteral(".pdf");
    };
    if (const QString own = cleaned(name); !own.isEmpty())
        return with_pdf(own);
    // Only the suffix is added to the fallback; it is not cleaned, so callers pass a usable file
    // name.
    if (!fallback.isEmpty())
        return with_pdf(fallback);
    return QStringLiteral("book.pdf");
}

// Takes the name of the first book. A project without books passes an empty name, which leads to
// the fallback.
QString _default_save_filename(const Project& project, const QString& fallback)
{
    return _cleaned_pdf_filename(project.books.isEmpty() ? QString() : project.books.first()->name, fallback);
}

// --- the blocking run -------------------------------------------------------------------------------

namespace {

// A window can be seen: neither the test platform nor a server without a display.
bool shows_windows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The caller's progress callbacks must not end the run.
void call_guarded(const std::function<void()>& call)
{
    // Progress signals are emitted outside the try block of a row. An exception let through here
    // would leave _next_row() before it queues the next row.
    try {
        call();
    } catch (const std::exception& e) {
        qCWarning(lcPublishBook) << "Progress callback failed:" << e.what();
    }
}

// The Save dialog's choice, with ".pdf" added to a name without it; none when cancelled.
std::optional<QString> ask_where_to_save(QWidget* parent, const QString& proposed)
{
    const QString chosen =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save Your Book"), QDir::home().filePath(proposed),
                                     QStringLiteral("PDF files (*.pdf);;All files (*.*)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".pdf");
}

}  // namespace

// Blocks the caller while a nested event loop keeps the window and the run going. Returns the path
// of the book, or none when the run was cancelled or gave no page, and throws std::runtime_error
// when it failed.
std::optional<QString> publish_book_with_main_window(AssemblyTargets targets, const AssemblyRequest& request,
                                                     const PublishOptions& options)
{
    BookAssembly assembly(targets, request);
    QEventLoop loop;
    std::optional<QString> book;
    std::unique_ptr<AssemblyProgressDialog> dialog;
    // The dialog is only for callers that gave no callback of their own, and only where a window
    // can be seen.
    if (!options.progress && !options.status && shows_windows()) {
        dialog = std::make_unique<AssemblyProgressDialog>(0, options.dialog_parent);
        QObject::connect(dialog.get(), &AssemblyProgressDialog::cancel_clicked, &assembly, &BookAssembly::cancel);
        QObject::connect(&assembly, &BookAssembly::row_progress, dialog.get(), &AssemblyProgressDialog::show_row);
        QObject::connect(&assembly, &BookAssembly::finishing, dialog.get(), &AssemblyProgressDialog::show_finishing);
        dialog->show();
    }
    // `options` is captured by reference, which holds because `assembly` and its connections end
    // with this function.
    QObject::connect(&assembly, &BookAssembly::row_progress, [&options](int row, int count, const QString& content) {
        if (options.progress)
            call_guarded([&] { options.progress(row, count, content); });
    });
    QObject::connect(&assembly, &BookAssembly::status, [&options](const QString& text) {
        if (options.status)
            call_guarded([&] { options.status(text); });
    });
    QObject::connect(&assembly, &BookAssembly::finished, &loop, [&](const QString& path) {
        if (!path.isEmpty())
            book = path;
        loop.quit();
    });
    // Kept until the loop has ended: throwing from the slot would send the exception through Qt's
    // signal delivery.
    std::optional<QString> failure;
    QObject::connect(&assembly, &BookAssembly::failed, &loop, [&](const QString& message, const QString& detail) {
        failure = detail.isEmpty() ? message : message + QLatin1Char('\n') + detail;
        loop.quit();
    });
    assembly.start();
    // A failure inside start() has already called quit(), which does nothing to a loop that is not
    // running yet. Entering the loop after that would wait for a signal that never comes.
    if (assembly.running())
        loop.exec();
    // Closed before an error is thrown or the Save dialog opens.
    dialog.reset();
    if (failure)
        throw std::runtime_error(failure->toStdString());
    if (!book || !options.ask_save_location || !shows_windows())
        return book;

    const Project* project = targets.outliner_model.project;
    const QString proposed = project ? _default_save_filename(*project, request.output_name)
                                     : _cleaned_pdf_filename(QString(), request.output_name);
    const std::optional<QString> chosen = ask_where_to_save(options.dialog_parent, proposed);
    // Closing the Save dialog does not lose the book: it stays where the assembly put it, and that
    // path is returned.
    if (!chosen)
        return book;
    QFile::remove(*chosen);
    if (!QFile::rename(*book, *chosen)) {
        qCWarning(lcPublishBook).noquote() << QStringLiteral("Could not move %1 to %2").arg(*book, *chosen);
        return book;
    }
    return chosen;
}
