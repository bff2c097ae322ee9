// The window's side of the Designed Book runs: what a run reads of the window, and the run that
// must end before the window closes.
#pragma once

#include <QPointer>

#include <functional>

class AppSettings;
class DesignedBookPublishing;
class DesignerTabHost;
class OutlinerModel;
class ProjectSession;
class PublisherAdapter;
class QItemSelectionModel;
class QObject;
class QWidget;
struct DesignedBookAccess;

struct DesignedBookWindowParts {
    ProjectSession& session;
    const AppSettings& settings;
    PublisherAdapter& publisher;
    DesignerTabHost& designer_tab_host;
    std::function<void()> build_designer_tab;  // a no-op once the tab is built
    OutlinerModel& outliner_model;
    QItemSelectionModel& outliner_selection;
    QWidget& dialog_parent;
};

class DesignedBookAdapter {
public:
    explicit DesignedBookAdapter(DesignedBookWindowParts parts) : parts_(std::move(parts)) {}

    // The Publisher's Designed Book mode, a child of `publisher`.
    DesignedBookPublishing* make_mode(QObject* publisher);
    // A run still going ends now, its worker thread and processes with it.
    void stop_run();
    // The open project is being replaced: a run of it finishes or is cancelled first.
    void end_run_for_closed_project();

private:
    DesignedBookAccess access() const;

    DesignedBookWindowParts parts_;
    QPointer<DesignedBookPublishing> mode_;
};
