// Objective: the atlas record and the Atlas's operations on it without widgets: which tags may be
// items, the synchronisation with the tags that cards and Sources items use, renaming a tag
// through cards, both forms of strip filter and Sources items, moving items between categories,
// adding and deleting categories, the lenient reading and exact writing of the record, and the
// category presets' fallbacks from the user's file to the shipped one to the built-in list.
#include "atlas/atlas_model.h"
#include "atlas/atlas_tags.h"
#include "model/project.h"
#include "model/source_items.h"
#include "model/strip_filter.h"
#include "platform/json_text.h"
#include "support/fixture_file.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_AtlasModel : public QObject {
    Q_OBJECT
private slots:
    void clean_tags_data();
    void clean_tags();
    void normalised_and_suggested_tags_data();
    void normalised_and_suggested_tags();
    void sync_follows_the_tags_in_use();
    void sync_purges_filter_texts_and_repairs_the_record();
    void rename_reaches_cards_filters_and_sources();
    void rename_refusals_data();
    void rename_refusals();
    void adding_items_data();
    void adding_items();
    void category_moves_keep_or_discard_profiles();
    void categories_added_and_deleted();
    void default_pictures_come_from_the_asset_folders_data();
    void default_pictures_come_from_the_asset_folders();
    void record_reads_leniently_data();
    void record_reads_leniently();
    void record_round_trips_in_key_order();
    void presets_fall_back_data();
    void presets_fall_back();
    void shipped_presets_match_the_built_in_list();
};

namespace {

std::shared_ptr<Card> card(QStringList tags) { return std::make_shared<Card>(QStringLiteral("c"), std::move(tags)); }

ordered_json source_with_tags(const char* id, QStringList tags)
{
    ordered_json item = new_source_item(QString::fromLatin1(SOURCE_NOTE), QString::fromLatin1(id));
    item["tags"] = tags;
    return item;
}

// A project whose first scene, loose cards and a work box carry tags, with a Sources folder.
Project tagged_project()
{
    Project project;
    project.get_flat_scenes().first()->cards = {card({"ann", "harbour"}), card({" storm ", ""})};
    project.uncategorized_cards = {card({"ann"})};
    project.work_boxes = {std::make_shared<WorkBox>(QStringLiteral("Box"))};
    project.work_boxes.first()->cards = {card({"boxed"})};
    project.gallery_albums.edit()["Notes"] = ordered_json::array({source_with_tags("n1", {"sourced", "ann"})});
    return project;
}

QStringList item_tags(const Project& project)
{
    QStringList tags = project.atlas.items.keys();
    tags.sort();
    return tags;
}

QStringList source_tags(const Project& project)
{
    return json_string_list(project.gallery_albums.read()["Notes"][0], "tags");
}

}  // namespace

void tst_AtlasModel::clean_tags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("clean");
    QTest::newRow("plain") << "harbour" << true;
    QTest::newRow("blanks dashes capitals") << "Main char-acter" << true;
    QTest::newRow("80 characters") << QString(80, 'a') << true;
    QTest::newRow("81 characters") << QString(81, 'a') << false;
    QTest::newRow("80 after trimming") << "  " + QString(80, 'a') + " " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("leading underscores") << "__x" << false;
    QTest::newRow("one underscore") << "_x" << true;
    QTest::newRow("filter marker any case") << "x__FILTER" << false;
    QTest::newRow("encoded filter") << encode_strip_filter({"a"}, {}, {}) << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("brace") << "a{" << false;
    QTest::newRow("closing bracket") << "a]" << false;
    QTest::newRow("quote") << "say \"hi\"" << false;
    QTest::newRow("backslash") << "a\\b" << false;
}

void tst_AtlasModel::clean_tags()
{
    QFETCH(QString, tag);
    QFETCH(bool, clean);
    QCOMPARE(_looks_like_clean_tag(tag), clean);
}

void tst_AtlasModel::normalised_and_suggested_tags_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("suggested");  // for a new item named `entered`, with "mara" taken
    QTest::newRow("capitals blank punctuation") << " Old Town, 1920! "
                                                << "oldtown1920"
                                                << "old";
    QTest::newRow("taken twice") << "Mara Lee"
                                 << "maralee"
                                 << "mara3";
    QTest::newRow("nothing left") << "?!"
                                  << ""
                                  << "tag";
    QTest::newRow("accents dropped") << "Zoë"
                                     << "zo"
                                     << "zo";
}

void tst_AtlasModel::normalised_and_suggested_tags()
{
    QFETCH(QString, entered);
    QFETCH(QString, normalised);
    QFETCH(QString, suggested);
    QCOMPARE(normalise_tag(entered), normalised);
    const QStringList taken{"mara", "mara2"};
    QCOMPARE(suggest_tag(entered, [&](const QString& tag) { return taken.contains(tag); }), suggested);
}

// Objective: every clean tag in use gets an uncategorised item named after it; uncategorised items
// nothing uses go with their order entries, categorised ones stay however unused.
void tst_AtlasModel::sync_follows_the_tags_in_use()
{
    Project project = tagged_project();
    project.atlas = AtlasRecord::fresh();
    project.add_or_get_tag("loner", "Character", QStringLiteral("Lone Wolf"));
    project.add_or_get_tag("stale");
    AtlasModel model(project);
    model._sync_data_only();

    QCOMPARE(item_tags(project), (QStringList{"ann", "boxed", "harbour", "loner", "sourced", "storm"}));
    QCOMPARE(project.atlas.items.find("storm")->name, "storm");
    QCOMPARE(project.atlas.items.find("sourced")->category, UNCATEGORISED_TAGS);
    QCOMPARE(*project.atlas.orders.find("Character"), QStringList{"loner"});
    QVERIFY(!project.atlas.orders.find(UNCATEGORISED_TAGS)->contains("stale"));

    // The last card drops a tag: its uncategorised item goes at the next synchronisation.
    project.work_boxes.first()->cards.first()->tags = {};
    model._sync_data_only();
    QVERIFY(!project.atlas.items.contains("boxed"));
    QVERIFY(!project.atlas.orders.find(UNCATEGORISED_TAGS)->contains("boxed"));
    QVERIFY(project.atlas.items.contains("loner"));
}

// Objective: filter texts and other unclean tags leave the items and every order list; an
// "Untitled" name is mended to the tag only for uncategorised items; a missing uncategorised
// category and missing order lists are made; an item of an unknown category is uncategorised.
void tst_AtlasModel::sync_purges_filter_texts_and_repairs_the_record()
{
    Project project;
    const QString filter = encode_strip_filter({"a"}, {}, {"b"});
    project.get_flat_scenes().first()->cards = {card({filter, "x:y", "ann", "bob", "eve"})};
    project.atlas = AtlasRecord::from_dict(ordered_json::parse(QStringLiteral(R"({
        "categories": [{"singular": "Character", "plural": "Characters", "icon": 1}],
        "items": {"%1": {"name": "f", "category": "Character"},
                  "x:y": {"name": "c", "category": "Uncategorised Tags"},
                  "ann": {"name": "untitled ANN", "category": "Uncategorised Tags"},
                  "bob": {"name": "Untitled Bob", "category": "Character"},
                  "eve": {"name": "Eve", "category": "Ghosts", "description": "kept"}},
        "orders": {"Character": ["%1", "bob"], "Uncategorised Tags": ["x:y", "ann"]}})")
                                                                   .arg(QString(filter).replace("\"", "\\\""))
                                                                   .toStdString()));
    AtlasModel(project)._sync_data_only();

    const AtlasRecord& atlas = project.atlas;
    QCOMPARE(item_tags(project), (QStringList{"ann", "bob", "eve"}));
    QCOMPARE(*atlas.orders.find("Character"), QStringList{"bob"});
    QCOMPARE(*atlas.orders.find(UNCATEGORISED_TAGS), (QStringList{"ann", "eve"}));
    QCOMPARE(atlas.items.find("ann")->name, "ann");
    QCOMPARE(atlas.items.find("bob")->name, "Untitled Bob");
    QCOMPARE(atlas.items.find("eve")->category, UNCATEGORISED_TAGS);
    QCOMPARE(atlas.items.find("eve")->description, "kept");
    QCOMPARE(atlas.categories.first().singular, UNCATEGORISED_TAGS);
    QCOMPARE(atlas.categories.first().icon, std::nullopt);
    QCOMPARE(atlas.categories.size(), 2);
}

// Objective: a rename moves the item to the new key in place in its order, and replaces the old
// tag on every card, in a legacy comma list (joined again with ", "), in every list of an encoded
// filter, and on Sources items, so the next synchronisation does not bring the old tag back.
void tst_AtlasModel::rename_reaches_cards_filters_and_sources()
{
    Project project = tagged_project();
    auto& strips = project.timelines.find(QStringLiteral("Timeline 1"))->strips;
    strips.append(std::make_shared<Strip>("legacy", 0, "harbour ,ann,, storm"));
    strips.append(std::make_shared<Strip>("encoded", 0, encode_strip_filter({"ann"}, {"storm"}, {"ann", "x"})));
    AtlasModel model(project);
    model._sync_data_only();
    model.change_category("ann", "Character");
    project.atlas.items.find("ann")->description = "the captain";
    project.atlas.order("Character").append("zed");

    const TagOutcome outcome = model.rename_tag("ann", " Anne Marie! ");
    QCOMPARE(outcome.tag, "annemarie");
    QVERIFY(!outcome.refusal);
    QVERIFY(!project.atlas.items.contains("ann"));
    QCOMPARE(project.atlas.items.find("annemarie")->description, "the captain");
    QCOMPARE(*project.atlas.orders.find("Character"), (QStringList{"annemarie", "zed"}));
    QCOMPARE(project.get_flat_scenes().first()->cards.first()->tags, (QStringList{"annemarie", "harbour"}));
    QCOMPARE(project.uncategorized_cards.first()->tags, QStringList{"annemarie"});
    QCOMPARE(strips[0]->tags, "harbour, annemarie, storm");
    QCOMPARE(parse_strip_filter(strips[1]->tags), (StripFilter{{"annemarie"}, {"storm"}, {"annemarie", "x"}}));
    QCOMPARE(source_tags(project), (QStringList{"sourced", "annemarie"}));

    model._sync_data_only();
    QVERIFY(!project.atlas.items.contains("ann"));
}

void tst_AtlasModel::rename_refusals_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("title");  // empty: no warning
    QTest::addColumn<QString>("text");
    QTest::newRow("taken") << "Harbour"
                           << "Duplicate Tag"
                           << "That tag is already in use.";
    QTest::newRow("nothing left") << "!!"
                                  << ""
                                  << "";
    QTest::newRow("unchanged") << "ANN"
                               << ""
                               << "";
}

// Objective: a rename that is refused or changes nothing leaves the item, its cards and the
// Sources under the old tag.
void tst_AtlasModel::rename_refusals()
{
    QFETCH(QString, entered);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    const TagOutcome outcome = model.rename_tag("ann", entered);
    QCOMPARE(outcome.tag, "ann");
    QCOMPARE(outcome.refusal.has_value(), !title.isEmpty());
    if (outcome.refusal)
        QCOMPARE(*outcome.refusal, (AtlasRefusal{title, text}));
    QVERIFY(project.atlas.items.contains("ann"));
    QCOMPARE(source_tags(project), (QStringList{"sourced", "ann"}));
}

void tst_AtlasModel::adding_items_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("normalised") << "Sea Wolf"
                                << "The Sea Wolf"
                                << "seawolf"
                                << "";
    QTest::newRow("invalid") << "!!"
                             << "Bang"
                             << ""
                             << "Invalid Tag";
    QTest::newRow("duplicate") << "ANN"
                               << "Ann"
                               << ""
                               << "Duplicate";
    QTest::newRow("no name cancels") << "quiet"
                                     << " "
                                     << ""
                                     << "";
}

// Objective: a new item lands at the end of its category's order; refused or cancelled entries
// add nothing.
void tst_AtlasModel::adding_items()
{
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QFETCH(QString, added);
    QFETCH(QString, refusal);
    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    model.change_category("ann", "Character");
    const qsizetype before = project.atlas.items.size();
    const TagOutcome outcome = model.add_item_to_cat("Character", tag, name);
    QCOMPARE(outcome.tag, added);
    QCOMPARE(outcome.refusal ? outcome.refusal->title : QString(), refusal);
    QCOMPARE(project.atlas.items.size(), before + (added.isEmpty() ? 0 : 1));
    if (!added.isEmpty()) {
        QCOMPARE(project.atlas.items.find(added)->name, name);
        QCOMPARE(project.atlas.order("Character").last(), added);
    }
}

// Objective: the category selector keeps every profile field; "Delete <singular>" replaces the
// item by a bare uncategorised one with its name; converting appends to the target's order.
void tst_AtlasModel::category_moves_keep_or_discard_profiles()
{
    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    QVERIFY(model.change_category("ann", "Character"));
    AtlasItem& ann = *project.atlas.items.find("ann");
    ann.name = "Ann";
    ann.profile_pic_id = "p1";
    ann.custom_fields["Age"] = 40;
    QVERIFY(!model.change_category("ann", "Character"));
    QCOMPARE(model.change_category_question("ann", "Location"), "Move 'Ann' to 'Locations'?");
    QVERIFY(model.change_category("ann", UNCATEGORISED_TAGS));
    QCOMPARE(project.atlas.items.find("ann")->profile_pic_id, std::optional<QString>("p1"));
    QVERIFY(!project.atlas.order("Character").contains("ann"));

    model.convert_tags({"ann", "harbour"}, "Location");
    QCOMPARE(project.atlas.order("Location"), (QStringList{"ann", "harbour"}));
    QCOMPARE(model.movable_to_uncategorised({"ann", "storm", "nothing"}), QStringList{"ann"});
    QCOMPARE(model.move_to_uncategorised_question({"ann", "harbour"}),
             "Move 2 locations to Uncategorised Tags? Their profile pictures, custom fields, notes and "
             "descriptions will be discarded.");
    model.move_to_uncategorised({"ann"});
    const AtlasItem bare = *project.atlas.items.find("ann");
    QCOMPARE(bare, (AtlasItem{.name = "Ann"}));
    QCOMPARE(project.atlas.order("Location"), QStringList{"harbour"});
    QVERIFY(project.atlas.order(UNCATEGORISED_TAGS).contains("ann"));
}

// Objective: a new category takes the preset's fields with labels only and refuses a singular in
// use; deleting one moves its items out with their names and keeps its filters, and never
// touches "Uncategorised Tags".
void tst_AtlasModel::categories_added_and_deleted()
{
    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    CategoryPreset ship{.singular = "Ship", .plural = "", .icon = 4};
    ship.template_fields = {{.type = "text", .label = "Flag"}, {.type = "number", .label = " "}};
    QVERIFY(!model.add_category(ship));
    const AtlasCategory* added = project.atlas.category("Ship");
    QVERIFY(added);
    QCOMPARE(added->plural, "Ships");
    QCOMPARE(added->icon, std::optional<int>(4));
    QCOMPARE(added->template_fields, (QList<AtlasField>{{.type = "text", .label = "Flag"}}));
    QCOMPARE(*model.add_category(ship), (AtlasRefusal{"Duplicate Category", "That category is already in the atlas."}));

    model.change_category("ann", "Ship");
    model._get_category_filters("Ship").cards = true;
    QCOMPARE(model.delete_category_question("Ship"), "Delete 'Ships'? Items will be moved to Uncategorised Tags.");
    model.delete_category("Ship");
    QVERIFY(!project.atlas.has_category("Ship"));
    QVERIFY(!project.atlas.orders.contains("Ship"));
    QCOMPARE(project.atlas.items.find("ann")->category, UNCATEGORISED_TAGS);
    QVERIFY(project.atlas.filters.find("Ship")->cards);

    model.delete_category(UNCATEGORISED_TAGS);
    QVERIFY(project.atlas.has_category(UNCATEGORISED_TAGS));
}

void tst_AtlasModel::default_pictures_come_from_the_asset_folders_data()
{
    QTest::addColumn<QString>("default_image");
    QTest::addColumn<bool>("applied");
    QTest::newRow("shipped picture") << "category_defaults/ship.png" << true;
    QTest::newRow("missing picture") << "category_defaults/none.png" << false;
    QTest::newRow("not a picture") << "category_defaults/notes.txt" << false;
    QTest::newRow("climbing out") << "category_defaults/../../outside.png" << false;
    QTest::newRow("absolute path") << "" << false;  // filled in below: the same picture by its full path
}

// Objective: a preset's default picture becomes the category's picture, stored in the Sources
// folder of its plural with its shorter side filling the mask; a picture that is missing, broken
// or outside the asset folders is skipped and the category is still added.
void tst_AtlasModel::default_pictures_come_from_the_asset_folders()
{
    QFETCH(QString, default_image);
    QFETCH(bool, applied);
    TempProgram program;
    QImage picture(300, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QDir().mkpath(program.path("program/category_defaults"));
    QVERIFY(picture.save(program.path("program/category_defaults/ship.png")));
    QVERIFY(picture.save(program.path("outside.png")));
    program.write("program/category_defaults/notes.txt", "no picture");
    if (default_image.isEmpty())
        default_image = program.path("program/category_defaults/ship.png");

    Project project;
    AtlasModel model(project);
    QVERIFY(!model.add_category({.singular = "Ship", .plural = "Ships", .icon = 2, .default_image = default_image}));
    const AtlasCategory& ship = *project.atlas.category("Ship");
    QCOMPARE(ship.profile_pic_id.has_value(), applied);
    if (!applied) {
        QVERIFY(!project.gallery_albums.read().contains("Ships"));
        return;
    }
    QCOMPARE(ship.placement, (PicturePlacement{140.0 / 300, 0, 0}));
    const ordered_json& stored = project.gallery_albums.read()["Ships"][0];
    QCOMPARE(json_string(stored, "id"), *ship.profile_pic_id);
    QCOMPARE(json_string(stored, "name"), "Ships category icon");
    QCOMPARE(QImage::fromData(QByteArray::fromBase64(json_string(stored, "b64").toLatin1())).size(), QSize(300, 600));
}

void tst_AtlasModel::record_reads_leniently_data()
{
    QTest::addColumn<QByteArray>("atlas");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");
    QTest::newRow("item not an object") << QByteArray(R"({"items": {"a": 5}})") << "a"
                                        << "a|Uncategorised Tags||";
    QTest::newRow("item without category keeps its name")
        << QByteArray(R"({"items": {"a": {"name": "Al", "description": "gone"}}})") << "a"
        << "Al|Uncategorised Tags||";
    QTest::newRow("wrong types read as missing")
        << QByteArray(R"({"items": {"a": {"name": "Al", "category": "Idea", "description": 3, "profile_pic_id": 7}}})")
        << "a"
        << "Al|Idea||";
    QTest::newRow("empty picture id is none")
        << QByteArray(R"({"items": {"a": {"category": "Idea", "profile_pic_id": "", "image_scale": 2}}})") << "a"
        << "a|Idea||scale 2";
    QTest::newRow("picture kept") << QByteArray(R"({"items": {"a": {"category": "Idea", "profile_pic_id": "p"}}})")
                                  << "a"
                                  << "a|Idea|p|";
    QTest::newRow("filters completed") << QByteArray(R"({"filters": {"Idea": {"cards": 1}, "Plot": "x"}})") << "filters"
                                       << "Idea: 1 1 0 0 0; Plot: 1 0 0 0 0";
    QTest::newRow("category without singular dropped")
        << QByteArray(R"({"categories": [{"plural": "Ghosts"}, {"singular": "Idea", "icon": "x"}]})") << "categories"
        << "Idea/Ideas/none";
}

void tst_AtlasModel::record_reads_leniently()
{
    QFETCH(QByteArray, atlas);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    const AtlasRecord record = AtlasRecord::from_dict(ordered_json::parse(atlas.toStdString()));
    QString got;
    if (probe == "filters") {
        QStringList parts;
        for (const QString& name : record.filters.keys()) {
            const AtlasPanelFilters& f = *record.filters.find(name);
            parts.append(QStringLiteral("%1: %2 %3 %4 %5 %6")
                             .arg(name)
                             .arg(int(f.fields))
                             .arg(int(f.cards))
                             .arg(int(f.mentions))
                             .arg(int(f.sources))
                             .arg(int(f.outliner)));
        }
        got = parts.join("; ");
    } else if (probe == "categories") {
        for (const AtlasCategory& c : record.categories)
            got += c.singular + '/' + c.plural + '/' + (c.icon ? QString::number(*c.icon) : "none");
    } else {
        const AtlasItem& item = *record.items.find(probe);
        got = QStringList{item.name, item.category, item.profile_pic_id.value_or(QString()),
                          item.placement.scale == 1.0 ? QString() : "scale " + QString::number(item.placement.scale)}
                  .join('|');
        QVERIFY(item.description.isEmpty());
    }
    QCOMPARE(got, expected);
}

// Objective: what is written reads back the same, with the keys in the file's order.
void tst_AtlasModel::record_round_trips_in_key_order()
{
    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    model.change_category("ann", "Character");
    AtlasItem& ann = *project.atlas.items.find("ann");
    ann.custom_fields["Tags"] = ordered_json::array({"brave", "loud"});
    ann.placement = {1.5, -7, 3};
    project.atlas.categories[1].template_fields = {
        {.type = "multiselect", .label = "Tags", .options = {"brave", "loud"}}};
    model._get_category_filters("Character").mentions = true;

    const ordered_json written = project.atlas.to_dict();
    QCOMPARE(AtlasRecord::from_dict(written), project.atlas);
    QCOMPARE(AtlasRecord::from_dict(loads(dumps(written))), project.atlas);
    const auto keys = [](const ordered_json& object) {
        QStringList names;
        for (const auto& [key, value] : object.items())
            names.append(QString::fromStdString(key));
        return names.join(',');
    };
    QCOMPARE(keys(written), "categories,items,orders,filters");
    QCOMPARE(keys(written["categories"][1]),
             "singular,plural,icon,template,profile_pic_id,image_scale,image_offset_x,image_offset_y");
    QCOMPARE(keys(written["items"]["ann"]), "name,category,nicknames,description,notes,profile_pic_id,image_scale,"
                                            "image_offset_x,image_offset_y,custom_fields");
    QCOMPARE(keys(written["filters"]["Character"]), "fields,cards,mentions,sources,outliner");
    QCOMPARE(keys(written["categories"][1]["template"][0]), "type,label,options");
}

void tst_AtlasModel::presets_fall_back_data()
{
    QTest::addColumn<QByteArray>("user");     // "-": no file
    QTest::addColumn<QByteArray>("shipped");  // "-": no file
    QTest::addColumn<QString>("first");       // the first preset's singular
    QTest::addColumn<bool>("user_written");   // the built-in list lands in the data folder
    const QByteArray user_list = R"([{"singular": "Dragon", "icon": 3}])";
    const QByteArray shipped_list = R"([{"singular": "Harbour"}])";
    QTest::newRow("user file wins") << user_list << shipped_list << "Dragon" << false;
    QTest::newRow("empty user list") << QByteArray("[]") << shipped_list << "Harbour" << false;
    QTest::newRow("no user file") << QByteArray("-") << shipped_list << "Harbour" << false;
    QTest::newRow("unreadable user file left alone") << QByteArray("{oops") << QByteArray("-") << "Character" << false;
    QTest::newRow("neither") << QByteArray("-") << QByteArray("[]") << "Character" << true;
}

// Objective: the user's list, then the shipped list, then the built-in one; the built-in list is
// written for the user only where no file was.
void tst_AtlasModel::presets_fall_back()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, shipped);
    QFETCH(QString, first);
    QFETCH(bool, user_written);
    QTemporaryDir data;
    QTemporaryDir resources;
    const QString user_path = data.filePath(CATEGORY_PRESETS_FILE);
    if (user != "-")
        write_fixture_file(user_path, user);
    if (shipped != "-")
        write_fixture_file(resources.filePath(CATEGORY_PRESETS_FILE), shipped);

    const QList<CategoryPreset> presets = load_category_presets(data.path(), resources.path());
    QCOMPARE(presets.first().singular, first);
    if (first == "Dragon")
        QCOMPARE(presets.first(), (CategoryPreset{.singular = "Dragon", .plural = "Dragons", .icon = 3}));
    if (user_written)
        QCOMPARE(loads(read_fixture_file(user_path).toStdString()).size(), 20u);
    else if (user != "-")
        QCOMPARE(read_fixture_file(user_path), user);
    else
        QVERIFY(!QFile::exists(user_path));
}

// Objective: the shipped file, from which the default pictures are drawn, says what the built-in
// list says, and every preset's default picture is shipped.
void tst_AtlasModel::shipped_presets_match_the_built_in_list()
{
    const QString resources = qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources";
    QTemporaryDir empty_data;
    const QList<CategoryPreset> shipped = load_category_presets(empty_data.path(), resources);
    QCOMPARE(shipped, DEFAULT_CATEGORY_PRESETS());
    QCOMPARE(shipped.size(), 20);
    QCOMPARE(shipped[7].default_image, "category_defaults/people_group.png");
    QCOMPARE(shipped[0].template_fields[1],
             (AtlasField{.type = "combobox", .label = "Gender", .options = {"Male", "Female", "Non-binary", "Other"}}));
    for (const CategoryPreset& preset : shipped)
        QVERIFY2(!QImage(resources + '/' + preset.default_image).isNull(), qPrintable(preset.default_image));
}

TORVEL_TEST_MAIN(tst_AtlasModel)
#include "tst_atlas_model.moc"
