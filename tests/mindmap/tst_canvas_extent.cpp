// Objective: the mind map's canvas takes in what is put on it with a margin to spare. An area well
// inside changes nothing; an area closer than a margin to an edge, or past it, grows that side by
// two margins beyond the area and leaves the other sides alone; a node travelling outward resizes
// the canvas once per margin it covers, not at every step; a reset gives the starting square back.
// The canvas grows on the view: the scene keeps the index area it was given, whatever is taken in,
// since each change of the scene's rectangle re-indexes every item at once.
#include "mindmap/canvas_extent.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest>

#include <utility>

namespace {

const QRectF STARTING_SQUARE(-CanvasExtent::BASE_HALF_SIDE, -CanvasExtent::BASE_HALF_SIDE,
                             2 * CanvasExtent::BASE_HALF_SIDE, 2 * CanvasExtent::BASE_HALF_SIDE);
const QRectF INDEX_AREA(-CanvasExtent::INDEX_HALF_SIDE, -CanvasExtent::INDEX_HALF_SIDE,
                        2 * CanvasExtent::INDEX_HALF_SIDE, 2 * CanvasExtent::INDEX_HALF_SIDE);

// A scene and its view, as the mind map has them.
struct Canvas {
    QGraphicsScene scene;
    QGraphicsView view{&scene};
};

}  // namespace

class tst_CanvasExtent : public QObject {
    Q_OBJECT
private slots:
    void starts_as_the_square();
    void take_in_data();
    void take_in();
    void outward_travel_resizes_now_and_then();
};

void tst_CanvasExtent::starts_as_the_square()
{
    Canvas canvas;
    CanvasExtent extent(canvas.scene, canvas.view);
    QCOMPARE(canvas.view.sceneRect(), STARTING_SQUARE);
    QCOMPARE(canvas.scene.sceneRect(), INDEX_AREA);
    QCOMPARE(canvas.scene.bspTreeDepth(), CanvasExtent::INDEX_DEPTH);
}

void tst_CanvasExtent::take_in_data()
{
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QRectF>("canvas");
    QTest::newRow("well inside") << QRectF(-100, -100, 200, 200) << STARTING_SQUARE;
    QTest::newRow("a margin short of the right edge") << QRectF(3900, -50, 100, 100) << STARTING_SQUARE;
    QTest::newRow("closer than a margin to the right edge")
        << QRectF(4200, -50, 100, 100) << QRectF(-5000, -5000, 6300 + 5000, 10000);
    QTest::newRow("past the top left corner")
        << QRectF(-9000, -12000, 200, 200) << QRectF(-11000, -14000, 11000 + 5000, 14000 + 5000);
    QTest::newRow("wider than the canvas") << QRectF(-8000, -10, 16000, 20) << QRectF(-10000, -5000, 20000, 10000);
}

void tst_CanvasExtent::take_in()
{
    QFETCH(QRectF, area);
    QFETCH(QRectF, canvas);
    Canvas shown;
    CanvasExtent extent(shown.scene, shown.view);
    QSignalSpy reindexed(&shown.scene, &QGraphicsScene::sceneRectChanged);
    extent.take_in(area);
    QCOMPARE(shown.view.sceneRect(), canvas);
    QVERIFY(shown.view.sceneRect().contains(
        area.adjusted(-CanvasExtent::MARGIN, -CanvasExtent::MARGIN, CanvasExtent::MARGIN, CanvasExtent::MARGIN)));
    extent.reset();
    QCOMPARE(shown.view.sceneRect(), STARTING_SQUARE);
    QCOMPARE(shown.scene.sceneRect(), INDEX_AREA);
    QCOMPARE(reindexed.count(), 0);
}

void tst_CanvasExtent::outward_travel_resizes_now_and_then()
{
    constexpr double MARGIN = CanvasExtent::MARGIN;
    Canvas shown;
    CanvasExtent extent(shown.scene, shown.view);
    QSignalSpy reindexed(&shown.scene, &QGraphicsScene::sceneRectChanged);
    // A bubble of radius 60 moving right from the middle to 80,000, past the index area, 10 units
    // a step.
    QRectF bubble;
    QRectF canvas = shown.view.sceneRect();
    int resized = 0;
    for (double x = 0; x <= 80000; x += 10) {
        bubble = QRectF(x - 60, -60, 120, 120);
        extent.take_in(bubble);
        if (shown.view.sceneRect() != std::exchange(canvas, shown.view.sceneRect()))
            ++resized;
    }
    QVERIFY(canvas.contains(bubble.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN)));
    QCOMPARE(canvas.left(), STARTING_SQUARE.left());
    QCOMPARE(canvas.top(), STARTING_SQUARE.top());
    QCOMPARE(canvas.bottom(), STARTING_SQUARE.bottom());
    // From where it first comes within a margin of the edge (x = 3,950) it travels some
    // seventy-six margins, and the canvas is resized as often, not at each of its 8,000 steps.
    QCOMPARE(resized, 76);
    QCOMPARE(reindexed.count(), 0);
}

TORVEL_TEST_MAIN(tst_CanvasExtent)
#include "tst_canvas_extent.moc"
