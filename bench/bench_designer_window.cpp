// Times the designer window on a generated design of 50 pages and 2,000 mixed items (rectangles,
// ellipses, polygons, text boxes and small images) in a shown canvas of 1366 x 768: import_state
// into a fresh window, export_state, every frame of a drag of 100 selected items (the move and a
// forced repaint), and every frame of a middle-button pan and of a Ctrl+wheel zoom. Medians and
// worst cases; with BENCH_FRAMES set, every run and frame too. With `--grab <folder>` it writes
// the window in the light and dark themes as PNG files instead, to be looked at.
#include "bench_window.h"
#include "generated_design.h"

#include "designer/canvas_view.h"
#include "designer/content_manager.h"
#include "designer/draw_main_window.h"
#include "designer/layout_manager.h"

#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <cstdio>

namespace {

constexpr int RUNS = 7;
constexpr int DRAGGED = 100;
constexpr int FRAMES = 60;

template <typename Work>
Figures timed_runs(int runs, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.1f ", times.back());
    }
    return figures_of(times);
}

// Each frame: one mouse move and the repaint it causes, timed together.
Figures time_gesture(CanvasView& canvas, const QPoint& start, Qt::MouseButton button, const QPoint& step)
{
    QWidget* viewport = canvas.viewport();
    send_mouse(viewport, QEvent::MouseButtonPress, start, button, button);
    std::vector<double> frames;
    QPoint pos = start;
    for (int i = 0; i < FRAMES; ++i) {
        pos += step;
        QElapsedTimer timer;
        timer.start();
        send_mouse(viewport, QEvent::MouseMove, pos, Qt::NoButton, button);
        QCoreApplication::processEvents();
        viewport->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.1f ", frames.back());
    }
    send_mouse(viewport, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    return figures_of(frames);
}

Figures time_zoom(CanvasView& canvas)
{
    QWidget* viewport = canvas.viewport();
    const QPoint centre = viewport->rect().center();
    std::vector<double> frames;
    for (int i = 0; i < FRAMES; ++i) {
        const int delta = i < FRAMES / 2 ? 120 : -120;
        QElapsedTimer timer;
        timer.start();
        QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        viewport->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.1f ", frames.back());
    }
    return figures_of(frames);
}

void grab_window(const ordered_json& state, QApplication& app, const QString& folder)
{
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        ShownDesigner designer;
        designer.show_design(state);
        designer.window->show_grid = true;
        designer.window->canvas->centerOn(300, 250);
        for (QGraphicsItem* item : designer.window->scene->items(QRectF(120, 100, 220, 120)))
            if (item->type() != PAGE_ITEM_TYPE && (item->flags() & QGraphicsItem::ItemIsSelectable))
                item->setSelected(true);
        settle_window();
        const QString path = folder + QStringLiteral("/designer_window_%1.png").arg(theme.toLower());
        designer.tab->grab().save(path);
        std::printf("wrote %s\n", qPrintable(path));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    const ordered_json state = generated_state();

    const QStringList args = app.arguments();
    if (const qsizetype grab = args.indexOf(QStringLiteral("--grab")); grab > 0 && grab + 1 < args.size()) {
        grab_window(state, app, args.at(grab + 1));
        return 0;
    }

    std::vector<double> imports;
    for (int run = 0; run < RUNS; ++run) {
        ShownDesigner designer;
        QElapsedTimer timer;
        timer.start();
        designer.window->import_state(state);
        imports.push_back(double(timer.nsecsElapsed()) / 1e6);
        settle_window();
    }
    print_figures("import_state (50 pages, 2000 items)", figures_of(imports));

    ShownDesigner designer;
    designer.show_design(state);
    print_figures("export_state", timed_runs(RUNS, [&] { (void)designer.window->export_state(); }));

    CanvasView& canvas = *designer.window->canvas;
    int selected = 0;
    QGraphicsItem* grabbed = nullptr;
    for (QGraphicsItem* item : designer.window->scene->items(Qt::AscendingOrder)) {
        if (selected == DRAGGED)
            break;
        if (item->type() == RECT_ITEM_TYPE && (item->flags() & QGraphicsItem::ItemIsSelectable) && item->isVisible()) {
            item->setSelected(true);
            grabbed = grabbed ? grabbed : item;
            ++selected;
        }
    }
    canvas.centerOn(grabbed);
    settle_window();
    const QPoint grip = canvas.mapFromScene(grabbed->sceneBoundingRect().center());
    std::printf("dragging %d selected items\n", selected);
    print_figures("drag frame (move + repaint)", time_gesture(canvas, grip, Qt::LeftButton, QPoint(3, 2)));
    print_figures("pan frame (move + repaint)",
                  time_gesture(canvas, canvas.viewport()->rect().center(), Qt::MiddleButton, QPoint(-4, -3)));
    print_figures("zoom frame (wheel + repaint)", time_zoom(canvas));
    return 0;
}
