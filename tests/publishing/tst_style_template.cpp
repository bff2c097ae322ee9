// Objective: a style file, however partial, completes to the full template key by key, two levels
// deep, with "Torvel " names of book families turned into their keys; the template's fonts follow
// the loaded book fonts and fall back to "Georgia"; the shipped "default" style is the template,
// and the protected style is written only where no folder holds it.
#include "model/font_tables.h"
#include "model/style_files.h"
#include "platform/json_text.h"
#include "publishing/style_fonts.h"
#include "publishing/style_template.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QFontDatabase>
#include <QtTest>

// Checks the style template and the functions that complete, load and write styles against it,
// mostly through Qt Test data rows: a slot ending in _data fills a table and the slot of the same
// name runs once per row. The tests share one piece of process-wide state, the list of available
// fonts, from which default_style() picks its font families. initTestCase() sets that list, and a
// test that changes it puts the same two families back before its first check. Expected styles
// start from default_style() with a few values changed, so they follow the template when it grows.
class tst_StyleTemplate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void template_values_data();
    void template_values();
    void merge_data();
    void merge();
    void fonts_fall_back_data();
    void fonts_fall_back();
    void book_fonts_load_in_table_order();
    void shipped_default_is_the_template();
    void default_file_written_only_when_missing_data();
    void default_file_written_only_when_missing();
};

namespace {

// Every font field of a style, with where it is.
QMap<QString, QString> font_fields(const ordered_json& value, const QString& where = {})
{
    // Walks nested objects and builds a slash path for each hit, such as
    // "/styled_box/box/font_family". A value that is not an object gives an empty map, which also
    // ends the recursion.
    QMap<QString, QString> fields;
    if (!value.is_object())
        return fields;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString path = where + '/' + QString::fromStdString(it.key());
        // Objects are descended into whatever their key. Other values count when the key ends in
        // "font_family", which also takes in caption_font_family and label_font_family.
        if (it->is_object())
            fields.insert(font_fields(*it, path));
        else if (QString::fromStdString(it.key()).endsWith("font_family"))
            fields.insert(path, to_qstring(*it));
    }
    return fields;
}

QByteArray read_all(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison with the expected text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void tst_StyleTemplate::initTestCase()
{
    // The staged folder comes first, before a test asks for fonts or styles. The font list holds
    // the preferred "EB Garamond" second, so taking simply the first family would give "Lora" and
    // fail the "h1 font" row.
    use_staged_program_folder();
    set_available_fonts({"Lora", "EB Garamond"});
}

void tst_StyleTemplate::template_values_data()
{
    QTest::addColumn<QString>("pointer");
    // Kept as JSON text so that one column can hold numbers, booleans, strings and whole objects.
    // A string therefore needs its own quotes inside the raw literal.
    QTest::addColumn<QString>("value");  // JSON text
    QTest::newRow("name") << "/name"
                          << R"("Untitled")";
    // Compares the whole object, so a second key under "page" would fail this row too.
    QTest::newRow("page colour") << "/page"
                                 << R"({"background": "#ffffff"})";
    QTest::newRow("h1 size") << "/h1/font_size"
                             << "30";
    QTest::newRow("h1 font") << "/h1/font_family"
                             << R"("EB Garamond")";
    QTest::newRow("h2 margin") << "/h2/margin_top"
                               << "18";
    QTest::newRow("p line height") << "/p/line_height"
                                   << "150";
    QTest::newRow("block side border") << "/h1/border_left_color"
                                       << R"("#cccccc")";
    QTest::newRow("block width") << "/p/width_value"
                                 << "50";
    QTest::newRow("list spacing") << "/ul/item_spacing"
                                  << "6";
    QTest::newRow("list icon") << "/ul/marker_icon"
                               << R"("")";
    QTest::newRow("numbered type") << "/ol/list_style_type"
                                   << R"("decimal")";
    QTest::newRow("caption colour") << "/table/caption_color"
                                    << R"("#ffffff")";
    QTest::newRow("image alignment") << "/image/align"
                                     << R"("left")";
    QTest::newRow("label radius") << "/image/label_border_radius"
                                  << "0";
    QTest::newRow("box width") << "/styled_box/box/width_value"
                               << "80";
    QTest::newRow("box side border") << "/styled_box/box/border_left_color"
                                     << R"("#cccccc")";
    QTest::newRow("box image mode") << "/styled_box/box/bg_image_mode"
                                    << R"("tile")";
    QTest::newRow("message italic") << "/styled_box/message/italic"
                                    << "true";
    QTest::newRow("lower alignment") << "/styled_box/lower/text_align"
                                     << R"("right")";
}

void tst_StyleTemplate::template_values()
{
    QFETCH(QString, pointer);
    QFETCH(QString, value);
    const Style style = default_style();
    // at() throws when the pointer leads nowhere, so a missing key fails the test instead of
    // comparing as null.
    QCOMPARE(style.at(ordered_json::json_pointer(pointer.toStdString())), loads(value.toStdString()));
    // Pins the number of keys in a block: adding or dropping one in the template means changing
    // this count as well.
    QCOMPARE(style["h1"].size(), 37u);
    // The icon belongs to "ul" alone; "ol" has its list_style_type instead.
    QVERIFY(!style["ol"].contains("marker_icon"));
}

void tst_StyleTemplate::merge_data()
{
    QTest::addColumn<QString>("loaded");    // the file's JSON text
    // An empty map means that the result must equal the template unchanged.
    QTest::addColumn<QVariantMap>("diff");  // JSON pointer -> value (JSON text) where the result differs
    QTest::newRow("only h1") << R"({"h1": {"font_size": 40}})" << QVariantMap{{"/h1/font_size", "40"}};
    QTest::newRow("only a box") << R"({"styled_box": {"box": {"background": "#000000"}}})"
                                << QVariantMap{{"/styled_box/box/background", R"("#000000")"}};
    QTest::newRow("Torvel book font normalised")
        << R"({"h1": {"font_family": "Torvel Asap"}})" << QVariantMap{{"/h1/font_family", R"("Asap")"}};
    // "Clarity" keeps its prefix where "Asap" above loses it: the prefix is removed for book
    // families, not for whatever name follows "Torvel ".
    QTest::newRow("screenplay font kept")
        << R"({"h1": {"font_family": "Torvel Clarity"}})" << QVariantMap{{"/h1/font_family", R"("Torvel Clarity")"}};
    QTest::newRow("caption, label and box fonts normalised in any case")
        << R"({"table": {"caption_font_family": "torvel Lora"}, "image": {"label_font_family": "TORVEL Spectral"},
              "styled_box": {"upper": {"font_family": "Torvel Cabin"}}})"
        << QVariantMap{{"/table/caption_font_family", R"("Lora")"},
                       {"/image/label_font_family", R"("Spectral")"},
                       {"/styled_box/upper/font_family", R"("Cabin")"}};
    // Valid JSON that is not an object contributes nothing, and the merge still returns a full
    // style.
    QTest::newRow("an array instead of an object") << "[1, 2]" << QVariantMap{};
    QTest::newRow("a number instead of an object") << "5" << QVariantMap{};
    QTest::newRow("unknown keys kept") << R"({"extra": {"a": 1}, "h1": {"shadow": "x"}})"
                                       << QVariantMap{{"/extra", R"({"a": 1})"}, {"/h1/shadow", R"("x")"}};
    // The text takes the place of the whole "p" section; none of the template's keys for it
    // remain.
    QTest::newRow("a section that is text replaces") << R"({"p": "plain"})" << QVariantMap{{"/p", R"("plain")"}};
    QTest::newRow("deeper objects replace")
        << R"({"styled_box": {"box": {"extra": {"a": 1}}}})" << QVariantMap{{"/styled_box/box/extra", R"({"a": 1})"}};
}

void tst_StyleTemplate::merge()
{
    QFETCH(QString, loaded);
    QFETCH(QVariantMap, diff);
    Style expected = default_style();
    // Assigning through a JSON pointer replaces a value that exists and creates one that does not,
    // which is how "/extra" and "/h1/shadow" get into the expected style.
    for (auto it = diff.cbegin(); it != diff.cend(); ++it)
        expected[ordered_json::json_pointer(it.key().toStdString())] = loads(it.value().toString().toStdString());
    QCOMPARE(merge_defaults(loads(loaded.toStdString())), expected);
}

void tst_StyleTemplate::fonts_fall_back_data()
{
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("font");
    QTest::newRow("no book font loaded") << QStringList{} << "Georgia";
    QTest::newRow("the preferred family") << QStringList{"Lora", "EB Garamond"} << "EB Garamond";
    // "EB Garamond" is absent here, so list order decides: "Lora" stands before "Asap".
    QTest::newRow("else the first loaded") << QStringList{"Lora", "Asap"} << "Lora";
}

void tst_StyleTemplate::fonts_fall_back()
{
    QFETCH(QStringList, available);
    QFETCH(QString, font);
    set_available_fonts(available);
    // The fields are collected while the row's font list is in force, because default_style()
    // reads that list when called.
    const QMap<QString, QString> fields = font_fields(default_style());
    // Restored before the checks: a failing QCOMPARE returns from the function at once and would
    // leave this row's fonts to later tests.
    set_available_fonts({"Lora", "EB Garamond"});
    // 5 + 2 + 1 + 4 = 12. Without the count, an empty map would pass the loop below.
    QCOMPARE(fields.size(), 12);  // five blocks, the table's two, the label, the box's four parts
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        QVERIFY2(it.value() == font, qPrintable(it.key() + " is " + it.value()));
}

void tst_StyleTemplate::book_fonts_load_in_table_order()
{
    const QStringList loaded = load_book_fonts();
    // Compares order as well as content, so a family that fails to load or loads out of turn is
    // noticed.
    QCOMPARE(loaded, font_tables().BOOK_FONTS.families());
    for (const QString& family : loaded)
        QVERIFY2(QFontDatabase::hasFamily(registered_font_name(family)), qPrintable(family));
    // Loading again finds them registered and answers the same.
    QCOMPARE(load_book_fonts(), loaded);
}

// The shipped file is the template named "default", byte for byte as the program writes styles.
void tst_StyleTemplate::shipped_default_is_the_template()
{
    // The expected fonts must be "EB Garamond", the preferred family, as they are in the shipped
    // file. The list is put back once the style has been built.
    set_available_fonts({"EB Garamond"});
    Style expected = default_style();
    set_available_fonts({"Lora", "EB Garamond"});
    // The key exists already as "Untitled", so only its value changes and its place in the written
    // text stays the same.
    expected["name"] = "default";
    const QByteArray shipped = read_all(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/styles/default.json");
    // A change to the template or to the way dumps() lays out text must come with a new
    // default.json, or this comparison fails.
    QCOMPARE(shipped, QByteArray::fromStdString(dumps(expected, {.indent = 2})));
}

void tst_StyleTemplate::default_file_written_only_when_missing_data()
{
    QTest::addColumn<bool>("bundle");
    QTest::addColumn<QString>("existing");  // where a default.json already is, or ""
    QTest::addColumn<QString>("written");   // where the file is written, or ""
    const QString user = "home/Library/Application Support/Torvel/styles/default.json";
    const QString shipped = "Apps/Torvel.app/Contents/Resources/styles/default.json";
    QTest::newRow("one folder, none yet") << false << ""
                                          << "program/styles/default.json";
    QTest::newRow("bundle, none yet") << true << "" << user;
    QTest::newRow("bundle, shipped copy") << true << shipped << "";
    QTest::newRow("bundle, user copy") << true << user << "";
}

void tst_StyleTemplate::default_file_written_only_when_missing()
{
    QFETCH(bool, bundle);
    QFETCH(QString, existing);
    QFETCH(QString, written);
    // Built before the call below, which takes no path and finds its folders through the program's
    // surroundings. The object lives to the end of the test so that the files can still be read.
    TempProgram program(bundle ? TempProgram::Layout::MacBundle : TempProgram::Layout::Flat);
    // "{}" differs from what the program would write, so finding it intact afterwards proves that
    // the file was not replaced.
    if (!existing.isEmpty())
        program.write(existing, "{}");
    ensure_default_style_file();
    if (!existing.isEmpty())
        QCOMPARE(read_all(program.path(existing)), QByteArray("{}"));
    if (written.isEmpty()) {
        // Exactly one style file across the folders: no second copy was written beside the
        // existing one.
        QCOMPARE(_merged_style_files(true).size(), 1);
        return;
    }
    Style expected = default_style();
    expected["name"] = "default";
    const QByteArray text = read_all(program.path(written));
    QCOMPARE(loads(text.toStdString()), expected);
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as less than 0x80.
    QVERIFY(std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; }));
}

TORVEL_TEST_MAIN(tst_StyleTemplate)
#include "tst_style_template.moc"
