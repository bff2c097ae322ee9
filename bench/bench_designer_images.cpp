// Times the designer's pictures: placing a 4,000 × 3,000 picture, slider steps on a 4,000 × 3,000 picture through the
// 220-pixel proxy (the adjustment and the repaint of a view of it), the full-size adjustment after the drag (its time
// on the pool and the GUI thread's share), and the repaint of a page of 200 clipart items from the shipped drawings;
// prints medians and worst cases.
#include "generated_project.h"

#include "designer/image_item.h"
#include "designer/svg_item.h"

#include <QApplication>
#include <QDirIterator>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRandomGenerator>
#include <QThreadPool>

#include <cstdio>

namespace {

constexpr QSize PICTURE_SIZE(4000, 3000);
constexpr int SLIDER_STEPS = 40;
constexpr int FULL_RUNS = 5;
constexpr int CLIPART_ITEMS = 200;
constexpr int REPAINTS = 30;

// A photograph stand-in: smooth gradients with noise, so no step is a shortcut.
QImage photo()
{
    QImage image(PICTURE_SIZE, QImage::Format_ARGB32);
    QRandomGenerator random(79);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 255 / image.width() + int(random.bounded(24))) & 255,
                          (y * 255 / image.height() + int(random.bounded(24))) & 255, int(random.bounded(256)));
    }
    return image;
}

struct Worst {
    double median = 0.0;
    double worst = 0.0;
};

template <typename Step>
Worst timed_steps(int count, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Turns the event loop until the item's full-size picture is shown; returns the longest turn.
double longest_turn_until_shown(const PixmapItem& item)
{
    double longest_ms = 0.0;
    while (item.rendering()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest_ms = std::max(longest_ms, double(turn.nsecsElapsed()) / 1e6);
    }
    return longest_ms;
}

QStringList clipart_files()
{
    QStringList files;
    QDirIterator it(QStringLiteral(TORVEL_PROGRAM_DIR "/designer/clipart"), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QGraphicsScene picture_scene;
    QGraphicsView picture_view(&picture_scene);
    picture_view.resize(1280, 800);
    picture_view.show();
    QCoreApplication::processEvents();  // the view's own first paint is not the picture's
    // Placing the picture: its proxy stands in at once, its full size is made ready on the pool.
    const QImage picture = photo();
    QElapsedTimer place_timer;
    place_timer.start();
    auto* item = new PixmapItem(picture);
    picture_scene.addItem(item);
    picture_view.fitInView(item, Qt::KeepAspectRatio);
    const double place_ms = double(place_timer.nsecsElapsed()) / 1e6;
    const double place_turn_ms = std::max(place_ms, longest_turn_until_shown(*item));
    const double placed_ms = double(place_timer.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();

    QElapsedTimer begin_timer;
    begin_timer.start();
    item->begin_image_proxy();
    const double begin_ms = double(begin_timer.nsecsElapsed()) / 1e6;
    const Worst adjust = timed_steps(SLIDER_STEPS, [&](int i) {
        ImageAdjustmentChange change;
        change.image_brightness = i % 2 ? i : -i;
        change.image_saturation = 2 * i;
        item->set_image_adjustments(change);
    });
    const Worst shown = timed_steps(SLIDER_STEPS, [&](int i) {
        ImageAdjustmentChange change;
        change.image_hue = i * 4 - 80;
        item->set_image_adjustments(change);
        Q_UNUSED(picture_view.viewport()->grab());
    });
    item->end_image_proxy();
    item->finish_rendering();

    // The full-size adjustment: its time on the pool, and what the GUI thread spends asking for it
    // and taking its result.
    const ImageAdjustments full_settings = ImageAdjustmentChange{0, 60, 20, 30, 100, std::nullopt, 25}.applied_to({});
    const double pool_ms =
        median_ms(FULL_RUNS, [&] { Q_UNUSED(adjusted_screen_image(item->original_pixmap(), full_settings)); });
    std::vector<double> wall_times;
    double longest_gui_ms = 0.0;
    for (int run = 0; run < FULL_RUNS; ++run) {
        QElapsedTimer wall;
        wall.start();
        ImageAdjustmentChange change;
        change.image_brightness = run * 10 - 20;
        change.image_saturation = 60;
        item->set_image_adjustments(change);
        longest_gui_ms = std::max({longest_gui_ms, double(wall.nsecsElapsed()) / 1e6, longest_turn_until_shown(*item)});
        wall_times.push_back(double(wall.nsecsElapsed()) / 1e6);
    }
    std::sort(wall_times.begin(), wall_times.end());

    QGraphicsScene clipart_scene(0, 0, 1600, 1000);
    const QStringList files = clipart_files();
    for (int i = 0; i < CLIPART_ITEMS && !files.isEmpty(); ++i) {
        auto* svg = new SvgItem(files[i % files.size()], QStringLiteral("#7a3b1f"), i % 3 == 0, i % 5 == 0);
        svg->setPos((i % 20) * 80, (i / 20) * 100);
        if (i % 4 == 0) {
            svg->set_outline_width(15);
            svg->set_outline_style(Qt::DashLine);
        }
        clipart_scene.addItem(svg);
    }
    QGraphicsView clipart_view(&clipart_scene);
    clipart_view.resize(1600, 1000);
    clipart_view.show();
    Q_UNUSED(clipart_view.viewport()->grab());  // the first paint fills the items' caches
    const Worst repaint = timed_steps(REPAINTS, [&](int) { Q_UNUSED(clipart_view.viewport()->grab()); });
    const Worst moved = timed_steps(REPAINTS, [&](int i) {
        clipart_scene.items().first()->setPos(i * 3, i * 2);
        Q_UNUSED(clipart_view.viewport()->grab());
    });

    std::printf("picture %dx%d, proxy %dx%d\n", PICTURE_SIZE.width(), PICTURE_SIZE.height(),
                image_proxy(item->original_pixmap()).width(), image_proxy(item->original_pixmap()).height());
    std::printf("picture placed:      %8.1f ms until shown at full size; GUI thread at most %.1f ms at once\n",
                placed_ms, place_turn_ms);
    std::printf("proxy begins:        %8.1f ms (once per drag)\n", begin_ms);
    std::printf("proxy step:          %8.1f ms median, %.1f ms worst of %d\n", adjust.median, adjust.worst,
                SLIDER_STEPS);
    std::printf("proxy step + repaint:%8.1f ms median, %.1f ms worst of %d\n", shown.median, shown.worst, SLIDER_STEPS);
    std::printf("full size on pool:   %8.1f ms median of %d (%d threads)\n", pool_ms, FULL_RUNS,
                QThreadPool::globalInstance()->maxThreadCount());
    std::printf("full size shown:     %8.1f ms median wall time; GUI thread at most %.1f ms at once\n",
                wall_times[wall_times.size() / 2], longest_gui_ms);
    std::printf("%d clipart items:   %8.1f ms median repaint, %.1f ms worst of %d\n", CLIPART_ITEMS, repaint.median,
                repaint.worst, REPAINTS);
    std::printf("   one moved:        %8.1f ms median repaint, %.1f ms worst of %d\n", moved.median, moved.worst,
                REPAINTS);
    return 0;
}
