// Objective: the panels under an Atlas item as the tool bar's toggles ask for them: which panels
// show and how narrow each may get, Cards and Mentions fused into one Activity panel, a deferred
// panel of an item no longer shown dropped, the hint for an item without names, the outliner
// scope, every custom field kind storing what the writer does at once, the card tiles' undoable
// delete and their edit, and the Sources tiles that lead to the Sources tab.
#include "atlas/atlas_card_widget.h"
#include "atlas/atlas_field_inputs.h"
#include "atlas/atlas_fields_panel.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_scene_panel.h"
#include "atlas/atlas_sources_panel.h"
#include "atlas/mention_search.h"
#include "atlas/scene_findings_list.h"
#include "platform/latest_only_worker.h"
#include "atlas_tab_fixture.h"
#include "model/project.h"
#include "model/source_items.h"
#include "support/story_builders.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

using FieldAction = std::function<void(QWidget& input)>;
// The custom-field table hands both types from its data function to its test through addColumn and
// QFETCH, which go by a value's meta-type.
Q_DECLARE_METATYPE(FieldAction)
Q_DECLARE_METATYPE(AtlasField)

namespace {

using Filter = InventoryApp::Filter;

// The texts of the widgets of type T inside `panel`, in the order they were made.
template <typename T>
QStringList texts_in(const QWidget& panel)
{
    // findChildren goes down through all levels, so labels nested in child widgets of the panel
    // are in the result as well.
    QStringList texts;
    for (const T* label : panel.findChildren<T*>())
        texts << label->text();
    return texts;
}

using RowKind = SceneFindingsModel::RowKind;

// The rich texts of the rows of `kind` in the panel's list of findings, in order.
QStringList rows_shown(const QWidget& panel, RowKind kind)
{
    // A panel may hold several lists of findings: their rows are strung together list by list,
    // each in row order. A panel without a list gives an empty result.
    QStringList texts;
    for (const SceneFindingsList* list : panel.findChildren<SceneFindingsList*>()) {
        const SceneFindingsModel& rows = list->findings();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.kind(row) == kind)
                texts << rows.index(row).data().toString();
    }
    return texts;
}

// The pointer moves over `point` of `widget` with no button held, wherever the widget is scrolled.
void hover(QWidget* widget, QPoint point)
{
    // Row rectangles of a list are in the coordinates of its viewport, so a caller that hovers a
    // row passes the viewport as `widget`, not the list itself.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once and straight to the widget, so the result does not depend on
    // where the real pointer is.
    QApplication::sendEvent(widget, &move);
}

// The control of type T behind a field's input, which may be the input itself or sit somewhere
// inside it. Null when neither is a T.
template <typename T>
T* child_of(QWidget& input)
{
    if (auto* itself = qobject_cast<T*>(&input))
        return itself;
    return input.findChild<T*>();
}

// The option's button among the input's radio buttons or check boxes.
template <typename Button>
Button* option(QWidget& input, const QString& text)
{
    // The text has to match exactly. Null when no button carries it.
    for (Button* button : input.findChildren<Button*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

}  // namespace

// Drives the real tab over a small story: a case fills the project, selects an item, clicks
// toggles, waits for the panels to settle and then reads what they show. Qt Test runs init and
// cleanup around every row of a data table too, so each row has a fixture of its own and no
// toggle, selection or edit carries over to the next.
class tst_AtlasPanels : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggles_choose_the_panels_data();
    void toggles_choose_the_panels();
    void activity_holds_mentions_and_cards_by_scene();
    void deferred_build_of_an_earlier_item_is_dropped_data();
    void deferred_build_of_an_earlier_item_is_dropped();
    void item_without_names_asks_for_them();
    void long_excerpts_show_whole_at_the_panel_width();
    void outliner_scope_narrows_the_scenes_data();
    void outliner_scope_narrows_the_scenes();
    void field_inputs_store_at_once_data();
    void field_inputs_store_at_once();
    void card_tile_delete_is_undoable();
    void card_tile_edit_shows_the_new_text();
    void sources_lead_to_the_sources_tab();

private:
    // Book "Saga": act "A1" with chapters "C1" (scenes S1, S2) and "C2" (S3). S1 reads "They
    // reached the grey / tower at dusk.", S3 "Past the Spire."; S2 holds the card "Bells" tagged
    // "tower". Items: "tower" (Location, "Grey Tower", other name "Spire") and "ann" (Character,
    // "Ann"), whom S3 mentions too.
    InventoryApp& show_story();
    // Sets the toggles as a writer clicks them and waits until no panel is a placeholder and every
    // scene panel is complete.
    QList<AtlasPanel*> panels_with(const QList<Filter>& on);
    QList<AtlasPanel*> settled_panels();
    // Waits for the panels to settle first; null when none has the title. The pointer is good only
    // until the panels are built again, so ask anew after a change.
    AtlasPanel* panel_titled(const QString& title);

    std::unique_ptr<AtlasTabFixture> fixture_;
};

void tst_AtlasPanels::init() { fixture_ = std::make_unique<AtlasTabFixture>(); }

void tst_AtlasPanels::cleanup() { fixture_.reset(); }

InventoryApp& tst_AtlasPanels::show_story()
{
    // Only the books are replaced; sources that a test put into the project beforehand stay, which
    // the Sources test relies on.
    Project& project = fixture_->project();
    auto book = std::make_shared<Book>(QStringLiteral("Saga"));
    book->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2"}), story_chapter("C2", {"S3"})})};
    project.books = {book};
    // The name "Grey Tower" is split over two paragraphs and in lower case here, so finding it
    // takes a search that joins paragraphs and ignores case.
    find_scene(project, "S1")->book_versions[1] = QStringLiteral("<p>They reached the grey</p><p>tower at dusk.</p>");
    find_scene(project, "S3")->book_versions[1] = QStringLiteral("<p>Past the Spire, Ann ran.</p>");
    find_scene(project, "S2")->cards = story_cards({"Bells"});
    // The card is tied to the item by the item's key "tower", not by its display name "Grey
    // Tower".
    find_scene(project, "S2")->cards.first()->tags = {QStringLiteral("tower")};
    AtlasItem& tower = project.add_or_get_tag("tower", "Location", QStringLiteral("Grey Tower"));
    // S3 never says "Grey Tower"; it counts as a mention of this item through the other name
    // alone.
    tower.nicknames = QStringLiteral("Spire");
    project.add_or_get_tag("ann", "Character", QStringLiteral("Ann"));
    project.atlas.category("Location")->template_fields = {{.type = "text", .label = "Climate"}};
    InventoryApp& tab = fixture_->show_tab();
    // The outliner needs its tree built before the scope test can look up the index of a chapter
    // or scene in it.
    fixture_->outliner.project = &project;
    fixture_->outliner.build_tree();
    return tab;
}

QList<AtlasPanel*> tst_AtlasPanels::settled_panels()
{
    AtlasProfilePanels& panels = *fixture_->tab->profile_panels();
    // Asks for the panels anew at each poll, because the set can change while waiting. Only scene
    // panels have a complete() to check; the others are settled once they are no placeholder. An
    // empty list is settled at once, which the row with no toggle on needs.
    const auto settled = [&] {
        for (AtlasPanel* panel : panels.panels()) {
            auto* scenes = qobject_cast<AtlasScenePanel*>(panel);
            if (panel->is_placeholder() || (scenes && !scenes->complete()))
                return false;
        }
        return true;
    };
    // qWaitFor keeps the event loop turning, so deferred builds and search answers can arrive
    // meanwhile. Running out of the five seconds only warns: the panels are returned as they
    // stand, and the caller's own checks have to fail the test.
    if (!QTest::qWaitFor(settled, 5000))
        qWarning("The panels did not settle");
    return panels.panels();
}

QList<AtlasPanel*> tst_AtlasPanels::panels_with(const QList<Filter>& on)
{
    InventoryApp& tab = *fixture_->tab;
    // A click flips a toggle, so one that is already as wanted is left alone. Toggles that are
    // missing from `on` are switched off, whatever the category had before.
    for (Filter filter : {InventoryApp::FIELDS_FILTER, InventoryApp::CARDS_FILTER, InventoryApp::MENTIONS_FILTER,
                          InventoryApp::SOURCES_FILTER, InventoryApp::OUTLINER_FILTER})
        if (tab.filter_button(filter)->isChecked() != on.contains(filter))
            tab.filter_button(filter)->click();
    return settled_panels();
}

AtlasPanel* tst_AtlasPanels::panel_titled(const QString& title)
{
    for (AtlasPanel* panel : settled_panels())
        if (panel->title() == title)
            return panel;
    return nullptr;
}

void tst_AtlasPanels::toggles_choose_the_panels_data()
{
    QTest::addColumn<QList<Filter>>("on");
    QTest::addColumn<QStringList>("titles");
    // One width per title, in the same order. The minimum depends on the company a panel keeps:
    // the fields ask for 360 alone but 242 beside another panel, Activity for 420 alone but 360
    // among three, Sources for 360 alone but 260 among three.
    QTest::addColumn<QList<int>>("minimum_widths");
    QTest::addColumn<int>("fields_maximum_width");  // 0 without the fields panel
    // QWIDGETSIZE_MAX is the maximum width of a widget on which none was set, so these rows say
    // that the fields panel is not capped.
    const int any = QWIDGETSIZE_MAX;
    QTest::newRow("fields alone") << QList<Filter>{InventoryApp::FIELDS_FILTER} << QStringList{"Profile Details"}
                                  << QList<int>{360} << any;
    QTest::newRow("fields and cards") << QList<Filter>{InventoryApp::FIELDS_FILTER, InventoryApp::CARDS_FILTER}
                                      << QStringList{"Profile Details", "Cards"} << QList<int>{242, 238} << any;
    // Mentions are what caps the fields panel: beside Cards alone it may still grow freely, as in
    // the row before.
    QTest::newRow("fields and mentions: narrow fields")
        << QList<Filter>{InventoryApp::FIELDS_FILTER, InventoryApp::MENTIONS_FILTER}
        << QStringList{"Profile Details", "Mentions"} << QList<int>{242, 320} << NARROW_FIXED_PROFILE_W;
    // The two toggles give one panel with a title and width of its own, not the two panels that
    // each would give alone. The 0 is never compared, as no fields panel is there.
    QTest::newRow("cards and mentions: one Activity panel")
        << QList<Filter>{InventoryApp::CARDS_FILTER, InventoryApp::MENTIONS_FILTER} << QStringList{"Activity"}
        << QList<int>{420} << 0;
    QTest::newRow("everything") << QList<Filter>{InventoryApp::FIELDS_FILTER, InventoryApp::CARDS_FILTER,
                                                 InventoryApp::MENTIONS_FILTER, InventoryApp::SOURCES_FILTER}
                                << QStringList{"Profile Details", "Activity", "Sources"} << QList<int>{242, 360, 260}
                                << NARROW_FIXED_PROFILE_W;
    QTest::newRow("sources alone") << QList<Filter>{InventoryApp::SOURCES_FILTER} << QStringList{"Sources"}
                                   << QList<int>{360} << 0;
    QTest::newRow("nothing") << QList<Filter>{} << QStringList{} << QList<int>{} << 0;
}

void tst_AtlasPanels::toggles_choose_the_panels()
{
    QFETCH(QList<Filter>, on);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, minimum_widths);
    QFETCH(int, fields_maximum_width);
    InventoryApp& tab = show_story();
    // An item has to be selected before the toggles are clicked, since they are stored with the
    // category of the item on show, here Location.
    QVERIFY(tab.select_tag("tower"));
    const QList<AtlasPanel*> panels = panels_with(on);
    QStringList shown;
    QList<int> widths;
    for (const AtlasPanel* panel : panels) {
        shown << panel->title();
        widths << panel->minimumWidth();
        // Found by type, not by title, so the maximum is compared only in the rows that have a
        // fields panel.
        if (qobject_cast<const AtlasFieldsPanel*>(panel))
            QCOMPARE(panel->maximumWidth(), fields_maximum_width);
    }
    QCOMPARE(shown, titles);
    QCOMPARE(widths, minimum_widths);
    // Without panels the notes fill the profile and cannot be folded away.
    QCOMPARE(tab.profile()->panels_area()->isVisibleTo(tab.profile()), !titles.isEmpty());
    QCOMPARE(tab.profile()->notes_toggle()->isEnabled(), !titles.isEmpty());
    // The toggles are the category's own.
    QCOMPARE(fixture_->project().atlas.filters.find("Location")->mentions, on.contains(InventoryApp::MENTIONS_FILTER));
}

void tst_AtlasPanels::activity_holds_mentions_and_cards_by_scene()
{
    InventoryApp& tab = show_story();
    QVERIFY(tab.select_tag("tower"));
    panels_with({InventoryApp::CARDS_FILTER, InventoryApp::MENTIONS_FILTER});
    AtlasPanel* activity = panel_titled("Activity");
    QVERIFY(activity);
    QCOMPARE(activity->counts(), (QList<int>{2, 1}));  // two excerpts, one card
    // S2 has a heading although its text mentions nothing: its card is enough. The headings follow
    // the order of the book, whether a scene brings an excerpt or a card.
    QCOMPARE(rows_shown(*activity, RowKind::Heading), (QStringList{"<b>C1</b> · S1", "<b>C1</b> · S2", "<b>C2</b> · S3"}));
    // The excerpt keeps the writer's own spelling, "grey tower" in lower case, and runs over the
    // paragraph break as one sentence; only the matched name is bold.
    QCOMPARE(rows_shown(*activity, RowKind::Excerpt),
             (QStringList{"They reached the <b>grey tower</b> at dusk.", "Past the <b>Spire</b>, Ann ran."}));
    const QList<AtlasCardWidget*> tiles = activity->findChildren<AtlasCardWidget*>();
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles.first()->card()->text, QStringLiteral("Bells"));
}

void tst_AtlasPanels::deferred_build_of_an_earlier_item_is_dropped_data()
{
    // The writer can move on to another item at two moments: when the first item's panel is only
    // scheduled, or when its search is over but the answer has not been delivered. Both must leave
    // nothing behind.
    QTest::addColumn<bool>("search_started");
    QTest::newRow("before the deferred turn") << false;
    QTest::newRow("while the search runs") << true;
}

void tst_AtlasPanels::deferred_build_of_an_earlier_item_is_dropped()
{
    QFETCH(bool, search_started);
    InventoryApp& tab = show_story();
    // The filters are set in the project before the first selection, so that selecting an item
    // asks for its mentions without a click. The two items are of different categories, hence two
    // settings.
    fixture_->project().atlas.category_filters("Character").mentions = true;
    fixture_->project().atlas.category_filters("Location").mentions = true;
    // Listens from before the first selection, so a panel built for "tower" at any time would be
    // counted.
    QSignalSpy built(tab.profile_panels(), &AtlasProfilePanels::panel_built);
    QVERIFY(tab.select_tag("tower"));
    if (search_started) {
        // The deferred turn starts the search; its answer waits in the queue.
        QTRY_VERIFY(!tab.profile_panels()->panels().isEmpty());
        // QTRY_VERIFY does not turn the event loop when its condition holds from the start, so the
        // deferred turn gets its chance here. After that, waiting for the worker ends the search
        // before "ann" is selected.
        QCoreApplication::processEvents();
        tab.profile_panels()->mention_search().wait_for_done();
    }
    QVERIFY(tab.select_tag("ann"));
    AtlasPanel* mentions = panel_titled("Mentions");
    QVERIFY(mentions);
    // S3 mentions both items, so the bold part tells whose search this is: a leftover of "tower"
    // would have "Spire" in bold instead.
    QCOMPARE(rows_shown(*mentions, RowKind::Excerpt), QStringList{"Past the Spire, <b>Ann</b> ran."});
    // Nothing of the first item arrives later.
    QTest::qWait(50);
    // A single build in all, and it is the panel now on show: the one for "tower" was never
    // reported as built, even when its search had run to the end.
    QCOMPARE(built.count(), 1);
    QCOMPARE(built.first().first().value<AtlasPanel*>(), mentions);
    // Counts by title, adding 1 for each match, to catch a second Mentions panel beside the right
    // one.
    int mention_panels = 0;
    for (const AtlasPanel* panel : tab.profile_panels()->panels())
        mention_panels += panel->title() == QLatin1String("Mentions");
    QCOMPARE(mention_panels, 1);
}

void tst_AtlasPanels::item_without_names_asks_for_them()
{
    InventoryApp& tab = show_story();
    AtlasItem& ann = *fixture_->project().atlas.items.find("ann");
    // A name of nothing but markup and a blank has no visible text, so it must count as no name.
    // Ann has no other names either, which leaves nothing to search for.
    ann.name = QStringLiteral("<b> </b>");
    QVERIFY(tab.select_tag("ann"));
    panels_with({InventoryApp::MENTIONS_FILTER});
    AtlasPanel* mentions = panel_titled("Mentions");
    QVERIFY(mentions);
    QCOMPARE(mentions->counts(), QList<int>{0});
    QVERIFY(texts_in<QLabel>(*mentions).contains("Set a Name and/or Other Names to search for mentions."));
}

void tst_AtlasPanels::long_excerpts_show_whole_at_the_panel_width()
{
    InventoryApp& tab = show_story();
    // Ann in the middle of 80 words: an excerpt of 45 words, many lines at any panel width.
    QStringList words;
    // The words run from word0 to word79 with "Ann" in place of word40. That leaves 40 words
    // before her and 39 after, so the excerpt has to be cut on both sides.
    for (int i = 0; i < 80; ++i)
        words << (i == 40 ? QStringLiteral("Ann") : QStringLiteral("word%1").arg(i));
    find_scene(fixture_->project(), "S1")->book_versions[1] = QStringLiteral("<p>%1</p>").arg(words.join(u' '));
    QVERIFY(tab.select_tag("ann"));
    panels_with({InventoryApp::MENTIONS_FILTER});
    AtlasPanel* mentions = panel_titled("Mentions");
    QVERIFY(mentions);
    // One in the long S1 and the one that S3 has from the start.
    QCOMPARE(mentions->counts(), QList<int>{2});
    const QStringList excerpts = rows_shown(*mentions, RowKind::Excerpt);
    QCOMPARE(excerpts.size(), 2);
    QVERIFY(excerpts.first().contains(QLatin1String("<b>Ann</b>")));
    auto* list = mentions->findChild<SceneFindingsList*>();
    QVERIFY(list);
    QList<QModelIndex> excerpt_rows;
    // Headings are rows too, so the excerpts are picked by kind. Their indexes are taken from the
    // view's own model, as visualRect and indexWidget work only with those.
    for (int row = 0; row < list->findings().rowCount(); ++row)
        if (list->findings().kind(row) == RowKind::Excerpt)
            excerpt_rows << list->model()->index(row, 0);
    const QModelIndex first = excerpt_rows.first();
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    // Until the list is shown and laid out its rows have no height, and the comparisons below
    // would measure nothing.
    QTRY_VERIFY(list->isVisible() && list->visualRect(last).height() > 0);
    // The list takes the panel's width and is as tall as every row: none hides or scrolls away.
    QCOMPARE(list->width(), mentions->body()->geometry().width());
    // QRect::bottom() is the last pixel inside the rectangle, so a last row that ends at 199 means
    // a list 200 high. The height may settle a little after the rows, hence the retry.
    QTRY_COMPARE(list->height(), list->visualRect(last).bottom() + 1);
    const int line = list->fontMetrics().height();
    // Shows that the long excerpt is really wrapped; with a row of one line the checks on height
    // below would prove little.
    QVERIFY(list->visualRect(first).height() > 3 * line);
    for (const QModelIndex& excerpt : excerpt_rows) {
        // Under the pointer each becomes a selectable label that fills the excerpt's box and is as
        // tall as its text is there, so the painted excerpt shows all of its words too.
        hover(list->viewport(), list->visualRect(excerpt).center());
        QLabel* label = nullptr;
        // The label need not be there as soon as the pointer moves, so the lookup is repeated with
        // each retry and the last result is kept for the checks that follow.
        QTRY_VERIFY((label = qobject_cast<QLabel*>(list->indexWidget(excerpt))));
        QCOMPARE(label->text(), excerpt.data().toString());
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(label->width(), list->viewport()->width());
        QCOMPARE(label->geometry().bottom(), list->visualRect(excerpt).bottom());
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
    }
    // Only the excerpt under the pointer is a label.
    QTRY_COMPARE(list->viewport()->findChildren<QLabel*>().size(), 1);
}

void tst_AtlasPanels::outliner_scope_narrows_the_scenes_data()
{
    QTest::addColumn<QString>("current");  // the outliner's current object; none when empty
    QTest::addColumn<QStringList>("notes_and_headings");
    // S2 is missing even with every scene in scope, because the test takes its card away and its
    // text mentions nothing.
    QTest::newRow("nothing current: every scene") << "" << QStringList{"<b>C1</b> · S1", "<b>C2</b> · S3"};
    QTest::newRow("a chapter and its scenes") << "C2" << QStringList{"<b>C2</b> · S3"};
    QTest::newRow("a scene without a mention")
        << "S2" << QStringList{"No cards or mentions for this tag in the selected outliner scope."};
}

void tst_AtlasPanels::outliner_scope_narrows_the_scenes()
{
    QFETCH(QString, current);
    QFETCH(QStringList, notes_and_headings);
    InventoryApp& tab = show_story();
    // Without the card, S2 has neither a card nor a mention, which makes it the scene for the row
    // that expects only the note.
    find_scene(fixture_->project(), "S2")->cards.clear();
    QVERIFY(tab.select_tag("tower"));
    panels_with({InventoryApp::CARDS_FILTER, InventoryApp::MENTIONS_FILTER, InventoryApp::OUTLINER_FILTER});
    if (!current.isEmpty()) {
        // In the story chapters are named C1 and C2 and scenes S1 to S3, so the first letter
        // decides which lookup finds the object.
        const Project& project = fixture_->project();
        const OutlineObject object = current.startsWith(u'C') ? OutlineObject(find_chapter(project, current))
                                                              : OutlineObject(find_scene(project, current));
        // The token grows with a refresh. It is compared directly after the selection changes,
        // without a retry, so the refresh has to be asked for within that very call.
        const quint64 before = tab.profile_panels()->refresh_token();
        fixture_->selection.setCurrentIndex(fixture_->outliner._find_index(object),
                                            QItemSelectionModel::ClearAndSelect);
        QVERIFY(tab.profile_panels()->refresh_token() > before);  // the panels follow the outliner
    }
    AtlasPanel* activity = panel_titled("Activity");
    QVERIFY(activity);
    // Notes are told from the panel's other labels by their "atlas_note" property. They come first
    // and the headings after them, so a row expects headings alone or the note alone.
    QStringList shown;
    for (const QLabel* label : activity->findChildren<QLabel*>())
        if (label->property("atlas_note").toBool())
            shown << label->text();
    shown += rows_shown(*activity, RowKind::Heading);
    QCOMPARE(shown, notes_and_headings);
}

void tst_AtlasPanels::field_inputs_store_at_once_data()
{
    QTest::addColumn<AtlasField>("field");
    QTest::addColumn<QByteArray>("stored");  // the value before, as JSON; "" for none
    QTest::addColumn<FieldAction>("act");
    QTest::addColumn<QByteArray>("after");  // the value after, as JSON; "" for none
    QTest::addColumn<bool>("changed");      // whether the project counts as changed

    // The key goes in after the "3" already there. The result is still JSON text, in quotes, not a
    // number.
    QTest::newRow("text typed") << AtlasField{.type = "text", .label = "Age"} << QByteArray(R"("3")")
                                << FieldAction([](QWidget& input) { QTest::keyClicks(&input, "0"); })
                                << QByteArray(R"("30")") << true;
    // Keys have to go to the editor that takes the text, which child_of finds whether or not it is
    // the input itself.
    QTest::newRow("text area typed") << AtlasField{.type = "textarea", .label = "Past"} << QByteArray()
                                     << FieldAction([](QWidget& input) {
                                            QTest::keyClicks(child_of<QPlainTextEdit>(input), "Sea");
                                        })
                                     << QByteArray(R"("Sea")") << true;
    // Showing a value must not rewrite it: the box falls back to 0 while "tall" stays in the item
    // until the writer sets a number.
    QTest::newRow("number that is no number shows 0")
        << AtlasField{.type = "number", .label = "Height"} << QByteArray(R"("tall")")
        << FieldAction([](QWidget& input) { QCOMPARE(child_of<QDoubleSpinBox>(input)->value(), 0.0); })
        << QByteArray(R"("tall")") << false;
    // Stored as a JSON number, without quotes. A QDoubleSpinBox rounds to its decimals, so 12.25
    // also shows that it keeps two of them.
    QTest::newRow("number set") << AtlasField{.type = "number", .label = "Height"} << QByteArray("1.5")
                                << FieldAction([](QWidget& input) { child_of<QDoubleSpinBox>(input)->setValue(12.25); })
                                << QByteArray("12.25") << true;
    QTest::newRow("missing date shows today, stores nothing")
        << AtlasField{.type = "date", .label = "Born"} << QByteArray()
        << FieldAction([](QWidget& input) { QCOMPARE(child_of<QDateEdit>(input)->date(), QDate::currentDate()); })
        << QByteArray() << false;
    // Dates are kept as year-month-day text with leading zeros: 5 March 2024 becomes "2024-03-05".
    QTest::newRow("date set") << AtlasField{.type = "date", .label = "Born"} << QByteArray(R"("2001-02-03")")
                              << FieldAction([](QWidget& input) {
                                     QDateEdit& date = *child_of<QDateEdit>(input);
                                     QCOMPARE(date.date(), QDate(2001, 2, 3));
                                     date.setDate(QDate(2024, 3, 5));
                                 })
                              << QByteArray(R"("2024-03-05")") << true;
    const AtlasField kin{.type = "combobox", .label = "Kin", .options = {"A", "B"}};
    // The box starts with an empty entry at index 0, so the options A and B are at 1 and 2, and
    // index 1 stores "A".
    QTest::newRow("dropdown chosen") << kin << QByteArray(R"("B")") << FieldAction([](QWidget& input) {
        QComboBox& box = *child_of<QComboBox>(input);
        QCOMPARE(box.currentText(), QStringLiteral("B"));
        box.setCurrentIndex(1);
    }) << QByteArray(R"("A")") << true;
    // Index 0 is the empty entry. The unknown "Z" stays in the item, as merely looking at it is no
    // choice.
    QTest::newRow("dropdown value that is no option shows empty")
        << kin << QByteArray(R"("Z")")
        << FieldAction([](QWidget& input) { QCOMPARE(child_of<QComboBox>(input)->currentIndex(), 0); })
        << QByteArray(R"("Z")") << false;
    QTest::newRow("radio chosen") << AtlasField{.type = "radio", .label = "Side", .options = {"Left", "Right"}}
                                  << QByteArray(R"("Left")") << FieldAction([](QWidget& input) {
                                         QVERIFY(option<QRadioButton>(input, "Left")->isChecked());
                                         option<QRadioButton>(input, "Right")->click();
                                     })
                                  << QByteArray(R"("Right")") << true;
    const AtlasField traits{.type = "multiselect", .label = "Traits", .options = {"A", "B", "C"}};
    // The plain text "A" is read as the list ["A"]. New ticks go to the end in the order they are
    // clicked, C before B, not in the order of the options.
    QTest::newRow("multi-select text counts as a list")
        << traits << QByteArray(R"("A")") << FieldAction([](QWidget& input) {
               option<QCheckBox>(input, "C")->click();
               option<QCheckBox>(input, "B")->click();
           })
        << QByteArray(R"(["A","C","B"])") << true;
    // Taking one out leaves the others in their stored order.
    QTest::newRow("multi-select unticked") << traits << QByteArray(R"(["B","A"])") << FieldAction([](QWidget& input) {
        option<QCheckBox>(input, "B")->click();
    }) << QByteArray(R"(["A"])") << true;
    const AtlasField stars{.type = "rating", .label = "Fame"};
    // Unlike a missing date, a missing rating is written just by being shown: 0 goes into the item
    // with no star clicked. Stars are numbered from 1, and at 0 each is hollow.
    QTest::newRow("rating never touched stores 0") << stars << QByteArray() << FieldAction([](QWidget& input) {
        auto& rating = static_cast<StarRating&>(input);
        for (int k = 1; k <= StarRating::STARS; ++k)
            QCOMPARE(rating.star(k)->text(), QStringLiteral("☆"));
    }) << QByteArray("0") << false;
    // The first click raises 1 to 3; a click on the star that equals the current value clears the
    // rating to 0.
    QTest::newRow("third star twice stores 0") << stars << QByteArray("1") << FieldAction([](QWidget& input) {
        auto& rating = static_cast<StarRating&>(input);
        rating.star(3)->click();
        QCOMPARE(rating.value(), 3);
        rating.star(3)->click();
    }) << QByteArray("0") << true;
    // The 9 is brought down to 5 in the item too, not only on screen, and without a click.
    QTest::newRow("rating above five shows five") << stars << QByteArray("9") << FieldAction([](QWidget& input) {
        QCOMPARE(static_cast<StarRating&>(input).star(5)->text(), QStringLiteral("★"));
    }) << QByteArray("5") << false;
    // With no value stored the box starts unticked, so a single click stores true. The field's
    // label is the text of the box itself.
    QTest::newRow("checkbox ticked") << AtlasField{.type = "checkbox", .label = "Alive"} << QByteArray()
                                     << FieldAction([](QWidget& input) {
                                            QCOMPARE(child_of<QCheckBox>(input)->text(), QStringLiteral("Alive"));
                                            child_of<QCheckBox>(input)->click();
                                        })
                                     << QByteArray("true") << true;
    QTest::newRow("colour picked") << AtlasField{.type = "color", .label = "Eyes"} << QByteArray()
                                   << FieldAction([](QWidget& input) {
                                          // The answer to the colour question is queued before the
                                          // click, because the swatch asks for it while the click
                                          // is handled. The colour is given in capitals and stored
                                          // in lower case.
                                          static_cast<ScriptedPrompts&>(prompts()).colors.enqueue(
                                              QColor(QStringLiteral("#12ABEF")));
                                          static_cast<ColourField&>(input).swatch()->click();
                                      })
                                   << QByteArray(R"("#12abef")") << true;
}

void tst_AtlasPanels::field_inputs_store_at_once()
{
    QFETCH(AtlasField, field);
    QFETCH(QByteArray, stored);
    QFETCH(FieldAction, act);
    QFETCH(QByteArray, after);
    QFETCH(bool, changed);
    InventoryApp& tab = show_story();
    // The template is cut down to the one field before the item is selected, so that the panel
    // builds its input from it.
    fixture_->project().atlas.category("Location")->template_fields = {field};
    AtlasItem& tower = *fixture_->project().atlas.items.find("tower");
    // An empty `stored` leaves the item without any entry for the field, which is a different case
    // from an empty text. Values are kept under the field's label.
    if (!stored.isEmpty())
        tower.custom_fields[field.label.toStdString()] = ordered_json::parse(stored.toStdString());
    QVERIFY(tab.select_tag("tower"));
    auto* fields = qobject_cast<AtlasFieldsPanel*>(panel_titled("Profile Details"));
    QVERIFY(fields);
    QWidget* input = fields->input_of(field.label);
    QVERIFY(input);
    // The project is marked clean only once the panel stands, so `changed` covers what happens
    // from here on and not the setup or the building of the inputs.
    fixture_->session._mark_project_clean();
    input->setFocus();
    act(*input);
    // A QCOMPARE that fails inside the action returns only from the action, so the test has to
    // stop itself here.
    if (QTest::currentTestFailed())
        return;
    const ordered_json* value =
        json_find(fixture_->project().atlas.items.find("tower")->custom_fields, field.label.toStdString());
    // A missing entry becomes empty bytes, just as the `after` column writes it, so "nothing
    // stored" and a stored value go through the same comparison.
    QCOMPARE(value ? QByteArray::fromStdString(value->dump()) : QByteArray(), after);
    QCOMPARE(fixture_->session._is_project_dirty(), changed);
}

void tst_AtlasPanels::card_tile_delete_is_undoable()
{
    InventoryApp& tab = show_story();
    QVERIFY(tab.select_tag("tower"));
    panels_with({InventoryApp::CARDS_FILTER});
    const std::shared_ptr<Scene> s2 = find_scene(fixture_->project(), "S2");
    AtlasCardWidget* tile = panel_titled("Cards")->findChild<AtlasCardWidget*>();
    QVERIFY(tile);
    tile->delete_card();
    // The scene loses the card within the call, while the panel catches up later; that is why only
    // the checks on the panel are retried.
    QVERIFY(s2->cards.isEmpty());
    QCOMPARE(fixture_->session.undo_stack().undoText(), QStringLiteral("Delete Card"));
    // The panel is looked up again with each retry, so a rebuilt one is read and not a pointer to
    // its predecessor.
    QTRY_COMPARE(panel_titled("Cards")->counts(), QList<int>{0});
    QVERIFY(texts_in<QLabel>(*panel_titled("Cards")).contains("No cards reference this tag yet."));

    // Undo is called on the project's stack and not on the tile, and the panel has to pick up the
    // returned card by itself.
    fixture_->session.undo_stack().undo();
    QCOMPARE(s2->cards.size(), 1);
    QTRY_COMPARE(panel_titled("Cards")->counts(), QList<int>{1});
}

void tst_AtlasPanels::card_tile_edit_shows_the_new_text()
{
    InventoryApp& tab = show_story();
    QVERIFY(tab.select_tag("tower"));
    panels_with({InventoryApp::CARDS_FILTER});
    // Stands in for the card editor: the host hands it the card to change when the tile asks for
    // an edit.
    fixture_->host.edit_card = [](Card& card) { card.text = QStringLiteral("<p>Bells at noon</p>"); };
    AtlasCardWidget* tile = panel_titled("Cards")->findChild<AtlasCardWidget*>();
    QVERIFY(tile);
    // Taken before the edit. The old tile may still be on show afterwards, so the test waits for
    // the token to grow and only then looks for the tile again.
    const quint64 before = tab.profile_panels()->refresh_token();
    tile->edit_card();
    QTRY_VERIFY(tab.profile_panels()->refresh_token() > before);
    tile = panel_titled("Cards")->findChild<AtlasCardWidget*>();
    QVERIFY(tile);
    QVERIFY(texts_in<QLabel>(*tile).first().contains(QLatin1String("Bells at noon")));
}

void tst_AtlasPanels::sources_lead_to_the_sources_tab()
{
    Project& project = fixture_->project();
    ordered_json map = new_source_item(SOURCE_NOTE, QStringLiteral("Tower map"));
    map["tags"] = ordered_json::array({"tower"});
    ordered_json other = new_source_item(SOURCE_NOTE, QStringLiteral("Towers"));
    // Tags are compared whole and with their case: "Tower" differs in its capital and "towers" in
    // its last letter, so neither is the key "tower".
    other["tags"] = ordered_json::array({"Tower", "towers"});  // no exact match
    // The item that must not match comes first in the album, so the panel cannot pass by just
    // taking the first one.
    project.gallery_albums.edit()["Research"] = ordered_json::array({other, map});
    InventoryApp& tab = show_story();
    QVERIFY(tab.select_tag("tower"));
    panels_with({InventoryApp::SOURCES_FILTER});
    auto* sources = qobject_cast<AtlasSourcesPanel*>(panel_titled("Sources"));
    QVERIFY(sources);
    QCOMPARE(sources->counts(), QList<int>{1});
    QListWidget& list = *sources->list();
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->text(), QStringLiteral("Tower map"));
    QCOMPARE(list.item(0)->toolTip(), QStringLiteral("in Research"));
    // The rectangle of an item is in viewport coordinates, so the click has to go to the viewport.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    // A source is opened by its album's name and its id, joined by a slash. Comparing the whole
    // list also shows that one click opens it just once.
    QCOMPARE(fixture_->host.opened_sources, QStringList{"Research/" + json_string(map, "id")});
}

TORVEL_TEST_MAIN(tst_AtlasPanels)
#include "tst_atlas_panels.moc"
