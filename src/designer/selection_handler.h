// The selection box of the designer canvas: eight resize grips around the selected items and,
// for most selections, a rotate grip above them. Dragging a grip resizes or rotates the whole
// selection about a fixed point (several items through a temporary group), folds the result into
// the items' geometry and records it as one undo step.
#pragma once

#include <QGraphicsRectItem>
#include <QMarginsF>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class CustomGroup;
class PageItem;
class QGraphicsScene;
class QGraphicsView;
class QUndoStack;
class SelectionHandler;
class TransformCommand;

// "nw", "n", "ne", "w", "e", "sw", "s", "se" or "rotate".
using HandleType = QString;

// A square resize grip, 8 pixels across on screen. While the pointer is over it, the grip shows
// the picture of its gesture from the resource folder's cursors, 24 pixels across at any zoom.
class TransformHandle : public QGraphicsRectItem {
public:
    // `pixel` is the length of one screen pixel in scene units.
    TransformHandle(SelectionHandler& owner, const HandleType& handle_type, double pixel);
    const HandleType& handle_type() const { return handle_type_; }
    void place(const QPointF& centre);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    TransformHandle(SelectionHandler& owner, const HandleType& handle_type, double pixel, double side_pixels);
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    // The gesture's picture centred on the grip, in screen pixels; nothing when it is missing.
    void _paint_cursor_picture(QPainter* painter) const;

private:
    SelectionHandler& owner_;
    HandleType handle_type_;
    double pixel_;
    bool hovered_ = false;
    QPixmap cursor_picture_;  // loaded on the first hover
};

class SelectionHandler : public QObject {
    Q_OBJECT
public:
    // Builds the grips at once. `view` gives the zoom the grips keep their size at.
    SelectionHandler(QGraphicsScene& scene, const QList<QGraphicsItem*>& selected_items, QUndoStack& undo_stack,
                     QGraphicsView* view = nullptr);
    ~SelectionHandler() override;

    // Rounds resize pointers and edges to the grid and rotations to 15 degrees.
    void set_snapping(bool snapping, double grid_size);
    // The canvas's selection handling, switched off while the handler regroups items.
    std::function<void(bool on)> set_selection_handling;
    // The object bar's grouping, with which a resized user group is made again around its baked
    // children under a new id: the group opened up into its children, and the selected items put
    // in one new group. Without them the group is baked as any other item.
    std::function<QList<QGraphicsItem*>(QGraphicsItem& group)> ungroup;
    std::function<void()> group_selection;
    // Told the scene size of the page while one page or a spread pair is resized, for the
    // sidebar's page fields.
    std::function<void(const PageItem& page, const QSizeF& scene_size)> page_resizing;

    // The union of the selected items' scene bounds, a group counting by its non-group
    // descendants; empty for an empty selection.
    QRectF update_bounding() const;
    void update_handles();
    void reposition_handles();
    const QList<TransformHandle*>& handles() const { return handles_; }

    void start_transform(const QPointF& scene_pos, const HandleType& handle_type, Qt::KeyboardModifiers modifiers);
    void do_transform(const QPointF& scene_pos);
    void end_transform(const QPointF& scene_pos);
    bool is_transforming() const { return is_transforming_; }
    const QList<QGraphicsItem*>& selected_items() const { return selected_items_; }

private:
    bool _selection_locked() const;
    bool _allows_rotation() const;
    // One screen pixel in scene units.
    double _pixel() const;
    QList<QPointF> _grip_points(const QRectF& bounds) const;
    void _remove_handles();
    void _build_temp_group();
    void _dissolve_temp_group();
    void _resize(const QPointF& scene_pos);
    // A page alone takes the new bounds as its rectangle rather than as a transform.
    void _resize_page(PageItem& page, const QRectF& bounds);
    void _rotate(const QPointF& scene_pos);
    // The transform that applies `change` (in scene coordinates) after what the item had at the
    // start of the drag.
    QTransform _changed_transform(const QTransform& change) const;
    // Applies the transform unless the pivot would drift by more than 2 scene units.
    void _apply_guarded(const QTransform& transform);
    void _bake_selection();
    void _begin_page_gesture();
    void _report_page_size() const;
    // Pages take their logical sizes from their rectangles; a spread pair keeps its left page's
    // place and the gap it had.
    void _finish_page_gesture();
    // A user group is made again around its baked children under a new id and name.
    void _rebuild_user_group(CustomGroup& group);

    QGraphicsScene& scene_;
    QPointer<QGraphicsView> view_;
    QUndoStack& undo_stack_;
    QList<QGraphicsItem*> selected_items_;
    QList<TransformHandle*> handles_;
    bool snapping_ = false;
    double grid_size_ = 10.0;

    HandleType dragging_handle_type_;
    bool constrained_ = false;
    QPointF start_pos_;
    QRectF initial_bounds_;
    QPointF pivot_;
    QList<QGraphicsItem*> original_items_;  // the dragged top-level items, topmost first
    QGraphicsItem* target_ = nullptr;       // what the drag transforms: the item, or the temporary group
    QPointF initial_pos_;
    QTransform initial_transform_;
    QPointF initial_local_pivot_;
    double initial_angle_ = 0.0;
    CustomGroup* temp_group_ = nullptr;
    QList<PageItem*> gesture_pages_;  // pages among the dragged items, their own reactions held
    struct SpreadPair {
        PageItem* left = nullptr;
        PageItem* right = nullptr;
        QPointF left_pos;
        double gap = 0.0;
    };
    std::optional<SpreadPair> spread_;  // set when the dragged items are the two pages of a spread
    QMarginsF page_insets_;             // a resized page's outline beyond its rectangle
    bool is_transforming_ = false;
    std::unique_ptr<TransformCommand> step_;
};
