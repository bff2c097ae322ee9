// The designer's tool palette: the narrow bar at the left of the canvas whose buttons make a
// drawing or creation tool current, whose Shapes button opens the menu of parametric shapes, and
// whose toggles at the foot switch grid snapping, link the selected items to the outline object
// chosen in the outliner and lock the selected items. Designer and layout mode show different
// buttons. The palette names the tool to make current; the canvas makes it and reports every tool
// change back through update_current_tool.
#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QToolBar>

#include <functional>
#include <optional>

class BaseItem;
class QGraphicsScene;
class QMenu;
class QToolButton;

// The icon of a palette button: the SVG file of the folder `icons` rendered at `size` logical
// pixels and the screen's pixel ratio, every painted pixel in `colour` (the palette's green unless
// given). A missing or unreadable file gives an empty icon.
inline const QColor PALETTE_ICON_COLOUR{64, 115, 103};
QIcon load_icon_white(const QString& filename, int size = 24, const QColor& colour = PALETTE_ICON_COLOUR);

// The designer items a palette toggle acts on: the selected design items, a selected group
// standing for the design items inside it.
QList<BaseItem*> palette_targets(const QGraphicsScene& scene);

class LeftToolBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int BAR_WIDTH = 48;
    static constexpr int ICON_SIZE = 24;

    // The first outline object selected in the outliner: none when nothing is selected, an empty
    // id for an object that has none.
    using OutlinerSelection = std::function<std::optional<QString>()>;

    explicit LeftToolBar(QWidget* parent = nullptr);

    // The scene whose selection the Link and Lock toggles act on; none leaves both off.
    void set_scene(QGraphicsScene* scene);
    // Without it (no main window) the Link toggle does nothing.
    void set_outliner_selection(OutlinerSelection selection);
    // Runs before a drawing tool is made current, so that a layer is chosen to draw on.
    void set_layer_check(std::function<void()> check);
    // Runs after links change: which items show depends on them.
    void set_visibility_pass(std::function<void()> pass);

    // The checkable action of a button label ("Select", "Snap", …); null when there is none yet.
    QAction* tool_action(const QString& label) const;
    QString current_tool() const { return current_tool_; }
    QMenu* shapes_menu() const { return shapes_menu_; }
    // The labels of the buttons and toggles shown now, top to bottom.
    QStringList visible_labels() const;

    // A button of the palette was clicked: runs the layer check for the drawing tools, then asks
    // for the tool and marks its button.
    void on_tool_selected(const QString& name, const QString& tool_class);
    // Marks the button of the named tool (when there is one) and unmarks every other but Snap.
    void update_current_tool(const QString& tool_name);
    // Each toggle shows whether any targeted item is linked, or locked.
    void update_link_button_state();
    void update_lock_button_state();
    // "designer" or "layout": shows the buttons of that mode.
    void update_for_mode(const QString& mode);

signals:
    // Make a new tool of this class current (SelectTool, DrawTool, …).
    void tool_requested(const QString& tool_class);
    // Make a new shapes tool current; `count` is the number of sides or points of a custom
    // polygon or star, 0 for the other shapes.
    void shape_tool_requested(const QString& shape_type, int count);
    void snap_toggled(bool enabled);
    // Locks changed: the selection grips must be drawn again.
    void locks_changed();

protected:
    // The palette takes the light or the dark look of the theme around it.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QIcon _icon(const QString& label) const;
    void _follow_theme_later();
    void _add_tool_button(const QString& label, const QString& tool_class, QAction* before = nullptr);
    void _add_shapes_button();
    QMenu* _shapes_submenu(const QString& title);
    void _add_shape_entry(QMenu* menu, const QString& label, const QString& shape_type);
    void _ask_for_count(const QString& shape_type, const QString& title, const QString& prompt, int initial);
    void _add_toggles();
    QAction* _add_toggle(const QString& label, const QString& tooltip);
    void _on_link_toggled(bool checked);
    void _on_lock_toggled(bool checked);
    void _set_checked_silently(QAction* action, bool checked);
    void _show(const QString& label, bool visible);

    QHash<QString, QAction*> actions_;    // button label -> its checkable action
    QHash<QString, QAction*> bar_slots_;  // label -> the action holding its place on the bar
    QString current_tool_;
    QToolButton* shapes_button_ = nullptr;
    QMenu* shapes_menu_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    OutlinerSelection outliner_selection_;
    std::function<void()> layer_check_;
    std::function<void()> visibility_pass_;
    bool dark_ = false;
    bool theme_check_pending_ = false;
};
