/*
 * Shows the writing goals for editing with a live dashboard above the fields. Edits go to a
 * private copy of the record: a changed field leads to _refresh_dashboard, which reads the widgets
 * into the copy, runs compute_status on it and renders the result. The tracker's own record is
 * touched only in accept, so Cancel needs no undo. The constructor builds the groups, then fills
 * them from the copy, and a flag holds back refreshes while that goes on. Several widget lists run
 * parallel to the constant tables of the goals engine and are matched by index.
 */
#include "writer/writing_goals_dialog.h"

#include "platform/rounding.h"
#include "writer/goal_progress_bar.h"
#include "writer/writing_goals.h"
#include "writer/writing_goals_tracker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcGoalsDialog, "writer.goals.dialog")

namespace {

constexpr int MIN_WIDTH = 560;
constexpr int MIN_HEIGHT = 640;
// The deadline offered when the record has none. _read_fields takes it from the date field like a
// chosen one, so it enters the copy at the first refresh.
constexpr int DEADLINE_DAYS_AHEAD = 150;
constexpr int INDENT = 22;
const QString DATE_FORMAT = QStringLiteral("dd MMM yyyy");
const QString ON_TRACK_COLOUR = QStringLiteral("#3f7a4f");
const QString BEHIND_COLOUR = QStringLiteral("#9a5a33");

// Numbers with a comma between thousands, whatever the locale.
QString grouped(qint64 number) { return QLocale(QLocale::English).toString(number); }

// The label is created without a parent; the layout it is added to passes it to the widget that
// owns the layout.
QLabel* styled(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

// The field becomes a child of the returned row, so enabling or disabling the field leaves its
// caption as it is.
QWidget* indented(QWidget* field, const QString& caption)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(INDENT, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(field);
    layout->addStretch(1);
    return row;
}

// An unknown value selects the first entry. Setting the index from code does not emit `activated`,
// so this never runs the handlers meant for the user's choice.
void select_data(QComboBox* combo, const QString& data)
{
    const int index = combo->findData(data);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

WritingGoalsDialog::WritingGoalsDialog(WritingGoalsTracker& tracker, std::function<void()> on_apply, QWidget* parent)
    : QDialog(parent), tracker_(tracker), on_apply_(std::move(on_apply)), copy_(tracker.goals())
{
    // The repair comes before the first read, since the mode decides what to count and
    // _read_fields relies on the phase maps being objects.
    repair_goals(copy_, tracker_.today());
    // Measured once here and again when the mode changes; a refresh reuses the number instead of
    // counting the text at every change of a field.
    written_ = tracker_.written_total(goals_in_script_mode(copy_));
    setWindowTitle(tr("Writing Goals"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(_build_dashboard());
    layout->addWidget(_build_goal_group());
    layout->addWidget(_build_schedule_group());
    layout->addWidget(_build_completion_group());
    // This group comes last because its view boxes tell _refresh_dashboard that the building is
    // done.
    layout->addWidget(_build_notification_group());
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    // The buttons sit outside the scroll area and stay in sight however far the form is scrolled.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &WritingGoalsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WritingGoalsDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addWidget(buttons);

    // Signals sent while the fields are filled do not refresh, so the dashboard needs this
    // explicit first run once all values are in place.
    _show_copy();
    _update_enabled_fields();
    _refresh_dashboard();
}

QWidget* WritingGoalsDialog::_build_dashboard()
{
    auto* frame = new QFrame;
    // The name ties the style sheet's selector to this one frame, so its border and background do
    // not spread to the frames inside it.
    frame->setObjectName(QStringLiteral("goals_dashboard"));
    frame->setStyleSheet(QStringLiteral("QFrame#goals_dashboard { background: #eef1e8; border: 1px solid #d0d4ca; "
                                        "border-radius: 8px; } QFrame#goals_dashboard QLabel { background: transparent; "
                                        "border: none; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    dashboard_title_ = styled({}, QStringLiteral("font-size: 12pt; font-weight: bold; color: #2c352f;"));
    dashboard_bar_ = new GoalProgressBar;
    dashboard_pages_ = styled({}, QStringLiteral("font-size: 9pt; color: #5a665e;"));
    dashboard_schedule_ = styled({}, QStringLiteral("font-size: 9pt; font-weight: 600; color: #3b4a44;"));
    dashboard_schedule_->setWordWrap(true);
    // Gets its style in _refresh_dashboard, because the colour depends on the verdict.
    dashboard_verdict_ = new QLabel;
    dashboard_overall_ = styled({}, QStringLiteral("font-size: 9pt; color: #3b4a44;"));
    for (QWidget* part : std::initializer_list<QWidget*>{dashboard_title_, dashboard_bar_, dashboard_pages_,
                                                         dashboard_schedule_, dashboard_verdict_, dashboard_overall_})
        layout->addWidget(part);
    return frame;
}

QGroupBox* WritingGoalsDialog::_build_goal_group()
{
    auto* group = new QGroupBox(tr("Goal"));
    auto* form = new QFormLayout(group);
    enabled_check_ = new QCheckBox(tr("Enable writing goals"));
    enabled_check_->setObjectName(QStringLiteral("goals_enabled"));
    form->addRow(enabled_check_);
    mode_combo_ = new QComboBox;
    mode_combo_->addItem(tr("Book (words / pages)"), QStringLiteral("book"));
    mode_combo_->addItem(tr("Script (lines / pages)"), QStringLiteral("script"));
    form->addRow(tr("Project type:"), mode_combo_);
    target_spin_ = new QSpinBox;
    // _show_copy clamps to the same bounds, so a change here has to be made there too. The lower
    // bound keeps the dialog's target above zero.
    target_spin_->setRange(1, 5'000'000);
    target_spin_->setSingleStep(1000);
    target_spin_->setGroupSeparatorShown(true);
    unit_combo_ = new QComboBox;
    auto* target_row = new QHBoxLayout;
    target_row->addWidget(target_spin_, 1);
    target_row->addWidget(unit_combo_);
    form->addRow(tr("Whole-project target:"), target_row);
    distribution_combo_ = new QComboBox;
    distribution_combo_->addItem(tr("One project-wide total"), QStringLiteral("total"));
    distribution_combo_->addItem(tr("Split evenly across chapters"), QStringLiteral("even"));
    form->addRow(tr("Distribution:"), distribution_combo_);

    // `activated` reports the user's choice only, while `valueChanged` also fires when code sets
    // the value; that is why filling the fields needs the showing_copy_ guard. The distribution is
    // not connected, as compute_status does not read it.
    connect(mode_combo_, &QComboBox::activated, this, &WritingGoalsDialog::_on_mode_changed);
    connect(target_spin_, &QSpinBox::valueChanged, this, &WritingGoalsDialog::_refresh_dashboard);
    connect(unit_combo_, &QComboBox::activated, this, &WritingGoalsDialog::_refresh_dashboard);
    return group;
}

QGroupBox* WritingGoalsDialog::_build_schedule_group()
{
    auto* group = new QGroupBox(tr("Schedule"));
    auto* layout = new QVBoxLayout(group);
    start_edit_ = new QDateEdit;
    start_edit_->setObjectName(QStringLiteral("goals_start_date"));
    start_edit_->setCalendarPopup(true);
    start_edit_->setDisplayFormat(DATE_FORMAT);
    auto* start_row = new QHBoxLayout;
    start_row->addWidget(new QLabel(tr("Start date:")));
    start_row->addWidget(start_edit_);
    start_row->addStretch(1);
    layout->addLayout(start_row);

    by_deadline_radio_ = new QRadioButton(tr("By deadline"));
    deadline_edit_ = new QDateEdit;
    deadline_edit_->setObjectName(QStringLiteral("goals_deadline"));
    deadline_edit_->setCalendarPopup(true);
    deadline_edit_->setDisplayFormat(DATE_FORMAT);
    by_pace_radio_ = new QRadioButton(tr("By daily pace"));
    by_deadline_radio_->setObjectName(QStringLiteral("goals_by_deadline"));
    by_pace_radio_->setObjectName(QStringLiteral("goals_by_pace"));
    pace_spin_ = new QSpinBox;
    pace_spin_->setRange(1, 100'000);
    pace_spin_->setSingleStep(50);
    // The text comes from _fill_units, as it follows the project type.
    pace_unit_ = new QLabel;
    auto* pace_field = new QWidget;
    auto* pace_layout = new QHBoxLayout(pace_field);
    pace_layout->setContentsMargins(0, 0, 0, 0);
    pace_layout->addWidget(pace_spin_);
    pace_layout->addWidget(pace_unit_);
    auto* schedule = new QButtonGroup(group);
    schedule->addButton(by_deadline_radio_);
    schedule->addButton(by_pace_radio_);
    layout->addWidget(by_deadline_radio_);
    layout->addWidget(indented(deadline_edit_, tr("Deadline:")));
    layout->addWidget(by_pace_radio_);
    layout->addWidget(indented(pace_field, tr("Per writing day:")));

    auto* days_row = new QHBoxLayout;
    days_row->addWidget(new QLabel(tr("Writing days:")));
    // The names start on Monday, so a box's index in day_checks_ is the weekday number stored in
    // the record.
    for (const QString& name : GOAL_WEEKDAY_NAMES) {
        auto* check = new QCheckBox(name);
        connect(check, &QCheckBox::toggled, this, &WritingGoalsDialog::_refresh_dashboard);
        day_checks_.append(check);
        days_row->addWidget(check);
    }
    days_row->addStretch(1);
    layout->addLayout(days_row);

    // The two radios exclude each other, so this one toggles on every switch in either direction
    // and the pace radio needs no connection of its own.
    connect(by_deadline_radio_, &QRadioButton::toggled, this, [this] {
        _update_enabled_fields();
        _refresh_dashboard();
    });
    for (QDateEdit* edit : {start_edit_, deadline_edit_})
        connect(edit, &QDateEdit::dateChanged, this, &WritingGoalsDialog::_refresh_dashboard);
    connect(pace_spin_, &QSpinBox::valueChanged, this, &WritingGoalsDialog::_refresh_dashboard);
    return group;
}

QGroupBox* WritingGoalsDialog::_build_completion_group()
{
    auto* group = new QGroupBox(tr("Overall completion"));
    auto* layout = new QVBoxLayout(group);
    planning_check_ = new QCheckBox(tr("Include planning progress"));
    layout->addWidget(planning_check_);
    layout->addWidget(styled(tr("Writing is tracked automatically; set the rest by hand."),
                             QStringLiteral("font-size: 9pt; color: #6a746c;")));
    auto* grid = new QGridLayout;
    grid->addWidget(styled(tr("Phase"), QStringLiteral("font-weight: 600;")), 0, 0);
    grid->addWidget(styled(tr("Progress"), QStringLiteral("font-weight: 600;")), 0, 1);
    grid->addWidget(styled(tr("Weight"), QStringLiteral("font-weight: 600;")), 0, 2);
    // Makes the weight fields for writing and for each manual phase alike, all wired to the
    // dashboard.
    const auto weight_spin = [this] {
        auto* spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setSuffix(QStringLiteral(" %"));
        connect(spin, &QSpinBox::valueChanged, this, &WritingGoalsDialog::_refresh_dashboard);
        return spin;
    };
    grid->addWidget(new QLabel(tr("Writing")), 1, 0);
    writing_measured_ = new QLabel;
    grid->addWidget(writing_measured_, 1, 1);
    writing_weight_ = weight_spin();
    grid->addWidget(writing_weight_, 1, 2);
    int row = 2;
    // Sliders and weights are appended in the order of MANUAL_PHASES, and _show_copy and
    // _read_fields rely on that to find the key by index. Rows 0 and 1 hold the headings and the
    // writing phase.
    for (const GoalPhase& phase : MANUAL_PHASES) {
        grid->addWidget(new QLabel(tr(phase.label)), row, 0);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        // The starting text matters: a slider begins at 0, and setting it to 0 again sends no
        // signal that would write the label.
        auto* value = new QLabel(QStringLiteral("0%"));
        // A fixed width keeps the slider from changing its length as the text grows from "0%" to
        // "100%".
        value->setFixedWidth(38);
        // The label follows the slider even while the copy is being shown; only the refresh is
        // skipped then.
        connect(slider, &QSlider::valueChanged, this, [this, value](int percent) {
            value->setText(QStringLiteral("%1%").arg(percent));
            _refresh_dashboard();
        });
        auto* progress = new QHBoxLayout;
        progress->addWidget(slider, 1);
        progress->addWidget(value);
        grid->addLayout(progress, row, 1);
        phase_sliders_.append(slider);
        phase_weights_.append(weight_spin());
        grid->addWidget(phase_weights_.last(), row, 2);
        ++row;
    }
    layout->addLayout(grid);
    connect(planning_check_, &QCheckBox::toggled, this, [this] {
        _update_enabled_fields();
        _refresh_dashboard();
    });
    return group;
}

QGroupBox* WritingGoalsDialog::_build_notification_group()
{
    auto* group = new QGroupBox(tr("Compass Notifications"));
    auto* layout = new QVBoxLayout(group);
    notify_daily_ = new QCheckBox(tr("Daily goal reached"));
    notify_chapter_ = new QCheckBox(tr("Chapter target (even split)"));
    notify_scene_ = new QCheckBox(tr("Scene target (even split)"));
    for (QCheckBox* check : {notify_daily_, notify_chapter_, notify_scene_})
        layout->addWidget(check);
    layout->addWidget(styled(tr("Compass shows:"), QStringLiteral("font-weight: 600; color: #3b4a44;")));
    // Same order as GOAL_COMPASS_VIEWS, since a box's index picks the stored view name.
    const QStringList captions{tr("Today's progress"), tr("This scene"), tr("This chapter"), tr("Whole project")};
    for (const QString& caption : captions) {
        view_checks_.append(new QCheckBox(caption));
        layout->addWidget(view_checks_.last());
    }
    return group;
}

// Fills the widgets from the copy. The order matters for the units: the mode is selected first,
// _fill_units builds the matching list, and only then can the stored unit be found in it.
void WritingGoalsDialog::_show_copy()
{
    // The setters below send change signals. Without this flag the first one would make
    // _refresh_dashboard read the half-filled widgets back and overwrite values in the copy that
    // have not been shown yet. The old flag value returns when the function is left, also by an
    // exception.
    const QScopedValueRollback showing(showing_copy_, true);
    const QDate today = tracker_.today();
    enabled_check_->setChecked(json_truthy(copy_, "enabled"));
    select_data(mode_combo_, goals_in_script_mode(copy_) ? QStringLiteral("script") : QStringLiteral("book"));
    _fill_units();
    select_data(unit_combo_, json_string(copy_, "unit_type"));
    // Clamped while still 64 bits wide, so a huge stored number becomes 5,000,000 instead of being
    // cut off by the conversion to int.
    target_spin_->setValue(int(std::clamp<qint64>(json_int(copy_, "target_value", 0), 1, 5'000'000)));
    select_data(distribution_combo_, json_string(copy_, "distribution"));
    const QDate start = goal_date(copy_, "start_date");
    start_edit_->setDate(start.isValid() ? start : today);
    const QDate deadline = goal_date(copy_, "deadline");
    deadline_edit_->setDate(deadline.isValid() ? deadline : today.addDays(DEADLINE_DAYS_AHEAD));
    // Anything but "by_pace" is shown as a deadline schedule.
    const bool by_pace = json_string(copy_, "schedule_mode") == QLatin1String("by_pace");
    (by_pace ? by_pace_radio_ : by_deadline_radio_)->setChecked(true);
    // The spin box pulls a value outside its range to the nearest bound, so a stored 0 appears as
    // 1.
    pace_spin_->setValue(int(json_int(copy_, "daily_target", 1000)));
    const QList<int> days = goal_work_days(copy_);
    for (int day = 0; day < day_checks_.size(); ++day)
        day_checks_[day]->setChecked(days.contains(day));
    planning_check_->setChecked(json_truthy(copy_, "include_planning"));
    const ordered_json& weights = json_object(copy_, "phase_weights");
    const ordered_json& progress = json_object(copy_, "phase_progress");
    writing_weight_->setValue(int(json_int(weights, "writing")));
    // The ranges of the widgets hold progress and weight to 0 to 100, whatever the record says.
    for (qsizetype i = 0; i < phase_sliders_.size(); ++i) {
        phase_sliders_[i]->setValue(int(json_int(progress, MANUAL_PHASES[i].key)));
        phase_weights_[i]->setValue(int(json_int(weights, MANUAL_PHASES[i].key)));
    }
    notify_daily_->setChecked(json_truthy(copy_, "notify_daily"));
    notify_chapter_->setChecked(json_truthy(copy_, "notify_chapter"));
    notify_scene_->setChecked(json_truthy(copy_, "notify_scene"));
    // The stored list is shown as it is: if it names no known view, all boxes stay unchecked, and
    // _read_fields puts "daily" back.
    const QStringList shown = json_string_list(copy_, "compass_show");
    for (qsizetype i = 0; i < view_checks_.size(); ++i)
        view_checks_[i]->setChecked(shown.contains(GOAL_COMPASS_VIEWS[i]));
}

// Rebuilds the unit list for the chosen project type. Clearing loses the earlier choice and leaves
// the first entry current, so callers select the unit afterwards.
void WritingGoalsDialog::_fill_units()
{
    const bool script = mode_combo_->currentData().toString() == QLatin1String("script");
    const QSignalBlocker block(unit_combo_);
    unit_combo_->clear();
    unit_combo_->addItem(script ? tr("lines") : tr("words"), script ? QStringLiteral("lines") : QStringLiteral("words"));
    unit_combo_->addItem(tr("pages"), QStringLiteral("pages"));
    // Any count other than 1 gives the plural, which is the form wanted beside the pace.
    pace_unit_->setText(unit_noun(script, 2));
}

void WritingGoalsDialog::_on_mode_changed()
{
    _fill_units();
    // Falls back to the base unit, lines or words, even if pages were chosen before.
    unit_combo_->setCurrentIndex(0);
    // Words and lines are different counts, so the written total must be taken anew before the
    // refresh compares it with the target.
    written_ = tracker_.written_total(mode_combo_->currentData().toString() == QLatin1String("script"));
    _refresh_dashboard();
}

// Only greys fields out. Disabled fields keep their values, and _read_fields still stores them, so
// switching back brings the earlier numbers up again.
void WritingGoalsDialog::_update_enabled_fields()
{
    deadline_edit_->setEnabled(by_deadline_radio_->isChecked());
    pace_spin_->setEnabled(by_pace_radio_->isChecked());
    const bool planning = planning_check_->isChecked();
    writing_weight_->setEnabled(planning);
    for (qsizetype i = 0; i < phase_sliders_.size(); ++i) {
        phase_sliders_[i]->setEnabled(planning);
        phase_weights_[i]->setEnabled(planning);
    }
}

// Moves every field into the copy. Keys without a widget, such as the daily log and the baseline,
// keep what the copy already holds.
void WritingGoalsDialog::_read_fields()
{
    copy_["enabled"] = enabled_check_->isChecked();
    copy_["mode"] = mode_combo_->currentData().toString();
    copy_["unit_type"] = unit_combo_->currentData().toString();
    copy_["target_value"] = target_spin_->value();
    copy_["distribution"] = distribution_combo_->currentData().toString();
    copy_["schedule_mode"] = by_pace_radio_->isChecked() ? "by_pace" : "by_deadline";
    copy_["start_date"] = start_edit_->date().toString(Qt::ISODate);
    // Stored under either schedule, so a pace schedule is also judged against the date in this
    // field.
    copy_["deadline"] = deadline_edit_->date().toString(Qt::ISODate);
    copy_["daily_target"] = pace_spin_->value();
    // With no day checked the list stays empty. The dashboard then asks for a day in pace mode,
    // and repair_goals turns an empty list into Monday to Friday the next time it runs on the
    // record.
    ordered_json days = ordered_json::array();
    for (int day = 0; day < day_checks_.size(); ++day)
        if (day_checks_[day]->isChecked())
            days.push_back(day);
    copy_["work_days"] = days;
    copy_["notify_daily"] = notify_daily_->isChecked();
    copy_["notify_chapter"] = notify_chapter_->isChecked();
    copy_["notify_scene"] = notify_scene_->isChecked();
    ordered_json views = ordered_json::array();
    for (qsizetype i = 0; i < view_checks_.size(); ++i)
        if (view_checks_[i]->isChecked())
            views.push_back(GOAL_COMPASS_VIEWS[i]);
    copy_["compass_show"] = views.empty() ? ordered_json::array({"daily"}) : views;
    copy_["include_planning"] = planning_check_->isChecked();
    // ordered_json keeps its entries in a vector, so adding a key can move the others. Both maps
    // exist since the repair in the constructor, hence the second lookup adds nothing and the
    // first reference stays valid.
    ordered_json& weights = copy_["phase_weights"];
    ordered_json& progress = copy_["phase_progress"];
    weights["writing"] = writing_weight_->value();
    for (qsizetype i = 0; i < phase_sliders_.size(); ++i) {
        progress[MANUAL_PHASES[i].key] = phase_sliders_[i]->value();
        weights[MANUAL_PHASES[i].key] = phase_weights_[i]->value();
    }
}

// Reads the widgets first, because the notification and view boxes trigger no refresh and their
// changes would otherwise be missing from the copy.
const ordered_json& WritingGoalsDialog::working_copy()
{
    _read_fields();
    return copy_;
}

// Recomputes the status from the current fields and renders it. It stores edits only in the copy,
// so it may run as often as signals arrive.
void WritingGoalsDialog::_refresh_dashboard()
{
    if (showing_copy_ || view_checks_.isEmpty())
        return;  // still being built or filled
    _read_fields();
    const GoalStatus status = compute_status(copy_, written_, tracker_.today(), tracker_.words_per_page());
    const QString unit = status.unit;
    // The first call fills the three texts at once and leaves %4 for the second. The percentage is
    // not clamped here: 55,000 of 50,000 shows as 110%.
    dashboard_title_->setText(QStringLiteral("%1 of %2 %3  ·  %4%")
                                  .arg(grouped(status.written), grouped(status.target), unit)
                                  .arg(round_half_even_int(status.pct)));
    dashboard_bar_->set_progress(status.written, status.target);
    dashboard_pages_->setText(QStringLiteral("%1 / %2 pages   ·   %3 %4 to go")
                                  .arg(status.pages_written)
                                  .arg(status.pages_target)
                                  .arg(grouped(status.remaining), unit));
    if (by_deadline_radio_->isChecked()) {
        // A deadline before the start leaves no schedule to keep, whatever the count of days left.
        const bool schedulable = status.required_daily && deadline_edit_->date() >= start_edit_->date();
        dashboard_schedule_->setText(schedulable ? tr("To finish by the deadline: write ~%1 %2/day over %3 writing day(s).")
                                                       .arg(grouped(*status.required_daily), unit)
                                                       .arg(status.workdays_left.value_or(0))
                                                 : tr("Set a deadline after the start date."));
    } else {
        // A projected finish is missing when no writing day is checked, as project_finish_date
        // then has nothing to count.
        dashboard_schedule_->setText(status.projected_finish
                                         ? tr("At %1 %2/day you'll finish around %3.")
                                               .arg(grouped(pace_spin_->value()), unit,
                                                    goal_date_text(*status.projected_finish))
                                         : tr("Pick at least one writing day to project a finish date."));
    }
    // An unset on_track means there is nothing to judge; the label then keeps its old text but is
    // hidden below.
    if (status.on_track) {
        const bool ahead = *status.on_track;
        // A deadline schedule knows the shortfall, so -1200 reads "Behind by 1,200 words". A pace
        // schedule leaves ahead_behind at 0 and gets the wording without a number.
        dashboard_verdict_->setText(ahead ? tr("You're on track")
                                    : status.ahead_behind < 0
                                        ? tr("Behind by %1 %2").arg(grouped(-status.ahead_behind), unit)
                                        : tr("Behind schedule"));
        dashboard_verdict_->setStyleSheet(QStringLiteral("font-size: 9pt; font-weight: 600; color: %1;")
                                              .arg(ahead ? ON_TRACK_COLOUR : BEHIND_COLOUR));
    }
    dashboard_verdict_->setVisible(status.on_track.has_value());
    dashboard_overall_->setText(tr("Overall project completion: %1%").arg(round_half_even_int(status.overall_pct)));
    dashboard_overall_->setVisible(planning_check_->isChecked());
    // Shows the clamped figure, as this is the share of writing that enters the overall
    // completion.
    writing_measured_->setText(QStringLiteral("%1%").arg(round_half_even_int(status.pct_clamped)));
}

QString WritingGoalsDialog::schedule_text() const { return dashboard_schedule_->text(); }

QString WritingGoalsDialog::verdict_text() const
{
    // Asks for the label's own hidden flag rather than isVisible, which would also be false while
    // the dialog itself is not on screen.
    return dashboard_verdict_->isHidden() ? QString() : dashboard_verdict_->text();
}

// Hands the edited copy to the tracker, then rolls the baseline and runs the apply hook, and
// closes last. The order matters: both follow-up steps come after the new record is in place.
void WritingGoalsDialog::accept()
{
    _read_fields();
    // Taken by reference so that the assignment lands in the tracker's own record.
    ordered_json& goals = tracker_.goals();
    goals = copy_;
    // Each step has its own try block, so a failure in one is logged and neither skips the other
    // nor keeps the dialog open.
    try {
        tracker_.roll_daily_baseline();
    } catch (const std::exception& e) {
        qCWarning(lcGoalsDialog) << "Rolling the daily baseline failed:" << e.what();
    }
    try {
        // The hook is optional, and calling an empty std::function would throw.
        if (on_apply_)
            on_apply_();
    } catch (const std::exception& e) {
        qCWarning(lcGoalsDialog) << "Writing goals apply hook failed:" << e.what();
    }
    QDialog::accept();
}

#include "moc_writing_goals_dialog.cpp"
