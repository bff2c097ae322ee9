// Objective: the planner board's widgets carry a writer's gestures to the right place — cards
// dropped on a card's upper or lower half, into a scene between shown cards (also while a filter
// hides some), scenes into the gap between scene boxes (no undo step for a drop beside itself),
// Alt-clicks, collapse, renaming scenes and chapters in place — and offer Merge and Split only where
// they apply.
#include "model/mime_types.h"
#include "planning/merge_split_menu.h"
#include "planning/planner_drag.h"
#include "planning/planner_lookups.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "planning/summary_box.h"
#include "widgets/tag_pill_bar.h"
#include "support/core_keys.h"
#include "support/drag_events.h"
#include "support/menu_actions.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

// Sends synthetic mouse, key and drag events to the planner widgets and reads the outcome back
// from the story model, the undo stack and the widgets on the board. Qt Test runs init() before
// every data row, so each row starts with a new PlannerFixture, and the checks for 0 or 1 undo
// steps count from that fresh start. A slot ending in _data supplies the rows that the slot of the
// same name fetches. Where a change rebuilds part of the board in a later event turn, the test
// calls settle() first and then looks the widgets up again by name.
class tst_PlannerBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drop_on_card_data();
    void drop_on_card();
    void drop_into_scene_respects_filter_data();
    void drop_into_scene_respects_filter();
    void drop_into_work_box_refreshes_only_touched_boxes();
    void filter_hides_scenes_and_chapters();
    void scene_drop_between_boxes_data();
    void scene_drop_between_boxes();
    void alt_click_moves_selected_cards();
    void press_on_selected_card_keeps_selection_until_release();
    void collapse_hides_cards_summary_and_tags();
    void merge_split_offers_data();
    void merge_split_offers();
    void merge_from_menu();
    void split_from_menu();
    void rename_in_place_data();
    void rename_in_place();

private:
    // The expected lists rest on the fixture's story. Act A1 holds C1 (S1 with cards a to e, S2
    // with f, S3 empty) and C2 (T1 with t); act A2 holds C3 without scenes and C4 with U1 to U5.
    // Work box W1 holds p and q, the loose box x and y. Changing that story shifts expectations in
    // many tests here.
    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

// The list must not be empty, because first() is read unconditionally. The whole list goes along
// only for two or more cards; a single card travels as its own id with an empty list.
std::unique_ptr<QMimeData> card_drag(const QStringList& ids, bool text_only = false)
{
    // The unique_ptr takes over the raw pointer at once, so the mime data is freed even when a
    // check in the calling test returns early.
    std::unique_ptr<QMimeData> mime(card_drag_data(ids.first(), ids.size() > 1 ? ids : QStringList()));
    // Without the card format, the drop target has to find the id in what is left, which is how
    // the plain text row reaches it.
    if (text_only)
        mime->removeFormat(CARD_MIME);
    return mime;
}

}  // namespace

// Runs once, ahead of the first init(), so the key setup is in place before any fixture exists.
void tst_PlannerBoard::initTestCase() { configure_test_core_keys(); }

void tst_PlannerBoard::init() { planner_ = std::make_unique<PlannerFixture>(); }

// Qt Test calls this after every row, also when a check failed and returned early. Widget pointers
// taken during a row are dead afterwards.
void tst_PlannerBoard::cleanup() { planner_.reset(); }

void tst_PlannerBoard::drop_on_card_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<bool>("text_only");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("after");  // empty: nothing changes

    QTest::newRow("upper half of a scene's first card")
        << "a" << false << QStringList{"x"} << false << "S1" << QStringList{"x", "a", "b", "c", "d", "e"};
    QTest::newRow("lower half of a work box's last card")
        << "q" << true << QStringList{"x"} << false << "W1" << QStringList{"p", "q", "x"};
    // Moving inside one list shifts the target: after d is index 4 in [a, b, c, d, e], but once a
    // is taken out it is index 3, which gives [b, c, d, a, e]. Inserting at 4 would put a behind
    // e.
    QTest::newRow("within the same scene")
        << "d" << true << QStringList{"a"} << false << "S1" << QStringList{"b", "c", "d", "a", "e"};
    QTest::newRow("plain text id") << "a" << true << QStringList{"y"} << true << "S1"
                                   << QStringList{"a", "y", "b", "c", "d", "e"};
    // The cards are named p, f but land as f, p: project order puts a scene's card before a work
    // box's card, whatever order the drag was started in.
    QTest::newRow("several cards in project order")
        << "a" << true << QStringList{"p", "f"} << false << "S1" << QStringList{"a", "f", "p", "b", "c", "d", "e"};
    // An id that belongs to no card has to be refused by the widget, so the list stays as it was
    // and no undo step appears.
    QTest::newRow("unknown id") << "a" << false << QStringList{"nope"} << false << "S1" << QStringList{};
}

void tst_PlannerBoard::drop_on_card()
{
    QFETCH(QString, target);
    QFETCH(bool, lower);
    QFETCH(QStringList, dragged);
    QFETCH(bool, text_only);
    QFETCH(QString, container);
    QFETCH(QStringList, after);

    PlannerFixture& p = *planner_;
    CardWidget* widget = p.card_widget(target);
    QVERIFY(widget);
    QStringList ids;
    QList<std::shared_ptr<Card>> cards;
    // Names without a card are skipped here. For the "nope" row that leaves the list empty, and
    // the raw name is then sent as if it were an id.
    for (const QString& name : dragged)
        if (const auto card = p.card(name))
            cards << card;
    ids = cards.isEmpty() ? dragged : card_ids_in_project_order(p.project(), cards);
    // Taken before the drop, as the reference for the row in which nothing may change.
    const QStringList before = p.card_texts(container);
    const auto mime = card_drag(ids, text_only);
    // Three pixels from the top or bottom edge is well inside the intended half, so the test does
    // not depend on the exact height of a card.
    const QPoint point(widget->width() / 2, lower ? widget->height() - 3 : 3);

    const bool accepted = drop(widget, point, *mime);
    QCOMPARE(accepted, !after.isEmpty());
    QCOMPARE(p.card_texts(container), after.isEmpty() ? before : after);
    // A drop of several cards counts as one step too, so a single undo takes back the whole
    // gesture.
    QCOMPARE(p.stack().count(), after.isEmpty() ? 0 : 1);
}

void tst_PlannerBoard::drop_into_scene_respects_filter_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("between");  // "first-second" shown cards, "below" the last, "empty"
    QTest::addColumn<QStringList>("after");

    // The hidden b sits between the two shown cards. The drop goes directly before the next shown
    // card, c, so x lands after b: [a, b, x, c, d, e].
    QTest::newRow("between first and next shown") << "S1"
                                                  << "a-c" << QStringList{"a", "b", "x", "c", "d", "e"};
    QTest::newRow("below the last shown") << "S1"
                                          << "below" << QStringList{"a", "b", "c", "d", "e", "x"};
    QTest::newRow("no card shown") << "S3"
                                   << "empty" << QStringList{"x"};
}

void tst_PlannerBoard::drop_into_scene_respects_filter()
{
    QFETCH(QString, scene);
    QFETCH(QString, between);
    QFETCH(QStringList, after);

    PlannerFixture& p = *planner_;
    // x is on the list as well, since it is the card being dragged; b is left out so that S1 has a
    // gap in what it shows.
    p.filter_by_tag("keep", {"a", "c", "d", "e", "x", "f"});  // hides b
    SceneBox* box = p.scene_box(scene);
    // S3 has no cards and so cannot match the filter, which means the first lookup may find no
    // box. That is why the null check comes only after this block.
    if (between == QLatin1String("empty")) {
        // Only scenes with a matching card are on a filtered board; lift the filter for this one.
        p.filter_by_tag({});
        box = p.scene_box(scene);
    }
    QVERIFY(box);
    QStringList shown;
    for (CardWidget* widget : box->card_widgets())
        shown << widget->card->text;
    // Confirms the starting point: if b were still shown, the drop between a and c would prove
    // nothing about hidden cards.
    QCOMPARE(shown, scene == QLatin1String("S1") ? (QStringList{"a", "c", "d", "e"}) : QStringList());

    // Two pixels above the lower edge of the box, used for the "below" and "empty" rows; only the
    // "a-c" row replaces it.
    QPoint point(box->width() / 2, box->height() - 2);
    if (between == QLatin1String("a-c")) {
        // The middle of the space between the two cards, in the coordinates of the cards
        // container: with a ending at 40 and c starting at 46 it is 43. The event goes to the
        // scene box, so the point must be mapped to it first.
        const int gap = (p.card_widget("a")->geometry().bottom() + p.card_widget("c")->geometry().top()) / 2;
        point = box->cards_container()->mapTo(box, QPoint(20, gap));
    }
    // The temporary mime data lives until the end of the full expression, which covers the whole
    // drop.
    QVERIFY(drop(box, point, *card_drag({p.card("x")->id})));
    QCOMPARE(p.card_texts(scene), after);
}

void tst_PlannerBoard::drop_into_work_box_refreshes_only_touched_boxes()
{
    PlannerFixture& p = *planner_;
    const QList<WorkBoxWidget*> boxes = p.host().tab()->work_area->boxes();
    QCOMPARE(boxes.size(), 2);
    // The widget pointers are kept from before the drop and compared afterwards. Equal lists mean
    // the same widgets are still in place, which a comparison of card texts could not show.
    const QList<CardWidget*> scene_cards = p.scene_box("S1")->card_widgets();
    WorkBoxWidget* w1 = boxes.first();
    // Just above the lower edge of the box, below its last card, so y is appended: [p, q] becomes
    // [p, q, y].
    QVERIFY(drop(w1, QPoint(w1->width() / 2, w1->height() - 3), *card_drag({p.card("y")->id})));
    QCOMPARE(p.card_texts("W1"), (QStringList{"p", "q", "y"}));
    QCOMPARE(p.card_texts("loose"), QStringList{"x"});
    // There is no settle() in between, so both touched boxes must already show the new state when
    // the drop returns: W1 has gained a card and the loose box is down to x.
    QCOMPARE(w1->card_widgets().size(), 3);
    QCOMPARE(boxes.last()->card_widgets().size(), 1);
    QCOMPARE(p.host().tab()->work_area->boxes(), boxes);       // the boxes themselves stay
    QCOMPARE(p.scene_box("S1")->card_widgets(), scene_cards);  // and so does every scene
}

void tst_PlannerBoard::filter_hides_scenes_and_chapters()
{
    PlannerFixture& p = *planner_;
    // t is in T1 and c in S1, so C1 keeps one of its three scenes, C2 keeps its only one, and C4
    // has no scene left to show.
    p.filter_by_tag("keep", {"t", "c"});
    QCOMPARE(p.scenes_of("C1")->scene_boxes().size(), 1);
    QVERIFY(p.scenes_of("C2"));
    QVERIFY(!p.scenes_of("C4"));          // no scene of it has a matching card
    QVERIFY(p.heading(p.chapter("C4")));  // its heading stays
    QVERIFY(p.heading(p.chapter("C3")));  // a chapter without scenes: heading only
    // On an unfiltered board C3 does have a container, for its add button; under a filter that
    // goes too.
    QVERIFY(!p.scenes_of("C3"));
    // The filter also works inside a scene that stays: of the five cards in S1 only c is shown.
    QCOMPARE(p.scene_box("S1")->card_widgets().size(), 1);
}

void tst_PlannerBoard::scene_drop_between_boxes_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("at");  // "left of X" or "right of X"
    // Gap n lies before box n, counted with the dragged scene still in place, so a chapter with
    // three scenes has the gaps 0 to 3.
    QTest::addColumn<int>("gap");
    QTest::addColumn<QStringList>("c1_after");  // empty: nothing moves, no undo step

    QTest::newRow("just before itself") << "S2"
                                        << "left of S2" << 1 << QStringList{};
    // S2 is at index 1, so gaps 1 and 2 are its own two sides. Both must count as no move.
    QTest::newRow("just after itself") << "S2"
                                       << "left of S3" << 2 << QStringList{};
    QTest::newRow("to the front") << "S2"
                                  << "left of S1" << 0 << QStringList{"S2", "S1", "S3"};
    // Gap 3 is counted with S1 still in front; once S1 is taken out, the end of the list is index
    // 2: [S2, S3, S1].
    QTest::newRow("past the end") << "S1"
                                  << "right of S3" << 3 << QStringList{"S2", "S3", "S1"};
    QTest::newRow("from another chapter") << "T1"
                                          << "left of S2" << 1 << QStringList{"S1", "T1", "S2", "S3"};
}

void tst_PlannerBoard::scene_drop_between_boxes()
{
    QFETCH(QString, scene);
    QFETCH(QString, at);
    QFETCH(int, gap);
    QFETCH(QStringList, c1_after);

    PlannerFixture& p = *planner_;
    ChapterScenesContainer* container = p.scenes_of("C1");
    // The third word of "left of S2" is the scene's name, section 2 when counting from zero.
    const QRect box = p.scene_box(at.section(' ', 2))->geometry();
    // Ten pixels inside the box edge: the pointer is over a box, and the half it is in decides
    // between the gap before and the gap after.
    const QPoint point(at.startsWith(QLatin1String("left")) ? box.left() + 10 : box.right() - 10, box.center().y());
    const std::unique_ptr<QMimeData> mime(id_drag_data(SCENE_MIME, p.scene(scene)->id));

    QVERIFY(drag_enter(container, point, *mime));
    // The gap is checked while the drag is still hovering, because the drop clears it again.
    QCOMPARE(container->drop_gap(), gap);
    const QRect bar = container->_gap_rect_for_index(gap);
    QCOMPARE(bar.width(), DROP_LINE_WIDTH);
    // The bar is drawn in the gap beside the box, not under the pointer, so its centre only has to
    // be within one box width.
    QVERIFY(std::abs(bar.center().x() - point.x()) < box.width());

    QVERIFY(drop(container, point, *mime));
    QVERIFY(!container->drop_gap());
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C1"), c1_after.isEmpty() ? (QStringList{"S1", "S2", "S3"}) : c1_after);
    QCOMPARE(p.stack().count(), c1_after.isEmpty() ? 0 : 1);
    if (!c1_after.isEmpty()) {
        QStringList boxes;
        // The container is looked up again: the pointer from before the drop belongs to the flow
        // that has been replaced.
        for (SceneBox* scene_box : p.scenes_of("C1")->scene_boxes())
            boxes << scene_box->scene->name;
        QCOMPARE(boxes, c1_after);  // the chapter's flow was replaced
    }
}

void tst_PlannerBoard::alt_click_moves_selected_cards()
{
    PlannerFixture& p = *planner_;
    SceneBox* s1 = p.scene_box("S1");
    QTest::mouseClick(s1->title_bar(), Qt::LeftButton, Qt::AltModifier, QPoint(s1->title_bar()->width() - 5, 5));
    QCOMPARE(p.host().planner_selection_level(), PlannerLevel::Scene);  // no cards selected: a plain click
    QCOMPARE(p.stack().count(), 0);

    // A new single selection replaces the scene selected by the plain click, so the selection is
    // now at card level and the next Alt-click moves cards.
    p.host().planner_set_single_selection(p.card("t"), PlannerLevel::Card);
    p.host().planner_toggle_selection(p.card("f"), PlannerLevel::Card);
    QTest::mouseClick(s1->title_bar(), Qt::LeftButton, Qt::AltModifier, QPoint(s1->title_bar()->width() - 5, 5));
    // The cards arrive in the order they were selected, t before f, although f comes first in the
    // story. Dragged cards, by contrast, are put in project order by the drag data.
    QCOMPARE(p.card_texts("S1"), (QStringList{"a", "b", "c", "d", "e", "t", "f"}));
    QCOMPARE(p.stack().count(), 1);
    QVERIFY(p.host().planner_selection_items().isEmpty());
    // The two cards came from different scenes, and one undo must send each back to its own.
    p.stack().undo();
    QCOMPARE(p.card_texts("S2"), QStringList{"f"});
    QCOMPARE(p.card_texts("T1"), QStringList{"t"});
}

void tst_PlannerBoard::press_on_selected_card_keeps_selection_until_release()
{
    PlannerFixture& p = *planner_;
    QTest::mouseClick(p.card_widget("a"), Qt::LeftButton);
    QTest::mouseClick(p.card_widget("c"), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(p.card_widget("e"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(p.host().planner_selection_items().size(), 3);

    // A press without a modifier on a selected card cannot reduce the selection yet, because it
    // may be the start of a drag. Only the release without a drag makes it a plain click.
    QTest::mousePress(p.card_widget("c"), Qt::LeftButton);
    QCOMPARE(p.host().planner_selection_items().size(), 3);  // a drag would still carry all three
    QTest::mouseRelease(p.card_widget("c"), Qt::LeftButton);
    QCOMPARE(p.host().planner_selection_items(), QList<StoryObject>{p.card("c")});

    // The range starts at c, so the release above must have moved the anchor there. With the
    // anchor still on e, the Shift-click would select e alone.
    QTest::mouseClick(p.card_widget("e"), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(p.host().planner_selection_items(), (QList<StoryObject>{p.card("c"), p.card("d"), p.card("e")}));
}

void tst_PlannerBoard::collapse_hides_cards_summary_and_tags()
{
    PlannerFixture& p = *planner_;
    // Summary and tags are written straight into the model, without a command that would tell the
    // board, so reload() is needed before the widgets can show them.
    p.window->restore_ui_state({{"planner_show_tags", true}, {"planner_show_summaries", true}});
    p.scene("S1")->summary = QStringLiteral("  The storm comes.  ");
    p.card("a")->tags = {"storm"};
    p.reload();
    SceneBox* box = p.scene_box("S1");
    // isHidden() reads the widget's own flag and does not depend on whether its parents are on
    // screen, so these checks hold even for a window that is not shown.
    QVERIFY(!box->cards_container()->isHidden());
    QVERIFY(!box->summary_box()->isHidden());
    QCOMPARE(box->summary_box()->text(), QStringLiteral("The storm comes."));
    QCOMPARE(box->tag_bar()->tags(), QStringList{"storm"});
    QVERIFY(!box->tag_bar()->isHidden());

    box->collapse_button()->click();
    QVERIFY(p.scene("S1")->collapsed);
    QVERIFY(box->cards_container()->isHidden());
    QVERIFY(box->summary_box()->isHidden());
    QVERIFY(box->tag_bar()->isHidden());

    // The tag switch goes off while the box is collapsed. Expanding must therefore consult the
    // switches again instead of bringing back what was visible before.
    p.window->restore_ui_state({{"planner_show_tags", false}, {"planner_show_summaries", true}});
    box->collapse_button()->click();
    QVERIFY(!box->cards_container()->isHidden());
    QVERIFY(!box->summary_box()->isHidden());
    QVERIFY(box->tag_bar()->isHidden());  // the switch is off now

    // The flag is the scene's: a rebuilt board keeps it.
    box->collapse_button()->click();
    p.reload();
    // The box is fetched anew, because reload() rebuilds the board and the old pointer must not be
    // used.
    QVERIFY(p.scene_box("S1")->cards_container()->isHidden());
}

void tst_PlannerBoard::merge_split_offers_data()
{
    QTest::addColumn<QStringList>("selected");  // "card a", "scene S1", "chapter C1"
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("entries");

    // The selected cards need not be neighbours: a and c merge although b lies between them.
    QTest::newRow("cards of one scene") << QStringList{"card c", "card a"} << "card a" << QStringList{"Merge 2 cards"};
    // The selection counts only when the clicked object is part of it; a click beside it gets no
    // merge entry for the others.
    QTest::newRow("on a card outside the selection") << QStringList{"card c", "card a"} << "card b" << QStringList{};
    QTest::newRow("cards of two scenes") << QStringList{"card a", "card f"} << "card a" << QStringList{};
    QTest::newRow("work-box cards") << QStringList{"card p", "card q"} << "card p" << QStringList{};
    QTest::newRow("one card") << QStringList{"card a"} << "card a" << QStringList{};
    QTest::newRow("scenes") << QStringList{"scene S3", "scene S1"} << "scene S3" << QStringList{"Merge 2 scenes"};
    QTest::newRow("scenes of two chapters") << QStringList{"scene S1", "scene T1"} << "scene S1" << QStringList{};
    QTest::newRow("chapter with one scene") << QStringList{} << "chapter C2" << QStringList{};
    QTest::newRow("chapter with five scenes") << QStringList{} << "chapter C4" << QStringList{"Split…"};
    // Merge comes from the two selected chapters, Split from the clicked one: C1 has three scenes,
    // while C2 with its single scene gets no Split in the row above.
    QTest::newRow("chapters") << QStringList{"chapter C1", "chapter C2"} << "chapter C1"
                              << QStringList{"Merge 2 chapters", "Split…"};
    QTest::newRow("act") << QStringList{} << "act A1" << QStringList{"Split…"};
}

void tst_PlannerBoard::merge_split_offers()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, clicked);
    QFETCH(QStringList, entries);

    PlannerFixture& p = *planner_;
    // Turns "card a" into the object and the level it is selected at. Acts have no level of their
    // own here and share the one for chapters.
    const auto object = [&](const QString& spec) -> std::pair<StoryObject, PlannerLevel> {
        const QString kind = spec.section(' ', 0, 0);
        const QString name = spec.section(' ', 1);
        if (kind == QLatin1String("card"))
            return {p.card(name), PlannerLevel::Card};
        if (kind == QLatin1String("scene"))
            return {p.scene(name), PlannerLevel::Scene};
        if (kind == QLatin1String("chapter"))
            return {p.chapter(name), PlannerLevel::Chapter};
        return {p.act(name), PlannerLevel::Chapter};
    };
    for (const QString& spec : selected)
        p.host().planner_toggle_selection(object(spec).first, object(spec).second);
    QMenu menu;
    // The return value tells the caller whether anything was appended, so it must agree with the
    // entries found in the menu.
    QCOMPARE(_planner_append_merge_split(menu, p.host(), object(clicked).first, nullptr), !entries.isEmpty());
    QCOMPARE(action_texts(menu), entries);
    // The separator sets the new entries apart from whatever the caller put in the menu before,
    // and is left out of the texts compared above.
    if (!entries.isEmpty())
        QVERIFY(menu.actions().first()->isSeparator());
}

void tst_PlannerBoard::merge_from_menu()
{
    PlannerFixture& p = *planner_;
    // S3 is selected first and also clicked, so neither the order of selection nor the click may
    // decide which scene survives the merge.
    p.host().planner_set_single_selection(p.scene("S3"), PlannerLevel::Scene);
    p.host().planner_toggle_selection(p.scene("S1"), PlannerLevel::Scene);
    QMenu menu;
    _planner_append_merge_split(menu, p.host(), p.scene("S3"), nullptr);
    QCOMPARE(action_named(menu, "Merge 2 scenes")->toolTip(),
             QStringLiteral("Combine the selected scenes into the first one"));
    action_named(menu, "Merge 2 scenes")->trigger();
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C1"), (QStringList{"S1", "S2"}));  // the first in story order survives
    QCOMPARE(p.stack().text(0), QStringLiteral("Merge Scenes"));
    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Merged 2 scenes into “S1”."));
    QVERIFY(p.host().planner_selection_items().isEmpty());
    QCOMPARE(p.scenes_of("C1")->scene_boxes().size(), 2);
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C1"), (QStringList{"S1", "S2", "S3"}));
    QCOMPARE(p.scenes_of("C1")->scene_boxes().size(), 3);
}

void tst_PlannerBoard::split_from_menu()
{
    PlannerFixture& p = *planner_;
    // Set before the menu is filled, because the tooltip already uses the label, in lower case;
    // the prompt's title uses it as written.
    p.window->settings().values["sub_division_label"] = "Part";
    QMenu menu;
    _planner_append_merge_split(menu, p.host(), p.chapter("C4"), nullptr);
    QCOMPARE(action_named(menu, "Split…")->toolTip(), QStringLiteral("Divide this part's scenes into several parts"));
    // The answer must be queued before the trigger, since the prompt is answered while the action
    // runs.
    p.fixture.prompts.numbers.enqueue(3);
    action_named(menu, "Split…")->trigger();
    PlannerFixture::settle();
    QCOMPARE(p.fixture.prompts.shown.last().title, QStringLiteral("Split Part"));
    QCOMPARE(
        p.fixture.prompts.shown.last().text,
        QStringLiteral("Split into how many parts?\n(5 scenes will be divided as evenly as possible.)\n2 in 2..5"));
    // Five scenes in three parts make 2, 2 and 1: C4 keeps U1 and U2, C4 A gets U3 and U4, and C4
    // B gets U5.
    QCOMPARE(p.chapter_names("A2"), (QStringList{"C3", "C4", "C4 A", "C4 B"}));
    QCOMPARE(p.scene_names("C4 A"), (QStringList{"U3", "U4"}));
    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Split part into 3 parts."));
    QVERIFY(p.heading(p.chapter("C4 B")));

    // Cancelled: nothing happens.
    p.fixture.prompts.numbers.enqueue(std::nullopt);
    action_named(menu, "Split…")->trigger();
    // The one step is the split from above; a cancelled prompt must not add an empty one.
    QCOMPARE(p.stack().count(), 1);
}

void tst_PlannerBoard::rename_in_place_data()
{
    QTest::addColumn<QString>("object");  // "scene S2" or "chapter C2"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("undo_steps");
    for (const QString object : {"scene S2", "chapter C2"}) {
        const QString old_name = object.section(' ', 1);
        // Fills the object column itself, so each row below supplies only the remaining four:
        // typed text, key, resulting name and undo steps.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(object), name) << object;
        };
        row("enter") << "  Harbour  " << int(Qt::Key_Return) << "Harbour" << 1;
        row("escape") << "Harbour" << int(Qt::Key_Escape) << old_name << 0;
        // Whitespace alone is trimmed to nothing and the old name stays. This row uses the
        // keypad's Enter, so both keys are covered as a way to finish.
        row("blank") << "   " << int(Qt::Key_Enter) << old_name << 0;
        row("unchanged") << old_name << int(Qt::Key_Return) << old_name << 0;
    }
}

void tst_PlannerBoard::rename_in_place()
{
    QFETCH(QString, object);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(int, undo_steps);

    PlannerFixture& p = *planner_;
    const bool scene = object.startsWith(QLatin1String("scene"));
    // The second scene of C1 or the second chapter of A1, by place: its name changes.
    const auto renamed = [&]() -> StoryObject {
        return scene ? StoryObject(p.chapter("C1")->scenes[1]) : StoryObject(p.act("A1")->chapters[1]);
    };
    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    // Asks the widget each time instead of keeping the pointer, because the editor is gone once
    // the rename ends. The cast follows the same flag that decides which kind of widget is
    // assigned below.
    const auto editor = [&]() -> QLineEdit* {
        return scene ? static_cast<SceneBox*>(widget)->rename_editor()
                     : static_cast<PlannerHeadingRow*>(widget)->rename_editor();
    };
    if (scene) {
        SceneBox* box = p.scene_box("S2");
        widget = box;
        label = box->title_label();
        QTest::mouseDClick(box->title_bar(), Qt::LeftButton, Qt::NoModifier, QPoint(box->title_bar()->width() - 8, 8));
    } else {
        PlannerHeadingRow* heading = p.heading(p.chapter("C2"));
        widget = heading;
        label = heading->title_label();
        QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, label->geometry().center());
    }
    QVERIFY(editor());
    QVERIFY(label->isHidden());
    // The whole old name is selected, so the first key typed replaces it.
    QCOMPARE(editor()->selectedText(), object.section(' ', 1));
    editor()->setText(typed);
    QTest::keyClick(editor(), Qt::Key(key));
    // Checked right after the key, without an event turn: the editor must be gone and the label
    // back at once.
    QVERIFY(!editor());
    QVERIFY(!label->isHidden());
    QCOMPARE(story_name(renamed()), name);
    QCOMPARE(label->text(), name);
    QCOMPARE(p.stack().count(), undo_steps);
    // The outliner shows the same object in another view and has to carry the new name as well.
    QCOMPARE(p.window->context().outliner_model()._find_item_for_obj(outline_object_from(renamed()))->text(), name);

    // The collapse button is no place to start a rename.
    QToolButton* collapse = scene ? static_cast<SceneBox*>(widget)->collapse_button()
                                  : static_cast<PlannerHeadingRow*>(widget)->collapse_button();
    QTest::mouseDClick(collapse, Qt::LeftButton);
    QVERIFY(!editor());
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class.
TORVEL_TEST_MAIN(tst_PlannerBoard)
#include "tst_planner_board.moc"
