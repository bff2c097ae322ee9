// Times the Writer's compass on the generated project (1,000 scenes, 500,000 words, a tagged card
// in every scene): building the compass for a scene with every section shown, a scene switch
// through the outliner with the compass as it comes by default and with every section, with the
// compass's own part of it, and the writing goals' work after a statistics refresh (the first
// count of the project and a later one) in words and in screenplay lines.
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

// A scene switch in the outliner, alternating between two scenes far apart.
InteractionTiming scene_switch(MainWindow& window)
{
    const QList<std::shared_ptr<Scene>> scenes = window.session().project().get_flat_scenes();
    const QModelIndex first = window.context().outliner_model()._find_index(OutlineObject(scenes.at(100)));
    const QModelIndex second = window.context().outliner_model()._find_index(OutlineObject(scenes.at(900)));
    int run = 0;
    return median_interaction(
        RUNS, [&] { window.outliner()->setCurrentIndex(++run % 2 ? first : second); }, settle_window);
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    configure_bench_core_keys();

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();

    const InteractionTiming default_switch = scene_switch(window);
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
    const InteractionTiming full_switch = scene_switch(window);
    const double full_panel_ms = panel_ms();
    const InteractionTiming rebuild = median_interaction(
        RUNS, [&] { window.components().compass.rebuild(); }, settle_window);

    const std::shared_ptr<Scene> scene = window.components().writer.current_scene();
    const auto fresh_tracker = [&project] {
        return WritingGoalsTracker({.project = [&project]() -> Project& { return project; },
                                    .words_per_page = [] { return 250; },
                                    .structure_label = [](const QString& level) { return level; }});
    };
    WritingGoalsTracker words = fresh_tracker();
    words.goals() = goals.goals();
    const InteractionTiming first_words = time_interaction([&] { (void)words.after_stats_refresh(scene); }, [] {});
    const double later_words_ms = median_ms(RUNS, [&] { (void)words.after_stats_refresh(scene); });

    for (const std::shared_ptr<Scene>& each : project.get_flat_scenes())
        each->screenplay_versions[1] = each->book_versions[1];
    WritingGoalsTracker lines = fresh_tracker();
    lines.goals() = goals.goals();
    lines.goals()["mode"] = "script";
    const InteractionTiming first_lines = time_interaction([&] { (void)lines.after_stats_refresh(scene); }, [] {});
    const double later_lines_ms = median_ms(RUNS, [&] { (void)lines.after_stats_refresh(scene); });

    std::printf("scenes: %d, words: %d\n", GENERATED_SCENES, GENERATED_WORDS);
    std::printf("the compass's part of a scene switch: %.2f ms by default, %.2f ms with every section\n",
                default_panel_ms, full_panel_ms);
    std::printf("goals after a later statistics refresh: %.2f ms in words, %.2f ms in screenplay lines\n",
                later_words_ms, later_lines_ms);
    report_interaction("scene switch, default compass", default_switch);
    report_interaction("scene switch, every compass section and goals on", full_switch);
    report_interaction("compass rebuilt with every section", rebuild);
    report_interaction("goals' first word count after a statistics refresh", first_words);
    report_interaction("goals' first screenplay-line count after a statistics refresh", first_lines);
    window.session().start_clean("benchmark end");
    return 0;
}
