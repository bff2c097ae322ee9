// What the compass needs of the window beyond the Writer and the shared services: the planner's
// card filter and dirty mark, and the Sources tab.
#pragma once

#include <QString>

struct Card;

class CompassWindow {
public:
    virtual ~CompassWindow() = default;

    virtual bool card_passes_planner_filter(const Card& card) = 0;
    virtual void mark_planner_dirty() = 0;
    virtual bool compass_has_sources_tab() const = 0;
    // Shows the Sources tab at the item of the folder.
    virtual void open_source_item(const QString& album, const QString& item_id) = 0;
};
