// The Publisher's way into the window: the open project and its labels, the outliner's selection
// and toggle, the Writer's mode, scene and waiting text, the PDF engine's preload and the Styles
// Editor.
#pragma once

#include "publishing/publisher_window.h"

class MainWindow;
class StudioContext;
class WriterController;

class PublisherAdapter : public PublisherWindow {
public:
    PublisherAdapter(MainWindow& window, StudioContext& context, WriterController& writer)
        : window_(window), context_(context), writer_(writer)
    {
    }

    Project& publisher_project() override;
    QString get_structure_label(const QString& internal_name) const override;
    QWidget* publisher_dialog_parent() override;
    void mark_project_changed() override;
    StoryObject outliner_selection() const override;
    bool has_outliner_toggle() const override;
    bool outliner_toggle_checked() const override;
    void set_outliner_toggle_checked(bool checked) override;
    QString ui_font_role() const override;
    bool writer_in_script_mode() const override;
    std::shared_ptr<Scene> writer_current_scene() const override;
    void commit_pending_edits() override;
    DesignerCoverSource* designer_cover_source() override { return nullptr; }  // the Designer's pages, when it exists
    void start_pdf_engine_preload() override;
    void launch_styles_editor() override;

private:
    MainWindow& window_;
    StudioContext& context_;
    WriterController& writer_;
};
