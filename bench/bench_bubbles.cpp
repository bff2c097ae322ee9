// Times the Bubbles tab on the generated project (one book, one act, 50 chapters of 20 scenes,
// each scene with one card: 2,052 nodes; `--scenes N` for another size): the first build of the
// map, which computes and stores every place, and a rebuild from stored places, both in slices as
// the window rebuilds it, and the canvas's own upkeep in the seconds after a rebuild; the
// layout tools (Auto-Arrange All, Tidy Branch on one chapter, Relax All) from click to stored
// places; the canvas kept around the arranged map (what each node's move adds, over all of them,
// as an Auto-Arrange lands or each frame of its animation); Fit Whole Map with its repaint; the
// free spot a new scene would take; the repaint after a pan and after a zoom step, both with the
// whole map in view (the worst case) and at the usual zoom; finding the node under the mouse as it
// moves over the map; and a new scene added from the map
// until its name is open for typing, with the longest turn of the event loop meanwhile. Reports
// medians. For the tools that compute on a worker it also prints the time the GUI thread is held
// (the click up to the return to the event loop, plus applying the result) and what the same work
// takes done wholly on the GUI thread. The window is shown at 1366 x 768 with the Bubbles tab
// current.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/asset_folders.h"
#include "outline/outliner_model.h"
#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/free_spot_search.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_view.h"
#include "mindmap/story_node.h"
#include "session/project_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int BUILD_RUNS = 5;
constexpr int LAYOUT_RUNS = 3;
constexpr int FRAME_RUNS = 25;
constexpr int HOVER_MOVES = 200;
// Longer than Qt's delay before it re-indexes a canvas whose items or extent changed.
constexpr int UPKEEP_WATCH_MS = 2500;

double elapsed_ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

double median_of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct WorkerToolTimes {
    double synchronous_ms;
    double hold_ms;
    InteractionTiming timing;  // the longest turn from the click until the result is applied, and the whole
};

// Runs a worker tool LAYOUT_RUNS times. Before each run the same result is computed on the GUI
// thread from a fresh snapshot, as the tool once did; with the apply step it gives the old figure.
WorkerToolTimes time_worker_tool(MindmapLayoutTools& tools, const std::function<void(const MapSnapshot&)>& compute,
                                 const std::function<void()>& click)
{
    LayoutJobRunner& runner = tools.runner();
    std::vector<double> synchronous;
    std::vector<double> hold;
    std::vector<InteractionTiming> timings;
    TurnTimingApplication& app = TurnTimingApplication::instance();
    for (int run = 0; run < LAYOUT_RUNS; ++run) {
        QElapsedTimer clock;
        clock.start();
        compute(tools.snapshot().map);
        const double computed = elapsed_ms(clock);
        double ready = 0;
        double landed = 0;
        const QMetaObject::Connection on_ready =
            QObject::connect(&runner, &LayoutJobRunner::result_ready, [&] { ready = elapsed_ms(clock); });
        const QMetaObject::Connection on_finished =
            QObject::connect(&runner, &LayoutJobRunner::finished, [&] { landed = elapsed_ms(clock); });
        app.take_longest_turn_ms();
        clock.restart();
        click();
        const double request = elapsed_ms(clock);
        while (runner.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(on_ready);
        QObject::disconnect(on_finished);
        synchronous.push_back(computed + landed - ready);
        hold.push_back(request + landed - ready);
        timings.push_back({std::max(request, app.take_longest_turn_ms()), landed});
    }
    return {median_of(synchronous), median_of(hold), median_timing(timings)};
}

// Tab on a chapter, as the writer adds a scene from the map: the longest turn of the event loop
// until the new bubble's name is open for typing, and the time until then.
InteractionTiming time_new_scene_from_map(MindmapTab& tab, StoryNode& chapter)
{
    constexpr int POLL_MS = 5;
    constexpr int TIMEOUT_MS = 5000;
    tab.canvas()->clearSelection();
    chapter.setSelected(true);
    const auto editing = [&] {
        for (QGraphicsItem* item : tab.canvas()->items())
            if (auto* node = dynamic_cast<StoryNode*>(item); node && node->inline_editor_open())
                return true;
        return false;
    };
    TurnTimingApplication& app = TurnTimingApplication::instance();
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (editing() || clock.elapsed() > TIMEOUT_MS)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        app.take_longest_turn_ms();
        clock.start();
        tab.add_child_to_selected();
        poll.start(POLL_MS);
    });
    loop.exec();
    if (!editing())
        qFatal("the new scene's name was not open for editing within %d ms", TIMEOUT_MS);
    return {app.take_longest_turn_ms(), elapsed_ms(clock)};
}

void report_worker_tool(const char* name, const WorkerToolTimes& times)
{
    std::printf("%s: the click and the apply hold the GUI thread %.1f ms (all on the GUI thread: %.1f ms)\n", name,
                times.hold_ms, times.synchronous_ms);
    report_interaction(name, times.timing);
}

struct FrameTimes {
    double pan_ms;
    double zoom_ms;
};

// A pan of 40 pixels and a zoom step there and back, each painted at once.
FrameTimes time_frames(MindmapView& view)
{
    QScrollBar* bar = view.horizontalScrollBar();
    int direction = 1;
    const double pan_ms = median_ms(FRAME_RUNS, [&] {
        direction = -direction;
        bar->setValue(bar->value() + 40 * direction);
        view.viewport()->repaint();
    });
    bool in = false;
    const double zoom_ms = median_ms(FRAME_RUNS, [&] {
        in = !in;
        view.zoom_by(in ? 1.15 : 1 / 1.15);
        view.viewport()->repaint();
    });
    return {pan_ms, zoom_ms};
}

// The longest turn while the event loop runs for UPKEEP_WATCH_MS with nothing else to do.
InteractionTiming time_idle_upkeep()
{
    TurnTimingApplication& app = TurnTimingApplication::instance();
    app.take_longest_turn_ms();
    QEventLoop loop;
    QTimer::singleShot(UPKEEP_WATCH_MS, &loop, &QEventLoop::quit);
    loop.exec();
    return {app.take_longest_turn_ms(), double(UPKEEP_WATCH_MS)};
}

// The items under a node's middle found, for nodes across the whole map, as the map's clicks,
// drops and hovers find them: the median search.
double hit_test_ms(const QGraphicsScene& canvas, const QList<StoryNode*>& nodes)
{
    qsizetype next = 0;
    const qsizetype step = std::max<qsizetype>(1, nodes.size() / HOVER_MOVES);
    return median_ms(HOVER_MOVES, [&] {
        if (canvas.items(nodes[(next += step) % nodes.size()]->scenePos()).isEmpty())
            qFatal("no item under a node's middle");
    });
}

// The mouse moved over the view, on and off the node in its middle, each move delivered to the
// view as the window system delivers it, hover and all: the median move.
double hover_move_ms(MindmapView& view)
{
    const QPoint middle = view.viewport()->rect().center();
    if (!view.itemAt(middle))
        qFatal("no node is in the middle of the view");
    bool on = false;
    return median_ms(HOVER_MOVES, [&] {
        on = !on;
        const QPointF point = on ? QPointF(middle) : QPointF(middle + QPoint(400, 300));
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
    });
}

int scene_count_argument()
{
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--scenes"));
    if (at < 0)
        return GENERATED_SCENES;
    bool number = false;
    const int scenes = at + 1 < arguments.size() ? arguments[at + 1].toInt(&number) : 0;
    if (!number || scenes < 1)
        qFatal("--scenes takes a number of scenes");
    return scenes;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    // Where the program works from: the toolbar's icons are named relative to it.
    QDir::setCurrent(_resource_dir());
    configure_bench_core_keys();
    set_mindmap_animations_enabled(false);

    MainWindow window;
    Project& project = show_with_project(window, generated_project(scene_count_argument()));
    window.tabs()->setCurrentWidget(window.tab_page("bubbles"));
    while (!window.mindmap_page())
        QCoreApplication::processEvents();
    settle_window();
    MindmapTab& tab = *window.mindmap_page();

    // As the window rebuilds the map: in slices, until it is whole.
    const auto until_whole = [&tab] {
        while (tab.rebuilding_in_stages())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const InteractionTiming first_build = median_interaction(
        BUILD_RUNS,
        [&] {
            project.bubbles_data = ordered_json::object();
            tab.rebuild_in_stages();
        },
        until_whole);
    const InteractionTiming rebuild = median_interaction(BUILD_RUNS, [&] { tab.rebuild_in_stages(); }, until_whole);
    const InteractionTiming upkeep = time_idle_upkeep();
    settle_window();

    MindmapLayoutTools& tools = tab.layout_tools();
    const auto relax = [](const MapSnapshot& map) {
        relaxed_moves(map, MindmapLayoutTools::ARRANGE_STRENGTH, std::nullopt);
    };
    const WorkerToolTimes relax_built = time_worker_tool(tools, relax, [&] { tools.arrange_canvas(); });
    const WorkerToolTimes arrange = time_worker_tool(
        tools, [](const MapSnapshot& map) { auto_arranged_places(map); }, [&] { tools.auto_arrange_all(); });
    const WorkerToolTimes relax_arranged = time_worker_tool(tools, relax, [&] { tools.arrange_canvas(); });
    QList<StoryNode*> nodes;
    for (StoryNode* root : tab.roots()) {
        nodes.append(root);
        nodes += tab._all_descendants(root);
    }
    const double canvas_upkeep_ms = median_ms(LAYOUT_RUNS, [&] {
        for (StoryNode* node : std::as_const(nodes))
            tab._node_moved(*node);
    });
    StoryNode* chapter = tab.roots().first()->children.first()->children.first();
    tab.canvas()->clearSelection();
    chapter->setSelected(true);
    const InteractionTiming tidy = median_interaction(
        LAYOUT_RUNS, [&] { tools.tidy_subtree_of_selected(); }, [] {});
    // What Tab on a chapter computes before the new scene is added: the snapshot and the search.
    QPointF new_child_place;
    const double free_spot_ms = median_ms(LAYOUT_RUNS, [&] {
        const MindmapLayoutTools::CanvasSnapshot canvas = tools.snapshot();
        new_child_place = next_child_position(canvas.map, canvas.index_of(chapter));
    });
    settle_window();

    MindmapView& view = *tab.view();
    const InteractionTiming fit = median_interaction(
        FRAME_RUNS,
        [&] {
            view.resetTransform();
            tab.fit_whole_map();
        },
        [&] { view.viewport()->repaint(); });
    const FrameTimes whole = time_frames(view);
    view.resetTransform();
    tab.center_on_first_root();
    view.viewport()->repaint();
    const FrameTimes usual = time_frames(view);
    const double hit_ms = hit_test_ms(*tab.canvas(), nodes);
    view.centerOn(tab.roots().first());
    const double hover_ms = hover_move_ms(view);
    const InteractionTiming new_scene = time_new_scene_from_map(tab, *chapter);

    std::printf("items on the canvas (nodes and connectors): %lld\n",
                static_cast<long long>(tab.canvas()->items().size()));
    report_interaction("mind map's first build, places computed and stored", first_build);
    report_interaction("mind map rebuilt from stored places", rebuild);
    report_interaction("mind map's canvas upkeep in the 2.5 s after a rebuild", upkeep);
    report_worker_tool("Auto-Arrange All, laid out, pushed and stored", arrange);
    const QRectF canvas = tab.view()->sceneRect();
    std::printf("canvas kept around the arranged map (%.0f x %.0f), every node's move: %.2f ms\n", canvas.width(),
                canvas.height(), canvas_upkeep_ms);
    report_interaction("Fit Whole Map with its repaint", fit);
    report_interaction("Tidy Branch of one chapter of 20 scenes", tidy);
    std::printf("place of a new scene (snapshot and free-spot search): %.1f ms, at %.0f, %.0f\n", free_spot_ms,
                new_child_place.x(), new_child_place.y());
    report_worker_tool("Relax All after the first build", relax_built);
    report_worker_tool("Relax All after Auto-Arrange", relax_arranged);
    std::printf("pan repaint, whole map in view: %.1f ms\n", whole.pan_ms);
    std::printf("zoom step repaint, whole map in view: %.1f ms\n", whole.zoom_ms);
    std::printf("pan repaint at zoom 1: %.1f ms\n", usual.pan_ms);
    std::printf("zoom step repaint at zoom 1: %.1f ms\n", usual.zoom_ms);
    std::printf("items under a node's middle found: %.3f ms\n", hit_ms);
    std::printf("mouse moved on and off a node, hover and all: %.3f ms\n", hover_ms);
    report_interaction("new scene from the map (Tab on a chapter), its name open for typing", new_scene);
    return 0;
}
