/*
 * Turns a book's settings into left- and right-hand content PDFs and the frame rows that describe
 * them. _designed_run_pdf_publish reads two settings files, picks the book and its chapters, and
 * drives ChapterRenderers in a fixed order: front matter, body, back matter, only-frames items.
 * The renderers typeset the left side and pass it to write_sides, which derives the right side by
 * shifting. They share run_.scene_counter, which has to be rewound before a rebuild, and output_,
 * which gathers names, rows, errors and progress. A failed file is recorded there, and the run
 * throws on such entries only at its end.
 */
#include "designed_book/chapter_renderers.h"

#include "designed_book/content_pdf_names.h"
#include "designed_book/frame_placeholders.h"
#include "designer/designer_units.h"
#include "model/project.h"
#include "platform/json_text.h"
#include "platform/rounding.h"
#include "publishing/pdf_pages.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcChapterRenderers, "designed_book.chapter_renderers")

namespace {

constexpr int SUMMARY_LINES = 10;
constexpr int PARALLEL_MIN_CHAPTERS = 3;

QString first_line(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

bool has_fixes(const PassTwoFixes& fixes)
{
    return !fixes.force_break_scene_ids.isEmpty() || !fixes.suppressed_scene_end_ids.isEmpty();
}

// QSaveFile writes to a temporary file that replaces `path` only in commit(), so a failure at any
// step leaves an earlier PDF of that name as it was. A short write counts as a failure and throws
// like the others.
void write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace

int _resolve_worker_count(int chapter_count, std::optional<int> setting, double free_processors)
{
    // At least one, because std::clamp needs an upper bound that is not below its lower bound of
    // 1; an empty chapter list would otherwise give 0.
    const int chapters = std::max(chapter_count, 1);
    if (setting)
        return std::clamp(*setting, 1, chapters);
    // With 6 chapters, 2.5 free processors round to 3 workers, 0.3 rounds to 0 and is lifted to 1,
    // and 11.8 rounds to 12 and is cut to 6.
    return std::clamp(int(std::lround(free_processors)), 1, chapters);
}

QByteArray _designed_shift_pdf_horizontally(const QByteArray& pdf, double shift_mm)
{
    return pdf_pages_moved_horizontally(pdf, shift_mm / MM_PER_POINT);
}

QList<FrameRow> shifted_frame_rows(const QList<FrameRow>& rows, const QString& r_name, double shift_mm)
{
    QList<FrameRow> shifted = rows;
    for (FrameRow& row : shifted) {
        row.pdf = r_name;
        // Rounding to four decimals keeps binary noise out of the rows: 0.1 + 0.2 comes out as
        // 0.30000000000000004 and is stored as 0.3.
        row.x_mm = round_half_even(row.x_mm + shift_mm, 4);
    }
    return shifted;
}

// On a left-hand page the right margin is the inner one. With 15 mm outside and 20 mm inside the
// result is 20 - 15 = 5, so text that starts at 15 mm starts at 20 mm on the right-hand page.
// Equal margins give 0, and a wider outer margin gives a negative shift.
double right_side_shift_mm(const ordered_json& page)
{
    const PageGeometry left = PageGeometry::of(page, PageSide::Left);
    return left.right_mm - left.left_mm;
}

QString _designed_failure_summary(const QStringList& errors)
{
    if (errors.isEmpty())
        return {};
    QStringList lines{QStringLiteral("%1 chapter/only-frames file(s) failed:").arg(errors.size())};
    lines += errors.first(std::min<qsizetype>(errors.size(), SUMMARY_LINES));
    if (errors.size() > SUMMARY_LINES)
        lines.append(QStringLiteral("… and %1 more (see log).").arg(errors.size() - SUMMARY_LINES));
    return lines.join(QLatin1Char('\n'));
}

struct ChapterRenderers::ChapterFiles {
    QString left;
    QString right;
};

ChapterRenderers::ChapterRenderers(const ordered_json& master, DesignedRun& run, const Book& book, QString output_dir,
                                   QString book_name, RenderCallbacks callbacks, StepThreeOutput& output,
                                   WorkerProcessSettings workers)
    : master_(master), run_(run), book_(book), output_dir_(std::move(output_dir)), book_name_(std::move(book_name)),
      callbacks_(std::move(callbacks)), output_(output), workers_(std::move(workers))
{
    // The shift for separate chapters and the flow body comes from the main page block and is
    // worked out once; paratext and only_frames have page blocks of their own and pass their own
    // shift.
    shift_mm_ = right_side_shift_mm(json_object(master_, "page"));
}

// The indexes start at 0 and count only published acts and chapters, as _designed_all_chapters
// sets them; a section run's chapter is named with 0 and 0 wherever it stands in the book.
ChapterRenderers::ChapterFiles ChapterRenderers::files_of(const ChapterEntry& entry) const
{
    const auto name = [&](PageSide side) {
        return _designed_pdf_filename(book_name_, entry.act->name, entry.position.act_index, entry.chapter->name,
                                      entry.position.chapter_index, side);
    };
    return {name(PageSide::Left), name(PageSide::Right)};
}

void ChapterRenderers::progress(double fraction, const QString& detail) const
{
    if (callbacks_.progress)
        callbacks_.progress(output_.side_offset + fraction, output_.total_sides, detail);
}

// checkpoint() also waits while the run is held, so this call may block and belongs between files,
// not inside a render. Without a control it is false at once.
bool ChapterRenderers::cancelled() const { return callbacks_.control && callbacks_.control->checkpoint(); }

void ChapterRenderers::write_sides(const ChapterFiles& files, const ExtractedFrames& left, double shift_mm,
                                   const QString& detail, double fraction)
{
    const QByteArray right = _designed_shift_pdf_horizontally(left.pdf, shift_mm);
    if (!detail.isEmpty())
        progress(fraction, detail);
    const QDir folder(output_dir_);
    write_file(folder.filePath(files.left), left.pdf);
    write_file(folder.filePath(files.right), right);
    // Names and rows are added only once both writes have succeeded, so the lists do not mention a
    // file whose shift or write threw.
    output_.written_files << files.left << files.right;
    output_.rows += left.rows;
    output_.rows += shifted_frame_rows(left.rows, files.right, shift_mm);
}

// Renders the left side, inspects where its frames landed, and builds and renders it again if that
// calls for changes. The scene counter is the delicate part: if it starts at 4 and the build
// numbers three scenes, it stands at 7, goes back to 4, and then either the second build raises it
// again or 7 is restored. Callers reset it themselves when this throws.
void ChapterRenderers::two_pass(const ChapterFiles& files, const BuildHtml& build, const QString& detail)
{
    const int start = run_.scene_counter;
    progress(0, detail);
    MarkedDocument marked = _designed_number_and_mark_frames(build(PageSide::Left, {}));
    ExtractedFrames left = render_marked_document({marked.html, marked.frames, files.left});
    progress(0.225, detail);
    const int pass_one_end = run_.scene_counter;
    run_.scene_counter = start;
    const PassTwoFixes fixes = _designed_diagnose_scene_frame_placement(left.rows, master_, PageSide::Left);
    progress(0.25, detail);
    if (has_fixes(fixes)) {
        qCInfo(lcChapterRenderers) << files.left << "second pass: page breaks before" << fixes.force_break_scene_ids
                                   << "scene ends left out" << fixes.suppressed_scene_end_ids;
        marked = _designed_number_and_mark_frames(build(PageSide::Left, fixes));
        left = render_marked_document({marked.html, marked.frames, files.left});
    } else {
        run_.scene_counter = pass_one_end;
    }
    progress(0.45, detail);
    write_sides(files, left, shift_mm_, detail);
    progress(0.5, detail);
}

// `fractions` needs four entries, reported at the start, after rendering, after shifting and after
// writing. `html` is built in the caller's try block, so a failed build is recorded like a failed
// render.
void ChapterRenderers::one_pass(const ChapterFiles& files, const QString& html, double shift_mm, const QString& detail,
                                const QList<double>& fractions)
{
    progress(fractions[0], detail);
    const MarkedDocument marked = _designed_number_and_mark_frames(html);
    const ExtractedFrames left = render_marked_document({marked.html, marked.frames, files.left});
    progress(fractions[1], detail);
    write_sides(files, left, shift_mm, detail, fractions[2]);
    progress(fractions[3], detail);
}

void ChapterRenderers::paratext(ParatextPosition position)
{
    if (cancelled() || _paratext_scenes(book_, position).isEmpty())
        return;
    const bool front = position == ParatextPosition::Front;
    const MatterPosition matter = front ? MatterPosition::Front : MatterPosition::Back;
    const QString label = front ? QStringLiteral("Front") : QStringLiteral("Back");
    const int counter = run_.scene_counter;
    try {
        const ordered_json matter_master = _designed_resolve_paratext_master(master_);
        one_pass({_designed_paratext_pdf_filename(book_name_, matter, PageSide::Left),
                  _designed_paratext_pdf_filename(book_name_, matter, PageSide::Right)},
                 _designed_build_paratext_html(matter_master, run_, book_, position, PageSide::Left),
                 right_side_shift_mm(json_object(matter_master, "page")), QStringLiteral("Paratext ") + label,
                 {0, 0.45, 0.95, 1.0});
    } catch (const std::exception& e) {
        qCWarning(lcChapterRenderers) << "Paratext" << label << "failed:" << e.what();
        output_.errors.append(QStringLiteral("Paratext %1: %2").arg(label, QString::fromUtf8(e.what())));
    }
    // Put back after success and failure alike, so front matter rendered ahead of the body leaves
    // the first chapter's numbers untouched.
    run_.scene_counter = counter;
    output_.side_offset += 2;
}

void ChapterRenderers::only_frames(const ordered_json& item)
{
    if (cancelled())
        return;
    const ordered_json& content_item = json_object(item, "content_item");
    const QString name = json_string(content_item, "name");
    const QString id = json_string(content_item, "id");
    const QString label = name.isEmpty() ? QStringLiteral("?") : name;
    try {
        one_pass({_designed_only_frames_filename(book_name_, name, id, PageSide::Left),
                  _designed_only_frames_filename(book_name_, name, id, PageSide::Right)},
                 _designed_build_only_frames_html(run_, book_, item, PageSide::Left),
                 right_side_shift_mm(json_object(item, "page")), label, {0, 0.45, 0.475, 0.5});
    } catch (const std::exception& e) {
        qCWarning(lcChapterRenderers) << "Only-frames item" << label << "failed:" << e.what();
        output_.errors.append(QStringLiteral("only-frames %1: %2").arg(label, QString::fromUtf8(e.what())));
    }
    output_.side_offset += 2;
}

void ChapterRenderers::sequential(const QList<ChapterEntry>& entries)
{
    for (const ChapterEntry& entry : entries) {
        if (cancelled())
            return;
        const int start = run_.scene_counter;
        try {
            two_pass(
                files_of(entry),
                [&](PageSide side, const PassTwoFixes& fixes) {
                    return _designed_build_chapter_html(master_, run_, book_, entry, side, fixes);
                },
                entry.chapter->name);
        } catch (const std::exception& e) {
            qCWarning(lcChapterRenderers) << "Chapter" << entry.chapter->name << "failed:" << e.what();
            output_.errors.append(QStringLiteral("%1: %2").arg(entry.chapter->name, QString::fromUtf8(e.what())));
            // A failed chapter gives its scene numbers back: if it began at 8 and threw at 11, the
            // next chapter begins at 8.
            run_.scene_counter = start;
        }
        output_.side_offset += 2;
    }
}

void ChapterRenderers::flow(const QList<ChapterEntry>& entries)
{
    if (cancelled())
        return;
    const ChapterFiles files{_designed_flow_pdf_filename(book_name_, PageSide::Left),
                             _designed_flow_pdf_filename(book_name_, PageSide::Right)};
    const int start = run_.scene_counter;
    try {
        two_pass(
            files,
            [&](PageSide side, const PassTwoFixes& fixes) {
                return _designed_build_flow_html(master_, run_, book_, entries, side, fixes);
            },
            QStringLiteral("Flow body"));
    } catch (const std::exception& e) {
        qCWarning(lcChapterRenderers) << "The flow body failed:" << e.what();
        output_.errors.append(QStringLiteral("%1: %2").arg(files.left, QString::fromUtf8(e.what())));
        run_.scene_counter = start;
    }
    output_.side_offset += 2;
}

// worker_count may have to look at the machine's load, so it is asked last. An unset `workers`
// compares unequal to 1 and goes on to the measured count, while an explicit 1 keeps the work in
// this process.
bool ChapterRenderers::renders_in_workers(const QList<ChapterEntry>& entries) const
{
    return entries.size() >= PARALLEL_MIN_CHAPTERS && workers_.workers != 1 && worker_count(entries) >= 2;
}

int ChapterRenderers::worker_count(const QList<ChapterEntry>& entries) const
{
    return _resolve_worker_count(int(entries.size()), workers_.workers, workers_.workers ? 0 : processors_free());
}

// The first figure is kept, so start_workers, per_chapter and parallel arrive at the same worker
// count even when the load has changed in between. A positive value in the worker settings takes
// the place of the measurement.
double ChapterRenderers::processors_free() const
{
    if (!processors_free_) {
        processors_free_ = workers_.free_processors > 0 ? workers_.free_processors : free_processors();
        qCInfo(lcChapterRenderers, "%.1f processors free for the chapters", *processors_free_);
    }
    return *processors_free_;
}

void ChapterRenderers::start_workers(const QList<ChapterEntry>& entries)
{
    if (!renders_in_workers(entries))
        return;
    pool_ = std::make_unique<RenderPool>(workers_, worker_count(entries));
    try {
        pool_->start();
    } catch (const WorkerStartError&) {
        // The body's own attempt meets the same failure and falls back, with its log line.
        pool_.reset();
    }
}

void ChapterRenderers::per_chapter(const QList<ChapterEntry>& entries)
{
    if (renders_in_workers(entries)) {
        const qsizetype files = output_.written_files.size();
        const qsizetype errors = output_.errors.size();
        const qsizetype rows = output_.rows.size();
        const int counter = run_.scene_counter;
        const double offset = output_.side_offset;
        try {
            parallel(entries);
            return;
        } catch (const std::exception& e) {
            qCWarning(lcChapterRenderers, "Parallel chapter rendering failed (%s); falling back to sequential",
                      e.what());
            // The lists only grow at their ends, so cutting them to the noted lengths undoes the
            // attempt; otherwise the sequential run would list files and rows twice. PDFs already
            // on disk can stay, since sequential writes the same chapters under the same names.
            output_.written_files.resize(files);
            output_.errors.resize(errors);
            output_.rows.resize(rows);
            run_.scene_counter = counter;
            output_.side_offset = offset;
        }
    }
    sequential(entries);
}

void ChapterRenderers::parallel(const QList<ChapterEntry>& entries)
{
    const int process_count = worker_count(entries);
    if (process_count < 2)
        throw std::runtime_error("parallel renderer needs >=2 workers; falling back");

    // Started before the documents are built, unless they were started earlier: the workers load
    // their renderers meanwhile, serve both passes, and end with the body.
    const std::unique_ptr<RenderPool> pool =
        pool_ ? std::move(pool_) : std::make_unique<RenderPool>(workers_, process_count);
    // A pool taken over from pool_ has been started already, so start() is called on it a second
    // time. The local pointer ends the pool when this function is left, by return or by throw.
    pool->start();

    // One chapter's state across the stages below. `entry` points into the caller's list, which
    // must not change meanwhile; `left` stays empty until a render succeeds, and a chapter with an
    // empty one is neither diagnosed nor written.
    struct Chapter {
        const ChapterEntry* entry;
        ChapterFiles files;
        int start = 0;
        int pass_one_end = 0;
        std::optional<ExtractedFrames> left;
    };
    QList<Chapter> chapters;
    QList<RenderTask> tasks;
    // Maps a task to its chapter, as the two lists drift apart when a build fails: with chapters
    // 0, 1 and 2 and a failure in 1, tasks 0 and 1 belong to chapters 0 and 2.
    QList<int> chapter_of_task;
    for (const ChapterEntry& entry : entries) {
        Chapter chapter{&entry, files_of(entry), run_.scene_counter};
        try {
            const MarkedDocument marked = _designed_number_and_mark_frames(
                _designed_build_chapter_html(master_, run_, book_, entry, PageSide::Left));
            tasks.append({marked.html, marked.frames, chapter.files.left});
            chapter_of_task.append(int(chapters.size()));
        } catch (const std::exception& e) {
            output_.errors.append(
                QStringLiteral("%1: HTML build failed: %2").arg(chapter.files.left, QString::fromUtf8(e.what())));
            run_.scene_counter = chapter.start;
        }
        chapter.pass_one_end = run_.scene_counter;
        chapters.append(std::move(chapter));
    }
    // With nothing to render this returns normally: the build errors are recorded already, and a
    // throw would send per_chapter into the sequential fallback.
    if (tasks.isEmpty())
        return;

    // Renders one batch and files each outcome under its chapter, found through `owners`. A
    // missing result means that the worker crashed, a result with an error text means that the
    // render failed, and only a result without one replaces chapter.left.
    const auto render = [&](const QList<RenderTask>& batch, const QList<int>& owners, const QString& prefix,
                            bool report) {
        int done = 0;
        RunControl* control = callbacks_.control;
        pool->run(
            batch, [control] { return control && control->is_cancelled(); },
            [&](int index, const PoolOutcome& outcome) {
                Chapter& chapter = chapters[owners[index]];
                if (!outcome.result)
                    output_.errors.append(
                        QStringLiteral("%1: %2worker crashed: %3")
                            .arg(chapter.files.left, prefix.isEmpty() ? prefix : prefix + u' ', outcome.crash));
                else if (!outcome.result->error.isEmpty())
                    output_.errors.append(QStringLiteral("%1: %2%3")
                                              .arg(chapter.files.left, prefix.isEmpty() ? prefix : prefix + u':' + u' ',
                                                   first_line(outcome.result->error)));
                else
                    chapter.left = ExtractedFrames{outcome.result->rows, outcome.result->pdf};
                if (report && callbacks_.progress) {
                    // Failures count as well. With side_offset at 2 and the third chapter back, 2
                    // + 2 * 3 = 8 sides are reported; side_offset itself moves on only in the
                    // writing loop.
                    ++done;
                    callbacks_.progress(output_.side_offset + 2.0 * done, output_.total_sides,
                                        QStringLiteral("Rendered %1/%2").arg(done).arg(batch.size()));
                }
            },
            [control] { return control && control->is_held(); });
    };
    render(tasks, chapter_of_task, {}, true);

    QList<RenderTask> second_tasks;
    QList<int> second_owners;
    for (qsizetype i = 0; i < chapters.size() && !cancelled(); ++i) {
        Chapter& chapter = chapters[i];
        if (!chapter.left)
            continue;
        // Stays empty when the diagnosis throws, which has_fixes reads as no second pass. That
        // case is logged but not added to the errors, since the chapter still has its first-pass
        // pages.
        PassTwoFixes fixes;
        try {
            fixes = _designed_diagnose_scene_frame_placement(chapter.left->rows, master_, PageSide::Left);
        } catch (const std::exception& e) {
            qCWarning(lcChapterRenderers) << chapter.files.left << "diagnosis failed; pass 1 stands:" << e.what();
        }
        if (!has_fixes(fixes))
            continue;
        // Each rebuild starts from its own chapter's number, so the second pass repeats the
        // numbers of the first. The counter can be left where this ends, because it is set once
        // more after the writing loop.
        run_.scene_counter = chapter.start;
        try {
            const MarkedDocument marked = _designed_number_and_mark_frames(
                _designed_build_chapter_html(master_, run_, book_, *chapter.entry, PageSide::Left, fixes));
            second_tasks.append({marked.html, marked.frames, chapter.files.left});
            second_owners.append(int(i));
        } catch (const std::exception& e) {
            output_.errors.append(QStringLiteral("%1: pass-2 HTML build failed: %2")
                                      .arg(chapter.files.left, QString::fromUtf8(e.what())));
        }
    }
    // A failed second pass leaves a chapter's first-pass pages in place.
    render(second_tasks, second_owners, QStringLiteral("pass-2"), false);

    // Writing in book order keeps the names and rows in that order whichever worker finished
    // first.
    for (const Chapter& chapter : chapters) {
        if (chapter.left) {
            try {
                write_sides(chapter.files, *chapter.left, shift_mm_, {});
            } catch (const std::exception& e) {
                output_.errors.append(
                    QStringLiteral("%1: finalise failed: %2").arg(chapter.files.left, QString::fromUtf8(e.what())));
            }
        }
        output_.side_offset += 2;
    }
    // The rebuilds may have left the counter at an earlier chapter's value. `chapters` cannot be
    // empty here, because an empty task list has returned above.
    run_.scene_counter = chapters.last().pass_one_end;
    if (callbacks_.progress)
        callbacks_.progress(output_.side_offset, output_.total_sides, QStringLiteral("Chapter PDFs complete"));
}

namespace {

ordered_json read_json_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return loads(file.readAll().toStdString());
}

bool screenplay_master(const ordered_json& master)
{
    return json_string(json_object(json_object(master, "page"), "content"), "type")
        .trimmed()
        .toLower()
        .startsWith(QLatin1String("screen"));
}

}  // namespace

void _designed_run_pdf_publish(const StepThreeRequest& request, QStringList& written_files)
{
    const QDir folder(request.compile_dir);
    const ordered_json master = read_json_file(folder.filePath(QStringLiteral("master_settings.json")));
    DesignedRun run{.user = read_json_file(folder.filePath(QStringLiteral("user_settings.json"))),
                    .project = request.project,
                    .drop_cap_slugs = request.drop_cap_slugs};
    const std::shared_ptr<Book> book =
        request.project ? _designed_find_target_book(master, request.project->books) : nullptr;
    if (!book)
        throw std::runtime_error("Couldn't match master_settings.book.id to any book in the current project.");

    const bool section = !request.single_chapter_id.isEmpty();
    const QList<ChapterEntry> entries =
        request.one_off ? QList<ChapterEntry>{} : _designed_all_chapters(*book, request.single_chapter_id);
    if (section && entries.isEmpty())
        throw std::runtime_error(
            "The active section has no publishable content, or its chapter could not be located in the current book. "
            "Select a chapter (or any scene inside one) in the outliner, make sure at least one of its scenes is set "
            "to publish, and try again.");
    const QString book_name = book->name.isEmpty() ? QStringLiteral("Book") : book->name;
    const ordered_json no_items = ordered_json::array();
    const ordered_json& only_frames_items = section ? no_items : json_array(master, "only_frames_items");
    const bool chapter_breaks = json_truthy(run.user, "Chapter Breaks", true);
    QList<ParatextPosition> matter;
    if (!section && !request.one_off && !screenplay_master(master))
        for (ParatextPosition position : {ParatextPosition::Front, ParatextPosition::Back})
            if (!_paratext_scenes(*book, position).isEmpty())
                matter.append(position);
    // Front or back matter alone is enough to go on; only-frames items alone are enough only in a
    // one-off run.
    if (entries.isEmpty() && matter.isEmpty() && !request.one_off)
        throw std::runtime_error("Target book has no chapters to publish.");

    StepThreeOutput output;
    // Each output item counts two sides, the unit side_offset moves in: five chapters, one
    // only-frames item and both kinds of matter give 10 + 2 + 4 = 16. Without chapter breaks the
    // body is a single item, so the same book gives 2 + 2 + 4 = 8.
    const double body_sides = request.one_off ? 0 : (chapter_breaks ? 2.0 * entries.size() : 2);
    output.total_sides = body_sides + 2.0 * only_frames_items.size() + 2.0 * matter.size();
    ChapterRenderers renderers(master, run, *book, request.compile_dir, book_name, request.callbacks, output,
                               request.workers);
    if (chapter_breaks)
        renderers.start_workers(entries);
    if (matter.contains(ParatextPosition::Front))
        renderers.paratext(ParatextPosition::Front);
    if (request.one_off) {
        // One-off runs have no body.
    } else if (chapter_breaks) {
        renderers.per_chapter(entries);
    } else {
        renderers.flow(entries);
    }
    if (matter.contains(ParatextPosition::Back))
        renderers.paratext(ParatextPosition::Back);
    for (const ordered_json& item : only_frames_items)
        renderers.only_frames(item);
    // Handed over before the two throws below, so that the caller knows the written files when
    // either of them ends the run.
    written_files = output.written_files;

    try {
        _designed_write_frames_json(output.rows, request.compile_dir);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            QStringLiteral("Failed to write frames.json: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
    // Comes last, so one failed chapter costs neither the other PDFs nor frames.json.
    if (!output.errors.isEmpty())
        throw std::runtime_error(_designed_failure_summary(output.errors).toStdString());
}
