// Times the Writer's compass on the generated project (1,000 scenes, 500,000 words, a tagged card
// in every scene): building the compass for a scene with every section shown, a scene switch
// through the outliner with the compass as it comes by default and with every section, with the
// compass's own part of it, and the
// writing goals' work after a statistics refresh (the first count of the project and a later one)
// in words and in screenplay lines.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/compass_sections.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "writer/compass_controller.h"
#include "writer/compass_panel.h"
#include "writer/writer_controller.h"
#include "writer/writing_goals_tracker.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTabWidget>

#include <cstdio>

namespace {

constexpr int RUNS = 21;

// Median time of a scene switch in the outliner, alternating between two scenes far apart.
double scene_switch_ms(MainWindow& window)
{
    const QList<std::shared_ptr<Scene>> scenes = window.session().project().get_flat_scenes();
    const QModelIndex first = window.context().outliner_model()._find_index(OutlineObject(scenes.at(100)));
    const QModelIndex second = window.context().outliner_model()._find_index(OutlineObject(scenes.at(900)));
    int run = 0;
    return median_ms(RUNS, [&] {
        window.outliner()->setCurrentIndex(++run % 2 ? first : second);
        settle_window();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    configure_bench_core_keys();

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();

    const double default_switch_ms = scene_switch_ms(window);
    // What a switch spends on the compass: a panel built for the scene, and its deletion.
    const auto panel_ms = [&window] {
        const std::shared_ptr<Scene> shown = window.components().writer.current_scene();
        return median_ms(RUNS, [&] { delete new CompassPanel(shown, window.components().compass); });
    };
    const double default_panel_ms = panel_ms();
    ordered_json all = default_compass_settings();
    for (ordered_json& section : all["sections"])
        section["visible"] = true;
    project.compass_settings = all;
    WritingGoalsTracker& goals = window.components().compass.goals_tracker();
    goals.goals()["enabled"] = true;
    goals.goals()["compass_show"] = {"daily", "scene", "chapter", "project"};
    const double full_switch_ms = scene_switch_ms(window);
    const double full_panel_ms = panel_ms();
    const double rebuild_ms = median_ms(RUNS, [&] {
        window.components().compass.rebuild();
        settle_window();
    });

    const std::shared_ptr<Scene> scene = window.components().writer.current_scene();
    const auto fresh_tracker = [&project] {
        return WritingGoalsTracker({.project = [&project]() -> Project& { return project; },
                                    .words_per_page = [] { return 250; },
                                    .structure_label = [](const QString& level) { return level; }});
    };
    WritingGoalsTracker words = fresh_tracker();
    words.goals() = goals.goals();
    QElapsedTimer first;
    first.start();
    (void)words.after_stats_refresh(scene);
    const double first_words_ms = double(first.nsecsElapsed()) / 1e6;
    const double later_words_ms = median_ms(RUNS, [&] { (void)words.after_stats_refresh(scene); });

    for (const std::shared_ptr<Scene>& each : project.get_flat_scenes())
        each->screenplay_versions[1] = each->book_versions[1];
    WritingGoalsTracker lines = fresh_tracker();
    lines.goals() = goals.goals();
    lines.goals()["mode"] = "script";
    first.restart();
    (void)lines.after_stats_refresh(scene);
    const double first_lines_ms = double(first.nsecsElapsed()) / 1e6;
    const double later_lines_ms = median_ms(RUNS, [&] { (void)lines.after_stats_refresh(scene); });

    std::printf("scenes: %d, words: %d\n", GENERATED_SCENES, GENERATED_WORDS);
    std::printf("scene switch, default compass: %.2f ms (the compass's part: %.2f ms)\n", default_switch_ms,
                default_panel_ms);
    std::printf("scene switch, every compass section and goals on: %.2f ms (the compass's part: %.2f ms)\n",
                full_switch_ms, full_panel_ms);
    std::printf("compass rebuilt with every section: %.2f ms\n", rebuild_ms);
    std::printf("goals after a statistics refresh, words: first %.1f ms, later %.2f ms\n", first_words_ms,
                later_words_ms);
    std::printf("goals after a statistics refresh, screenplay lines: first %.1f ms, later %.2f ms\n",
                first_lines_ms, later_lines_ms);
    window.session().start_clean("benchmark end");
    return 0;
}
