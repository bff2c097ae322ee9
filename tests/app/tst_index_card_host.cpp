// Objective: the window serves the index-card view the Writer shows in its editor area: it finds
// outliner rows for the cards, shows children added with Add Items at once, follows every other
// edit of the children made elsewhere (and its undo) on the next turn of the event loop, shows the
// outliner row clicked even when that row was already current, and a card's edits make the
// project unsaved in the window's title.
#include "app/main_window.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "model/structure_commands.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/planner_host.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QSplitter>
#include <QUndoStack>
#include <QtTest>

namespace {

// What the writer does to the shown object's children outside the cards.
enum class ChildEdit {
    add_child,           // the outliner row's context menu: Add <child level>
    delete_first,        // the outliner row's context menu: Delete
    move_last_to_front,  // the planner board's drop of the last scene on the first slot
    rename_first,        // the outliner's own editor
};

// The story level the Writer shows index cards for.
enum class ShownLevel { book, act, chapter };

}  // namespace

Q_DECLARE_METATYPE(ChildEdit)
Q_DECLARE_METATYPE(ShownLevel)

class tst_IndexCardHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outliner_rows_of_objects();
    void add_items_shows_the_new_cards();
    void cards_follow_edits_made_elsewhere_data();
    void cards_follow_edits_made_elsewhere();
    void clicking_the_current_row_shows_it_data();
    void clicking_the_current_row_shows_it();
    void card_edits_mark_the_project_changed();

private:
    std::shared_ptr<Book> book() const { return window_->session().project().books[0]; }
    std::shared_ptr<Chapter> chapter() const { return book()->acts[0]->chapters[0]; }
    OutlineObject object_at(ShownLevel level) const;
    // The view as the Writer shows it: in the editor area, its object the outliner's current row.
    IndexCardView* show_cards(const OutlineObject& object);
    void make_current(const OutlineObject& object);
    void edit_children(ChildEdit edit, const OutlineObject& parent);
    void click_outliner_row(const OutlineObject& object);
    // The posted steps of the edits run; the clock stands still, so nothing that waits for time does.
    static void next_turns();

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_IndexCardHost::initTestCase() { configure_test_core_keys(); }

void tst_IndexCardHost::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    // Book 1 > Act 1 > Chapter 1 (Scene 1, Scene 2), Chapter 2 (Scene 1)
    window_->session().new_project();
    window_->resize(1400, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_IndexCardHost::cleanup()
{
    window_.reset();
    fixture_.reset();
}

OutlineObject tst_IndexCardHost::object_at(ShownLevel level) const
{
    switch (level) {
    case ShownLevel::book:
        return book();
    case ShownLevel::act:
        return book()->acts[0];
    case ShownLevel::chapter:
        break;
    }
    return chapter();
}

void tst_IndexCardHost::next_turns()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

void tst_IndexCardHost::edit_children(ChildEdit edit, const OutlineObject& parent)
{
    OutlinerModel& model = window_->context().outliner_model();
    OutlineEditor& editor = window_->components().outline_editor;
    const QModelIndex parent_row = model._find_index(parent);
    switch (edit) {
    case ChildEdit::add_child:
        fixture_->prompts.file_names.enqueue(QStringLiteral("Storm"));
        editor.add_child(parent_row);
        break;
    case ChildEdit::delete_first:
        editor.delete_item(model.index(0, 0, parent_row));
        break;
    case ChildEdit::move_last_to_front: {
        const auto shown = std::get<std::shared_ptr<Chapter>>(parent);
        window_->session().undo_stack().push(
            new MoveSceneCommand(window_->components().planner.commands(), shown->scenes.last(), shown, shown, 0));
        break;
    }
    case ChildEdit::rename_first:
        model.setData(model.index(0, 0, parent_row), QStringLiteral("Storm"));
        break;
    }
}

void tst_IndexCardHost::click_outliner_row(const OutlineObject& object)
{
    OutlinerTreeView* outliner = window_->outliner();
    const QModelIndex row = window_->context().outliner_model()._find_index(object);
    outliner->scrollTo(row);
    QTest::mouseClick(outliner->viewport(), Qt::LeftButton, Qt::NoModifier, outliner->visualRect(row).center());
}

void tst_IndexCardHost::make_current(const OutlineObject& object)
{
    window_->outliner()->selectionModel()->setCurrentIndex(window_->context().outliner_model()._find_index(object),
                                                           QItemSelectionModel::ClearAndSelect);
}

// Choosing a book, act or chapter in the outliner shows its cards in the Writer.
IndexCardView* tst_IndexCardHost::show_cards(const OutlineObject& object)
{
    make_current(object);
    return window_->components().writer.shown_index_card_view();
}

void tst_IndexCardHost::outliner_rows_of_objects()
{
    const auto scene = chapter()->scenes[1];
    const QModelIndex row = window_->context().outliner_model()._find_index(scene);
    QVERIFY(row.isValid());
    QCOMPARE(row.column(), 0);
    QVERIFY(same_object(OutlinerModel::object_at(row), scene));
    QVERIFY(!window_->context().outliner_model()._find_index(std::make_shared<Scene>("elsewhere")).isValid());
}

void tst_IndexCardHost::add_items_shows_the_new_cards()
{
    IndexCardView* view = show_cards(chapter());
    fixture_->prompts.file_names.enqueue(QStringLiteral("Storm\nHarbour"));
    window_->components().outline_editor.add_items();
    QCoreApplication::processEvents();
    QStringList titles;
    for (const ChildItemWidget* card : view->items_container->item_widgets)
        titles << card->title->text();
    QCOMPARE(titles, QStringList({"Scene 1", "Scene 2", "Storm", "Harbour"}));
}

void tst_IndexCardHost::cards_follow_edits_made_elsewhere_data()
{
    QTest::addColumn<ShownLevel>("shown");
    QTest::addColumn<ChildEdit>("edit");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("act added to the book")
        << ShownLevel::book << ChildEdit::add_child << QStringList{"Act 1"} << QStringList{"Act 1", "Storm"};
    QTest::newRow("chapter added to the act")
        << ShownLevel::act << ChildEdit::add_child << QStringList{"Chapter 1", "Chapter 2"}
        << QStringList{"Chapter 1", "Chapter 2", "Storm"};
    QTest::newRow("scene deleted") << ShownLevel::chapter << ChildEdit::delete_first
                                   << QStringList{"Scene 1", "Scene 2"} << QStringList{"Scene 2"};
    QTest::newRow("scene moved to the front") << ShownLevel::chapter << ChildEdit::move_last_to_front
                                              << QStringList{"Scene 1", "Scene 2"} << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("scene renamed") << ShownLevel::chapter << ChildEdit::rename_first
                                   << QStringList{"Scene 1", "Scene 2"} << QStringList{"Storm", "Scene 2"};
}

void tst_IndexCardHost::cards_follow_edits_made_elsewhere()
{
    QFETCH(ShownLevel, shown);
    QFETCH(ChildEdit, edit);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const OutlineObject parent = object_at(shown);
    IndexCardView* view = show_cards(parent);
    QVERIFY(view);
    const auto cards_in_step = [&](const QStringList& expected) {
        QStringList titles;
        QList<OutlineObject> shown_children;
        for (const ChildItemWidget* card : view->items_container->item_widgets) {
            titles << card->title->text();
            shown_children << card->child_model;
        }
        QCOMPARE(titles, expected);
        QCOMPARE(shown_children, outline_children(parent));
    };
    cards_in_step(before);
    if (QTest::currentTestFailed())
        return;

    edit_children(edit, parent);
    next_turns();
    cards_in_step(after);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(window_->components().writer.shown_index_card_view(), view);

    window_->session().undo_stack().undo();
    next_turns();
    cards_in_step(before);
}

void tst_IndexCardHost::clicking_the_current_row_shows_it_data()
{
    QTest::addColumn<bool>("scene_clicked");
    QTest::newRow("a scene, while the book's cards show") << true;
    QTest::newRow("a chapter, while a scene shows") << false;
}

void tst_IndexCardHost::clicking_the_current_row_shows_it()
{
    QFETCH(bool, scene_clicked);
    WriterController& writer = window_->components().writer;
    const std::shared_ptr<Scene> scene = chapter()->scenes[1];
    make_current(scene_clicked ? OutlineObject(book()) : OutlineObject(scene));
    // The planner makes the row current; the Writer leaves it for later and shows what it showed.
    const OutlineObject clicked = scene_clicked ? OutlineObject(scene) : OutlineObject(chapter());
    window_->components().planner.planner_set_single_selection(
        scene_clicked ? StoryObject(scene) : StoryObject(chapter()),
        scene_clicked ? PlannerLevel::Scene : PlannerLevel::Chapter);
    QVERIFY(same_object(OutlinerModel::object_at(window_->outliner()->currentIndex()), clicked));
    QCOMPARE(writer.shown_index_card_view() != nullptr, scene_clicked);

    click_outliner_row(clicked);
    IndexCardView* cards = writer.shown_index_card_view();
    if (scene_clicked) {
        QVERIFY(!cards);
        QCOMPARE(writer.current_scene(), scene);
    } else {
        QVERIFY(cards && same_object(cards->item_model, clicked));
        QVERIFY(!writer.current_scene());
    }

    // Clicked again, the row shown stays as it is.
    cards = writer.shown_index_card_view();
    click_outliner_row(clicked);
    QCOMPARE(writer.shown_index_card_view(), cards);
}

void tst_IndexCardHost::card_edits_mark_the_project_changed()
{
    IndexCardView* view = show_cards(chapter());
    QVERIFY(!window_->session()._is_project_dirty());
    QTest::keyClicks(view->items_container->item_widgets[1]->content, QStringLiteral("Rain"));
    QCOMPARE(chapter()->scenes[1]->summary, QStringLiteral("Rain"));
    QVERIFY(window_->session()._is_project_dirty());
    QVERIFY(window_->windowTitle().endsWith(QStringLiteral(" *")));

    window_->session()._mark_project_clean();
    view->items_container->add_item();
    QCOMPARE(chapter()->scenes.size(), 3);
    QVERIFY(window_->session()._is_project_dirty());
}

TORVEL_TEST_MAIN(tst_IndexCardHost)
#include "tst_index_card_host.moc"
