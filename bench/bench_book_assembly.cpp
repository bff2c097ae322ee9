// Times the book assembly of a 300-page designed book made from the large project (1,000 scenes
// in 50 chapters, 500,000 words) in a live designer window and outliner, offscreen: every page
// an A5 body page with an ornament, a running head, the chapter's number and a folio, the typeset
// text of a 300-page PDF stamped on, and a frame on every tenth page. Prints the time of each row
// (one turn of the event loop), the longest stretch the GUI thread was held, and the whole run.
#include "generated_project.h"

#include "designed_book/book_assembly.h"
#include "designed_book/book_plan_layout.h"
#include "designer/content_manager.h"
#include "designer/designer_host.h"
#include "designer/draw_main_window.h"
#include "model/project_container.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PAGES = 300;
constexpr int FRAME_EVERY = 10;
// Points per millimetre, about 2.835: the page's 148 mm come to about 419.5 points.
constexpr double PT = 72.0 / 25.4;
// One name used three times: for the file written, for each plan row and for each frame entry.
// They must agree for the assembly to find the pages.
const QString TEXT_PDF = QStringLiteral("Book - L.pdf");

// Gives the designer a project to read and otherwise an idle program: nothing on the clipboard,
// the designer tab not current, no outline object. The clipboard is handed out by reference, so
// the empty list has to be a member, and the project must outlive the host.
class BenchHost : public DesignerHost {
public:
    explicit BenchHost(const Project& project) : project_(project) {}
    const QList<SourcesClipboardEntry>& sources_clipboard() const override { return none_; }
    bool designer_tab_current() const override { return false; }
    const Project* current_project() const override { return &project_; }
    OutlineObject current_outline_object() const override { return {}; }

private:
    const Project& project_;
    const QList<SourcesClipboardEntry> none_;
};

// Takes its height on the page in millimetres and stores points. The box starts 15 mm in and is
// 118 mm wide, which leaves 15 mm on the right of a 148 mm page. Its zValue of 2 puts it above the
// rectangles at 1 and the page at 0.
ordered_json text_item(const char* id, const char* templ, double y_mm)
{
    return {{"type", "DynamicTextItem"},
            {"id", id},
            {"pos", ordered_json::array({15 * PT, y_mm * PT})},
            {"zValue", 2},
            {"mode", "designer"},
            {"rect", {{"x", 0}, {"y", 0}, {"w", 118 * PT}, {"h", 10 * PT}}},
            {"template", templ},
            {"h_align", "center"}};
}

// Takes the rectangle in points and splits it: the corner becomes the position, and the stored
// rect begins at 0, 0 with only the size.
ordered_json rect_item(const char* id, QRectF rect, const char* colour)
{
    return {{"type", "RectItem"},
            {"id", id},
            {"pos", ordered_json::array({rect.x(), rect.y()})},
            {"zValue", 1},
            {"mode", "designer"},
            {"fill_color", colour},
            {"rect", {{"x", 0}, {"y", 0}, {"w", rect.width()}, {"h", rect.height()}}}};
}

// An A5 body page "Body" with an ornament and three dynamic texts, and the frame "Map" beside it
// with a picture-like box, all in the content "Interior".
ordered_json design()
{
    // Items do not name the page or frame they belong to; only their positions place them. The
    // page ends near x = 420, so the frame at 600 stands clear of it, and the picture at 610, 10
    // with 180 x 80 lies inside the 200 x 100 frame with a margin of 10 all round.
    const ordered_json items = {
        {{"type", "PageItem"},
         {"id", "p1"},
         {"pos", ordered_json::array({0, 0})},
         {"zValue", 0},
         {"mode", "layout"},
         {"unit", "mm"},
         {"dpi", 72},
         {"logical_width", 148},
         {"logical_height", 210},
         {"page_type", "Main Content"},
         {"name", "Body"}},
        {{"type", "FrameItem"},
         {"id", "f1"},
         {"pos", ordered_json::array({600, 0})},
         {"zValue", 0},
         {"mode", "layout"},
         {"rect", {{"x", 0}, {"y", 0}, {"w", 200}, {"h", 100}}},
         {"name", "Map"}},
        rect_item("ornament", QRectF(15 * PT, 30 * PT, 118 * PT, 1.5 * PT), "#ff8b5a2b"),
        rect_item("picture", QRectF(610, 10, 180, 80), "#ff6f8fa8"),
        text_item("head", "[hide:chapterstart]<i>[BookTitle]</i> · [Chapter]", 10),
        text_item("number", "Chapter [ChapterNumber]", 20),
        text_item("folio", "[Page0]", 190),
    };
    // The content refers to its items by id, so each id here must match one above. The page and
    // the frame are left out: they belong to the layout, which refers to them by name.
    ordered_json refs = ordered_json::array();
    for (const char* id : {"ornament", "picture", "head", "number", "folio"})
        refs.push_back({{"item_id", id}, {"layer_id", "l1"}});
    // The ids tie the parts together: content c1 uses layout L1, and its items lie on layer l1.
    // The names Interior, Body and Map are repeated in the plan rows and frames that write_inputs
    // produces and must stay the same there.
    return {{"items", items},
            {"mode", "designer"},
            {"content_manager",
             {{"contents",
               {{{"id", "c1"},
                 {"name", "Interior"},
                 {"layout_id", "L1"},
                 {"layers", {{{"id", "l1"}, {"name", "Layer 1"}}}},
                 {"items", refs}}}},
              {"current_content_id", "c1"},
              {"current_layer_id", "l1"}}},
            {"layout_manager",
             {{"layouts",
               {{{"id", "L1"},
                 {"name", "Interior"},
                 {"items", {{{"type", "page"}, {"item_id", "Body"}}, {{"type", "frame"}, {"item_id", "Map"}}}}}}},
              {"current_layout_id", "L1"}}}};
}

// The typeset text: PAGES pages of 36 lines of serif text each.
void write_text_pdf(const QString& path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the coordinates below are points. The
    // last of the 36 lines sits at 100 + 35 x 13.5 = 572.5, still on a page about 595 high.
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(148, 210), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    const QString line = QStringLiteral("The lamp on the harbour wall went out as Mara reached the steps, and the");
    for (int page = 0; page < PAGES; ++page) {
        // The writer begins with a page already open; a new page before the first would shift the
        // text by one page against the plan.
        if (page > 0)
            writer.newPage();
        for (int n = 0; n < 36; ++n)
            painter.drawText(QPointF(42, 100 + n * 13.5), line);
    }
}

// Writes the two files the assembly reads beside the PDF: the plan with a row per page, and the
// list of frames. The outline ids come from this project, so the outliner must be built from the
// same one.
void write_inputs(const QString& folder, const Project& project)
{
    const auto& chapters = project.books[0]->acts[0]->chapters;
    QList<Row> rows;
    ordered_json frames = ordered_json::array();
    for (int page = 0; page < PAGES; ++page) {
        Row row;
        row.page_number = QString::number(page + 1);
        row.verso_recto = page % 2 ? QStringLiteral("verso") : QStringLiteral("recto");
        // Spreads the pages evenly over the first act's chapters: with 50 chapters each gets six
        // pages, so indexes 0 to 5 fall in the first and 299 in the last.
        row.outliner_id = chapters[page * chapters.size() / PAGES]->id;
        row.content_file_name = TEXT_PDF;
        row.content_file_page = QString::number(page + 1);
        row.designer_content_item = QStringLiteral("Interior");
        row.designer_page_name = QStringLiteral("Body");
        rows.append(row);
        // Tests the index and not the page number, so frames land on pages 1, 11, 21 and so on up
        // to 291, 30 in all. At 70 x 35 mm each has the same 2:1 shape as the frame Map.
        if (page % FRAME_EVERY == 0)
            frames.push_back({{"pdf", TEXT_PDF},
                              {"page", page + 1},
                              {"x_mm", 40},
                              {"y_mm", 120},
                              {"width_mm", 70},
                              {"height_mm", 35},
                              {"frame_name", "Map"},
                              {"id", row.outliner_id.toStdString()},
                              {"kind", "frame"}});
    }
    write_csv(rows, QDir(folder).filePath(BOOK_PLAN_FILE_NAME));
    QFile file(QDir(folder).filePath(FRAMES_FILE_NAME));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(ordered_json{{"frames", frames}}.dump()));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    configure_bench_core_keys();
    Project project = generated_project();
    QTemporaryDir dir;
    // The design goes into a copy of the project's data, leaving the project itself as it was. The
    // copy is saved for the assembly, which is given a path, and the same design is loaded into
    // the live designer below.
    ordered_json staged = project.to_dict();
    staged["designer"] = design();
    write_tvl_dict(dir.filePath("novel.staged.tvl"), staged);
    write_text_pdf(dir.filePath(TEXT_PDF));
    write_inputs(dir.path(), project);

    OutlinerModel outliner(&project);
    outliner.build_tree();
    QItemSelectionModel selection(&outliner);
    QUndoStack undo_stack;
    BenchHost host(project);
    DrawMainWindow designer;
    designer.set_undo_stack(&undo_stack);
    designer.setup_draw_app(host);
    // The selection is read when the callback runs, so the answer follows whatever is selected in
    // the outliner at that moment. It is captured by reference and must live as long as the
    // designer can call back.
    designer.content_manager->set_link_candidates(
        [&selection] { return OutlinerModel::selected_ids_with_ancestors(selection); });
    designer.import_state(staged["designer"]);
    // Lets events queued by the import run now, so that they do not count towards the first rows.
    QCoreApplication::processEvents();

    AssemblyRequest request;
    request.compile_dir = dir.path();
    request.project_path = dir.filePath("novel.staged.tvl");
    BookAssembly assembly({designer, outliner, selection}, request);
    std::vector<double> rows;
    QElapsedTimer row_clock;
    // Times the gap between one signal and the next. The signal for row 1 only starts the clock,
    // so 300 signals give 299 times.
    QObject::connect(&assembly, &BookAssembly::row_progress, [&](int row) {
        if (row > 1)
            rows.push_back(double(row_clock.nsecsElapsed()) / 1e6);
        row_clock.start();
    });
    // The GUI thread's longest stretch without a turn, seen by a timer that fires every turn.
    double longest_held = 0;
    QElapsedTimer turn_clock;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The clock is not valid until the first timeout has started it, so that timeout measures
        // nothing.
        if (turn_clock.isValid())
            longest_held = std::max(longest_held, double(turn_clock.nsecsElapsed()) / 1e6);
        turn_clock.start();
    });
    // Stays empty unless the assembly finishes, which is how the exit code tells success from
    // failure.
    QString book;
    QObject::connect(&assembly, &BookAssembly::finished, [&](const QString& path) {
        book = path;
        app.quit();
    });
    // A failure has to leave the event loop as well, or exec would never return.
    QObject::connect(&assembly, &BookAssembly::failed, [&](const QString& message, const QString& detail) {
        std::printf("failed: %s %s\n", qPrintable(message), qPrintable(detail));
        app.quit();
    });
    QElapsedTimer whole;
    whole.start();
    probe.start();
    // The loop ends through quit, which has no effect before exec is running, so the assembly must
    // report its end from within the loop.
    assembly.start();
    app.exec();
    const double total = double(whole.nsecsElapsed()) / 1e6;
    // Sorting puts the median in the middle and the slowest row at the end. The list can be empty
    // when the assembly fails early, and then neither may be read.
    std::sort(rows.begin(), rows.end());
    std::printf("project: %d scenes, %d words; plan: %d pages, a frame on every %dth\n", GENERATED_SCENES,
                GENERATED_WORDS, PAGES, FRAME_EVERY);
    if (!rows.empty())
        std::printf("one row (a turn)        median %6.1f ms, slowest %6.1f ms\n", rows[rows.size() / 2], rows.back());
    std::printf("GUI thread held at most %6.1f ms\n", longest_held);
    std::printf("whole assembly          %6.0f ms -> %s\n", total, qPrintable(book));
    return book.isEmpty() ? 1 : 0;
}
