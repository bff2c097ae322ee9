// The rich-text surface on which scene prose and notes are written: key handling with the
// Enter rules, the writing statistics it feeds, its context menu, spell checking and the saved
// form of its HTML.
#pragma once

#include "writer/text_spelling.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class InsertsController;
class QMimeData;
struct PastedBlockShape;
class SceneEditor;
class WriterHost;
struct Scene;

// Marks clipboard data copied from a book editor: pasting it back, with the words last copied in
// the application, is not counted as pasted writing and keeps its alignment and images.
inline constexpr char TORVEL_BOOK_MIME[] = "application/x-torvel-book-fragment";

class PersistentFontTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int DEFAULT_TAB_STOP_PIXELS = 25;

    explicit PersistentFontTextEdit(int tab_stop_pixels = DEFAULT_TAB_STOP_PIXELS, QWidget* parent = nullptr);
    ~PersistentFontTextEdit() override;

    // Set by the owning scene editor right after construction; statistics and host calls go
    // through it. None in a bare editor.
    WriterHost* main_window = nullptr;

    // Values of 0 or less are ignored.
    void set_tab_stop_pixels(int pixels);
    int tab_stop_pixels() const { return _tab_stop_pixels; }

    // The stored form (`BookSceneHtml`): Qt's HTML with table start tags stripped of borders.
    // Named apart from QTextEdit::toHtml, which is not virtual: a caller holding a QTextEdit
    // pointer would get Qt's HTML, borders and all.
    QString stored_html() const;
    // The stored form of the text between two positions of the document.
    QString stored_html_of_range(int from, int to) const;
    // Loads text in the stored form.
    void load_stored_html(const QString& html);

    // With a controller, stored tokens show as marker pictures and markers are stored as tokens
    // again; without one (note editors), tokens stay text.
    void set_inserts_controller(InsertsController* controller);
    InsertsController* inserts_controller() const;

    TextSpelling spelling{*this};
    // Spell checking on (with a language such as "en_US") or off; off removes every mark.
    void set_spell_check(bool enabled, const QString& lang = QStringLiteral("en_US"))
    {
        spelling.set_spell_check(enabled, lang);
    }
    SpellHighlighter* spell_highlighter() const { return spelling.highlighter(); }
    // While alive, spell checking is detached from the editor; it comes back at the end and then
    // re-checks the whole text in slices. Wraps changes to the whole text (loading it, restyling
    // it), which would otherwise be checked paragraph by paragraph while they run.
    class SpellCheckPause {
    public:
        explicit SpellCheckPause(PersistentFontTextEdit& editor);
        ~SpellCheckPause();
        SpellCheckPause(const SpellCheckPause&) = delete;
        SpellCheckPause& operator=(const SpellCheckPause&) = delete;

    private:
        PersistentFontTextEdit& editor_;
        QString lang_;  // empty when spell checking was off
    };

    // Schedules the debounced whole-document re-check; nothing without a highlighter.
    void on_text_changed() { spelling.request_recheck(); }

    // Copy and cut that remember what the application put on the clipboard.
    void copy();
    void cut();

    // The character format Enter carries into a new paragraph.
    QTextCharFormat get_last_char_format() const;

    // Long pastes are then reduced to the editor's structure and given its look on a worker, and
    // inserted when ready: the editor's owner must call finish_pending_paste() before it stores
    // the text. Off by default: short pastes, and every paste of an editor without it, go in at once.
    void set_prepares_long_pastes(bool prepares) { _prepares_long_pastes = prepares; }
    // Inserts a paste still being made ready, waiting for its worker; nothing when none is.
    void finish_pending_paste();
    bool paste_pending() const { return _long_paste != nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void _handle_enter(QKeyEvent* event);
    // The paste of Qt's insertFromMimeData: the source reduced to the editor's structure,
    // inserted as one undo step and normalised.
    void _paste(const QMimeData& source);
    // Inserts a paste at `cursor` as one undo step: `insert` puts the text in, already in the
    // project's typography when `normalised`.
    void _insert_paste(QTextCursor cursor, const PastedBlockShape& first_block, bool multi_paragraph,
                       bool normalised, const std::function<void(QTextCursor&)>& insert);
    // Hands a long paste to a worker; it lands at the caret of now, wherever typing moves it.
    void _start_long_paste(std::optional<QString> html, const QString& plain_text, bool internal,
                           bool multi_paragraph);
    void _land_long_paste();
    // Counts a paste into the writing statistics; true when it is the application's own copy.
    bool _count_paste(const QMimeData& source, const QString& plain_text);
    // After a paste into a blank paragraph, that paragraph takes the first pasted paragraph's
    // heading level, alignment and list, which inserting HTML there would have dropped.
    void _restore_first_pasted_block(int paste_start, const PastedBlockShape& first_block);
    SceneEditor* _owning_scene_editor() const;
    // The scene the editor shows: its scene editor's, else the host's current scene; none for a
    // note editor, which never shows one.
    std::shared_ptr<Scene> _shown_scene() const;

    int _tab_stop_pixels = DEFAULT_TAB_STOP_PIXELS;
    QPointer<InsertsController> _inserts_controller;
    bool _prepares_long_pastes = false;
    // A paste a worker makes ready; a child of the editor, gone once it has landed.
    class LongPaste;
    LongPaste* _long_paste = nullptr;
};
