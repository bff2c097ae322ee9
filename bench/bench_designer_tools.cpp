// Times the drawing tools on the generated design (50 pages, 2,000 mixed items) in a shown canvas of
// 1366 x 768: every mouse move of a freehand stroke of 2,000 points (the move alone, and the move
// with the paint it causes), and every frame of a node drag on a polygon of 500 nodes in the node
// editor (the move alone, and with its paint), with the release that records the drag's undo step. Medians and worst
// cases; with BENCH_FRAMES set, every frame too.
#include "bench_window.h"
#include "generated_design.h"

#include "designer/canvas_view.h"
#include "designer/content_manager.h"
#include "designer/draw_main_window.h"
#include "designer/tools_drawing.h"
#include "designer/tools_layout.h"

#include <QMouseEvent>
#include <QUndoStack>

#include <cmath>
#include <cstdio>

namespace {

constexpr int STROKE_POINTS = 2000;
constexpr int POLYGON_NODES = 500;
constexpr int DRAG_FRAMES = 120;

// A zigzag of short steps across the middle of the viewport, as a hand scribbles.
QPoint stroke_point(const QRect& area, int i)
{
    const int row_length = 200;
    const int row = i / row_length;
    const int along = i % row_length;
    const int x = row % 2 ? row_length - along : along;
    return area.center() + QPoint(-300 + 3 * x, -150 + 30 * row + int(8 * std::sin(i * 0.3)));
}

void time_freehand(CanvasView& canvas)
{
    QWidget* viewport = canvas.viewport();
    canvas.set_tool(std::make_unique<DrawTool>());
    send_mouse(viewport, QEvent::MouseButtonPress, stroke_point(viewport->rect(), 0), Qt::LeftButton, Qt::LeftButton);
    std::vector<double> moves;
    std::vector<double> frames;
    for (int i = 1; i < STROKE_POINTS; ++i) {
        double move_ms = 0;
        frames.push_back(timed_frame(viewport, stroke_point(viewport->rect(), i), move_ms));
        moves.push_back(move_ms);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES") && i % 100 == 0)
            std::printf("%d: %.2f/%.2f ", i, moves.back(), frames.back());
    }
    const std::vector<double> late_moves(moves.end() - 100, moves.end());
    QElapsedTimer timer;
    timer.start();
    send_mouse(viewport, QEvent::MouseButtonRelease, stroke_point(viewport->rect(), STROKE_POINTS - 1), Qt::LeftButton,
               Qt::NoButton);
    const double release = double(timer.nsecsElapsed()) / 1e6;
    print_figures("freehand move, all 2,000", figures_of(moves));
    print_figures("freehand move, last 100 (2,000-point stroke)", figures_of(late_moves));
    print_figures("freehand frame (move + its paint), all 2,000", figures_of(frames));
    std::printf("%-44s %7.3f ms\n", "freehand release (smoothing, layer, select)", release);
}

void time_node_drag(DrawMainWindow& window)
{
    CanvasView& canvas = *window.canvas;
    QList<QPointF> ring;
    for (int i = 0; i < POLYGON_NODES; ++i) {
        const double a = 2 * M_PI * i / POLYGON_NODES;
        ring.append(QPointF(250 * std::cos(a), 250 * std::sin(a)));
    }
    auto* polygon = new PolygonItem(ring);
    polygon->setPos(canvas.mapToScene(canvas.viewport()->rect().center()));
    window.scene->addItem(polygon);
    window.content_manager->add_managed_item(polygon);
    window.scene->clearSelection();
    polygon->setSelected(true);
    canvas.set_tool(std::make_unique<NodeEditorTool>());
    settle_window();

    QWidget* viewport = canvas.viewport();
    std::vector<double> still;
    for (int i = 0; i < DRAG_FRAMES / 4; ++i) {
        QElapsedTimer timer;
        timer.start();
        viewport->repaint();
        still.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    print_figures("repaint alone, 500 nodes shown, no drag", figures_of(still));
    QPoint pos = canvas.mapFromScene(polygon->mapToScene(ring[0]));
    send_mouse(viewport, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> moves;
    std::vector<double> frames;
    for (int i = 0; i < DRAG_FRAMES; ++i) {
        pos += QPoint(i < DRAG_FRAMES / 2 ? 2 : -2, 1);
        double move_ms = 0;
        frames.push_back(timed_frame(viewport, pos, move_ms));
        moves.push_back(move_ms);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.2f ", frames.back());
    }
    QElapsedTimer timer;
    timer.start();
    send_mouse(viewport, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    const double release = double(timer.nsecsElapsed()) / 1e6;
    print_figures("node drag move, 500-node polygon", figures_of(moves));
    print_figures("node drag frame (move + its paint)", figures_of(frames));
    const double median_frame = figures_of(frames).median;
    report_interaction("designer: node drag frame, 500-node polygon beside a 2,000-point stroke",
                       {median_frame, median_frame}, KEYSTROKE_GOAL_MS);
    std::printf("%-44s %7.3f ms (%lld undo steps)\n", "node drag release (one undo step)", release,
                static_cast<long long>(window.undo_stack()->count()));
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    const ordered_json state = generated_state();

    ShownDesigner designer;
    designer.show_design(state);
    time_freehand(*designer.window->canvas);
    settle_window();
    time_node_drag(*designer.window);
    return 0;
}
