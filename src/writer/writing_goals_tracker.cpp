/*
 * Measures how much of the project is written and checks it against the goals record.
 * after_stats_refresh() drives the changes: it counts the project, stashes the total, moves the
 * daily baseline when the date has changed and then looks for a notice. status() reads the stash
 * and counts anew only while there is none, so its total stays that of the last refresh.
 * forget_totals() has to run when another project opens, since the stash does not say which
 * project it measured.
 */
#include "writer/writing_goals_tracker.h"

#include "model/project.h"
#include "platform/clock.h"
#include "writer/scene_ancestry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGoals, "writer.goals")

namespace {

qsizetype chapter_count_of(const Project& project)
{
    qsizetype chapters = 0;
    for (const std::shared_ptr<Book>& book : project.books)
        for (const std::shared_ptr<Act>& act : book->acts)
            chapters += act->chapters.size();
    return chapters;
}

}  // namespace

WritingGoalsTracker::WritingGoalsTracker(WritingGoalsSources sources) : sources_(std::move(sources)) {}

ordered_json& WritingGoalsTracker::goals() { return ensure_goals(sources_.project(), today()); }

bool WritingGoalsTracker::enabled() { return json_truthy(goals(), "enabled"); }

QDate WritingGoalsTracker::today() const { return current_clock().now().date(); }

qint64 WritingGoalsTracker::written_total(bool script)
{
    // Words and lines are stashed apart, so a switch of mode never takes a word total for a line
    // total. A count made here for lack of a stash is not kept.
    const std::optional<qint64>& stashed = script ? last_lines_ : last_words_;
    return stashed ? *stashed : counter_.project_total(sources_.project(), script);
}

GoalStatus WritingGoalsTracker::status()
{
    const ordered_json& record = goals();
    return compute_status(record, written_total(goals_in_script_mode(record)), today(), words_per_page());
}

std::optional<qint64> WritingGoalsTracker::chapter_count(const Scene& scene, bool script)
{
    const std::shared_ptr<Chapter> chapter = scene_ancestry(sources_.project(), scene).chapter;
    if (!chapter)
        return std::nullopt;
    return counter_.chapter_total(*chapter, script);
}

std::optional<qint64> WritingGoalsTracker::scene_target()
{
    return even_split_target(target_in_base_units(goals(), words_per_page()),
                             sources_.project().get_flat_scenes().size());
}

std::optional<qint64> WritingGoalsTracker::chapter_target()
{
    return even_split_target(target_in_base_units(goals(), words_per_page()), chapter_count_of(sources_.project()));
}

std::optional<GoalNotice> WritingGoalsTracker::after_stats_refresh(const std::shared_ptr<Scene>& current_scene)
{
    if (!enabled())
        return std::nullopt;
    ordered_json& record = goals();
    const bool script = goals_in_script_mode(record);
    // Counted directly, because written_total() would hand back the very stash this step replaces.
    const qint64 total = counter_.project_total(sources_.project(), script);
    (script ? last_lines_ : last_words_) = total;
    // Must come before compute_status(), so that the first refresh of a new day works on a record
    // that already holds the new baseline.
    roll_daily_baseline();
    const GoalStatus figures = compute_status(record, total, today(), words_per_page());
    // A daily notice ends the refresh. A scene or chapter target met at the same moment is not yet
    // marked as notified, so a later refresh can still report it.
    if (std::optional<GoalNotice> daily = take_daily_notice(record, figures, today()))
        return daily;
    if (json_string(record, "distribution") != QLatin1String("even") || !current_scene)
        return std::nullopt;
    return _structure_notice(*current_scene);
}

std::optional<GoalNotice> WritingGoalsTracker::_structure_notice(const Scene& scene)
{
    const ordered_json& record = goals();
    const bool script = goals_in_script_mode(record);
    const QString unit = unit_noun(script, 2);
    if (json_truthy(record, "notify_scene")) {
        const std::optional<qint64> target = scene_target();
        // The id stays in the set, so a scene that falls below its target and passes it again
        // earns no second notice.
        if (target && counter_.scene_count(scene, script) >= *target && !struct_notified_.contains(scene.id)) {
            struct_notified_.insert(scene.id);
            return structure_notice(QStringLiteral("Scene target met"), structure_label(QStringLiteral("Scene")),
                                    *target, unit);
        }
    }
    if (!json_truthy(record, "notify_chapter"))
        return std::nullopt;
    const std::shared_ptr<Chapter> chapter = scene_ancestry(sources_.project(), scene).chapter;
    const std::optional<qint64> target = chapter_target();
    // The prefix keeps chapter keys apart from scene ids in the shared set. With no chapter the
    // key is never looked up, as the test below stops at !chapter.
    const QString key = QStringLiteral("chap:") + (chapter ? chapter->id : QString());
    if (!chapter || !target || counter_.chapter_total(*chapter, script) < *target || struct_notified_.contains(key))
        return std::nullopt;
    struct_notified_.insert(key);
    return structure_notice(QStringLiteral("Chapter target met"), structure_label(QStringLiteral("Chapter")), *target,
                            unit);
}

void WritingGoalsTracker::roll_daily_baseline()
{
    ordered_json& record = goals();
    // Leaving here on an unchanged date spares a count of the whole project.
    if (!json_truthy(record, "enabled") || json_string(record, "_baseline_date") == today().toString(Qt::ISODate))
        return;
    const bool script = goals_in_script_mode(record);
    // The :: is needed: the plain name would find this member, which takes no arguments.
    if (::roll_daily_baseline(record, counter_.project_total(sources_.project(), script), today()))
        qCDebug(lcGoals) << "Daily baseline moved to" << today();
}

void WritingGoalsTracker::forget_totals()
{
    last_words_.reset();
    last_lines_.reset();
}
