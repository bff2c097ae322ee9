// What the Finder needs of the window that owns it: the open project, the Writer, the outliner
// and the tabs it navigates to.
#pragma once

#include <QString>

class OutlinerModel;
class Project;
class QTreeView;
class WriterController;

class FinderHost {
public:
    virtual ~FinderHost() = default;

    virtual Project& finder_project() = 0;
    virtual WriterController& finder_writer() = 0;
    virtual OutlinerModel& finder_outliner_model() = 0;
    virtual QTreeView* finder_outliner_view() = 0;
    // Stores every edit still waiting in an editor or a field, so a search sees what was typed.
    virtual void commit_pending_edits() = 0;
    // Makes the tab of a canonical key ("writer", "planner", "timeline", "atlas", "sources")
    // current, building it first when it is built on demand; false when the window has none.
    virtual bool show_finder_tab(const QString& key) = 0;
    // The Timeline tab shows the timeline kept under `name`.
    virtual void choose_timeline(const QString& name) = 0;
    // The Atlas shows the tag's profile; false when it cannot.
    virtual bool navigate_to_tag(const QString& tag) = 0;
};
