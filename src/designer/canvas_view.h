// The designer's view on its scene. Mouse events go to the current tool; under the Select tool
// the canvas itself picks, toggles (Shift) and cycles through stacked items (Alt) and drags the
// selection as one undo step. It pans with the middle button, scrolls and zooms with the wheel,
// draws the grid, handles the designer's keys and its context menu, and keeps the selection box
// and the sidebar in step with the selection.
#pragma once

#include "designer/tool.h"

#include <QColor>
#include <QGraphicsView>
#include <QSet>

#include <memory>
#include <optional>

class DrawMainWindow;
class LeftToolBar;
class QMenu;
class QUndoStack;
class SelectionHandler;
class UndoActionScope;

class CanvasView : public QGraphicsView {
    Q_OBJECT
public:
    inline static const QColor BACKGROUND{0xf8, 0xf6, 0xf2};
    inline static const QColor GRID_COLOR{150, 150, 150};
    static constexpr double ALT_CYCLE_RADIUS = 4.0;         // scene units
    static constexpr qsizetype UNINDEXED_DRAG_ITEMS = 100;  // a drag of this many items moves them unindexed
    static constexpr double SHOWN_DESIGN_MARGIN = 20.0;     // scene units left of and above a large design

    CanvasView(QGraphicsScene& scene, DrawMainWindow& window, QWidget* parent = nullptr);
    ~CanvasView() override;

    DrawMainWindow& designer_window() const { return window_; }
    LeftToolBar* toolbar = nullptr;  // the tool palette; shows the current tool

    // The shared undo stack; the scene's items push their own edits onto it too.
    void set_undo_stack(QUndoStack* stack);
    QUndoStack* undo_stack() const { return undo_stack_; }

    // What the creation tools give new items.
    QColor fill_color{0xe6, 0xe6, 0xe6};
    QColor outline_color{Qt::black};
    double outline_width = 2.0;
    Qt::PenStyle outline_style = Qt::SolidLine;
    double wheel_sensitivity = 3.0;  // divides the wheel's angle delta for scrolling
    double zoom_factor = 1.1;        // one wheel notch

    Tool& current_tool() const { return *current_tool_; }
    // Makes the tool current; the node editor needs one selected polygon, and a tool that refuses
    // to activate leaves the previous one current.
    void set_tool(std::unique_ptr<Tool> tool);
    // The palette's request: a tool of that class, the Select tool for classes not built here.
    void set_tool_by_class(const QString& tool_class);
    void toggle_snap(bool enabled);
    bool snap_enabled() const { return snap_enabled_; }
    // The grid step in scene units.
    double get_grid_size() const;

    // One undo step around changes made in code to the items (the selection when none are given).
    // None without an undo stack. Steps with the same non-zero `merge_key` in a row are one.
    std::unique_ptr<UndoActionScope> undo_action(const QString& text = QStringLiteral("Edit"),
                                                 const std::optional<QList<QGraphicsItem*>>& items = std::nullopt,
                                                 int merge_key = 0);
    // The colour changes of one gesture in the picker (its `gesture` number) are one step.
    void update_selected_color(const QColor& color, int gesture = 0);
    void update_selected_outline_color(const QColor& color, int gesture = 0);
    void update_selected_outline_width(double width);
    void update_selected_outline_style(Qt::PenStyle style);
    void update_selected_props(const QColor& outline, double width, Qt::PenStyle style);

    void on_selection_changed();
    void update_page_spinboxes();
    SelectionHandler* selection_handler() const { return selection_handler_.get(); }
    // The selection's grips move to its bounds on the next turn, once however often asked: while
    // items are dragged, while a text box grows under typing, after an undo or redo.
    void schedule_grip_move();
    // Forgets the selection box, the drag and the Alt-cycle before the scene is emptied.
    void forget_scene_items();
    // Scrolls to the items shown: centred when they fit the view, else from their top-left corner.
    void show_design();

    // The Delete key: the selected items that are not locked, as one step.
    void delete_selected();
    void select_all();
    // The items the main window's Sources clipboard holds, as images and notes centred on the point.
    void paste_from_sources(const QPointF& scene_point);
    // The right-button menu for a press at that view point; none when it would be empty.
    std::unique_ptr<QMenu> build_context_menu(const QPoint& view_pos, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    struct DragState {
        QPointF press;
        QList<QGraphicsItem*> items;
        QList<QPointF> start_positions;
    };
    struct AltCycle {
        QPointF point;
        QList<QGraphicsItem*> stack;
        int index = 0;
    };

    bool _is_select_tool() const { return current_tool_->name == SELECT_TOOL; }
    void _select_press(QMouseEvent* event);
    QList<QGraphicsItem*> _alt_stack(const QPointF& scene_pos) const;
    QGraphicsItem* _alt_pick(const QPointF& scene_pos);
    void _select_only(QGraphicsItem* item);
    void _begin_drag(const QPointF& scene_pos);
    void _drag_to(const QPointF& scene_pos, Qt::KeyboardModifiers modifiers);
    void _end_drag();
    // Holds the scene's spatial index back while many items move, and builds it again after.
    void _hold_index(bool held);
    void _after_release();
    // An undo or redo changed the items without changing which are selected: the grips and the
    // sidebar show them as they are now.
    void _follow_history_step();
    // Keys of the designer itself; false lets the key go on to the scene.
    bool _handle_designer_key(QKeyEvent* event);
    bool _editing_text() const;
    void _make_registered_items_selectable();
    void _build_selection_box(const QList<QGraphicsItem*>& selection);
    void _mirror_spread_selection(const QList<QGraphicsItem*>& selection);
    QList<QGraphicsItem*> _selection_without_grips() const;
    template <typename Apply>
    void _update_selected(const QString& step, Apply apply, int merge_key = 0);

    DrawMainWindow& window_;
    QUndoStack* undo_stack_ = nullptr;
    std::unique_ptr<Tool> current_tool_;
    bool snap_enabled_ = false;
    std::unique_ptr<SelectionHandler> selection_handler_;
    bool selection_handling_on_ = true;

    bool panning_ = false;
    QPoint pan_press_;
    QPoint pan_scroll_start_;
    std::optional<DragState> drag_;
    bool index_held_ = false;
    bool grip_move_pending_ = false;
    QSet<QGraphicsItem*> last_selection_;
    std::optional<AltCycle> alt_cycle_;
};
