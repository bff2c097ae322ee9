// Times the Designed Book's content documents of a book of about 300 pages (6 × 9 in): building
// the HTML of every chapter with its frames and markers, and finding and redacting the markers in
// the rendered flow of the whole book; and the Publisher's preview of the first chapter, built on the
// GUI thread, on the 1,000-scene project. Prints medians; the render itself is timed once, for scale.
#include "designed_book/content_documents.h"
#include "designed_book/content_pdf_names.h"
#include "designed_book/frame_markers.h"
#include "generated_project.h"
#include "model/asset_folders.h"
#include "publishing/pdf_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// Builds one fixed design in memory and puts three stages of the same pipeline under the clock, in
// the order their results are needed. The chapter pass turns each entry into HTML and marks its
// frames, and keeps only the totals. The flow pass does the same for all entries at once, renders
// that HTML to a PDF, then searches the PDF for the frames the marking step listed. The preview
// uses a project of its own and shares only the design with the rest.
constexpr int RUNS = 5;
// About 300 pages of 6 × 9 in at 11 pt.
constexpr int SCENES = 170;

// The trigger becomes the single key of insert_at: the Ornament call yields width_mm 30,
// width_percent 25 and insert_at {"Scene Start": true}. Every frame gets the same order_num and an
// empty list of context ids.
ordered_json frame(const char* name, double width, double height, const char* trigger, const char* alignment,
                   double percent)
{
    return {{"name", name},
            {"width_mm", width},
            {"height_mm", height},
            {"width_percent", percent},
            {"alignment", alignment},
            {"insert_at", {{trigger, true}}},
            {"order_num", 1},
            {"ignore_blanks", false},
            {"non_blank_context_ids", ordered_json::array()}};
}

ordered_json six_by_nine_master()
{
    // 152.4 × 228.6 mm is 6 × 9 in at 25.4 mm to the inch; the margins leave 117.4 × 192.6 mm for
    // text. The empty lists and paratext are spelled out as array() and object() because bare
    // braces would make a JSON null.
    return {{"book", {{"name", "Book"}}},
            {"page",
             {{"width_mm", 152.4},
              {"height_mm", 228.6},
              {"margins_mm", {{"top", 18}, {"bottom", 18}, {"inner", 20}, {"outer", 15}}},
              {"content",
               {{"type", "Book"},
                {"font", "EB Garamond"},
                {"font_size_pt", 11},
                {"line_height", 1.4},
                {"tab_width_spaces", 4},
                {"alignment", "Justify"},
                {"text_color", "#000000"}}}}},
            {"master_layout_frames", ordered_json::array({frame("Opener", 100, 40, "Chapter Start", "Center", 100),
                                                          frame("Ornament", 30, 15, "Scene Start", "Alternate", 25),
                                                          frame("Aside", 40, 30, "Scene Body", "Right", 35)})},
            {"other_frames", ordered_json::array()},
            {"only_frames_items", ordered_json::array()},
            {"paratext", ordered_json::object()}};
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Info lines of this category would otherwise be written inside the timed passes.
    QLoggingCategory::setFilterRules(QStringLiteral("designed_book.documents.info=false"));
    install_asset_folders({QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"), false, QDir::homePath(), std::nullopt});

    const Project project = generated_project(SCENES);
    // A reference into the project, which must therefore outlive every use of the book.
    const Book& book = *project.books.first();
    const ordered_json master = six_by_nine_master();
    const QList<ChapterEntry> entries = _designed_all_chapters(book);

    qsizetype characters = 0;
    int markers = 0;
    // Each pass starts with a new DesignedRun and zeroed totals, so the printed counts are those
    // of one pass, not the sum of five.
    const double chapters_ms = median_ms(RUNS, [&] {
        DesignedRun run;
        characters = 0;
        markers = 0;
        for (const ChapterEntry& entry : entries) {
            const MarkedDocument marked = _designed_number_and_mark_frames(
                _designed_build_chapter_html(master, run, book, entry, PageSide::Left));
            characters += marked.html.size();
            markers += int(marked.frames.size());
        }
    });
    std::printf("chapter documents: %lld chapters, %d scenes, %.1f million characters, %d markers: %8.1f ms "
                "(median of %d)\n",
                static_cast<long long>(entries.size()), SCENES, double(characters) / 1e6, markers, chapters_ms, RUNS);

    DesignedRun run;
    // The HTML and the frame list come from one marking call and belong together: the list is what
    // the rendered PDF is searched for later.
    const MarkedDocument flow =
        _designed_number_and_mark_frames(_designed_build_flow_html(master, run, book, entries, PageSide::Left));
    QElapsedTimer render_timer;
    render_timer.start();
    const QByteArray pdf = html_to_pdf_bytes(flow.html);
    const double render_ms = double(render_timer.nsecsElapsed()) / 1e6;
    const QString name = _designed_flow_pdf_filename(book.name, PageSide::Left);
    ExtractedFrames extracted;
    // Every repetition reads the same PDF bytes, and the rows of the last one are kept for the
    // counts below.
    const double extract_ms =
        median_ms(3, [&] { extracted = _designed_extract_frames_from_pdf(pdf, name, flow.frames); });
    // Ends as the highest page number that has a row, and stays 0 when no marker is found.
    int pages = 0;
    for (const FrameRow& row : extracted.rows)
        pages = std::max(pages, row.page);
    // Fewer rows than frames in this line means that some markers were not found in the PDF.
    std::printf("flow render (once, for scale): %.0f ms; markers found and redacted on %d pages: %d of %lld rows in "
                "%8.1f ms (median of 3)\n",
                render_ms, pages, int(extracted.rows.size()), static_cast<long long>(flow.frames.size()), extract_ms);

    const Project large = generated_project();
    const ordered_json user{{"Auto Tab", true}};
    // The returned content is dropped, since only the time is wanted.
    const double preview_ms = median_ms(RUNS, [&] { get_designer_book_content(master, user, large, {}); });
    std::printf("preview of the first chapter of %d scenes (GUI thread): %6.1f ms (median of %d)\n", GENERATED_SCENES,
                preview_ms, RUNS);
    return 0;
}
