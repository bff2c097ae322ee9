// Objective: the Settings tab shows the window's settings, changes nothing on disk until Save
// Settings, asks before a tab click leaves unsaved changes, restores the factory settings into the
// very settings object the window uses, and refuses a compile folder it cannot write to.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/settings_columns.h"
#include "app/settings_widget.h"
#include "app/tool_palette.h"
#include "model/app_settings.h"
#include "platform/json_text.h"
#include "session/backup_settings_column.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "writer/writer_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// Drives a whole main window through its settings page and compares the places a setting lives:
// the page's controls, the settings object the window holds, and the JSON file on disk. Tests that
// need a window call open_settings_tab first; it fills the two members that settings_on_disk and
// click_tab then read. Qt Test runs cleanup after each data row, so no row sees the window or
// files of the one before. Answers to prompts are queued in the fixture before the click that
// raises them, and the fixture's list of shown prompts tells what was asked.
class tst_SettingsTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void cleanup();
    void nearest_entries_data();
    void nearest_entries();
    void controls_show_stored_values_data();
    void controls_show_stored_values();
    void leaving_with_unsaved_changes_asks_data();
    void leaving_with_unsaved_changes_asks();
    void save_writes_and_applies_live();
    void failed_save_is_reported();
    void restore_defaults_without_factory_file();
    void restore_defaults_refills_the_shared_settings();
    void compile_folder_data();
    void compile_folder();
    void columns_fit_the_window_width_data();
    void columns_fit_the_window_width();

private:
    // A window over `settings`, its Settings tab shown and built.
    SettingsWidget& open_settings_tab(const QByteArray& settings = "{}", bool built_in_background = false);
    // Reads the file anew on each call, so a test can compare before and after; a file that cannot
    // be opened gives a null value.
    ordered_json settings_on_disk() const;
    void click_tab(const QString& key);

    // Declared before window_, so that destruction in reverse order ends the window while the
    // fixture that made it still exists.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

// The window goes first because the fixture made it. Tests that never open a window pass through
// here too, where resetting an empty pointer does nothing.
void tst_SettingsTab::cleanup()
{
    window_.reset();
    fixture_.reset();
}

// The returned reference points into window_ and is good only until cleanup. The settings are
// written before the window is made, so that it starts from them.
SettingsWidget& tst_SettingsTab::open_settings_tab(const QByteArray& settings, bool built_in_background)
{
    fixture_ = std::make_unique<WindowFixture>();
    fixture_->program.write("program/app_settings.json", settings);
    window_ = fixture_->make_window();
    window_->resize(1366, 768);
    window_->show();
    // QVERIFY leaves by a plain return when it fails, which a function returning a reference
    // cannot contain; the lambda gives it a void function to return from. The two checks below are
    // wrapped for the same reason.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window_.get())); }();
    if (built_in_background) {
        // As the start-up trickle builds it: in slices, while another tab shows.
        auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window_->tab_page("settings"));
        [&] { QVERIFY(placeholder); }();
        // build_slice returns true while more remains to be built; events run between slices, as
        // they would in a window in use.
        while (placeholder->build_slice())
            QCoreApplication::processEvents();
    }
    window_->tabs()->setCurrentWidget(window_->tab_page("settings"));
    // The page is looked up by key on each try, since the placeholder under "settings" gives way
    // to the real widget; a pointer taken earlier could be the placeholder's.
    [&] { QTRY_VERIFY(qobject_cast<SettingsWidget*>(window_->tab_page("settings"))); }();
    QCoreApplication::processEvents();
    return *qobject_cast<SettingsWidget*>(window_->tab_page("settings"));
}

ordered_json tst_SettingsTab::settings_on_disk() const
{
    QFile file(window_->settings().file_path());
    return file.open(QIODevice::ReadOnly) ? loads(file.readAll().toStdString()) : ordered_json();
}

// Clicks the middle of the tab with the mouse, the way that raises the question about unsaved
// changes.
void tst_SettingsTab::click_tab(const QString& key)
{
    QTabBar* bar = window_->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window_->tabs()->indexOf(window_->tab_page(key))).center());
}

void tst_SettingsTab::nearest_entries_data()
{
    QTest::addColumn<QList<double>>("entries");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("index");
    const QList<double> widths{100, 200, 400, 600, 800, 1024, 1280, 1600, 1920, 2560, 3200, 4096};
    const QList<double> sizes{7, 8, 9, 10, 11, 12, 13, 14, 18, 24, 36};
    const QList<double> ratios{0.25, 0.33, 0.5, 0.67};
    // 700 lies 100 from both 600 and 800, and a tie goes to the earlier entry, index 3.
    QTest::newRow("width between two: the earlier") << widths << 700.0 << 3;
    QTest::newRow("width exact") << widths << 1024.0 << 5;
    QTest::newRow("width beyond the last") << widths << 9000.0 << 11;
    QTest::newRow("width below the first") << widths << 0.0 << 0;
    QTest::newRow("size between two: the earlier") << sizes << 16.0 << 7;
    // 17 is 3 away from 14 but only 1 from 18, so index 8; the row above, 16, is 2 from each and
    // stays at 7.
    QTest::newRow("size nearer the later") << sizes << 17.0 << 8;
    // 0.6 is 0.10 from 0.5 and 0.07 from 0.67, so the last entry wins.
    QTest::newRow("ratio") << ratios << 0.6 << 3;
    // An empty list has no nearest entry and gives -1, which callers must not use as an index.
    QTest::newRow("no entries") << QList<double>() << 1.0 << -1;
}

void tst_SettingsTab::nearest_entries()
{
    QFETCH(QList<double>, entries);
    QFETCH(double, value);
    QFETCH(int, index);
    QCOMPARE(nearest_entry_index(entries, value), index);
}

void tst_SettingsTab::controls_show_stored_values_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("image_width");
    QTest::addColumn<QString>("font_size");
    QTest::addColumn<QString>("default_tab");
    QTest::addColumn<QString>("unit_label");
    QTest::addColumn<int>("ui_font_size");
    // 700 and 16 are ties, shown as the lower 600 px and 14, while 30 is held to 18, the largest
    // size the spin box takes.
    QTest::newRow("stored between entries")
        << QByteArray(R"({"gallery_max_import_width": 700, "default_font_size": 16, "default_scene_tab": "Atlas",
                          "writing_unit_label": "Entry", "ui_font_size": 30})")
        << "600 px" << "14" << "Atlas" << "Entry" << 18;
    // Text where a number belongs, or a word the combo does not offer, falls back to a default.
    // The font size is left out of this row altogether and shows 12.
    QTest::newRow("values not offered")
        << QByteArray(R"({"gallery_max_import_width": "wide", "default_scene_tab": "Screenplay",
                          "writing_unit_label": "Beat", "ui_font_size": "big"})")
        << "800 px" << "12" << "Writer" << "Scene" << 10;
}

void tst_SettingsTab::controls_show_stored_values()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, image_width);
    QFETCH(QString, font_size);
    QFETCH(QString, default_tab);
    QFETCH(QString, unit_label);
    QFETCH(int, ui_font_size);
    SettingsWidget& page = open_settings_tab(settings);
    QCOMPARE(page.general_column->image_width_combo->currentText(), image_width);
    QCOMPARE(page.writer_column->font_size_combo->currentText(), font_size);
    QCOMPARE(page.general_column->default_tab_combo->currentText(), default_tab);
    QCOMPARE(page.general_column->label_combos[3]->currentText(), unit_label);
    QCOMPARE(page.general_column->ui_font_size_spin->value(), ui_font_size);
    // Showing 600 px for a stored 700 is not an edit: the page must open clean, or merely visiting
    // it would raise the question on leaving.
    QVERIFY(!page.is_dirty());
    QVERIFY(page.status_label->text().isEmpty());

    // Saving writes what the page shows, the unoffered word replaced by the first offered one.
    page.save_button->click();
    const ordered_json stored = settings_on_disk();
    QCOMPARE(to_qstring(stored["writing_unit_label"]), unit_label);
    // Takes the number before the space, "600 px" giving 600, so the stored 700 has become 600 by
    // saving a page nobody edited.
    QCOMPARE(int(stored["gallery_max_import_width"]), image_width.section(' ', 0, 0).toInt());
    QCOMPARE(int(stored["ui_font_size"]), ui_font_size);
}

void tst_SettingsTab::leaving_with_unsaved_changes_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("saved");
    // Only Cancel keeps the page in front. Discard and Save both leave it clean, and differ in
    // whether the file changes.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << false << false;
    QTest::newRow("save") << int(QMessageBox::Save) << false << true;
}

void tst_SettingsTab::leaving_with_unsaved_changes_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, stays);
    QFETCH(bool, saved);
    SettingsWidget& page = open_settings_tab();
    page.writer_column->all_tools_check->click();
    QVERIFY(page.is_dirty());
    QCOMPARE(page.status_label->text(), QStringLiteral("Unsaved changes"));
    // The fallback of false makes a missing key read the same as one stored as false.
    QCOMPARE(settings_on_disk().value("book_show_content_tools", false), false);  // nothing written while editing

    fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    click_tab("planner");
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Unsaved settings"));
    QCOMPARE(window_->tabs()->currentWidget() == &page, stays);
    QCOMPARE(page.is_dirty(), stays);
    QCOMPARE(settings_on_disk().value("book_show_content_tools", false), saved);
    // The controls keep what the writer chose whatever the answer.
    QVERIFY(page.writer_column->all_tools_check->isChecked());

    // Once clean, leaving asks nothing.
    if (!stays) {
        // Goes back without a click, then leaves by one. No answer is queued for this, and the
        // count of prompts must stay at the one from the first leaving.
        window_->tabs()->setCurrentWidget(&page);
        click_tab("writer");
        QCOMPARE(fixture_->prompts.shown.size(), 1);
        QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));
    }
}

void tst_SettingsTab::save_writes_and_applies_live()
{
    SettingsWidget& page = open_settings_tab();
    page.general_column->startup_checks[2]->setChecked(false);  // Tabs
    page.general_column->startup_checks[0]->setChecked(false);  // Toolbar
    page.writer_column->zoom_spin->setValue(150);
    page.writer_column->spell_check->setChecked(true);
    // The spin box works in percent and the file in ratios: 77 is stored as 0.77. The focus combo
    // likewise stores a ratio, its index 1 giving 0.33.
    page.writer_column->trigger_spin->setValue(77);
    page.writer_column->focus_combo->setCurrentIndex(1);
    page.backup_column->autosave_check->setChecked(true);
    page.general_column->serif_radio->setChecked(false);
    page.general_column->sans_radio->setChecked(true);
    QVERIFY(!window_->settings().flag("autosave_enabled", false));  // nothing reaches the settings before Save

    page.save_button->click();
    QVERIFY(!page.is_dirty());
    QCOMPARE(page.status_label->text(), QStringLiteral("Settings saved — restart to apply all changes."));
    const ordered_json stored = settings_on_disk();
    QCOMPARE(bool(stored["show_tabs"]), false);
    QCOMPARE(int(stored["default_zoom_level"]), 150);
    QCOMPARE(double(stored["writer_snap_trigger_ratio"]), 0.77);
    QCOMPARE(double(stored["writer_scroll_target_ratio"]), 0.33);
    QCOMPARE(to_qstring(stored["ui_font_role"]), QStringLiteral("sans"));
    QCOMPARE(bool(stored["autosave_enabled"]), true);
    // The cheap ones are live at once; the window's settings are the ones saved.
    QVERIFY(window_->tabs()->tabBar()->isHidden());
    // isHidden asks about the widget's own state, not whether its parents are visible, so the
    // palette cannot pass merely because another tab is in front.
    QVERIFY(window_->tool_palette().isHidden());
    QCOMPARE(window_->components().writer.zoom_level(), 150);
    QVERIFY(window_->components().writer.spell_check_enabled());
    QVERIFY(window_->settings().flag("autosave_enabled", false));
}

void tst_SettingsTab::failed_save_is_reported()
{
    SettingsWidget& page = open_settings_tab();
    // A folder where the settings file should be: the file cannot be written.
    QFile::remove(window_->settings().file_path());
    // The file has to be removed first, since mkpath cannot make a folder where a file of that
    // name exists.
    QVERIFY(QDir().mkpath(window_->settings().file_path()));
    page.writer_column->all_tools_check->click();
    page.save_button->click();
    QVERIFY(page.status_label->text().startsWith("Save failed: "));
    // A failed save must leave the page dirty, so that leaving it still asks and the edit is not
    // lost unnoticed.
    QVERIFY(page.is_dirty());
}

void tst_SettingsTab::restore_defaults_without_factory_file()
{
    SettingsWidget& page = open_settings_tab(R"({"words_per_page": 300})");
    const ordered_json before = settings_on_disk();
    // No answer is queued: without a factory file the warning is the only prompt, and the question
    // about restoring is never reached.
    page.restore_button->click();
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().kind, QStringLiteral("warning"));
    QCOMPARE(fixture_->prompts.shown.first().text,
             QStringLiteral("Couldn't find default_settings.json next to the app. Nothing was changed."));
    QVERIFY(settings_on_disk() == before);
}

void tst_SettingsTab::restore_defaults_refills_the_shared_settings()
{
    SettingsWidget& page = open_settings_tab(R"({"words_per_page": 300, "lines_per_screenplay_page": 60})");
    // Written after the page is built, so the restore has to read the file when the button is
    // clicked.
    fixture_->program.write("program/default_settings.json", R"({"words_per_page": 222, "theme": "Light"})");
    page.writer_column->lines_per_page_spin->setValue(45);
    QVERIFY(page.is_dirty());

    // Refusing must leave the shared settings as they were, at 300 words per page.
    fixture_->prompts.answers.enqueue(QMessageBox::No);
    page.restore_button->click();
    QCOMPARE(window_->settings().integer("words_per_page", 0), 300);

    fixture_->prompts.answers.enqueue(QMessageBox::Yes);
    page.restore_button->click();
    QVERIFY(fixture_->prompts.shown.last().text.startsWith("This will restore all settings to the factory defaults."));
    // The restore clears the unsaved mark even though the edited 45 is still in its control.
    QVERIFY(!page.is_dirty());
    QCOMPARE(page.status_label->text(), QStringLiteral("Defaults restored — restart the app to apply all changes."));
    QCOMPARE(int(settings_on_disk()["words_per_page"]), 222);
    // The window's own settings object now holds the factory values.
    QCOMPARE(window_->settings().integer("words_per_page", 0), 222);
    QCOMPARE(window_->settings().string("theme"), QStringLiteral("Light"));

    // The page still shows what it showed; a Save without a restart writes that.
    page.save_button->click();
    // The file goes from 222 back to the 300 the page was opened with, and the 45 typed before the
    // restore is written along with it.
    QCOMPARE(int(settings_on_disk()["words_per_page"]), 300);
    QCOMPARE(int(settings_on_disk()["lines_per_screenplay_page"]), 45);
}

void tst_SettingsTab::compile_folder_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable") << true;
    QTest::newRow("cannot be written") << false;
}

void tst_SettingsTab::compile_folder()
{
    QFETCH(bool, writable);
    SettingsWidget& page = open_settings_tab();
    // The second path lies under folders this test does not create, so writing there fails.
    const QString folder = fixture_->program.path(writable ? "home" : "home/gone/away");
    // Nothing chosen yet: the folder publishing uses by default, in the data folder.
    const QString default_folder = default_compile_directory(window_->settings().file_path());
    QCOMPARE(QFileInfo(default_folder).absolutePath(), QFileInfo(window_->settings().file_path()).absolutePath());
    QCOMPARE(page.writer_column->compile_folder_label->text(), default_folder + QStringLiteral(" (default)"));
    fixture_->prompts.file_names.enqueue(folder);
    page.writer_column->compile_choose_button->click();
    // The first prompt recorded is the folder chooser, whose text is the folder it opens at; a
    // refusal adds the error after it, hence last() below.
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Select Compile Directory"));
    QCOMPARE(fixture_->prompts.shown.first().text, default_folder);
    if (!writable) {
        QCOMPARE(fixture_->prompts.shown.last().title, QStringLiteral("Permission Error"));
        QCOMPARE(window_->settings().string("compile_directory"), QString());
        QCOMPARE(page.writer_column->compile_folder_label->text(), default_folder + QStringLiteral(" (default)"));
        QVERIFY(!page.is_dirty());
        return;
    }
    // The file used to try out the folder must be gone again once the folder is accepted.
    QVERIFY(!QFileInfo::exists(folder + "/.torvel_permission_test"));
    // Unlike the other controls, the chosen folder reaches the shared settings at once, before
    // Save; the page is marked dirty because the file does not have it yet.
    QCOMPARE(window_->settings().string("compile_directory"), folder);
    QCOMPARE(page.writer_column->compile_folder_label->text(), folder);
    QVERIFY(page.is_dirty());

    // Discarding on the way out keeps the folder in the settings; the next save by anyone writes it.
    fixture_->prompts.answers.enqueue(QMessageBox::Discard);
    click_tab("writer");
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));
    QCOMPARE(window_->settings().string("compile_directory"), folder);
    QVERIFY(window_->settings().save());
    QCOMPARE(to_qstring(settings_on_disk()["compile_directory"]), folder);
}

void tst_SettingsTab::columns_fit_the_window_width_data()
{
    QTest::addColumn<int>("window_width");
    QTest::addColumn<bool>("built_in_background");
    QTest::addColumn<bool>("side_by_side");
    QTest::newRow("a laptop screen") << 1366 << false << false;
    QTest::newRow("a laptop screen, page built in the background") << 1366 << true << false;
    QTest::newRow("a wide screen") << 2400 << false << true;
}

void tst_SettingsTab::columns_fit_the_window_width()
{
    QFETCH(int, window_width);
    QFETCH(bool, built_in_background);
    QFETCH(bool, side_by_side);
    SettingsWidget& page = open_settings_tab("{}", built_in_background);
    // The page is built at 1366 wide and resized afterwards, so the wide row also shows that the
    // columns rearrange on a resize.
    window_->resize(window_width, 768);
    QCoreApplication::processEvents();
    // Equal tops mean the two columns share a row. Retried, because the layout may settle only
    // after further events.
    QTRY_COMPARE(page.backup_column->y() == page.general_column->y(), side_by_side);
    if (!side_by_side)
        QCOMPARE(page.backup_column->x(), page.general_column->x());
    // Every column is reachable without scrolling sideways.
    QCOMPARE(page.findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
}

TORVEL_TEST_MAIN(tst_SettingsTab)
#include "tst_settings_tab.moc"
