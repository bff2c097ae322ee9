// Layouts of the page designer: named sets of pages, spreads, frames and layout texts. One
// layout is shown at a time; a page or frame belongs to one layout only. Edits of layouts are
// direct; removing a layout's items goes through the remover the window gives, so that it can
// be undone.
#pragma once

#include "designer/layout_records.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QGraphicsItem;
class QGraphicsScene;

class LayoutManager : public QObject {
    Q_OBJECT
public:
    // Starts with the default layout, current and shown.
    explicit LayoutManager(QGraphicsScene& scene, QObject* parent = nullptr);

    QList<LayoutRecord> layouts;  // in the user's order
    std::optional<QString> current_layout_id;
    QSet<QString> managed_items;  // ids of the pages, frames and layout texts seen

    // Takes an item out of the design when its layout is removed. The window passes one that
    // pushes an undoable removal; without one the item is deleted.
    using ItemRemover = std::function<void(QGraphicsItem*)>;
    void set_item_remover(ItemRemover remover) { remover_ = std::move(remover); }

    void add_default_layout();
    // Appends a fresh layout named after `name` and a number, switches to it, returns its id.
    QString add_layout(const QString& name = QStringLiteral("New Layout"));
    // Lets the layout (the current one by default) take references from now on.
    void mark_layout_used(const std::optional<QString>& layout_id = std::nullopt);
    // Removes the layout and, through the remover, its items no other layout refers to.
    void remove_layout(const QString& layout_id);
    void rename_layout(const QString& layout_id, const QString& new_name);
    LayoutRecord* get_layout_by_id(const QString& layout_id);
    LayoutRecord* current_layout() { return current_layout_id ? get_layout_by_id(*current_layout_id) : nullptr; }
    std::optional<QString> first_layout_id() const;
    // Every reference to `old_name`, in every layout, takes `new_name`.
    void update_item_ref(const QString& old_name, const QString& new_name);

    // Hides every page and frame and shows those of the layout (none for a fresh one).
    void switch_layout(const std::optional<QString>& layout_id);
    // Refers the current layout to a page, frame or layout text by its name, and no other layout;
    // a spread page brings its partner along. A fresh layout refuses, and the refusal is logged.
    void add_managed_item(QGraphicsItem* item);
    // A page for "page" and "spread", a frame for "frame", a layout text for "text", by name.
    QGraphicsItem* _find_item_by_ref(const QString& item_type, const QString& name) const;
    // The items of many references, found with one walk of the scene; null where none is.
    QList<QGraphicsItem*> _find_items_by_refs(const QList<LayoutItemRef>& refs) const;

signals:
    // The shown layout changed: the canvas repaints.
    void layout_switched();

private:
    void _register(QGraphicsItem* item);

    QGraphicsScene& scene_;
    ItemRemover remover_;
    int id_counter_ = 1;
};

// The layout manager made on that scene, the last one while several live; none without one.
const LayoutManager* scene_layout_manager(const QGraphicsScene* scene);

// The kind a layout refers to the item as ("page", "spread", "frame", "text"); empty for items
// layouts do not hold.
QString layout_ref_type(const QGraphicsItem& item);
