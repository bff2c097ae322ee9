// Objective: styles are found by name in the shipped and the user's styles folders, the user's
// copy winning; a named style is completed from "default" two levels deep, broken or foreign
// files count as missing, and a name that would leave the styles folder never reads a file.
// Inputs are style files written into a throw-away program folder laid out as a macOS bundle
// (two folders) or as on Linux (one folder).
#include "model/style_files.h"
#include "model/style_lookup.h"
#include "platform/json_text.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

// Each test method builds a temporary program folder, writes style files into it and then calls
// the free functions of the style lookup, comparing what they return with the expected result. Qt
// Test runs a method once for each row of the table that the method of the same name plus "_data"
// fills. The folder has to be laid out and filled before the lookup is called, because the results
// depend on the files present. Slots share names with the functions they test, so those calls need
// a leading "::".
class tst_StyleLookup : public QObject {
    Q_OBJECT
private slots:
    void nothing_anywhere_gives_the_built_in_default();
    void built_in_default_is_unchanged();
    void load_style_data();
    void load_style();
    void list_styles_data();
    void list_styles();
    void style_folders_data();
    void style_folders();
    void name_rules_data();
    void name_rules();
};

namespace {

// Relative to the temporary root. The closing slash is needed because it replaces a prefix that
// includes its own slash.
const QString USER_STYLES = QStringLiteral("home/Library/Application Support/Torvel/styles/");
const QString SHIPPED_STYLES = QStringLiteral("Apps/Torvel.app/Contents/Resources/styles/");

// "user/Noir.json" and "shipped/Noir.json" name files in the two styles folders of a bundle;
// "{ROOT}" in a file name stands for the temporary root.
void write_files(const TempProgram& program, const QVariantMap& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QString target = it.key();
        // Replaces each occurrence, not just the prefix, so a key must not contain "user/" or
        // "shipped/" further along. "user/Noir.json" becomes "home/Library/Application
        // Support/Torvel/styles/Noir.json".
        target.replace(QStringLiteral("user/"), USER_STYLES).replace(QStringLiteral("shipped/"), SHIPPED_STYLES);
        target.replace(QStringLiteral("{ROOT}/"), QString());
        program.write(target, it.value().toByteArray());
    }
}

QString with_root(const QString& name, const TempProgram& program)
{
    const QString root = QStringLiteral("{ROOT}/");
    // Only a leading marker is expanded, giving an absolute path; names such as "../Evil" reach
    // the lookup unchanged.
    return name.startsWith(root) ? program.path(name.mid(root.size())) : name;
}

}  // namespace

void tst_StyleLookup::nothing_anywhere_gives_the_built_in_default()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    QCOMPARE(::list_styles(), QStringList{"default"});
    Style expected = _EMBEDDED_DEFAULT_STYLE;
    // The fallback records "default" as the loaded name, not the "Noir" that was asked for.
    expected[LOADED_NAME_KEY] = "default";
    QCOMPARE(::load_style("Noir"), expected);
    QCOMPARE(::load_style(QString()), expected);
    // Literal values are checked as well, since expected is copied from the constant and would
    // follow a change in it.
    QCOMPARE(expected["styled_box"]["box"]["border_top_color"], "#d8b48a");
    QCOMPARE(expected["ul"]["item_spacing"], 4);
}

// The built-in "default" is cut from the style template; every key, value and key order of it
// stays as older styles and the files written from it have it.
void tst_StyleLookup::built_in_default_is_unchanged()
{
    // Needs TORVEL_SOURCE_DIR in the environment; without it the path starts at "/tests" and the
    // open is expected to fail.
    QFile golden(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/tests/fixtures/built_in_default_style.json");
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // A comparison byte by byte: indentation, key order and the end of the file count too.
    QCOMPARE(QByteArray::fromStdString(dumps(_EMBEDDED_DEFAULT_STYLE, {.indent = 2})), golden.readAll());
}

void tst_StyleLookup::load_style_data()
{
    // Rows must stream their values in the order and with the types of these columns.
    QTest::addColumn<QVariantMap>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("checks");  // JSON pointer -> expected value as JSON text

    // Sets a single key, so anything else found in the loaded style came from the base.
    const QByteArray noir_h1 = R"({"h1": {"font_size": 40}})";
    QTest::newRow("named style over the built-in base") << QVariantMap{{"user/Noir.json", noir_h1}} << "Noir"
                                                        << QVariantMap{{"/h1/font_size", "40"},
                                                                       {"/h1/color", R"("#111111")"},
                                                                       {"/p/font_size", "14"},
                                                                       {"/__name__", R"("Noir")"}};
    // Whole sections are compared: h1 has no color here, which shows that the built-in style is
    // not mixed in once a default file serves as base.
    QTest::newRow("the user's default file is the base")
        << QVariantMap{{"user/default.json", R"({"p": {"font_size": 16}})"}, {"user/Noir.json", noir_h1}} << "Noir"
        << QVariantMap{{"/p", R"({"font_size": 16})"}, {"/h1", R"({"font_size": 40})"}};
    // The file gives only box.background; border_radius 8 is filled in inside box, and the whole
    // upper part comes from the base.
    QTest::newRow("a styled box part completed key by key")
        << QVariantMap{{"user/Noir.json", R"({"styled_box": {"box": {"background": "#ffffff"}}})"}} << "Noir"
        << QVariantMap{{"/styled_box/box/background", R"("#ffffff")"},
                       {"/styled_box/box/border_radius", "8"},
                       {"/styled_box/upper/font_size", "13"}};
    QTest::newRow("a section that is text replaces the base's")
        << QVariantMap{{"user/Noir.json", R"({"h1": "big"})"}} << "Noir" << QVariantMap{{"/h1", R"("big")"}};
    QTest::newRow("shipped copy") << QVariantMap{{"shipped/Noir.json", R"({"h1": {"font_size": 41}})"}} << "Noir"
                                  << QVariantMap{{"/h1/font_size", "41"}};
    QTest::newRow("the user's copy wins")
        << QVariantMap{{"shipped/Noir.json", R"({"h1": {"font_size": 41}})"}, {"user/Noir.json", noir_h1}} << "Noir"
        << QVariantMap{{"/h1/font_size", "40"}};

    // What a refused or unreadable style must give: the built-in size 30, where a file that was
    // read would show 40 or 99.
    const QVariantMap base_named_default{{"/__name__", R"("default")"}, {"/h1/font_size", "30"}};
    QTest::newRow("missing style") << QVariantMap{} << "Ghost" << base_named_default;
    QTest::newRow("broken JSON") << QVariantMap{{"user/Noir.json", "{\"h1\": "}} << "Noir" << base_named_default;
    // Passed as a QByteArray so that the byte 0xff reaches the file; a plain literal would go
    // through QString and be replaced.
    QTest::newRow("invalid UTF-8") << QVariantMap{{"user/Noir.json", QByteArray("{\"h1\": {\"color\": \"\xff\"}}")}}
                                   << "Noir" << base_named_default;
    QTest::newRow("an array instead of an object")
        << QVariantMap{{"user/Noir.json", "[1, 2]"}} << "Noir" << base_named_default;
    // Valid JSON, yet treated like a missing file: the loaded name is "default", not "Noir".
    QTest::newRow("empty object") << QVariantMap{{"user/Noir.json", "{}"}} << "Noir" << base_named_default;
    QTest::newRow("a default file that is no object gives the built-in base")
        << QVariantMap{{"user/default.json", R"(["p"])"}, {"user/Noir.json", noir_h1}} << "Noir"
        << QVariantMap{{"/p/font_size", "14"}, {"/h1/color", R"("#111111")"}, {"/h1/font_size", "40"}};

    const QByteArray evil = R"({"h1": {"font_size": 99}})";
    // The file exists exactly where "../Evil" leads from the user's styles folder, so getting the
    // default proves a refusal and not a mere absence.
    QTest::newRow("parent folder refused")
        << QVariantMap{{"{ROOT}/home/Library/Application Support/Torvel/Evil.json", evil}} << "../Evil"
        << base_named_default;
    QTest::newRow("sub-folder refused") << QVariantMap{{"user/sub/Evil.json", evil}} << "sub/Evil"
                                        << base_named_default;
    // On macOS and Linux a backslash is an ordinary character, so this file lies directly in the
    // styles folder and only its name rules it out.
    QTest::newRow("backslash refused") << QVariantMap{{"user/sub\\Evil.json", evil}} << "sub\\Evil"
                                       << base_named_default;
    QTest::newRow("absolute path refused")
        << QVariantMap{{"{ROOT}/Evil.json", evil}} << "{ROOT}/Evil" << base_named_default;
    // This name would stay inside the folder, but two dots in a row are refused wherever they
    // stand.
    QTest::newRow("dots inside refused") << QVariantMap{{"user/a..b.json", evil}} << "a..b" << base_named_default;
}

void tst_StyleLookup::load_style()
{
    QFETCH(QVariantMap, files);
    QFETCH(QString, name);
    QFETCH(QVariantMap, checks);
    TempProgram program(TempProgram::Layout::MacBundle);
    write_files(program, files);
    const Style style = ::load_style(with_root(name, program));
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        const ordered_json::json_pointer pointer(it.key().toStdString());
        // Checked first because at() throws on a const style when the path is absent; this way the
        // failure names the pointer.
        QVERIFY2(style.contains(pointer), qPrintable(it.key()));
        // The expected text is parsed as JSON, so "40" is compared as a number and R"("big")" as a
        // string.
        QCOMPARE(style.at(pointer), loads(it.value().toString().toStdString()));
    }
    // A new record on every call: changing one leaves the next untouched.
    Style changed = ::load_style(with_root(name, program));
    changed["h1"] = "changed";
    QCOMPARE(::load_style(with_root(name, program)), style);
}

void tst_StyleLookup::list_styles_data()
{
    QTest::addColumn<QVariantMap>("files");
    QTest::addColumn<QStringList>("names");
    // The order fits file names with their extension: "A B.json" precedes "A.json" because a space
    // (32) sorts below a dot (46), while bare names would put "A" first. The added "default" stays
    // in front of them all.
    QTest::newRow("by character code, default first")
        << QVariantMap{{"user/b.json", "{}"}, {"user/A.json", "{}"}, {"user/A B.json", "{}"}, {"shipped/Z.json", "{}"}}
        << QStringList{"default", "A B", "A", "Z", "b"};
    QTest::newRow("one entry for a user and a shipped copy")
        << QVariantMap{{"user/Noir.json", "{}"}, {"shipped/Noir.json", "{}"}} << QStringList{"default", "Noir"};
    // The check for an existing default ignores case, and the entry keeps the spelling of the
    // file.
    QTest::newRow("Default.json suppresses the extra entry")
        << QVariantMap{{"user/Default.json", "{}"}} << QStringList{"Default"};
    // With a real file, "default" is sorted like the others: "N" (78) comes before "d" (100).
    QTest::newRow("a default file takes its sorted place")
        << QVariantMap{{"shipped/default.json", "{}"}, {"user/Noir.json", "{}"}} << QStringList{"Noir", "default"};
    // ".json" has nothing before its extension and so gives no entry.
    QTest::newRow("the extension in any case, other files ignored")
        << QVariantMap{{"user/Loud.JSON", "{}"}, {"user/notes.txt", "{}"}, {"user/.json", "{}"}}
        << QStringList{"default", "Loud"};
}

void tst_StyleLookup::list_styles()
{
    QFETCH(QVariantMap, files);
    QFETCH(QStringList, names);
    TempProgram program(TempProgram::Layout::MacBundle);
    write_files(program, files);
    QCOMPARE(::list_styles(), names);
}

void tst_StyleLookup::style_folders_data()
{
    QTest::addColumn<bool>("bundle");
    QTest::newRow("one folder (Linux)") << false;
    QTest::newRow("two folders (macOS bundle)") << true;
}

// The Styles Editor's view of the folders: which files are built-in, which exist, and the
// merged list of files without the protected style.
void tst_StyleLookup::style_folders()
{
    QFETCH(bool, bundle);
    TempProgram program(bundle ? TempProgram::Layout::MacBundle : TempProgram::Layout::Flat);
    // In the flat layout both variables name the same folder, so the two writes of Noir.json below
    // hit one file.
    const QString shipped_dir = bundle ? SHIPPED_STYLES : QStringLiteral("program/styles/");
    const QString user_dir = bundle ? USER_STYLES : QStringLiteral("program/styles/");
    const QString shipped = program.write(shipped_dir + "Noir.json", "{}");
    program.write(shipped_dir + "default.json", "{}");
    const QString user_noir = program.write(user_dir + "Noir.json", "{}");
    const QString user_only = program.write(user_dir + "Mine.json", "{}");

    QCOMPARE(_style_dirs().size(), bundle ? 2 : 1);
    // With a single folder a shipped file cannot be told from the user's, so nothing there counts
    // as built-in.
    QCOMPARE(_is_builtin_style_path(shipped), bundle);
    QVERIFY(!_is_builtin_style_path(user_only));
    QVERIFY(_style_name_exists("Noir"));
    QVERIFY(!_style_name_exists("Ghost"));
    // Seen from the styles folder this path leads to an existing Noir.json, so the false result
    // comes from the name.
    QVERIFY(!_style_name_exists("../styles/Noir"));
    // Noir appears once, as the user's copy, and default.json is left out; passing true below
    // brings it in as the third file.
    QCOMPARE(_merged_style_files(), (QStringList{user_only, user_noir}));
    QCOMPARE(_merged_style_files(true).size(), 3);
    // Canonical paths remove differences from symbolic links and the closing slash. They are empty
    // for a missing folder, so this relies on the writes above having created it.
    QCOMPARE(QFileInfo(_styles_dir()).canonicalFilePath(), QFileInfo(program.path(user_dir)).canonicalFilePath());
}

void tst_StyleLookup::name_rules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<bool>("reserved");
    QTest::addColumn<bool>("safe");  // of the cleaned name
    QTest::newRow("plain") << "Noir 2"
                           << "Noir 2" << false << true;
    // Removed characters leave no gap, so "Dark/Noir" joins up, while the inner space stays and
    // the outer ones are trimmed.
    QTest::newRow("punctuation removed") << " Dark/Noir: *v2* "
                                         << "DarkNoir v2" << false << true;
    QTest::newRow("non-ASCII removed") << "Café"
                                       << "Caf" << false << true;
    // Being reserved and being safe are separate answers: this name is both.
    QTest::newRow("reserved in any case") << "  DEFAULT "
                                          << "DEFAULT" << true << true;
    // Cleaning drops the slash but keeps the dots, so a cleaned name still has to pass the safety
    // check.
    QTest::newRow("parent folder survives cleaning but is unsafe") << "../x"
                                                                   << "..x" << false << false;
    QTest::newRow("nothing left") << "/\\:"
                                  << "" << false << false;
}

void tst_StyleLookup::name_rules()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QFETCH(bool, reserved);
    QFETCH(bool, safe);
    QCOMPARE(safe_filename(typed), cleaned);
    // Takes the text as typed, so the function itself must cope with outer spaces and capitals;
    // the safety check below gets the cleaned name.
    QCOMPARE(is_reserved_name(typed), reserved);
    QCOMPARE(is_safe_style_name(cleaned), safe);
}

// The class has Q_OBJECT in a .cpp file, so the .moc include below is needed for the test to link.
TORVEL_TEST_GUILESS_MAIN(tst_StyleLookup)
#include "tst_style_lookup.moc"
