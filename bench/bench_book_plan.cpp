// Times the book plan of a whole designed book: the generated project (1,000 scenes, 500,000
// words in 50 chapters) staged with a design of a master page, a chapter opener, a within-scene
// page, a referenced map that every tenth scene calls up, a blank page and a title page, and
// real content PDFs of 8 pages a chapter, 400 in all, both sides. Prints the median of several
// plans (read, tokenise, lay out, validate, number, write) and, for comparison, the reading of
// the staged project alone.
#include "designed_book/book_plan.h"
#include "designed_book/book_plan_layout.h"
#include "designed_book/content_pdf_names.h"
#include "generated_project.h"
#include "model/project_container.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both the plan and the bare read are timed over this many runs.
constexpr int RUNS = 5;
constexpr int PAGES_PER_CHAPTER = 8;

// Writes blank pages. The PDF opens with its first page, so the loop adds pages - 1 more: 8 pages
// take 7 calls. The painter is declared after the writer and so is destroyed first, ending the
// document while the writer still exists.
void write_pdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 1; page < pages; ++page)
        writer.newPage();
}

// A page carries an id such as "Maps Page-id", but the layouts below refer to it by its name.
ordered_json page_item(const QString& name, const QString& type, bool verso, bool recto)
{
    return {{"type", "PageItem"}, {"id", name + "-id"}, {"zValue", 0}, {"page_type", type},
            {"verso", verso},     {"recto", recto},     {"name", name}};
}

// One content item a layout, each layout of one page.
ordered_json design(const QString& book_id)
{
    // One row yields a page item, a layout and a content, tied together by strings built from the
    // name: "Maps" gives the page "Maps Page", the layout "Maps-layout" and the content
    // "Maps-content". Changing one of these patterns breaks the links between the three.
    struct Entry {
        const char* name;
        const char* page_type;
        bool verso, recto, master;
    };
    const Entry entries[] = {
        {"Title", "Single Instance", false, true, false}, {"Master", "Main Content", true, true, true},
        {"Opener", "Chapter Start", false, true, false},  {"Interlude", "Within Scene", true, true, false},
        {"Maps", "Referenced", true, true, false},        {"Blanks", "Blank", true, true, false}};
    ordered_json items = ordered_json::array();
    ordered_json layouts = ordered_json::array();
    ordered_json contents = ordered_json::array();
    for (const Entry& entry : entries) {
        const QString name = QString::fromLatin1(entry.name);
        const QString page = name + " Page";
        items.push_back(page_item(page, entry.page_type, entry.verso, entry.recto));
        // The extra pair of braces makes "items" an array holding one object; without it the JSON
        // would be a plain object.
        layouts.push_back(
            {{"id", name + "-layout"}, {"name", name}, {"items", {{{"type", "page"}, {"item_id", page}}}}});
        contents.push_back({{"id", name + "-content"},
                            {"name", name},
                            {"layout_id", name + "-layout"},
                            {"book_id", book_id},
                            {"publish", true},
                            {"master", entry.master}});
    }
    return {
        {"items", items}, {"content_manager", {{"contents", contents}}}, {"layout_manager", {{"layouts", layouts}}}};
}

void write_json(const QString& path, const ordered_json& value)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(value.dump(2))) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

int main(int argc, char* argv[])
{
    // Must come before the application object, which picks its platform plugin as it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("model.debug=false\nmodel.container.debug=false"));
    configure_bench_core_keys();
    QTemporaryDir dir;

    Project project = generated_project();
    const Book& book = *project.books[0];
    const Act& act = *book.acts[0];
    // Edits scenes 0, 10, 20 and so on, 100 of 1,000. It has to run before to_dict() so that the
    // references reach the staged record. The text names a content and its page exactly as
    // design() builds them.
    for (qsizetype s = 0; s < project.get_flat_scenes().size(); s += 10) {
        const auto scene = project.get_flat_scenes()[s];
        scene->book_versions[1] += QStringLiteral("<p>See [page:Maps/Maps Page].</p>");
    }
    ordered_json record = project.to_dict();
    record["designer"] = design(book.id);
    const QString staged = dir.filePath("novel.staged.tvl");
    write_tvl_dict(staged, record);
    // The id is the one given to every content in the design, and the name is the one the PDF
    // names are built from.
    write_json(dir.filePath("master_settings.json"), {{"book", {{"id", book.id}, {"name", book.name}}}});
    write_json(dir.filePath("user_settings.json"), {{"Page Count", "Master"}, {"Page Count Offset", -1}});
    // One file a side for each chapter: 50 chapters give 100 files of 8 pages. The body page count
    // printed below takes each chapter's 8 once, giving 400.
    for (qsizetype c = 0; c < act.chapters.size(); ++c)
        for (const PageSide side : {PageSide::Left, PageSide::Right})
            write_pdf(dir.filePath(_designed_pdf_filename(book.name, act.name, 0, act.chapters[c]->name, int(c), side)),
                      PAGES_PER_CHAPTER);

    const QString output = dir.filePath(BOOK_PLAN_FILE_NAME);
    int rows = 0;
    // All input is written beforehand, so only planning is timed. Every run writes to the same
    // output path, and rows keeps the last run's count.
    const double plan_ms = median_ms(RUNS, [&] { rows = build_plan(dir.path(), staged, output, true); });
    const double read_ms = median_ms(RUNS, [&] { (void)read_tvl_dict(staged); });
    const QList<Row> plan = read_csv(output);
    std::printf("book plan of %d scenes, %lld chapters, %d body pages: %d rows\n", GENERATED_SCENES,
                static_cast<long long>(act.chapters.size()), int(act.chapters.size()) * PAGES_PER_CHAPTER, rows);
    std::printf("  plan (median of %d): %.1f ms\n", RUNS, plan_ms);
    std::printf("  of which reading the staged project: %.1f ms\n", read_ms);
    std::printf("  rows read back: %lld\n", static_cast<long long>(plan.size()));
    // The exit code is a time limit on the median plan: 999.9 ms passes, 1000.0 ms fails.
    return plan_ms < 1000.0 ? 0 : 1;
}
