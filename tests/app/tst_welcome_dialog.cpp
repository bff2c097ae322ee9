// Objective: start-up shows the welcome dialog unless the writer turned it off; its list shows
// those of the first five recent projects that still exist, opens one on a double-click, and its
// buttons and check box do what they say.
#include "app/main_window.h"
#include "app/welcome_dialog.h"
#include "platform/json_text.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

// Builds a real main window over a fixture's program folder and checks what WelcomeDialog shows
// there and what it does to the session. init() gives each test, and each data row, a fresh
// fixture, and make_window() then writes the settings file and creates the window from it. Tests
// that need recent projects write recent.json before they construct the dialog. Signal spies are
// attached after make_window(), so that they count only what the step under test causes.
class tst_WelcomeDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void recent_list_data();
    void recent_list();
    void shown_at_startup_unless_turned_off_data();
    void shown_at_startup_unless_turned_off();
    void double_click_opens_a_recent_project();
    void new_project_starts_fresh();
    void check_box_saves_at_once();

private:
    void make_window(const QByteArray& settings = "{}");
    QString recent_file() const { return fixture_->program.path("recent.json"); }
    void write_recent(const QStringList& paths) const;

    // Declared before window_, so that even without cleanup() the window would be destroyed first,
    // while its fixture still exists.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WelcomeDialog::init() { fixture_ = std::make_unique<WindowFixture>(); }

void tst_WelcomeDialog::cleanup()
{
    // The window goes before the fixture that made it and whose folder holds its files.
    window_.reset();
    fixture_.reset();
}

void tst_WelcomeDialog::make_window(const QByteArray& settings)
{
    // Written before the window exists, so that the window starts with these settings; the default
    // "{}" stores no choice at all.
    fixture_->program.write("program/app_settings.json", settings);
    window_ = fixture_->make_window();
}

// Stores the paths as a JSON array in the given order. An empty list still writes a file holding
// an empty array, which is a different case from having no file.
void tst_WelcomeDialog::write_recent(const QStringList& paths) const
{
    ordered_json list = ordered_json::array();
    for (const QString& path : paths)
        list.push_back(path.toStdString());
    fixture_->program.write("recent.json", QByteArray::fromStdString(dumps(list)));
}

void tst_WelcomeDialog::recent_list_data()
{
    QTest::addColumn<int>("stored");      // -1: no file at all
    QTest::addColumn<int>("deleted");     // the index of a stored path whose file is gone, or -1
    QTest::addColumn<QStringList>("items");
    // The first five stored are p0 to p4; p1 is gone, so four remain. p5 exists but does not move
    // up to fill the gap.
    QTest::newRow("seven stored, the second deleted") << 7 << 1 << QStringList({"p0.tvl", "p2.tvl", "p3.tvl", "p4.tvl"});
    QTest::newRow("three stored") << 3 << -1 << QStringList({"p0.tvl", "p1.tvl", "p2.tvl"});
    QTest::newRow("empty list") << 0 << -1 << QStringList({"(No recent projects)"});
    QTest::newRow("no file") << -1 << -1 << QStringList({"(No recent projects)"});
}

void tst_WelcomeDialog::recent_list()
{
    QFETCH(int, stored);
    QFETCH(int, deleted);
    QFETCH(QStringList, items);
    QStringList paths;
    // With stored at 0 or -1 the loop does not run and paths stays empty. The content "x" is
    // enough, because these files are only listed and never opened.
    for (int i = 0; i < stored; ++i)
        paths.append(fixture_->program.write(QStringLiteral("projects/p%1.tvl").arg(i), "x"));
    // Only the file goes; its path stays in the list that is written next.
    if (deleted >= 0)
        QFile::remove(paths[deleted]);
    if (stored >= 0)
        write_recent(paths);
    make_window();
    WelcomeDialog dialog(*window_);
    QStringList shown;
    for (int i = 0; i < dialog.recent_list->count(); ++i)
        shown.append(dialog.recent_list->item(i)->text());
    QCOMPARE(shown, items);
    QCOMPARE(dialog.heading->text(), QStringLiteral("Recent Projects"));
    if (stored <= 0) {
        // The placeholder row has no flags at all, so it can be neither selected nor activated
        // like a project.
        QVERIFY(dialog.recent_list->item(0)->flags() == Qt::NoItemFlags);
        // A missing list is created empty.
        QFile file(recent_file());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(loads(file.readAll().toStdString()) == ordered_json::array());
    } else {
        // The row's text is the bare file name, while the full path travels in the user role.
        QCOMPARE(dialog.recent_list->item(0)->data(Qt::UserRole).toString(), paths[0]);
    }
}

void tst_WelcomeDialog::shown_at_startup_unless_turned_off_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("shown");
    QTest::newRow("first run") << QByteArray("{}") << true;
    QTest::newRow("turned off") << QByteArray(R"({"show_welcome_on_startup": false})") << false;
}

void tst_WelcomeDialog::shown_at_startup_unless_turned_off()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, shown);
    make_window(settings);
    QSignalSpy created(&window_->session(), &ProjectSession::project_created);
    bool welcome_shown = false;
    // The answer is queued only for the row that expects a dialog. A failed check inside the
    // lambda leaves just the lambda, so welcome_shown is set last and stays false unless every
    // check before it passed.
    if (shown)
        fixture_->prompts.dialog_answers.enqueue([&](QDialog& dialog) {
            auto* welcome = qobject_cast<WelcomeDialog*>(&dialog);
            QVERIFY(welcome);
            QVERIFY(welcome->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(welcome->size(), QSize(500, 500));
            welcome_shown = true;
        });
    window_->show_welcome_dialog();
    QCOMPARE(welcome_shown, shown);
    // Turned off, start-up lands in a fresh project without asking.
    QCOMPARE(created.count(), shown ? 0 : 1);
}

void tst_WelcomeDialog::double_click_opens_a_recent_project()
{
    make_window();
    const QString path = fixture_->program.path("projects/Novel.tvl");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // This test really loads the project, so it needs a valid file: a copy of the default project
    // under a new name.
    QVERIFY(QFile::copy(fixture_->program.path("program/default.tvl"), path));
    write_recent({path});
    WelcomeDialog dialog(*window_);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QListWidgetItem* item = dialog.recent_list->item(0);
    // Emitting the signal directly spares the test from showing the dialog and finding the row on
    // screen.
    emit dialog.recent_list->itemDoubleClicked(item);
    QCOMPARE(window_->session().project().file_path.value_or(QString()), path);
    // The project is already open at this point, but the dialog accepts only after a delay.
    // Stopping one millisecond short and then adding that one pins the delay exactly.
    fixture_->let_time_pass(std::chrono::milliseconds(WelcomeDialog::ACCEPT_AFTER_OPEN_MS - 1));
    QCOMPARE(accepted.count(), 0);
    fixture_->let_time_pass(std::chrono::milliseconds(1));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(window_->session().recent_projects().first(), path);
}

void tst_WelcomeDialog::new_project_starts_fresh()
{
    make_window();
    window_->session().undo_stack().push(new QUndoCommand(QStringLiteral("edit")));
    // The stack now holds one command but counts as clean. A count of 0 further down therefore
    // shows that the stack was emptied, not merely that it had no unsaved changes.
    window_->session().undo_stack().setClean();
    WelcomeDialog dialog(*window_);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy created(&window_->session(), &ProjectSession::project_created);
    dialog.new_button->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(created.count(), 1);
    QCOMPARE(window_->session().undo_stack().count(), 0);
    QVERIFY(!window_->session().project().file_path);
}

void tst_WelcomeDialog::check_box_saves_at_once()
{
    make_window();
    WelcomeDialog dialog(*window_);
    // The settings are "{}", so a missing key counts as switched on.
    QVERIFY(dialog.show_on_startup_check->isChecked());
    dialog.show_on_startup_check->click();
    // The fallback passed here is true, so a false result can only come from a stored value.
    QVERIFY(!window_->settings().flag("show_welcome_on_startup", true));
    // Read back from disk while the dialog is still open, which shows that saving does not wait
    // for it to close.
    QFile file(window_->settings().file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(bool(loads(file.readAll().toStdString())["show_welcome_on_startup"]), false);
}

TORVEL_TEST_MAIN(tst_WelcomeDialog)
#include "tst_welcome_dialog.moc"
