// The writing goals as the running program follows them: the project's record, the totals the
// last statistics refresh measured, the day's baseline and the notices a met target earns. The
// compass's progress section and the goals dialog read their figures here.
#pragma once

#include "writer/goal_counter.h"
#include "writer/writing_goals.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class Project;
struct Scene;

// What the tracker needs of its surroundings: the open project, the settings' words per page and
// the user's level labels.
struct WritingGoalsSources {
    std::function<Project&()> project;
    std::function<int()> words_per_page;
    std::function<QString(const QString&)> structure_label;
};

class WritingGoalsTracker {
public:
    explicit WritingGoalsTracker(WritingGoalsSources sources);

    // The project's record, repaired.
    ordered_json& goals();
    bool enabled();
    QDate today() const;
    int words_per_page() const { return sources_.words_per_page(); }
    QString structure_label(const QString& level) const { return sources_.structure_label(level); }

    // The project total in the goals' base unit: the last refresh's, else counted now.
    qint64 written_total(bool script);
    GoalStatus status();
    qint64 scene_count(const Scene& scene, bool script) { return counter_.scene_count(scene, script); }
    // The sum over the scene's chapter; none for a scene in no chapter.
    std::optional<qint64> chapter_count(const Scene& scene, bool script);
    // Even split of the target over the project's scenes and chapters.
    std::optional<qint64> scene_target();
    std::optional<qint64> chapter_target();

    // After every statistics refresh: measures the total, rolls the day's baseline and returns
    // the notice a target just met earns, if any.
    std::optional<GoalNotice> after_stats_refresh(const std::shared_ptr<Scene>& current_scene);
    // Takes a fresh baseline when the day changed (the goals dialog's OK).
    void roll_daily_baseline();
    // Another project was opened: its totals are unknown.
    void forget_totals();

private:
    std::optional<GoalNotice> _structure_notice(const Scene& scene);

    WritingGoalsSources sources_;
    GoalCounter counter_;
    std::optional<qint64> last_words_;
    std::optional<qint64> last_lines_;
    // Scene ids and "chap:" + chapter ids already notified while the program runs.
    QSet<QString> struct_notified_;
};
