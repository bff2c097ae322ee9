// What the outliner needs of the main window: the undo stack and the view, the display modes,
// the user's level labels, and the refreshes that follow a change of the tree. The outline's
// components ask for a label with get_structure_label(model.main_window, name), which gives the
// name itself while no window is set.
#pragma once

#include "model/structure_label.h"

class QString;
class QTreeView;
class QUndoStack;

class OutlinerHost {
public:
    virtual ~OutlinerHost() = default;

    virtual QUndoStack& undo_stack() = 0;
    virtual QTreeView* outliner_view() = 0;
    // The settings' words per page: 250 when missing, zero or not a number.
    virtual int words_per_page() const = 0;
    // The user's word for "Book", "Act", "Chapter" or "Scene"; other names come back unchanged.
    virtual QString get_structure_label(const QString& internal_name) const = 0;

    // Rebuilds the project's lists from the tree, refreshes the planner, marks the mind map stale.
    virtual void sync_after_outliner_move() = 0;
    virtual void refresh_current_dynamic_texts() = 0;
    virtual void refresh_current_index_cards() = 0;
    virtual void refresh_planner() = 0;
    // The Planner tab refreshes fully when it is next shown.
    virtual void mark_planner_dirty() = 0;
};
