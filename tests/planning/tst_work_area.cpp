// Objective: the work area does what a writer asks of it — a box dragged onto the board lands in
// a new column or under a box as the bar shows (also while a filter hides boxes) and one undo puts
// every box and stack flag back, cards dropped on free space join the loose cards, boxes are added,
// renamed and deleted from their menus — and its filter row shows what fits: as it narrows it drops
// the icon list, the colour list, the tag list and last the Clear button, and says so; its buttons
// are never narrower than their text.
#include "model/mime_types.h"
#include "planning/planner_drag.h"
#include "planning/planner_lookups.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "support/core_keys.h"
#include "support/drag_events.h"
#include "support/menu_actions.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// Drives the work area and its filter row in a planner built by PlannerFixture, using drag, mouse,
// key and menu actions, and compares the project, the undo stack and the widgets afterwards. A
// change reaches the project as one undo step and the board is refreshed from there, so tests call
// PlannerFixture::settle() before they look at the board again. init() starts every row with the
// same boxes, and work_box_board() writes them as text such as "W1 W2^ W3", where "^" marks a box
// stacked under the one before it.
class tst_WorkArea : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void box_drag_data();
    void box_drag();
    void box_drag_while_filtered();
    void cards_dropped_on_free_space();
    void filter_row_narrows_data();
    void filter_row_narrows();
    void filter_buttons_fit_their_text();
    void tag_filter();
    void box_menus();
    void delete_key_deletes_selected_cards();

private:
    // Built and torn down for each row, so undo counts start from zero and no selection or filter
    // carries over.
    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

// Writes straight into the project without an undo step, so the counts in the tests cover only
// what the writer did. The board doesn't show the box until the planner is reloaded.
void add_box(Project& project, const QString& name, bool stacked, const QStringList& cards = {})
{
    auto box = std::make_shared<WorkBox>(name);
    // The flag refers to the box before this one in the list, so the order of add_box() calls
    // decides which column a stacked box joins.
    box->stack_with_previous = stacked;
    box->cards = story_cards(cards);
    project.work_boxes.append(box);
}

// Returns null if no box of that name is shown, for example while a filter hides it. The pointer
// is good only until the board is refreshed.
WorkBoxWidget* box_widget(WorkArea* area, const QString& name)
{
    for (WorkBoxWidget* box : area->boxes())
        if (box->work_box && box->work_box->name == name)
            return box;
    return nullptr;
}

// Drags the box `dragged` to `point` of the work area, through the widget under the point.
bool drop_box(WorkArea* area, const std::shared_ptr<WorkBox>& dragged, const QPoint& point)
{
    // Keeps the drag data alive until the drop has been handled and frees it afterwards.
    const std::unique_ptr<QMimeData> mime(id_drag_data(WORKBOX_MIME, dragged->id));
    QWidget* target = drag_target_at(area, point);
    // An event's position is relative to the widget that receives it, so the point is converted
    // from work area coordinates first.
    return drop(target, target->mapFrom(area, point), *mime);
}

}  // namespace

void tst_WorkArea::initTestCase() { configure_test_core_keys(); }

void tst_WorkArea::init()
{
    planner_ = std::make_unique<PlannerFixture>();
    // W1 (p, q) heads a column with W2 (r) under it; W3 (s) has a column of its own.
    Project& project = planner_->project();
    // W1 comes with the fixture; W2 has to be added right after it to be stacked under it.
    add_box(project, "W2", true, {"r"});
    add_box(project, "W3", false, {"s"});
    planner_->reload();
}

void tst_WorkArea::cleanup() { planner_.reset(); }

void tst_WorkArea::box_drag_data()
{
    // Every row starts from "W1 W2^ W3".
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("over");  // "upper X", "lower X" or "below X"
    QTest::addColumn<QString>("after");

    QTest::newRow("under another column's box") << "W2"
                                                << "lower W3"
                                                << "W1 W3 W2^";
    // The point lies in the free space under W3, not on a box, and still belongs to W3's column.
    // W1 leaves its own column, so W2 loses its "^" and becomes the head.
    QTest::newRow("below a shorter column's last box") << "W1"
                                                       << "below W3"
                                                       << "W2 W3 W1^";
    // The upper part of a box means a new column before it. W1 therefore lands unstacked, and W2,
    // now first in the list, must not stay stacked on nothing.
    QTest::newRow("a column head leaves, the box under it heads") << "W1"
                                                                  << "upper W3"
                                                                  << "W2 W1 W3";
    // W3 goes between W1 and W2. It gains the flag and W2 keeps its own, which leaves one column
    // of three.
    QTest::newRow("under the first box") << "W3"
                                         << "lower W1"
                                         << "W1 W3^ W2^";
    // The first box has nothing before it to be stacked on. W1 and W2 stay together as the second
    // column.
    QTest::newRow("before the first column: never stacked") << "W3"
                                                            << "upper W1"
                                                            << "W3 W1 W2^";
}

void tst_WorkArea::box_drag()
{
    QFETCH(QString, dragged);
    QFETCH(QString, over);
    QFETCH(QString, after);

    PlannerFixture& p = *planner_;
    WorkArea* area = p.host().tab()->work_area;
    // Takes the box name from the second word on. The geometry is used as work area coordinates in
    // all that follows.
    const QRect target = box_widget(area, over.section(' ', 1))->geometry();
    // Stays well away from the middle, where the meaning changes: for a box 100 px high, "upper"
    // is 20 px below its top, "lower" 20 px above its bottom, and "below" 20 px past it.
    QPoint point(target.center().x(), target.top() + target.height() / 5);
    if (over.startsWith(QLatin1String("lower")))
        point.setY(target.bottom() - target.height() / 5);
    else if (over.startsWith(QLatin1String("below")))
        point.setY(target.bottom() + 20);

    const std::shared_ptr<WorkBox> box = find_box(p.project(), dragged);
    const std::unique_ptr<QMimeData> mime(id_drag_data(WORKBOX_MIME, box->id));
    QWidget* under = drag_target_at(area, point);
    // Only enters, without dropping, so that the bar can be examined while the drag is still under
    // way.
    QVERIFY(drag_enter(under, under->mapFrom(area, point), *mime));
    QVERIFY(area->drop_target());
    // A bar as high as the line width lies flat and means "under this box". For "upper" it stands
    // upright between columns, so its height is something else.
    QCOMPARE(area->drop_target()->indicator.height() == DROP_LINE_WIDTH, over.section(' ', 0, 0) != "upper");

    QVERIFY(drop_box(area, box, point));
    // The bar must be gone as soon as the drop is handled, before the board has been refreshed.
    QVERIFY(!area->drop_target());
    PlannerFixture::settle();
    QCOMPARE(work_box_board(p.project()), after);
    // Moving the box and changing the stack flags of its neighbours count as one step, which is
    // why a single undo below restores both.
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), QStringLiteral("Move Work Box"));
    // The board follows: stacked boxes share their column's left edge.
    area = p.host().tab()->work_area;
    for (const auto& model_box : p.project().work_boxes)
        if (model_box->stack_with_previous) {
            // The index is at least 1 here: the board text compared above never begins with a
            // stacked box, so index - 1 exists.
            const qsizetype index = p.project().work_boxes.indexOf(model_box);
            const QString above = p.project().work_boxes[index - 1]->name;
            QCOMPARE(box_widget(area, model_box->name)->x(), box_widget(area, above)->x());
        }

    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(work_box_board(p.project()), QStringLiteral("W1 W2^ W3"));
}

void tst_WorkArea::box_drag_while_filtered()
{
    PlannerFixture& p = *planner_;
    Project& project = p.project();
    // Gives W2 a column of its own, so that hiding it leaves a gap in the order of columns, W1 W2
    // W3 W4, and not just a shorter column.
    project.work_boxes[1]->stack_with_previous = false;
    add_box(project, "W4", false, {"t4"});
    // One card each in W1, W3 and W4 gets the tag. W2 holds only r, which doesn't, so W2 is the
    // box that disappears.
    for (const char* card : {"p", "s", "t4"})
        p.card(card)->tags << QStringLiteral("keep");
    // The tag list has to learn of the new tag first, or findData() below returns -1 and no tag is
    // selected.
    p.reload();
    FilterWidget& filter = *p.host().work_filter();
    filter.tag_list()->setCurrentIndex(filter.tag_list()->findData(QStringLiteral("keep")));
    filter.apply_filter();
    PlannerFixture::settle();
    WorkArea* area = p.host().tab()->work_area;
    QVERIFY(!box_widget(area, "W2"));  // hidden: no card of it passes
    // Into the gap between W1 and W3 as shown: just before W3 in the project.
    const QRect w3 = box_widget(area, "W3")->geometry();
    // The point is near W3's top edge, so W4 goes before it.
    QVERIFY(drop_box(area, project.work_boxes[3], QPoint(w3.left() + 10, w3.top() + 5)));
    PlannerFixture::settle();
    // Shown are W1, W3 and W4, so the drop looks like position 1. Used as a project index, that
    // would give "W1 W4 W2 W3"; the place must be worked out from W3 itself, which leaves the
    // hidden W2 where it was.
    QCOMPARE(work_box_board(project), QStringLiteral("W1 W2 W4 W3"));
}

void tst_WorkArea::cards_dropped_on_free_space()
{
    PlannerFixture& p = *planner_;
    WorkArea* area = p.host().tab()->work_area;
    const QPoint free_space(area->width() - 5, area->height() - 5);
    // Makes sure the corner really is empty; over a box the drop would test something else.
    QVERIFY(!area->childAt(free_space));
    // The temporary unique_ptr lives to the end of the whole expression, so the drag data outlasts
    // the drop and is then freed.
    QVERIFY(drop(area, free_space, *std::unique_ptr<QMimeData>(card_drag_data(p.card("a")->id))));
    QCOMPARE(p.card_texts("loose"), (QStringList{"x", "y", "a"}));

    // Two cards, selected in another order, land in project order.
    const QStringList ids = card_ids_in_project_order(p.project(), {p.card("s"), p.card("c")});
    QVERIFY(drop(area, free_space, *std::unique_ptr<QMimeData>(card_drag_data(p.card("s")->id, ids))));
    QCOMPARE(p.card_texts("loose"), (QStringList{"x", "y", "a", "c", "s"}));
    // One undo step for each drop, not for each card: the second drop moved two.
    QCOMPARE(p.stack().count(), 2);
}

void tst_WorkArea::filter_row_narrows_data()
{
    // Index into the widths worked out in the test, since those depend on the button sizes
    // measured there.
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("text_width");
    // Each step narrows the row by one pixel more than the one before leaves room for: margins 2,
    // spacing 4, text 130, Filter and Clear as wide as their text needs (60 at least), tags 110,
    // colours 38, icons 38.
    QTest::newRow("room for all") << 0 << QStringList{} << 130;
    QTest::newRow("no room for the icons") << 1 << QStringList{"icons"} << 130;
    QTest::newRow("then the colours") << 2 << QStringList{"colours", "icons"} << 130;
    QTest::newRow("then the tags") << 3 << QStringList{"tags", "colours", "icons"} << 130;
    QTest::newRow("Clear goes last") << 4 << QStringList{"clear", "tags", "colours", "icons"} << 130;
    QTest::newRow("the field shrinks") << 5 << QStringList{"clear", "tags", "colours", "icons"} << 110;
    QTest::newRow("to no less than 60") << 6 << QStringList{"clear", "tags", "colours", "icons"} << 60;
}

void tst_WorkArea::filter_row_narrows()
{
    QFETCH(int, step);
    QFETCH(QStringList, hidden);
    QFETCH(int, text_width);

    PlannerFixture& p = *planner_;
    FilterWidget row(p.host());
    row.show();
    // Lets the layout run before the buttons are measured; their widths depend on the font in use.
    QCoreApplication::processEvents();
    const int filter = row.filter_button()->width();
    const int clear = row.clear_button()->width();
    QCOMPARE(filter, std::max(60, row.filter_button()->sizeHint().width()));
    QCOMPARE(clear, std::max(60, row.clear_button()->sizeHint().width()));
    // The narrowest row that still gives the text field its full 130: margin, field, spacing,
    // Filter, margin. With a Filter button of 60 this is 198.
    const int least = 2 + 130 + 4 + filter + 2;
    // With both buttons at 60 the widths are 460, 459, 417, 375, 261, 178 and 118. At 261 only the
    // field and Filter remain, and the field keeps its 130 instead of taking the spare room. At
    // 178 it gets 178 - 68 = 110. The last width is 10 px under the minimum, and the field still
    // holds 60.
    const int widths[]{least + 4 + clear + 4 + 110 + 4 + 38 + 4 + 38,
                       least + 4 + clear + 4 + 110 + 4 + 38 + 4 + 38 - 1,
                       least + 4 + clear + 4 + 110 + 4 + 38 - 1,
                       least + 4 + clear + 4 + 110 - 1,
                       least + 4 + clear - 1,
                       least - 20,
                       2 + 60 + 4 + filter + 2 - 10};
    const int width = widths[step];
    row.resize(width, FilterWidget::ROW_MAX_HEIGHT);
    QCoreApplication::processEvents();
    const QList<std::pair<QString, QWidget*>> controls{{"clear", row.clear_button()},
                                                       {"tags", row.tag_list()},
                                                       {"colours", row.colour_list()},
                                                       {"icons", row.icon_list()}};
    QStringList actually_hidden;
    for (const auto& [name, control] : controls)
        if (control->isHidden())
            actually_hidden << name;
    QCOMPARE(actually_hidden, hidden);
    QVERIFY(!row.filter_button()->isHidden());
    QCOMPARE(row.text_field()->width(), text_width);
    QCOMPARE(row.text_field()->toolTip(), hidden.isEmpty() ? QString() : FilterWidget::NARROW_TOOLTIP);
    // The minimum is the same at every step: it counts on the smallest field and Filter alone, so
    // a splitter or window may shrink the row that far.
    QCOMPARE(row.minimumSizeHint().width(), 2 + 60 + 4 + filter + 2);

    // The wide layout shows everything, whatever its width.
    row.set_compact(false);
    for (const auto& [name, control] : controls)
        QVERIFY2(!control->isHidden(), qPrintable(name));
    QCOMPARE(row.text_field()->toolTip(), QString());
}

// With a large interface font the buttons grow to their text rather than cut it.
void tst_WorkArea::filter_buttons_fit_their_text()
{
    FilterWidget row(planner_->host());
    QFont large = row.font();
    // Set before the row is shown, so that the first layout already works with the large text.
    large.setPointSize(20);
    row.setFont(large);
    row.show();
    // Wide enough for both buttons, as a narrow row would drop Clear and leave nothing to measure.
    row.resize(700, FilterWidget::ROW_MAX_HEIGHT);
    QCoreApplication::processEvents();
    for (const QPushButton* button : {row.filter_button(), row.clear_button()}) {
        // The buttons have a floor of 60 px. Being wider shows that the text decided the width and
        // not the floor.
        QVERIFY2(button->width() > 60, qPrintable(button->text()));
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    QCOMPARE(row.minimumSizeHint().width(), 2 + 60 + 4 + row.filter_button()->width() + 2);
}

void tst_WorkArea::tag_filter()
{
    PlannerFixture& p = *planner_;
    p.card("q")->tags << QStringLiteral("keep");
    p.card("a")->tags << QStringLiteral("keep");
    p.reload();
    FilterWidget& row = *p.host().work_filter();
    QCOMPARE(row.tag_list()->itemText(0), QStringLiteral("Tag…"));
    // The heading entry and "keep": a tag carried by two cards is listed once.
    QCOMPARE(row.tag_list()->count(), 2);

    // Typing alone changes no card, but the field already counts.
    row.text_field()->setText(QStringLiteral("nothing like it"));
    QVERIFY(row.is_active());
    // Four entries: W1, W2, W3 and the loose cards.
    QCOMPARE(p.host().tab()->work_area->boxes().size(), 4);
    row.text_field()->clear();
    QVERIFY(!row.is_active());

    row.tag_list()->setCurrentIndex(row.tag_list()->findData(QStringLiteral("keep")));
    QTest::mouseClick(row.filter_button(), Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(row.tag_list()->currentData().toString(), QStringLiteral("keep"));  // kept after the refresh
    const QList<WorkBoxWidget*> boxes = p.host().tab()->work_area->boxes();
    // A box without a passing card disappears, and so does the entry for the loose cards.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->work_box->name, QStringLiteral("W1"));
    // Within W1 only q has the tag, so p is hidden although its box stays.
    QCOMPARE(boxes.first()->card_widgets().size(), 1);
    QVERIFY(p.scene_box("S1"));  // the flow has a filter of its own
    QCOMPARE(p.scene_box("S1")->card_widgets().size(), 5);

    QTest::mouseClick(row.clear_button(), Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(row.tag_list()->currentIndex(), 0);
    QCOMPARE(p.host().tab()->work_area->boxes().size(), 4);
}

void tst_WorkArea::box_menus()
{
    PlannerFixture& p = *planner_;
    WorkArea* area = p.host().tab()->work_area;
    QMenu board_menu;
    area->fill_context_menu(board_menu);
    QCOMPARE(action_texts(board_menu), (QStringList{"Add Card", "Add Box", "Add Stack"}));
    // The answer has to be queued first, because the name is asked for while the action is being
    // triggered.
    p.fixture.prompts.file_names.enqueue(QStringLiteral("Ideas"));
    QVERIFY(trigger_action(board_menu, "Add Box"));
    PlannerFixture::settle();
    QCOMPARE(p.fixture.prompts.shown.last().title, QStringLiteral("Add Box"));
    // The recorded text holds the question and, on the next line, the name offered as a start.
    QCOMPARE(p.fixture.prompts.shown.last().text, QStringLiteral("Name:\nNew Box"));
    QCOMPARE(work_box_board(p.project()), QStringLiteral("W1 W2^ W3 Ideas"));
    p.fixture.prompts.file_names.enqueue(QStringLiteral("   "));
    QVERIFY(trigger_action(board_menu, "Add Box"));  // a blank name is refused
    // The refused name must not leave an empty step on the undo stack.
    QCOMPARE(p.stack().count(), 1);

    // Adding a box refreshed the board, so the work area is fetched again before its boxes are
    // used.
    area = p.host().tab()->work_area;
    QMenu box_menu;
    box_widget(area, "W1")->fill_context_menu(box_menu);
    QCOMPARE(action_texts(box_menu),
             (QStringList{"Add Card", "Empty Cards", "Delete Cards", "Rename Box", "Delete Box"}));
    p.fixture.prompts.file_names.enqueue(QStringLiteral("People"));
    QVERIFY(trigger_action(box_menu, "Rename Box"));
    PlannerFixture::settle();
    QCOMPARE(p.fixture.prompts.shown.last().text, QStringLiteral("New Name:\nW1"));
    QCOMPARE(work_box_board(p.project()), QStringLiteral("People W2^ W3 Ideas"));
    QCOMPARE(p.stack().text(1), QStringLiteral("Rename Work Box"));
    QCOMPARE(box_widget(p.host().tab()->work_area, "People")->title_label()->text(), QStringLiteral("People"));

    QMenu delete_menu;
    box_widget(p.host().tab()->work_area, "People")->fill_context_menu(delete_menu);
    // Counts the prompts so far, since the earlier naming questions are in the same list.
    const int questions = int(p.fixture.prompts.shown.size());
    QVERIFY(trigger_action(delete_menu, "Delete Box"));
    PlannerFixture::settle();
    QCOMPARE(p.fixture.prompts.shown.size(), questions);  // undo is the way back, no question
    // W2 was stacked under the deleted box and now heads the column, so it loses its "^". The undo
    // below has to return the flag along with the box and its cards.
    QCOMPARE(work_box_board(p.project()), QStringLiteral("W2 W3 Ideas"));
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(work_box_board(p.project()), QStringLiteral("People W2^ W3 Ideas"));
    QCOMPARE(p.card_texts("People"), (QStringList{"p", "q"}));

    QMenu loose_menu;
    area = p.host().tab()->work_area;
    // The loose cards come last in boxes(). They are no box of the project, so their menu offers
    // neither renaming nor deleting one.
    area->boxes().last()->fill_context_menu(loose_menu);
    QCOMPARE(action_texts(loose_menu), (QStringList{"Add Card", "Delete Cards"}));
    QCOMPARE(area->boxes().last()->title_label()->text(), UncategorizedWidget::TITLE);
}

void tst_WorkArea::delete_key_deletes_selected_cards()
{
    PlannerFixture& p = *planner_;
    WorkArea* area = p.host().tab()->work_area;
    QTest::mouseClick(p.card_widget("p"), Qt::LeftButton);
    // Ctrl adds s to the selection; a plain click would replace p. The two cards are in different
    // boxes, so the selection spans the board.
    QTest::mouseClick(p.card_widget("s"), Qt::LeftButton, Qt::ControlModifier);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Backspace);
    PlannerFixture::settle();
    QVERIFY(p.fixture.prompts.shown.isEmpty());
    QCOMPARE(p.card_texts("W1"), QStringList{"q"});
    QCOMPARE(p.card_texts("W3"), QStringList{});
    // Two cards from two boxes go in one step, so one undo would bring both back.
    QCOMPARE(p.stack().count(), 1);

    // A click into the board's free space clears the selection.
    QTest::mouseClick(p.card_widget("q"), Qt::LeftButton);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(area->width() - 5, area->height() - 5));
    QVERIFY(p.host().planner_selection_items().isEmpty());
}

TORVEL_TEST_MAIN(tst_WorkArea)
#include "tst_work_area.moc"
