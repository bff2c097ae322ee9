// The Scrivener export's way into the window: the open project, its waiting edits, its changed
// state, and where a skeleton package may lie.
#pragma once

#include "interchange/scriv_export.h"

class ProjectSession;
class QWidget;

class ScrivExportAdapter : public ScrivenerExportHost {
public:
    ScrivExportAdapter(ProjectSession& session, QWidget& window) : session_(session), window_(window) {}

    Project* scrivener_project() override;
    void commit_pending_edits() override;
    void mark_project_changed() override;
    QWidget* dialog_parent() override { return &window_; }
    QStringList skeleton_candidates() const override;

private:
    ProjectSession& session_;
    QWidget& window_;
};
