// What the Writer's editors need of their host: the project and the current scene they count
// statistics for, the settings, the level labels, and the host's navigation, scrolling and zoom.
// The Writer host (WriterController) implements it; tests of the editors use a small fake.
#pragma once

#include <QPoint>
#include <QString>
#include <QTime>

#include <memory>

class AppSettings;
class Project;
class Scene;
class QTextEdit;
class SceneEditor;

// What the application itself last put on the clipboard, so that pasting it back is not counted
// as pasted writing.
struct InternalClipboard {
    // An application copy or cut happened and no paste has consumed it yet.
    bool internal_copy_pending = false;
    // The clipboard's plain text after the last application copy or cut, white-space runs
    // collapsed to one space and trimmed.
    QString internal_clipboard_words;
};

class WriterHost {
public:
    virtual ~WriterHost() = default;

    virtual Project* writer_project() = 0;
    // The scene the Writer shows; none while a chapter, act or book is selected.
    virtual std::shared_ptr<Scene> writer_current_scene() = 0;
    virtual const AppSettings& writer_settings() const = 0;
    virtual QString get_structure_label(const QString& internal_name) const = 0;

    // The writing clock of the statistics: when the writer last typed, and the gap after which
    // a pause stops counting as writing time.
    virtual QTime writer_last_activity() const = 0;
    virtual void set_writer_last_activity(QTime time) = 0;
    virtual int idle_threshold_seconds() const = 0;

    // Moves the Writer to the previous (-1) or next (+1) scene, and does nothing at either end.
    // True when the host navigates between scenes, also when nothing moved: the key is then its
    // and never moves the caret. False only for a host without scene navigation, so the key goes
    // on to the editor.
    virtual bool go_to_adjacent_scene(int direction) = 0;
    // An Enter was typed in a book editor; the host's auto-scroll consumes it.
    virtual void note_writer_enter() = 0;
    // A click in an editor of `mode` ("book" or "screenplay") drops the typewriter scroll anchor.
    virtual void invalidate_typewriter_anchor(const QString& mode) = 0;
    // Ctrl+wheel over an editor; false when the host does not zoom, so the editor scrolls.
    virtual bool zoom_wheel_step(int angle_delta) = 0;

    // Shared by the book and screenplay editors.
    virtual InternalClipboard& writer_internal_clipboard() = 0;

    // The Writer's own book editor, which note editors follow for font and size; may be none.
    virtual SceneEditor* writer_book_editor() = 0;

    // The editors' "Split Scene Here…": cuts `scene` in two at the text under `click_pos` (in the
    // viewport of `editor`, which holds the scene's text in `mode`, "book" or "script").
    virtual void split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit& editor, QPoint click_pos,
                                       const QString& mode) = 0;
};
