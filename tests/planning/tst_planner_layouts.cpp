// Objective: the planner's placement rules give the places a writer sees: the gaps a dragged
// chapter is offered between chapter blocks, the work area's columns of stacked boxes wrapping
// into rows, the place a dragged box lands (a new column or under a box) and its position in the
// project's list while a filter hides boxes, which cards a filter row lets through, box moves
// whose undo restores every column exactly, and a held layout placing the rows that joined it
// only when the outermost hold ends.
#include "model/card.h"
#include "planning/applied_card_filter.h"
#include "planning/chapter_gaps.h"
#include "planning/layout_clearing.h"
#include "planning/work_box_column_flow_layout.h"
#include "planning/work_box_commands.h"
#include "planning/work_box_targets.h"
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

// Runs the planner's placement rules on small written cases and compares the results with expected
// ones. Nearly every check is a pair of slots: the _data slot fills a table, and QtTest calls its
// partner once for each row. Helper functions turn short strings into flow rows or work boxes, and
// gaps back into strings. The column layout and the layout hold need real widgets, so those tests
// build their own board, while box moves go through an undo stack on a fresh host.
class tst_PlannerLayouts : public QObject {
    Q_OBJECT
private slots:
    void chapter_gaps_data();
    void chapter_gaps();
    void best_gap_data();
    void best_gap();
    void column_layout_data();
    void column_layout();
    void work_box_target_data();
    void work_box_target();
    void filtered_index_mapping_data();
    void filtered_index_mapping();
    void matches_data();
    void matches();
    void move_work_box_data();
    void move_work_box();
    void held_layout_places_rows_when_released();
};

namespace {

// "A name top bottom" an act heading, "C top bottom" a chapter heading, "O top bottom" a note or
// a scene flow.
QList<FlowRowGeometry> flow_rows(const QStringList& specs, QHash<QString, std::shared_ptr<Act>>& acts)
{
    QList<FlowRowGeometry> rows;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(' '));
        FlowRowGeometry row;
        if (parts[0] == QLatin1String("A")) {
            row.kind = FlowRowGeometry::Kind::ActHeading;
            // An act named twice has to be one Act object. The map belongs to the caller, which
            // keeps the acts while the gaps are read.
            if (!acts.contains(parts[1]))
                acts.insert(parts[1], std::make_shared<Act>(parts[1]));
            row.act = acts.value(parts[1]);
        } else {
            row.kind =
                parts[0] == QLatin1String("C") ? FlowRowGeometry::Kind::ChapterHeading : FlowRowGeometry::Kind::Other;
        }
        // Counted from the end, because an act spec has four parts and the others three: in "A A1
        // 0 59" the top is parts[2], in "C 60 119" it is parts[1].
        row.top = parts[parts.size() - 2].toInt();
        row.bottom = parts.last().toInt();
        rows.append(row);
    }
    return rows;
}

// "y act slot" for each gap.
QStringList gap_texts(const QList<ChapterGap>& gaps)
{
    QStringList texts;
    for (const ChapterGap& gap : gaps)
        texts << QStringLiteral("%1 %2 %3").arg(gap.y).arg(gap.act->name).arg(gap.slot);
    return texts;
}

}  // namespace

void tst_PlannerLayouts::chapter_gaps_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("gaps");

    QTest::newRow("act alone") << QStringList{"A A1 0 59"} << QStringList{"59 A1 0"};
    // Each chapter offers its top, which keeps its own slot, and its bottom, which is the next
    // slot. So 119 and 120 both mean slot 1.
    QTest::newRow("chapters without scenes") << QStringList{"A A1 0 59", "C 60 119", "C 120 179"}
                                             << QStringList{"59 A1 0", "60 A1 0", "119 A1 1", "120 A1 1", "179 A1 2"};
    // The heading's own bottom, 119, is not offered, since a drop there would part the chapter
    // from its scenes. The block ends at 399, with its last row.
    QTest::newRow("a block runs over its scenes and note")
        << QStringList{"A A1 0 59", "C 60 119", "O 120 149", "O 150 399", "C 400 459"}
        << QStringList{"59 A1 0", "60 A1 0", "399 A1 1", "400 A1 1", "459 A1 2"};
    // The second act heading closes the block at 299 and starts the slots at 0 again. Its own top,
    // 300, gives no gap.
    QTest::newRow("a new act counts again")
        << QStringList{"A A1 0 59", "C 60 119", "O 120 299", "A A2 300 359", "C 360 419"}
        << QStringList{"59 A1 0", "60 A1 0", "299 A1 1", "359 A2 0", "360 A2 0", "419 A2 1"};
    // The note comes before any chapter, so it has no block to lengthen, and its bottom at 89 is
    // left out.
    QTest::newRow("act note gives nothing")
        << QStringList{"A A1 0 59", "O 60 89", "C 90 149"} << QStringList{"59 A1 0", "90 A1 0", "149 A1 1"};
    QTest::newRow("chapter before any act") << QStringList{"C 0 59", "A A1 60 119"} << QStringList{"119 A1 0"};
}

void tst_PlannerLayouts::chapter_gaps()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, gaps);
    QHash<QString, std::shared_ptr<Act>> acts;
    QCOMPARE(gap_texts(_gap_candidates(flow_rows(rows, acts))), gaps);
}

void tst_PlannerLayouts::best_gap_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("gap");

    QTest::newRow("over the first chapter's lower part") << 110 << "118 A1 1";
    QTest::newRow("over its upper part") << 70 << "60 A1 0";
    QTest::newRow("tie takes the first") << 89 << "60 A1 0";
    QTest::newRow("far below") << 5000 << "179 A1 2";
}

void tst_PlannerLayouts::best_gap()
{
    QFETCH(int, y);
    QFETCH(QString, gap);
    QHash<QString, std::shared_ptr<Act>> acts;
    // y 89 lies 29 px from the gaps at 60 and 118.
    const QList<ChapterGap> gaps = _gap_candidates(flow_rows({"A A1 0 59", "C 60 118", "C 120 179"}, acts));
    const std::optional<ChapterGap> best = _best_candidate(gaps, y);
    QVERIFY(best);
    QCOMPARE(gap_texts({*best}).first(), gap);
    QVERIFY(!_best_candidate({}, y));
}

void tst_PlannerLayouts::column_layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("boxes");  // "height" or "height^" for a box stacked under the previous
    QTest::addColumn<QList<QPoint>>("places");
    QTest::addColumn<int>("height");

    // Boxes 100 wide, spacing 5.
    QTest::newRow("columns side by side") << 300 << QStringList{"40", "60"} << QList<QPoint>{{0, 0}, {105, 0}} << 60;
    QTest::newRow("stacked under the previous")
        << 300 << QStringList{"40", "60^", "30"} << QList<QPoint>{{0, 0}, {0, 45}, {105, 0}} << 105;
    QTest::newRow("the first box never stacks")
        << 300 << QStringList{"40^", "60"} << QList<QPoint>{{0, 0}, {105, 0}} << 60;
    // The fourth box would start at 210, so it wraps. The new row begins under the tallest column
    // above, at 105 + 5 = 110, and ends at 110 + 20 = 130.
    QTest::newRow("a column wraps to a new row")
        << 210 << QStringList{"40", "60^", "30", "20"} << QList<QPoint>{{0, 0}, {0, 45}, {105, 0}, {0, 110}} << 130;
    // Two boxes take 100 + 5 + 100 = 205, yet they share a row only from 206 on. At 205 the second
    // one goes to 40 + 5 = 45, and the height is 45 + 30 = 75.
    QTest::newRow("fits with a pixel to spare")
        << 206 << QStringList{"40", "30"} << QList<QPoint>{{0, 0}, {105, 0}} << 40;
    QTest::newRow("one pixel short") << 205 << QStringList{"40", "30"} << QList<QPoint>{{0, 0}, {0, 45}} << 75;
}

void tst_PlannerLayouts::column_layout()
{
    QFETCH(int, width);
    QFETCH(QStringList, boxes);
    QFETCH(QList<QPoint>, places);
    QFETCH(int, height);

    QWidget board;
    auto* layout = new WorkBoxColumnFlowLayout(&board);
    layout->setSpacing(5);
    layout->setContentsMargins(10, 10, 10, 10);  // widen the minimum size only
    QList<QWidget*> widgets;
    for (const QString& spec : boxes) {
        auto* box = new QWidget(&board);
        box->setFixedSize(100, QString(spec).remove(QLatin1Char('^')).toInt());
        box->setProperty(STACK_WITH_PREVIOUS_PROPERTY, spec.endsWith(QLatin1Char('^')));
        layout->addWidget(box);
        widgets << box;
    }
    // The height asked for a width and the places given by setGeometry have to follow the same
    // rule, or the board would get a height that its boxes do not fit.
    QCOMPARE(layout->heightForWidth(width), height);
    layout->setGeometry(QRect(0, 0, width, height));
    for (qsizetype i = 0; i < widgets.size(); ++i)
        QCOMPARE(widgets[i]->pos(), places[i]);
    QCOMPARE(layout->minimumSize().width(), 120);
}

void tst_PlannerLayouts::work_box_target_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("flat_index");
    QTest::addColumn<bool>("stacked");
    QTest::addColumn<QRect>("indicator");

    // Row 1: column 0 holds boxes 0 (0..99 high) and 1 (105..204); column 1 holds box 2
    // (0..149). Row 2: column 2 holds box 3, the loose cards (215..314).
    QTest::newRow("upper part of a column head: new column before it")
        << QPoint(30, 30) << 0 << false << QRect(0, 0, 2, 205);
    QTest::newRow("lower part of a column head: under it") << QPoint(50, 80) << 1 << true << QRect(0, 100, 100, 2);
    QTest::newRow("between two boxes: under the upper") << QPoint(50, 102) << 1 << true << QRect(0, 100, 100, 2);
    // Box 1 spans 105 to 204, so y 130 is in its upper part, and still the place is under it: only
    // over a column head does the upper part open a new column.
    QTest::newRow("over a box further down: under it") << QPoint(50, 130) << 2 << true << QRect(0, 205, 100, 2);
    QTest::newRow("below a short column: under its last") << QPoint(150, 180) << 3 << true << QRect(105, 150, 100, 2);
    QTest::newRow("between columns, left of a middle: before it")
        << QPoint(103, 30) << 2 << false << QRect(102, 0, 2, 205);
    // Index 3 is also the place before the loose cards in row 2. Only the indicator tells the two
    // apart: here it stands at the end of row 1.
    QTest::newRow("right of every middle: after the row") << QPoint(260, 30) << 3 << false << QRect(205, 0, 2, 205);
    // Low over a box, another column would give a stacked place. This one refuses it, so the
    // answer is a new column after it, with the line at its right edge, 100.
    QTest::newRow("the loose cards take no box under them") << QPoint(50, 300) << 4 << false << QRect(100, 215, 2, 100);
    // Row 1 ends at 204 and row 2 starts at 215, so y 212 is 8 px from the one and 3 px from the
    // other.
    QTest::newRow("between rows: the nearer row") << QPoint(20, 212) << 3 << false << QRect(0, 215, 2, 100);
}

void tst_PlannerLayouts::work_box_target()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, flat_index);
    QFETCH(bool, stacked);
    QFETCH(QRect, indicator);

    // Each column lists the flat indexes of its boxes, then their rectangles in the same order.
    // The false in the last one forbids a place under its box.
    const QList<BoardColumn> columns{
        {{0, 1}, {QRect(0, 0, 100, 100), QRect(0, 105, 100, 100)}},
        {{2}, {QRect(105, 0, 100, 150)}},
        {{3}, {QRect(0, 215, 100, 100)}, false},
    };
    const std::optional<WorkBoxTarget> target = _wb_target_for_pos(columns, pointer);
    QVERIFY(target);
    QCOMPARE(target->flat_index, flat_index);
    QCOMPARE(target->stacked, stacked);
    QCOMPARE(target->indicator, indicator);
    QVERIFY(!_wb_target_for_pos({}, pointer));
}

void tst_PlannerLayouts::filtered_index_mapping_data()
{
    QTest::addColumn<QList<int>>("shown");  // list positions of the shown work boxes
    QTest::addColumn<int>("flat_index");
    QTest::addColumn<int>("position");

    QTest::newRow("nothing hidden") << QList<int>{0, 1, 2} << 1 << 1;
    QTest::newRow("before the third while the second is hidden") << QList<int>{0, 2} << 1 << 2;
    QTest::newRow("past the last shown box") << QList<int>{0, 2} << 2 << 3;
    // With two boxes shown, the loose cards have flat index 2 and the place after them is 3. Both
    // lead to the position behind the last shown box, 2 + 1 = 3.
    QTest::newRow("the loose cards' place") << QList<int>{0, 2} << 3 << 3;
    // The box lands right behind the last shown one, at 2, and not at the end of the list, so the
    // hidden boxes follow it.
    QTest::newRow("last boxes hidden") << QList<int>{0, 1} << 2 << 2;
    QTest::newRow("no box shown") << QList<int>{} << 0 << 0;
}

void tst_PlannerLayouts::filtered_index_mapping()
{
    QFETCH(QList<int>, shown);
    QFETCH(int, flat_index);
    QFETCH(int, position);
    QCOMPARE(work_box_position_for_flat_index(flat_index, shown), position);
}

void tst_PlannerLayouts::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("icon");    // -1: none
    QTest::addColumn<int>("colour");  // -1: none
    QTest::addColumn<bool>("matches");

    // The card: "<p>The <b>Storm</b> &amp; the sea</p>", tags "weather" and "Sea", icon 3, theme 2.
    QTest::newRow("nothing applied") << ""
                                     << "" << -1 << -1 << true;
    QTest::newRow("text across markup, any case") << "storm & the"
                                                  << "" << -1 << -1 << true;
    QTest::newRow("text not there") << "harbour"
                                    << "" << -1 << -1 << false;
    QTest::newRow("markup is no text") << "<b>"
                                       << "" << -1 << -1 << false;
    // The filter text is not trimmed: two blanks are searched for as they stand, and the card's
    // text has no two in a row.
    QTest::newRow("blanks are text") << "  "
                                     << "" << -1 << -1 << false;
    QTest::newRow("tag") << ""
                         << "weather" << -1 << -1 << true;
    QTest::newRow("tag compares exactly") << ""
                                          << "sea" << -1 << -1 << false;
    QTest::newRow("icon") << ""
                          << "" << 3 << -1 << true;
    QTest::newRow("other icon") << ""
                                << "" << 4 << -1 << false;
    QTest::newRow("colour") << ""
                            << "" << -1 << 2 << true;
    // An applied colour 0 differs from no colour, so "none" has to be an empty optional. Here 0 is
    // compared with the card's theme 2 and fails.
    QTest::newRow("colour 0 is a colour") << ""
                                          << "" << -1 << 0 << false;
    QTest::newRow("all of them") << "sea"
                                 << "Sea" << 3 << 2 << true;
    QTest::newRow("one failing value fails") << "sea"
                                             << "Sea" << 3 << 1 << false;
}

void tst_PlannerLayouts::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(int, icon);
    QFETCH(int, colour);
    QFETCH(bool, matches);

    // The card takes its theme before its icon, the filter its icon before its colour, so 2 and 3
    // stand in the opposite order to the table's columns.
    const Card card(QStringLiteral("<p>The <b>Storm</b> &amp; the sea</p>"), {"weather", "Sea"}, 2, 3);
    AppliedCardFilter filter{text, tag, icon < 0 ? std::nullopt : std::optional<int>(icon),
                             colour < 0 ? std::nullopt : std::optional<int>(colour)};
    QCOMPARE(filter.matches(card), matches);
}

namespace {

// Work boxes as `work_box_board` writes them.
void set_board(Project& project, const QString& spec)
{
    // The host's project comes with work boxes of its own, which would shift the positions used in
    // the table.
    project.work_boxes.clear();
    for (const QString& name : spec.split(QLatin1Char(' '))) {
        auto box = std::make_shared<WorkBox>(QString(name).remove(QLatin1Char('^')));
        box->stack_with_previous = name.endsWith(QLatin1Char('^'));
        project.work_boxes.append(box);
    }
}

}  // namespace

void tst_PlannerLayouts::move_work_box_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");  // a gap counted before the box is taken out
    QTest::addColumn<bool>("stack");
    QTest::addColumn<QString>("after");

    // Taking A out moves every gap behind it down by one, so gap 3 becomes insert position 2,
    // between C and D.
    QTest::newRow("forward") << "A B C D" << 0 << 3 << false << "B C A D";
    QTest::newRow("to the end") << "A B C" << 0 << 3 << false << "B C A";
    QTest::newRow("backward") << "A B C" << 2 << 0 << false << "C A B";
    QTest::newRow("stacked under another") << "A B C" << 0 << 2 << true << "B A^ C";
    // B loses its mark because the box it was stacked under has gone. C keeps its own and stays
    // under B.
    QTest::newRow("a column head leaves its column") << "A B^ C^ D" << 0 << 4 << false << "B C^ D A";
    QTest::newRow("a stacked box leaves its column") << "A B^ C^ D" << 1 << 4 << false << "A C^ D B";
    QTest::newRow("the first box never stacks") << "A B C" << 2 << 0 << true << "C A B";
    QTest::newRow("the new first box is unstacked") << "A B^ C" << 0 << 3 << true << "B C A^";
}

void tst_PlannerLayouts::move_work_box()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, stack);
    QFETCH(QString, after);

    CommandTestHost host;
    set_board(host.project, before);
    const QList<std::shared_ptr<WorkBox>> boxes = host.project.work_boxes;
    // Declared after the host, so it is destroyed first and deletes its command while the host
    // still exists.
    QUndoStack stack_of_edits;
    // The push takes ownership of the command and runs its redo at once, so the board has already
    // changed on the next line.
    stack_of_edits.push(new MoveWorkBoxCommand(host, from, to, stack));
    QCOMPARE(work_box_board(host.project), after);
    QCOMPARE(host.log, QStringList{"full"});
    stack_of_edits.undo();
    QCOMPARE(work_box_board(host.project), before);
    QCOMPARE(host.project.work_boxes, boxes);  // the same boxes come back
    stack_of_edits.redo();
    QCOMPARE(work_box_board(host.project), after);
    // One entry for each run: the push, the undo and the redo.
    QCOMPARE(host.log.size(), 3);
}

void tst_PlannerLayouts::held_layout_places_rows_when_released()
{
    QWidget board;
    auto* layout = new QVBoxLayout(&board);
    board.resize(300, 400);
    board.show();
    // The board has to be visible first: Qt activates a visible parent's layout as soon as a child
    // in it is shown, and that is what the hold must prevent.
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    auto* row = new QLabel(QStringLiteral("row"));
    const QRect unplaced = row->geometry();
    {
        const LayoutHold outer(layout);
        {
            const LayoutHold inner(layout);
            layout->addWidget(row);
            // Without the hold this call would place the row at once, as it does for the second
            // label below.
            row->show();
        }
        // The inner hold ends inside the outer one: still nothing placed.
        QCOMPARE(row->geometry(), unplaced);
        // The inner hold found the layout already disabled and has to leave it so. Enabling it
        // here would end the outer hold's effect too early.
        QVERIFY(!layout->isEnabled());
    }
    QVERIFY(layout->isEnabled());
    // No events are processed between the end of the hold and this check, so the release itself
    // has to lay out the board.
    QCOMPARE(row->width(), layout->contentsRect().width());
    QCOMPARE(row->x(), layout->contentsRect().x());

    // Nothing held: a row placed as it is shown, as before.
    auto* second = new QLabel(QStringLiteral("second"));
    layout->addWidget(second);
    second->show();
    QCOMPARE(second->width(), layout->contentsRect().width());
}

TORVEL_TEST_MAIN(tst_PlannerLayouts)
#include "tst_planner_layouts.moc"
