// Objective: the mind map's canvas takes in what is put on it with a margin to spare. An area well
// inside changes nothing; an area closer than a margin to an edge, or past it, grows that side by
// two margins beyond the area and leaves the other sides alone; a node travelling outward resizes
// the canvas once per margin it covers, not at every step; a reset gives the starting square back.
#include "mindmap/canvas_extent.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QRectF STARTING_SQUARE(-CanvasExtent::BASE_HALF_SIDE, -CanvasExtent::BASE_HALF_SIDE,
                             2 * CanvasExtent::BASE_HALF_SIDE, 2 * CanvasExtent::BASE_HALF_SIDE);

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
    QGraphicsScene canvas;
    CanvasExtent extent(canvas);
    QCOMPARE(canvas.sceneRect(), STARTING_SQUARE);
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
    QGraphicsScene scene;
    CanvasExtent extent(scene);
    extent.take_in(area);
    QCOMPARE(scene.sceneRect(), canvas);
    QVERIFY(scene.sceneRect().contains(
        area.adjusted(-CanvasExtent::MARGIN, -CanvasExtent::MARGIN, CanvasExtent::MARGIN, CanvasExtent::MARGIN)));
    extent.reset();
    QCOMPARE(scene.sceneRect(), STARTING_SQUARE);
}

void tst_CanvasExtent::outward_travel_resizes_now_and_then()
{
    constexpr double MARGIN = CanvasExtent::MARGIN;
    QGraphicsScene scene;
    CanvasExtent extent(scene);
    QSignalSpy resized(&scene, &QGraphicsScene::sceneRectChanged);
    // A bubble of radius 60 moving right from the middle to 20,000, 10 units a step.
    QRectF bubble;
    for (double x = 0; x <= 20000; x += 10) {
        bubble = QRectF(x - 60, -60, 120, 120);
        extent.take_in(bubble);
    }
    QVERIFY(scene.sceneRect().contains(bubble.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN)));
    QCOMPARE(scene.sceneRect().left(), STARTING_SQUARE.left());
    QCOMPARE(scene.sceneRect().top(), STARTING_SQUARE.top());
    QCOMPARE(scene.sceneRect().bottom(), STARTING_SQUARE.bottom());
    // From where it first comes within a margin of the edge (x = 3,950) it travels some sixteen
    // margins, and the canvas is resized as often, not at each of its 1,600 steps.
    QCOMPARE(resized.count(), 16);
}

TORVEL_TEST_MAIN(tst_CanvasExtent)
#include "tst_canvas_extent.moc"
