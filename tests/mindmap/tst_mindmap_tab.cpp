// Objective: the Bubbles tab as the writer meets it in the window: the story drawn once per object
// with numbers that skip the paratext act and restart scenes per chapter, a first book when the
// project has none to show, places and the view kept through a save and reopen, zoom by wheel,
// inline renames through the shared commands, the canvas and the outliner following each other
// without echo, and the folding commands with their messages and single undo steps.
#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_edge.h"
#include "mindmap/mindmap_inline_editor.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/canvas_extent.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_view.h"
#include "planning/planner_host.h"
#include "session/project_session.h"
#include "support/test_main.h"
#include "mindmap_fixture.h"

#include <QGraphicsScene>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

// Drives the whole window through MindmapFixture: a test selects bubbles, sends keys, wheel turns
// or clicks, lets the window settle and then compares the canvas with the project's records, the
// outliner, the status bar and the undo stack. The fixture's book Saga holds a paratext act
// (Preface with P1), act A1 (C1 with S1 to S3, C2 with T1 and T2) and act A2 (C3 with U1); cards a
// and b belong to S1. Each test builds its own fixture, so nothing carries over. A direct change
// to the model reaches the map only through a rebuild, asked for outright or by marking the
// bubbles changed.
class tst_MindmapTab : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so bubble places and visibility are checked with animations
    // off throughout.
    void initTestCase() { set_mindmap_animations_enabled(false); }
    void numbering_data();
    void numbering();
    void rebuild_draws_every_object_once();
    void staged_rebuild_on_entering_matches_a_rebuild_at_once();
    void staged_layout_of_an_unplaced_book_matches_one_at_once();
    void designer_template_alone_gets_an_untitled_book();
    void places_and_view_survive_save_and_reopen();
    void wheel_zoom_steps_data();
    void wheel_zoom_steps();
    void inline_rename_data();
    void inline_rename();
    void card_rename_goes_through_the_card_command();
    void canvas_and_outliner_follow_each_other();
    void bubble_found_under_the_mouse_anywhere_data();
    void bubble_found_under_the_mouse_anywhere();
    void ctrl_h_messages_data();
    void ctrl_h_messages();
    void ctrl_h_folds_mixed_selection_as_one_step();
    void level_folding_reports_and_undoes();
    void save_after_delete_prunes_places();
};

void tst_MindmapTab::numbering_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("paratext");
    QTest::newRow("book shows no number") << "Saga"
                                          << "" << false;
    // The blanks around the name and its capitals do not stop the act from being taken as
    // paratext.
    QTest::newRow("paratext act") << "  PARATEXT  "
                                  << "" << true;
    QTest::newRow("chapter under paratext") << "Preface"
                                            << "" << true;
    QTest::newRow("scene under paratext") << "P1"
                                          << "" << true;
    // A1 is the second act in the book but gets number 1, because the paratext act is not counted.
    QTest::newRow("first act after paratext") << "A1"
                                              << "Act 1" << false;
    QTest::newRow("second act") << "A2"
                                << "Act 2" << false;
    // C1 and C2 stand in A1, so C3 in A2 is the third chapter; Preface under the paratext act does
    // not count.
    QTest::newRow("chapters count on across acts") << "C3"
                                                   << "Chapter 3" << false;
    QTest::newRow("third scene of C1") << "S3"
                                       << "Scene 3" << false;
    QTest::newRow("scenes restart in C2") << "T2"
                                          << "Scene 2" << false;
    QTest::newRow("scenes restart in C3") << "U1"
                                          << "Scene 1" << false;
}

void tst_MindmapTab::numbering()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, paratext);
    MindmapFixture f;
    StoryNode* node = f.node_named(name);
    QVERIFY(node);
    QCOMPARE(node->number_label(), label);
    QCOMPARE(node->in_paratext(), paratext);
    // A bubble without a number shows its bare name, without a leading colon: `Saga`, but `Act 1:
    // A1`.
    QCOMPARE(node->full_title(), label.isEmpty() ? name : label + ": " + name);
    // Cards count on across the book.
    QCOMPARE(f.card_node("b")->number_label(), QStringLiteral("Card 2"));
}

void tst_MindmapTab::rebuild_draws_every_object_once()
{
    MindmapFixture f;
    // A book with this name is kept in the project but must not be drawn. It gets an act of its
    // own, so a wrongly drawn book would show up as extra bubbles.
    auto designer = std::make_shared<Book>(QStringLiteral("DESIGNER_TEMPLATE"));
    designer->acts = {story_act("Pages", {})};
    f.project().books.append(designer);
    f.tab()->rebuild_from_project();
    f.tab()->rebuild_from_project();  // a second rebuild draws nothing twice

    // The expected ids are gathered from the first book in the model alone, cards included, which
    // leaves the template's act out.
    QStringList expected;
    for (const auto& act : f.project().books[0]->acts) {
        expected << act->id;
        for (const auto& chapter : act->chapters) {
            expected << chapter->id;
            for (const auto& scene : chapter->scenes) {
                expected << scene->id;
                for (const auto& card : scene->cards)
                    expected << card->id;
            }
        }
    }
    expected << f.project().books[0]->id;
    QStringList drawn;
    int edges = 0;
    // The canvas holds bubbles and connectors side by side, so they are told apart by their type.
    for (QGraphicsItem* item : f.tab()->canvas()->items()) {
        if (auto* node = dynamic_cast<StoryNode*>(item))
            drawn << node->model_id;
        edges += dynamic_cast<MindmapEdge*>(item) ? 1 : 0;
    }
    // The canvas lists its items in an order of its own, so both lists are sorted. As repeats are
    // kept, the comparison finds an object drawn twice as well as one left out.
    expected.sort();
    drawn.sort();
    QCOMPARE(drawn, expected);
    // The map is a tree: every object but the book has one connector to its parent, so there is
    // one connector fewer than there are objects.
    QCOMPARE(edges, expected.size() - 1);
    QCOMPARE(f.tab()->roots().size(), 1);
    // Every drawn object got a stored place as it was built.
    for (const QString& id : expected)
        QVERIFY2(f.tab()->_read_position(id), qPrintable(id));
    // The template book is not drawn, so it gets no stored place either.
    QVERIFY(!f.tab()->_read_position(designer->id));
}

namespace {

// Every node on the canvas by id, with its number, its place, and whether it is selected and
// folds its children away.
QStringList canvas_picture(const MindmapFixture& f)
{
    QStringList picture;
    for (QGraphicsItem* item : f.tab()->canvas()->items())
        if (auto* node = dynamic_cast<StoryNode*>(item))
            picture << QStringLiteral("%1 %2 #%3 at %4,%5%6%7")
                           .arg(node->model_id, story_name(node->model_obj))
                           .arg(node->absolute_number())
                           .arg(node->pos().x())
                           .arg(node->pos().y())
                           .arg(node->isSelected() ? QStringLiteral(" selected") : QString())
                           .arg(node->_children_hidden ? QStringLiteral(" folded") : QString());
    // Sorting makes two pictures comparable, since a rebuild may hand out the same items in
    // another order.
    picture.sort();
    return picture;
}

}  // namespace

// Objective: a map left stale by edits made in another tab is rebuilt in stages when the writer
// comes back to it: the view is held still and out of reach until the map is whole, a change
// made meanwhile starts the rebuild over, the outliner's choice is focused once the map is whole,
// and the result is the map a rebuild at once draws, under the view the writer left.
void tst_MindmapTab::staged_rebuild_on_entering_matches_a_rebuild_at_once()
{
    MindmapFixture f;
    MindmapView* view = f.tab()->view();
    // The transform holds the zoom but not the scroll position, which may change when T1 is
    // focused later.
    const QTransform transform = view->transform();
    f.select_only({"C1"});
    // C1 is folded before the tab is left, so the rebuild has a fold to carry over.
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    f.window->tabs()->setCurrentWidget(f.window->tab_page("writer"));
    f.settle();
    // The name is changed directly in the model, which the map does not notice; marking the
    // bubbles changed is what makes it stale.
    find_scene(f.project(), "T2")->name = QStringLiteral("T2 moved on");
    f.window->components().planner.window()._mark_bubbles_changed();
    // The outliner moves to T1 while the map is out of sight, so that choice has to wait for the
    // rebuild.
    f.window->outliner()->setCurrentIndex(f.window->context().outliner_model()._find_index(find_scene(f.project(), "T1")));

    // Showing the tab starts the rebuild within this call. The three checks that follow run before
    // the event loop gets a turn, so they see it under way.
    f.window->tabs()->setCurrentWidget(f.tab());
    QVERIFY(f.tab()->rebuilding_in_stages());
    QVERIFY(!view->isInteractive());
    QVERIFY(!view->viewport()->updatesEnabled());
    // This second change falls in the middle of the stages. Without a fresh start, the map could
    // finish with the old name of U1.
    find_scene(f.project(), "U1")->name = QStringLiteral("U1 too");
    f.window->components().planner.window()._mark_bubbles_changed();

    QTRY_VERIFY(!f.tab()->rebuilding_in_stages());
    QVERIFY(view->isInteractive());
    QVERIFY(view->viewport()->updatesEnabled());
    QVERIFY(f.node_named("T2 moved on"));
    QVERIFY(f.node_named("U1 too"));
    // The focus on T1 may come a little after the rebuild ends, so this check waits too.
    QTRY_COMPARE(f.tab()->selected_nodes(), QList<StoryNode*>{f.node_named("T1")});
    QCOMPARE(view->transform(), transform);
    // The fold belongs to the new C1 bubble, so it was carried over into the rebuilt map.
    QVERIFY(f.node_named("C1")->_children_hidden);
    // The picture is taken before the rebuild at once, which replaces the staged map it is
    // compared with.
    const QStringList staged = canvas_picture(f);
    f.tab()->rebuild_from_project();
    QCOMPARE(canvas_picture(f), staged);
}

// Objective: a book with no stored places, rebuilt in stages, is laid out after the turn that
// shows the tab (its arithmetic on a worker, its nodes put in place in slices), and the map and
// the places stored in the project are those a layout at once makes.
void tst_MindmapTab::staged_layout_of_an_unplaced_book_matches_one_at_once()
{
    MindmapFixture f;
    f.window->tabs()->setCurrentWidget(f.window->tab_page("writer"));
    f.settle();
    // The new name proves that the map was really drawn again, which an equal layout alone would
    // not show.
    find_scene(f.project(), "T1")->name = QStringLiteral("T1 renamed");
    // With no stored places, each bubble needs a layout before it can be drawn.
    f.project().bubbles_data = ordered_json::object();
    f.window->components().planner.window()._mark_bubbles_changed();
    f.window->tabs()->setCurrentWidget(f.tab());
    QVERIFY(f.tab()->rebuilding_in_stages());
    // The record is still empty right after the tab is shown, so the layout has not been done
    // within the switch itself.
    QVERIFY(f.project().bubbles_data.empty());
    f.settle();
    QVERIFY(f.node_named("T1 renamed"));
    const QStringList staged = canvas_picture(f);
    // A copy is needed because the project's record is emptied again below.
    const ordered_json staged_places = f.project().bubbles_data;
    QVERIFY(read_bubble_position(staged_places, find_scene(f.project(), "T1 renamed")->id));

    // The second layout must start from the same empty record; otherwise it would just reuse the
    // places the first one stored.
    f.project().bubbles_data = ordered_json::object();
    f.tab()->rebuild_from_project();
    QCOMPARE(canvas_picture(f), staged);
    // Comparing the dumped text also checks that the places are written in the same order.
    QCOMPARE(QString::fromStdString(f.project().bubbles_data.dump()), QString::fromStdString(staged_places.dump()));
}

void tst_MindmapTab::designer_template_alone_gets_an_untitled_book()
{
    MindmapFixture f;
    // The project is left with nothing but the template, which is not drawn, so the map has no
    // book to show.
    f.project().books = {std::make_shared<Book>(QStringLiteral("DESIGNER_TEMPLATE"))};
    f.tab()->rebuild_from_project();
    // The new book is added behind the template, which stays at index 0.
    QCOMPARE(f.project().books.size(), 2);
    QCOMPARE(f.project().books[1]->name, QStringLiteral("Untitled Book"));
    QCOMPARE(f.tab()->roots().size(), 1);
    QCOMPARE(story_name(f.tab()->roots()[0]->model_obj), QStringLiteral("Untitled Book"));
    QCOMPARE(f.stack().count(), 0);  // no undo step
}

void tst_MindmapTab::places_and_view_survive_save_and_reopen()
{
    MindmapFixture f;
    StoryNode* scene = f.node_named("S2");
    const QPointF old_place = scene->pos();
    // The bubble is moved first, then the command is pushed with both places. QUndoStack takes
    // ownership of the command and runs its redo on the push, and after the reopen the moved place
    // has to come from the file.
    scene->setPos(old_place + QPointF(123, -45));
    f.stack().push(new MoveBubbleCmd(*f.tab(), scene->model_id, old_place, scene->pos()));
    // S2 stands in C1, so this fold also decides that S2 is hidden after the file is opened again.
    f.select_only({"C1"});
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    QVERIFY(f.node_named("C1")->_children_hidden);
    // Starting from no scaling makes the zoom exactly 1.5, the value both windows are checked for
    // below.
    f.tab()->view()->resetTransform();
    f.tab()->view()->scale(1.5, 1.5);
    f.tab()->view()->centerOn(QPointF(300, 200));
    const ordered_json saved_view = f.tab()->capture_view_state();

    // The project has no file yet, so saving asks for a name; the answer is queued beforehand. It
    // is given without an ending, and the file is later opened as `map.tvl`.
    f.fixture.prompts.file_names.enqueue(f.fixture.program.path("map"));
    QVERIFY(f.window->session().save_project());
    // Saving itself captures the view, as the test never stores it in the project.
    QCOMPARE(f.project().bubbles_view_state, saved_view);

    // Opening the file while the tab shows brings back its zoom and centre.
    f.tab()->view()->resetTransform();
    f.window->session().open_project_with_path(f.fixture.program.path("map.tvl"));
    f.settle();
    // Opening replaces the project, so the tab, the scene and the chapter are all looked up afresh
    // instead of through the earlier pointers.
    MindmapTab* tab = f.tab();
    const QString scene_id = find_scene(f.project(), "S2")->id;
    QCOMPARE(*tab->_read_position(scene_id), old_place + QPointF(123, -45));
    QVERIFY(tab->node(find_chapter(f.project(), "C1")->id)->_children_hidden);
    // The place of S2 is kept while its folded parent hides it.
    QVERIFY(!tab->node(scene_id)->isVisible());
    const ordered_json restored = tab->capture_view_state();
    QCOMPARE(restored["zoom"].get<double>(), 1.5);
    // Within the two pixels the scroll bars may round a centre by (2.7 canvas units at zoom 1.5).
    for (const char* axis : {"center_x", "center_y"})
        QVERIFY2(std::abs(restored[axis].get<double>() - saved_view[axis].get<double>()) < 3, restored.dump().c_str());

    // A tab first built after the open takes the saved zoom and then centres on the first book.
    auto reopened = f.fixture.make_window();
    reopened->resize(1366, 768);
    reopened->show();
    reopened->session().open_project_with_path(f.fixture.program.path("map.tvl"));
    reopened->tabs()->setCurrentWidget(reopened->tab_page("bubbles"));
    // The page does not exist until its tab is shown, so the test waits for it to be built.
    QTRY_VERIFY(reopened->mindmap_page());
    MindmapView* view = reopened->mindmap_page()->view();
    QCOMPARE(view->transform().m11(), 1.5);
    const QPointF book = reopened->mindmap_page()->roots().first()->pos();
    // The first centring comes after a delay, so the centre is checked only once that time has
    // passed.
    f.fixture.let_time_pass(std::chrono::milliseconds(MindmapTab::FIRST_CENTRE_DELAY_MS));
    QVERIFY(QLineF(view->mapToScene(view->viewport()->rect().center()), book).length() < 2);
}

void tst_MindmapTab::wheel_zoom_steps_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("turns");
    QTest::addColumn<double>("zoom");
    // One notch of 120 gives 1.5^(120 / 240), about 1.22; without Ctrl the same notch gives 1.15.
    QTest::newRow("ctrl notch up") << Qt::KeyboardModifiers(Qt::ControlModifier) << 120 << 1 << std::pow(1.5, 0.5);
    QTest::newRow("ctrl spin clamped") << Qt::KeyboardModifiers(Qt::ControlModifier) << 4800 << 1 << 2.0;
    QTest::newRow("plain notch") << Qt::KeyboardModifiers() << 120 << 1 << 1.15;
    QTest::newRow("plain notch down") << Qt::KeyboardModifiers() << -120 << 1 << 1 / 1.15;
    // The limit of 2.0 holds for a single wheel event, not for the total: six turns give 2^6 = 64.
    QTest::newRow("no overall limit") << Qt::KeyboardModifiers(Qt::ControlModifier) << 4800 << 6 << 64.0;
}

void tst_MindmapTab::wheel_zoom_steps()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, delta);
    QFETCH(int, turns);
    QFETCH(double, zoom);
    MindmapFixture f;
    MindmapView* view = f.tab()->view();
    // From a scale of 1, the final scale is simply the product of the steps.
    view->resetTransform();
    const QPointF at = view->viewport()->rect().center();
    for (int turn = 0; turn < turns; ++turn) {
        // The pixel delta is left empty and the angle delta carries the turn, as with an ordinary
        // mouse wheel.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    QVERIFY2(std::abs(view->transform().m11() - zoom) < 1e-6, qPrintable(QString::number(view->transform().m11())));
    // Both axes must scale alike, or the bubbles would be stretched.
    QCOMPARE(view->transform().m22(), view->transform().m11());
}

void tst_MindmapTab::inline_rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("steps");
    QTest::newRow("return commits") << "Harbour" << int(Qt::Key_Return) << "Harbour" << 1;
    QTest::newRow("trailing blanks dropped") << "Harbour  " << int(Qt::Key_Enter) << "Harbour" << 1;
    // A blank name and an unchanged one both close the editor without a command, so the undo stack
    // stays empty.
    QTest::newRow("blank changes nothing") << "   " << int(Qt::Key_Return) << "S2" << 0;
    QTest::newRow("same name changes nothing") << "S2" << int(Qt::Key_Return) << "S2" << 0;
    // Escape drops what was typed, although the line already held a valid new name.
    QTest::newRow("escape restores") << "Harbour" << int(Qt::Key_Escape) << "S2" << 0;
}

void tst_MindmapTab::inline_rename()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(int, steps);
    MindmapFixture f;
    f.select_only({"S2"});
    press_in_view(*f.tab(), QKeySequence(Qt::Key_F2));
    StoryNode* node = f.node_named("S2");
    QVERIFY(node->inline_editor_open());
    auto* line = qobject_cast<QLineEdit*>(node->inline_editor()->widget());
    // The whole name is selected when the editor opens, so typing replaces it.
    QCOMPARE(line->selectedText(), QStringLiteral("S2"));
    line->setText(typed);
    QCOMPARE(node->title(), QStringLiteral("S2"));  // the live title follows only multi-line edits
    QTest::keyClick(line, Qt::Key(key));
    f.settle();
    QVERIFY(!node->inline_editor_open());
    // The lookup uses the name the row expects, so it fails if the rename was lost or made where
    // it should not be.
    const auto scene = find_scene(f.project(), name);
    QVERIFY(scene);
    QCOMPARE(f.stack().count(), steps);
    // The model, the outliner's row and the bubble must all show the same name after the edit.
    QCOMPARE(f.window->context().outliner_model()._find_index(scene).data().toString(), name);
    QCOMPARE(f.tab()->node(scene->id)->title(), name);
    if (steps) {
        f.stack().undo();
        QCOMPARE(scene->name, QStringLiteral("S2"));
    }
}

void tst_MindmapTab::card_rename_goes_through_the_card_command()
{
    MindmapFixture f;
    const auto card = card_with_text(f.project(), "a");
    f.tab()->canvas()->clearSelection();
    f.card_node("a")->setSelected(true);
    f.tab()->rename_selected();
    StoryNode* node = f.card_node("a");
    // The height is measured with the editor open and before anything is typed, as the base for
    // the check that the card grows.
    const double one_line = node->card_height();
    auto* editor = node->inline_editor();
    QVERIFY(editor && editor->is_multi_line());
    QTest::keyClicks(editor->widget(), "first");
    // Shift+Return starts a new line; Return alone, further down, commits the text.
    QTest::keyClick(editor->widget(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->widget(), "second");
    QTest::keyClick(editor->widget(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->widget(), "third");
    QVERIFY(node->card_height() > one_line);  // the card grows while the writer types
    QTest::keyClick(editor->widget(), Qt::Key_Return);
    QTRY_COMPARE(card->text, QStringLiteral("first\nsecond\nthird"));
    // Three lines of typing are one undo step, and undoing it brings back the single letter.
    QCOMPARE(f.stack().count(), 1);
    f.stack().undo();
    QCOMPARE(card->text, QStringLiteral("a"));
}

void tst_MindmapTab::canvas_and_outliner_follow_each_other()
{
    MindmapFixture f;
    OutlinerTreeView* outliner = f.window->outliner();
    // Canvas to outliner.
    f.select_only({"T1"});
    // The row and the bubble are compared through the story object they stand for.
    QCOMPARE(OutlinerModel::object_at(outliner->currentIndex()), outline_object_from(f.node_named("T1")->model_obj));
    QCOMPARE(f.tab()->sidebar_title(), QStringLiteral("Scene 1: T1"));

    // Outliner to canvas: the bubble is selected alone and centred, and nothing echoes back.
    const QModelIndex u1 = f.window->context().outliner_model()._find_index(find_scene(f.project(), "U1"));
    outliner->setCurrentIndex(u1);
    f.settle();
    QCOMPARE(f.tab()->selected_nodes(), QList<StoryNode*>{f.node_named("U1")});
    // If the canvas answered with a selection of its own, the current row could move; it has to
    // stay where the writer put it.
    QCOMPARE(outliner->currentIndex(), u1);
    const QPointF centre = f.tab()->view()->mapToScene(f.tab()->view()->viewport()->rect().center());
    QVERIFY(QLineF(centre, f.node_named("U1")->pos()).length() < 2);

    // A rubber band of several leaves the outliner alone.
    f.select_only({"S1", "S2", "S3"});
    QCOMPARE(f.tab()->sidebar_title(), QStringLiteral("3 items selected"));
    // Several selected bubbles have no single matching row, so U1 stays current although it is not
    // among them.
    QCOMPARE(outliner->currentIndex(), u1);
}

// Objective: a bubble is found under the mouse wherever it is put, inside the area the canvas's
// index divides or far beyond it, and a click there selects it; putting it there grows the area
// the view pans over and never the scene's rectangle, whose every change re-indexes the whole map
// in one turn.
void tst_MindmapTab::bubble_found_under_the_mouse_anywhere_data()
{
    constexpr double INDEX = CanvasExtent::INDEX_HALF_SIDE;
    QTest::addColumn<QPointF>("place");
    QTest::newRow("near the middle") << QPointF(300, -200);
    // This place lies 400 units inside both edges of the index area, while the next row goes to
    // three and two times its half side, well outside.
    QTest::newRow("by the index area's edge") << QPointF(INDEX - 400, INDEX - 400);
    QTest::newRow("far past the index area") << QPointF(3 * INDEX, -2 * INDEX);
}

void tst_MindmapTab::bubble_found_under_the_mouse_anywhere()
{
    QFETCH(QPointF, place);
    MindmapFixture f;
    QGraphicsScene& canvas = *f.tab()->canvas();
    // The rectangle and the signal counter are set up before the bubble moves, so any change the
    // move causes is seen.
    const QRectF index_area = canvas.sceneRect();
    QSignalSpy reindexed(&canvas, &QGraphicsScene::sceneRectChanged);
    StoryNode* t1 = f.node_named("T1");
    f.tab()->place_node(t1->model_id, place);
    f.settle();

    MindmapView& view = *f.tab()->view();
    // The view has a scene rectangle of its own, apart from the canvas's. It must reach the
    // bubble, because a view cannot scroll past its rectangle and `centerOn` would fall short.
    QVERIFY(view.sceneRect().contains(t1->sceneBoundingRect()));
    view.centerOn(t1);
    // The point is mapped after centring, since scrolling changes where the place falls in the
    // viewport.
    const QPoint mouse = view.mapFromScene(place);
    QCOMPARE(view.itemAt(mouse), t1);
    // With the selection cleared, a selected T1 can only be the work of the click.
    canvas.clearSelection();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, mouse);
    f.settle();
    QCOMPARE(f.tab()->selected_nodes(), QList<StoryNode*>{t1});
    QCOMPARE(canvas.sceneRect(), index_area);
    // The count also catches a rectangle that changed and was set back, which the comparison
    // before it would miss.
    QCOMPARE(reindexed.count(), 0);
}

void tst_MindmapTab::ctrl_h_messages_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing selected") << QStringList{}
                                      << "Select a bubble first, then Ctrl+H to hide/show its children.";
    // S2 has no cards, so there is nothing to fold; the message differs from the one for an empty
    // selection.
    QTest::newRow("a scene without cards") << QStringList{"S2"} << "Selected bubble(s) have no children to hide.";
}

void tst_MindmapTab::ctrl_h_messages()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, message);
    MindmapFixture f;
    f.select_only(selected);
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(f.status(), message);
    // A refused command must leave no step behind, or the next undo would appear to do nothing.
    QCOMPARE(f.stack().count(), 0);
}

void tst_MindmapTab::ctrl_h_folds_mixed_selection_as_one_step()
{
    MindmapFixture f;
    f.select_only({"C1"});
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(f.stack().text(0), QStringLiteral("Hide children of 1 bubble(s)"));
    // C1 is folded and C2 is open. One open bubble is enough for the command to hide, so both end
    // up folded and C1 does not flip open.
    f.select_only({"C1", "C2"});
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(f.stack().count(), 2);
    // The number in the text counts all selected bubbles, including C1, which was folded already.
    QCOMPARE(f.stack().text(1), QStringLiteral("Hide children of 2 bubble(s)"));
    for (const char* chapter : {"C1", "C2"}) {
        QVERIFY(f.node_named(chapter)->_children_hidden);
        // The fold is kept in two places, on the bubble and in the project's record, and both must
        // agree.
        QVERIFY(f.tab()->_read_hidden_state(f.node_named(chapter)->model_id));
    }
    QVERIFY(!f.node_named("T1")->isVisible());
    QVERIFY(!f.card_node("a")->isVisible());  // grandchildren fold away with their scene

    // With both chapters folded, the same key now shows their children.
    press_in_view(*f.tab(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(f.stack().text(2), QStringLiteral("Show children of 2 bubble(s)"));
    QVERIFY(f.node_named("T1")->isVisible());
    f.stack().undo();
    QVERIFY(f.node_named("C2")->_children_hidden);
    // Undoing the mixed step opens C2 but leaves C1 folded, as it was before that step. The
    // command therefore has to remember the earlier state of each bubble; showing all of them
    // would open C1 too.
    f.stack().undo();
    QVERIFY(!f.node_named("C2")->_children_hidden);
    QVERIFY(f.node_named("C1")->_children_hidden);
    QVERIFY(!f.tab()->_read_hidden_state(f.node_named("C2")->model_id));
}

void tst_MindmapTab::level_folding_reports_and_undoes()
{
    MindmapFixture f;
    // Hiding a level folds the parents of that level, here every chapter, including Preface under
    // the paratext act.
    f.tab()->batch_toggle_hide_level("Scene");
    QCOMPARE(f.status(), QStringLiteral("Hided all scenes (Ctrl+Z to revert)"));
    QCOMPARE(f.stack().text(0), QStringLiteral("Hide all scenes"));
    for (const char* chapter : {"Preface", "C1", "C2", "C3"})
        QVERIFY(f.node_named(chapter)->_children_hidden);
    // As all the chapters are folded now, the same call shows the scenes again.
    f.tab()->batch_toggle_hide_level("Scene");
    QCOMPARE(f.status(), QStringLiteral("Showd all scenes (Ctrl+Z to revert)"));
    QVERIFY(f.node_named("U1")->isVisible());
    f.tab()->batch_toggle_hide_level("Book");
    QCOMPARE(f.status(), QStringLiteral("Can't batch-hide Book — no parent level."));
    // The only cards belong to S1, so emptying it leaves the project without cards. The rebuild
    // then takes their bubbles off the map before the command looks for them.
    find_scene(f.project(), "S1")->cards.clear();
    f.tab()->rebuild_from_project();
    f.tab()->batch_toggle_hide_level("Card");
    QCOMPARE(f.status(), QStringLiteral("No cards in the project yet."));
    // Only the two scene commands made steps; the refused book and card calls added none.
    QCOMPARE(f.stack().count(), 2);
}

void tst_MindmapTab::save_after_delete_prunes_places()
{
    MindmapFixture f;
    const auto chapter = find_chapter(f.project(), "C1");
    // Holding the scene here keeps it alive after the chapter drops it, so its id can still be
    // read for the checks.
    const auto scene = chapter->scenes[0];
    const QString card_id = scene->cards[0]->id;
    QVERIFY(f.tab()->_read_position(scene->id) && f.tab()->_read_position(card_id));
    // The scene is taken out of the model directly, with no rebuild, so it is the save that has to
    // clear out the places.
    chapter->scenes.removeFirst();
    f.fixture.prompts.file_names.enqueue(f.fixture.program.path("pruned"));
    QVERIFY(f.window->session().save_project());
    QVERIFY(!f.tab()->_read_position(scene->id));
    // The card went with its scene, so its place must go too, although nothing removed the card on
    // its own.
    QVERIFY(!f.tab()->_read_position(card_id));
    QVERIFY(f.tab()->_read_position(chapter->id));
}

TORVEL_TEST_MAIN(tst_MindmapTab)
#include "tst_mindmap_tab.moc"
