/*
 * Builds the three groups from the stored settings and turns the state of their controls back into
 * JSON values. The constructor fills the controls first and connects their signals last, so
 * showing the stored values announces no change. After that a change by the writer only emits
 * changed, and the values move when write_into is called. The custom folder takes another path:
 * _choose_folder puts it straight into the settings, and write_into supplies it from there only if
 * the target has no string for it yet.
 */
#include "session/backup_settings_column.h"

#include "model/app_settings.h"
#include "platform/folder_probe.h"
#include "platform/prompts.h"
#include "platform/settings_form.h"
#include "session/backup_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString PERMISSION_TEST_FILE = QStringLiteral(".torvel_backup_permission_test");

// Each item carries its number as item data, so a stored value is found with findData whatever the
// language of the labels. Items keep the order of the table, which write_into relies on for the
// frequency.
template <size_t N>
QComboBox* choice_box(const std::array<BackupChoice, N>& choices, const QString& tooltip)
{
    auto* box = new QComboBox;
    for (const BackupChoice& choice : choices)
        box->addItem(QObject::tr(choice.label), choice.value);
    box->setToolTip(tooltip);
    return box;
}

}  // namespace

BackupSettingsColumn::BackupSettingsColumn(AppSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_build_autosave_group());
    column->addWidget(_build_backups_group());
    column->addWidget(_build_location_group());
    column->addStretch(1);
    // Called by hand because the toggled signals are not connected yet; without it the dependent
    // controls would all start enabled, whatever the settings say.
    _follow_choices();

    for (QCheckBox* check : {autosave_check, previous_check, incremental_check})
        connect(check, &QCheckBox::toggled, this, &BackupSettingsColumn::changed);
    for (QSpinBox* spin : {inactivity_spin, count_spin})
        connect(spin, &QSpinBox::valueChanged, this, &BackupSettingsColumn::changed);
    for (QComboBox* combo : {interval_combo, frequency_combo})
        connect(combo, &QComboBox::currentIndexChanged, this, &BackupSettingsColumn::changed);
    // Switching between the two turns one off and the other on, so a single click emits changed
    // twice.
    for (QRadioButton* radio : {same_folder_radio, custom_folder_radio})
        connect(radio, &QRadioButton::toggled, this, &BackupSettingsColumn::changed);
    connect(incremental_check, &QCheckBox::toggled, this, &BackupSettingsColumn::_follow_choices);
    // One of the pair is enough here: its toggled signal comes both when it is chosen and when it
    // is left.
    connect(custom_folder_radio, &QRadioButton::toggled, this, &BackupSettingsColumn::_follow_choices);
    connect(choose_button, &QPushButton::clicked, this, &BackupSettingsColumn::_choose_folder);
}

QWidget* BackupSettingsColumn::_build_autosave_group()
{
    const BackupSettings stored = BackupSettings::from(settings_);
    auto* group = new QGroupBox(tr("Auto save"));
    auto* form = settings_form();
    autosave_check = new QCheckBox(tr("Enable auto save"));
    autosave_check->setToolTip(tr("Save the project automatically"));
    autosave_check->setChecked(stored.autosave_enabled);
    form->addRow(autosave_check);
    inactivity_spin = new QSpinBox;
    // The range has to be set before the value, since a spin box clamps what it is given. A stored
    // 90 shows as 60, and write_into then stores 60.
    inactivity_spin->setRange(0, 60);
    inactivity_spin->setSuffix(tr(" seconds"));
    inactivity_spin->setToolTip(tr("Wait this long after typing stops before saving"));
    inactivity_spin->setValue(stored.inactivity_seconds);
    form->addRow(tr("Wait for inactivity of:"), inactivity_spin);
    interval_combo = choice_box(INTERVAL_OPTIONS, tr("How often to auto-save while working"));
    // The settings may hold an interval that the box does not offer. For a stored 7, findData
    // gives -1 and the box shows 5 minutes, which the next write_into stores in its place.
    const int interval = interval_combo->findData(stored.interval_minutes);
    interval_combo->setCurrentIndex(interval >= 0 ? interval : interval_combo->findData(5));
    form->addRow(tr("Save every:"), interval_combo);
    group->setLayout(form);
    return group;
}

QWidget* BackupSettingsColumn::_build_backups_group()
{
    const BackupSettings stored = BackupSettings::from(settings_);
    auto* group = new QGroupBox(tr("Backups"));
    auto* form = settings_form();
    previous_check = new QCheckBox(tr("Keep previous save (.TVB)"));
    previous_check->setToolTip(tr("Always keep the previous save as a .tvb backup"));
    previous_check->setChecked(stored.keep_previous_save);
    form->addRow(previous_check);
    form->addRow(settings_hint(tr("Always keep previous save. Restore by renaming .tvb to .tvl")));
    incremental_check = new QCheckBox(tr("Enable incremental backups"));
    incremental_check->setToolTip(tr("Keep older snapshots in addition to the current save"));
    incremental_check->setChecked(stored.incremental_enabled);
    form->addRow(incremental_check);
    count_spin = new QSpinBox;
    count_spin->setRange(1, MAX_INCREMENTAL_BACKUPS);
    count_spin->setToolTip(tr("Number of incremental backups to keep"));
    count_spin->setValue(stored.incremental_count);
    form->addRow(tr("Backups to keep:"), count_spin);
    frequency_combo = choice_box(FREQUENCY_OPTIONS, tr("How often to create a new incremental backup"));
    // No fallback is needed as for the interval: seconds_of_frequency returns only values from
    // FREQUENCY_OPTIONS, so findData finds the entry.
    frequency_combo->setCurrentIndex(frequency_combo->findData(stored.frequency_seconds));
    form->addRow(tr("Backup frequency:"), frequency_combo);
    form->addRow(settings_hint(tr("-backup2.tvb is more recent than -backup1.tvb. Rename to .tvl to restore backups.")));
    group->setLayout(form);
    return group;
}

QWidget* BackupSettingsColumn::_build_location_group()
{
    const BackupSettings stored = BackupSettings::from(settings_);
    auto* group = new QGroupBox(tr("Backup location"));
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(8);
    same_folder_radio = new QRadioButton(tr("Same folder as project"));
    same_folder_radio->setToolTip(tr("Store backups next to each project file"));
    custom_folder_radio = new QRadioButton(tr("Custom folder (used for all projects)"));
    custom_folder_radio->setToolTip(tr("Store all backups in one chosen folder"));
    (stored.custom_folder ? custom_folder_radio : same_folder_radio)->setChecked(true);
    // The stored folder is shown even while backups go beside the project, so it is still there
    // when the writer returns to the custom choice.
    folder_label = new QLabel(stored.custom_folder_path.isEmpty() ? tr("No folder selected") : stored.custom_folder_path);
    folder_label->setWordWrap(true);
    folder_label->setStyleSheet(
        QStringLiteral("padding: 4px 8px; background: rgba(127,127,127,0.10); border-radius: 3px;"));
    choose_button = new QPushButton(tr("Choose…"));
    choose_button->setToolTip(tr("Pick the custom backup folder"));
    auto* folder_row = new QHBoxLayout;
    folder_row->addWidget(folder_label, 1);
    folder_row->addWidget(choose_button);
    // Radio buttons exclude one another only among siblings, so both must go into this group's
    // layout for choosing one to clear the other.
    layout->addWidget(same_folder_radio);
    layout->addWidget(custom_folder_radio);
    layout->addLayout(folder_row);
    return group;
}

// Disabled controls keep their values, and write_into still stores them, so switching incremental
// backups off and on again loses neither count nor frequency.
void BackupSettingsColumn::_follow_choices()
{
    count_spin->setEnabled(incremental_check->isChecked());
    frequency_combo->setEnabled(incremental_check->isChecked());
    folder_label->setEnabled(custom_folder_radio->isChecked());
    choose_button->setEnabled(custom_folder_radio->isChecked());
}

void BackupSettingsColumn::_choose_folder()
{
    // Read from the settings and not from folder_label, which holds a placeholder text while no
    // folder is chosen.
    const QString stored = settings_.string("backup_directory_custom");
    const QString folder =
        prompts().existing_directory(this, tr("Select Backup Folder"), stored.isEmpty() ? QDir::homePath() : stored);
    // An empty answer means the dialog was cancelled; nothing is stored or announced.
    if (folder.isEmpty())
        return;
    // Tested before anything is stored, so a refused folder leaves the earlier one in both the
    // settings and the label.
    if (!folder_accepts_files(folder, PERMISSION_TEST_FILE)) {
        prompts().critical(this, tr("Permission Error"),
                           tr("Please ensure this application has full read/write permission to the specified "
                              "folder."));
        return;
    }
    // Stored before changed is emitted, so a slot that reads the settings at once finds the new
    // folder.
    settings_.values["backup_directory_custom"] = folder;
    folder_label->setText(folder);
    emit changed();
}

void BackupSettingsColumn::write_into(ordered_json& values) const
{
    values["autosave_enabled"] = autosave_check->isChecked();
    values["keep_previous_save"] = previous_check->isChecked();
    values["incremental_backup_enabled"] = incremental_check->isChecked();
    values["autosave_inactivity_seconds"] = inactivity_spin->value();
    values["incremental_backup_count"] = count_spin->value();
    // With no entry selected currentData is invalid, and 5 minutes is written.
    values["autosave_interval_minutes"] = interval_combo->currentData().isValid() ? interval_combo->currentData().toInt() : 5;
    // The label comes from the table and not from the box, whose text may be translated and would
    // then not match in seconds_of_frequency. Row 1 writes "1 hour", read back as 3600; no
    // selection, -1, counts as row 0, "30 minutes".
    values["incremental_backup_frequency"] = FREQUENCY_OPTIONS[size_t(std::max(0, frequency_combo->currentIndex()))].label;
    // BackupSettings::from compares with exactly "custom"; any other word means the project's own
    // folder.
    values["backup_directory_mode"] = custom_folder_radio->isChecked() ? "custom" : "same";
    // A string already in the target is kept, even an empty one; only a missing or wrongly typed
    // entry is filled from the settings.
    if (!values.contains("backup_directory_custom") || !values["backup_directory_custom"].is_string())
        values["backup_directory_custom"] = settings_.string("backup_directory_custom").toStdString();
}

#include "moc_backup_settings_column.cpp"
