// What the Timeline tab needs of the main window beyond the shared services and the planner (which
// reaches the one selection of cards, the card dialogs and the refresh protocol): the project's
// changed state, the colours of the interface theme, and the Atlas.
#pragma once

#include <QColor>
#include <QString>

class TimelineWindow {
public:
    virtual ~TimelineWindow() = default;

    // Timeline and strip edits are no undo steps: the next close asks to save them all the same.
    virtual void mark_project_changed() = 0;
    // A colour of the interface theme by its role ("timelinenum", "foreground", ...); an invalid
    // colour when the theme has none for the role.
    virtual QColor theme_colour(const QString& role) const = 0;
    // Shows the tag's entry in the Atlas; false when there is no Atlas or no entry.
    virtual bool navigate_to_tag(const QString& tag) = 0;
};
