// Objective: a saved project condenses into the run's instructions: the book of the saved
// selection, the first published master item whose layout has a body page, the master page's size
// and margins in millimetres with the inner margin on the binding side, frames with their
// triggers, and the matter page; a project without either fails with the writer's message, and
// the command answers with its exit status and writes the file in the documented form.
#include "designed_book/designed_project.h"
#include "designed_book/master_settings.h"
#include "designed_book/pipeline_commands.h"
#include "model/project_container.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace designed_project;

namespace {

// Returns the writer's message when the build is refused, or an empty string when it succeeds, so
// a variant that unexpectedly builds shows up as a mismatch against the expected text. Only
// MasterSettingsError is caught; another exception type passes straight through to the test.
QString failure_of(const ordered_json& data)
{
    try {
        build_instructions(data);
    } catch (const MasterSettingsError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Returns the path whether or not the file could be opened. The QFile closes when it goes out of
// scope, so the bytes are on disk by the time the caller uses the path.
QString write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

}  // namespace

class tst_MasterSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the suffix then runs once per row. Renaming one of a pair means renaming the other.
    void chooses_the_book_data();
    void chooses_the_book();
    void reports_what_is_missing_data();
    void reports_what_is_missing();
    void skips_an_unpublished_master();
    void master_page_in_millimetres_data();
    void master_page_in_millimetres();
    void frames_and_other_pages();
    void names_a_spread_after_its_named_half();
    void command_exit_status_data();
    void command_exit_status();
    void writes_the_file_in_its_form();
};

void tst_MasterSettings::chooses_the_book_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("first_has_content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("selection in the second book's third chapter") << "b2-ch3" << true << "b2";
    QTest::newRow("selection of a scene of the second book") << "b2-sc2" << true << "b2";
    // An empty selection here means that no ui_state is written at all, not that an empty id is
    // stored. Both this row and the one with an unmatched id fall back to the first book.
    QTest::newRow("no saved selection") << "" << true << "b1";
    QTest::newRow("selection that resolves nowhere") << "elsewhere" << true << "b1";
    // The fallback takes the first book that has something to publish, not simply the first in the
    // list: b1 has only unpublished content, so b2 is expected.
    QTest::newRow("first book wholly unpublished") << "" << false << "b2";
}

void tst_MasterSettings::chooses_the_book()
{
    QFETCH(QString, selected);
    QFETCH(bool, first_has_content);
    QFETCH(QString, expected);
    ordered_json data = project();
    data["books"] = {book("b1", 2, first_has_content), book("b2", 3)};
    if (!selected.isEmpty())
        data["ui_state"] = {{"selected_id", selected}};
    // Every content item is moved to the expected book, because the master item must belong to the
    // chosen book. If another book were chosen, the build would stop with "Cannot find Master Page
    // Template" instead of reaching the comparison.
    for (ordered_json& entry : data["designer"]["content_manager"]["contents"])
        entry["book_id"] = expected.toStdString();
    QCOMPARE(json_string(build_instructions(data)["book"], "id"), expected);
}

void tst_MasterSettings::reports_what_is_missing_data()
{
    // The number selects the case in the switch of reports_what_is_missing, so rows and cases must
    // be kept in step.
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("message");
    QTest::newRow("no book") << 0 << "No publishable books found in the file.";
    // A book without a published scene counts as no book, hence the same message as for an empty
    // list.
    QTest::newRow("every scene unpublished") << 1 << "No publishable books found in the file.";
    QTest::newRow("no master item") << 2 << "Cannot find Master Page Template";
    QTest::newRow("master of another book") << 3 << "Cannot find Master Page Template";
    // An item flagged as master is not enough: its layout must also contain a body page, otherwise
    // the message is the one for a missing master.
    QTest::newRow("master layout without a body page") << 4 << "Cannot find Master Page Template";
    QTest::newRow("clear master layout") << 5 << "Master Page has no Book or Screenplay content";
    QTest::newRow("unknown content mode") << 6 << "Unknown content mode 'Poster'; expected Book, Screenplay, or Clear";
}

void tst_MasterSettings::reports_what_is_missing()
{
    QFETCH(int, variant);
    QFETCH(QString, message);
    // Each variant damages one part of a project that otherwise builds, so the message can be
    // traced to that part. The edits go by position: contents[1] is the master item and layouts[0]
    // is its layout, so reordering the fixture would change what the cases test.
    ordered_json data = project();
    ordered_json& contents = data["designer"]["content_manager"]["contents"];
    ordered_json& master_layout = data["designer"]["layout_manager"]["layouts"][0];
    switch (variant) {
    case 0:
        data["books"] = ordered_json::array();
        break;
    case 1:
        data["books"] = {book("b1", 2, false)};
        break;
    case 2:
        contents[1]["master"] = false;
        break;
    case 3:
        contents[1]["book_id"] = "b9";
        break;
    case 4:
        master_layout["items"] = {ref("frame", "Map")};
        break;
    case 5:
        // Without preview_settings the layout has no content mode and is treated as Clear, which
        // gives a different message from an unknown mode such as the one in the next case.
        master_layout.erase("preview_settings");
        break;
    case 6:
        master_layout["preview_settings"]["mode"] = "Poster";
        break;
    }
    QCOMPARE(failure_of(data), message);
}

void tst_MasterSettings::skips_an_unpublished_master()
{
    ordered_json data = project();
    ordered_json& contents = data["designer"]["content_manager"]["contents"];
    // The draft goes in front of the published master and uses the same layout, so a search that
    // ignored the publish flag would return c-draft.
    contents.insert(contents.begin(), content("c-draft", "M", true, false));
    const ordered_json instructions = build_instructions(data);
    QCOMPARE(json_string(instructions["master_content_item"], "id"), QStringLiteral("c-master"));
    QVERIFY(instructions["master_content_item"].contains("instance_id"));
}

void tst_MasterSettings::master_page_in_millimetres_data()
{
    QTest::addColumn<QByteArray>("page_keys");
    QTest::addColumn<QList<double>>("expected");  // width, height, top, bottom, inner, outer
    // With no overrides the fixture page applies as it stands: 148 by 210 mm, left margin 15 and
    // right margin 25. A recto page is bound on the left, so inner is 15 and outer is 25.
    QTest::newRow("single page: inner on the left") << QByteArray("{}") << QList<double>{148, 210, 10, 12, 15, 25};
    // The same margins on a verso page swap roles, because its binding edge is on the right: inner
    // becomes 25 and outer 15.
    QTest::newRow("verso page: inner on the right")
        << QByteArray(R"({"verso": true, "recto": false})") << QList<double>{148, 210, 10, 12, 25, 15};
    // One inch is 25.4 mm: 6 gives 152.4, 9 gives 228.6, 0.5 gives 12.7 and 0.75 gives 19.05.
    QTest::newRow("6 by 9 inches") << QByteArray(R"({"unit": "in", "logical_width": 6, "logical_height": 9,
                          "logical_margins": {"top": 0.5, "bottom": 0.75, "left": 1, "right": 0.5}})")
                                   << QList<double>{152.4, 228.6, 12.7, 19.05, 25.4, 12.7};
    // A point is 1/72 inch, so 432 pt is 6 inches or 152.4 mm, and 36 pt is 12.7 mm. The row gives
    // only the top margin; the others come out as 0, not as the fixture's values.
    QTest::newRow("points, a missing margin is 0")
        << QByteArray(R"({"unit": "pt", "logical_width": 432, "logical_height": 648, "logical_margins": {"top": 36}})")
        << QList<double>{152.4, 228.6, 12.7, 0, 0, 0};
    QTest::newRow("an unknown unit counts as millimetres")
        << QByteArray(R"({"unit": "cubits"})") << QList<double>{148, 210, 10, 12, 15, 25};
}

void tst_MasterSettings::master_page_in_millimetres()
{
    QFETCH(QByteArray, page_keys);
    QFETCH(QList<double>, expected);
    ordered_json data = project();
    // Replaces the page that the master layout refers to, so the name has to stay "Body" for the
    // reference to resolve.
    data["designer"]["items"][0] = page("Body", "Main Content", ordered_json::parse(page_keys.toStdString()));
    const ordered_json page_block = build_instructions(data)["page"];
    const ordered_json& margins = page_block["margins_mm"];
    const QList<double> actual{page_block["width_mm"].get<double>(), page_block["height_mm"].get<double>(),
                               margins["top"].get<double>(),         margins["bottom"].get<double>(),
                               margins["inner"].get<double>(),       margins["outer"].get<double>()};
    // Lists are compared element by element with ==, without the tolerance QCOMPARE gives to
    // single doubles, so a converted length that differs in its last bit fails.
    QCOMPARE(actual, expected);
    QCOMPARE(json_string(page_block, "page_name"), QStringLiteral("Body"));
    QVERIFY(!page_block["is_spread"].get<bool>());
}

void tst_MasterSettings::frames_and_other_pages()
{
    const ordered_json instructions = build_instructions(project());
    const ordered_json& content_block = instructions["page"]["content"];
    QCOMPARE(json_string(content_block, "type"), QStringLiteral("Book"));
    QCOMPARE(json_string(content_block, "alignment"), QStringLiteral("Justify"));
    QCOMPARE(content_block["font_size_pt"].get<int>(), 11);

    const ordered_json& map = instructions["master_layout_frames"][0];
    QCOMPARE(map["width_mm"].get<double>(), 50.8);
    QCOMPARE(map["height_mm"].get<double>(), 25.4);
    QStringList fired;
    // Collects only the triggers that are switched on. The object lists all nine, with false for
    // the rest, and keeps its insertion order, so the comparison below also fixes the order of the
    // two that fire.
    for (auto it = map["insert_at"].begin(); it != map["insert_at"].end(); ++it)
        if (it.value().get<bool>())
            fired << QString::fromStdString(it.key());
    QCOMPARE(map["insert_at"].size(), size_t(9));
    QCOMPARE(fired, (QStringList{"Chapter End", "Scene Start"}));
    QCOMPARE(map["order_num"].get<int>(), 1);
    QVERIFY(map["ignore_blanks"].get<bool>());
    QVERIFY(map["non_blank_context_ids"].is_array() && map["non_blank_context_ids"].empty());

    // The size is checked before the element is read, since indexing a const array does no bounds
    // check; a missing frame is then reported as a failed comparison. The same holds for
    // only_frames_items.
    QCOMPARE(instructions["other_frames"].size(), size_t(1));
    QCOMPARE(json_string(instructions["other_frames"][0], "layout_id"), QStringLiteral("F"));
    QCOMPARE(instructions["only_frames_items"].size(), size_t(1));
    const ordered_json& cover = instructions["only_frames_items"][0];
    QCOMPARE(json_string(cover["content_item"], "id"), QStringLiteral("c-cover"));
    // An item made only of frames has no content key at all, whereas the matter page checked below
    // has the key with an empty object. Readers of the file can tell the two apart, so they must
    // not be merged.
    QVERIFY(!cover["page"].contains("content"));
    QCOMPARE(cover["frames"].size(), size_t(1));

    const ordered_json& matter = instructions["paratext"];
    QCOMPARE(json_string(matter["content_item"], "id"), QStringLiteral("c-matter"));
    QVERIFY(matter["page"]["content"].is_object() && matter["page"]["content"].empty());
}

void tst_MasterSettings::names_a_spread_after_its_named_half()
{
    ordered_json data = project();
    ordered_json& items = data["designer"]["items"];
    items[0] = page("spread1-left_side_of_spread", "Main Content", {{"is_spread", true}});
    items.push_back(page("Body", "Main Content", {{"is_spread", true}}));
    // The half with the generated name comes first, so the expected "Body (spread)" shows that the
    // name is taken from the half the user named and not from the first reference.
    data["designer"]["layout_manager"]["layouts"][0]["items"] = {ref("spread", "spread1-left_side_of_spread"),
                                                                 ref("spread", "Body")};
    const ordered_json page_block = build_instructions(data)["page"];
    QCOMPARE(json_string(page_block, "page_name"), QStringLiteral("Body (spread)"));
    QVERIFY(page_block["is_spread"].get<bool>());
}

void tst_MasterSettings::command_exit_status_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    // Status 2 means the input could not be read as a project, 1 that it was read but yields no
    // instructions, and 0 that the file was written.
    QTest::newRow("missing file") << "missing.tvl" << 2 << false;
    QTest::newRow("not a project") << "garbage.tvl" << 2 << false;
    QTest::newRow("no publishable book") << "empty.tvl" << 1 << false;
    QTest::newRow("a designed book") << "book.tvl" << 0 << true;
}

void tst_MasterSettings::command_exit_status()
{
    QFETCH(QString, input);
    QFETCH(int, status);
    QFETCH(bool, written);
    QTemporaryDir dir;
    write_file(dir.filePath("garbage.tvl"), "this is { not json");
    write_tvl_dict(dir.filePath("empty.tvl"), {{"books", ordered_json::array()}});
    write_tvl_dict(dir.filePath("book.tvl"), project(), true);
    // Neither level of this folder exists yet, so the successful row also requires the command to
    // create the whole path.
    const QString output = dir.filePath("out/nested");
    const std::optional<int> result =
        run_pipeline_command({"torvel", "define_master_settings", dir.filePath(input), "--output-dir", output});
    // Comparing with a filled optional also rules out an empty result, which means that the
    // arguments were not taken as a pipeline command.
    QCOMPARE(result, std::optional<int>(status));
    QCOMPARE(QFileInfo::exists(output + "/master_settings.json"), written);
}

void tst_MasterSettings::writes_the_file_in_its_form()
{
    // Arguments that name no pipeline command give an empty optional, not an exit status, so the
    // caller can tell "not mine" from "ran and returned 0".
    QVERIFY(!run_pipeline_command({"torvel", "--splash-mode", "x.png"}));
    QVERIFY(!run_pipeline_command({"torvel"}));

    QTemporaryDir dir;
    ordered_json data = project();
    data["books"][0]["name"] = "Über Straße";
    const QString path = dir.filePath("novel.tvl");
    write_tvl_dict(path, data);
    const ordered_json built = build_master_settings(path, dir.filePath("compile"));

    QFile file(dir.filePath("compile/master_settings.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\"name\": \"Über Straße\""));  // kept, not escaped
    // Fixes the layout of the text: two spaces per level, with the book first and its id as the
    // first key.
    QVERIFY(text.startsWith("{\n  \"book\": {\n    \"id\": \"b1\","));
    const ordered_json read = ordered_json::parse(text.toStdString());
    QVERIFY(read == built);
    QStringList keys;
    for (auto it = read.begin(); it != read.end(); ++it)
        keys << QString::fromStdString(it.key());
    // Parsing into ordered_json keeps the order of the file, so this checks the sequence of the
    // top-level blocks as well as their presence.
    QCOMPARE(keys, (QStringList{"book", "master_content_item", "page", "master_layout_frames", "other_frames",
                                "only_frames_items", "paratext"}));

    try {
        build_master_settings(dir.filePath("gone.tvl"), dir.filePath("compile"));
        QFAIL("a missing project file was accepted");
    } catch (const MasterSettingsError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), ".tvl file not found: " + dir.filePath("gone.tvl"));
    }
}

// The .moc include below has to stay after the class: Q_OBJECT is used in a .cpp file, so its
// meta-object code is compiled as part of this unit.
TORVEL_TEST_GUILESS_MAIN(tst_MasterSettings)
#include "tst_master_settings.moc"
