// Times the object bar on the generated design of 50 pages and 2,000 mixed items in a shown canvas
// of 1366 x 768, with 100 selected items of every kind: Copy, Paste (at the view centre), Paste in
// Place, Duplicate and Cut, each with the events it leaves queued and one repaint. Each paste,
// duplicate and cut is undone between runs, untimed, so every run starts from the same design.
// Medians and worst cases; with BENCH_FRAMES set, every run too.
#include "generated_design.h"

#include "designer/canvas_view.h"
#include "designer/object_manager.h"

#include <QElapsedTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 9;
constexpr int SELECTED = 100;

// One action with the events it queued and the repaint it causes; `reset` runs untimed after it.
template <typename Action, typename Reset>
Figures time_action(CanvasView& canvas, Action action, Reset reset)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        QCoreApplication::processEvents();
        canvas.viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_FRAMES"))
            std::printf("%.1f ", times.back());
        reset();
    }
    return figures_of(times);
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
    CanvasView& canvas = *window.canvas;
    ObjectManager& bar = *window.obj_manager;

    QList<QGraphicsItem*> chosen;
    for (QGraphicsItem* item : window.scene->items(Qt::AscendingOrder)) {
        if (chosen.size() == SELECTED)
            break;
        if (!item->parentItem() && item->type() != PAGE_ITEM_TYPE && item->isVisible()
            && (item->flags() & QGraphicsItem::ItemIsSelectable))
            chosen.append(item);
    }
    const auto select_chosen = [&] {
        window.scene->clearSelection();
        for (QGraphicsItem* item : std::as_const(chosen))
            item->setSelected(true);
        settle_window();
    };
    const auto undo_and_reselect = [&] {
        designer.stack.undo();
        select_chosen();
    };
    select_chosen();
    canvas.centerOn(chosen.first());
    settle_window();
    std::printf("%lld selected items in a design of %lld scene items\n", static_cast<long long>(chosen.size()),
                static_cast<long long>(window.scene->items().size()));

    print_figures("Copy (100 items)", time_action(
                                          canvas, [&] { bar.copy_selected(); }, [] {}));
    print_figures("Paste at the view centre", time_action(
                                                  canvas, [&] { bar.paste_selected(); }, undo_and_reselect));
    print_figures("Paste in Place", time_action(
                                        canvas, [&] { bar.paste_in_place(); }, undo_and_reselect));
    print_figures("Duplicate (100 items)", time_action(
                                               canvas, [&] { bar.duplicate_selected(); }, undo_and_reselect));
    print_figures("Cut (100 items)", time_action(
                                         canvas, [&] { bar.clipboard_cut_selected(); }, undo_and_reselect));
    return 0;
}
