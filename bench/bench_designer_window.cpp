// Times the designer window on a generated design of 50 pages and 2,000 mixed items (rectangles,
// ellipses, polygons, text boxes and small images) in a shown canvas of 1366 x 768: import_state
// into a fresh window, export_state, every frame of a drag of 100 selected items (the move and a
// forced repaint), and every frame of a middle-button pan and of a Ctrl+wheel zoom. Medians and
// worst cases; with BENCH_FRAMES set, every run and frame too. Then the writer's keys on the whole
// design, each a real key on the canvas with the events it leaves queued: Ctrl+A, Delete, Ctrl+Z
// and Ctrl+Shift+Z, and every frame of a drag of all 2,000 selected items, as rows of the bench
// table. With `--grab <folder>` it writes the window in the light and dark themes as PNG files
// instead, to be looked at.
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
constexpr int WHOLE_DESIGN_RUNS = 5;
// Select all, Delete, and their undo and redo, on a design of 2,000 items.
constexpr double WHOLE_DESIGN_GOAL_MS = 100;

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

// One key on the canvas as the window system gives it (the shortcut override first), then the
// events it left queued.
InteractionTiming time_key(CanvasView& canvas, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return time_interaction([&] { QTest::keyClick(&canvas, key, modifiers); }, settle_window);
}

// Select all, Delete, undo and redo over the whole design, as rows of the table; each run ends
// with the items back, so the next run starts where this one did.
void time_whole_design_keys(CanvasView& canvas)
{
    std::vector<InteractionTiming> select_all, remove, undo, redo;
    qsizetype selected = 0;
    for (int run = 0; run < WHOLE_DESIGN_RUNS; ++run) {
        canvas.scene()->clearSelection();
        settle_window();
        select_all.push_back(time_key(canvas, Qt::Key_A, Qt::ControlModifier));
        selected = canvas.scene()->selectedItems().size();
        remove.push_back(time_key(canvas, Qt::Key_Delete, Qt::NoModifier));
        undo.push_back(time_key(canvas, Qt::Key_Z, Qt::ControlModifier));
        redo.push_back(time_key(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
        settle_window();
    }
    std::printf("selected by Ctrl+A: %lld items\n", static_cast<long long>(selected));
    report_interaction("designer: select all of 2,000 items (Ctrl+A)", median_timing(select_all), WHOLE_DESIGN_GOAL_MS);
    report_interaction("designer: delete 2,000 selected items", median_timing(remove), WHOLE_DESIGN_GOAL_MS);
    report_interaction("designer: undo the delete of 2,000 items", median_timing(undo), WHOLE_DESIGN_GOAL_MS);
    report_interaction("designer: redo the delete of 2,000 items", median_timing(redo), WHOLE_DESIGN_GOAL_MS);
}

// Every frame of a drag of the whole selected design: the move and the turns up to the paint it
// asked for, all of which the writer waits for before the next frame; the median frame is the row.
void time_whole_design_drag(CanvasView& canvas)
{
    canvas.scene()->clearSelection();
    QTest::keyClick(&canvas, Qt::Key_A, Qt::ControlModifier);
    settle_window();
    const QList<QGraphicsItem*> selected = canvas.scene()->selectedItems();
    const auto grabbed = std::find_if(selected.cbegin(), selected.cend(), [&](const QGraphicsItem* item) {
        return item->type() == RECT_ITEM_TYPE
               && canvas.viewport()->rect().contains(canvas.mapFromScene(item->sceneBoundingRect().center()));
    });
    if (grabbed == selected.cend()) {
        std::printf("no selected rectangle in view to drag by\n");
        return;
    }
    QWidget* viewport = canvas.viewport();
    QPoint pos = canvas.mapFromScene((*grabbed)->sceneBoundingRect().center());
    send_mouse(viewport, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    std::vector<InteractionTiming> frames;
    for (int i = 0; i < FRAMES; ++i) {
        pos += QPoint(3, 2);
        double move_ms = 0;
        const double frame_ms = timed_frame(viewport, pos, move_ms);
        frames.push_back({frame_ms, frame_ms});
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.1f ", frame_ms);
    }
    const InteractionTiming drop =
        time_interaction([&] { send_mouse(viewport, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); },
                         [&] {
                             settle_window();
                             viewport->repaint();
                         });
    std::printf("dragged %lld selected items; the drop with its step and repaint took %.1f ms\n",
                static_cast<long long>(selected.size()), drop.total_ms);
    report_interaction("designer: drag frame of 2,000 selected items", median_timing(frames), KEYSTROKE_GOAL_MS);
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
    TurnTimingApplication app(argc, argv);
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

    {
        // The window of the first figures goes before the whole design is timed in one of its own.
        ShownDesigner designer;
        designer.show_design(state);
        print_figures("export_state", timed_runs(RUNS, [&] { (void)designer.window->export_state(); }));

        CanvasView& canvas = *designer.window->canvas;
        int selected = 0;
        QGraphicsItem* grabbed = nullptr;
        for (QGraphicsItem* item : designer.window->scene->items(Qt::AscendingOrder)) {
            if (selected == DRAGGED)
                break;
            if (item->type() == RECT_ITEM_TYPE && (item->flags() & QGraphicsItem::ItemIsSelectable)
                && item->isVisible()) {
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
    }

    ShownDesigner whole;
    whole.show_design(state);
    whole.window->canvas->setFocus();
    time_whole_design_keys(*whole.window->canvas);
    time_whole_design_drag(*whole.window->canvas);
    return 0;
}
