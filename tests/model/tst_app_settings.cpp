// Objective: settings load with every default, keep only the keys the program knows, never
// lose the user's file (unreadable files are kept aside, interrupted saves leave the last
// whole file), and answer structure labels and remembered pane widths.
#include "model/app_settings.h"
#include "platform/json_text.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

// Checks how settings are loaded, completed, saved and read back, through the class's own readers
// and through the bytes on disk. Most tests build a temporary program folder, put a settings file
// in it, call load and compare the result; the label and pane tests fill the values by hand and
// touch no file. Slots ending in _data supply the rows for the test of the same name. The
// executable also plays a second part: started with a special argument, it saves without end so
// that the kill test can stop it in the middle of its work.
class tst_AppSettings : public QObject {
    Q_OBJECT
private slots:
    void missing_file_created_with_defaults();
    void partial_file_completed_and_not_rewritten();
    void unknown_keys_dropped_known_extras_kept();
    void flags_read_only_true_and_false_data();
    void flags_read_only_true_and_false();
    void words_per_page_data();
    void words_per_page();
    void writer_mode_normalised_data();
    void writer_mode_normalised();
    void unreadable_file_kept_aside_data();
    void unreadable_file_kept_aside();
    void killed_save_leaves_a_whole_file();
    void factory_file_matches_defaults();
    void key_settings_come_from_the_factory_file();
    void structure_labels_data();
    void structure_labels();
    void pane_widths_data();
    void pane_widths();
};

namespace {

// A file that cannot be opened gives the same empty bytes as an empty one, so callers that care
// must check for existence separately.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only sets the two paths, the user's file first and the factory file second. Tests must write
// their files before calling load, and either file may be absent.
AppSettings settings_in(const TempProgram& program)
{
    return AppSettings(program.path("program/app_settings.json"), program.path("program/default_settings.json"));
}

}  // namespace

void tst_AppSettings::missing_file_created_with_defaults()
{
    TempProgram program;
    AppSettings settings = settings_in(program);
    settings.load();
    QCOMPARE(settings.values, default_settings());
    // No save was called: load itself must have written the defaults, so the file is parsed from
    // disk rather than trusting the values in memory.
    QCOMPARE(loads(read_all(settings.file_path()).toStdString()), default_settings());
    // Four-space indent, non-ASCII written as it is.
    settings.values["writing_unit_label"] = "Szene·Ü";
    QVERIFY(settings.save());
    const QByteArray written = read_all(settings.file_path());
    // Pins the first key as well as the indent, so the order of the keys in the file is part of
    // the check.
    QVERIFY(written.startsWith("{\n    \"theme\": \"Dark\",\n"));
    QVERIFY(written.contains("\"Szene·Ü\""));
}

void tst_AppSettings::partial_file_completed_and_not_rewritten()
{
    TempProgram program;
    const QString path =
        program.write("program/app_settings.json", R"({"theme": "Light", "default_zoom_level": "big"})");
    AppSettings settings = settings_in(program);
    settings.load();
    QCOMPARE(settings.string("theme"), "Light");
    // The key is absent from the file and the fallback is 0, so 250 can only come from the
    // defaults that load filled in.
    QCOMPARE(settings.integer("words_per_page", 0), 250);
    QCOMPARE(settings.string("incremental_backup_frequency"), "1 day");
    QCOMPARE(settings.integer("default_zoom_level", 100), 100);  // a wrong type reads as the reader's fallback
    // Compared byte for byte, because a rewrite with the same values would still change the
    // spacing or add the missing keys.
    QCOMPARE(read_all(path), QByteArray(R"({"theme": "Light", "default_zoom_level": "big"})"));
}

void tst_AppSettings::unknown_keys_dropped_known_extras_kept()
{
    TempProgram program;
    program.write("program/app_settings.json", R"({"mystery": 1, "show_comments": false,
        "publisher_preview_max_pages": 20, "planner_heading_styles": {"Act": {"bg": "#112233"}}})");
    AppSettings settings = settings_in(program);
    settings.load();
    QVERIFY(!settings.values.contains("mystery"));
    QVERIFY(settings.save());

    AppSettings again = settings_in(program);
    again.load();
    // The file is parsed directly here. Looking in again.values would prove nothing, since load
    // drops unknown keys and would hide one that was still on disk.
    QVERIFY(!loads(read_all(again.file_path()).toStdString()).contains("mystery"));
    // The fallbacks here differ from the stored values, true against false and 10 against 20, so a
    // lost key cannot pass unnoticed.
    QCOMPARE(again.flag("show_comments", true), false);
    QCOMPARE(again.integer("publisher_preview_max_pages", 10), 20);
    QCOMPARE(again.values["planner_heading_styles"]["Act"]["bg"], "#112233");
}

// A boolean setting holding anything but a JSON true or false reads as the reader's fallback,
// whichever way the value would lean as a truth value.
void tst_AppSettings::flags_read_only_true_and_false_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("read");
    QTest::newRow("true") << QByteArray("true") << false << true;
    QTest::newRow("false") << QByteArray("false") << true << false;
    // From this row on the fallback is set against the way the value leans. The text "no" is not
    // empty and would convert to true, so its fallback is false; 0 would convert to false, so its
    // fallback is true.
    QTest::newRow("null") << QByteArray("null") << true << true;
    QTest::newRow("text no") << QByteArray(R"("no")") << false << false;
    QTest::newRow("text empty") << QByteArray(R"("")") << true << true;
    QTest::newRow("zero") << QByteArray("0") << true << true;
    QTest::newRow("one") << QByteArray("1") << false << false;
    QTest::newRow("list") << QByteArray("[true]") << false << false;
}

void tst_AppSettings::flags_read_only_true_and_false()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, fallback);
    QFETCH(bool, read);
    TempProgram program;
    // The row's bytes are spliced in as raw JSON, which is why text values carry their own quotes
    // in the table.
    program.write("program/app_settings.json", R"({"show_outliner": )" + stored + "}");
    AppSettings settings = settings_in(program);
    settings.load();
    QCOMPARE(settings.flag("show_outliner", fallback), read);
}

// Page counts divide by the words per page: a stored value that is not a positive number reads as
// the standard 250, so no count divides by zero or turns negative.
void tst_AppSettings::words_per_page_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("set") << QByteArray("300") << 300;
    // The smallest value that is accepted as it stands; the next row, 0, already falls back to
    // 250.
    QTest::newRow("one") << QByteArray("1") << 1;
    QTest::newRow("zero") << QByteArray("0") << 250;
    QTest::newRow("negative") << QByteArray("-40") << 250;
    // Quoted digits are text and are not converted, so this gives 250 and not 300.
    QTest::newRow("text") << QByteArray(R"("300")") << 250;
    QTest::newRow("null") << QByteArray("null") << 250;
}

void tst_AppSettings::words_per_page()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, read);
    TempProgram program;
    program.write("program/app_settings.json", R"({"words_per_page": )" + stored + "}");
    AppSettings settings = settings_in(program);
    settings.load();
    // Unlike integer(), this reader takes no fallback from the caller; the standard value is its
    // own.
    QCOMPARE(settings.words_per_page(), read);
}

void tst_AppSettings::writer_mode_normalised_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("Book") << QByteArray(R"("Book")") << "Book";
    QTest::newRow("Script") << QByteArray(R"("Script")") << "Script";
    // Where a value names two modes, the first one decides: "Book/Screenplay" becomes Book, while
    // "Screenplay/Book" becomes Script.
    QTest::newRow("Book or Treatment") << QByteArray(R"("Book or Treatment")") << "Book";
    QTest::newRow("Book/Screenplay") << QByteArray(R"("Book/Screenplay")") << "Book";
    QTest::newRow("Screenplay") << QByteArray(R"("Screenplay")") << "Script";
    QTest::newRow("Screenplay/Book") << QByteArray(R"("Screenplay/Book")") << "Script";
    QTest::newRow("unknown") << QByteArray(R"("Poem")") << "Book";
    QTest::newRow("wrong type") << QByteArray("7") << "Book";
}

void tst_AppSettings::writer_mode_normalised()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, loaded);
    TempProgram program;
    program.write("program/app_settings.json", R"({"default_writer_mode": )" + stored + "}");
    AppSettings settings = settings_in(program);
    settings.load();
    // Read with the ordinary text reader and no fallback, so even the stored number 7 must have
    // become the text "Book" by now.
    QCOMPARE(settings.string("default_writer_mode"), loaded);
}

void tst_AppSettings::unreadable_file_kept_aside_data()
{
    QTest::addColumn<QByteArray>("content");
    // Valid JSON, but settings must be an object at the top level, so it counts as unreadable.
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("not json") << QByteArray("{\"theme\": ");
    QTest::newRow("empty") << QByteArray();
    // Would end the program on every start, until deleted by hand.
    QTest::newRow("nested 100,000 deep") << "{\"theme\": " + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
    // Well-formed JSON with a known key; its length of about 11 million bytes is the only reason
    // to refuse it.
    QTest::newRow("larger than any settings") << "{\"theme\": \"" + QByteArray(11'000'000, 'x') + "\"}";
}

void tst_AppSettings::unreadable_file_kept_aside()
{
    QFETCH(QByteArray, content);
    TempProgram program;
    program.write("program/app_settings.json", content);
    AppSettings settings = settings_in(program);
    // Both expected warnings must be announced before load runs. QtTest also fails the test if an
    // announced message never arrives, so these lines check the warnings as well as silence them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load settings: .*Overwriting with defaults."));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kept the unreadable settings file as "));
    settings.load();
    QCOMPARE(settings.values, default_settings());
    QCOMPARE(loads(read_all(settings.file_path()).toStdString()), default_settings());

    // The end of the kept file's name is not fixed, hence the pattern. Exactly one match is
    // required before aside[0] is used.
    const QStringList aside = QDir(program.path("program")).entryList({"app_settings.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(read_all(program.path("program/" + aside[0])), content);
}

// The child half of killed_save_leaves_a_whole_file: saves growing settings until killed.
[[noreturn]] static void write_settings_until_killed(const QString& path)
{
    // With no factory path and no load, the loop depends on nothing but the target file.
    AppSettings settings(path, QString());
    settings.values = default_settings();
    for (int round = 0;; ++round) {
        settings.values["round"] = round;
        // The length steps from 20000 to 50000 and starts over: round 3 gives 35000, round 6 gives
        // 50000 and round 7 gives 20000 again. Saves therefore both grow and shrink, and every
        // length is a multiple of 5000, which the parent checks.
        settings.values["padding"] = std::string(size_t(20000 + round % 7 * 5000), 'x');
        settings.save();
    }
}

// Runs this same executable as a child that saves without pause, kills it, and requires the file
// left behind to parse. Five attempts share one path, so later children save over the file an
// earlier one left.
void tst_AppSettings::killed_save_leaves_a_whole_file()
{
    TempProgram program;
    const QString path = program.path("program/app_settings.json");
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    test_main::child_arguments({"--write-settings-until-killed", path}));
        QVERIFY(child.waitForStarted());
        // The first attempt has no file until a save completes, and killing the child before that
        // would leave nothing to read.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
        // Waits 20, 37, 54, 71 and 88 ms in turn, so that the kills fall at different points of
        // the save cycle.
        QTest::qWait(20 + attempt * 17);
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child must be gone before the file is read; otherwise a save could still be changing
        // it.
        QVERIFY(child.waitForFinished());

        ordered_json written;
        try {
            written = loads(read_all(path).toStdString());
        } catch (const JsonError&) {
            QFAIL("a killed save left a torn settings file");
        }
        // The key "round" is no known setting, but unknown keys are dropped on load and not on
        // save, so the raw file must still hold it.
        QVERIFY(written.contains("round"));
        QCOMPARE(written["padding"].get<std::string>().size() % 5000, 0u);
    }
}

void tst_AppSettings::factory_file_matches_defaults()
{
    // TORVEL_SOURCE_DIR must point to the source tree; when it is unset, the path starts at
    // /resources and the open check fails.
    QFile file(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/default_settings.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    ordered_json factory = loads(file.readAll().toStdString());
    // These two keys belong to the factory file alone and have no counterpart in
    // default_settings(), so they are removed before comparing. Any other difference between the
    // two sets fails the test.
    factory.erase("integrity_seal_key");
    factory.erase("certificate_public_key");
    ordered_json defaults = default_settings();
    defaults.erase("ui_font_size");  // the platform decides it
    QCOMPARE(QString::fromStdString(dumps(factory, {.indent = 1})),
             QString::fromStdString(dumps(defaults, {.indent = 1})));
}

void tst_AppSettings::key_settings_come_from_the_factory_file()
{
    TempProgram program;
    program.write("program/default_settings.json", R"({"integrity_seal_key": "abc", "theme": "Light"})");
    // There is no user file here, so the theme could come only from the defaults or from the
    // factory file, and the two disagree on purpose.
    AppSettings settings = settings_in(program);
    settings.load();
    QCOMPARE(settings.string("integrity_seal_key"), "abc");
    QCOMPARE(settings.string("theme"), "Dark");  // only the key settings are taken from the factory file
}

void tst_AppSettings::structure_labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // Scene takes writing_unit_label and Book takes project_type_label, both set in the test.
    // Project keeps its own name although project_type_label is set, and a name without a setting,
    // such as Strip, comes back unchanged.
    QTest::newRow("scene") << "Scene"
                           << "post";
    QTest::newRow("chapter default") << "Chapter"
                                     << "Chapter";
    QTest::newRow("book") << "Book"
                          << "Novel";
    QTest::newRow("project") << "Project"
                             << "Project";
    QTest::newRow("other") << "Strip"
                           << "Strip";
}

void tst_AppSettings::structure_labels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    AppSettings settings{QString(), QString()};
    settings.values = default_settings();
    settings.values["writing_unit_label"] = "post";
    settings.values["project_type_label"] = "Novel";
    QCOMPARE(settings.get_structure_label(name), label);
    QCOMPARE(get_structure_label(&settings, name), label);
    // With no settings object at all, the free function returns the name itself, so Scene stays
    // Scene instead of becoming post.
    const AppSettings* no_settings = nullptr;
    QCOMPARE(get_structure_label(no_settings, name), name);
}

void tst_AppSettings::pane_widths_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("recorded");  // -1: nothing recorded
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("applied");
    // Widths are held between 180 and 800, with 300 for a missing or unusable value. A pane at 40
    // counts as collapsed and records nothing, while the last row's 50 is recorded as 180. On
    // reading, 900 becomes 800 and 12 becomes 180, but 0 and empty text give 300.
    QTest::newRow("collapsed pane") << 40 << -1 << QByteArray("900") << 800;
    QTest::newRow("narrow pane") << 100 << 180 << QByteArray("0") << 300;
    QTest::newRow("wide pane") << 950 << 800 << QByteArray("\"\"") << 300;
    QTest::newRow("in range") << 420 << 420 << QByteArray("420") << 420;
    QTest::newRow("below minimum stored") << 50 << 180 << QByteArray("12") << 180;
}

void tst_AppSettings::pane_widths()
{
    QFETCH(int, pane);
    QFETCH(int, recorded);
    QFETCH(QByteArray, stored);
    QFETCH(int, applied);
    // The result is optional; -1 stands in for "nothing recorded" so that it fits the integer
    // column.
    QCOMPARE(pane_width_to_record(OUTLINER_PANE, pane).value_or(-1), recorded);
    AppSettings settings{QString(), QString()};
    settings.values[OUTLINER_PANE.key] = ordered_json::parse(stored.toStdString());
    QCOMPARE(stored_pane_width(OUTLINER_PANE, settings), applied);
}

static int app_settings_main(int argc, char* argv[])
{
    // Must be tested before QtTest sees the arguments, as it would take the flag for an option of
    // its own and refuse it.
    if (argc == 3 && QByteArray(argv[1]) == "--write-settings-until-killed") {
        QCoreApplication app(argc, argv);
        // Turns off the information messages of the "model" category, which endless saving could
        // otherwise repeat without limit.
        QLoggingCategory::setFilterRules("model.info=false");
        // Does not return, so the second QCoreApplication below is never created beside the first.
        write_settings_until_killed(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    tst_AppSettings test;
    return QTest::qExec(&test, argc, argv);
}

TORVEL_TEST_ENTRY(tst_AppSettings, app_settings_main)

#include "tst_app_settings.moc"
