// The Publisher's preview of a 300-page book (the large project's first 200 scenes, 100,000
// words): the time from a change of a setting to the updated first page on screen, with and
// without the 400 ms debounce that gathers a burst of changes, the longest the window went
// without answering meanwhile, and a page turn. Medians of several runs, with the real renderer.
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
#include <QTimer>

#include <cstdio>

namespace {

constexpr int RUNS = 7;
constexpr int BOOK_CHAPTERS = 10;
constexpr int WAIT_MS = 120'000;

// The longest time between two turns of the event loop while it runs.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        ticks_.setInterval(1);
        connect(&ticks_, &QTimer::timeout, this, [this] {
            longest_ms_ = std::max(longest_ms_, double(since_.nsecsElapsed()) / 1e6);
            since_.restart();
        });
    }
    void start()
    {
        longest_ms_ = 0;
        since_.start();
        ticks_.start();
    }
    double stop()
    {
        ticks_.stop();
        return longest_ms_;
    }

private:
    QTimer ticks_;
    QElapsedTimer since_;
    double longest_ms_ = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    Project project = generated_project();
    auto& chapters = project.books[0]->acts[0]->chapters;
    chapters.resize(BOOK_CHAPTERS);
    BenchPublisherWindow window(project);
    PublisherWidget publisher(window);
    PagedPreview& preview = *publisher.paged_preview();
    const QLabel& page = *publisher.preview_pane()->page_label();
    publisher.resize(1366, 768);
    QElapsedTimer first;
    first.start();
    publisher.show();
    if (!QTest::qWaitFor([&] { return !preview.is_busy() && !page.pixmap().isNull(); }, WAIT_MS)) {
        std::printf("the first preview never came\n");
        return 1;
    }
    const double first_ms = double(first.nsecsElapsed()) / 1e6;

    QSpinBox& margin = *publisher.findChild<QSpinBox*>(QStringLiteral("margin_top"));
    std::vector<double> change_to_page, render_to_page, gui_work, stalls;
    QElapsedTimer since_refresh;
    QObject::connect(&publisher, &PublisherWidget::preview_requested, [&] { since_refresh.start(); });
    StallMeter meter;
    for (int run = 0; run < RUNS; ++run) {
        const qint64 before = page.pixmap().cacheKey();
        meter.start();
        QElapsedTimer since_change;
        since_change.start();
        margin.setValue(margin.value() == 20 ? 21 : 20);
        if (!QTest::qWaitFor([&] { return !preview.is_busy() && page.pixmap().cacheKey() != before; }, WAIT_MS)) {
            std::printf("the preview did not follow a change\n");
            return 1;
        }
        change_to_page.push_back(double(since_change.nsecsElapsed()) / 1e6);
        render_to_page.push_back(double(since_refresh.nsecsElapsed()) / 1e6);
        stalls.push_back(meter.stop());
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
    const double turn_ms = median_ms(1, [&] { preview.go_next(); });

    // The same meter with nothing to do: what the machine itself costs the event loop.
    meter.start();
    QTest::qWait(2000);
    const double idle_stall_ms = meter.stop();

    const PreviewSample sample = preview.sample();
    std::printf("Publisher preview, %lld-word book (%d scenes), %d of its pages shown\n",
                static_cast<long long>(sample.total_words), BOOK_CHAPTERS * GENERATED_SCENES_PER_CHAPTER,
                preview.page_count());
    std::printf("  first preview after showing the tab      %8.1f ms\n", first_ms);
    std::printf("  change to updated first page             %8.1f ms (median of %d; includes the %d ms debounce)\n",
                median(change_to_page), RUNS, PREVIEW_DEBOUNCE_MS);
    std::printf("  refresh to updated first page            %8.1f ms (render %.2f s for %lld preview words)\n",
                median(render_to_page), sample.render_seconds, static_cast<long long>(sample.preview_words));
    std::printf("  GUI thread share of a refresh            %8.2f ms (median)\n", median(gui_work));
    std::printf("  longest event-loop stall while waiting   %8.2f ms (worst of %d)\n",
                *std::max_element(stalls.begin(), stalls.end()), RUNS);
    std::printf("  longest event-loop stall when idle       %8.2f ms (2 s)\n", idle_stall_ms);
    std::printf("  page turn to a page drawn beforehand     %8.2f ms\n", turn_ms);
    return 0;
}
