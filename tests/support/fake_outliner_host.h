// A stand-in for the main window as the outliner sees it: a real undo stack and view, the user's
// level labels, and counters of the refreshes the outliner asks for. The sync rebuilds the
// project from the tree, as the window does.
#pragma once

#include "outline/outliner_host.h"
#include "outline/outliner_model.h"

#include <QHash>
#include <QTreeView>
#include <QUndoStack>

class FakeOutlinerHost : public OutlinerHost {
public:
    explicit FakeOutlinerHost(OutlinerModel& model) : model_(model)
    {
        model.main_window = this;
        view.setModel(&model);
    }

    QTreeView view;
    int per_page = 250;
    QHash<QString, QString> labels;  // the user's words for levels; a level without one keeps its name
    int syncs = 0;
    int planner_refreshes = 0;
    int planner_dirty_marks = 0;

    QUndoStack& undo_stack() override { return stack_; }
    QTreeView* outliner_view() override { return &view; }
    int words_per_page() const override { return per_page; }
    QString get_structure_label(const QString& internal_name) const override
    {
        return labels.value(internal_name, internal_name);
    }
    void sync_after_outliner_move() override
    {
        ++syncs;
        model_.rebuild_project_from_tree();
    }
    void refresh_current_dynamic_texts() override {}
    void refresh_current_index_cards() override {}
    void refresh_planner() override { ++planner_refreshes; }
    void mark_planner_dirty() override { ++planner_dirty_marks; }

private:
    OutlinerModel& model_;
    QUndoStack stack_;
};
