// Objective: the atlas record through the window: edited, saved and opened again it comes back
// whole, also when edited on the Atlas tab as a writer does; the window's tag pills read the open
// project's atlas, follow New, and lead to the Atlas tab, which selects the tag once it is built;
// the profile's panels name a scene renamed in the outliner by its new name.
#include "app/main_window.h"
#include "atlas/add_item_dialog.h"
#include "atlas/atlas_fields_panel.h"
#include "atlas/atlas_model.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_scene_panel.h"
#include "atlas/atlas_tree.h"
#include "atlas/scene_findings_list.h"
#include "atlas/inventory_app.h"
#include "atlas/picture_adjuster.h"
#include "model/card_container.h"
#include "model/project_container.h"
#include "model/source_items.h"
#include "planning/card_dialog.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/card_operations.h"
#include "model/project.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/studio_context.h"
#include "platform/json_text.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/outliner_rows.h"
#include "support/picture_bytes.h"
#include "support/story_builders.h"
#include "support/test_main.h"
#include "support/wheel_events.h"
#include "support/window_fixture.h"
#include "widgets/tag_links.h"

#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QToolButton>
#include <QtTest>

namespace {

// Mara Vell, a character the first scene's text names and one of its cards is tagged with.
void add_mara_to_first_scene(Project& project)
{
    const std::shared_ptr<Scene> scene = project.get_flat_scenes().first();
    scene->book_versions[1] = QStringLiteral("<p>The lamp of Mara Vell burned.</p>");
    scene->cards = {std::make_shared<Card>("Lamp", QStringList{"mara"})};
    project.add_or_get_tag("mara", "Character", QStringLiteral("Mara Vell"));
}

}  // namespace

class tst_AtlasWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void record_survives_save_and_reopen();
    void pills_read_the_open_project();
    void tab_edits_survive_save_and_reopen();
    void card_dialog_tags_reach_the_atlas();
    void custom_field_typed_then_closed_is_saved();
    void profile_panels_show_in_the_window();
    void panels_follow_a_scene_renamed_in_the_outliner_data();
    void panels_follow_a_scene_renamed_in_the_outliner();

private:
    // Writes the story as `file`, opens it in a shown window and shows the tag's profile on the
    // Atlas tab; none when that did not come about.
    std::unique_ptr<MainWindow> atlas_showing(const Project& story, const QString& file, const QString& tag);

    std::unique_ptr<WindowFixture> fixture_;
};

std::unique_ptr<MainWindow> tst_AtlasWindow::atlas_showing(const Project& story, const QString& file,
                                                           const QString& tag)
{
    const QString path = fixture_->program.path(file);
    write_tvl_dict(path, story.to_dict(), true);
    auto window = fixture_->make_window();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->session().open_project_with_path(path);
    window->tabs()->setCurrentWidget(window->tab_page("atlas"));
    if (!QTest::qWaitFor([&] { return window->atlas_page() && window->atlas_page()->select_tag(tag); }))
        return nullptr;
    return window;
}

void tst_AtlasWindow::record_survives_save_and_reopen()
{
    auto window = fixture_->make_window();
    window->session().new_project();
    Project& project = window->session().project();
    project.uncategorized_cards = {std::make_shared<Card>("c", QStringList{"ann", "storm"})};
    AtlasModel model(project);
    model._sync_data_only();
    CategoryPreset ship{.singular = "Ship", .plural = "Ships", .icon = 5};
    ship.template_fields = {{.type = "radio", .label = "Rig", .options = {"Sloop", "Brig"}}};
    QVERIFY(!model.add_category(ship));
    model.change_category("ann", "Ship");
    AtlasItem& ann = *project.atlas.items.find("ann");
    ann.name = "Anne's <b>Revenge</b>";
    ann.nicknames = "the Revenge";
    ann.notes = "<p>Fast</p>";
    ann.profile_pic_id = "0123456789abcdef0123456789abcdef";
    ann.placement = {1.25, -7, 3.5};
    ann.custom_fields["Rig"] = "Brig";
    ann.custom_fields["Crew"] = ordered_json::array({"Mara", "Ö"});
    model._get_category_filters("Ship") = {.fields = false, .cards = true, .outliner = true};
    const AtlasRecord edited = project.atlas;

    window->session().mark_project_changed();
    fixture_->prompts.file_names.enqueue(fixture_->program.path("atlas"));
    QVERIFY(window->session().save_project());

    auto reopened = fixture_->make_window();
    reopened->session().open_project_with_path(fixture_->program.path("atlas.tvl"));
    QVERIFY2(fixture_->prompts.titles().indexOf("Error") < 0, qPrintable(fixture_->prompts.titles().join(',')));
    // The container writes its sections with sorted keys: what comes back is the same record, the
    // maps' keys in another order.
    const auto sorted = [](const AtlasRecord& atlas) { return dumps(atlas.to_dict(), {.sort_keys = true}); };
    QCOMPARE(sorted(reopened->session().project().atlas), sorted(edited));
    QCOMPARE(reopened->session().project().atlas.categories, edited.categories);
}

void tst_AtlasWindow::pills_read_the_open_project()
{
    auto window = fixture_->make_window();
    window->session().new_project();
    window->session().project().uncategorized_cards = {std::make_shared<Card>("c", QStringList{"dusk"})};
    QCOMPARE(tag_links().get_tag_tooltip("dusk"), "dusk  tag: dusk");

    // The first jump shows the Atlas tab, which is still to be built: no row to select yet.
    QVERIFY(!tag_links().navigate_to_tag("dusk"));
    QCOMPARE(window->tabs()->currentWidget(), window->tab_page("atlas"));
    QTRY_VERIFY(window->atlas_page());
    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    QVERIFY(tag_links().navigate_to_tag("dusk"));
    QCOMPARE(window->tabs()->currentWidget(), window->atlas_page());
    QCOMPARE(window->atlas_page()->current_tag(), QString("dusk"));
    QVERIFY(!tag_links().navigate_to_tag("nothing"));

    window->session().new_project();
    window->session().project().uncategorized_cards = {std::make_shared<Card>("c", QStringList{"dawn"})};
    QCOMPARE(tag_links().get_tag_tooltip("dawn"), "dawn  tag: dawn");
    QVERIFY(!window->session().project().atlas.items.contains("dusk"));
}

// An item added on the tab, given a picture, zoomed, renamed and its tag changed is in the file
// and on the tab of a window that opens it.
void tst_AtlasWindow::tab_edits_survive_save_and_reopen()
{
    auto window = fixture_->make_window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->session().new_project();
    window->tabs()->setCurrentWidget(window->tab_page("atlas"));
    QTRY_VERIFY(window->atlas_page());
    InventoryApp& atlas = *window->atlas_page();

    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
        auto& add = static_cast<AddItemDialog&>(dialog);
        add.name_field()->setText("Mara Vell");
        add.tag_field()->setText("mara");
        dialog.accept();
    });
    atlas.add_item_to_cat("Character");
    QCOMPARE(atlas.current_tag(), QString("mara"));

    fixture_->prompts.file_names.enqueue(fixture_->program.write("mara.png", encoded_picture({300, 600}, "png")));
    QSignalSpy pictured(&atlas, &InventoryApp::picture_changed);
    atlas.profile()->update_icon_button()->click();
    QVERIFY(pictured.wait(5000));
    QVERIFY(send_wheel(atlas.profile()->picture(), QPoint(0, 120), Qt::NoModifier));
    atlas.profile_adjuster()->ok_button()->click();

    atlas.profile()->name_edit_button()->click();
    atlas.profile()->name_editor()->setText("Mara <i>Vell</i> the Elder");
    emit atlas.profile()->name_editor()->editingFinished();
    atlas.profile()->tag_field()->setText("maravell");
    emit atlas.profile()->tag_field()->editingFinished();
    const AtlasItem edited = *window->session().project().atlas.items.find("maravell");
    QCOMPARE(edited.name, "Mara Vell the Elder");
    QVERIFY(qFuzzyCompare(edited.placement.scale, 140.0 / 300 * 1.1));

    fixture_->prompts.file_names.enqueue(fixture_->program.path("mara"));
    QVERIFY(window->session().save_project());

    auto reopened = fixture_->make_window();
    reopened->show();
    QVERIFY(QTest::qWaitForWindowExposed(reopened.get()));
    reopened->session().open_project_with_path(fixture_->program.path("mara.tvl"));
    const Project& project = reopened->session().project();
    const AtlasItem* item = project.atlas.items.find("maravell");
    QVERIFY(item);
    QVERIFY(!project.atlas.items.contains("mara"));
    QCOMPARE(item->name, "Mara Vell the Elder");
    QCOMPARE(item->category, "Character");
    QCOMPARE(item->profile_pic_id, edited.profile_pic_id);
    QCOMPARE(item->placement, edited.placement);
    const ordered_json* picture = source_item_by_id(project.gallery_albums.read(), *item->profile_pic_id);
    QVERIFY(picture);
    QCOMPARE(json_string(*picture, "name"), "Mara Vell (Atlas icon)");
    QCOMPARE(json_array(project.gallery_albums.read(), "Characters").size(), std::size_t(1));

    QVERIFY(!tag_links().navigate_to_tag("maravell"));  // builds the tab
    QTRY_VERIFY(reopened->atlas_page());
    QVERIFY(tag_links().navigate_to_tag("maravell"));
    InventoryApp& shown = *reopened->atlas_page();
    QCOMPARE(shown.find_item_by_tag("maravell")->text(0), "Mara Vell the Elder (maravell)");
    QVERIFY(!shown.profile()->picture()->pixmap().isNull());
}

// A card added through the card dialog brings its new tag to the Atlas: at once while the Atlas
// shows, else when it is shown next.
void tst_AtlasWindow::card_dialog_tags_reach_the_atlas()
{
    auto window = fixture_->make_window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->session().new_project();
    window->tabs()->setCurrentWidget(window->tab_page("atlas"));
    QTRY_VERIFY(window->atlas_page());
    InventoryApp& atlas = *window->atlas_page();
    const auto add_tagged_card = [&](const QString& tag) {
        fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
            QTest::keyClicks(static_cast<CardDialog&>(dialog).editor(), "A lamp");
            dialog.accept();
        });
        window->components().card_operations.add_card(LOOSE_CARDS, {tag});
    };

    add_tagged_card("wick");
    QVERIFY(atlas.find_item_by_tag("wick"));

    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    add_tagged_card("lantern");
    QVERIFY(!atlas.find_item_by_tag("lantern"));
    QVERIFY(atlas.is_stale());
    window->tabs()->setCurrentWidget(&atlas);
    QVERIFY(atlas.find_item_by_tag("lantern"));
    QVERIFY(!atlas.is_stale());
}

// A custom field typed into on the profile and the window closed at once: the close asks about the
// changes, Save writes the words, and the project opened again holds them.
void tst_AtlasWindow::custom_field_typed_then_closed_is_saved()
{
    Project story;
    story.atlas.category("Location")->template_fields = {{.type = "text", .label = "Climate"}};
    story.add_or_get_tag("harbour", "Location", QStringLiteral("Harbour"));
    const QString path = fixture_->program.path("harbour.tvl");
    auto window = atlas_showing(story, "harbour.tvl", "harbour");
    QVERIFY(window);
    InventoryApp& atlas = *window->atlas_page();
    AtlasFieldsPanel* fields = nullptr;
    for (AtlasPanel* panel : atlas.profile_panels()->panels())
        if (auto* found = qobject_cast<AtlasFieldsPanel*>(panel))
            fields = found;
    QVERIFY(fields);
    auto* climate = qobject_cast<QLineEdit*>(fields->input_of("Climate"));
    QVERIFY(climate);
    climate->setFocus();
    QTest::keyClicks(climate, "Foggy");

    fixture_->prompts.answers.enqueue(QMessageBox::Save);
    QVERIFY(window->close());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    window.reset();

    auto reopened = fixture_->make_window();
    reopened->session().open_project_with_path(path);
    const AtlasItem* harbour = reopened->session().project().atlas.items.find("harbour");
    QVERIFY(harbour);
    QCOMPARE(json_string(harbour->custom_fields, "Climate"), QStringLiteral("Foggy"));
}

// The window's own Atlas, as a writer reaches it: an item selected in the tree with Cards and
// Mentions on shows the scenes that name it and carry its tag, found in the open project.
void tst_AtlasWindow::profile_panels_show_in_the_window()
{
    auto window = fixture_->make_window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->session().new_project();
    Project& project = window->session().project();
    add_mara_to_first_scene(project);
    AtlasPanelFilters& filters = project.atlas.category_filters("Character");
    filters.cards = true;
    filters.mentions = true;
    window->tabs()->setCurrentWidget(window->tab_page("atlas"));
    QTRY_VERIFY(window->atlas_page());
    InventoryApp& atlas = *window->atlas_page();
    QTRY_VERIFY(atlas.find_item_by_tag("mara"));
    atlas.tree()->setCurrentItem(atlas.find_item_by_tag("mara"));
    AtlasScenePanel* activity = nullptr;
    QTRY_VERIFY((activity = atlas.findChild<AtlasScenePanel*>()) && activity->complete());
    QCOMPARE(activity->title(), QStringLiteral("Activity"));
    QCOMPARE(activity->counts(), (QList<int>{1, 1}));
    const SceneFindingsModel& rows = activity->findChild<SceneFindingsList*>()->findings();
    QCOMPARE(rows.rowCount(), 3);  // the scene's heading, its excerpt and its card
    QCOMPARE(rows.kind(1), SceneFindingsModel::RowKind::Excerpt);
    QCOMPARE(rows.index(1).data().toString(), QStringLiteral("The lamp of <b>Mara Vell</b> burned."));
}

void tst_AtlasWindow::panels_follow_a_scene_renamed_in_the_outliner_data()
{
    QTest::addColumn<bool>("cards");
    QTest::addColumn<bool>("mentions");
    QTest::newRow("cards") << true << false;
    QTest::newRow("mentions") << false << true;
    QTest::newRow("activity") << true << true;
}

// Objective: with the Atlas showing an item's cards or mentions, a scene renamed in the outliner
// (a double click, the new name, Return) shows under its new name in the panel's heading at once,
// and Ctrl+S writes that name.
void tst_AtlasWindow::panels_follow_a_scene_renamed_in_the_outliner()
{
    QFETCH(bool, cards);
    QFETCH(bool, mentions);
    Project story;
    story.books[0]->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2"})})};
    add_mara_to_first_scene(story);
    AtlasPanelFilters& filters = story.atlas.category_filters("Character");
    filters.fields = false;
    filters.cards = cards;
    filters.mentions = mentions;
    const QString path = fixture_->program.path("lamp.tvl");
    auto window = atlas_showing(story, "lamp.tvl", "mara");
    QVERIFY(window);
    InventoryApp& atlas = *window->atlas_page();
    const auto headings = [&atlas] {
        QStringList shown;
        AtlasScenePanel* panel = atlas.findChild<AtlasScenePanel*>();
        if (!panel || !panel->complete())
            return shown;
        // Card columns head each scene with a label; Mentions and Activity list it as a row.
        for (const QLabel* label : panel->findChildren<QLabel*>())
            if (label->property("scene_heading").toBool())
                shown << label->text();
        for (const SceneFindingsList* list : panel->findChildren<SceneFindingsList*>())
            for (int row = 0; row < list->findings().rowCount(); ++row)
                if (list->findings().kind(row) == SceneFindingsModel::RowKind::Heading)
                    shown << list->findings().index(row).data().toString();
        return shown;
    };
    QTRY_COMPARE(headings(), QStringList{"<b>C1</b> · S1"});

    const std::shared_ptr<Scene> opened = window->session().project().get_flat_scenes().first();
    QLineEdit* name = open_row_name_editor(*window->outliner(),
                                           window->context().outliner_model()._find_index(OutlineObject(opened)));
    QVERIFY(name);
    name->selectAll();
    QTest::keyClicks(name, "Quay");
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(headings(), QStringList{"<b>C1</b> · Quay"});

    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(Project::from_dict(read_tvl_dict(path)).get_flat_scenes().first()->name, QStringLiteral("Quay"));
}

TORVEL_TEST_MAIN(tst_AtlasWindow)
#include "tst_atlas_window.moc"
