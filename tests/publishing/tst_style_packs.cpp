// Objective: styles leave the Styles Editor as asset packs that come back as the same styles.
// Every style file becomes one deflated entry "styles/<file>" in the style file form (indented,
// ASCII only); a file that is no JSON or no longer there is left out and the rest counted; the
// protected style is never exported; the file name proposed for a pack is safe on any system;
// and a pack imported into an empty data folder gives styles that load as the ones exported.
#include "model/asset_pack_import.h"
#include "model/style_files.h"
#include "model/style_lookup.h"
#include "platform/json_text.h"
#include "platform/zip_archive.h"
#include "publishing/style_packs.h"
#include "publishing/styles_editor.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "user_styles.h"

#include <QtTest>

class tst_StylePacks : public QObject {
    Q_OBJECT
private slots:
    void proposed_file_name_data();
    void proposed_file_name();
    void pack_leaves_out_what_does_not_read();
    void export_all_comes_back_as_the_same_styles();
    void export_of_the_selected_style();
    void nothing_to_export_data();
    void nothing_to_export();
};

namespace {

QStringList entry_names(ZipReader& reader)
{
    QStringList names;
    for (const ZipEntryInfo& entry : reader.entries())
        names.append(QString::fromStdString(entry.name));
    return names;
}

}  // namespace

void tst_StylePacks::proposed_file_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("slash") << "a/b"
                           << "a_b";
    QTest::newRow("only dots") << "..."
                               << "torvel-styles";
    QTest::newRow("empty") << ""
                           << "torvel-styles";
    QTest::newRow("blanks and dots at the ends") << "  .Night Sky..  "
                                                 << "Night Sky";
    QTest::newRow("every refused character") << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j") + QChar(0) + "k"
                                             << "a_b_c_d_e_f_g_h_i_j_k";
    QTest::newRow("blanks inside stay") << "Harbour Lights 2"
                                        << "Harbour Lights 2";
}

void tst_StylePacks::proposed_file_name()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    QCOMPARE(_sanitise_tvla_filename(name), proposed);
}

void tst_StylePacks::pack_leaves_out_what_does_not_read()
{
    TempProgram program;
    const QString alpha = write_user_style("Alpha", R"({"name":"Alpha","h1":{"font_size":40,"font_family":"Café"}})");
    const QString garbage = write_user_style("Broken", R"({"name":"Broken"} and then some)");
    const QString beta = write_user_style("Beta", R"({"p": {"color": "#123456"}})");
    const QString pack = program.path("out/pack.tvla");
    QDir().mkpath(program.path("out"));

    const int written = _build_tvla_for_styles(pack, {alpha, garbage, program.path("gone.json"), QString(), beta});

    QCOMPARE(written, 2);
    ZipReader reader(pack);
    QCOMPARE(entry_names(reader), (QStringList{"styles/Alpha.json", "styles/Beta.json"}));
    const QByteArray entry = *reader.read("styles/Alpha.json", 1'000'000, "style");
    // Written afresh in the style file form, whatever the file on disk looked like.
    QCOMPARE(entry.toStdString(),
             dumps(loads(R"({"name":"Alpha","h1":{"font_size":40,"font_family":"Café"}})"), {.indent = 2}));
    QVERIFY(entry.contains("Caf\\u00e9"));
}

void tst_StylePacks::export_all_comes_back_as_the_same_styles()
{
    const QTemporaryDir outside;                               // outlives the program the pack comes from
    QString pack = QDir(outside.path()).filePath("exported");  // the extension is added
    QMap<QString, Style> exported;
    {
        TempProgram program;
        ScriptedPrompts& prompts = ScriptedPrompts::install();
        write_user_style("default", R"({"h1": {"font_size": 33}})");
        write_user_style("Alpha", R"({"h1": {"font_size": 40}, "page": {"background": "#fdf6e3"}})");
        write_user_style("Beta", R"({"styled_box": {"box": {"background": "#000000"}}})");
        write_user_style("Broken", R"({"h1": {}} trailing)");
        prompts.file_names.enqueue(pack);
        StylesEditor editor;
        editor.set_preview_render([](const QString&) -> QByteArray { throw std::runtime_error("no preview here"); });

        editor._export_all_styles();

        pack += ".tvla";
        QCOMPARE(prompts.shown.size(), 2);
        // Three files are offered: the protected style is not among them.
        QCOMPARE(prompts.shown[0].title, QStringLiteral("Export 3 styles as .tvla"));
        QVERIFY(prompts.shown[0].text.endsWith(
            QStringLiteral("torvel-styles-%1.tvla").arg(QDate::currentDate().toString(Qt::ISODate))));
        QCOMPARE(prompts.shown[1].title, QStringLiteral("Export complete"));
        QCOMPARE(prompts.shown[1].text, QStringLiteral("Exported 2 styles to:\n") + pack);
        for (const char* name : {"Alpha", "Beta"})
            exported.insert(name, *read_style_file(style_path(name)));
        install_prompts(nullptr);
    }
    TempProgram empty;
    const AssetPackResult result = AssetPackImporter(_data_dir()).import_pack(pack);
    QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
    QCOMPARE(result.files_added, 2);
    QCOMPARE(list_styles(), (QStringList{"default", "Alpha", "Beta"}));
    for (auto it = exported.cbegin(); it != exported.cend(); ++it) {
        const std::optional<Style> imported = read_style_file(style_path(it.key()));
        QVERIFY(imported);
        QCOMPARE(imported->dump(), it.value().dump());
    }
    QCOMPARE(json_int(json_object(load_style("Alpha"), "h1"), "font_size"), 40);
}

void tst_StylePacks::export_of_the_selected_style()
{
    TempProgram program;
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    // A colon may stand in a file name here, but not on every system that imports the pack.
    write_user_style("Night: Blue", R"({"p": {"color": "#102030"}})");
    StylesEditor editor;
    const QString pack = program.path("night.TVLA");
    prompts.file_names.enqueue(pack);

    editor._export_current_style();

    QCOMPARE(prompts.titles(), (QStringList{"Export style as .tvla", "Export complete"}));
    QCOMPARE(prompts.shown[0].text, QDir(QDir::homePath()).filePath("Night_ Blue.tvla"));
    QCOMPARE(prompts.shown[1].text, QStringLiteral("Exported 'Night: Blue' to:\n") + pack);
    ZipReader reader(pack);
    QCOMPARE(entry_names(reader), QStringList{"styles/Night: Blue.json"});
    install_prompts(nullptr);
}

void tst_StylePacks::nothing_to_export_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("export") << false << "Export style"
                            << "Select a style on the left first.";
    QTest::newRow("export all") << true << "Export all styles"
                                << "No user-created styles found to export.\n(The protected 'default' style is "
                                   "excluded.)";
}

void tst_StylePacks::nothing_to_export()
{
    QFETCH(bool, all);
    QFETCH(QString, title);
    QFETCH(QString, text);
    TempProgram program;
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    write_user_style("default", "{}");  // the protected style alone
    StylesEditor editor;

    if (all)
        editor._export_all_styles();
    else
        editor._export_current_style();

    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("information"));
    QCOMPARE(prompts.shown[0].title, title);
    QCOMPARE(prompts.shown[0].text, text);
    install_prompts(nullptr);
}

TORVEL_TEST_MAIN(tst_StylePacks)
#include "tst_style_packs.moc"
