// The Settings tab's column for autosave and backups: "Auto save", "Backups" and "Backup
// location". It shows the settings as they stand and writes its controls back with write_into;
// a chosen custom folder is tested for writing and stored at once.
#pragma once

#include "platform/json.h"

#include <QWidget>

class AppSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class BackupSettingsColumn : public QWidget {
    Q_OBJECT
public:
    // The folder choice stores into `settings` at once; everything else waits for write_into.
    explicit BackupSettingsColumn(AppSettings& settings, QWidget* parent = nullptr);

    // The nine keys of the column into `values`.
    void write_into(ordered_json& values) const;

    QCheckBox* autosave_check = nullptr;
    QSpinBox* inactivity_spin = nullptr;
    QComboBox* interval_combo = nullptr;
    QCheckBox* previous_check = nullptr;
    QCheckBox* incremental_check = nullptr;
    QSpinBox* count_spin = nullptr;
    QComboBox* frequency_combo = nullptr;
    QRadioButton* same_folder_radio = nullptr;
    QRadioButton* custom_folder_radio = nullptr;
    QLabel* folder_label = nullptr;
    QPushButton* choose_button = nullptr;

signals:
    // A control changed, or a folder was chosen: the Settings tab has something to save.
    void changed();

private:
    QWidget* _build_autosave_group();
    QWidget* _build_backups_group();
    QWidget* _build_location_group();
    void _follow_choices();
    void _choose_folder();

    AppSettings& settings_;
};
