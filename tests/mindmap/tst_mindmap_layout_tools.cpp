// Objective: the mind map's layout tools as the writer uses them in the window: first places of
// new bubbles and cards, Auto-Arrange from the toolbar as one undo step that puts every bubble
// and card back, Relax All, Arrange Cards, Stack Cards and Tidy Branch with their messages, and
// a card moved to another scene in the planner landing in that scene's grid at the next rebuild;
// the tools that compute on a worker land what the same computation gives on the GUI thread,
// never over an edit made while they computed, and run once more however often they are asked;
// a map that Auto-Arrange spreads past the canvas it started on stays within reach, and the fit
// (toolbar and Ctrl+0) shows all of it.
#include "polar_point.h"

#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "mindmap/canvas_extent.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/mindmap_toolbar.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_view.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"
#include "widgets/timeline_tool_button.h"
#include "session/project_session.h"
#include "support/story_builders.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

#include <QScopeGuard>

#include <cmath>
#include <numbers>

class tst_MindmapLayoutTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { set_mindmap_animations_enabled(false); }
    void first_act_stands_out_slightly_above_right();
    void eighth_card_takes_column_two_row_three();
    void book_never_shown_is_laid_out_whole();
    void auto_arrange_is_one_undo_step();
    void arrange_while_animating_data();
    void arrange_while_animating();
    void relax_all_pushes_only_what_overlaps();
    void worker_lands_the_synchronous_result_data();
    void worker_lands_the_synchronous_result();
    void result_computed_before_an_edit_is_dropped();
    void repeated_requests_run_once_more();
    void card_tools_report_and_undo();
    void tidy_branch_fans_a_chapter_out();
    void card_moved_in_the_planner_joins_its_new_scene();
    void auto_arrange_keeps_every_bubble_within_reach();
    void fit_shows_the_whole_map_data();
    void fit_shows_the_whole_map();
};

namespace {

// A window showing the Bubbles tab on one book, with no stored places unless a test gives some.
class LayoutFixture {
public:
    explicit LayoutFixture(std::shared_ptr<Book> book) : window(fixture.make_window())
    {
        project().books = {std::move(book)};
        window->context().outliner_model().build_tree();
        window->resize(1366, 768);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window never showed");
        window->tabs()->setCurrentWidget(window->tab_page("bubbles"));
        while (!window->mindmap_page())
            QCoreApplication::processEvents();
        tab()->rebuild_from_project();
        stack().clear();
    }

    // "Saga": act A1 (chapter C1 with S1, holding the cards "a" and "b", and S2; chapter C2 with
    // T1) and act A2 (chapter C3 with U1).
    static std::shared_ptr<Book> saga()
    {
        auto book = std::make_shared<Book>(QStringLiteral("Saga"));
        book->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2"}), story_chapter("C2", {"T1"})}),
                      story_act("A2", {story_chapter("C3", {"U1"})})};
        book->acts[0]->chapters[0]->scenes[0]->cards = story_cards({"a", "b"});
        return book;
    }

    // "Epic": six acts of eight chapters of ten scenes, each scene with two cards; Auto-Arrange
    // spreads it past the canvas a map starts on.
    static std::shared_ptr<Book> epic()
    {
        auto book = std::make_shared<Book>(QStringLiteral("Epic"));
        for (int act = 1; act <= 6; ++act) {
            QList<std::shared_ptr<Chapter>> chapters;
            for (int chapter = 1; chapter <= 8; ++chapter) {
                QStringList scenes;
                for (int scene = 1; scene <= 10; ++scene)
                    scenes.append(QStringLiteral("S%1.%2.%3").arg(act).arg(chapter).arg(scene));
                chapters.append(story_chapter(qPrintable(QStringLiteral("C%1.%2").arg(act).arg(chapter)), scenes));
                for (const auto& each : chapters.last()->scenes)
                    each->cards = story_cards({"one", "two"});
            }
            book->acts.append(story_act(qPrintable(QStringLiteral("A%1").arg(act)), chapters));
        }
        return book;
    }

    Project& project() const { return window->session().project(); }
    QUndoStack& stack() const { return window->session().undo_stack(); }
    MindmapTab* tab() const { return window->mindmap_page(); }
    QString status() const { return window->statusBar()->currentMessage(); }
    StoryNode* node_named(const QString& name) const
    {
        for (StoryNode* root : tab()->roots())
            for (const QString& level : LEVELS)
                for (StoryNode* node : root->iter_level(level))
                    if (story_name(node->model_obj) == name || (node->is_card() && node->title() == name))
                        return node;
        return nullptr;
    }
    QList<StoryNode*> all_nodes() const
    {
        QList<StoryNode*> nodes;
        for (StoryNode* root : tab()->roots()) {
            nodes.append(root);
            nodes += tab()->_all_descendants(root);
        }
        return nodes;
    }
    void select_only(const QStringList& names) const
    {
        tab()->canvas()->clearSelection();
        for (const QString& name : names)
            node_named(name)->setSelected(true);
    }
    // Clicks the tool without waiting for a result computed on a worker.
    void press_tool(const QString& tooltip) const
    {
        TimelineToolButton* button = tab()->findChild<MindmapToolbar*>()->button(tooltip);
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks the tool and waits until what it computes has landed on the canvas.
    void click_tool(const QString& tooltip) const
    {
        press_tool(tooltip);
        QTRY_VERIFY(!runner().busy());
    }
    LayoutJobRunner& runner() const { return tab()->layout_tools().runner(); }
    // Every node's stored place, each checked to be where the node stands on the canvas.
    QHash<QString, QPointF> places() const
    {
        QHash<QString, QPointF> found;
        for (StoryNode* node : all_nodes()) {
            const QPointF stored = tab()->_read_position(node->model_id).value_or(QPointF(-1e9, -1e9));
            found.insert(node->model_id, QLineF(stored, node->pos()).length() < 1e-6 ? stored : QPointF(1e9, 1e9));
        }
        return found;
    }
    // Puts every node on a tight diagonal, each place stored, as a tangle to lay out.
    void tangle() const
    {
        int step = 0;
        for (StoryNode* node : all_nodes()) {
            const QPointF place(step * 7.0, step * 3.0);
            ++step;
            node->setPos(place);
            tab()->_write_position(node->model_id, place);
        }
    }

    WindowFixture fixture;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

void tst_MindmapLayoutTools::first_act_stands_out_slightly_above_right()
{
    auto book = std::make_shared<Book>(QStringLiteral("Lone"));
    LayoutFixture f(book);
    // The act is made outside the mind map, which has already shown the book alone.
    book->acts = {story_act("First", {})};
    f.tab()->rebuild_from_project();
    const QPointF offset = f.node_named("First")->pos() - f.node_named("Lone")->pos();
    QVERIFY2(QLineF(offset, polar(-std::numbers::pi / 15, 350)).length() < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(*f.tab()->_read_position(book->acts[0]->id), f.node_named("First")->pos());
}

void tst_MindmapLayoutTools::eighth_card_takes_column_two_row_three()
{
    auto book = std::make_shared<Book>(QStringLiteral("Cards"));
    book->acts = {story_act("Act", {story_chapter("Chapter", {"Scene"})})};
    LayoutFixture f(book);
    // The branch runs out to the right, leaving the scene's right side free for its grid.
    const QStringList branch{"Cards", "Act", "Chapter", "Scene"};
    for (int step = 0; step < branch.size(); ++step)
        f.tab()->_write_position(f.node_named(branch[step])->model_id, QPointF(350.0 * step, 0));
    book->acts[0]->chapters[0]->scenes[0]->cards = story_cards({"1", "2", "3", "4", "5", "6", "7", "8"});
    f.tab()->rebuild_from_project();
    const QPointF scene = f.node_named("Scene")->pos();
    // The grid starts right of the scene, its top level with the top of the bubble.
    QCOMPARE(f.node_named("1")->pos(), scene + QPointF(62 + 30 + 100, -62 + 27.5));
    QCOMPARE(f.node_named("8")->pos(), f.node_named("1")->pos() + QPointF(228, 2 * (55 + 10)));
    QCOMPARE(f.node_named("6")->pos(), f.node_named("1")->pos() + QPointF(228, 0));
}

void tst_MindmapLayoutTools::book_never_shown_is_laid_out_whole()
{
    // Large enough that placing it one bubble at a time crowded most of it round the book.
    auto series = std::make_shared<Book>(QStringLiteral("Series"));
    for (int a = 0; a < 4; ++a) {
        QList<std::shared_ptr<Chapter>> chapters;
        for (int c = 0; c < 8; ++c)
            chapters.append(story_chapter("Chapter", {"S", "S", "S", "S", "S", "S", "S", "S", "S", "S"}));
        series->acts.append(story_act("Act", chapters));
    }
    series->acts[0]->chapters[0]->scenes[0]->cards = story_cards({"a", "b", "c"});
    LayoutFixture f(series);

    QCOMPARE(f.node_named("Series")->pos(), QPointF(0, 0));
    QVERIFY(f.node_named("a")->pos() != f.node_named("b")->pos());
    const QList<StoryNode*> nodes = f.all_nodes();
    QCOMPARE(f.places().size(), nodes.size());
    for (int i = 0; i < nodes.size(); ++i)
        for (int j = i + 1; j < nodes.size(); ++j) {
            if (nodes[i]->is_card() || nodes[j]->is_card())
                continue;
            const double apart = QLineF(nodes[i]->pos(), nodes[j]->pos()).length();
            QVERIFY2(apart >= nodes[i]->radius() + nodes[j]->radius() - 1,
                     qPrintable(QStringLiteral("%1 and %2 overlap").arg(nodes[i]->title(), nodes[j]->title())));
        }

    // Built at once with nothing stored, the map comes out as the window's first build, which
    // ran a slice at a time, left it.
    const QHash<QString, QPointF> staged = f.places();
    f.project().bubbles_data = ordered_json::object();
    f.tab()->rebuild_from_project();
    QCOMPARE(f.places(), staged);

    // A second book appears later, from an import: its tree stands right of the first one's.
    double first_right = 0;
    for (StoryNode* node : f.all_nodes())
        first_right = std::max(first_right, node->sceneBoundingRect().right());
    auto sequel = std::make_shared<Book>(QStringLiteral("Sequel"));
    sequel->acts = {story_act("Opening", {story_chapter("Start", {"One", "Two"})})};
    f.project().books.append(sequel);
    f.tab()->rebuild_from_project();
    QCOMPARE(f.node_named("Series")->pos(), QPointF(0, 0));
    QCOMPARE(f.node_named("Sequel")->pos().y(), 0.0);
    const QList<StoryNode*> sequel_nodes = f.tab()->_all_descendants(f.node_named("Sequel")) << f.node_named("Sequel");
    for (StoryNode* node : sequel_nodes)
        QVERIFY2(node->sceneBoundingRect().left() > first_right + 400, qPrintable(node->title()));
}

void tst_MindmapLayoutTools::auto_arrange_is_one_undo_step()
{
    LayoutFixture f(LayoutFixture::saga());
    f.tangle();
    const QHash<QString, QPointF> tangled = f.places();

    f.click_tool(QStringLiteral("Auto-Arrange All"));
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.stack().undoText(), QStringLiteral("Auto-arrange canvas"));
    QCOMPARE(f.status(), QStringLiteral("Auto-arranged the canvas — 10 bubbles, 2 cards."));
    // The book at the centre, its two acts at 12 and 6 o'clock, twice the book's distance out.
    QCOMPARE(f.node_named("Saga")->pos(), QPointF(0, 0));
    QVERIFY(QLineF(f.node_named("A1")->pos(), QPointF(0, -700)).length() < 1e-6);
    QVERIFY(QLineF(f.node_named("A2")->pos(), QPointF(0, 700)).length() < 1e-6);
    const QHash<QString, QPointF> arranged = f.places();
    for (StoryNode* node : f.all_nodes())
        if (node->model_id != f.node_named("Saga")->model_id)
            QVERIFY2(arranged[node->model_id] != tangled[node->model_id], qPrintable(node->title()));
    // The cards stand in their scene's grid, the first one listed on top.
    QCOMPARE(f.node_named("b")->pos() - f.node_named("a")->pos(), QPointF(0, 65));

    f.stack().undo();
    QCOMPARE(f.places(), tangled);
    f.stack().redo();
    QCOMPARE(f.places(), arranged);
}

void tst_MindmapLayoutTools::arrange_while_animating_data()
{
    QTest::addColumn<bool>("second_arrange");  // else an undo
    QTest::newRow("undo during the animation") << false;
    QTest::newRow("a second Auto-Arrange during the animation") << true;
}

void tst_MindmapLayoutTools::arrange_while_animating()
{
    QFETCH(bool, second_arrange);
    LayoutFixture f(LayoutFixture::saga());
    f.tangle();
    const QHash<QString, QPointF> tangled = f.places();
    set_mindmap_animations_enabled(true);
    const auto animations_off = qScopeGuard([] { set_mindmap_animations_enabled(false); });

    f.click_tool(QStringLiteral("Auto-Arrange All"));
    // Under way: the targets are stored, but the nodes have not reached them.
    QVERIFY(f.places() != tangled);
    QVERIFY(f.places().values().contains(QPointF(1e9, 1e9)));

    if (second_arrange) {
        // The first arrange lands at once; the second finds nothing left to move.
        f.click_tool(QStringLiteral("Auto-Arrange All"));
        QVERIFY(!f.places().values().contains(QPointF(1e9, 1e9)));
        QCOMPARE(f.stack().count(), 1);
    } else {
        f.stack().undo();
        QCOMPARE(f.places(), tangled);
    }
    // Nothing still animating carries a node off afterwards, however far it would have gone.
    finish_running_animations();
    if (!second_arrange) {
        QCOMPARE(f.places(), tangled);
        return;
    }
    const QHash<QString, QPointF> arranged = f.places();
    QVERIFY(!arranged.values().contains(QPointF(1e9, 1e9)));
    f.stack().undo();
    QCOMPARE(f.places(), tangled);
}

void tst_MindmapLayoutTools::relax_all_pushes_only_what_overlaps()
{
    // Without cards: a card beside its scene is closer than the Relax tools' padding allows.
    auto book = LayoutFixture::saga();
    book->acts[0]->chapters[0]->scenes[0]->cards.clear();
    LayoutFixture f(book);
    f.click_tool(QStringLiteral("Auto-Arrange All"));
    f.stack().clear();
    f.click_tool(QStringLiteral("Relax All"));
    QCOMPARE(f.status(), QStringLiteral("Nothing was overlapping — layout looks clean."));
    QCOMPARE(f.stack().count(), 0);

    // U1 dropped onto T1.
    StoryNode* t1 = f.node_named("T1");
    StoryNode* u1 = f.node_named("U1");
    u1->setPos(t1->pos() + QPointF(10, 0));
    f.tab()->_write_position(u1->model_id, u1->pos());
    const QHash<QString, QPointF> before = f.places();
    f.click_tool(QStringLiteral("Relax All"));
    QCOMPARE(f.stack().count(), 1);
    QVERIFY(f.status().startsWith(QStringLiteral("Unsquashed ")));
    QVERIFY(QLineF(t1->pos(), u1->pos()).length() > 62 + 62);
    QCOMPARE(f.node_named("Saga")->pos(), before[f.node_named("Saga")->model_id]);
    f.stack().undo();
    QCOMPARE(f.places(), before);

    // Relax Selected moves only the selection.
    f.select_only({"U1"});
    f.click_tool(QStringLiteral("Relax Selected"));
    QCOMPARE(f.status(), QStringLiteral("Unsquashed 1 selected bubble(s) (Ctrl+Z to revert)"));
    QCOMPARE(t1->pos(), before[t1->model_id]);
    QVERIFY(u1->pos() != before[u1->model_id]);
}

void tst_MindmapLayoutTools::worker_lands_the_synchronous_result_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("Auto-Arrange All") << QStringLiteral("Auto-Arrange All");
    QTest::newRow("Relax All") << QStringLiteral("Relax All");
}

void tst_MindmapLayoutTools::worker_lands_the_synchronous_result()
{
    QFETCH(QString, tool);
    LayoutFixture f(LayoutFixture::saga());
    f.tangle();
    const QHash<QString, QPointF> before = f.places();
    const MindmapLayoutTools::CanvasSnapshot canvas = f.tab()->layout_tools().snapshot();
    const PositionMap expected = tool == QLatin1String("Relax All")
                                     ? relaxed_moves(canvas.map, MindmapLayoutTools::ARRANGE_STRENGTH, std::nullopt)
                                     : auto_arranged_places(canvas.map).positions;

    QSignalSpy finished(&f.runner(), &LayoutJobRunner::finished);
    f.click_tool(tool);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    int moved = 0;
    for (int index = 0; index < canvas.map.size(); ++index) {
        const StoryNode* node = canvas.nodes[index];
        const QPointF want = expected[index].value_or(before[node->model_id]);
        QVERIFY2(QLineF(node->pos(), want).length() < 1e-9, qPrintable(node->title()));
        QCOMPARE(*f.tab()->_read_position(node->model_id), node->pos());
        moved += node->pos() != before[node->model_id];
    }
    QVERIFY(moved >= 5);

    // One undo step puts every node back.
    QCOMPARE(f.stack().count(), 1);
    f.stack().undo();
    QCOMPARE(f.places(), before);
}

void tst_MindmapLayoutTools::result_computed_before_an_edit_is_dropped()
{
    LayoutFixture f(LayoutFixture::saga());
    f.tangle();
    QSignalSpy finished(&f.runner(), &LayoutJobRunner::finished);
    f.press_tool(QStringLiteral("Relax All"));
    QVERIFY(f.runner().busy());

    // The writer drags U1 away before the result is back.
    StoryNode* u1 = f.node_named("U1");
    const QPointF from = u1->pos();
    u1->setPos(from + QPointF(900, 400));
    f.stack().push(new MultiMoveBubblesCmd(*f.tab(), {{u1->model_id, from, u1->pos()}}));
    const QHash<QString, QPointF> edited = f.places();

    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(f.places(), edited);
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.status(), QStringLiteral("The map changed while the layout was computed — nothing was moved."));

    // Asked again, the tool computes from the map as it now stands.
    f.click_tool(QStringLiteral("Relax All"));
    QCOMPARE(f.stack().count(), 2);
    QVERIFY(f.places() != edited);
}

void tst_MindmapLayoutTools::repeated_requests_run_once_more()
{
    LayoutFixture f(LayoutFixture::saga());
    f.tangle();
    QSignalSpy finished(&f.runner(), &LayoutJobRunner::finished);
    for (int click = 0; click < 4; ++click)
        f.press_tool(QStringLiteral("Auto-Arrange All"));
    QTRY_VERIFY(!f.runner().busy() && finished.count() == 2);
    // A further run would start as the second one lands, before any event that follows.
    QCoreApplication::processEvents();
    QVERIFY(!f.runner().busy());
    QCOMPARE(finished.count(), 2);
    // The second run starts from the first one's result and finds nothing to move.
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.status(), QStringLiteral("Auto-arranged the canvas — 10 bubbles, 2 cards."));
}

void tst_MindmapLayoutTools::card_tools_report_and_undo()
{
    LayoutFixture f(LayoutFixture::saga());
    f.tab()->canvas()->clearSelection();
    f.click_tool(QStringLiteral("Arrange Cards"));
    QCOMPARE(f.status(), QStringLiteral("Select a scene or its parent before using Arrange Cards."));
    f.select_only({"T1"});
    f.click_tool(QStringLiteral("Arrange Cards"));
    QCOMPARE(f.status(), QStringLiteral("Selected scenes have no cards to arrange."));

    StoryNode* a = f.node_named("a");
    StoryNode* b = f.node_named("b");
    const QPointF a_before = a->pos();
    a->setPos(a_before + QPointF(300, 300));
    f.tab()->_write_position(a->model_id, a->pos());
    f.select_only({"C1"});
    f.click_tool(QStringLiteral("Arrange Cards"));
    QCOMPARE(f.status(), QStringLiteral("Arranged 2 cards across 2 scenes"));
    QCOMPARE(f.stack().undoText(), QStringLiteral("Arrange cards"));
    QCOMPARE(a->pos(), a_before);

    f.select_only({"b"});
    f.click_tool(QStringLiteral("Stack Cards"));
    QCOMPARE(f.status(), QStringLiteral("Select two or more cards to stack them."));
    b->setPos(a->pos() + QPointF(400, -30));
    f.tab()->_write_position(b->model_id, b->pos());
    f.select_only({"b", "a"});
    f.click_tool(QStringLiteral("Stack Cards"));
    QCOMPARE(f.status(), QStringLiteral("Stacked 2 cards"));
    QCOMPARE(f.stack().undoText(), QStringLiteral("Stack cards"));
    // In card order under the highest card: a on top, b below it.
    QCOMPARE(a->pos(), a_before + QPointF(400, -30));
    QCOMPARE(b->pos(), a->pos() + QPointF(0, a->card_height() + 10));
    f.stack().undo();
    QCOMPARE(a->pos(), a_before);
    QCOMPARE(*f.tab()->_read_position(a->model_id), a_before);
}

void tst_MindmapLayoutTools::tidy_branch_fans_a_chapter_out()
{
    LayoutFixture f(LayoutFixture::saga());
    f.tab()->canvas()->clearSelection();
    f.click_tool(QStringLiteral("Tidy Branch"));
    QCOMPARE(f.status(), QStringLiteral("Select one or more non-card bubbles to tidy their subtree."));
    f.select_only({"U1"});
    f.click_tool(QStringLiteral("Tidy Branch"));
    QCOMPARE(f.status(), QStringLiteral("Selected nodes have no descendants to tidy."));

    f.tangle();
    const QHash<QString, QPointF> tangled = f.places();
    f.select_only({"C1"});
    f.click_tool(QStringLiteral("Tidy Branch"));
    QCOMPARE(f.status(), QStringLiteral("Tidied 1 subtree"));
    QCOMPARE(f.stack().undoText(), QStringLiteral("Tidy subtree"));
    StoryNode* c1 = f.node_named("C1");
    QCOMPARE(c1->pos(), tangled[c1->model_id]);  // the tidied chapter stays put
    for (const char* scene : {"S1", "S2"})
        QCOMPARE(QLineF(c1->pos(), f.node_named(scene)->pos()).length() >= 200, true);
    // Nothing outside the branch moved.
    for (const char* other : {"Saga", "A1", "C2", "T1", "U1"})
        QCOMPARE(f.node_named(other)->pos(), tangled[f.node_named(other)->model_id]);
    f.stack().undo();
    QCOMPARE(f.places(), tangled);
}

void tst_MindmapLayoutTools::card_moved_in_the_planner_joins_its_new_scene()
{
    LayoutFixture f(LayoutFixture::saga());
    const auto s1 = find_scene(f.project(), "S1");
    const auto t1 = find_scene(f.project(), "T1");
    const std::shared_ptr<Card> a = card_with_text(f.project(), "a");
    const QPointF b_before = f.node_named("b")->pos();
    const QPointF a_before = f.node_named("a")->pos();
    s1->cards.removeOne(a);
    t1->cards.append(a);
    f.tab()->rebuild_from_project();

    QCOMPARE(read_parent_scene_id(f.project().bubbles_data, a->id), t1->id);
    const QPointF a_now = f.node_named("a")->pos();
    QVERIFY(a_now != a_before);
    QCOMPARE(*f.tab()->_read_position(a->id), a_now);
    QVERIFY(QLineF(a_now, f.node_named("T1")->pos()).length() < 300);
    QCOMPARE(f.node_named("b")->pos(), b_before);  // its old scene is left alone

    // A rebuild for any other reason moves nothing.
    f.tab()->rebuild_from_project();
    QCOMPARE(f.node_named("a")->pos(), a_now);
}

void tst_MindmapLayoutTools::auto_arrange_keeps_every_bubble_within_reach()
{
    constexpr double MARGIN = CanvasExtent::MARGIN;
    LayoutFixture f(LayoutFixture::epic());
    f.click_tool(QStringLiteral("Auto-Arrange All"));

    const QRectF canvas = f.tab()->view()->sceneRect();
    QRectF map;
    StoryNode* outermost = nullptr;
    for (StoryNode* node : f.all_nodes()) {
        const QRectF area = node->sceneBoundingRect();
        map |= area;
        QVERIFY2(canvas.contains(area.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN)), qPrintable(node->title()));
        if (!outermost || QLineF(QPointF(), node->pos()).length() > QLineF(QPointF(), outermost->pos()).length())
            outermost = node;
    }
    const double start = CanvasExtent::BASE_HALF_SIDE;
    QVERIFY2(!QRectF(-start, -start, 2 * start, 2 * start).contains(map), "the map stayed on the starting canvas");

    // Panned to, the outermost bubble stands in the middle of the view.
    MindmapView* view = f.tab()->view();
    view->centerOn(outermost);
    QVERIFY(QLineF(view->mapToScene(view->viewport()->rect().center()), outermost->pos()).length() < 2);
}

void tst_MindmapLayoutTools::fit_shows_the_whole_map_data()
{
    QTest::addColumn<bool>("by_key");
    QTest::newRow("toolbar") << false;
    QTest::newRow("Ctrl+0") << true;
}

void tst_MindmapLayoutTools::fit_shows_the_whole_map()
{
    QFETCH(bool, by_key);
    LayoutFixture f(LayoutFixture::epic());
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.click_tool(QStringLiteral("Auto-Arrange All"));
    WriterController& writer = f.window->components().writer;
    writer.zoom_in();
    const int writer_zoom = writer.zoom_level();
    // Close in on the book, far from the map's edges.
    MindmapView* view = f.tab()->view();
    view->resetTransform();
    view->scale(3, 3);
    view->centerOn(f.node_named("Epic"));

    if (by_key) {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    } else {
        f.press_tool(QStringLiteral("Fit Whole Map (Ctrl+0)"));
    }
    const QRect shown = view->viewport()->rect();
    QRectF map;
    for (StoryNode* node : f.all_nodes()) {
        map |= node->sceneBoundingRect();
        QVERIFY2(shown.contains(view->mapFromScene(node->sceneBoundingRect()).boundingRect()),
                 qPrintable(node->title()));
    }
    // Fitted, not merely far off: the map spans most of the view along one side.
    const QRect fitted = view->mapFromScene(map).boundingRect();
    QVERIFY(fitted.width() > 0.85 * shown.width() || fitted.height() > 0.85 * shown.height());
    // The key is the map's while it shows; the Writer keeps its zoom.
    QCOMPARE(writer.zoom_level(), writer_zoom);
}

TORVEL_TEST_MAIN(tst_MindmapLayoutTools)
#include "tst_mindmap_layout_tools.moc"
