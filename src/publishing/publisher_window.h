// What the Publisher tab needs of the main window: the open project, the user's level labels, the
// parent of its questions, the project's changed state, the outliner's selection and its toggle,
// the Writer's mode, scene and waiting text, the Designer's pages, the PDF engine's preload and
// the Styles Editor. The main window implements it.
#pragma once

#include "model/story_object.h"

class DesignerCoverSource;
class Project;
class QWidget;

class PublisherWindow {
public:
    virtual ~PublisherWindow() = default;

    // The open project; New and Open replace it, so it is asked for every time.
    virtual Project& publisher_project() = 0;
    virtual QString get_structure_label(const QString& internal_name) const = 0;
    // The parent of the Publisher's questions and dialogs.
    virtual QWidget* publisher_dialog_parent() = 0;
    // A setting the writer changed belongs to the project: the next close asks to save it.
    virtual void mark_project_changed() = 0;

    // The object of the outliner's first selected row when it is a book, act, chapter or scene.
    virtual StoryObject outliner_selection() const = 0;
    // The outliner's toggle is missing while the toolbar is still being built.
    virtual bool has_outliner_toggle() const = 0;
    virtual bool outliner_toggle_checked() const = 0;
    // Turns the toggle on or off, which shows or hides the outliner.
    virtual void set_outliner_toggle_checked(bool checked) = 0;
    // The application setting `ui_font_role`: "serif" or "sans", the family Word exports use.
    virtual QString ui_font_role() const = 0;
    // The Writer edits the screenplay ("Script") rather than the book.
    virtual bool writer_in_script_mode() const = 0;
    // The scene the Writer shows; none when it shows none.
    virtual std::shared_ptr<Scene> writer_current_scene() const = 0;
    // Stores every edit still waiting (the editors' text, a debounced store, a field being
    // edited) into the project, so that a run publishes what the writer has just typed.
    virtual void commit_pending_edits() = 0;
    // The Designer's pages, for covers drawn there; none while the Designer is not built.
    virtual DesignerCoverSource* designer_cover_source() = 0;

    // Starts the PDF engine in the background once, so that the first render does not wait.
    virtual void start_pdf_engine_preload() = 0;
    // Builds the Styles Editor when needed and attaches it to the Publisher; may throw.
    virtual void launch_styles_editor() = 0;
};
