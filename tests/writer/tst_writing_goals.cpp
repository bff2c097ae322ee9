// Objective: the writing goals' engine gives the figures a writer expects for any day: a stored
// record is repaired, words, lines and pages convert, the calendar counts writing days, the
// status reads the schedule right (a past deadline, a finished goal, a loss of words, weights all
// zero), the day's baseline closes the day into the log, and the daily notice comes once a day,
// across a restart too.
#include "model/project.h"
#include "support/core_keys.h"
#include "support/manual_clock.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"
#include "writer/writing_goals.h"
#include "writer/writing_goals_tracker.h"

#include <QtTest>

namespace {

// Checks the goals engine in two layers. Table-driven tests feed stored records, word counts and
// calendars straight to the free functions and compare every figure with one worked out by hand;
// the later tests drive a tracker over a real project, where each refresh after a text change may
// return a notice. The pure functions are given this fixed date as today, so their results do not
// depend on the day of the run. The tracker takes its date from an installed manual clock instead,
// which starts on another date.
const QDate MONDAY(2027, 3, 1);  // 1 March 2027 is a Monday

// Weekdays are numbered from 0 for Monday to 6 for Sunday, so this is Monday to Friday.
QList<int> weekdays() { return {0, 1, 2, 3, 4}; }

// Lays the changes over a complete default record, so a row names just the keys it is about. The
// overlay works on top-level keys: a nested object such as phase_weights replaces the default one
// whole, and its missing members are not filled in.
ordered_json goals_with(const ordered_json& changes)
{
    ordered_json goals = default_goals(MONDAY);
    for (const auto& [key, value] : changes.items())
        goals[key] = value;
    return goals;
}

}  // namespace

// Qt Test calls a slot ending in _data before the slot of the same name and then runs that test
// once per row. A new column therefore needs its addColumn, a value in every row in the same
// order, and a QFETCH of the same name and type.
class tst_WritingGoals : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the first test, so the keys are configured before any
    // test makes a project.
    void initTestCase() { configure_test_core_keys(); }
    void stored_records_are_repaired_data();
    void stored_records_are_repaired();
    void units_convert_data();
    void units_convert();
    void the_calendar_counts_writing_days_data();
    void the_calendar_counts_writing_days();
    void the_status_reads_the_schedule_data();
    void the_status_reads_the_schedule();
    void the_baseline_closes_the_day_into_the_log();
    void the_daily_notice_comes_once_a_day_across_restarts();
    void structure_targets_notify_once_per_scene();
};

void tst_WritingGoals::stored_records_are_repaired_data()
{
    QTest::addColumn<ordered_json>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<ordered_json>("expected");
    // A default-constructed ordered_json is null, which stands for a project that has no goals
    // record yet.
    QTest::newRow("no record") << ordered_json() << "target_value" << ordered_json(50000);
    // The one-element lists are written with array() because plain braces around a single value
    // can be read as a copy of that value instead of a list.
    QTest::newRow("not an object") << ordered_json("goals") << "compass_show" << ordered_json::array({"daily"});
    QTest::newRow("missing key") << ordered_json{{"enabled", true}} << "work_days" << ordered_json{0, 1, 2, 3, 4};
    QTest::newRow("text view") << ordered_json{{"compass_show", "scene"}} << "compass_show"
                               << ordered_json::array({"scene"});
    // An empty text is not wrapped in a list as "scene" is in the row before; it falls back to the
    // default view, and so does a number.
    QTest::newRow("empty text view") << ordered_json{{"compass_show", ""}} << "compass_show"
                                     << ordered_json::array({"daily"});
    QTest::newRow("number view") << ordered_json{{"compass_show", 3}} << "compass_show"
                                 << ordered_json::array({"daily"});
    QTest::newRow("no weekdays") << ordered_json{{"work_days", ordered_json::array()}} << "work_days"
                                 << ordered_json{0, 1, 2, 3, 4};
    // A stored weight survives the repair and the missing ones are added from the defaults. The
    // total may then pass 100: 90 + 10 + 10 + 5 + 5 = 120, and the repair does not rescale it.
    QTest::newRow("weights completed") << ordered_json{{"phase_weights", {{"writing", 90}}}} << "phase_weights"
                                       << ordered_json{{"writing", 90}, {"planner", 10}, {"timeline", 10},
                                                       {"atlas", 5}, {"design", 5}};
    QTest::newRow("progress not an object") << ordered_json{{"phase_progress", 7}} << "phase_progress"
                                            << ordered_json{{"planner", 0}, {"timeline", 0}, {"atlas", 0},
                                                            {"design", 0}};
    QTest::newRow("log not an object") << ordered_json{{"daily_log", "x"}} << "daily_log" << ordered_json::object();
    // Keys the engine does not know must pass through the repair, otherwise opening a project
    // would drop data that something else stored there.
    QTest::newRow("unknown key kept") << ordered_json{{"theme", "green"}} << "theme" << ordered_json("green");
}

void tst_WritingGoals::stored_records_are_repaired()
{
    QFETCH(ordered_json, stored);
    QFETCH(QString, key);
    QFETCH(ordered_json, expected);
    Project project;
    project.writing_goals = stored;
    ordered_json& goals = ensure_goals(project, MONDAY);
    // Compares addresses, not contents: the repair has to happen inside the project's own record,
    // so that later writes through the returned reference reach the project.
    QCOMPARE(&goals, &project.writing_goals);
    // Comparing the dumped text gives readable failures and also checks the order of keys, which
    // ordered_json keeps as inserted. A key that the repair failed to add would be created here as
    // null and so fail the comparison.
    QCOMPARE(QString::fromStdString(goals[key.toStdString()].dump()), QString::fromStdString(expected.dump()));
    // No row stores a start date, so each repaired record must have taken it from the date passed
    // in as today.
    QCOMPARE(json_string(goals, "start_date"), QStringLiteral("2027-03-01"));
}

void tst_WritingGoals::units_convert_data()
{
    QTest::addColumn<ordered_json>("goals");
    QTest::addColumn<int>("words_per_page");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<QString>("unit");
    const ordered_json book_pages{{"unit_type", "pages"}, {"target_value", 100}};
    // The target is 100 pages × 250 words = 25,000 words, and 1,340 / 250 = 5.36 gives 5 pages.
    // The next row passes 0 words per page and expects the same figures, so 0 falls back to 250
    // instead of dividing by zero.
    QTest::newRow("book pages") << book_pages << 250 << qint64(1340) << qint64(25000) << qint64(5) << "words";
    QTest::newRow("no words per page") << book_pages << 0 << qint64(1340) << qint64(25000) << qint64(5) << "words";
    // Book pages round to the nearest whole page, with exact halves going to the even number: 625
    // / 250 = 2.5 gives 2, while 875 / 250 = 3.5 in the next row gives 4.
    QTest::newRow("half a page to even") << book_pages << 250 << qint64(625) << qint64(25000) << qint64(2)
                                         << "words";
    QTest::newRow("odd half up") << book_pages << 250 << qint64(875) << qint64(25000) << qint64(4) << "words";
    const ordered_json script_pages{{"mode", "script"}, {"unit_type", "pages"}, {"target_value", 120}};
    // Script pages hold 60 lines, whatever the words per page: 120 × 60 = 7,200. Begun pages count
    // in full here, so 61 lines make 2 pages and a single line makes 1, while 0 lines stay at 0.
    QTest::newRow("script lines") << script_pages << 250 << qint64(61) << qint64(7200) << qint64(2) << "lines";
    QTest::newRow("no lines") << script_pages << 250 << qint64(0) << qint64(7200) << qint64(0) << "lines";
    QTest::newRow("one line") << script_pages << 250 << qint64(1) << qint64(7200) << qint64(1) << "line";
    // A target in words is taken as it stands. The unit name follows the written count, so 1 gives
    // the singular "word"; 1 / 250 rounds to 0 pages.
    QTest::newRow("words") << ordered_json{{"target_value", 80000}} << 250 << qint64(1) << qint64(80000) << qint64(0)
                           << "word";
    // A target that is not a number counts as 0 and must not throw, nor fall back to the default
    // target.
    QTest::newRow("target not a number") << ordered_json{{"target_value", "lots"}} << 250 << qint64(10) << qint64(0)
                                         << qint64(0) << "words";
}

void tst_WritingGoals::units_convert()
{
    QFETCH(ordered_json, goals);
    QFETCH(int, words_per_page);
    QFETCH(qint64, written);
    QFETCH(qint64, target);
    QFETCH(qint64, pages);
    QFETCH(QString, unit);
    const ordered_json record = goals_with(goals);
    QCOMPARE(target_in_base_units(record, words_per_page), target);
    const GoalStatus status = compute_status(record, written, MONDAY, words_per_page);
    QCOMPARE(status.pages_written, pages);
    QCOMPARE(status.unit, unit);
}

void tst_WritingGoals::the_calendar_counts_writing_days_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<int>("workdays");
    QTest::addColumn<QDate>("next");
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<QDate>("finish");  // invalid: none
    // Both ends of the range count, and so does the start day when it is a writing day. Six
    // writing days from Monday use up the first week's five and end on the Monday after, 7 days
    // on.
    QTest::newRow("two weeks") << MONDAY << MONDAY.addDays(13) << weekdays() << 10 << MONDAY << qint64(6)
                               << MONDAY.addDays(7);
    // Saturday 6 March to Tuesday 9 March holds two writing days, Monday and Tuesday. The start is
    // not a writing day, so the next one, and the finish for one needed day, is Monday 8 March.
    QTest::newRow("from a saturday") << MONDAY.addDays(5) << MONDAY.addDays(8) << weekdays() << 2
                                     << MONDAY.addDays(7) << qint64(1) << MONDAY.addDays(7);
    // A reversed range counts as 0 days, not as a negative number. With no days needed, the finish
    // is the first writing day from the start, here the start itself.
    QTest::newRow("end before start") << MONDAY << MONDAY.addDays(-1) << weekdays() << 0 << MONDAY << qint64(0)
                                      << MONDAY;
    QTest::newRow("missing end") << MONDAY << QDate() << weekdays() << 0 << MONDAY << qint64(2) << MONDAY.addDays(1);
    // With no writing day to find, the search for the next one must still end and returns the
    // start, while the finish date reports none.
    QTest::newRow("no weekday") << MONDAY << MONDAY.addDays(6) << QList<int>{} << 0 << MONDAY << qint64(1)
                                << QDate();
    QTest::newRow("sundays only") << MONDAY << MONDAY.addDays(13) << QList<int>{6} << 2 << MONDAY.addDays(6)
                                  << qint64(2) << MONDAY.addDays(13);
    // 1,100 Sundays are 7,700 days, about 21 years, which is past the limit of the search, so no
    // finish is given. The limit keeps a tiny pace or a huge target from searching without end.
    QTest::newRow("beyond twenty years") << MONDAY << MONDAY << QList<int>{6} << 0 << MONDAY.addDays(6)
                                         << qint64(1100) << QDate();
}

void tst_WritingGoals::the_calendar_counts_writing_days()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QList<int>, days);
    QFETCH(int, workdays);
    QFETCH(QDate, next);
    QFETCH(qint64, needed);
    QFETCH(QDate, finish);
    QCOMPARE(workdays_between(start, end, days), workdays);
    QCOMPARE(next_workday(start, days), next);
    // An absent date is turned into an invalid QDate, so that one column can hold both the dates
    // and the rows that expect none.
    QCOMPARE(project_finish_date(start, days, needed).value_or(QDate()), finish);
}

void tst_WritingGoals::the_status_reads_the_schedule_data()
{
    QTest::addColumn<ordered_json>("goals");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("today_words");
    QTest::addColumn<qint64>("daily_goal");
    QTest::addColumn<int>("workdays_left");  // -1: none
    QTest::addColumn<QDate>("finish");       // invalid: none
    QTest::addColumn<int>("on_track");       // -1: no verdict
    QTest::addColumn<qint64>("ahead_behind");
    QTest::addColumn<double>("overall");
    // 20,000 words from Monday 15 February to Friday 12 March: 20 writing days, 11 of them gone by
    // today, so 11,000 words are due.
    const ordered_json started{{"target_value", 20000}, {"start_date", "2027-02-15"}, {"deadline", "2027-03-12"}};
    // Today counts both as gone and as left: 10 writing days remain from 1 to 12 March, and the
    // 9,000 missing words spread over them give 900 a day. Having exactly the 11,000 due words
    // counts as on track.
    QTest::newRow("by deadline") << started << qint64(11000) << qint64(0) << qint64(900) << 10 << QDate() << 1
                                 << qint64(0) << 55.0;
    QTest::newRow("behind") << started << qint64(8000) << qint64(0) << qint64(1200) << 10 << QDate() << 0
                            << qint64(-3000) << 40.0;
    ordered_json past = started;
    past["deadline"] = "2027-02-26";
    // With no writing days left, the whole remainder of 12,000 becomes the daily goal. The due
    // amount keeps growing beyond the target: 11 days gone of a 10-day schedule make 22,000 words
    // due, so 8,000 written is 14,000 behind.
    QTest::newRow("past deadline") << past << qint64(8000) << qint64(0) << qint64(12000) << 0 << QDate() << 0
                                   << qint64(-14000) << 40.0;
    const ordered_json pace{{"target_value", 20000}, {"schedule_mode", "by_pace"}, {"daily_target", 1000},
                            {"start_date", "2027-03-06"}};
    // The start date lies after today, so the projection counts from there. The missing 2,500
    // words at 1,000 a day need 3 writing days, rounded up; from Saturday 6 March these are the
    // 8th, 9th and 10th. A schedule by pace has no deadline, hence no days left and no verdict.
    QTest::newRow("by pace") << pace << qint64(17500) << qint64(0) << qint64(1000) << -1 << QDate(2027, 3, 10) << -1
                             << qint64(0) << 87.5;
    // Writing past the target leaves 0 days needed, not a negative number, so the finish is the
    // first writing day from the start date. The percentage stops at 100, although 25,000 of
    // 20,000 would be 125.
    QTest::newRow("nothing remaining") << pace << qint64(25000) << qint64(0) << qint64(1000) << -1
                                       << QDate(2027, 3, 8) << -1 << qint64(0) << 100.0;
    ordered_json no_days = pace;
    // Weekday 7 does not exist, so the list is not empty but matches no day. The projection must
    // give up without a date, while the daily goal still shows the chosen pace.
    no_days["work_days"] = ordered_json::array({7});
    QTest::newRow("no valid weekday") << no_days << qint64(100) << qint64(0) << qint64(1000) << -1 << QDate() << -1
                                      << qint64(0) << 0.5;
    // The day began at 900 words and 700 remain, so today's count is held at 0 instead of -200.
    // The overall figure still follows the real total: 700 of the default 50,000 is 1.4 percent.
    ordered_json loss = goals_with({{"_baseline_date", "2027-03-01"}, {"_baseline_total", 900}});
    QTest::newRow("net loss") << loss << qint64(700) << qint64(0) << qint64(0) << -1 << QDate() << -1 << qint64(0)
                              << 1.4;
    ordered_json growth = loss;
    QTest::newRow("growth") << growth << qint64(1250) << qint64(350) << qint64(0) << -1 << QDate() << -1 << qint64(0)
                            << 2.5;
    const ordered_json zero_weights{{"target_value", 1000},
                                    {"include_planning", true},
                                    {"phase_weights", {{"writing", 0}, {"planner", 0}, {"timeline", 0}, {"atlas", 0},
                                                       {"design", 0}}},
                                    {"phase_progress", {{"planner", 100}}}};
    // Weights that add up to 0 would mean a division by zero, so the overall figure falls back to
    // the writing alone: 250 of 1,000 is 25 percent, and the finished planner adds nothing.
    QTest::newRow("zero weights") << zero_weights << qint64(250) << qint64(0) << qint64(0) << -1 << QDate() << -1
                                  << qint64(0) << 25.0;
    const ordered_json blended{{"target_value", 1000},
                               {"include_planning", true},
                               {"phase_weights", {{"writing", 50}, {"planner", 50}}},
                               {"phase_progress", {{"planner", 100}}}};
    // Writing stands at 25 percent and the planner at 100, with equal weights: (25 × 50 + 100 ×
    // 50) / 100 = 62.5. The phases left out of the weights count as 0.
    QTest::newRow("blended") << blended << qint64(250) << qint64(0) << qint64(0) << -1 << QDate() << -1 << qint64(0)
                             << 62.5;
}

void tst_WritingGoals::the_status_reads_the_schedule()
{
    QFETCH(ordered_json, goals);
    QFETCH(qint64, written);
    QFETCH(qint64, today_words);
    QFETCH(qint64, daily_goal);
    QFETCH(int, workdays_left);
    QFETCH(QDate, finish);
    QFETCH(int, on_track);
    QFETCH(qint64, ahead_behind);
    QFETCH(double, overall);
    const GoalStatus status = compute_status(goals_with(goals), written, MONDAY, 250);
    QCOMPARE(status.today_words, today_words);
    QCOMPARE(status.daily_goal, daily_goal);
    QCOMPARE(status.workdays_left.value_or(-1), workdays_left);
    QCOMPARE(status.projected_finish.value_or(QDate()), finish);
    // Tests whether there is a verdict before reading it, because "no verdict" and "behind" are
    // different answers: -1 for the first, 0 for the second.
    QCOMPARE(status.on_track ? int(*status.on_track) : -1, on_track);
    QCOMPARE(status.ahead_behind, ahead_behind);
    QCOMPARE(status.overall_pct, overall);
}

// The growth of each closed day goes into the log; a day that lost words records 0.
void tst_WritingGoals::the_baseline_closes_the_day_into_the_log()
{
    ordered_json goals = default_goals(MONDAY);
    // The return value tells whether the record changed. The first call sets 1,000 as Monday's
    // baseline and has no earlier day to close, so the log stays empty.
    QVERIFY(roll_daily_baseline(goals, 1000, MONDAY));
    QVERIFY(json_object(goals, "daily_log").empty());
    // A second call on the same day must leave the baseline at 1,000. Had it moved to 1,500, the
    // next call would log no growth for Monday instead of 1,400 - 1,000 = 400.
    QVERIFY(!roll_daily_baseline(goals, 1500, MONDAY));
    QVERIFY(roll_daily_baseline(goals, 1400, MONDAY.addDays(1)));
    QCOMPARE(json_int(goals["daily_log"], "2027-03-01"), 400);
    // Tuesday opened at 1,400 and closes at 900. The loss is logged as 0, but the new baseline is
    // the real 900, so words written on Wednesday count from there.
    QVERIFY(roll_daily_baseline(goals, 900, MONDAY.addDays(2)));
    QCOMPARE(json_int(goals["daily_log"], "2027-03-02"), 0);
    QCOMPARE(json_int(goals, "_baseline_total"), 900);
    QCOMPARE(json_string(goals, "_baseline_date"), QStringLiteral("2027-03-03"));
}

// The tracker, as the window drives it after every statistics refresh: the notice comes when the
// day's goal is reached, not again that day even after the project was saved and read back, and
// again on the next day once that day's goal is reached.
void tst_WritingGoals::the_daily_notice_comes_once_a_day_across_restarts()
{
    ManualClock& clock = ManualClock::install();
    Project project;
    const std::shared_ptr<Scene> scene = project.get_flat_scenes().first();
    const auto write_words = [&scene](int words) {
        scene->book_versions[1] = QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(words));
    };
    // The tracker reaches the project through a callback that holds a reference, so the project
    // passed in must outlive the tracker made from it.
    const auto tracker_for = [](Project& held) {
        return WritingGoalsTracker({.project = [&held]() -> Project& { return held; },
                                    .words_per_page = [] { return 250; },
                                    .structure_label = [](const QString& level) { return level; }});
    };
    WritingGoalsTracker tracker = tracker_for(project);
    tracker.goals() = goals_with({{"enabled", true}, {"schedule_mode", "by_pace"}, {"daily_target", 100}});
    write_words(40);
    // The first refresh of a day fixes the baseline, so the 40 words already there do not count as
    // written today. The goal is then met at 140 words: 139 gives 99 and stays silent, 140 gives
    // exactly 100.
    QVERIFY(!tracker.after_stats_refresh(scene));  // the day's baseline: 40 words
    write_words(139);
    QVERIFY(!tracker.after_stats_refresh(scene));
    write_words(140);
    const std::optional<GoalNotice> notice = tracker.after_stats_refresh(scene);
    QVERIFY(notice);
    QCOMPARE(notice->title, QStringLiteral("Daily goal reached"));
    QCOMPARE(notice->text, QStringLiteral("You've written 100 words today — target was 100."));
    write_words(300);
    QVERIFY(!tracker.after_stats_refresh(scene));

    // A round trip through the saved form, read by a new tracker, keeps nothing but what the
    // project stores. The silence that follows shows that the day's notice is remembered in the
    // project and not just in the tracker.
    Project reopened = Project::from_dict(project.to_dict());
    const std::shared_ptr<Scene> reopened_scene = reopened.get_flat_scenes().first();
    WritingGoalsTracker restarted = tracker_for(reopened);
    QVERIFY(!restarted.after_stats_refresh(reopened_scene));

    clock.advance(std::chrono::hours(24));
    // This refresh must come before more text is written: it closes the old day with 300 - 40 =
    // 260 words and takes 300 as the new baseline, so 400 words meet the goal of 100 again.
    QVERIFY(!restarted.after_stats_refresh(reopened_scene));  // the new day starts at 300 words
    QCOMPARE(json_int(json_object(restarted.goals(), "daily_log"), "2024-03-01"), 260);
    reopened_scene->book_versions[1] = QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(400));
    QVERIFY(restarted.after_stats_refresh(reopened_scene));
    install_clock(nullptr);
}

// With an even split, meeting the scene's share notifies once while the program runs.
void tst_WritingGoals::structure_targets_notify_once_per_scene()
{
    ManualClock::install();
    Project project;
    const std::shared_ptr<Scene> scene = project.get_flat_scenes().first();
    WritingGoalsTracker tracker({.project = [&project]() -> Project& { return project; },
                                 .words_per_page = [] { return 250; },
                                 .structure_label = [](const QString& level) {
                                     return level == QLatin1String("Scene") ? QStringLiteral("Beat") : level;
                                 }});
    // The daily notice is switched off, so a notice in this test can only come from the scene's
    // own target.
    tracker.goals() = goals_with({{"enabled", true},
                                  {"notify_daily", false},
                                  {"notify_scene", true},
                                  {"distribution", "even"},
                                  {"target_value", 30}});
    const qsizetype scenes = project.get_flat_scenes().size();
    // Rounds the share up, so that the scenes together never fall short of the target: with 4
    // scenes, (30 + 3) / 4 gives 8 words each. One word fewer must stay silent.
    const qint64 share = (30 + scenes - 1) / scenes;
    scene->book_versions[1] = QStringLiteral("<p>%1</p>").arg(QStringLiteral("w ").repeated(int(share) - 1));
    QVERIFY(!tracker.after_stats_refresh(scene));
    scene->book_versions[1] = QStringLiteral("<p>%1</p>").arg(QStringLiteral("w ").repeated(int(share)));
    const std::optional<GoalNotice> notice = tracker.after_stats_refresh(scene);
    QVERIFY(notice);
    QCOMPARE(notice->title, QStringLiteral("Scene target met"));
    // The text uses the label from the callback in lower case, "beat" for "Scene", while the title
    // keeps its fixed wording.
    QCOMPARE(notice->text, QStringLiteral("This beat reached its %1-words target.").arg(share));
    QVERIFY(!tracker.after_stats_refresh(scene));
    install_clock(nullptr);
}

TORVEL_TEST_MAIN(tst_WritingGoals)
#include "tst_writing_goals.moc"
