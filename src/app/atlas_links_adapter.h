// The Atlas links' way into the window: the open project, and the Atlas tab a tag pill leads to.
#pragma once

#include "atlas/atlas_links.h"

class MainWindow;

class AtlasLinksAdapter : public AtlasLinksHost {
public:
    explicit AtlasLinksAdapter(MainWindow& window) : window_(window) {}

    Project* atlas_project() override;
    // Shows the Atlas tab; while the tab is still to be built, that starts its build and the tag
    // is not selected.
    bool select_atlas_tag(const QString& tag) override;

private:
    MainWindow& window_;
};
