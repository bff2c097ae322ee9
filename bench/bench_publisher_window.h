// The main window as the Publisher benchmarks need it: the project, and nothing else to ask.
#pragma once

#include "model/project.h"
#include "publishing/publisher_window.h"

// Stands between a PublisherWidget and a real main window: it hands over the project and answers
// each other question with a fixed value, such as an empty selection, no current scene or no
// dialog parent. Requests to act on the window do nothing, so a benchmark's timings hold none of
// that work.
class BenchPublisherWindow : public PublisherWindow {
public:
    explicit BenchPublisherWindow(Project& project) : project_(project) {}

    Project& publisher_project() override { return project_; }
    QString get_structure_label(const QString& internal_name) const override { return internal_name; }
    QWidget* publisher_dialog_parent() override { return nullptr; }
    void mark_project_changed() override {}
    StoryObject outliner_selection() const override { return {}; }
    bool has_outliner_toggle() const override { return false; }
    bool outliner_toggle_checked() const override { return false; }
    void set_outliner_toggle_checked(bool) override {}
    QString ui_font_role() const override { return QStringLiteral("serif"); }
    bool writer_in_script_mode() const override { return false; }
    std::shared_ptr<Scene> writer_current_scene() const override { return nullptr; }
    void commit_pending_edits() override {}
    DesignerCoverSource* designer_cover_source() override { return nullptr; }
    void start_pdf_engine_preload() override {}
    void launch_styles_editor() override {}

private:
    // Held by reference and not owned: the project must outlive this window.
    Project& project_;
};
