// What the Finder needs of the window that owns it beyond the shared services and the Writer: the
// outliner's view and the tabs it navigates to.
#pragma once

#include <QString>

class QTreeView;

class FinderHost {
public:
    virtual ~FinderHost() = default;

    // The outliner's view, scrolled and expanded to the row a result leads to.
    virtual QTreeView* outliner_view() = 0;
    // Makes the tab of a canonical key ("writer", "planner", "timeline", "atlas", "sources")
    // current, building it first when it is built on demand; false when the window has none.
    virtual bool show_finder_tab(const QString& key) = 0;
    // The Timeline tab shows the timeline kept under `name`.
    virtual void choose_timeline(const QString& name) = 0;
    // The Atlas shows the tag's profile; false when it cannot.
    virtual bool navigate_to_tag(const QString& tag) = 0;
};
