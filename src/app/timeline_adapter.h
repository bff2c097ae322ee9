// The Timeline tab's way into the window: the project's changed state and the theme's colours.
#pragma once

#include "timeline/timeline_window.h"

class StudioContext;

class TimelineAdapter : public TimelineWindow {
public:
    explicit TimelineAdapter(StudioContext& context) : context_(context) {}

    void mark_project_changed() override;
    QColor theme_colour(const QString& role) const override;
    bool navigate_to_tag(const QString&) override { return false; }  // the Atlas, when it exists

private:
    StudioContext& context_;
};
