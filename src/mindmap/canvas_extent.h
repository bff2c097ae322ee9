// How far the mind map's canvas reaches: the scene rectangle the view pans and centres within. It
// starts as a square around the origin and grows, with room to spare, to take in every node put
// past its edge, so however far a layout spreads the map, every bubble can be panned to.
#pragma once

class QGraphicsScene;
class QRectF;

class CanvasExtent {
public:
    // The canvas every map starts on, a square around the origin.
    static constexpr double BASE_HALF_SIDE = 5000;
    // Room kept beyond every node, so the outermost one can still be panned to the view's middle.
    static constexpr double MARGIN = 1000;

    // Gives the canvas its starting square.
    explicit CanvasExtent(QGraphicsScene& canvas);

    // Grows the canvas, when it must, so that `area` has MARGIN of canvas on every side. It grows
    // by a margin more than that, so a node travelling outward resizes it only now and then.
    void take_in(const QRectF& area);
    // Back to the starting square, for the map of another project.
    void reset();

private:
    QGraphicsScene& canvas_;
};
