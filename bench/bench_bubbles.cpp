// Times the Bubbles tab on the generated project (one book, one act, 50 chapters of 20 scenes,
// each scene with one card: 2,052 nodes): the first build of the map, which computes and stores
// every place, a rebuild from stored places, the layout tools (Auto-Arrange All, Tidy Branch on
// one chapter, Relax All) from click to stored places, the free spot a new scene would take, and
// the repaint after a pan and after a zoom step, both with the whole map in view (the worst case)
// and at the usual zoom. Prints medians. The window is shown at 1366 x 768 with the Bubbles tab current.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/asset_folders.h"
#include "outline/outliner_model.h"
#include "planning/bubbles_layout_tools.h"
#include "planning/bubbles_tab.h"
#include "planning/free_spot_search.h"
#include "planning/mindmap_animation.h"
#include "planning/mindmap_view.h"
#include "planning/story_node.h"
#include "session/project_session.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTabWidget>

#include <cstdio>

namespace {

constexpr int BUILD_RUNS = 5;
constexpr int LAYOUT_RUNS = 3;
constexpr int FRAME_RUNS = 25;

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

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    // Where the program works from: the toolbar's icons are named relative to it.
    QDir::setCurrent(_resource_dir());
    configure_bench_core_keys();
    set_mindmap_animations_enabled(false);

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    window.tabs()->setCurrentWidget(window.tab_page("bubbles"));
    while (!window.bubbles_page())
        QCoreApplication::processEvents();
    settle_window();
    BubblesTab& tab = *window.bubbles_page();

    const double first_ms = median_ms(BUILD_RUNS, [&] {
        project.bubbles_data = ordered_json::object();
        tab.rebuild_from_project();
    });
    const double rebuild_ms = median_ms(BUILD_RUNS, [&] { tab.rebuild_from_project(); });
    settle_window();

    BubblesLayoutTools& tools = tab.layout_tools();
    const double relax_built_ms = median_ms(LAYOUT_RUNS, [&] { tools.arrange_canvas(); });
    const double arrange_ms = median_ms(LAYOUT_RUNS, [&] { tools.auto_arrange_all(); });
    const double relax_arranged_ms = median_ms(LAYOUT_RUNS, [&] { tools.arrange_canvas(); });
    StoryNode* chapter = tab.roots().first()->children.first()->children.first();
    tab.canvas()->clearSelection();
    chapter->setSelected(true);
    const double tidy_ms = median_ms(LAYOUT_RUNS, [&] { tools.tidy_subtree_of_selected(); });
    // What Tab on a chapter computes before the new scene is added: the snapshot and the search.
    QPointF new_child_place;
    const double free_spot_ms = median_ms(LAYOUT_RUNS, [&] {
        const BubblesLayoutTools::CanvasSnapshot canvas = tools.snapshot();
        new_child_place = next_child_position(canvas.map, canvas.index_of(chapter));
    });
    settle_window();

    MindmapView& view = *tab.view();
    view.resetTransform();
    view.fitInView(tab.canvas()->itemsBoundingRect(), Qt::KeepAspectRatio);
    view.viewport()->repaint();
    const FrameTimes whole = time_frames(view);
    view.resetTransform();
    tab.center_on_first_root();
    view.viewport()->repaint();
    const FrameTimes usual = time_frames(view);

    std::printf("items on the canvas (nodes and connectors): %lld\n",
                static_cast<long long>(tab.canvas()->items().size()));
    std::printf("first build of the map, places computed and stored: %.1f ms\n", first_ms);
    std::printf("rebuild from stored places: %.1f ms\n", rebuild_ms);
    std::printf("Auto-Arrange All, laid out, pushed and stored: %.1f ms\n", arrange_ms);
    std::printf("Tidy Branch of one chapter of 20 scenes: %.1f ms\n", tidy_ms);
    std::printf("place of a new scene (snapshot and free-spot search): %.1f ms, at %.0f, %.0f\n", free_spot_ms,
                new_child_place.x(), new_child_place.y());
    std::printf("Relax All after the first build: %.1f ms\n", relax_built_ms);
    std::printf("Relax All after Auto-Arrange: %.1f ms\n", relax_arranged_ms);
    std::printf("pan repaint, whole map in view: %.1f ms\n", whole.pan_ms);
    std::printf("zoom step repaint, whole map in view: %.1f ms\n", whole.zoom_ms);
    std::printf("pan repaint at zoom 1: %.1f ms\n", usual.pan_ms);
    std::printf("zoom step repaint at zoom 1: %.1f ms\n", usual.zoom_ms);
    return 0;
}
