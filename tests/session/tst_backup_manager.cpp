// Objective: autosave and backups keep the writer's work without being felt: the autosave fires
// through the project's ordinary save once the interval and the idle time have passed (across
// midnight too), never for a project without a file and never while a modal dialog is up; the
// previous save and the incremental backups rotate as the writer expects, skip identical content,
// survive an unusable state file, and a save killed at any moment leaves the project file and
// every backup readable.
#include "model/app_settings.h"
#include "model/project_container.h"
#include "session/backup_files.h"
#include "session/backup_manager.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/fixture_file.h"
#include "support/program_fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// Every test starts from a fresh fixture and freshly loaded settings, changes the settings it
// needs, and only then builds the session and, where saves should trigger backups by themselves,
// the manager. Time is the fixture's simulated clock: tests advance it and wait for the save to
// finish. Results are judged from the files on disk, through the marker text stored in the first
// scene. Tests without a manager call the backup steps by hand, and one test runs this same
// executable again as a child process to kill it.
class tst_BackupManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void autosave_ticks_data();
    void autosave_ticks();
    void modal_dialog_holds_the_autosave();
    void autosave_stores_pending_edits_first();
    void previous_save_keeps_the_save_before();
    void slots_rotate_with_three_kept();
    void identical_content_makes_no_backup();
    void lowering_the_count_deletes_surplus_slots();
    void unusable_state_file_data();
    void unusable_state_file();
    void killed_autosave_leaves_every_file_readable();
    // Not a test of its own: the child process the test above kills.
    void autosave_until_killed();

private:
    void make_session(const QString& file_name = "novel.tvl");
    void make_manager();
    // Saves with the first scene holding `marker`, at the clock's time.
    void save_with(const QString& marker);
    // The first scene's text in the project file at `path`.
    static QString marker_in(const QString& path);
    // Needs a project that has a file: after make_session with an empty name the optional is empty
    // and must not be dereferenced.
    QString path() const { return *session_->project().file_path; }
    // Built anew on each call, so a setting changed or a clock advanced in mid-test counts from
    // the next call on.
    BackupFiles files() const { return BackupFiles(BackupSettings::from(*settings_), fixture_->clock.now()); }

    std::unique_ptr<ProgramFixture> fixture_;
    std::optional<AppSettings> settings_;
    std::unique_ptr<ProjectSession> session_;
    std::unique_ptr<BackupManager> manager_;
    // Written only by autosave_ticks, once for each simulated keystroke; the manager reads it
    // through the callback passed in make_manager.
    QTime last_activity_;
};

namespace {

// Hands the parent's folder to the child process. In an ordinary run it is unset, which is how
// autosave_until_killed knows to skip itself.
constexpr const char* CHILD_FOLDER_VARIABLE = "TORVEL_BACKUP_CHILD_FOLDER";

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void tst_BackupManager::initTestCase() { configure_test_core_keys(); }

void tst_BackupManager::init()
{
    fixture_ = std::make_unique<ProgramFixture>();
    settings_.emplace(AppSettings::for_data_folder());
    settings_->load();
}

void tst_BackupManager::cleanup()
{
    // Reverse order of creation: the manager was given the session and the settings, and the
    // session the settings, so each goes before what it was built on. Resetting a pointer that a
    // test never filled does nothing.
    manager_.reset();
    session_.reset();
    settings_.reset();
    fixture_.reset();
}

// An empty `file_name` leaves the project without a file, as one that was never saved. The recent
// projects list is kept in the fixture's folder.
void tst_BackupManager::make_session(const QString& file_name)
{
    session_ = std::make_unique<ProjectSession>(*settings_, nullptr);
    session_->set_recent_projects_file(fixture_->program.path("recent.json"));
    if (!file_name.isEmpty())
        session_->project().file_path = fixture_->program.path(file_name);
}

void tst_BackupManager::make_manager()
{
    // The callback returns the member's value at the moment it is called, so keystrokes simulated
    // after start() are seen too.
    manager_ = std::make_unique<BackupManager>(*settings_, *session_, [this] { return last_activity_; });
    manager_->start();
}

// A failed QVERIFY in here returns from this helper only: the test is marked as failed, but the
// calling function runs on.
void tst_BackupManager::save_with(const QString& marker)
{
    session_->project().get_flat_scenes().first()->store_text(SceneTextKind::Book, 1, marker);
    session_->mark_project_changed();
    QVERIFY(session_->save_project());
}

QString tst_BackupManager::marker_in(const QString& path)
{
    // From the record itself: a file the killed child sealed with its own keys opens all the same.
    const ordered_json record = read_project_file(path).record;
    // The same scene that save_with fills: the first one of the first chapter, act and book.
    return to_qstring(record["books"][0]["acts"][0]["chapters"][0]["scenes"][0]["content"]);
}

// The interval is 5 minutes in every row, hence 300 seconds. With typing for 360 seconds the last
// keystroke falls at second 359, and 5 idle seconds later gives 364. With typing for 100 seconds
// the idle time is over by 104, so the interval decides again. From 23:58 the 300 seconds end at
// 00:03 of the next day.
void tst_BackupManager::autosave_ticks_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("has_file");
    QTest::addColumn<int>("inactivity");
    QTest::addColumn<int>("typing_for");  // seconds of a keystroke every second from the start
    QTest::addColumn<int>("first_autosave");  // seconds after the start; -1 for none in 20 minutes
    QTest::newRow("after the interval") << QTime(9, 0) << true << true << 5 << 0 << 300;
    QTest::newRow("across midnight") << QTime(23, 58) << true << true << 5 << 0 << 300;
    QTest::newRow("never saved project") << QTime(9, 0) << true << false << 5 << 0 << -1;
    QTest::newRow("autosave off") << QTime(9, 0) << false << true << 5 << 0 << -1;
    QTest::newRow("waits for the writer to pause") << QTime(9, 0) << true << true << 5 << 360 << 364;
    QTest::newRow("typing stopped long before") << QTime(9, 0) << true << true << 5 << 100 << 300;
    QTest::newRow("no idle time: saves while typing") << QTime(9, 0) << true << true << 0 << 600 << 300;
}

void tst_BackupManager::autosave_ticks()
{
    QFETCH(QTime, start);
    QFETCH(bool, enabled);
    QFETCH(bool, has_file);
    QFETCH(int, inactivity);
    QFETCH(int, typing_for);
    QFETCH(int, first_autosave);
    // The clock is only moved forward. A start earlier in the day than now gives a negative
    // distance, so a day in milliseconds is added: from 10:00 to 9:00 is -3,600,000 + 86,400,000,
    // or 23 hours ahead.
    fixture_->clock.advance(std::chrono::milliseconds(fixture_->clock.now().time().msecsTo(start)
                                                      + (start < fixture_->clock.now().time() ? 86'400'000 : 0)));
    QCOMPARE(fixture_->clock.now().time(), start);
    settings_->values["autosave_enabled"] = enabled;
    settings_->values["autosave_interval_minutes"] = 5;
    settings_->values["autosave_inactivity_seconds"] = inactivity;
    make_session(has_file ? "novel.tvl" : QString());
    make_manager();
    QSignalSpy saved(session_.get(), &ProjectSession::project_saved);

    int autosaved_at = -1;
    // Steps through at most 20 simulated minutes and stops at the first save. The keystroke is
    // recorded before the second passes, so typing for 360 seconds means keystrokes at seconds 0
    // to 359.
    for (int second = 0; second < 20 * 60 && autosaved_at < 0; ++second) {
        if (second < typing_for)
            last_activity_ = fixture_->clock.now().time();
        fixture_->let_time_pass(std::chrono::seconds(1));
        // Lets a save that began in this second finish before the check, so it is counted for the
        // second in which it started. That second has already passed, hence the `second + 1`
        // below.
        session_->wait_for_save();
        if (!saved.isEmpty())
            autosaved_at = second + 1;
    }
    QCOMPARE(autosaved_at, first_autosave);
    // Rows that expect no autosave include the project without a file, for which path() must not
    // be called.
    if (first_autosave >= 0) {
        QCOMPARE(saved.first().first().toString(), path());
        QVERIFY(is_container_file(path()));
        // An autosave must never interrupt the writer with a question or a message.
        QVERIFY(fixture_->prompts.shown.isEmpty());
    }
}

void tst_BackupManager::modal_dialog_holds_the_autosave()
{
    settings_->values["autosave_enabled"] = true;
    // With no idle time asked for, the dialog is the only thing left that can hold the autosave
    // back.
    settings_->values["autosave_inactivity_seconds"] = 0;
    make_session();
    make_manager();
    QSignalSpy saved(session_.get(), &ProjectSession::project_saved);
    // As after "Discard" in Open: the file dialog is up over changes the writer gave up.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // Without an active modal widget the checks below would prove nothing about the dialog.
    QVERIFY(QApplication::activeModalWidget());
    // Twice the default interval of 5 minutes, so an autosave is well overdue when the dialog
    // closes.
    fixture_->let_time_pass(std::chrono::minutes(10));
    QVERIFY(!session_->save_running());
    QCOMPARE(saved.count(), 0);

    dialog.close();
    // One second is enough: the overdue autosave comes right after the dialog closes instead of
    // waiting out a new interval, and it comes once, not once for each interval missed.
    fixture_->let_time_pass(std::chrono::seconds(1));
    session_->wait_for_save();
    QCOMPARE(saved.count(), 1);
}

void tst_BackupManager::autosave_stores_pending_edits_first()
{
    settings_->values["autosave_enabled"] = true;
    settings_->values["autosave_inactivity_seconds"] = 0;
    make_session();
    make_manager();
    // A store still waiting, as the Writer's debounce has one: the autosave runs it first, and
    // the project it wrote counts as saved.
    session_->register_pending_edit_flush([this] {
        // Nothing is changed or marked until the flush runs, so finding "typed" in the file shows
        // that the flush came before the project was written.
        session_->project().get_flat_scenes().first()->store_text(SceneTextKind::Book, 1, "typed");
        session_->mark_project_changed();
    });
    fixture_->let_time_pass(std::chrono::minutes(5));
    session_->wait_for_save();
    QCOMPARE(marker_in(path()), QStringLiteral("typed"));
    // The flush marked the project as changed during the autosave itself, and the finished save
    // must clear that mark as well.
    QVERIFY(!session_->_is_project_dirty());
}

void tst_BackupManager::previous_save_keeps_the_save_before()
{
    settings_->values["keep_previous_save"] = true;
    make_session();
    make_manager();
    const QString previous = files().previous_path(path());
    QCOMPARE(previous, fixture_->program.path("novel-previous.TVB"));

    save_with("first");
    QVERIFY(!QFileInfo::exists(previous));  // a first save has nothing before it
    const QDateTime first_saved = QFileInfo(path()).lastModified().addSecs(-3600);
    // Set an hour back before the second save, so that a copy stamped with the present time could
    // not pass for one that kept its source's time.
    set_fixture_file_time(path(), first_saved);
    save_with("second");
    QCOMPARE(marker_in(previous), QStringLiteral("first"));
    QCOMPARE(QFileInfo(previous).lastModified(), first_saved);  // the copy keeps the time of what it copied
    // Only one earlier save is kept: "second" takes the place of "first" in the previous file.
    save_with("third");
    QCOMPARE(marker_in(previous), QStringLiteral("second"));
    QCOMPARE(marker_in(path()), QStringLiteral("third"));
}

void tst_BackupManager::slots_rotate_with_three_kept()
{
    settings_->values["incremental_backup_enabled"] = true;
    settings_->values["incremental_backup_count"] = 3;
    settings_->values["incremental_backup_frequency"] = "30 minutes";
    make_session();
    make_manager();
    // Lists the marker of every possible slot, with an empty string for a missing file, and trims
    // only the empty ones at the end. A gap therefore still shows: with slots 1 and 3 filled the
    // list is "a", "", "c".
    const auto slot_markers = [this] {
        QStringList markers;
        for (int slot = 1; slot <= MAX_INCREMENTAL_BACKUPS; ++slot) {
            const QString slot_file = files().slot_path(path(), slot);
            markers.append(QFileInfo::exists(slot_file) ? marker_in(slot_file) : QString());
        }
        while (!markers.isEmpty() && markers.last().isEmpty())
            markers.removeLast();
        return markers;
    };
    const QString state = files().state_path(path());
    QCOMPARE(state, fixture_->program.path("novel.tvl.backupstate"));

    save_with("save 1");
    QCOMPARE(slot_markers(), QStringList{"save 1"});
    // Kept to tell later whether a save rewrote the state file.
    const QByteArray first_state = read_bytes(fixture_->program.path("novel.tvl.backupstate"));
    QVERIFY(first_state.contains("\"last_backup_iso\""));
    QVERIFY(first_state.contains("+00:00"));

    // Ten minutes is less than the frequency of 30, so this save makes no backup and must leave
    // the state file byte for byte as it was; a rewritten time would keep pushing the next backup
    // back.
    fixture_->clock.advance(std::chrono::minutes(10));
    save_with("ten minutes later");
    QCOMPARE(slot_markers(), QStringList{"save 1"});
    QCOMPARE(read_bytes(fixture_->program.path("novel.tvl.backupstate")), first_state);

    // Counted from the backup of "save 1", "save 2" comes after 40 minutes and the others after
    // exactly 30, which already counts as due. The slots grow to 1, 2, 3; then "save 4" drops
    // "save 1" and the rest move down by one.
    for (const QString marker : {"save 2", "save 3", "save 4"}) {
        fixture_->clock.advance(std::chrono::minutes(30));
        save_with(marker);
    }
    // The oldest went first, and the newest has the highest number.
    QCOMPARE(slot_markers(), QStringList({"save 2", "save 3", "save 4"}));
    QVERIFY(read_bytes(fixture_->program.path("novel.tvl.backupstate")) != first_state);
    // Temporary names from copying and rotating must be gone once a save is done.
    const QStringList leftovers = QDir(fixture_->program.path("")).entryList({"*.partial", "*-backup-new*"});
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(',')));
}

void tst_BackupManager::identical_content_makes_no_backup()
{
    settings_->values["keep_previous_save"] = true;
    settings_->values["incremental_backup_enabled"] = true;
    settings_->values["incremental_backup_frequency"] = "30 minutes";
    make_session();
    // No manager exists in this test, so this save makes no backups of its own. QFile::copy
    // refuses an existing target, so the copies below also depend on that.
    save_with("kept");
    // Backups that already hold these very bytes, the state an hour old.
    const BackupFiles backups = files();
    QVERIFY(QFile::copy(path(), backups.previous_path(path())));
    QVERIFY(QFile::copy(path(), backups.slot_path(path(), 1)));
    const QString state = backups.state_path(path());
    fixture_->program.write("novel.tvl.backupstate", R"({"last_backup_iso": "2024-03-01T07:00:00.000000+00:00"})");
    // An hour back, so that a rewrite would show in the modification times.
    const QDateTime state_time = QFileInfo(state).lastModified().addSecs(-3600);
    const QDateTime previous_time = QFileInfo(backups.previous_path(path())).lastModified().addSecs(-3600);
    set_fixture_file_time(state, state_time);
    set_fixture_file_time(backups.previous_path(path()), previous_time);

    // Called by hand in the order of a real save: the first before the file is replaced, the
    // second after it is written. The frequency would allow a new backup, so only the identical
    // content can prevent one.
    files().on_save_replacing(path());
    files().on_save_completed(path());
    QVERIFY(!QFileInfo::exists(backups.slot_path(path(), 2)));
    QCOMPARE(read_bytes(fixture_->program.path("novel.tvl.backupstate")),
             QByteArray(R"({"last_backup_iso": "2024-03-01T07:00:00.000000+00:00"})"));
    QCOMPARE(QFileInfo(state).lastModified(), state_time);
    QCOMPARE(QFileInfo(backups.previous_path(path())).lastModified(), previous_time);
    QVERIFY(BackupFiles::files_identical(path(), backups.slot_path(path(), 1)));

    // One changed byte is no longer identical.
    QFile slot(backups.slot_path(path(), 1));
    QVERIFY(slot.open(QIODevice::ReadWrite));
    slot.seek(slot.size() - 1);
    const char last = slot.read(1).at(0);
    slot.seek(slot.size() - 1);
    // Flipping the lowest bit of the last byte always gives a different byte and keeps the size,
    // so only a comparison of the content up to its end can notice. The second seek is needed
    // because the read moved the position.
    slot.write(QByteArray(1, char(last ^ 1)));
    slot.close();
    QVERIFY(!BackupFiles::files_identical(path(), backups.slot_path(path(), 1)));
    // A file that is missing counts as different, not as an error.
    QVERIFY(!BackupFiles::files_identical(path(), fixture_->program.path("missing.TVB")));
}

void tst_BackupManager::lowering_the_count_deletes_surplus_slots()
{
    settings_->values["incremental_backup_enabled"] = true;
    settings_->values["incremental_backup_count"] = 5;
    settings_->values["incremental_backup_frequency"] = "30 minutes";
    make_session();
    make_manager();
    // Each save comes 30 minutes after the one before, so each is due for a backup and the five
    // slots fill in order.
    for (int save = 1; save <= 5; ++save) {
        save_with(QStringLiteral("save %1").arg(save));
        fixture_->clock.advance(std::chrono::minutes(30));
    }
    for (int slot = 1; slot <= 5; ++slot)
        QCOMPARE(marker_in(files().slot_path(path(), slot)), QStringLiteral("save %1").arg(slot));

    // Changed without a new session or manager: the next save must already use it. Of the saves 1
    // to 6 the newest two remain, so 5 and 6 end up in slots 1 and 2, and slots 3 to 5 are
    // deleted.
    settings_->values["incremental_backup_count"] = 2;
    save_with("save 6");
    QCOMPARE(marker_in(files().slot_path(path(), 1)), QStringLiteral("save 5"));
    QCOMPARE(marker_in(files().slot_path(path(), 2)), QStringLiteral("save 6"));
    for (int slot = 3; slot <= 5; ++slot)
        QVERIFY(!QFileInfo::exists(files().slot_path(path(), slot)));
}

// A state without a usable time counts as no backup yet, so one is made. With a frequency of one
// day, 600 seconds is too recent, while 86,460 is a day and one minute.
void tst_BackupManager::unusable_state_file_data()
{
    QTest::addColumn<QString>("state");  // %1: the time `age` seconds ago, in UTC without offset
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("backed_up");
    QTest::newRow("not JSON") << "last backup: yesterday" << 0 << true;
    QTest::newRow("no time in it") << "{}" << 0 << true;
    QTest::newRow("time that is no time") << R"({"last_backup_iso": "soon"})" << 0 << true;
    QTest::newRow("recent: not due") << R"({"last_backup_iso": "%1+00:00"})" << 600 << false;
    QTest::newRow("recent without offset, read as UTC") << R"({"last_backup_iso": "%1"})" << 600 << false;
    QTest::newRow("a day ago") << R"({"last_backup_iso": "%1+00:00"})" << 86'460 << true;
}

void tst_BackupManager::unusable_state_file()
{
    QFETCH(QString, state);
    QFETCH(int, age);
    QFETCH(bool, backed_up);
    settings_->values["incremental_backup_enabled"] = true;
    settings_->values["incremental_backup_frequency"] = "1 day";
    make_session();
    save_with("kept");
    // The three zeros after the milliseconds are literal text and pad the fraction to six digits,
    // the form the state file uses.
    const QString then = fixture_->clock.now().toUTC().addSecs(-age).toString("yyyy-MM-ddTHH:mm:ss.zzz000");
    // Only the texts with a place marker go through arg(), which warns when there is none to
    // replace.
    fixture_->program.write("novel.tvl.backupstate", (state.contains("%1") ? state.arg(then) : state).toUtf8());
    // There is no manager, so save_with made no backup; this call alone decides whether slot 1
    // appears.
    files().on_save_completed(path());
    QCOMPARE(QFileInfo::exists(files().slot_path(path(), 1)), backed_up);
    if (backed_up)
        QCOMPARE(marker_in(files().slot_path(path(), 1)), QStringLiteral("kept"));
}

void tst_BackupManager::killed_autosave_leaves_every_file_readable()
{
    const QString folder = fixture_->program.path("killed");
    QVERIFY(QDir().mkpath(folder));
    // A fixed seed gives the same four pauses in every run.
    QRandomGenerator random(5);
    // All rounds share one folder, so each later child starts among the files that the killed one
    // before it left.
    for (int kill = 0; kill < 4; ++kill) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(CHILD_FOLDER_VARIABLE, folder);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this very program, told to run only the endless saving test.
        child.start(QCoreApplication::applicationFilePath(), test_main::child_arguments({"autosave_until_killed"}));
        QVERIFY(child.waitForStarted());
        // Killed at a moment of its saving, once the backups have begun to rotate.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/novel-backup3.TVB"), 60000);
        QTest::qWait(int(random.bounded(50, 400)));
        // A forced end, which gives the child no chance to finish a write or tidy up.
        child.kill();
        QVERIFY(child.waitForFinished());

        QStringList readable;
        for (const QString& name : QDir(folder).entryList({"novel.tvl", "*.TVB"}, QDir::Files, QDir::Name)) {
            const QString file = QDir(folder).filePath(name);
            // Reaching the marker means that the file opened and its record could be read, not
            // merely that it exists.
            QVERIFY2(marker_in(file).startsWith("autosave "), qPrintable(name));
            readable.append(name);
        }
        QVERIFY(readable.contains("novel.tvl"));
        QVERIFY(readable.contains("novel-previous.TVB"));
        // A rotation cut off after the oldest slot went leaves the other two.
        QVERIFY2(readable.filter(QRegularExpression("^novel-backup[1-3]\\.TVB$")).size() >= 2,
                 qPrintable(readable.join(',')));
    }
}

void tst_BackupManager::autosave_until_killed()
{
    const QString folder = qEnvironmentVariable(CHILD_FOLDER_VARIABLE);
    if (folder.isEmpty())
        QSKIP("Run by killed_autosave_leaves_every_file_readable as the process it kills");
    settings_->values["autosave_enabled"] = true;
    settings_->values["autosave_inactivity_seconds"] = 0;
    settings_->values["keep_previous_save"] = true;
    settings_->values["incremental_backup_enabled"] = true;
    settings_->values["incremental_backup_count"] = 3;
    settings_->values["incremental_backup_frequency"] = "30 minutes";
    make_session(QString());
    // Set by hand because make_session would put the file in this process's own fixture, where the
    // parent does not look.
    session_->project().file_path = folder + "/novel.tvl";
    make_manager();
    // Has no end of its own; only the parent's kill stops it. The number makes every text new, so
    // no save is passed over as identical.
    for (int save = 1;; ++save) {
        session_->project().get_flat_scenes().first()->store_text(SceneTextKind::Book, 1,
                                                                  QStringLiteral("autosave %1").arg(save));
        // Longer than the autosave interval and as long as the backup frequency, so each round
        // both saves and rotates the slots.
        fixture_->let_time_pass(std::chrono::minutes(30));
        session_->wait_for_save();
    }
}

TORVEL_TEST_MAIN(tst_BackupManager)
#include "tst_backup_manager.moc"
