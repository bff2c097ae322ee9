// Times "Publish PDF" of a book of about 300 pages (the first chapters of the large project, in
// the editors' stored form) through the Publisher tab, beside the renderer alone on the same
// HTML, as medians of a few runs of each, taken in turns. The run's own share (copying, building
// the document, writing the file) is shown twice: as the run's time less the renderer's, which
// the machine's noise blurs, and as its parts timed one by one. While the run goes on, a timer
// on the GUI thread measures the longest stall of the window's event loop, beside the longest
// stall of the same timer while nothing runs and while the renderer alone runs, which tell the
// machine's own stalls. Quick Publish and Styled Book, the renderer warm.
// Then the whole large project in every mode, for the GUI thread's share alone.
#include "bench_prompts.h"
#include "bench_publisher_window.h"
#include "bench_window.h"
#include "editor_project.h"
#include "platform/prompts.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_pages.h"
#include "publishing/pdf_write_worker.h"
#include "publishing/publish_document.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// About 300 A4 pages at the Publisher's default type: 300 scenes of 500 words.
constexpr int CHAPTERS = 15;
constexpr int RUNS = 3;
constexpr int PROBE_MS = 2;
constexpr int IDLE_PROBE_MS = 5000;
constexpr int STAND_IN_RENDER_MS = 2000;
constexpr double STALL_BUDGET_MS = 50.0;

struct RunFigures {
    double run_ms = 0;       // from the click to the run's report
    double gui_call_ms = 0;  // what the click itself held the GUI thread
    double longest_turn_ms = 0;  // the click or any turn of the event loop until the report
    double longest_stall_ms = 0;
    double stall_at_ms = 0;  // when, from the click
    int stalls_over_budget = 0;
    bool written = false;
};

struct RenderFigures {
    double render_ms = 0;
    double longest_stall_ms = 0;
    int stalls_over_budget = 0;
};

// Measures the event loop's longest stall while `loop` runs.
class StallProbe {
public:
    StallProbe()
    {
        timer_.setInterval(PROBE_MS);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double gap = double(since_tick_.nsecsElapsed()) / 1e6;
            if (gap > STALL_BUDGET_MS)
                ++over_budget_;
            if (gap > longest_ms_) {
                longest_ms_ = gap;
                at_ms_ = double(since_start_.nsecsElapsed()) / 1e6;
            }
            since_tick_.restart();
        });
        timer_.start();
        since_tick_.start();
        since_start_.start();
    }
    double longest_ms() const { return longest_ms_; }
    double at_ms() const { return at_ms_; }
    int over_budget() const { return over_budget_; }

private:
    QTimer timer_;
    QElapsedTimer since_tick_;
    QElapsedTimer since_start_;
    double longest_ms_ = 0;
    double at_ms_ = 0;
    int over_budget_ = 0;
};

double idle_stall_ms()
{
    StallProbe probe;
    QEventLoop loop;
    QTimer::singleShot(IDLE_PROBE_MS, &loop, &QEventLoop::quit);
    loop.exec();
    return probe.longest_ms();
}

RunFigures timed_run(PublisherWidget& publisher)
{
    RunFigures figures;
    QEventLoop loop;
    QObject::connect(&publisher, &PublisherWidget::publish_finished, &loop, [&](bool written) {
        figures.written = written;
        loop.quit();
    });
    StallProbe probe;
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    QElapsedTimer run;
    run.start();
    publisher.publish_pdf();
    figures.gui_call_ms = double(run.nsecsElapsed()) / 1e6;
    loop.exec();
    figures.run_ms = double(run.nsecsElapsed()) / 1e6;
    figures.longest_turn_ms = std::max(figures.gui_call_ms, app.take_longest_turn_ms());
    figures.longest_stall_ms = probe.longest_ms();
    figures.stall_at_ms = probe.at_ms();
    figures.stalls_over_budget = probe.over_budget();
    return figures;
}

// The renderer alone on a pool thread while the event loop turns, as during a run: the stalls
// the machine causes by itself, beside those of the run.
RenderFigures render_alone(const PublishDocument& document, QByteArray& pdf)
{
    RenderFigures figures;
    QEventLoop loop;
    StallProbe probe;
    QElapsedTimer timer;
    timer.start();
    QThreadPool::globalInstance()->start([&] {
        pdf = html_to_pdf_bytes(document.html, document.page_size);
        figures.render_ms = double(timer.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    figures.longest_stall_ms = probe.longest_ms();
    figures.stalls_over_budget = probe.over_budget();
    return figures;
}

template <typename Value>
Value median_of(std::vector<Value> values, double Value::*field)
{
    std::sort(values.begin(), values.end(), [field](const Value& a, const Value& b) { return a.*field < b.*field; });
    return values[values.size() / 2];
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms_since(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

void report_run(const QString& name, const std::vector<RunFigures>& runs)
{
    report_interaction(qPrintable(name), {median_of(runs, &RunFigures::longest_turn_ms).longest_turn_ms,
                                          median_of(runs, &RunFigures::run_ms).run_ms});
}

// Publish PDF of the first chapters through the tab, beside the renderer alone on the same HTML.
void time_book_runs(BenchPrompts& answers, const QTemporaryDir& folder)
{
    Project project = editor_project();
    QList<std::shared_ptr<Chapter>>& chapters = project.books[0]->acts[0]->chapters;
    chapters = chapters.mid(0, CHAPTERS);
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);

    std::printf("Publish PDF of %d scenes (%d words), renderer warm, medians of %d\n",
                CHAPTERS * GENERATED_SCENES_PER_CHAPTER, CHAPTERS * GENERATED_SCENES_PER_CHAPTER * GENERATED_WORDS_PER_SCENE,
                RUNS);
    for (const QString& type : {QUICK_PUBLISH, STYLED_BOOK}) {
        publisher.choose_content_type(type);
        answers.path = folder.filePath(type + QStringLiteral(".pdf"));
        PublishRequest request;
        request.project = &project;
        request.book = project.books[0];
        request.publisher_settings = publisher.collect_settings_dict();

        std::vector<RunFigures> runs;
        std::vector<RenderFigures> renders;
        std::vector<double> build_ms, write_ms;
        QByteArray pdf;
        for (int turn = 0; turn < RUNS; ++turn) {
            QElapsedTimer timer;
            timer.start();
            const PublishDocument document = get_combined_content(request);
            build_ms.push_back(ms_since(timer));
            renders.push_back(render_alone(document, pdf));
            timer.restart();
            write_published_file(folder.filePath(QStringLiteral("alone.pdf")), pdf);
            write_ms.push_back(ms_since(timer));
            runs.push_back(timed_run(publisher));
        }
        const RunFigures run = median_of(runs, &RunFigures::run_ms);
        const RunFigures stall = median_of(runs, &RunFigures::longest_stall_ms);
        const RunFigures click = median_of(runs, &RunFigures::gui_call_ms);
        const double renderer = median_of(renders, &RenderFigures::render_ms).render_ms;
        const RenderFigures render_stall = median_of(renders, &RenderFigures::longest_stall_ms);
        const double difference = run.run_ms - renderer;
        const double parts = click.gui_call_ms + median(build_ms) + median(write_ms);
        std::printf("%-14s %d pages%s\n", qPrintable(type), pdf_page_count(pdf), run.written ? "" : "  (NOT WRITTEN)");
        std::printf("  run, click to report       %8.0f ms\n", run.run_ms);
        std::printf("  renderer alone, same HTML  %8.0f ms\n", renderer);
        std::printf("  run less renderer          %8.0f ms (%.1f %% of the run)\n", difference,
                    100.0 * difference / run.run_ms);
        std::printf("  run's own parts            %8.1f ms (%.2f %%): click %.1f, document %.1f, file %.1f\n", parts,
                    100.0 * parts / run.run_ms, click.gui_call_ms, median(build_ms), median(write_ms));
        std::printf("  longest event-loop stall   %8.1f ms (%.0f ms after the click), %d over %.0f ms\n",
                    stall.longest_stall_ms, stall.stall_at_ms, stall.stalls_over_budget, STALL_BUDGET_MS);
        std::printf("  same, renderer alone       %8.1f ms, %d over %.0f ms\n", render_stall.longest_stall_ms,
                    render_stall.stalls_over_budget, STALL_BUDGET_MS);
        report_run(QStringLiteral("Publish PDF of a 300-page book, %1").arg(type), runs);
    }
}

// The whole large project in every mode. What the GUI thread does does not depend on the
// renderer, so a stand-in that takes a while and writes a token file replaces it: a real render
// of 1,100 pages would only make the wait longer.
void time_whole_project(BenchPrompts& answers, const QTemporaryDir& folder)
{
    Project project = editor_project();
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);
    publisher.set_pdf_render([](const QString&, const QString&, const PdfOptions&) {
        QThread::msleep(STAND_IN_RENDER_MS);
        return QByteArrayLiteral("%PDF-1.7\n%%EOF\n");
    });
    std::printf("Publish PDF of the whole project (%d scenes, %d words), renderer stood in for, medians of %d\n",
                GENERATED_SCENES, GENERATED_SCENES * GENERATED_WORDS_PER_SCENE, RUNS);
    for (const QString& type : {QUICK_PUBLISH, STYLED_BOOK, SCREENPLAY}) {
        publisher.choose_content_type(type);
        answers.path = folder.filePath(QStringLiteral("whole ") + type + QStringLiteral(".pdf"));
        std::vector<RunFigures> runs;
        for (int turn = 0; turn < RUNS; ++turn)
            runs.push_back(timed_run(publisher));
        const RunFigures click = median_of(runs, &RunFigures::gui_call_ms);
        const RunFigures stall = median_of(runs, &RunFigures::longest_stall_ms);
        std::printf("  %-14s click %6.1f ms, longest event-loop stall %6.1f ms%s\n", qPrintable(type),
                    click.gui_call_ms, stall.longest_stall_ms, click.written ? "" : "  (NOT WRITTEN)");
        report_run(QStringLiteral("Publish PDF of the whole project, renderer stood in for, %1").arg(type), runs);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    use_program_resources();
    auto owned_prompts = std::make_unique<BenchPrompts>();
    BenchPrompts& answers = *owned_prompts;
    install_prompts(std::move(owned_prompts));
    QTemporaryDir folder;
    preload();  // a writer's renderer is warm by the time a run starts

    std::printf("event loop with nothing running: longest stall %.1f ms in %d s\n", idle_stall_ms(),
                IDLE_PROBE_MS / 1000);
    time_book_runs(answers, folder);
    time_whole_project(answers, folder);
    for (const QString& message : answers.messages)
        std::printf("  said: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
    return 0;
}
