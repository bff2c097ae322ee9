// A stand-in for the main window as the Publisher tab sees it: a project of its own, the user's
// level labels, an outliner toggle that may not exist yet, the Writer's mode and scene, text the
// editors still hold, the Designer's pages, and counters of what the tab asked the window to do.
#pragma once

#include "model/project.h"
#include "publishing/embedded_styles_editor.h"
#include "publishing/publisher_widget.h"
#include "publishing/publisher_window.h"

#include <QHash>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>

class FakePublisherWindow : public PublisherWindow {
public:
    Project project;
    QHash<QString, QString> labels;  // the user's words for levels; a level without one keeps its name
    QWidget dialog_parent;
    int changes = 0;
    StoryObject selection;
    std::optional<bool> outliner_toggle = true;  // none: the toolbar is not built yet
    bool script_mode = false;
    QString font_role = QStringLiteral("serif");
    std::shared_ptr<Scene> current_scene;
    // What the editors still hold: committing stores it, as the window stores the editors' text.
    std::function<void()> pending_edits;
    int commits = 0;
    DesignerCoverSource* designer = nullptr;
    int preloads = 0;
    int styles_launches = 0;
    std::function<void()> on_launch_styles_editor;

    Project& publisher_project() override { return project; }
    QString get_structure_label(const QString& internal_name) const override
    {
        return labels.value(internal_name, internal_name);
    }
    QWidget* publisher_dialog_parent() override { return &dialog_parent; }
    void mark_project_changed() override { ++changes; }
    StoryObject outliner_selection() const override { return selection; }
    bool has_outliner_toggle() const override { return outliner_toggle.has_value(); }
    bool outliner_toggle_checked() const override { return outliner_toggle.value_or(false); }
    void set_outliner_toggle_checked(bool checked) override
    {
        QVERIFY2(outliner_toggle.has_value(), "the outliner's toggle was set before it existed");
        outliner_toggle = checked;
    }
    QString ui_font_role() const override { return font_role; }
    bool writer_in_script_mode() const override { return script_mode; }
    std::shared_ptr<Scene> writer_current_scene() const override { return current_scene; }
    void commit_pending_edits() override
    {
        ++commits;
        if (pending_edits)
            std::exchange(pending_edits, nullptr)();
    }
    DesignerCoverSource* designer_cover_source() override { return designer; }
    void start_pdf_engine_preload() override { ++preloads; }
    void launch_styles_editor() override
    {
        ++styles_launches;
        if (on_launch_styles_editor)
            on_launch_styles_editor();
    }
};

// A Styles Editor with a settings panel of its own.
class FakeStylesEditor : public QWidget, public EmbeddedStylesEditor {
public:
    FakeStylesEditor() { settings_panel = new QWidget(this); }

    QWidget* settings_panel = nullptr;

    QWidget* editor_widget() override { return this; }
    void set_settings_panel_visible(bool visible) override { settings_panel->setVisible(visible); }
};
