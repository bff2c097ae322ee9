// Objective: the planner flow carries a writer's gestures to the story — a chapter dragged into
// a gap between chapter blocks lands in that act and slot (beside itself: nothing, no undo step),
// a scene dropped on a chapter heading becomes its first scene, Alt-clicking a heading brings the
// selected scenes in as one undo step, Delete asks once for chapters and never for cards — and
// shows the story as it is: notes under headings, tags and summaries as the switches say, an add
// button under an empty chapter, collapsed chapters, and on a long board the chapters near the
// view built first, on the turn after a full refresh, which shows the board only then.
#include "widgets/tag_pill_bar.h"
#include "model/mime_types.h"
#include "planning/filter_widget.h"
#include "planning/planner_drag.h"
#include "planning/summary_box.h"
#include "support/core_keys.h"
#include "support/drag_events.h"
#include "support/menu_actions.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// Plays gestures on the planner's flow of act headings, chapter headings and scene containers,
// then checks story, undo stack and rows. A drag goes to the child widget under the pointer, while
// the flow itself keeps the drop gap, so the tests send events to one and ask the other. Much of
// the board is built in a later event turn: settle() lets that turn run, and leaving it out is how
// the half-built state is observed. Every test and data row gets its own PlannerFixture, so undo
// counts start afresh.
class tst_PlannerFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chapter_drag_data();
    void chapter_drag();
    void scene_dropped_on_heading_data();
    void scene_dropped_on_heading();
    void alt_click_brings_selected_scenes();
    void delete_key_data();
    void delete_key();
    void summary_notes();
    void empty_space_adds_chapter_after_the_last();
    void empty_chapter_offers_its_add_button();
    void collapse_hides_only_the_chapters_scenes();
    void long_board_builds_near_the_view();
    void full_refresh_shows_the_board_once_built();
    void outliner_choice_scrolls_the_flow();
    void expanded_work_area();
    void switches_show_tags_and_summaries();

private:
    // The story has act A1 with C1 (S1, S2, S3) and C2 (T1), and act A2 with C3, which has no
    // scenes, and C4 (U1 to U5). The expected names below are written out against that layout.
    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

// Drags `mime` to `point` of the flow and drops it there, through the widget under the point.
bool drop_on_flow(TimelineContentWidget* flow, const QPoint& point, const QMimeData& mime)
{
    // The point is given in the coordinates of the flow, but the widget that receives the event
    // expects its own, hence the mapping.
    QWidget* target = drag_target_at(flow, point);
    return drop(target, target->mapFrom(flow, point), mime);
}

}  // namespace

// Has to come before the first fixture is created, so it belongs in the slot that runs once and
// not in init().
void tst_PlannerFlow::initTestCase() { configure_test_core_keys(); }

void tst_PlannerFlow::init() { planner_ = std::make_unique<PlannerFixture>(); }

// Ends the window after every row, so nothing scheduled on one board can run into the next row.
void tst_PlannerFlow::cleanup() { planner_.reset(); }

void tst_PlannerFlow::chapter_drag_data()
{
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("over");  // "top of X" (its heading) or "bottom of X" (its block)
    QTest::addColumn<QString>("act");
    // The slot is the index in the act's chapter list with the dragged chapter still counted.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("a1_after");  // empty: nothing moves, no undo step
    QTest::addColumn<QStringList>("a2_after");

    QTest::newRow("just before itself") << "C1"
                                        << "top of C1"
                                        << "A1" << 0 << QStringList{} << QStringList{};
    // C1 is at index 0, so the slots 0 and 1 are its own two sides and neither may produce a move.
    QTest::newRow("just after itself") << "C1"
                                       << "bottom of C1"
                                       << "A1" << 1 << QStringList{} << QStringList{};
    QTest::newRow("lower part of an act's first chapter")
        << "C4"
        << "bottom of C1"
        << "A1" << 1 << QStringList{"C1", "C4", "C2"} << QStringList{"C3"};
    // Slot 2 is the end of [C1, C2] with C1 still counted. Once it is taken out it goes in at
    // index 1, giving [C2, C1].
    QTest::newRow("to the end of its act") << "C1"
                                           << "bottom of C2"
                                           << "A1" << 2 << QStringList{"C2", "C1"} << QStringList{"C3", "C4"};
    QTest::newRow("into another act") << "C2"
                                      << "top of C3"
                                      << "A2" << 0 << QStringList{"C1"} << QStringList{"C2", "C3", "C4"};
}

void tst_PlannerFlow::chapter_drag()
{
    QFETCH(QString, chapter);
    QFETCH(QString, over);
    QFETCH(QString, act);
    QFETCH(int, slot);
    QFETCH(QStringList, a1_after);
    QFETCH(QStringList, a2_after);

    PlannerFixture& p = *planner_;
    TimelineContentWidget* flow = p.flow();
    const QString target_name = over.section(' ', 2);
    const QRect heading = p.heading(p.chapter(target_name))->geometry();
    ChapterScenesContainer* scenes = p.scenes_of(target_name);
    // A chapter's block reaches from its heading to the end of its scenes. Without a scene
    // container the heading alone is the block.
    const int bottom = scenes ? scenes->geometry().bottom() : heading.bottom();
    // Three pixels inside the edge keeps the pointer on the block in question and off its
    // neighbour.
    const QPoint point(flow->width() / 2, over.startsWith(QLatin1String("top")) ? heading.top() + 3 : bottom - 3);
    const std::unique_ptr<QMimeData> mime(id_drag_data(CHAPTER_MIME, p.chapter(chapter)->id));

    // The heading or container under the pointer gets the event, yet the gap is read from the
    // flow: the children have to pass the drag on.
    QWidget* target = drag_target_at(flow, point);
    QVERIFY(drag_enter(target, target->mapFrom(flow, point), *mime));
    // Must hold before the next two lines reach through the gap for its act and slot.
    QVERIFY(flow->drop_gap());
    QCOMPARE(flow->drop_gap()->act, p.act(act));
    QCOMPARE(flow->drop_gap()->slot, slot);

    QVERIFY(drop_on_flow(flow, point, *mime));
    // The marker has to go with the drop, also in the rows where nothing moves.
    QVERIFY(!flow->drop_gap());
    PlannerFixture::settle();
    QCOMPARE(p.chapter_names("A1"), a1_after.isEmpty() ? (QStringList{"C1", "C2"}) : a1_after);
    QCOMPARE(p.chapter_names("A2"), a2_after.isEmpty() ? (QStringList{"C3", "C4"}) : a2_after);
    QCOMPARE(p.stack().count(), a1_after.isEmpty() ? 0 : 1);
    // Nothing was put on the undo stack in these rows, so there is nothing to take back.
    if (a1_after.isEmpty())
        return;
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(p.chapter_names("A1"), (QStringList{"C1", "C2"}));
    // The heading is looked up after the undo, to see that the board followed the story back and
    // shows the chapter again.
    QVERIFY(p.heading(p.chapter(chapter)));
}

void tst_PlannerFlow::scene_dropped_on_heading_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QStringList>("after");  // the chapter's scenes; empty: nothing moves

    QTest::newRow("on a chapter without scenes") << "S2"
                                                 << "C3" << QStringList{"S2"};
    QTest::newRow("becomes the first scene") << "S3"
                                             << "C1" << QStringList{"S3", "S1", "S2"};
    QTest::newRow("from another chapter") << "T1"
                                          << "C1" << QStringList{"T1", "S1", "S2", "S3"};
    // S1 is already the first scene of C1, so the drop asks for what is there and must leave no
    // undo step.
    QTest::newRow("the first scene on its own heading") << "S1"
                                                        << "C1" << QStringList{};
}

void tst_PlannerFlow::scene_dropped_on_heading()
{
    QFETCH(QString, scene);
    QFETCH(QString, chapter);
    QFETCH(QStringList, after);

    PlannerFixture& p = *planner_;
    // Read before the drop, as the reference for the row in which the order must not change.
    const QStringList before = p.scene_names(chapter);
    PlannerHeadingRow* heading = p.heading(p.chapter(chapter));
    const QPoint on_label = heading->title_label()->geometry().center();
    const std::unique_ptr<QMimeData> mime(id_drag_data(SCENE_MIME, p.scene(scene)->id));
    // The two points are the same spot in different coordinates: the label's centre within the
    // heading finds the target, and the centre within the label is where the drop happens.
    QVERIFY(drop(drag_target_at(heading, on_label), heading->title_label()->rect().center(), *mime));
    PlannerFixture::settle();
    QCOMPARE(p.scene_names(chapter), after.isEmpty() ? before : after);
    QCOMPARE(p.stack().count(), after.isEmpty() ? 0 : 1);
    // Checks the rebuilt widgets too: the first box of the chapter must belong to the scene that
    // was dropped.
    if (!after.isEmpty())
        QCOMPARE(p.scenes_of(chapter)->scene_boxes().first()->scene, p.scene(scene));
}

void tst_PlannerFlow::alt_click_brings_selected_scenes()
{
    PlannerFixture& p = *planner_;
    PlannerHeadingRow* c4 = p.heading(p.chapter("C4"));
    const QPoint on_label = c4->title_label()->geometry().center();

    // With cards selected the Alt-click is a plain click: the chapter gets selected.
    p.host().planner_set_single_selection(p.card("a"), PlannerLevel::Card);
    // The chapter becoming selected also shows that card a stayed where it was: the undo stack is
    // still empty.
    QTest::mouseClick(c4, Qt::LeftButton, Qt::AltModifier, on_label);
    QCOMPARE(p.host().planner_selection_level(), PlannerLevel::Chapter);
    QCOMPARE(p.stack().count(), 0);

    // The scenes are picked out of story order, and from two chapters, so that the order of
    // arrival can be told apart from S1, S3, T1.
    p.host().planner_set_single_selection(p.scene("S3"), PlannerLevel::Scene);
    p.host().planner_toggle_selection(p.scene("T1"), PlannerLevel::Scene);
    p.host().planner_toggle_selection(p.scene("S1"), PlannerLevel::Scene);
    QTest::mouseClick(c4, Qt::LeftButton, Qt::AltModifier, on_label);
    PlannerFixture::settle();
    // Alt-click appends at the end, in the order of selection: S3, T1, S1. A drop on the heading,
    // by contrast, puts the scene first.
    QCOMPARE(p.scene_names("C4"), (QStringList{"U1", "U2", "U3", "U4", "U5", "S3", "T1", "S1"}));
    QCOMPARE(p.scene_names("C1"), QStringList{"S2"});
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), QStringLiteral("Move scenes to Chapter"));
    QVERIFY(p.host().planner_selection_items().isEmpty());
    // Five scenes of its own plus the three brought in.
    QCOMPARE(p.scenes_of("C4")->scene_boxes().size(), 8);

    // One undo must restore both source chapters, with S1 and S3 back on either side of S2.
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C1"), (QStringList{"S1", "S2", "S3"}));
    QCOMPARE(p.scene_names("C2"), QStringList{"T1"});
    QCOMPARE(p.scene_names("C4"), (QStringList{"U1", "U2", "U3", "U4", "U5"}));
}

void tst_PlannerFlow::delete_key_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("questions");

    QTest::newRow("two chapters: asked once") << "chapter" << 1;
    QTest::newRow("cards: never asked") << "card" << 0;
}

void tst_PlannerFlow::delete_key()
{
    QFETCH(QString, level);
    QFETCH(int, questions);

    PlannerFixture& p = *planner_;
    if (level == QLatin1String("chapter")) {
        QTest::mouseClick(p.heading(p.chapter("C1")), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
        QTest::mouseClick(p.heading(p.chapter("C2")), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 10));
        // Queued before the key is pressed, because the question is answered while the deletion
        // runs. A single answer is enough, as two chapters raise one question.
        p.fixture.prompts.answers.enqueue(QMessageBox::Yes);
    } else {
        QTest::mouseClick(p.card_widget("a"), Qt::LeftButton);
        QTest::mouseClick(p.card_widget("c"), Qt::LeftButton, Qt::ControlModifier);
    }
    // Both branches must arrive here with two selected items, or the checks on one question and
    // one undo step would say nothing about deleting several.
    QCOMPARE(p.host().planner_selection_items().size(), 2);
    p.flow()->setFocus();
    QTest::keyClick(p.flow(), Qt::Key_Delete);
    PlannerFixture::settle();
    QCOMPARE(p.fixture.prompts.shown.size(), questions);
    // Both items go in one step, so a single undo would bring them back together.
    QCOMPARE(p.stack().count(), 1);
    if (level == QLatin1String("chapter")) {
        QCOMPARE(p.fixture.prompts.shown.first().title, QStringLiteral("Delete Chapters"));
        // C1 and C2 were the only chapters of A1, so the act is left empty.
        QVERIFY(p.chapter_names("A1").isEmpty());
    } else {
        QCOMPARE(p.card_texts("S1"), (QStringList{"b", "d", "e"}));
    }
    QVERIFY(p.host().planner_selection_items().isEmpty());
}

void tst_PlannerFlow::summary_notes()
{
    PlannerFixture& p = *planner_;
    p.act("A1")->summary = QStringLiteral("The island");
    p.chapter("C1")->summary = QStringLiteral("  The crossing  ");
    // A summary of blanks counts as none: C2 must not get a note of its own.
    p.chapter("C2")->summary = QStringLiteral("   ");
    p.window->restore_ui_state({{"planner_show_summaries", true}});
    // The summaries were written directly into the model, so the board has to be reloaded to pick
    // them up.
    p.reload();

    const QList<QWidget*> rows = p.flow()->rows();
    // Gives the row after the one passed in, or null if that is no summary note. Past the last row
    // value() returns a null pointer, which qobject_cast passes on as null.
    const auto note_after = [&](QWidget* row) { return qobject_cast<SummaryBox*>(rows.value(rows.indexOf(row) + 1)); };
    SummaryBox* act_note = note_after(p.heading(p.act("A1")));
    QVERIFY(act_note);
    QCOMPARE(act_note->text(), QStringLiteral("The island"));
    // The indent tells the two kinds of note apart: one for an act starts at the act's indent, one
    // for a chapter lines up with its scenes.
    QCOMPARE(act_note->layout()->contentsMargins().left(), TimelineContentWidget::ACT_NOTE_INDENT);
    SummaryBox* chapter_note = note_after(p.heading(p.chapter("C1")));
    QVERIFY(chapter_note);
    QCOMPARE(chapter_note->text(), QStringLiteral("The crossing"));
    QCOMPARE(chapter_note->layout()->contentsMargins().left(), ChapterScenesContainer::SCENE_LEFT_INDENT);
    QCOMPARE(rows.value(rows.indexOf(chapter_note) + 1), p.scenes_of("C1"));  // between heading and scenes
    QVERIFY(!note_after(p.heading(p.chapter("C2"))));
    // One for A1 and one for C1; the blank summary of C2 adds none.
    QCOMPARE(p.flow()->summary_notes().size(), 2);

    // A rebuild of the board brings the notes back once.
    p.commands().planner_refresh().refresh_planner();
    PlannerFixture::settle();
    QCOMPARE(p.flow()->summary_notes().size(), 2);

    p.window->restore_ui_state({{"planner_show_summaries", false}});
    // Brings the notes in line with the switch without rebuilding the board, so they must be gone
    // as soon as the call returns.
    p.flow()->sync_summary_boxes();
    QVERIFY(p.flow()->summary_notes().isEmpty());
}

void tst_PlannerFlow::empty_space_adds_chapter_after_the_last()
{
    PlannerFixture& p = *planner_;
    TimelineContentWidget* flow = p.flow();
    // Forty pixels below the last row is outside every chapter, and the new one goes to the end of
    // the last act.
    const QPoint below(flow->width() / 2, flow->rows().last()->geometry().bottom() + 40);
    QMenu menu;
    flow->fill_empty_space_menu(menu, below);
    QCOMPARE(action_texts(menu), (QStringList{"Add Chapter", "Add Scene"}));
    QVERIFY(trigger_action(menu, "Add Chapter"));
    PlannerFixture::settle();
    QCOMPARE(p.chapter_names("A2"), (QStringList{"C3", "C4", "Untitled Chapter"}));

    // Between the chapters of the first act, the new chapter goes there.
    QMenu between;
    // The position is read only now, after settle(), since adding the first chapter may have
    // changed the layout. Two pixels into the heading of C2 still counts as the place before it.
    flow->fill_empty_space_menu(between, QPoint(10, p.heading(p.chapter("C2"))->geometry().top() + 2));
    QVERIFY(trigger_action(between, "Add Chapter"));
    PlannerFixture::settle();
    QCOMPARE(p.chapter_names("A1"), (QStringList{"C1", "Untitled Chapter", "C2"}));
    // One step for each chapter added; filling a menu adds none.
    QCOMPARE(p.stack().count(), 2);
}

void tst_PlannerFlow::empty_chapter_offers_its_add_button()
{
    PlannerFixture& p = *planner_;
    // Even a chapter without scenes gets a container on an unfiltered board, because the add
    // button needs a place to live.
    ChapterScenesContainer* c3 = p.scenes_of("C3");
    QVERIFY(c3);
    QVERIFY(c3->scene_boxes().isEmpty());
    auto* add = c3->findChild<AddSceneButton*>();
    QVERIFY(add && add->isVisible());
    QCOMPARE(add->toolTip(), QStringLiteral("Add Scene"));
    QTest::mouseClick(add, Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C3"), QStringList{"Untitled Scene"});
    p.fixture.let_time_pass(std::chrono::milliseconds(100));  // the rename starts once the board shows the scene
    // The new scene opens with its name ready to be edited, so the writer can type at once.
    QVERIFY(p.scene_box("Untitled Scene") && p.scene_box("Untitled Scene")->rename_editor());
}

void tst_PlannerFlow::collapse_hides_only_the_chapters_scenes()
{
    PlannerFixture& p = *planner_;
    p.chapter("C1")->summary = QStringLiteral("The crossing");
    p.window->restore_ui_state({{"planner_show_summaries", true}});
    p.reload();
    PlannerHeadingRow* c1 = p.heading(p.chapter("C1"));
    ChapterScenesContainer* scenes = p.scenes_of("C1");
    c1->collapse_button()->click();
    QVERIFY(p.chapter("C1")->collapsed);
    // The arrow must change with the click itself, as there is no settle() before this check.
    QCOMPARE(c1->collapse_button()->text(), QStringLiteral("▸"));
    QVERIFY(scenes->isHidden());
    // The note belongs to the chapter and not to its scenes, so collapsing leaves it in view.
    QCOMPARE(p.flow()->summary_notes().size(), 1);
    QVERIFY(!p.flow()->summary_notes().first()->isHidden());
    QVERIFY(p.scenes_of("C2"));
    QVERIFY(!p.scenes_of("C2")->isHidden());

    // The flag is the chapter's: a rebuilt board keeps it.
    p.reload();
    // After a reload a collapsed chapter has no container at all, while a click only hides the
    // existing one. Code that looks up the scenes of a chapter must expect null here.
    QVERIFY(!p.scenes_of("C1"));
    QCOMPARE(p.heading(p.chapter("C1"))->collapse_button()->text(), QStringLiteral("▸"));
    p.heading(p.chapter("C1"))->collapse_button()->click();
    // Expanding has to create the missing container first, so the board gets a turn before the
    // lookup.
    PlannerFixture::settle();
    QVERIFY(p.scenes_of("C1"));
}

void tst_PlannerFlow::long_board_builds_near_the_view()
{
    PlannerFixture& p = *planner_;
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("L%1").arg(i);
    for (int c = 0; c < 30; ++c) {
        auto chapter = story_chapter(qPrintable(QStringLiteral("Long %1").arg(c)), names);
        // Makes the names unique, such as "L7 of 29": scene_box() further down finds a scene by
        // its name, and thirty chapters would otherwise share the same eight.
        for (const auto& scene : chapter->scenes)
            scene->name += QStringLiteral(" of %1").arg(c);
        p.act("A2")->chapters.append(chapter);
    }
    p.reload();
    QList<ChapterScenesContainer*> containers;
    for (QWidget* row : p.flow()->rows())
        if (auto* container = qobject_cast<ChapterScenesContainer*>(row))
            containers << container;
    // The thirty long chapters and the four of the fixture, C3 among them with its add button.
    // Containers exist for the whole board; only their boxes are built late.
    QCOMPARE(containers.size(), 34);
    QVERIFY(containers.first()->is_built());
    QVERIFY(!containers.last()->is_built());
    const auto built = std::count_if(containers.cbegin(), containers.cend(), [](auto* c) { return c->is_built(); });
    // The exact number depends on the height of the view, so the test sets only an upper bound,
    // far below 34.
    QVERIFY(built < 10);

    // Scrolling down builds the chapters that come near the view; a row in view stays put.
    QScrollArea* scroll = p.host().tab()->timeline_scroll;
    QScrollBar* bar = scroll->verticalScrollBar();
    const std::shared_ptr<Scene> last = p.act("A2")->chapters.last()->scenes.last();
    // The target has no box yet, so the scroll has to get its chapter built before it can know
    // where to go.
    p.host()._scroll_planner_to_object(last);
    PlannerFixture::settle();
    QVERIFY(containers.last()->is_built());
    SceneBox* box = p.scene_box(last->name);
    QVERIFY(box);
    // Position in the flow minus the scroll value gives the position in the viewport: a box at
    // 5200 with the bar at 5000 is 200 pixels below the top edge.
    const int box_top = box->mapTo(p.flow(), QPoint(0, 0)).y() - bar->value();
    QVERIFY2(box_top >= 0 && box_top < scroll->viewport()->height(), qPrintable(QString::number(box_top)));

    // The middle of the board leaves room to go up one page and down again without the bar
    // stopping at either end.
    bar->setValue(bar->maximum() / 2);
    PlannerFixture::settle();
    QWidget* anchor = nullptr;
    // Takes the first row that starts at or below the upper edge of the view, the one whose
    // movement a reader would notice.
    for (QWidget* row : p.flow()->rows())
        if (row->geometry().top() >= bar->value()) {
            anchor = row;
            break;
        }
    QVERIFY(anchor);
    const int anchor_offset = anchor->y() - bar->value();
    // Going up one page brings other chapters near the view. If they grow while being built,
    // everything below them moves down.
    bar->setValue(bar->value() - scroll->viewport()->height());
    PlannerFixture::settle();
    // The bar is read again instead of returning to a remembered value, because its value may have
    // been adjusted to make up for rows that grew.
    bar->setValue(bar->value() + scroll->viewport()->height());
    PlannerFixture::settle();
    QCOMPARE(anchor->y() - bar->value(), anchor_offset);
}

void tst_PlannerFlow::full_refresh_shows_the_board_once_built()
{
    PlannerFixture& p = *planner_;
    // There is deliberately no settle() after this call: the checks that follow look at the state
    // before the next event turn.
    p.commands().planner_refresh().refresh_planner();
    QList<ChapterScenesContainer*> containers;
    for (QWidget* row : p.flow()->rows())
        if (auto* container = qobject_cast<ChapterScenesContainer*>(row))
            containers << container;
    QCOMPARE(containers.size(), 4);  // C3 has none but its add button
    // Headings and scene flows are in at once; the boxes come on the next turn, and the board
    // paints nothing half built meanwhile.
    QVERIFY(!p.flow()->updatesEnabled());
    QVERIFY(std::none_of(containers.cbegin(), containers.cend(), [](auto* c) { return c->is_built(); }));

    // The writer goes to a scene before that turn: its chapter is built for it.
    p.host()._scroll_planner_to_object(p.scene("U5"));
    // Found without an event turn in between, so scrolling to a scene has to build its chapter
    // right away and cannot wait for the pending build.
    QVERIFY(p.scene_box(QStringLiteral("U5")));

    PlannerFixture::settle();
    QVERIFY(p.flow()->updatesEnabled());
    // The same container pointers as before the turn: they are filled in place and not replaced.
    QVERIFY(std::all_of(containers.cbegin(), containers.cend(), [](auto* c) { return c->is_built(); }));
    QCOMPARE(p.scenes_of("C1")->scene_boxes().size(), 3);
    // C4 was built early for U5, and the regular build must not add its five boxes a second time.
    QCOMPARE(p.scenes_of("C4")->scene_boxes().size(), 5);
}

void tst_PlannerFlow::outliner_choice_scrolls_the_flow()
{
    PlannerFixture& p = *planner_;
    p.window->resize(1400, 400);  // the board is taller than its view
    PlannerFixture::settle();
    QScrollArea* scroll = p.host().tab()->timeline_scroll;
    // If the whole board fitted into the view, nothing could scroll and the comparison below would
    // hold for no reason.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    const QModelIndex u4 = p.window->context().outliner_model()._find_index(OutlineObject(p.scene("U4")));
    p.window->outliner()->setCurrentIndex(u4);
    PlannerFixture::settle();
    SceneBox* box = p.scene_box("U4");
    const int top = box->mapTo(p.flow(), QPoint(0, 0)).y();
    // The box is centred: with a view of 300, a box of 100 and its top at 500 the bar goes to 400.
    // A box taller than the view is aligned at its top, and the result is kept within the range of
    // the bar.
    const int expected = std::clamp(top - std::max(0, (scroll->viewport()->height() - box->height()) / 2), 0,
                                    scroll->verticalScrollBar()->maximum());
    QCOMPARE(scroll->verticalScrollBar()->value(), expected);
    // Rules out a pass in which the expected position is zero and the flow simply stayed at the
    // top.
    QVERIFY(expected > 0);
}

void tst_PlannerFlow::expanded_work_area()
{
    PlannerFixture& p = *planner_;
    PlannerTab* tab = p.host().tab();
    // There are two expand buttons, one in each filter row, and the one in the work area appears
    // only while that area is expanded.
    QVERIFY(tab->work_filter->expand_btn->isHidden());
    tab->timeline_filter->expand_btn->click();
    QVERIFY(tab->_workarea_expanded);
    QVERIFY(tab->timeline_scroll->isHidden());
    QVERIFY(tab->timeline_filter->isHidden());
    QVERIFY(!tab->work_filter->is_compact());
    QVERIFY(!tab->work_filter->expand_btn->isHidden());
    QVERIFY(tab->work_filter->expand_btn->isChecked());
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the work area may take the whole width.
    QCOMPARE(tab->work_container->maximumWidth(), QWIDGETSIZE_MAX);

    // The way back goes through the other button, since the row with the first one is hidden by
    // now.
    tab->work_filter->expand_btn->click();
    QVERIFY(!tab->_workarea_expanded);
    QVERIFY(!tab->timeline_scroll->isHidden());
    QVERIFY(!tab->timeline_filter->isHidden());
    QVERIFY(tab->work_filter->is_compact());
    QVERIFY(tab->work_filter->expand_btn->isHidden());
    // This button was the one clicked to expand, but the other one ended it. It has to be reset as
    // well, or its next click would start from the wrong state.
    QVERIFY(!tab->timeline_filter->expand_btn->isChecked());
    // The normal width limits have to return, or the work area could crowd out the timeline beside
    // it.
    QCOMPARE(tab->work_container->minimumWidth(), 200);
    QCOMPARE(tab->work_container->maximumWidth(), 1000);
}

void tst_PlannerFlow::switches_show_tags_and_summaries()
{
    PlannerFixture& p = *planner_;
    p.card("a")->tags = {"storm"};
    p.scene("S1")->summary = QStringLiteral("The storm comes.");
    p.chapter("C1")->summary = QStringLiteral("The crossing");
    p.reload();
    // The reference is used again after the reload at the end, so the filter row has to outlast a
    // rebuild of the board.
    FilterWidget& row = *p.host().timeline_filter();
    QVERIFY(!row.show_tags_cb->isChecked());
    QVERIFY(p.scene_box("S1")->tag_bar()->isHidden());

    // The switches are kept with the project's view state.
    const auto saved = [&p](const char* key) { return p.window->get_ui_state().value(key, false); };
    row.show_tags_cb->click();
    QVERIFY(saved("planner_show_tags"));
    // The click must reach the existing boxes directly; there is no reload or settle() before this
    // check.
    QVERIFY(!p.scene_box("S1")->tag_bar()->isHidden());
    row.show_summaries_cb->click();
    QVERIFY(saved("planner_show_summaries"));
    QVERIFY(!p.scene_box("S1")->summary_box()->isHidden());
    // Only the note of C1 is counted. The summary of S1 is shown inside its scene box and is no
    // row of the flow.
    QCOMPARE(p.flow()->summary_notes().size(), 1);

    row.show_summaries_cb->click();
    QVERIFY(!saved("planner_show_summaries"));
    // Each click may save only its own switch: the tags stay on while the summaries go off.
    QVERIFY(saved("planner_show_tags"));
    QVERIFY(p.scene_box("S1")->summary_box()->isHidden());
    QVERIFY(p.flow()->summary_notes().isEmpty());

    // A project opened with other switches: the boxes follow the window's flags.
    p.window->restore_ui_state({{"planner_show_tags", false}, {"planner_show_summaries", true}});
    p.reload();
    QVERIFY(!row.show_tags_cb->isChecked());
    QVERIFY(row.show_summaries_cb->isChecked());
    QVERIFY(p.scene_box("S1")->tag_bar()->isHidden());
    QVERIFY(!p.scene_box("S1")->summary_box()->isHidden());
}

// The moc output follows at the end, because it needs the full definition of the class above.
TORVEL_TEST_MAIN(tst_PlannerFlow)
#include "tst_planner_flow.moc"
