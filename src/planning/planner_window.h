// What the planner needs of the main window beyond the shared services: the model's commands, the
// outliner's view, the status bar, the planner's switches, the jump to the Writer, and the tabs
// that follow the planner.
#pragma once

#include "model/command_host.h"
#include "model/outline_object.h"

class QTreeView;
class QWidget;

class PlannerWindow {
public:
    virtual ~PlannerWindow() = default;

    virtual CommandHost& command_host() = 0;
    // The outliner's view, scrolled and expanded to what the planner adds or selects; none before
    // the outliner exists.
    virtual QTreeView* outliner_view() = 0;
    // The planner's switches, kept with the project's view state.
    virtual bool show_planner_tags() const = 0;
    virtual bool show_planner_summaries() const = 0;
    virtual void set_show_planner_tags(bool on) = 0;
    virtual void set_show_planner_summaries(bool on) = 0;
    // Skipped silently when the window has no status bar.
    virtual void show_status_message(const QString& text, int timeout_ms) = 0;
    // The parent of the planner's questions and dialogs.
    virtual QWidget* planner_dialog_parent() = 0;
    // The colour theme last chosen in a card dialog, the first choice of the next one.
    virtual int& planner_last_theme() = 0;
    // The scene the Writer shows; none when it shows no scene.
    virtual std::shared_ptr<Scene> writer_current_scene() const = 0;

    // Opens the object's outliner row in the Writer.
    virtual void navigate_to_outliner_object(const OutlineObject& object) = 0;
    // The mind map shows an old state of the project: rebuilt at once when it is showing, else
    // on its next visit.
    virtual void _mark_bubbles_changed() = 0;
    // After a full planner refresh, or a card edit the board took in place: the other views of
    // cards and of the story (the Timeline tab, the Writer's continuous view) follow.
    virtual void planner_refreshed() = 0;
    // The Writer's index-card view reloads the card showing `object` and its own header, so a
    // summary edited on another tab shows there when the writer comes back to it.
    virtual void sync_index_cards_text(const OutlineObject& object) = 0;
    // The Edit Card dialog for the card, at its default place.
    virtual void planner_edit_card(const std::shared_ptr<Card>& card) = 0;
    // A card was added or edited: the Atlas registers its tags, at once when it is showing.
    virtual void atlas_cards_changed() = 0;
    // Shows the item of the Sources folder in the Sources tab.
    virtual void open_source_item(const QString& album, const QString& item_id) = 0;
};
