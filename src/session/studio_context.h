// The services every component shares: the open project's session and its one undo history, the
// outliner's model and its selection, the application settings and the prompt layer. The window
// builds them before any component and hands this one object to each at construction, so no
// component asks its host for a service or waits for another component to create one.
#pragma once

#include "platform/prompts.h"

class AppSettings;
class OutlinerModel;
class ProjectSession;
class QItemSelectionModel;
class QUndoStack;

class StudioContext {
public:
    StudioContext(ProjectSession& session, QUndoStack& undo_stack, OutlinerModel& outliner,
                  QItemSelectionModel& outliner_selection, AppSettings& settings)
        : session_(session), undo_stack_(undo_stack), outliner_model_(outliner), outliner_selection_(outliner_selection),
          settings_(settings)
    {
    }
    StudioContext(const StudioContext&) = delete;
    StudioContext& operator=(const StudioContext&) = delete;

    // New and Open replace the session's project in place: ask `session().project()` each time.
    ProjectSession& session() const { return session_; }
    QUndoStack& undo_stack() const { return undo_stack_; }
    OutlinerModel& outliner_model() const { return outliner_model_; }
    // The outliner view's selection: its current row is the object the views follow.
    QItemSelectionModel& outliner_selection() const { return outliner_selection_; }
    // Changed in place, so every holder sees a setting as soon as it is stored.
    AppSettings& settings() const { return settings_; }
    // The prompt layer installed now: tests replace it while components live.
    Prompts& prompts() const { return ::prompts(); }

private:
    ProjectSession& session_;
    QUndoStack& undo_stack_;
    OutlinerModel& outliner_model_;
    QItemSelectionModel& outliner_selection_;
    AppSettings& settings_;
};
