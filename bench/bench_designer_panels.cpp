// Times the sidebar's organising panels on the generated design of 50 pages and 2,000 items in a
// shown designer: what one selection change asks of them (the "Set Layer:" row filled for a
// selection of one item and of every item, the Layout tab's properties shown for a page, for a
// frame and for nothing), rebuilding the content, layer and layout lists, and the "Set Layer:"
// choice moving every item to another layer and back; then once, removing the layer that holds
// every item and undoing it. Medians and worst cases, in milliseconds.
#include "bench_window.h"
#include "generated_design.h"

#include "designer/content_manager.h"
#include "designer/draw_main_window.h"
#include "designer/frame_item.h"
#include "designer/page_tables.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/sidebar_layout_panel.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QUndoStack>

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
    designer.show_design(state);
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
    ContentRecord& content = *window.content_manager->current_content();
    content.layers.append(LayerRecord::full(QStringLiteral("layer_bench"), QStringLiteral("Layer 2")));
    const QStringList layers{content.layers.first().id, content.layers.last().id};
    for (QGraphicsItem* item : std::as_const(every_item))
        item->setSelected(true);
    int moves = 0;
    time_runs("Set Layer choice, every item to another layer",
              [&] { move_selection_to_layer(window, layers[++moves % 2]); });

    // The bench layer is current in the list; all items stand on it after an even number of moves.
    if (moves % 2 == 0)
        move_selection_to_layer(window, layers[1]);
    contents.refresh_layers_list(content.id);
    contents.layers_list()->setCurrentRow(1);
    QElapsedTimer timer;
    timer.start();
    contents.remove_layer();
    std::printf("%-46s %7.3f ms\n", "Remove a layer of every item", double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    designer.stack.undo();
    std::printf("%-46s %7.3f ms\n", "its undo, layer and items back", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}
