// Editing the story tree from the outliner pane: add, delete and move rows, Add Items, the context
// menu, the Paratext scaffold, the Jotter, the display modes, and the expansion snapshot a rebuild
// of the tree restores. Every structural edit is one step on the shared undo stack.
#pragma once

#include "model/outline_object.h"

#include <QModelIndex>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class JotterHost;
class QPoint;
class QTreeView;
class QWidget;
class StudioContext;

// Which outliner rows are expanded and current, by object identity, to restore after a rebuild of
// the tree from the same project objects.
struct OutlinerExpansion {
    QSet<const void*> expanded_ids;
    const void* selected_id = nullptr;
    int scroll_pos = 0;
};

class OutlineEditor : public QObject {
    Q_OBJECT
public:
    // `view` shows the context's outliner with its selection; the Jotter reaches the window
    // through `jotter_host`.
    OutlineEditor(StudioContext& context, QTreeView& view, JotterHost& jotter_host, QObject* parent = nullptr);

    // The first selected row, which the editing acts on; invalid when none is selected.
    QModelIndex selected_index() const;

    // A sibling of the selected row's level after it, or a book when nothing is selected; the
    // name is asked for.
    void add_selected_child();
    void add_book_at_root();
    // A named child of the row's child level at the end of its children.
    void add_child(const QModelIndex& parent_index);
    void delete_item(const QModelIndex& index);
    void delete_selected();
    void move_selected_up();
    void move_selected_down();
    // Add Items: one scene after a selected scene, else several children, one per line typed.
    void add_items();
    // The Jotter, modal over the window; it adds its outline as its own undo step.
    void open_jotter();
    // What a Jotter opened from here adds its outline through.
    JotterHost& jotter_host() const { return jotter_host_; }
    void show_context_menu(const QPoint& position);
    // Adds the Paratext act with its Front Matter and Back Matter chapters as one undo step.
    void add_paratext_to_book(const QModelIndex& book_index);
    static bool book_has_paratext(const std::shared_ptr<Book>& book);

    // The rows show statistics, and the chapters and scenes their numbers.
    void set_stats_mode(bool on);
    void set_numbers_mode(bool on);

    OutlinerExpansion snapshot_expansion() const;
    void restore_expansion(const OutlinerExpansion& snapshot);

signals:
    void stats_mode_changed(bool on);
    // Add Items added rows, and the outliner's deferred sync has brought them into the project.
    void items_added();

private:
    QString _label(const QString& type) const;
    QWidget* _dialog_parent() const;
    std::optional<QString> _ask_for_name(const QString& type);
    void _expand_after_add(const QModelIndex& parent);
    void _insert_named(const QModelIndex& parent, int row, const QString& type);
    void _move_selected_by(int step);

    StudioContext& context_;
    QTreeView& view_;
    JotterHost& jotter_host_;
};
