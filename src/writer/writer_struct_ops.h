// The Writer's changes to the story's structure where the writer is reading: merging the two
// scenes, chapters or acts that meet at a separator of the continuous view, splitting the chapter,
// act or book there, and cutting a scene in two at a clicked place of its text. Made for one
// request; each change is one command on the undo stack.
#pragma once

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QTextEdit;
class QWidget;
class WriterController;
struct Scene;

class WriterStructOps {
public:
    explicit WriterStructOps(WriterController& writer) : writer_(writer) {}

    // The user's label of a level ("Scene", "Chapter", "Act", "Book").
    QString label(const QString& internal) const;

    // `kind` is the separator's: "scene", "chapter" or "act". Dialogs open over `dialog_parent`
    // (the Writer's window when none).
    void merge_at_separator(const std::shared_ptr<Scene>& before_scene, const std::shared_ptr<Scene>& after_scene,
                            const QString& kind, QWidget* dialog_parent = nullptr);
    void split_at_separator(const std::shared_ptr<Scene>& before_scene, const std::shared_ptr<Scene>& after_scene,
                            const QString& kind, QWidget* dialog_parent = nullptr);
    // `click_pos` in the viewport of `editor`, which holds the scene's text in `mode` ("book" or
    // "script").
    void split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit& editor, QPoint click_pos,
                               const QString& mode, QWidget* dialog_parent = nullptr);

private:
    // The name the user entered, trimmed; none on Cancel.
    std::optional<QString> _ask_name(QWidget* dialog_parent, const QString& title, const QString& label,
                                     const QString& text) const;
    void _status(const QString& text) const;
    // Shows `anchor` in the Writer as the model now holds it.
    void _navigate(const std::shared_ptr<Scene>& anchor) const;

    WriterController& writer_;
};
