// The Writing Goals dialog: a live dashboard of the figures above the goal, its schedule, the
// blend of planning progress and the compass's notices and views. It edits a working copy; OK
// stores it in the project as one whole.
#pragma once

#include "platform/json.h"

#include <QDialog>

#include <functional>

class GoalProgressBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class WritingGoalsTracker;

class WritingGoalsDialog : public QDialog {
    Q_OBJECT
public:
    // `on_apply` runs after OK has stored the goals; a failing hook is logged.
    WritingGoalsDialog(WritingGoalsTracker& tracker, std::function<void()> on_apply, QWidget* parent = nullptr);

    // The working copy with every field read in.
    const ordered_json& working_copy();
    // The dashboard's schedule line and verdict, as shown.
    QString schedule_text() const;
    QString verdict_text() const;

    void accept() override;

private:
    QGroupBox* _build_goal_group();
    QGroupBox* _build_schedule_group();
    QGroupBox* _build_completion_group();
    QGroupBox* _build_notification_group();
    QWidget* _build_dashboard();
    void _show_copy();
    void _fill_units();
    void _read_fields();
    void _on_mode_changed();
    void _update_enabled_fields();
    void _refresh_dashboard();

    WritingGoalsTracker& tracker_;
    std::function<void()> on_apply_;
    ordered_json copy_;
    qint64 written_ = 0;
    // While the fields take the copy's values, they must not read themselves back into it.
    bool showing_copy_ = false;

    QLabel* dashboard_title_ = nullptr;
    GoalProgressBar* dashboard_bar_ = nullptr;
    QLabel* dashboard_pages_ = nullptr;
    QLabel* dashboard_schedule_ = nullptr;
    QLabel* dashboard_verdict_ = nullptr;
    QLabel* dashboard_overall_ = nullptr;

    QCheckBox* enabled_check_ = nullptr;
    QComboBox* mode_combo_ = nullptr;
    QSpinBox* target_spin_ = nullptr;
    QComboBox* unit_combo_ = nullptr;
    QComboBox* distribution_combo_ = nullptr;
    QDateEdit* start_edit_ = nullptr;
    QRadioButton* by_deadline_radio_ = nullptr;
    QRadioButton* by_pace_radio_ = nullptr;
    QDateEdit* deadline_edit_ = nullptr;
    QSpinBox* pace_spin_ = nullptr;
    QLabel* pace_unit_ = nullptr;
    QList<QCheckBox*> day_checks_;
    QCheckBox* planning_check_ = nullptr;
    QLabel* writing_measured_ = nullptr;
    QSpinBox* writing_weight_ = nullptr;
    QList<QSlider*> phase_sliders_;
    QList<QSpinBox*> phase_weights_;
    QCheckBox* notify_daily_ = nullptr;
    QCheckBox* notify_chapter_ = nullptr;
    QCheckBox* notify_scene_ = nullptr;
    QList<QCheckBox*> view_checks_;
};
