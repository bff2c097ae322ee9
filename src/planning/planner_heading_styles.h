// The look of the planner's headings per level: act and chapter heading rows, and the scene
// boxes with their add buttons. Built once from the defaults and the user's overrides in the
// application settings (`planner_heading_styles`).
#pragma once

#include "model/app_settings.h"

#include <QHash>

struct PlannerHeadingStyle {
    int height = 0;  // px
    int pad_h = 0;   // px, left and right
    QString bg;
    QString fg;
    double font_pt = 0;
    bool bold = false;
    QString icon_colour;

    // Twice this is the room of a two-line title: 1.6 times the font size, whole pixels.
    int line_height() const { return int(1.6 * font_pt); }
};

class PlannerHeadingStyles {
public:
    explicit PlannerHeadingStyles(const AppSettings& settings);
    // The level's style ("Act", "Chapter", "Scene"); the act's for any other level.
    const PlannerHeadingStyle& get(const QString& level) const;

private:
    QHash<QString, PlannerHeadingStyle> styles_;
};
