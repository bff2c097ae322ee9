// The Publisher's preview of a 300-page book (the large project's first 200 scenes, 100,000
// words): the time from a change of a setting to the updated first page on screen, with and
// without the 400 ms debounce that gathers a burst of changes, the longest turn of the GUI thread
// meanwhile, and a page turn. Medians of several runs, with the real renderer.
#include "bench_publisher_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "publishing/paged_preview.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_widget.h"

#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 7;
constexpr int BOOK_CHAPTERS = 10;
constexpr int WAIT_MS = 120'000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    Project project = generated_project();
    auto& chapters = project.books[0]->acts[0]->chapters;
    chapters.resize(BOOK_CHAPTERS);
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);
    PagedPreview& preview = *publisher.paged_preview();
    const QLabel& page = *publisher.preview_pane()->page_label();
    publisher.resize(1366, 768);
    bool shown = false;
    const InteractionTiming first = time_interaction(
        [&] { publisher.show(); },
        [&] { shown = QTest::qWaitFor([&] { return !preview.is_busy() && !page.pixmap().isNull(); }, WAIT_MS); });
    if (!shown) {
        std::printf("the first preview never came\n");
        return 1;
    }

    QSpinBox& margin = *publisher.findChild<QSpinBox*>(QStringLiteral("margin_top"));
    std::vector<double> render_to_page, gui_work;
    std::vector<InteractionTiming> changes;
    QElapsedTimer since_refresh;
    QObject::connect(&publisher, &PublisherWidget::preview_requested, [&] { since_refresh.start(); });
    for (int run = 0; run < RUNS; ++run) {
        const qint64 before = page.pixmap().cacheKey();
        bool followed = false;
        changes.push_back(time_interaction(
            [&] { margin.setValue(margin.value() == 20 ? 21 : 20); },
            [&] {
                followed =
                    QTest::qWaitFor([&] { return !preview.is_busy() && page.pixmap().cacheKey() != before; }, WAIT_MS);
            }));
        if (!followed) {
            std::printf("the preview did not follow a change\n");
            return 1;
        }
        render_to_page.push_back(double(since_refresh.nsecsElapsed()) / 1e6);
        // The tab's own share of a refresh, on the GUI thread: copying the book and starting the job.
        gui_work.push_back(median_ms(1, [&] { publisher.refresh_preview(); }));
        if (!QTest::qWaitFor([&] { return !preview.is_busy(); }, WAIT_MS)) {
            std::printf("the refresh never ended\n");
            return 1;
        }
    }

    // A page turn to the page drawn beforehand.
    if (!QTest::qWaitFor([&] { return preview.cached_pages().contains(2); }, WAIT_MS)) {
        std::printf("the second page was never drawn\n");
        return 1;
    }
    const InteractionTiming turn =
        time_interaction([&] { preview.go_next(); }, [] { QCoreApplication::processEvents(); });

    // The same clock with nothing to do: what the machine itself costs the event loop.
    TurnTimingApplication::instance().take_longest_turn_ms();
    QTest::qWait(2000);
    const double idle_turn_ms = TurnTimingApplication::instance().take_longest_turn_ms();

    const PreviewSample sample = preview.sample();
    std::printf("Publisher preview, %lld-word book (%d scenes), %d of its pages shown\n",
                static_cast<long long>(sample.total_words), BOOK_CHAPTERS * GENERATED_SCENES_PER_CHAPTER,
                preview.page_count());
    std::printf("  refresh to updated first page            %8.1f ms (render %.2f s for %lld preview words)\n",
                median(render_to_page), sample.render_seconds, static_cast<long long>(sample.preview_words));
    std::printf("  GUI thread share of a refresh            %8.2f ms (median)\n", median(gui_work));
    std::printf("  longest turn when idle                   %8.2f ms (2 s)\n", idle_turn_ms);
    report_interaction("Publisher preview's first page after showing the tab", first);
    report_interaction("Publisher preview: a setting changed, first page updated (with the debounce)",
                       median_timing(changes));
    report_interaction("Publisher preview's page turn to a page drawn beforehand", turn);
    return 0;
}
