// Objective: the compass shows the sections a writer chose, in the chosen order with "Sources"
// last, only those with something to show for the scene; its headers and the Compass Editor's
// rows use the user's level labels; edits go into the model when their editor loses the focus
// and count as changes; the Writing Progress section and the goals dialog read the schedule.
#include "widgets/tag_pill_bar.h"
#include "model/card.h"
#include "model/compass_sections.h"
#include "model/pending_edits.h"
#include "model/project.h"
#include "support/manual_clock.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"
#include "writer/compass_editor_dialog.h"
#include "writer/compass_host.h"
#include "writer/compass_panel.h"
#include "widgets/source_tile.h"
#include "writer/compass_text_edit.h"
#include "writer/goal_progress_bar.h"
#include "writer/inserts_controller.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/writing_goals_dialog.h"
#include "writer/writing_goals_tracker.h"
#include "writer/writing_progress_widget.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

// The compass's surroundings: a project, the labels, and a record of what the compass asked.
class FakeCompassHost : public CompassHost {
public:
    // The tracker's callbacks capture this host and read the project and labels at each call, so a
    // test may change either after construction. The host must stay where it is while the tracker
    // lives. With 250 words to a page, a target of 1000 words makes 4 pages.
    FakeCompassHost()
        : tracker({.project = [this]() -> Project& { return project; },
                   .words_per_page = [] { return 250; },
                   .structure_label = [this](const QString& level) { return get_structure_label(level); }})
    {
    }

    // The tracker's callback returns this very object, so goals set through the tracker and goals
    // read from the project are the same data.
    Project project;
    // Maps a level's built-in name to the user's word for it. A level without an entry keeps its
    // own name, so an empty map means default labels.
    QHash<QString, QString> labels;
    QSet<QString> filtered_out;  // card texts the planner's filter hides
    bool sources_tab = true;
    // Counts how often the compass reported a change, which lets a test tell one stored edit from
    // none or two.
    int changes = 0;
    int planner_dirty = 0;
    // Each entry is the album and the source id joined by a slash, such as "Maps/mine".
    QStringList opened_sources;
    QList<int> chosen_versions;
    WritingGoalsTracker tracker;
    PendingEdits pending;

    Project& compass_project() override { return project; }
    QString get_structure_label(const QString& name) const override { return labels.value(name, name); }
    void choose_version(int version) override { chosen_versions.append(version); }
    // Writes into version 1 of the project's first scene, which is the scene init() hands to the
    // tests.
    void choose_status(const QString& status) override
    {
        project.get_flat_scenes().first()->version_statuses[1] = status;
    }
    void compass_changed_project() override { ++changes; }
    PendingEdits& pending_edits() override { return pending; }
    void mark_planner_dirty() override { ++planner_dirty; }
    // The filter compares the whole card text, so cards with equal text are hidden together.
    bool card_passes_filter(const Card& card) override { return !filtered_out.contains(card.text); }
    bool has_sources_tab() const override { return sources_tab; }
    void open_source(const QString& album, const QString& id) override { opened_sources.append(album + "/" + id); }
    InsertsController* inserts = nullptr;  // none: the Writer is not in Book mode
    InsertsController* book_inserts() override { return inserts; }
    WritingGoalsTracker& goals_tracker() override { return tracker; }
};

namespace {

// Passing no value leaves the "visible" key out altogether, which is a different case from storing
// false: the merge has to decide what an unsaid value means.
ordered_json section(const char* key, std::optional<bool> visible = true)
{
    ordered_json record{{"key", key}, {"label", "stored"}};
    if (visible)
        record["visible"] = *visible;
    return record;
}

// The links are ids of scenes or chapters, and they alone tie a source to what the compass shows.
// The name is built from the id, so "m1" is called "Map m1".
ordered_json source_item(const QString& id, const QString& type, const QStringList& links)
{
    return {{"id", id}, {"name", "Map " + id}, {"type", type}, {"links", links}};
}

// Gives the keys in their stored order, hidden sections included.
QStringList keys_of(const ordered_json& settings)
{
    QStringList keys;
    for (const ordered_json& record : settings["sections"])
        keys.append(json_string(record, "key"));
    return keys;
}

}  // namespace

// Every row starts with a new host, project and window. A test prepares the project first and then
// calls shown_panel(), or changes it later and calls rebuild().
class tst_CompassPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stored_sections_merge_with_the_defaults_data();
    void stored_sections_merge_with_the_defaults();
    void a_new_project_shows_cards_summary_and_sources();
    void sections_without_content_are_left_out();
    void a_scene_in_no_chapter_shows_its_own_summary_and_sources();
    void a_source_tile_inserts_into_the_book_editor_data();
    void a_source_tile_inserts_into_the_book_editor();
    void the_planner_filter_hides_cards();
    void headers_and_editor_rows_use_the_user_labels();
    void the_editor_dialog_moves_sections_and_keeps_sources_last();
    void edits_reach_the_model_on_focus_out_data();
    void edits_reach_the_model_on_focus_out();
    void progress_shows_counts_and_the_even_split_hint();
    void the_goals_dialog_explains_an_unworkable_schedule_data();
    void the_goals_dialog_explains_an_unworkable_schedule();

private:
    std::unique_ptr<FakeCompassHost> host_;
    std::shared_ptr<Scene> scene_;
    // Deleted by hand in cleanup(). Panels and other widgets added to its layout become its
    // children and go with it.
    QWidget* window_ = nullptr;

    CompassPanel* shown_panel();
};

void tst_CompassPanel::init()
{
    ManualClock::install();
    host_ = std::make_unique<FakeCompassHost>();
    // A new project already contains a book, an act, a chapter and a scene, so there is a first
    // scene to take.
    scene_ = host_->project.get_flat_scenes().first();
    window_ = new QWidget;
    window_->resize(360, 700);
    new QVBoxLayout(window_);
}

void tst_CompassPanel::cleanup()
{
    // The panel inside the window holds a reference to the host, so the window has to be deleted
    // before the host is.
    delete window_;
    host_.reset();
    install_clock(nullptr);
}

CompassPanel* tst_CompassPanel::shown_panel()
{
    // The panel builds its sections from the project as it is now, so settings, cards and sources
    // must be in place before this call. The layout hands the panel to the window, which deletes
    // it.
    auto* panel = new CompassPanel(scene_, *host_);
    window_->layout()->addWidget(panel);
    window_->show();
    return panel;
}

void tst_CompassPanel::stored_sections_merge_with_the_defaults_data()
{
    QTest::addColumn<ordered_json>("stored");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown_order");
    QTest::addColumn<bool>("notes_visible");
    const QStringList defaults{"cards",          "notes",           "tags",        "status_version", "writing_progress",
                               "scene_summary", "chapter_summary", "act_summary", "book_summary",   "sources"};
    QTest::newRow("missing") << ordered_json() << defaults << defaults << false;
    QTest::newRow("empty") << ordered_json{{"sections", ordered_json::array()}} << defaults << defaults << false;
    // The stored sections come first in their own order, then the ones that were not stored in
    // default order. "timeline" is not a known section and disappears.
    QStringList merged{"sources", "notes", "cards", "tags", "status_version", "writing_progress", "scene_summary",
                       "chapter_summary", "act_summary", "book_summary"};
    // The merged settings keep "sources" where it was stored, at the front. Only the order used
    // for showing moves it to the end.
    QStringList shown = merged.mid(1) << "sources";
    QTest::newRow("sources first, unknown dropped")
        << ordered_json{{"sections", {section("sources"), section("notes", std::nullopt), section("timeline")}}}
        << merged << shown << true;
}

void tst_CompassPanel::stored_sections_merge_with_the_defaults()
{
    QFETCH(ordered_json, stored);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown_order);
    QFETCH(bool, notes_visible);
    const ordered_json merged = merge_compass_settings(stored);
    QCOMPARE(keys_of(merged), keys);
    QStringList ordered;
    for (const CompassSectionChoice& choice : ordered_compass_sections(merged))
        ordered.append(choice.key);
    QCOMPARE(ordered, shown_order);
    // Defaults leave the notes hidden, so a visible result in the last row comes from the stored
    // record that has no "visible" key.
    for (const ordered_json& record : merged["sections"])
        if (json_string(record, "key") == QLatin1String("notes"))
            QCOMPARE(json_truthy(record, "visible"), notes_visible);  // a stored section is visible when unsaid
}

// A project without compass settings: the cards, the scene summary and the sources, in that order.
void tst_CompassPanel::a_new_project_shows_cards_summary_and_sources()
{
    host_->project.compass_settings = merge_compass_settings({});
    // The card carries a tag, so there would be tags to show. That section is missing from the
    // expected list because it is not ticked by default.
    scene_->cards.append(std::make_shared<Card>("A card", QStringList{"storm"}));
    host_->project.gallery_albums.edit()["Maps"] = ordered_json::array({source_item("m1", "pdf", {scene_->id})});
    CompassPanel* panel = shown_panel();
    QCOMPARE(panel->shown_sections(), (QStringList{"cards", "scene_summary", "sources"}));
    QCOMPARE(panel->section_header("sources"), QStringLiteral("Sources (1)"));

    // With the cards and albums emptied, two of the three sections lose their content and drop out
    // on rebuild. The scene summary stays, as it is a place to write in.
    scene_->cards.clear();
    host_->project.gallery_albums = ordered_json::object();
    panel->rebuild();
    QCOMPARE(panel->shown_sections(), QStringList{"scene_summary"});
}

// A tile's menu offers its item to the book editor only for the kinds that go into text, and
// only while the Writer is in Book mode; "Open in Sources tab" is always there.
void tst_CompassPanel::a_source_tile_inserts_into_the_book_editor_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("book_mode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("token");  // what the editor stores after the first entry; empty for none
    const QString open = QStringLiteral("Open in Sources tab");
    // The empty string in the list is the menu's separator, whose action has no text. It appears
    // only when there is an insert entry above it.
    QTest::newRow("styled box") << "styled_box" << true << QStringList{"Insert Styled Box", "", open}
                                << "[insert:styled_box|m1|default]";
    QTest::newRow("not in Book mode") << "note" << false << QStringList{open} << "";
    QTest::newRow("pdf") << "pdf" << true << QStringList{open} << "";
}

void tst_CompassPanel::a_source_tile_inserts_into_the_book_editor()
{
    QFETCH(QString, type);
    QFETCH(bool, book_mode);
    QFETCH(QStringList, entries);
    QFETCH(QString, token);
    host_->project.gallery_albums.edit()["Maps"] = ordered_json::array({source_item("m1", type, {scene_->id})});
    // The editor and the controller are real and joined to each other, so an insert can be checked
    // in what the editor would store.
    PersistentFontTextEdit editor;
    InsertsController inserts(&editor, [this] { return scene_; }, [this] { return &host_->project; });
    editor.set_inserts_controller(&inserts);
    // A null controller is how the host says that the Writer is not in Book mode, although the
    // editor itself still exists.
    host_->inserts = book_mode ? &inserts : nullptr;
    const std::unique_ptr<SourceTile> tile(
        make_compass_source_tile(linked_sources(host_->project, {scene_->id}).first(), *host_));
    QMenu menu;
    tile->fill_menu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    QCOMPARE(texts, entries);
    // The first entry is the insert where one is offered and "Open in Sources tab" otherwise, so
    // each row ends in either a stored token or an opened source, and not both.
    menu.actions().first()->trigger();
    const QString stored = editor.stored_html();
    QCOMPARE(stored.count(QLatin1String("[insert:")), token.isEmpty() ? 0 : 1);
    QVERIFY(token.isEmpty() || stored.contains(token));
    QCOMPARE(host_->opened_sources.isEmpty(), !token.isEmpty());
}

// Ticked sections with nothing to show for the scene are left out, headers included.
void tst_CompassPanel::sections_without_content_are_left_out()
{
    // Every section is ticked, so whatever is missing below is missing for lack of content and not
    // because of the settings.
    ordered_json all = default_compass_settings();
    for (ordered_json& record : all["sections"])
        record["visible"] = true;
    host_->project.compass_settings = all;
    // The image is linked to the scene, but without a Sources tab there is nowhere to open it, so
    // the section is left out all the same.
    host_->sources_tab = false;
    host_->project.gallery_albums.edit()["Maps"] = ordered_json::array({source_item("m1", "image", {scene_->id})});
    CompassPanel* panel = shown_panel();
    // No cards, no tags, goals switched off and no Sources tab remove four of the ten sections.
    // The other six show even for a new scene.
    QCOMPARE(panel->shown_sections(), (QStringList{"notes", "status_version", "scene_summary", "chapter_summary",
                                                   "act_summary", "book_summary"}));
    QVERIFY(!panel->writing_progress());

    // goals() gives the project's own record to write to, so the panel sees the change on its next
    // rebuild.
    host_->tracker.goals()["enabled"] = true;
    // The tag list holds a blank and a repeat. The pills must leave out both and keep the order of
    // first appearance: storm, harbour.
    scene_->cards.append(std::make_shared<Card>("Tagged", QStringList{"storm", "", "storm", "harbour"}));
    host_->sources_tab = true;
    panel->rebuild();
    QCOMPARE(panel->shown_sections(),
             (QStringList{"cards", "notes", "tags", "status_version", "writing_progress", "scene_summary",
                          "chapter_summary", "act_summary", "book_summary", "sources"}));
    QVERIFY(panel->writing_progress());
    QCOMPARE(panel->section("tags")->findChild<TagPillBar*>()->tags(), (QStringList{"storm", "harbour"}));
    // The card shows its own tags as pills as well, each once.
    const QList<CompassCard*> cards = panel->section("cards")->findChildren<CompassCard*>();
    QCOMPARE(cards.size(), 1);
    const TagPillBar* pills = cards.first()->findChild<TagPillBar*>();
    QVERIFY(pills);
    QCOMPARE(pills->tags(), (QStringList{"storm", "harbour"}));
}

void tst_CompassPanel::a_scene_in_no_chapter_shows_its_own_summary_and_sources()
{
    ordered_json all = default_compass_settings();
    for (ordered_json& record : all["sections"])
        record["visible"] = true;
    host_->project.compass_settings = all;
    // This chapter exists in the project but does not contain the scene made below, so its link
    // must have no effect on that scene's compass.
    const std::shared_ptr<Chapter> chapter = host_->project.books[0]->acts[0]->chapters[0];
    // The scene is not in any chapter of the project. There is then no chapter, act or book whose
    // summary could be shown, and looking them up must not fail.
    scene_ = std::make_shared<Scene>("Loose");
    host_->project.gallery_albums.edit()["Maps"] = ordered_json::array(
        {source_item("mine", "table", {scene_->id}), source_item("chapter's", "image", {chapter->id})});
    CompassPanel* panel = shown_panel();
    const QStringList shown = panel->shown_sections();
    QVERIFY(shown.contains("scene_summary"));
    for (const char* key : {"chapter_summary", "act_summary", "book_summary"})
        QVERIFY2(!shown.contains(key), key);
    // Two sources are stored, but only the one linked to the scene itself may get a tile.
    const QList<SourceTile*> tiles = panel->section("sources")->findChildren<SourceTile*>();
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles[0]->source().id, QStringLiteral("mine"));
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    QCOMPARE(host_->opened_sources, QStringList{"Maps/mine"});
}

void tst_CompassPanel::the_planner_filter_hides_cards()
{
    host_->project.compass_settings = default_compass_settings();
    for (const char* text : {"kept", "hidden", "also kept"})
        scene_->cards.append(std::make_shared<Card>(text));
    // One card between two others is hidden, so the result also shows that the remaining cards
    // keep their order.
    host_->filtered_out.insert("hidden");
    CompassPanel* panel = shown_panel();
    QStringList texts;
    for (CompassCard* card : panel->section("cards")->findChildren<CompassCard*>())
        texts.append(card->card()->text);
    QCOMPARE(texts, (QStringList{"kept", "also kept"}));
}

void tst_CompassPanel::headers_and_editor_rows_use_the_user_labels()
{
    // Only two levels are renamed. The act and book rows must go on showing their built-in names.
    host_->labels = {{"Chapter", "Part"}, {"Scene", "Beat"}};
    ordered_json settings = default_compass_settings();
    for (ordered_json& record : settings["sections"])
        record["visible"] = true;
    host_->project.compass_settings = settings;
    // Without a card the cards section would be left out, and there would be no header to compare.
    scene_->cards.append(std::make_shared<Card>("A card"));
    CompassPanel* panel = shown_panel();
    QCOMPARE(panel->section_header("chapter_summary"), QStringLiteral("Part Summary"));
    QCOMPARE(panel->section_header("notes"), QStringLiteral("Beat Notes"));
    QCOMPARE(panel->section_header("cards"), QStringLiteral("Beat Cards"));

    // The dialog lists all ten sections whatever the scene contains. It is never accepted here, so
    // it needs no callback for applying.
    CompassEditorDialog dialog(host_->project.compass_settings,
                               [this](const QString& level) { return host_->get_structure_label(level); }, {});
    QCOMPARE(dialog.row_labels(),
             (QStringList{"Beat Cards", "Beat Notes", "Tags", "Status & Version", "Writing Progress", "Beat Summary",
                          "Part Summary", "Act Summary", "Book Summary", "Sources"}));
}

void tst_CompassPanel::the_editor_dialog_moves_sections_and_keeps_sources_last()
{
    // The merge puts "sources", "scene_summary" and "cards" first, with the cards hidden, and adds
    // the other seven behind them.
    host_->project.compass_settings = merge_compass_settings(
        {{"sections", {section("sources"), section("scene_summary"), section("cards", false)}}});
    int applied = 0;
    CompassEditorDialog dialog(
        host_->project.compass_settings, [](const QString& level) { return level; }, [&applied] { ++applied; });
    // The dialog keeps "sources" at the bottom, so row 0 is the scene summary, which cannot move
    // up any further.
    QCOMPARE(dialog.selected_row(), 0);
    QVERIFY(!dialog.move_up_button()->isEnabled());
    QVERIFY(dialog.move_down_button()->isEnabled());
    // The bottom row cannot be selected, so the call leaves the selection at 0 and "sources" can
    // never be moved.
    dialog.select_row(9);  // the "sources" row
    QCOMPARE(dialog.selected_row(), 0);
    // The scene summary changes places with the cards, and the selection follows it to row 1.
    dialog.move_down_button()->click();
    QCOMPARE(dialog.selected_row(), 1);
    QVERIFY(dialog.move_up_button()->isEnabled());
    // Row 8 is the last one above "sources". Moving it down would put it below them, so the button
    // must be disabled.
    dialog.select_row(8);
    QVERIFY(!dialog.move_down_button()->isEnabled());
    QCOMPARE(keys_of(host_->project.compass_settings).first(), QStringLiteral("sources"));  // nothing stored before OK

    dialog.accept();
    QCOMPARE(applied, 1);
    const QStringList stored = keys_of(host_->project.compass_settings);
    // The accepted order is cards, then scene summary, and "sources" is now stored at the end
    // instead of at the front. Moving the cards must not have ticked them.
    QCOMPARE(stored.mid(0, 2), (QStringList{"cards", "scene_summary"}));
    QCOMPARE(stored.last(), QStringLiteral("sources"));
    QVERIFY(!json_truthy(host_->project.compass_settings["sections"][0], "visible"));
}

void tst_CompassPanel::edits_reach_the_model_on_focus_out_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("scene summary") << "scene_summary";
    QTest::newRow("chapter summary") << "chapter_summary";
    QTest::newRow("notes") << "notes";
    QTest::newRow("card") << "cards";
}

void tst_CompassPanel::edits_reach_the_model_on_focus_out()
{
    QFETCH(QString, key);
    // Only the section under test is ticked, so the edit and the change count can come from no
    // other editor.
    ordered_json settings = default_compass_settings();
    for (ordered_json& record : settings["sections"])
        record["visible"] = json_string(record, "key") == key;
    host_->project.compass_settings = settings;
    scene_->notes = QStringLiteral("<p>Old <b>note</b></p>");
    scene_->cards.append(std::make_shared<Card>("<p>Card</p>"));
    // A second widget that takes the focus. Without it the compass editor would have no place to
    // lose the focus to.
    auto* outside = new QLineEdit;
    window_->layout()->addWidget(outside);
    CompassPanel* panel = shown_panel();
    // Focus events reach widgets only in an active window, and storing depends on the focus
    // leaving the editor.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    auto* editor = panel->section(key)->findChild<CompassTextEdit*>();
    QVERIFY(editor);
    if (key == QLatin1String("notes"))
        QCOMPARE(editor->toPlainText(), QStringLiteral("Old note"));  // the rich text's words, not its tags

    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" added"));
    QCOMPARE(host_->changes, 0);  // still being typed
    // Moving the focus delivers the focus-out event within this call, so the count can be compared
    // straight away.
    outside->setFocus();
    QCOMPARE(host_->changes, 1);
    const Chapter& chapter = *host_->project.books[0]->acts[0]->chapters[0];
    const QString stored = key == QLatin1String("scene_summary")     ? scene_->summary
                           : key == QLatin1String("chapter_summary") ? chapter.summary
                           : key == QLatin1String("notes")           ? scene_->notes
                                                                     : scene_->cards[0]->text;
    QVERIFY2(stored.contains(QStringLiteral(" added")), qPrintable(stored));
    // The planner displays the cards, so only a changed card may mark it for refreshing. Summaries
    // and notes must leave it alone.
    QCOMPARE(host_->planner_dirty, key == QLatin1String("cards") ? 1 : 0);

    editor->setFocus();
    outside->setFocus();
    QCOMPARE(host_->changes, 1);  // nothing new to store
}

// "One project-wide total": the scene and chapter show counts without bars, and the hint.
void tst_CompassPanel::progress_shows_counts_and_the_even_split_hint()
{
    // A reference into the project's goals, so the settings made further down change the same
    // record the tracker reads.
    ordered_json& goals = host_->tracker.goals();
    goals["enabled"] = true;
    goals["target_value"] = 1000;
    goals["compass_show"] = {"project", "scene", "daily", "chapter"};
    scene_->book_versions[1] = QStringLiteral("<p>one two three four five</p>");
    WritingProgressWidget total(host_->tracker, scene_);
    total.refresh();
    // Without an even split there is no target for one scene or chapter, so they get a count and
    // no bar. The daily and project goals have targets of their own.
    QVERIFY(!total.bar("scene") && !total.bar("chapter"));
    QVERIFY(total.bar("daily") && total.bar("project"));
    QCOMPARE(total.value_text("scene"), QStringLiteral("5 words"));
    // Five of 1000 words is half a percent, which is shown as 0%. The pages work out as 5 / 250,
    // shown as 0, of 1000 / 250, which is 4.
    QCOMPARE(total.value_text("project"), QStringLiteral("5 / 1000 words (0%)"));
    QCOMPARE(total.value_text("pages"), QStringLiteral("0 / 4"));
    QStringList hints;
    for (QLabel* label : total.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Set an even-split")))
            hints.append(label->text());
    QCOMPARE(hints, (QStringList{"Set an even-split target to track per-scene",
                                 "Set an even-split target to track per-chapter"}));
    QVERIFY(total.status_label()->isHidden());

    // An even split gives each scene its own target, and planning by pace makes a finish date
    // possible. A new widget is built, so these settings apply from its start.
    goals["distribution"] = "even";
    goals["schedule_mode"] = "by_pace";
    WritingProgressWidget even(host_->tracker, scene_);
    even.refresh();
    const qsizetype scenes = host_->project.get_flat_scenes().size();
    // The division rounds up so that the shares together reach the target: three scenes would get
    // 334 words each, and 3 times 334 is 1002.
    const qint64 share = (1000 + scenes - 1) / scenes;
    QCOMPARE(even.value_text("scene"), QStringLiteral("5 / %1 words").arg(share));
    QVERIFY(even.bar("scene"));
    QCOMPARE(even.bar("scene")->fraction(), 5.0 / double(share));
    QVERIFY(!even.projection_label()->isHidden());
    QVERIFY(even.projection_label()->text().startsWith(QStringLiteral("Projected finish: ")));
}

void tst_CompassPanel::the_goals_dialog_explains_an_unworkable_schedule_data()
{
    QTest::addColumn<bool>("by_pace");
    QTest::addColumn<int>("deadline_days");  // after the start
    QTest::addColumn<bool>("weekdays");
    QTest::addColumn<QString>("schedule");
    // Three days before 1 March 2024 is 27 February, so no writing day lies between start and
    // deadline and no daily amount can be given.
    QTest::newRow("deadline before the start") << false << -3 << true << "Set a deadline after the start date.";
    // The start is a Friday and the deadline Tuesday 12 March. Counting weekdays gives 1 + 5 + 2 =
    // 8 writing days, and 8 times 6,250 is 50,000, the whole target of a project without words.
    QTest::newRow("deadline after the start")
        << false << 11 << true << "To finish by the deadline: write ~6,250 words/day over 8 writing day(s).";
    // With every weekday unticked no day would ever bring words, so counting towards a finish date
    // could not end. The dialog has to say so instead.
    QTest::newRow("no writing day") << true << 4 << false << "Pick at least one writing day to project a finish date.";
    // 50,000 words at 1,000 a day take 50 weekdays. The first is Friday 1 March, nine full weeks
    // lead to 3 May, and four more days end on Thursday 9 May.
    QTest::newRow("pace") << true << 4 << true << "At 1,000 words/day you'll finish around 09 May 2024.";
}

void tst_CompassPanel::the_goals_dialog_explains_an_unworkable_schedule()
{
    QFETCH(bool, by_pace);
    QFETCH(int, deadline_days);
    QFETCH(bool, weekdays);
    QFETCH(QString, schedule);
    int applied = 0;
    WritingGoalsDialog dialog(host_->tracker, [&applied] { ++applied; });
    // The tracker takes its date from the installed clock, so the expected texts do not depend on
    // the day the test runs.
    const QDate today = host_->tracker.today();  // Friday 1 March 2024
    dialog.findChild<QDateEdit*>("goals_start_date")->setDate(today);
    dialog.findChild<QDateEdit*>("goals_deadline")->setDate(today.addDays(deadline_days));
    dialog.findChild<QRadioButton*>(by_pace ? "goals_by_pace" : "goals_by_deadline")->setChecked(true);
    // The dialog may hold other check boxes as well, so only those labelled with a weekday's name
    // are cleared.
    if (!weekdays)
        for (QCheckBox* check : dialog.findChildren<QCheckBox*>())
            if (GOAL_WEEKDAY_NAMES.contains(check->text()))
                check->setChecked(false);
    // The text is read before accepting: it has to follow the fields as they are changed.
    QCOMPARE(dialog.schedule_text(), schedule);

    // Accepting stores the choices even when the schedule cannot work, and calls back once. The
    // deadline is kept in both modes, so switching the mode does not lose it.
    dialog.accept();
    QCOMPARE(applied, 1);
    QCOMPARE(json_string(host_->project.writing_goals, "schedule_mode"),
             by_pace ? QStringLiteral("by_pace") : QStringLiteral("by_deadline"));
    QCOMPARE(goal_date(host_->project.writing_goals, "deadline"), today.addDays(deadline_days));
}

TORVEL_TEST_MAIN(tst_CompassPanel)
#include "tst_compass_panel.moc"
