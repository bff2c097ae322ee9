// Objective: the continuous view builds first the blocks the view shows, top to bottom, then those
// within reach below the view, then those within reach above it, nearest first, and leaves every
// block beyond reach unbuilt. Inputs are the blocks' places in the column and the view's window;
// the result is the order of the blocks to build.
#include "support/test_main.h"
#include "writer/aggregate_build_order.h"

#include <QtTest>

class tst_AggregateBuildOrder : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
};

namespace {

// Blocks of these heights stacked with a 10 px separator between neighbours.
QList<ColumnSpan> stacked(const QList<int>& heights)
{
    QList<ColumnSpan> spans;
    int top = 0;
    for (int height : heights) {
        spans.append({top, height});
        top += height + 10;
    }
    return spans;
}

}  // namespace

void tst_AggregateBuildOrder::order_data()
{
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("view_top");
    QTest::addColumn<int>("view_height");
    QTest::addColumn<int>("ahead");
    QTest::addColumn<QList<qsizetype>>("order");
    // Blocks at 0-100, 110-210, 220-320, 330-430, 440-540, 550-650.
    const QList<int> six{100, 100, 100, 100, 100, 100};
    QTest::newRow("the shown, then below, then above nearest first")
        << six << 250 << 150 << 300 << QList<qsizetype>{2, 3, 4, 5, 1, 0};
    QTest::newRow("beyond reach on either side") << six << 250 << 150 << 50 << QList<qsizetype>{2, 3, 4, 1};
    QTest::newRow("nothing ahead") << six << 250 << 150 << 0 << QList<qsizetype>{2, 3};
    QTest::newRow("a block ending at the view's top is above it") << six << 320 << 100 << 0 << QList<qsizetype>{3, 2};
    QTest::newRow("a block starting at the view's bottom is below it")
        << six << 230 << 100 << 0 << QList<qsizetype>{2, 3};
    QTest::newRow("a view in a separator's gap") << six << 101 << 8 << 20 << QList<qsizetype>{1, 0};
    QTest::newRow("the top of the column") << six << 0 << 200 << 200 << QList<qsizetype>{0, 1, 2, 3};
    QTest::newRow("a block taller than the view") << QList<int>{50, 1000, 50} << 100 << 300 << 0 << QList<qsizetype>{1};
    QTest::newRow("an empty column") << QList<int>{} << 0 << 300 << 300 << QList<qsizetype>{};
}

void tst_AggregateBuildOrder::order()
{
    QFETCH(QList<int>, heights);
    QFETCH(int, view_top);
    QFETCH(int, view_height);
    QFETCH(int, ahead);
    QFETCH(QList<qsizetype>, order);

    QCOMPARE(blocks_in_build_order(stacked(heights), {view_top, view_height, ahead}), order);
}

TORVEL_TEST_MAIN(tst_AggregateBuildOrder)
#include "tst_aggregate_build_order.moc"
