// A stand-in for the Writer host as the Writer's editors see it: a real project and real
// settings (the shipped defaults), the structure labels from those settings, and counters of the
// host calls the editors make. Also points the process's folders at the staged program folder,
// so the editors find the shipped fonts and icons.
#pragma once

#include "model/app_settings.h"
#include "model/project.h"
#include "support/staged_program.h"
#include "writer/writer_host.h"

class FakeWriterHost : public WriterHost {
public:
    FakeWriterHost() : settings(QString(), QString()) { settings.values = default_settings(); }

    Project project;
    AppSettings settings;
    SceneEditor* book_editor = nullptr;
    std::shared_ptr<Scene> current_scene;
    QTime last_activity;
    InternalClipboard clipboard;
    bool navigates = false;  // whether go_to_adjacent_scene moves on
    int navigations = 0;
    int enters = 0;

    Project* writer_project() override { return &project; }
    std::shared_ptr<Scene> writer_current_scene() override { return current_scene; }
    const AppSettings& writer_settings() const override { return settings; }
    QString get_structure_label(const QString& internal_name) const override
    {
        return settings.get_structure_label(internal_name);
    }
    QTime writer_last_activity() const override { return last_activity; }
    void set_writer_last_activity(QTime time) override { last_activity = time; }
    int idle_threshold_seconds() const override { return 300; }
    bool go_to_adjacent_scene(int) override
    {
        ++navigations;
        return navigates;
    }
    void note_writer_enter() override { ++enters; }
    void invalidate_typewriter_anchor(const QString&) override {}
    bool zoom_wheel_step(int) override { return false; }
    SceneEditor* writer_book_editor() override { return book_editor; }
    InternalClipboard& writer_internal_clipboard() override { return clipboard; }
    void split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit&, QPoint, const QString& mode) override
    {
        split_requests.append({scene, mode});
    }

    QList<std::pair<std::shared_ptr<Scene>, QString>> split_requests;  // the scenes and modes asked to split
};
