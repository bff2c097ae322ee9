// Times the Planner tab on the generated project (50 chapters of 20 scenes, each scene with one
// tagged card): the full build of the board until it is laid out (every heading; the scene boxes
// and cards of the chapters near the view), a targeted refresh of one scene's cards after a card
// edit, a jump to the last scene, which builds the chapters it brings into view, and the full
// build again while a text filter reads every card. Reports the median of several runs of each.
// The window is shown at 1366 x 768 with the Planner tab current.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/planner_refresh.h"
#include "outline/outliner_model.h"
#include "planning/filter_widget.h"
#include "planning/planner_host.h"
#include "session/project_session.h"

#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 7;

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_resources();
    configure_bench_core_keys();

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    window.tabs()->setCurrentWidget(window.tab_page("planner"));
    settle_window();
    PlannerHost& host = window.components().planner;

    PlannerRefresh& refresh = host.commands().planner_refresh();
    const InteractionTiming full = median_interaction(
        RUNS, [&] { refresh.refresh_planner(); }, settle_window);
    // A scene the writer sees: its box is built.
    const std::shared_ptr<Scene> scene = project.books[0]->acts[0]->chapters[0]->scenes[1];
    const InteractionTiming targeted = median_interaction(
        RUNS, [&] { refresh.refresh_planner_for_containers({scene}); }, settle_window);
    const std::shared_ptr<Scene> last = project.books[0]->acts[0]->chapters.last()->scenes.last();
    QScrollBar* scroll = host.tab()->timeline_scroll->verticalScrollBar();
    std::vector<InteractionTiming> jumps;
    for (int run = 0; run < RUNS; ++run) {
        scroll->setValue(0);
        refresh.refresh_planner();
        settle_window();
        jumps.push_back(time_interaction([&] { host._scroll_planner_to_object(last); }, settle_window));
    }
    // Every card's text is read for a text filter.
    FilterWidget& filter = *host.timeline_filter();
    filter.text_field()->setText(QStringLiteral("card"));
    filter.apply_filter();
    settle_window();
    const InteractionTiming filtered = median_interaction(
        RUNS, [&] { refresh.refresh_planner(); }, settle_window);
    std::printf("scenes: %d, cards: %d\n", GENERATED_SCENES, GENERATED_SCENES);
    report_interaction("full planner build, laid out", full);
    report_interaction("targeted refresh of one scene's cards", targeted);
    report_interaction("planner jump to the last scene, building its chapters", median_timing(jumps));
    report_interaction("full planner build with a text filter on every card", filtered);
    return 0;
}
