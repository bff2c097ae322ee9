// Times the selection box on 100 selected items (half polygons of 12 nodes, half rectangles) in a
// shown canvas: the longest frame of a resize and of a rotation that follows the mouse (the
// transform and the repaint), the release that bakes and records the step, and the undo and redo
// of that step. Then the Glue of 50 overlapping polygons, from the push to the selected result.
#include "generated_project.h"

#include "designer/designer_commands.h"
#include "designer/polygon_item.h"
#include "designer/selection_handler.h"
#include "designer/shape_items.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QUndoStack>

#include <cmath>
#include <cstdio>

namespace {

// Odd, so that RUNS / 2 is the middle reading once the times are sorted: index 3 of 0 to 6.
constexpr int RUNS = 7;
constexpr int SELECTED = 100;
constexpr int GLUED = 50;
constexpr int MOVES = 60;

// Corners evenly spaced from angle 0, without repeating the first at the end: a count of 12 puts
// them 30 degrees apart.
QList<QPointF> ring(const QPointF& centre, double radius, int count)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        points.append(centre + QPointF(radius * std::cos(a), radius * std::sin(a)));
    }
    return points;
}

// Lays the items out ten to a row, 40 units apart, so item 37 lands at (280, 120). The scene owns
// them; the returned list only borrows the pointers.
QList<QGraphicsItem*> populate(QGraphicsScene& scene)
{
    QList<QGraphicsItem*> items;
    for (int i = 0; i < SELECTED; ++i) {
        QGraphicsItem* item = nullptr;
        if (i % 2 == 0) {
            auto* polygon = new PolygonItem(ring({}, 20, 12));
            // One curved segment in each polygon, so the shapes are not made of straight edges
            // alone. The path is rebuilt after the type is written into the field.
            polygon->segment_types[0] = SegmentType::Curve;
            polygon->_rebuild_path();
            item = polygon;
        } else {
            item = new RectItem({0, 0, 30, 20});
        }
        item->setPos(40.0 * (i % 10), 40.0 * (i / 10));
        scene.addItem(item);
        items.append(item);
    }
    return items;
}

// The frame time is the maximum over MOVES frames and the release a single reading, while undo and
// redo are medians over RUNS.
struct DragTimes {
    double longest_frame_ms = 0;
    double release_ms = 0;
    double undo_ms = 0;
    double redo_ms = 0;
};

// Any grip other than "rotate" is dragged from the bottom right corner of the bounds.
DragTimes time_drag(const QString& grip)
{
    QGraphicsScene scene;
    QUndoStack stack;
    QGraphicsView view(&scene);
    view.resize(1366, 768);
    view.show();
    const QList<QGraphicsItem*> items = populate(scene);
    DragTimes times;
    {
        // The handler lives only in this block, so it is gone before the undo and redo are timed.
        SelectionHandler handler(scene, items, stack, &view);
        const QRectF bounds = handler.update_bounding();
        const QPointF start =
            grip == QLatin1String("rotate") ? bounds.center() + QPointF(200, 0) : bounds.bottomRight();
        handler.start_transform(start, grip, Qt::NoModifier);
        for (int i = 1; i <= MOVES; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Each rotation move is 2 degrees further round a circle of radius 200, ending at 120
            // degrees; a resize ends at (180, 120) from its start.
            const QPointF to = grip == QLatin1String("rotate")
                                   ? bounds.center() + QTransform().rotate(i * 2.0).map(QPointF(200, 0))
                                   : start + QPointF(i * 3.0, i * 2.0);
            handler.do_transform(to);
            // repaint() paints before it returns, which keeps the painting inside the measured
            // frame; update() would only queue it.
            view.viewport()->repaint();
            times.longest_frame_ms = std::max(times.longest_frame_ms, double(timer.nsecsElapsed()) / 1e6);
        }
        QElapsedTimer timer;
        timer.start();
        handler.end_transform({});
        times.release_ms = double(timer.nsecsElapsed()) / 1e6;
    }
    std::vector<double> undo_times, redo_times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Undo comes first because the drag has just been applied; the redo after it restores that
        // state for the next run.
        stack.undo();
        undo_times.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        stack.redo();
        redo_times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(undo_times.begin(), undo_times.end());
    std::sort(redo_times.begin(), redo_times.end());
    times.undo_ms = undo_times[RUNS / 2];
    times.redo_ms = redo_times[RUNS / 2];
    // Drops the recorded commands while the scene and its items still exist.
    stack.clear();
    return times;
}

double time_glue()
{
    return median_ms(RUNS, [] {
        QGraphicsScene scene;
        QUndoStack stack;
        QList<PolygonItem*> polygons;
        for (int i = 0; i < GLUED; ++i) {
            auto* polygon = new PolygonItem(ring({}, 30, 16));
            // Neighbours are 35 apart with a radius of 30, so they overlap along rows and columns,
            // and the five rows of ten form one connected group.
            polygon->setPos(35.0 * (i % 10), 35.0 * (i / 10));
            scene.addItem(polygon);
            polygons.append(polygon);
        }
        // push() takes ownership of the command and calls its redo() at once, so the Glue happens
        // here.
        stack.push(new BooleanOpCommand(polygons, BooleanOpCommand::Operation::Glue, scene, nullptr));
        stack.clear();
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    for (const QString& grip : {QStringLiteral("se"), QStringLiteral("rotate")}) {
        const DragTimes t = time_drag(grip);
        std::printf("%-6s %d items: longest frame %6.2f ms (%d moves), release %6.2f ms, undo %6.2f ms, redo %6.2f ms "
                    "(medians of %d)\n",
                    qPrintable(grip), SELECTED, t.longest_frame_ms, MOVES, t.release_ms, t.undo_ms, t.redo_ms, RUNS);
    }
    std::printf("glue %d polygons: %7.2f ms (median of %d, push to selected result)\n", GLUED, time_glue(), RUNS);
    return 0;
}
