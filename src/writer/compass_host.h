// What the compass needs of the Writer and the window around it: the project, the user's level
// labels, the writer's version and status, the planner's card filter, the Atlas and the
// Sources tab, and the project's unsaved-changes mark.
#pragma once

#include <QString>

class InsertsController;
class PendingEdits;
class Project;
class WritingGoalsTracker;
struct Card;

class CompassHost {
public:
    virtual ~CompassHost() = default;

    virtual Project& compass_project() = 0;
    virtual QString get_structure_label(const QString& internal_name) const = 0;

    // Loads the version (1 to 4) or sets the status of the current version, as the writer bar does.
    virtual void choose_version(int version) = 0;
    virtual void choose_status(const QString& status) = 0;

    // A compass edit went into the model.
    virtual void compass_changed_project() = 0;
    // Where the compass's editors register the words they hold until they lose the focus.
    virtual PendingEdits& pending_edits() = 0;
    // A card's text changed: the planner rebuilds when it is next shown.
    virtual void mark_planner_dirty() = 0;
    // The planner's card filter.
    virtual bool card_passes_filter(const Card& card) = 0;

    virtual bool has_sources_tab() const = 0;
    // Jumps to a Sources item of a folder.
    virtual void open_source(const QString& album, const QString& item_id) = 0;
    // Where a Sources item goes into the text: the inserts of the book editor the writer types in
    // while the Writer is in Book mode; none otherwise.
    virtual InsertsController* book_inserts() = 0;

    virtual WritingGoalsTracker& goals_tracker() = 0;
};
