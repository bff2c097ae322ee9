// Times File > Export > Treatment on the large project (1,000 scenes, 500,000 words) given the
// planning a writer of such a book keeps: 2,000 cards with icons, colours and 41 tags, each tag an
// Atlas item with a profile picture, a summary per scene, and Sources pictures and notes linked
// to chapters and scenes. Through the window, with the real Atlas pictures and the real renderer:
// the document's build on its own (median of five), the renderer alone on the same document before
// and after the export, the export from the call to the writer's message with every tag picture
// drawn afresh, and the GUI thread's longest turn meanwhile, which must stay under 50 ms.
// TORVEL_BENCH_TURNS=1 traces each longest turn.
#include "bench_prompts.h"
#include "app/lazy_tabs.h"
#include "bench_window.h"
#include "generated_project.h"
#include "planned_project.h"
#include "platform/prompts.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_pages.h"
#include "publishing/treatment_export.h"
#include "publishing/treatment_html.h"
#include "publishing/treatment_pictures.h"
#include "publishing/treatment_render.h"
#include "widgets/tag_links.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int BUILD_RUNS = 5;
constexpr double TURN_BUDGET_MS = 50.0;
constexpr double BUILD_BUDGET_MS = 1000.0;

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    use_program_look(app);
    configure_bench_core_keys();
    auto owned_prompts = std::make_unique<BenchPrompts>();
    BenchPrompts& answers = *owned_prompts;
    install_prompts(std::move(owned_prompts));
    QTemporaryDir folder;
    answers.path = folder.filePath(QStringLiteral("treatment.pdf"));
    preload();

    MainWindow window;
    Project& project = show_with_project(window, planned_project());
    // The tabs the window builds in the background are built first, so that only the export's own
    // turns are timed.
    for (const QPointer<LazyTabPlaceholder>& placeholder : window.lazy_tab_placeholders())
        if (placeholder)
            placeholder->materialize();
    settle_window();
    int cards = 0;
    for (const auto& scene : project.get_flat_scenes())
        cards += int(scene->cards.size());
    std::printf("Treatment of %lld scenes, %d cards, %d tags with pictures\n",
                qlonglong(project.get_flat_scenes().size()), cards, PLANNED_TAGS + 1);

    // The document alone, from the copy an export takes, its pictures as the export draws them.
    TreatmentPictureInput pictures{{}, find_card_icon_files()};
    for (int t = 0; t <= PLANNED_TAGS; ++t) {
        const QString tag = t < PLANNED_TAGS ? planned_tag(t) : QStringLiteral("hero");
        pictures.tag_pictures.insert(tag, tag_links().get_tag_pixmap(tag, 324).toImage());  // the print size
    }
    const std::shared_ptr<const Project> copy = treatment_copy(project);
    QString html;
    const double build_ms = median_ms(BUILD_RUNS, [&] {
        QTemporaryDir picture_folder;
        TreatmentPictureFolder folder_of_run(picture_folder.path(), pictures);
        html = build_treatment_html(*copy, {}, {}, QDate::currentDate(), folder_of_run);
    });
    std::printf("  document build (pool thread)  %8.1f ms median of %d, %.1f MB of HTML (budget %.0f ms)%s\n", build_ms,
                BUILD_RUNS, double(html.toUtf8().size()) / 1e6, BUILD_BUDGET_MS,
                build_ms > BUILD_BUDGET_MS ? "  OVER" : "");

    // The renderer alone on the document, its pictures in a folder of their own: once before the
    // export, which warms it as a writer's earlier renders would have, and once after.
    QTemporaryDir picture_folder;
    TreatmentPictureFolder alone_pictures(picture_folder.path(), pictures);
    html = build_treatment_html(*copy, {}, {}, QDate::currentDate(), alone_pictures);
    const auto render_alone = [&] {
        QByteArray pdf;
        const double ms =
            median_ms(1, [&] { pdf = html_to_pdf_bytes(html, QString(), {.file_folders = {picture_folder.path()}}); });
        std::printf("  renderer alone, same document %8.0f ms, %d pages\n", ms, pdf_page_count(pdf));
        return ms;
    };
    const double first_render_ms = render_alone();

    // The export as the writer starts it, timed to the message, the Atlas drawing every picture afresh.
    tag_links().clear_pixmap_cache();
    TreatmentExport& exporter = window.treatment_export();
    QSignalSpy finished(&exporter, &TreatmentExport::finished);
    const InteractionTiming export_timing =
        time_interaction([&] { exporter.export_treatment_pdf({}); }, [&] { finished.wait(30 * 60 * 1000); });
    QFile written(answers.path);
    const QByteArray pdf = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    std::printf("  export, call to message       %8.0f ms, %d pages%s\n", export_timing.total_ms,
                pdf.isEmpty() ? 0 : pdf_page_count(pdf), finished.isEmpty() ? "  (NOT FINISHED)" : "");
    std::printf("  longest GUI-thread turn       %8.1f ms (budget %.0f ms)%s\n", export_timing.longest_turn_ms,
                TURN_BUDGET_MS, export_timing.longest_turn_ms > TURN_BUDGET_MS ? "  OVER" : "");

    const double second_render_ms = render_alone();
    std::printf("  export less renderer          %8.0f ms (the renderer's two runs' mean)\n",
                export_timing.total_ms - (first_render_ms + second_render_ms) / 2);
    report_interaction("Treatment of the 1,000-scene project", export_timing);
    for (const QString& message : answers.messages)
        std::printf("  said: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
    return 0;
}
