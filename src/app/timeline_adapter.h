// The Timeline tab's way into the window: the project's changed state and the theme's colours.
#pragma once

#include "widgets/tag_links.h"

#include "timeline/timeline_window.h"

class StudioContext;

class TimelineAdapter : public TimelineWindow {
public:
    explicit TimelineAdapter(StudioContext& context) : context_(context) {}

    void mark_project_changed() override;
    QColor theme_colour(const QString& role) const override;
    bool navigate_to_tag(const QString& tag) override { return tag_links().navigate_to_tag(tag); }

private:
    StudioContext& context_;
};
