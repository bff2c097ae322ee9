// The Atlas links' way into the window: the open project, and the Atlas tab a tag pill leads to.
#pragma once

#include "atlas/atlas_links.h"

class StudioContext;

class AtlasLinksAdapter : public AtlasLinksHost {
public:
    explicit AtlasLinksAdapter(StudioContext& context) : context_(context) {}

    Project* atlas_project() override;
    bool select_atlas_tag(const QString&) override { return false; }  // the Atlas tab, when it exists

private:
    StudioContext& context_;
};
