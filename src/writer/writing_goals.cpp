/*
 * Turns a project's stored goals record and a written count into progress, schedule and notice
 * figures. The record is loose JSON, so repair_goals completes it before the other functions read
 * it. compute_status then brings the target to words or lines, derives the percentages and hands
 * the schedule to a deadline or a pace helper. Today's growth is measured against a baseline
 * inside the record, so roll_daily_baseline has to run for the day before compute_status, or the
 * growth reads as zero. take_daily_notice works from the finished status and stamps the record to
 * stay quiet afterwards.
 */
#include "writer/writing_goals.h"

#include "model/project.h"
#include "platform/rounding.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TWO_WEEKS = 14;

QString iso(QDate date) { return date.toString(Qt::ISODate); }

// The weights need not add up to 100, since overall_completion divides by their sum.
ordered_json default_phase_weights()
{
    return {{"writing", 70}, {"planner", 10}, {"timeline", 10}, {"atlas", 5}, {"design", 5}};
}

// Writing has no entry here because its progress is measured from the text, not set by hand.
ordered_json default_phase_progress() { return {{"planner", 0}, {"timeline", 0}, {"atlas", 0}, {"design", 0}}; }

// A map of the record replaced when it is not an object, else completed key by key.
void repair_map(ordered_json& goals, const char* key, const ordered_json& defaults)
{
    ordered_json& value = goals[key];
    if (!value.is_object()) {
        value = defaults;
        return;
    }
    // Only absent names are filled in; a value already there stays, whatever its type.
    for (const auto& [name, fallback] : defaults.items())
        if (!value.contains(name))
            value[name] = fallback;
}

// Rounds up for a positive `by`: 61 lines at 60 a page give (61 + 59) / 60 = 2, and 60 lines give
// 1.
qint64 ceil_div(qint64 amount, qint64 by) { return (amount + by - 1) / by; }

// Qt numbers Monday as 1 and the record as 0, hence the shift by one.
bool is_work_day(QDate date, const QList<int>& work_days) { return work_days.contains(date.dayOfWeek() - 1); }

// Spreads the remaining amount over the writing days left and compares the written amount with an
// even share of the target. With 50000 words over 100 scheduled days, 40 of them reached, 20000
// are due; 18800 written gives an ahead_behind of -1200.
void schedule_by_deadline(const ordered_json& goals, GoalStatus& status, QDate today, QDate start, QDate deadline)
{
    const QList<int> days = goal_work_days(goals);
    // Counting begins at the start date when that is still ahead, so days before it are not
    // offered for writing.
    const int left = workdays_between(std::max(today, start), deadline, days);
    status.workdays_left = left;
    // With no writing day left the whole remainder becomes the daily figure, which also avoids
    // dividing by zero.
    status.required_daily = left > 0 ? ceil_div(status.remaining, left) : status.remaining;
    status.daily_goal = *status.required_daily;
    const int scheduled = workdays_between(start, deadline, days);
    if (scheduled > 0) {
        // Today counts as a full day here, so its share is due from the morning on. Before the
        // start date the range is empty and nothing is due.
        const double due = double(status.target) * workdays_between(start, today, days) / scheduled;
        // The difference is rounded before the verdict, so a lag of less than half a unit still
        // counts as on track.
        status.ahead_behind = qint64(round_half_even(double(status.written) - due));
        status.on_track = status.ahead_behind >= 0;
    }
}

// Works the other way round: the pace is given and the finish date follows. 2500 words left at
// 1000 a day need 3 days; from a Friday with Monday to Friday checked, they are Friday, Monday and
// Tuesday.
void schedule_by_pace(const ordered_json& goals, GoalStatus& status, QDate today, QDate start, QDate deadline)
{
    // A floor of 1 keeps the division below valid when the stored pace is zero or negative.
    const qint64 pace = std::max<qint64>(1, json_int(goals, "daily_target", 1));
    status.required_daily = pace;
    status.daily_goal = pace;
    const qint64 days_needed = status.remaining > 0 ? ceil_div(status.remaining, pace) : 0;
    const QList<int> days = goal_work_days(goals);
    status.projected_finish = project_finish_date(next_workday(std::max(today, start), days), days, days_needed);
    // Without a deadline on_track stays unset, and ahead_behind keeps its 0 in this mode.
    if (deadline.isValid() && status.projected_finish)
        status.on_track = *status.projected_finish <= deadline;
}

// Weighted mean of the writing percentage and the manual phases. With the default weights, writing
// at 50 and planner at 100 give (70 * 50 + 10 * 100) / 100 = 45. A weight sum of zero falls back
// to the writing percentage.
double overall_completion(const ordered_json& goals, double writing_pct)
{
    if (!json_truthy(goals, "include_planning"))
        return round_half_even(writing_pct, 1);
    const ordered_json& weights = json_object(goals, "phase_weights");
    const ordered_json& progress = json_object(goals, "phase_progress");
    double weight_sum = json_double(weights, "writing");
    double weighted = writing_pct * weight_sum;
    for (const GoalPhase& phase : MANUAL_PHASES) {
        const double weight = json_double(weights, phase.key);
        weight_sum += weight;
        weighted += weight * json_double(progress, phase.key);
    }
    return round_half_even(weight_sum > 0 ? weighted / weight_sum : writing_pct, 1);
}

}  // namespace

ordered_json default_goals(QDate today)
{
    return {
        {"enabled", false},
        {"mode", "book"},
        {"unit_type", "words"},
        {"target_value", 50000},
        {"distribution", "total"},
        {"schedule_mode", "by_deadline"},
        {"start_date", iso(today).toStdString()},
        {"deadline", ""},
        {"daily_target", 1000},
        {"work_days", {0, 1, 2, 3, 4}},
        {"notify_daily", true},
        {"notify_chapter", false},
        {"notify_scene", false},
        {"compass_show", {"daily"}},
        {"include_planning", false},
        {"phase_weights", default_phase_weights()},
        {"phase_progress", default_phase_progress()},
        {"daily_log", ordered_json::object()},
        {"_baseline_date", ""},
        {"_baseline_total", 0},
        {"_notified_today", ""},
    };
}

void repair_goals(ordered_json& goals, QDate today)
{
    const ordered_json defaults = default_goals(today);
    if (!goals.is_object()) {
        goals = defaults;
        return;
    }
    // Missing keys come first, so the typed checks below find a value to look at instead of
    // inserting a null.
    for (const auto& [key, fallback] : defaults.items())
        if (!goals.contains(key))
            goals[key] = fallback;
    repair_map(goals, "phase_weights", default_phase_weights());
    repair_map(goals, "phase_progress", default_phase_progress());
    if (!goals["daily_log"].is_object())
        goals["daily_log"] = ordered_json::object();
    // An empty list counts as malformed too and becomes Monday to Friday.
    if (const ordered_json& days = goals["work_days"]; !days.is_array() || days.empty())
        goals["work_days"] = defaults["work_days"];
    // A single view stored as plain text is wrapped into a list. An empty array is left alone, as
    // goal_compass_views falls back to "daily" itself.
    ordered_json& show = goals["compass_show"];
    if (show.is_string() && !show.get<std::string>().empty())
        show = ordered_json::array({show});
    else if (!show.is_array())
        show = ordered_json::array({"daily"});
}

ordered_json& ensure_goals(Project& project, QDate today)
{
    repair_goals(project.writing_goals, today);
    return project.writing_goals;
}

bool goals_in_script_mode(const ordered_json& goals) { return json_string(goals, "mode") == QLatin1String("script"); }

qint64 target_in_base_units(const ordered_json& goals, int words_per_page)
{
    // A target in pages is multiplied out: 100 script pages are 6000 lines, and 200 book pages at
    // 250 words are 50000 words. Other units pass through unchanged.
    const qint64 value = json_int(goals, "target_value", 0);
    if (json_string(goals, "unit_type") != QLatin1String("pages"))
        return value;
    if (goals_in_script_mode(goals))
        return value * GOAL_SCRIPT_LINES_PER_PAGE;
    return value * (words_per_page > 0 ? words_per_page : GOAL_DEFAULT_WORDS_PER_PAGE);
}

qint64 to_pages(qint64 amount, bool script, int words_per_page)
{
    if (script)
        return amount > 0 ? ceil_div(amount, GOAL_SCRIPT_LINES_PER_PAGE) : 0;
    const int per_page = words_per_page > 0 ? words_per_page : GOAL_DEFAULT_WORDS_PER_PAGE;
    // Halves go to the even page: at 250 words a page, 375 words (1.5) and 625 words (2.5) both
    // show as 2.
    return qint64(round_half_even(double(amount) / per_page));
}

QString unit_noun(bool script, qint64 count)
{
    if (script)
        return count == 1 ? QStringLiteral("line") : QStringLiteral("lines");
    return count == 1 ? QStringLiteral("word") : QStringLiteral("words");
}

QList<int> goal_work_days(const ordered_json& goals)
{
    QList<int> days;
    // Entries that are no integer, lie outside 0 to 6 or repeat an earlier one are dropped, so the
    // result can be empty even for a non-empty list.
    for (const ordered_json& day : json_array(goals, "work_days"))
        if (day.is_number_integer() && day.get<int>() >= 0 && day.get<int>() <= 6 && !days.contains(day.get<int>()))
            days.append(day.get<int>());
    return days;
}

QStringList goal_compass_views(const ordered_json& goals)
{
    const QStringList chosen = json_string_list(goals, "compass_show");
    QStringList views;
    // Walking the known views rather than the stored list gives the display order and drops
    // unknown names and repeats.
    for (const QString& view : GOAL_COMPASS_VIEWS)
        if (chosen.contains(view))
            views.append(view);
    return views.isEmpty() ? QStringList{QStringLiteral("daily")} : views;
}

QDate goal_date(const ordered_json& goals, std::string_view key)
{
    return QDate::fromString(json_string(goals, key), Qt::ISODate);
}

int workdays_between(QDate start, QDate end, const QList<int>& work_days)
{
    if (!start.isValid() || !end.isValid() || end < start || work_days.isEmpty())
        return 0;
    int count = 0;
    // Both ends count: Monday to the following Monday with Monday to Friday checked gives 6.
    for (QDate day = start; day <= end; day = day.addDays(1))
        count += is_work_day(day, work_days) ? 1 : 0;
    return count;
}

QDate next_workday(QDate date, const QList<int>& work_days)
{
    if (work_days.isEmpty())
        return date;
    for (int ahead = 0; ahead <= TWO_WEEKS; ++ahead)
        if (is_work_day(date.addDays(ahead), work_days))
            return date.addDays(ahead);
    return date;
}

std::optional<QDate> project_finish_date(QDate start, const QList<int>& work_days, qint64 days_needed)
{
    if (days_needed <= 0)
        return start;
    if (work_days.isEmpty())
        return std::nullopt;
    qint64 counted = 0;
    // The counter moves only on checked days because && stops before the increment on others.
    // `start` itself counts when it is checked.
    for (QDate day = start; start.daysTo(day) <= GOAL_MAX_PROJECTION_DAYS; day = day.addDays(1))
        if (is_work_day(day, work_days) && ++counted == days_needed)
            return day;
    return std::nullopt;
}

std::optional<qint64> even_split_target(qint64 target, qsizetype parts)
{
    if (target <= 0 || parts <= 0)
        return std::nullopt;
    return ceil_div(target, parts);
}

GoalStatus compute_status(const ordered_json& goals, qint64 written, QDate today, int words_per_page)
{
    const bool script = goals_in_script_mode(goals);
    GoalStatus status;
    status.written = written;
    // `written` has to be in the same unit as this target, lines in script mode and words
    // otherwise.
    status.target = std::max<qint64>(0, target_in_base_units(goals, words_per_page));
    status.remaining = std::max<qint64>(0, status.target - written);
    const double pct = status.target > 0 ? double(written) / double(status.target) * 100.0 : 0.0;
    status.pct = round_half_even(pct, 1);
    // Left unrounded until overall_completion has used it, so the blend is rounded once; pct, by
    // contrast, may exceed 100.
    status.pct_clamped = std::clamp(pct, 0.0, 100.0);
    status.pages_written = to_pages(written, script, words_per_page);
    status.pages_target = to_pages(status.target, script, words_per_page);
    status.unit = unit_noun(script, written);

    const QDate start = goal_date(goals, "start_date").isValid() ? goal_date(goals, "start_date") : today;
    const QDate deadline = goal_date(goals, "deadline");
    // A baseline from another day says nothing about today, so today_words stays 0 until it is
    // rolled. Deleting below the baseline gives 0, not a negative count.
    if (goal_date(goals, "_baseline_date") == today)
        status.today_words = std::max<qint64>(0, written - json_int(goals, "_baseline_total", 0));

    const QString schedule = json_string(goals, "schedule_mode");
    // When neither branch applies, as for a deadline mode without a valid deadline, the optional
    // fields stay empty and daily_goal stays 0, which also silences the daily notice.
    if (schedule == QLatin1String("by_deadline") && deadline.isValid())
        schedule_by_deadline(goals, status, today, start, deadline);
    else if (schedule == QLatin1String("by_pace"))
        schedule_by_pace(goals, status, today, start, deadline);
    status.overall_pct = overall_completion(goals, status.pct_clamped);
    status.pct_clamped = round_half_even(status.pct_clamped, 1);
    return status;
}

bool roll_daily_baseline(ordered_json& goals, qint64 total, QDate today)
{
    const QString today_iso = iso(today);
    const QString previous = json_string(goals, "_baseline_date");
    if (previous == today_iso)
        return false;
    if (!previous.isEmpty()) {
        ordered_json& log = goals["daily_log"];
        if (!log.is_object())
            log = ordered_json::object();
        const std::string day = previous.toStdString();
        // Growth since the old baseline is credited to the old baseline's date, even if several
        // days have passed: 12000 then and 12800 now adds 800 to that day. It must be computed
        // before the baseline is overwritten below.
        const qint64 growth = std::max<qint64>(0, total - json_int(goals, "_baseline_total", 0));
        log[day] = json_int(log, day, 0) + growth;
    }
    goals["_baseline_date"] = today_iso.toStdString();
    goals["_baseline_total"] = total;
    // Clearing the stamp lets the new day earn its own notice.
    goals["_notified_today"] = "";
    return true;
}

std::optional<GoalNotice> take_daily_notice(ordered_json& goals, const GoalStatus& status, QDate today)
{
    const QString today_iso = iso(today);
    // A daily_goal of 0 means no schedule or nothing left to write, and neither earns a notice.
    if (!json_truthy(goals, "notify_daily") || status.daily_goal <= 0 || status.today_words < status.daily_goal
        || json_string(goals, "_notified_today") == today_iso)
        return std::nullopt;
    // Stamped before the notice is returned, so a second call on the same day yields nothing.
    goals["_notified_today"] = today_iso.toStdString();
    return GoalNotice{QStringLiteral("Daily goal reached"),
                      QStringLiteral("You've written %1 %2 today — target was %3.")
                          .arg(status.today_words)
                          .arg(status.unit)
                          .arg(status.daily_goal)};
}

GoalNotice structure_notice(const QString& title, const QString& level_label, qint64 target, const QString& unit)
{
    return {title, QStringLiteral("This %1 reached its %2-%3 target.").arg(level_label.toLower()).arg(target).arg(unit)};
}

QString goal_date_text(QDate date) { return QLocale::c().toString(date, QStringLiteral("dd MMM yyyy")); }
