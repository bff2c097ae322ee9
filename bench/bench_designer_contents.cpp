// Times what the canvas waits for when the user switches content or layout in a large design:
// 200 pages (half of them in spreads) spread over 4 layouts, and 5,000 shapes in 5
// contents of 2 layers each, one layer hidden. Each switch runs the visibility pass over the whole
// scene; the view then repaints. Prints the median and the slowest of each.
#include "designer/content_manager.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/shape_items.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int PAGES = 200;
constexpr int LAYOUTS = 4;
constexpr int ITEMS = 5000;
constexpr int CONTENTS = 5;
constexpr int SWITCHES = 40;

struct Timing {
    double median_ms = 0.0;
    double slowest_ms = 0.0;
};

// Runs `step(i)` SWITCHES times, each followed by the view's repaint when one is given.
Timing time_switches(const std::function<void(int)>& step, QGraphicsView* view)
{
    std::vector<double> times;
    for (int i = 0; i < SWITCHES; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        if (view)
            view->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return Timing{times[times.size() / 2], times.back()};
}

// Four layouts of 50 pages, every other pair of pages a spread, laid out in rows.
QStringList add_layouts_and_pages(QGraphicsScene& scene, LayoutManager& layouts)
{
    QStringList layout_ids{DEFAULT_LAYOUT_ID};
    for (int l = 1; l < LAYOUTS; ++l)
        layout_ids << layouts.add_layout(QStringLiteral("Layout"));
    PageItem* previous = nullptr;
    for (int p = 0; p < PAGES; ++p) {
        layouts.switch_layout(layout_ids[p * LAYOUTS / PAGES]);
        layouts.mark_layout_used();
        auto* page = new PageItem(148, 210, {}, QStringLiteral("mm"), 72, QStringLiteral("page%1").arg(p + 1));
        scene.addItem(page);
        page->setPos((p % 10) * 460.0, (p / 10) * 640.0);
        if (p % 4 == 1) {
            previous->is_left = true;
            previous->join_spread(*page);
        }
        layouts.add_managed_item(page);
        previous = page;
    }
    return layout_ids;
}

// Shapes spread over the contents and both layers of each, their stacking values given.
QStringList add_contents_and_items(QGraphicsScene& scene, ContentManager& contents)
{
    QStringList content_ids{DEFAULT_CONTENT_ID};
    for (int c = 1; c < CONTENTS; ++c)
        content_ids << contents.add_content(QStringLiteral("Content"));
    for (ContentRecord& content : contents.contents) {
        content.layers.append(LayerRecord::full(content.id + QStringLiteral("_hidden"), QStringLiteral("Layer 2")));
        content.layers.last().visible = false;
    }
    QRandomGenerator random(75);
    for (int c = 0; c < CONTENTS; ++c) {
        contents.switch_content(content_ids[c]);
        const ContentRecord& content = *contents.current_content();
        for (int i = c; i < ITEMS; i += CONTENTS) {
            auto* item = new RectItem(QRectF(0, 0, 20 + random.bounded(100), 20 + random.bounded(100)));
            item->setPos(random.bounded(4600), random.bounded(12800));
            item->setZValue(i + 1);
            scene.addItem(item);
            contents.add_managed_item(item, content.layers[i % 2].id);
        }
    }
    return content_ids;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 4600, 12800);
    LayoutManager layouts(scene);
    ContentManager contents(scene, &layouts);
    QElapsedTimer build;
    build.start();
    const QStringList layout_ids = add_layouts_and_pages(scene, layouts);
    const QStringList content_ids = add_contents_and_items(scene, contents);
    std::printf("design: %d pages in %d layouts, %d items in %d contents (built in %.0f ms)\n", PAGES, LAYOUTS,
                int(ITEMS), CONTENTS, double(build.elapsed()));

    QGraphicsView view(&scene);
    view.resize(1280, 800);
    view.scale(0.25, 0.25);
    view.show();
    QApplication::processEvents();

    const auto switch_content = [&](int i) { contents.switch_content(content_ids[i % CONTENTS]); };
    const auto switch_layout = [&](int i) { layouts.switch_layout(layout_ids[i % LAYOUTS]); };
    const Timing content_switch = time_switches(switch_content, nullptr);
    const Timing content_shown = time_switches(switch_content, &view);
    const Timing layout_switch = time_switches(switch_layout, nullptr);
    const Timing layout_shown = time_switches(switch_layout, &view);
    std::printf("switch content:             %6.1f ms median, %6.1f ms slowest (%d switches)\n",
                content_switch.median_ms, content_switch.slowest_ms, SWITCHES);
    std::printf("switch content and repaint: %6.1f ms median, %6.1f ms slowest\n", content_shown.median_ms,
                content_shown.slowest_ms);
    std::printf("switch layout:              %6.1f ms median, %6.1f ms slowest\n", layout_switch.median_ms,
                layout_switch.slowest_ms);
    std::printf("switch layout and repaint:  %6.1f ms median, %6.1f ms slowest\n", layout_shown.median_ms,
                layout_shown.slowest_ms);
    return 0;
}
