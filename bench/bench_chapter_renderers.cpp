// Times step 3 of a designed book of about 300 pages (6 × 9 in): every chapter typeset one after
// another by this process's renderer, then the same chapters in worker processes of the studio's
// own program, as many as the processors free, first with the processors this benchmark may use
// as the machine leaves them, then with half of them kept busy. Prints both times and their ratio
// under each load, and the ratios as rows of the benchmark table: at most 0.5 quiet on four
// processors (`taskset -c 0-3`), never above 1 when busy.
#include "busy_processors.h"
#include "designed_book/chapter_renderers.h"
#include "generated_project.h"
#include "interaction_table.h"
#include "model/asset_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// About 300 pages of 6 × 9 in at 11 pt.
constexpr int SCENES = 170;

ordered_json six_by_nine_master()
{
    const ordered_json opener{
        {"name", "Opener"},     {"width_mm", 100},        {"height_mm", 40},
        {"width_percent", 100}, {"alignment", "Center"},  {"insert_at", {{"Chapter Start", true}}},
        {"order_num", 1},       {"ignore_blanks", false}, {"non_blank_context_ids", ordered_json::array()}};
    return {{"book", {{"name", "Book"}}},
            {"page",
             {{"width_mm", 152.4},
              {"height_mm", 228.6},
              {"margins_mm", {{"top", 18}, {"bottom", 18}, {"inner", 20}, {"outer", 15}}},
              {"content", {{"type", "Book"}, {"font", "EB Garamond"}, {"font_size_pt", 11}, {"line_height", 1.4}}}}},
            {"master_layout_frames", ordered_json::array({opener})},
            {"other_frames", ordered_json::array()},
            {"only_frames_items", ordered_json::array()},
            {"paratext", ordered_json::object()}};
}

// Seconds for one render of every chapter, and the number of files written.
std::pair<double, qsizetype> timed_render(const ordered_json& master, const Book& book,
                                          const QList<ChapterEntry>& entries, const WorkerProcessSettings& workers)
{
    QTemporaryDir folder;
    DesignedRun run;
    StepThreeOutput output;
    ChapterRenderers renderers(master, run, book, folder.path(), book.name, {}, output, workers);
    QElapsedTimer timer;
    timer.start();
    renderers.per_chapter(entries);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!output.errors.isEmpty())
        std::printf("errors: %s\n", qPrintable(output.errors.join(QLatin1Char('\n'))));
    return {seconds, output.written_files.size()};
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("designed_book.*.info=false"));
    install_asset_folders({QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"), false, QDir::homePath(), std::nullopt});

    const Project project = generated_project(SCENES);
    const Book& book = *project.books.first();
    const ordered_json master = six_by_nine_master();
    const QList<ChapterEntry> entries = _designed_all_chapters(book);
    std::printf("%lld chapters\n", static_cast<long long>(entries.size()));

    for (const bool busy : {false, true}) {
        const std::unique_ptr<HalfBusy> load = busy ? std::make_unique<HalfBusy>() : nullptr;
        const double idle = free_processors();
        const QString conditions = load_conditions(load.get(), idle);
        const auto [sequential_s, sequential_files] = timed_render(master, book, entries, {.workers = 1});
        const auto [parallel_s, parallel_files] =
            timed_render(master, book, entries, {.program = QStringLiteral(TORVEL_PROGRAM_DIR "/torvel")});
        std::printf("%s: %d worker processes chosen\n", qPrintable(conditions),
                    _resolve_worker_count(int(entries.size()), std::nullopt, idle));
        std::printf("  one after another in this process: %6.1f s (%lld files)\n", sequential_s,
                    static_cast<long long>(sequential_files));
        std::printf("  in worker processes:               %6.1f s (%lld files), %.2f of the time\n", parallel_s,
                    static_cast<long long>(parallel_files), parallel_s / sequential_s);
        report_ratio(busy ? "Chapter PDFs in workers beside one process, busy"
                          : "Chapter PDFs in workers beside one process",
                     conditions, parallel_s / sequential_s, busy ? 1.0 : 0.5);
    }
    return 0;
}
