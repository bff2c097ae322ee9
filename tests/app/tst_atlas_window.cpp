// Objective: the atlas record through the window: edited, saved and opened again it comes back
// whole; the window's tag pills read the open project's atlas, follow New, and do not lead
// anywhere while the Atlas tab is not there.
#include "app/main_window.h"
#include "atlas/atlas_model.h"
#include "model/project.h"
#include "platform/json_text.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "widgets/tag_links.h"

#include <QTabWidget>
#include <QtTest>

class tst_AtlasWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void record_survives_save_and_reopen();
    void pills_read_the_open_project();

private:
    std::unique_ptr<WindowFixture> fixture_;
};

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

    const QWidget* shown = window->tabs()->currentWidget();
    QVERIFY(!tag_links().navigate_to_tag("dusk"));
    QCOMPARE(window->tabs()->currentWidget(), shown);

    window->session().new_project();
    window->session().project().uncategorized_cards = {std::make_shared<Card>("c", QStringList{"dawn"})};
    QCOMPARE(tag_links().get_tag_tooltip("dawn"), "dawn  tag: dawn");
    QVERIFY(!window->session().project().atlas.items.contains("dusk"));
}

TORVEL_TEST_MAIN(tst_AtlasWindow)
#include "tst_atlas_window.moc"
