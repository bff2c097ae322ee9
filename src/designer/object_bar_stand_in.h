// Stand-in for the designer's object bar until its actions (copy, cut, paste, duplicate, glue,
// slice, stacking, alignment) are built: an empty bar above the canvas that answers what the
// window and the canvas ask of it. The lock test is already the real one.
#pragma once

#include <QPointF>
#include <QToolBar>

class QGraphicsItem;
class QGraphicsScene;

class ObjectManager : public QToolBar {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHT = 36;

    explicit ObjectManager(QGraphicsScene& scene, QWidget* parent = nullptr);

    // The bar shows the actions of "designer" or "layout" mode.
    void update_for_mode(const QString& mode);
    QString mode() const { return mode_; }

    // The clipboard actions: nothing to do until the bar and the clipboard are built.
    void copy_selected() {}
    void clipboard_cut_selected() {}
    void paste_selected(const QPointF& /*scene_target*/) {}
    void paste_in_place() {}

    // Re-routes the connectors of the items, of their group children and of their mind-map
    // children.
    void update_connections_for_items(const QList<QGraphicsItem*>& items);
    // The add-child action is open for exactly one selected mind-map node.
    void update_add_child_action(const QList<QGraphicsItem*>& selection);
    bool add_child_enabled() const { return add_child_enabled_; }

    // Whether the item or anything inside it is locked: such items are neither moved nor deleted.
    static bool _is_item_locked(const QGraphicsItem& item);

private:
    QGraphicsScene& scene_;
    QString mode_;
    bool add_child_enabled_ = false;
};
