// Times File > Export > Scrivener Project on the large project (1,000 scenes, 500,000 words) with
// what a writer of such a book keeps beside it (planned_project.h) and two older versions of every
// fifth scene. Through the window, from the call to the writer's message, once with the cards
// folded into notes and once as child documents with a ZIP copy; and the GUI thread's longest turn
// meanwhile, which must stay under 50 ms. The whole export must stay under 10 s.
#include "bench_prompts.h"
#include "app/lazy_tabs.h"
#include "bench_window.h"
#include "planned_project.h"
#include "app/scrivener_exchange.h"
#include "interchange/scriv_export.h"
#include "publishing/pdf_engine.h"

#include <QApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double TURN_BUDGET_MS = 50.0;
constexpr double EXPORT_BUDGET_MS = 10'000.0;
constexpr int STARTUP_WORK_MS = 12'000;

// The planned project, with two older versions of every fifth scene to become snapshots.
Project exported_project()
{
    Project project = planned_project();
    int n = 0;
    for (const auto& scene : project.get_flat_scenes())
        if (++n % 5 == 0) {
            scene->book_versions[2] = scene->book_versions[1];
            scene->book_versions[3] = QStringLiteral("<p>An earlier try at scene %1.</p>").arg(n);
        }
    return project;
}

qint64 folder_bytes(const QString& path)
{
    qint64 bytes = 0;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    configure_bench_core_keys();
    auto owned_prompts = std::make_unique<BenchPrompts>();
    BenchPrompts& answers = *owned_prompts;
    install_prompts(std::move(owned_prompts));
    QTemporaryDir folder;
    // The window loads the PDF engine a few seconds after it shows; loaded first, it stays out of
    // the export's turns.
    preload();

    MainWindow window;
    Project& project = show_with_project(window, exported_project());
    for (const QPointer<LazyTabPlaceholder>& placeholder : window.lazy_tab_placeholders())
        if (placeholder)
            placeholder->materialize();
    // The window prepares the Styles Editor a few seconds after it shows; that is over first, so
    // that only the export's own turns are timed.
    QEventLoop background;
    QTimer::singleShot(STARTUP_WORK_MS, &background, &QEventLoop::quit);
    background.exec();
    settle_window();
    std::printf("Scrivener export of %lld scenes, %lld cards, %d pictures\n",
                qlonglong(project.get_flat_scenes().size()), qlonglong(project.get_all_cards().size()),
                GENERATED_IMAGES);

    ScrivenerExport& exporter = window.scrivener_exchange().exporter();
    const struct {
        const char* name;
        scriv::CardMode cards;
        bool zip;
    } runs[] = {{"cards in notes", scriv::CardMode::Notes, false},
                {"cards as documents, with ZIP", scriv::CardMode::Children, true}};
    bool over = false;
    for (const auto& run : runs) {
        scriv::ExportOptions options;
        options.card_mode = run.cards;
        options.zip_package = run.zip;
        const QString dest = folder.filePath(QStringLiteral("Bench %1.scriv").arg(run.zip));
        QSignalSpy finished(&exporter, &ScrivenerExport::finished);
        const InteractionTiming timing =
            time_interaction([&] { exporter.export_to(dest, options); }, [&] { finished.wait(5 * 60 * 1000); });
        over = over || timing.total_ms > EXPORT_BUDGET_MS || timing.longest_turn_ms > TURN_BUDGET_MS;
        std::printf("  %-30s call to message %7.0f ms (budget %.0f ms)%s, longest GUI-thread turn %5.1f ms "
                    "(budget %.0f ms)%s, package %.1f MB\n",
                    run.name, timing.total_ms, EXPORT_BUDGET_MS, timing.total_ms > EXPORT_BUDGET_MS ? " OVER" : "",
                    timing.longest_turn_ms, TURN_BUDGET_MS, timing.longest_turn_ms > TURN_BUDGET_MS ? " OVER" : "",
                    double(folder_bytes(dest)) / 1e6);
        const QByteArray name = QStringLiteral("Scrivener export, %1").arg(QLatin1String(run.name)).toUtf8();
        report_interaction(name.constData(), timing);
    }
    for (const QString& message : answers.messages)
        std::printf("  said: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
    return over ? 1 : 0;
}
