// How far the mind map's canvas reaches: the area the view pans and centres within. It starts as
// a square around the origin and grows, with room to spare, to take in every node put past its
// edge, so however far a layout spreads the map, every bubble can be panned to. The area grows on
// the view, never on the scene: the scene's rectangle is the area its item index divides, and each
// change of it re-indexes every item in one turn, which for a large map holds the window for a
// tenth of a second.
#pragma once

class QGraphicsScene;
class QGraphicsView;
class QRectF;

class CanvasExtent {
public:
    // The canvas every map starts on, a square around the origin.
    static constexpr double BASE_HALF_SIDE = 5000;
    // Room kept beyond every node, so the outermost one can still be panned to the view's middle.
    static constexpr double MARGIN = 1000;
    // The square the scene's index divides, fixed: about the spread of a 4,000-scene map. Items
    // beyond it are indexed too, in the cells along its edge.
    static constexpr double INDEX_HALF_SIDE = 50000;
    // Cells of about 3,000 units a side over that square: a few dozen nodes each, however many
    // there are, and a depth fixed from the start, so a growing map never re-indexes as a whole.
    static constexpr int INDEX_DEPTH = 10;

    // Gives the scene its fixed index area and the view its starting square.
    CanvasExtent(QGraphicsScene& canvas, QGraphicsView& view);

    // Grows the view's area, when it must, so that `area` has MARGIN of canvas on every side. It
    // grows by a margin more than that, so a node travelling outward resizes it only now and then.
    void take_in(const QRectF& area);
    // Back to the starting square, for the map of another project.
    void reset();

private:
    QGraphicsView& view_;
};
