// Objective: font packs extend the font tables as data only: later packs and the user's packs
// win, bad packs and entries are skipped with their warnings, paths cannot leave the asset
// folders, and drop-cap designs are listed once under readable labels.
#include "model/font_packs.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

// Each test writes small pack files into a temporary program tree, runs discovery or the full
// table extension on it, and compares the resulting tables. Discovery returns just what the packs
// hold, while the extension merges that into a copy of the built-in tables. Expected log messages
// are part of the checks: they are registered before the call that emits them, and Qt Test fails a
// test whose registered message doesn't arrive. Drop-cap folders are tested in the same tree, with
// shipped and user designs merged by label.
class tst_FontPacks : public QObject {
    Q_OBJECT
private slots:
    void builtin_tables();
    void pack_adds_and_replaces_families();
    void later_pack_and_user_pack_win();
    void invalid_entries_skipped_with_warnings();
    void code_is_never_run_and_syntax_errors_skip_the_file();
    void syntax_error_anywhere_skips_the_pack_data();
    void syntax_error_anywhere_skips_the_pack();
    void unreadable_pack_skipped_others_load();
    void paths_must_stay_in_the_asset_folders_data();
    void paths_must_stay_in_the_asset_folders();
    void drop_cap_designs();
};

namespace {

// Lora is already a built-in family and New Face is not, so one pack exercises both replacing and
// adding. The scaling mixes a fraction with a whole number to show that both are read as numbers.
const char* const LORA_PACK = R"(# A pack for one family
BOOK_FONTS = {
    "Lora": {"regular": "fonts/book/LoraPlus/a.ttf", "bold": "fonts/book/LoraPlus/b.ttf"},
    "New Face": {"regular": "fonts/book/New/new.ttf"},
}
BOOK_FONT_SCALING = {"New Face": 1.25, "Lora": 2}
)";

}  // namespace

// Keys and paths are compared letter by letter, including spellings such as "Volkorn" and the
// folder "Libre Baskervile". Changing one in the tables means changing it here and in the folder
// on disk as well.
void tst_FontPacks::builtin_tables()
{
    const FontTables tables = builtin_font_tables();
    QCOMPARE(tables.BOOK_FONTS.families().size(), 20);
    QCOMPARE(tables.SCREENPLAY_FONTS.families().size(), 10);
    QCOMPARE(tables.BOOK_FONTS.families().first(), "Alegreya Sans");
    QCOMPARE(tables.BOOK_FONTS.faces("Libre Baskerville")->value("regular"),
             "fonts/book/Libre Baskervile/libre-baskerville.regular.ttf");
    QCOMPARE(tables.BOOK_FONTS.faces("Volkorn")->value("bold_italic"), "fonts/book/Volkorn/Vollkorn-BoldItalic.ttf");
    QCOMPARE(tables.SCREENPLAY_FONTS.faces("Courier Prime")->value("bold"),
             "fonts/screenplay/Courier Prime/Courier-Prime Bold.ttf");
    QCOMPARE(tables.SCREENPLAY_FONTS.families().last(), "Torvel Typecast");
    QCOMPARE(tables.BOOK_FONT_SCALING.value("EB Garamond"), 1.2);
    QCOMPARE(tables.BOOK_FONT_SCALING.value(DEFAULT_SCALING_KEY), 1.0);
}

void tst_FontPacks::pack_adds_and_replaces_families()
{
    TempProgram program;
    program.write("program/fonts/fonts_lora.txt", LORA_PACK);
    FontTables tables = builtin_font_tables();
    // The counts cover everything the pack supplies, replaced or new: Lora and New Face make 2
    // book fonts, and their factors make 2 scalings. The two messages after it name just the
    // entries that existed before.
    QTest::ignoreMessage(QtInfoMsg, "Font pack loaded: fonts_lora.txt (added 2 book, 0 screenplay, 2 scaling)");
    QTest::ignoreMessage(QtInfoMsg, "Font packs overrode 1 existing book fonts: Lora");
    QTest::ignoreMessage(QtInfoMsg, "Font packs overrode 1 existing book scaling: Lora");
    extend_with_font_packs(tables);

    const QStringList families = tables.BOOK_FONTS.families();
    // 20 built-in families plus New Face make 21; Lora replaces its old entry and so adds nothing
    // to the count.
    QCOMPARE(families.size(), 21);
    QCOMPARE(families.indexOf("Lora"), 12);  // replaced in place
    QCOMPARE(families.last(), "New Face");   // added at the end
    // The pack's faces replace the family's whole face map rather than merging into it, so Lora
    // ends with exactly these two styles.
    QCOMPARE(*tables.BOOK_FONTS.faces("Lora"),
             FontFaces({{"regular", "fonts/book/LoraPlus/a.ttf"}, {"bold", "fonts/book/LoraPlus/b.ttf"}}));
    QCOMPARE(tables.BOOK_FONT_SCALING.value("New Face"), 1.25);
    QCOMPARE(tables.BOOK_FONT_SCALING.value("Lora"), 2.0);
}

void tst_FontPacks::later_pack_and_user_pack_win()
{
    // The bundle layout keeps shipped resources and the user's folder apart, which lets the test
    // tell the two sources from each other.
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString shipped = "Apps/Torvel.app/Contents/Resources/fonts/";
    program.write(shipped + "fonts_a.txt", R"(BOOK_FONTS = {"X": {"regular": "fonts/a.ttf"}})");
    program.write(shipped + "fonts_b.txt", R"(BOOK_FONTS = {"X": {"regular": "fonts/b.ttf"}})");
    // Not pack names: the prefix and the extension are matched with their case.
    program.write(shipped + "other.txt", R"(BOOK_FONTS = {"Y": {"regular": "fonts/y.ttf"}})");
    program.write(shipped + "FONTS_c.txt", R"(BOOK_FONTS = {"Y": {"regular": "fonts/y.ttf"}})");
    program.write(shipped + "fonts_d.TXT", R"(BOOK_FONTS = {"Y": {"regular": "fonts/y.ttf"}})");

    const FontPackContents in_resources = discover_font_packs(_resource_dir());
    // Both packs define X. fonts_b.txt comes after fonts_a.txt by name, so its path is the one
    // that stays.
    QCOMPARE(in_resources.book_fonts.faces("X")->value("regular"), "fonts/b.ttf");
    // Any of the three wrongly named files, had it been read, would have added Y to this list.
    QCOMPARE(in_resources.book_fonts.families(), QStringList{"X"});

    // By name fonts_0.txt would come before fonts_a.txt and lose to it. Its win therefore shows
    // that the user's folder is applied after the shipped one, whatever the file names are.
    program.write("home/Library/Application Support/Torvel/fonts/fonts_0.txt",
                  R"(BOOK_FONTS = {"X": {"regular": "fonts/user.ttf"}})");
    FontTables tables = builtin_font_tables();
    extend_with_font_packs(tables);
    QCOMPARE(tables.BOOK_FONTS.faces("X")->value("regular"), "fonts/user.ttf");
}

void tst_FontPacks::invalid_entries_skipped_with_warnings()
{
    TempProgram program;
    program.write("program/fonts/fonts_mixed.txt", R"(
BOOK_FONTS = {"Good": {"regular": "fonts/g.ttf"}, "Bad": "fonts/bad.ttf", "Worse": {"regular": 5}}
SCREENPLAY_FONTS = ["not", "a", "map"]
BOOK_FONT_SCALING = {"Good": "big", "Fine": 0.9}
)");
    QTest::ignoreMessage(QtWarningMsg, "Font pack fonts_mixed.txt: entry 'Bad' is not a dict, skipping");
    QTest::ignoreMessage(QtWarningMsg,
                         "Font pack fonts_mixed.txt: entry 'Worse' has non-string style or path, skipping");
    QTest::ignoreMessage(QtWarningMsg, "Font pack fonts_mixed.txt: SCREENPLAY_FONTS is not a dict, ignoring");
    // The refused factor does not touch the font of the same name: Good stays in the book fonts
    // below without a scaling of its own.
    QTest::ignoreMessage(QtWarningMsg, "Font pack fonts_mixed.txt: scaling for 'Good' is not a number, skipping");
    // These counts are of entries as written in the pack, before the bad ones are dropped: 3 book
    // fonts are reported though only Good is kept, and 2 scalings though only Fine is kept.
    QTest::ignoreMessage(QtInfoMsg, "Font pack loaded: fonts_mixed.txt (added 3 book, 0 screenplay, 2 scaling)");
    const FontPackContents packs = discover_font_packs(program.path("program"));
    QCOMPARE(packs.book_fonts.families(), QStringList{"Good"});
    QVERIFY(packs.screenplay_fonts.isEmpty());
    QCOMPARE(packs.scaling, FontScaling({{"Fine", 0.9}}));
}

void tst_FontPacks::code_is_never_run_and_syntax_errors_skip_the_file()
{
    TempProgram program;
    // The pack below would create this file if its os.system line were executed, so its absence
    // afterwards shows that the text was only parsed.
    const QString marker = program.path("ran");
    program.write("program/fonts/fonts_code.txt",
                  QStringLiteral("import os\nos.system('touch %1')\nBOOK_FONTS = dict(A={})\n"
                                 "SCREENPLAY_FONTS = {\"S\": {\"regular\": \"fonts/s.ttf\"}}\n")
                      .arg(marker)
                      .toUtf8());
    // The first line is a valid assignment, but the bracket left open on the second makes the
    // whole file a syntax error, so B must not appear either.
    program.write("program/fonts/fonts_broken.txt", "BOOK_FONTS = {\"B\": {\"regular\": \"fonts/b.ttf\"}}\nx = (\n");
    // Inside a definition or a branch an assignment is code, not a top-level value.
    program.write("program/fonts/fonts_nested.txt",
                  "def install():\n    BOOK_FONTS = {\"N\": {\"regular\": \"fonts/n.ttf\"}}\n"
                  "if True:\n    SCREENPLAY_FONTS = {\"T\": {\"regular\": \"fonts/t.ttf\"}}\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Font pack fonts_broken.txt has a syntax error: "));
    // A value that is valid syntax but not a literal, here a dict() call, costs only its own
    // assignment. The literal SCREENPLAY_FONTS in the same file is still taken.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Font pack fonts_code.txt: BOOK_FONTS has a non-literal value, skipping"));
    const FontPackContents packs = discover_font_packs(program.path("program"));
    QVERIFY(!QFileInfo::exists(marker));
    QVERIFY(packs.book_fonts.isEmpty());
    // S alone remains, so T from the if branch was not picked up; the empty book fonts above show
    // the same for N inside the function.
    QCOMPARE(packs.screenplay_fonts.families(), QStringList{"S"});
}

// A pack whose text is not a valid sequence of statements at any point contributes nothing, even
// its valid assignments before the fault; the other packs still load.
void tst_FontPacks::syntax_error_anywhere_skips_the_pack_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("line");  // of the fault, in the whole pack
    QTest::newRow("words that are no statement") << QByteArray("these words are no python\n") << 3;
    QTest::newRow("doubled equals sign") << QByteArray("x = = 1\n") << 3;
    QTest::newRow("map entry without value") << QByteArray("SCREENPLAY_FONTS = {\"A\": }\n") << 3;
    QTest::newRow("unexpected indent") << QByteArray("    x = 1\n") << 3;
    QTest::newRow("dedent to no outer level") << QByteArray("if x:\n        y = 1\n    z = 2\n") << 5;
    QTest::newRow("error inside a definition") << QByteArray("def f():\n    return = 1\n") << 4;
    QTest::newRow("block never opened") << QByteArray("class K:\nx = 1\n") << 4;
    // Nesting that would exhaust the stack, and did on every start until the pack was deleted.
    QTest::newRow("nested 60,000 deep") << "SCREENPLAY_FONTS = " + QByteArray(60'000, '[') + QByteArray(60'000, ']') + "\n"
                                        << 3;
    // This reaches the same depth through a prefix operator, without any bracket, so a limit that
    // counts only brackets would not stop it.
    QTest::newRow("60,000 negations") << "x = " + QByteArray("not ").repeated(60'000) + "1\n" << 3;
}

void tst_FontPacks::syntax_error_anywhere_skips_the_pack()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, line);
    TempProgram program;
    program.write("program/fonts/fonts_bad.txt",
                  "# valid first\nBOOK_FONTS = {\"Bad\": {\"regular\": \"fonts/bad.ttf\"}}\n" + fault);
    // By name this pack comes after fonts_bad.txt, so finding Good shows that discovery carries on
    // past the failed file.
    program.write("program/fonts/fonts_good.txt", R"(BOOK_FONTS = {"Good": {"regular": "fonts/good.ttf"}})");
    // Only the start of the message up to the line number is matched; the parser's wording after
    // it may change freely.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Font pack fonts_bad.txt has a syntax "
                                                                         "error: line %1: ")
                                                              .arg(line)));
    const FontPackContents packs = discover_font_packs(program.path("program"));
    QCOMPARE(packs.book_fonts.families(), QStringList{"Good"});
    QVERIFY(packs.screenplay_fonts.isEmpty());
}

void tst_FontPacks::unreadable_pack_skipped_others_load()
{
    TempProgram program;
    // The byte 0xFF can't occur in valid UTF-8, so the file is refused while being decoded, before
    // any parsing.
    program.write("program/fonts/fonts_a.txt", "BOOK_FONTS = {\"N\xff\": {}}");
    program.write("program/fonts/fonts_b.txt", R"(BOOK_FONTS = {"Ok": {"regular": "fonts/ok.ttf"}})");
    QTest::ignoreMessage(QtWarningMsg, "Could not read font pack fonts_a.txt: not valid UTF-8");
    const FontPackContents packs = discover_font_packs(program.path("program"));
    QCOMPARE(packs.book_fonts.families(), QStringList{"Ok"});
}

void tst_FontPacks::paths_must_stay_in_the_asset_folders_data()
{
    QTest::addColumn<QString>("path");
    // This path begins with an asset folder's name and still climbs out: fonts/.. is the program
    // folder, and the second .. is its parent. Checking the prefix alone would let it through.
    QTest::newRow("parent folder") << "fonts/../../secret.ttf";
    QTest::newRow("leading parent") << "../outside.ttf";
    QTest::newRow("absolute") << "/etc/fonts/x.ttf";
    // Only Windows treats this as absolute, but the row runs on every platform, so a drive letter
    // has to be refused everywhere.
    QTest::newRow("windows drive") << "C:/Windows/Fonts/x.ttf";
    // The escapes are undone twice: C++ leaves two backslashes in the pack's text, and the pack's
    // own string syntax turns them into one, giving fonts\..\x.ttf.
    QTest::newRow("backslashes") << "fonts\\\\..\\\\x.ttf";
}

void tst_FontPacks::paths_must_stay_in_the_asset_folders()
{
    QFETCH(QString, path);
    TempProgram program;
    program.write(
        "program/fonts/fonts_escape.txt",
        QStringLiteral("BOOK_FONTS = {\"Evil\": {\"regular\": \"%1\"}, \"Fine\": {\"regular\": \"fonts/f.ttf\"}}")
            .arg(path)
            .toUtf8());
    QTest::ignoreMessage(QtWarningMsg,
                         "Font pack fonts_escape.txt: entry 'Evil' has a path outside the asset folders, skipping");
    const FontPackContents packs = discover_font_packs(program.path("program"));
    // Only the entry with the bad path is dropped; Fine, from the same map, is kept.
    QCOMPARE(packs.book_fonts.families(), QStringList{"Fine"});
}

void tst_FontPacks::drop_cap_designs()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString caps = "Apps/Torvel.app/Contents/Resources/fonts/caps/";
    program.write(caps + "--art_deco_/A.SVG", "<svg/>");
    program.write(caps + "empty_design/readme.txt", "no pictures");
    program.write(caps + "classic/A.svg", "<svg/>");
    program.write(caps + "art-deco/B.svg", "<svg/>");  // same label as --art_deco_
    program.write("home/Library/Application Support/Torvel/fonts/caps/--art_deco_/A.svg", "<svg/>");
    program.write("home/Library/Application Support/Torvel/fonts/caps/ornate_gothic/A.svg", "<svg/>");

    // Leading and trailing separators vanish, inner ones become spaces and each word gets a
    // capital. This is why the folders --art_deco_ and art-deco end up with the same label.
    QCOMPARE(drop_cap_label("--art_deco_"), "Art Deco");
    QTest::ignoreMessage(QtWarningMsg, "Drop-cap folder art-deco duplicates label 'Art Deco', skipping");
    const QMap<QString, QString> designs = discover_drop_cap_packs_merged({"classic"});
    // The result maps label to folder name. classic is left out because it was passed in as
    // already known, empty_design because it holds no SVG, and art-deco because its label is
    // taken. The user's --art_deco_ shares both label and folder name with the shipped one, so it
    // adds no second entry.
    QCOMPARE(designs, (QMap<QString, QString>{{"Art Deco", "--art_deco_"}, {"Ornate Gothic", "ornate_gothic"}}));
}

TORVEL_TEST_APPLESS_MAIN(tst_FontPacks)
#include "tst_font_packs.moc"
