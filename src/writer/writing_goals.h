// The writing goals' engine: the goals record kept in the project, the conversions between words,
// screenplay lines and pages, the calendar of writing days, the derived progress figures, the
// day's baseline and the notices a met target earns. Plain functions without widgets; "today"
// is always passed in, so the figures are tested for any day.
#pragma once

#include "platform/json.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Project;

inline constexpr int GOAL_SCRIPT_LINES_PER_PAGE = 60;
inline constexpr int GOAL_DEFAULT_WORDS_PER_PAGE = 250;
// A finish further away than this many days is no projection at all.
inline constexpr int GOAL_MAX_PROJECTION_DAYS = 7300;

// The planning phases blended into the overall completion, in their display order.
struct GoalPhase {
    const char* key;
    const char* label;
};
inline constexpr GoalPhase MANUAL_PHASES[] = {
    {"planner", "Planner / Cards"},
    {"timeline", "Timeline"},
    {"atlas", "Atlas / Worldbuilding"},
    {"design", "Designer"},
};
// Monday first, as the record numbers the weekdays.
inline const QStringList GOAL_WEEKDAY_NAMES{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// The compass views in their display order.
inline const QStringList GOAL_COMPASS_VIEWS{"daily", "scene", "chapter", "project"};

// A fresh record with every key at its default, starting `today`.
ordered_json default_goals(QDate today);
// Adds what is missing or malformed, keeping keys the record does not know.
void repair_goals(ordered_json& goals, QDate today);
// The project's goals, repaired in place; every reader and writer goes through it.
ordered_json& ensure_goals(Project& project, QDate today);

bool goals_in_script_mode(const ordered_json& goals);
// The whole-project target in words or lines.
qint64 target_in_base_units(const ordered_json& goals, int words_per_page);
// Script: whole pages begun; book: words per page rounded to the nearest page, halves to even.
qint64 to_pages(qint64 amount, bool script, int words_per_page);
QString unit_noun(bool script, qint64 count);
// The checked weekdays, Monday 0 to Sunday 6.
QList<int> goal_work_days(const ordered_json& goals);
// The views the compass shows, in display order; "daily" when none is valid.
QStringList goal_compass_views(const ordered_json& goals);
// An ISO date of the record, or an invalid date when missing or unreadable.
QDate goal_date(const ordered_json& goals, std::string_view key);

// Dates of the inclusive range on a checked weekday; 0 for a missing date or an empty range.
int workdays_between(QDate start, QDate end, const QList<int>& work_days);
// The first checked day from `date` on, looking two weeks ahead; `date` when none is checked.
QDate next_workday(QDate date, const QList<int>& work_days);
// The date of the last of `days_needed` writing days counted from `start`; none without a
// checked weekday or beyond the projection horizon.
std::optional<QDate> project_finish_date(QDate start, const QList<int>& work_days, qint64 days_needed);
// ceil(target / parts); none for no target or no parts.
std::optional<qint64> even_split_target(qint64 target, qsizetype parts);

struct GoalStatus {
    qint64 written = 0;
    qint64 target = 0;
    qint64 remaining = 0;
    double pct = 0.0;  // one decimal
    double pct_clamped = 0.0;
    qint64 pages_written = 0;
    qint64 pages_target = 0;
    QString unit;
    qint64 today_words = 0;
    std::optional<qint64> required_daily;
    std::optional<QDate> projected_finish;
    std::optional<bool> on_track;
    std::optional<int> workdays_left;
    qint64 ahead_behind = 0;
    qint64 daily_goal = 0;
    double overall_pct = 0.0;
};

GoalStatus compute_status(const ordered_json& goals, qint64 written, QDate today, int words_per_page);

// At the first measurement of a new day: closes the previous day's growth into the log and takes
// `total` as the new baseline. False when the baseline already is today's.
bool roll_daily_baseline(ordered_json& goals, qint64 total, QDate today);

// A small notice for the writer.
struct GoalNotice {
    QString title;
    QString text;
};
// The day's notice, once per calendar day; records that it was given.
std::optional<GoalNotice> take_daily_notice(ordered_json& goals, const GoalStatus& status, QDate today);
// "This scene reached its 1200-words target." with the level's user label.
GoalNotice structure_notice(const QString& title, const QString& level_label, qint64 target, const QString& unit);

// Dates as the goals show them: "05 Mar 2027", in English whatever the locale.
QString goal_date_text(QDate date);
