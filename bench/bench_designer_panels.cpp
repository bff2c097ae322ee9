// Times the sidebar's organising panels on the generated design of 50 pages and 2,000 items in a
// shown designer: what one selection change asks of them (the "Set Layer:" row filled for a
// selection of one item and of every item, the Layout tab's properties shown for a page, for a
// frame and for nothing), and rebuilding the content, layer and layout lists. Medians and worst
// cases of many runs, in milliseconds.
#include "bench_window.h"
#include "generated_design.h"

#include "designer/content_manager.h"
#include "designer/draw_main_window.h"
#include "designer/frame_item.h"
#include "designer/page_tables.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/sidebar_layout_panel.h"

#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 51;

template <typename Work>
void time_runs(const char* what, Work work)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-46s median %7.3f ms, worst %7.3f ms\n", what, times[times.size() / 2], times.back());
}

}  // namespace

int main(int argc, char* argv[])
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_look(app);
    const ordered_json state = generated_state();

    ShownDesigner designer;
    DrawMainWindow& window = *designer.window;
    window.import_state(state);
    settle_window();
    const StructureDisplayNames names = StructureDisplayNames::from_settings_file();
    ContentsLayersPanel contents(window, names);
    SetLayerRow set_layer(window);
    LayoutPanel layouts(window, names);
    contents.show();
    set_layer.show();
    layouts.list_section()->show();
    layouts.properties_section()->show();
    settle_window();

    QList<QGraphicsItem*> every_item;
    QGraphicsItem* page = nullptr;
    for (QGraphicsItem* item : window.scene->items()) {
        if (item->type() == PAGE_ITEM_TYPE)
            page = item;
        else if (dynamic_cast<BaseItem*>(item) && !item->parentItem())
            every_item.append(item);
    }
    auto* frame = new FrameItem(QStringLiteral("frame1"));
    window.scene->addItem(frame);
    std::printf("design: %lld items, %s\n", static_cast<long long>(every_item.size()), page ? "pages" : "no page");

    time_runs("Set Layer row, one item", [&] { set_layer.fill({every_item.first()}); });
    time_runs("Set Layer row, every item", [&] { set_layer.fill(every_item); });
    time_runs("Layout tab, a page", [&] { layouts.on_selection_changed({page}); });
    time_runs("Layout tab, a frame", [&] { layouts.on_selection_changed({frame}); });
    time_runs("Layout tab, two items", [&] { layouts.on_selection_changed(every_item.mid(0, 2)); });
    time_runs("content list with settings and layers", [&] { contents.refresh_contents_list(); });
    time_runs("layout list", [&] { layouts.refresh_layouts_list(); });
    time_runs("one selection change, all panels", [&] {
        set_layer.fill({every_item.first()});
        layouts.on_selection_changed({page});
        contents.refresh_layers_list(window.content_manager->current_content_id.value_or(QString()));
    });
    return 0;
}
