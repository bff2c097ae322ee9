// The Timeline tab's canvas and the scroll area around it. The canvas holds the scene ruler and
// the strip rows, takes card drops and offers "Add Strip" on its background. The scroll area
// navigates: Ctrl+wheel zooms, Shift+wheel scrolls sideways, the middle button (or the left one
// while Space is held) pans, one finger scrolls kinetically and a pinch zooms.
#pragma once

#include <QScrollArea>

class QDropEvent;
class QMimeData;
class TimelineWidget;

// Whether a drag may be dropped on the timeline: a card, several cards, or text naming a card.
bool accepts_timeline_drag(const QMimeData& mime);
// Answers a drag entering or moving over the canvas or a row.
void answer_timeline_drag(QDropEvent& event);
// Hands a drop to the tab at `pos_in_canvas`, accepted when a card was placed; a failure is
// logged and leaves the drop unanswered.
void drop_on_timeline(TimelineWidget& timeline, QDropEvent& event, const QPoint& pos_in_canvas);

class TimelineCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TimelineCanvas(TimelineWidget& timeline, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TimelineWidget& timeline_;
};

class TimelineScrollArea : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double PINCH_STEP = 1.15;

    explicit TimelineScrollArea(QWidget* parent = nullptr);

    bool is_space_held() const { return space_held_; }
    bool is_panning() const { return panning_; }
    // A pinch's scale change; zooms once per PINCH_STEP gathered. `finished` ends the gesture.
    void pinch_scaled(double scale_factor, bool finished);

signals:
    void zoom_in_requested();
    void zoom_out_requested();

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool _is_inside_viewport(QObject* object) const;
    void _handle_key(QKeyEvent* event, bool pressed);
    void _pan_to(const QPoint& global_pos);
    void _set_space_held(bool held);

    bool space_held_ = false;
    bool panning_ = false;
    Qt::MouseButton pan_button_ = Qt::NoButton;
    QPoint last_pan_pos_;
    double pinch_accumulator_ = 1.0;
};
