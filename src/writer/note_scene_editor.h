// The note editor of the Sources tab and the quick-capture dialog: the scene editor's authoring
// pipeline reduced to what a note needs, so notes produce the same HTML as scene text. It
// follows the Writer's book font and size, is always fluid, and zooms with Ctrl+wheel.
#pragma once

#include "writer/scene_editor.h"

class CtrlWheelZoomFilter;

class NoteSceneEditor : public SceneEditor {
    Q_OBJECT
public:
    static constexpr bool ALLOW_FIXED_WIDTH = false;
    static constexpr bool COUNTS_PASTE_STATS = false;
    // The zoom change of one Ctrl+wheel notch.
    static constexpr int ZOOM_STEP_PERCENT = 10;

    explicit NoteSceneEditor(WriterHost* main_window, QWidget* parent = nullptr);

    // Loads a note (empty gives one empty paragraph) in the writer's shape, without marking it
    // changed and without `note_changed`.
    void set_note_html(const QString& html);
    // A long note is made ready on a worker, from its stored UTF-8 shared with the record, as
    // set_note_html would load it: meanwhile the editor is empty and read only, saying it is
    // loading; the note prepared arrives editable, or the editor says it could not be shown and
    // stays read only.
    TextPreparation note_preparation(std::shared_ptr<const std::string> stored_html) const;
    void show_note_loading();
    void show_prepared_note(const QTextDocumentFragment& note);
    void show_note_unreadable();
    // The editor's saved HTML, or an empty string when it cannot be produced.
    QString get_note_html() const;

    // True while content is loaded or zoomed: those text changes are not the user's.
    bool loading() const { return _loading; }
    // A note is not a scene: nothing to split.
    bool offers_scene_split() const override { return false; }

signals:
    // The user changed the text; the owner saves the note and refreshes its thumbnail.
    void note_changed();

private:
    void _reduce_toolbar();
    void _follow_book_editor();
    void _install_zoom_filter();
    void _zoom_by_steps(int steps);
    // Typing allowed or not, with what the empty editor says.
    void _set_editable(bool editable, const QString& placeholder = {});

    bool _loading = false;
    CtrlWheelZoomFilter* _zoom_filter = nullptr;
};
