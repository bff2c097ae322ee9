/*
 * Gathers all inputs of a plan into one PlanSources, turns them into tokens, lays these out as
 * rows, then validates, numbers and writes them. load_sources sets the book and design first, then
 * the published items and the master, and last the content PDFs and boundary pages, whose lookup
 * uses the earlier parts. Tokens carry pointers to content items and layouts, so the sources must
 * outlive the layout pass. A missing project or settings file throws, while missing content PDFs
 * are at most reported. The command part parses arguments and turns exceptions into exit statuses.
 */
#include "designed_book/book_plan.h"

#include "designed_book/book_plan_layout.h"
#include "designed_book/book_plan_tokens.h"
#include "designed_book/content_documents.h"
#include "designed_book/frame_markers.h"
#include "designed_book/master_settings.h"
#include "designer/page_tables.h"
#include "model/project_container.h"
#include "model/story_tree.h"
#include "platform/file_limits.h"
#include "publishing/pdf_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

const QString USER_SETTINGS_FILE_NAME = QStringLiteral("user_settings.json");
// Matched against the file name without its last extension, so "novel.staged.tvl" counts as a
// staged copy and "novel.staged" does not.
const QString STAGED_SUFFIX = QStringLiteral(".staged");

// A content PDF holds a chapter or the whole book with its pictures; a gigabyte is past any book.
constexpr qint64 MAX_CONTENT_PDF_BYTES = 1'000'000'000;
// "frames.json" holds a row per frame and boundary of the book.
constexpr qint64 MAX_FRAMES_FILE_BYTES = 64'000'000;

void print_line(const QString& line) { std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout); }

// Marked noreturn so that a function such as target_book can end in it without returning a value.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Ids are compared as text, whatever JSON type holds them.
QString id_text(const ordered_json& value)
{
    // Text is taken without its JSON quotes and other values as their JSON form, so the number 7
    // and the text "7" both give "7" and match. Null gives an empty id.
    if (value.is_string())
        return to_qstring(value);
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

ordered_json read_required_json(const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // Tested before reading so that the error names both the file and the folder it was expected
    // in.
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("%1 not found in %2").arg(name, dir.path()));
    return read_json_file(path, MAX_SETTINGS_FILE_BYTES, name);
}

// Reads the compile directory's content PDFs under the names the chapter renderers gave them,
// only those of this run when it says which.
class PdfLookup {
public:
    PdfLookup(const QDir& dir, const std::optional<QStringList>& run_pdfs) : dir_(dir)
    {
        // An absent list lifts the restriction. An empty list still sets it, and then no PDF is
        // found at all.
        if (run_pdfs)
            run_pdfs_ = QSet<QString>(run_pdfs->cbegin(), run_pdfs->cend());
    }

    // The pair when both files exist, with the page count of L; `mismatch` words the warning
    // for an R of another count.
    template <typename Mismatch>
    std::optional<PdfPair> pair(const QString& left, const QString& right, Mismatch mismatch) const
    {
        // One side alone is no pair: the lone file is passed over without being opened.
        if (!exists(left) || !exists(right))
            return std::nullopt;
        const int left_pages = count_pdf_pages(dir_.filePath(left));
        const int right_pages = count_pdf_pages(dir_.filePath(right));
        // Unequal counts only warn. With 12 pages on L and 11 on R the pair is still returned, and
        // its count is 12.
        if (left_pages != right_pages)
            print_plan_notice(mismatch(left_pages, right_pages));
        return PdfPair{left, right, left_pages};
    }

private:
    bool exists(const QString& name) const
    {
        // A file that lies in the folder but is not in the run's list is treated as absent.
        return (!run_pdfs_ || run_pdfs_->contains(name)) && QFileInfo(dir_.filePath(name)).isFile();
    }

    QDir dir_;
    std::optional<QSet<QString>> run_pdfs_;
};

QString counts_differ(const QString& prefix, int left, int right)
{
    return QStringLiteral("%1: %2 vs %3").arg(prefix).arg(left).arg(right);
}

std::shared_ptr<Book> target_book(const ordered_json& project, const QString& book_id)
{
    // The wanted id also went through id_text, so both sides are compared in the same form. The
    // first matching book is taken.
    for (const ordered_json& book : json_array(project, "books"))
        if (book.is_object() && json_find(book, "id") && id_text(book["id"]) == book_id)
            return Book::from_dict(book);
    fail(QStringLiteral("Book id %1 not found in TVL").arg(book_id));
}

// The body chapters as the chapter renderers walk them, so that unnamed acts and chapters are
// numbered alike in both.
void find_chapter_pdfs(PlanSources& sources, const PdfLookup& pdfs)
{
    const QString& book_name = sources.book->name;
    for (const ChapterEntry& entry : _designed_all_chapters(*sources.book)) {
        const Chapter& chapter = *entry.chapter;
        const auto name = [&](PageSide side) {
            return _designed_pdf_filename(book_name, entry.act->name, entry.position.act_index, chapter.name,
                                          entry.position.chapter_index, side);
        };
        const std::optional<PdfPair> pair =
            pdfs.pair(name(PageSide::Left), name(PageSide::Right), [&](int left, int right) {
                return counts_differ(QStringLiteral("[warn] L/R page counts differ for ") + chapter.name, left, right);
            });
        // A chapter without PDFs is kept with an empty pair, so the list follows the whole walk.
        // Its empty left name is how find_content_pdfs recognises it below.
        sources.chapters.append({entry.act, entry.chapter, pair.value_or(PdfPair{})});
    }
}

void find_content_pdfs(PlanSources& sources, const QDir& dir, const std::optional<QStringList>& run_pdfs)
{
    const PdfLookup pdfs(dir, run_pdfs);
    find_chapter_pdfs(sources, pdfs);
    const QString& book_name = sources.book->name;

    sources.flow =
        pdfs.pair(_designed_flow_pdf_filename(book_name, PageSide::Left),
                  _designed_flow_pdf_filename(book_name, PageSide::Right), [](int left, int right) {
                      return counts_differ(QStringLiteral("[warn] FlowBody L/R page counts differ"), left, right);
                  });
    const bool any_chapter_pdf = std::any_of(sources.chapters.cbegin(), sources.chapters.cend(),
                                             [](const BookPlanChapter& chapter) { return !chapter.pdfs.left.isEmpty(); });
    // One chapter pair or the flow pair is enough to keep this quiet. It is a warning only, so
    // planning goes on without any body text.
    if (!sources.flow && !any_chapter_pdf)
        print_plan_notice(QStringLiteral("[warn] no chapter PDFs OR FlowBody PDFs found — publisher may not have run"));

    for (const ContentItem* item : sources.items) {
        // The layout decides: an item is expected to have PDFs here only if its layout holds an
        // Only Frames page.
        if (!sources.design.has_page_type(item->layout_id, ONLY_FRAMES_PAGE_TYPE))
            continue;
        const auto name = [&](PageSide side) {
            return _designed_only_frames_filename(book_name, item->name, item->id, side);
        };
        const std::optional<PdfPair> pair =
            pdfs.pair(name(PageSide::Left), name(PageSide::Right), [&](int left, int right) {
                return counts_differ(QStringLiteral("[warn] Only Frames L/R page counts differ for ") + item->name,
                                     left, right);
            });
        if (!pair)
            print_plan_notice(QStringLiteral("[warn] missing PDFs for Only Frames: ") + item->name);
        // The empty pair is stored for missing files too, so each Only Frames item has an entry
        // under its id.
        sources.only_frames.insert(item->id, pair.value_or(PdfPair{}));
    }

    // Both ends of the book are looked up alike. A missing paratext pair draws no warning and
    // leaves the field without a value.
    for (const MatterPosition position : {MatterPosition::Front, MatterPosition::Back}) {
        const QString word = position == MatterPosition::Front ? QStringLiteral("front") : QStringLiteral("back");
        const std::optional<PdfPair> pair =
            pdfs.pair(_designed_paratext_pdf_filename(book_name, position, PageSide::Left),
                      _designed_paratext_pdf_filename(book_name, position, PageSide::Right), [&](int left, int right) {
                          return counts_differ(QStringLiteral("[warn] Paratext %1 L/R page counts differ").arg(word),
                                               left, right);
                      });
        (position == MatterPosition::Front ? sources.front_matter : sources.back_matter) = pair;
    }
}

// Where the flow's chapters and scenes begin: the boundary markers the renderer found on the
// flow's L side.
void read_boundaries(PlanSources& sources, const QDir& dir)
{
    const QString path = dir.filePath(FRAMES_FILE_NAME);
    // Without this file there are no known boundaries, which is not an error.
    if (!QFileInfo(path).isFile())
        return;
    const ordered_json frames = read_json_file(path, MAX_FRAMES_FILE_BYTES, FRAMES_FILE_NAME);
    for (const ordered_json& row : json_array(frames, "frames")) {
        const QString kind = json_string(row, "kind", QStringLiteral("frame"));
        const QString id = json_find(row, "id") ? id_text(row["id"]) : QString();
        const int page = int(json_int(row, "page", 0));
        // A row without a kind reads as "frame" and drops out here, as do rows without an id or
        // with a page below 1. The file name test keeps the L side only, so a marker found on both
        // sides is not taken from R.
        if (!kind.startsWith(QLatin1String("boundary_")) || id.isEmpty() || page < 1
            || !json_string(row, "pdf").endsWith(QLatin1String("- L.pdf")))
            continue;
        const QString key = PlanSources::boundary_key(kind, id);
        // The first row for a key stands: if one scene is listed on page 4 and again on page 5,
        // the boundary stays at 4.
        if (!sources.boundary_pages.contains(key))
            sources.boundary_pages.insert(key, page);
    }
}

QString book_id_of(const ordered_json& master_settings)
{
    // A missing id becomes null and so empty text.
    return id_text(json_object(master_settings, "book").value("id", ordered_json()));
}

PlanSources load_sources(const QString& compile_dir, const QString& staged_project,
                         const std::optional<QStringList>& run_pdfs)
{
    const QDir dir(compile_dir);
    if (!QFileInfo(staged_project).isFile())
        fail(QStringLiteral("Staged project not found: %1").arg(staged_project));
    const ordered_json project = read_tvl_dict(staged_project);
    const ordered_json master_settings = read_required_json(dir, MASTER_SETTINGS_FILE_NAME);
    const ordered_json user_settings = read_required_json(dir, USER_SETTINGS_FILE_NAME);

    PlanSources sources;
    const QString book_id = book_id_of(master_settings);
    sources.book = target_book(project, book_id);
    sources.design = PlanDesign::from_designer(json_object(project, "designer"));
    sources.settings = PlanSettings::from_dict(user_settings);
    // The scenes' text for the master's kind of page, as the chapter renderers typeset it.
    const QString content_type = json_string(json_object(json_object(master_settings, "page"), "content"), "type");
    // Only the beginning counts, in either case, so "Screenplay" and "screen" both select the
    // screenplay text. Other values leave text_kind at its default.
    if (content_type.startsWith(QLatin1String("screen"), Qt::CaseInsensitive))
        sources.text_kind = SceneTextKind::Screenplay;

    // An item with no book id, or an empty one, belongs to any book. Unpublished items stay out,
    // so they can neither become the master nor supply blank pages. The list holds pointers into
    // the design's contents, which must not change from here on.
    for (const ContentItem& item : sources.design.contents())
        if (item.publish && (!item.book_id || item.book_id->isEmpty() || *item.book_id == book_id))
            sources.items.append(&item);
    for (const ContentItem* item : sources.items) {
        // The master flag alone is not enough, as the layout must also hold a Main Content page.
        // The first such item in design order wins, even if a later one is flagged too.
        if (item->master && sources.design.has_page_type(item->layout_id, MAIN_CONTENT_PAGE_TYPE)) {
            sources.master = item;
            break;
        }
    }
    // Checked before the PDFs are opened, so a project that cannot be planned fails without
    // counting any pages.
    if (!sources.master)
        fail(QStringLiteral("No master Main Content item found for this book"));

    find_content_pdfs(sources, dir, run_pdfs);
    read_boundaries(sources, dir);
    return sources;
}

BlankTemplate blank_template(const PlanSources& sources)
{
    // The first published item in design order whose layout has a Blank page supplies the
    // template, with only those of its slots that hold such a page. If there is none, a default
    // template is returned.
    for (const ContentItem* item : sources.items)
        if (sources.design.has_page_type(item->layout_id, BLANK_PAGE_TYPE))
            return {item, sources.design.layout(item->layout_id),
                    sources.design.slots_of_type(item->layout_id, BLANK_PAGE_TYPE)};
    return {};
}

bool holds_book(const QString& project_file, const QString& book_id)
{
    // An unreadable file is reported and counts as not holding the book, so one damaged project
    // does not stop the search through the others.
    try {
        const ordered_json project = read_tvl_dict(project_file);
        // This is the same test as in target_book, so a file accepted here will have its book
        // found there.
        for (const ordered_json& book : json_array(project, "books"))
            if (book.is_object() && json_find(book, "id") && id_text(book["id"]) == book_id)
                return true;
    } catch (const std::exception& e) {
        print_plan_notice(QStringLiteral("[info] %1 is not a readable project: %2")
                              .arg(QFileInfo(project_file).fileName(), QString::fromUtf8(e.what())));
    }
    return false;
}

}  // namespace

QString staged_project_in(const QString& compile_dir)
{
    const QDir dir(compile_dir);
    const QString book_id = book_id_of(read_required_json(dir, MASTER_SETTINGS_FILE_NAME));
    QList<QFileInfo> staged;
    QList<QFileInfo> projects;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
        // Tested before the extension, because a staged copy can end in ".tvl" as well and must
        // not land among the plain projects.
        if (file.completeBaseName().endsWith(STAGED_SUFFIX))
            staged.append(file);
        else if (file.suffix().compare(QLatin1String("tvl"), Qt::CaseInsensitive) == 0)
            projects.append(file);
    }
    QList<QFileInfo> holding;
    // As soon as one staged copy exists, the plain projects are not consulted, even when no copy
    // holds the book. The search then fails below.
    for (const QFileInfo& file : staged.isEmpty() ? projects : staged)
        if (holds_book(file.filePath(), book_id))
            holding.append(file);
    if (holding.isEmpty())
        fail(QStringLiteral("No project holding the book %1 of %2 found in %3; name one with --project")
                 .arg(book_id, MASTER_SETTINGS_FILE_NAME, compile_dir));
    // The list is not empty here, as max requires. Of files with equal write times the first by
    // name is returned, since max keeps the first of equals and the listing is sorted.
    return std::ranges::max(holding, {}, [](const QFileInfo& file) { return file.lastModified(); }).filePath();
}

int count_pdf_pages(const QString& path)
{
    return pdf_page_count(read_file_capped(path, MAX_CONTENT_PDF_BYTES, QFileInfo(path).fileName()));
}

int build_plan(const QString& compile_dir, const QString& staged_project, const QString& output_file, bool strict,
               const std::optional<QStringList>& run_pdfs)
{
    const PlanSources sources = load_sources(compile_dir, staged_project, run_pdfs);
    const QList<Token> tokens = tokenize(sources);
    Layouter layouter(tokens, blank_template(sources), sources.book->id, sources.settings);
    layouter.run();
    // Validation comes before numbering and writing, so when it throws in strict mode write_csv is
    // not reached and an earlier output file is left as it was.
    validate(layouter.rows, strict);
    assign_page_numbers(layouter.rows, sources.settings);
    write_csv(layouter.rows, output_file);
    print_line(QStringLiteral("Wrote %1 pages to %2  (tokens=%3)")
                   .arg(layouter.rows.size())
                   .arg(output_file)
                   .arg(tokens.size()));
    return int(layouter.rows.size());
}

int run_book_plan_command(const QStringList& arguments)
{
    QStringList positional;
    bool strict = false;
    QString project;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--strict")) {
            strict = true;
        } else if (argument == QLatin1String("--project") && i + 1 < arguments.size()) {
            // Takes the following argument as the value and steps over it. A "--project" in last
            // place has no value, fails the bound test, and ends in the unknown option branch with
            // status 2.
            project = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--project="))) {
            // Drops the ten characters of the prefix, so "--project=a.tvl" gives "a.tvl". With
            // nothing after the sign, project stays empty and the staged project is searched for
            // as if the option were absent.
            project = argument.mid(int(qstrlen("--project=")));
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Only a double dash marks an option, so an argument with a single dash is taken as a
            // path.
            print_plan_notice(QStringLiteral("Error: unknown option %1").arg(argument));
            return 2;
        } else {
            positional.append(argument);
        }
    }
    const QString compile_dir = positional.value(0, QStringLiteral("publish_directory"));
    const QString output_file = positional.value(1, BOOK_PLAN_FILE_NAME);
    // The search for the staged project is inside the try as well, so its failure is also reported
    // with status 1.
    try {
        build_plan(compile_dir, project.isEmpty() ? staged_project_in(compile_dir) : project, output_file, strict);
    } catch (const std::exception& e) {
        print_plan_notice(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
