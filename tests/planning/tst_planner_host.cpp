// Objective: the planner host's edits do what a writer asks in one undo step — moving several
// cards lands them together at the drop slot, bulk deletes ask once with the right words (never
// for cards) — the real board follows the refresh protocol (inside nested scopes nothing is
// rebuilt, at the outermost end exactly one refresh, targeted unless a structural change asked
// for a full one), and the selection is mirrored into the outliner without loading the Writer.
// An imported book and its undo add and take out that book's rows alone, in the board's order,
// ending with the rows a full rebuild makes. A large board built anew fills over turns, answering
// clicks meanwhile, and ends with a row for every act and chapter of the project in its order; a
// jump from the outliner to a chapter whose rows are still to come lands once they are in.
#include "model/card_commands.h"
#include "model/imported_book_command.h"
#include "model/structure_commands.h"
#include "platform/clock.h"
#include "platform/sliced_steps.h"
#include "support/core_keys.h"
#include "support/outliner_rows.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"
#include "writer/writer_controller.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

class tst_PlannerHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void move_multiple_cards_data();
    void move_multiple_cards();
    void move_of_unknown_cards_makes_no_undo_step();
    void bulk_delete_asks_once_data();
    void bulk_delete_asks_once();
    void card_delete_asks_nothing();
    void nested_scopes_give_one_targeted_refresh();
    void structural_change_in_scope_gives_one_full_refresh();
    void failing_scope_still_refreshes();
    void selection_mirrors_into_outliner();
    void full_refresh_prunes_selection();
    void added_scene_is_named_in_place();
    void imported_book_rows_data();
    void imported_book_rows();
    void large_board_fills_over_turns_data();
    void large_board_fills_over_turns();
    void outliner_jump_waits_for_its_rows_data();
    void outliner_jump_waits_for_its_rows();

private:
    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

// Counts full planner refreshes by the debug line each one writes.
class FullRefreshCounter {
public:
    FullRefreshCounter()
    {
        count_ = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("planning.debug=true"));
        previous_ = qInstallMessageHandler(&FullRefreshCounter::handle);
    }
    ~FullRefreshCounter()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    int count() const { return count_; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (message.contains(QLatin1String("Planner refreshed: Structure rebuilt with filters applied.")))
            ++count_;
    }
    static inline int count_ = 0;
    QtMessageHandler previous_;
};

QList<CardWidget*> widgets_of(SceneBox* box) { return box ? box->card_widgets() : QList<CardWidget*>(); }

// The flow's rows top down as the writer reads them: headings and scene flows with what they
// stand for, and whether each shows.
QStringList flow_rows(const TimelineContentWidget& flow)
{
    QStringList rows;
    for (const QWidget* row : flow.rows()) {
        if (TimelineContentWidget::is_summary_note(row))
            continue;
        const QString shown = row->isHidden() ? QStringLiteral(" (hidden)") : QString();
        if (const auto* heading = qobject_cast<const PlannerHeadingRow*>(row))
            rows.append(heading->_planner_item_type + QStringLiteral(" heading ") + heading->title_label()->text()
                        + shown);
        else if (const auto* scenes = qobject_cast<const ChapterScenesContainer*>(row))
            rows.append(QStringLiteral("scenes of ") + scenes->chapter->name + shown);
        else
            rows.append(QString::fromLatin1(row->metaObject()->className()) + shown);
    }
    return rows;
}

// A book as an import builds it: `chapters` chapters of two scenes in one act, the second chapter
// folded, and an act without chapters.
std::shared_ptr<Book> imported_book(const QString& name, int chapters)
{
    auto book = std::make_shared<Book>(name);
    auto act = std::make_shared<Act>(name + QStringLiteral(" part"));
    for (int i = 1; i <= chapters; ++i) {
        auto chapter = std::make_shared<Chapter>(QStringLiteral("%1 chapter %2").arg(name).arg(i));
        chapter->scenes = {std::make_shared<Scene>(QStringLiteral("%1 scene %2a").arg(name).arg(i)),
                           std::make_shared<Scene>(QStringLiteral("%1 scene %2b").arg(name).arg(i))};
        chapter->collapsed = i == 2;
        act->chapters.append(chapter);
    }
    book->acts = {act, std::make_shared<Act>(name + QStringLiteral(" epilogue"))};
    return book;
}

// A board of 1,000 imported chapters as well, built anew: its rows come in over turns from here.
// False when the import's own rows never came in.
bool refresh_with_a_large_book(PlannerFixture& p)
{
    // Turns end when their time is spent, which a clock standing still never tells.
    install_clock(nullptr);
    p.stack().push(new AddImportedBookCommand(p.commands(), imported_book("Big", 1000), "Import"));
    if (!QTest::qWaitFor([&] { return p.flow()->findChildren<SlicedSteps*>().isEmpty(); }, 120000))
        return false;
    p.settle();
    p.commands().planner_refresh().refresh_planner();
    return true;
}

// The rows `flow_rows` reads on a board that shows every act and chapter of the project, unfiltered.
QStringList rows_of_story(const Project& project)
{
    QStringList rows;
    for (const auto& book : project.books)
        for (const auto& act : book->acts) {
            rows.append(QStringLiteral("Act heading ") + book->name + QStringLiteral(" > ") + act->name);
            for (const auto& chapter : act->chapters)
                rows << QStringLiteral("Chapter heading ") + chapter->name
                     << QStringLiteral("scenes of ") + chapter->name
                            + (chapter->collapsed ? QStringLiteral(" (hidden)") : QString());
        }
    return rows;
}

}  // namespace

void tst_PlannerHost::initTestCase() { configure_test_core_keys(); }

void tst_PlannerHost::init() { planner_ = std::make_unique<PlannerFixture>(); }

void tst_PlannerHost::cleanup() { planner_.reset(); }

void tst_PlannerHost::move_multiple_cards_data()
{
    QTest::addColumn<QStringList>("ids");  // card names
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("after");  // "container=cards" for the containers that change

    QTest::newRow("both ends before c") << QStringList{"a", "e"} << "S1" << 2 << QStringList{"S1=b,a,e,c,d"};
    QTest::newRow("two to the end") << QStringList{"b", "d"} << "S1" << 5 << QStringList{"S1=a,c,e,b,d"};
    QTest::newRow("from three containers, given order")
        << QStringList{"f", "x", "b"} << "S1" << 0 << QStringList{"S1=f,x,b,a,c,d,e", "S2=", "loose=y"};
    QTest::newRow("into a work box") << QStringList{"a", "p"} << "W1" << 1 << QStringList{"S1=b,c,d,e", "W1=a,p,q"};
    QTest::newRow("unknown id dropped") << QStringList{"nope", "c"} << "S1" << 0 << QStringList{"S1=c,a,b,d,e"};
}

void tst_PlannerHost::move_multiple_cards()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, target);
    QFETCH(int, slot);
    QFETCH(QStringList, after);

    PlannerFixture& p = *planner_;
    const QStringList containers{"S1", "S2", "W1", "loose"};
    QStringList before;
    for (const QString& name : containers)
        before << name + "=" + p.card_texts(name).join(',');
    const auto expected = [&] {
        QStringList lists = before;
        for (const QString& change : after)
            lists[containers.indexOf(change.section('=', 0, 0))] = change;
        return lists;
    }();
    const auto state = [&] {
        QStringList lists;
        for (const QString& name : containers)
            lists << name + "=" + p.card_texts(name).join(',');
        return lists;
    };
    QStringList card_ids;
    for (const QString& name : ids)
        card_ids << (p.card(name) ? p.card(name)->id : name);
    const CardContainer container =
        target == QLatin1String("W1") ? CardContainer(p.project().work_boxes.first()) : CardContainer(p.scene(target));
    const std::shared_ptr<Card> first = p.card(ids.last());

    p.host().move_multiple_cards(card_ids, container, slot);
    QCOMPARE(state(), expected);
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), QStringLiteral("Move Cards"));
    p.stack().undo();
    QCOMPARE(state(), before);
    p.stack().redo();
    QCOMPARE(state(), expected);
    QCOMPARE(p.card(ids.last()), first);  // the same card objects, ids unchanged
}

void tst_PlannerHost::move_of_unknown_cards_makes_no_undo_step()
{
    planner_->host().move_multiple_cards({"nope"}, planner_->scene("S1"), 0);
    planner_->host().move_multiple_cards({}, planner_->scene("S1"), 0);
    QCOMPARE(planner_->stack().count(), 0);
}

void tst_PlannerHost::bulk_delete_asks_once_data()
{
    QTest::addColumn<QStringList>("objects");  // scene or chapter names
    QTest::addColumn<QString>("label");        // the user's word for the level, empty for the default
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");  // the scenes of C1, or the chapters of A1

    QTest::newRow("one scene") << QStringList{"S2"} << "" << true << "Delete Scene"
                               << "Are you sure you want to delete this scene?\n\n\"S2\"" << QStringList{"S1", "S3"};
    QTest::newRow("three scenes") << QStringList{"S1", "S2", "S3"} << "" << true << "Delete Scenes"
                                  << "Are you sure you want to delete these 3 scenes?" << QStringList{};
    QTest::newRow("user's label") << QStringList{"S1", "S3"} << "Beat" << true << "Delete Beats"
                                  << "Are you sure you want to delete these 2 beats?" << QStringList{"S2"};
    QTest::newRow("chapters, answered no")
        << QStringList{"C1", "C2"} << "" << false << "Delete Chapters"
        << "Are you sure you want to delete these 2 chapters?" << QStringList{"C1", "C2"};
}

void tst_PlannerHost::bulk_delete_asks_once()
{
    QFETCH(QStringList, objects);
    QFETCH(QString, label);
    QFETCH(bool, yes);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QStringList, left);

    PlannerFixture& p = *planner_;
    if (!label.isEmpty())
        p.window->settings().values["writing_unit_label"] = label;
    const bool chapters = objects.first().startsWith('C');
    QList<StoryObject> selected;
    for (const QString& name : objects)
        selected << (chapters ? StoryObject(p.chapter(name)) : StoryObject(p.scene(name)));
    const auto remaining = [&] { return chapters ? p.chapter_names("A1") : p.scene_names("C1"); };
    const QStringList before = remaining();
    for (const StoryObject& object : selected)
        p.host().planner_toggle_selection(object, chapters ? PlannerLevel::Chapter : PlannerLevel::Scene);
    p.fixture.prompts.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);

    const FullRefreshCounter refreshes;
    p.host().planner_delete_objs(selected);
    PlannerFixture::settle();

    QCOMPARE(p.fixture.prompts.shown.size(), 1);
    QCOMPARE(p.fixture.prompts.shown.first().title, title);
    QCOMPARE(p.fixture.prompts.shown.first().text, question);
    QCOMPARE(remaining(), left);
    if (!yes) {
        QCOMPARE(p.stack().count(), 0);
        QCOMPARE(refreshes.count(), 0);
        return;
    }
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), title);
    QCOMPARE(refreshes.count(), 1);  // the whole delete rebuilds the board once
    QVERIFY(p.host().planner_selection_items().isEmpty());
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(remaining(), before);
    QCOMPARE(p.scene("S1") ? p.scene("S1")->cards.size() : 0, 5);
}

void tst_PlannerHost::card_delete_asks_nothing()
{
    PlannerFixture& p = *planner_;
    p.host().planner_set_single_selection(p.card("b"), PlannerLevel::Card);
    p.host().delete_cards_by_objects({p.card("b"), p.card("p")});
    QVERIFY(p.fixture.prompts.shown.isEmpty());
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), QStringLiteral("Delete 2 cards"));
    QCOMPARE(p.card_texts("S1"), (QStringList{"a", "c", "d", "e"}));
    QCOMPARE(p.card_texts("W1"), QStringList{"q"});
    QVERIFY(p.host().planner_selection_items().isEmpty());
    p.stack().undo();
    QCOMPARE(p.card_texts("S1"), (QStringList{"a", "b", "c", "d", "e"}));
    QCOMPARE(p.card_texts("W1"), (QStringList{"p", "q"}));

    p.host().delete_cards_by_objects({p.card("a")});
    QCOMPARE(p.stack().text(p.stack().count() - 1), QStringLiteral("Delete 1 card"));
}

void tst_PlannerHost::nested_scopes_give_one_targeted_refresh()
{
    PlannerFixture& p = *planner_;
    const QList<CardWidget*> s1_before = widgets_of(p.scene_box("S1"));
    const QList<CardWidget*> t1_before = widgets_of(p.scene_box("T1"));
    const FullRefreshCounter refreshes;
    {
        const auto outer = p.commands().planner_refresh().suspend_planner_refresh();
        p.stack().push(new MoveCardCommand(p.commands(), p.scene("S1"), p.scene("S2"), p.card("a"), 0));
        {
            const auto inner = p.commands().planner_refresh().suspend_planner_refresh();
            p.stack().push(new DeleteCardCommand(p.commands(), p.card("b"), p.scene("S1")));
            p.stack().push(new MoveCardCommand(p.commands(), LOOSE_CARDS, p.scene("S2"), p.card("x"), 0));
        }
        // The inner end refreshes nothing: the board still shows the old cards.
        QCOMPARE(widgets_of(p.scene_box("S1")), s1_before);
        QCOMPARE(widgets_of(p.scene_box("S1")).size(), 5);
    }
    PlannerFixture::settle();
    QCOMPARE(refreshes.count(), 0);
    QStringList shown;
    for (CardWidget* widget : widgets_of(p.scene_box("S1")) + widgets_of(p.scene_box("S2")))
        shown << widget->card->text;
    QCOMPARE(shown, (QStringList{"c", "d", "e", "x", "a", "f"}));
    QCOMPARE(widgets_of(p.scene_box("T1")), t1_before);  // an untouched scene keeps its widgets
}

void tst_PlannerHost::structural_change_in_scope_gives_one_full_refresh()
{
    PlannerFixture& p = *planner_;
    const FullRefreshCounter refreshes;
    {
        const auto outer = p.commands().planner_refresh().suspend_planner_refresh();
        p.stack().push(new DeleteCardCommand(p.commands(), p.card("f"), p.scene("S2")));
        {
            const auto inner = p.commands().planner_refresh().suspend_planner_refresh();
            p.stack().push(new MoveSceneCommand(p.commands(), p.scene("T1"), p.chapter("C2"), p.chapter("C1"), 0));
            p.stack().push(new DeleteCardCommand(p.commands(), p.card("a"), p.scene("S1")));
        }
        QCOMPARE(refreshes.count(), 0);
    }
    QCOMPARE(refreshes.count(), 1);
    PlannerFixture::settle();
    const QList<SceneBox*> boxes = p.scenes_of("C1")->scene_boxes();
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes.first()->scene->name, QStringLiteral("T1"));
    // Its last scene left: only the add button stays under the heading.
    QVERIFY(p.scenes_of("C2"));
    QVERIFY(p.scenes_of("C2")->scene_boxes().isEmpty());
}

void tst_PlannerHost::failing_scope_still_refreshes()
{
    PlannerFixture& p = *planner_;
    const FullRefreshCounter refreshes;
    try {
        const auto scope = p.commands().planner_refresh().suspend_planner_refresh();
        p.commands().planner_refresh().refresh_planner();
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(refreshes.count(), 1);
    QVERIFY(!p.commands().planner_refresh().is_suspended());
    p.commands().planner_refresh().refresh_planner();
    QCOMPARE(refreshes.count(), 2);
}

void tst_PlannerHost::selection_mirrors_into_outliner()
{
    PlannerFixture& p = *planner_;
    QList<bool> guarded_changes;
    connect(p.window->outliner()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [&] { guarded_changes << p.host()._syncing_selection; });
    const QModelIndex before = p.window->outliner()->currentIndex();

    p.host().planner_set_single_selection(p.card("c"), PlannerLevel::Card);
    QCOMPARE(p.window->outliner()->currentIndex(), before);  // cards have no outliner row

    p.host().planner_set_single_selection(p.scene("S2"), PlannerLevel::Scene);
    QCOMPARE(OutlinerModel::object_at(p.window->outliner()->currentIndex()), OutlineObject(p.scene("S2")));
    QCOMPARE(guarded_changes, QList<bool>{true});
    QVERIFY(!p.host()._syncing_selection);
    QVERIFY(!p.window->components().writer.current_scene());  // the Writer keeps what it had

    p.host().planner_toggle_selection(p.chapter("C2"), PlannerLevel::Chapter);
    QCOMPARE(OutlinerModel::object_at(p.window->outliner()->currentIndex()), OutlineObject(p.chapter("C2")));
}

void tst_PlannerHost::full_refresh_prunes_selection()
{
    PlannerFixture& p = *planner_;
    p.host().planner_set_single_selection(p.card("a"), PlannerLevel::Card);
    p.host().planner_toggle_selection(p.card("p"), PlannerLevel::Card);
    p.stack().push(new DeleteCardsCommand(p.commands(), p.scene("S1")));
    p.commands().planner_refresh().refresh_planner();
    QCOMPARE(p.host().planner_selection_items(), QList<StoryObject>{p.card("p")});

    p.fixture.prompts.answers.enqueue(QMessageBox::Discard);
    p.window->session().new_project();
    QCOMPARE(p.project().books.first()->name, QStringLiteral("Book 1"));
    // Nothing of the old project stays selected; the new project's first scene, chosen in the
    // outliner, is mirrored into the planner.
    QCOMPARE(p.host().planner_selection_items(),
             QList<StoryObject>{StoryObject(p.project().get_flat_scenes().first())});
    QCOMPARE(p.host().planner_selection_level(), PlannerLevel::Scene);
}

void tst_PlannerHost::added_scene_is_named_in_place()
{
    PlannerFixture& p = *planner_;
    const std::shared_ptr<Scene> added = p.host().planner_add_scene_to_chapter(p.chapter("C2"), {}, true);
    QVERIFY(added);
    QCOMPARE(added->name, QStringLiteral("Untitled Scene"));
    QCOMPARE(p.stack().text(0), QStringLiteral("Insert Scene"));
    PlannerFixture::settle();  // the project and the board follow the outliner
    QVERIFY(p.scene_box("Untitled Scene") && !p.scene_box("Untitled Scene")->rename_editor());
    p.fixture.let_time_pass(std::chrono::milliseconds(100));  // the rename starts once the board shows the scene
    QVERIFY(p.scene_box("Untitled Scene") && p.scene_box("Untitled Scene")->rename_editor());
    QCOMPARE(p.scene_names("C2"), (QStringList{"T1", "Untitled Scene"}));
    QLineEdit* editor = p.scene_box("Untitled Scene")->rename_editor();
    QCOMPARE(editor->selectedText(), QStringLiteral("Untitled Scene"));

    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(p.scene_names("C2"), QStringList{"T1"});
}

void tst_PlannerHost::imported_book_rows_data()
{
    // Steps on the window's undo stack: "import NAME" (a book of 40 chapters, more than one turn
    // takes), "undo", "redo", and "settle" to let the deferred rows come in.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("books");
    QTest::newRow("import") << QStringList{"import I1", "settle"} << QStringList{"Saga", "I1"};
    QTest::newRow("import, undo") << QStringList{"import I1", "settle", "undo", "settle"} << QStringList{"Saga"};
    QTest::newRow("import, undo, redo") << QStringList{"import I1", "settle", "undo", "redo", "settle"}
                                        << QStringList{"Saga", "I1"};
    QTest::newRow("undo before the rows are in") << QStringList{"import I1", "undo", "settle"} << QStringList{"Saga"};
    QTest::newRow("two imports in one turn")
        << QStringList{"import I1", "import I2", "settle"} << QStringList{"Saga", "I1", "I2"};
    QTest::newRow("two imports, the later undone before its rows are in")
        << QStringList{"import I1", "import I2", "undo", "settle"} << QStringList{"Saga", "I1"};
}

void tst_PlannerHost::imported_book_rows()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, books);
    PlannerFixture& p = *planner_;
    FullRefreshCounter full_refreshes;
    for (const QString& step : std::as_const(steps)) {
        if (step.startsWith(QLatin1String("import ")))
            p.stack().push(new AddImportedBookCommand(p.commands(), imported_book(step.mid(7), 40), "Import"));
        else if (step == QLatin1String("undo"))
            p.stack().undo();
        else if (step == QLatin1String("redo"))
            p.stack().redo();
        else
            QTRY_VERIFY(p.flow()->findChildren<SlicedSteps*>().isEmpty());
        p.settle();
    }
    QStringList names;
    for (const auto& book : p.project().books)
        names.append(book->name);
    QCOMPARE(names, books);
    QCOMPARE(full_refreshes.count(), 0);
    const QStringList rows = flow_rows(*p.flow());

    p.commands().planner_refresh().refresh_planner();
    p.settle();
    QCOMPARE(rows, flow_rows(*p.flow()));
}

void tst_PlannerHost::large_board_fills_over_turns_data()
{
    // A book imported while the board still fills.
    QTest::addColumn<bool>("import_meanwhile");
    QTest::newRow("refresh") << false;
    QTest::newRow("refresh, then an import") << true;
}

void tst_PlannerHost::large_board_fills_over_turns()
{
    QFETCH(bool, import_meanwhile);
    PlannerFixture& p = *planner_;
    QVERIFY(refresh_with_a_large_book(p));
    // The first turn's rows are in, the book's later chapters come on later turns.
    QVERIFY(p.heading(p.chapter("C1")));
    QVERIFY(!p.heading(p.chapter("Big chapter 1000")));
    QTest::mouseClick(p.heading(p.chapter("C1")), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    QCOMPARE(p.host().planner_selection_items(), QList<StoryObject>{p.chapter("C1")});
    if (import_meanwhile)
        p.stack().push(new AddImportedBookCommand(p.commands(), imported_book("Late", 3), "Import"));

    QTRY_VERIFY_WITH_TIMEOUT(p.flow()->findChildren<SlicedSteps*>().isEmpty(), 120000);
    p.settle();
    QCOMPARE(flow_rows(*p.flow()), rows_of_story(p.project()));
    QCOMPARE(p.project().books.size(), import_meanwhile ? 3 : 2);
    QCOMPARE(p.host().planner_selection_items(), QList<StoryObject>{p.chapter("C1")});
}

void tst_PlannerHost::outliner_jump_waits_for_its_rows_data()
{
    // How the writer reaches the row: a click on it, or the arrow key from the row above.
    QTest::addColumn<bool>("by_key");
    QTest::newRow("click") << false;
    QTest::newRow("arrow key") << true;
}

void tst_PlannerHost::outliner_jump_waits_for_its_rows()
{
    QFETCH(bool, by_key);
    PlannerFixture& p = *planner_;
    QVERIFY(refresh_with_a_large_book(p));
    QVERIFY(!p.heading(p.chapter("Big chapter 900")));
    QTreeView& outliner = *p.window->outliner();
    const QString clicked = by_key ? QStringLiteral("Big chapter 899") : QStringLiteral("Big chapter 900");
    const QModelIndex row = outliner_row(*outliner.model(), {"Big", "Big part", clicked});
    QVERIFY(row.isValid());
    outliner.scrollTo(row);
    QTest::mouseClick(outliner.viewport(), Qt::LeftButton, {}, outliner.visualRect(row).center());
    if (by_key)
        QTest::keyClick(&outliner, Qt::Key_Down);
    QCOMPARE(outliner.currentIndex().data().toString(), QStringLiteral("Big chapter 900"));

    QTRY_VERIFY_WITH_TIMEOUT(p.flow()->findChildren<SlicedSteps*>().isEmpty(), 120000);
    p.settle();
    const QWidget& viewport = *p.host().tab()->timeline_scroll->viewport();
    const PlannerHeadingRow* heading = p.heading(p.chapter("Big chapter 900"));
    QVERIFY(heading);
    const QRect shown(heading->mapTo(&viewport, QPoint(0, 0)), heading->size());
    QVERIFY2(viewport.rect().contains(shown), qPrintable(QStringLiteral("heading at %1").arg(shown.y())));
}

TORVEL_TEST_MAIN(tst_PlannerHost)
#include "tst_planner_host.moc"
