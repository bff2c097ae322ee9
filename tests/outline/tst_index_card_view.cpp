// Objective: the index-card view edits the story at once through the outliner: adding,
// deleting and dragging cards keep the project, the outliner rows and the grid in step; titles
// rename rows, summaries are stored as typed; Tab walks the cards in reading order; the grid
// lays out in as many columns as fit and colours scene cards by status; structural changes from
// elsewhere reach the grid on the next turn of the event loop without rebuilding a field the user
// is in; a large grid builds its cards over several turns and ends as one built at once, whatever
// the user does meanwhile.
#include "model/pending_edits.h"
#include "outline/child_item_container.h"
#include "outline/drag_handle.h"
#include "outline/index_card_host.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "support/fake_outliner_host.h"
#include "support/manual_clock.h"
#include "support/story_builders.h"
#include "support/test_main.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

// The window as the index cards see it: a real outliner over the project, with the outliner
// stand-in's view and counters, the level labels, and a count of the dirty marks.
class FakeIndexCardHost : public IndexCardHost {
public:
    explicit FakeIndexCardHost(Project& project) : model(&project), outliner_host(model) {}

    OutlinerModel model;
    FakeOutlinerHost outliner_host;
    // Maps internal names to the labels shown to the user. A name with no entry is its own label,
    // so with an empty table "Scene" stays "Scene".
    QHash<QString, QString> labels;
    // Tests compare this with exact numbers, so an edit that marks the project twice fails as
    // surely as one that does not mark it.
    int project_changes = 0;
    PendingEdits pending;

    OutlinerModel& outliner_model() override { return model; }
    QTreeView* outliner_view() override { return &outliner_host.view; }
    QString get_structure_label(const QString& internal_name) const override
    {
        return labels.value(internal_name, internal_name);
    }
    void mark_project_changed() override { ++project_changes; }
    PendingEdits& pending_edits() override { return pending; }
};

namespace {

// Book "B" > act "Act" > chapter "C" with scenes A, B, C, and an empty chapter "Empty".
Project one_chapter_project()
{
    Project project;
    auto chapter = std::make_shared<Chapter>("C");
    for (const char* name : {"A", "B", "C"})
        chapter->scenes.append(std::make_shared<Scene>(name));
    auto act = std::make_shared<Act>("Act");
    act->chapters = {chapter, std::make_shared<Chapter>("Empty")};
    auto book = std::make_shared<Book>("B");
    book->acts = {act};
    project.books = {book};
    return project;
}

// A quarter of the width in, at mid height, in the grid's coordinates: a card at x 10 that is 200
// wide gives x 60 here and x 160 in right_half(). Both points are well away from the card's
// middle, where the side would be in doubt.
QPoint left_half(const QWidget* card) { return {card->x() + card->width() / 4, card->geometry().center().y()}; }
QPoint right_half(const QWidget* card) { return {card->x() + card->width() * 3 / 4, card->geometry().center().y()}; }

// A drag arriving over the grid: as in a real drag, the widget that accepts the enter event is
// the one that receives the moves and the drop. True when the grid accepted it.
bool enter_drag(QWidget* grid, const QPoint& point, const QMimeData* data)
{
    QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &enter);
    return enter.isAccepted();
}

// Time moves on by a few milliseconds at each reading: a grid building its cards in slices finds
// its share of the turn spent after a few cards, however fast the machine is.
class SteppingClock final : public Clock {
public:
    // The first reading gives 5, the second 10, and so on. The count is mutable because reading
    // the clock is a const call.
    qint64 monotonic_ms() const override { return elapsed_ms_ += 5; }

private:
    mutable qint64 elapsed_ms_ = 0;
};

// What the user does while the grid still builds its cards.
enum class MidBuild { waits, tabs_on, adds_elsewhere, opens_menu, saves, closes };

}  // namespace

// Lets the enum travel through a test data column, which stores its values as QVariant. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MidBuild)

class tst_IndexCardView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // init() and cleanup() run around every test function and, for one with data, around every
    // row, so no row sees the edits of another.
    void init();
    void cleanup();
    void refuses_objects_without_cards_data();
    void refuses_objects_without_cards();
    void shows_the_object_and_its_children();
    void add_and_delete_keep_the_story_in_step();
    void context_menu_adds_after_the_card_and_deletes_it();
    void empty_grid_offers_the_first_card();
    void card_title_renames_the_outliner_row_data();
    void card_title_renames_the_outliner_row();
    void header_title_and_summaries_are_written();
    void go_to_selects_the_outliner_row();
    void card_colours_data();
    void card_colours();
    void frame_shows_the_status_colour();
    void grid_columns_and_height_data();
    void grid_columns_and_height();
    void resizing_the_view_lays_the_grid_out_again();
    void tab_order_data();
    void tab_order();
    void tab_from_the_last_summary_adds_a_card();
    void drop_position_data();
    void drop_position();
    void drops_that_are_not_this_grids_cards_are_ignored();
    void drop_highlight_data();
    void drop_highlight();
    void structural_changes_reach_the_grid_at_once();
    void grid_built_in_slices_data();
    void grid_built_in_slices();

private:
    // Looked up afresh at each call, so it follows the new project that init() puts in place.
    std::shared_ptr<Chapter> chapter() const { return project_.books[0]->acts[0]->chapters[0]; }
    QStringList scene_names() const;
    QStringList outliner_rows() const;
    QStringList card_titles() const;
    // The project, the outliner and the grid list the same scenes in the same order.
    void verify_in_step(const QStringList& expected) const;
    // The card at this reading position now. Adding, moving or deleting cards shifts positions, so
    // a test that means one particular card has to keep its pointer instead of its index.
    ChildItemWidget* card(int index) const { return view_->items_container->item_widgets.at(index); }
    void show_view(int width);

    // The order of these three members matters: they are destroyed from the last to the first, so
    // the view goes before the host it points to, and the host before the project its model points
    // to.
    Project project_;
    std::unique_ptr<FakeIndexCardHost> host_;
    std::unique_ptr<IndexCardView> view_;
};

void tst_IndexCardView::initTestCase()
{
    // The card icons are found relative to the resource folder, as in the running program.
    QDir::setCurrent(qEnvironmentVariable("TORVEL_PROGRAM_DIR"));
}

void tst_IndexCardView::init()
{
    // Each step takes the result of the one before: the host's model reads the project, and the
    // view is built on the host. The old host is already gone here, so no model watches the
    // project being replaced.
    project_ = one_chapter_project();
    host_ = std::make_unique<FakeIndexCardHost>(project_);
    view_ = std::make_unique<IndexCardView>(host_.get(), chapter());
}

void tst_IndexCardView::cleanup()
{
    // The view holds a plain pointer to the host, so it must go first.
    view_.reset();
    host_.reset();
}

QStringList tst_IndexCardView::scene_names() const { return names_of(chapter()->scenes); }

// Reads the labels through the model's rows, as the outliner would, so a row left stale shows up
// even when the story itself is right.
QStringList tst_IndexCardView::outliner_rows() const
{
    const QModelIndex parent = host_->model._find_index(chapter());
    QStringList rows;
    for (int row = 0; row < host_->model.rowCount(parent); ++row)
        rows << host_->model.index(row, 0, parent).data().toString();
    return rows;
}

// Takes the text in the title fields and not the scenes' names, so a card that was not reloaded is
// noticed.
QStringList tst_IndexCardView::card_titles() const
{
    QStringList titles;
    for (const ChildItemWidget* card : view_->items_container->item_widgets)
        titles << card->title->text();
    return titles;
}

void tst_IndexCardView::verify_in_step(const QStringList& expected) const
{
    // These comparisons also establish that all three lists have the expected length, which the
    // indexing in the loops below relies on. A failed check returns from this helper only: the
    // test is marked as failed, but the calling function carries on.
    QCOMPARE(scene_names(), expected);
    QCOMPARE(outliner_rows(), expected);
    QCOMPARE(card_titles(), expected);
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY(same_object(card(i)->child_model, chapter()->scenes[i]));
    // Each card sits in its reading-order cell, and no card is left behind in a cell it held before.
    const ChildItemContainer& grid = *view_->items_container;
    if (expected.isEmpty())
        return;
    // The layout must hold exactly one item per card; a card listed twice or a removed one still
    // in the layout would raise the count.
    QCOMPARE(grid.grid->count(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        // Cells fill row by row: with three columns, card 4 belongs in row 1, column 1.
        const QLayoutItem* cell = grid.grid->itemAtPosition(i / grid.max_cols, i % grid.max_cols);
        QVERIFY(cell && cell->widget() == card(i));
    }
}

// A field reports focus only while its window is active, so tests that type or tab must wait for
// both exposure and activation. The width decides the number of columns: 1100 gives three, 760
// gives two.
void tst_IndexCardView::show_view(int width)
{
    view_->resize(width, 900);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
}

void tst_IndexCardView::refuses_objects_without_cards_data()
{
    QTest::addColumn<OutlineObject>("object");
    QTest::newRow("scene") << OutlineObject(std::make_shared<Scene>("S"));
    // An object that holds nothing must be refused in the same way as a scene, which has no
    // children to show.
    QTest::newRow("nothing") << OutlineObject();
}

void tst_IndexCardView::refuses_objects_without_cards()
{
    QFETCH(OutlineObject, object);
    // Reaching QFAIL means the constructor accepted the object. The message is compared in full,
    // so changing its wording in the view breaks this test.
    try {
        IndexCardView refused(host_.get(), object);
        QFAIL("the view was built");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid item type for IndexCardView"));
    }
}

void tst_IndexCardView::shows_the_object_and_its_children()
{
    // The summary and labels are set before a second view is built, because the one from init()
    // already took its texts from the story as it was.
    chapter()->summary = QStringLiteral("Storm night");
    host_->labels = {{"Chapter", "Part"}, {"Scene", "Beat"}};
    IndexCardView view(host_.get(), chapter());
    // Level and child type keep the internal names, the first in lower case, while the
    // placeholders below use the host's labels "Part" and "Beat".
    QCOMPARE(view.level, QStringLiteral("chapter"));
    QCOMPARE(view.child_type, QStringLiteral("Scene"));
    QCOMPARE(view.item_title->text(), QStringLiteral("C"));
    QCOMPARE(view.item_title->placeholderText(), QStringLiteral("Enter Part Title"));
    QCOMPARE(view.summary->toPlainText(), QStringLiteral("Storm night"));
    QCOMPARE(view.summary->placeholderText(), QStringLiteral("Part Summary (recommended max 150 words)"));
    QCOMPARE(view.items_container->item_widgets.size(), 3);
    const ChildItemWidget* first = view.items_container->item_widgets.first();
    QCOMPARE(first->title->placeholderText(), QStringLiteral("Beat Title"));
    QCOMPARE(first->content->placeholderText(), QStringLiteral("Beat summary (recommended max 150 words)"));
    // The tooltip says "scene" although the label is "Beat": it does not follow the host's labels.
    QCOMPARE(first->goto_button->toolTip(), QStringLiteral("Go to this scene in the outliner"));
    QCOMPARE(first->frame->objectName(), QStringLiteral("indexCardFrame"));
    QCOMPARE(first->frame->property("class").toString(), QStringLiteral("indexcards"));

    IndexCardView act_view(host_.get(), project_.books[0]->acts[0]);
    QCOMPARE(act_view.level, QStringLiteral("act"));
    QCOMPARE(act_view.child_type, QStringLiteral("Chapter"));
    // Both chapters get a card, including the one without scenes.
    QCOMPARE(act_view.items_container->item_widgets.size(), 2);
}

void tst_IndexCardView::add_and_delete_keep_the_story_in_step()
{
    ChildItemContainer* grid = view_->items_container;
    // Without an argument the new scene goes to the end.
    ChildItemWidget* added = grid->add_item();
    QVERIFY(added);
    verify_in_step({"A", "B", "C", "New Scene"});
    // The argument is the index of the card to insert after, so 0 puts the new scene second and
    // not first.
    QVERIFY(grid->add_item(0));
    verify_in_step({"A", "New Scene", "B", "C", "New Scene"});
    // The card added earlier moved from index 3 to 4 and must still stand for the same scene. Both
    // new scenes have the same name, so only object identity can tell them apart.
    QVERIFY(same_object(card(4)->child_model, added->child_model));

    // Holds on to the scene, so the outliner can still be asked for it after it has left the
    // story.
    const auto removed = chapter()->scenes[2];
    grid->remove_item(card(2));
    verify_in_step({"A", "New Scene", "C", "New Scene"});
    QVERIFY(!host_->model._find_index(removed).isValid());
    // Two additions and one deletion, each marked once.
    QCOMPARE(host_->project_changes, 3);
    // Immediate edits, not undo steps.
    QCOMPARE(host_->outliner_host.undo_stack().count(), 0);
}

void tst_IndexCardView::context_menu_adds_after_the_card_and_deletes_it()
{
    // The labels change after init() built the view, yet the menu and the new card's name must use
    // them, so they have to be read from the host at the time of use.
    host_->labels = {{"Scene", "Beat"}};
    show_view(1100);
    ChildItemContainer* grid = view_->items_container;

    // The point is in the grid's coordinates. The caller owns the menu, and its actions are
    // triggered without showing it.
    std::unique_ptr<QMenu> over_card(grid->create_context_menu(card(0)->geometry().center()));
    QStringList entries;
    for (const QAction* action : over_card->actions())
        entries << action->text();
    QCOMPARE(entries, QStringList({"Add Beat", "Delete Beat"}));
    over_card->actions().at(0)->trigger();
    verify_in_step({"A", "New Beat", "B", "C"});

    // B is card 2 by now, since the new scene took index 1.
    std::unique_ptr<QMenu> over_b(grid->create_context_menu(card(2)->geometry().center()));
    over_b->actions().at(1)->trigger();
    verify_in_step({"A", "New Beat", "C"});

    // Below the row of cards there is nothing to delete, so only the add entry is left, and it
    // appends.
    std::unique_ptr<QMenu> below(grid->create_context_menu(QPoint(5, grid->height() - 5)));
    QCOMPARE(below->actions().size(), 1);
    below->actions().at(0)->trigger();
    verify_in_step({"A", "New Beat", "C", "New Beat"});
}

void tst_IndexCardView::empty_grid_offers_the_first_card()
{
    const auto empty = project_.books[0]->acts[0]->chapters[1];
    // The replacement is fully built before the assignment destroys the old view, so for a moment
    // two views share the host.
    view_ = std::make_unique<IndexCardView>(host_.get(), empty);
    show_view(1100);
    ChildItemContainer* grid = view_->items_container;
    QVERIFY(grid->add_button->isVisible());
    // A grid without cards still keeps this height, which leaves room for the button.
    QCOMPARE(grid->minimumHeight(), 160);
    QTest::mouseClick(grid->add_button, Qt::LeftButton);
    QCOMPARE(empty->scenes.size(), 1);
    QCOMPARE(grid->item_widgets.size(), 1);
    QVERIFY(grid->add_button->isHidden());
    ChildItemWidget* first = grid->item_widgets.first();
    // Focus may arrive on a later turn of the event loop, so it is waited for. The name comes
    // selected so that typing replaces it.
    QTRY_VERIFY(first->title->hasFocus());
    QCOMPARE(first->title->selectedText(), QStringLiteral("New Scene"));
}

void tst_IndexCardView::card_title_renames_the_outliner_row_data()
{
    QTest::addColumn<bool>("leave_the_card");
    QTest::newRow("Return: still in the card") << false;
    QTest::newRow("focus leaves the card") << true;
}

void tst_IndexCardView::card_title_renames_the_outliner_row()
{
    QFETCH(bool, leave_the_card);
    show_view(1100);
    LimitedLineEdit* title = card(1)->title;
    title->setFocus();
    // With the old name selected, the typed text replaces it instead of being added to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Shipwreck"));
    QCOMPARE(chapter()->scenes[1]->name, QStringLiteral("B"));  // not before the edit is finished
    if (leave_the_card)
        view_->summary->setFocus();
    else
        QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(chapter()->scenes[1]->name, QStringLiteral("Shipwreck"));
    QCOMPARE(outliner_rows(), QStringList({"A", "Shipwreck", "C"}));
    // However the edit is finished, the rename marks the project once.
    QCOMPARE(host_->project_changes, 1);
    // Leaving the card refreshes the planner at once; staying in it does not.
    QCOMPARE(host_->model.refresh_timer.isActive(), leave_the_card);
    // The timer has only just been started, so the counter is polled until it fires.
    if (leave_the_card)
        QTRY_COMPARE(host_->outliner_host.planner_refreshes, 1);
}

void tst_IndexCardView::header_title_and_summaries_are_written()
{
    show_view(1100);
    view_->item_title->setFocus();
    view_->item_title->selectAll();
    QTest::keyClicks(view_->item_title, QStringLiteral("Landfall"));
    QTest::keyClick(view_->item_title, Qt::Key_Return);
    QCOMPARE(chapter()->name, QStringLiteral("Landfall"));
    // The object on the header has a row of its own in the outliner, and that row must follow the
    // new title as the cards' rows do.
    QCOMPARE(host_->model._find_index(chapter()).data().toString(), QStringLiteral("Landfall"));

    QTest::keyClicks(view_->summary, QStringLiteral("They land."));
    QCOMPARE(chapter()->summary, QStringLiteral("They land."));
    QTest::keyClicks(card(2)->content, QStringLiteral("Dawn"));
    QCOMPARE(chapter()->scenes[2]->summary, QStringLiteral("Dawn"));
    // One rename and a change per typed character.
    QCOMPARE(host_->project_changes, 1 + 10 + 4);
    const int changes = host_->project_changes;
    // Reloading the same texts from the story is not an edit.
    view_->summary->clearFocus();
    // With the focus out of both summaries, neither counts as the field the user is in when the
    // refresh runs.
    card(2)->content->clearFocus();
    view_->_refresh_from_model(false);
    QCOMPARE(host_->project_changes, changes);
}

void tst_IndexCardView::go_to_selects_the_outliner_row()
{
    QTest::mouseClick(card(2)->goto_button, Qt::LeftButton);
    QTreeView& outliner = host_->outliner_host.view;
    // A tree view keeps its current row and its selection apart. Both must move to the scene, and
    // the selection must hold that row alone.
    QCOMPARE(outliner.currentIndex(), host_->model._find_index(chapter()->scenes[2]));
    QCOMPARE(outliner.selectionModel()->selectedRows(), QModelIndexList({outliner.currentIndex()}));
}

void tst_IndexCardView::card_colours_data()
{
    QTest::addColumn<OutlineObject>("child");
    QTest::addColumn<QString>("colour");
    // The status is recorded for version 2 in every scene made here; the second argument says
    // which version is current, and so whether that status applies.
    const auto scene_in = [](const QString& status, int current_version) {
        auto scene = std::make_shared<Scene>("S");
        scene->version_statuses[2] = status;
        scene->current_version = current_version;
        return OutlineObject(scene);
    };
    QTest::newRow("idea") << scene_in("Idea", 2) << "#c2dee4";
    QTest::newRow("draft") << scene_in("Draft", 2) << "#f6d9af";
    QTest::newRow("revision") << scene_in("Revision", 2) << "#bed6b4";
    QTest::newRow("final") << scene_in("Final", 2) << "#ffffff";
    // Version 2 is a draft, but version 1 is current, so the draft colour must not show.
    QTest::newRow("status of another version") << scene_in("Draft", 1) << "#ffffff";
    QTest::newRow("unknown status") << scene_in("Someday", 2) << "#ffffff";
    // A current version with no recorded status falls back to white without failing.
    QTest::newRow("no such version") << scene_in("Draft", 7) << "#ffffff";
    // Acts and chapters are not coloured by status and get the same white as a final scene.
    QTest::newRow("act") << OutlineObject(std::make_shared<Act>("A")) << "#ffffff";
    QTest::newRow("chapter") << OutlineObject(std::make_shared<Chapter>("C")) << "#ffffff";
}

void tst_IndexCardView::card_colours()
{
    QFETCH(OutlineObject, child);
    QFETCH(QString, colour);
    QCOMPARE(index_card_background(child).name(), colour);
}

void tst_IndexCardView::frame_shows_the_status_colour()
{
    // The scene's current version is left as created; the draft colour found below shows that
    // version 1 is the one in use.
    chapter()->scenes[0]->version_statuses[1] = QStringLiteral("Draft");
    view_->items_container->populate_widgets();  // colours are re-applied on every layout
    show_view(1100);
    const QImage image = card(0)->frame->grab().toImage();
    // The point lies near the lower edge, where the frame's own background shows. It is worked out
    // from the image's size because a grab can have more pixels than the widget has units.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 4).name(), QStringLiteral("#f6d9af"));
    const QImage final_card = card(1)->frame->grab().toImage();
    QCOMPARE(final_card.pixelColor(final_card.width() / 2, final_card.height() - 4).name(), QStringLiteral("#ffffff"));
}

void tst_IndexCardView::grid_columns_and_height_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("minimum_height");
    // Five cards in two columns need three rows. One row asks for 365, and each further row adds
    // 285: 365 + 2 * 285 = 935. The narrow case below has two cards in one column, hence 365 + 285
    // = 650.
    QTest::newRow("660 wide, 5 cards") << 660 << 5 << 2 << 935;
    QTest::newRow("one column when narrow") << 200 << 2 << 1 << 650;
    QTest::newRow("three columns, one row") << 1000 << 3 << 3 << 365;
    // The column count comes from the width alone, so it is three even with nothing to place.
    QTest::newRow("no cards") << 1000 << 0 << 3 << 160;
}

void tst_IndexCardView::grid_columns_and_height()
{
    QFETCH(int, width);
    QFETCH(int, cards);
    QFETCH(int, columns);
    QFETCH(int, minimum_height);
    // The story is changed behind the outliner's back. That is enough here, because only the
    // layout of a grid built afterwards is examined.
    chapter()->scenes.clear();
    for (int i = 0; i < cards; ++i)
        chapter()->scenes.append(std::make_shared<Scene>(QString::number(i)));
    ChildItemContainer grid(*host_, chapter());
    grid.populate_widgets();
    grid.resize(width, 2000);
    // A widget that is not shown gets no resize event yet, so the layout has to be asked for
    // directly.
    grid._update_layout();
    QCOMPARE(grid.max_cols, columns);
    QCOMPARE(grid.minimumHeight(), minimum_height);
    // Tests the button's own hidden flag: isVisible() would be false in every row, because the
    // grid itself is not shown.
    QCOMPARE(grid.add_button->isHidden(), cards > 0);
    for (int i = 0; i < cards; ++i) {
        // With two columns, card 3 lands in row 1, column 1.
        QCOMPARE(grid.item_widgets[i]->grid_row, i / columns);
        QCOMPARE(grid.item_widgets[i]->grid_column, i % columns);
    }
}

void tst_IndexCardView::resizing_the_view_lays_the_grid_out_again()
{
    show_view(1100);
    QCOMPARE(view_->items_container->max_cols, 3);
    view_->resize(760, 900);
    // The new layout may follow the resize on a later turn of the event loop, so the column count
    // is polled. Two columns then push the third card into the second row.
    QTRY_COMPARE(view_->items_container->max_cols, 2);
    QCOMPARE(card(2)->grid_row, 1);
}

void tst_IndexCardView::tab_order_data()
{
    QTest::addColumn<int>("from_card");
    QTest::addColumn<bool>("from_title");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("to_card");
    QTest::addColumn<bool>("to_title");

    QTest::newRow("title to its summary") << 0 << true << false << 0 << false;
    QTest::newRow("summary to the next title") << 0 << false << false << 1 << true;
    QTest::newRow("back from a summary to its title") << 1 << false << true << 1 << true;
    QTest::newRow("back from a title to the previous summary") << 1 << true << true << 0 << false;
    // There is no field before the first title, so the focus must stay put and not wrap round to
    // the last card.
    QTest::newRow("back from the first title stays") << 0 << true << true << 0 << true;
}

void tst_IndexCardView::tab_order()
{
    QFETCH(int, from_card);
    QFETCH(bool, from_title);
    QFETCH(bool, backward);
    QFETCH(int, to_card);
    QFETCH(bool, to_title);
    show_view(1100);
    // Gives the first summary 13 characters, so a caret placed at its end (13) can be told from
    // one left at the start (0).
    card(0)->content->setPlainText(QStringLiteral("first summary"));
    QWidget* from = from_title ? static_cast<QWidget*>(card(from_card)->title) : card(from_card)->content;
    from->setFocus();
    // Shift with Tab reaches a widget as the Backtab key with the Shift modifier, so both are
    // sent.
    QTest::keyClick(from, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    ChildItemWidget* target = card(to_card);
    const bool stays = to_card == from_card && to_title == from_title;
    if (stays) {
        QVERIFY(from->hasFocus());
    } else if (to_title) {
        QVERIFY(target->title->hasFocus());
        // Arriving in a title selects all of it, ready to be replaced; arriving in a summary puts
        // the caret at the end, ready to go on.
        QCOMPARE(target->title->selectedText(), target->title->text());
    } else {
        QVERIFY(target->content->hasFocus());
        QCOMPARE(target->content->textCursor().position(), int(target->content->toPlainText().size()));
    }
    // Tab moves between fields; it never types into them.
    QVERIFY(!card(0)->content->toPlainText().contains(u'\t'));
    // None of these moves starts from the last summary, so no card may be added.
    QCOMPARE(view_->items_container->item_widgets.size(), 3);
}

void tst_IndexCardView::tab_from_the_last_summary_adds_a_card()
{
    show_view(1100);
    card(2)->content->setFocus();
    QTest::keyClick(card(2)->content, Qt::Key_Tab);
    // The new scene is in the project, the outliner and the grid as soon as the key press returns;
    // only the focus is waited for.
    verify_in_step({"A", "B", "C", "New Scene"});
    QTRY_VERIFY(card(3)->title->hasFocus());
    QCOMPARE(card(3)->title->selectedText(), QStringLiteral("New Scene"));
}

void tst_IndexCardView::drop_position_data()
{
    // "where" holds a kind of place and, except for "far", the index of the card it refers to
    // before the move.
    QTest::addColumn<int>("dragged");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("order");

    // The left half of C means the slot before it, index 2. Taking A out first shifts C to index
    // 1, so A has to go in at 1 and not at 2, which would put it last.
    QTest::newRow("A onto the left half of C") << 0 << "left of 2" << QStringList{"B", "A", "C"};
    // The right half of A is the slot B already fills, so nothing moves.
    QTest::newRow("B onto the right half of A, just before it") << 1 << "right of 0" << QStringList{"A", "B", "C"};
    QTest::newRow("B onto its own left half") << 1 << "left of 1" << QStringList{"A", "B", "C"};
    QTest::newRow("B onto its own right half") << 1 << "right of 1" << QStringList{"A", "B", "C"};
    QTest::newRow("C onto the left half of A") << 2 << "left of 0" << QStringList{"C", "A", "B"};
    QTest::newRow("A onto the right half of C") << 0 << "right of 2" << QStringList{"B", "C", "A"};
    // A point five pixels beyond a card's right edge lies on no card and counts as that card's
    // right side.
    QTest::newRow("C into the gap after A finds A") << 2 << "gap 0" << QStringList{"A", "C", "B"};
    QTest::newRow("A far from every card goes last") << 0 << "far" << QStringList{"B", "C", "A"};
}

void tst_IndexCardView::drop_position()
{
    QFETCH(int, dragged);
    QFETCH(QString, where);
    QFETCH(QStringList, order);
    show_view(1100);
    ChildItemContainer* grid = view_->items_container;
    // The expected orders assume that all three cards stand in one row.
    QCOMPARE(grid->max_cols, 3);
    const QStringList words = where.split(u' ');
    QPoint point;
    if (words[0] == QLatin1String("far")) {
        point = QPoint(grid->width() - 5, grid->height() - 5);
    } else {
        const ChildItemWidget* target = card(words.last().toInt());
        point = words[0] == QLatin1String("left") ? left_half(target)
                : words[0] == QLatin1String("right")
                    ? right_half(target)
                    : QPoint(target->geometry().right() + 5, target->geometry().center().y());
    }
    // No drag runs here to take over the data, so the test owns it, and it must outlive both
    // events below.
    std::unique_ptr<QMimeData> data(child_item_drag_data(card(dragged)));
    QVERIFY(enter_drag(grid, point, data.get()));
    QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &drop);
    // The drop is accepted even where the order stays the same: the card is this grid's own, and
    // being already in place is not a refusal.
    QVERIFY(drop.isAccepted());
    verify_in_step(order);
    // A card dropped back on its own place leaves the project alone, without even a resync.
    const bool moved = order != QStringList({"A", "B", "C"});
    QCOMPARE(host_->project_changes, moved ? 1 : 0);
    QCOMPARE(host_->outliner_host.syncs, moved ? 1 : 0);
}

void tst_IndexCardView::drops_that_are_not_this_grids_cards_are_ignored()
{
    show_view(1100);
    ChildItemContainer* grid = view_->items_container;
    // Its cards stand for chapters. The data dragged from them has the right form but belongs to
    // another grid.
    IndexCardView other(host_.get(), project_.books[0]->acts[0]);
    for (QMimeData* data : {child_item_drag_data(other.items_container->item_widgets.first()), new QMimeData}) {
        // Only data that arrives without text gets some, so the second case is a plain text drag.
        if (!data->hasText())
            data->setText(QStringLiteral("not a card"));
        // Entering with any text is accepted; whether the text names one of this grid's cards is
        // decided at the drop.
        QVERIFY(enter_drag(grid, left_half(card(0)), data));
        QDropEvent drop(left_half(card(0)), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &drop);
        QVERIFY(!drop.isAccepted());
        // Events do not own the data they carry, so each round deletes its own.
        delete data;
    }
    verify_in_step({"A", "B", "C"});
}

void tst_IndexCardView::drop_highlight_data()
{
    // 1100 puts the three cards in one row; at 760 card 2 starts a second row, which gives the
    // row-break cases.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("highlight");

    QTest::newRow("before the first card") << 1100 << "left of 0"
                                           << "0 left";
    QTest::newRow("after the last card") << 1100 << "right of 2"
                                         << "2 right";
    // A drop here lands between two cards side by side, so both facing edges light up, from
    // whichever side the pointer comes.
    QTest::newRow("gap between neighbours") << 1100 << "right of 0"
                                            << "0 right, 1 left";
    QTest::newRow("same gap from the other side") << 1100 << "left of 1"
                                                  << "0 right, 1 left";
    // The slot after card 1 is also the slot before card 2, but they are in different rows, so
    // only the card under the pointer is marked.
    QTest::newRow("gap across a row break") << 760 << "right of 1"
                                            << "1 right";
    QTest::newRow("row break from the next row") << 760 << "left of 2"
                                                 << "2 left";
    QTest::newRow("nowhere near a card") << 1100 << "far"
                                         << "";
}

void tst_IndexCardView::drop_highlight()
{
    QFETCH(int, width);
    QFETCH(QString, where);
    QFETCH(QString, highlight);
    show_view(width);
    ChildItemContainer* grid = view_->items_container;
    const QStringList words = where.split(u' ');
    const QPoint point = words[0] == QLatin1String("far")    ? QPoint(grid->width() - 5, grid->height() - 5)
                         : words[0] == QLatin1String("left") ? left_half(card(words.last().toInt()))
                                                             : right_half(card(words.last().toInt()));
    QMimeData data;
    data.setText(QStringLiteral("any text"));
    QVERIFY(enter_drag(grid, point, &data));
    QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::MoveAction);
    QStringList shown;
    // Turns each marked card and edge into text such as "0 right". The order in the list counts as
    // well: the left neighbour comes first.
    for (const auto& [card, edge] : grid->highlighted)
        shown << QStringLiteral("%1 %2")
                     .arg(grid->item_widgets.indexOf(card.data()))
                     .arg(edge == DropEdge::left ? "left" : "right");
    QCOMPARE(shown.join(QStringLiteral(", ")), highlight);
    // The row far from every card marks nothing, so it has no frame to look at.
    if (!grid->highlighted.isEmpty())
        QVERIFY(grid->highlighted.first().first->frame->styleSheet().contains(QStringLiteral("3px dashed #439274")));

    // Leaving has to undo both halves of the highlight, the list and the dashed border on each
    // frame, or a border would stay behind after the drag.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(grid, &leave);
    QVERIFY(grid->highlighted.isEmpty());
    for (const ChildItemWidget* each : grid->item_widgets)
        QVERIFY(!each->frame->styleSheet().contains(QStringLiteral("dashed")));
}

void tst_IndexCardView::structural_changes_reach_the_grid_at_once()
{
    // The clock stands still: nothing the grid does may wait for time to pass.
    ManualClock::install();
    // Runs on every way out, including the early return of a failed check, so the stopped clock
    // does not leak into later tests.
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    show_view(1100);
    // Kept as a pointer because B's index changes below, and the test is about this very widget
    // surviving.
    ChildItemWidget* typing_in = card(1);
    typing_in->content->setFocus();
    QTest::keyClicks(typing_in->content, QStringLiteral("half a thought"));

    // Elsewhere: a scene is added and the chapter's scenes are reversed.
    auto arrival = std::make_shared<Scene>("D");
    host_->model.add_child(chapter(), arrival);
    QList<OutlineObject> reversed;
    for (const auto& scene : chapter()->scenes)
        reversed.prepend(scene);
    // Both changes are made before the event loop turns again, so the grid has to catch up with an
    // addition and a reordering together.
    host_->model.reorder_children(chapter(), reversed);

    // Polling lets the event loop turn, and the grid takes up the changes there.
    QTRY_COMPARE(card_titles(), QStringList({"D", "C", "B", "A"}));
    verify_in_step({"D", "C", "B", "A"});
    // The card the user was in is the same widget, text, caret and all.
    QCOMPARE(card(2), typing_in);
    QCOMPARE(typing_in->content->toPlainText(), QStringLiteral("half a thought"));
    QVERIFY(typing_in->content->hasFocus());
    QCOMPARE(typing_in->content->textCursor().position(), int(QStringLiteral("half a thought").size()));
}

void tst_IndexCardView::grid_built_in_slices_data()
{
    QTest::addColumn<MidBuild>("meanwhile");
    QTest::newRow("waits") << MidBuild::waits;
    QTest::newRow("tabs on from the last card built") << MidBuild::tabs_on;
    QTest::newRow("a scene added elsewhere") << MidBuild::adds_elsewhere;
    QTest::newRow("context menu opened") << MidBuild::opens_menu;
    QTest::newRow("title typed, then saved") << MidBuild::saves;
    QTest::newRow("view closed") << MidBuild::closes;
}

void tst_IndexCardView::grid_built_in_slices()
{
    QFETCH(MidBuild, meanwhile);
    // Has to be in place before the view is built, since the first slice of cards already reads
    // the clock.
    install_clock(std::make_unique<SteppingClock>());
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    QStringList expected = scene_names();
    // Adds "Extra 1" to "Extra 21" to the three scenes that are there, 24 in all, enough for the
    // build to be cut off part way.
    for (int number = 1; expected.size() < 24; ++number) {
        chapter()->scenes.append(std::make_shared<Scene>(QStringLiteral("Extra %1").arg(number)));
        expected.append(chapter()->scenes.last()->name);
    }
    // The scenes were appended straight to the story, so the outliner's rows must be rebuilt
    // before they can match.
    host_->model.build_tree();
    view_ = std::make_unique<IndexCardView>(host_.get(), chapter());
    show_view(1100);
    ChildItemContainer* grid = view_->items_container;
    QVERIFY(grid->is_populating());
    const qsizetype built = grid->item_widgets.size();
    // The cases below need at least one card to act on and at least one still to come.
    QVERIFY(built > 0 && built < expected.size());
    const int height_while_building = grid->minimumHeight();

    switch (meanwhile) {
    case MidBuild::waits:
        break;
    case MidBuild::tabs_on:
        // Tab from the last summary built goes on to the next scene's card, adding none.
        grid->focus_next_field(card(int(built) - 1), CardField::summary, false);
        // Asking for the field after the last built card finishes the whole build within the call;
        // the next card then exists and can take the focus.
        QVERIFY(!grid->is_populating());
        QTRY_VERIFY(card(int(built))->title->hasFocus());
        break;
    case MidBuild::adds_elsewhere:
        // The new scene must get one card, neither missed by the slices still to run nor built a
        // second time by the update.
        host_->model.add_child(chapter(), std::make_shared<Scene>("Late"));
        expected.append(QStringLiteral("Late"));
        break;
    case MidBuild::opens_menu: {
        // "Add" after the first card inserts right after it, counted among every scene.
        std::unique_ptr<QMenu> menu(grid->create_context_menu(card(0)->geometry().center()));
        menu->actions().first()->trigger();
        // With "New Scene" at index 1, the scenes not yet built all move one place on. Placing it
        // by the built cards alone could put it elsewhere.
        expected.insert(1, QStringLiteral("New Scene"));
        break;
    }
    case MidBuild::saves:
        // A save stores the title typed on a built card while the rest are still to come.
        card(0)->title->setFocus();
        card(0)->title->selectAll();
        QTest::keyClicks(card(0)->title, QStringLiteral("Typed"));
        // The title was typed without Return and still has the focus, so this call is what carries
        // it into the story.
        host_->pending.store_all();
        expected[0] = QStringLiteral("Typed");
        QCOMPARE(scene_names(), expected);
        break;
    case MidBuild::closes:
        // Closing part way leaves later slices without a grid. The two calls that follow give
        // leftover work a chance to run, so that a slice touching the deleted view would show up.
        view_.reset();
        QCoreApplication::processEvents();
        // processEvents() does not carry out deferred deletions posted outside a running event
        // loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(scene_names(), expected);
        // The grid pointer dangles from here on, so the common checks below must be skipped.
        return;
    }
    QTRY_VERIFY(!grid->is_populating());
    verify_in_step(expected);
    // Looks through the grid's children and not its own list of cards, so a duplicate or orphaned
    // card is counted too.
    QCOMPARE(grid->findChildren<ChildItemWidget*>().size(), expected.size());
    // The grid took the room of every card from the start, so the scroll range never jumped.
    if (meanwhile == MidBuild::waits)
        QCOMPARE(grid->minimumHeight(), height_while_building);
}

TORVEL_TEST_MAIN(tst_IndexCardView)
#include "tst_index_card_view.moc"
