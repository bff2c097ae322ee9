// The Finder's way into the window: the outliner's view and the tabs a result leads to.
#pragma once

#include "widgets/tag_links.h"

#include "finder/finder_host.h"

class MainWindow;

class FinderAdapter : public FinderHost {
public:
    explicit FinderAdapter(MainWindow& window) : window_(window) {}

    QTreeView* outliner_view() override;
    bool show_finder_tab(const QString& key) override;
    void choose_timeline(const QString& name) override;
    bool navigate_to_tag(const QString& tag) override { return tag_links().navigate_to_tag(tag); }

private:
    MainWindow& window_;
};
