// Times the index cards the Writer shows for the generated project's act (50 chapter cards, the
// largest grid of the 1,000-scene project) as they follow changes made elsewhere: a chapter added
// from the outliner until its card is on the grid, a scene added to a chapter (the act's cards
// stay as they are, yet the grid checks them), the added chapter undone, and the act's grid built
// when the act is chosen. The changes are timed again with a scene in the Writer, which gives
// what the rest of the window spends on them. Each figure is the median of several runs, from the
// command up to a window at rest with every card of the grid built (the grid builds its cards in
// slices), with the longest turn of the GUI thread it took. The window is shown at 1366 x 768.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int RUNS = 7;

// Runs `change` RUNS times, each until the window is at rest and followed by `undo` (untimed).
InteractionTiming time_change(MainWindow& window, const std::function<void()>& change,
                              const std::function<void()>& undo)
{
    const auto settle = [&window] { settle_window_and_index_cards(window); };
    std::vector<InteractionTiming> runs;
    for (int run = 0; run < RUNS; ++run) {
        runs.push_back(time_interaction(change, settle));
        undo();
        settle();
    }
    return median_timing(std::move(runs));
}

// A chapter added to the act from the outliner, a scene added to the act's first chapter, and the
// added chapter undone, each timed with what the Writer shows now.
void time_changes(MainWindow& window, const QString& shown)
{
    OutlinerModel& model = window.context().outliner_model();
    QUndoStack& undo_stack = window.session().undo_stack();
    const QModelIndex act_row = model.index(0, 0, model.index(0, 0));
    const auto add = [&](const QModelIndex& parent, const QString& type) {
        return [&model, &undo_stack, parent, type] {
            undo_stack.push(new AddItemCommand(model, parent, type, QStringLiteral("Arrival"), OutlineSync::PerRow));
        };
    };
    const auto undo = [&] { undo_stack.undo(); };
    const auto report = [&](const char* change, const InteractionTiming& timing) {
        report_interaction(qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(change), shown)), timing);
    };
    report("chapter added from the outliner", time_change(window, add(act_row, QStringLiteral("Chapter")), undo));
    report("scene added to a chapter",
           time_change(window, add(model.index(0, 0, act_row), QStringLiteral("Scene")), undo));
    add(act_row, QStringLiteral("Chapter"))();
    settle_window();
    report("added chapter undone", time_change(window, undo, [&] { undo_stack.redo(); }));
    undo();
    settle_window();
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    configure_bench_core_keys();

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    settle_window();
    OutlinerModel& model = window.context().outliner_model();
    WriterController& writer = window.components().writer;
    const auto act = project.books[0]->acts[0];
    const QModelIndex act_row = model._find_index(act);

    const QModelIndex book_row = model._find_index(project.books[0]);
    std::vector<InteractionTiming> choices;
    for (int run = 0; run < RUNS; ++run) {
        window.outliner()->setCurrentIndex(book_row);
        settle_window();
        choices.push_back(time_interaction([&] { window.outliner()->setCurrentIndex(act_row); },
                                           [&] { settle_window_and_index_cards(window); }));
    }
    IndexCardView* view = writer.shown_index_card_view();
    if (!view || view->items_container->item_widgets.size() != GENERATED_CHAPTERS)
        qFatal("the act's %d chapter cards are not shown", GENERATED_CHAPTERS);
    report_interaction("act chosen in the outliner, its grid of 50 chapter cards shown", median_timing(choices));

    // The grid's own part: brought in line after a change elsewhere that left the act's chapters
    // as they were, and with one chapter more (added as the grid adds one: no project sync).
    const double checked_ms = median_ms(RUNS, [&] {
        view->_refresh_from_model(true);
        settle_window();
    });
    std::printf("Grid brought in line, no card to add: %.1f ms\n", checked_ms);
    std::vector<double> grown;
    for (int run = 0; run < RUNS; ++run) {
        const auto chapter = std::make_shared<Chapter>(QStringLiteral("Arrival"));
        grown.push_back(median_ms(1, [&] {
            model.add_child(act, chapter);
            settle_window();
        }));
        model.remove_child(act, chapter);
        settle_window();
    }
    std::sort(grown.begin(), grown.end());
    std::printf("Grid brought in line with one chapter more: %.1f ms\n", grown[grown.size() / 2]);

    time_changes(window, QStringLiteral("act's cards shown"));
    if (view->items_container->item_widgets.size() != GENERATED_CHAPTERS)
        qFatal("the chapter cards do not follow the changes and their undo");
    // The same changes with a scene in the Writer: what the window spends without the cards.
    window.outliner()->setCurrentIndex(model.index(0, 0, model.index(0, 0, act_row)));
    settle_window();
    time_changes(window, QStringLiteral("a scene shown"));
    return 0;
}
