// Objective: the Settings tab's autosave and backup column shows the stored settings (odd stored
// values as their defaults), enables what depends on a choice only while it is chosen, announces
// every change, writes its nine keys back, and stores a custom folder only when it can be
// written to.
#include "model/app_settings.h"
#include "platform/file_faults.h"
#include "platform/json_text.h"
#include "session/backup_settings_column.h"
#include "support/program_fixture.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <optional>

// Each test builds the settings column on freshly loaded settings, works its controls directly and
// checks what it shows, announces and stores. Two routes lead back to the settings: write_into
// fills a JSON object with all the column's values, while a folder picked with the button is
// stored at once. The folder dialog and messages are answered and recorded by the fixture, so
// expected answers must be queued before the click that asks for them.
class tst_BackupSettingsColumn : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shows_and_writes_back_data();
    void shows_and_writes_back();
    void choices_enable_what_depends_on_them();
    void choosing_a_folder_data();
    void choosing_a_folder();

private:
    std::unique_ptr<ProgramFixture> fixture_;
    std::optional<AppSettings> settings_;
};

void tst_BackupSettingsColumn::init()
{
    fixture_ = std::make_unique<ProgramFixture>();
    settings_.emplace(AppSettings::for_data_folder());
    settings_->load();
}

void tst_BackupSettingsColumn::cleanup()
{
    // The settings go before the fixture they were loaded under. The columns are locals of their
    // tests and are gone by then.
    settings_.reset();
    fixture_.reset();
}

// Expected texts are compact JSON with sorted keys, to match the dump in the test. In "odd values"
// an interval of 7, the frequency "fortnight" and the text "x" fall back to 5, "1 day" and 5, but
// the count of 99 is limited to 10 instead of returning to its default of 3.
void tst_BackupSettingsColumn::shows_and_writes_back_data()
{
    QTest::addColumn<QString>("stored");  // JSON merged into the settings
    QTest::addColumn<QString>("shown");   // the choices' texts and the folder label
    QTest::addColumn<QString>("written");
    QTest::newRow("defaults") << "{}" << "5 minutes|1 day|No folder selected"
                              << R"({"autosave_enabled":false,"autosave_inactivity_seconds":5,)"
                                 R"("autosave_interval_minutes":5,"backup_directory_custom":"",)"
                                 R"("backup_directory_mode":"same","incremental_backup_count":3,)"
                                 R"("incremental_backup_enabled":false,"incremental_backup_frequency":"1 day",)"
                                 R"("keep_previous_save":false})";
    QTest::newRow("chosen") << R"({"autosave_enabled":true,"autosave_inactivity_seconds":30,)"
                               R"("autosave_interval_minutes":15,"backup_directory_custom":"/backups",)"
                               R"("backup_directory_mode":"custom","incremental_backup_count":7,)"
                               R"("incremental_backup_enabled":true,"incremental_backup_frequency":"1 week",)"
                               R"("keep_previous_save":true})"
                            << "15 minutes|1 week|/backups"
                            << R"({"autosave_enabled":true,"autosave_inactivity_seconds":30,)"
                               R"("autosave_interval_minutes":15,"backup_directory_custom":"/backups",)"
                               R"("backup_directory_mode":"custom","incremental_backup_count":7,)"
                               R"("incremental_backup_enabled":true,"incremental_backup_frequency":"1 week",)"
                               R"("keep_previous_save":true})";
    QTest::newRow("odd values") << R"({"autosave_interval_minutes":7,"incremental_backup_count":99,)"
                                   R"("incremental_backup_frequency":"fortnight","autosave_inactivity_seconds":"x"})"
                                << "5 minutes|1 day|No folder selected"
                                << R"({"autosave_enabled":false,"autosave_inactivity_seconds":5,)"
                                   R"("autosave_interval_minutes":5,"backup_directory_custom":"",)"
                                   R"("backup_directory_mode":"same","incremental_backup_count":10,)"
                                   R"("incremental_backup_enabled":false,"incremental_backup_frequency":"1 day",)"
                                   R"("keep_previous_save":false})";
}

void tst_BackupSettingsColumn::shows_and_writes_back()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    // Merges over the loaded settings: keys that the row leaves out keep their defaults, so "{}"
    // tests the defaults alone.
    settings_->values.update(loads(stored.toStdString()));
    BackupSettingsColumn column(*settings_);
    QCOMPARE(QStringList({column.interval_combo->currentText(), column.frequency_combo->currentText(),
                          column.folder_label->text()})
                 .join('|'),
             shown);
    // Starts empty, so the object holds just what the column writes. As the whole text is
    // compared, a missing key or an extra one fails the test.
    ordered_json values = ordered_json::object();
    column.write_into(values);
    QCOMPARE(QString::fromStdString(dumps(values, {.item_separator = ",", .key_separator = ":", .sort_keys = true})),
             written);
}

void tst_BackupSettingsColumn::choices_enable_what_depends_on_them()
{
    BackupSettingsColumn column(*settings_);
    column.show();
    // Connected after the column is built, so signals sent while it fills its controls are not
    // counted.
    QSignalSpy changed(&column, &BackupSettingsColumn::changed);
    QVERIFY(!column.count_spin->isEnabled() && !column.frequency_combo->isEnabled());
    QVERIFY(!column.folder_label->isEnabled() && !column.choose_button->isEnabled());
    column.incremental_check->setChecked(true);
    QVERIFY(column.count_spin->isEnabled() && column.frequency_combo->isEnabled());
    column.custom_folder_radio->setChecked(true);
    QVERIFY(column.folder_label->isEnabled() && column.choose_button->isEnabled());
    // Taken as a base, so that the check further down counts only the signals of the seven
    // controls changed after it.
    const int after_choices = int(changed.count());
    QVERIFY(after_choices >= 2);

    // Every other control announces its change too.
    column.autosave_check->setChecked(true);
    column.previous_check->setChecked(true);
    // A control announces only a real change, so the values must differ from the defaults: 9
    // against 5 here, 4 against 3 for the count. Likewise the combos must not start on their first
    // entry.
    column.inactivity_spin->setValue(9);
    column.count_spin->setValue(4);
    column.interval_combo->setCurrentIndex(0);
    column.frequency_combo->setCurrentIndex(0);
    column.same_folder_radio->setChecked(true);
    // At least seven, not exactly: changing the folder choice switches two radio buttons, and the
    // count leaves room for more than one signal.
    QVERIFY(changed.count() >= after_choices + 7);
    // Going back to the same folder must disable the button again, not only enable it on the way
    // in.
    QVERIFY(!column.choose_button->isEnabled());
}

void tst_BackupSettingsColumn::choosing_a_folder_data()
{
    QTest::addColumn<QString>("choice");  // relative to the program folder; empty: cancelled
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a folder that can hold backups") << "backups" << true << true;
    QTest::newRow("a folder that cannot") << "locked" << false << false;
    QTest::newRow("cancelled") << QString() << true << false;
}

void tst_BackupSettingsColumn::choosing_a_folder()
{
    QFETCH(QString, choice);
    QFETCH(bool, writable);
    QFETCH(bool, stored);
    // An empty answer from the folder dialog stands for a cancelled one.
    const QString folder = choice.isEmpty() ? QString() : fixture_->program.path(choice);
    // The locked folder is created too, so its refusal comes from failed writing and not from a
    // missing folder.
    if (!folder.isEmpty())
        QVERIFY(QDir().mkpath(folder));
    // Held in the test's scope so that the fault is still in force at the click; it is set up only
    // after the folder has been made.
    std::optional<FileFault> locked;
    if (!writable)
        locked.emplace(fail_opens_under(folder));

    // Must be set before the column is built: the button is enabled only for a custom folder, and
    // click() on a disabled button does nothing.
    settings_->values["backup_directory_mode"] = "custom";
    BackupSettingsColumn column(*settings_);
    QSignalSpy changed(&column, &BackupSettingsColumn::changed);
    fixture_->prompts.file_names.enqueue(folder);
    column.choose_button->click();
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Select Backup Folder"));
    // Checked without calling write_into: an accepted folder goes into the settings at once, while
    // a refused or cancelled one leaves the stored value empty.
    QCOMPARE(settings_->string("backup_directory_custom"), stored ? folder : QString());
    QCOMPARE(column.folder_label->text(), stored ? folder : QStringLiteral("No folder selected"));
    QCOMPARE(changed.count(), stored ? 1 : 0);
    // Only the folder that cannot be written to brings up the error; cancelling is silent.
    QCOMPARE(fixture_->prompts.titles().contains("Permission Error"), !writable);
    // The file used to try out the folder must not stay behind, whether the attempt succeeded or
    // failed.
    if (!folder.isEmpty())
        QVERIFY(!QFileInfo::exists(folder + "/.torvel_backup_permission_test"));
}

TORVEL_TEST_MAIN(tst_BackupSettingsColumn)
#include "tst_backup_settings_column.moc"
