// Objective: the Timeline tab lays cards out in lanes without overlaps (touching slots share a
// lane), keeps strip names unique across all timelines, wraps long strip names into four lines,
// shows each strip's filter as labelled pills, deletes a selection of cards in one undo step, moves
// cards between columns, strips and into the work sidebar as one undo step that migrates their
// tags, adds cards with the strip's tags, refuses drops on collapsed strips and on a project
// without scenes, follows the outliner, zooms and pans with the wheel, the mouse and a pinch, and
// its timelines survive a save and reopen; every timeline and strip edit marks the project changed.
#include "planning/planner_drag.h"
#include "timeline/strip_dialog.h"
#include "timeline/timeline_canvas.h"
#include "timeline/timeline_header.h"
#include "timeline/timeline_lanes.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "session/studio_context.h"
#include "support/core_keys.h"
#include "support/menu_actions.h"
#include "support/test_main.h"
#include "support/timeline_fixture.h"
#include "widgets/tag_links.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Drives the Timeline tab through a fixture window and compares what the model, the strip rows and
// the undo stack hold afterwards. Qt Test runs the slots one by one, feeding those with a `_data`
// partner one table row at a time; tests that need a window build a fresh fixture, so no cards or
// undo steps carry over, while lane packing, text fitting, the strip dialog and pinch gathering
// are tested without one. A test edits the project directly or sends events, then either reloads
// the tab itself or calls `settle()` to let a deferred refresh run. Answers to prompts must be
// queued before the action that asks for them.
class tst_Timeline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lanes_data();
    void lanes();
    void landing_lane_data();
    void landing_lane();
    void strips_show_their_cards_in_lanes();
    void refresh_follows_the_planner();
    void strip_names_unique_across_timelines();
    void strip_dialog_writes_current_filter();
    void long_name_wraps_to_four_lines();
    void header_shows_filter_pills_data();
    void header_shows_filter_pills();
    void header_pills_with_pictures_are_squares();
    void delete_selected_cards_is_one_step();
    void drag_between_strips_migrates_tags();
    void drag_lands_in_a_column_data();
    void drag_lands_in_a_column();
    void drag_into_work_box();
    void collapsed_row_takes_nothing();
    void external_drop_places_cards();
    void add_card_from_a_strip();
    void project_without_scenes();
    void timeline_edits();
    void zoom_limits();
    void follows_the_outliner();
    void follows_the_outliner_from_construction();
    void wheel_and_panning();
    void pinch_zoom_data();
    void pinch_zoom();
    void card_text_cut_to_fit();
    void chapter_titles_fit_their_columns();
    void timelines_survive_save();
};

// Qt Test calls this slot once before the first test, so the keys are in place before any fixture
// opens a window.
void tst_Timeline::initTestCase() { configure_test_core_keys(); }

// The rows pin the slot width from both sides. At a pitch of 60, columns 1 and 4 start 180 px
// apart and may share a lane, while columns 1 and 3 start only 120 px apart and may not.
void tst_Timeline::lanes_data()
{
    QTest::addColumn<QList<int>>("columns");
    // The sticky lane is the one a card asks to keep. The list must be as long as `columns`,
    // because the test reads both by the same index.
    QTest::addColumn<QList<int>>("sticky");  // -1: none
    QTest::addColumn<double>("pitch");
    QTest::addColumn<QList<int>>("lanes");

    QTest::newRow("same column stacks") << QList<int>{1, 1, 1} << QList<int>{-1, -1, -1} << 60.0
                                        << QList<int>{0, 1, 2};
    QTest::newRow("touching slots share a lane") << QList<int>{1, 4} << QList<int>{-1, -1} << 60.0
                                                 << QList<int>{0, 0};
    QTest::newRow("one column short overlaps") << QList<int>{1, 3} << QList<int>{-1, -1} << 60.0
                                               << QList<int>{0, 1};
    // The second card overlaps the first and would go to lane 1 if lanes were simply filled from
    // the top. Getting lane 3 shows that a free sticky lane wins over the lowest free one.
    QTest::newRow("sticky lane kept when free") << QList<int>{1, 2} << QList<int>{-1, 3} << 60.0
                                                << QList<int>{0, 3};
    // Both cards ask for lane 0. The earlier one keeps it, and the later one, 60 px to the right
    // and so overlapping, takes the next free lane instead.
    QTest::newRow("sticky lane taken falls back") << QList<int>{1, 2} << QList<int>{0, 0} << 60.0
                                                  << QList<int>{0, 1};
    // Lane 2 is used first, yet the next cards must fill lanes 0 and 1 rather than open lane 3.
    // They overlap each other too, so they cannot share lane 0.
    QTest::newRow("gap left by a sticky lane is used") << QList<int>{1, 2, 3} << QList<int>{2, -1, -1} << 60.0
                                                       << QList<int>{2, 0, 1};
    // At a pitch of 200 neighbouring columns start further apart than the 180 px that already
    // counts as touching, so all three cards fit into lane 0.
    QTest::newRow("wide zoom spreads out") << QList<int>{1, 2, 3} << QList<int>{-1, -1, -1} << 200.0
                                           << QList<int>{0, 0, 0};
}

void tst_Timeline::lanes()
{
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, sticky);
    QFETCH(double, pitch);
    QFETCH(QList<int>, lanes);
    QList<LaneRequest> cards;
    // A table cell cannot leave a lane out, so -1 stands for "no wish" and becomes an empty
    // optional here. Lane 0 is a real wish and must not be mixed up with it.
    for (int i = 0; i < columns.size(); ++i)
        cards.append({columns[i], sticky[i] < 0 ? std::nullopt : std::optional(sticky[i])});
    QCOMPARE(pack_lanes(cards, pitch), lanes);
}

// The drop heights follow from lanes that start 15 px below the row's top and lie 55 px apart. A
// height of 150 gives (150 - 15) / 55 = 2.45, so lane 2; 20 and 40 both fall into lane 0.
void tst_Timeline::landing_lane_data()
{
    QTest::addColumn<QList<int>>("occupied_columns");  // lane 0, 1, 2 … in order, one card each
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("drop_height");
    QTest::addColumn<int>("lane");

    QTest::newRow("empty row, top") << QList<int>{} << 1 << 20.0 << 0;
    QTest::newRow("empty row, third lane") << QList<int>{} << 1 << 150.0 << 2;
    // Lanes 0 and 1 each hold a card in column 1. A card for column 2 starts only 60 px further on
    // and overlaps both, so it moves down from lane 0, where it was dropped, to lane 2.
    QTest::newRow("taken lane pushes down") << QList<int>{1, 1} << 2 << 40.0 << 2;
    // Column 4 starts 180 px after column 1, exactly where that card's slot ends, so lane 0 can
    // take the drop.
    QTest::newRow("touching slot is free") << QList<int>{1} << 4 << 40.0 << 0;
}

void tst_Timeline::landing_lane()
{
    QFETCH(QList<int>, occupied_columns);
    QFETCH(int, column);
    QFETCH(double, drop_height);
    QFETCH(int, lane);
    LaneOccupancy occupied;
    // The list index is the lane, so the table can put at most one card into each lane. The 60 is
    // the pitch and must match the one given to the tested call.
    for (int i = 0; i < occupied_columns.size(); ++i)
        occupied.place(i, LaneSlot::of_column(occupied_columns[i], 60));
    // The leading `::` is needed, since the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::landing_lane(occupied, LaneSlot::of_column(column, 60), drop_height), lane);
}

void tst_Timeline::strips_show_their_cards_in_lanes()
{
    TimelineFixture t;
    QCOMPARE(t.timeline->column_count(), 9);
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b"}));
    QCOMPARE(t.texts_in(1), QStringList{"f"});
    QCOMPARE(t.card("a")->lane, 0);
    QCOMPARE(t.card("b")->lane, 1);
    // A card's place is (column - 1) * 60 across and 15 + lane * 55 down. Card b shares column 1
    // with a, so only its lane moves it, to y = 70.
    QCOMPARE(t.card_widget_in(0, "b")->pos(), QPoint(0, 15 + 55));
    QCOMPARE(t.card_widget_in(1, "f")->pos(), QPoint(60, 15));
    // Rows and headers are separate widgets standing side by side, so their heights have to agree
    // or the strips drift apart further down.
    QCOMPARE(t.row(0)->height(), t.header(0)->height());
    // One card needs 90 px; the header's pill row needs more.
    QCOMPARE(t.row(1)->height(), std::max(90, t.header(1)->_required_height()));

    // A card three columns on fits lane 0 again.
    t.card("t")->tags = {"night"};
    // The tags were changed straight on the card, which tells the tab nothing, so the strips are
    // filled again only by this call.
    t.timeline->refresh_from_project();
    QCOMPARE(t.card("t")->lane, 0);
    QCOMPARE(t.timeline->current_timeline()->max_scene, 9);
}

// The tab follows the planner once at the end of the turn, and a hidden tab only when it shows.
void tst_Timeline::refresh_follows_the_planner()
{
    TimelineFixture t;
    t.card("t")->tags = {"night"};
    // Two requests in one turn, followed by a check that the strip still shows its old cards: the
    // call only notes that a refresh is due, and the work waits for the event loop.
    t.timeline->follow_planner_refresh();
    t.timeline->follow_planner_refresh();
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b"}));
    t.settle();
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b", "t"}));

    // The same strips keep their rows and card widgets.
    const StripContent* row = t.row(0);
    // These two addresses are kept to be compared after further refreshes. If a refresh rebuilt
    // its rows or card widgets instead of reusing them, the comparisons at the end would fail.
    const TimeCardWidget* a = t.card_widget_in(0, "a");
    t.timeline->hide();
    t.card("f")->tags = {"night"};
    t.timeline->follow_planner_refresh();
    t.settle();
    // The event loop has turned, but the tab is hidden, so f is still missing. The pending refresh
    // must not get lost, because showing the tab has to catch up on it without another request.
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b", "t"}));
    t.timeline->show();
    t.settle();
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b", "f", "t"}));
    QCOMPARE(t.row(0), row);
    QCOMPARE(t.card_widget_in(0, "a"), a);

    // A card put back as another object under the same id shows as that object.
    auto copy = std::make_shared<Card>(*t.card("a"));
    // The copy keeps the id of a but is another object, and only the copy gets the new text. A
    // refresh that matched cards by id alone and kept the old pointer would go on showing "a".
    copy->text = "a2";
    t.scene("S1")->cards[0] = copy;
    t.timeline->refresh_from_project();
    QCOMPARE(t.texts_in(0), (QStringList{"a2", "b", "f", "t"}));
}

void tst_Timeline::strip_names_unique_across_timelines()
{
    TimelineFixture t;
    t.fixture.prompts.file_names.enqueue("Second");
    t.timeline->add_timeline();
    QCOMPARE(t.timeline->current_timeline_name(), QStringLiteral("Second"));
    QVERIFY(t.window->session()._is_project_dirty());

    QList<StripValues> asked;
    // The first answer repeats a name taken in the other timeline, with spaces around it; the
    // second cancels. `add_strip` must therefore ask twice and then give up.
    QList<std::optional<StripValues>> answers{StripValues{"  night ", 2, encode_strip_filter({"x"}, {}, {})},
                                              std::nullopt};
    // The function captures both lists by reference, so the answers assigned further down reach it
    // without plugging it in again. `takeFirst` needs a non-empty list, so each expected question
    // must have its answer ready.
    t.timeline->ask_strip_values = [&](const StripValues& start) {
        asked.append(start);
        return answers.takeFirst();
    };
    t.timeline->add_strip();
    // The current timeline is the new "Second", which has no strip named night. The name is
    // refused because of a strip in "Timeline 1", and the cancelled second question leaves this
    // timeline empty.
    QCOMPARE(t.timeline->current_timeline()->strips.size(), 0);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].name, QStringLiteral("  night "));  // the dialog opens again as it was left
    QCOMPARE(asked[1].theme, 2);
    const ShownPrompt& warning = t.fixture.prompts.shown.last();
    QCOMPARE(warning.title, QStringLiteral("Duplicate Strip Name"));
    // The message shows the name without the spaces around it, although the dialog gets it back
    // with them.
    QCOMPARE(warning.text, QStringLiteral("A strip named \"night\" already exists in this project. Strip names must "
                                          "be unique across all timelines."));

    answers = {StripValues{"Nightfall", 4, encode_strip_filter({}, {"dusk"}, {})}};
    t.timeline->add_strip();
    QCOMPARE(t.timeline->current_timeline()->strips.size(), 1);
    QCOMPARE(t.strip(0)->name, QStringLiteral("Nightfall"));
    // The filter names a tag that no earlier step added. Adding the strip must also enter it in
    // the Atlas.
    QVERIFY(t.window->session().project().atlas.items.contains("dusk"));

    // A strip keeps its own name when edited.
    t.timeline->select_timeline("Timeline 1");
    answers = {StripValues{"NIGHT", 1, t.strip(0)->tags}};
    // The strip must be left out of its own duplicate check, or an edit that keeps or only recases
    // its name would be refused.
    t.timeline->edit_strip(t.strip(0));
    QCOMPARE(t.strip(0)->name, QStringLiteral("NIGHT"));
}

void tst_Timeline::strip_dialog_writes_current_filter()
{
    // The filter here is a plain comma-separated list without the encoded form's prefix. Such text
    // is read as tags a card must all have, so it fills the "at least" field and leaves the others
    // free.
    StripDialog dialog("Villains", 3, "night, rain");
    QCOMPARE(dialog.at_least_edit->text(), QStringLiteral("night, rain"));
    QVERIFY(dialog.swatches[3]->isChecked());
    // Spaces around a tag are trimmed and the empty entry between the two commas is dropped, so
    // this yields exactly fog and mist.
    dialog.any_of_edit->setText(" fog ,, mist");
    dialog.exclude_edit->setText("day");
    const StripValues values = dialog.get_data();
    QCOMPARE(values.theme, 3);
    // This also fixes the argument order of `encode_strip_filter`: any of, all of, none of. The
    // other tests rely on it.
    QCOMPARE(values.tags, encode_strip_filter({"fog", "mist"}, {"night", "rain"}, {"day"}));
    // The tick reads on the shipped light swatches and on a dark one.
    QCOMPARE(dialog.swatches[0]->tick_colour(), QColor("#101010"));
    QCOMPARE(SwatchButton(QColor("#303030")).tick_colour(), QColor("#f4f4f4"));
}

void tst_Timeline::long_name_wraps_to_four_lines()
{
    TimelineFixture t;
    t.strip(0)->name = "Extraordinarily Unbelievably Magnificently Overwhelmingly Incomprehensibly Disproportionately";
    // The name was changed on the strip itself, so the headers must be reloaded. The header is
    // fetched only after that and is then used across the collapse, which has to keep the same
    // widget.
    t.timeline->reload_timeline();
    StripHeader* header = t.header(0);
    const QStringList lines = header->name_lines();
    QCOMPARE(lines.size(), StripHeader::MAX_NAME_LINES);
    // The six long words do not fit into four lines, so the last line must end in an ellipsis
    // (U+2026) to show that the name goes on.
    QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    QVERIFY(header->height() >= header->_required_height());

    t.timeline->toggle_strip_collapsed(t.strip(0));
    // The collapsed header is shorter, so the same name now gets a single line, and both pills and
    // cards give up their room.
    QCOMPARE(header->name_lines().size(), 1);
    QCOMPARE(t.row(0)->height(), header->_collapsed_height());
    QVERIFY(header->placed_pills().isEmpty());
    QVERIFY(t.row(0)->card_widgets.isEmpty());
}

void tst_Timeline::header_shows_filter_pills_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<PillKind>>("kinds");
    QTest::addColumn<int>("min_rows");

    QTest::newRow("empty filter") << QString() << QStringList{"Showing All Cards"} << QList<PillKind>{} << 0;
    // The prefix marks an encoded filter, but what follows it cannot be parsed. It counts as no
    // filter at all, so the strip shows every card instead of none.
    QTest::newRow("unreadable filter") << _FILTER_PREFIX + "{oops" << QStringList{"Showing All Cards"}
                                       << QList<PillKind>{} << 0;
    QTest::newRow("one excluded tag") << encode_strip_filter({}, {}, {"night"}) << QStringList{"Not:"}
                                      << QList<PillKind>{PillKind::Exclude} << 1;
    QTest::newRow("groups in order") << encode_strip_filter({"fog", "mist"}, {"day"}, {"night"})
                                     << QStringList{"Any:", "All:", "Not:"}
                                     << QList<PillKind>{PillKind::Any, PillKind::Any, PillKind::All,
                                                        PillKind::Exclude}
                                     << 1;
    // One group spread over at least two rows still has one label: "All:" is not repeated where
    // the pills wrap. The row count is a lower bound because pill widths depend on the font.
    QTest::newRow("many tags wrap")
        << encode_strip_filter({}, {"harbour", "lantern", "ferry", "quarrel", "winter"}, {}) << QStringList{"All:"}
        << QList<PillKind>(5, PillKind::All) << 2;
}

// Every group's label stands before its pills, pills stay inside the header and the header is
// tall enough for the last row.
void tst_Timeline::header_shows_filter_pills()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, labels);
    QFETCH(QList<PillKind>, kinds);
    QFETCH(int, min_rows);
    TimelineFixture t;
    t.strip(0)->tags = filter;
    t.timeline->reload_timeline();
    StripHeader* header = t.header(0);
    QStringList shown_labels;
    for (const auto& label : header->placed_labels())
        shown_labels << label.second;
    QCOMPARE(shown_labels, labels);
    const QList<StripHeader::PlacedPill> pills = header->placed_pills();
    QList<PillKind> shown_kinds;
    // Pills in one row share their top edge, so the number of different tops is the number of
    // rows.
    QSet<int> row_tops;
    int bottom = 0;
    for (const StripHeader::PlacedPill& pill : pills) {
        shown_kinds << pill.kind;
        row_tops << pill.rect.top();
        // At least 6 px must stay free at the right edge. A pill that would reach into them has to
        // wrap to the next row.
        QVERIFY2(pill.rect.right() < header->width() - 6, qPrintable(pill.tag));
        bottom = std::max(bottom, pill.rect.bottom());
        // Hit testing and drawing must use the same rectangles, or a click would open a
        // neighbour's tag.
        QCOMPARE(header->pill_tag_at(pill.rect.center()), pill.tag);
    }
    QCOMPARE(shown_kinds, kinds);
    QVERIFY(row_tops.size() >= min_rows);
    if (!pills.isEmpty())
        QVERIFY(header->placed_labels().first().first.right() < pills.first().rect.left());
    // `bottom` stays 0 when there are no pills, and the check then only asks for a header with
    // some height.
    QVERIFY(header->height() > bottom);

    // A click on a pill opens its tag in the Atlas.
    if (!pills.isEmpty()) {
        // The press alone is enough to open the tag; no release is sent. Comparing the whole list
        // afterwards also shows that it was opened once and no other tag with it.
        TimelineFixture::send_mouse(header, QEvent::MouseButtonPress, pills.last().rect.center(), Qt::LeftButton,
                                    Qt::LeftButton);
        QCOMPARE(t.timeline_host.navigated, QStringList{pills.last().tag});
    }
    t.timeline->toggle_strip_collapsed(t.strip(0));
    QVERIFY(header->placed_labels().isEmpty());
}

namespace {

// The Atlas's answers as far as the strip header asks them: "harbour" has a picture.
class PicturedHarbour : public TagLinks {
public:
    PicturedHarbour()
    {
        install_tag_links(this);
        set_pill_icon_size(ordered_json("Small"));
    }
    ~PicturedHarbour() override
    {
        set_pill_icon_size(ordered_json("Medium"));
        uninstall_tag_links(this);
    }
    bool tag_has_icon(const QString& tag) override { return tag == u"harbour"; }
    QPixmap get_tag_pixmap(const QString& tag, int size) override
    {
        // Each request is recorded with its size, which lets the test see both which tags were
        // asked for and how large the picture was to be.
        asked.append(tag + ' ' + QString::number(size));
        QPixmap picture(size, size);
        picture.fill(Qt::red);
        return picture;
    }
    QStringList asked;
};

}  // namespace

// Objective: a tag with an Atlas picture is a square pill of the icon size and padding, drawn with
// the picture at the icon size; the row grows to hold it and the text pills are centred in it.
void tst_Timeline::header_pills_with_pictures_are_squares()
{
    TimelineFixture t;
    // Declared after the fixture so that it is destroyed first, while the fixture's window still
    // exists.
    PicturedHarbour links;  // in place of the answers the fixture's window installed
    t.strip(0)->tags = encode_strip_filter({"harbour", "ferry"}, {}, {});
    t.timeline->reload_timeline();
    StripHeader* header = t.header(0);
    const QList<StripHeader::PlacedPill> pills = header->placed_pills();
    QCOMPARE(pills.size(), 2);
    // The picture is 30 px wide, as the recorded request shows, and 2 px of padding on each side
    // make 34.
    QCOMPARE(pills[0].rect.size(), QSize(34, 34));
    QCOMPARE(pills[1].rect.size(), measure_pill(QFontMetrics(pill_font()), "ferry"));
    QCOMPARE(pills[1].rect.center().y(), pills[0].rect.center().y());
    QVERIFY(header->height() > pills[0].rect.bottom());
    // Grabbing the header paints it, and painting is what asks for the picture. Laying out the
    // pills must not have asked before, since exactly one request is expected.
    header->grab();
    QCOMPARE(links.asked, QStringList{"harbour 30"});
}

void tst_Timeline::delete_selected_cards_is_one_step()
{
    TimelineFixture t;
    // An empty filter lets every card through, so the new strip holds the cards of all scenes.
    // Cards outside the scenes, such as p in the work box, have no column and stay out.
    t.timeline->ask_strip_values = [](const StripValues&) { return StripValues{"Everything", 0, {}}; };
    t.timeline->add_strip();
    QCOMPARE(t.texts_in(2), (QStringList{"a", "b", "c", "d", "e", "f", "t"}));
    t.host().planner_set_single_selection(t.card("a"), PlannerLevel::Card);
    t.host().planner_toggle_selection(t.card("b"), PlannerLevel::Card);
    t.host().planner_toggle_selection(t.card("c"), PlannerLevel::Card);

    QMenu menu;
    // The menu is opened on b, which is part of the selection, so the action covers all three
    // selected cards and not just the one under the pointer.
    t.card_widget_in(2, "b")->fill_context_menu(menu);
    QAction* remove = action_named(menu, "Delete 3 Cards");
    QVERIFY(remove);
    remove->trigger();
    t.settle();
    QCOMPARE(t.card_texts("S1"), (QStringList{"d", "e"}));
    QCOMPARE(t.texts_in(2), (QStringList{"d", "e", "f", "t"}));
    // Three cards gone, but one step on the stack. It also shows that adding the strip put no step
    // there.
    QCOMPARE(t.stack().count(), 1);
    t.stack().undo();
    QCOMPARE(t.card_texts("S1"), (QStringList{"a", "b", "c", "d", "e"}));

    // A card outside the selection offers to delete itself alone.
    t.timeline->refresh_from_project();
    QMenu lone;
    t.card_widget_in(2, "d")->fill_context_menu(lone);
    QVERIFY(action_named(lone, "Delete Card"));
    QVERIFY(!action_named(lone, "Delete 3 Cards"));

    // Delete on a card takes the whole selection, again as one step.
    t.host().planner_set_single_selection(t.card("d"), PlannerLevel::Card);
    t.host().planner_toggle_selection(t.card("f"), PlannerLevel::Card);
    // The key goes to d alone, but f in another scene is selected too and must go with it.
    QTest::keyClick(t.card_widget_in(2, "d"), Qt::Key_Delete);
    t.settle();
    QCOMPARE(t.card_texts("S1"), (QStringList{"a", "b", "c", "e"}));
    QCOMPARE(t.card_texts("S2"), QStringList{});
    // The count stays 1 because the first deletion had been undone: pushing a new step onto a
    // `QUndoStack` throws away the undone ones.
    QCOMPARE(t.stack().count(), 1);
    QCOMPARE(t.texts_in(2), (QStringList{"a", "b", "c", "e", "t"}));
}

void tst_Timeline::drag_between_strips_migrates_tags()
{
    TimelineFixture t;
    // The distance between the rows is measured rather than fixed, since row heights follow the
    // pills and the font.
    const int down = t.row(1)->y() - t.row(0)->y();
    // Card a starts in column 1, so four columns of 60 px take it to column 5, the scene U1, while
    // the vertical part takes it into the day strip.
    TimelineFixture::drag_by(t.card_widget_in(0, "a"), QPoint(4 * 60, down));
    QCOMPARE(t.card("a")->tags, QStringList{"day"});
    QCOMPARE(t.card_texts("U1"), QStringList{"a"});
    QCOMPARE(t.texts_in(0), QStringList{"b"});
    // Cards are listed by column: f in column 2 comes before a in column 5.
    QCOMPARE(t.texts_in(1), (QStringList{"f", "a"}));
    QCOMPARE(t.stack().count(), 1);
    QCOMPARE(t.stack().text(0), QStringLiteral("Move card on timeline"));
    QVERIFY(!t.timeline->is_dragging());

    // Back into the night strip, over the first column: night again, day kept.
    TimelineFixture::drag_by(t.card_widget_in(1, "a"), QPoint(-4 * 60, -down));
    QCOMPARE(t.card("a")->tags, (QStringList{"day", "night"}));
    QVERIFY(t.card_texts("S1").contains("a"));
    QVERIFY(t.texts_in(0).contains("a"));

    // Each undo takes back the scene and the tags of one drag together. If they were separate
    // steps, the first undo would leave the card in one strip's scene with the other's tags.
    t.stack().undo();
    QCOMPARE(t.card("a")->tags, QStringList{"day"});
    QCOMPARE(t.card_texts("U1"), QStringList{"a"});
    t.stack().undo();
    QCOMPARE(t.card("a")->tags, QStringList{"night"});
    // The card is back at its index; the others keep the lane order the drop gave them.
    QCOMPARE(t.card_texts("S1").first(), QStringLiteral("a"));
    QCOMPARE(t.card_texts("S1").size(), 5);
    QCOMPARE(t.texts_in(0), (QStringList{"a", "b"}));
    t.stack().redo();
    QCOMPARE(t.card_texts("U1"), QStringList{"a"});
}

void tst_Timeline::drag_lands_in_a_column_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("steps");

    QTest::newRow("three columns on") << QPoint(3 * 60, 0) << "U1" << 1;
    // f starts in column 2 and moves 151 px, which is 2.52 columns. Rounding to the nearest gives
    // 3 and so column 5; cutting off the fraction would give column 4.
    QTest::newRow("nearest column") << QPoint(3 * 60 - 29, 0) << "U1" << 1;
    // A drop outside the columns is pulled to the nearest end, here column 1 (S1) and in the next
    // row column 9 (U5), and still counts as a move.
    QTest::newRow("left of the first column") << QPoint(-500, 0) << "S1" << 1;
    QTest::newRow("beyond the last column") << QPoint(3000, 0) << "U5" << 1;
    // The height is what makes this drop fail: 400 px down there is no row. Although it also moves
    // one column across, f stays in S2 and no step is recorded.
    QTest::newRow("below the last row") << QPoint(60, 400) << "S2" << 0;
}

// A card dragged along its own strip changes scene and keeps its tags; released where no row is,
// it goes back and nothing is recorded.
void tst_Timeline::drag_lands_in_a_column()
{
    QFETCH(QPoint, offset);
    QFETCH(QString, scene);
    QFETCH(int, steps);
    TimelineFixture t;
    TimelineFixture::drag_by(t.card_widget_in(1, "f"), offset);
    QVERIFY(t.card_texts(scene).contains("f"));
    QCOMPARE(t.card("f")->tags, QStringList{"day"});
    QCOMPARE(t.stack().count(), steps);
    QCOMPARE(t.texts_in(1), QStringList{"f"});
    // `temp_scene` is the column counted from 1, so column 5 stands at 4 * 60 = 240. This holds
    // for the refused drop as well, which must put the widget back at 60.
    QCOMPARE(t.card_widget_in(1, "f")->x(), (*t.card("f")->temp_scene - 1) * 60);
    QCOMPARE(t.window->session()._is_project_dirty(), steps > 0);
}

void tst_Timeline::drag_into_work_box()
{
    TimelineFixture t;
    // The sidebar holds the work area under a filter row of its own.
    auto* sidebar = new QWidget;
    // The work area gets a reference to this filter, so the filter has to exist first. Adding both
    // to the sidebar's layout makes them children of the sidebar, which then deletes them.
    auto* filter = new FilterWidget(t.host());
    auto* area = new WorkArea(t.host(), *filter);
    auto* layout = new QVBoxLayout(sidebar);
    layout->addWidget(filter);
    layout->addWidget(area);
    area->rebuild();
    t.timeline->set_work_sidebar_content(sidebar);
    t.timeline->set_work_sidebar_visible(true);
    t.settle();
    WorkBoxWidget* box = area->boxes().first();
    // The tab was given the outer sidebar, not the area itself, so it has to find the work area
    // nested inside it to accept drops there.
    QCOMPARE(t.timeline->timeline_work_area(), area);

    // Onto the box's first card, above its middle: the card goes first.
    TimeCardWidget* f = t.card_widget_in(1, "f");
    const QPoint target = box->card_widgets().first()->mapToGlobal(QPoint(10, 2));
    // Both points are taken in screen coordinates, because the card and the box lie in different
    // parts of the window. The offset brings the point (20, 20) of f onto the target.
    TimelineFixture::drag_by(f, target - f->mapToGlobal(QPoint(20, 20)));
    QCOMPARE(t.card_texts("W1"), (QStringList{"f", "p", "q"}));
    QCOMPARE(t.card_texts("S2"), QStringList{});
    QVERIFY(t.texts_in(1).isEmpty());
    t.settle();
    // The box is looked up again instead of using `box`, so the check still holds if the rebuild
    // replaced the box widget.
    QCOMPARE(area->boxes().first()->card_widgets().size(), 3);

    t.stack().undo();
    QCOMPARE(t.card_texts("S2"), QStringList{"f"});
    QCOMPARE(t.card_texts("W1"), (QStringList{"p", "q"}));
    QCOMPARE(t.texts_in(1), QStringList{"f"});
}

void tst_Timeline::collapsed_row_takes_nothing()
{
    TimelineFixture t;
    t.header(0)->toggle();
    QVERIFY(t.strip(0)->collapsed);
    QVERIFY(t.window->session()._is_project_dirty());
    // Collapsing marks the project changed. Clearing that here lets the last check tell whether
    // the refused drops changed anything themselves.
    t.window->session()._mark_project_clean();

    const std::unique_ptr<QMimeData> drag(card_drag_data(t.card("f")->id));
    const QPoint in_night_row(200, t.row(0)->y() + 5);
    QVERIFY(!t.timeline->handle_external_drop(*drag, in_night_row));

    // A card released with its middle over the collapsed row goes back.
    const int up = t.row(0)->y() + 5 - (t.row(1)->y() + 15 + 25);
    // The middle of a card in lane 0 lies 15 + 25 = 40 px below its row's top. `up` moves it to 5
    // px below the top of the collapsed row, inside the row though that is short.
    TimelineFixture::drag_by(t.card_widget_in(1, "f"), QPoint(60, up));
    QCOMPARE(t.stack().count(), 0);
    QCOMPARE(t.card_texts("S2"), QStringList{"f"});
    QCOMPARE(t.card("f")->tags, QStringList{"day"});
    QCOMPARE(t.texts_in(1), QStringList{"f"});
    QVERIFY(!t.window->session()._is_project_dirty());
}

void tst_Timeline::external_drop_places_cards()
{
    TimelineFixture t;
    // The drag carries the card under the pointer and the list of all cards that move with it.
    // They come from two different containers, a work box and the loose cards.
    const std::unique_ptr<QMimeData> two(card_drag_data(t.card("p")->id, {t.card("p")->id, t.card("x")->id}));
    // The drop point is the cards' middle: column 5 starts 240 px in.
    const QPoint at(240 + 90, t.row(1)->y() + 20);
    QVERIFY(t.timeline->handle_external_drop(*two, at));
    QCOMPARE(t.card_texts("U1"), (QStringList{"p", "x"}));
    QCOMPARE(t.card("p")->tags, QStringList{"day"});
    // The drop height of 20 falls into lane 0, which p takes. x lands in the same column and so
    // overlaps it, which pushes it to lane 1.
    QCOMPARE(t.card("p")->lane, 0);
    QCOMPARE(t.card("x")->lane, 1);
    QCOMPARE(t.stack().count(), 1);
    QCOMPARE(t.stack().text(0), QStringLiteral("Move 2 cards on timeline"));
    t.stack().undo();
    // One undo must send each card back to its own container at its old place, not both to the
    // same one.
    QCOMPARE(t.card_texts("W1"), (QStringList{"p", "q"}));
    QCOMPARE(t.card_texts("loose"), (QStringList{"x", "y"}));
    QVERIFY(t.card("p")->tags.isEmpty());

    QMimeData nothing;
    nothing.setText("no such card");
    QVERIFY(!t.timeline->handle_external_drop(nothing, at));
    // An undone step still counts on the stack, so 1 means that the refused drop added nothing.
    QCOMPARE(t.stack().count(), 1);
}

void tst_Timeline::add_card_from_a_strip()
{
    TimelineFixture t;
    t.strip(1)->tags = encode_strip_filter({"fog", "mist"}, {"day"}, {"night"});
    t.timeline->reload_timeline();
    // (130, 135) lies in column 3, which spans 120 to 180, and in lane 2, whose top is 15 + 2 * 55
    // = 125.
    const QPoint in_column_3_lane_2(2 * 60 + 10, 15 + 2 * 55 + 10);
    // A planner without the card dialog plugged in offers no Add Card.
    t.host().add_card = {};
    t.host().add_card_with_tags = {};
    QMenu without_dialog;
    t.row(1)->fill_context_menu(without_dialog, in_column_3_lane_2);
    // The entry stays in the menu but is disabled, so `action_named` must still find it.
    QVERIFY(!action_named(without_dialog, "Add Card")->isEnabled());

    QStringList offered;
    // Takes the part of the card dialog: it notes the tags the strip suggests and puts a card
    // carrying them into the given container, so the card passes the strip's filter.
    t.host().add_card_with_tags = [&](const CardContainer& container, const QStringList& tags) {
        offered = tags;
        auto card = std::make_shared<Card>(QStringLiteral("new"), tags);
        card_list(t.project(), container).append(card);
    };
    QMenu menu;
    t.row(1)->fill_context_menu(menu, in_column_3_lane_2);
    action_named(menu, "Add Card")->trigger();
    // The suggestion is the smallest set that passes the filter: every "all of" tag, then the
    // first "any of" tag. mist is not needed and night, which is excluded, must not appear.
    QCOMPARE(offered, (QStringList{"day", "fog"}));
    QCOMPARE(t.card_texts("S3"), QStringList{"new"});
    // The card keeps the lane of the click. Nothing else passes the filter, so plain packing would
    // have put it in lane 0.
    QCOMPARE(t.card("new")->lane, 2);
    QCOMPARE(t.card_widget_in(1, "new")->pos(), QPoint(2 * 60, 15 + 2 * 55));

    // A collapsed strip offers nothing of its own.
    t.timeline->toggle_strip_collapsed(t.strip(1));
    QMenu collapsed;
    t.row(1)->fill_context_menu(collapsed, in_column_3_lane_2);
    QVERIFY(collapsed.isEmpty());
}

void tst_Timeline::project_without_scenes()
{
    TimelineFixture t;
    for (const auto& act : t.window->session().project().books[0]->acts)
        for (const auto& chapter : act->chapters)
            chapter->scenes.clear();
    t.timeline->refresh_from_project();
    // Without scenes there are no columns, but the strips and their headers stay, so filters can
    // still be seen.
    QCOMPARE(t.timeline->column_count(), 0);
    QCOMPARE(t.timeline->strip_headers.size(), 2);
    QVERIFY(t.row(0)->card_widgets.isEmpty());
    // An empty row is 40 px high unless its header needs more.
    QCOMPARE(t.row(0)->height(), std::max(40, t.header(0)->_required_height()));

    const std::unique_ptr<QMimeData> drag(card_drag_data(t.card("p")->id));
    // The point lies inside a row, so the drop is refused only because there is no scene to put
    // the card into.
    QVERIFY(!t.timeline->handle_external_drop(*drag, QPoint(100, t.row(0)->y() + 20)));
    QCOMPARE(t.card_texts("W1"), (QStringList{"p", "q"}));
    QCOMPARE(t.stack().count(), 0);
}

void tst_Timeline::timeline_edits()
{
    TimelineFixture t;
    // The only timeline cannot go, and nobody is asked.
    t.timeline->delete_timeline();
    QCOMPARE(t.window->session().project().timelines.size(), 1);
    QVERIFY(t.fixture.prompts.shown.isEmpty());

    t.fixture.prompts.file_names << "Two" << "Three";
    t.timeline->add_timeline();
    t.timeline->add_timeline();
    t.timeline->select_timeline("Timeline 1");
    t.fixture.prompts.file_names << "Plot";
    t.timeline->rename_timeline();
    // A renamed timeline moves to the end of the list instead of keeping its place, and takes its
    // two strips along.
    QCOMPARE(t.window->session().project().timelines.keys(), (QStringList{"Two", "Three", "Plot"}));
    QCOMPARE(t.timeline->timeline_combo()->currentText(), QStringLiteral("Plot"));
    QCOMPARE(t.timeline->current_timeline()->strips.size(), 2);

    t.fixture.prompts.answers.enqueue(QMessageBox::Yes);
    t.timeline->delete_timeline();
    QCOMPARE(t.fixture.prompts.shown.last().text,
             QStringLiteral("This will delete the timeline \"Plot\" and all strips in it. Are you sure?"));
    QCOMPARE(t.window->session().project().timelines.keys(), (QStringList{"Two", "Three"}));
    // Plot was last, so after its removal the timeline that is now last becomes current.
    QCOMPARE(t.timeline->current_timeline_name(), QStringLiteral("Three"));

    // Strip order follows Move Up; the first strip cannot move up.
    t.timeline->select_timeline("Two");
    QCOMPARE(t.timeline->timeline_combo()->currentText(), QStringLiteral("Two"));
    // A new strip starts with an empty name, which gives "Hero". A name already filled in would be
    // handed back unchanged.
    t.timeline->ask_strip_values = [](const StripValues& start) {
        return StripValues{start.name.isEmpty() ? "Hero" : start.name, 0, {}};
    };
    t.timeline->add_strip();
    t.timeline->ask_strip_values = [](const StripValues&) { return StripValues{"Villain", 0, {}}; };
    t.timeline->add_strip();
    QMenu menu;
    // With two strips, the first can only move down, so the menu must disable one direction and
    // offer the other.
    t.header(0)->fill_context_menu(menu);
    QVERIFY(!action_named(menu, "Move Up")->isEnabled());
    QVERIFY(action_named(menu, "Move Down")->isEnabled());
    t.timeline->move_strip_up(t.strip(1));
    QCOMPARE(t.strip(0)->name, QStringLiteral("Villain"));
}

void tst_Timeline::zoom_limits()
{
    TimelineFixture t;
    QCOMPARE(t.timeline->spacing(), 60.0);
    t.timeline->set_zoom(0.11);
    // One step divides by 1.2, and 0.11 / 1.2 is about 0.092. That is below the lower limit, so
    // the zoom stops at 0.1.
    t.timeline->zoom_out();
    QCOMPARE(t.timeline->zoom_factor(), 0.1);
    // Fitting an act of four column gaps into a wide view stops at 10.
    t.timeline->follow_outliner_object(t.act("A2"));
    QCOMPARE(t.timeline->zoom_factor(), 10.0);
    t.timeline->set_zoom(3.0);
    t.timeline->follow_outliner_object(t.scene("U5"));
    // U5 is column 9 and starts at 8 * 60 = 480. Half the view is taken off to centre it, and the
    // result is held between 0 and the end of the scroll range.
    const int expected = std::max(0, 8 * 60 - t.timeline->canvas_scroll()->viewport()->width() / 2);
    QCOMPARE(t.timeline->canvas_scroll()->horizontalScrollBar()->value(),
             std::min(expected, t.timeline->canvas_scroll()->horizontalScrollBar()->maximum()));
}

// Objective: a Timeline follows the outliner's choice from the moment it is built, before the
// event loop turns once: it waits for no other part of the window to exist.
void tst_Timeline::follows_the_outliner_from_construction()
{
    TimelineFixture t;
    TimelineWidget fresh(t.window->context(), t.window->components().planner, t.timeline_host);
    // Loading the columns alone must leave the starting zoom, or the last check could pass without
    // the selection having done anything.
    fresh.refresh_from_project();
    QCOMPARE(fresh.zoom_factor(), TimelineWidget::START_ZOOM);

    // The choice is made on the selection model itself and nothing lets the event loop run before
    // the zoom is checked. A connection made later, or one that is queued, would miss it.
    t.window->context().outliner_selection().setCurrentIndex(
        t.host()._outliner_index_for_obj(t.window->session().project().books[0]),
        QItemSelectionModel::ClearAndSelect);

    // A book fits its columns into the view, which leaves the starting zoom.
    QVERIFY(fresh.zoom_factor() != TimelineWidget::START_ZOOM);
}

void tst_Timeline::follows_the_outliner()
{
    TimelineFixture t;
    const auto select = [&](const StoryObject& object) {
        t.window->outliner()->setCurrentIndex(t.host()._outliner_index_for_obj(object));
        t.settle();
    };
    const int viewport = t.timeline->canvas_scroll()->viewport()->width();
    QScrollBar* bar = t.timeline->canvas_scroll()->horizontalScrollBar();

    // The book's nine columns fill the view.
    select(t.window->session().project().books[0]);
    // Nine columns have eight gaps, each 20 px wide at zoom 1, and 40 px are kept free. A view 840
    // px wide would give 800 / 160 = 5.
    QCOMPARE(t.timeline->zoom_factor(), (viewport - 40) / (8 * 20.0));
    QCOMPARE(bar->value(), 0);

    // A scene is brought to the middle of the view.
    t.timeline->set_zoom(3.0);
    select(t.scene("U5"));
    // Going to a single scene only scrolls. Unlike a book or an act, it must not change the zoom.
    QCOMPARE(t.timeline->zoom_factor(), 3.0);
    QCOMPARE(bar->value(), std::min(std::max(0, 8 * 60 - viewport / 2), bar->maximum()));

    // An empty chapter has no columns to go to.
    const int before = bar->value();
    select(t.chapter("C3"));
    QCOMPARE(bar->value(), before);
}

void tst_Timeline::wheel_and_panning()
{
    TimelineFixture t;
    // The small size and large zoom make the canvas wider and higher than its view, so that both
    // scroll bars have somewhere to go. The sideways range must exceed the 220 px reached by the
    // end.
    t.timeline->resize(700, 260);
    t.timeline->set_zoom(10.0);
    t.settle();
    TimelineScrollArea* area = t.timeline->canvas_scroll();
    QWidget* viewport = area->viewport();
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    QVERIFY(across->maximum() > 300 && down->maximum() > 0);
    // The event goes to the viewport, since that is the widget a scroll area receives wheel turns
    // on.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 100);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };

    wheel(120, Qt::ControlModifier);
    QCOMPARE(t.timeline->zoom_factor(), 12.0);
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(t.timeline->zoom_factor(), 10.0);
    // Two notches downwards with Shift scroll 120 px to the right, half a pixel per unit, and
    // leave the vertical bar alone.
    wheel(-240, Qt::ShiftModifier);
    QCOMPARE(across->value(), 120);
    QCOMPARE(down->value(), 0);

    // The middle button pans both ways, also when pressed over a card.
    QWidget* card = t.card_widget_in(0, "a");
    // The pointer moves 50 px left and 20 px up, which pulls the canvas along and raises the bars
    // by 50 and 20. As in a real drag, the move names no button as its cause but lists the held
    // one.
    const auto press_drag_release = [&](Qt::MouseButton button) {
        const QPoint start(30, 30);
        TimelineFixture::send_mouse(card, QEvent::MouseButtonPress, start, button, button);
        TimelineFixture::send_mouse(card, QEvent::MouseMove, start - QPoint(50, 20), Qt::NoButton, button);
        TimelineFixture::send_mouse(card, QEvent::MouseButtonRelease, start - QPoint(50, 20), button, Qt::NoButton);
    };
    press_drag_release(Qt::MiddleButton);
    // The Shift scroll had left the bar at 120, and the drag adds 50.
    QCOMPARE(across->value(), 170);
    QCOMPARE(down->value(), std::min(20, down->maximum()));
    QVERIFY(!area->is_panning());
    QVERIFY(!t.timeline->is_dragging());

    // Space turns the left button into a panning one; typing a space into a field does not.
    QTest::keyPress(t.timeline->canvas(), Qt::Key_Space);
    QVERIFY(area->is_space_held());
    press_drag_release(Qt::LeftButton);
    // Another 50 px on top of 170. The same press on a card would normally start moving that card,
    // so the checks after it make sure no card drag began and no step was recorded.
    QCOMPARE(across->value(), 220);
    QVERIFY(!t.timeline->is_dragging());
    QCOMPARE(t.stack().count(), 0);
    QTest::keyRelease(t.timeline->canvas(), Qt::Key_Space);
    QVERIFY(!area->is_space_held());
    t.timeline->activateWindow();
    // A field takes the keyboard focus only in the active window, so the test must wait for that
    // before giving the focus to the combo.
    QVERIFY(QTest::qWaitForWindowActive(t.timeline.get()));
    QComboBox* combo = t.timeline->timeline_combo();
    // Only an editable combo has a text field, in which a space is something to type.
    combo->setEditable(true);
    combo->setFocus();
    QTest::keyPress(combo, Qt::Key_Space);
    QVERIFY(!area->is_space_held());
}

void tst_Timeline::pinch_zoom_data()
{
    QTest::addColumn<QList<double>>("scales");  // 0: the gesture ends
    QTest::addColumn<int>("zoomed_in");
    QTest::addColumn<int>("zoomed_out");

    QTest::newRow("one step in") << QList<double>{1.2} << 1 << 0;
    // No single scaling here is enough for a step, but together they reach about 1.16, so the
    // remainder must be carried from one event to the next.
    QTest::newRow("small steps gather") << QList<double>{1.05, 1.05, 1.05} << 1 << 0;
    QTest::newRow("two steps at once") << QList<double>{1.4} << 2 << 0;
    QTest::newRow("one step out") << QList<double>{0.8} << 0 << 1;
    // 1.1 followed by 0.9 comes back to about 1, so the gathered scaling must be able to shrink
    // again and not count each direction by itself.
    QTest::newRow("to and fro cancels") << QList<double>{1.1, 0.9} << 0 << 0;
    // Taken together the two scalings would reach at least 1.2, which the first row shows to be a
    // step. The end between them has to clear what was gathered.
    QTest::newRow("a new gesture starts afresh") << QList<double>{1.1, 0, 1.1} << 0 << 0;
}

void tst_Timeline::pinch_zoom()
{
    QFETCH(QList<double>, scales);
    QFETCH(int, zoomed_in);
    QFETCH(int, zoomed_out);
    TimelineScrollArea area;
    QSignalSpy in(&area, &TimelineScrollArea::zoom_in_requested);
    QSignalSpy out(&area, &TimelineScrollArea::zoom_out_requested);
    // The end of a gesture is sent with a scale of 1.0, which changes nothing by itself. The 0 in
    // the table must not be passed on as a scaling.
    for (double scale : scales)
        area.pinch_scaled(scale == 0 ? 1.0 : scale, scale == 0);
    QCOMPARE(in.count(), zoomed_in);
    QCOMPARE(out.count(), zoomed_out);
}

void tst_Timeline::card_text_cut_to_fit()
{
    const QFont font;
    const QSize area(166, 40);
    const FittedCardText short_text = TimeCardWidget::fit_card_text("<p><b>Storm</b></p>", area, font);
    // Text that fits keeps its markup and is shown as rich text.
    QVERIFY(short_text.rich);
    const QString long_html = "<p>The harbour lantern whispered across ninety winters of stone while she remembered "
                              "nothing at all of the river</p>";
    const FittedCardText cut = TimeCardWidget::fit_card_text(long_html, area, font);
    // Text that has to be cut comes back as plain text, since cutting inside the markup could
    // break a tag.
    QVERIFY(!cut.rich);
    QVERIFY(cut.text.startsWith("The harbour"));
    QVERIFY(cut.text.endsWith("..."));
    // The cut text is measured again with word wrap in a box of the same width and ample height,
    // so the height found is the one it really needs.
    QVERIFY(QFontMetrics(font).boundingRect(QRect(0, 0, 166, 1000), Qt::TextWordWrap, cut.text).height() <= 40);
}

void tst_Timeline::chapter_titles_fit_their_columns()
{
    TimelineFixture t;
    const auto chapter = t.chapter("C2");
    chapter->name = "A chapter title far too long for its one column";
    t.timeline->refresh_from_project();
    TimelineHeader* ruler = t.timeline->ruler();
    // C2 is one scene wide at pitch 60; C4 is the last chapter, five columns wide.
    QCOMPARE(ruler->chapter_title_box(1).width(), 56);
    // Index 2 is C4 because the empty C3 has no column and gets no title box. Its five columns
    // would allow 296 px, but a title is never given more than 200.
    QCOMPARE(ruler->chapter_title_box(2).width(), std::min(200, 5 * 60 - 4));
    const QFontMetrics metrics(QFont(ruler->font().family(), 12, QFont::Bold));
    const QString fitted = TimelineHeader::fitted_title(chapter->name, metrics, 56);
    QVERIFY(fitted.endsWith(QChar(0x2026)));
    // `chopped(1)` takes off the ellipsis, and what is left must be an unchanged beginning of the
    // name.
    QVERIFY(chapter->name.startsWith(fitted.chopped(1)));
    QVERIFY(metrics.horizontalAdvance(fitted) <= 56);
    QCOMPARE(TimelineHeader::fitted_title(QStringLiteral("C4"), metrics, 56), QStringLiteral("C4"));

    // Resting on the cut title shows it whole; on a title shown whole, no tip.
    const auto hover = [&](int chapter_index) {
        QMouseEvent move(QEvent::MouseMove, QPointF(ruler->chapter_title_box(chapter_index).center()),
                         QPointF(ruler->mapToGlobal(ruler->chapter_title_box(chapter_index).center())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // The event is sent straight to the ruler, so the check does not depend on where the real
        // pointer is.
        QCoreApplication::sendEvent(ruler, &move);
    };
    hover(1);
    QVERIFY(ruler->scene_tip() && ruler->scene_tip()->isVisible());
    QCOMPARE(ruler->scene_tip()->text(), chapter->name);
    hover(2);
    // The tip from the cut title is still up at this point, so moving to a whole title has to hide
    // it and not merely skip showing a new one.
    QVERIFY(!ruler->scene_tip()->isVisible());
}

void tst_Timeline::timelines_survive_save()
{
    TimelineFixture t;
    t.fixture.prompts.file_names << "Plot";
    t.timeline->add_timeline();
    t.timeline->ask_strip_values = [](const StripValues&) {
        // Each filter group holds a different tag, so a mix-up of groups would show after
        // reopening, and the accented letter checks that text beyond ASCII survives the file.
        return StripValues{"Hero", 4, encode_strip_filter({"fog"}, {QStringLiteral("café")}, {"day"})};
    };
    t.timeline->add_strip();
    t.timeline->toggle_strip_collapsed(t.strip(0));
    QVERIFY(t.window->session()._is_project_dirty());
    const QString path = t.fixture.program.path("timelines.tvl");
    // The project has no file yet, so saving asks for one. This path has to be queued before the
    // call.
    t.fixture.prompts.file_names.enqueue(path);
    QVERIFY(t.window->session().save_project());
    QVERIFY(!t.window->session()._is_project_dirty());

    auto reopened = t.fixture.make_window();
    reopened->session().open_project_with_path(path);
    const Project& project = reopened->session().project();
    // The project file keeps its keys sorted, so timelines come back in name order.
    QCOMPARE(project.timelines.keys(), (QStringList{"Plot", "Timeline 1"}));
    const Timeline* plot = project.timelines.find("Plot");
    QCOMPARE(plot->strips.size(), 1);
    QCOMPARE(plot->strips[0]->name, QStringLiteral("Hero"));
    QCOMPARE(plot->strips[0]->theme, 4);
    QVERIFY(plot->strips[0]->collapsed);
    // The filter is compared by its parsed groups, so the test does not depend on the exact text
    // in which the file stores it.
    QCOMPARE(parse_strip_filter(plot->strips[0]->tags),
             (StripFilter{{"fog"}, {QStringLiteral("café")}, {"day"}}));
    QCOMPARE(project.timelines.find("Timeline 1")->strips[1]->name, QStringLiteral("Day"));

    // The view takes the host as an argument, so the host is declared first and outlives it.
    TimelineTestHost host(*reopened);
    TimelineWidget view(reopened->context(), reopened->components().planner, host);
    view.show();
    view.set_project(reopened->session().project());
    QCOMPARE(view.timeline_combo()->count(), 2);
    // The new view starts on the first timeline in the reloaded order, which is Plot, although
    // "Timeline 1" was created earlier.
    QCOMPARE(view.current_timeline_name(), QStringLiteral("Plot"));
    // Plot's only strip was saved collapsed, so it must come up without card widgets.
    QVERIFY(view.strip_contents.first()->card_widgets.isEmpty());
}

// The test class is declared in this source file, so the code that moc generates for its
// `Q_OBJECT` must be included here as well. Without that include the program would not link.
TORVEL_TEST_MAIN(tst_Timeline)
#include "tst_timeline.moc"
