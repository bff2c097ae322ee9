// Times the dynamic texts of a designed book made from the large project (1,000 scenes in 50
// chapters, 500,000 words): reading the staged project's outline, its design and a 300-page plan
// once per assembly, and printing each page's overlay (a running head hidden on each chapter's
// first page, the chapter's number in words and the folio), which the assembly does on the GUI
// thread for every page. Prints the median and the slowest of each.
#include "generated_project.h"

#include "designed_book/book_dynamic_text.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RUNS = 7;
constexpr int PAGES = 300;
constexpr double PT = 72.0 / 25.4;

ordered_json text_item(const char* id, const char* templ, double y_mm)
{
    return {{"type", "DynamicTextItem"},
            {"id", id},
            {"pos", ordered_json::array({15 * PT, y_mm * PT})},
            {"zValue", 0},
            {"rect", {{"x", 0}, {"y", 0}, {"w", 118 * PT}, {"h", 10 * PT}}},
            {"template", templ},
            {"h_align", "center"}};
}

// An A5 body page with three dynamic texts in the content "Interior".
ordered_json design()
{
    const ordered_json items = {
        {{"type", "PageItem"},
         {"id", "p1"},
         {"pos", ordered_json::array({0, 0})},
         {"zValue", 0},
         {"unit", "mm"},
         {"logical_width", 148},
         {"logical_height", 210},
         {"page_type", "Main Content"},
         {"name", "Body"}},
        text_item("head", "[hide:chapterstart]<i>[BookTitle]</i> · [Chapter]", 10),
        text_item("number", "Chapter [ChapterNumber]", 20),
        text_item("folio", "[Page0]", 190),
    };
    ordered_json refs = ordered_json::array();
    for (const char* id : {"head", "number", "folio"})
        refs.push_back({{"item_id", id}, {"layer_id", "l1"}});
    return {{"items", items},
            {"content_manager",
             {{"contents", {{{"id", "c1"}, {"name", "Interior"}, {"layout_id", "L1"}, {"items", refs}}}}}},
            {"layout_manager", {{"layouts", {{{"id", "L1"}, {"items", {{{"type", "page"}, {"item_id", "Body"}}}}}}}}}};
}

// PAGES body pages, the chapters taking equal runs of them.
QList<BookPlanPage> plan(const Project& project)
{
    const auto& chapters = project.books[0]->acts[0]->chapters;
    QList<BookPlanPage> rows;
    for (int page = 0; page < PAGES; ++page)
        rows.append({page + 1, chapters[page * chapters.size() / PAGES]->id, QStringLiteral("Body")});
    return rows;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    configure_bench_core_keys();
    const Project project = generated_project();
    ordered_json staged = project.to_dict();
    staged["designer"] = design();
    const QList<BookPlanPage> rows = plan(project);

    std::vector<double> made;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        const BookDynamicText book(staged, rows);
        made.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(made.begin(), made.end());

    QTemporaryDir dir;
    BookDynamicText book(staged, rows);
    std::vector<double> pages;
    for (int row = 0; row < PAGES; ++row) {
        QElapsedTimer timer;
        timer.start();
        book.draw_page_overlay(row, QStringLiteral("Interior"), QStringLiteral("Body"), QSizeF(148, 210),
                               dir.filePath(QStringLiteral("row%1_dti.pdf").arg(row)));
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(pages.begin(), pages.end());
    std::printf("project: %d scenes, %d words; plan: %d pages\n", GENERATED_SCENES, GENERATED_WORDS, PAGES);
    std::printf("made once per assembly  median %6.1f ms, slowest %6.1f ms (%d runs)\n", made[made.size() / 2],
                made.back(), RUNS);
    std::printf("one page's overlay      median %6.1f ms, slowest %6.1f ms (%d pages)\n", pages[pages.size() / 2],
                pages.back(), PAGES);
    return 0;
}
