// One scene of the continuous view: an ordinary editor of the mode (a scene editor in Book mode,
// a screenplay editor in Script mode) showing the scene's current version, sized to its whole
// text so that it never scrolls on its own. Until its editor is built the block only keeps the
// height the text is expected to need, as the view does for scenes it has made no block for yet.
#pragma once

#include "writer/scene_text_binding.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class SceneEditor;
class ScreenplayEdit;
class WriterController;
struct Scene;

class SceneBlockWidget : public QWidget {
    Q_OBJECT
public:
    // `kind` "book" or "script".
    SceneBlockWidget(WriterController& host, std::shared_ptr<Scene> scene, const QString& kind, QWidget* parent = nullptr);

    const std::shared_ptr<Scene> scene;
    const QString kind;

    // The height the scene's text is expected to need in a block of `kind`, before it is built.
    static int estimated_height(const Scene& scene, const QString& kind);

    bool is_built() const { return inner_ != nullptr; }
    // Builds the editor and loads the scene's text into it; nothing once built.
    void build();
    // The widget in the column: the scene editor (Book) or the screenplay editor (Script).
    QWidget* editor_widget() const { return editor_widget_; }
    // The text editor holding the scene's text; none before the block is built.
    QTextEdit* inner() const { return inner_; }
    SceneEditor* scene_editor() const;
    ScreenplayEdit* screenplay_editor() const;

    // True when the text changed since it was last loaded or written back.
    bool is_dirty() const;
    // Stores the text into the version of the block's mode it was loaded from, when it changed.
    void write_back();
    // Shows the scene's text as the model now holds it, discarding what the block held.
    void reload();

    // Fits the block's height to its whole text; the expected height before it is built.
    void autosize();
    // The single editors' zoom and font, then the writer's text colour; the block stays as clean
    // or as edited as it was.
    void follow_writer_look();
    // The writer's text colour, as the single editors show it (also over colours stored in the text).
    void apply_text_color();
    // The script's font family, as the single script editor shows it; a book block has none.
    void follow_script_font();

signals:
    // The text changed by an edit; `first` when the block was clean before it.
    void edited(SceneBlockWidget* block, bool first);

private:
    void _build_book();
    void _build_script();
    void _follow_zoom_and_font();
    void _load();
    SceneTextKind _text_kind() const;
    void _neutralise_scrolling();

    WriterController& host_;
    QPointer<QWidget> editor_widget_;
    QPointer<QTextEdit> inner_;
    // The version whose text the block holds, whichever is current by its write-back.
    SceneTextBinding binding_;
    bool loading_ = false;
};
