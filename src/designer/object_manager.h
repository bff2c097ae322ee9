// The designer's object bar: the thin bar above the canvas with Copy, Cut, Paste, Paste in Place,
// Duplicate, Slice, Glue, the four stacking actions and the six alignment actions. It also groups
// and ungroups for the selection box, clones items for the designer's clipboard and re-links
// cloned mind-map nodes, and answers the lock test that every destructive path asks first. The
// canvas reuses the bar's actions in its menu.
#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QToolBar>

#include <memory>
#include <optional>

class DrawMainWindow;
class PolygonItem;
class QGraphicsItem;
class QGraphicsScene;
class QToolButton;

class ObjectManager : public QToolBar {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHT = 36;
    static constexpr int ICON_SIZE = 16;
    inline static const QColor ICON_COLOUR{228, 229, 222};
    inline static const QPointF DUPLICATE_OFFSET{20.0, 20.0};

    explicit ObjectManager(DrawMainWindow& window, QWidget* parent = nullptr);

    // "layout" hides the clipboard and boolean actions; any other mode shows every action.
    void update_for_mode(const QString& mode);
    // The bar's action of that text ("Copy", "To Front", "Align Left", …); null for none.
    QAction* action(const QString& text) const;

    void copy_selected();
    void clipboard_cut_selected();
    // Pastes the clipboard centred on the scene point (the view centre when none is given), or
    // over the places it was copied from.
    void paste_selected(std::optional<QPointF> scene_target = std::nullopt, bool in_place = false);
    void paste_in_place() { paste_selected(std::nullopt, true); }
    void duplicate_selected();
    // Slice and Glue of the selected polygons.
    void cut_selected();
    void glue_selected();
    // Stacking order of each selected item among the items of its mode; direct, not undoable.
    void move_to_front();
    void move_to_back();
    void move_forward();
    void move_backward();
    // Makes the alignment picker of that kind current for the selection.
    void start_alignment(const QString& kind);

    // The selection box's grouping: the selected items (groups opened up) in one new group.
    void group_selected();
    // Every selected group gives its children back to the scene, looking as before.
    void ungroup_selected();
    // The groups' children back in the scene, looking as before, movable and selectable again and
    // not selected; the groups leave the scene and the contents. The selection box's own regrouping
    // comes here, without the canvas's handling of the selection.
    QList<QGraphicsItem*> ungroup(const QList<QGraphicsItem*>& groups);

    // Re-routes the connectors of the items, of their group children and of their mind-map
    // children.
    void update_connections_for_items(const QList<QGraphicsItem*>& items);
    // The add-child button is open for exactly one selected mind-map node.
    void update_add_child_action(const QList<QGraphicsItem*>& selection);
    QToolButton* add_child_button() const { return add_child_button_; }
    void add_mindmap_child();

    // Whether the item or anything inside it is locked: such items are never moved, cut, sliced,
    // glued or deleted.
    static bool _is_item_locked(const QGraphicsItem& item);
    static bool _selection_contains_locked(const QGraphicsItem& item) { return _is_item_locked(item); }

private:
    enum class Restack { Front, Back, Forward, Backward };

    void _add_actions();
    QAction* _add_action(const QString& text, const QString& icon_file);
    void _add_alignment_action(const QString& text, const QString& kind);
    void _add_child_button();
    void _paste_at_view_centre() { paste_selected(); }

    // The selected top-level items the actions work on: no anchor markers, no grips.
    QList<QGraphicsItem*> _action_selection() const;
    // The selected polygons that may be sliced or glued (locked ones are left out).
    QList<PolygonItem*> _boolean_candidates() const;
    bool _enough_polygons(const QList<PolygonItem*>& polygons, const QString& title) const;
    void _restack(Restack order);

    // A copy of the item for the clipboard or the scene, `offset` added to its position; none for
    // what is never cloned (connectors, plain Qt items).
    QGraphicsItem* _clone_item(const QGraphicsItem& source, const QPointF& offset) const;
    QGraphicsItem* _clone_group(const QGraphicsItem& source, const QPointF& offset) const;
    // Adds the new items to the scene, tags them, rebuilds their mind-map links, pushes one
    // paste step and selects them.
    void _place_new_items(const QList<QGraphicsItem*>& items);
    void _retag_pasted_items(const QList<QGraphicsItem*>& items);
    // The connectors made between cloned parents and their cloned children.
    QList<QGraphicsItem*> _rewire_mindmap_clones(const QList<QGraphicsItem*>& items);
    void _select_only(const QList<QGraphicsItem*>& items);

    // Hands the group's children to the scene, keeping their scene placement, and drops the
    // group from the scene and the contents. An undo step that still holds it keeps it alive.
    QList<QGraphicsItem*> _dissolve_group(QGraphicsItem& group);

    DrawMainWindow& window_;
    QGraphicsScene& scene_;
    QList<QAction*> hidden_in_layout_;            // clipboard and boolean actions and their separators
    QHash<QString, QAction*> alignment_actions_;  // by kind
    QToolButton* add_child_button_ = nullptr;
};
