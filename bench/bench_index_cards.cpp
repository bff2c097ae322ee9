// Times the index cards the Writer shows for the generated project's act (50 chapter cards, the
// largest grid of the 1,000-scene project) as they follow changes made elsewhere: a chapter added
// from the outliner until its card is on the grid, a scene added to a chapter (the act's cards
// stay as they are, yet the grid checks them), the added chapter undone, and the act's grid built
// when the act is chosen. The changes are timed again with a scene in the Writer, which gives
// what the rest of the window spends on them. Each figure is the median of several runs, from the
// command up to a window at rest, with the longest turn of the event loop a change caused. The
// window is shown at 1366 x 768.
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
// Long enough for the deferred steps of one change to have run, with time for the heartbeat.
constexpr int WATCH_MS = 300;

struct ChangeTiming {
    double settled_ms;  // the change and every step it leaves for later
    double longest_turn_ms;
};

// Runs `change` RUNS times, each followed by `undo` (untimed), and times it until the window is
// at rest; a second pass watches the event loop for the longest turn a change causes.
ChangeTiming time_change(const std::function<void()>& change, const std::function<void()>& undo)
{
    std::vector<double> settled;
    double longest = 0;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer clock;
        clock.start();
        change();
        settle_window();
        settled.push_back(double(clock.nsecsElapsed()) / 1e6);
        undo();
        settle_window();
    }
    for (int run = 0; run < RUNS; ++run) {
        QTimer::singleShot(0, change);
        longest = std::max(longest, longest_event_loop_gap_ms(WATCH_MS));
        undo();
        settle_window();
    }
    std::sort(settled.begin(), settled.end());
    return {settled[settled.size() / 2], longest};
}

void print_change(const char* name, const char* shown, const ChangeTiming& timing)
{
    std::printf("%s (%s): %.1f ms to a window at rest, longest turn of the event loop %.1f ms\n", name, shown,
                timing.settled_ms, timing.longest_turn_ms);
}

// A chapter added to the act from the outliner, a scene added to the act's first chapter, and the
// added chapter undone, each timed with what the Writer shows now.
void time_changes(MainWindow& window, const char* shown)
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
    print_change("Chapter added from the outliner", shown, time_change(add(act_row, QStringLiteral("Chapter")), undo));
    print_change("Scene added to a chapter", shown,
                 time_change(add(model.index(0, 0, act_row), QStringLiteral("Scene")), undo));
    add(act_row, QStringLiteral("Chapter"))();
    settle_window();
    print_change("Added chapter undone", shown, time_change(undo, [&] { undo_stack.redo(); }));
    undo();
    settle_window();
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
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

    const double shown_ms = median_ms(RUNS, [&] {
        window.outliner()->setCurrentIndex(model._find_index(project.books[0]));
        window.outliner()->setCurrentIndex(act_row);
        settle_window();
    });
    IndexCardView* view = writer.shown_index_card_view();
    if (!view || view->items_container->item_widgets.size() != GENERATED_CHAPTERS)
        qFatal("the act's %d chapter cards are not shown", GENERATED_CHAPTERS);
    std::printf("Act chosen: its grid of %d cards shown in %.1f ms\n", GENERATED_CHAPTERS, shown_ms);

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

    time_changes(window, "act's cards shown");
    if (view->items_container->item_widgets.size() != GENERATED_CHAPTERS)
        qFatal("the chapter cards do not follow the changes and their undo");
    // The same changes with a scene in the Writer: what the window spends without the cards.
    window.outliner()->setCurrentIndex(model.index(0, 0, model.index(0, 0, act_row)));
    settle_window();
    time_changes(window, "a scene shown");
    return 0;
}
